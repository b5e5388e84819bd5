// The built program, headless, plays the whole shipped set by taps on an empty documents folder:
// a script written from the puzzle files themselves taps each answer's tiles, answers what the game
// asks on the way (a new type, the definition card of a changed type, the shake reminder, the
// streak, the rating question) and continues to the next puzzle, until the last level's alert. Each
// board is drawn once (a picture of the screen), so a missing image is reported.
// A puzzle that cannot be solved by its own tiles, a picture drawn as a placeholder or a screen
// that never comes fails the run.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "play/xml_parse.h"
#include "support/harness.h"
#include "support/program.h"

namespace {

using Json = plat::json::Json;

std::string levelString(int n) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%05d", n);
  return buf;
}

// The tiles (1-based, in the file's letter order) that spell word, each tile used once; empty when
// the free tiles cannot spell it.
std::vector<int> tilesFor(const std::vector<std::string>& letters, const std::string& word,
                          std::set<int>& used) {
  std::vector<int> out;
  for (char ch : word) {
    int found = 0;
    for (int i = 1; i <= int(letters.size()) && !found; ++i)
      if (!used.count(i) && letters[size_t(i - 1)] == std::string(1, ch)) found = i;
    if (!found) return {};
    used.insert(found);
    out.push_back(found);
  }
  return out;
}

struct Generated {
  std::string script;
  std::string problem;  // why no script could be written; empty when it could
};

// The play-through of levels 1 to last, read from the resource folder.
Generated playThrough(const std::string& puzzles, int last) {
  Generated g;
  std::ostringstream s;
  s << "wait 3500\n# The intro question of a first run: NEVER.\n"
       "waitfor iconalert_button3 6000\nwait 400\ntapname iconalert_button3\nwait 400\n"
       "tapname playbtn\nwait 2000\n";
  std::set<std::string> met;    // types met so far; the tutorials meet none
  std::string previous = "qx";  // the stored last played type of a first run
  for (int n = 1; n <= last; ++n) {
    const std::string file = puzzles + "/ruvud_" + levelString(n) + ".xml";
    const qp::PuzzleRecord p = qp::parseQuilXML(plat::io::readText(file).value_or(""));
    if (p.AnswerArray.size() != 2 || p.LetterArray.empty()) {
      g.problem = file + " has no two answers and tiles";
      return g;
    }
    const std::string& type = p.PuzzleType;
    s << "# " << n << " " << type << " " << p.Answers << "\n";
    const bool heatWave = p.AnswerArray == std::vector<std::string>{"HEAT", "WAVE"};
    const bool arcticOcean = p.AnswerArray == std::vector<std::string>{"ARCTIC", "OCEAN"};
    std::vector<std::string> words = p.AnswerArray;
    std::set<int> used;
    if (heatWave) {
      // The introductory tutorial types both words itself; three taps move it on.
      s << "wait 6000\ntapname tutorial_touchlayer\nwait 15000\ntapname tutorial_touchlayer\nwait 30000\n"
           "tapname tutorial_touchlayer\n";
      words.clear();
    } else if (arcticOcean) {
      // The picture-sound tutorial types ARCTIC with these tiles; the player types OCEAN.
      s << "wait 6500\ntapname tutorial_touchlayer\nwait 17000\n";
      used = {2, 10, 3, 11, 7, 4};
      words = {p.AnswerArray[1]};
    } else if (!met.count(type)) {
      s << "wait 1000\nalert 1\nwait 600\n";  // the new-type alert: NO THANKS
    } else if (type != previous) {
      // A changed type shows its definition card; the shake reminder may come first.
      s << "wait 2000\nalert? 1\nwaitfor typeoverlay_taptext 4000\ntapname typeoverlay_taptext\nwait 900\n"
           "alert? 1\n";
    } else {
      s << "wait 2000\nalert? 1\n";
    }
    // A picture of each board draws it: a missing image is then reported as a placeholder.
    s << "shot board.png\n";
    for (size_t w = 0; w < words.size(); ++w) {
      const std::vector<int> tiles = tilesFor(p.LetterArray, words[w], used);
      if (tiles.empty()) {
        g.problem = file + ": the tiles cannot spell " + words[w];
        return g;
      }
      if (w) s << "wait 900\n";
      for (int t : tiles) s << "tapname let_" << (t < 10 ? "00" : t < 100 ? "0" : "") << t << "\nwait 250\n";
    }
    if (!heatWave && !arcticOcean) {
      met.insert(type);
      previous = type;
    }
    // From level 10 an ad may hold the end dialogue's buttons for five seconds.
    s << (n >= 10 ? "wait 5500\n" : "wait 2500\n");
    if (n == 4) s << "wait 3000\nwaitfor streak 5000\nwait 500\n";  // the first day of the streak
    s << (n == 19 ? "alert? 2\n" : "alert? 1\n");                   // the rating question: No Thanks
    s << "waitfor continueBtn 8000\nwait 300\ntapname continueBtn\nwait 2500\n";
  }
  // Past the last level: the last level's alert, and BACK TO MAIN reaches the landing.
  s << "alert 1\nwaitfor playbtn 5000\nquit\n";
  g.script = s.str();
  return g;
}

TEST(PuzzleSetPlayThrough, EveryPuzzleIsSolvedByTapsInOrderToTheLastLevel) {
  const std::string res = qptest::resourcesDir();
  const Json list =
      Json::parse(plat::io::readText(res + "/puzzles/allpuzzles.txt").value_or(""), nullptr, false);
  ASSERT_TRUE(list.is_object());
  const int first = std::atoi(plat::json::getString(list, "main_first").value_or("").c_str());
  const int last = std::atoi(plat::json::getString(list, "main_last").value_or("").c_str());
  ASSERT_EQ(first, 1);
  ASSERT_GE(last, 4) << "the script passes both tutorials and the streak";

  const Generated g = playThrough(res + "/puzzles", last);
  ASSERT_EQ(g.problem, "");
  qptest::TempDir dir;
  const std::string script = dir.file("playthrough.txt");
  ASSERT_TRUE(plat::io::writeAtomic(script, g.script));
  const std::string docs = dir.file("docs");
  plat::io::makeDirs(docs);
  const qptest::ProgramRun run =
      qptest::runProgram(dir.path(), {"--headless", "--documents", docs, "--seed", "5", "--script", script},
                         {.timeoutSeconds = 300});
  ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);

  // Every level was recorded once, in order, and the last one last.
  const Json record =
      Json::parse(plat::io::readText(docs + "/ko_main_content.txt").value_or(""), nullptr, false);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(plat::json::getString(record, "lastplayed").value_or(""), levelString(last));
  Json levels = Json::array();
  for (int n = 1; n <= last; ++n) levels.push_back(levelString(n));
  EXPECT_EQ(record["levelsplayedarray"], levels);
  EXPECT_EQ(record["skippedpuzzles"], Json::array());
}

// The tile choice the script relies on: repeated letters take distinct tiles, and a word the free
// tiles cannot spell gives nothing rather than a wrong tap.
TEST(PuzzleSetPlayThrough, TilesAreChosenOncePerLetter) {
  const std::vector<std::string> letters = {"A", "A", "C", "C", "C", "E", "I", "N", "O", "R", "T"};
  std::set<int> used = {2, 10, 3, 11, 7, 4};
  EXPECT_EQ(tilesFor(letters, "OCEAN", used), (std::vector<int>{9, 5, 6, 1, 8}));
  std::set<int> none;
  EXPECT_EQ(tilesFor({"B", "A", "T", "B", "A", "T"}, "BAT", none), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(tilesFor({"B", "A", "T", "B", "A", "T"}, "BAT", none), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(tilesFor({"B", "A", "T", "B", "A", "T"}, "BAT", none), (std::vector<int>{}));
  std::set<int> fresh;
  EXPECT_EQ(tilesFor({"C", "A", "T"}, "CAR", fresh), (std::vector<int>{}));
}

}  // namespace
