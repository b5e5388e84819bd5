// The built program, headless, as a player plays it: on an empty documents folder Play, the first
// five puzzles solved by taps (both tutorial puzzles among them), puzzle 6 skipped, the program
// closed in the middle of puzzle 7; started again, puzzle 7 is as it was left and is finished.
// The level and the coins on the status bar after each puzzle, and the level record, the counter
// and the saved games between the two runs.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "support/harness.h"
#include "support/program.h"

namespace {

using Json = plat::json::Json;

Json readJson(const std::string& path) {
  return Json::parse(plat::io::readText(path).value_or(""), nullptr, false);
}

// Depth first: every node by name (the first of each), and the texts of the status bar's displays.
void walk(const Json& node, std::map<std::string, Json>& byName, std::map<std::string, std::string>& bar,
          const std::string& display) {
  if (!node.is_object()) return;
  const std::string name = plat::json::getString(node, "name").value_or("");
  if (!name.empty() && !byName.count(name)) byName[name] = node;
  std::string d = display;
  if (name == "leveldisplay" || name == "coindisplay") d = name;
  if (!d.empty() && plat::json::getString(node, "kind").value_or("") == "text")
    bar[d] = plat::json::getString(node, "text").value_or("");
  const auto it = node.find("children");
  if (it == node.end() || !it->is_array()) return;
  for (const auto& c : *it) walk(c, byName, bar, d);
}

struct Dump {
  std::map<std::string, Json> byName;
  std::map<std::string, std::string> bar;
  bool ok = false;
  explicit Dump(const std::string& path) {
    const Json j = readJson(path);
    ok = j.is_object();
    walk(j, byName, bar, "");
  }
  // The letters of the word in progress, in order.
  std::string word() const {
    std::string w;
    const auto it = byName.find("activeAnswerGroup");
    if (it == byName.end()) return w;
    std::map<std::string, std::string> none;
    std::function<void(const Json&)> texts = [&](const Json& n) {
      if (plat::json::getString(n, "kind").value_or("") == "text" &&
          plat::json::getBool(n, "visible").value_or(false))
        w += plat::json::getString(n, "text").value_or("");
      if (auto c = n.find("children"); c != n.end() && c->is_array())
        for (const auto& k : *c) texts(k);
    };
    texts(it->second);
    return w;
  }
};

class GameScript : public ::testing::Test {
 protected:
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string docs() const { return dir_.file("docs"); }
  int run(const std::string& script, int seed) {
    plat::io::makeDirs(docs());
    // Both runs write to one stderr file, so a failure message shows what came before.
    return qptest::runProgram(dir_.path(),
                              {"--headless", "--documents", docs(), "--seed", std::to_string(seed),
                               "--script", qptest::e2eScript(script)},
                              {.timeoutSeconds = 120, .appendStderr = true})
        .exitCode;
  }
  std::string err() const { return plat::io::readText(dir_.file("stderr.txt")).value_or(""); }

 private:
  qptest::TempDir dir_;
};

TEST_F(GameScript, FivePuzzlesASkipAQuitAndTheResume) {
  ASSERT_EQ(run("game_run1.txt", 5), 0) << err();

  // After each continue the bar shows the next level and the coins: 50 to start, 2 a puzzle below
  // level 50, none for the skip.
  struct Step {
    const char* dump;
    const char* level;
    const char* coins;
  };
  for (const Step& s :
       {Step{"after1.json", "2", "52"}, Step{"after2.json", "3", "54"}, Step{"after3.json", "4", "56"},
        Step{"after4.json", "5", "58"}, Step{"after5.json", "6", "60"}, Step{"after6.json", "7", "60"},
        Step{"p7_mid.json", "7", "60"}}) {
    SCOPED_TRACE(s.dump);
    Dump d(file(s.dump));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.bar["leveldisplay"], s.level);
    EXPECT_EQ(d.bar["coindisplay"], s.coins);
  }
  // The first end dialogue was the tutorial's.
  Dump first(file("p1_solved.json"));
  ASSERT_TRUE(first.byName.count("gameend_title"));
  const std::string title = plat::json::getString(first.byName["gameend_title"], "text").value_or("");
  EXPECT_TRUE(title == "DONE!" || title == "THANK YOU!") << title;

  // The stores between the runs.
  const Json record = readJson(docs() + "/ko_main_content.txt");
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["lastplayed"], "00006");
  EXPECT_EQ(record["skippedpuzzles"], Json::array({6}));
  const Json main = readJson(docs() + "/quil_main.txt");
  ASSERT_TRUE(main.is_object());
  EXPECT_EQ(main["saved"], true);
  EXPECT_EQ(main["levelnum"], 7);
  EXPECT_EQ(main["letterarray"]["wordInProgress"], "SE");
  const Json skipped = readJson(docs() + "/quil_main_6.txt");
  ASSERT_TRUE(skipped.is_object());
  EXPECT_EQ(skipped["levelnum"], 6);
  Dump mid(file("p7_mid.json"));
  EXPECT_EQ(mid.word(), "SE");

  ASSERT_EQ(run("game_run2.txt", 6), 0) << err();
  Dump resumed(file("p7_resumed.json"));
  ASSERT_TRUE(resumed.ok);
  EXPECT_EQ(resumed.word(), "SE");
  EXPECT_EQ(resumed.bar["leveldisplay"], "7");
  EXPECT_EQ(resumed.bar["coindisplay"], "60");
  // Every tile where it was and as it looked.
  for (int k = 1; k <= 6; ++k) {
    const std::string n = "let_00" + std::to_string(k);
    SCOPED_TRACE(n);
    ASSERT_TRUE(mid.byName.count(n) && resumed.byName.count(n));
    for (const char* field : {"x", "y", "alpha"})
      EXPECT_EQ(plat::json::getNumber(mid.byName[n], field), plat::json::getNumber(resumed.byName[n], field))
          << field;
    EXPECT_EQ(mid.byName[n]["visible"], resumed.byName[n]["visible"]);
  }
  Dump after(file("after7.json"));
  EXPECT_EQ(after.bar["leveldisplay"], "8");
  EXPECT_EQ(after.bar["coindisplay"], "62");
  const Json record2 = readJson(docs() + "/ko_main_content.txt");
  EXPECT_EQ(record2["lastplayed"], "00007");
  EXPECT_EQ(record2["skippedpuzzles"], Json::array({6}));
  EXPECT_EQ(readJson(docs() + "/quil_main.txt")["saved"], false);
  EXPECT_TRUE(plat::io::exists(docs() + "/quil_main_6.txt")) << "the skipped puzzle keeps its board";
}

TEST_F(GameScript, EveryHelperAShareAndThreeSkipsDrawNoMissingImage) {
  // The runner fails the test on any image drawn as a placeholder: the host's hint figure, the share
  // picture's frame, the skipped-puzzles scene's covers and badges among them.
  ASSERT_EQ(run("game_run1.txt", 5), 0) << err();
  ASSERT_EQ(run("game_helpers.txt", 5), 0) << err();
  Dump hint(file("h_hint_panel.json"));
  ASSERT_TRUE(hint.ok);
  EXPECT_EQ(hint.bar["coindisplay"], "10") << "60 coins less 25, 15 and 10";
  EXPECT_TRUE(hint.byName.count("tobrinfigure"));
  EXPECT_TRUE(hint.byName.count("tobrinhint_panel"));
  EXPECT_TRUE(plat::io::exists(docs() + "/gamecapture.png"));
  Dump skipped(file("h_skipped_scene.json"));
  ASSERT_TRUE(skipped.ok);
  for (const char* b : {"skipBtn1", "skipBtn2", "skipBtn3"}) EXPECT_TRUE(skipped.byName.count(b)) << b;
}

// The build's resource folder as links, without the one file `omit` (a path inside it).
std::string resourcesWithout(const std::string& dir, const std::string& omit) {
  namespace fs = std::filesystem;
  const fs::path from = qptest::resourcesDir(), to = fs::path(dir) / "res";
  std::error_code ec;
  fs::path gone = from / omit;
  // Folders on the way to the omitted file are rebuilt; everything else is linked.
  std::function<void(const fs::path&, const fs::path&)> mirror = [&](const fs::path& src,
                                                                     const fs::path& dst) {
    fs::create_directories(dst, ec);
    for (const auto& e : fs::directory_iterator(src, ec)) {
      const fs::path p = e.path();
      if (p == gone) continue;
      const std::string rel = fs::relative(gone, p, ec).string();
      if (e.is_directory() && rel.rfind("..", 0) != 0)
        mirror(p, dst / p.filename());
      else
        fs::create_symlink(p, dst / p.filename(), ec);
    }
  };
  mirror(from, to);
  return to.string();
}

TEST_F(GameScript, TheStreakOverTwoDaysWithItsPanelsAndBonus) {
  ASSERT_EQ(run("endgame_streak.txt", 5), 0) << err();
  // Puzzle 4, the first solve from level 4: day 1, no bonus, no dates.
  Dump day1(file("eg_streak_day1.json"));
  ASSERT_TRUE(day1.ok);
  ASSERT_TRUE(day1.byName.count("streak"));
  EXPECT_EQ(plat::json::getString(day1.byName["streak_toptext"], "text").value_or(""),
            "You've begun a streak! Earn bonuses of up to 40 coins!");
  EXPECT_FALSE(day1.byName.count("streak_dates"));
  EXPECT_EQ(day1.bar["coindisplay"], "58");
  // Puzzle 5 the next day: day 2, four bonus coins on top of the level's two, all landed.
  Dump day2(file("eg_streak_day2.json"));
  ASSERT_TRUE(day2.ok);
  EXPECT_EQ(plat::json::getString(day2.byName["streak_toptext"], "text").value_or(""),
            "Two days in a row!\nHere are 4 bonus coins!");
  EXPECT_EQ(day2.bar["coindisplay"], "64");
  EXPECT_FALSE(day2.byName.count("coin1")) << "every bonus coin has landed";
}

TEST(GameScriptRunner, AMissingImageFailsTheRunAndIsNamed) {
  qptest::TempDir dir;
  const std::string res = resourcesWithout(dir.path(), "gfx/bkg/landing_bkg.jpg");
  ASSERT_FALSE(plat::io::exists(res + "/gfx/bkg/landing_bkg.jpg"));
  ASSERT_TRUE(plat::io::exists(res + "/gfx/bkg/game_bkg.jpg"));
  ASSERT_TRUE(plat::io::writeAtomic(dir.file("s.txt"), "wait 3500\nshot landing.png\nquit\n"));
  qptest::ProgramRun r;
  EXPECT_NONFATAL_FAILURE(r = qptest::runProgram(dir.path(), {"--headless", "--documents", dir.file("docs"),
                                                              "--resources", res, "--script", "s.txt"}),
                          "missing image as a magenta box: gfx/bkg/landing_bkg.jpg");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.missingImages, std::vector<std::string>{"gfx/bkg/landing_bkg.jpg"});
}

}  // namespace
