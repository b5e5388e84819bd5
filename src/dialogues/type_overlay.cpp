#include "dialogues/type_overlay.h"

#include <cmath>

#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "ui/handcursor.h"
#include "ui/textFit.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// Places relative to the holder's centre (the card's centre): card centre, buttons' top-left.
constexpr float kCardParkedX = 540, kCardParkedY = -540;
constexpr float kTypeParkedX = 192, kTypeParkedY = -271, kTypeShownX = 246, kTypeShownY = -325;
constexpr float kVideoParkedX = -326, kVideoParkedY = 246, kVideoShownX = -270, kVideoShownY = 190;
// Until the video panel is in, its button stays hidden and off: shown, it would do nothing.
constexpr bool kVideoPanelIn = false;

void setActive(Button* b, bool on) {
  if (!b) return;
  if (on)
    b->setActive();
  else
    b->setInactive();
}

}  // namespace

TypeOverlay::~TypeOverlay() = default;

TypeOverlay* TypeOverlay::create(plat::Group* parent, const std::string& puzzleType, bool /*flag*/,
                                 GameDialogueHostRef gameScreen) {
  if (!parent) return nullptr;
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  auto* o = uienv::placeNew<TypeOverlay>(parent);
  o->name = "typeoverlay";
  o->gameScreenObj_ = gameScreen;
  o->puzzleType = puzzleType;

  plat::Group* h = st.newGroup(o);
  h->name = "typeoverlay_holder";
  h->x = std::floor(C.actualW / 2.f);
  h->y = kHolderY;
  o->holder = h;
  plat::RectShape* base = st.newRect(h, 0, 0, kCardSize, kCardSize);
  base->anchorX = base->anchorY = 0.5f;
  base->fill = {0, 0, 0, 0};
  o->buildTypeParts();
  return o;
}

void TypeOverlay::buildTypeParts() {
  plat::Group* h = holder.get();
  if (!h) return;
  plat::Stage& st = uienv::stage();
  if (auto* old = instructions.get()) old->removeSelf();
  if (auto* old = typeBtn.get()) old->removeSelf();
  if (auto* old = videoBtn.get()) old->removeSelf();

  plat::Image* card =
      st.newImage(h, "gfx/typegfx/type_definition_" + puzzleType + ".png", kCardSize, kCardSize);
  card->anchorX = card->anchorY = 0.5f;
  card->x = kCardParkedX;
  card->y = kCardParkedY;
  card->isVisible = false;  // parked cards stay out of sight
  card->name = "typeoverlay_card";
  card->toBack();
  if (h->numChildren() > 1) h->child(0)->toBack();  // the transparent base stays the bottom
  instructions = card;

  const plat::Watch alive = watch();
  auto button = [&](const std::string& base, float w, float hgt, const char* id, float x, float y) {
    ButtonOptions bo;
    bo.baseName = base;
    bo.defaultW = w;
    bo.defaultH = hgt;
    bo.text = "";
    bo.soundName = "click";
    bo.id = id;
    bo.x = x;
    bo.y = y;
    const std::string which = id;
    bo.onEvent = [this, alive, which](const ButtonEvent& e, Button&) {
      if (!alive.alive() || removed_ || e.phase != "release") return true;
      if (which == "typebutton" && nowShowing == "hidden") {
        showCard(true);
        setActive(typeBtn.get(), false);
      }
      return true;
    };
    Button* b = ui::newButton(h, std::move(bo));
    b->name = id;
    return b;
  };
  typeBtn = button("gfx/typegfx/type_btn_" + puzzleType, 82, 80, "typebutton", kTypeParkedX, kTypeParkedY);
  videoBtn = button("gfx/btn/video_corner_btn", 80, 80, "videobutton", kVideoParkedX, kVideoParkedY);
  if (Button* v = videoBtn.get()) v->isVisible = false;
  nowShowing = "hidden";
}

void TypeOverlay::cancelTimers() {
  plat::Runtime& rt = uienv::stage().runtime();
  if (stepTimer_) rt.cancel(stepTimer_);
  if (firstPlayTimer_) rt.cancel(firstPlayTimer_);
  stepTimer_ = firstPlayTimer_ = 0;
}

void TypeOverlay::showCard(bool touchAfter) {
  cancelTimers();
  addTouchAfterShowing = touchAfter;
  nowShowing = "transition";
  if (GameDialogueHost* g = gameScreenObj_.get()) g->toggleGameAndButtons(false);
  if (removed_) return;
  if (plat::Image* c = instructions.get()) {
    c->x = 0;
    c->y = 0;
    c->isVisible = true;
  }
  if (Button* v = videoBtn.get()) {
    v->x = kVideoShownX;
    v->y = kVideoShownY;
    v->isVisible = kVideoPanelIn;
  }
  if (Button* t = typeBtn.get()) {
    t->x = kTypeShownX;
    t->y = kTypeShownY;
  }
  uienv::playSound("definitionin");
  stepTimer_ = uienv::stage().runtime().after(
      kShowMs,
      [this] {
        stepTimer_ = 0;
        instructionsShowing();
      },
      watch());
}

void TypeOverlay::instructionsShowing() {
  nowShowing = "instructions";
  setActive(typeBtn.get(), false);
  setActive(videoBtn.get(), kVideoPanelIn);
  plat::Stage& st = uienv::stage();
  if (auto* old = tapText.get()) old->removeSelf();
  plat::Text::Style s;
  s.font = uienv::Constants().Franklin;
  s.size = 22;
  s.color = {0.99f, 0.83f, 0.21f, 1};
  s.boxWidth = 340;
  s.boxHeight = 48;
  s.align = plat::Align::Center;
  const std::string text =
      typeJustChanged ? "TAP TO HIDE DEFINITION\nPUZZLE TYPE JUST CHANGED" : "TAP TO HIDE DEFINITION";
  typeJustChanged = false;
  if (plat::Group* h = holder.get()) {
    plat::Text* t = st.newText(h, text, -170, 200, s);
    t->anchorX = t->anchorY = 0;
    t->name = "typeoverlay_taptext";
    textfit::fitLines(*t, s.boxWidth);
    tapText = t;
  }
  if (addTouchAfterShowing) {
    addTouchAfterShowing = false;
    auto touch = [this](const plat::TouchEvent& e) { return touchInstructions(e); };
    if (plat::Image* c = instructions.get()) c->onTouch = touch;
    if (plat::Text* t = tapText.get()) t->onTouch = touch;
  }
  if (Button* t = typeBtn.get()) t->alpha = 0;
  if (GameDialogueHost* g = gameScreenObj_.get()) g->toggleOnlyBackButton(true);
}

bool TypeOverlay::touchInstructions(const plat::TouchEvent& e) {
  if (removed_) return true;
  plat::Input& in = uienv::input();
  switch (e.phase) {
    case plat::TouchPhase::Began:
      in.setFocus(e.target);
      uienv::playSound("click");
      break;
    case plat::TouchPhase::Moved:
      break;
    case plat::TouchPhase::Cancelled:
      in.setFocus(nullptr);
      break;
    case plat::TouchPhase::Ended:
      in.setFocus(nullptr);
      if (nowShowing == "instructions") hideCard();
      break;
  }
  return true;
}

void TypeOverlay::hideCard() {
  cancelTimers();
  addTouchAfterShowing = false;
  nowShowing = "transition";
  if (plat::Image* c = instructions.get()) c->onTouch = nullptr;
  if (auto* t = tapText.get()) t->removeSelf();
  tapText.reset();
  if (Button* t = typeBtn.get()) t->alpha = 1;
  if (GameDialogueHost* g = gameScreenObj_.get()) g->toggleOnlyBackButton(false);
  if (removed_) return;
  uienv::playSound("definitionout");
  stepTimer_ = uienv::stage().runtime().after(
      kHideMs,
      [this] {
        stepTimer_ = 0;
        instructionsHidden();
      },
      watch());
}

void TypeOverlay::instructionsHidden() {
  nowShowing = "hidden";
  if (plat::Image* c = instructions.get()) {
    c->x = kCardParkedX;
    c->y = kCardParkedY;
    c->isVisible = false;
    c->onTouch = nullptr;
  }
  if (Button* t = typeBtn.get()) {
    t->x = kTypeParkedX;
    t->y = kTypeParkedY;
    t->alpha = 1;
  }
  if (Button* v = videoBtn.get()) {
    v->x = kVideoParkedX;
    v->y = kVideoParkedY;
    v->isVisible = false;
  }
  if (GameDialogueHost* g = gameScreenObj_.get()) g->toggleGameAndButtons(true);
  if (removed_) return;
  setActive(typeBtn.get(), true);
  setActive(videoBtn.get(), false);
}

void TypeOverlay::remoteDisplayDefinition(bool typeChanged) {
  if (removed_ || nowShowing != "hidden") return;
  if (typeChanged) typeJustChanged = true;
  showCard(true);
  setActive(typeBtn.get(), false);
}

void TypeOverlay::remotHideDefinition() {
  if (removed_ || nowShowing != "instructions") return;
  hideCard();
}

void TypeOverlay::showTobrinFirstTimeThisType() {
  if (removed_ || nowShowing != "hidden") return;
  showCard(false);
  setActive(typeBtn.get(), false);
  setActive(videoBtn.get(), false);
  // The host's first-play video joins later; the card then takes touches as it does once the
  // video has started.
  firstPlayTimer_ = uienv::stage().runtime().after(
      kFirstPlayMs,
      [this] {
        firstPlayTimer_ = 0;
        auto touch = [this](const plat::TouchEvent& e) { return touchInstructions(e); };
        if (plat::Image* c = instructions.get()) c->onTouch = touch;
        if (plat::Text* t = tapText.get()) t->onTouch = touch;
      },
      watch());
}

void TypeOverlay::changePuzzleType(const std::string& type) {
  if (removed_ || type == puzzleType) return;
  puzzleType = type;
  cancelTimers();
  if (auto* t = tapText.get()) t->removeSelf();
  tapText.reset();
  addTouchAfterShowing = false;
  typeJustChanged = false;
  if (uienv::anchorMode() == "topleft") uienv::setGlobalAnchorPoints("center");
  buildTypeParts();
}

void TypeOverlay::handCursorCircleTypeButton() {
  if (removed_) return;
  Handcursor* hc = handCursor.get();
  if (!hc || hc->emptied()) {
    if (hc) hc->removeSelf();
    hc = Handcursor::create(this);
    if (!hc) return;
    hc->name = "typeoverlay_handcursor";
    handCursor = hc;
  } else {
    hc->killCircleTimerIfExists();
    hc->hide();
  }
  const float x = 606 - float(uienv::Constants().centerOffsetX), y = 108;
  hc->show(x, y, 1);
  hc->rotation = 40;
  hc->beginFastCursorCircle(x, y);
}

void TypeOverlay::killHandCursor() {
  if (Handcursor* hc = handCursor.get()) {
    hc->remove();
    hc->removeSelf();
  }
  handCursor.reset();
}

void TypeOverlay::remove() {
  if (removed_) return;
  removed_ = true;
  cancelTimers();
  killHandCursor();
  if (plat::Image* c = instructions.get()) c->onTouch = nullptr;
  if (plat::Text* t = tapText.get()) t->onTouch = nullptr;
  if (plat::Group* h = holder.get()) h->removeSelf();
  holder.reset();
  instructions.reset();
  tapText.reset();
  typeBtn.reset();
  videoBtn.reset();
}

}  // namespace qp
