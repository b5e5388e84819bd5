// The built program, headless, through the menus as a player goes: an EU player's first run
// (About and back, Play by way of privacy with analytics refused, Play again straight into the
// game), and a documents folder with three skipped puzzles (Skipped, a puzzle, back). Every
// picture is found (runProgram fails a run that draws a placeholder); the screenshots stay in
// QP_MENUS_OUT when it is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "frame/app.h"
#include "frame/prefMgr.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "play/contentMgr.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "support/program.h"

namespace {

using Json = plat::json::Json;

// Every visible object's name in a display dump.
void visibleNames(const Json& node, std::map<std::string, int>& out) {
  if (!node.is_object() || !plat::json::getBool(node, "visible").value_or(true)) return;
  const std::string name = plat::json::getString(node, "name").value_or("");
  if (!name.empty()) ++out[name];
  if (const auto it = node.find("children"); it != node.end() && it->is_array())
    for (const auto& c : *it) visibleNames(c, out);
}

class MenusScript : public ::testing::Test {
 protected:
  std::map<std::string, int> dump(const std::string& name) {
    std::map<std::string, int> names;
    visibleNames(Json::parse(plat::io::readText(dir_.file(name)).value_or(""), nullptr, false), names);
    return names;
  }
  int run(const std::string& docs, const std::string& script, const std::string& country) {
    const int rc = qptest::runProgram(dir_.path(),
                                      {"--headless", "--documents", docs, "--country", country, "--script",
                                       qptest::e2eScript(script)},
                                      {.timeoutSeconds = 120, .appendStderr = true})
                       .exitCode;
    qptest::keepScreenshots(dir_.path(), "QP_MENUS_OUT");
    return rc;
  }
  std::string prefs(const std::string& docs) {
    return plat::io::readText(docs + "/rivu_pref_version1A.txt").value_or("");
  }
  std::string err() { return plat::io::readText(dir_.file("stderr.txt")).value_or(""); }
  qptest::TempDir dir_;
};

TEST_F(MenusScript, EuPlayerAboutPrivacyWithAnalyticsRefusedThenTheGame) {
  const std::string docs = dir_.file("docs");
  plat::io::makeDirs(docs);
  ASSERT_EQ(run(docs, "menus_eu.txt", "DE"), 0) << err();
  auto landing = dump("landing.json");
  for (const char* n : {"playbtn", "tobrinBtn", "settingsBtn", "landing_icon"})
    EXPECT_TRUE(landing.count(n)) << n;
  EXPECT_FALSE(landing.count("skippedBtn"));
  auto about = dump("about.json");
  for (const char* n : {"tobrin_page_1", "tobrin_holder", "emailBtn", "appBtn4", "backBtn"})
    EXPECT_TRUE(about.count(n)) << n;
  auto privacy = dump("privacy.json");
  for (const char* n : {"privacy_page_1", "analyticsBtn", "userConsentBtn", "backBtn"})
    EXPECT_TRUE(privacy.count(n)) << n;
  EXPECT_FALSE(privacy.count("privacy_cover_1") || privacy.count("privacy_cover_2"));
  for (const char* shot : {"game.json", "game_again.json"}) {
    auto game = dump(shot);
    EXPECT_TRUE(game.count("game_background")) << shot;
    EXPECT_FALSE(game.count("privacy_page_1")) << shot;
  }
  const std::string p = prefs(docs);
  EXPECT_NE(p.find("isEurope=true"), std::string::npos);
  EXPECT_NE(p.find("askedPrivacyQuestion=true"), std::string::npos);
  EXPECT_NE(p.find("userConsentFlurry=false"), std::string::npos) << "the refusal is kept";
  EXPECT_NE(p.find("hasUserConsent=true"), std::string::npos);
}

TEST_F(MenusScript, ThreeSkippedPuzzlesSkippedThenAPuzzleThenBack) {
  // The folder as three skips in the game leave it, written by the game's own stores.
  qptest::AppFixture fx(qptest::AppFixture::Options{});
  {
    auto game = std::make_unique<qp::App>(fx.ctx());
    for (const char* level : {"00001", "00002", "00003"})
      ASSERT_TRUE(game->contentMgr->recordLevelSkipped(level));
    ASSERT_EQ(game->contentMgr->skippedPuzzleQuantity(), 3);
    game->prefObject->setPref("seenIntroVideo", true);
  }
  fx.stop();
  ASSERT_EQ(run(fx.documents(), "menus_skipped.txt", "US"), 0) << err();
  auto landing = dump("landing_skipped.json");
  EXPECT_TRUE(landing.count("skippedBtn"));
  EXPECT_TRUE(landing.count("playbtn"));
  auto list = dump("skipping.json");
  for (const char* n : {"skipBtn1", "skipBtn2", "skipBtn3"}) EXPECT_TRUE(list.count(n)) << n;
  EXPECT_TRUE(dump("skipped_game.json").count("game_background"));
  EXPECT_TRUE(dump("landing_back.json").count("skippedBtn"));
}

}  // namespace
