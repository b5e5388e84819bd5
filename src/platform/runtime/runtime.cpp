/*
 * Drives the program from one virtual clock. advance, stepFrames and runFrameAt settle the next
 * frame's time and hand over to runFrame, which runs early phases, posted events, timers, tweens,
 * listeners, late phases and deferred deletions in that order. Handlers may add or cancel work
 * while a list is being run, so timers and listeners are only marked during the pass and erased
 * after it. Calendar keeps one number of seconds whose meaning depends on its mode: an instant, a
 * base for the loop's clock, or a shift from the wall clock.
 */
#include "platform/runtime/runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/runtime/tween.h"

namespace plat {

// ---------- Calendar ----------

std::int64_t Calendar::epochSeconds() const {
  // Floored to whole seconds: at 1999 ms the calendar reads one second past the base.
  if (clock_) return fixedSeconds_ + static_cast<std::int64_t>(std::floor(*clock_ / 1000));
  if (fixed_) return fixedSeconds_;
  return fixedSeconds_ +
         std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
             .count();
}

void Calendar::setFixed(std::int64_t s) {
  fixed_ = true;
  clock_ = nullptr;
  fixedSeconds_ = s;
}

void Calendar::followClock(std::int64_t baseEpochSeconds, const double* clockMs) {
  fixed_ = false;
  clock_ = clockMs;
  fixedSeconds_ = baseEpochSeconds;
}

void Calendar::setFixedLocal(const Date& d) {
  setFixed(fromLocal(d));
}

void Calendar::useSystem(std::int64_t shiftSeconds) {
  fixed_ = false;
  clock_ = nullptr;
  fixedSeconds_ = shiftSeconds;
}

void Calendar::advanceSeconds(std::int64_t s) {
  // epochSeconds adds this field in all three modes, so one addition moves the calendar whichever
  // clock it reads, a frozen one included.
  fixedSeconds_ += s;
}

void Calendar::advanceDays(int n) {
  // Goes through local date fields instead of adding n * 86400, so the step may be 23 or 25 hours
  // across a DST change.
  const std::int64_t now = epochSeconds();
  Date d = toLocal(now);
  d.day += n;  // mktime carries into months and years
  advanceSeconds(fromLocal(d) - now);
}

Calendar::Date Calendar::localNow() const {
  return toLocal(epochSeconds());
}

Calendar::Date Calendar::toLocal(std::int64_t s) {
  std::time_t t = static_cast<std::time_t>(s);
  std::tm tm{};
  localtime_r(&t, &tm);
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::int64_t Calendar::fromLocal(const Date& d) {
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = d.hour;
  tm.tm_min = d.minute;
  tm.tm_sec = d.second;
  // -1 lets mktime find out whether DST applies on that date; the 0 left by tm{} would claim
  // standard time and put summer times an hour off.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

std::optional<Calendar::Date> Calendar::parseDay(std::string_view t) {
  auto digits = [&](std::size_t from, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + n; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  // Only the date is zeroed; the time fields keep their defaults, which gives noon.
  Date d{0, 0, 0};
  // The length test has to come first, because the tests after it index into t unchecked.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-' || !digits(0, 4, d.year) || !digits(5, 2, d.month) ||
      !digits(8, 2, d.day))
    return std::nullopt;
  // February is listed with 29 days; the leap test below turns the 29th down in other years, so
  // 2000-02-29 passes and 1900-02-29 does not.
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1] ||
      (d.month == 2 && d.day == 29 && !leap))
    return std::nullopt;
  return d;
}

int Calendar::daysBetween(const Date& a, const Date& b) {
  const std::int64_t ta = fromLocal({a.year, a.month, a.day, 12, 0, 0});
  const std::int64_t tb = fromLocal({b.year, b.month, b.day, 12, 0, 0});
  // Rounding absorbs a DST change: a 23-hour day is 82800 / 86400 = 0.958, which becomes 1. The
  // result is negative when b is the earlier date.
  return static_cast<int>(std::llround(double(tb - ta) / 86400.0));
}

// ---------- Random ----------

int Random::range(int lo, int hi) {
  // The distribution requires lo <= hi, so reversed bounds are swapped.
  if (hi < lo) std::swap(lo, hi);
  std::uniform_int_distribution<int> dist(lo, hi);
  return dist(eng_);
}

double Random::unit() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(eng_);
}

// ---------- Runtime ----------

Runtime::Runtime() : tweens_(std::make_unique<Tweens>()) {
  // Seeded from the steady clock, so runs differ until the caller sets a seed through random().
  random_.seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

Runtime::~Runtime() {
  // Whatever was removed in the last frame goes now; listeners and timers go with the vectors.
  flushDeferred();
}

void Runtime::advance(double ms) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(ms > 0)) return;
  // The target adds up over calls, so parts of a frame are not lost: of two calls with 10 ms, the
  // second reaches 20 and runs frame 1 at 16.67 ms.
  targetMs_ += ms;
  // A tiny epsilon keeps 1000 / 60 * 60 from missing the last frame to rounding.
  while (frameTime(frame_ + 1) <= targetMs_ + 1e-9) {
    ++frame_;
    nowMs_ = frameTime(frame_);
    runFrame();
  }
}

void Runtime::stepFrames(int n) {
  for (int i = 0; i < n; ++i) {
    ++frame_;
    nowMs_ = frameTime(frame_);
    // Keeps the target from lagging behind; otherwise a later advance would count from an older
    // time and run too few frames.
    targetMs_ = std::max(targetMs_, nowMs_);
    runFrame();
  }
}

void Runtime::runFrameAt(double ms) {
  ++frame_;
  // Time never runs backwards here, even when the caller passes an earlier one.
  nowMs_ = std::max(nowMs_, ms);
  targetMs_ = nowMs_;
  runFrame();
}

void Runtime::runFrame() {
  // While this is set, addFramePhase parks new phases, since inserting into phases_ would
  // invalidate the loop in runPhases.
  inFrame_ = true;
  // Set before any handler runs, so a tween started in this frame counts its delay from this
  // frame's time and not the last one's.
  tweens_->setNow(nowMs_);
  runPhases(true);
  // Posted events: those posted while delivering wait for the next frame.
  std::vector<Posted> posted;
  posted.swap(posted_);
  for (auto& p : posted)
    if (!p.hasOwner || p.owner.alive()) p.fn();
  fireTimers();
  tweens_->step(nowMs_);
  callListeners();
  runPhases(false);
  flushDeferred();
  // Cleared before the parked phases are merged; otherwise addFramePhase would park them again.
  inFrame_ = false;
  auto added = std::move(newPhases_);
  newPhases_.clear();
  for (auto& [order, fn] : added) addFramePhase(order, std::move(fn));
}

void Runtime::runPhases(bool early) {
  for (auto& [order, fn] : phases_)
    if ((order < 0) == early) fn();
}

void Runtime::fireTimers() {
  // Timers added while firing wait for the next frame; cancelled ones never fire.
  const std::size_t n = timers_.size();
  // Works by index because a handler that adds a timer may reallocate the vector; no reference
  // into it is used after fn() has been called.
  for (std::size_t i = 0; i < n && i < timers_.size(); ++i) {
    if (timers_[i].cancelled) continue;
    if (timers_[i].hasOwner && !timers_[i].owner.alive()) {
      timers_[i].cancelled = true;
      continue;
    }
    if (timers_[i].due > nowMs_ + 1e-9) continue;
    std::function<void()> fn;
    if (timers_[i].interval > 0) {
      Timer& t = timers_[i];
      // Counts on from the due time, not from now, so lateness does not build up: every(25)
      // started at 0 fires at 33.3, 50, 83.3 and 100 ms.
      t.due += t.interval;
      if (t.due <= nowMs_) t.due = nowMs_ + t.interval;  // never fire twice in one frame
      // 0 means forever, so it must be tested before the decrement.
      if (t.remaining > 0 && --t.remaining == 0) t.cancelled = true;
      fn = t.fn;  // copy: the handler may cancel its own timer
    } else {
      timers_[i].cancelled = true;
      // Already marked as cancelled, so it can be moved out; inside its own handler pending() is
      // false.
      fn = std::move(timers_[i].fn);
    }
    fn();
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

void Runtime::callListeners() {
  const std::size_t n = listeners_.size();
  for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
    if (listeners_[i].removed) continue;
    if (listeners_[i].hasOwner && !listeners_[i].owner.alive()) {
      listeners_[i].removed = true;
      continue;
    }
    auto fn = listeners_[i].fn;  // the listener may remove itself or others
    fn();
  }
  std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
}

TimerId Runtime::after(double ms, std::function<void()> fn, Watch owner) {
  // Read before owner is moved from. It keeps "no owner" apart from "owner has died", as alive()
  // is false for both.
  const bool hasOwner = owner.isSet();
  TimerId id = nextId_++;
  timers_.push_back(Timer{id, nowMs_ + std::max(0.0, ms), 0, 0, std::move(fn), std::move(owner), hasOwner});
  return id;
}

TimerId Runtime::every(double ms, std::function<void()> fn, Watch owner, int iterations) {
  const bool hasOwner = owner.isSet();
  // At least 1 ms: fireTimers takes an interval of 0 for a one-shot timer.
  const double interval = std::max(ms, 1.0);
  TimerId id = nextId_++;
  timers_.push_back(Timer{id, nowMs_ + interval, interval, std::max(0, iterations), std::move(fn),
                          std::move(owner), hasOwner});
  return id;
}

bool Runtime::cancel(TimerId id) {
  for (auto& t : timers_)
    if (t.id == id && !t.cancelled) {
      // Marked, not erased, because the call may come from a handler inside the loop of
      // fireTimers.
      t.cancelled = true;
      return true;
    }
  return false;
}

bool Runtime::pending(TimerId id) const {
  for (auto& t : timers_)
    if (t.id == id) return !t.cancelled && (!t.hasOwner || t.owner.alive());
  return false;
}

ListenerId Runtime::onFrame(std::function<void()> fn, Watch owner) {
  const bool hasOwner = owner.isSet();
  ListenerId id = nextId_++;
  listeners_.push_back(Listener{id, std::move(fn), std::move(owner), hasOwner});
  return id;
}

bool Runtime::removeFrameListener(ListenerId id) {
  for (auto& l : listeners_)
    if (l.id == id && !l.removed) {
      l.removed = true;
      return true;
    }
  return false;
}

void Runtime::post(std::function<void()> fn, Watch owner) {
  const bool hasOwner = owner.isSet();
  posted_.push_back(Posted{std::move(fn), std::move(owner), hasOwner});
}

void Runtime::addFramePhase(int order, std::function<void()> fn) {
  // Added during a frame: joins from the next frame, so the running loop is never disturbed.
  if (inFrame_) {
    newPhases_.emplace_back(order, std::move(fn));
    return;
  }
  // upper_bound places a phase after those of equal order, so they run in the order they were
  // added.
  auto it =
      std::upper_bound(phases_.begin(), phases_.end(), order, [](int o, auto& p) { return o < p.first; });
  phases_.insert(it, {order, std::move(fn)});
}

void Runtime::flushDeferred() {
  // Freeing can retire more objects (a destructor removing a child); loop until quiet.
  while (!graveyard_.empty()) {
    std::vector<std::function<void()>> g;
    // Swapped out first, since a function run below may push onto graveyard_ while the loop goes
    // over g.
    g.swap(graveyard_);
    for (auto& f : g) f();
  }
}

}  // namespace plat
