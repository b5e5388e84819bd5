// The preference file damaged or unreadable at start: each value checked against its key's kind,
// the player's settings kept where they check out, a consent that cannot be read never given, a
// damaged file kept beside as NAME.damaged, and a file that cannot be read never written over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads/adMgr.h"
#include "frame/app.h"
#include "frame/flurryAnalytics.h"
#include "frame/prefMgr.h"
#include "platform/io/files.h"
#include "platform/runtime/runtime.h"
#include "platform/system/log.h"
#include "support/app_fixture.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using qp::PrefMap;
using qp::Value;
using Values = std::map<std::string, std::string>;

constexpr const char* kFile = "rivu_pref_version1A.txt";
constexpr const char* kDamaged = "rivu_pref_version1A.txt.damaged";

// A player some way into the game, who refused the ads consent and allowed analytics.
PrefMap playerPrefs() {
  PrefMap m;
  for (const auto& [k, v] : qp::defaultPrefs()) m.emplace(k, v);
  const Values own{{"soundEnabled", "false"},
                   {"displayAds", "false"},
                   {"rateGameAtGameEnd", "44"},
                   {"streakString", "210301,210302"},
                   {"firstTypePlay", "--,an,hg,hp,--,qx,rh,sy"},
                   {"lastPlayedPuzzleType", "hy"},
                   {"firstPlayDate", "210301"},
                   {"playerName", "Ann"},
                   {"hasUserConsent", "false"},
                   {"userConsentFlurry", "true"},
                   {"askedPrivacyQuestion", "true"}};
  for (const auto& [k, v] : own) m[k] = v;
  return m;
}
const std::string kPlayerFile = qp::prefFileText(playerPrefs());

// The player's file cut right after the given text.
std::string cutAfter(const std::string& text) {
  const std::size_t at = kPlayerFile.find(text);
  EXPECT_NE(at, std::string::npos) << text;
  return kPlayerFile.substr(0, at + text.size());
}

std::string defaultOf(const std::string& key) {
  for (const auto& [k, v] : qp::defaultPrefs())
    if (k == key) return v;
  return "<no default>";
}

int linesWith(const plat::log::Capture& log, const std::string& needle) {
  return int(std::count_if(log.lines().begin(), log.lines().end(),
                           [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}

// ---------------------------------------------------------------- damaged files

struct DamagedCase {
  const char* what;
  std::string file;
  Values want;  // values after the start; the consent keys always among them
};

// A file that reads but does not check out: the game starts on the repaired values, the player's
// own kept where they check out, the file as it was kept beside, the repaired one written.
TEST(PrefFileDamaged, RepairedKeepingWhatChecksOutAndNeverGivingConsent) {
  const Values askedAgain{
      {"hasUserConsent", "false"}, {"userConsentFlurry", "false"}, {"askedPrivacyQuestion", "false"}};
  auto with = [](Values a, const Values& b) {
    for (const auto& [k, v] : b) a[k] = v;
    return a;
  };
  const Values progress{{"soundEnabled", "false"},
                        {"displayAds", "false"},
                        {"rateGameAtGameEnd", "44"},
                        {"firstTypePlay", "--,an,hg,hp,--,qx,rh,sy"},
                        {"lastPlayedPuzzleType", "hy"}};
  const DamagedCase cases[] = {
      {"empty", "", with({{"soundEnabled", "true"}, {"rateGameAtGameEnd", "19"}}, askedAgain)},
      {"truncated in the last value", cutAfter("userConsentFlurry=tru"),
       with(with(progress, {{"streakString", "210301,210302"}}), askedAgain)},
      {"truncated inside the streak", cutAfter("streakString=210301,2103"),
       with(with(progress, {{"streakString", ""}, {"tobrinAppearAtGameEnd", "11"}}), askedAgain)},
      {"another shape: JSON", R"({"soundEnabled": false, "hasUserConsent": true})",
       with({{"soundEnabled", "true"}}, askedAgain)},
      {"another shape: one entry a line",
       [] {
         std::string t = kPlayerFile;
         std::replace(t.begin(), t.end(), '|', '\n');
         return t;
       }(),
       with({{"soundEnabled", "true"}, {"rateGameAtGameEnd", "19"}}, askedAgain)},
      {"values of the wrong kinds",
       [] {
         PrefMap m = playerPrefs();
         m["soundEnabled"] = "zz%";
         m["rateGameAtGameEnd"] = "4x";
         m["streakString"] = "210301,abc";
         m["hasUserConsent"] = "yes";
         return qp::prefFileText(m);
       }(),
       with({{"soundEnabled", "true"},
             {"rateGameAtGameEnd", "19"},
             {"streakString", ""},
             {"displayAds", "false"},
             {"firstTypePlay", "--,an,hg,hp,--,qx,rh,sy"}},
            {{"hasUserConsent", "false"}, {"userConsentFlurry", "true"}, {"askedPrivacyQuestion", "false"}})},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    qptest::AppFixture::Options o;
    o.launchNow = false;
    qptest::AppFixture f(o);
    ASSERT_TRUE(plat::io::writeAtomic(f.docFile(kFile), c.file));
    plat::log::Capture log;
    f.launch();
    {
      qp::App game(f.ctx());
      f.frames(2);
      for (const auto& [k, v] : c.want) EXPECT_EQ(game.prefObject->getPrefString(k), v) << k;
      EXPECT_FALSE(game.adMgr->hasUserConsent);
      EXPECT_EQ(game.flurry->inited, c.want.at("userConsentFlurry") == "true");
      EXPECT_FALSE(game.prefObject->fileHeldBack());
    }
    f.stop();
    EXPECT_GE(linesWith(log, "PROBLEM prefMgr: " + std::string(kFile)), 1);
    EXPECT_EQ(plat::io::readText(f.docFile(kDamaged)), c.file) << "the file as it was, kept beside";
    // The repaired file holds the 25 keys, each of its kind, and a new start takes it as it is.
    const PrefMap onDisk =
        qp::parsePrefText(plat::io::readText(f.docFile(kFile)).value_or("")).value_or(PrefMap{});
    EXPECT_EQ(onDisk.size(), qp::defaultPrefs().size());
    for (const auto& [k, v] : onDisk) EXPECT_TRUE(qp::isValidPrefValue(k, v)) << k << "=" << v;
    ASSERT_TRUE(plat::io::removeFile(f.docFile(kDamaged)));
    plat::log::Capture again;
    f.launch();
    { qp::App game(f.ctx()); }
    f.stop();
    EXPECT_EQ(linesWith(again, "PROBLEM prefMgr"), 0);
    EXPECT_FALSE(plat::io::exists(f.docFile(kDamaged)));
  }
}

// One key of the wrong kind: that key alone is repaired (a consent to not given, with the
// question due again), with one PROBLEM line naming it; every other value stays the player's.
TEST(PrefFileDamaged, EachKeyOfTheWrongKindGetsItsDefaultAlone) {
  const Values bad{
      {"firstTimeGlobal", "yes"},
      {"hideRateGameDialogue", "TRUE"},
      {"isFirstPlay", "1"},
      {"firstPlayDate", "21031"},
      {"soundEnabled", "zz%"},
      {"streakString", "210301,"},
      {"streakInitialized", ""},
      {"numberTimesOpened", "-1"},
      {"useGameCenter", "tru"},
      {"displayAds", "no"},
      {"remindAboutShaking", "4.5"},
      {"rateGameAtGameEnd", "1000001"},
      {"tobrinAppearAtGameEnd", " 11"},
      {"nextVideoEarnLevel", "0x0f"},
      {"firstTypePlay", "ag,zz"},
      {"seenIntroVideo", "false "},
      {"showDefBeforeNewType", "truefalse"},
      {"lastPlayedPuzzleType", "QX"},
      {"askedPrivacyQuestion", "asked"},
      {"isEurope", "GB"},
      {"hasUserConsent", "tru"},
      {"userConsentFlurry", "fals"},
  };
  // Free text takes anything the file can hold.
  for (const char* key : {"bannerAdOrder", "freeAwardID", "playerName"}) EXPECT_FALSE(bad.count(key));
  EXPECT_EQ(bad.size() + 3, qp::defaultPrefs().size());
  qptest::TempDir dir;
  plat::Random rng(3);
  for (const auto& [key, value] : bad) {
    SCOPED_TRACE(key);
    PrefMap file = playerPrefs();
    file[key] = value;
    ASSERT_TRUE(plat::io::writeAtomic(dir.file(kFile), qp::prefFileText(file)));
    plat::log::Capture log;
    qp::PrefMgr prefs("version1A", plat::io::Folders(dir.path(), ""), std::nullopt, rng);
    const bool consent = key == "hasUserConsent" || key == "userConsentFlurry";
    PrefMap want = playerPrefs();
    want[key] = consent ? "false" : defaultOf(key);
    if (consent) want["askedPrivacyQuestion"] = "false";
    want["isEurope"] = "false";  // the country test of every start
    EXPECT_EQ(prefs.prefArray(), want);
    EXPECT_EQ(linesWith(log, "PROBLEM prefMgr: "), 1);
    EXPECT_EQ(linesWith(log, " held " + key + "=\"" + value + "\", not "), 1);
  }
}

TEST(PrefKinds, EachKeyHasAKindItsDefaultIsOf) {
  for (const auto& [k, v] : qp::defaultPrefs()) {
    EXPECT_TRUE(qp::prefKindOf(k)) << k;
    EXPECT_TRUE(qp::isValidPrefValue(k, v)) << k;
  }
  EXPECT_FALSE(qp::prefKindOf("nosuchkey"));
  EXPECT_FALSE(qp::isValidPrefValue("nosuchkey", "x"));
  struct Case {
    const char* key;
    const char* text;
    bool ok;
  } cases[] = {
      {"firstPlayDate", "", true},        {"firstPlayDate", "210229", true},
      {"firstPlayDate", "211301", false}, {"firstPlayDate", "210300", false},
      {"numberTimesOpened", "0", true},   {"numberTimesOpened", "007", true},
      {"numberTimesOpened", "-0", false}, {"numberTimesOpened", "", false},
      {"streakString", ",210301", false}, {"firstTypePlay", "--,--,--", true},
      {"playerName", "Ann=Lee\nB", true}, {"playerName", "a|b", false},
      {"bannerAdOrder", "", true},        {"lastPlayedPuzzleType", "sy", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qp::isValidPrefValue(c.key, c.text), c.ok) << c.key << " \"" << c.text << '"';
}

// ---------------------------------------------------------------- unreadable files

// The game plays on a file it cannot read: defaults in memory with no consent, told once, and
// the file is the same byte for byte afterwards.
TEST(PrefFileUnreadable, TooLargeOrAFolderIsNeverWrittenOver) {
  struct Case {
    const char* what;
    bool folder;
  };
  for (const Case c : {Case{"too large", false}, Case{"a folder in its place", true}}) {
    SCOPED_TRACE(c.what);
    qptest::AppFixture::Options o;
    o.launchNow = false;
    qptest::AppFixture f(o);
    const std::string path = f.docFile(kFile);
    std::string big;
    if (c.folder) {
      ASSERT_TRUE(fs::create_directory(path));
    } else {
      while (big.size() <= (2u << 20)) big += kPlayerFile + "|";
      ASSERT_TRUE(plat::io::writeAtomic(path, big));
    }
    plat::log::Capture log;
    f.launch();
    {
      qp::App game(f.ctx());
      f.frames(2);
      qp::PrefMgr& prefs = *game.prefObject;
      EXPECT_TRUE(prefs.fileHeldBack());
      ASSERT_TRUE(prefs.unreadableNotice());
      EXPECT_NE(prefs.unreadableNotice()->find(path), std::string::npos) << *prefs.unreadableNotice();
      EXPECT_EQ(prefs.getPref("hasUserConsent"), Value(false));
      EXPECT_EQ(prefs.getPref("userConsentFlurry"), Value(false));
      EXPECT_EQ(prefs.getPref("askedPrivacyQuestion"), Value(false));
      EXPECT_FALSE(game.adMgr->hasUserConsent);
      EXPECT_FALSE(game.flurry->inited);
      // Play goes on in memory; nothing is saved over the file.
      EXPECT_FALSE(prefs.setPref("soundEnabled", false, "sync"));
      EXPECT_EQ(prefs.getPref("soundEnabled"), Value(false));
      prefs.addDateToStreak("210305");
      prefs.resetToFirstPuzzleVariables();
    }
    f.stop();
    EXPECT_EQ(linesWith(log, "PROBLEM prefMgr: The game cannot read " + path), 1) << "told once";
    if (c.folder) {
      EXPECT_TRUE(fs::is_directory(path));
      EXPECT_TRUE(fs::is_empty(path));
    } else {
      EXPECT_EQ(plat::io::readText(path, big.size()), big);
    }
    EXPECT_FALSE(plat::io::exists(f.docFile(kDamaged)));
  }
}

// Mode bits do not stop root, so the store runs in a child on an unprivileged uid, in a folder
// it may write to: only the store's own rule keeps it from replacing the file.
TEST(PrefFileUnreadable, AFileWithoutReadPermissionIsNeverWrittenOver) {
  qptest::TempDir dir;
  const std::string path = dir.file(kFile);
  ASSERT_TRUE(plat::io::writeAtomic(path, kPlayerFile));
  ASSERT_EQ(::chmod(path.c_str(), 0000), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    if (::access(path.c_str(), R_OK) == 0) ::_exit(77);  // the bits do not bite here either
    plat::log::setSink([](const std::string&) {}, false);
    plat::Random rng(1);
    qp::PrefMgr prefs("version1A", plat::io::Folders(dir.path(), ""), std::string("DE"), rng);
    int failed = 0;
    if (!prefs.fileHeldBack()) failed |= 1;
    if (prefs.getPrefString("hasUserConsent") != "false" ||
        prefs.getPrefString("userConsentFlurry") != "false" ||
        prefs.getPrefString("askedPrivacyQuestion") != "false")
      failed |= 2;
    if (prefs.setPref("soundEnabled", true)) failed |= 4;
    ::_exit(failed);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "cannot run the store on an uid without read permission here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not held back, 2: consent given, 4: written";
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(plat::io::readText(path), kPlayerFile);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The damaged copy cannot be kept (the folder is full): the file is not replaced either.
TEST(PrefFileDamaged, NoCopyNoRepairOverTheFile) {
  qptest::TempDir dir;
  const std::string path = dir.file(kFile);
  const std::string damaged = cutAfter("userConsentFlurry=tru");
  ASSERT_TRUE(plat::io::writeAtomic(path, damaged));
  plat::io::setWriteFaultHook([](std::size_t) { return false; });
  plat::Random rng(1);
  qp::PrefMgr prefs("version1A", plat::io::Folders(dir.path(), ""), std::nullopt, rng);
  plat::io::setWriteFaultHook(nullptr);
  EXPECT_TRUE(prefs.fileHeldBack());
  EXPECT_EQ(prefs.getPrefString("userConsentFlurry"), "false");
  EXPECT_EQ(prefs.getPrefString("soundEnabled"), "false") << "the repaired values stand in memory";
  EXPECT_FALSE(prefs.setPref("soundEnabled", true));
  EXPECT_EQ(plat::io::readText(path), damaged);
}

}  // namespace
