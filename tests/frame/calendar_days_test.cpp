// The game's dates on a scripted run's calendar: the session's virtual calendar from a start date,
// moved by the script's day command. Today's YYMMDD text, the streak's day differences and the
// reminders' due days all follow it, across a DST change (days of 23 hours) and a month's end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/notificationMgr.h"
#include "frame/prefMgr.h"
#include "platform/script/script.h"
#include "support/app_fixture.h"
#include "support/time_zone.h"

namespace {

class CalendarDays : public ::testing::Test {
 protected:
  CalendarDays() {
    // As the session starts a scripted run with --date 2024-03-30: noon, on the virtual clock. The
    // clocks go forward that night.
    f.plat().runtime.calendarFollowsClock(plat::Calendar::fromLocal({2024, 3, 30, 12, 0, 0}));
  }
  // Runs a script through the session's runner until it ends.
  void play(const std::string& text) {
    auto s = plat::script::parse(text, "days.txt", nullptr);
    ASSERT_TRUE(s);
    f.session().runScript(std::move(*s), nullptr);
    auto* r = f.session().runner();
    for (int i = 0; i < 1000000 && !r->finished(); ++i) {
      r->poll();
      if (!r->finished()) f.frames(1);
    }
    ASSERT_EQ(r->state(), plat::script::Runner::State::Done) << r->error();
  }
  std::vector<std::string> alertTitles() {
    std::vector<std::string> out;
    for (const auto& a : f.ctx().alerts.history()) out.push_back(a.title);
    return out;
  }

  qptest::InTimeZone tz{qptest::kZoneWithDst};
  qptest::AppFixture f;
};

TEST_F(CalendarDays, TodayAndTheStreakDaysFollowTheScriptedCalendar) {
  EXPECT_EQ(qp::todayShortDate(), "240330");
  f.prefs().addDateToStreak(qp::todayShortDate());
  // Ten minutes of play keep the date; days move it at once.
  play("wait 600000");
  EXPECT_EQ(qp::todayShortDate(), "240330");
  play("day +1");
  EXPECT_EQ(qp::todayShortDate(), "240331");
  f.prefs().addDateToStreak(qp::todayShortDate());
  play("day +1\nwait 1000\nday +1");
  EXPECT_EQ(qp::todayShortDate(), "240402");
  const std::vector<std::string> streak = f.prefs().returnStreakTable();
  EXPECT_EQ(streak, (std::vector<std::string>{"240330", "240331"}));
  // The 23-hour day of the change counts as one.
  EXPECT_EQ(qp::dayDifferenceTwoDateStrings(streak.front(), streak.back()), 1);
  EXPECT_EQ(qp::dayDifferenceTwoDateStrings(f.prefs().returnLastStreakDate(), qp::todayShortDate()), 2);
  EXPECT_EQ(qp::dayDifferenceTwoDateStrings(streak.front(), qp::todayShortDate()), 3);
}

TEST_F(CalendarDays, TheTwoDayReminderArrivesOnTheSecondDayAndTheOthersKeepTheirDays) {
  qp::NotificationMgr mgr(std::nullopt, f.ctx(), f.constants(), f.prefs(),
                          {[](std::string_view) {}, [] { return 4; }});
  mgr.puzzleEndSetNotifications(4);
  const std::int64_t solved = f.plat().runtime.calendar().epochSeconds();
  play("day +1\nwait 1500");
  EXPECT_EQ(alertTitles(), std::vector<std::string>{});
  // A reminder's delay is seconds, as the system's are: two days on at the same time of day is an
  // hour short of it across the change, and the hour after brings it.
  play("day +1\nwait 1500");
  EXPECT_EQ(alertTitles(), std::vector<std::string>{});
  play("wait 3600000");
  EXPECT_EQ(alertTitles(), (std::vector<std::string>{"Glad You are Playing"}));
  // The other two fall due 10 and 30 days after the solve, on those dates.
  const auto pending = f.ctx().notifications.pending();
  ASSERT_EQ(pending.size(), 2u);
  auto dateOf = [](std::int64_t s) {
    const auto d = plat::Calendar::toLocal(s);
    return std::vector<int>{d.year, d.month, d.day};
  };
  EXPECT_EQ(dateOf(pending[0].due), (std::vector<int>{2024, 4, 9}));
  EXPECT_EQ(dateOf(pending[1].due), (std::vector<int>{2024, 4, 29}));
  EXPECT_EQ(pending[0].due - solved, 10 * 86400);
  play("day +7\nwait 1500");
  EXPECT_EQ(alertTitles().size(), 1u);
  play("day +1\nwait 1500");
  EXPECT_EQ(alertTitles(), (std::vector<std::string>{"Glad You are Playing", "Welcome Back!"}));
}

}  // namespace
