// The game scene's choice of the puzzle on entry and at the next puzzle, the tutorial-replay flag,
// and the records that name no playable puzzle.
#include <filesystem>

#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/saveGameMgr.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "play/answerGroup.h"
#include "play/contentMgr.h"
#include "play/gamescreen_fixture.h"
#include "play/letterGroup.h"

namespace {

using qptest::GameSceneTest;

// Saves are told apart by their word: the main save typed tile 1, a numbered save tile 2.
struct ChoiceCase {
  const char* what;
  std::optional<int> skippedFlag;  // GBL playingSkippedPuzzle true with this activeSkippedPuzzle
  std::optional<int> numberedSave;
  std::optional<int> mainSave;
  std::vector<int> skipList;
  bool replay;
  // expected
  int puzzle;
  const char* word;  // "" fresh, "main" or "numbered"
  bool playingSkipped;
  bool replayFlagAfter;
};

class PuzzleChoice : public GameSceneTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PuzzleChoice, OnEntry) {
  const ChoiceCase& c = GetParam();
  quiet();
  completeUpTo(6);  // the next puzzle in order is 7
  for (int n : c.skipList) a().contentMgr->newSkippedPuzzle(n, "main");
  if (c.mainSave) writeMainSave(savedRecord(*c.mainSave, {"let_001"}));
  if (c.numberedSave) writeNumberedSave(*c.numberedSave, savedRecord(*c.numberedSave, {"let_002"}));
  if (c.skippedFlag) {
    a().GBL->set("playingSkippedPuzzle", true);
    a().GBL->set("activeSkippedPuzzle", *c.skippedFlag);
  }
  a().GBL->set("replayingTutorial", c.replay);

  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->puzzleInfo);
  EXPECT_EQ(std::stoi(s->puzzleInfo->numberstring), c.puzzle);
  const std::string word = s->letterGroup()->wordInProgress();
  const qp::PuzzleRecord p = puzzleOf(c.puzzle);
  const std::string expected = std::string(c.word) == "main"       ? p.LetterArray[0]
                               : std::string(c.word) == "numbered" ? p.LetterArray[1]
                                                                   : "";
  EXPECT_EQ(word, expected);
  EXPECT_EQ(s->answerGroup()->activeAnswerString(), expected);
  EXPECT_EQ(s->playingSkipped, c.playingSkipped);
  EXPECT_EQ(a().GBL->getBool("playingSkippedPuzzle"), c.playingSkipped);
  if (c.playingSkipped)
    EXPECT_EQ(int(a().GBL->getNumber("activeSkippedPuzzle")), c.puzzle);
  else
    EXPECT_FALSE(a().GBL->has("activeSkippedPuzzle"));
  EXPECT_EQ(a().GBL->getBool("replayingTutorial"), c.replayFlagAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, PuzzleChoice,
    ::testing::Values(
        ChoiceCase{"nothing saved: the next in order", {}, {}, {}, {}, false, 7, "", false, false},
        ChoiceCase{"a main save", {}, {}, 8, {}, false, 8, "main", false, false},
        ChoiceCase{
            "a main save in the skip list without its own", {}, {}, 4, {4}, false, 4, "main", true, false},
        ChoiceCase{
            "a main save in the skip list with its own", {}, 4, 4, {4}, false, 4, "numbered", true, false},
        ChoiceCase{"a chosen skipped puzzle with its save", 4, 4, {}, {4}, false, 4, "numbered", true, false},
        ChoiceCase{"a chosen skipped puzzle without one, over a main save",
                   4,
                   {},
                   8,
                   {4},
                   false,
                   4,
                   "",
                   true,
                   false},
        ChoiceCase{"the tutorial replay", {}, {}, {}, {}, true, 1, "", false, true},
        ChoiceCase{
            "a saved game wins over the replay and clears it", {}, {}, 8, {}, true, 8, "main", false, false},
        ChoiceCase{
            "a chosen skipped puzzle clears the replay", 4, 4, {}, {4}, true, 4, "numbered", true, false},
        ChoiceCase{
            "the next in order is skipped, with its save", {}, 7, {}, {7}, false, 7, "numbered", true, false},
        ChoiceCase{"the next in order is skipped, without one", {}, {}, {}, {7}, false, 7, "", true, false}));

// ---- the replay flag and the rule that only the next puzzle in order is recorded

TEST_F(GameSceneTest, AReplayOverASavedGameIsClearedSoTheRealPuzzleIsRecorded) {
  quiet();
  completeUpTo(6);
  writeMainSave(savedRecord(7, {}));
  a().GBL->set("replayingTutorial", true);
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->numberstring, "00007");
  ASSERT_TRUE(solve());
  EXPECT_EQ(completed(), 7);
  EXPECT_EQ(lastPlayed(), "00007");
}

TEST_F(GameSceneTest, AReplayLeftHalfWayComesBackButIsNotRecorded) {
  quiet();
  completeUpTo(6);
  // What a replay of the tutorial puzzle left in the main file when the program was closed.
  writeMainSave(savedRecord(1, {"let_001"}));
  const int coinsBefore = coins();
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->numberstring, "00001");
  ASSERT_TRUE(solve());
  f.advance(6000);  // the tutorial's closing screens, if any
  EXPECT_EQ(completed(), 6);
  EXPECT_EQ(lastPlayed(), "00006");
  EXPECT_FALSE(a().saveObject->returnIfSavedGame("main"));
  (void)coinsBefore;
}

TEST_F(GameSceneTest, AReplaySavesTheTutorialPuzzleUnderItsOwnNumber) {
  quiet();
  completeUpTo(6);
  a().GBL->set("replayingTutorial", true);
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->numberstring, "00001");
  EXPECT_EQ(s->puzzleInfo->levelnumber, 6) << "the tutorial record carries the last level played";
  s->savePresentGameState("#1");
  EXPECT_EQ(a().saveObject->returnSavedQuillopData("main")["levelnum"], 1);
}

// ---- records that name no playable puzzle

// A copy of the build's resources in which puzzle 8 cannot be read as a puzzle and puzzle 9 reads
// but cannot be played. Built before the game's session, which is made on it.
struct BrokenResources : qptest::ResourceCopy {
  BrokenResources() {
    writePuzzleFile("ruvud_00008.xml", "not a puzzle");
    writePuzzleFile("ruvud_00009.xml", puzzleXml("qx", "ZZZ,QQQ", "A,B"));
  }
};

class BrokenPuzzle : private BrokenResources, public GameSceneTest {
 protected:
  BrokenPuzzle() : GameSceneTest(BrokenResources::options()) {}

  std::map<std::string, std::string> storeFiles() {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(f.documents(), ec)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("quil_", 0) == 0 || n.rfind("ko_", 0) == 0 || n.rfind("ruvud_", 0) == 0)
        out[n] = fileText(n);
    }
    return out;
  }

  // The problem alert, then the landing scene. The stores stay as they were, except for a main
  // save of the unreadable puzzle: that one is set aside whole as "quil_main.txt.damaged" and the
  // main file holds no saved game any more.
  void expectProblemThenLanding(std::map<std::string, std::string> before, bool mainSetAside = false) {
    if (mainSetAside) {
      before["quil_main.txt.damaged"] = before.at("quil_main.txt");
      before.erase("quil_main.txt");
    }
    ASSERT_GE(alertsShown(), 1);
    const plat::AlertRecord& r = f.ctx().alerts.history().back();
    EXPECT_EQ(r.title, "PUZZLE PROBLEM");
    EXPECT_EQ(r.message,
              "This puzzle could not be loaded. Please reinstall the game if this happens again.\n\n--    "
              "Tobrin    "
              "--");
    EXPECT_EQ(r.buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(answerAlert(1));
    EXPECT_TRUE(settledIn("landingscreen"));
    auto after = storeFiles();
    if (mainSetAside) {
      EXPECT_FALSE(a().saveObject->returnIfSavedGame("main"));
      EXPECT_NE(after["quil_main.txt"], before.at("quil_main.txt.damaged"));
      after.erase("quil_main.txt");
    }
    EXPECT_EQ(after, before);
  }
  // Play on the landing scene, as the player taps it, up to the game scene.
  qp::Gamescreen* play() {
    if (!tapName("playbtn") || !settledIn("gamescreen")) return nullptr;
    f.advance(1500);
    return scene();
  }
};

TEST_F(BrokenPuzzle, AtTheFirstPlayNothingIsBuiltAndTheSaveIsSetAsideForTheNext) {
  for (int level : {8, 9}) {
    SCOPED_TRACE(level);
    quiet();
    completeUpTo(6);
    // A saved game of the broken puzzle, written by hand: the store takes any level of the list.
    plat::json::Json rec = savedRecord(7, {});
    rec["levelnum"] = level;
    writeMainSave(rec);
    f.plat().scenes.gotoScene("landingscreen", "none");
    ASSERT_TRUE(settledIn("landingscreen"));
    const auto before = storeFiles();
    ASSERT_TRUE(tapName("playbtn"));
    ASSERT_TRUE(settledIn("gamescreen"));
    qp::Gamescreen* s = scene();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->letterGroup(), nullptr);
    EXPECT_EQ(s->answerGroup(), nullptr);
    EXPECT_EQ(s->statusBar(), nullptr);
    expectProblemThenLanding(before, true);
    // The next Play goes on with the next puzzle in order, and the one after it finds no save.
    const int shown = alertsShown();
    s = play();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->puzzleInfo);
    EXPECT_EQ(s->puzzleInfo->numberstring, "00007");
    EXPECT_NE(s->letterGroup(), nullptr);
    EXPECT_EQ(alertsShown(), shown) << newestAlertTitle();
    s->statusBarClickedBack();
    ASSERT_TRUE(settledIn("landingscreen"));
  }
}

TEST_F(BrokenPuzzle, TheBackKeyUnderTheProblemAlertAlsoLeads) {
  quiet();
  plat::json::Json rec = savedRecord(7, {});
  rec["levelnum"] = 8;
  writeMainSave(rec);
  f.plat().scenes.gotoScene("gamescreen", "none");
  ASSERT_TRUE(settledIn("gamescreen"));
  f.plat().input.key("back", "up");
  f.frames(2);
  EXPECT_TRUE(settledIn("landingscreen"));
}

TEST_F(BrokenPuzzle, AtTheNextPuzzleTheSolvedBoardStaysUntilTheProblemIsAnswered) {
  quiet();
  completeUpTo(6);
  // A skipped puzzle is played while the main file holds a game of the unreadable puzzle 8.
  a().contentMgr->newSkippedPuzzle(4, "main");
  plat::json::Json rec = savedRecord(7, {});
  rec["levelnum"] = 8;
  writeMainSave(rec);
  a().GBL->set("playingSkippedPuzzle", true);
  a().GBL->set("activeSkippedPuzzle", 4);
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->numberstring, "00004");
  ASSERT_TRUE(solve());
  const auto before = storeFiles();
  ASSERT_TRUE(pressContinue());
  ASSERT_EQ(scene(), s);
  EXPECT_EQ(s->puzzleInfo->numberstring, "00004") << "the solved puzzle stays";
  expectProblemThenLanding(before, true);
}

}  // namespace
