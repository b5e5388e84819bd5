/*
 * Drives an on-screen hand through circling, gliding and tapping, with at most one of these
 * running at a time. Each starter first cancels the mover and both timers, then sets up its own.
 * Circling is a repeating timer that walks a precomputed table of offsets around a base point.
 * Gliding hands the cursor to a mover, which reports back through endBezier, and that may in turn
 * start a tap. Once remove() has set emptied_, the public starters return at once, while the
 * cancel helpers find only zero ids and a null mover.
 */
#include "ui/handcursor.h"

#include <cmath>

#include "platform/display/stage.h"
#include "platform/system/log.h"

namespace qp {

// ---------------------------------------------------------------- FrameAnimation

FrameAnimation* FrameAnimation::create(plat::Group* parent, const std::vector<std::string>& paths) {
  if (!parent || !parent->stage()) return nullptr;
  plat::Stage& stage = *parent->stage();
  auto* anim = static_cast<FrameAnimation*>(
      parent->insert(std::unique_ptr<FrameAnimation>(new FrameAnimation(&stage))));
  for (const auto& p : paths) anim->images_.emplace_back(stage.newImage(anim, p));
  anim->setFrame(1);
  return anim;
}

// Frames count from 1 and the vector from 0, so frame 2 shows images_[1] and hides the rest. With
// an empty path list every number is out of range and frame_ keeps its initial 1.
void FrameAnimation::setFrame(int frame) {
  if (frame < 1 || frame > numFrames()) return;
  frame_ = frame;
  for (int i = 0; i < numFrames(); ++i)
    if (auto* img = images_[size_t(i)].get()) img->isVisible = (i + 1 == frame);
}

plat::Image* FrameAnimation::image(int frame) const {
  if (frame < 1 || frame > numFrames()) return nullptr;
  return images_[size_t(frame - 1)].get();
}

// ---------------------------------------------------------------- Handcursor

Handcursor* Handcursor::create(plat::Group* parent) {
  if (!parent || !parent->stage()) {
    plat::log::write("PROBLEM: handcursor: new without a parent group");
    return nullptr;
  }
  auto* hc =
      static_cast<Handcursor*>(parent->insert(std::unique_ptr<Handcursor>(new Handcursor(parent->stage()))));
  hc->parentClip_ = parent;
  std::vector<std::string> paths;
  for (int i = 1; i <= 4; ++i) paths.push_back("gfx/misc/handcursor_" + std::to_string(i) + ".png");
  hc->clip_ = FrameAnimation::create(hc, paths);
  hc->circleArray_ = makeCircleArray();
  // Needs clip_ in place, because hiding also resets the image to 1.
  hc->hide();
  return hc;
}

// Timers are registered with the cursor's lifetime and the mover's step with the mover's, so a
// cursor freed with its parent leaves nothing behind; the runtime is not touched from here.
Handcursor::~Handcursor() = default;

plat::Runtime& Handcursor::rt() {
  return stage()->runtime();
}

std::array<BezPoint, Handcursor::kCircleSteps> Handcursor::makeCircleArray() {
  std::array<BezPoint, kCircleSteps> a{};
  for (int i = 0; i < kCircleSteps; ++i) {
    const double rad = (5.0 * i) * M_PI / 180.0;
    // Sine goes to x and cosine to y, so step 0 is (0, 24), below the centre as y grows downwards,
    // and step 18 (90 degrees) is (24, 0), to its right.
    a[size_t(i)] = {kCircleRadius * std::sin(rad), kCircleRadius * std::cos(rad)};
  }
  return a;
}

int Handcursor::shownFrame() const {
  auto* c = clip_.get();
  return c ? c->frame() : 0;
}

void Handcursor::showFrame(int frame) {
  if (auto* c = clip_.get()) c->setFrame(frame);
}

void Handcursor::show(std::optional<float> px, std::optional<float> py, int frame) {
  if (emptied_) return;
  x = px.value_or(plat::Canvas::kWidth / 2);
  y = py.value_or(plat::Canvas::kHeight / 2);
  rotation = 0;
  isVisible = true;
  showFrame(frame);
  toFront();
}

void Handcursor::hide() {
  if (emptied_) return;
  isVisible = false;
  rotation = 0;
  showFrame(1);
  x = kParkX;
  y = kParkY;
}

// ---- circle

void Handcursor::beginCircle(float cx, float cy, double stepMs) {
  // Cancelling a tap here does not bring image 1 back: a circle begun in mid-tap keeps image 2
  // until a later call changes it.
  removeBezierObjectIfExists();
  killCircleTimerIfExists();
  killClickTimerIfExists();
  circleBaseXY_ = {cx, cy};
  circleCounter_ = 1;
  x = float(cx + circleArray_[0].x);
  y = float(cy + circleArray_[0].y);
  circleTimer_ = rt().every(
      stepMs, [this] { circleCursor(); }, watch());
  toFront();
}

void Handcursor::beginCursorCircle(float cx, float cy) {
  if (emptied_) return;
  beginCircle(cx, cy, kSlowCircleMs);
}

void Handcursor::beginFastCursorCircle(float cx, float cy) {
  if (emptied_) return;
  beginCircle(cx, cy, kFastCircleMs);
}

void Handcursor::circleCursor() {
  // Advances before reading, since beginCircle has already placed point 1. The first tick uses
  // entry 2, about (2.1, 23.9); the 71st reaches 72 and the 72nd wraps to 1, closing the lap.
  circleCounter_ = circleCounter_ >= kCircleSteps ? 1 : circleCounter_ + 1;
  const BezPoint& off = circleArray_[size_t(circleCounter_ - 1)];
  x = float(circleBaseXY_.x + off.x);
  y = float(circleBaseXY_.y + off.y);
}

void Handcursor::killCircleTimerIfExists() {
  if (circleTimer_) rt().cancel(circleTimer_);
  circleTimer_ = 0;
}

// ---- tap

void Handcursor::killClickTimerIfExists() {
  if (clickTimer_) rt().cancel(clickTimer_);
  clickTimer_ = 0;
}

void Handcursor::endClick() {
  killClickTimerIfExists();
  showFrame(1);
}

void Handcursor::startClick(double ms) {
  if (emptied_) return;
  killClickTimerIfExists();
  removeBezierObjectIfExists();
  killCircleTimerIfExists();
  showFrame(2);
  clickTimer_ = rt().after(
      ms,
      [this] {
        // This one-shot timer has already fired, so its id is cleared first and endClick has
        // nothing to cancel.
        clickTimer_ = 0;
        endClick();
      },
      watch());
}

// ---- move

void Handcursor::removeBezierObjectIfExists() {
  if (bezier_) {
    // Timers run before the frame's steps: a move whose time is up has arrived, even when the
    // board's next step (a timer of this very frame) comes first.
    bezier_->settleIfDue();
    bezier_->remove();
    bezier_.reset();
  }
  killClickTimerIfExists();
}

void Handcursor::goTo(float tx, float ty, double ms, std::string_view curve, double bend, bool click,
                      double clickMs) {
  if (emptied_) return;
  removeBezierObjectIfExists();  // a move cut short gives no arrival and no tap
  killCircleTimerIfExists();
  killClickTimerIfExists();
  // Read only after the old move is settled, since settling may still shift the cursor to that
  // move's end point.
  const float sx = x, sy = y;
  bezier_ = std::make_unique<BezierMover>(this, ClickParams{click, clickMs});
  bezier_->verbose = verbose;
  bezier_->setBezierVariables(curve, sx, sy, tx, ty, bend);
  bezier_->startParentMoving(ms);
  showFrame(1);
  toFront();
}

void Handcursor::endBezier(const std::any& params) {
  if (emptied_) return;
  // Copy first: params may live in the mover freed just below.
  const auto* cp = std::any_cast<ClickParams>(&params);
  // A payload of another type makes any_cast yield null, and the default then means no tap.
  const ClickParams p = cp ? *cp : ClickParams{};
  removeBezierObjectIfExists();
  if (p.click)
    startClick(p.clickMs);
  else
    showFrame(1);
}

// ---- teardown

void Handcursor::remove() {
  if (emptied_) return;
  removeBezierObjectIfExists();
  killClickTimerIfExists();
  killCircleTimerIfExists();
  if (auto* c = clip_.get()) c->removeSelf();
  clip_.reset();
  // Set last, after the timers, mover and images are released; from here on shownFrame() gives 0.
  emptied_ = true;
}

}  // namespace qp
