/*
 * Moves a display object along a cubic Bezier curve by the runtime's clock. setBezierVariables
 * stores the curve as points plus polynomial coefficients, startParentMoving registers a frame
 * listener and an arrival timer, and both lead into step, which turns elapsed time into a share
 * and the share into a position. Whichever of the two first sees a share of 1 or more finishes the
 * move, cancelling the other. The curve has to be set before the move is started.
 */
#include "ui/bezierMover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/display/stage.h"
#include "platform/system/log.h"

namespace qp {

namespace {
// Indices into BezArray; their order has to match the list that returnBezierArray returns.
enum : std::size_t { kX0, kY0, kX1, kY1, kX2, kY2, kX3, kY3, kAx, kAy, kBx, kBy, kCx, kCy };
}

// The runtime is looked up once, here, so the object must already be on a stage; otherwise
// runtime_ stays null and startParentMoving refuses to run.
BezierMover::BezierMover(plat::DisplayObject* object, std::any params)
    : parentObject_(object),
      runtime_(object && object->stage() ? &object->stage()->runtime() : nullptr),
      callBackParams_(std::move(params)) {}

// The per-frame step is registered with life_, so it dies with the mover; nothing to cancel here
// (the runtime may already be going when the display tree frees the mover's owner).
BezierMover::~BezierMover() = default;

// ---------------------------------------------------------------- curve arithmetic

BezArray BezierMover::returnBezierArray(double x0, double y0, double x1, double y1, double x2, double y2,
                                        double x3, double y3) {
  const double cx = 3 * (x1 - x0), cy = 3 * (y1 - y0);
  const double bx = 3 * (x2 - x1) - cx, by = 3 * (y2 - y1) - cy;
  const double ax = x3 - x0 - cx - bx, ay = y3 - y0 - cy - by;
  return {x0, y0, x1, y1, x2, y2, x3, y3, ax, ay, bx, by, cx, cy};
}

BezPoint BezierMover::returnBezierPoint(const BezArray& c, double t) {
  // The end is exact, not the polynomial's rounding of it; a NaN share also lands there.
  if (!(t < 1)) return {c[kX3], c[kY3]};
  const double t2 = t * t, t3 = t2 * t;
  return {c[kAx] * t3 + c[kBx] * t2 + c[kCx] * t + c[kX0], c[kAy] * t3 + c[kBy] * t2 + c[kCy] * t + c[kY0]};
}

// Controls at the thirds make the square and cubic terms vanish apart from rounding. From x 0 to
// 90 the controls are 30 and 60, so cx = 90, bx = 0, ax = 0 and x = 90t.
BezArray BezierMover::setConstantSpeedBezier(double x0, double y0, double x3, double y3) {
  const double dx = x3 - x0, dy = y3 - y0;
  return returnBezierArray(x0, y0, x0 + dx / 3, y0 + dy / 3, x3 - dx / 3, y3 - dy / 3, x3, y3);
}

// Both controls shift by b, but the path bulges by only three quarters of it at half time: a bend
// of 80 passes 60 to the left of the straight line. The next three curves work alike in their own
// directions.
BezArray BezierMover::setLeftBez(double x0, double y0, double x3, double y3, double b) {
  const double dx = x3 - x0, dy = y3 - y0;
  return returnBezierArray(x0, y0, x0 + dx / 3 - b, y0 + dy / 3, x3 - dx / 3 - b, y3 - dy / 3, x3, y3);
}

BezArray BezierMover::setRiteBez(double x0, double y0, double x3, double y3, double b) {
  const double dx = x3 - x0, dy = y3 - y0;
  return returnBezierArray(x0, y0, x0 + dx / 3 + b, y0 + dy / 3, x3 - dx / 3 + b, y3 - dy / 3, x3, y3);
}

BezArray BezierMover::setUpBez(double x0, double y0, double x3, double y3, double b) {
  const double dx = x3 - x0, dy = y3 - y0;
  return returnBezierArray(x0, y0, x0 + dx / 3, y0 + dy / 3 - b, x3 - dx / 3, y3 - dy / 3 - b, x3, y3);
}

BezArray BezierMover::setDownBez(double x0, double y0, double x3, double y3, double b) {
  const double dx = x3 - x0, dy = y3 - y0;
  return returnBezierArray(x0, y0, x0 + dx / 3, y0 + dy / 3 + b, x3 - dx / 3, y3 - dy / 3 + b, x3, y3);
}

// The sideways push comes from dx, not from b, so its side follows the sign of dx. From x 0 to 60
// the controls lie at 30 and 90, and the path swings past the end before coming back to it.
BezArray BezierMover::setUpRiteBez(double x0, double y0, double x3, double y3, double b) {
  const double dx = x3 - x0, dy = y3 - y0;
  return returnBezierArray(x0, y0, x0 + dx / 2, y0 + dy / 3 - b, x3 + dx / 2, y3 - dy / 3 - b, x3, y3);
}

BezArray BezierMover::setUpLeftBez(double x0, double y0, double x3, double y3, double b) {
  const double dx = x3 - x0, dy = y3 - y0;
  return returnBezierArray(x0, y0, x0 - dx / 2, y0 + dy / 3 - b, x3 - dx / 2, y3 - dy / 3 - b, x3, y3);
}

std::optional<BezArray> BezierMover::curveNamed(std::string_view curve, double x0, double y0, double x3,
                                                double y3, double bend) {
  if (curve == "straight") return setConstantSpeedBezier(x0, y0, x3, y3);
  if (curve == "left") return setLeftBez(x0, y0, x3, y3, bend);
  if (curve == "right") return setRiteBez(x0, y0, x3, y3, bend);
  if (curve == "up") return setUpBez(x0, y0, x3, y3, bend);
  if (curve == "down") return setDownBez(x0, y0, x3, y3, bend);
  if (curve == "up_right") return setUpRiteBez(x0, y0, x3, y3, bend);
  if (curve == "up_left") return setUpLeftBez(x0, y0, x3, y3, bend);
  return std::nullopt;
}

// The negated test also catches a NaN duration. At 0 ms of 600 the share is 1/600, so the first
// step already moves a little.
double BezierMover::shareOfTime(double elapsedMs, double durationMs) {
  if (!(durationMs > 0)) return 1;
  return std::max(elapsedMs, 1.0) / durationMs;
}

// ---------------------------------------------------------------- the mover

void BezierMover::setBezierVariables(std::string_view curve, double x0, double y0, double x3, double y3,
                                     double bend) {
  if (removed_) return;
  if (!std::isfinite(bend)) bend = 0;
  auto c = curveNamed(curve, x0, y0, x3, y3, bend);
  if (!c) {
    // No caller passes another name; a straight move still ends where it was asked to.
    plat::log::write("PROBLEM: bezierMover: unknown curve \"" + std::string(curve) + "\", moving straight");
    c = setConstantSpeedBezier(x0, y0, x3, y3);
  }
  // step reads the curve afresh each time, so a new one set during a move takes effect at the next
  // step while the clock runs on.
  bezArray_ = *c;
}

BezPoint BezierMover::returnBezierPoint(double t) const {
  if (!bezArray_) return {};
  return returnBezierPoint(*bezArray_, t);
}

void BezierMover::startParentMoving(double ms) {
  if (removed_ || !bezArray_ || !runtime_) {
    plat::log::write("PROBLEM: bezierMover: startParentMoving without a curve");
    return;
  }
  auto* obj = parentObject_.get();
  if (!obj) return;
  // A restart must drop the previous listener and timer, or two sets would drive the same object.
  stopStepping();
  startTime_ = runtime_->now();
  duration_ = std::isfinite(ms) ? ms : 0;
  percent_ = 0;
  obj->x = float((*bezArray_)[kX0]);
  obj->y = float((*bezArray_)[kY0]);
  listener_ = runtime_->onFrame([this] { step(false); }, life_.watch());
  arrivalTimer_ = runtime_->after(
      duration_,
      [this] {
        // This timer has fired, so its id is cleared before stopStepping could try to cancel it.
        arrivalTimer_ = 0;
        step(true);
      },
      life_.watch());
}

void BezierMover::step(bool atEndTime) {
  auto* obj = parentObject_.get();
  if (!obj || !bezArray_) {
    remove();  // the object went mid-move: nothing left to move
    return;
  }
  // The timer fires at the first frame at or after the end time, which may round a hair short.
  const double t = atEndTime ? std::max(1.0, shareOfTime(runtime_->now() - startTime_, duration_))
                             : shareOfTime(runtime_->now() - startTime_, duration_);
  // May exceed 1 on a late frame, such as 610 ms of 600; the position is still the exact end.
  percent_ = t;
  const BezPoint p = returnBezierPoint(*bezArray_, t);
  obj->x = float(p.x);
  obj->y = float(p.y);
  if (t < 1) return;
  // Stepping ends before the client is told, so endBezier may start this mover again or free it.
  stopStepping();
  if (auto* client = dynamic_cast<BezierMoverClient*>(obj)) {
    // The client may free this mover: hand it a copy and touch nothing afterwards.
    const std::any params = callBackParams_;
    client->endBezier(params);
    return;
  }
  remove();
}

// Leaves the listener and timer in place, so the arrival call still comes from the later step.
bool BezierMover::settleIfDue() {
  auto* obj = parentObject_.get();
  if (!running() || !obj || !bezArray_) return false;
  if (shareOfTime(runtime_->now() - startTime_, duration_) < 1) return false;
  percent_ = 1;
  obj->x = float((*bezArray_)[kX3]);
  obj->y = float((*bezArray_)[kY3]);
  return true;
}

// Clearing the ids makes a repeated call harmless and turns running() false.
void BezierMover::stopStepping() {
  if (listener_ && runtime_) runtime_->removeFrameListener(listener_);
  if (arrivalTimer_ && runtime_) runtime_->cancel(arrivalTimer_);
  listener_ = 0;
  arrivalTimer_ = 0;
}

// removed_ makes later calls to setBezierVariables and startParentMoving do nothing to the object.
void BezierMover::remove() {
  stopStepping();
  parentObject_.reset();
  callBackParams_.reset();
  bezArray_.reset();
  startTime_ = duration_ = percent_ = 0;
  removed_ = true;
}

}  // namespace qp
