// The own ads end to end: the built program, headless, against a loopback server that sends an ad
// order and an own-interstitial list with its picture. On a documents folder at level 10 the script
// solves puzzles 10 to 12 by taps; the two even levels show the own banner and the own interstitial
// (the first style is the run's random draw, the second the other one), the interstitial is closed
// with its button, and no picture is ever drawn as a placeholder. Pictures kept in QP_OURADS_OUT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/prefMgr.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/system/outbox.h"
#include "play/contentMgr.h"
#include "play/xml_parse.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "support/http_server.h"
#include "support/program.h"

namespace {

using Json = plat::json::Json;

void collect(const Json& n, std::map<std::string, Json>& byName) {
  if (!n.is_object()) return;
  const std::string name = n.value("name", "");
  if (!name.empty() && !byName.count(name)) byName[name] = n;
  if (auto c = n.find("children"); c != n.end() && c->is_array())
    for (const auto& k : *c) collect(k, byName);
}

// Taps on the tiles ("let_001" is the puzzle file's first letter) that spell each answer.
std::string solveLines(const qp::PuzzleRecord& p) {
  std::vector<bool> used(p.LetterArray.size(), false);
  std::string s;
  for (const std::string& word : p.AnswerArray)
    for (char ch : word)
      for (std::size_t i = 0; i < p.LetterArray.size(); ++i)
        if (!used[i] && p.LetterArray[i] == std::string(1, ch)) {
          used[i] = true;
          char name[32];
          std::snprintf(name, sizeof name, "let_%03zu", i + 1);
          s += "tapname " + std::string(name) + "\nwait 300\n";
          break;
        }
  return s;
}

TEST(OwnAdsScript, BannerAndInterstitialAtTheEndOfPuzzlesOverALoopbackServer) {
  qptest::TestHttpServer srv;
  ASSERT_TRUE(srv.running());
  srv.text("/t/vurovir_bannerads_android2.txt", "vv\nalinterstitial\nnone");
  srv.text("/t/vurovir_interstitialads_android.txt",
           "app,1," + srv.url("/p/ourint_sample1.jpg") +
               ",lanternloop,lanternloop,100000001,org.example.lanternloop,org.example.lanternloop.kindle");
  srv.folder("/p/", std::string(QP_SOURCE_DIR) + "/samples/server/quillop/pictures");
  qptest::TempDir dir;
  ASSERT_TRUE(plat::io::writeAtomic(dir.file("settings.json"),
                                    R"({"server": {"baseTextFileURL": ")" + srv.url("/t/") +
                                        R"(", "baseTextFileURLAndroid": ")" + srv.url("/t/") + R"("}})"));

  // Level 10 next, every type met, no rate prompt, today already in the streak, no host figure.
  const std::string date = "2026-03-10";
  std::unique_ptr<qptest::AppFixture> folder;
  std::vector<qp::PuzzleRecord> puzzles;
  // A fresh documents folder for each run, written by the game's own stores.
  auto prepare = [&] {
    folder = std::make_unique<qptest::AppFixture>(qptest::AppFixture::Options{});
    qptest::AppFixture& fx = *folder;
    puzzles.clear();
    auto game = std::make_unique<qp::App>(fx.ctx());
    for (int i = 1; i <= 9; ++i) {
      char level[16];
      std::snprintf(level, sizeof level, "%05d", i);
      ASSERT_TRUE(game->contentMgr->recordLevelCompleted("main", level));
    }
    qp::PrefMgr& p = *game->prefObject;
    for (const char* t : {"ag", "an", "hg", "hp", "qx", "sy", "rh", "hy", "sn"}) p.isFirstOfNewType(t);
    p.setPref("showDefBeforeNewType", false);
    p.setPref("remindAboutShaking", "100000");
    p.setPref("seenIntroVideo", true);
    p.setPref("hideRateGameDialogue", true);
    p.setPref("tobrinAppearAtGameEnd", 999);
    p.setPref("streakInitialized", true);
    p.addDateToStreak("260310");
    for (int level = 10; level <= 12; ++level) {
      char name[32];
      std::snprintf(name, sizeof name, "puzzles/ruvud_%05d.xml", level);
      puzzles.push_back(
          qp::parseQuilXML(plat::io::readText(qptest::resourcesDir() + "/" + name).value_or("")));
      ASSERT_FALSE(puzzles.back().AnswerArray.empty()) << name;
    }
    game.reset();
    fx.stop();
  };
  prepare();

  // Level 10 only: the style is the run's draw, so one seed gives the interstitial, another the banner.
  const std::string start =
      "wait 3500\nwaitfor playbtn 8000\n# the texts and the picture arrive over the loopback\nwait 4000\n"
      "tapname playbtn\nwait 3000\n" +
      solveLines(puzzles[0]) + "wait 2500\nshot end_10.png\ndump end_10.json\n";
  // The interstitial takes every touch until its close button is in place at 9.5 s.
  const std::string interstitialScript =
      start +
      "wait 8000\nshot end_10_later.png\ntapname CircleText\nwait 500\n"
      "shot end_10_closed.png\ndump end_10_closed.json\ntapname continueBtn\n"
      "wait 2000\nquit\n";
  const std::string bannerScript = start +
                                   "tapname bg\nwait 5500\ntapname continueBtn\nwait 2000\n"
                                   "dump end_10_closed.json\nquit\n";
  const auto run = [&](const std::string& s, int seed) {
    EXPECT_TRUE(plat::io::writeAtomic(dir.file("ourads.txt"), s));
    return qptest::runProgram(
        dir.path(),
        {"--headless", "--documents", folder->documents(), "--settings", dir.file("settings.json"), "--date",
         date, "--seed", std::to_string(seed), "--script", dir.file("ourads.txt")},
        {.timeoutSeconds = 120});
  };
  auto dumpOf = [&](const std::string& name) {
    std::map<std::string, Json> d;
    collect(Json::parse(plat::io::readText(dir.file(name)).value_or(""), nullptr, false), d);
    return d;
  };
  auto keepShots = [&](const std::string& prefix) {
    const char* env = std::getenv("QP_OURADS_OUT");
    if (!env || !*env) return;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir.path(), ec))
      if (e.path().extension() == ".png")
        std::filesystem::copy_file(e.path(),
                                   std::filesystem::path(env) / (prefix + e.path().filename().string()),
                                   std::filesystem::copy_options::overwrite_existing, ec);
  };
  {
    SCOPED_TRACE("seed 5: the interstitial");
    const qptest::ProgramRun r = run(interstitialScript, 5);
    keepShots("script_interstitial_");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.missingImages.empty());
    auto shown = dumpOf("end_10.json"), closed = dumpOf("end_10_closed.json");
    EXPECT_TRUE(shown.count("ourinterstitial") && shown.count("ourinterstitial_overlay"));
    EXPECT_TRUE(shown["adGraphic"].value("image", "").ends_with("/ourinterstitial_1.jpg"));
    EXPECT_FALSE(closed.count("ourinterstitial")) << "the close button left something behind";
    EXPECT_TRUE(closed.count("continueBtn"));
    EXPECT_GE(srv.hits("/p/ourint_sample1.jpg"), 1);
  }
  {
    SCOPED_TRACE("seed 1: the banner");
    prepare();
    const qptest::ProgramRun r = run(bannerScript, 1);
    keepShots("script_banner_");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.missingImages.empty());
    auto shown = dumpOf("end_10.json"), left = dumpOf("end_10_closed.json");
    ASSERT_TRUE(shown.count("ourAd") && shown.count("bg"));
    EXPECT_EQ(shown["bg"].value("image", ""), "gfx/ourads/vv_tablet_1.jpg");
    EXPECT_FALSE(shown.count("ourinterstitial"));
    EXPECT_FALSE(left.count("ourAd")) << "the banner stayed after its dialogue";
    bool opened = false;
    for (const auto& rec : plat::readJsonLines(folder->documents() + "/outbox.log"))
      opened = opened ||
               (rec.value("kind", "") == "storePage" && rec.value("androidPackage", "") == "org.example.vv");
    EXPECT_TRUE(opened) << "the tap on the banner opened the product's store page";
  }
}

}  // namespace
