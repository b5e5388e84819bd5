#pragma once
// Module `button_ui`: the typed button. Its size, label layout, fonts and label colours come from
// a preset chosen by a short type code ("skipped", "lw", "lg", ...); its images are always
// "gfx/btn/btn_" + type + "_up.png" and the two siblings. Labels are text boxes as wide as the
// button, up to three lines, coloured by the look; one or two cover images lie over the button.
// Optional: hand-over of touches to a scrolling view, a cross-fading title, a rolling line
// (a text ticker).
//
// The typed button leaves the anchor mode alone: its parts take the mode in force. Every caller
// builds it in the top-left mode, where positions are measured from its top-left corner.
// Touches follow the rules of uikit::PressControl.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/constantsHolder.h"
#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tween.h"
#include "ui/pressControl.h"

namespace qp {

class ButtonUi;
class TextLineSwapper;

using ButtonUiHandler = std::function<bool(const ButtonEvent& event, ButtonUi& button)>;
using ButtonUiTouchHandler = std::function<bool(const plat::TouchEvent& touch)>;

// The touch a scrolling view is handed: the platform's touch marked as passed by a button.
struct PassedTouch {
  const plat::TouchEvent& touch;
  bool buttonpass = true;
};
// True when the view has taken the touch.
using TouchFunction = std::function<bool(const PassedTouch& touch)>;

// The rolling line's settings.
struct LineSwapVariables {
  double inittime = 0, interval = 0, transtime = 0;
  std::optional<float> size;
  std::optional<std::string> font;
};

// The options, and the merged settings (`params`): every field is "not given" until an option
// or the preset gives it.
struct ButtonUiOptions {
  std::string type;  // one of the presets
  std::optional<std::string> text, text2, text3;
  std::optional<float> defaultW, defaultH;
  std::optional<float> size, size2, size3;
  std::optional<float> offsety, offset2y, offset3y;
  std::optional<std::string> align, align2, align3;
  std::optional<std::string> font, font2, font3;
  std::optional<std::string> textPosition;  // "offcenter" turns the X / Y shifts on
  std::optional<float> textX, textY, text2X, text2Y, text3X, text3Y;
  std::optional<float> appletextY, droidtextY;  // replace textY on a device (not the simulator)
  std::optional<std::string> soundName;
  std::optional<float> expandBounds;
  std::optional<bool> centerit;  // x, y give the centre instead of the top-left corner
  std::optional<float> x, y;
  Value id;
  ButtonUiHandler onEvent;
  ButtonUiTouchHandler onPress, onRelease;
  std::optional<std::string> coverGfx, coverGfx2;
  std::optional<float> coverGfxW, coverGfxH, coverGfxX, coverGfxY;
  std::optional<float> coverGfxW2, coverGfxH2, coverGfxX2, coverGfxY2;
  std::optional<bool> passtouch;
  TouchFunction touchfunction;
  std::optional<std::vector<std::string>> lineswaptext;
  std::optional<LineSwapVariables> lineswapvariables;
  // Set by the merge alone, whatever the options say.
  std::optional<std::string> baseName;
  Rgba textColorUp{1, 1, 1, 1}, textColorDown{1, 1, 1, 1}, textColorInactive{1, 1, 1, 1};
};

class ButtonUi : public uikit::PressControl {
 public:
  explicit ButtonUi(plat::Stage* s) : uikit::PressControl(s) {}
  ~ButtonUi() override;

  // `newButton` of the module: builds a typed button into parent (null: the content layer);
  // null (with a PROBLEM line) when the type is not a preset or the main text is empty.
  static ButtonUi* newButton(plat::Group* parent, ButtonUiOptions options);

  // The settings: the type's preset, the options over it, then the fixed parts (see merge).
  ButtonUiOptions params;
  // `id` and `_id` both hold the id option; events carry `_id`.
  Value id;
  std::string displayText, displayText2, displayText3;
  plat::Ref<plat::Text> text, text2, text3;
  plat::Ref<plat::Image> covergfx, covergfx2;
  plat::Ref<plat::Image> upImage, downImage, inactiveImage;
  plat::Ref<TextLineSwapper> textSwapper;
  std::string soundName = "click";
  ButtonUiHandler _onEvent;
  ButtonUiTouchHandler _onPress, _onRelease;
  // The cross-fading title.
  plat::Ref<plat::Text> textCrossFade;
  double fadeTime = 0, holdTime = 0;

  void setText(const std::string& t);
  void setText2(const std::string& t);
  void setText3(const std::string& t);
  const std::string& getText() const { return displayText; }
  void addCoverGraphic();
  void addCoverGraphic2();

  void setActive();
  void setInactive();
  void showPressed() { drawLook(uikit::Look::Down); }
  void showReleased() { drawLook(uikit::Look::Up); }
  // As the three-image button's: onEvent with a release event, no sound, no test of `active`.
  bool remoteTriggerButton();
  void updateTextLineSwapper(const std::vector<std::string>& sentences);

  void setTitleCrossFade(const std::string& title2, double fadeMs, double holdMs);
  void removeTitleCrossFade();
  void pauseTitleFade();
  void resumeTitleFade();

  // New settings from the options (the old ones are dropped) and the new type's images; the
  // labels keep their colours until the next look; sound, widening and id stay.
  void swapOutButtonGraphics(const ButtonUiOptions& o);
  void killObjects();

  // The preset types, in table order.
  static const std::vector<std::string>& presetTypes();
  // The merge: preset, options over it, device textY, baseName, fonts, colour group. Nothing
  // when the type is not a preset.
  static std::optional<ButtonUiOptions> mergeSettings(const ButtonUiOptions& options,
                                                      const ConstantsHolder& Constants);

 protected:
  void drawLook(uikit::Look look) override;
  std::optional<bool> firePress(const plat::TouchEvent& t) override;
  std::optional<bool> fireRelease(const plat::TouchEvent& t) override;
  std::optional<bool> beforeRules(const plat::TouchEvent& t) override;

 private:
  void makeImages();
  plat::Text* makeLine(int line, const std::string& s);
  void colourLabels(const Rgba& c);
  void stopFadeCycle();
  void fadeStep(bool toSecond);
  void holdThen(bool toSecond);
  bool fadeRunning_ = false;
  plat::TimerId fadeTimer_ = 0;
  plat::TweenId fadeTweenA_ = 0, fadeTweenB_ = 0;
};

namespace button_ui {

inline ButtonUi* newButton(plat::Group* parent, ButtonUiOptions options) {
  return ButtonUi::newButton(parent, std::move(options));
}

}  // namespace button_ui
}  // namespace qp
