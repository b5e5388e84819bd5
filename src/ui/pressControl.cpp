#include "ui/pressControl.h"

#include "ui/uiEnv.h"

namespace qp::uikit {

ButtonEvent makeEvent(const char* phase, const Value& id) {
  return ButtonEvent{phase, id};
}

void playPressSound(const std::string& name) {
  uienv::playSound(name.empty() ? std::string("click") : name);
}

bool PressControl::touchInside(float x, float y) const {
  const plat::Bounds b = stageBounds();
  const float e = expandBounds;
  return x >= b.xMin - e && x <= b.xMax + e && y >= b.yMin - e && y <= b.yMax + e;
}

void PressControl::attachTouch() {
  // The listener is a copy the input keeps while it runs; it reaches the control only while the
  // control is alive, so a handler that removed it is never followed by a use of it.
  plat::Watch alive = watch();
  onTouch = [this, alive](const plat::TouchEvent& t) { return alive.alive() ? handleTouch(t) : false; };
}

void PressControl::detachTouch() {
  onTouch = nullptr;
}

void PressControl::releaseCapture() {
  plat::Input& in = uienv::input();
  if (in.focus() == this) in.setFocus(nullptr);
  isFocus = false;
}

bool PressControl::handleTouch(const plat::TouchEvent& t) {
  const plat::Watch alive = watch();
  const bool ends = t.phase == plat::TouchPhase::Ended || t.phase == plat::TouchPhase::Cancelled;

  if (auto answer = beforeRules(t)) return *answer;
  if (!alive.alive()) return false;

  if (!active) {
    drawInactiveAtTouch();
    if (isFocus && ends) releaseCapture();
    return false;
  }

  if (t.phase == plat::TouchPhase::Began) {
    drawLook(Look::Down);
    const std::optional<bool> answer = firePress(t);
    if (!alive.alive()) return answer.value_or(true);
    uienv::input().setFocus(this);
    isFocus = true;
    return answer.value_or(true);
  }

  if (!isFocus) return true;

  const bool inside = touchInside(t.x, t.y);
  if (t.phase == plat::TouchPhase::Moved) {
    drawLook(inside ? Look::Down : Look::Up);
    return true;
  }
  // Ended or cancelled.
  drawLook(Look::Up);
  std::optional<bool> answer;
  if (t.phase == plat::TouchPhase::Ended && inside) answer = fireRelease(t);
  if (!alive.alive()) return answer.value_or(true);
  releaseCapture();
  return answer.value_or(true);
}

}  // namespace qp::uikit
