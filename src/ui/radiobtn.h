#pragma once
// Module `radiobtn`: the two-state toggle, an on/off switch with states 0 and 1, each with its
// own up, down and inactive image: baseName + s + "_up.png" / "_down.png" / "_inactive.png"
// (the stem carries any separator: "gfx/btn/checkbox_" + "0_up.png").
//
// The toggle reports presses and releases like the three-image button but never changes its own
// state: the caller's release handler reads `state` and calls setState with the other value.
// No label, no sound option (a press plays "click"), no hit-area widening. It builds in the
// top-left mode and leaves the anchor mode "center", whatever it was before.
#include <functional>
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "ui/pressControl.h"

namespace qp {

class Radiobtn;

using RadiobtnHandler = std::function<bool(const ButtonEvent& event, Radiobtn& toggle)>;
using RadiobtnTouchHandler = std::function<bool(const plat::TouchEvent& touch)>;

struct RadiobtnOptions {
  std::string baseName;  // required
  float defaultW = 0;    // required
  float defaultH = 0;
  RadiobtnHandler onEvent;
  RadiobtnTouchHandler onPress, onRelease;
  Value id;
  std::optional<float> x, y;  // the top-left corner in the parent
};

class Radiobtn : public uikit::PressControl {
 public:
  explicit Radiobtn(plat::Stage* s) : uikit::PressControl(s) {}

  // `newButton` of the module: builds a toggle into parent (null: the content layer). Callers
  // draw its first look with setState at once; until then it shows state 0 up.
  static Radiobtn* newButton(plat::Group* parent, RadiobtnOptions options);

  int state = 0;
  RadiobtnHandler _onEvent;
  RadiobtnTouchHandler _onPress, _onRelease;
  // images[s][look]: look 0 inactive, 1 down, 2 up; bottom to top 0_inactive ... 1_up.
  plat::Ref<plat::Image> images[2][3];

  // Stores 0 or 1 and redraws: the up look when active, else the inactive look. Other values
  // are a caller's error (a PROBLEM line; nothing changes).
  void setState(int s);
  void setActive();
  void setInactive();

 protected:
  void drawLook(uikit::Look look) override;
  void drawInactiveAtTouch() override { setInactive(); }
  std::optional<bool> firePress(const plat::TouchEvent& t) override;
  std::optional<bool> fireRelease(const plat::TouchEvent& t) override;
};

namespace radiobtn {

inline Radiobtn* newButton(plat::Group* parent, RadiobtnOptions options) {
  return Radiobtn::newButton(parent, std::move(options));
}

}  // namespace radiobtn
}  // namespace qp
