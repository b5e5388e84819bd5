/*
 * Builds a toggle from six images and redraws it by showing one of them, picked by state and look.
 * Touches arrive through the base class's handleTouch, which calls drawLook, firePress and
 * fireRelease here. None of these writes state: a handler calls setState, which stores the value
 * and redraws.
 */
#include "ui/radiobtn.h"

#include "platform/display/stage.h"
#include "platform/system/log.h"
#include "ui/uiEnv.h"

namespace qp {

Radiobtn* Radiobtn::newButton(plat::Group* parent, RadiobtnOptions o) {
  uienv::setGlobalAnchorPoints("topleft");
  auto& st = uienv::stage();
  auto* t = uienv::placeNew<Radiobtn>(parent);
  static constexpr const char* kLooks[3] = {"_inactive.png", "_down.png", "_up.png"};
  for (int s = 0; s < 2; ++s)
    for (int look = 0; look < 3; ++look)
      t->images[s][look] =
          st.newImage(t, o.baseName + std::to_string(s) + kLooks[look], o.defaultW, o.defaultH);
  t->active = true;
  t->state = 0;
  t->drawLook(uikit::Look::Up);
  t->_onEvent = std::move(o.onEvent);
  t->_onPress = std::move(o.onPress);
  t->_onRelease = std::move(o.onRelease);
  // The listener goes in after the handlers and the first look are set, so no touch can meet a
  // half-built toggle.
  t->attachTouch();
  if (o.x) t->x = *o.x;
  if (o.y) t->y = *o.y;
  t->_id = o.id;
  // Callers that go on building after a toggle build in the centre mode.
  uienv::setGlobalAnchorPoints("center");
  return t;
}

void Radiobtn::drawLook(uikit::Look look) {
  // Turns the look into the second index of images: state 1 with Look::Down shows images[1][1] and
  // hides the other five.
  const int shown = look == uikit::Look::Inactive ? 0 : look == uikit::Look::Down ? 1 : 2;
  for (int s = 0; s < 2; ++s)
    for (int l = 0; l < 3; ++l)
      if (auto* img = images[s][l].get()) img->isVisible = s == state && l == shown;
}

void Radiobtn::setState(int s) {
  if (s != 0 && s != 1) {
    plat::log::write("PROBLEM: radiobtn setState " + std::to_string(s) + " is not 0 or 1");
    return;
  }
  // Stored before the redraw because drawLook reads state.
  state = s;
  drawLook(active ? uikit::Look::Up : uikit::Look::Inactive);
}

void Radiobtn::setActive() {
  active = true;
  drawLook(uikit::Look::Up);
}

void Radiobtn::setInactive() {
  active = false;
  drawLook(uikit::Look::Inactive);
}

std::optional<bool> Radiobtn::firePress(const plat::TouchEvent& t) {
  // Unlike the buttons, onPress is not called when there is onEvent.
  if (_onEvent) {
    uikit::playPressSound("click");
    // Called through a copy, so a handler that replaces _onEvent or removes the toggle does not
    // destroy the function being run.
    auto handler = _onEvent;
    return handler(uikit::makeEvent("press", _id), *this);
  }
  if (_onPress) {
    auto press = _onPress;
    return press(t);
  }
  // With no handler called, handleTouch answers true and the touch still counts as taken.
  return std::nullopt;
}

std::optional<bool> Radiobtn::fireRelease(const plat::TouchEvent& t) {
  return uikit::releaseHandlers(*this, _onEvent, _onRelease, t);
}

}  // namespace qp
