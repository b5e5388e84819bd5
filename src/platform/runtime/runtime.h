#pragma once
// The single event loop: virtual clock, frames, timers, per-frame listeners, posted events.
//
// Time is pushed in from outside: advance(ms) in tests and headless runs, the wall clock in
// the window. Frame n happens at n * 1000 / 60 ms, computed from n, so time never drifts.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/life.h"

namespace plat {

class Tweens;

using TimerId = std::uint64_t;
using ListenerId = std::uint64_t;

// A calendar clock that tests can set. Local time.
class Calendar {
 public:
  struct Date {
    int year, month, day;  // full year, 1..12, 1..31
    int hour = 12, minute = 0, second = 0;
  };
  // Seconds since the epoch of "now"; the wall clock unless a test set it.
  std::int64_t epochSeconds() const;
  void setFixed(std::int64_t epochSeconds);  // tests: freeze the calendar at this instant
  void setFixedLocal(const Date& d);         // tests: freeze at this local date and time
  // The wall clock, moved on by shiftSeconds (a window started on another date).
  void useSystem(std::int64_t shiftSeconds = 0);
  // Scripted runs: the calendar runs with the loop's virtual clock, reading baseEpochSeconds at
  // clock time 0 (clockMs is the loop's time and must outlive the calendar).
  void followClock(std::int64_t baseEpochSeconds, const double* clockMs);
  bool followsClock() const { return clock_ != nullptr; }
  void advanceSeconds(std::int64_t s);  // moves the calendar on, whichever clock it reads
  // Moves it on n days to the same local time of day (a DST change in between is not an hour off).
  void advanceDays(int n);
  Date localNow() const;
  static Date toLocal(std::int64_t epochSeconds);
  static std::int64_t fromLocal(const Date& d);  // mktime with DST resolved by the system
  // "YYYY-MM-DD", a real date of the Gregorian calendar (at noon), or nothing.
  static std::optional<Date> parseDay(std::string_view text);
  // Whole days from a's local date to b's, counted at noon (so DST days count as one).
  static int daysBetween(const Date& a, const Date& b);
  bool isFixed() const { return fixed_; }

 private:
  bool fixed_ = false;
  // fixed: the instant; following the clock: the instant at 0 ms; else the shift from the wall clock
  std::int64_t fixedSeconds_ = 0;
  const double* clock_ = nullptr;
};

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : eng_(seed) {}
  void seed(std::uint64_t s) { eng_.seed(s); }
  // A whole number in [lo, hi], both bounds included.
  int range(int lo, int hi);
  // [0, 1)
  double unit();
  std::mt19937_64& engine() { return eng_; }

 private:
  std::mt19937_64 eng_;
};

class Runtime {
 public:
  static constexpr int kFps = 60;

  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- time ---
  // Milliseconds since start (the time of the frame being run or last run).
  double now() const { return nowMs_; }
  std::int64_t frameCount() const { return frame_; }
  static double frameTime(std::int64_t frame) { return double(frame) * 1000.0 / kFps; }

  // Runs every whole frame that falls within the next ms milliseconds.
  void advance(double ms);
  // Runs exactly n frames.
  void stepFrames(int n);
  // Runs one frame at the given time (the window front end passes wall-clock time).
  void runFrameAt(double ms);

  // --- timers (fire at the first frame at or after their due time) ---
  // An owner, when given, cancels the timer once it dies.
  TimerId after(double ms, std::function<void()> fn, Watch owner = {});
  TimerId every(double ms, std::function<void()> fn, Watch owner = {}, int iterations = 0);
  bool cancel(TimerId id);  // true when the timer was pending
  bool pending(TimerId id) const;

  // --- per-frame listeners, called once a frame in the order they were added ---
  ListenerId onFrame(std::function<void()> fn, Watch owner = {});
  bool removeFrameListener(ListenerId id);

  // --- events from outside the loop (input, network, alerts) are delivered at frame start ---
  void post(std::function<void()> fn, Watch owner = {});
  // Hooks called at fixed points of every frame, for the platform's own services.
  void addFramePhase(int order, std::function<void()> fn);  // order < 0: before timers; >= 0: after listeners

  Tweens& tweens() { return *tweens_; }
  Calendar& calendar() { return calendar_; }
  // The calendar follows this loop's virtual clock from now on, starting at baseEpochSeconds.
  void calendarFollowsClock(std::int64_t baseEpochSeconds) {
    calendar_.followClock(baseEpochSeconds - std::int64_t(nowMs_ / 1000), &nowMs_);
  }
  Random& random() { return random_; }

  // Things to drop at the end of the frame (removed display objects).
  void deferDelete(std::function<void()> fn) { graveyard_.push_back(std::move(fn)); }
  void flushDeferred();

 private:
  struct Timer {
    TimerId id;
    double due;
    double interval;  // 0 for one-shot
    int remaining;    // for repeating timers: 0 = forever
    std::function<void()> fn;
    Watch owner;
    bool hasOwner;
    bool cancelled = false;
  };
  struct Listener {
    ListenerId id;
    std::function<void()> fn;
    Watch owner;
    bool hasOwner;
    bool removed = false;
  };
  struct Posted {
    std::function<void()> fn;
    Watch owner;
    bool hasOwner;
  };
  void runFrame();
  void runPhases(bool early);
  void fireTimers();
  void callListeners();

  double nowMs_ = 0;
  double targetMs_ = 0;
  std::int64_t frame_ = 0;
  std::uint64_t nextId_ = 1;
  std::vector<Timer> timers_;
  std::vector<Listener> listeners_;
  std::vector<Posted> posted_;
  std::vector<std::pair<int, std::function<void()>>> phases_, newPhases_;
  bool inFrame_ = false;
  std::vector<std::function<void()>> graveyard_;
  std::unique_ptr<Tweens> tweens_;
  Calendar calendar_;
  Random random_;
};

}  // namespace plat
