/*
 * Builds and runs a push button made of three state images, up to three text lines, optional
 * covers and an optional rolling line or cross-fading title. newButton merges the caller's options
 * over a preset into params, and the building methods then read their sizes, offsets and colours
 * from there, also when a label is replaced later. drawLook is the one place that switches images
 * and label colours together. The title fade is a loop of tweens and timers between fadeStep and
 * holdThen that lasts while fadeRunning_ is set. killObjects takes the contents apart but leaves
 * the group itself to its owner.
 */
#include "ui/button_ui.h"

#include <cmath>
#include <map>
#include <memory>

#include "platform/display/stage.h"
#include "platform/system/log.h"
#include "ui/textLineSwapper.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// Defaults for one button type. A missing size or offset means the type has no such line unless
// the options supply both: "nb" has a second line but no third, and makeLine refuses to build one.
// colourGroup selects the label colours in mergeSettings.
struct Preset {
  const char* type;
  float w, h, size;
  std::optional<float> size2, size3;
  float offsety;
  std::optional<float> offset2y, offset3y;
  int colourGroup;
};

// Keeps the table rows short; an empty optional, not a zero.
constexpr std::nullopt_t none = std::nullopt;

const std::vector<Preset>& presets() {
  static const std::vector<Preset> table = {
      {"skipped", 488, 180, 60, 32, 32, 25, 100, 134, 2},
      {"lw", 350, 103, 52, none, none, 18, none, none, 2},
      {"lg", 512, 80, 44, none, none, -4, none, none, 1},
      {"lgr", 512, 80, 44, none, none, -4, none, none, 3},
      {"mdr", 324, 80, 44, none, none, -4, none, none, 3},
      {"sh", 256, 80, 28, none, none, -2, none, none, 1},
      {"shr", 256, 80, 28, none, none, -2, none, none, 3},
      {"na", 256, 68, 32, none, none, -2, none, none, 1},
      {"mn", 192, 48, 24, none, none, -3, none, none, 1},
      {"jbr", 468, 200, 60, 32, 32, 25, 100, 134, 3},
      {"lsr", 468, 80, 44, none, none, 0, none, none, 3},
      {"nb", 180, 80, 30, 30, none, 7, 38, none, 1},
      {"tl", 286, 108, 30, 30, none, 7, 38, none, 1},
  };
  return table;
}

// The pointer stays valid, since the table is static and never changed after it is built. Names
// match exactly, case included.
const Preset* findPreset(const std::string& type) {
  for (const auto& p : presets())
    if (type == p.type) return &p;
  return nullptr;
}

// An option that was not given leaves the preset's value; one given as 0 or as an empty string
// still replaces it.
template <class T>
void over(std::optional<T>& into, const std::optional<T>& from) {
  if (from) into = from;
}

// Anything but "left" or "right", a missing value included, is centred.
plat::Align alignOf(const std::optional<std::string>& a) {
  if (a && *a == "left") return plat::Align::Left;
  if (a && *a == "right") return plat::Align::Right;
  return plat::Align::Center;
}

plat::Color toColor(const Rgba& c) {
  return plat::Color{float(c[0]), float(c[1]), float(c[2]), float(c[3])};
}

// A label box is 1.25 times its font size high, halves rounded up (size 30 gives 38).
float boxHeightFor(float size) {
  return std::floor(size * 1.25f + 0.5f);
}

}  // namespace

// Built once from the table, in its order, so a new preset row shows up here by itself.
const std::vector<std::string>& ButtonUi::presetTypes() {
  static const std::vector<std::string> types = [] {
    std::vector<std::string> v;
    for (const auto& p : presets()) v.push_back(p.type);
    return v;
  }();
  return types;
}

// Later steps win: preset, then the caller's options, then the device shift, then the fixed parts.
// An unknown type gives nullopt, and the caller decides what to do about it. A new option field
// needs a line in step 2, or its value is lost here.
std::optional<ButtonUiOptions> ButtonUi::mergeSettings(const ButtonUiOptions& o, const ConstantsHolder& C) {
  const Preset* p = findPreset(o.type);
  if (!p) return std::nullopt;
  // 1. The preset.
  ButtonUiOptions s;
  s.type = o.type;
  s.defaultW = p->w;
  s.defaultH = p->h;
  s.size = p->size;
  s.size2 = p->size2;
  s.size3 = p->size3;
  s.offsety = p->offsety;
  s.offset2y = p->offset2y;
  s.offset3y = p->offset3y;
  s.align = "center";
  s.soundName = "click";
  s.textX = 0;
  s.textY = 0;
  s.expandBounds = 0;
  s.textPosition = "";
  // 2. Every option given, over it.
  over(s.text, o.text);
  over(s.text2, o.text2);
  over(s.text3, o.text3);
  over(s.defaultW, o.defaultW);
  over(s.defaultH, o.defaultH);
  over(s.size, o.size);
  over(s.size2, o.size2);
  over(s.size3, o.size3);
  over(s.offsety, o.offsety);
  over(s.offset2y, o.offset2y);
  over(s.offset3y, o.offset3y);
  over(s.align, o.align);
  over(s.align2, o.align2);
  over(s.align3, o.align3);
  over(s.font, o.font);
  over(s.textPosition, o.textPosition);
  over(s.textX, o.textX);
  over(s.textY, o.textY);
  over(s.text2X, o.text2X);
  over(s.text2Y, o.text2Y);
  over(s.text3X, o.text3X);
  over(s.text3Y, o.text3Y);
  over(s.appletextY, o.appletextY);
  over(s.droidtextY, o.droidtextY);
  over(s.soundName, o.soundName);
  over(s.expandBounds, o.expandBounds);
  over(s.centerit, o.centerit);
  over(s.x, o.x);
  over(s.y, o.y);
  // The id and the handlers are not optionals, so being nil or empty stands for "not given".
  if (!o.id.isNil()) s.id = o.id;
  if (o.onEvent) s.onEvent = o.onEvent;
  if (o.onPress) s.onPress = o.onPress;
  if (o.onRelease) s.onRelease = o.onRelease;
  over(s.coverGfx, o.coverGfx);
  over(s.coverGfxW, o.coverGfxW);
  over(s.coverGfxH, o.coverGfxH);
  over(s.coverGfxX, o.coverGfxX);
  over(s.coverGfxY, o.coverGfxY);
  over(s.coverGfx2, o.coverGfx2);
  over(s.coverGfxW2, o.coverGfxW2);
  over(s.coverGfxH2, o.coverGfxH2);
  over(s.coverGfxX2, o.coverGfxX2);
  over(s.coverGfxY2, o.coverGfxY2);
  over(s.passtouch, o.passtouch);
  if (o.touchfunction) s.touchfunction = o.touchfunction;
  over(s.lineswaptext, o.lineswaptext);
  over(s.lineswapvariables, o.lineswapvariables);
  // 3. On a device the platform's own vertical shift replaces textY.
  if (C.environment != "simulator") {
    const std::optional<float>& deviceY = C.isApple ? s.appletextY : s.droidtextY;
    // With textY 5 and appletextY 9, an Apple device uses 9 and the simulator 5. makeLine applies
    // the result only when textPosition is "offcenter".
    if (deviceY) s.textY = deviceY;
  }
  // 4.-6. The fixed parts: images by type, fonts, the type's label colours.
  s.baseName = "gfx/btn/btn_" + o.type;
  if (!s.font) s.font = C.Franklin;
  s.font2 = C.Franklin;
  s.font3 = C.Franklin;
  switch (p->colourGroup) {
    case 1:
      s.textColorUp = C.butUpTextColor;
      s.textColorDown = C.butDownTextColor1;
      s.textColorInactive = C.butInactiveTextColor1;
      break;
    case 2:
      s.textColorUp = {1, 1, 1, 1};
      s.textColorDown = {1, 1, 1, 1};
      s.textColorInactive = {0.5, 0.5, 0.5, 1};
      break;
    default:
      s.textColorUp = C.butUpTextColor;
      s.textColorDown = C.butDownTextColor2;
      s.textColorInactive = C.butInactiveTextColor2;
      break;
  }
  return s;
}

ButtonUi::~ButtonUi() = default;

// Both refusals come before anything is placed in the parent, so a null result leaves no
// half-built button behind.
ButtonUi* ButtonUi::newButton(plat::Group* parent, ButtonUiOptions options) {
  std::optional<ButtonUiOptions> merged = mergeSettings(options, uienv::Constants());
  if (!merged) {
    plat::log::write("PROBLEM: button_ui has no button type '" + options.type + "'");
    return nullptr;
  }
  if (!merged->text || merged->text->empty()) {
    plat::log::write("PROBLEM: button_ui '" + options.type + "' needs a text");
    return nullptr;
  }
  auto* b = uienv::placeNew<ButtonUi>(parent);
  b->params = std::move(*merged);
  // A reference into the button's own params, so the moves in step 6 take the handlers out of
  // there.
  ButtonUiOptions& s = b->params;
  // 2. The group and its images.
  b->active = true;
  b->displayText = *s.text;
  b->id = s.id;
  // The images are made before the labels so that the text is drawn over them.
  b->makeImages();
  // 3. Widening and sound.
  if (s.expandBounds.value_or(0) != 0) b->expandBounds = *s.expandBounds;
  if (s.soundName && !s.soundName->empty()) b->soundName = *s.soundName;
  // 4.-5. Labels, or the rolling line in place of the second and third.
  b->text = b->makeLine(1, b->displayText);
  if (s.lineswaptext && !s.lineswaptext->empty()) {
    const LineSwapVariables v = s.lineswapvariables.value_or(LineSwapVariables{});
    // When the swapper cannot be created the button simply has no rolling line; the second and
    // third texts are not used instead.
    if (TextLineSwapper* t = TextLineSwapper::create(b, *s.lineswaptext, v.inittime, v.interval, v.transtime,
                                                     v.size, v.font, s.textColorUp)) {
      t->x = -22;
      t->y = 70;
      b->textSwapper = t;
    }
  } else {
    if (s.text2 && !s.text2->empty()) b->setText2(*s.text2);
    if (s.text3 && !s.text3->empty()) b->setText3(*s.text3);
  }
  // 6. Handlers, kept in the fields alone.
  b->_onEvent = std::move(s.onEvent);
  b->_onPress = std::move(s.onPress);
  b->_onRelease = std::move(s.onRelease);
  b->attachTouch();
  // 7. Position.
  const float x = s.x.value_or(0), y = s.y.value_or(0);
  // Here x and y name the button's middle. An "mn" button, 192 by 48, asked for at (500, 300) is
  // put at (404, 276); the floor keeps the shift whole for odd sizes.
  if (s.centerit.value_or(false)) {
    b->x = x - std::floor(*s.defaultW / 2);
    b->y = y - std::floor(*s.defaultH / 2);
  } else {
    if (s.x) b->x = x;
    if (s.y) b->y = y;
  }
  // 8. Id and covers.
  b->_id = s.id;
  if (s.coverGfx) b->addCoverGraphic();
  if (s.coverGfx2) b->addCoverGraphic2();
  return b;
}

// Only the up image starts visible, the same state drawLook gives for Look::Up. All three share
// one size, so switching looks does not move the button's edges.
void ButtonUi::makeImages() {
  auto& st = uienv::stage();
  const std::string base = params.baseName.value_or("");
  const float w = params.defaultW.value_or(0), h = params.defaultH.value_or(0);
  plat::Image* inactive = st.newImage(this, base + "_inactive.png", w, h);
  inactive->isVisible = false;
  plat::Image* down = st.newImage(this, base + "_down.png", w, h);
  down->isVisible = false;
  plat::Image* up = st.newImage(this, base + "_up.png", w, h);
  inactiveImage = inactive;
  downImage = down;
  upImage = up;
}

plat::Text* ButtonUi::makeLine(int line, const std::string& s) {
  const ButtonUiOptions& p = params;
  const bool offcenter = p.textPosition.value_or("") == "offcenter";
  std::optional<float> size, offset, shiftX, shiftY;
  std::optional<std::string> font, align;
  switch (line) {
    case 1:
      size = p.size, offset = p.offsety, shiftX = p.textX, shiftY = p.textY, font = p.font, align = p.align;
      break;
    case 2:
      size = p.size2, offset = p.offset2y, shiftX = p.text2X, shiftY = p.text2Y, font = p.font2;
      align = p.align2 ? p.align2 : p.align;
      break;
    default:
      size = p.size3, offset = p.offset3y, shiftX = p.text3X, shiftY = p.text3Y, font = p.font3;
      align = p.align3 ? p.align3 : p.align;
      break;
  }
  // Null is an ordinary outcome here, for a type without this line, and callers have to cope with
  // it.
  if (!size || !offset) {
    plat::log::write("PROBLEM: button_ui '" + p.type + "' has no size or offset for line " +
                     std::to_string(line));
    return nullptr;
  }
  plat::Text::Style style;
  style.font = font.value_or(uienv::Constants().Franklin);
  style.size = *size;
  style.color = toColor(p.textColorUp);
  // The box is as wide as the button, so left, right and centre are measured against the whole
  // button and not against the text.
  style.boxWidth = p.defaultW.value_or(0);
  style.boxHeight = boxHeightFor(*size);
  style.align = alignOf(align);
  const float x = offcenter ? shiftX.value_or(0) : 0;
  const float y = *offset + (offcenter ? shiftY.value_or(0) : 0);
  return uienv::stage().newText(this, s, x, y, style);
}

// Replaces the label object instead of editing it, so a pointer to the old label must not be kept
// across this call.
void ButtonUi::setText(const std::string& t) {
  displayText = t;
  plat::Text* old = text.get();
  const float ox = old ? old->x : 0, oy = old ? old->y : 0;
  // Position and stack index are read before removeSelf, while the old label is still a child of
  // this group.
  const int index = old ? indexOf(old) : -1;
  if (old) old->removeSelf();
  text.reset();
  plat::Text* label = makeLine(1, t);
  if (!label) return;
  if (old) {
    // The new label keeps the old one's place, in the stack as on the screen.
    label->x = ox;
    label->y = oy;
    if (index >= 0) adopt(label, index);
  }
  text = label;
}

// Unlike setText, the new label goes to the place params gives it, so a position set by hand on
// the old one is lost. text2 becomes null when the type has no second line.
void ButtonUi::setText2(const std::string& t) {
  displayText2 = t;
  if (auto* old = text2.get()) old->removeSelf();
  text2 = makeLine(2, t);
}

void ButtonUi::setText3(const std::string& t) {
  displayText3 = t;
  if (auto* old = text3.get()) old->removeSelf();
  text3 = makeLine(3, t);
}

void ButtonUi::addCoverGraphic() {
  if (!params.coverGfx) return;
  plat::Image* c = uienv::stage().newImage(this, *params.coverGfx, params.coverGfxW.value_or(0),
                                           params.coverGfxH.value_or(0));
  c->x = params.coverGfxX.value_or(0);
  c->y = params.coverGfxY.value_or(0);
  // The same two values drawLook uses, so a cover added to an inactive button is dimmed from the
  // start.
  c->alpha = active ? 1.f : 0.4f;
  covergfx = c;
}

void ButtonUi::addCoverGraphic2() {
  if (!params.coverGfx2) return;
  plat::Image* c = uienv::stage().newImage(this, *params.coverGfx2, params.coverGfxW2.value_or(0),
                                           params.coverGfxH2.value_or(0));
  c->x = params.coverGfxX2.value_or(0);
  c->y = params.coverGfxY2.value_or(0);
  covergfx2 = c;
}

// Any of the labels may be missing, so each is tested before use.
void ButtonUi::colourLabels(const Rgba& c) {
  const plat::Color col = toColor(c);
  for (auto* r : {&text, &text2, &text3})
    if (auto* t = r->get()) t->setColor(col);
  if (auto* sw = textSwapper.get()) sw->changeTextColor(c);
}

// Shows exactly one of the three images. It changes only the look, never the active flag, so touch
// code can draw the up look without enabling anything.
void ButtonUi::drawLook(uikit::Look look) {
  if (auto* i = upImage.get()) i->isVisible = look == uikit::Look::Up;
  if (auto* i = downImage.get()) i->isVisible = look == uikit::Look::Down;
  if (auto* i = inactiveImage.get()) i->isVisible = look == uikit::Look::Inactive;
  switch (look) {
    case uikit::Look::Up:
      colourLabels(params.textColorUp);
      break;
    case uikit::Look::Down:
      colourLabels(params.textColorDown);
      break;
    case uikit::Look::Inactive:
      colourLabels(params.textColorInactive);
      break;
  }
  if (auto* c = covergfx.get()) c->alpha = look == uikit::Look::Inactive ? 0.4f : 1.f;
}

// The fade starts over from the hold, even when the button was active already.
void ButtonUi::setActive() {
  active = true;
  drawLook(uikit::Look::Up);
  resumeTitleFade();
}

// The fade is paused so that an inactive button rests on its main title instead of stopping
// halfway between the two.
void ButtonUi::setInactive() {
  active = false;
  drawLook(uikit::Look::Inactive);
  pauseTitleFade();
}

bool ButtonUi::remoteTriggerButton() {
  return uikit::remoteTrigger(*this, _onEvent);
}

// Does nothing on a button built without a rolling line.
void ButtonUi::updateTextLineSwapper(const std::vector<std::string>& sentences) {
  if (auto* sw = textSwapper.get()) sw->updateSwapText(sentences);
}

// ---------------------------------------------------------------- cross-fading title

void ButtonUi::setTitleCrossFade(const std::string& title2, double fadeMs, double holdMs) {
  if (text2.get()) return;  // only a button without a second line
  plat::Text* main = text.get();
  if (!main) return;
  removeTitleCrossFade();
  // Starting from the main label's style, position and anchors makes the two texts lie on top of
  // each other.
  plat::Text::Style style = main->style();
  style.font = uienv::Constants().Franklin;
  style.align = plat::Align::Center;
  style.color = toColor(params.textColorUp);
  plat::Text* second = uienv::stage().newText(this, title2, main->x, main->y, style);
  second->anchorX = main->anchorX;
  second->anchorY = main->anchorY;
  second->alpha = 0;
  textCrossFade = second;
  fadeTime = fadeMs;
  holdTime = holdMs;
  fadeRunning_ = true;
  fadeStep(true);
}

// Fades one label out while the other fades in. Both are looked up anew at each step, so a title
// replaced by setText joins in from the next one.
void ButtonUi::fadeStep(bool toSecond) {
  plat::Text* main = text.get();
  plat::Text* second = textCrossFade.get();
  if (!main || !second || !fadeRunning_) return;
  auto& tw = uienv::stage().runtime().tweens();
  plat::TweenParams a;
  a.time = fadeTime;
  a.alpha = toSecond ? 0.0 : 1.0;
  fadeTweenA_ = tw.to(main, a);
  plat::TweenParams b;
  b.time = fadeTime;
  b.alpha = toSecond ? 1.0 : 0.0;
  // Only the second tween reports its end; as both last equally long, one callback is enough, and
  // two would start two chains. The watch keeps it from touching a button that has gone.
  b.onComplete = [this, alive = watch(), toSecond] {
    if (alive.alive()) holdThen(!toSecond);
  };
  fadeTweenB_ = tw.to(second, b);
}

void ButtonUi::holdThen(bool toSecond) {
  if (!fadeRunning_) return;
  // The timer is tied to this button's life, so it needs no check of its own in the callback.
  fadeTimer_ = uienv::stage().runtime().after(
      holdTime, [this, toSecond] { fadeStep(toSecond); }, watch());
}

void ButtonUi::stopFadeCycle() {
  auto& rt = uienv::stage().runtime();
  if (fadeTimer_) rt.cancel(fadeTimer_);
  rt.tweens().cancel(fadeTweenA_);
  rt.tweens().cancel(fadeTweenB_);
  fadeTimer_ = fadeTweenA_ = fadeTweenB_ = 0;
  // Clearing the flag also breaks the chain for a callback that still arrives, since fadeStep and
  // holdThen both test it first.
  fadeRunning_ = false;
}

// Stops on a definite picture, main title shown and second hidden, and keeps the second label so
// that resumeTitleFade can go on with it.
void ButtonUi::pauseTitleFade() {
  if (!textCrossFade.get()) return;
  stopFadeCycle();
  if (auto* m = text.get()) m->alpha = 1;
  textCrossFade->alpha = 0;
}

void ButtonUi::resumeTitleFade() {
  if (!textCrossFade.get()) return;
  // Cancels a cycle that may still be running, so there are never two at once.
  pauseTitleFade();
  fadeRunning_ = true;
  holdThen(true);
}

// The main label may be caught partly or wholly faded out, so its alpha has to be put back.
void ButtonUi::removeTitleCrossFade() {
  if (!textCrossFade.get()) return;
  stopFadeCycle();
  textCrossFade->removeSelf();
  textCrossFade.reset();
  if (auto* m = text.get()) m->alpha = 1;
}

// ---------------------------------------------------------------- swap and teardown

void ButtonUi::swapOutButtonGraphics(const ButtonUiOptions& o) {
  std::optional<ButtonUiOptions> merged = mergeSettings(o, uienv::Constants());
  if (!merged) {
    plat::log::write("PROBLEM: button_ui has no button type '" + o.type + "'");
    return;
  }
  // Handlers stay in the fields; the new settings do not carry them.
  merged->onEvent = nullptr;
  merged->onPress = nullptr;
  merged->onRelease = nullptr;
  // Has to come before makeImages, which reads the base name and size from params.
  params = std::move(*merged);
  for (auto* r : {&upImage, &downImage, &inactiveImage}) {
    if (auto* img = r->get()) img->removeSelf();
    r->reset();
  }
  makeImages();
  if (auto* t = text.get()) t->toFront();
}

// The fade goes first, while its labels still exist. Afterwards the group is still in its parent,
// but it has no handlers and no settings to rebuild from.
void ButtonUi::killObjects() {
  if (textCrossFade.get()) removeTitleCrossFade();
  // Needed although the line above may have done it: removeTitleCrossFade is skipped when the
  // second title has already gone, and a timer could still be pending.
  stopFadeCycle();
  detachTouch();
  releaseCapture();
  if (auto* sw = textSwapper.get()) {
    sw->remove();
    sw->removeSelf();
  }
  textSwapper.reset();
  for (auto* r : {&text, &text2, &text3}) {
    if (auto* t = r->get()) t->removeSelf();
    r->reset();
  }
  if (auto* c = covergfx.get()) c->removeSelf();
  covergfx.reset();
  covergfx2.reset();
  for (auto* r : {&upImage, &downImage, &inactiveImage}) {
    if (auto* img = r->get()) img->removeSelf();
    r->reset();
  }
  _onEvent = nullptr;
  _onPress = nullptr;
  _onRelease = nullptr;
  params = ButtonUiOptions{};
  id = Value();
  _id = Value();
  displayText.clear();
  displayText2.clear();
  displayText3.clear();
  soundName.clear();
  active = false;
  expandBounds = 0;
}

// ---------------------------------------------------------------- touch

std::optional<bool> ButtonUi::beforeRules(const plat::TouchEvent& t) {
  if (!params.passtouch.value_or(false) || !active || !params.touchfunction) return std::nullopt;
  // A copy, because the function may clear params or free the button, which would destroy the
  // original while it runs.
  auto fn = params.touchfunction;
  const plat::Watch alive = watch();
  const bool taken = fn(PassedTouch{t});
  // Once the button has gone no member may be touched, so a taken touch is answered without
  // redrawing.
  if (!taken || !alive.alive()) return taken ? std::optional<bool>(false) : std::nullopt;
  drawLook(uikit::Look::Up);
  // After either of these phases the touch is over, so the capture has no further use.
  if (t.phase == plat::TouchPhase::Ended || t.phase == plat::TouchPhase::Cancelled) releaseCapture();
  return false;
}

// The sound name is passed on for a press only; fireRelease hands over none.
std::optional<bool> ButtonUi::firePress(const plat::TouchEvent& t) {
  return uikit::pressHandlers(*this, soundName, _onEvent, _onPress, t);
}

std::optional<bool> ButtonUi::fireRelease(const plat::TouchEvent& t) {
  return uikit::releaseHandlers(*this, _onEvent, _onRelease, t);
}

}  // namespace qp
