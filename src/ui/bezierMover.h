#pragma once
// The curved mover: moves one display object along a cubic Bezier curve in a given time, one
// step per display frame, and tells the object when it has arrived.
//
//   BezierMover m(obj, params);
//   m.setBezierVariables("left", x0, y0, x3, y3, 80);
//   m.startParentMoving(600);   // obj is at (x0, y0) now and at (x3, y3) after 600 ms
//
// The path is a pure function of the elapsed time (shareOfTime, returnBezierPoint): no easing,
// the share t = elapsed / duration runs with the clock, and t >= 1 gives exactly the end point.
// The last step is also armed as a timer for the end time, so the arrival comes in the frame's
// timer phase, before any timer of the same frame that a caller armed after starting the move
// (the letter board times its next move that way and reads the cursor's point there).
// On arrival an object that implements BezierMoverClient gets endBezier(params); for any other
// object the mover removes itself. Each mover keeps its own state, so several may run at once.
//
// Lifetime: the mover holds its object through a weak handle; an object removed mid-move just
// stops the stepping. The per-frame step is registered with the mover's own lifetime, so a
// destroyed mover is never stepped again.
#include <any>
#include <array>
#include <optional>
#include <string_view>

#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"

namespace qp {

// The curve as 14 numbers: x0, y0, x1, y1, x2, y2, x3, y3 (start P0, controls P1 and P2, end P3),
// then the polynomial coefficients ax, ay, bx, by, cx, cy.
using BezArray = std::array<double, 14>;

struct BezPoint {
  double x = 0, y = 0;
  bool operator==(const BezPoint&) const = default;
};

// An object that wants to hear that its move has ended. The mover may be destroyed inside this
// call (the hand cursor frees its mover there).
class BezierMoverClient {
 public:
  virtual void endBezier(const std::any& params) = 0;

 protected:
  ~BezierMoverClient() = default;
};

class BezierMover {
 public:
  // A mover for object that hands params back unchanged at the end; its curve is still empty.
  BezierMover(plat::DisplayObject* object, std::any params);
  ~BezierMover();
  BezierMover(const BezierMover&) = delete;
  BezierMover& operator=(const BezierMover&) = delete;

  // Sets the curve from (x0, y0) to (x3, y3) for a curve name: "straight", "left", "right", "up",
  // "down", "up_right", "up_left". An unknown name prints a PROBLEM line and moves straight.
  void setBezierVariables(std::string_view curve, double x0, double y0, double x3, double y3,
                          double bend = 0);
  // Records the present time and the duration, puts the object at the curve's start and starts
  // the per-frame step. Without a curve (or after remove) it prints a PROBLEM line and does nothing.
  void startParentMoving(double ms);
  // Stops the per-frame step and clears every field; the mover cannot be used again.
  void remove();
  // When the move's time is up but this frame's step has not run yet (a timer of the same frame
  // came first), puts the object at the end point now. No arrival call. True when it did.
  bool settleIfDue();

  // The point of this mover's curve at the share t (the start point while the curve is empty).
  BezPoint returnBezierPoint(double t) const;

  // ---- pure curve arithmetic
  // For t below 1 the polynomial, for t of 1 or more exactly the end point (x3, y3).
  static BezPoint returnBezierPoint(const BezArray& curve, double t);
  // The 14 numbers for these four points: cx = 3 (x1 - x0), bx = 3 (x2 - x1) - cx,
  // ax = x3 - x0 - cx - bx (the same for y).
  static BezArray returnBezierArray(double x0, double y0, double x1, double y1, double x2, double y2,
                                    double x3, double y3);
  // The named curve, or nothing for a name outside the seven.
  static std::optional<BezArray> curveNamed(std::string_view curve, double x0, double y0, double x3,
                                            double y3, double bend);
  static BezArray setConstantSpeedBezier(double x0, double y0, double x3, double y3);
  static BezArray setLeftBez(double x0, double y0, double x3, double y3, double bend);
  static BezArray setRiteBez(double x0, double y0, double x3, double y3, double bend);
  static BezArray setUpBez(double x0, double y0, double x3, double y3, double bend);
  static BezArray setDownBez(double x0, double y0, double x3, double y3, double bend);
  static BezArray setUpRiteBez(double x0, double y0, double x3, double y3, double bend);
  static BezArray setUpLeftBez(double x0, double y0, double x3, double y3, double bend);
  // The share of the time at a frame: elapsed counts at least 1 ms; a duration of 0 (or less)
  // gives 1, so such a move ends at its first frame.
  static double shareOfTime(double elapsedMs, double durationMs);

  // ---- state (the fields of the mover)
  plat::DisplayObject* parentObject() const { return parentObject_.get(); }
  const std::any& callBackParams() const { return callBackParams_; }
  const std::optional<BezArray>& bezArray() const { return bezArray_; }
  double startTime() const { return startTime_; }
  double duration() const { return duration_; }
  double percent() const { return percent_; }
  // True while the per-frame step runs.
  bool running() const { return listener_ != 0; }
  // The runtime's ids of the per-frame step and of the arrival timer (0 when none), for tests
  // that check nothing is left.
  plat::ListenerId frameListener() const { return listener_; }
  plat::TimerId arrivalTimer() const { return arrivalTimer_; }
  bool removed() const { return removed_; }

  bool verbose = false;

 private:
  void step(bool atEndTime);
  void stopStepping();

  plat::Ref<plat::DisplayObject> parentObject_;
  plat::Runtime* runtime_ = nullptr;
  std::any callBackParams_;
  std::optional<BezArray> bezArray_;
  double startTime_ = 0;
  double duration_ = 0;
  double percent_ = 0;
  plat::ListenerId listener_ = 0;
  plat::TimerId arrivalTimer_ = 0;
  bool removed_ = false;
  plat::LifeToken life_;
};

}  // namespace qp
