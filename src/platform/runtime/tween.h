#pragma once
// Tweens of a display object's x, y, xScale, yScale, rotation and alpha.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/runtime/easing.h"
#include "platform/runtime/life.h"

namespace plat {

class DisplayObject;
using TweenId = std::uint64_t;

struct TweenParams {
  double time = 500;  // ms
  double delay = 0;   // ms
  Easing easing = Easing::Linear;
  std::optional<double> x, y, xScale, yScale, rotation, alpha;
  std::function<void()> onComplete;  // not called when the tween is cancelled
};

class Tweens {
 public:
  // Starts a tween to the given values. Start values are read when the delay has passed.
  TweenId to(DisplayObject* obj, TweenParams p);
  // Starts from the given values and runs to the object's current ones.
  TweenId from(DisplayObject* obj, TweenParams p);
  bool cancel(TweenId id);
  void cancelAll(const DisplayObject* obj);
  bool running(TweenId id) const;
  std::size_t count() const;

  // Called by the runtime once a frame with the frame's time.
  void step(double nowMs);
  void setNow(double nowMs) { now_ = nowMs; }

 private:
  struct Tween {
    TweenId id;
    DisplayObject* obj;
    Watch watch;
    TweenParams p;
    double start;  // ms when the delay ends
    bool started = false;
    bool fromMode = false;
    bool cancelled = false;
    std::vector<std::pair<int, std::pair<double, double>>> props;  // which, (from, to)
  };
  void begin(Tween& t);
  std::vector<Tween> tweens_;
  std::uint64_t nextId_ = 1;
  double now_ = 0;
};

}  // namespace plat
