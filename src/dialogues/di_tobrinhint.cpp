/*
 * Runs a hint panel as a small state machine: currPosition records the side where the sliding
 * group came to rest, and touchable is true only between slides. create() places the parts and
 * starts the first slide; a slide clears touchable, puts the group at its starting x and leaves
 * its finish step to set both fields again. Touches on the panel, the tab and typing all end in
 * SlideOut() or SlideIn(), and remove() cancels whatever slide is still running.
 */
#include "dialogues/di_tobrinhint.h"

#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "ui/textFit.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

plat::Text::Style styleOf(const Record& r, float boxWidth) {
  plat::Text::Style s = uienv::recordTextStyle(r, 28);
  s.boxWidth = boxWidth;
  return s;
}

}  // namespace

DiTobrinhint* DiTobrinhint::create(const std::string& name, DialogueHostRef parent, TobrinHintParams params) {
  DialogueHost* host = parent.get();
  plat::Group* into = host ? host->sceneGroup() : nullptr;
  if (!into) return nullptr;
  // The anchor mode is global, so it is noted before the parts are placed and switched back at the
  // end. The return for a missing group comes earlier and leaves the mode untouched.
  const std::string noted = uienv::anchorMode();
  uienv::setGlobalAnchorPoints("topleft");
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  const bool notch = uienv::GBL().getString("iPhoneX") == "true";

  auto* p = uienv::placeNew<DiTobrinhint>(into);
  p->name = name;
  p->setParent(parent);
  // Resting x of the group when hidden and when shown. Without a notch and with a centerOffsetX of
  // 20, the group travels from -744 to -744 + 646 - 20 = -118.
  p->leftmostX = notch ? -795.f : -744.f;
  p->rightmostX = notch ? float(-795 + 546 + (C.viewW - 472) / 2) : float(-744 + 646 - C.centerOffsetX);

  plat::Group* g = st.newGroup(p);
  g->name = "tobrinhint_panel";
  g->x = p->rightmostX;
  g->y = 70;
  p->dialogue = g;

  const Record& bkg = C.dialogue.at("hintbkg");
  st.newImage(g, bkg.str("gfx"), float(bkg.num("width")), float(bkg.num("height")))->name = "tobrinhint_bkg";
  const Record& tr = C.dialogue.at("tobrinhinttitle");
  const float titleW = float(tr.numOr("textwidth", 296));
  // A little below the panel's top edge, clear of its frame.
  plat::Text* title = st.newText(g, params.title, 280, kTitleTop, styleOf(tr, titleW));
  title->name = "tobrinhint_title";
  textfit::fitLines(*title, titleW);
  const Record& br = C.dialogue.at("tobrinhintbody");
  plat::Text::Style bs = styleOf(br, float(br.numOr("wrappingwidth", 296)));
  bs.boxHeight = 500;
  st.newText(g, params.hint, 280, 70, bs)->name = "tobrinhint_text";
  plat::Text* tap = st.newText(g, kTapToHide, 428, 480, styleOf(C.dialogue.at("taphidetext"), 0));
  tap->name = "tobrinhint_taphide";

  const Record& tab = C.dialogue.at("hintslidebtn");
  ButtonOptions o;
  o.baseName = tab.str("base");
  o.defaultW = float(tab.num("width"));
  o.defaultH = float(tab.num("height"));
  o.text = "  ";
  o.soundName = "click3";  // not a loaded sound: the tab's press is silent
  o.id = "hintSlideBtn";
  // Measured inside the sliding group, so the tab travels with it: with the group hidden at -744
  // the tab sits at -744 + 748 = 4.
  o.x = 748;
  o.y = 0;
  // The handler holds a bare pointer, so the watch must be asked before p is read.
  const plat::Watch alive = p->watch();
  o.onEvent = [p, alive](const ButtonEvent& e, Button&) {
    if (!alive.alive() || p->wasRemoved() || e.phase != "release" || !p->touchable) return true;
    if (p->currPosition == "right")
      p->SlideOut();
    else if (p->currPosition == "left")
      p->SlideIn();
    return true;
  };
  Button* b = ui::newButton(g, std::move(o));
  b->name = "hintSlideBtn";
  p->hintSlideBtn = b;

  p->SlideIn();
  if (noted != "topleft") uienv::setGlobalAnchorPoints("center");
  return p;
}

// Does not test touchable as SlideOut() does, because that is still false on the first call from
// create(). A later caller has to make that test itself, as the tab's handler does.
void DiTobrinhint::SlideIn() {
  plat::Group* g = dialogue.get();
  if (!g || wasRemoved()) return;
  currPosition = "none";
  touchable = false;
  g->onTouch = nullptr;
  g->x = leftmostX;
  uienv::playSound("gliphup1");
  plat::TweenParams tp;
  tp.time = kSlideMs;
  tp.x = rightmostX;
  tp.onComplete = [this] { finishSlideIn(); };
  slide_ = stage()->runtime().tweens().to(g, std::move(tp));
}

void DiTobrinhint::finishSlideIn() {
  slide_ = 0;
  touchable = true;
  currPosition = "right";
  // Attached only once the panel rests, so a touch during the slide cannot start another.
  if (plat::Group* g = dialogue.get())
    g->onTouch = [this](const plat::TouchEvent& e) { return touchDialogue(e); };
}

void DiTobrinhint::SlideOut() {
  plat::Group* g = dialogue.get();
  if (!g || wasRemoved() || !touchable) return;
  // currPosition stays "right" until the slide ends, so this flag alone turns away a second call
  // from the tab or from typing.
  touchable = false;
  g->onTouch = nullptr;
  g->x = rightmostX;
  uienv::playSound("nice1");
  plat::TweenParams tp;
  tp.time = kSlideMs;
  tp.x = leftmostX;
  tp.onComplete = [this] { finishSlideOut(); };
  slide_ = stage()->runtime().tweens().to(g, std::move(tp));
}

void DiTobrinhint::finishSlideOut() {
  slide_ = 0;
  touchable = true;
  currPosition = "left";
}

bool DiTobrinhint::touchDialogue(const plat::TouchEvent& e) {
  plat::Input& in = uienv::input();
  // Began gives the focus to the touched object, so both Ended and Cancelled must release it. Only
  // Ended hides the panel; a cancelled touch leaves it out.
  switch (e.phase) {
    case plat::TouchPhase::Began:
      uienv::playSound("click");
      in.setFocus(e.target);
      break;
    case plat::TouchPhase::Moved:
      break;
    case plat::TouchPhase::Ended:
      in.setFocus(nullptr);
      SlideOut();
      break;
    case plat::TouchPhase::Cancelled:
      in.setFocus(nullptr);
      break;
  }
  return true;
}

void DiTobrinhint::possiblySlideOutWhenTyping() {
  if (currPosition == "right" && touchable) SlideOut();
}

// Switches the tab alone: with it inactive, a touch on the panel still slides it away.
void DiTobrinhint::toggleButtons(bool on) {
  if (Button* b = hintSlideBtn.get()) {
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
}

void DiTobrinhint::remove() {
  if (wasRemoved()) return;
  if (plat::Group* g = dialogue.get()) g->onTouch = nullptr;
  // The slide's completion callback uses this, so it is cancelled before the base class takes the
  // panel down. A zero id means no slide is running.
  if (slide_) stage()->runtime().tweens().cancel(slide_);
  slide_ = 0;
  Dialogue::remove();
}

}  // namespace qp
