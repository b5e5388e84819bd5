// The built program, headless: a first run goes into Settings, turns sound off and comes back
// (the preference file says so); the next run answers YES to the intro question and the
// introduction video plays to its end. Every picture is found (runProgram fails a run that draws a
// placeholder); the screenshots stay in QP_MENUS_OUT when it is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "menus/di_videolanding.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/video/video.h"
#include "support/harness.h"
#include "support/program.h"

namespace {

using Json = plat::json::Json;

// Visible objects of a display dump by name, with the images on show under each.
struct Dumped {
  std::map<std::string, std::vector<std::string>> images;  // name -> visible image paths beneath it
  std::map<std::string, double> alpha;
  bool has(const std::string& name) const { return alpha.count(name) > 0; }
};

void walk(const Json& node, Dumped& out, std::vector<std::string>& names) {
  if (!node.is_object() || !plat::json::getBool(node, "visible").value_or(true)) return;
  const std::string name = plat::json::getString(node, "name").value_or("");
  if (!name.empty()) out.alpha.emplace(name, plat::json::getNumber(node, "alpha").value_or(1));
  if (const auto image = plat::json::getString(node, "image"))
    for (const std::string& n : names) out.images[n].push_back(*image);
  if (!name.empty()) names.push_back(name);
  if (const auto it = node.find("children"); it != node.end() && it->is_array())
    for (const auto& c : *it) walk(c, out, names);
  if (!name.empty()) names.pop_back();
}

class SettingsVideoScript : public ::testing::Test {
 protected:
  SettingsVideoScript() { plat::io::makeDirs(docs_); }
  int run(const std::string& script) {
    const int rc = qptest::runProgram(dir_.path(),
                                      {"--headless", "--documents", docs_, "--country", "US", "--script",
                                       qptest::e2eScript(script)},
                                      {.timeoutSeconds = 180, .appendStderr = true})
                       .exitCode;
    qptest::keepScreenshots(dir_.path(), "QP_MENUS_OUT");
    return rc;
  }
  Dumped dump(const std::string& name) {
    Dumped d;
    std::vector<std::string> names;
    walk(Json::parse(plat::io::readText(dir_.file(name)).value_or(""), nullptr, false), d, names);
    return d;
  }
  std::string prefs() { return plat::io::readText(docs_ + "/rivu_pref_version1A.txt").value_or(""); }
  std::string err() { return plat::io::readText(dir_.file("stderr.txt")).value_or(""); }
  static bool shows(const Dumped& d, const std::string& name, const std::string& image) {
    const auto it = d.images.find(name);
    if (it == d.images.end()) return false;
    for (const std::string& p : it->second)
      if (p == image) return true;
    return false;
  }

  qptest::TempDir dir_;
  std::string docs_ = dir_.file("docs");
};

TEST_F(SettingsVideoScript, SoundOffInSettingsThenTheNextRunPlaysTheIntroductionVideoToItsEnd) {
  ASSERT_EQ(run("settings_sound_off.txt"), 0) << err();
  const Dumped settings = dump("settings.json");
  for (const char* n : {"settings_panel_bkg", "settings_panel_top", "showdef", "soundBtn", "tutorialBtn",
                        "privacyBtn", "emailBtn", "settings_version", "settings_restore", "backBtn"})
    EXPECT_TRUE(settings.has(n)) << n;
  EXPECT_TRUE(shows(settings, "soundBtn", "gfx/btn/sound_toggle_1_up.png"));
  EXPECT_TRUE(shows(dump("settings_sound_off.json"), "soundBtn", "gfx/btn/sound_toggle_0_up.png"));
  EXPECT_TRUE(dump("landing_back.json").has("playbtn"));
  EXPECT_NE(prefs().find("soundEnabled=false"), std::string::npos) << prefs();
  EXPECT_NE(prefs().find("seenIntroVideo=false"), std::string::npos) << "NOT NOW asks again";

  // The script's waits hold the whole video: 2600 ms after YES it plays, 24500 ms later it has ended.
  const auto info = plat::video::probe(std::string(QP_BINARY_DIR) + "/assets/" + qp::DiVideolanding::kVideo);
  ASSERT_EQ(info.errorCode, 0) << info.errorMessage;
  ASSERT_LT(info.seconds, 2.6 - qp::DiVideolanding::kLoadDelayMs / 1000 + 24.5)
      << "the script waits too little";

  ASSERT_EQ(run("intro_video.txt"), 0) << err();
  const Dumped fading = dump("video_fading.json");
  ASSERT_TRUE(fading.has("vid_playBtn"));
  EXPECT_FALSE(fading.has("vidscreen_video")) << "no video before 1500 ms";
  const Dumped playing = dump("video_playing.json");
  EXPECT_TRUE(playing.has("vidscreen_video"));
  EXPECT_TRUE(shows(playing, "vid_playBtn", "gfx/btn/video_pause_btn_up.png")) << "playing";
  const Dumped ended = dump("video_ended.json");
  EXPECT_TRUE(ended.has("vidscreen_video"));
  EXPECT_TRUE(shows(ended, "vid_playBtn", "gfx/btn/video_play_btn_up.png")) << "ended";
  EXPECT_NE(prefs().find("soundEnabled=false"), std::string::npos) << "still off in the next run";
  EXPECT_NE(prefs().find("seenIntroVideo=true"), std::string::npos);
}

}  // namespace
