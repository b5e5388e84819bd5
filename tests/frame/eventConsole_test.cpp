// The on-screen log console: its lines, the show/hide circle, staying on top, and a disable that
// leaves nothing running.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/eventConsole.h"
#include "platform/core_fixture.h"
#include "platform/display/scroll_view.h"
#include "platform/input/input.h"
#include "platform/platform.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tween.h"

namespace {

using plat::TouchPhase;

// Every test gets a fresh console on the fixture's platform `p`, with the calendar frozen first,
// so a line's stamp can be compared as exact text.
class EventConsoleTest : public CoreTest {
 protected:
  EventConsoleTest() {
    p.runtime.calendar().setFixedLocal({2021, 3, 4, 5, 6, 7});
    // Counted before the console exists, so the number leaves out the objects the console adds.
    // The disable and destruction tests compare against it to show that all of them are gone
    // again.
    before = stage().content().numChildren();
    console = std::make_unique<qp::EventConsole>(p);
  }
  plat::Group* lines() { return console->scrollView->content(); }
  // The cast is unchecked and relies on the scroll content holding nothing but Text children.
  // Index 0 is the oldest line.
  plat::Text* line(int i) { return static_cast<plat::Text*>(lines()->child(i)); }
  // The centre of the circle button.
  void tapCircle() { tap(384, 46); }

  int before = 0;
  std::unique_ptr<qp::EventConsole> console;
};

TEST_F(EventConsoleTest, EachKindWritesOneStampedLineInItsColourBelowTheLast) {
  struct Kind {
    void (qp::EventConsole::*op)(std::string_view);
    const char* expected;
    plat::Color colour;
  };
  const std::vector<Kind> kinds = {
      {&qp::EventConsole::print, "2021/03/04  05:06:07 >> plain", plat::Color::rgb255(255, 255, 255)},
      {&qp::EventConsole::error, "2021/03/04  05:06:07 >E> plain", plat::Color::rgb255(255, 0, 0)},
      {&qp::EventConsole::warning, "2021/03/04  05:06:07 >W> plain", plat::Color::rgb255(255, 235, 55)},
      {&qp::EventConsole::info, "2021/03/04  05:06:07 >I> plain", plat::Color::rgb255(0, 255, 0)},
      {&qp::EventConsole::debug, "2021/03/04  05:06:07 >D> plain", plat::Color::rgb255(147, 180, 255)},
  };
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i].expected);
    (console.get()->*kinds[i].op)("plain");
    // An ASSERT rather than an EXPECT, because `line(i)` is dereferenced next and needs the child
    // to be there.
    ASSERT_EQ(lines()->numChildren(), int(i) + 1);
    plat::Text* t = line(int(i));
    EXPECT_EQ(t->text(), kinds[i].expected);
    EXPECT_EQ(t->style().color, kinds[i].colour);
    EXPECT_EQ(t->style().size, 24);
    EXPECT_EQ(t->style().font, "systemFont");
    EXPECT_EQ(t->stageBounds().xMin, 0);
    // Lines stack at the text size of 24 with no gap, so the third one (i = 2) has its top at 48.
    EXPECT_FLOAT_EQ(t->stageBounds().yMin, 24.f * float(i));
  }
  EXPECT_EQ(console->numLogEntries, 5);
}

TEST_F(EventConsoleTest, TheStampIsPaddedAndUsesTheTwentyFourHourClock) {
  // The year is padded to four digits, so 987 becomes "0987".
  EXPECT_EQ(qp::EventConsole::lineText({987, 12, 31, 23, 59, 58}, "W", "x"), "0987/12/31  23:59:58 >W> x");
  // The fixture's hour of 05 reads the same on either clock, while 17 would turn into 05 on a
  // twelve-hour one. Changing the time after construction also shows that the stamp is taken when
  // the line is written.
  p.runtime.calendar().setFixedLocal({2022, 11, 9, 17, 0, 1});
  console->info("later");
  EXPECT_EQ(line(0)->text(), "2022/11/09  17:00:01 >I> later");
}

TEST_F(EventConsoleTest, HiddenAtFirstAndTheCircleShowsWhatWasWrittenMeanwhile) {
  plat::ScrollView* view = console->scrollView.get();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isVisible);
  EXPECT_EQ(view->viewWidth(), 768);
  EXPECT_EQ(view->viewHeight(), 1024);
  console->error("while hidden");

  // Something under the circle that would take the touch if it went further.
  auto* under = stage().newRect(nullptr, 384, 46, 200, 200);
  int underTouches = 0;
  under->onTouch = [&](const plat::TouchEvent&) {
    ++underTouches;
    return true;
  };
  // The rectangle was added last and so lies above the circle, where it would take the taps
  // itself. One frame lets the console's timer lift the console over it again.
  frames(1);  // the console comes back on top of it

  tapCircle();
  EXPECT_TRUE(console->visible);
  EXPECT_TRUE(view->visibleOnStage());
  EXPECT_TRUE(line(0)->visibleOnStage());
  tapCircle();
  EXPECT_FALSE(console->visible);
  EXPECT_FALSE(view->isVisible);
  // Neither the tap that shows the view nor the one that hides it reaches the rectangle, so the
  // circle consumes touches in both states.
  EXPECT_EQ(underTouches, 0);
}

TEST_F(EventConsoleTest, ObjectsAddedLaterAreBelowTheConsoleWithinOneTick) {
  auto* scene = stage().newGroup(nullptr);
  stage().newRect(scene, 0, 0, 768, 1024);
  auto& content = stage().content();
  // Checks the starting point: a new object really does land on top, so the order found after the
  // frame is the timer's work.
  EXPECT_EQ(content.child(content.numChildren() - 1), scene);
  frames(1);  // one frame (16.7 ms) is past the 10 ms tick
  const int n = content.numChildren();
  // The order of the two matters: the circle must stay above the scroll view, which would
  // otherwise cover the button that hides it.
  EXPECT_EQ(content.child(n - 2), console->scrollView.get());
  EXPECT_EQ(content.child(n - 1), console->activator.get());
}

TEST_F(EventConsoleTest, ANewLineIsFollowedOnlyWhileTheViewIsAtItsEnd) {
  // Sixty lines of 24 make 1440 units against a view height of 1024, so there is something to
  // scroll. With fewer than 43 lines everything would fit and the view could not leave its end.
  for (int i = 0; i < 60; ++i) console->print("line " + std::to_string(i));
  plat::ScrollView* view = console->scrollView.get();
  ASSERT_GT(view->maxScroll(), 0);
  EXPECT_TRUE(view->atBottom());
  view->scrollTo(100);  // the player reads older lines
  console->print("one more");
  EXPECT_FLOAT_EQ(view->scrollY(), 100);
  view->scrollToBottom();
  console->print("and another");
  EXPECT_TRUE(view->atBottom());
}

TEST_F(EventConsoleTest, DisableLeavesNothingRunningAndLaterWritesDoNothing) {
  console->print("before");
  tapCircle();  // shown
  // The timer id is copied and the watches are taken before `disable()`, because the objects they
  // are read from are gone afterwards.
  const plat::TimerId timer = console->toFrontThread;
  ASSERT_TRUE(p.runtime.pending(timer));
  plat::Watch view = console->scrollView->watch();
  plat::Watch button = console->activator->watch();
  plat::Watch text = line(0)->watch();

  console->disable();
  EXPECT_TRUE(console->disabled);
  EXPECT_FALSE(p.runtime.pending(timer));
  EXPECT_FALSE(view.alive());
  EXPECT_FALSE(button.alive());
  EXPECT_FALSE(text.alive());
  EXPECT_EQ(stage().content().numChildren(), before);

  for (auto op : {&qp::EventConsole::print, &qp::EventConsole::error, &qp::EventConsole::warning,
                  &qp::EventConsole::info, &qp::EventConsole::debug})
    (console.get()->*op)("after");
  // Disabling is final: `init()` builds nothing again, and the count stays at 1 for the line
  // written before.
  console->init();  // ended for good
  EXPECT_EQ(console->numLogEntries, 1);
  EXPECT_EQ(stage().content().numChildren(), before);

  // Nothing keeps moving things to the front, and the circle's place takes no touch.
  auto* top = stage().newRect(nullptr, 0, 0, 10, 10);
  // Five frames span several of the 10 ms ticks, so a timer still running would have moved
  // something above `top`. The small rectangle in the corner does not reach (384, 46), so the hit
  // test below is not affected by it.
  frames(5);
  EXPECT_EQ(stage().content().child(stage().content().numChildren() - 1), top);
  EXPECT_TRUE(p.input.hitTest(384, 46).empty());
  EXPECT_EQ(p.runtime.tweens().count(), 0u);
}

TEST_F(EventConsoleTest, DestroyedWithoutDisableItTakesItsObjectsAndTimerAlong) {
  const plat::TimerId timer = console->toFrontThread;
  plat::Watch view = console->scrollView->watch();
  console.reset();
  EXPECT_FALSE(p.runtime.pending(timer));
  EXPECT_FALSE(view.alive());
  frames(3);  // the timer would call into the freed console
  EXPECT_EQ(stage().content().numChildren(), before);
}

// Stands outside the fixture because the platform has to be destroyed while the console still
// lives. `metrics` is declared first so that it outlives the platform that is given its address.
TEST(EventConsoleOutlived, APlatformGoneFirstLeavesTheConsoleSafeToDestroy) {
  plat::FixedMetricsBackend metrics;
  auto platform = std::make_unique<plat::Platform>(plat::PlatformConfig{}, &metrics);
  auto console = std::make_unique<qp::EventConsole>(*platform);
  console->print("x");
  platform.reset();
  // The handle turns empty when the platform takes the view down, which lets the console's
  // destructor run without touching a freed object.
  EXPECT_FALSE(console->scrollView);
  console.reset();
}

}  // namespace
