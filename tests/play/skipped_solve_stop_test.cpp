// A skipped puzzle solved later, out of order, with the program killed at each commit point of its
// writes: the next start, and the player going on from there (solving the puzzle again when it is
// still on the skip list), end with the puzzle's coins counted once.
#include <optional>
#include <string>
#include <vector>

#include "frame/globalHolder.h"
#include "platform/io/files.h"
#include "play/commit_stops.h"
#include "play/contentMgr.h"
#include "play/gamescreen_fixture.h"

namespace {

using qptest::GameSceneTest;

constexpr int kSkipped = 7;
constexpr int kCoins = 2;  // a level below 50

class SkippedSolveStops : public GameSceneTest {
 protected:
  void SetUp() override {
    quiet();
    completeUpTo(kSkipped - 1);
    qp::Gamescreen* s = enter();
    ASSERT_NE(s, nullptr);
    s->showSkippingIconAlert();
    ASSERT_TRUE(tapIconAlertButton(1));
    f.advance(1600);
    s->statusBarClickedBack();
    ASSERT_TRUE(settledIn("landingscreen"));
    ASSERT_EQ(a().contentMgr->returnSkippedPuzzles(), std::vector<int>{kSkipped});
    baseCoins_ = coins();
    snapshot_.emplace(f.documents());
  }
  void restoreBase() { snapshot_->restore(); }

  // From the skipped-puzzles scene's choice: the skipped puzzle, solved, its dialogue shown.
  bool solveTheSkippedPuzzle() {
    a().GBL->set("playingSkippedPuzzle", true);
    a().GBL->set("activeSkippedPuzzle", kSkipped);
    qp::Gamescreen* s = enter();
    if (!s || s->puzzleInfo->levelnumber != kSkipped) return false;
    if (!solve()) return false;
    f.advance(2000);
    return true;
  }

  int baseCoins_ = 0;
  std::optional<qptest::DocumentsSnapshot> snapshot_;
};

// The counter write that pays the coins also marks the puzzle as paid for; the level record then
// takes it off the skip list and a last counter write drops the mark. A stop between them leaves
// the mark beside a puzzle still listed, and the next start finishes the removal without paying:
// no stop lets the puzzle be solved from the list again, and none loses its coins.
TEST_F(SkippedSolveStops, AKillAtAnyCommitPointCountsTheCoinsOnce) {
  restoreBase();
  relaunch();
  int total = 0;
  plat::io::setCommitHook([&](const std::string&, plat::io::CommitPoint) { ++total; });
  ASSERT_TRUE(solveTheSkippedPuzzle());
  plat::io::setCommitHook(nullptr);
  ASSERT_EQ(coins(), baseCoins_ + kCoins);
  ASSERT_GT(total, 2);

  for (int stop = 1; stop <= total; ++stop) {
    SCOPED_TRACE("killed at commit point " + std::to_string(stop) + " of " + std::to_string(total));
    restoreBase();
    ASSERT_TRUE(qptest::killedAtCommitPoint(
        stop, [&] { relaunch(); }, [&] { solveTheSkippedPuzzle(); }));
    relaunch();
    EXPECT_EQ(fileText("ruvud_counter.txt").find("paidskipped"), std::string::npos)
        << "the start finishes what a mark stands for";
    const bool listed = a().contentMgr->returnWhetherThisInSkippedList(kSkipped);
    if (listed) {
      ASSERT_TRUE(solveTheSkippedPuzzle()) << "the player solves it from the list again";
    }
    EXPECT_EQ(coins(), baseCoins_ + kCoins) << (listed ? "solved a second time" : "solved once");
    EXPECT_TRUE(a().contentMgr->returnSkippedPuzzles().empty());
    EXPECT_EQ(completed(), kSkipped) << "an out-of-order solve adds no level";
    if (HasFailure()) break;
  }
}

}  // namespace
