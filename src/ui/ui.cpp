/*
 * Builds a push button from three images laid over each other and shows one at a time to give its
 * look. The label is made anew from the stored options at each text change, so those options must
 * outlive construction. Presses, releases and remote triggers are passed with the handler fields
 * to the shared uikit functions. Placement depends on the global anchor mode, which is therefore
 * set before anything is built.
 */
#include "ui/ui.h"

#include <cmath>
#include <memory>

#include "platform/display/stage.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// Colour channels come in as 0..255, while an alphaOverride of 0 or more is taken undivided as the
// final 0..1 alpha; a negative one means c[3] is used.
plat::Color color255(const std::array<double, 4>& c, double alphaOverride = -1) {
  return plat::Color{float(c[0] / 255.0), float(c[1] / 255.0), float(c[2] / 255.0),
                     float(alphaOverride >= 0 ? alphaOverride : c[3] / 255.0)};
}

void removeIf(plat::Ref<plat::Text>& r) {
  if (auto* t = r.get()) t->removeSelf();
  r.reset();
}

}  // namespace

void Button::makeImages(const std::string& base, float w, float h, bool centred) {
  auto& st = uienv::stage();
  auto add = [&](const char* suffix, bool visible) {
    plat::Image* img = st.newImage(this, base + suffix, w, h);
    // For images anchored at their centre: moving them by half their size covers the same area as
    // top-left images at 0, 0. A width of 101 gives x = 50. The caller must have set the matching
    // anchor mode.
    if (centred) {
      img->x = std::floor(w / 2);
      img->y = std::floor(h / 2);
    }
    img->isVisible = visible;
    return img;
  };
  inactiveImage = add("_inactive.png", false);
  downImage = add("_down.png", false);
  upImage = add("_up.png", true);
}

void Button::drawLook(uikit::Look look) {
  if (auto* i = upImage.get()) i->isVisible = look == uikit::Look::Up;
  if (auto* i = downImage.get()) i->isVisible = look == uikit::Look::Down;
  if (auto* i = inactiveImage.get()) i->isVisible = look == uikit::Look::Inactive;
}

void Button::setText(const std::string& t) {
  displayText = t;
  // The old label and its copies go before the new layout, which measures the group's width; a
  // long old label would otherwise count in it and shift the new one.
  removeIf(highlight);
  removeIf(shadow);
  removeIf(text);
  if (t.empty()) return;
  // Must come before the switch, because it notes the mode in force when it is constructed.
  uienv::AnchorRestore restore;
  uienv::setGlobalAnchorPoints("topleft");
  layoutLabel();
}

void Button::layoutLabel() {
  auto& st = uienv::stage();
  const ButtonOptions& o = opts_;
  const bool offcenter = o.textPosition == "offcenter";
  const float size = o.size.value_or(kDefaultSize);
  const std::string font = o.font.value_or(kDefaultFont);
  const float offsety = o.offsety.value_or(0);
  // textX and textY count only in "offcenter" mode, whereas offsety applies in every mode.
  const float textX = offcenter ? o.textX.value_or(0) : 0;
  const float textY = offcenter ? o.textY.value_or(0) : 0;

  plat::Text::Style style;
  style.font = font;
  style.size = size;
  if (o.emboss) {
    // Light text gets a faint highlight and a strong shadow, dark text the reverse. White has a
    // mean of 255, so alphas of 20 and 128 out of 255; black has 0, so 140 and 20. A mean of
    // exactly 127 counts as dark.
    const double mean = (o.textColor[0] + o.textColor[1] + o.textColor[2]) / 3.0;
    const bool light = mean > 127;
    style.color = plat::Color{1, 1, 1, (light ? 20.f : 140.f) / 255.f};
    highlight = st.newText(this, displayText, 0, 0, style);
    style.color = plat::Color{0, 0, 0, (light ? 128.f : 20.f) / 255.f};
    shadow = st.newText(this, displayText, 0, 0, style);
  }
  // The width as it stands now: the images and, with emboss, the two copies at the origin.
  const float w = width();

  style.color = color255(o.textColor);
  plat::Text* label = st.newText(this, displayText, 0, 0, style);
  text = label;
  label->y = offsety + textY;
  // Centring floors both halves: a width of 200 and a label of 61 give 100 - 30 = 70, plus textX.
  const float lw = label->width();
  if (o.align == "left")
    label->x = textX;
  else if (o.align == "right")
    label->x = w - lw + textX;
  else
    label->x = std::floor(w / 2) - std::floor(lw / 2) + textX;

  // The copies were made at the origin because their place depends on the label's final one: the
  // highlight sits 1.5 right and down, the shadow 1 left and up.
  if (auto* h = highlight.get()) {
    h->x = label->x + 1.5f;
    h->y = label->y + 1.5f;
  }
  if (auto* s = shadow.get()) {
    s->x = label->x - 1;
    s->y = label->y - 1;
  }
}

void Button::setActive() {
  active = true;
  drawLook(uikit::Look::Up);
}

void Button::setInactive() {
  active = false;
  drawLook(uikit::Look::Inactive);
}

bool Button::remoteTriggerButton() {
  return uikit::remoteTrigger(*this, _onEvent);
}

void Button::swapOutButtonGraphics(const ButtonSwapOptions& o) {
  if (o.baseName.empty()) return;
  for (auto* r : {&upImage, &downImage, &inactiveImage}) {
    if (auto* img = r->get()) img->removeSelf();
    r->reset();
  }
  uienv::setGlobalAnchorPoints("center");
  // The new images start in the up look, whichever look was showing.
  makeImages(o.baseName, o.defaultW, o.defaultH, true);
  // The new images were added after the label, so its parts are raised above them, the text last
  // to end up in front of its copies.
  for (auto* r : {&shadow, &highlight, &text})
    if (auto* t = r->get()) t->toFront();
  // An absent sound resets the button to "click", unlike an absent id, which keeps the old one.
  soundName = o.soundName.value_or("click");
  if (!o.id.isNil()) _id = o.id;
}

void Button::killObjects() {
  detachTouch();
  releaseCapture();
  _onEvent = nullptr;
  _onPress = nullptr;
  _onRelease = nullptr;
  // Only the references are dropped, so the label's texts, like the images, stay in the display
  // tree.
  text.reset();
  highlight.reset();
  shadow.reset();
  upImage.reset();
  downImage.reset();
  inactiveImage.reset();
  displayText.clear();
  soundName.clear();
  _id = Value();
  active = false;
  expandBounds = 0;
  opts_ = ButtonOptions{};
}

std::optional<bool> Button::firePress(const plat::TouchEvent& t) {
  return uikit::pressHandlers(*this, soundName, _onEvent, _onPress, t);
}

std::optional<bool> Button::fireRelease(const plat::TouchEvent& t) {
  return uikit::releaseHandlers(*this, _onEvent, _onRelease, t);
}

namespace ui {

Button* newButton(plat::Group* parent, ButtonOptions o) {
  uienv::AnchorRestore restore;
  uienv::setGlobalAnchorPoints("topleft");

  auto* b = uienv::placeNew<Button>(parent);
  b->opts_ = std::move(o);
  // Refers to the button's own copy, as the parameter has been moved from. The copy has to be in
  // place before setText(), whose layout reads it, and the images before the label, which is
  // aligned to their width.
  const ButtonOptions& opts = b->opts_;
  b->makeImages(opts.baseName, opts.defaultW, opts.defaultH, false);
  b->active = true;
  b->soundName = opts.soundName.value_or("click");
  b->expandBounds = opts.expandBounds;
  if (opts.text && !opts.text->empty()) b->setText(*opts.text);
  // The handlers live in the fields alone.
  b->_onEvent = std::move(b->opts_.onEvent);
  b->_onPress = std::move(b->opts_.onPress);
  b->_onRelease = std::move(b->opts_.onRelease);
  b->attachTouch();
  if (opts.x) b->x = *opts.x;
  if (opts.y) b->y = *opts.y;
  if (!opts.id.isNil()) b->_id = opts.id;
  return b;
}

}  // namespace ui
}  // namespace qp
