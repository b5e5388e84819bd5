// The game scene against the stores: the solve's one counter write with the count and the coins,
// and the status bar through the skip path.
#include "frame/arrayUtils.h"
#include "frame/globalHolder.h"
#include "platform/io/files.h"
#include "play/contentMgr.h"
#include "play/gamescreen_fixture.h"
#include "ui/statusBar.h"

namespace {

using qptest::GameSceneTest;

std::string drawnLevel(qp::Gamescreen* s) {
  qp::StatusBar* b = s ? s->statusBar() : nullptr;
  return b && b->levelText ? b->levelText->text() : std::string("(no bar)");
}

// The next puzzle is built in the same scene; one that starts a tutorial (puzzle 3) skips the
// start of play that would otherwise redraw the bar.
struct SkipBarCase {
  int completedBefore;
  const char* before;
  const char* after;
};
class SkipBar : public GameSceneTest, public ::testing::WithParamInterface<SkipBarCase> {};

TEST_P(SkipBar, TheBarShowsTheNextPuzzlesLevel) {
  const SkipBarCase& c = GetParam();
  quiet();
  completeUpTo(c.completedBefore);
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(drawnLevel(s), c.before);
  s->showSkippingIconAlert();
  ASSERT_TRUE(tapIconAlertButton(1));
  f.advance(1600);
  ASSERT_EQ(std::stoi(s->puzzleInfo->numberstring), c.completedBefore + 2);
  EXPECT_EQ(drawnLevel(s), c.after);
}

INSTANTIATE_TEST_SUITE_P(Skip, SkipBar,
                         ::testing::Values(SkipBarCase{6, "7", "8"}, SkipBarCase{1, "2", "3"}));

// The count and the coins go into one counter write: no stop can keep one without the other.
TEST_F(GameSceneTest, ASolveStoresItsCountAndItsCoinsInOneCounterWrite) {
  struct Case {
    int level;
    int coins;
  };
  for (const Case& c : {Case{7, 2}, Case{50, 3}}) {
    SCOPED_TRACE(c.level);
    quiet();
    a().contentMgr->writeMainLevelCounter(c.level - 1, 40);
    a().contentMgr->recordLevelCompleted("main", qp::padLeadCharacters("0", 5, c.level - 1));
    a().contentMgr->writeMainLevelCounter(c.level - 1, 40);
    qp::Gamescreen* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->puzzleInfo->levelnumber, c.level);
    int counterWrites = 0;
    plat::io::setCommitHook([&](const std::string& path, plat::io::CommitPoint p) {
      if (p == plat::io::CommitPoint::afterRename && path.find("ruvud_counter.txt") != std::string::npos)
        ++counterWrites;
    });
    ASSERT_TRUE(solve());
    f.advance(2000);  // the end-of-puzzle dialogue built and its coins landed
    plat::io::setCommitHook(nullptr);
    EXPECT_EQ(counterWrites, 1);
    EXPECT_EQ(completed(), c.level);
    EXPECT_EQ(coins(), 40 + c.coins);
    EXPECT_EQ(s->statusBar()->coinText->text(), std::to_string(40 + c.coins));
    ASSERT_TRUE(pressContinue());
    s->statusBarClickedBack();
    ASSERT_TRUE(settledIn("landingscreen"));
  }
}

}  // namespace
