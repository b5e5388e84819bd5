#pragma once
// The hand cursor: an animated pointing hand that shows the player where to tap. It circles
// around a point, moves along a curve to a point in a given time, and taps by showing its
// pressing image for a given time.
//
//   plat::Ref<qp::Handcursor> hand = qp::Handcursor::create(boardGroup);   // hidden, at rest
//   hand->show(x, y, 1);
//   hand->beginFastCursorCircle(x, y);
//   hand->goTo(tx, ty, 600, "down", 60, true, 700);   // move, then tap for 700 ms
//   hand->remove();                                   // nothing left running
//
// The cursor is a display group owned by its parent, like any display object; keep it through a
// plat::Ref<Handcursor>, which reads as null once the group itself is gone. remove() stops
// every timer and the move and frees the hand images, but the empty group stays in its parent
// until the parent goes; a removed cursor ignores every later call, so a second remove() (or a
// goTo after it) does nothing.
//
// States: at rest, circling (slow or fast), moving, tapping. Starting one of circle, move and
// tap stops the others; show() and hide() change only visibility, place, rotation and image.
// Images: 1 the hand at rest, 2 the hand pressing (3 and 4 are loaded but never shown).
#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"
#include "platform/runtime/runtime.h"
#include "ui/bezierMover.h"

namespace qp {

// A frame-by-frame image animation that is never played: a group of images, exactly one of
// them visible. Each image is drawn at its own size at the group's origin, anchored by the
// anchor mode in force when the animation is built.
class FrameAnimation : public plat::Group {
 public:
  // Builds the images into parent with image 1 shown. Null when parent is null.
  static FrameAnimation* create(plat::Group* parent, const std::vector<std::string>& paths);

  // Shows the image numbered frame (1-based) and stays there; a number out of range is ignored.
  void setFrame(int frame);
  int frame() const { return frame_; }
  int numFrames() const { return int(images_.size()); }
  plat::Image* image(int frame) const;

 private:
  explicit FrameAnimation(plat::Stage* s) : plat::Group(s) {}
  std::vector<plat::Ref<plat::Image>> images_;
  int frame_ = 1;
};

class Handcursor : public plat::Group, public BezierMoverClient {
 public:
  static constexpr int kCircleSteps = 72;      // one step every 5 degrees
  static constexpr double kCircleRadius = 24;  // points
  static constexpr double kSlowCircleMs = 50;  // one lap in 3600 ms
  static constexpr double kFastCircleMs = 30;  // one lap in 2160 ms
  static constexpr float kParkX = -200, kParkY = -200;

  // What the cursor hands its mover and gets back on arrival: tap at the end, and for how long.
  struct ClickParams {
    bool click = false;
    double clickMs = 0;
  };

  // `new`: builds the cursor into parent with image 1 shown, computes the circle and hides it.
  // Null when parent is null.
  static Handcursor* create(plat::Group* parent);
  ~Handcursor() override;

  // Places the cursor at (x, y) (absent: the middle of the design canvas's width or height),
  // rotation 0, visible with image frame, in front of its siblings. Keeps a circle, tap or move.
  void show(std::optional<float> x = std::nullopt, std::optional<float> y = std::nullopt, int frame = 1);
  // Invisible, rotation 0, image 1, parked at (-200, -200). Keeps a circle, tap or move running
  // (stop the circle first with killCircleTimerIfExists).
  void hide();

  // Stops a move, a tap and a circle, then circles around (x, y), starting 24 points below it,
  // one step every 50 ms (fast: 30 ms), counter-clockwise on the screen. The image stays.
  void beginCursorCircle(float x, float y);
  void beginFastCursorCircle(float x, float y);
  // Stops the circle; the cursor stays at its last circle point.
  void killCircleTimerIfExists();

  // Stops a tap, a move and a circle, shows image 2 and, after ms, image 1 again.
  void startClick(double ms);

  // Moves from where the cursor stands to (x, y) in ms along the named curve with the bend. On
  // arrival it stands exactly at (x, y) and, with click, taps for clickMs; otherwise shows
  // image 1. A move, tap or circle under way is stopped first; a move cut short never arrives.
  void goTo(float x, float y, double ms, std::string_view curve, double bend = 0, bool click = false,
            double clickMs = 0);

  // The mover's arrival call: frees the mover, then taps (ClickParams::click) or shows image 1.
  void endBezier(const std::any& params) override;

  // Stops and frees the mover, cancels the tap and circle timers and frees the images.
  void remove();

  // Inner steps, public for the few callers that need them.
  void killClickTimerIfExists();      // cancels a pending end of a tap
  void endClick();                    // ends a tap: cancels its timer, shows image 1
  void removeBezierObjectIfExists();  // frees the mover and cancels a pending end of a tap

  // The 72 circle offsets: (24 sin a, 24 cos a) for a = 0, 5, ... 355 degrees.
  static std::array<BezPoint, kCircleSteps> makeCircleArray();

  // ---- state (the cursor's fields)
  plat::Group* parentClip() const { return parentClip_.get(); }
  FrameAnimation* clip() const { return clip_.get(); }
  const std::array<BezPoint, kCircleSteps>& circleArray() const { return circleArray_; }
  const BezPoint& circleBaseXY() const { return circleBaseXY_; }
  int circleCounter() const { return circleCounter_; }        // 1..72
  plat::TimerId circleTimer() const { return circleTimer_; }  // 0: none
  plat::TimerId clickTimer() const { return clickTimer_; }    // 0: none
  BezierMover* bezier() const { return bezier_.get(); }
  // The image shown (1 or 2 in use); 0 once the images are freed.
  int shownFrame() const;
  bool isCircling() const { return circleTimer_ != 0; }
  bool isTapping() const { return clickTimer_ != 0; }
  bool isMoving() const { return bezier_ != nullptr; }
  // True after remove(): every call is then ignored.
  bool emptied() const { return emptied_; }

  bool verbose = false;

 private:
  explicit Handcursor(plat::Stage* s) : plat::Group(s) {}
  plat::Runtime& rt();
  void beginCircle(float x, float y, double stepMs);
  void circleCursor();
  void showFrame(int frame);

  plat::Ref<plat::Group> parentClip_;
  plat::Ref<FrameAnimation> clip_;
  std::array<BezPoint, kCircleSteps> circleArray_{};
  BezPoint circleBaseXY_;
  int circleCounter_ = 1;
  plat::TimerId circleTimer_ = 0;
  plat::TimerId clickTimer_ = 0;
  std::unique_ptr<BezierMover> bezier_;
  bool emptied_ = false;
};

}  // namespace qp
