// The vertical scrolling view: drag with capture, clamped ends, content height, hand-over.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/display/scroll_view.h"
#include "platform/input/input.h"
#include "platform/platform.h"

namespace {

using plat::TouchPhase;

class ScrollViewTest : public CoreTest {
 protected:
  // A 300 x 400 view at (100, 200) holding 20 rows of 50 points: 1000 high, scrolls 600.
  ScrollViewTest() {
    plat::ScrollViewOptions o;
    o.left = 100;
    o.top = 200;
    o.width = 300;
    o.height = 400;
    o.backgroundColor = plat::Color{0, 0, 0, 0.8f};
    view = plat::ScrollView::create(stage(), p.input, nullptr, o);
    for (int i = 0; i < 20; ++i) {
      auto* r = stage().newRect(view->content(), 0, float(50 * i), 300, 50);
      r->anchorX = r->anchorY = 0;
    }
  }
  void drag(float x, float y0, float y1, int steps = 4) {
    touch(TouchPhase::Began, x, y0);
    for (int i = 1; i <= steps; ++i) touch(TouchPhase::Moved, x, y0 + (y1 - y0) * float(i) / float(steps));
    touch(TouchPhase::Ended, x, y1);
  }
  plat::ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, ContentHeightComesFromTheChildrenUnlessSet) {
  EXPECT_FLOAT_EQ(view->contentHeight(), 1000);
  EXPECT_FLOAT_EQ(view->maxScroll(), 600);
  view->setContentHeight(450);
  EXPECT_FLOAT_EQ(view->maxScroll(), 50);
  view->setContentHeight(100);  // shorter than the view: nothing to scroll
  EXPECT_FLOAT_EQ(view->maxScroll(), 0);
  view->setContentHeight(-1);
  EXPECT_FLOAT_EQ(view->contentHeight(), 1000);
  view->setContentHeight(NAN);
  EXPECT_FLOAT_EQ(view->contentHeight(), 1000);
}

TEST_F(ScrollViewTest, DraggingMovesTheContentWithTheFingerAndIsClampedAtBothEnds) {
  struct Case {
    float startScroll, fromY, toY, expected;
  };
  const std::vector<Case> cases = {
      {0, 500, 300, 200},    // up by 200: content scrolls down by 200
      {300, 300, 400, 200},  // down by 100
      {0, 300, 500, 0},      // past the top: stays at 0
      {500, 550, 210, 600},  // past the bottom: stays at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startScroll << ": " << c.fromY << " -> " << c.toY);
    view->scrollTo(c.startScroll);
    drag(250, c.fromY, c.toY);
    EXPECT_FLOAT_EQ(view->scrollY(), c.expected);
    EXPECT_FLOAT_EQ(view->content()->y, -c.expected);
    EXPECT_FALSE(view->dragging());
  }
}

TEST_F(ScrollViewTest, ADragGoesOnOutsideTheBoxOnceCaptured) {
  touch(TouchPhase::Began, 250, 580);
  EXPECT_EQ(p.input.focus(), view);
  touch(TouchPhase::Moved, 250, 380);
  touch(TouchPhase::Moved, 700, 100);  // far outside the view
  EXPECT_FLOAT_EQ(view->scrollY(), 480);
  touch(TouchPhase::Ended, 700, 100);
  EXPECT_EQ(p.input.focus(), nullptr);
  EXPECT_FLOAT_EQ(view->scrollY(), 480);
  // A later touch that starts outside does not drag.
  touch(TouchPhase::Began, 50, 500);
  touch(TouchPhase::Moved, 50, 100);
  touch(TouchPhase::Ended, 50, 100);
  EXPECT_FLOAT_EQ(view->scrollY(), 480);
}

TEST_F(ScrollViewTest, ScrollToTheEndsAndClampedPositions) {
  std::vector<float> heard;
  view->onScroll = [&](float y) { heard.push_back(y); };
  view->scrollToBottom();
  EXPECT_FLOAT_EQ(view->scrollY(), 600);
  EXPECT_TRUE(view->atBottom());
  view->scrollToBottom();  // no change, no call
  view->scrollTo(-50);
  EXPECT_FLOAT_EQ(view->scrollY(), 0);
  view->scrollTo(1e9f);
  EXPECT_FLOAT_EQ(view->scrollY(), 600);
  view->scrollTo(NAN);
  EXPECT_FLOAT_EQ(view->scrollY(), 0);
  view->scrollToTop();
  EXPECT_EQ(heard, (std::vector<float>{600, 0, 600, 0}));

  // Content added later moves the bottom; a shorter fixed height pulls the view back.
  auto* r = stage().newRect(view->content(), 0, 1000, 300, 200);
  r->anchorX = r->anchorY = 0;
  view->scrollToBottom();
  EXPECT_FLOAT_EQ(view->scrollY(), 800);
  view->setContentHeight(500);
  EXPECT_FLOAT_EQ(view->scrollY(), 100);
}

TEST_F(ScrollViewTest, OnlyTheBoxTakesTouchesAndHidesWhatLiesOutsideIt) {
  // Row 12 (600..650 in the content) lies below the box at the top position.
  auto* row = static_cast<plat::DisplayObject*>(view->content()->child(12));
  int rowTouches = 0;
  row->onTouch = [&](const plat::TouchEvent& e) {
    rowTouches += e.phase == TouchPhase::Began;
    return true;
  };
  tap(250, 200 + 625);  // below the box: the row is clipped away
  EXPECT_EQ(rowTouches, 0);
  view->scrollTo(400);  // now the row sits at 200..250 in the box
  tap(250, 200 + 225);
  EXPECT_EQ(rowTouches, 1);
  // Outside the box (left of it) nothing of the view is hit.
  EXPECT_TRUE(p.input.hitTest(50, 400).empty());
}

TEST_F(ScrollViewTest, AControlInsideHandsItsTouchOverWhenItTurnsIntoADrag) {
  auto* row = view->content()->child(2);  // 100..150 in the content: 300..350 on the stage
  int presses = 0;
  row->onTouch = [&](const plat::TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
      ++presses;
      p.input.setFocus(e.target);
      return true;
    }
    if (e.phase == TouchPhase::Moved && std::fabs(e.y - e.yStart) > 10) return view->takeFocus(e);
    return true;
  };
  touch(TouchPhase::Began, 250, 330);
  EXPECT_EQ(p.input.focus(), row);
  touch(TouchPhase::Moved, 250, 325);  // a small move stays with the control
  EXPECT_FLOAT_EQ(view->scrollY(), 0);
  touch(TouchPhase::Moved, 250, 230);  // the drag: the view takes over, from where the touch began
  EXPECT_EQ(p.input.focus(), view);
  EXPECT_FLOAT_EQ(view->scrollY(), 100);
  touch(TouchPhase::Moved, 250, 130);
  touch(TouchPhase::Ended, 250, 130);
  EXPECT_FLOAT_EQ(view->scrollY(), 200);
  EXPECT_EQ(presses, 1);
}

TEST_F(ScrollViewTest, RemovedMidDragItIsHeardFromNoMore) {
  touch(TouchPhase::Began, 250, 500);
  plat::Watch w = view->watch();
  view->removeSelf();
  touch(TouchPhase::Moved, 250, 300);
  touch(TouchPhase::Ended, 250, 300);
  EXPECT_FALSE(w.alive());
  EXPECT_EQ(p.input.focus(), nullptr);
}

TEST_F(ScrollViewTest, ATransparentViewStillTakesTouchesOverItsWholeBox) {
  plat::ScrollViewOptions o;
  o.width = 200;
  o.height = 200;
  auto* bare = plat::ScrollView::create(stage(), p.input, nullptr, o);
  auto* r = stage().newRect(bare->content(), 0, 0, 200, 50);
  r->anchorX = r->anchorY = 0;
  bare->setContentHeight(600);
  touch(TouchPhase::Began, 100, 180);  // on no row, only the clear background
  touch(TouchPhase::Moved, 100, 30);
  touch(TouchPhase::Ended, 100, 30);
  EXPECT_FLOAT_EQ(bare->scrollY(), 150);
}

TEST_F(ScrollViewTest, BuiltIntoARemovedGroupItGoesWithIt) {
  plat::Group* g = stage().newGroup(nullptr);
  g->removeSelf();
  plat::ScrollViewOptions o;
  o.width = o.height = 100;
  auto* orphan = plat::ScrollView::create(stage(), p.input, g, o);
  plat::Watch w = orphan->watch();
  EXPECT_FALSE(w.alive());
  EXPECT_EQ(g->numChildren(), 0);
  frames(1);  // freed with the frame's end; ASan sees to the rest
}

}  // namespace
