#include "ui/bezierMover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/display/stage.h"
#include "platform/system/log.h"
#include "support/harness.h"

namespace {

using qp::BezierMover;
using qp::BezPoint;

void expectNear(const BezPoint& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

// ---------------------------------------------------------------- the curves, as pure functions

// From (100, 200) to (400, 800) with a bend of 60. At t = 0.5 a cubic curve stands at
// (P0 + 3 P1 + 3 P2 + P3) / 8, so the four bowed curves sit 0.75 * 60 = 45 points off the
// straight line's middle (250, 500), and the two slanted ones are worked out from their points.
TEST(BezierMoverCurves, SevenNamedCurvesAtStartMiddleAndEnd) {
  struct Case {
    const char* curve;
    double midX, midY;
  } cases[] = {
      {"straight", 250, 500}, {"left", 205, 500},       {"right", 295, 500},     {"up", 250, 455},
      {"down", 250, 545},     {"up_right", 362.5, 455}, {"up_left", 137.5, 455},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.curve);
    auto curve = BezierMover::curveNamed(c.curve, 100, 200, 400, 800, 60);
    ASSERT_TRUE(curve.has_value());
    expectNear(BezierMover::returnBezierPoint(*curve, 0), 100, 200);
    expectNear(BezierMover::returnBezierPoint(*curve, 0.5), c.midX, c.midY);
    // The end is exact, not merely close.
    EXPECT_EQ(BezierMover::returnBezierPoint(*curve, 1), (BezPoint{400, 800}));
  }
}

TEST(BezierMoverCurves, StraightMovesAtEvenSpeedAndIgnoresTheBend) {
  auto a = *BezierMover::curveNamed("straight", 100, 200, 400, 800, 0);
  auto b = *BezierMover::curveNamed("straight", 100, 200, 400, 800, 150);
  for (double t : {0.1, 0.25, 0.5, 0.75, 0.9}) {
    SCOPED_TRACE(t);
    expectNear(BezierMover::returnBezierPoint(a, t), 100 + 300 * t, 200 + 600 * t);
    EXPECT_EQ(BezierMover::returnBezierPoint(a, t), BezierMover::returnBezierPoint(b, t));
  }
}

TEST(BezierMoverCurves, LeftBendOf80PassesSixtyPointsBesideTheMiddle) {
  auto c = *BezierMover::curveNamed("left", 0, 0, 0, 400, 80);
  expectNear(BezierMover::returnBezierPoint(c, 0.5), -60, 200);
}

TEST(BezierMoverCurves, ShareOneOrMoreGivesExactlyTheEndPoint) {
  // A curve whose polynomial overshoots past t = 1 (it would keep going left and up).
  auto c = *BezierMover::curveNamed("up_left", 10, 20, 310, 620, 200);
  for (double t : {1.0, 1.2, 7.0, std::numeric_limits<double>::infinity()})
    EXPECT_EQ(BezierMover::returnBezierPoint(c, t), (BezPoint{310, 620})) << t;
  const BezPoint near = BezierMover::returnBezierPoint(c, 0.999);
  EXPECT_NE(near, (BezPoint{310, 620}));
  EXPECT_NEAR(near.x, 310, 1.5);
}

TEST(BezierMoverCurves, ArrayHoldsThePointsThenTheCoefficients) {
  // P0 (0, 0), P1 (100, 0), P2 (200, 0), P3 (300, 30): cx 300, bx 0, ax 0; cy 0, by 0, ay 30.
  auto a = BezierMover::returnBezierArray(0, 0, 100, 0, 200, 0, 300, 30);
  qp::BezArray want{0, 0, 100, 0, 200, 0, 300, 30, 0, 30, 0, 0, 300, 0};
  EXPECT_EQ(a, want);
}

TEST(BezierMoverCurves, ShareOfTimeNeverDividesByZero) {
  struct Case {
    double elapsed, duration, share;
  } cases[] = {
      {0, 500, 1.0 / 500},  // at least 1 ms has passed at the first frame
      {250, 500, 0.5},      // in proportion to the clock, no easing
      {500, 500, 1},        // arrival
      {900, 500, 1.8},      // late frame: past the end
      {0, 0, 1},            // a move of no time ends at its first frame
      {16, 0, 1},          {5, -20, 1}, {5, std::numeric_limits<double>::quiet_NaN(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.elapsed) + " / " + std::to_string(c.duration));
    const double s = BezierMover::shareOfTime(c.elapsed, c.duration);
    EXPECT_TRUE(std::isfinite(s));
    EXPECT_DOUBLE_EQ(s, c.share);
  }
}

// ---------------------------------------------------------------- the mover on the loop

// An object that hears its arrival, and may own (and free) the mover like the hand cursor does.
struct Catcher : plat::Group, qp::BezierMoverClient {
  explicit Catcher(plat::Stage* s) : plat::Group(s) {}
  void endBezier(const std::any& params) override {
    ++calls;
    got = params;
    atX = x;
    atY = y;
    mover.reset();
  }
  int calls = 0;
  std::any got;
  float atX = 0, atY = 0;
  std::unique_ptr<BezierMover> mover;
};

class BezierMoverLoop : public ::testing::Test {
 protected:
  BezierMoverLoop() : h(opts()) {}
  static qptest::Harness::Options opts() {
    qptest::Harness::Options o;
    o.realText = false;
    return o;
  }
  Catcher* newCatcher() {
    return static_cast<Catcher*>(h.stage().content().insert(std::make_unique<Catcher>(&h.stage())));
  }
  qptest::Harness h;
};

TEST_F(BezierMoverLoop, PlainObjectFollowsTheClockThenTheMoverRemovesItself) {
  auto* rect = h.stage().newRect(nullptr, 7, 7, 10, 10);
  BezierMover m(rect, 42);
  m.setBezierVariables("straight", 0, 0, 600, 300);
  m.startParentMoving(600);
  EXPECT_EQ(rect->x, 0);  // put at the start at once
  EXPECT_EQ(rect->y, 0);
  EXPECT_TRUE(m.running());

  h.advance(300);  // 18 frames, exactly half the time
  EXPECT_NEAR(rect->x, 300, 1e-3);
  EXPECT_NEAR(rect->y, 150, 1e-3);
  EXPECT_NEAR(m.percent(), 0.5, 1e-9);

  h.advance(300);
  EXPECT_EQ(rect->x, 600);
  EXPECT_EQ(rect->y, 300);
  EXPECT_FALSE(m.running());
  EXPECT_TRUE(m.removed());
  EXPECT_EQ(m.parentObject(), nullptr);
  EXPECT_FALSE(m.bezArray().has_value());
  EXPECT_FALSE(m.callBackParams().has_value());

  rect->x = 5;
  h.advance(100);
  EXPECT_EQ(rect->x, 5);  // nothing steps it any more
}

TEST_F(BezierMoverLoop, ClientGetsItsParamsBackOnceAtTheEndPoint) {
  auto* c = newCatcher();
  c->mover = std::make_unique<BezierMover>(c, std::string("tap-then-rest"));
  c->mover->setBezierVariables("down", 50, 60, 250, 460, 100);
  c->mover->startParentMoving(400);
  h.advance(383);
  EXPECT_EQ(c->calls, 0);
  h.advance(17);
  ASSERT_EQ(c->calls, 1);
  EXPECT_EQ(std::any_cast<std::string>(c->got), "tap-then-rest");
  EXPECT_EQ(c->atX, 250);
  EXPECT_EQ(c->atY, 460);
  EXPECT_EQ(c->mover, nullptr);  // freed inside its own arrival call
  h.advance(500);
  EXPECT_EQ(c->calls, 1);
}

TEST_F(BezierMoverLoop, DurationZeroEndsAtTheFirstFrame) {
  for (double ms : {0.0, -50.0}) {
    SCOPED_TRACE(ms);
    auto* c = newCatcher();
    c->mover = std::make_unique<BezierMover>(c, 1);
    c->mover->setBezierVariables("left", 10, 10, 90, 30, 40);
    c->mover->startParentMoving(ms);
    EXPECT_EQ(c->calls, 0);
    h.frames(1);
    EXPECT_EQ(c->calls, 1);
    EXPECT_EQ(c->x, 90);
    EXPECT_EQ(c->y, 30);
  }
}

TEST_F(BezierMoverLoop, SeveralMoversRunEachOnItsOwnClock) {
  auto* a = newCatcher();
  auto* b = newCatcher();
  a->mover = std::make_unique<BezierMover>(a, 1);
  a->mover->setBezierVariables("straight", 0, 0, 100, 0);
  a->mover->startParentMoving(200);
  h.advance(100);
  b->mover = std::make_unique<BezierMover>(b, 2);
  b->mover->setBezierVariables("right", 0, 500, 0, 100, 30);
  b->mover->startParentMoving(500);
  h.advance(100);
  EXPECT_EQ(a->calls, 1);
  EXPECT_EQ(std::any_cast<int>(a->got), 1);
  EXPECT_EQ(b->calls, 0);
  // A fifth of the time: a fifth of the way down, and 30 * 3 t (1 - t) = 14.4 out to the right.
  EXPECT_NEAR(b->y, 420, 1e-3);
  EXPECT_NEAR(b->x, 14.4, 1e-3);
  h.advance(400);
  EXPECT_EQ(b->calls, 1);
  EXPECT_EQ(std::any_cast<int>(b->got), 2);
  EXPECT_EQ(b->y, 100);
  EXPECT_EQ(a->x, 100);  // a stays where it arrived
}

TEST_F(BezierMoverLoop, ObjectRemovedMidMoveStopsTheStep) {
  auto* rect = h.stage().newRect(nullptr, 0, 0, 10, 10);
  BezierMover m(rect, {});
  m.setBezierVariables("right", 0, 0, 0, 300, 50);
  m.startParentMoving(500);
  h.advance(100);
  rect->removeSelf();
  h.advance(100);
  EXPECT_FALSE(m.running());
  EXPECT_EQ(m.parentObject(), nullptr);
}

TEST_F(BezierMoverLoop, MoverFreedMidMoveIsNeverSteppedAgain) {
  auto* c = newCatcher();
  c->mover = std::make_unique<BezierMover>(c, 1);
  c->mover->setBezierVariables("straight", 0, 0, 100, 100);
  c->mover->startParentMoving(300);
  const plat::ListenerId id = c->mover->frameListener();
  h.advance(100);
  c->mover.reset();
  const float x = c->x;
  h.advance(400);
  EXPECT_EQ(c->calls, 0);
  EXPECT_EQ(c->x, x);
  EXPECT_FALSE(h.rt().removeFrameListener(id));  // already gone from the loop
}

TEST_F(BezierMoverLoop, RemoveMidMoveLeavesTheObjectWhereItIs) {
  auto* c = newCatcher();
  BezierMover m(c, 1);
  m.setBezierVariables("straight", 0, 0, 100, 0);
  m.startParentMoving(200);
  h.advance(100);
  const plat::ListenerId id = m.frameListener();
  const plat::TimerId arrival = m.arrivalTimer();
  EXPECT_TRUE(h.rt().pending(arrival));
  m.remove();
  EXPECT_FALSE(h.rt().removeFrameListener(id));
  EXPECT_FALSE(h.rt().pending(arrival));
  const float x = c->x;
  h.advance(300);
  EXPECT_EQ(c->x, x);
  EXPECT_EQ(c->calls, 0);
  m.startParentMoving(100);  // a removed mover cannot be used again
  EXPECT_FALSE(m.running());
}

TEST_F(BezierMoverLoop, UnknownCurveOrNoCurveNeverMovesToAnUndefinedPlace) {
  plat::log::Capture log;
  auto* rect = h.stage().newRect(nullptr, 3, 4, 10, 10);
  BezierMover none(rect, {});
  none.startParentMoving(100);  // no curve yet
  EXPECT_FALSE(none.running());
  EXPECT_EQ(rect->x, 3);

  BezierMover m(rect, {});
  m.setBezierVariables("zigzag", 0, 0, 200, 100, 500);
  m.startParentMoving(200);
  h.advance(100);
  EXPECT_NEAR(rect->x, 100, 1e-3);  // straight, the bend ignored
  EXPECT_NEAR(rect->y, 50, 1e-3);
  h.advance(100);
  EXPECT_EQ(rect->x, 200);
  EXPECT_EQ(rect->y, 100);
  EXPECT_TRUE(log.contains("PROBLEM"));
}

}  // namespace
