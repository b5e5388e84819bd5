// The built program, headless, as a player goes over three runs: the first goes into Settings,
// turns sound off and comes back (the preference file says so); the second restores its progress
// with a code that a loopback server answers, and the menu shows the restored level and coins; the
// third answers YES to the intro question and the introduction video plays to its end. No sound is
// played after it was turned off (headless runs write each sound they would play to stderr). A
// code the server does not know gets its alert and stores nothing. Every picture is found
// (runProgram fails a run that draws a placeholder); the screenshots stay in QP_MENUS_OUT when set.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/app.h"
#include "menus/di_restore.h"
#include "menus/di_videolanding.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/video/video.h"
#include "play/contentMgr.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "support/http_server.h"
#include "support/program.h"

namespace {

using Json = plat::json::Json;

struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool holds(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

// Visible objects of a display dump by name, with the images and texts on show under each.
struct Dumped {
  std::map<std::string, std::vector<std::string>> images;  // name -> visible image paths beneath it
  std::map<std::string, std::vector<std::string>> texts;   // name -> visible texts beneath it
  std::map<std::string, std::vector<Bounds>> bounds;       // name -> each object's bounds, in order
  std::map<std::string, double> alpha;
  bool has(const std::string& name) const { return alpha.count(name) > 0; }
  int count(const std::string& name) const {
    const auto it = bounds.find(name);
    return it == bounds.end() ? 0 : int(it->second.size());
  }
  // The first visible text beneath name ("" when none).
  std::string text(const std::string& name) const {
    const auto it = texts.find(name);
    return it == texts.end() || it->second.empty() ? "" : it->second.front();
  }
};

void walk(const Json& node, Dumped& out, std::vector<std::string>& names) {
  if (!node.is_object() || !plat::json::getBool(node, "visible").value_or(true)) return;
  const std::string name = plat::json::getString(node, "name").value_or("");
  if (!name.empty()) {
    out.alpha.emplace(name, plat::json::getNumber(node, "alpha").value_or(1));
    Bounds b;
    if (const plat::json::Json* j = plat::json::member(node, "bounds"))
      b = {plat::json::getNumber(*j, "xMin").value_or(0), plat::json::getNumber(*j, "yMin").value_or(0),
           plat::json::getNumber(*j, "xMax").value_or(0), plat::json::getNumber(*j, "yMax").value_or(0)};
    out.bounds[name].push_back(b);
  }
  if (const auto image = plat::json::getString(node, "image"))
    for (const std::string& n : names) out.images[n].push_back(*image);
  if (const auto text = plat::json::getString(node, "text")) {
    for (const std::string& n : names) out.texts[n].push_back(*text);
    if (!name.empty()) out.texts[name].push_back(*text);
  }
  if (!name.empty()) names.push_back(name);
  if (const auto it = node.find("children"); it != node.end() && it->is_array())
    for (const auto& c : *it) walk(c, out, names);
  if (!name.empty()) names.pop_back();
}

class SettingsVideoScript : public ::testing::Test {
 protected:
  SettingsVideoScript() { plat::io::makeDirs(docs_); }
  // Runs a script of tests/e2e/scripts on the documents folder; sounds() then lists what it played.
  int run(const std::string& script) {
    std::vector<std::string> args{
        "--headless", "--documents", docs_, "--country", "US", "--script", qptest::e2eScript(script)};
    if (!settings_.empty()) args.insert(args.end(), {"--settings", settings_});
    const std::size_t before = err().size();
    const int rc =
        qptest::runProgram(dir_.path(), args, {.timeoutSeconds = 180, .appendStderr = true}).exitCode;
    lastErr_ = err().substr(std::min(before, err().size()));
    qptest::keepScreenshots(dir_.path(), "QP_MENUS_OUT");
    return rc;
  }
  // The restore base of the next runs: the loopback server's /r/.
  void restoreFrom(const qptest::TestHttpServer& srv) {
    settings_ = dir_.file("overrides.json");  // not settings.json: a script dumps one
    ASSERT_TRUE(plat::io::writeAtomic(settings_, R"({"server": {"baseRestoreURLAndroid": ")" +
                                                     srv.url("/r/") + R"(", "baseRestoreURL": ")" +
                                                     srv.url("/r/") + R"("}})"));
  }
  // The sounds the last run would have played, in order.
  std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    std::istringstream in(lastErr_);
    const std::string mark = "headless: sound ";
    for (std::string line; std::getline(in, line);)
      if (line.rfind(mark, 0) == 0) out.push_back(line.substr(mark.size()));
    return out;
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
  std::string settings_, lastErr_;
};

TEST_F(SettingsVideoScript, SoundOffThenARestoreCodeThenTheIntroductionVideoSilentToItsEnd) {
  qptest::TestHttpServer srv;
  ASSERT_TRUE(srv.running());
  srv.folder("/r/", std::string(QP_SOURCE_DIR) + "/samples/server/quillop/restore");
  restoreFrom(srv);

  // 1. Sound off in Settings.
  ASSERT_EQ(run("settings_sound_off.txt"), 0) << err();
  EXPECT_FALSE(sounds().empty()) << "the taps before the switch sound (and are written out)";
  const Dumped settings = dump("settings.json");
  for (const char* n : {"settings_panel_bkg", "settings_panel_top", "showdef", "soundBtn", "tutorialBtn",
                        "privacyBtn", "emailBtn", "settings_version", "settings_restore", "backBtn"})
    EXPECT_TRUE(settings.has(n)) << n;
  EXPECT_TRUE(shows(settings, "soundBtn", "gfx/btn/sound_toggle_1_up.png"));
  EXPECT_TRUE(shows(dump("settings_sound_off.json"), "soundBtn", "gfx/btn/sound_toggle_0_up.png"));
  EXPECT_TRUE(dump("landing_back.json").has("playbtn"));
  EXPECT_NE(prefs().find("soundEnabled=false"), std::string::npos) << prefs();
  EXPECT_NE(prefs().find("seenIntroVideo=false"), std::string::npos) << "NOT NOW asks again";

  // 2. The next run restores with the code SAMPLE1 (level 41 played, 300 coins), in silence.
  ASSERT_EQ(run("restore_code.txt"), 0) << err();
  EXPECT_EQ(sounds(), std::vector<std::string>{}) << "sound is off";
  const Dumped typed = dump("restore_typed.json");
  EXPECT_EQ(typed.text("restore_field"), " SAMPLE1") << "typed after the prompt cleared to a space";
  const std::vector<std::string> asked = srv.requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].rfind("/r/SAMPLE1.txt?tm=", 0), 0u) << asked[0];
  const Dumped answer = dump("restore_answer.json");
  EXPECT_EQ(answer.count("alert"), 1);
  EXPECT_EQ(answer.text("alert_title"), qp::restoretext::kAskTitle);
  EXPECT_NE(answer.text("alert_text").find("Last Puzzle Played:  41\nCoin Quantity:  300\n"),
            std::string::npos)
      << answer.text("alert_text");
  EXPECT_EQ(answer.text("leveldisplay"), "1") << "nothing is set before the answer";
  const Dumped after = dump("restore_after.json");
  EXPECT_FALSE(after.has("alert"));
  EXPECT_EQ(after.text("restore_field"), "RESTORED");
  EXPECT_EQ(after.text("leveldisplay"), "42") << "the status bar follows at once";
  EXPECT_EQ(after.text("coindisplay"), "300");
  EXPECT_TRUE(shows(after, "restoreclose", "gfx/btn/restoreclose_btn_up.png")) << "active again";
  const Dumped back = dump("settings_after_restore.json");
  EXPECT_FALSE(back.has("restore_field")) << "the close button takes the dialogue away";
  EXPECT_TRUE(shows(back, "soundBtn", "gfx/btn/sound_toggle_0_up.png")) << "settings active again";
  EXPECT_TRUE(shows(back, "backBtn", "gfx/btn/top_bar_back_btn_up.png"));
  const Dumped landing = dump("landing_after_restore.json");
  ASSERT_TRUE(landing.has("playbtn"));
  EXPECT_EQ(landing.text("leveldisplay"), "42");
  EXPECT_EQ(landing.text("coindisplay"), "300");

  // 3. The next run: YES to the intro question; 2600 ms after it the video plays, 24500 ms later
  // it has ended.
  const auto info = plat::video::probe(std::string(QP_BINARY_DIR) + "/assets/" + qp::DiVideolanding::kVideo);
  ASSERT_EQ(info.errorCode, 0) << info.errorMessage;
  ASSERT_LT(info.seconds, 2.6 - qp::DiVideolanding::kLoadDelayMs / 1000 + 24.5)
      << "the script waits too little";
  ASSERT_EQ(run("intro_video.txt"), 0) << err();
  EXPECT_EQ(sounds(), std::vector<std::string>{}) << "sound is off, the video's sound track too";
  const Dumped fading = dump("video_fading.json");
  ASSERT_TRUE(fading.has("vid_playBtn"));
  EXPECT_FALSE(fading.has("vidscreen_video")) << "no video before 1500 ms";
  const Dumped playing = dump("video_playing.json");
  EXPECT_TRUE(playing.has("vidscreen_video"));
  EXPECT_TRUE(shows(playing, "vid_playBtn", "gfx/btn/video_pause_btn_up.png")) << "playing";
  const Dumped ended = dump("video_ended.json");
  EXPECT_TRUE(ended.has("vidscreen_video"));
  EXPECT_TRUE(shows(ended, "vid_playBtn", "gfx/btn/video_play_btn_up.png")) << "ended";
  EXPECT_EQ(ended.text("leveldisplay"), "42") << "the restore was stored";
  EXPECT_EQ(ended.text("coindisplay"), "300");
  EXPECT_NE(prefs().find("soundEnabled=false"), std::string::npos) << "still off in the next run";
  EXPECT_NE(prefs().find("seenIntroVideo=true"), std::string::npos);
  EXPECT_EQ(srv.requests().size(), 1u) << "nothing else asked the restore server";
}

// A code the server has no file for: the not-found alert, and the progress of a player at level
// 10 with 120 coins stays as it was, in the stores and on the menu.
TEST_F(SettingsVideoScript, ARestoreCodeTheServerDoesNotKnowGetsItsAlertAndStoresNothing) {
  qptest::AppFixture folder(qptest::AppFixture::Options{});
  {
    qp::App game(folder.ctx());
    ASSERT_TRUE(game.contentMgr->writeMainLevelCounter(9, 120));
  }
  folder.stop();
  docs_ = folder.documents();
  const char* stores[] = {"ruvud_counter.txt", "ko_main_content.txt", "quil_main.txt"};
  std::map<std::string, std::string> before;
  for (const char* f : stores) before[f] = plat::io::readText(docs_ + "/" + f).value_or("(missing)");

  qptest::TestHttpServer srv;
  ASSERT_TRUE(srv.running());
  srv.folder("/r/", dir_.file("no_files_here"));
  restoreFrom(srv);
  ASSERT_EQ(run("restore_code.txt"), 0) << err();
  EXPECT_EQ(srv.hits("/r/SAMPLE1.txt"), 1);
  const Dumped answer = dump("restore_answer.json");
  EXPECT_EQ(answer.count("alert"), 1) << "one alert for the reply";
  EXPECT_EQ(answer.text("alert_title"), qp::restoretext::kCodeTitle);
  EXPECT_EQ(answer.text("alert_text"), qp::restoretext::kNotFound);
  const Dumped after = dump("restore_after.json");
  EXPECT_FALSE(after.has("alert"));
  EXPECT_EQ(after.text("restore_field"), " SAMPLE1") << "the code stays to be mended";
  EXPECT_TRUE(shows(after, "restoreclose", "gfx/btn/restoreclose_btn_up.png")) << "active again";
  const Dumped landing = dump("landing_after_restore.json");
  ASSERT_TRUE(landing.has("playbtn"));
  EXPECT_EQ(landing.text("leveldisplay"), "10");
  EXPECT_EQ(landing.text("coindisplay"), "120");
  for (const char* f : stores)
    EXPECT_EQ(plat::io::readText(docs_ + "/" + f).value_or("(missing)"), before[f]) << f;
}

}  // namespace
