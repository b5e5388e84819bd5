/*
 * Drives the answer rows and the word in progress through a fake board and a recording scene, then
 * compares results, layout, flights, sounds, alerts and the saved record with values written out
 * here. Letters enter either through a board tap or directly through newLetterTyped, and the rows
 * answer with a result and tell the board, then the scene, when a word is accepted. Two kinds of
 * names run through the tests: three-digit ones such as let_005 are board tiles, short ones such
 * as let_1 are letters in the word. Rows, boxes and tiles count from 1, while the vectors compared
 * with them count from 0. A puzzle must be built first, and a board must be in its saved state
 * before a record is restored.
 */
#include "play/answerGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/soundMgr.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "platform/system/log.h"
#include "play/answer_fixture.h"
#include "play/oneAnswer.h"
#include "play/xml_parse.h"
#include "support/app_fixture.h"
#include "support/touch.h"
#include "ui/flyLetter.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace {

using plat::json::Json;
using qp::AnswerGroup;
using qp::OneAnswer;

using qptest::AnswerGroupTest;
using qptest::FakeBoard;
using qptest::puzzle;
using qptest::tilesOf;

// ---------------------------------------------------------------- the answer check

struct CheckCase {
  // Becomes the last part of the generated test's name.
  const char* name;
  // Answers separated by commas; their order decides which row each one belongs to.
  const char* answers;
  const char* type;
  // Steps: a word typed letter by letter, or "-" to clear the word in progress.
  std::vector<std::string> steps;
  // The result of every typed letter, in order.
  std::vector<std::string> results;
  // One entry per row in answer order, not in the order found; an empty text means that row is
  // still open.
  std::vector<std::string> completed;  // at the end
};

class AnswerCheck : public AnswerGroupTest, public ::testing::WithParamInterface<CheckCase> {};

// Plays the steps against one group that keeps its state throughout, so later steps see the
// answers found and the letters left by earlier ones. The results are gathered into one flat list,
// which is why a case may split a word over two steps without changing what is expected.
TEST_P(AnswerCheck, ResultsPerLetterAndFoundRows) {
  const CheckCase& c = GetParam();
  // Every letter twice, so that a found answer can be typed again.
  const qp::PuzzleRecord p = puzzle(c.answers, tilesOf(c.answers, 2), c.type);
  build(p);
  std::vector<std::string> got;
  for (const std::string& s : c.steps) {
    if (s == "-") {
      // Clearing gives no result, so a "-" step adds nothing to the expected list.
      rows->clearActiveAnswer();
      continue;
    }
    for (const std::string& r : type(s)) got.push_back(r);
  }
  EXPECT_EQ(got, c.results);
  EXPECT_EQ(rows->completedAnswerArray(), c.completed);
  for (int i = 1; i <= rows->numAnswers(); ++i) {
    // A row that has not been found must read as blanks of the answer's own length: for HEAT that
    // is four spaces, not an empty text.
    const std::string& found = c.completed[std::size_t(i - 1)];
    EXPECT_EQ(rows->row(i)->answer(),
              found.empty() ? qp::returnSpaces(int(p.AnswerArray[i - 1].size())) : found);
  }
  // A word that matches nothing is no error: no alert at any length up to the longest answer.
  EXPECT_EQ(app->sys.alerts.history().size(), 0u);
}

// Worked through for PrefixFirst: C and A give OK, R completes CAR and empties the word. Typing
// CARPET then passes through CAR again, but that row is already filled, so its third letter gives
// only OK and the sixth gives GAMEOVER. GAMEOVER takes the place of ANSWER for the letter that
// fills the last open row.
INSTANTIATE_TEST_SUITE_P(
    AnswerGroup, AnswerCheck,
    ::testing::Values(
        // Homographs: the same word fills row 1, then row 2.
        CheckCase{"Homograph",
                  "SAW,SAW",
                  "hg",
                  {"SAW", "SAW"},
                  {"OK", "OK", "ANSWER", "OK", "OK", "GAMEOVER"},
                  {"SAW", "SAW"}},
        CheckCase{"Distinct",
                  "HEAT,WAVE",
                  "qx",
                  {"WAVE", "HEAT"},
                  {"OK", "OK", "OK", "ANSWER", "OK", "OK", "OK", "GAMEOVER"},
                  {"HEAT", "WAVE"}},
        // A found answer typed again is only letters: its letters stay in the word.
        CheckCase{"FoundAgain",
                  "HEAT,WAVE",
                  "qx",
                  {"HEAT", "-", "HEAT"},
                  {"OK", "OK", "OK", "ANSWER", "OK", "OK", "OK", "OK"},
                  {"HEAT", ""}},
        // One answer begins with the other: the shorter is taken as soon as it is whole, and the
        // longer can be typed through it afterwards.
        CheckCase{"PrefixFirst",
                  "CAR,CARPET",
                  "qx",
                  {"CAR", "CARPET"},
                  {"OK", "OK", "ANSWER", "OK", "OK", "OK", "OK", "OK", "GAMEOVER"},
                  {"CAR", "CARPET"}},
        CheckCase{"PrefixSecond",
                  "CARPET,CAR",
                  "qx",
                  {"CAR", "CARPET"},
                  {"OK", "OK", "ANSWER", "OK", "OK", "OK", "OK", "OK", "GAMEOVER"},
                  {"CARPET", "CAR"}},
        // Typing the longer first takes the shorter on the way.
        CheckCase{"PrefixOnTheWay", "CAR,CARPET", "qx", {"CA", "R"}, {"OK", "OK", "ANSWER"}, {"CAR", ""}},
        // As long as an answer, equal to none.
        CheckCase{"NoMatch", "HEAT,WAVE", "qx", {"TEAH"}, {"OK", "OK", "OK", "OK"}, {"", ""}},
        CheckCase{"ThreeAnswers",
                  "AB,CD,EF",
                  "qx",
                  {"CD", "EF", "AB"},
                  {"OK", "ANSWER", "OK", "ANSWER", "OK", "GAMEOVER"},
                  {"AB", "CD", "EF"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks what follows an accepted word, first with a row still open and then with none: the board
// is told both times, the scene only the second time.
TEST_F(AnswerGroupTest, AcceptedWordEmptiesTheWordTellsTheBoardAndThenTheScene) {
  build(puzzle("HEAT,WAVE", "A,A,E,E,H,T,V,W"));
  EXPECT_EQ(type("HEA"), (std::vector<std::string>{"OK", "OK", "OK"}));
  // Reading the sounds also empties the list, so dropping those of H, E and A here leaves the next
  // check with the sound of the fourth letter alone.
  sounds();
  EXPECT_EQ(type("T"), std::vector<std::string>{"ANSWER"});
  EXPECT_EQ(rows->activeAnswerString(), "");
  EXPECT_TRUE(rows->activeAnswerPropNames().empty());
  EXPECT_EQ(rows->activeAnswerPropNumber(), 1);
  EXPECT_EQ(rows->activeanswerbkg(), nullptr);
  EXPECT_EQ(board->calls, std::vector<std::string>{"currentAnswerCompleted ANSWER"});
  EXPECT_EQ(sounds(), std::vector<std::string>{"nice3"});
  // An ANSWER that leaves a row open must not reach the scene.
  EXPECT_TRUE(host.calls.empty());

  // The names start again at let_1 after an accepted answer.
  EXPECT_EQ(board->tap(8).name, "let_1");
  // Together with the W tapped above this completes WAVE. HEAT has used one A and one E, which is
  // why the puzzle holds two of each.
  type("AVE");
  EXPECT_EQ(board->calls.back(), "currentAnswerCompleted GAMEOVER");
  EXPECT_EQ(sounds(), std::vector<std::string>{"success2"});
  EXPECT_EQ(host.calls, std::vector<std::string>{"playerCompletedLevel"});
}

// The rows must go on judging letters when the objects they report to no longer exist. The board
// goes first and the scene second, so each missing receiver is met on its own.
TEST_F(AnswerGroupTest, SceneAndBoardThatAreGoneAreNotCalled) {
  build(puzzle("AB,CD", "A,B,C,D"));
  // Removed, the board stays readable until the frame ends, but the rows' handle reads as gone.
  board->removeSelf();
  rows->newLetterTyped("let_001", "A");
  EXPECT_EQ(rows->newLetterTyped("let_002", "B").result, "ANSWER");
  // Called by hand because the board that would be told of the answer is gone; it must return
  // without a call to anyone.
  rows->answerCompleted("ANSWER");
  rows->newLetterTyped("let_003", "C");
  rows->deleteLetterActiveAnswer("let_1");  // no board to tell and no tile to fly to
  EXPECT_TRUE(board->calls.empty());
  EXPECT_EQ(flyingLetters(), 0);
  // Ends the scene's lifetime marker while the host object itself stays, so its call list can
  // still be read afterwards.
  host.life.kill();
  // The tile let_003 can be typed again because its earlier letter was taken out of the word
  // above.
  rows->newLetterTyped("let_003", "C");
  EXPECT_EQ(rows->newLetterTyped("let_004", "D").result, "GAMEOVER");
  rows->answerCompleted("GAMEOVER");
  EXPECT_TRUE(host.calls.empty());
  // Runs the end of a frame, when the removed board is really dropped.
  f.frames(1);
}

// The scene may destroy the group from inside the call that reports the finished level. Whatever
// the group does after that call must not depend on its rows or letters still being there.
TEST_F(AnswerGroupTest, LastAnswerMayTearTheGroupDown) {
  build(puzzle("AB", "A,B"));
  host.onCompleted = [&] {
    rows->remove();
    rows->removeSelf();
  };
  type("AB");
  EXPECT_EQ(host.calls, std::vector<std::string>{"playerCompletedLevel"});
  EXPECT_EQ(board->calls, std::vector<std::string>{"currentAnswerCompleted GAMEOVER"});
  // Further frames give anything still scheduled by the removed group the chance to run.
  f.frames(30);
}

// ---------------------------------------------------------------- too long

struct TooLongCase {
  const char* answers;
  // Written out by hand, so that the group's own longestAnswer() is compared with a value it did
  // not compute.
  int longest;
};

class TooLong : public AnswerGroupTest, public ::testing::WithParamInterface<TooLongCase> {};

// A letter that would make the word too long must leave no trace except the alert: no name is
// given out, and neither the word nor the saved record changes.
TEST_P(TooLong, OneLetterPastTheLongestAnswerIsRefusedWithTheAlert) {
  const TooLongCase& c = GetParam();
  // Tiles: the answers' letters and one Z more than the longest answer, so a word of Zs matches
  // nothing.
  std::string tiles = tilesOf(c.answers);
  // The loop runs to longest inclusive, which adds longest + 1 tiles: enough to fill the word and
  // have one over.
  for (int i = 0; i <= c.longest; ++i) tiles += ",Z";
  build(puzzle(c.answers, tiles));
  ASSERT_EQ(rows->longestAnswer(), c.longest);
  // For HEAT,WAVES there are 9 answer letters and 6 Zs, 15 tiles in all. 15 - 5 = 10 is the first
  // Z, counted from 1; tiles 10 to 14 fill the word and tile 15 is the one refused.
  const int first = int(board->letters.size()) - c.longest;  // the first Z
  for (int i = 0; i < c.longest; ++i) ASSERT_EQ(board->tap(first + i).result, "OK");
  // The whole record is kept for comparison, so a change to the found answers, letter names,
  // tiles, number or word would show.
  const Json before = rows->returnAnswerSaveArrays();

  const qp::LetterTypedResult r = board->tap(first + c.longest);
  EXPECT_EQ(r.result, "TOOLONG");
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(rows->returnAnswerSaveArrays(), before);
  // The record holds only texts and numbers, so the buttons on screen are counted separately.
  EXPECT_EQ(int(rows->activeAnswerObjects().size()), c.longest);
  const auto& alerts = app->sys.alerts.history();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "TOO LONG");
  EXPECT_EQ(alerts[0].message,
            "Sorry. Adding this letter (\"Z\") to your present word would make it longer than any of the "
            "answers. Can't do it!");
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
}

// The longest answer stands second, then first, so its place in the list must not matter. With A,B
// the second letter is already too many; 16 letters is the greatest length the layout test below
// goes through.
INSTANTIATE_TEST_SUITE_P(AnswerGroup, TooLong,
                         ::testing::Values(TooLongCase{"HEAT,WAVES", 5}, TooLongCase{"WAVES,HEAT", 5},
                                           TooLongCase{"A,B", 1}, TooLongCase{"ABCDEFGHIJKLMNOP,QR", 16}));

// ---------------------------------------------------------------- the word's layout

TEST_F(AnswerGroupTest, WordIsCentredByTheTablesOfItsLength) {
  // The first answer has 16 letters, which lets the word grow to 16. One tile is enough because
  // the letters are handed to the rows directly and not tapped on the board.
  build(puzzle("ABCDEFGHIJKLMNOP,Q", "A"));
  // Half the real screen width, rounded down; the word is centred on this line at every length.
  const float half = std::floor(float(app->Constants->actualW) / 2);
  // Z after Z matches no answer: only the count shapes the layout.
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE(n);
    // Each letter needs a tile name of its own, since a tile already in the word is refused.
    const qp::LetterTypedResult r = rows->newLetterTyped("t" + std::to_string(n), "Z");
    ASSERT_EQ(r.result, "OK");
    // The tables hold one entry per word length, so a word of n letters reads entry n - 1.
    const std::size_t t = std::size_t(n - 1);
    const double step = AnswerGroup::kActiveAnsSpacingA[t], scale = AnswerGroup::kActiveAnsScaleA[t];
    const auto letters = rows->activeAnswerObjects();
    // Every letter is checked again after each new one, because a change of length can move and
    // rescale the letters already there.
    for (int k = 0; k < n; ++k) {
      EXPECT_FLOAT_EQ(letters[std::size_t(k)]->x, float(k * step));
      EXPECT_FLOAT_EQ(letters[std::size_t(k)]->xScale, float(scale));
    }
    // From the left edge of the first letter to the right edge of the last: n - 1 steps plus one
    // letter, 64 wide before scaling. For n = 1 the step drops out and the width is just 64 *
    // scale.
    const float width = float((n - 1) * step + 64 * scale);
    plat::Group* wg = rows->activeAnswerGroup();
    EXPECT_FLOAT_EQ(wg->x, half - std::floor(width / 2));
    EXPECT_FLOAT_EQ(wg->y, 20);
    // The reported place is the new letter's top-left corner in the scene.
    EXPECT_DOUBLE_EQ(r.x, letters.back()->x + wg->x + rows->x);
    EXPECT_DOUBLE_EQ(r.y, rows->y + wg->y);
    EXPECT_DOUBLE_EQ(r.scale, scale);  // the table's own value
    // The background of this length, behind everything, centred on the word.
    plat::Image* bkg = rows->activeanswerbkg();
    ASSERT_NE(bkg, nullptr);
    EXPECT_EQ(bkg->path(), "gfx/letters/active_answer_bkg_" + std::to_string(n) + ".png");
    EXPECT_TRUE(bkg->found());  // the resources hold it
    EXPECT_FLOAT_EQ(bkg->xScale, float(AnswerGroup::kActiveBkgScaleA[t]));
    EXPECT_FLOAT_EQ(bkg->x, wg->x + std::floor(width / 2));
    EXPECT_FLOAT_EQ(bkg->y, wg->y + std::floor(float(0.45 * 64 * scale)));
    // Child 0 is drawn first, so the letters stay in front even though the background is made anew
    // for each length.
    EXPECT_EQ(rows->indexOf(bkg), 0);
  }
  // Sixteen letters were accepted, so the length limit and not a mismatch refuses the seventeenth.
  EXPECT_EQ(rows->newLetterTyped("t17", "Z").result, "TOOLONG");
  // The anchor mode belongs to the UI environment and not to the group, so laying out the word has
  // to leave it at "center" for whatever is created next.
  EXPECT_EQ(qp::uienv::anchorMode(), "center");
}

// The group's place by the number of answers, and each row's place in it.
struct RowsCase {
  const char* answers;
  // Written to the global setting "iPhoneX" as the text "true" or "false".
  bool notch;
  float groupY;
  // Distance between the tops of neighbouring rows; it has no effect when there is one answer.
  float pitch;
};

class RowsLayout : public AnswerGroupTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(RowsLayout, StartAndPitchFollowTheNumberOfAnswers) {
  const RowsCase& c = GetParam();
  // Must be set before build, which places the group and its rows.
  app->GBL->set("iPhoneX", c.notch ? "true" : "false");
  build(puzzle(c.answers, "A,B,C,D,E,F"));
  EXPECT_FLOAT_EQ(rows->y, c.groupY);
  for (int i = 1; i <= rows->numAnswers(); ++i) {
    OneAnswer* r = rows->row(i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "row_" + std::to_string(i));
    EXPECT_EQ(r->parent(), rows);
    EXPECT_FLOAT_EQ(r->x, 0);
    EXPECT_FLOAT_EQ(r->y, float(i - 1) * c.pitch);
    ASSERT_NE(r->hiliteBar(), nullptr);
    EXPECT_EQ(r->hiliteBar()->path(), "gfx/misc/colored_bar_" + std::to_string(i) + ".png");
  }
}

// With three answers the rows stand at 0, 52 and 104 inside a group at 532. The last case repeats
// the second with the setting on: the group stays at 544 and only the pitch grows, from 66 to 78.
INSTANTIATE_TEST_SUITE_P(AnswerGroup, RowsLayout,
                         ::testing::Values(RowsCase{"ABC", false, 594, 56},
                                           RowsCase{"ABC,DEF", false, 544, 66},
                                           RowsCase{"AB,CD,EF", false, 532, 52},
                                           RowsCase{"ABC,DEF", true, 544, 78}));

// ---------------------------------------------------------------- taking letters back

TEST_F(AnswerGroupTest, WordLetterTakenBackClosesUpKeepsNamesAndFliesHome) {
  build(puzzle("HEAT,WAVE", "A,A,E,E,H,T,V,W"));
  board->tap(5);  // H let_1
  board->tap(3);  // E let_2
  board->tap(1);  // A let_3
  f.frames(12);   // the letters flown in have landed
  // Shown by hand, since word letters start hidden and wait to be told that their flying copy has
  // arrived.
  for (qp::Button* b : rows->activeAnswerObjects()) b->isVisible = true;
  const qp::Button* middle = rows->activeLetter("let_2");
  // Worked out before the deletion, which closes up the word and recentres it. The three x values
  // add up to the letter's left edge in the scene, and 32, half of 64, moves that to its centre.
  const double fromX = middle->x + rows->activeAnswerGroup()->x + rows->x + 32;

  rows->deleteLetterActiveAnswer("let_2");
  EXPECT_EQ(rows->activeAnswerString(), "HA");
  EXPECT_EQ(rows->activeAnswerPropNames(), (std::vector<std::string>{"let_1", "let_3"}));
  // The tiles stay in step with the names: let_1 came from tile 5 and let_3 from tile 1, so taking
  // out let_2 must drop tile 3 from the middle of this list too.
  EXPECT_EQ(rows->activeAnswerCameFrom(), (std::vector<std::string>{"let_005", "let_001"}));
  EXPECT_EQ(board->calls, std::vector<std::string>{"letterDeletedActiveWord let_003 E"});
  EXPECT_FLOAT_EQ(rows->activeAnswerObjects()[1]->x, 68);  // closed up
  EXPECT_EQ(rows->activeanswerbkg()->path(), "gfx/letters/active_answer_bkg_2.png");

  // The letter flies from where it stood to 50 right of its tile's corner and 60 above it, and
  // lands there in 200 ms.
  ASSERT_EQ(flyingLetters(), 1);
  // The flying copy is the scene's last child, so it is drawn above the board and the rows.
  auto* fl = dynamic_cast<qp::FlyLetter*>(host.scene->child(host.scene->numChildren() - 1));
  ASSERT_NE(fl, nullptr);
  EXPECT_EQ(fl->info().letter, "E");
  EXPECT_DOUBLE_EQ(fl->info().startx, fromX);
  // let_003 is the third tile, two steps of 80 from the first at 100: its corner is at 260, and 50
  // more gives 310.
  EXPECT_DOUBLE_EQ(fl->info().endx, 100 + 80 * 2 + 50);
  EXPECT_DOUBLE_EQ(fl->info().endy, 800 - 60);
  EXPECT_DOUBLE_EQ(fl->info().duration, 200);
  EXPECT_DOUBLE_EQ(fl->info().endmag, 0.75);
  // At 190 ms the 200 ms flight is still under way; 30 ms more takes it past the end, and only
  // then may the board hear of the letter.
  f.advance(190);
  EXPECT_TRUE(board->arrived.empty());
  f.advance(30);
  EXPECT_EQ(board->arrived, std::vector<std::string>{"let_003"});
  EXPECT_EQ(flyingLetters(), 0);

  // The next letter takes the next number, never a freed one.
  EXPECT_EQ(board->tap(6).name, "let_4");
}

TEST_F(AnswerGroupTest, TileTappedAgainTakesItsLetterOutWithoutCallingTheBoardBack) {
  build(puzzle("HEAT,WAVE", "A,A,E,E,H,T,V,W"));
  board->tap(5);
  board->tap(3);
  // The letter is found by its tile, not by its name in the word: let_005 is the H that was named
  // let_1. The board starts this itself, so a call back would report to it what it already knows,
  // yet the letter still flies home.
  rows->tappedTypeLetterRemoveFromActive("let_005", "ignored");
  EXPECT_EQ(rows->activeAnswerString(), "E");
  EXPECT_EQ(rows->activeAnswerPropNames(), std::vector<std::string>{"let_2"});
  EXPECT_TRUE(board->calls.empty());
  EXPECT_EQ(flyingLetters(), 1);
  f.advance(250);
  EXPECT_EQ(board->arrived, std::vector<std::string>{"let_005"});
}

// W, A and V come from tiles 8, 1 and 7, so going backwards gives the order 7, 1, 8 both in the
// calls and in the landings.
TEST_F(AnswerGroupTest, ClearTakesEveryLetterBackLastFirstAndNumbersGoOn) {
  build(puzzle("HEAT,WAVE", "A,A,E,E,H,T,V,W"));
  type("WAV");
  rows->clearActiveAnswer();
  EXPECT_EQ(rows->activeAnswerString(), "");
  EXPECT_EQ(rows->activeanswerbkg(), nullptr);
  EXPECT_EQ(board->calls, (std::vector<std::string>{"letterDeletedActiveWord let_007 V",
                                                    "letterDeletedActiveWord let_001 A",
                                                    "letterDeletedActiveWord let_008 W"}));
  EXPECT_TRUE(board->clicked.empty());
  EXPECT_EQ(flyingLetters(), 3);
  f.advance(250);
  EXPECT_EQ(board->arrived, (std::vector<std::string>{"let_007", "let_001", "let_008"}));
  // Clearing is not the same as an accepted answer: after let_1 to let_3 the next name is let_4,
  // whereas an accepted answer starts again at let_1.
  EXPECT_EQ(board->tap(8).name, "let_4");
  // An empty word clears to nothing.
  rows->deleteLetterActiveAnswer("let_4");
  board->calls.clear();
  rows->clearActiveAnswer();
  EXPECT_TRUE(board->calls.empty());
}

TEST_F(AnswerGroupTest, NamesNotInTheWordChangeNothing) {
  build(puzzle("HEAT,WAVE", "A,A,E,E,H,T,V,W"));
  type("HE");
  const Json before = rows->returnAnswerSaveArrays();
  rows->deleteLetterActiveAnswer("let_9");
  // let_002 is a real tile with the letter A, but it is not in the word, so there is nothing to
  // take out.
  rows->tappedTypeLetterRemoveFromActive("let_002", "A");
  EXPECT_EQ(rows->returnAnswerSaveArrays(), before);
  EXPECT_TRUE(board->calls.empty());
  // A tile already in the word cannot give its letter twice.
  EXPECT_EQ(rows->newLetterTyped("let_005", "H").result, "TOOLONG");
  EXPECT_EQ(rows->returnAnswerSaveArrays(), before);
}

TEST_F(AnswerGroupTest, WordLetterShowsWhenItsFlyingCopyLands) {
  build(puzzle("HEAT,WAVE", "A,A,E,E,H,T,V,W"));
  const qp::LetterTypedResult r = board->tap(5);
  // The name returned by the tap is the key to the letter from here on: the flying copy reports
  // its landing with the same name.
  qp::Button* b = rows->activeLetter(r.name);
  ASSERT_NE(b, nullptr);
  // A grey tile that says its letter and takes itself back.
  EXPECT_EQ(b->upImage->path(), "gfx/letters/ltr_bkg_0_up.png");
  EXPECT_TRUE(b->upImage->found() && b->downImage->found() && b->inactiveImage->found());
  EXPECT_EQ(b->getText(), "H");
  EXPECT_EQ(b->soundName, "hollow");
  EXPECT_EQ(b->_id, qp::Value("let_1"));
  EXPECT_EQ(b->name, "let_1");
  EXPECT_FALSE(b->isVisible);
  rows->flyLetterArrived("let_7");  // no such letter
  EXPECT_FALSE(b->isVisible);
  rows->flyLetterArrived(r.name);
  EXPECT_TRUE(b->isVisible);
}

// While the group is inactive a tap on a word letter must do nothing at all; the same tap works
// again after setActive.
TEST_F(AnswerGroupTest, TappingAWordLetterTakesItBackOnlyWhileActive) {
  build(puzzle("HEAT,WAVE", "A,A,E,E,H,T,V,W"));
  board->tap(5);
  board->tap(3);
  for (qp::Button* b : rows->activeAnswerObjects()) b->isVisible = true;
  auto tapLetter = [&](const std::string& name) {
    // The bounds are read afresh for each tap, because a letter's place depends on how many
    // letters the word holds.
    const plat::Bounds bb = rows->activeLetter(name)->stageBounds();
    qptest::tap(f.plat(), (bb.xMin + bb.xMax) / 2, (bb.yMin + bb.yMax) / 2);
  };
  rows->setInActive();
  EXPECT_FALSE(rows->activeLetter("let_1")->returnButtonActive());
  tapLetter("let_1");
  EXPECT_EQ(rows->activeAnswerString(), "HE");
  rows->setActive();
  tapLetter("let_1");
  EXPECT_EQ(rows->activeAnswerString(), "E");
  EXPECT_EQ(board->calls, std::vector<std::string>{"letterDeletedActiveWord let_005 H"});
  // Two taps but one sound, so the tap that was ignored stayed silent as well.
  EXPECT_EQ(sounds(), std::vector<std::string>{"hollow"});
}

// ---------------------------------------------------------------- hint letters

struct HintCase {
  const char* answers;
  int calls;
  std::vector<int> revealed;  // per row, after the calls
  // How many letters of the first answer are revealed; it stops at that answer's length while
  // longer rows go on.
  int firstWordCount;
  // Counts the calls that revealed at least one letter, not all the calls made.
  int purchases;
};

class HintLetters : public AnswerGroupTest, public ::testing::WithParamInterface<HintCase> {};

// Checks how many letters are shown and that each one is right, but not which places are opened,
// so the order of revealing is left free.
TEST_P(HintLetters, EachCallRevealsOneMoreInEveryRowThatHasRoom) {
  const HintCase& c = GetParam();
  build(puzzle(c.answers, "A"));
  for (int i = 0; i < c.calls; ++i) rows->showHintLetters();
  for (int i = 1; i <= rows->numAnswers(); ++i) {
    SCOPED_TRACE(i);
    const std::string& hint = rows->hintStringArray()[std::size_t(i - 1)];
    const std::string& answer = rows->answerArray()[std::size_t(i - 1)];
    int shown = 0;
    for (std::size_t p = 0; p < hint.size(); ++p) {
      // Positions in the string start at 0 and the boxes of a row at 1, hence p + 1.
      const plat::Text* t = rows->row(i)->boxText(int(p + 1));
      if (hint[p] == ' ') {
        EXPECT_EQ(t->text(), " ");
        continue;
      }
      ++shown;
      EXPECT_EQ(hint[p], answer[p]);  // the answer's own letter at its own place
      EXPECT_EQ(t->text(), std::string(1, answer[p]));
      EXPECT_EQ(t->style().color, OneAnswer::kHintColor);
    }
    EXPECT_EQ(shown, c.revealed[std::size_t(i - 1)]);
  }
  EXPECT_EQ(rows->returnNumHintLettersFirstWord(), c.firstWordCount);
  EXPECT_EQ(rows->returnNumHintPurchases(), c.purchases);
}

// For HEAT,CARPET the first four calls open a letter in both rows, and calls five and six only in
// CARPET. Of eight calls the last two find no room, so the count stays at 6. With no calls at all
// every number stays 0.
INSTANTIATE_TEST_SUITE_P(
    AnswerGroup, HintLetters,
    ::testing::Values(HintCase{"HEAT,CARPET", 5, {4, 5}, 4, 5}, HintCase{"HEAT,CARPET", 6, {4, 6}, 4, 6},
                      // A call that reveals nothing is not counted.
                      HintCase{"HEAT,CARPET", 8, {4, 6}, 4, 6}, HintCase{"CARPET,HEAT", 5, {5, 4}, 5, 5},
                      HintCase{"SAW,SAW", 2, {2, 2}, 2, 2}, HintCase{"AB", 0, {0}, 0, 0}));

// Row 1 is complete when the hints come. Its hint string still fills up, and so does the
// first-word count, but the boxes keep their letters and the found colour instead of turning to
// the hint colour.
TEST_F(AnswerGroupTest, HintsAfterAFoundAnswerFillItsStringButNotItsRow) {
  build(puzzle("HEAT,CARPET", "A,A,C,E,E,H,P,R,T,T"));
  type("HEAT");
  rows->showHintLetters();
  rows->showHintLetters();
  EXPECT_EQ(rowTexts(1), chars("HEAT"));
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(rows->row(1)->boxText(j)->style().color, OneAnswer::kFoundColor);
  EXPECT_EQ(rows->returnNumHintLettersFirstWord(), 2);
  // Found later, hint letters turn white with the others.
  type("CARPET");
  EXPECT_EQ(rowTexts(2), chars("CARPET"));
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(rows->row(2)->boxText(j)->style().color, OneAnswer::kFoundColor);
}

// ---------------------------------------------------------------- saving and restoring

class AnswerSave : public AnswerGroupTest {
 protected:
  // A game half-way: answer 1 found, two hint purchases, "CA" in progress with R taken back.
  Json playHalfWay() {
    // Counted from 1 the tiles are A A C E E H P R T T, which is how the tile names in the records
    // below can be read: let_003 is the C, let_002 the second A and let_008 the R.
    build(puzzle("HEAT,CARPET", "A,A,C,E,E,H,P,R,T,T"));
    type("HEAT");
    type("CAR");
    // The freed number is not used again, so the saved number stays 4 while only let_1 and let_2
    // are left in the word.
    rows->deleteLetterActiveAnswer("let_3");
    rows->showHintLetters();
    rows->showHintLetters();
    return rows->returnAnswerSaveArrays();
  }
  // A second scene built from the same puzzle, its board restored to the same state.
  AnswerGroup* rebuild(const std::vector<std::string>& clicked, const std::vector<std::string>& used) {
    build(puzzle("HEAT,CARPET", "A,A,C,E,E,H,P,R,T,T"));
    // The board has to be in this state before restoreSavedGame, which compares the record with
    // the board's clicked and used tiles.
    board->clicked = clicked;
    board->used = used;
    return rows;
  }
};

// The hints bought are no part of this record; whoever restores the game has to repeat them by
// their count.
TEST_F(AnswerSave, RecordHoldsTheFoundAnswersAndTheWord) {
  const Json rec = playHalfWay();
  EXPECT_EQ(rec, Json::parse(R"({"completedAnswerArray":["HEAT",""],
                                 "activeAnswerPropNames":["let_1","let_2"],
                                 "activeAnswerCameFrom":["let_003","let_002"],
                                 "activeAnswerPropNumber":4,
                                 "activeAnswerString":"CA"})"));
}

TEST_F(AnswerSave, RoundTripRestoresTheWordShownAtOnceAndTheNamesGoOn) {
  const Json rec = playHalfWay();
  // Copied now, because rebuild sets up another board.
  const std::vector<std::string> used = board->used;
  const int purchases = rows->returnNumHintPurchases();
  AnswerGroup* restored = rebuild({"let_003", "let_002"}, used);
  ASSERT_TRUE(restored->restoreSavedGame(rec));
  EXPECT_EQ(restored->returnAnswerSaveArrays(), rec);
  EXPECT_EQ(rowTexts(1), chars("HEAT"));
  // Row 2 is blank although "CA" is in progress: the word shows only in its own group, and the
  // hints have not been repeated yet.
  EXPECT_EQ(rowTexts(2), chars("      "));
  const auto letters = restored->activeAnswerObjects();
  ASSERT_EQ(letters.size(), 2u);
  // No flying copies are sent on a restore, so nothing would arrive later to make these letters
  // visible.
  for (qp::Button* b : letters) EXPECT_TRUE(b->isVisible);
  EXPECT_EQ(letters[0]->name, "let_1");
  EXPECT_FLOAT_EQ(letters[1]->x, 68);
  EXPECT_NE(restored->activeanswerbkg(), nullptr);
  // The scene re-reveals the hints as often as the count says: the longer second answer gets
  // its letters back too, not only as many as the first row held.
  for (int i = 0; i < purchases; ++i) restored->showHintLetters();
  EXPECT_EQ(restored->returnNumHintPurchases(), 2);
  // CARPET has 6 letters, and two hints leave 4 blanks.
  EXPECT_EQ(std::count(restored->hintStringArray()[1].begin(), restored->hintStringArray()[1].end(), ' '), 4);
  // Typing goes on from the saved number.
  EXPECT_EQ(restored->newLetterTyped("let_008", "R").name, "let_4");
  // The word taken back after a restore flies to its tile like any other.
  restored->clearActiveAnswer();
  // One call each for the R just typed and the two restored letters.
  EXPECT_EQ(board->calls.size(), 3u);
}

// A record without the word, its names and its tiles is accepted as an empty word, and the number
// may be a text of digits.
TEST_F(AnswerSave, EmptyWordAndNumberWrittenAsText) {
  build(puzzle("HEAT,CARPET", "A,A,C,E,E,H,P,R,T,T"));
  Json rec = {{"completedAnswerArray", {"", ""}}, {"activeAnswerPropNumber", "7"}};
  ASSERT_TRUE(rows->restoreSavedGame(rec));
  EXPECT_EQ(rows->activeAnswerPropNumber(), 7);
  EXPECT_EQ(rows->activeAnswerString(), "");
  EXPECT_EQ(rows->activeanswerbkg(), nullptr);
}

struct RefusedCase {
  const char* name;
  const char* why;  // in the PROBLEM line: refused for this reason and not another
  // Makes the single change that breaks a record, or a board, that would otherwise fit.
  std::function<void(Json&, FakeBoard&)> spoil;
};

class RefusedRestore : public AnswerSave, public ::testing::WithParamInterface<RefusedCase> {};

// All checks have to come before the first change. A refusal halfway through would leave a row
// filled or a letter in the word, which the comparisons at the end would show.
TEST_P(RefusedRestore, RecordThatDoesNotFitChangesNothing) {
  Json rec = playHalfWay();
  const std::vector<std::string> used = board->used;
  AnswerGroup* fresh = rebuild({"let_003", "let_002"}, used);
  // Spoiled only after the rebuild, so the board is already in its matching state and a case can
  // change either side.
  GetParam().spoil(rec, *board);
  const Json before = fresh->returnAnswerSaveArrays();
  // Started just before the restore, so that lines logged while playing and rebuilding cannot
  // satisfy the search for the reason.
  plat::log::Capture log;
  EXPECT_FALSE(fresh->restoreSavedGame(rec));
  EXPECT_TRUE(log.contains(GetParam().why)) << (log.lines().empty() ? "" : log.lines().back());
  EXPECT_EQ(fresh->returnAnswerSaveArrays(), before);
  EXPECT_EQ(rowTexts(1), chars("    "));
  EXPECT_TRUE(fresh->activeAnswerObjects().empty());
}

// Each case starts from HEAT found with tiles 6, 4, 1 and 9, and "CA" in progress from tiles 3 and
// 2. The expected text pins down which check refuses it, since many spoiled records would fail a
// later check as well.
INSTANTIATE_TEST_SUITE_P(AnswerGroup, RefusedRestore,
                         ::testing::
                             Values(
                                 RefusedCase{"NotAnObject", "not an object",
                                             [](Json& r, FakeBoard&) { r = Json::array(); }},
                                 RefusedCase{"NoFoundList", "one entry per answer",
                                             [](Json& r, FakeBoard&) { r.erase("completedAnswerArray"); }},
                                 RefusedCase{
                                     "FoundListTooShort", "one entry per answer",
                                     [](Json& r, FakeBoard&) { r["completedAnswerArray"] = {"HEAT"}; }},
                                 RefusedCase{"FoundListTooLong", "one entry per answer",
                                             [](Json& r, FakeBoard&) {
                                               r["completedAnswerArray"] = {"HEAT", "", ""};
                                             }},
                                 RefusedCase{"FoundIsNotItsAnswer", "\"HEAT\" is not its answer",
                                             [](Json& r, FakeBoard&) {
                                               // HEAT is an answer, but not the second one: each
                                               // entry is compared with the answer in its own
                                               // place.
                                               r["completedAnswerArray"] = {"", "HEAT"};
                                             }},
                                 RefusedCase{"FoundIsNoAnswer", "\"HATE\" is not its answer",
                                             [](Json& r, FakeBoard&) {
                                               // The same four letters in another order, so
                                               // comparing letters or lengths would not be enough.
                                               r["completedAnswerArray"] = {"HATE", ""};
                                             }},
                                 RefusedCase{"EveryAnswerFound", "every answer is already found",
                                             [](Json& r, FakeBoard&) {
                                               // With no open row left there is nothing to go on
                                               // playing, so a finished game is not restored.
                                               r["completedAnswerArray"] = {"HEAT", "CARPET"};
                                             }},
                                 RefusedCase{
                                     "NamesShorterThanWord", "differ in length",
                                     [](Json& r, FakeBoard&) { r["activeAnswerPropNames"] = {"let_1"}; }},
                                 RefusedCase{"TilesLongerThanWord", "differ in length",
                                             [](Json& r, FakeBoard&) {
                                               r["activeAnswerCameFrom"] = {"let_003", "let_001", "let_008"};
                                             }},
                                 RefusedCase{
                                     "WordLongerThanEveryAnswer", "longer than every answer",
                                     [](Json& r, FakeBoard&) {
                                       // Seven letters against the six of CARPET. The names, tiles
                                       // and number are changed along with the word, so the lists
                                       // agree in length and the number lies above every name.
                                       r["activeAnswerString"] = "CCCCCCC";
                                       r["activeAnswerPropNames"] = {"let_1", "let_2", "let_3", "let_4",
                                                                     "let_5", "let_6", "let_7"};
                                       r["activeAnswerCameFrom"] = {"a", "b", "c", "d", "e", "f", "g"};
                                       r["activeAnswerPropNumber"] = 8;
                                     }},
                                 RefusedCase{"LetterIsNotTheTiles", "is not let_002's letter",
                                             [](Json& r, FakeBoard&) { r["activeAnswerString"] = "CE"; }},
                                 RefusedCase{"UnknownTile", "let_015 is no tile",
                                             [](Json& r, FakeBoard&) {
                                               // The board has only ten tiles.
                                               r["activeAnswerCameFrom"] = {"let_003", "let_015"};
                                             }},
                                 RefusedCase{"TileTwice", "two letters",
                                             [](Json& r, FakeBoard&) {
                                               // let_001 really is an A, so each letter matches its
                                               // tile; only the double use of the tile is wrong.
                                               r["activeAnswerString"] = "AA";
                                               r["activeAnswerCameFrom"] = {"let_001", "let_001"};
                                             }},
                                 RefusedCase{"NameTwice", "repeated letter name let_1",
                                             [](Json& r, FakeBoard&) {
                                               r["activeAnswerPropNames"] = {"let_1", "let_1"};
                                             }},
                                 RefusedCase{"NameNotALetterName", "letter name let_02",
                                             [](Json& r, FakeBoard&) {
                                               // Names in the word carry no leading zero, so let_02
                                               // is not taken as another spelling of let_2.
                                               r["activeAnswerPropNames"] = {"let_1", "let_02"};
                                             }},
                                 RefusedCase{"NumberNotAboveTheNames", "not below activeAnswerPropNumber",
                                             [](Json& r, FakeBoard&) { r["activeAnswerPropNumber"] = 2; }},
                                 RefusedCase{
                                     "NumberNotANumber", "not a usable number",
                                     [](Json& r, FakeBoard&) { r["activeAnswerPropNumber"] = "four"; }},
                                 RefusedCase{"NumberNegative", "not a usable number",
                                             [](Json& r, FakeBoard&) { r["activeAnswerPropNumber"] = -3; }},
                                 RefusedCase{"ListOfNumbers", "lists of texts",
                                             [](Json& r, FakeBoard&) {
                                               r["activeAnswerPropNames"] = {1, 2};
                                             }},
                                 RefusedCase{"WordNotAText", "activeAnswerString is not a text",
                                             [](Json& r, FakeBoard&) { r["activeAnswerString"] = 12; }},
                                 RefusedCase{"BoardWordOtherTiles", "same tiles",
                                             [](Json&, FakeBoard& b) {
                                               // let_001 is an A just like let_002, so the board's
                                               // word would read the same. The tiles themselves are
                                               // compared, not their letters.
                                               b.clicked = {"let_003", "let_001"};
                                             }},
                                 RefusedCase{"BoardWordEmpty", "same tiles",
                                             [](Json&, FakeBoard& b) { b.clicked.clear(); }},
                                 RefusedCase{"UsedTilesNotTheFoundLetters", "used tiles",
                                             [](Json&, FakeBoard& b) {
                                               // These four tiles spell H, E, C, T. The number is
                                               // right for HEAT, but the letters are not.
                                               b.used = {"let_006", "let_004", "let_003", "let_010"};
                                             }},
                                 RefusedCase{"UsedTilesButNothingFound", "used tiles",
                                             [](Json& r, FakeBoard&) {
                                               // The board still holds the four used tiles of HEAT,
                                               // which no found answer now accounts for.
                                               r["completedAnswerArray"] = {"", ""};
                                             }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- next puzzle and teardown

TEST_F(AnswerGroupTest, NewPuzzleMakesTheRowsAnewWithoutFlights) {
  build(puzzle("HEAT,WAVE", "A,A,E,E,H,T,V,W"));
  type("HEAT");
  type("WA");
  rows->showHintLetters();
  const int flightsBefore = flyingLetters();
  rows->resetNewGame(puzzle("SAW,SAW,SEESAW", "A,A,S,S,W,W"), "hg");
  EXPECT_EQ(flyingLetters(), flightsBefore);
  EXPECT_EQ(rows->numAnswers(), 3);
  EXPECT_EQ(rows->puzzleType(), "hg");
  EXPECT_EQ(rows->completedAnswerArray(), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(rows->hintStringArray(), (std::vector<std::string>{"   ", "   ", "      "}));
  EXPECT_EQ(rows->longestAnswer(), 6);
  EXPECT_EQ(rows->returnNumHintPurchases(), 0);
  EXPECT_EQ(rows->activeAnswerString(), "");
  EXPECT_EQ(rows->activeAnswerPropNumber(), 1);
  EXPECT_FLOAT_EQ(rows->y, 532);
  EXPECT_EQ(rows->row(3)->answerLength(), 6);
  EXPECT_EQ(rows->row(4), nullptr);
  // Removed rows remain children until the frame ends, so the count below is taken after one
  // frame.
  f.frames(1);
  int rowGroups = 0;
  for (int i = 0; i < rows->numChildren(); ++i)
    if (dynamic_cast<OneAnswer*>(rows->child(i))) ++rowGroups;
  EXPECT_EQ(rowGroups, 3);
  // The fake board's tiles are replaced by hand to suit the new puzzle; let_001 is now an S, and
  // the names in the word start again at let_1.
  board->letters = {"S", "A", "W", "A", "S", "W"};
  EXPECT_EQ(rows->newLetterTyped("let_001", "S").name, "let_1");
}

// Two letters are in the air when the group goes: one towards the word and one back to the board.
// The first must find that its target is gone, and the second must still arrive.
TEST_F(AnswerGroupTest, RemoveFreesEverythingAndLateLettersLandOnNothing) {
  build(puzzle("HEAT,WAVE", "A,A,E,E,H,T,V,W"));
  const qp::LetterTypedResult r = board->tap(5);
  // The board's flight towards the rows, as the real board sends it.
  qp::FlyLetter::create({"H", 0, 0, r.x, r.y, 1, 0.75, 150, "straight"}, rows, r.name, *app->Constants,
                        host.scene);
  board->tap(3);
  rows->deleteLetterActiveAnswer("let_2");
  rows->remove();
  rows->removeSelf();
  EXPECT_EQ(rows->numChildren(), 0);
  // 300 ms is longer than both flights, 150 ms towards the rows and 200 ms back to the board.
  f.advance(300);  // both flights land: the rows' on nothing, the board's on the board
  EXPECT_EQ(board->arrived, std::vector<std::string>{"let_003"});
  EXPECT_EQ(flyingLetters(), 0);
}

}  // namespace
