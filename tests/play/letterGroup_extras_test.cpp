// The board's services on top of its play: the colour helper and its sort, the star's schedule
// on the virtual clock, the hand cursor's prompts and the tutorials' scripted typing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "play/board_fixture.h"
#include "play/letterGroup.h"
#include "ui/handcursor.h"
#include "ui/ui.h"

namespace {

using qp::LetterGroup;

// Two views of the same tiles: colours() lists them by tile number and readingOrder() by where
// they now stand. A test can so tell a wrong colour from a wrong place.
class LetterGroupExtrasTest : public qptest::BoardTest {
 protected:
  // Goes through allButtonsPropArray, so tiles of found answers are listed too. SAWSAW with one
  // SAW found still gives six colours.
  std::vector<std::string> colours() {
    std::vector<std::string> out;
    for (const std::string& nm : board().allButtonsPropArray()) out.push_back(tile(nm)->returnColor());
    return out;
  }
  // The tiles on the board in reading order of their present places.
  std::vector<std::string> readingOrder() {
    // Sorts a copy, so the board's own list keeps its order. The list holds the tiles that are in
    // no found answer. Places compare by the first two numbers, row before column.
    std::vector<std::string> names = board().unusedPropArray();
    std::sort(names.begin(), names.end(), [this](const std::string& a, const std::string& b) {
      const auto pa = tile(a)->returnRowColAndPosition(), pb = tile(b)->returnRowColAndPosition();
      return std::pair(pa[0], pa[1]) < std::pair(pb[0], pb[1]);
    });
    return names;
  }
};

// ---------------------------------------------------------------- colour helper

TEST_F(LetterGroupExtrasTest, ColourHelperGivesEachAnswerItsTiles) {
  struct Case {
    const char* what;
    std::string letters, answers, type, foundFirst;
    std::vector<std::string> colours;  // per tile, in tile order
  };
  // A repeated letter goes to the lowest tile not yet taken. In TEAWHEAV the word HEAT takes tiles
  // 5, 2, 3 and 1 as blue, which leaves the second E and A, tiles 6 and 7, to WAVE along with 4
  // and 8. Colours go by the answer's index: blue, pink, yellow.
  const Case cases[] = {
      {"homographs, one found: the three tiles left turn pink",
       "SAWSAW",
       "SAW,SAW",
       "hg",
       "SAW",
       {"blue", "blue", "blue", "pink", "pink", "pink"}},
      {"repeated letters, the first found: all four left turn pink",
       "TOOTTOOT",
       "TOOT,TOOT",
       "hg",
       "TOOT",
       {"blue", "blue", "blue", "blue", "pink", "pink", "pink", "pink"}},
      {"two different answers, none found",
       "TEAWHEAV",
       "HEAT,WAVE",
       "qx",
       "",
       {"blue", "blue", "blue", "pink", "blue", "pink", "pink", "pink"}},
      {"a third answer is yellow; a tile of no answer stays gray",
       "ABCDEFX",
       "AB,CD,EF",
       "qx",
       "",
       {"blue", "blue", "pink", "pink", "yellow", "yellow", "gray"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build(puzzle(c.letters, c.answers, c.type));
    if (!c.foundFirst.empty()) {
      ASSERT_TRUE(spell(c.foundFirst));
    }
    board().colorizeLetters();
    EXPECT_TRUE(board().colorized());
    EXPECT_EQ(colours(), c.colours);
    EXPECT_TRUE(invariantsHold());
  }
}

TEST_F(LetterGroupExtrasTest, ColourHelperEmptiesTheWordFirstAndSortsBlueFirstEachColourInTileOrder) {
  build(puzzle("TEAWHEAV", "HEAT,WAVE"));
  // Two letters stay in the word on purpose, so that colorizeLetters has something to empty.
  ASSERT_TRUE(spell("WA"));
  board().colorizeLetters();
  EXPECT_TRUE(board().wordInProgress().empty());
  EXPECT_TRUE(answers().activeAnswerString().empty());
  EXPECT_TRUE(board().showsScrambleLook());
  // The colour lists follow the spelling of the answer, not the tile numbers: H, E, A, T is 5, 2,
  // 3, 1 and W, A, V, E is 4, 7, 8, 6. The sorting by number shows only in the arrangement below,
  // where blue becomes 1, 2, 3, 5.
  EXPECT_EQ(board().colorizedProps().blue,
            (std::vector<std::string>{"let_005", "let_002", "let_003", "let_001"}));
  EXPECT_EQ(board().colorizedProps().pink,
            (std::vector<std::string>{"let_004", "let_007", "let_008", "let_006"}));
  board().arrangeLettersByColor();
  advance(500);
  EXPECT_EQ(readingOrder(), (std::vector<std::string>{"let_001", "let_002", "let_003", "let_005", "let_004",
                                                      "let_006", "let_007", "let_008"}));
  EXPECT_TRUE(invariantsHold());
}

TEST_F(LetterGroupExtrasTest, AfterColouringAFoundAnswerLaysOutBlueGrayPinkYellowButtonsJump) {
  // The letters give X 1, C 2, D 3, A 4, B 5, E 6, F 7 and Y 8. CD is the pink answer, so once it
  // is found no pink is left between the gray and the yellow tiles.
  build(puzzle("XCDABEFY", "AB,CD,EF"));
  board().colorizeLetters();
  board().arrangeLettersByColor();
  advance(500);
  ASSERT_TRUE(spell("CD"));
  EXPECT_EQ(board().menuButton()->rotation, 0);  // jumped, no turn
  advance(500);
  // Left: blue A B, gray X Y, yellow E F.
  EXPECT_EQ(readingOrder(),
            (std::vector<std::string>{"let_004", "let_005", "let_001", "let_008", "let_006", "let_007"}));
  const qp::BoardLayout L = LetterGroup::computeLayout(6, app->Constants->game.typearrangements, 768, 774, 0);
  EXPECT_FLOAT_EQ(board().clearAnswerButton()->x, L.cell('A')->x);
  EXPECT_FLOAT_EQ(board().clearAnswerButton()->y, L.cell('A')->y);
}

// ---------------------------------------------------------------- star spin

TEST_F(LetterGroupExtrasTest, StarSpinsAfterWaitsOf30Then45Then60Seconds) {
  // With false the tiles' entrance still lies ahead when build returns, so t0 is the time of the
  // build and the first 30 s can be measured from it.
  build(puzzle("ABCD", "AB,CD"), false);
  const double t0 = now();
  struct Step {
    double startsAt;  // ms after the build
    double wait;
  };
  // 30 s after the build; each spin lasts 5 s and the next wait is 15 s longer.
  const Step steps[] = {{30000, 30000}, {30000 + 5000 + 45000, 45000}, {80000 + 5000 + 60000, 60000}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.startsAt);
    // Each stop is worked out from t0, so the extra frame and the 40 ms of one round do not add up
    // in the next. The checks fall 20 ms before and 20 ms after the start; the starts are 30000,
    // 80000 and 145000.
    advance(s.startsAt - (now() - t0) - 20);
    EXPECT_FALSE(board().menuButtonSpinning());
    EXPECT_EQ(*board().menuButtonAnimWaitTime(), s.wait);
    advance(40);
    EXPECT_TRUE(board().menuButtonSpinning());
    EXPECT_FALSE(board().starWaitPending());
    // The cover lies over the helpers button and the star turns 10 degrees a frame.
    const float r0 = board().menuButtonStar()->rotation;
    frames(1);
    EXPECT_FLOAT_EQ(std::abs(board().menuButtonStar()->rotation - r0), 10);
    const qp::Button* m = board().menuButton();
    // Tile and button scales are the size divided by 64, so 32 times the scale is half the button.
    // With four tiles the scale is 1.25 and the cover lies 44 to the right of and 42 below the
    // button's corner.
    EXPECT_FLOAT_EQ(board().menuButtonCover()->x, m->x + 32 * m->xScale + 4);
    EXPECT_FLOAT_EQ(board().menuButtonCover()->y, m->y + 32 * m->yScale + 2);
    advance(5000);
    EXPECT_FALSE(board().menuButtonSpinning());
    EXPECT_LT(board().menuButtonCover()->x, -100);
    EXPECT_TRUE(board().starWaitPending());
  }
}

TEST_F(LetterGroupExtrasTest, StarWaitGrowsWithEverySwitchOnAndGoesBackTo30sForANewPuzzle) {
  build(puzzle("ABCD", "AB,CD"));
  EXPECT_EQ(*board().menuButtonAnimWaitTime(), 30000);
  // Switching off drops the pending wait, and only the start of a new wait lengthens it by 15 s. A
  // second switch on finds a wait pending and leaves it at 45 s.
  board().toggleButtons(false);
  EXPECT_FALSE(board().starWaitPending());
  board().toggleButtons(true);
  EXPECT_EQ(*board().menuButtonAnimWaitTime(), 45000);
  board().toggleButtons(true);  // a wait is pending: unchanged
  EXPECT_EQ(*board().menuButtonAnimWaitTime(), 45000);
  board().toggleButtons(false);
  board().toggleButtons(true);
  EXPECT_EQ(*board().menuButtonAnimWaitTime(), 60000);
  board().resetNewGame(puzzle("XYZ", "XYZ"));
  EXPECT_EQ(*board().menuButtonAnimWaitTime(), 30000);
  EXPECT_TRUE(board().starWaitPending());
}

TEST_F(LetterGroupExtrasTest, HelpersPressStopsTheSpinAtOnceAndTheAlertSpinsItNow) {
  build(puzzle("ABCD", "AB,CD"));
  // Starts the spin at once, without the 30 s wait, so the press can meet a star that is turning.
  board().beginMenuButtonAnimation();
  frames(2);
  ASSERT_TRUE(board().menuButtonSpinning());
  touch(plat::TouchPhase::Began, board().menuButton()->stageBounds().xMin + 20,
        board().menuButton()->stageBounds().yMin + 20);
  EXPECT_FALSE(board().menuButtonSpinning());
  EXPECT_FALSE(board().starWaitPending());
  EXPECT_LT(board().menuButtonCover()->x, -100);
  // Ends the touch without a release, so the press does not go on to act as a tap. The 120 s below
  // are twice the longest wait in the schedule test, enough for a wait left behind to show itself.
  touch(plat::TouchPhase::Cancelled, 0, 0);
  board().possiblyStopMenuStarSpin();
  advance(120000);
  EXPECT_FALSE(board().menuButtonSpinning());
}

// ---------------------------------------------------------------- hand-cursor prompts

TEST_F(LetterGroupExtrasTest, PromptsCircleTheirButtonAndKillShowsThemReleased) {
  build(puzzle("ABCD", "AB,CD"));
  struct Case {
    void (LetterGroup::*prompt)();
    qp::Button* (LetterGroup::*button)() const;
    float fx, fy, rotation;
    bool pressed;
  };
  // fx and fy are fractions of the button's drawn size, counted from its top left corner. pressed
  // tells whether the prompt shows the button in its down look while the hand circles: the two
  // corner buttons do, the helpers button does not.
  const Case cases[] = {
      {&LetterGroup::handCursorCircleHelperButton, &LetterGroup::menuButton, 2 / 3.f, 2 / 3.f, 0, false},
      {&LetterGroup::handCursorCircleSkipButton, &LetterGroup::skipBtn, 1 / 3.f, 1 / 2.f, 115, true},
      {&LetterGroup::handCursorCircleSocialButton, &LetterGroup::socialBtn, 2 / 3.f, 1 / 2.f, 290, true},
  };
  // A value other than center, so that the check in the loop proves the prompts set it.
  app->GBL->set("anchors", "topleft");
  for (const Case& c : cases) {
    (board().*c.prompt)();
    EXPECT_EQ(app->GBL->getString("anchors"), "center");
    qp::Handcursor* h = board().handCursor();
    ASSERT_NE(h, nullptr);
    qp::Button* b = (board().*c.button)();
    const float px = b->x + b->options().defaultW * b->xScale * c.fx;
    const float py = b->y + b->options().defaultH * b->yScale * c.fy;
    EXPECT_TRUE(h->isCircling());
    EXPECT_FLOAT_EQ(h->circleBaseXY().x, px);
    EXPECT_FLOAT_EQ(h->circleBaseXY().y, py);
    EXPECT_FLOAT_EQ(h->rotation, c.rotation);
    EXPECT_EQ(b->downImage->isVisible, c.pressed);
    advance(100);
  }
  // The skip button's prompt was replaced by the social button's before this call, yet both must
  // end in their up look.
  board().killHandCursor();
  EXPECT_EQ(board().handCursor(), nullptr);
  EXPECT_TRUE(board().skipBtn()->upImage->isVisible);
  EXPECT_TRUE(board().socialBtn()->upImage->isVisible);
}

// ---------------------------------------------------------------- tutorial typing

TEST_F(LetterGroupExtrasTest, TutorialWordsPressReleaseAndCompleteOnTheirTimeline) {
  auto tutorial = shippedPuzzle("ruvud_00001.xml");
  ASSERT_TRUE(tutorial);
  build(*tutorial);
  plat::Ref<qp::Handcursor> cursor = qp::Handcursor::create(scene->group());
  cursor->show(400, 500, 1);

  // Times are in ms from the makeWord call; step is the distance from one letter to the next, for
  // presses and releases alike.
  struct Word {
    const char* word;
    std::vector<std::string> tiles;
    double firstPress, step, firstRelease, completion;
    std::string done;
  };
  // HEAT is pressed at 500, 1800, 3100 and 4400 and released at 1200, 2500, 3800 and 5100. The
  // completion call at 4500 thus comes before the last release, so the scene hears of it before
  // the word is found. For WAVE it falls on the last press, at 4900.
  const Word heat{
      "HEAT", {"let_005", "let_003", "let_001", "let_006"}, 500, 1300, 1200, 4500, "wordHeatCompleted"};
  const Word wave{
      "WAVE", {"let_008", "let_002", "let_007", "let_004"}, 700, 1400, 1400, 4900, "wordWaveCompleted"};
  for (const Word* w : {&heat, &wave}) {
    SCOPED_TRACE(w->word);
    // firstCallAt must find this word's call, and the count of playerCompletedLevel at the end
    // covers WAVE alone.
    scene->clearCalls();
    const double t0 = now();
    // makeWordWave takes no cursor: it goes on with the one given to makeWordHeat, which therefore
    // has to run first.
    if (w == &heat)
      board().makeWordHeat(cursor.get());
    else
      board().makeWordWave();
    // Each tile: pressed at its time (down look), released a tap later (into the word).
    for (size_t m = 0; m < w->tiles.size(); ++m) {
      qp::LetterSquare* t = tile(w->tiles[m]);
      const double press = w->firstPress + w->step * double(m),
                   release = w->firstRelease + w->step * double(m);
      advance(press - (now() - t0) - 20);
      EXPECT_FALSE(t->letterBtn()->downImage->isVisible) << m;
      advance(40);
      EXPECT_TRUE(t->letterBtn()->downImage->isVisible) << m;
      // The cursor stands on the tile's centre and taps.
      EXPECT_NEAR(cursor->x, t->x + t->letterSize() / 2.f, 0.01) << m;
      EXPECT_EQ(cursor->shownFrame(), 2) << m;
      advance(release - (now() - t0) - 20);
      EXPECT_EQ(board().wordInProgress().size(), m) << m;
      advance(40);
      // The last letter is left out because it completes the answer, and a found answer empties
      // the word.
      if (m + 1 < w->tiles.size()) {
        EXPECT_EQ(board().wordInProgress().size(), m + 1) << m;
      }
    }
    // The word is found at the last release; the completion comes at its fixed time.
    EXPECT_EQ(answers().completedAnswerArray()[w == &heat ? 0 : 1], w->word);
    ASSERT_TRUE(scene->firstCallAt(w->done));
    EXPECT_GE(*scene->firstCallAt(w->done) - t0, w->completion);
    // The call may come on the first frame after its time; 17 ms is about one frame at 60 a
    // second.
    EXPECT_LT(*scene->firstCallAt(w->done) - t0, w->completion + 17);
    // After the last move (700 ms, no tap) the cursor circles slowly where it stopped.
    advance(800);
    EXPECT_TRUE(cursor->isCircling());
    EXPECT_FALSE(board().cursorStepPending());
    advance(1000);
  }
  EXPECT_EQ(scene->count("playerCompletedLevel"), 1);
}

TEST_F(LetterGroupExtrasTest, ArcticIsTypedFromItsTilesAndCompletesAt8100ms) {
  // The eleven letters are just those of the two answers: ARCTIC uses one A and two of the three
  // Cs, OCEAN the rest.
  build(puzzle("AACCCEINORT", "ARCTIC,OCEAN"));
  plat::Ref<qp::Handcursor> cursor = qp::Handcursor::create(scene->group());
  const double t0 = now();
  board().makeWordArctic(cursor.get());
  // The last C is released at 7100, so the word still lacks it here. Unlike HEAT and WAVE, the
  // completion follows the last release, by 1000 ms.
  advance(7100 - 20);
  EXPECT_EQ(board().wordInProgress(), "ARCTI");
  advance(40);
  EXPECT_EQ(found()[0], "ARCTIC");
  EXPECT_FALSE(scene->firstCallAt("wordArcticCompleted"));
  advance(8100 - (now() - t0) + 17);
  ASSERT_TRUE(scene->firstCallAt("wordArcticCompleted"));
  EXPECT_GE(*scene->firstCallAt("wordArcticCompleted") - t0, 8100);
}

TEST_F(LetterGroupExtrasTest, RemoveInTheMiddleOfTypingLeavesNoLaterCall) {
  auto tutorial = shippedPuzzle("ruvud_00001.xml");
  ASSERT_TRUE(tutorial);
  build(*tutorial);
  plat::Ref<qp::Handcursor> cursor = qp::Handcursor::create(scene->group());
  board().makeWordHeat(cursor.get());
  advance(2000);  // two letters pressed, one released
  ASSERT_TRUE(board().cursorStepPending());
  scene->clearCalls();
  // Read before the teardown. If a later step of the typing still ran, its release at 2500 would
  // add a letter to this text; the 10 s below reach well past the last release at 5100.
  const std::string word = answers().activeAnswerString();
  board().remove();
  board().removeSelf();
  advance(10000);
  EXPECT_TRUE(scene->calls.empty());
  EXPECT_EQ(answers().activeAnswerString(), word);
}

}  // namespace
