/*
 * Moves fields of display objects from one value to another over time. to and from store a Tween;
 * its (field, from, to) entries are made when the delay has passed for to, and at once for from.
 * step runs once a frame: it writes the eased values, marks finished tweens, erases them and then
 * calls the completion handlers. A tween holds a plain pointer to its object, so step asks the
 * Watch before it touches the object.
 */
#include "platform/runtime/tween.h"

#include <algorithm>

#include "platform/display/display.h"

namespace plat {

namespace {
enum Which { kX, kY, kXScale, kYScale, kRotation, kAlpha };

float& field(DisplayObject* o, int w) {
  switch (w) {
    case kX:
      return o->x;
    case kY:
      return o->y;
    case kXScale:
      return o->xScale;
    case kYScale:
      return o->yScale;
    case kRotation:
      return o->rotation;
    default:
      return o->alpha;
  }
}

// Calls f for the values that were set; an unset one leaves its field alone.
template <class F>
void forEachTarget(const TweenParams& p, F f) {
  if (p.x) f(kX, *p.x);
  if (p.y) f(kY, *p.y);
  if (p.xScale) f(kXScale, *p.xScale);
  if (p.yScale) f(kYScale, *p.yScale);
  if (p.rotation) f(kRotation, *p.rotation);
  if (p.alpha) f(kAlpha, *p.alpha);
}
}  // namespace

TweenId Tweens::to(DisplayObject* obj, TweenParams p) {
  // 0 can stand for "no tween" because ids start at 1.
  if (!obj || obj->removed()) return 0;
  Tween t{nextId_++, obj, obj->watch(), std::move(p), 0};
  t.start = now_ + std::max(0.0, t.p.delay);
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

TweenId Tweens::from(DisplayObject* obj, TweenParams p) {
  if (!obj || obj->removed()) return 0;
  Tween t{nextId_++, obj, obj->watch(), std::move(p), 0};
  t.start = now_ + std::max(0.0, t.p.delay);
  t.fromMode = true;
  // A "from" tween shows its start values at once, also during the delay.
  forEachTarget(t.p, [&](int w, double v) {
    // The current value becomes the end value, so it must be read before the start value
    // overwrites it.
    double cur = field(obj, w);
    t.props.push_back({w, {v, cur}});
    field(obj, w) = float(v);
  });
  // Keeps step from calling begin, which would add a second set of entries.
  t.started = true;
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

void Tweens::begin(Tween& t) {
  t.started = true;
  // Read here and not in to(), so a delayed tween picks up wherever the object has got to by then.
  forEachTarget(t.p, [&](int w, double v) { t.props.push_back({w, {field(t.obj, w), v}}); });
}

bool Tweens::cancel(TweenId id) {
  for (auto& t : tweens_)
    if (t.id == id && !t.cancelled) {
      // Only marked; step erases it in its next pass.
      t.cancelled = true;
      return true;
    }
  return false;
}

void Tweens::cancelAll(const DisplayObject* obj) {
  for (auto& t : tweens_)
    if (t.obj == obj) t.cancelled = true;
}

bool Tweens::running(TweenId id) const {
  for (auto& t : tweens_)
    if (t.id == id) return !t.cancelled && t.watch.alive();
  return false;
}

std::size_t Tweens::count() const {
  return std::size_t(std::count_if(tweens_.begin(), tweens_.end(),
                                   [](const Tween& t) { return !t.cancelled && t.watch.alive(); }));
}

void Tweens::step(double nowMs) {
  now_ = nowMs;
  // Tweens started by completion handlers begin stepping next frame.
  const std::size_t n = tweens_.size();
  // Handlers wait here with their Watch: run inside the loop, one that starts a tween could
  // reallocate tweens_ while t still refers into it.
  std::vector<std::pair<Watch, std::function<void()>>> done;
  for (std::size_t i = 0; i < n; ++i) {
    Tween& t = tweens_[i];
    if (t.cancelled) continue;
    if (!t.watch.alive()) {
      t.cancelled = true;
      continue;
    }
    if (nowMs + 1e-9 < t.start) continue;
    if (!t.started) begin(t);
    const double dur = t.p.time;
    // A time of 0 or less jumps to the end values. With start 100 and time 400, progress at 200 ms
    // is 0.25.
    const double progress = dur <= 0 ? 1.0 : std::min(1.0, (nowMs - t.start) / dur);
    const double k = ease(t.p.easing, progress);
    for (auto& [w, fv] : t.props) field(t.obj, w) = float(fv.first + (fv.second - fv.first) * k);
    if (progress >= 1.0) {
      // Finishing uses the same mark as cancelling, so running() is already false in the tween's
      // own handler.
      t.cancelled = true;
      if (t.p.onComplete) done.emplace_back(t.watch, std::move(t.p.onComplete));
    }
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.cancelled; });
  // Completion handlers run after the frame's values are set; they may start or cancel tweens.
  // One that removes another tween's object cancels that one's completion too.
  for (auto& [w, f] : done)
    if (w.alive()) f();
}

}  // namespace plat
