// The end-of-puzzle dialogue of a hyphenated puzzle, reached by a real solve: its answer rows, drawn
// at the dialogue's scale, keep the board's layout, the hyphen box one step after the last letter
// like any box after another, on a plain and on a notched screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogues/di_endgame.h"
#include "frame/arrayUtils.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "play/answerGroup.h"
#include "play/end_rows_fixture.h"
#include "play/gamescreen_fixture.h"
#include "play/oneAnswer.h"

namespace {

constexpr int kLevel = 17;  // "T-SHIRT": answers "T" and "SHIRT", type "hy"
constexpr float kBoxW = 48, kStep = 45;

using qptest::drawnBoxes;

// Between two pulses of its celebration: every box of the row at its own size and place.
bool atRest(const qp::OneAnswer& row) {
  std::vector<const plat::Group*> boxes;
  for (int j = 1; j <= row.answerLength(); ++j) boxes.push_back(row.box(j));
  if (row.hyphen()) boxes.push_back(row.hyphen());
  for (const plat::Group* g : boxes)
    if (g->xScale != 1 || g->yScale != 1 || g->y != row.beginY()) return false;
  return true;
}

class HyphenatedEndRows : public qptest::EndRowsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HyphenatedEndRows, DrawTheBoardsLayoutWithTheHyphenOneStepOn) {
  const bool notch = GetParam();
  keepEndRowsShown();
  quiet();
  completeUpTo(kLevel - 1);
  a().GBL->set("iPhoneX", notch ? "true" : "false");
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->levelnumber, kLevel);
  ASSERT_EQ(s->puzzleData.PuzzleType, "hy");
  ASSERT_EQ(s->puzzleData.AnswerArray, (std::vector<std::string>{"T", "SHIRT"}));
  std::vector<std::vector<plat::Bounds>> board;
  for (int i = 1; i <= 2; ++i) board.push_back(drawnBoxes(*s->answerGroup()->row(i)));

  qp::DiEndgame* d = solveToEndDialogue(*s);
  ASSERT_NE(d, nullptr);

  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE("row " + std::to_string(i) + (notch ? ", notched" : ""));
    auto* row = dynamic_cast<qp::OneAnswer*>(d->find("answer_" + std::to_string(i)));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(runUntil([&] { return atRest(*row); })) << "the celebration rests between pulses";
    const std::vector<plat::Bounds> drawn = drawnBoxes(*row);
    const std::vector<plat::Bounds>& onBoard = board[std::size_t(i - 1)];
    ASSERT_EQ(drawn.size(), i == 1 ? 2u : 5u) << "row 1 ends in the hyphen box";
    ASSERT_EQ(drawn.size(), onBoard.size());
    const float scale = (drawn[0].xMax - drawn[0].xMin) / kBoxW;
    const float boardScale = (onBoard[0].xMax - onBoard[0].xMin) / kBoxW;
    EXPECT_NEAR(scale, boardScale * d->xScale, 0.001f) << "the dialogue's own scale over the scene's";
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      SCOPED_TRACE("box " + std::to_string(k + 1));
      EXPECT_NEAR(drawn[k].xMax - drawn[k].xMin, kBoxW * scale, 0.01f);
      EXPECT_NEAR(drawn[k].yMin, drawn[0].yMin, 0.01f);
      EXPECT_NEAR(drawn[k].yMax, drawn[0].yMax, 0.01f);
      // Where the board draws it, at the dialogue's scale.
      EXPECT_NEAR((drawn[k].xMin - drawn[0].xMin) / scale, (onBoard[k].xMin - onBoard[0].xMin) / boardScale,
                  0.05f);
      if (k == 0) continue;
      // One step right of the box before: it covers no more of it than the wells' shared rim.
      EXPECT_NEAR(drawn[k].xMin - drawn[k - 1].xMin, kStep * scale, 0.05f);
      EXPECT_LE(drawn[k - 1].xMax - drawn[k].xMin, (kBoxW - kStep) * scale + 0.05f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HyphenatedEndRows, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "Notched" : "Plain";
                         });

}  // namespace
