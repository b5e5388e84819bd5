// How a puzzle starts in the game scene: the definition card when the type changed, the tutorial
// detection, a restored puzzle of a type never met, the back key on a restored puzzle, and
// puzzle lists of our own (one puzzle, a moved first level, lists past puzzle 300).
#include <string>
#include <vector>

#include "dialogues/type_overlay.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "platform/display/stage.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "play/answerGroup.h"
#include "play/contentMgr.h"
#include "play/gamescreen_fixture.h"
#include "play/letterGroup.h"
#include "play/letterSquare.h"
#include "ui/ui.h"

namespace {

using qp::Gamescreen;
using qptest::GameSceneTest;

// ---- the definition card

// Puzzle 7 is of the homophones type, met before. When the last puzzle played was of another type
// and the preference asks for it, the card comes up ten frames in with the type-change note and
// no need-help alert is armed; otherwise play starts at once with the alert armed.
TEST_F(GameSceneTest, ATypeChangeStartsWithTheDefinitionCard) {
  struct Case {
    const char* lastType;
    bool prefOn;
    bool card;
  };
  for (const Case& c : {Case{"qx", true, true}, Case{"hp", true, false}, Case{"qx", false, false}}) {
    SCOPED_TRACE(std::string(c.lastType) + (c.prefOn ? " on" : " off"));
    restartApp();
    quiet();
    a().prefObject->setPref("showDefBeforeNewType", c.prefOn);
    a().prefObject->setPref("lastPlayedPuzzleType", c.lastType);
    completeUpTo(6);
    Gamescreen* s = enter(0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->puzzleData.PuzzleType, "hp");
    f.advance(1500);
    qp::TypeOverlay* o = s->typeOverlay();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(alertsShown(), 0) << newestAlertTitle();
    EXPECT_EQ(a().prefObject->getPrefString("lastPlayedPuzzleType"), std::optional<std::string>("hp"));
    if (c.card) {
      EXPECT_EQ(o->nowShowing, "instructions");
      ASSERT_TRUE(o->instructions);
      EXPECT_TRUE(o->instructions->visibleOnStage());
      ASSERT_TRUE(o->tapText);
      EXPECT_EQ(o->tapText->text(), "TAP TO HIDE DEFINITION\nPUZZLE TYPE JUST CHANGED");
      EXPECT_FALSE(s->needHelpPending());
      EXPECT_FALSE(s->answerGroup()->active()) << "play waits under the card";
    } else {
      EXPECT_EQ(o->nowShowing, "hidden");
      EXPECT_TRUE(s->needHelpPending());
      EXPECT_TRUE(s->answerGroup()->active());
    }
    f.plat().scenes.gotoScene("landingscreen", "none");
    ASSERT_TRUE(settledIn("landingscreen"));
  }
}

// ---- a restored puzzle

// A saved game of puzzle 7, whose type was never met: restored on entry it shows no new-type
// alert, no card and no tutorial, and plays with its word in progress.
TEST_F(GameSceneTest, ARestoredPuzzleOfANewTypeStartsWithoutTheNewTypeAlert) {
  a().prefObject->setPref("remindAboutShaking", "100000");
  completeUpTo(6);
  writeMainSave(savedRecord(7, {"let_001"}));
  Gamescreen* s = enter(0);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleData.PuzzleType, "hp");
  f.advance(3000);
  EXPECT_EQ(alertsShown(), 0) << newestAlertTitle();
  EXPECT_EQ(s->typeOverlay()->nowShowing, "hidden");
  EXPECT_EQ(s->tutorial(), nullptr);
  EXPECT_EQ(s->letterGroup()->clickedPropArray(), std::vector<std::string>{"let_001"});
  EXPECT_TRUE(s->answerGroup()->active());
  EXPECT_TRUE(s->needHelpPending());
}

// The back key on a restored puzzle leaves for the landing scene, and the game saved on the way
// out still holds the restored word.
TEST_F(GameSceneTest, TheBackKeyOnARestoredPuzzleLeavesAndKeepsItsWord) {
  quiet();
  completeUpTo(6);
  writeMainSave(savedRecord(7, {"let_001", "let_002"}));
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->letterGroup()->clickedPropArray(), (std::vector<std::string>{"let_001", "let_002"}));
  const std::string word = s->letterGroup()->wordInProgress();
  f.plat().input.key("back", "up");
  f.frames(2);
  ASSERT_TRUE(settledIn("landingscreen"));
  const plat::json::Json& slot = a().saveObject->returnSavedQuillopData("main");
  EXPECT_TRUE(a().saveObject->returnIfSavedGame("main"));
  EXPECT_EQ(slot["levelnum"], 7);
  EXPECT_EQ(slot["letterarray"]["wordInProgress"], word);
  // Play brings it back as it was.
  s = enter();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->puzzleInfo->numberstring, "00007");
  EXPECT_EQ(s->letterGroup()->wordInProgress(), word);
}

// ---- tutorial detection

// Only the answers exactly "HEAT" then "WAVE" (or "ARCTIC" then "OCEAN") start a tutorial.
struct TutorialResources : qptest::ResourceCopy {
  TutorialResources() {
    writePuzzleFile("ruvud_00007.xml", puzzleXml("qx", "WAVE,HEAT", "A,A,E,E,H,T,V,W"));
    writePuzzleFile("ruvud_00008.xml", puzzleXml("qx", "Heat,Wave", "H,W,a,a,e,e,t,v"));
    writePuzzleFile("ruvud_00009.xml", puzzleXml("qx", "HEAT,WAVE,SUN", "A,A,E,E,H,N,S,T,U,V,W"));
    writePuzzleFile("ruvud_00010.xml", puzzleXml("qx", "OCEAN,ARCTIC", "A,A,C,C,C,E,I,N,O,R,T"));
    writePuzzleFile("ruvud_00011.xml", puzzleXml("qx", "HEAT,WAVE", "A,A,E,E,H,T,V,W"));
  }
};

struct TutorialCase {
  int level;
  const char* answers;
  bool tutorial;
  int played = 0;  // the level played when not level itself
};

class TutorialDetection : private TutorialResources,
                          public GameSceneTest,
                          public ::testing::WithParamInterface<TutorialCase> {
 protected:
  TutorialDetection() : GameSceneTest(TutorialResources::options()) {}
};

TEST_P(TutorialDetection, OnlyTheExactAnswersStartATutorial) {
  const TutorialCase& c = GetParam();
  SCOPED_TRACE(c.answers);
  quiet();
  completeUpTo(c.level - 1);
  Gamescreen* s = enter(0);
  ASSERT_NE(s, nullptr);
  f.advance(1000);  // well past the ten frames of the wait
  ASSERT_TRUE(s->puzzleInfo) << newestAlertTitle();
  ASSERT_EQ(std::stoi(s->puzzleInfo->numberstring), c.played ? c.played : c.level);
  EXPECT_EQ(s->heatWaveTutorial, c.tutorial);
  EXPECT_FALSE(s->arcticOceanTutorial);
  EXPECT_EQ(s->tutorial() != nullptr, c.tutorial);
}

INSTANTIATE_TEST_SUITE_P(Answers, TutorialDetection,
                         ::testing::Values(TutorialCase{7, "WAVE,HEAT", false},
                                           // lower-case tiles: the puzzle is passed over
                                           TutorialCase{8, "Heat,Wave", false, 9},
                                           TutorialCase{9, "HEAT,WAVE,SUN", false},
                                           TutorialCase{10, "OCEAN,ARCTIC", false},
                                           TutorialCase{11, "HEAT,WAVE", true}));

// ---- puzzle lists of our own

// A list of one puzzle, first equal to last: that puzzle is played, and solving it is the last
// level. Then an update moves the first level back by one: the record is rebuilt over two
// puzzles, the progress counter stays, and the next puzzle is the new first one (the completed
// count, 1, names no level of the new list); solving it ends the list.
struct OnePuzzleList : qptest::ResourceCopy {
  OnePuzzleList() { writePuzzleFile("allpuzzles.txt", R"({"main_first": "00005", "main_last": "00005"})"); }
};

class OnePuzzle : protected OnePuzzleList, public GameSceneTest {
 protected:
  OnePuzzle() : GameSceneTest(OnePuzzleList::options()) {}
};

TEST_F(OnePuzzle, ItIsPlayedAndIsTheLastLevelThenAMovedFirstLevelRebuildsTheList) {
  quiet();
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->numberstring, "00005");
  EXPECT_EQ(s->puzzleInfo->qtylevels, 1);
  ASSERT_TRUE(solve());
  const int shown = alertsShown();
  ASSERT_TRUE(pressContinue());
  ASSERT_EQ(alertsShown(), shown + 1);
  EXPECT_EQ(newestAlertTitle(), "* LAST LEVEL *");
  EXPECT_NE(f.ctx().alerts.history().back().message.find("(#1)"), std::string::npos);
  ASSERT_TRUE(answerAlert(1));
  ASSERT_TRUE(settledIn("landingscreen"));
  EXPECT_EQ(completed(), 1);

  writePuzzleFile("allpuzzles.txt", R"({"main_first": "00004", "main_last": "00005"})");
  restartApp();
  EXPECT_EQ(completed(), 1) << "the progress counter survives the rebuilt record";
  s = enter();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->puzzleInfo->numberstring, "00004");
  EXPECT_EQ(s->puzzleInfo->qtylevels, 2);
  // Solving it makes two levels done of two: the end of the list again.
  ASSERT_TRUE(solve());
  ASSERT_TRUE(pressContinue());
  EXPECT_EQ(newestAlertTitle(), "* LAST LEVEL *");
  EXPECT_NE(f.ctx().alerts.history().back().message.find("(#2)"), std::string::npos);
}

// A list of 301 puzzles: the shake reminder is armed only below puzzle 300.
struct LongList : qptest::ResourceCopy {
  LongList() {
    writePuzzleFile("allpuzzles.txt", R"({"main_first": "00001", "main_last": "00301"})");
    for (const char* n : {"00299", "00300", "00301"})
      writePuzzleFile(std::string("ruvud_") + n + ".xml", puzzleXml("qx", "SNOW,MAN", "A,M,N,N,O,S,W"));
  }
};

class ShakeCutOff : private LongList, public GameSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  ShakeCutOff() : GameSceneTest(LongList::options()) {}
};

TEST_P(ShakeCutOff, TheReminderComesOnlyBelowPuzzle300) {
  const int n = GetParam();
  quiet();
  a().prefObject->setPref("remindAboutShaking", "4");
  completeUpTo(n - 1);
  Gamescreen* s = enter(0);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(std::stoi(s->puzzleInfo->numberstring), n);
  f.advance(Gamescreen::kShakeReminderMs + 200);
  if (n < 300) {
    ASSERT_EQ(alertsShown(), 1);
    EXPECT_EQ(newestAlertTitle(), "SHAKE REMINDER");
  } else {
    EXPECT_EQ(alertsShown(), 0) << newestAlertTitle();
    EXPECT_EQ(a().prefObject->returnShakingReminderLevel(), 4) << "no next reminder set";
  }
}

INSTANTIATE_TEST_SUITE_P(Puzzles, ShakeCutOff, ::testing::Values(299, 300, 301));

// ---- the notch layout

qptest::AppFixture::Options notchedPhone() {
  qptest::AppFixture::Options o;
  o.device.windowW = 354;
  o.device.windowH = 768;
  o.device.insetTop = 88;
  o.device.insetBottom = 68;
  return o;
}

class NotchedGameScene : public GameSceneTest {
 protected:
  NotchedGameScene() : GameSceneTest(notchedPhone()) {}
};

// On a notched screen the scene is drawn at 0.82 of its size from x 42 and the top of the safe
// area, with the notch bar centred below the board; every tile and corner button is drawn inside
// the screen, below the notch.
TEST_F(NotchedGameScene, TheSceneIsScaledBelowTheNotchAndStaysOnScreen) {
  quiet();
  completeUpTo(6);
  a().GBL->set("iPhoneX", "true");
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  plat::Group* g = s->group();
  EXPECT_FLOAT_EQ(g->xScale, 0.82f);
  EXPECT_FLOAT_EQ(g->x, 42);
  EXPECT_FLOAT_EQ(g->y, 88);
  auto* bar = f.plat().stage.root().find("game_bottombar");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->visibleOnStage());
  const plat::Canvas& st = f.plat().stage.canvas();
  auto onScreen = [&](const plat::DisplayObject* o) {
    const plat::Bounds b = o->stageBounds();
    return b.xMin >= -0.5f && b.yMin >= -0.5f && b.xMax <= st.actualW() + 0.5f &&
           b.yMax <= st.actualH() + 0.5f;
  };
  const plat::Bounds barBox = bar->stageBounds();
  EXPECT_NEAR((barBox.xMin + barBox.xMax) / 2, st.actualW() / 2, 1) << "centred on the visible width";
  qp::LetterGroup& board = *s->letterGroup();
  for (const std::string& nm : board.unusedPropArray()) {
    SCOPED_TRACE(nm);
    const plat::DisplayObject* t = board.tile(nm)->letterBtn();
    ASSERT_TRUE(t->visibleOnStage());
    EXPECT_TRUE(onScreen(t));
    EXPECT_LE(t->stageBounds().yMax, barBox.yMin) << "above the notch bar";
  }
  for (const plat::DisplayObject* b : {static_cast<const plat::DisplayObject*>(board.skipBtn()),
                                       static_cast<const plat::DisplayObject*>(board.socialBtn())})
    EXPECT_TRUE(onScreen(b));
  EXPECT_GE(board.tile("let_001")->letterBtn()->stageBounds().yMin, 88 * 0.82f) << "below the notch";
}

}  // namespace
