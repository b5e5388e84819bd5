// The page swiper: the release rule's worked values and boundaries, the drag through real
// touches, and page 1 standing on the mask's centre inside the panel on either screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "menus/di_privacy.h"
#include "menus/menus_fixture.h"
#include "menus/pageSwiper.h"
#include "platform/platform.h"

namespace {

using K = qp::SwipeRelease::Kind;

// A page change lasts as long as the rest of the way needs at the drag's speed: -300 in 150 ms is
// 2 units per ms, so the 220 left of 520 take 110 ms. Over 1500 ms the same sum gives 1100, held
// to 750. At -400 the 120 left take 240 ms whether dt is 5000 or 0, so the drag's own time no
// longer counts there, and -500 and -700 both take 50.
TEST(SwipeRelease, WorkedValuesFromRestOnPageOneOfFive) {
  const qp::SwipeGeometry g{124, 520, 5};
  struct Case {
    float dx;
    double dt;
    K kind;
    double ms;
  };
  // dx is what the strip moved; a drag right on page 1 is held at the end, dx = 0.
  const std::vector<Case> cases{
      {0, 500, K::SnapBack, 0},        {-9, 500, K::SnapBack, 0},        {-9.99f, 1, K::SnapBack, 0},
      {-10, 500, K::SlideBack, 250},   {-39, 500, K::SlideBack, 250},    {-40, 20, K::NextHigher, 240},
      {-300, 150, K::NextHigher, 110}, {-300, 1500, K::NextHigher, 750}, {-400, 5000, K::NextHigher, 240},
      {-500, 10, K::NextHigher, 50},   {-700, 10, K::NextHigher, 50},    {-300, 0, K::NextHigher, 0},
      {-300, -5, K::NextHigher, 0},    {-400, 0, K::NextHigher, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dx " + std::to_string(c.dx) + " dt " + std::to_string(c.dt));
    const qp::SwipeRelease r = qp::swipeReleaseFor(c.dx, c.dt, g.pageMaxX + c.dx, g.pageMaxX, 1, g);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_DOUBLE_EQ(r.ms, c.ms);
    // A change of page aims one spaceX to the left, 124 - 520 = -396; both ways of going back aim
    // at page 1's own 124.
    EXPECT_FLOAT_EQ(r.x, c.kind == K::NextHigher ? g.pageMaxX - g.spaceX : g.pageMaxX);
  }
}

TEST(SwipeRelease, RightGoesToThePreviousPageAndTheEndsHoldTheirPage) {
  const qp::SwipeGeometry g{124, 520, 5};
  // Page 3 rests at 124 - 1040 = -916. Let go at -616, 220 units remain to page 2's place at -396,
  // which is 110 ms at the drag's 2 units per ms.
  const float page3 = g.pageMaxX - 2 * g.spaceX;
  qp::SwipeRelease r = qp::swipeReleaseFor(300, 150, page3 + 300, page3, 3, g);
  EXPECT_EQ(r.kind, K::PreviousLower);
  EXPECT_FLOAT_EQ(r.x, g.pageMaxX - g.spaceX);
  EXPECT_DOUBLE_EQ(r.ms, 110);
  // A displacement towards a page that does not exist (a caller's stray value) goes back.
  const float last = g.pageMaxX - 4 * g.spaceX;
  // -60 is past the 40 that turned the page on page 1, so going back here comes from standing on
  // page 5 of 5.
  r = qp::swipeReleaseFor(-60, 100, last - 60, last, 5, g);
  EXPECT_EQ(r.kind, K::SlideBack);
  EXPECT_FLOAT_EQ(r.x, last);
}

class PagerOnScreen : public qptest::MenuSceneTest {
 protected:
  // ms passes between Began and Moved and so sets the speed the release is judged by; Ended
  // repeats the last position, so it adds no displacement.
  void drag(float fromX, float toX, float y, double ms) {
    plat::Input& in = f.plat().input;
    in.touch(plat::TouchPhase::Began, fromX, y);
    f.frames(1);
    f.advance(ms);
    in.touch(plat::TouchPhase::Moved, toX, y);
    f.frames(1);
    in.touch(plat::TouchPhase::Ended, toX, y);
    f.frames(1);
  }
};

TEST_F(PagerOnScreen, PageOneStandsOnTheMaskCentreInsideThePanel) {
  for (const char* notch : {"false", "true"}) {
    SCOPED_TRACE(std::string("notch ") + notch);
    a().GBL->set("iPhoneX", notch);
    a().prefObject->setPref("isEurope", false);
    ASSERT_TRUE(enterScene(qp::DiPrivacy::kName));
    auto* holder = dynamic_cast<plat::Group*>(find("privacy_holder"));
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->mask(), nullptr) << "the mask image loads";
    // The mask's centre is kept in the holder's coordinates, so it is brought to the stage before
    // it is compared with the page's bounds.
    const auto [mx, my] = toStage(holder, holder->maskX, holder->maskY);
    const plat::Bounds p = bounds("privacy_page_1"), panel = bounds("privacy_panel");
    EXPECT_NEAR((p.xMin + p.xMax) / 2, mx, 0.5);
    EXPECT_NEAR((p.yMin + p.yMax) / 2, my, 0.5);
    EXPECT_GE(p.xMin, panel.xMin);
    EXPECT_LE(p.xMax, panel.xMax);
    EXPECT_GE(p.yMin, panel.yMin);
    EXPECT_LE(p.yMax, panel.yMax);
    EXPECT_FLOAT_EQ(bounds("privacy_page_2").xMin, p.xMax) << "page 2 waits beside it, under the mask";
  }
}

TEST_F(PagerOnScreen, ASwipeLeftSettlesOnTheNextPageAndRightOnPageOneMovesNothing) {
  // Outside the EU no covers or first alert come up over the pages, so the pager can be dragged at
  // once.
  a().prefObject->setPref("isEurope", false);
  ASSERT_TRUE(enterScene(qp::DiPrivacy::kName));
  auto* s = dynamic_cast<qp::DiPrivacy*>(f.plat().scenes.current());
  ASSERT_NE(s, nullptr);
  const float x0 = s->pager.stripX();
  drag(300, 600, 300, 200);  // right on page 1
  EXPECT_EQ(s->pager.pageMoveStatus, "none");
  EXPECT_FLOAT_EQ(s->pager.stripX(), x0);
  for (int page = 2; page <= 3; ++page) {
    drag(600, 300, 300, 150);
    EXPECT_EQ(s->pager.pageMoveStatus, "sliding");
    // 800 ms is longer than 750, the longest slide in the table above, so the strip has arrived
    // before its place is read.
    f.advance(800);
    f.frames(1);
    EXPECT_EQ(s->pager.pageShowing, page);
    EXPECT_FLOAT_EQ(s->pager.stripX(), x0 - float(page - 1) * s->pager.spaceX);
    const plat::Bounds shownPage = bounds("privacy_page_" + std::to_string(page));
    const plat::Bounds panel = bounds("privacy_panel");
    EXPECT_NEAR((shownPage.xMin + shownPage.xMax) / 2, (panel.xMin + panel.xMax) / 2, 0.5);
  }
  drag(600, 300, 300, 150);  // left on the last page
  EXPECT_EQ(s->pager.pageShowing, 3);
  EXPECT_EQ(s->pager.pageMoveStatus, "none");
}

}  // namespace
