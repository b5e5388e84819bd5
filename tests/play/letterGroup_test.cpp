// The letter board with the answer rows, on the fixture scene: layouts, the tap path and the
// answer check's results, taking letters back, found answers, scramble, switching, saving and
// restoring, the game-over row and teardown.
#include "play/letterGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "platform/system/log.h"
#include "play/board_fixture.h"
#include "ui/ui.h"

namespace {

using plat::json::Json;
using qp::BoardLayout;
using qp::LetterGroup;

// Gives n different letters, so a tile can be known by its letter alone. n goes up to 26; a larger
// one would still give 26 letters.
std::string letters(int n) {
  const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return abc.substr(0, size_t(n));
}

// ---------------------------------------------------------------- layouts (the rule alone)

struct LayoutCase {
  int n;
  // widest counts the two button cells as well, n only the letters. One tile above "AB" has a
  // widest row of 2.
  int rows, widest;
  double rowStep;
  int size;
  // (kind, x, y) of the first cell of each row and the last cell of the last row.
  std::vector<std::tuple<char, float, float>> rowStarts;
  std::tuple<char, float, float> lastCell;
};

TEST(LetterGroupLayout, RowsStepsAndSizesByTileCount) {
  // The reference binds to part of a temporary ConstantsHolder, which keeps the temporary alive to
  // the end of the test as long as game and typearrangements are members held by value. Reached
  // through a function that returns a reference, the table would be gone after this line.
  const auto& arr = qp::ConstantsHolder(plat::DeviceProfile{}, plat::Canvas{}).game.typearrangements;
  // A row is (cells - 1) * step + size wide and starts half of that left of 384. Six cells with
  // step 86 and size 80 make 510, so x is 384 - 255 = 129. Five cells with step 88 make 432, so x
  // is 168. The button row has its own step: "AB" with step 110 makes 190 and starts at 289.
  const LayoutCase cases[] = {
      // One tile above "AB": step 110, row step 104, top 16 below topRowY.
      {1, 2, 2, 104, 80, {{'X', 344, 790}, {'A', 289, 894}}, {'B', 399, 894}},
      // Ten: a row of 6 and "AXXXXB", row step 96.
      {10, 2, 6, 96, 80, {{'X', 129, 790}, {'A', 129, 886}}, {'B', 559, 886}},
      // Eleven: 6, 5 and "AB", row step 84, the top row at topRowY itself.
      {11, 3, 6, 84, 80, {{'X', 129, 774}, {'X', 168, 858}, {'A', 289, 942}}, {'B', 399, 942}},
      // Twenty-two: 8, 8 and "AXXXXXXB", step 70, row step 74, size 70.
      {22, 3, 8, 74, 70, {{'X', 104, 774}, {'X', 104, 848}, {'A', 104, 922}}, {'B', 594, 922}},
      // Five left after an answer: "XXXXX,AB", step 88 above step 110.
      {5, 2, 5, 104, 80, {{'X', 168, 790}, {'A', 289, 894}}, {'B', 399, 894}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.n);
    const BoardLayout L = LetterGroup::computeLayout(c.n, arr, 768, 774, 0);
    EXPECT_EQ(L.rows, c.rows);
    EXPECT_EQ(L.widestRow, c.widest);
    EXPECT_EQ(L.rowStep, c.rowStep);
    EXPECT_EQ(L.tileSize, c.size);
    EXPECT_EQ(std::count_if(L.cells.begin(), L.cells.end(), [](auto& x) { return x.kind == 'X'; }), c.n);
    int r = 0;
    for (const qp::BoardCell& cell : L.cells) {
      // Only the first cell of a row is compared, so r counts rows. This relies on the cells being
      // listed row by row from the top.
      if (cell.column != 1) continue;
      ASSERT_LT(size_t(r), c.rowStarts.size());
      EXPECT_EQ(cell.kind, std::get<0>(c.rowStarts[size_t(r)])) << "row " << cell.row;
      EXPECT_EQ(cell.x, std::get<1>(c.rowStarts[size_t(r)])) << "row " << cell.row;
      EXPECT_EQ(cell.y, std::get<2>(c.rowStarts[size_t(r)])) << "row " << cell.row;
      ++r;
    }
    EXPECT_EQ(L.cells.back().kind, std::get<0>(c.lastCell));
    EXPECT_EQ(L.cells.back().x, std::get<1>(c.lastCell));
    EXPECT_EQ(L.cells.back().y, std::get<2>(c.lastCell));
    // Every row is centred on the middle of the visible width.
    std::map<int, std::pair<float, float>> span;
    for (const qp::BoardCell& cell : L.cells) {
      // The entry is made when a row first turns up, with bounds that any cell replaces; later
      // cells of the row widen it. The right edge needs the tile size added, since x is the left
      // edge of a cell.
      auto& s = span.try_emplace(cell.row, 1e9f, -1e9f).first->second;
      s.first = std::min(s.first, cell.x);
      s.second = std::max(s.second, cell.x + c.size);
    }
    for (const auto& [row, s] : span) EXPECT_NEAR((s.first + s.second) / 2, 384, 1) << "row " << row;
  }
}

TEST(LetterGroupLayout, KindleRaisesAndCountsWithoutArrangementGiveNothing) {
  const auto& arr = qp::ConstantsHolder(plat::DeviceProfile{}, plat::Canvas{}).game.typearrangements;
  // An offset of 20 raises the board by 5 points, from 774 to 769. Eleven tiles are used because
  // with three rows the first row lies at the given top itself, without the 16 points that two
  // rows add.
  EXPECT_EQ(LetterGroup::computeLayout(11, arr, 768, 774, 20).cells.front().y, 769);
  EXPECT_EQ(LetterGroup::computeLayout(11, arr, 768, 804, 0).cells.front().y, 804);
  // A 16:9 screen (visible width 576): centred on 288.
  EXPECT_EQ(LetterGroup::computeLayout(1, arr, 576, 774, 0).cells.front().x, 248);
  // The arrangements run from 1 to 22 tiles. Outside that range there are no cells, so a caller
  // must not take the first cell without a look at the count.
  EXPECT_TRUE(LetterGroup::computeLayout(0, arr, 768, 774, 0).cells.empty());
  EXPECT_TRUE(LetterGroup::computeLayout(23, arr, 768, 774, 0).cells.empty());
}

// ---------------------------------------------------------------- the built board

class LetterGroupTest : public qptest::BoardTest {};

TEST_F(LetterGroupTest, FirstLayoutNamesTilesInLetterOrderAndSizesButtonsToTheTiles) {
  struct Case {
    int n;
    float scale;
  };
  // The counts cover two rows, three rows and the smaller tile of rows of eight, where 70 points
  // give a scale of 70/64 instead of 80/64.
  for (const Case& c : {Case{1, 80 / 64.f}, Case{10, 80 / 64.f}, Case{11, 80 / 64.f}, Case{22, 70 / 64.f}}) {
    SCOPED_TRACE(c.n);
    build(puzzle(letters(c.n), letters(c.n)));
    const BoardLayout L = LetterGroup::computeLayout(c.n, app->Constants->game.typearrangements, 768, 774, 0);
    // k moves on at letter cells only, so the tile number is not the cell's index. With ten tiles
    // the seventh cell is the clear button and let_007 stands in the eighth.
    int k = 0;
    for (const qp::BoardCell& cell : L.cells) {
      if (cell.kind != 'X') {
        qp::Button* b = cell.kind == 'A' ? board().clearAnswerButton() : board().menuButton();
        EXPECT_EQ(b->x, cell.x);
        EXPECT_EQ(b->y, cell.y);
        EXPECT_FLOAT_EQ(b->xScale, c.scale);
        continue;
      }
      ++k;
      qp::LetterSquare* t = tile(LetterGroup::tileName(k));
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->returnLetter(), letters(c.n).substr(size_t(k - 1), 1));
      EXPECT_EQ(t->x, cell.x);
      EXPECT_EQ(t->y, cell.y);
      EXPECT_FLOAT_EQ(t->letterBtn()->xScale, c.scale);
    }
    EXPECT_EQ(board().allButtonsPropArray().size(), size_t(c.n));
    EXPECT_EQ(board().allButtonsPropArray().back(), LetterGroup::tileName(c.n));
    EXPECT_TRUE(board().showsScrambleLook());
    EXPECT_TRUE(invariantsHold());
  }
}

TEST_F(LetterGroupTest, NotchedScreenLowersTheBoardAndUsesTheLargeCornerButtons) {
  // Has to be set before build, which lays the board out. The top moves from 774 to 804, and three
  // letters take two rows, so the first tile lies 16 lower still, at 820.
  app->GBL->set("iPhoneX", "true");
  build(puzzle("ABC", "ABC"));
  EXPECT_EQ(board().topRowY(), 804);
  EXPECT_EQ(tile("let_001")->y, 820);
  EXPECT_EQ(board().skipBtn()->upImage->path(), "gfx/iphonex/skip_corner_btnX_up.png");
  EXPECT_EQ(board().socialBtn()->y, 1009);
}

TEST_F(LetterGroupTest, TilesShowOneByOneAndTheBoardSwitchesOn300msAfterTileOne) {
  // The tiles appear from the right: column 6 at 380 ms and each column to its left 80 ms later,
  // so column 5 comes at 460 and column 1 at 780. Tile 1 is among the last to show, which is why
  // the switching on is tied to it.
  build(puzzle("ABCDEFGHIJ", "ABC"), false);  // "XXXXXX,AXXXXB"
  const double t0 = now();
  // Tile 10 (last, row 2 column 5 of 6) shows at 460 ms and switches the board off.
  while (!tile("let_010")->shown()) frames(1);
  EXPECT_GE(now() - t0, 460);
  EXPECT_FALSE(board().skipBtn()->active);
  EXPECT_TRUE(tile("let_006")->shown());  // row 1 column 6: 380 ms
  // Tile 1 (row 1, column 1 of 6) at 780 ms; the board switches on 300 ms later.
  while (!tile("let_001")->shown()) frames(1);
  EXPECT_GE(now() - t0, 780);
  advance(280);
  EXPECT_FALSE(board().menuButton()->active);
  advance(40);
  EXPECT_TRUE(board().menuButton()->active);
  EXPECT_TRUE(tile("let_010")->letterBtn()->active);
}

TEST_F(LetterGroupTest, DontSetActiveAfterMoveKeepsTheBoardOffOnce) {
  build(puzzle("ABCD", "AB"), false);
  board().dontSetActiveAfterMove();
  // Longer than the entrance and the 300 ms after it, so the switch on would have happened by now.
  // The request holds for one time only: activateAfterAnimate() is true again below.
  advance(1300);
  EXPECT_FALSE(board().menuButton()->active);
  EXPECT_FALSE(tile("let_002")->letterBtn()->active);
  EXPECT_TRUE(board().activateAfterAnimate());
  board().toggleButtons(true);
  EXPECT_TRUE(tile("let_002")->letterBtn()->active);
}

TEST_F(LetterGroupTest, ButtonPopHidesThemFor600msThenSettlesAtTheTileScale) {
  build(puzzle("ABCDEFGHIJKLMNOPQRSTUV", "AB"), false);  // widest row 8: 70 points
  qp::Button* menu = board().menuButton();
  // Taken before the pop starts, because the buttons must end exactly where the layout had put
  // them. The scale is checked with 22 tiles, since there the right end value is 70/64 and not the
  // 80/64 of most boards.
  const float endX = menu->x, endY = menu->y;
  board().setUpButtonPop();
  advance(580);
  EXPECT_FALSE(menu->isVisible);
  advance(40);
  EXPECT_TRUE(menu->isVisible);
  advance(600);
  EXPECT_FLOAT_EQ(menu->x, endX);
  EXPECT_FLOAT_EQ(menu->y, endY);
  EXPECT_FLOAT_EQ(menu->xScale, 70 / 64.f);
  EXPECT_FLOAT_EQ(board().clearAnswerButton()->xScale, 70 / 64.f);
}

TEST_F(LetterGroupTest, TappedTileJoinsTheWordAndTheLetterFliesToIt) {
  build(puzzle("TEAWHEAV", "HEAT,WAVE"));
  // Building may have called the scene already. From here the list holds the calls of this one
  // tap, and their order is checked: the hint first, the save last.
  scene->clearCalls();
  ASSERT_TRUE(tapTile("let_005"));  // H
  EXPECT_EQ(board().wordInProgress(), "H");
  EXPECT_EQ(board().clickedPropArray(), std::vector<std::string>{"let_005"});
  EXPECT_EQ(scene->calls, (std::vector<std::string>{"possiblyHideTobrinHint", "savePresentGameState"}));
  EXPECT_FLOAT_EQ(tile("let_005")->alpha, 0.3f);
  EXPECT_FALSE(board().showsScrambleLook());
  // The word letter shows once its flying copy lands (150 ms).
  qp::Button* w = answers().activeLetter("let_1");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible);
  advance(200);
  EXPECT_TRUE(w->isVisible);
  EXPECT_TRUE(invariantsHold());
}

TEST_F(LetterGroupTest, TooLongLeavesTheBoardAndTheTileAsTheyWere) {
  // The longest answer has two letters, so EF fills the word though it is no answer, and a third
  // letter is refused.
  build(puzzle("ABCDEF", "AB,CD"));
  ASSERT_TRUE(tapTile("let_005"));
  // An accepted tap is followed by a short guard during which the next one is not taken. The waits
  // let it pass, so that the third tap is refused for the length and for nothing else.
  advance(250);
  ASSERT_TRUE(tapTile("let_006"));
  advance(250);
  scene->clearCalls();
  ASSERT_TRUE(tapTile("let_003"));
  EXPECT_EQ(board().wordInProgress(), "EF");
  EXPECT_FLOAT_EQ(tile("let_003")->alpha, 1.f);
  EXPECT_TRUE(scene->calls.empty());
  EXPECT_EQ(f.session().alerts().history().back().title, "TOO LONG");
  f.session().alerts().pressButton(1);
  advance(50);
  // Taken at once after the alert: no guard after a refused tap.
  ASSERT_TRUE(tapTile("let_006"));
  EXPECT_EQ(board().wordInProgress(), "E");
  EXPECT_TRUE(invariantsHold());
}

TEST_F(LetterGroupTest, FoundAnswerTakesItsTilesOffAndLaysTheRestOutInTileOrder) {
  build(puzzle("TEAWHEAV", "HEAT,WAVE"));
  // The tiles are mixed first. Otherwise the rest would stand in tile order anyway and the layout
  // check below would prove little.
  board().shakeRandomPositionLetters();
  advance(700);
  scene->clearCalls();
  ASSERT_TRUE(spell("HEAT"));
  EXPECT_EQ(found(), (std::vector<std::string>{"HEAT", ""}));
  // Accepted last letter first.
  EXPECT_EQ(board().usedPropArray(), (std::vector<std::string>{"let_001", "let_003", "let_002", "let_005"}));
  EXPECT_EQ(board().unusedPropArray(),
            (std::vector<std::string>{"let_004", "let_006", "let_007", "let_008"}));
  // One save for each of the four taps, the last one included, which also completes the answer.
  EXPECT_EQ(scene->count("savePresentGameState"), 4);
  advance(500);
  // "XXXX,AB": four tiles with step 94 in tile order, the buttons below with step 110.
  const BoardLayout L = LetterGroup::computeLayout(4, app->Constants->game.typearrangements, 768, 774, 0);
  const std::vector<std::string> order{"let_004", "let_006", "let_007", "let_008"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(tile(order[i])->x, L.cells[i].x) << order[i];
    EXPECT_FLOAT_EQ(tile(order[i])->y, L.cells[i].y) << order[i];
  }
  EXPECT_FLOAT_EQ(board().clearAnswerButton()->x, L.cell('A')->x);
  EXPECT_FLOAT_EQ(board().menuButton()->x, L.cell('B')->x);
  EXPECT_TRUE(tile("let_001")->returnIfOffStage());
  EXPECT_TRUE(invariantsHold());
}

TEST_F(LetterGroupTest, ButtonsGrowWhenTheWidestRowShrinksTilesKeepTheirSize) {
  // 16 letters: "XXXXXXX,XXXXXX,AXXXB", widest 7 (72 points); the answer leaves 6 ("XXXX,AXXB").
  build(puzzle("ABCDEFGHIJKLMNOP", "ABCDEFGHIJ,KLMNOP"));
  EXPECT_EQ(board().widestRow(), 7);
  // Ten of the sixteen tiles go and the widest row drops from 7 to 4. The buttons grow from 72 to
  // 80 points, while let_011, the K that stays on the board, keeps the scale 72/64 it was built
  // with.
  ASSERT_TRUE(spell("ABCDEFGHIJ"));
  advance(500);
  EXPECT_EQ(board().widestRow(), 4);
  EXPECT_FLOAT_EQ(board().menuButton()->xScale, 80 / 64.f);
  EXPECT_FLOAT_EQ(tile("let_011")->letterBtn()->xScale, 72 / 64.f);
}

TEST_F(LetterGroupTest, AnswerThatIsAPrefixOfTheOtherAndRetypingAFoundAnswer) {
  build(puzzle("SUNSUNDAY", "SUN,SUNDAY"));
  // Uses the first S, U and N. The second set and D, A, Y stay on the board, enough for SUNDAY.
  ASSERT_TRUE(spell("SUN"));
  EXPECT_EQ(found(), (std::vector<std::string>{"SUN", ""}));
  EXPECT_TRUE(board().clickedPropArray().empty());
  // Typing SUN again gives "OK": its tiles stay in the word and typing goes on to SUNDAY.
  ASSERT_TRUE(spell("SUN"));
  EXPECT_EQ(board().wordInProgress(), "SUN");
  EXPECT_EQ(board().clickedPropArray().size(), 3u);
  // Only the last three letters are counted, so the level's end and the wiping of the save must
  // each come exactly once from them.
  scene->clearCalls();
  ASSERT_TRUE(spell("DAY"));
  EXPECT_EQ(found(), (std::vector<std::string>{"SUN", "SUNDAY"}));
  EXPECT_EQ(scene->count("playerCompletedLevel"), 1);
  EXPECT_EQ(scene->count("wipeSavedGame"), 1);
  EXPECT_TRUE(invariantsHold());
}

TEST_F(LetterGroupTest, HomographsFillRowOneThenRowTwo) {
  build(puzzle("SAWSAW", "SAW,SAW", "hg"));
  ASSERT_TRUE(spell("SAW"));
  EXPECT_EQ(found(), (std::vector<std::string>{"SAW", ""}));
  scene->clearCalls();
  // The same spelling is still open in row two, so it is accepted again. In the puzzle with SUN
  // and SUNDAY a second SUN was only kept as the start of a longer word.
  ASSERT_TRUE(spell("SAW"));
  EXPECT_EQ(found(), (std::vector<std::string>{"SAW", "SAW"}));
  EXPECT_EQ(scene->count("playerCompletedLevel"), 1);
  EXPECT_TRUE(invariantsHold());
}

TEST_F(LetterGroupTest, GameOverRowPutsTheTwoButtonsSideBySide) {
  struct Case {
    plat::PlatformKind kind;
    float y;
  };
  for (const Case& c : {Case{plat::PlatformKind::Android, 898}, Case{plat::PlatformKind::Kindle, 893}}) {
    SCOPED_TRACE(int(c.kind));
    // Set before build and before the row is laid out. The offset of 20 raises the row by 5
    // points, from 898 to 893.
    app->Constants->kindleOffset = c.kind == plat::PlatformKind::Kindle ? 20 : 0;
    build(puzzle("HEATWAVE", "HEAT,WAVE"));
    ASSERT_TRUE(spell("HEATWAVE"));
    advance(400);
    EXPECT_TRUE(board().unusedPropArray().empty());
    // Two 80 point buttons with step 110 are 190 wide together, so the left one starts 95 before
    // the middle: 289 and 399, the same places as an "AB" row.
    EXPECT_FLOAT_EQ(board().clearAnswerButton()->x, 384 - 95);
    EXPECT_FLOAT_EQ(board().menuButton()->x, 384 - 95 + 110);
    EXPECT_FLOAT_EQ(board().clearAnswerButton()->y, c.y);
    EXPECT_FLOAT_EQ(board().menuButton()->y, c.y);
    EXPECT_TRUE(board().showsScrambleLook());
    // A full turn: upright again, at the size it had.
    EXPECT_NEAR(std::fmod(std::abs(board().menuButton()->rotation), 360.f), 0, 0.01);
  }
  // The last case leaves 20 behind; the value goes back to the one without an offset.
  app->Constants->kindleOffset = 0;
}

TEST_F(LetterGroupTest, TakingBackByTappingTheTileAgain) {
  build(puzzle("CATSX", "CATS,X"));
  ASSERT_TRUE(spell("CAT"));
  scene->clearCalls();
  // A tile in the middle is chosen so that the letters after it have to close up. Board and answer
  // area each keep the word, and both must read CT.
  ASSERT_TRUE(tapTile("let_002"));  // the A in the middle
  EXPECT_EQ(board().wordInProgress(), "CT");
  EXPECT_EQ(answers().activeAnswerString(), "CT");
  EXPECT_EQ(scene->calls, (std::vector<std::string>{"possiblyHideTobrinHint", "savePresentGameState"}));
  EXPECT_FLOAT_EQ(tile("let_002")->alpha, 1.f);
  EXPECT_FALSE(tile("let_002")->userClicked());
  EXPECT_TRUE(invariantsHold());
}

TEST_F(LetterGroupTest, ClearEmptiesTheWordTilesTapAgainAtOnceOpaqueWhenTheirLetterLands) {
  build(puzzle("CATSX", "CATS,X"));
  ASSERT_TRUE(spell("CAT"));
  // Lets the last letter land and the guard after a tap pass. The look is then that of the clear
  // button, so the tap empties the word instead of scrambling.
  advance(300);
  ASSERT_FALSE(board().showsScrambleLook());
  ASSERT_TRUE(tapObject(board().clearAnswerButton()));
  EXPECT_TRUE(board().wordInProgress().empty());
  EXPECT_TRUE(board().showsScrambleLook());
  EXPECT_FLOAT_EQ(tile("let_001")->alpha, 0.3f);  // letters still flying back
  ASSERT_TRUE(tapTile("let_001"));                // taken at once, stays dimmed
  EXPECT_EQ(board().wordInProgress(), "C");
  advance(250);
  // The C flying back from the cleared word lands in this time. It must not make its tile opaque,
  // since the tile is in the new word again; the tiles of A and T are free and do turn opaque.
  EXPECT_FLOAT_EQ(tile("let_001")->alpha, 0.3f);
  EXPECT_FLOAT_EQ(tile("let_002")->alpha, 1.f);
  EXPECT_FLOAT_EQ(tile("let_003")->alpha, 1.f);
  EXPECT_TRUE(invariantsHold());
}

TEST_F(LetterGroupTest, ProblemPathsChangeNothing) {
  build(puzzle("CATSX", "CATS,X"));
  plat::log::Capture log;
  // let_002 is not in the word, so there is nothing to take back. The answer is the text PROBLEM
  // and not a failure, and the next call logs the same word.
  EXPECT_EQ(board().newLetterUnClicked("let_002", "A"), "PROBLEM");
  board().letterDeletedActiveWord("let_004", "S");
  EXPECT_TRUE(log.contains("PROBLEM letterDeletedActiveWord let_004"));
  ASSERT_TRUE(spell("CA"));
  board().currentAnswerCompleted("OK");  // not an accepted answer: nothing
  EXPECT_EQ(board().wordInProgress(), "CA");
  EXPECT_TRUE(invariantsHold());
}

// ---------------------------------------------------------------- scramble

TEST_F(LetterGroupTest, ScrambleMovesEveryFreeTileToAnotherFreeTilesPlace) {
  build(puzzle("ABCDEFGHIJ", "ABCDEFGHIJ"));
  ASSERT_TRUE(spell("AB"));
  // Row, column and position of every tile before the scramble. Comparing places rather than x and
  // y makes the check independent of how far the moves have come.
  std::map<std::string, std::array<int, 4>> before;
  for (const std::string& nm : board().allButtonsPropArray())
    before[nm] = tile(nm)->returnRowColAndPosition();
  const float menuX = board().menuButton()->x;
  scene->clearCalls();
  // Called to empty the list, so that the later call returns the sounds of the scramble alone.
  sounds();
  board().shakeRandomPositionLetters();
  EXPECT_FALSE(board().menuButton()->active);
  EXPECT_FALSE(tile("let_005")->letterBtn()->active);
  advance(500);
  std::set<std::array<int, 4>> freePlaces, nowPlaces;
  for (const std::string& nm : board().allButtonsPropArray()) {
    const auto at = tile(nm)->returnRowColAndPosition();
    if (nm == "let_001" || nm == "let_002") {
      EXPECT_EQ(at, before[nm]) << nm << " is in the word and stays";
      continue;
    }
    EXPECT_NE(at, before[nm]) << nm << " kept its place";
    freePlaces.insert(before[nm]);
    nowPlaces.insert(at);
  }
  // Eight tiles are free, C to J. If two had got the same place, the second set would be smaller,
  // so equal sets mean that the places were only dealt out anew among the free tiles.
  EXPECT_EQ(freePlaces, nowPlaces);
  EXPECT_EQ(board().menuButton()->x, menuX);
  EXPECT_TRUE(scene->calls.empty());
  // The tiles have arrived by 500 ms, but the board stays off and the scene is not told until 600.
  advance(120);  // 600 ms: done
  EXPECT_EQ(scene->calls, std::vector<std::string>{"shakeRearrangeEnded"});
  EXPECT_EQ(sounds(), std::vector<std::string>{"pop3"});
  EXPECT_TRUE(board().menuButton()->active);
  EXPECT_TRUE(invariantsHold());
  // The lists keep their order, so the next answer lays the rest out in tile order again.
  EXPECT_TRUE(std::is_sorted(board().unusedPropArray().begin(), board().unusedPropArray().end()));
}

TEST_F(LetterGroupTest, ScrambleWithTwoFreeTilesSwapsThemWithFewerCompletesAtOnce) {
  build(puzzle("ABC", "ABC"));
  ASSERT_TRUE(spell("A"));
  // With two free tiles and none allowed to keep its place, a swap is the only outcome, so the
  // test can name the exact places in spite of the random order.
  const auto b2 = tile("let_002")->returnRowColAndPosition(), b3 = tile("let_003")->returnRowColAndPosition();
  board().shakeRandomPositionLetters();
  advance(700);
  EXPECT_EQ(tile("let_002")->returnRowColAndPosition(), b3);
  EXPECT_EQ(tile("let_003")->returnRowColAndPosition(), b2);

  ASSERT_TRUE(spell("B"));
  scene->clearCalls();
  const auto b3now = tile("let_003")->returnRowColAndPosition();
  board().shakeRandomPositionLetters();
  // One free tile: nothing moves and the completion runs at once, so the buttons stay on.
  EXPECT_EQ(scene->calls, std::vector<std::string>{"shakeRearrangeEnded"});
  EXPECT_TRUE(board().menuButton()->active);
  // Longer than a whole scramble, so a timer started in spite of the early completion would raise
  // the count to 2.
  advance(700);
  EXPECT_EQ(tile("let_003")->returnRowColAndPosition(), b3now);
  EXPECT_EQ(scene->count("shakeRearrangeEnded"), 1);
}

TEST_F(LetterGroupTest, ScrambleWhileTilesAreStillMovingLeavesEveryTileOnItsOwnCell) {
  build(puzzle("TEAWHEAV", "HEAT,WAVE"));
  ASSERT_TRUE(spell("HEA"));
  // The last letter is tapped by itself, so the clock is known: the moves start here and the first
  // scramble meets them 100 ms into their 450.
  ASSERT_TRUE(tapTile("let_001"));  // T: HEAT found, the rest start their 450 ms moves
  advance(100);
  board().shakeRandomPositionLetters();
  advance(100);
  board().shakeRandomPositionLetters();  // and again while the first scramble's moves run
  advance(1000);
  // The four tiles left must end on the exact cells of the layout. A scramble that took the tiles'
  // passing positions as their places would leave them between cells, and two tiles on one cell
  // would make the set smaller.
  const BoardLayout L = LetterGroup::computeLayout(4, app->Constants->game.typearrangements, 768, 774, 0);
  std::set<std::pair<float, float>> cells, places;
  for (const qp::BoardCell& c : L.cells)
    if (c.kind == 'X') cells.insert({c.x, c.y});
  for (const std::string& nm : board().unusedPropArray()) places.insert({tile(nm)->x, tile(nm)->y});
  EXPECT_EQ(places, cells);
}

TEST_F(LetterGroupTest, ScrambleButtonReleaseScramblesWhenTheWordIsEmpty) {
  build(puzzle("ABCD", "ABCD"));
  scene->clearCalls();
  // One button has two uses: with letters in the word it clears, and with an empty word, as here,
  // it scrambles.
  ASSERT_TRUE(tapObject(board().clearAnswerButton()));
  advance(700);
  EXPECT_EQ(scene->count("shakeRearrangeEnded"), 1);
}

// ---------------------------------------------------------------- corner and helpers buttons

TEST_F(LetterGroupTest, CornerAndHelpersButtonsCallTheScene) {
  build(puzzle("ABCD", "ABCD"));
  advance(700);  // after the pop
  scene->clearCalls();
  sounds();
  ASSERT_TRUE(tapObject(board().skipBtn()));
  ASSERT_TRUE(tapObject(board().socialBtn()));
  ASSERT_TRUE(tapObject(board().menuButton()));
  EXPECT_EQ(scene->calls, (std::vector<std::string>{"showSkippingIconAlert", "tappedShareButtonDuringPuzzle",
                                                    "showHelperMenuDialogue"}));
  EXPECT_EQ(sounds(), (std::vector<std::string>{"nice3", "nice3", "success2"}));
  board().toggleButtons(false);
  // The touch still reaches the button, so tapObject returns true, but a switched off button does
  // not call the scene and the count stays at 3.
  ASSERT_TRUE(tapObject(board().skipBtn()));
  EXPECT_EQ(scene->calls.size(), 3u);
}

// ---------------------------------------------------------------- saving and restoring

Json record(std::vector<std::string> clicked, std::vector<std::string> used, std::vector<std::string> unused,
            std::vector<std::string> unusedLetters, std::string word) {
  // Has the fields of returnLetterSaveArrays. unusedLetters runs parallel to unused, one letter
  // for each tile, and word has one letter for each name in clicked.
  Json j = Json::object();
  j["clickedPropArray"] = clicked;
  j["usedPropArray"] = used;
  j["unusedPropArray"] = unused;
  j["unusedLetterArray"] = unusedLetters;
  j["wordInProgress"] = word;
  return j;
}

TEST_F(LetterGroupTest, SaveAndRestoreGiveTheSameBoardLaidOutAnew) {
  build(puzzle("TEAWHEAV", "HEAT,WAVE"));
  ASSERT_TRUE(spell("HEAT"));
  ASSERT_TRUE(spell("WA"));
  const Json saved = board().returnLetterSaveArrays();
  const Json savedAnswers = answers().returnAnswerSaveArrays();
  EXPECT_EQ(saved["wordInProgress"], "WA");

  // Built through the scene directly, so the tiles have not shown yet when the record is restored.
  // The entrance then has to use the layout and size for four tiles, not for eight.
  scene->build(puzzle("TEAWHEAV", "HEAT,WAVE"));
  ASSERT_TRUE(board().restoreSavedGame(saved));
  ASSERT_TRUE(answers().restoreSavedGame(savedAnswers));
  EXPECT_EQ(board().returnLetterSaveArrays(), saved);
  EXPECT_TRUE(tile("let_005")->returnIfOffStage());
  EXPECT_FLOAT_EQ(tile("let_004")->alpha, 0.3f);
  EXPECT_TRUE(tile("let_004")->userClicked());
  EXPECT_FALSE(board().showsScrambleLook());
  // Laid out for the four tiles left, before they show, and shown at that layout's size.
  const BoardLayout L = LetterGroup::computeLayout(4, app->Constants->game.typearrangements, 768, 774, 0);
  // The H, E, A and T of the found answer are tiles 5, 2, 3 and 1, so let_004 is the first tile
  // left and takes the first cell. It keeps that cell although it is in the word.
  EXPECT_FLOAT_EQ(tile("let_004")->x, L.cells[0].x);
  advance(1300);
  EXPECT_FLOAT_EQ(tile("let_004")->letterBtn()->xScale, 80 / 64.f);
  EXPECT_TRUE(invariantsHold());
  // Play goes on: VE completes the puzzle.
  ASSERT_TRUE(spell("VE"));
  EXPECT_EQ(found(), (std::vector<std::string>{"HEAT", "WAVE"}));
}

TEST_F(LetterGroupTest, RestoreRefusesARecordThatDoesNotFitTheBoard) {
  const std::vector<std::string> all{"let_001", "let_002", "let_003", "let_004"};
  struct Case {
    const char* what;
    Json rec;
  };
  // Each record breaks a rule about the tiles A, B, C and D of this board: every tile is either
  // used or unused, once, with its own letter, and the word is spelled by its clicked tiles. The
  // last three have the wrong JSON type.
  const Case cases[] = {
      {"a tile the board does not have",
       record({}, {"let_015"}, {"let_002", "let_003", "let_004"}, {"B", "C", "D"}, "")},
      {"a name that is no tile name",
       record({}, {}, {"let_1", "let_002", "let_003", "let_004"}, {"A", "B", "C", "D"}, "")},
      {"a tile used and unused", record({}, {"let_001"}, all, {"A", "B", "C", "D"}, "")},
      {"a tile neither used nor unused",
       record({}, {}, {"let_001", "let_002", "let_003"}, {"A", "B", "C"}, "")},
      {"a tile listed twice",
       record({}, {}, {"let_001", "let_001", "let_003", "let_004"}, {"A", "A", "C", "D"}, "")},
      {"letters and tiles of different lengths", record({}, {}, all, {"A", "B", "C"}, "")},
      {"a letter that is not its tile's", record({}, {}, all, {"A", "B", "X", "D"}, "")},
      {"a word tile that is used",
       record({"let_001"}, {"let_001"}, {"let_002", "let_003", "let_004"}, {"B", "C", "D"}, "A")},
      {"a word longer than its tiles", record({"let_002"}, {}, all, {"A", "B", "C", "D"}, "BC")},
      {"a word whose letters are not its tiles'", record({"let_002"}, {}, all, {"A", "B", "C", "D"}, "C")},
      {"a word tile twice", record({"let_002", "let_002"}, {}, all, {"A", "B", "C", "D"}, "BB")},
      {"a list that is not strings", Json::parse(R"({"usedPropArray": [1, 2], "unusedPropArray": []})")},
      {"a word that is not a string", Json::parse(R"({"wordInProgress": 7})")},
      {"not an object", Json::array()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build(puzzle("ABCD", "AB,CD"), false);
    // A refused record must leave no trace, so it has to be checked as a whole before anything is
    // changed. let_001 and let_002 are looked at below because several records name them as used
    // or as part of the word.
    const Json before = board().returnLetterSaveArrays();
    EXPECT_FALSE(board().restoreSavedGame(c.rec));
    EXPECT_EQ(board().returnLetterSaveArrays(), before);
    EXPECT_FALSE(tile("let_001")->returnIfOffStage());
    EXPECT_FLOAT_EQ(tile("let_002")->alpha, 1.f);
  }
}

TEST_F(LetterGroupTest, RestoreTakesMissingListsAsEmptyAndSortsTheUnusedTiles) {
  build(puzzle("ABCD", "AB,CD"), false);
  // The clicked tiles and the word are left out and count as empty. The unused tiles come as 4, 3
  // with D, C; when the names are sorted the letters must move with them, to C, D.
  EXPECT_TRUE(board().restoreSavedGame(Json::parse(
      R"({"usedPropArray": ["let_002", "let_001"], "unusedPropArray": ["let_004", "let_003"],
          "unusedLetterArray": ["D", "C"]})")));
  EXPECT_EQ(board().unusedPropArray(), (std::vector<std::string>{"let_003", "let_004"}));
  EXPECT_EQ(board().unusedLetterArray(), (std::vector<std::string>{"C", "D"}));
  EXPECT_TRUE(board().wordInProgress().empty());
}

// ---------------------------------------------------------------- new puzzle and teardown

TEST_F(LetterGroupTest, ResetNewGameReplacesTheTilesAndKeepsTheCornerButtons) {
  build(puzzle("TEAWHEAV", "HEAT,WAVE"));
  ASSERT_TRUE(spell("HE"));
  // Kept to compare the pointer: the corner buttons must be the same objects after the reset,
  // while the tiles are made anew under the same names, so let_001 turns from T to X.
  qp::Button* skip = board().skipBtn();
  board().resetNewGame(puzzle("XYZ", "XYZ"));
  // The board resets only itself. The answer rows need their own reset with the same puzzle, or
  // the next word would be checked against the old answers.
  answers().resetNewGame(puzzle("XYZ", "XYZ"), "qx");
  EXPECT_EQ(board().allButtonsPropArray(), (std::vector<std::string>{"let_001", "let_002", "let_003"}));
  EXPECT_EQ(tile("let_001")->returnLetter(), "X");
  EXPECT_EQ(tile("let_004"), nullptr);
  EXPECT_TRUE(board().wordInProgress().empty());
  EXPECT_EQ(board().skipBtn(), skip);
  advance(1400);
  ASSERT_TRUE(spell("XYZ"));
  EXPECT_EQ(found(), std::vector<std::string>{"XYZ"});
}

TEST_F(LetterGroupTest, RemovedBoardGetsNoLaterCallback) {
  build(puzzle("TEAWHEAV", "HEAT,WAVE"), false);
  // Four things are now under way: the pop, the scramble, the typing, here without a cursor, and
  // the star's wait. The 60 s below outlast the typing, which ends at 5.1 s, and the star's first
  // wait of 30 s.
  board().setUpButtonPop();
  board().shakeRandomPositionLetters();
  board().makeWordHeat(nullptr);
  board().setWaitForMenuButtonAnimation();
  ASSERT_TRUE(board().starWaitPending());
  scene->clearCalls();
  board().remove();
  board().removeSelf();
  advance(60000);
  EXPECT_TRUE(scene->calls.empty());
}

// The scene tears the board down from inside playerCompletedLevel, as leaving the game does: the
// board's tap handling stops there, and nothing it had under way (the save of the tap, the
// last answer's flights, the game-over row's timers) reaches the scene afterwards.
TEST_F(LetterGroupTest, BoardRemovedFromInsideItsOwnCallbackStopsCleanly) {
  build(puzzle("HEATWAVE", "HEAT,WAVE"));
  std::vector<std::string> afterTeardown;
  bool tornDown = false;
  // The call is recorded before tornDown is set, so playerCompletedLevel itself is not listed. The
  // flag is set before teardown() runs, so calls made during the teardown are listed, and a second
  // teardown cannot start.
  scene->onCall = [&](const std::string& call) {
    if (tornDown) afterTeardown.push_back(call);
    if (call == "playerCompletedLevel" && !tornDown) {
      tornDown = true;
      scene->teardown();
    }
  };
  ASSERT_TRUE(spell("HEAT"));
  ASSERT_TRUE(spell("WAV"));
  // The last E is tapped by itself, as the board is gone when the tap returns.
  ASSERT_TRUE(tapTile("let_008"));
  ASSERT_TRUE(tornDown);
  EXPECT_EQ(scene->board(), nullptr);
  advance(5000);
  // gtest evaluates what is streamed only if the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(afterTeardown.empty()) << afterTeardown.front();
}

// ---------------------------------------------------------------- invariants under random play

// Random taps, take-backs (on the tile and in the answer area), clears, scrambles, the colour
// helper, found answers and new puzzles, with a fixed seed: after every step every tile is
// exactly once on the board, in the word or in a found answer, and the word is its tiles' letters.
TEST_F(LetterGroupTest, RandomPlayKeepsEveryTileInExactlyOnePlace) {
  const std::vector<qp::PuzzleRecord> puzzles{
      puzzle("TEAWHEAV", "HEAT,WAVE"), puzzle("SUNSUNDAY", "SUN,SUNDAY"), puzzle("SAWSAW", "SAW,SAW", "hg"),
      puzzle("ABCDEFGHIJKLMNOPQRSTUV", "ABCDEFGHIJK,LMNOPQRSTUV"), puzzle("TOOTTOOTX", "TOOT,TOOT", "hg")};
  // The seed repeats the same play on each run with one standard library. Another library may turn
  // the same numbers into other picks, since the standard does not fix how the distribution works.
  std::mt19937 rng(20240611);
  // Returns 0 to n - 1 and needs n of at least 1, so each pick from a list below stands behind a
  // test that the list is not empty.
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  plat::Alerts& alerts = f.session().alerts();
  size_t current = 0;
  build(puzzles[current]);
  int solved = 0;
  for (int step = 0; step < 1500; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // A random tap can raise the TOO LONG alert. It is closed before the next step, so that the
    // step acts on the board.
    while (alerts.openCount() > 0) {
      alerts.pressButton(1);
      frames(2);
    }
    const auto& unused = board().unusedPropArray();
    const auto& clicked = board().clickedPropArray();
    // Tiles that can still be tapped into the word: unused also holds those already in it, so they
    // are taken out.
    std::vector<std::string> free;
    for (const std::string& nm : unused)
      if (std::find(clicked.begin(), clicked.end(), nm) == clicked.end()) free.push_back(nm);
    // Eleven equal chances: three tap a free tile, two type a whole answer, and one each goes to
    // the tile take-back, the answer area, the clear button, the scramble, the colour helper and a
    // plain wait.
    switch (pick(11)) {
      case 0:
      case 1:
      case 2:
        if (!free.empty()) tapTile(free[size_t(pick(int(free.size())))]);
        break;
      case 3:
        if (!clicked.empty()) tapTile(clicked[size_t(pick(int(clicked.size())))]);
        break;
      case 4:
        if (!answers().activeAnswerPropNames().empty()) {
          const auto& names = answers().activeAnswerPropNames();
          // Copied, because the deletion changes the list the name comes from. When the letter
          // cannot be tapped it is deleted directly, so the step still takes a letter back.
          const std::string nm = names[size_t(pick(int(names.size())))];
          if (!tapObject(answers().activeLetter(nm))) answers().deleteLetterActiveAnswer(nm);
        }
        break;
      case 5:
        tapObject(board().clearAnswerButton());
        break;
      case 6:
        board().shakeRandomPositionLetters();
        break;
      case 7:
      case 8: {
        // Type an open answer from an empty word.
        if (!board().wordInProgress().empty()) answers().clearActiveAnswer();
        advance(250);
        const auto done = answers().completedAnswerArray();
        // Types the first open answer only; the inner break leaves the loop and the next one the
        // switch. Without this case random taps would rarely complete a puzzle.
        for (size_t i = 0; i < done.size(); ++i)
          if (done[i].empty()) {
            spell(board().answerArray()[i], false);  // the board may be off or rearranging
            break;
          }
        break;
      }
      case 9:
        // About one step in 88 gets here, and the helper runs once for a puzzle at most. The
        // number is drawn before colorized() is asked, so the sequence of picks does not depend on
        // that answer.
        if (pick(8) == 0 && !board().colorized()) {
          board().colorizeLetters();
          board().arrangeLettersByColor();
        }
        break;
      default:
        // Waits of 0 to 699 ms let the next step meet flights and moves at different stages,
        // finished or not.
        advance(double(pick(700)));
        break;
    }
    frames(1);
    // Checked after every step, also while tiles are still moving. The assertion ends the test at
    // the first broken step, whose number the trace gives.
    ASSERT_TRUE(invariantsHold());
    const std::vector<std::string> done = found();
    if (std::all_of(done.begin(), done.end(), [](const std::string& w) { return !w.empty(); })) {
      ++solved;
      advance(500);
      // Goes round the five puzzles, from the last back to the first. Board and answer rows are
      // both reset, and the 1300 ms let the new tiles show and the board switch on.
      current = (current + 1) % puzzles.size();
      board().resetNewGame(puzzles[current]);
      answers().resetNewGame(puzzles[current], puzzles[current].PuzzleType);
      advance(1300);
      ASSERT_TRUE(invariantsHold());
    }
  }
  // Without this bound the test could pass with play stuck in one puzzle, and the resets would go
  // untested.
  EXPECT_GE(solved, 20);  // found answers and new puzzles are part of the mix
}

}  // namespace
