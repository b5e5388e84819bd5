// The daily streak: the due-decision over date sequences, the bonus coins' timing, and the panel as
// the end-of-puzzle dialogue lays it over its contents after a real credit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogues/di_endgame.h"
#include "dialogues/di_streak.h"
#include "dialogues/dialogue_fixture.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/prefMgr.h"
#include "play/contentMgr.h"
#include "ui/statusBar.h"
#include "ui/ui.h"

namespace {

using qp::StreakDecision;
using Change = StreakDecision::Change;

// One call of streakDecision with its expected result. Dates are six digits, two each for year,
// month and day, and an empty last stands for a list without days.
struct DateCase {
  const char* what;
  bool replaying, initialized;
  int level;
  const char* last;
  const char* today;
  bool due;
  Change change;
};

// A replay is never due. Without an initialized streak the level decides: 3 is too low, 4 starts a
// run. With one, the dates decide: the same day does nothing, the following day or an empty list
// appends, and a gap or a clock set back restarts.
TEST(StreakDecision, DateSequences) {
  const DateCase cases[] = {
      {"tutorial replay", true, true, 20, "260101", "260102", false, Change::None},
      {"new player below level 4", false, false, 3, "", "260102", false, Change::None},
      {"new player at level 4", false, false, 4, "", "260102", true, Change::Restart},
      {"same day twice", false, true, 20, "260102", "260102", false, Change::None},
      {"empty list", false, true, 20, "", "260102", true, Change::Append},
      {"next day", false, true, 20, "260101", "260102", true, Change::Append},
      {"two days later", false, true, 20, "260101", "260103", true, Change::Restart},
      {"clock moved back a day", false, true, 20, "260105", "260104", true, Change::Restart},
      {"month boundary", false, true, 20, "260131", "260201", true, Change::Append},
      {"year boundary", false, true, 20, "251231", "260101", true, Change::Append},
      {"into leap day", false, true, 20, "240228", "240229", true, Change::Append},
      {"out of leap day", false, true, 20, "240229", "240301", true, Change::Append},
      {"no leap day in 2025", false, true, 20, "250228", "250301", true, Change::Append},
      {"spring clock change (23-hour day)", false, true, 20, "260328", "260329", true, Change::Append},
      {"autumn clock change (25-hour day)", false, true, 20, "261024", "261025", true, Change::Append},
      {"US spring change", false, true, 20, "260307", "260308", true, Change::Append},
      {"US autumn change", false, true, 20, "261101", "261102", true, Change::Append},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.what);
    const StreakDecision d = qp::streakDecision(c.replaying, c.initialized, c.level, c.last, c.today);
    EXPECT_EQ(d.due, c.due);
    EXPECT_EQ(d.change, c.change);
    // The last solved day is handed on even when nothing is due, as on the same day twice. For
    // replays and uninitialized streaks these two fields are left unchecked.
    if (!c.replaying && c.initialized) {
      EXPECT_TRUE(d.setsLastSolved);
      EXPECT_EQ(d.lastSolved, c.last);
    }
  }
}

TEST(StreakDecision, DaylightSavingDaysCountAsOneInEveryZone) {
  // The same pairs of calendar dates in zones with and without clock changes.
  for (const char* tz : {"Europe/Berlin", "America/New_York", "Australia/Sydney", "UTC"}) {
    SCOPED_TRACE(tz);
    // The C library keeps using the zone it has read until tzset is called, so both calls are
    // needed for each zone.
    setenv("TZ", tz, 1);
    tzset();
    // Each pair is one calendar day apart, but in some zones that day has 23 or 25 hours. Counting
    // elapsed seconds and cutting off the fraction would fail: 82800 / 86400 is below 1 and gives
    // 0 days, which reads as the same day.
    for (auto [a, b] : {std::pair{"260328", "260329"},
                        {"260329", "260330"},
                        {"261024", "261025"},
                        {"261025", "261026"},
                        {"260307", "260308"},
                        {"261031", "261101"},
                        {"260404", "260405"},
                        {"261003", "261004"}})
      EXPECT_EQ(qp::streakDecision(false, true, 20, a, b).change, Change::Append) << a << " " << b;
  }
  // Tests running later in this process would otherwise keep the last zone of the loop.
  unsetenv("TZ");
  tzset();
}

TEST(StreakBonus, CoinsTextsAndStartTimes) {
  EXPECT_EQ(qp::streakCoinsForDay(1), 0);
  EXPECT_EQ(qp::streakCoinsForDay(2), 4);
  EXPECT_EQ(qp::streakCoinsForDay(10), 40);
  // Four coins start 180 ms apart: 2180 + 3 * 180 = 2720. The panel test for day two waits for
  // that last start.
  EXPECT_EQ(qp::streakCoinDelays(4), (std::vector<double>{2180, 2360, 2540, 2720}));
  // Forty coins have to start closer together. From 2055 to 4200 there are 39 steps, which makes
  // 55 ms each when evenly spaced.
  const auto forty = qp::streakCoinDelays(40);
  ASSERT_EQ(forty.size(), 40u);
  EXPECT_EQ(forty.front(), 2055);
  EXPECT_EQ(forty.back(), 4200);
  // Entry 0 speaks of today's bonus and entry 1 of tomorrow's, so the promise on one day has to
  // match the next day's payment: day 9 promises forty and day 10 pays 40.
  EXPECT_EQ(qp::streakTextsForDay(2)[1], "Solve a puzzle tomorrow for a six coin bonus!");
  EXPECT_EQ(qp::streakTextsForDay(8)[0], "Eight days in a row!\nHere are 20 extra coins!");
  EXPECT_EQ(qp::streakTextsForDay(8)[1], "Solve a puzzle tomorrow for a bonus of twenty five coins!");
  EXPECT_EQ(qp::streakTextsForDay(9)[1], "Tomorrow's puzzle solve will earn you forty coins!");
  EXPECT_EQ(qp::streakTextsForDay(10)[0], "Amazing! Ten straight days!\nYour bonus is 40 coins!");
}

// The panel through the dialogue: the level's coins credited as the solve does, the decision, the
// flight, then the panel and its bonus.
class DiStreakPanel : public qptest::DialogueTest {
 protected:
  // All balances below build on these 50 coins: 52 after the level's 2, then 56 with the bonus of
  // day two or 92 with that of day ten.
  void SetUp() override {
    setProgress(0, 50);
    bar = makeStatusBar();
  }
  qp::DiEndgame* solve(int level) {
    const int credited = qp::ContentMgr::returnCoinsThisLevel(level).coins;
    // The coins are credited before the dialogue exists, and the same amount is then passed to it
    // in the parameters.
    a().contentMgr->incrementMainLevelsCompleted(0, credited);
    qp::EndgameParams p{"AWESOME!", "You figured it out.", {"HEAT", "WAVE"}, level, "qx", credited};
    auto* d = qp::DiEndgame::create(host->registry.generateName("gameend_"), host->ref(), p, bar.get());
    host->registry.open(d, true);
    return d;
  }
  // A streak of days ending yesterday.
  void streakOf(int days) {
    qp::PrefMgr& p = *a().prefObject;
    // Marks the streak as begun, so that the dates decide and not the rule for new players.
    p.setPref("streakInitialized", true);
    p.resetStreakTable();
    // Days are added oldest first, because the last entry counts as the last solved day.
    // streakOf(3) adds the 17th, 18th and 19th.
    for (int i = days; i >= 1; --i) {
      char buf[8];
      const int day = 20 - i;  // January 2026, ending on the 19th
      std::snprintf(buf, sizeof buf, "2601%02d", day);
      p.addDateToStreak(buf);
    }
    // Today becomes the 20th, the day after the last entry, so the next solve appends unless a
    // test moves the clock again.
    rt().calendar().setFixedLocal({2026, 1, 20, 15, 0, 0});
  }
  int coinsOnStage(plat::DisplayObject* in) {
    int n = 0;
    auto* g = dynamic_cast<plat::Group*>(in);
    if (!g) return 0;
    // Counts direct children whose names begin with "coin"; each comparison adds 1 or 0. Coins in
    // nested groups would not be counted.
    for (int i = 0; i < g->numChildren(); ++i) n += g->child(i)->name.rfind("coin", 0) == 0;
    return n;
  }
  plat::Ref<qp::StatusBar> bar;
};

TEST_F(DiStreakPanel, DayTwoPaysFourCoinsWithTheButtonsOffUntilTheyLand) {
  streakOf(1);
  qp::DiEndgame* d = solve(25);  // 2 level coins
  EXPECT_TRUE(d->showStreakAfterDelay);
  EXPECT_FALSE(d->continueBtn->returnButtonActive());
  // Today is recorded at the solve itself, long before the panel shows: yesterday and today make
  // two entries.
  EXPECT_EQ(a().prefObject->returnStreakTable().size(), 2u);
  // The panel is due at 1650 + 1500 = 3150 ms. The checks stand 10 ms before and 10 ms after that
  // moment.
  advance(1650 + 1500 - 10);
  EXPECT_EQ(find("streak"), nullptr);
  EXPECT_EQ(coins(), 52);
  advance(20);
  ASSERT_NE(find("streak"), nullptr);
  EXPECT_EQ(find("answer_1"), nullptr) << "the level's contents made way";
  EXPECT_EQ(coins(), 56) << "the bonus is credited as the panel is built";
  for (int i = 1; i <= 10; ++i) ASSERT_NE(find("streak_day_" + std::to_string(i)), nullptr);
  EXPECT_EQ(coinsOnStage(find("streak")), 4);
  EXPECT_FALSE(d->continueBtn->returnButtonActive());
  // The last coin starts at 2720 ms and is given 1500 ms to fly, with 20 to spare; only then do
  // the buttons come on.
  advance(2720 + 1500 + 20);
  EXPECT_EQ(coinsOnStage(find("streak")), 0);
  EXPECT_TRUE(d->continueBtn->returnButtonActive());
  EXPECT_EQ(bar->coinText->text(), "56");
}

TEST_F(DiStreakPanel, DayTenPaysFortyClearsTheListAndLogsItsReward) {
  streakOf(9);
  qp::DiEndgame* d = solve(25);
  advance(1650 + 1500 + 20);
  ASSERT_NE(find("streak"), nullptr);
  EXPECT_EQ(coins(), 52 + 40);
  // The tenth day completes the run, so the list is emptied and the next solve finds no last day.
  EXPECT_TRUE(a().prefObject->returnStreakTable().empty());
  const auto ev = analyticsEvents();
  EXPECT_NE(std::find(ev.begin(), ev.end(), "streakreward_10"), ev.end());
  // Continue is off; the dialogue goes while the bonus flies: nothing is lost or doubled.
  host->registry.instantRemoveAllDialogues();
  // Longer than the last start plus its flight, 4200 + 1500 = 5700 ms, so a coin that outlived the
  // dialogue would have shown its effect by now.
  advance(6000);
  EXPECT_EQ(coins(), 92);
  EXPECT_EQ(bar->coinText->text(), "92");
  (void)d;
}

TEST_F(DiStreakPanel, RemovedBeforeThePanelNoBonusAndNoLaterAction) {
  streakOf(1);
  solve(25);
  // Well before the panel's 3150 ms, so the bonus has not been credited yet; it is paid when the
  // panel is built, not when the day is recorded.
  advance(2000);
  host->registry.instantRemoveAllDialogues();
  advance(5000);
  EXPECT_EQ(coins(), 52);
  EXPECT_EQ(find("streak"), nullptr);
  EXPECT_EQ(a().prefObject->returnStreakTable().size(), 2u) << "the day stays recorded";
}

TEST_F(DiStreakPanel, ANewRunShowsBothDatesOnDayOne) {
  streakOf(3);
  // This must follow streakOf, which sets the clock itself. The gap from the 19th to the 25th
  // breaks the run and starts a new one at day 1.
  rt().calendar().setFixedLocal({2026, 1, 25, 15, 0, 0});
  solve(25);
  advance(1650 + 1500 + 20);
  auto* t = dynamic_cast<plat::Text*>(find("streak_dates"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(), "Today's Date:  January 25, 2026\nPrevious Solved Date:  January 19, 2026");
  EXPECT_TRUE(host->registry.findAs<qp::DiEndgame>(host->registry.openList().back())
                  ->continueBtn->returnButtonActive())
      << "day 1 pays nothing: the buttons come on at once";
}

}  // namespace
