#pragma once
// di_streak: the daily-streak panel the end-of-puzzle dialogue lays over its contents on the first
// solve of a day. Ten day markers (done up to today's count), the day's two texts, on a new day 1
// after a broken run the two dates, and the day's bonus: credited at once, pushed to the cloud,
// then flown to the status bar as decoration. When the bonus has landed (at once for none) the
// dialogue's streakCoinsFinished runs.
//
// The due-decision (streakDecision) is pure so the date rules can be tested over any calendar:
// days are counted between local calendar dates, never from hours elapsed.
//
// Display names: "streak_title", "streak_border", "streak_day_" + i, "streak_toptext",
// "streak_bottext", "streak_dates", "coin" + i.
#include <array>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tween.h"

namespace qp {

class DiEndgame;
class GameDialogueHost;

// What one end of a puzzle does to the streak.
struct StreakDecision {
  enum class Change { None, Append, Restart };
  bool due = false;
  Change change = Change::None;
  bool initialize = false;      // streakInitialized becomes true
  bool setsLastSolved = false;  // lastSolvedPuzzleDate := lastSolved
  std::string lastSolved;
};
// today and the list's last date are YYMMDD; last is "" for an empty list.
StreakDecision streakDecision(bool replayingTutorial, bool initialized, int level, const std::string& last,
                              const std::string& today);

// Bonus coins for day n in a row (1..10); 0 outside.
int streakCoinsForDay(int day);
// The day's two texts (day 1..10).
std::array<std::string, 2> streakTextsForDay(int day);
// The bonus coins' start delays after the panel was built, coin 1 first.
std::vector<double> streakCoinDelays(int coins);

class DiStreak : public plat::Group {
 public:
  static constexpr double kCoinFlightMs = 1500;

  explicit DiStreak(plat::Stage* s) : plat::Group(s) {}
  // `new`: built inside the dialogue's group at the streak location. Credits the bonus at once.
  static DiStreak* create(const std::string& name, DiEndgame* dialogueparent, plat::Group* into,
                          GameDialogueHost* gamescreenparent);
  void remove();

  int daysinarow = 0;
  int coinsearned = 0;
  std::vector<plat::Ref<plat::DisplayObject>> dayObjectArray;
  std::vector<std::string> coinNameArray;
  std::vector<plat::TweenId> coinTweenArray;
  plat::Ref<plat::DisplayObject> title, border, toptext, bottext, comparetext;

 private:
  void computeDaysInRow();
  void placeDays();
  void placeText();
  void possiblyDisplayExactDates();
  void placeAndStartCoins();
  void coinArrived(const std::string& coinName);
  plat::Ref<DiEndgame> dialogueparent_;
  GameDialogueHost* gamescreenparent_ = nullptr;  // held only
  plat::LifeToken life_;
  bool removed_ = false;
};

}  // namespace qp
