/*
 * Decides how a solve changes the daily streak, and shows the panel that announces the streak and
 * pays its bonus. The free functions at the top are plain rules for dates, coins, texts and
 * timing, and they change nothing themselves. create() first settles the day count, since the
 * coins, title, day marks and texts depend on it, and starts the coins last. Each landing coin
 * passes through coinArrived(), and the last one tells the end-of-game dialogue that the coins are
 * done. remove() can cut the flight short without losing the bonus.
 */
#include "dialogues/di_streak.h"

#include <algorithm>
#include <cmath>

#include "dialogues/di_endgame.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/syncMgr.h"
#include "platform/display/stage.h"
#include "play/contentMgr.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

constexpr int kMaxDays = 10;
// Indexed by day minus one: the first day pays nothing, the second 4 and the tenth 40. The
// declared size ties the table to kMaxDays.
constexpr std::array<int, kMaxDays> kNumCoinsTable{0, 4, 6, 8, 10, 12, 15, 20, 25, 40};

std::string bonusWord(int day) {
  return smallNumberString(streakCoinsForDay(day)).value_or("");
}

}  // namespace

// Only returns a decision; the caller has to apply it. Replaying the tutorial, or being below
// level 4 before the streak is initialized, gives the default decision. The first solve that
// counts restarts the run with today's date. After that a second solve on the same day is not due,
// a solve one day after the last appends, and any other distance restarts. A Monday solve followed
// by Tuesday appends; followed by Wednesday it restarts.
StreakDecision streakDecision(bool replayingTutorial, bool initialized, int level, const std::string& last,
                              const std::string& today) {
  StreakDecision d;
  if (replayingTutorial) return d;
  if (!initialized) {
    if (level < 4) return d;
    d.initialize = true;
    d.setsLastSolved = true;
    d.lastSolved = today;
    d.change = StreakDecision::Change::Restart;
    d.due = true;
    return d;
  }
  d.setsLastSolved = true;
  d.lastSolved = last;
  if (last == today) return d;
  d.due = true;
  // An empty date on an initialized streak is tested first, so it appends without reaching the
  // date comparison.
  if (last.empty() || dayDifferenceTwoDateStrings(last, today) == 1)
    d.change = StreakDecision::Change::Append;
  else
    d.change = StreakDecision::Change::Restart;  // a gap, or a clock moved back
  return d;
}

// Days outside 1 to 10 earn 0, so callers need no range check of their own.
int streakCoinsForDay(int day) {
  return day >= 1 && day <= kMaxDays ? kNumCoinsTable[size_t(day - 1)] : 0;
}

std::array<std::string, 2> streakTextsForDay(int day) {
  static const std::array<const char*, kMaxDays> firstLines{"",
                                                            "Two days in a row!\nHere are ",
                                                            "Three days in a row!\nYou earned ",
                                                            "Four days in a row!\nHere are ",
                                                            "Five days in a row!\nYou earned ",
                                                            "Six days in a row!\nHere are ",
                                                            "Seven days in a row!\nYou earned ",
                                                            "Eight days in a row!\nHere are ",
                                                            "Nine days in a row! Wow!\nYou earned ",
                                                            "Amazing! Ten straight days!\nYour bonus is "};
  // Out-of-range days take the nearest valid text, which also keeps the table lookups in bounds.
  // Day 3 reads "You earned 6 bonus coins!" above, and the line below it uses the 8 coins of day
  // 4.
  day = std::clamp(day, 1, kMaxDays);
  const std::string today = std::to_string(streakCoinsForDay(day));
  // The tenth day has no successor in the table, and its bottom line does not use this value.
  const std::string tomorrow = day < kMaxDays ? bonusWord(day + 1) : "";
  std::string top;
  if (day == 1)
    top = "You've begun a streak! Earn bonuses of up to 40 coins!";
  else if (day == 5 || day == 8)
    top = firstLines[size_t(day - 1)] + today + " extra coins!";
  else if (day == kMaxDays)
    top = firstLines[size_t(day - 1)] + today + " coins!";
  else
    top = firstLines[size_t(day - 1)] + today + " bonus coins!";
  std::string bot;
  if (day <= 2)
    bot = "Solve a puzzle tomorrow for a " + tomorrow + " coin bonus!";
  else if (day <= 8)
    bot = "Solve a puzzle tomorrow for a bonus of " + tomorrow + " coins!";
  else if (day == 9)
    bot = "Tomorrow's puzzle solve will earn you " + tomorrow + " coins!";
  else
    bot = "Play again tomorrow to\nbegin a new streak!";
  return {top, bot};
}

// Start delays in milliseconds, one per coin, after a two-second wait. The step is at most 180 and
// shrinks for large bonuses so that the last coin starts by 4200: 4 coins start at 2180, 2360,
// 2540 and 2720, while 40 coins use a step of 55 and end at 4200.
std::vector<double> streakCoinDelays(int coins) {
  std::vector<double> out;
  if (coins <= 0) return out;
  const int step = int(std::floor(std::min(180.0, 2200.0 / coins)));
  for (int i = 1; i <= coins; ++i) out.push_back(2000.0 + double(i) * step);
  return out;
}

DiStreak* DiStreak::create(const std::string& name, DiEndgame* dialogueparent, plat::Group* into,
                           GameDialogueHost* gamescreenparent) {
  if (!into) return nullptr;
  const std::string found = uienv::anchorMode();
  uienv::setGlobalAnchorPoints("topleft");
  auto* p = uienv::placeNew<DiStreak>(into);
  p->name = name;
  p->dialogueparent_ = dialogueparent;
  p->gamescreenparent_ = gamescreenparent;
  // Must come before everything below that reads daysinarow, and must run once per panel: on the
  // tenth day it empties the streak table, so a second call would count from nothing.
  p->computeDaysInRow();
  p->coinsearned = streakCoinsForDay(p->daysinarow);

  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  // The border card first: the title and the rest are drawn on it.
  const Record& br = C.dialogue.at("streakborder");
  plat::Image* b = st.newImage(p, br.str("gfx"), float(br.num("width")), float(br.num("height")));
  b->x = float(br.num("x"));
  b->y = float(br.num("y"));
  b->name = "streak_border";
  p->border = b;

  const Record& tr = C.dialogue.at("streaktitle");
  const std::string variant = p->daysinarow == kMaxDays ? "2" : "1";
  plat::Image* t = st.newImage(p, tr.str("base") + variant + tr.str("type"), float(tr.num("width")),
                               float(tr.num("height")));
  t->x = float(tr.num("x"));
  t->y = float(tr.num("y"));
  t->name = "streak_title";
  p->title = t;
  p->placeDays();
  p->placeText();
  p->possiblyDisplayExactDates();
  uienv::setGlobalAnchorPoints(found);
  // Comes last because a day without coins reports to the end-of-game dialogue at once, before
  // create() has returned the panel to its caller. The anchor mode is already restored by then, so
  // the coins set their own anchors.
  p->placeAndStartCoins();
  return p;
}

void DiStreak::computeDaysInRow() {
  App& a = app();
  // The length of the stored table is the day count, so the current solve must have been entered
  // before the panel is built. Without preferences it counts as day 1.
  int n = a.prefObject ? int(a.prefObject->returnStreakTable().size()) : 1;
  if (n >= kMaxDays) {
    // The run is complete: the next solve starts a new one.
    if (a.prefObject) a.prefObject->resetStreakTable();
    n = kMaxDays;
  }
  daysinarow = std::max(1, n);
  if ((n == 3 || n == 5 || n == 7 || n == 9 || n == 10) && a.flurry)
    a.flurry->logThis("streakreward_" + std::to_string(n));
}

void DiStreak::placeDays() {
  plat::Stage& st = uienv::stage();
  const Record& r = uienv::Constants().dialogue.at("streakday");
  for (int i = 1; i <= kMaxDays; ++i) {
    const std::string path =
        r.str(i <= daysinarow ? "basedone" : "basenot") + std::to_string(i) + r.str("type");
    plat::Image* m = st.newImage(this, path, float(r.num("width")), float(r.num("height")));
    // Two rows of five: day 7 gives column 1 and row 1, both counted from zero.
    const int col = (i - 1) % 5, row = (i - 1) / 5;
    m->x = float(r.num("startx") + col * r.num("spacex"));
    m->y = float(r.num("starty") + row * r.num("spacey"));
    m->name = "streak_day_" + std::to_string(i);
    dayObjectArray.emplace_back(m);
  }
}

namespace {

plat::Text* boxText(plat::Group* g, const std::string& s, const Record& r, float x, float y, float w,
                    float h) {
  plat::Text::Style st = uienv::recordTextStyle(r, 24);
  st.boxWidth = w;
  st.boxHeight = h;
  // Only an explicit "left" overrides the alignment; other values keep what the record's style
  // provides.
  if (r.strOr("textalign", "center") == "left") st.align = plat::Align::Left;
  return uienv::stage().newText(g, s, x, y, st);
}

}  // namespace

void DiStreak::placeText() {
  const ConstantsHolder& C = uienv::Constants();
  const Record& r = C.dialogue.at("streaktext");
  const auto texts = streakTextsForDay(daysinarow);
  float topy = float(r.num("topy")), boty = float(r.num("boty"));
  if (C.environment != "simulator") {
    topy += 12;
    boty += C.isApple ? 16 : 22;
  }
  const float x = float(r.num("locx")), w = float(r.num("textwidth")), h = float(r.num("textheight"));
  plat::Text* top = boxText(this, texts[0], r, x, topy, w, h);
  top->name = "streak_toptext";
  toptext = top;
  plat::Text* bot = boxText(this, texts[1], r, x, boty, w, h);
  bot->name = "streak_bottext";
  bottext = bot;
}

// Shows the two dates when a new run begins although an earlier solve on another day is known, so
// the player can see the gap. The global must still hold the previous date at this point; once it
// has been set to today, nothing appears.
void DiStreak::possiblyDisplayExactDates() {
  if (daysinarow != 1) return;
  const std::string today = todayShortDate();
  const std::string last = uienv::GBL().getString("lastSolvedPuzzleDate");
  if (last.empty() || last == today) return;
  const Record& r = uienv::Constants().dialogue.at("comparedatetext");
  const std::string s = "Today's Date:  " + shortStringToLongDate(today) +
                        "\nPrevious Solved Date:  " + shortStringToLongDate(last);
  plat::Text* t = boxText(this, s, r, float(r.num("locx")), float(r.num("locy")), float(r.num("textwidth")),
                          float(r.num("textheight")));
  t->name = "streak_dates";
  comparetext = t;
}

void DiStreak::placeAndStartCoins() {
  uienv::playSound("streakappear");
  const int c = coinsearned;
  if (c <= 0) {
    if (DiEndgame* d = dialogueparent_.get()) d->streakCoinsFinished();
    return;
  }
  App& a = app();
  // Credited before any coin flies: the flight is decoration and may be cut short.
  if (a.contentMgr) a.contentMgr->incrementMainLevelsCompleted(0, c);
  if (a.syncMgr) a.syncMgr->setCloudCoins();

  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  const Record& lc = C.game.at("largecoin");
  // Whole-number division, guarded by the early return for zero coins. With 4 coins the spacing is
  // 100 and the row stands at 110, 210, 310 and 410, centred on 260.
  const int spacing = 400 / c;
  const std::vector<double> delays = streakCoinDelays(c);
  const plat::Watch alive = life_.watch();
  for (int i = 1; i <= c; ++i) {
    plat::Image* coin = st.newImage(this, lc.str("gfx"), float(lc.num("width")), float(lc.num("height")));
    coin->anchorX = coin->anchorY = 0.5f;
    coin->x = float(260 - (c - 1) * spacing / 2 + (i - 1) * spacing);
    coin->y = 620;
    coin->name = "coin" + std::to_string(i);
    plat::TweenParams tp;
    tp.time = kCoinFlightMs;
    tp.delay = delays[size_t(i - 1)];
    tp.x = 540 - C.centerOffsetX;
    tp.y = -40;
    // The callback finds its coin by name rather than by pointer, so it does not depend on the
    // image still existing.
    const std::string coinName = coin->name;
    tp.onComplete = [this, alive, coinName] {
      if (alive.alive()) coinArrived(coinName);
    };
    // The names and the tween ids share one index; an entry added to or removed from one list must
    // be matched in the other.
    coinNameArray.push_back(coin->name);
    coinTweenArray.push_back(st.runtime().tweens().to(coin, std::move(tp)));
  }
}

// Ignores a name that is no longer listed, so each coin counts once. The list of names doubles as
// the count of coins in flight: when it is empty, the closing sound plays and the end-of-game
// dialogue is told.
void DiStreak::coinArrived(const std::string& coinName) {
  const auto it = std::find(coinNameArray.begin(), coinNameArray.end(), coinName);
  if (it == coinNameArray.end()) return;
  const size_t k = size_t(it - coinNameArray.begin());
  coinNameArray.erase(it);
  coinTweenArray.erase(coinTweenArray.begin() + std::ptrdiff_t(k));
  // Searches from the end, where the coins were added, and stops at the match because the removal
  // changes the list being walked.
  for (int i = numChildren() - 1; i >= 0; --i)
    if (child(i)->name == coinName) {
      child(i)->removeSelf();
      break;
    }
  uienv::playSound(stage()->runtime().random().range(1, 2) == 1 ? "coinarrive1" : "coinarrive2");
  if (!coinNameArray.empty()) return;
  uienv::playSound("streakappear");
  if (DiEndgame* d = dialogueparent_.get()) d->streakCoinsFinished();
}

void DiStreak::remove() {
  if (removed_) return;
  removed_ = true;
  // Comes before the tweens are cancelled, so a completion callback that still fires finds the
  // watch dead and leaves the panel alone.
  life_.kill();
  for (auto it = dayObjectArray.rbegin(); it != dayObjectArray.rend(); ++it)
    if (plat::DisplayObject* m = it->get()) m->removeSelf();
  dayObjectArray.clear();
  // Coins still flying go; the bonus was credited when the panel was built.
  for (plat::TweenId t : coinTweenArray) stage()->runtime().tweens().cancel(t);
  coinTweenArray.clear();
  coinNameArray.clear();
  for (auto* o : {toptext.get(), bottext.get(), comparetext.get(), title.get(), border.get()})
    if (o) o->removeSelf();
  // Released together with the pointer to the game screen, so the panel holds on to neither once
  // it leaves the display.
  dialogueparent_.reset();
  gamescreenparent_ = nullptr;
  removeSelf();
}

}  // namespace qp
