// The game scene's skip flow against the skip list, the counts, the coins and the files; the end of
// a puzzle and the next puzzle with their restores.
#include "dialogues/di_iconalert.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "platform/io/json_util.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/services/cloud_store.h"
#include "play/answerGroup.h"
#include "play/contentMgr.h"
#include "play/gamescreen_fixture.h"
#include "play/letterGroup.h"
#include "ui/button_ui.h"
#include "ui/ui.h"

namespace {

using qp::Gamescreen;
using qptest::GameSceneTest;

plat::json::Json parse(const std::string& text) {
  return plat::json::Json::parse(text, nullptr, false);
}

struct SkipCase {
  const char* what;
  std::vector<int> skipList;
  std::optional<int> playingSkipped;  // entered from the skipped-puzzles scene with this puzzle
  std::optional<int> mainSave;
  int button;  // 1 or 2 of the alert
  // expected
  const char* title;
  std::vector<int> skipListAfter;
  int completedAfter;             // from 6
  std::optional<int> boardAfter;  // the puzzle on the board after; none: the scene was left
  std::optional<int> numberedSaveOf;
  const char* sceneAfter;
};

class SkipFlow : public GameSceneTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipFlow, AgainstTheStores) {
  const SkipCase& c = GetParam();
  quiet();
  completeUpTo(6);
  for (int n : c.skipList) a().contentMgr->newSkippedPuzzle(n, "main");
  if (c.mainSave) writeMainSave(savedRecord(*c.mainSave, {"let_001"}));
  if (c.playingSkipped) {
    a().GBL->set("playingSkippedPuzzle", true);
    a().GBL->set("activeSkippedPuzzle", *c.playingSkipped);
  }
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  const int n = std::stoi(s->puzzleInfo->numberstring);
  // A word in progress: the numbered save must hold it.
  const std::string first = s->puzzleData.AnswerArray[0].substr(0, 1);
  if (!s->letterGroup()->clickedPropArray().empty()) s->answerGroup()->clearActiveAnswer(), f.advance(800);
  ASSERT_TRUE(spell(first));
  const int coinsBefore = coins();
  const std::string mainBefore = fileText("quil_main.txt");

  s->showSkippingIconAlert();
  EXPECT_FALSE(s->needHelpPending());
  EXPECT_FALSE(s->answerGroup()->active());
  auto name = s->returnDialogueNameBeginsWith("skipping_");
  ASSERT_TRUE(name);
  auto* alert = s->registry.findAs<qp::DiIconalert>(*name);
  ASSERT_NE(alert, nullptr);
  ASSERT_FALSE(alert->params.title.empty());
  EXPECT_EQ(alert->params.title[0].text, c.title);
  ASSERT_TRUE(tapIconAlertButton(c.button));
  f.advance(1600);

  EXPECT_EQ(a().contentMgr->returnSkippedPuzzles("main"), c.skipListAfter);
  EXPECT_EQ(completed(), c.completedAfter);
  EXPECT_EQ(coins(), coinsBefore) << "a skip credits no coins";
  if (c.numberedSaveOf) {
    const plat::json::Json rec = parse(fileText("quil_main_" + std::to_string(*c.numberedSaveOf) + ".txt"));
    ASSERT_TRUE(rec.is_object());
    EXPECT_EQ(rec["levelnum"], *c.numberedSaveOf);
    EXPECT_EQ(rec["letterarray"]["wordInProgress"], first);
  }
  ASSERT_TRUE(settledIn(c.sceneAfter));
  if (c.boardAfter) {
    ASSERT_EQ(scene(), s);
    EXPECT_EQ(std::stoi(s->puzzleInfo->numberstring), *c.boardAfter);
  }
  if (c.button == 2) {  // cancel: nothing stored changed, play goes on
    EXPECT_EQ(fileText("quil_main.txt"), mainBefore);
    EXPECT_TRUE(s->answerGroup()->active());
    EXPECT_TRUE(s->needHelpPending());
    EXPECT_EQ(s->letterGroup()->wordInProgress(), first);
  }
  (void)n;
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SkipFlow,
    ::testing::Values(
        // yes: 7 joins the list, counts as completed without coins, keeps its word in its own file;
        // the main save is wiped and the next puzzle is 8.
        SkipCase{"yes", {}, {}, {}, 1, "SKIP THIS PUZZLE?", {7}, 7, 8, 7, "gamescreen"},
        SkipCase{
            "yes as the third", {2, 4}, {}, {}, 1, "SKIP THIS PUZZLE?", {2, 4, 7}, 7, 8, 7, "gamescreen"},
        // again on the next puzzle in order: recorded, the list unchanged.
        SkipCase{"again, next in order", {7}, 7, {}, 1, "SKIP THIS AGAIN?", {7}, 7, 8, 7, "gamescreen"},
        // again out of order: nothing recorded; the saved game in normal order comes back.
        SkipCase{"again, out of order", {4}, 4, 7, 1, "SKIP THIS AGAIN?", {4}, 6, 7, 4, "gamescreen"},
        SkipCase{"view with three held",
                 {2, 4, 5},
                 {},
                 {},
                 1,
                 "3 SKIPPED PUZZLES!",
                 {2, 4, 5},
                 6,
                 {},
                 {},
                 "di_skipping"},
        SkipCase{"no", {}, {}, {}, 2, "SKIP THIS PUZZLE?", {}, 6, 7, {}, "gamescreen"}));

// The skip button of the board, as the player taps it: the alert drawn for each state of the skip
// list, with its full texts, button labels and sound.
TEST_F(GameSceneTest, TheSkipButtonShowsTheAlertOfTheSkipList) {
  const std::string confirm = "Please confirm that you\nwish to skip this puzzle and\nsolve it later.\n\n";
  const std::string three = "Players may have three \"skipped\" puzzles. This will be\nyour ";
  struct Case {
    std::vector<int> list;
    std::optional<int> playing;  // a skipped puzzle being played
    std::string title, text, first, sound;
  };
  const Case cases[] = {
      {{}, {}, "SKIP THIS PUZZLE?", confirm + three + "first of three.", "YES - SKIP", "gliphup1"},
      {{2}, {}, "SKIP THIS PUZZLE?", confirm + three + "second of three.", "YES - SKIP", "gliphup1"},
      {{2, 3},
       {},
       "SKIP THIS PUZZLE?",
       "Please confirm that you\nwish to skip this puzzle.\n\nYou presently have two \"skipped\" puzzles. "
       "Once "
       "you have three, you must solve a previously skipped puzzle before you may skip again.",
       "YES - SKIP",
       "gliphup1"},
      {{2, 4, 5},
       {},
       "3 SKIPPED PUZZLES!",
       "You have the maximum number of three \"skipped\" puzzles: #2, #4 and #5.\n\nSolve one of those "
       "three. "
       "Then, after solving that one, you may return and skip the present puzzle.",
       "SOLVE ONE",
       "badoomph"},
      {{2, 3, 4},
       4,
       "SKIP THIS AGAIN?",
       "This is a puzzle that\nyou skipped previously.\n\nThe number of \"skipped\" puzzles in your list "
       "(3)\nwill not be changed.",
       "SKIP AGAIN",
       "gliphup1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + " " + std::to_string(c.list.size()));
    restartApp();
    quiet();
    completeUpTo(6);
    const std::vector<int> held = a().contentMgr->returnSkippedPuzzles("main");
    for (int n : held) a().contentMgr->removeSkippedPuzzle(n, "main");
    for (int n : c.list) a().contentMgr->newSkippedPuzzle(n, "main");
    a().GBL->set("playingSkippedPuzzle", c.playing.has_value());
    if (c.playing) a().GBL->set("activeSkippedPuzzle", *c.playing);
    Gamescreen* s = enter();
    ASSERT_NE(s, nullptr);
    f.takeSounds();
    ASSERT_TRUE(tapObject(s->letterGroup()->skipBtn()));
    f.advance(400);
    auto text = [&](const std::string& name) {
      auto* t = dynamic_cast<plat::Text*>(f.plat().stage.root().find(name));
      return t && t->visibleOnStage() ? t->text() : std::string("(not drawn)");
    };
    EXPECT_EQ(text("iconalert_title"), c.title);
    EXPECT_EQ(text("iconalert_text"), c.text);
    auto label = [&](int k) {
      auto* b =
          dynamic_cast<qp::ButtonUi*>(f.plat().stage.root().find("iconalert_button" + std::to_string(k)));
      return b && b->visibleOnStage() && b->text ? b->text->text() : std::string("(not drawn)");
    };
    EXPECT_EQ(label(1), c.first);
    EXPECT_EQ(label(2), "CANCEL");
    const auto played = f.takeSounds();
    EXPECT_NE(std::find(played.begin(), played.end(), c.sound), played.end()) << c.sound;
    ASSERT_TRUE(tapIconAlertButton(2));
    s->statusBarClickedBack();
    ASSERT_TRUE(settledIn("landingscreen"));
  }
}

// ---- a skipped puzzle is counted once

TEST_F(GameSceneTest, ASkippedPuzzleSolvedLaterIsCountedOnceAndDoesNotComeBack) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(spell("S"));
  s->showSkippingIconAlert();
  ASSERT_TRUE(tapIconAlertButton(1));
  f.advance(1600);
  ASSERT_EQ(completed(), 7);
  ASSERT_EQ(s->puzzleInfo->numberstring, "00008");
  // A main save of the skipped puzzle, as a stop half-way through an older skip could leave.
  writeMainSave(savedRecord(7, {"let_001"}));
  s->statusBarClickedBack();
  ASSERT_TRUE(settledIn("landingscreen"));

  a().GBL->set("playingSkippedPuzzle", true);
  a().GBL->set("activeSkippedPuzzle", 7);
  s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->numberstring, "00007");
  EXPECT_EQ(s->letterGroup()->wordInProgress(), "S") << "its own save";
  const int coinsBefore = coins();
  ASSERT_TRUE(solve());
  EXPECT_EQ(completed(), 7) << "not the next in order: not counted again";
  EXPECT_GT(coins(), coinsBefore) << "the end-of-puzzle dialogue credits the coins";
  EXPECT_TRUE(a().contentMgr->returnSkippedPuzzles("main").empty());
  EXPECT_FALSE(fileExists("quil_main_7.txt"));
  EXPECT_FALSE(a().saveObject->returnIfSavedGame("main")) << "the main save of the same puzzle goes";
  EXPECT_FALSE(a().GBL->getBool("playingSkippedPuzzle"));
  ASSERT_TRUE(pressContinue());
  EXPECT_EQ(s->puzzleInfo->numberstring, "00008");
  ASSERT_TRUE(solve());
  EXPECT_EQ(completed(), 8);
  EXPECT_EQ(lastPlayed(), "00008");
}

TEST_F(GameSceneTest, SolvingASkippedPuzzleKeepsTheGameInNormalOrderForContinue) {
  quiet();
  completeUpTo(6);
  a().contentMgr->newSkippedPuzzle(4, "main");
  writeMainSave(savedRecord(7, {"let_001"}));
  a().GBL->set("playingSkippedPuzzle", true);
  a().GBL->set("activeSkippedPuzzle", 4);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->numberstring, "00004");
  ASSERT_TRUE(solve());
  EXPECT_EQ(completed(), 6);
  EXPECT_TRUE(a().saveObject->returnIfSavedGame("main"));
  ASSERT_TRUE(pressContinue());
  EXPECT_EQ(s->puzzleInfo->numberstring, "00007");
  EXPECT_EQ(s->letterGroup()->wordInProgress(), "A");
  EXPECT_FALSE(s->playingSkipped);
}

// ---- the host's hint panel survives a cancelled skip

TEST_F(GameSceneTest, CancellingTheSkipAlertKeepsThePaidHint) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  s->showTobrinHintPullout();
  f.advance(1600);
  ASSERT_NE(s->registry.find("tobrinhint"), nullptr);
  s->showSkippingIconAlert();
  EXPECT_NE(s->registry.find("tobrinhint"), nullptr);
  ASSERT_TRUE(tapIconAlertButton(2));
  f.advance(600);
  EXPECT_NE(s->registry.find("tobrinhint"), nullptr);
  EXPECT_EQ(s->registry.size(), 1u);
  // A real skip then takes the panel away with the puzzle.
  s->showSkippingIconAlert();
  ASSERT_TRUE(tapIconAlertButton(1));
  f.advance(1600);
  EXPECT_EQ(s->registry.find("tobrinhint"), nullptr);
  EXPECT_FALSE(s->returnIfTobrinHintAlready());
}

// ---- restores at the next puzzle

TEST_F(GameSceneTest, AtTheNextPuzzleThePromptsWaitForTheRestoreAndPlayStaysOffUnderThem) {
  a().prefObject->setPref("showDefBeforeNewType", false);
  a().prefObject->setPref("remindAboutShaking", "100000");
  for (const char* t : {"an"}) a().prefObject->isFirstOfNewType(t);  // puzzle 8's "ag" stays new
  completeUpTo(6);
  a().contentMgr->newSkippedPuzzle(4, "main");
  writeMainSave(savedRecord(8, {}, plat::json::Json::array({true, true, 2})));
  a().GBL->set("playingSkippedPuzzle", true);
  a().GBL->set("activeSkippedPuzzle", 4);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(solve());
  const int shown = alertsShown();
  ASSERT_TRUE(pressContinue());  // 400 + 1500 ms of it pass inside
  ASSERT_EQ(s->puzzleInfo->numberstring, "00008");
  // The restore: hint letters at 2500, the host's hint at 3000, the colours at 4000, the end at 5000.
  f.advance(4900 - 1500);
  EXPECT_EQ(alertsShown(), shown) << "no prompt during the restore";
  EXPECT_FALSE(s->answerGroup()->active());
  EXPECT_TRUE(s->tobrinHintShowing);
  EXPECT_TRUE(s->lettersNowColored);
  f.advance(200 + 450);
  ASSERT_EQ(alertsShown(), shown + 1);
  EXPECT_EQ(newestAlertTitle(), "New Puzzle Type: Ag");
  f.advance(5000);
  EXPECT_FALSE(s->answerGroup()->active()) << "the restore switched nothing on under the alert";
  EXPECT_FALSE(s->shakeListenerOn);
  ASSERT_TRUE(answerAlert(1));
  EXPECT_TRUE(s->answerGroup()->active());
  EXPECT_TRUE(s->shakeListenerOn);
}

TEST_F(GameSceneTest, AFailedRestoreAtTheNextPuzzleWipesTheSaveAndStartsFresh) {
  quiet();
  completeUpTo(6);
  a().contentMgr->newSkippedPuzzle(4, "main");
  plat::json::Json bad = savedRecord(7, {"let_001"});
  bad["levelnum"] = 8;  // puzzle 8's letters are not these
  bad["letterarray"]["unusedLetterArray"][0] = "Q";
  bad["letterarray"]["wordInProgress"] = "Q";
  bad["answersarray"]["activeAnswerString"] = "Q";
  writeMainSave(bad);
  ASSERT_TRUE(a().saveObject->returnIfSavedGame("main"));
  a().GBL->set("playingSkippedPuzzle", true);
  a().GBL->set("activeSkippedPuzzle", 4);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(solve());
  ASSERT_TRUE(pressContinue());
  ASSERT_EQ(s->puzzleInfo->numberstring, "00008");
  EXPECT_EQ(s->letterGroup()->wordInProgress(), "");
  EXPECT_FALSE(a().saveObject->returnIfSavedGame("main"));
  EXPECT_EQ(parse(fileText("quil_main.txt"))["saved"], false);
  EXPECT_TRUE(s->answerGroup()->active());
  ASSERT_TRUE(solve());
  EXPECT_EQ(completed(), 6) << "8 is not next in order while 7 is unsolved";
}

TEST_F(GameSceneTest, AFailedRestoreOnEntryWipesItAndGoesBack) {
  quiet();
  completeUpTo(6);
  plat::json::Json bad = savedRecord(7, {"let_001"});
  bad["letterarray"]["unusedLetterArray"][0] = "Q";
  bad["letterarray"]["wordInProgress"] = "Q";
  bad["answersarray"]["activeAnswerString"] = "Q";
  writeMainSave(bad);
  f.plat().scenes.gotoScene("gamescreen", "none");
  ASSERT_TRUE(settledIn("landingscreen"));
  EXPECT_FALSE(a().saveObject->returnIfSavedGame("main"));
}

// ---- the last level

TEST_F(GameSceneTest, WithEveryLevelCompletedContinueShowsTheLastLevelAlert) {
  quiet();
  const int last = a().contentMgr->returnMainLevelsCompleted().qtylevels;
  completeUpTo(last - 1);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(std::stoi(s->puzzleInfo->numberstring), last);
  ASSERT_TRUE(solve());
  ASSERT_EQ(completed(), last);
  f.advance(400);
  EXPECT_FALSE(s->continueNextLevel());
  EXPECT_EQ(newestAlertTitle(), "* LAST LEVEL *");
  ASSERT_TRUE(answerAlert(1));
  EXPECT_TRUE(settledIn("landingscreen"));
}

// ---- another device of the player got further while this one played

class GameSceneOnApple : public GameSceneTest {
 protected:
  GameSceneOnApple() : GameSceneTest(qptest::AppFixture::appleDevice()) {}
};

TEST_F(GameSceneOnApple, SyncAtTheEndOfAPuzzleJumpsToTheOtherDevicesNextPuzzle) {
  quiet();
  completeUpTo(4);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->numberstring, "00005");
  // Meanwhile the other device has solved 9 levels, 30 puzzles in all.
  plat::CloudStore& cloud = f.ctx().cloud;
  ASSERT_TRUE(cloud.setNumber("completedlevels", 9));
  ASSERT_TRUE(cloud.setNumber("alltimepuzzles", 30));
  ASSERT_TRUE(cloud.setNumber("coinsquantity", 77));
  ASSERT_TRUE(cloud.setString("skippedpuzzles", ""));
  ASSERT_TRUE(solve());
  ASSERT_TRUE(pressContinue());
  ASSERT_EQ(newestAlertTitle(), "SYNCHRONIZE NOW?");
  EXPECT_EQ(s->puzzleInfo->numberstring, "00005") << "the board waits for the answer";
  ASSERT_TRUE(answerAlert(1));
  f.advance(1500);
  EXPECT_EQ(completed(), 9);
  EXPECT_EQ(coins(), 77);
  EXPECT_EQ(s->puzzleInfo->numberstring, "00010");
  EXPECT_FALSE(s->returnDialogueNameBeginsWith("gameend_"));
  // The other device's settings came too: it had not met this puzzle type yet.
  f.advance(1500);
  ASSERT_EQ(newestAlertTitle().rfind("New Puzzle Type", 0), 0u) << newestAlertTitle();
  ASSERT_TRUE(answerAlert(1));
  // This device now pushes again after its next puzzle.
  ASSERT_TRUE(solve());
  EXPECT_EQ(cloud.getNumber("completedlevels"), 10.0);
}

}  // namespace

namespace lastlevel {

// Every level is done once the last skipped puzzle is solved. Without a main save the
// "* LAST LEVEL *" alert ends the run; with one, its puzzle (still unsolved) is played instead.
TEST_F(GameSceneTest, WithEveryLevelDoneAMainSaveIsPlayedBeforeTheLastLevelAlert) {
  quiet();
  const int qty = a().contentMgr->returnMainLevelsCompleted().qtylevels;
  ASSERT_GT(qty, 10);
  completeUpTo(qty);
  ASSERT_EQ(completed(), qty);
  for (bool mainSave : {false, true}) {
    SCOPED_TRACE(mainSave ? "a main save of 3" : "no main save");
    a().contentMgr->newSkippedPuzzle(5, "main");
    if (mainSave)
      writeMainSave(savedRecord(3, {"let_001"}));
    else
      a().saveObject->wipeOneGameSaveData("main");
    a().GBL->set("playingSkippedPuzzle", true);
    a().GBL->set("activeSkippedPuzzle", 5);
    Gamescreen* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->puzzleInfo->numberstring, "00005");
    ASSERT_TRUE(solve());
    const int shown = alertsShown();
    ASSERT_TRUE(pressContinue());
    if (mainSave) {
      EXPECT_EQ(alertsShown(), shown) << newestAlertTitle();
      EXPECT_EQ(s->puzzleInfo->numberstring, "00003");
      EXPECT_EQ(s->letterGroup()->clickedPropArray(), std::vector<std::string>{"let_001"}) << "restored";
    } else {
      ASSERT_EQ(alertsShown(), shown + 1);
      EXPECT_EQ(newestAlertTitle(), "* LAST LEVEL *");
      EXPECT_NE(f.ctx().alerts.history().back().message.find("(#" + std::to_string(qty) + ")"),
                std::string::npos);
      ASSERT_TRUE(answerAlert(1));
    }
    f.plat().scenes.gotoScene("landingscreen", "none");
    ASSERT_TRUE(settledIn("landingscreen"));
  }
}

}  // namespace lastlevel
