#pragma once
// Module `ui`: the game's basic push button, a group of three equal images (stem + "_up.png",
// "_down.png", "_inactive.png") with an optional one-line label, an active flag and an id.
// `ui::newButton` builds it as a qp::Button.
//
// The button's x and y place the top-left corner of its images in its parent. It builds in the
// top-left anchor mode and restores the mode it found; swapOutButtonGraphics leaves "center".
// Touches follow the rules of uikit::PressControl.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "ui/pressControl.h"

namespace qp {

class Button;
struct ButtonOptions;

namespace ui {
// Builds a button into parent (null: the content layer). The result is owned by the tree: keep
// a plat::Ref<Button> to it.
Button* newButton(plat::Group* parent, ButtonOptions options);
}  // namespace ui

// Handlers: the answer is the button's answer to the platform for that touch phase (true takes
// the touch).
using ButtonHandler = std::function<bool(const ButtonEvent& event, Button& button)>;
using ButtonTouchHandler = std::function<bool(const plat::TouchEvent& touch)>;

struct ButtonOptions {
  std::string baseName;  // required: the stem of the three image files
  float defaultW = 0;    // required: size of each image in points
  float defaultH = 0;
  std::optional<std::string> text;                      // none or "" builds no label
  std::optional<float> size;                            // label font size, 20 when absent
  std::optional<std::string> font;                      // the platform's bold system font when absent
  std::array<double, 4> textColor{255, 255, 255, 255};  // 0..255, divided by 255 when drawn
  std::string align = "center";                         // "left", "right", anything else centres
  std::optional<float> offsety;                         // label top below the button's top, 0
  std::string textPosition;                             // "offcenter" turns textX / textY on
  std::optional<float> textX, textY;
  bool emboss = false;                   // adds a highlight and a shadow copy of the label
  std::optional<std::string> soundName;  // "click" when absent
  float expandBounds = 0;
  ButtonHandler onEvent;         // called at press and at release
  ButtonTouchHandler onPress;    // called at touch-down with the touch
  ButtonTouchHandler onRelease;  // a release inside, only when there is no onEvent
  Value id;                      // stored as _id
  std::optional<float> x, y;     // the top-left corner in the parent
};

// The options of swapOutButtonGraphics.
struct ButtonSwapOptions {
  std::string baseName;  // empty: the swap does nothing
  float defaultW = 0, defaultH = 0;
  std::optional<std::string> soundName;  // "click" when absent
  Value id;                              // nothing keeps the button's id
};

class Button : public uikit::PressControl {
 public:
  static constexpr const char* kDefaultFont = "systemFontBold";
  static constexpr float kDefaultSize = 20;

  explicit Button(plat::Stage* s) : uikit::PressControl(s) {}

  // Fields (active, _id, expandBounds and isFocus come from PressControl).
  ButtonHandler _onEvent;
  ButtonTouchHandler _onPress, _onRelease;
  std::string soundName = "click";
  std::string displayText;
  plat::Ref<plat::Text> text, highlight, shadow;
  plat::Ref<plat::Image> upImage, downImage, inactiveImage;

  // Replaces the label (and its emboss copies) by the label layout; records displayText.
  void setText(const std::string& t);
  const std::string& getText() const { return displayText; }

  void setActive();
  void setInactive();
  // The back keys' way in: calls onEvent with a release event, whatever the look and `active`.
  // No sound. False (and nothing called) without onEvent; else the handler's answer.
  bool remoteTriggerButton();
  void showPressed() { drawLook(uikit::Look::Down); }
  void showReleased() { drawLook(uikit::Look::Up); }
  // Replaces the three images (new ones centred on the old images' place) and leaves the anchor
  // mode "center". The label, handlers, expandBounds and active stay as they were.
  void swapOutButtonGraphics(const ButtonSwapOptions& o);
  // Detaches the touch handler and clears every field; the images stay until the owner
  // removes the button.
  void killObjects();

  // The options the button was built with (label layout reads them).
  const ButtonOptions& options() const { return opts_; }

 protected:
  void drawLook(uikit::Look look) override;
  std::optional<bool> firePress(const plat::TouchEvent& t) override;
  std::optional<bool> fireRelease(const plat::TouchEvent& t) override;

 private:
  friend Button* ui::newButton(plat::Group*, ButtonOptions);
  void makeImages(const std::string& base, float w, float h, bool centred);
  void layoutLabel();
  ButtonOptions opts_;
};

}  // namespace qp
