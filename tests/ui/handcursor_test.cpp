#include "ui/handcursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/stage.h"
#include "platform/runtime/tween.h"
#include "support/harness.h"

namespace {

using qp::Handcursor;

class HandcursorTest : public ::testing::Test {
 protected:
  HandcursorTest() : h(opts()) {
    parent = h.stage().newGroup(nullptr);
    hand = Handcursor::create(parent);
  }
  static qptest::Harness::Options opts() {
    qptest::Harness::Options o;
    o.realText = false;
    return o;
  }
  // Steps frame by frame until pred holds; the time it took, or -1 after limitMs.
  template <class Pred>
  double until(Pred pred, double limitMs = 10000) {
    const double t0 = h.rt().now();
    while (!pred()) {
      if (h.rt().now() - t0 > limitMs) return -1;
      h.frames(1);
    }
    return h.rt().now() - t0;
  }
  void expectAt(float x, float y, float tol = 1e-3f) {
    EXPECT_NEAR(hand->x, x, tol);
    EXPECT_NEAR(hand->y, y, tol);
  }
  static constexpr double kFrame = 1000.0 / 60;

  qptest::Harness h;
  plat::Group* parent = nullptr;
  Handcursor* hand = nullptr;
};

// ---------------------------------------------------------------- build, show, hide

TEST_F(HandcursorTest, NewCursorIsHiddenParkedAtRestInItsParent) {
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->parent(), parent);
  EXPECT_EQ(hand->parentClip(), parent);
  EXPECT_FALSE(hand->isVisible);
  expectAt(-200, -200);
  EXPECT_EQ(hand->rotation, 0);
  ASSERT_NE(hand->clip(), nullptr);
  ASSERT_EQ(hand->clip()->numFrames(), 4);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    auto* img = hand->clip()->image(i);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->path(), "gfx/misc/handcursor_" + std::to_string(i) + ".png");
    EXPECT_EQ(img->isVisible, i == 1);  // one image at a time, the hand at rest
    EXPECT_TRUE(img->found());
  }
  EXPECT_FALSE(hand->isCircling() || hand->isTapping() || hand->isMoving());
}

TEST_F(HandcursorTest, ImagesTakeTheAnchorModeInForceWhenBuilt) {
  h.stage().setDefaultAnchorTopLeft(true);
  auto* topLeft = Handcursor::create(parent);
  h.stage().setDefaultAnchorTopLeft(false);
  EXPECT_EQ(topLeft->clip()->image(1)->anchorX, 0);
  EXPECT_EQ(hand->clip()->image(1)->anchorX, 0.5f);  // built in the centre mode: the point is the centre
}

TEST_F(HandcursorTest, ShowPlacesInFrontWithRotationZeroAndDefaultsToTheCanvasMiddle) {
  h.stage().newRect(parent, 0, 0, 5, 5);  // a sibling built after the cursor
  hand->rotation = 115;
  hand->show(120, 340, 2);
  expectAt(120, 340);
  EXPECT_TRUE(hand->isVisible);
  EXPECT_EQ(hand->rotation, 0);
  EXPECT_EQ(hand->shownFrame(), 2);
  EXPECT_EQ(parent->child(parent->numChildren() - 1), hand);

  hand->show();
  expectAt(384, 512);

  hand->rotation = 290;
  hand->hide();
  EXPECT_FALSE(hand->isVisible);
  EXPECT_EQ(hand->rotation, 0);
  EXPECT_EQ(hand->shownFrame(), 1);
  expectAt(-200, -200);
}

// ---------------------------------------------------------------- circling

TEST_F(HandcursorTest, CircleOffsetsGoAroundCounterClockwiseOnTheScreen) {
  const auto& a = hand->circleArray();
  ASSERT_EQ(a.size(), 72u);
  auto near = [](const qp::BezPoint& p, double x, double y) {
    return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9;
  };
  EXPECT_TRUE(near(a[0], 0, 24));    // below the centre (y grows downwards)
  EXPECT_TRUE(near(a[18], 24, 0));   // then right
  EXPECT_TRUE(near(a[36], 0, -24));  // above
  EXPECT_TRUE(near(a[54], -24, 0));  // left
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(std::hypot(a[i].x, a[i].y), 24, 1e-9);
    const auto& b = a[(i + 1) % a.size()];
    // Every step turns the same way, by 5 degrees: 24 * 24 * sin(5 deg) = 50.2.
    EXPECT_NEAR(a[i].y * b.x - a[i].x * b.y, 24 * 24 * std::sin(5 * M_PI / 180), 1e-6);
  }
}

TEST_F(HandcursorTest, CircleStepsAtItsPaceAndWrapsAfter72) {
  struct Case {
    bool fast;
    double stepMs;
  } cases[] = {{false, 50}, {true, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fast ? "fast" : "slow");
    hand->show(300, 400, 1);
    if (c.fast)
      hand->beginFastCursorCircle(300, 400);
    else
      hand->beginCursorCircle(300, 400);
    EXPECT_EQ(hand->circleCounter(), 1);
    expectAt(300, 424);  // 24 points below the centre at once

    // Every position on the way is the centre plus the offset of the present step.
    std::vector<int> counters;
    const double t18 = until([&] {
      const auto& off = hand->circleArray()[size_t(hand->circleCounter() - 1)];
      EXPECT_NEAR(hand->x, 300 + off.x, 1e-3);
      EXPECT_NEAR(hand->y, 400 + off.y, 1e-3);
      return hand->circleCounter() == 19;
    });
    EXPECT_GE(t18, 18 * c.stepMs - 1e-6);
    EXPECT_LT(t18, 18 * c.stepMs + kFrame);
    expectAt(324, 400);  // after 18 steps: 24 points to the right

    const double lap = until([&] { return hand->circleCounter() == 1; });
    EXPECT_NEAR(t18 + lap, 72 * c.stepMs, kFrame);  // 3600 ms slow, 2160 ms fast
    expectAt(300, 424);
    EXPECT_TRUE(hand->isCircling());
    EXPECT_EQ(hand->shownFrame(), 1);
  }
}

TEST_F(HandcursorTest, CircleBegunDuringATapEndsTheTapAndKeepsThePressedImage) {
  hand->show(100, 100, 1);
  hand->startClick(500);
  EXPECT_EQ(hand->shownFrame(), 2);
  hand->beginCursorCircle(200, 200);
  EXPECT_FALSE(hand->isTapping());
  h.advance(1000);
  EXPECT_EQ(hand->shownFrame(), 2);
  EXPECT_TRUE(hand->isCircling());
}

TEST_F(HandcursorTest, HiddenCursorKeepsCirclingUntilTheCircleIsKilled) {
  hand->show(300, 300, 1);
  hand->beginFastCursorCircle(300, 300);
  hand->hide();
  expectAt(-200, -200);
  h.advance(100);
  EXPECT_FALSE(hand->isVisible);
  EXPECT_NEAR(std::hypot(hand->x - 300, hand->y - 300), 24, 1e-3);  // back on its circle, unseen

  hand->killCircleTimerIfExists();
  const float x = hand->x, y = hand->y;
  h.advance(500);
  expectAt(x, y);  // stays at its last circle point
  EXPECT_FALSE(hand->isCircling());
}

// ---------------------------------------------------------------- tapping

TEST_F(HandcursorTest, TapShowsThePressingImageForItsTime) {
  hand->show(100, 100, 1);
  hand->beginCursorCircle(100, 100);
  hand->startClick(300);
  EXPECT_FALSE(hand->isCircling());  // a tap stops the circle
  const double t = until([&] { return hand->shownFrame() == 1; });
  EXPECT_GE(t, 300 - 1e-6);
  EXPECT_LT(t, 300 + kFrame);
  EXPECT_FALSE(hand->isTapping());
}

// ---------------------------------------------------------------- moving

TEST_F(HandcursorTest, GoToEndsExactlyAtTheTargetAndTapsThere) {
  hand->show(100, 100, 1);
  hand->goTo(400, 700, 500, "down", 60, true, 700);
  EXPECT_TRUE(hand->isMoving());
  h.advance(250);
  // Halfway, bowed 45 points below the straight line's middle (250, 400).
  expectAt(250, 445, 1e-2f);
  EXPECT_EQ(hand->shownFrame(), 1);

  h.advance(250);
  expectAt(400, 700, 0);
  EXPECT_FALSE(hand->isMoving());
  EXPECT_EQ(hand->shownFrame(), 2);  // the tap starts on arrival
  const double t = until([&] { return hand->shownFrame() == 1; });
  EXPECT_NEAR(t, 700, kFrame);
  expectAt(400, 700, 0);

  // The next move starts from the new position.
  hand->goTo(100, 100, 600, "straight");
  h.frames(1);
  EXPECT_NEAR(hand->x, 400 - 300 * (kFrame / 600), 1e-2);
  h.advance(600);
  expectAt(100, 100, 0);
  EXPECT_EQ(hand->shownFrame(), 1);  // no tap asked for: at rest
}

TEST_F(HandcursorTest, GoToItsOwnPointStaysOrLoopsOutAndBack) {
  hand->show(300, 300, 1);
  hand->goTo(300, 300, 400, "straight", 0, true, 200);
  for (int i = 0; i < 23; ++i) {
    h.frames(1);
    expectAt(300, 300);
  }
  h.frames(1);  // 400 ms
  EXPECT_EQ(hand->shownFrame(), 2);

  hand->goTo(300, 300, 400, "left", 80, false);
  h.advance(200);
  expectAt(240, 300, 1e-2f);  // three quarters of the bend out to the left
  h.advance(200);
  expectAt(300, 300, 0);
}

TEST_F(HandcursorTest, GoToOfNoTimeArrivesAtTheNextFrameThenTaps) {
  hand->show(10, 20, 1);
  hand->goTo(500, 600, 0, "up", 100, true, 250);
  h.frames(1);
  expectAt(500, 600, 0);
  EXPECT_TRUE(std::isfinite(hand->x) && std::isfinite(hand->y));
  EXPECT_EQ(hand->shownFrame(), 2);
  EXPECT_NEAR(until([&] { return hand->shownFrame() == 1; }), 250, kFrame);
}

TEST_F(HandcursorTest, GoToDuringAMoveCancelsTheFirstMove) {
  hand->show(0, 0, 1);
  hand->goTo(600, 0, 1000, "straight", 0, true, 500);
  h.advance(300);
  const float px = hand->x, py = hand->y;
  hand->goTo(0, 600, 500, "straight");
  h.frames(1);
  // It starts from where it stood: one frame's worth of the new path away.
  EXPECT_NEAR(hand->x, px - px * (kFrame / 500), 1e-2);
  EXPECT_NEAR(hand->y, py + (600 - py) * (kFrame / 500), 1e-2);
  for (int i = 0; i < 120; ++i) {
    h.frames(1);
    EXPECT_EQ(hand->shownFrame(), 1);  // the first move's tap never comes
    EXPECT_FALSE(hand->x == 600 && hand->y == 0);
  }
  expectAt(0, 600, 0);
}

TEST_F(HandcursorTest, GoToWhileCirclingStartsFromTheLastCirclePoint) {
  hand->show(200, 200, 1);
  hand->beginCursorCircle(200, 200);
  h.advance(900);  // 18 steps: at (224, 200)
  hand->goTo(224, 600, 400, "straight");
  EXPECT_FALSE(hand->isCircling());
  h.advance(200);
  expectAt(224, 400, 1e-2f);
  h.advance(200);
  expectAt(224, 600, 0);
}

TEST_F(HandcursorTest, GoToDuringATapEndsTheTap) {
  hand->show(50, 50, 1);
  hand->startClick(1000);
  hand->goTo(150, 50, 300, "straight");
  EXPECT_FALSE(hand->isTapping());
  EXPECT_EQ(hand->shownFrame(), 1);
  h.advance(1200);
  EXPECT_EQ(hand->shownFrame(), 1);
}

// The letter board's scripted typing: each move starts when the previous move's time plus its
// tap time have passed; after the last one the cursor circles where it stopped.
TEST_F(HandcursorTest, ChainedMovesTapAtEachTargetInTurn) {
  struct Move {
    float x, y;
    double ms;
    const char* curve;
    double bend;
    bool click;
    double clickMs;
  };
  const std::vector<Move> moves = {{180, 800, 500, "straight", 0, true, 700},
                                   {320, 800, 600, "down", 60, true, 700},
                                   {460, 870, 600, "up", 60, true, 700},
                                   {460, 950, 700, "right", 70, false, 0}};
  hand->show(384, 512, 1);
  std::vector<std::pair<float, float>> tappedAt;
  std::function<void(size_t)> step = [&](size_t i) {
    if (i == moves.size()) {
      hand->beginCursorCircle(hand->x, hand->y);
      return;
    }
    const Move& m = moves[i];
    hand->goTo(m.x, m.y, m.ms, m.curve, m.bend, m.click, m.clickMs);
    h.rt().after(m.ms + m.clickMs, [&, i] { step(i + 1); });
  };
  step(0);
  bool wasPressed = false;
  for (int f = 0; f < 60 * 5; ++f) {
    h.frames(1);
    const bool pressed = hand->shownFrame() == 2;
    if (pressed && !wasPressed) tappedAt.emplace_back(hand->x, hand->y);
    wasPressed = pressed;
  }
  ASSERT_EQ(tappedAt.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(tappedAt[i].first, moves[i].x) << i;
    EXPECT_EQ(tappedAt[i].second, moves[i].y) << i;
  }
  EXPECT_TRUE(hand->isCircling());
  EXPECT_NEAR(std::hypot(hand->x - 460, hand->y - 950), 24, 1e-3);
  EXPECT_EQ(hand->shownFrame(), 1);
}

// A caller's timer armed before the move, for the move's end time, fires ahead of the move's own
// last step in that frame; the next move must still start from the target.
TEST_F(HandcursorTest, MoveWhoseTimeIsUpCountsAsArrivedForTheNextMove) {
  hand->show(0, 0, 1);
  float startX = -1, startY = -1;
  h.rt().after(500, [&] {
    hand->goTo(0, 0, 500, "straight");
    startX = hand->x;
    startY = hand->y;
  });
  hand->goTo(300, 600, 500, "right", 40);
  h.advance(500);
  EXPECT_EQ(startX, 300);
  EXPECT_EQ(startY, 600);
}

TEST_F(HandcursorTest, TwoCursorsEachReachTheirOwnTargetAndTap) {
  auto* other = Handcursor::create(parent);
  hand->show(0, 0, 1);
  other->show(700, 900, 1);
  hand->goTo(300, 300, 300, "left", 40, true, 400);
  other->goTo(100, 100, 500, "up_right", 20, true, 100);
  h.advance(300);
  expectAt(300, 300, 0);
  EXPECT_EQ(hand->shownFrame(), 2);
  EXPECT_TRUE(other->isMoving());
  EXPECT_EQ(other->shownFrame(), 1);
  h.advance(200);
  EXPECT_EQ(other->x, 100);
  EXPECT_EQ(other->y, 100);
  EXPECT_EQ(other->shownFrame(), 2);
  EXPECT_EQ(hand->shownFrame(), 2);  // its own tap still runs
  h.advance(200);
  EXPECT_EQ(hand->shownFrame(), 1);
  EXPECT_EQ(other->shownFrame(), 1);
}

// ---------------------------------------------------------------- teardown

TEST_F(HandcursorTest, RemoveInAnyStateLeavesNothingRunning) {
  enum State { kMoving, kMovingToTap, kTapping, kCircling };
  for (State s : {kMoving, kMovingToTap, kTapping, kCircling}) {
    SCOPED_TRACE(int(s));
    auto* c = Handcursor::create(parent);
    c->show(100, 100, 1);
    plat::ListenerId step = 0;
    plat::TimerId arrival = 0;
    switch (s) {
      case kMoving:
        c->goTo(400, 400, 500, "down", 50);
        step = c->bezier()->frameListener();
        arrival = c->bezier()->arrivalTimer();
        break;
      case kMovingToTap:
        c->goTo(400, 400, 100, "straight", 0, true, 5000);
        h.advance(150);  // arrived, tapping
        break;
      case kTapping:
        c->startClick(800);
        break;
      case kCircling:
        c->beginCursorCircle(100, 100);
        break;
    }
    h.advance(50);
    const plat::TimerId circle = c->circleTimer(), click = c->clickTimer();
    c->remove();
    EXPECT_TRUE(c->emptied());
    EXPECT_EQ(c->bezier(), nullptr);
    EXPECT_EQ(c->clip(), nullptr);
    if (circle) {
      EXPECT_FALSE(h.rt().pending(circle));
    }
    if (click) {
      EXPECT_FALSE(h.rt().pending(click));
    }
    if (step) {
      EXPECT_FALSE(h.rt().removeFrameListener(step));
      EXPECT_FALSE(h.rt().pending(arrival));
    }
    EXPECT_EQ(c->circleTimer(), 0u);
    EXPECT_EQ(c->clickTimer(), 0u);

    const float x = c->x, y = c->y;
    h.advance(1000);
    EXPECT_EQ(c->x, x);
    EXPECT_EQ(c->y, y);
    // The empty group stays in its parent; later calls do nothing.
    EXPECT_EQ(c->parent(), parent);
    h.frames(1);
    EXPECT_EQ(c->numChildren(), 0);
    c->remove();
    c->goTo(0, 0, 100, "straight", 0, true, 100);
    c->beginFastCursorCircle(0, 0);
    c->startClick(100);
    EXPECT_FALSE(c->isMoving() || c->isCircling() || c->isTapping());
  }
}

TEST_F(HandcursorTest, ParentFreedMidMoveAndMidCircleStopsEverything) {
  auto* other = Handcursor::create(parent);
  plat::Ref<Handcursor> a = hand, b = other;
  hand->show(0, 0, 1);
  hand->goTo(500, 500, 1000, "right", 100, true, 300);
  other->beginFastCursorCircle(200, 200);
  h.advance(200);
  parent->removeSelf();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  h.advance(2000);  // no step or timer may reach the freed cursors (ASan watches this)
  EXPECT_EQ(h.rt().tweens().count(), 0u);
}

}  // namespace
