// The two-state toggle: its six images, the looks of each state, and the caller's way of
// switching it. Its touch rules are run with the other kinds in ui_test.cpp.
#include "ui/radiobtn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_fixture.h"

namespace {

using plat::TouchPhase;
using qp::ButtonEvent;
using qp::Radiobtn;
using qptest::ControlsTest;

// Drives a two-state toggle through direct calls and simulated touches, and judges its look by
// which image is visible. The toggle comes from make() at the corner (300, 400) with 64-point
// images, so touches at x 300 to 364 and y 400 to 464 land on it. Handlers passed to make() record
// what fires, in order, into local vectors. The state changes through setState(), also during
// touch tests, where the handler makes that call itself.
class RadiobtnTest : public ControlsTest {
 protected:
  // A handler left out stays an empty function, which is how a test picks the toggle's onEvent
  // path or its onPress and onRelease path.
  Radiobtn* make(qp::RadiobtnHandler onEvent = {}, qp::RadiobtnTouchHandler onPress = {},
                 qp::RadiobtnTouchHandler onRelease = {}) {
    qp::RadiobtnOptions o;
    o.baseName = "gfx/btn/checkbox_";
    o.defaultW = 64;
    o.defaultH = 64;
    o.x = 300;
    o.y = 400;
    o.id = "sound";
    o.onEvent = std::move(onEvent);
    o.onPress = std::move(onPress);
    o.onRelease = std::move(onRelease);
    return qp::radiobtn::newButton(&content(), o);
  }
  // Flattens the images, grouped by state, into one list, because the visible one may belong to
  // either state. The result is compared as a bare file name, without its folder.
  static std::string shown(Radiobtn* t) {
    std::vector<plat::Image*> all;
    for (auto& s : t->images)
      for (auto& i : s) all.push_back(i.get());
    return qptest::visibleImage(all);
  }
};

TEST_F(RadiobtnTest, SixImagesBottomToTopWithTheCornerAtXY) {
  Radiobtn* t = make();
  const std::vector<std::string> files = {"checkbox_0_inactive.png", "checkbox_0_down.png",
                                          "checkbox_0_up.png",       "checkbox_1_inactive.png",
                                          "checkbox_1_down.png",     "checkbox_1_up.png"};
  // Must hold before the loop: child(i) is read for six indexes and cast to an image unchecked.
  ASSERT_EQ(t->numChildren(), 6);
  for (int i = 0; i < 6; ++i) {
    auto* img = static_cast<plat::Image*>(t->child(i));
    EXPECT_EQ(img->path(), "gfx/btn/" + files[size_t(i)]);
    EXPECT_TRUE(img->found()) << img->path();
    EXPECT_EQ(img->width(), 64);
    EXPECT_EQ(img->height(), 64);
  }
  EXPECT_FLOAT_EQ(t->stageBounds().xMin, 300);
  EXPECT_FLOAT_EQ(t->stageBounds().yMin, 400);
  EXPECT_EQ(t->state, 0);
  EXPECT_TRUE(t->active);
  EXPECT_EQ(t->_id, qp::Value("sound"));
  EXPECT_EQ(shown(t), "checkbox_0_up.png");
}

TEST_F(RadiobtnTest, LooksFollowStateAndActive) {
  struct Case {
    int state;
    bool active;
    const char* image;
  };
  for (const Case& c :
       {Case{0, true, "checkbox_0_up.png"}, Case{1, true, "checkbox_1_up.png"},
        Case{0, false, "checkbox_0_inactive.png"}, Case{1, false, "checkbox_1_inactive.png"}}) {
    // Both toggles are fresh for each row, so no look carries over from the row before.
    Radiobtn* t = make();
    c.active ? t->setActive() : t->setInactive();
    t->setState(c.state);
    EXPECT_EQ(shown(t), c.image) << c.state << c.active;
    // The other order gives the same look.
    Radiobtn* u = make();
    u->setState(c.state);
    c.active ? u->setActive() : u->setInactive();
    EXPECT_EQ(shown(u), c.image) << c.state << c.active;
  }
}

TEST_F(RadiobtnTest, SetStateOnAnInactiveToggleKeepsItInactive) {
  Radiobtn* t = make();
  t->setInactive();
  t->setState(1);
  EXPECT_EQ(shown(t), "checkbox_1_inactive.png");
  EXPECT_FALSE(t->active);
  plat::log::Capture log;
  // Only 0 and 1 are states. A 2 is refused with a log entry, and the state stays at the 1 set
  // above.
  t->setState(2);
  EXPECT_EQ(t->state, 1);
  EXPECT_TRUE(log.contains("PROBLEM"));
}

TEST_F(RadiobtnTest, PressAndLiftFireBothAndTheStateWaitsForTheHandler) {
  std::vector<std::string> events;
  std::vector<int> statesAtRelease;
  Radiobtn* t = make([&](const ButtonEvent& e, Radiobtn& self) {
    events.push_back(e.phase);
    EXPECT_EQ(e.id, qp::Value("sound"));
    if (e.phase == "release") {
      // Read before the flip below. The recorded 0 shows that the toggle does not change state by
      // itself before calling the handler.
      statesAtRelease.push_back(self.state);
      // As every caller does it.
      self.setState(self.state == 0 ? 1 : 0);
    }
    return true;
  });
  t->setState(0);
  // Called for its effect, not its result: the check further down expects just the one click of
  // this press.
  sounds();
  touch(TouchPhase::Began, 330, 430);
  EXPECT_EQ(shown(t), "checkbox_0_down.png");
  touch(TouchPhase::Ended, 330, 430);
  EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
  EXPECT_EQ(statesAtRelease, std::vector<int>{0});
  EXPECT_EQ(t->state, 1);
  EXPECT_EQ(shown(t), "checkbox_1_up.png");
  // Pressing again shows the new state's down image.
  touch(TouchPhase::Began, 330, 430);
  EXPECT_EQ(shown(t), "checkbox_1_down.png");
  touch(TouchPhase::Ended, 330, 430);
  EXPECT_EQ(t->state, 0);
}

TEST_F(RadiobtnTest, WithoutOnEventThePressIsSilentAndOnReleaseFires) {
  std::vector<std::string> calls;
  // The empty first argument leaves onEvent unset. Each lambda uses the comma operator to record
  // its name and then return true.
  make(
      {}, [&](const plat::TouchEvent&) { return calls.push_back("onPress"), true; },
      [&](const plat::TouchEvent&) { return calls.push_back("onRelease"), true; });
  sounds();
  tap(310, 410);
  EXPECT_EQ(calls, (std::vector<std::string>{"onPress", "onRelease"}));
  EXPECT_TRUE(sounds().empty());
}

TEST_F(RadiobtnTest, OnPressIsNotCalledWhenThereIsOnEvent) {
  std::vector<std::string> calls;
  // Both touch handlers are supplied too, so their absence from the recorded calls shows that
  // onEvent replaces the pair, not just onPress.
  make([&](const ButtonEvent& e, Radiobtn&) { return calls.push_back(e.phase), true; },
       [&](const plat::TouchEvent&) { return calls.push_back("onPress"), true; },
       [&](const plat::TouchEvent&) { return calls.push_back("onRelease"), true; });
  tap(310, 410);
  EXPECT_EQ(calls, (std::vector<std::string>{"press", "release"}));
}

TEST_F(RadiobtnTest, LiftingJustOutsideTheImagesFiresNoRelease) {
  std::vector<std::string> events;
  Radiobtn* t = make([&](const ButtonEvent& e, Radiobtn&) { return events.push_back(e.phase), true; });
  touch(TouchPhase::Began, 330, 430);
  // The right edge is at 300 + 64 = 364, so 365 is one point outside, while y stays within the
  // image.
  touch(TouchPhase::Moved, 365, 430);
  EXPECT_EQ(shown(t), "checkbox_0_up.png");
  touch(TouchPhase::Ended, 365, 430);
  EXPECT_EQ(events, std::vector<std::string>{"press"});
  EXPECT_EQ(t->state, 0);
}

TEST_F(RadiobtnTest, AnInactiveToggleRedrawsItsInactiveLookAtATouch) {
  Radiobtn* t = make();
  t->setState(1);
  t->setInactive();
  // With all six images visible, the later check can pass only if the touch itself redraws the
  // look.
  for (auto& s : t->images)
    for (auto& i : s) i->isVisible = true;  // whatever happened to the images meanwhile
  touch(TouchPhase::Began, 330, 430);
  EXPECT_EQ(shown(t), "checkbox_1_inactive.png");
  touch(TouchPhase::Ended, 330, 430);
  // A touch on an inactive toggle must not leave it holding the focus.
  EXPECT_FALSE(t->isFocus);
}

}  // namespace
