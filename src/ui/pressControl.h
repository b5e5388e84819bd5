#pragma once
// The touch rules every button kind of the game follows, written once: the three-image button,
// the typed button and the two-state toggle derive from PressControl and only say how they look
// and which handlers fire.
//
//   - an inactive control shows its inactive look, fires nothing and lets the touch through;
//     a capture it still holds is given up when the touch ends or is cancelled;
//   - "began" shows the down look, fires the press and captures the touch;
//   - later phases of the captured touch: inside means within the control's stage bounds
//     widened by expandBounds on every side, edges included; "moved" shows down inside and up
//     outside; "ended" or "cancelled" show up, and only "ended" inside fires the release;
//   - a later phase reaching a control that does not hold the touch changes nothing;
//   - the answer is the result of the handler called in the phase, true when none was called.
//
// A handler may remove the control (or the dialogue holding it): the rules then end the phase
// without touching it again, and the capture ends with it.
#include <optional>
#include <string>

#include "frame/value.h"
#include "platform/display/display.h"
#include "platform/input/input.h"

namespace qp {

// The event of a button's onEvent handler: a new one for every call.
struct ButtonEvent {
  std::string phase;  // "press" or "release"
  Value id;           // the control's _id; nothing when it has none
};

namespace uikit {

enum class Look { Up, Down, Inactive };

class PressControl : public plat::Group {
 public:
  explicit PressControl(plat::Stage* s) : plat::Group(s) {}

  bool active = true;      // false: inactive look, touches pass through
  bool isFocus = false;    // true while the control holds the touch that began on it
  Value _id;               // events carry it as `id`
  float expandBounds = 0;  // widening of the hit area for the later phases of a touch

  bool returnButtonActive() const { return active; }

  // True when the stage point lies within the control's stage bounds widened by expandBounds.
  bool touchInside(float x, float y) const;

 protected:
  // Shows a look (and whatever follows the look: label colours, cover alpha).
  virtual void drawLook(Look look) = 0;
  // The look of an inactive control at a touch (the toggle redraws through setInactive).
  virtual void drawInactiveAtTouch() { drawLook(Look::Inactive); }
  // "began" on an active control, after the down look: fires the press handlers. The answer of
  // the handler called last, nothing when none was called.
  virtual std::optional<bool> firePress(const plat::TouchEvent& t) = 0;
  // "ended" inside: fires the release handlers.
  virtual std::optional<bool> fireRelease(const plat::TouchEvent& t) = 0;
  // Runs before every other rule (the typed button's hand-over to a scrolling view): an answer
  // ends the phase there.
  virtual std::optional<bool> beforeRules(const plat::TouchEvent& t) { return std::nullopt; }

  // Installs or removes the touch listener.
  void attachTouch();
  void detachTouch();
  // Gives up the capture when this control holds it; clears isFocus.
  void releaseCapture();

  // One phase of a touch, by the rules above.
  bool handleTouch(const plat::TouchEvent& t);
};

ButtonEvent makeEvent(const char* phase, const Value& id);
void playPressSound(const std::string& name);

// The press of the buttons with a sound (the three-image and the typed button): with onEvent,
// the sound, onEvent "press", then onPress with the touch (its answer wins); without onEvent,
// onPress alone and silently. The handlers are copies, so one that clears the button's fields or
// removes the button runs to its end; nothing after it touches a removed button.
template <class Self, class EventFn, class TouchFn>
std::optional<bool> pressHandlers(Self& self, const std::string& sound, EventFn onEvent, TouchFn onPress,
                                  const plat::TouchEvent& t) {
  const plat::Watch alive = self.watch();
  if (onEvent) {
    playPressSound(sound);
    bool answer = onEvent(makeEvent("press", self._id), self);
    if (alive.alive() && onPress) answer = onPress(t);
    return answer;
  }
  if (onPress) return onPress(t);
  return std::nullopt;
}

// The release inside: onEvent "release", or onRelease with the touch when there is no onEvent.
template <class Self, class EventFn, class TouchFn>
std::optional<bool> releaseHandlers(Self& self, EventFn onEvent, TouchFn onRelease,
                                    const plat::TouchEvent& t) {
  if (onEvent) return onEvent(makeEvent("release", self._id), self);
  if (onRelease) return onRelease(t);
  return std::nullopt;
}

// remoteTriggerButton: onEvent with a release event, no sound, no look, no test of `active`.
template <class Self, class EventFn>
bool remoteTrigger(Self& self, EventFn onEvent) {
  if (!onEvent) return false;
  return onEvent(makeEvent("release", self._id), self);
}

}  // namespace uikit
}  // namespace qp
