/*
 * Checks how SoundMgr turns a sound name into one file under the resources root, loads the files
 * when it is built and plays them on request. The fixture's audio object records the paths loaded
 * and played, so a test builds a SoundMgr over the fixture, calls play and compares that record
 * with paths put together by wavOf. The preferences are shared with the manager, which lets a test
 * switch sound off and on between calls. The last group builds its own fixtures, because the
 * resources folder and the device have to be chosen before the fixture exists.
 */
#include "frame/soundMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/prefMgr.h"
#include "support/app_fixture.h"

namespace {

using qp::SoundMgr;

std::string wavOf(const std::string& name) {
  return "zz_" + name + "_wav.wav";
}

class SoundPlayer : public ::testing::Test {
 protected:
  std::string pathOf(const std::string& name) { return f.folders().resPath(wavOf(name)); }
  // Takes a copy before clearing the record, so each check sees just the plays since the one
  // before. Without the clear, the second name in a loop would be compared with two paths.
  std::vector<std::string> playedNow() {
    auto p = f.audio().played();
    f.audio().clear();
    return p;
  }
  qptest::AppFixture f;
};

TEST_F(SoundPlayer, LoadsTheTwentySevenWavFilesFromTheResourcesRoot) {
  SoundMgr sounds(f.audio(), f.folders(), f.prefs());
  std::vector<std::string> want;
  for (const char* n : SoundMgr::kSoundNames) want.push_back(pathOf(n));
  // Vector equality also fixes the order: files load in the order of kSoundNames.
  EXPECT_EQ(f.audio().loaded(), want);
  for (const char* n : SoundMgr::kSoundNames) EXPECT_TRUE(sounds.hasSound(n)) << n;
  EXPECT_EQ(sounds.platformname, "Android");
}

TEST_F(SoundPlayer, EachNamePlaysItsOwnFileOnce) {
  SoundMgr sounds(f.audio(), f.folders(), f.prefs());
  for (const char* n : SoundMgr::kSoundNames) {
    sounds.play(n);
    EXPECT_EQ(playedNow(), std::vector<std::string>{pathOf(n)}) << n;
  }
}

TEST_F(SoundPlayer, PlaysOnlyWhileSoundIsEnabledReadAtEachCall) {
  SoundMgr sounds(f.audio(), f.folders(), f.prefs());
  ASSERT_TRUE(f.prefs().setPref("soundEnabled", false));
  sounds.play("click");
  sounds.play("success4");
  EXPECT_TRUE(playedNow().empty());

  ASSERT_TRUE(f.prefs().setPref("soundEnabled", true));
  sounds.play("click");
  EXPECT_EQ(playedNow(), std::vector<std::string>{pathOf("click")});

  // A text that is not a flag is refused and leaves the setting as it was.
  EXPECT_FALSE(f.prefs().setPref("soundEnabled", "yes"));
  sounds.play("click");
  EXPECT_EQ(playedNow(), std::vector<std::string>{pathOf("click")});
}

TEST_F(SoundPlayer, TwoQuickCallsSoundTwice) {
  SoundMgr sounds(f.audio(), f.folders(), f.prefs());
  sounds.play("click");
  sounds.play("click");
  EXPECT_EQ(playedNow(), (std::vector<std::string>{pathOf("click"), pathOf("click")}));
}

TEST_F(SoundPlayer, NamesOutsideTheTwentySevenNeverPlay) {
  SoundMgr sounds(f.audio(), f.folders(), f.prefs());
  // The first six are asked for by screens; the rest are near misses of real names.
  for (const char* n : {"swish1", "click3", "click4", "lightaccent", "gliphup3", "chimes_up", "", "Click",
                        "click ", "zz_click_wav.wav", "sounds/click"}) {
    // The lookup has to be exact: "Click" differs in case alone, "click " by a trailing space, and
    // a whole file name is not a sound name.
    sounds.play(n);
    EXPECT_TRUE(playedNow().empty()) << '"' << n << '"';
    EXPECT_FALSE(sounds.hasSound(n)) << '"' << n << '"';
  }
}

TEST(SoundPlayerFiles, AMissingFileLeavesOnlyThatSoundSilent) {
  // Declared before the fixture and the manager, so it is destroyed after both and the folder
  // outlives its users.
  qptest::TempDir res;
  const std::filesystem::path built = qptest::resourcesDir();
  for (const char* n : {"click", "pop3"})
    std::filesystem::copy_file(built / wavOf(n), std::filesystem::path(res.path()) / wavOf(n));
  qptest::AppFixture::Options o;
  o.resources = res.path();
  qptest::AppFixture f(o);
  SoundMgr sounds(f.audio(), f.folders(), f.prefs());

  for (const char* n : SoundMgr::kSoundNames) {
    const bool present = std::string(n) == "click" || std::string(n) == "pop3";
    EXPECT_EQ(sounds.hasSound(n), present) << n;
    sounds.play(n);
  }
  // The plays follow the loop over kSoundNames, so click must come before pop3, and the silent
  // names leave no entry.
  EXPECT_EQ(f.audio().played(),
            (std::vector<std::string>{res.file(wavOf("click")), res.file(wavOf("pop3"))}));
}

TEST(SoundPlayerFiles, EveryBuildReadsTheWavFilesWhateverTheDeviceReports) {
  for (auto kind : {plat::PlatformKind::Apple, plat::PlatformKind::Kindle}) {
    qptest::AppFixture::Options o;
    o.device.platform = kind;
    qptest::AppFixture f(o);
    SoundMgr sounds(f.audio(), f.folders(), f.prefs());
    sounds.play("bing");
    EXPECT_EQ(f.audio().played(), std::vector<std::string>{f.folders().resPath(wavOf("bing"))})
        << plat::platformKindName(kind);
  }
}

TEST(SoundPlayerFiles, FileNamePerPlatformName) {
  struct Case {
    const char* platform;
    const char* want;
  } cases[] = {
      {"Mac OS X", "sounds/nice1_aif.aif"},
      {"iPhone OS", "sounds/nice1_aif.aif"},
      {"Win", "zz_nice1_wav.wav"},
      {"Android", "zz_nice1_wav.wav"},
  };
  for (const auto& c : cases) EXPECT_EQ(SoundMgr::soundFileName(c.platform, "nice1"), c.want) << c.platform;
}

}  // namespace
