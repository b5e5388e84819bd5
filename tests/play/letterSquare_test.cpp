// The letter tile on its own, with a board that answers what the test tells it: when it shows
// up, what a tap does and when the next tap is taken, leaving the board, colours, places and the
// scripted taps of the tutorials.
#include "play/letterSquare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/stage.h"
#include "platform/system/log.h"
#include "play/board_fixture.h"
#include "ui/ui.h"

namespace {

using qp::LetterSquare;

struct FakeBoard : qp::LetterSquareBoard {
  std::string clickAnswer = "OK";
  std::string unclickAnswer = "OK";
  std::vector<std::string> calls;
  plat::LifeToken life;
  std::string newLetterClicked(const std::string& n, const std::string& l) override {
    calls.push_back("clicked " + n + " " + l);
    return clickAnswer;
  }
  std::string newLetterUnClicked(const std::string& n, const std::string& l) override {
    calls.push_back("unclicked " + n + " " + l);
    return unclickAnswer;
  }
  void lettersPoppingIn() override { calls.push_back("poppingIn"); }
  void lastLetterInPlace() override { calls.push_back("inPlace"); }
};

class LetterSquareTest : public qptest::BoardTest {
 protected:
  LetterSquare* make(int row, int column, int ttl, bool last = false, int widest = 6,
                     std::string letter = "E", std::string name = "let_001") {
    qp::uienv::setGlobalAnchorPoints("topleft");
    LetterSquare* t = LetterSquare::create(scene->group(), row, column, &fake, fake.life.watch(), letter,
                                           name, ttl, last, widest);
    qp::uienv::setGlobalAnchorPoints("center");
    t->x = 100;
    t->y = 700;
    return t;
  }
  // Taps the tile's button and returns the time of the release frame.
  double tap(LetterSquare* t) {
    tapObject(t->letterBtn());
    return now();
  }
  FakeBoard fake;
};

TEST_F(LetterSquareTest, ShowsAtItsCellsDelayRightmostFirst) {
  struct Case {
    int column, ttl;
    double ms;
  };
  // Row of 6: column 6 at 380 ms, column 1 at 780; "AXXXB": columns 2, 3, 4 at 620, 540, 460.
  const Case cases[] = {{6, 6, 380}, {1, 6, 780}, {2, 5, 620}, {3, 5, 540}, {4, 5, 460}, {1, 8, 940}};
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column) + " of " + std::to_string(c.ttl));
    const double built = now();
    LetterSquare* t = make(2, c.column, c.ttl);
    EXPECT_EQ(t->showDelay(), c.ms);
    // Hidden and deaf until the first frame at or after the delay.
    while (!t->letterBtn()->isVisible && now() - built < 2000) {
      EXPECT_FALSE(t->buttonTouchable());
      frames(1);
    }
    EXPECT_TRUE(t->buttonTouchable());
    EXPECT_GE(now() - built, c.ms);
    EXPECT_LT(now() - built, c.ms + 1000.0 / 60);
    t->remove();
  }
}

TEST_F(LetterSquareTest, LastTileSwitchesBoardOffTileOneOn300msLater) {
  LetterSquare* one = make(1, 1, 6, false);          // shows at 780
  LetterSquare* last = make(2, 5, 5, true, 6, "T");  // shows at 380
  (void)one;
  (void)last;
  advance(400);
  EXPECT_EQ(fake.calls, std::vector<std::string>{"poppingIn"});
  advance(780 + 300 - 400 - 20);
  EXPECT_EQ(fake.calls.size(), 1u);
  advance(40);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"poppingIn", "inPlace"}));
}

TEST_F(LetterSquareTest, ShownAtTheSizeOfTheLastLayoutBeforeShowingThenNeverResized) {
  LetterSquare* t = make(1, 1, 8, false, 8);  // widest row 8: 70 points
  EXPECT_EQ(t->letterSize(), 70);
  t->instantNewPosition(1, 2, 200, 700, 80 / 64.0);  // a restore before showing
  advance(1000);
  EXPECT_FLOAT_EQ(t->letterBtn()->xScale, 80 / 64.f);
  EXPECT_TRUE(t->thisLetterNewPosition(1, 1, 300, 700, 70 / 64.0));
  advance(500);
  EXPECT_FLOAT_EQ(t->x, 300);
  EXPECT_FLOAT_EQ(t->letterBtn()->xScale, 80 / 64.f);
  EXPECT_EQ(t->letterSize(), 70);
  // Already there: no move.
  EXPECT_FALSE(t->thisLetterNewPosition(1, 1, 300, 700, 70 / 64.0));
  EXPECT_EQ(t->returnRowColString(), "r1_c1");
  EXPECT_EQ(t->returnRowColAndPosition(), (std::array<int, 4>{1, 1, 300, 700}));
}

TEST_F(LetterSquareTest, ReTapGuardOf200ms) {
  LetterSquare* t = make(2, 1, 2);
  advance(1000);
  const double first = tap(t);
  ASSERT_EQ(fake.calls.back(), "clicked let_001 E");
  EXPECT_TRUE(t->userClicked());
  EXPECT_FLOAT_EQ(t->alpha, 0.3f);
  // 150 ms after the taken tap: nothing.
  advance(150 - (now() - first) - 34);
  tap(t);
  EXPECT_LT(now() - first, 200);
  EXPECT_EQ(fake.calls.size(), 1u) << ::testing::PrintToString(fake.calls);
  EXPECT_TRUE(t->userClicked());
  // 250 ms after it: the letter is taken back.
  advance(250 - (now() - first) - 34);
  tap(t);
  EXPECT_EQ(fake.calls.back(), "unclicked let_001 E");
  EXPECT_FALSE(t->userClicked());
  EXPECT_FLOAT_EQ(t->alpha, 1.f);
}

TEST_F(LetterSquareTest, TapResultsTooLongAnswerAndProblem) {
  LetterSquare* t = make(2, 1, 2);
  advance(1000);
  fake.clickAnswer = "TOOLONG";
  tap(t);
  EXPECT_FALSE(t->userClicked());
  EXPECT_FLOAT_EQ(t->alpha, 1.f);
  tap(t);  // taken again at once: no guard after a refused tap
  EXPECT_EQ(fake.calls.size(), 2u);

  fake.clickAnswer = "ANSWER";  // the board has already sent the tile away: nothing more here
  tap(t);
  EXPECT_FALSE(t->userClicked());
  EXPECT_TRUE(t->buttonTouchable());

  fake.clickAnswer = "OK";
  tap(t);
  advance(300);
  fake.unclickAnswer = "PROBLEM";
  tap(t);
  EXPECT_TRUE(t->userClicked());
  EXPECT_FLOAT_EQ(t->alpha, 0.3f);
}

TEST_F(LetterSquareTest, PressPlaysPop4AndColouredTileClicks) {
  LetterSquare* t = make(2, 1, 2);
  advance(1000);
  sounds();
  tap(t);
  EXPECT_EQ(sounds(), std::vector<std::string>{"pop4"});
  advance(300);
  t->colorizeButton("blue");
  EXPECT_EQ(t->returnColor(), "blue");
  EXPECT_EQ(t->letterBtn()->upImage->path(), "gfx/letters/ltr_bkg_1_up.png");
  tap(t);
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
}

TEST_F(LetterSquareTest, TappedTileKeepsItsActiveButtonWhileTheBoardIsOff) {
  LetterSquare* t = make(2, 1, 2);
  advance(1000);
  tap(t);
  advance(300);
  t->toggleButtonNotClicked(false);
  EXPECT_TRUE(t->letterBtn()->active);
  tap(t);
  EXPECT_EQ(fake.calls.back(), "unclicked let_001 E");
  t->toggleButtonNotClicked(false);
  EXPECT_FALSE(t->letterBtn()->active);
  advance(300);
  tap(t);  // an inactive free tile lets the touch pass
  EXPECT_EQ(fake.calls.size(), 2u);
}

TEST_F(LetterSquareTest, TakenBackInTheAnswerAreaTapsAgainAtOnceDimmedUntilTheLetterLands) {
  LetterSquare* t = make(2, 1, 2);
  advance(1000);
  tap(t);
  advance(300);
  t->restoreLetterDeletedFromActiveWord();
  EXPECT_FLOAT_EQ(t->alpha, 0.3f);
  EXPECT_FALSE(t->userClicked());
  tap(t);
  EXPECT_EQ(fake.calls.back(), "clicked let_001 E");
  t->restoreActiveFromFlyletter();
  EXPECT_FLOAT_EQ(t->alpha, 1.f);
}

TEST_F(LetterSquareTest, LeavingTheBoardNeedsItsOwnNameAndLetter) {
  LetterSquare* t = make(1, 2, 2);
  plat::log::Capture log;
  EXPECT_FALSE(t->hideThisLetterButton("let_001", "A"));
  EXPECT_FALSE(t->hideThisLetterButton("let_002", "E"));
  EXPECT_TRUE(log.contains("MIS-MATCH LETTERSQUARE #1"));
  EXPECT_FALSE(t->returnIfOffStage());
  EXPECT_FLOAT_EQ(t->x, 100);

  // A move under way does not carry the tile back onto the board.
  t->thisLetterNewPosition(1, 1, 400, 700, 1.25);
  advance(100);
  EXPECT_TRUE(t->hideThisLetterButton("let_001", "E"));
  advance(600);
  EXPECT_TRUE(t->returnIfOffStage());
  EXPECT_FLOAT_EQ(t->x, 150);
  EXPECT_FLOAT_EQ(t->y, -1200);
  EXPECT_FLOAT_EQ(t->alpha, 0.5f);
  EXPECT_EQ(t->returnRowColString(), "r0_c0");
}

TEST_F(LetterSquareTest, ScriptedPressAndReleaseGoThroughTheBoard) {
  LetterSquare* t = make(2, 1, 2);
  advance(1000);
  t->toggleButtonNotClicked(false);  // a scripted release ignores the button's state
  sounds();
  t->showLetterPress(500);
  t->doLetterRelease(1200);
  advance(480);
  EXPECT_FALSE(t->userClicked());
  advance(40);
  EXPECT_TRUE(t->userClicked());
  EXPECT_TRUE(t->letterBtn()->downImage->isVisible);
  EXPECT_EQ(sounds(), std::vector<std::string>{"pop4"});
  EXPECT_TRUE(fake.calls.empty());
  advance(700);
  EXPECT_EQ(fake.calls, std::vector<std::string>{"clicked let_001 E"});
  EXPECT_FLOAT_EQ(t->alpha, 0.3f);
  EXPECT_TRUE(t->buttonTouchable());  // no re-tap guard
}

// A scripted release the board refuses (the word would be too long) leaves the tile free and
// opaque: the player's next tap on it adds the letter, it does not take one back.
TEST_F(LetterSquareTest, ARefusedScriptedReleaseFreesTheTile) {
  struct Case {
    const char* answer;
    bool freed;
  };
  for (const Case& c : {Case{"TOOLONG", true}, Case{"PROBLEM", true}, Case{"OK", false}}) {
    SCOPED_TRACE(c.answer);
    fake.calls.clear();
    LetterSquare* t = make(2, 1, 2);
    advance(1000);
    fake.clickAnswer = c.answer;
    t->doLetterRelease(100);
    advance(200);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"clicked let_001 E"});
    EXPECT_EQ(t->userClicked(), !c.freed);
    EXPECT_FLOAT_EQ(t->alpha, c.freed ? 1.f : 0.3f);
    fake.clickAnswer = "OK";
    advance(1000);  // past any re-tap guard
    tap(t);
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[1], c.freed ? "clicked let_001 E" : "unclicked let_001 E");
    t->remove();
    t->removeSelf();
    frames(1);
  }
}

TEST_F(LetterSquareTest, RemovedTileGetsNoLaterCall) {
  LetterSquare* one = make(1, 1, 6);
  one->showLetterPress(100);
  one->doLetterRelease(200);
  one->thisLetterNewPosition(1, 1, 500, 500, 1);
  one->remove();
  advance(2000);
  EXPECT_TRUE(fake.calls.empty());
}

// The last tile tells the board when the tiles pop in and when the last one is in place, and its
// scripted release reports the tap; once the board's life has ended none of these reaches it.
TEST_F(LetterSquareTest, GoneBoardIsNeverCalled) {
  for (bool boardAlive : {true, false}) {
    SCOPED_TRACE(boardAlive ? "board alive" : "board gone");
    FakeBoard board;
    qp::uienv::setGlobalAnchorPoints("topleft");
    LetterSquare* t =
        LetterSquare::create(scene->group(), 1, 1, &board, board.life.watch(), "A", "let_001", 1, true, 2);
    qp::uienv::setGlobalAnchorPoints("center");
    t->doLetterRelease(100);
    if (!boardAlive) board.life.kill();
    advance(1500);  // shows (last tile), tile 1's activation, the scripted release
    EXPECT_TRUE(t->shown());
    if (boardAlive)
      EXPECT_EQ(board.calls, (std::vector<std::string>{"clicked let_001 A", "poppingIn", "inPlace"}));
    else
      EXPECT_TRUE(board.calls.empty()) << board.calls.front();
    t->remove();
    t->removeSelf();
    frames(1);
  }
}

}  // namespace
