// The status bar through the skip path: the level drawn during the next puzzle.
#include "frame/globalHolder.h"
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

}  // namespace
