/*
 * Drives plat::Runtime by hand and checks what depends on its virtual clock: timers, frame
 * listeners, posted calls, frame phases, seeded random draws and the calendar, then the easing
 * curves. Tests call advance() with milliseconds or stepFrames() with a number of frames. Time
 * moves in frames of 1000/60 ms and the callbacks run inside those steps, so no test has to sleep.
 * Callbacks write to local counters or logs, which are compared once the stepping is done.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "platform/runtime/easing.h"
#include "platform/runtime/runtime.h"
#include "support/time_zone.h"

using plat::Runtime;

TEST(RuntimeClock, SixtyFramesMakeExactlyOneSecond) {
  Runtime rt;
  // 1000/60 has no exact binary form, so a clock that summed rounded frame times could end a frame
  // short or miss 1000.
  rt.advance(1000);
  EXPECT_EQ(rt.frameCount(), 60);
  EXPECT_DOUBLE_EQ(rt.now(), 1000.0);
}

TEST(RuntimeClock, ManySmallStepsDoNotDrift) {
  Runtime rt;
  // 6000 frames make 100 seconds. An error too small to see in one step would show here as a lost
  // or extra frame.
  for (int i = 0; i < 6000; ++i) rt.advance(1000.0 / 60.0);
  EXPECT_EQ(rt.frameCount(), 6000);
  EXPECT_DOUBLE_EQ(rt.now(), 100000.0);
  // Steps shorter than a frame add up to whole frames.
  Runtime r2;
  // One 10 ms step is shorter than a 16.67 ms frame, so the remainder has to carry over between
  // calls: 100 x 10 ms = 1000 ms = 60 frames.
  for (int i = 0; i < 100; ++i) r2.advance(10);
  EXPECT_EQ(r2.frameCount(), 60);
}

TEST(RuntimeTimers, FireAtTheFirstFrameAtOrAfterTheirDueTime) {
  Runtime rt;
  std::vector<double> fired;
  rt.after(110, [&] { fired.push_back(rt.now()); });
  rt.after(0, [&] { fired.push_back(rt.now()); });
  // 99 ms hold five whole frames, up to 83.33 ms. The 20 ms below bring the total to 119 ms and
  // seven frames, which passes the due time of 110.
  rt.advance(99);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_NEAR(fired[0], 1000.0 / 60, 1e-9);  // a zero delay fires at the next frame
  rt.advance(20);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_NEAR(fired[1], 7 * 1000.0 / 60, 1e-9);  // 116.67 is the first frame at or after 110
}

TEST(RuntimeTimers, CancelledTimersNeverFireEvenWhenCancelledInTheSameFrame) {
  Runtime rt;
  int a = 0, b = 0;
  plat::TimerId second = 0;
  // Both 50 ms timers fall due in the same frame and this one, registered first, runs first. It
  // captures second by reference because the id is assigned only after this lambda is made.
  rt.after(50, [&] {
    ++a;
    rt.cancel(second);
  });
  second = rt.after(50, [&] { ++b; });
  auto third = rt.after(10, [&] { ++b; });
  EXPECT_TRUE(rt.cancel(third));
  EXPECT_FALSE(rt.cancel(third));
  rt.advance(500);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST(RuntimeTimers, RepeatingTimerCountsAndCancelsItself) {
  Runtime rt;
  int n = 0;
  // The empty braces stand where an owner's watch could go, and the 3 caps the runs: 2000 ms have
  // room for twenty periods, yet n stops at 3.
  rt.every(
      100, [&] { ++n; }, {}, 3);
  plat::TimerId forever = 0;
  int m = 0;
  forever = rt.every(100, [&] {
    if (++m == 5) rt.cancel(forever);
  });
  rt.advance(2000);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(m, 5);
}

TEST(RuntimeTimers, TimerAddedByATimerWaitsForALaterFrame) {
  Runtime rt;
  std::vector<std::int64_t> frames;
  rt.after(0, [&] {
    frames.push_back(rt.frameCount());
    // This timer is due the moment it is made. If it could run in the same frame, a callback that
    // keeps adding zero-delay timers would never let the frame end.
    rt.after(0, [&] { frames.push_back(rt.frameCount()); });
  });
  rt.advance(100);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST(RuntimeTimers, DeadOwnerCancels) {
  Runtime rt;
  int n = 0;
  {
    // The token dies at the closing brace, before any frame has run, so neither the single nor the
    // repeating timer gets a first call.
    plat::LifeToken owner;
    rt.after(
        100, [&] { ++n; }, owner.watch());
    rt.every(
        10, [&] { ++n; }, owner.watch());
  }
  rt.advance(1000);
  EXPECT_EQ(n, 0);
}

TEST(RuntimeListeners, MayAddAndRemoveDuringDispatch) {
  Runtime rt;
  std::vector<std::string> log;
  plat::ListenerId a = 0, b = 0;
  // Frame 1 calls only a: b is removed before its turn, and c, added during the dispatch, has to
  // wait. Frame 2 calls only c.
  a = rt.onFrame([&] {
    log.push_back("a");
    rt.removeFrameListener(a);  // itself
    rt.removeFrameListener(b);  // a later one, not yet called this frame
    rt.onFrame([&] { log.push_back("c"); });
  });
  b = rt.onFrame([&] { log.push_back("b"); });
  rt.stepFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST(RuntimePost, DeliveredAtTheNextFrameOnly) {
  Runtime rt;
  int n = 0;
  // The inner call is posted while posted calls are being delivered, so it belongs to the next
  // frame's batch: n is 0, then 1, then 2.
  rt.post([&] {
    ++n;
    rt.post([&] { ++n; });
  });
  EXPECT_EQ(n, 0);
  rt.stepFrames(1);
  EXPECT_EQ(n, 1);
  rt.stepFrames(1);
  EXPECT_EQ(n, 2);
}

TEST(RuntimeRandom, DrawsIncludeBothBoundsAndRepeatForASeed) {
  Runtime rt;
  rt.random().seed(42);
  std::set<int> seen;
  std::vector<int> first;
  for (int i = 0; i < 400; ++i) {
    int v = rt.random().range(1, 3);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 3);
    seen.insert(v);
    first.push_back(v);
  }
  // With three values and 400 draws, a missing bound means that the range excludes it, not that
  // the draws were unlucky.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  rt.random().seed(42);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(rt.random().range(1, 3), first[size_t(i)]);
  EXPECT_EQ(rt.random().range(5, 5), 5);
}

TEST(RuntimeCalendar, FixedDateIsLocalAndAdvances) {
  plat::Calendar cal;
  cal.setFixedLocal({2024, 2, 28, 12, 0, 0});
  auto d = cal.localNow();
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 28);
  EXPECT_EQ(d.hour, 12);
  cal.advanceSeconds(24 * 3600);
  EXPECT_EQ(cal.localNow().day, 29);  // leap year
  cal.advanceSeconds(24 * 3600);
  EXPECT_EQ(cal.localNow().month, 3);
  EXPECT_EQ(cal.localNow().day, 1);
}

TEST(RuntimeCalendar, FollowingTheClockMovesWithVirtualTimeAndSkipsAhead) {
  plat::Runtime rt;
  // The clock already stands at 2500 ms when the calendar is attached, so base has to be tied to
  // the present moment and not to clock zero.
  rt.advance(2500);
  const std::int64_t base = plat::Calendar::fromLocal({2024, 2, 28, 23, 59, 0});
  rt.calendarFollowsClock(base);
  EXPECT_TRUE(rt.calendar().followsClock());
  EXPECT_EQ(rt.calendar().epochSeconds(), base);
  rt.advance(59'000);
  EXPECT_EQ(rt.calendar().epochSeconds(), base + 59);
  EXPECT_EQ(rt.calendar().localNow().day, 28);
  rt.advance(1'000);
  EXPECT_EQ(rt.calendar().localNow().day, 29);  // a minute of virtual time, whatever the wall clock did
  rt.calendar().advanceSeconds(24 * 3600);
  EXPECT_EQ(rt.calendar().localNow().month, 3);
  rt.advance(1'000);
  // 59 + 1 + 1 seconds of virtual time, plus the skipped day, which stays in force while the clock
  // runs on.
  EXPECT_EQ(rt.calendar().epochSeconds(), base + 61 + 24 * 3600);
  rt.calendar().setFixed(base);
  EXPECT_FALSE(rt.calendar().followsClock());
  rt.advance(5'000);
  EXPECT_EQ(rt.calendar().epochSeconds(), base);
}

TEST(RuntimeCalendar, ParseDayTakesRealDatesOnly) {
  struct Case {
    const char* text;
    bool ok;
  };
  // 2000 is a leap year because 400 divides it; 1900 is not. The later rows refuse short fields,
  // other separators, a trailing space and a sign, even where a lenient number parser would accept
  // them.
  const Case cases[] = {
      {"2024-02-29", true},  {"2000-02-29", true},   {"1999-12-31", true},  {"2024-01-31", true},
      {"2023-02-29", false}, {"1900-02-29", false},  {"2024-04-31", false}, {"2024-13-01", false},
      {"2024-00-10", false}, {"2024-01-00", false},  {"2024-1-05", false},  {"24-01-05", false},
      {"2024/01/05", false}, {"2024-01-05 ", false}, {"+024-01-05", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = plat::Calendar::parseDay(c.text);
    ASSERT_EQ(d.has_value(), c.ok);
    if (!d) continue;
    EXPECT_EQ(d->hour, 12);  // a day is read at noon
    char back[16];
    std::snprintf(back, sizeof back, "%04d-%02d-%02d", d->year, d->month, d->day);
    EXPECT_STREQ(back, c.text);
  }
}

TEST(RuntimeCalendar, DaysKeepTheTimeOfDayAcrossADaylightSavingChange) {
  qptest::InTimeZone tz(qptest::kZoneWithDst);
  plat::Runtime rt;
  // 00:30 on the Saturday before the change: 24 hours on is 01:30 on Sunday, still Sunday, but a
  // day from 23:30 on Saturday would land on Monday.
  for (int hour : {0, 12, 23}) {
    SCOPED_TRACE(hour);
    rt.calendarFollowsClock(plat::Calendar::fromLocal({2024, 3, 30, hour, 30, 0}));
    rt.calendar().advanceDays(1);
    auto d = rt.calendar().localNow();
    EXPECT_EQ(std::vector<int>({d.month, d.day, d.hour, d.minute}), std::vector<int>({3, 31, hour, 30}));
    // 213 days on from 31 March is 30 October. Adding 213 x 86400 seconds instead would be an hour
    // off the expected time of day.
    rt.calendar().advanceDays(213);  // past the autumn change: back to the same hour
    d = rt.calendar().localNow();
    EXPECT_EQ(std::vector<int>({d.month, d.day, d.hour}), std::vector<int>({10, 30, hour}));
  }
  // Dates are counted, not hours: midnight to 23:00 of the next day is nearly two days long but
  // gives 1. An earlier second date gives a negative count.
  EXPECT_EQ(plat::Calendar::daysBetween({2024, 3, 30, 0}, {2024, 3, 31, 23}), 1);
  EXPECT_EQ(plat::Calendar::daysBetween({2024, 3, 1}, {2024, 11, 1}), 245);
  EXPECT_EQ(plat::Calendar::daysBetween({2024, 11, 1}, {2024, 3, 1}), -245);
  EXPECT_EQ(plat::Calendar::daysBetween({2024, 12, 31}, {2025, 1, 1}), 1);
}

TEST(RuntimeCalendar, TheWallCalendarCanBeShiftedAndMovesOnWithDays) {
  plat::Calendar wall, shifted;
  // Three days back and one forward leave this calendar two days behind the system time.
  shifted.useSystem(-86400 * 3);
  shifted.advanceDays(1);
  const std::int64_t diff = wall.epochSeconds() - shifted.epochSeconds();
  EXPECT_GE(diff, 2 * 86400 - 3600 - 2);  // two days, a DST hour either way, the test's own seconds
  EXPECT_LE(diff, 2 * 86400 + 3600 + 2);
  EXPECT_FALSE(shifted.isFixed());
  EXPECT_FALSE(shifted.followsClock());
}

// ---------- easings ----------

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (auto e : plat::kAllEasings) {
    SCOPED_TRACE(std::string(plat::easingName(e)));
    EXPECT_DOUBLE_EQ(plat::ease(e, 0.0), 0.0);
    EXPECT_NEAR(plat::ease(e, 1.0), 1.0, 1e-12);
    // Monotonic on a grid.
    double prev = 0;
    for (int i = 1; i <= 100; ++i) {
      double v = plat::ease(e, i / 100.0);
      // The small allowance lets rounding lower a flat stretch slightly without failing the curve.
      EXPECT_GE(v + 1e-12, prev);
      prev = v;
    }
  }
}

TEST(Easing, KnownMidpoints) {
  struct Case {
    plat::Easing e;
    double t, want;
  };
  // 2^(10(t-1)) at t = 0.5, shifted and scaled so that the curve runs exactly from 0 to 1:
  // 31/1023, about 0.0303. OutExpo is its mirror image, about 0.9697.
  const double expoIn = (std::pow(2.0, -5) - std::pow(2.0, -10)) / (1 - std::pow(2.0, -10));
  const Case cases[] = {
      {plat::Easing::Linear, 0.5, 0.5},         {plat::Easing::InQuad, 0.5, 0.25},
      {plat::Easing::OutQuad, 0.5, 0.75},       {plat::Easing::InOutQuad, 0.5, 0.5},
      {plat::Easing::InOutQuad, 0.25, 0.125},   {plat::Easing::InExpo, 0.5, expoIn},
      {plat::Easing::OutExpo, 0.5, 1 - expoIn}, {plat::Easing::InOutExpo, 0.5, 0.5},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(plat::easingName(c.e)));
    EXPECT_NEAR(plat::ease(c.e, c.t), c.want, 1e-9);
  }
}

TEST(RuntimeTimers, AnOwnerDeadBeforeRegistrationNeverFires) {
  Runtime rt;
  int n = 0;
  plat::Watch dead;
  {
    // Here the owner is gone before anything is registered, and only its watch is left. Timers,
    // frame listeners and posted calls must all notice that.
    plat::LifeToken t;
    dead = t.watch();
  }
  rt.after(
      0, [&] { ++n; }, dead);
  rt.onFrame([&] { ++n; }, dead);
  rt.post([&] { ++n; }, dead);
  rt.advance(100);
  EXPECT_EQ(n, 0);
}

TEST(RuntimePhases, APhaseAddedDuringAFrameJoinsFromTheNextFrame) {
  Runtime rt;
  std::vector<std::string> log;
  bool added = false;
  // Lower numbers run earlier in a frame, so in the second frame the phase at -1 logs before this
  // one at 0.
  rt.addFramePhase(0, [&] {
    log.push_back("first");
    if (!added) {
      added = true;
      // Fifty additions would make a growing array move its entries while one of them is still
      // running. Only the first one logs, to keep the expected list short.
      for (int i = 0; i < 50; ++i)
        rt.addFramePhase(-1, [&log, i] {
          if (i == 0) log.push_back("early");
        });
    }
  });
  rt.stepFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "early", "first"}));
}
