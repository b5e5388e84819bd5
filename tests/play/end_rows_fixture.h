#pragma once
// A game scene test that solves its puzzle and measures the answer rows of the end-of-puzzle
// dialogue: no streak panel, rating question or offer takes the rows away while they are measured.
#include <gtest/gtest.h>

#include <vector>

#include "dialogues/di_endgame.h"
#include "frame/arrayUtils.h"
#include "frame/prefMgr.h"
#include "play/gamescreen_fixture.h"
#include "play/oneAnswer.h"

namespace qptest {

class EndRowsTest : public GameSceneTest {
 protected:
  using GameSceneTest::GameSceneTest;

  void keepEndRowsShown() {
    noEndOfPuzzlePrompts();
    a().prefObject->setPref("tobrinAppearAtGameEnd", 99);
  }

  // Solves the puzzle on the board; the end-of-puzzle dialogue it opens, or null.
  qp::DiEndgame* solveToEndDialogue(qp::Gamescreen& s) {
    if (!solve()) return nullptr;
    f.advance(100);
    auto name = s.returnDialogueNameBeginsWith("gameend_");
    return name ? s.registry.findAs<qp::DiEndgame>(*name) : nullptr;
  }
};

// The drawn wells of a row, left to right: its letters', then the hyphen box.
inline std::vector<plat::Bounds> drawnBoxes(const qp::OneAnswer& row) {
  std::vector<plat::Bounds> out;
  for (int j = 1; j <= row.answerLength(); ++j) out.push_back(row.box(j)->child(0)->stageBounds());
  if (plat::Group* h = row.hyphen()) out.push_back(h->child(0)->stageBounds());
  return out;
}

}  // namespace qptest
