/*
 * Drives timed on-screen lessons: a shared stage of panels, arrows, hand cursor and host figure,
 * and one script built on it. A script step makes panels, slides them in and schedules the next
 * step through delay(), while taps reach tapped() only when `touchable` is set. Animations go
 * through tween(), which records their ids so that remove() can cancel them, and `removed_` keeps
 * late callbacks from acting. At two points the script stops scheduling and waits for the game
 * scene to call back after a word has been typed.
 */
#include "dialogues/tutorial_heatwave.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "dialogues/type_overlay.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "ui/handcursor.h"
#include "ui/textFit.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

// ---------------------------------------------------------------- the shared machinery

namespace {

// The setting is stored as text, so only the exact string "true" counts; any other value selects
// the ordinary layout.
bool hasNotch() {
  return uienv::GBL().getString("iPhoneX") == "true";
}

// The hand cursor's image reaches this far from its point, and its circle this much further.
constexpr float kHandHalf = 50, kCircle = float(Handcursor::kCircleRadius);

// A point where the cursor circles, kept so that the hand stays on screen.
float cursorYOnScreen(float y) {
  // Only the lower edge is limited. With a screen height of 1024, y is held to 974 less the
  // circle's radius, and smaller values pass unchanged.
  return std::min(y, float(uienv::Constants().actualH) - kHandHalf - kCircle);
}

}  // namespace

TutorialStage::~TutorialStage() = default;

plat::Runtime& TutorialStage::rt() {
  return stage()->runtime();
}

void TutorialStage::buildTouchLayer() {
  const ConstantsHolder& C = uienv::Constants();
  plat::Stage& st = uienv::stage();
  plat::RectShape* r =
      hasNotch() ? st.newRect(this, 150, 626, 768, 1252)
                 : st.newRect(this, 384 - float(C.centerOffsetX), 512, float(C.actualW), float(C.actualH));
  r->anchorX = r->anchorY = 0.5f;
  // Almost transparent, so the scene stays visible under the layer.
  r->fill = {0, 0, 1, 0.01f};
  r->name = "tutorial_touchlayer";
  bkg = r;
  onTouch = [this](const plat::TouchEvent& e) { return handleTouch(e); };
  touchOn_ = true;
}

// Returns true for every phase while the handler is on, so a refused tap is consumed as well. The
// focus taken on Began is given back on both Ended and Cancelled, and only Ended counts as a tap.
bool TutorialStage::handleTouch(const plat::TouchEvent& e) {
  if (removed_ || !touchOn_) return false;
  plat::Input& in = uienv::input();
  switch (e.phase) {
    case plat::TouchPhase::Began:
      in.setFocus(this);
      break;
    case plat::TouchPhase::Moved:
      break;
    case plat::TouchPhase::Ended:
      in.setFocus(nullptr);
      if (!touchable) {
        uienv::playSound("hollow");
      } else {
        uienv::playSound("ploopup");
        tapped();
      }
      break;
    case plat::TouchPhase::Cancelled:
      in.setFocus(nullptr);
      break;
  }
  return true;
}

void TutorialStage::removeTouchHandler() {
  onTouch = nullptr;
  touchOn_ = false;
}

// A name other than "top", "midtop" or "mid" is treated as the bottom row. "midtop" is 320 below
// "top": with topy 200 it gives 520.
float TutorialStage::rowY(const std::string& row) const {
  const ConstantsHolder& C = uienv::Constants();
  const Record& t = C.game.at("tutorial");
  if (row == "top") return float(t.num("topy"));
  if (row == "midtop") return float(t.num("topy") + 320);
  if (row == "mid") return float(t.num("midy"));
  const float y = float(t.num("boty") - C.kindleOffset + (hasNotch() ? 114 : 0));
  // The row's panel stays whole on the screen: the screen's bottom edge taken in this stage's own
  // frame, which a notched game scene draws scaled and lowered.
  float bottom = float(C.actualH);
  // Maps the screen's bottom edge back into local units. If the stage is drawn at half scale and
  // 100 lower, a screen height of 1000 becomes (1000 - 100) / 0.5 = 1800. Without an inverse the
  // plain screen height stands.
  if (auto inv = stageTransform().inverse()) {
    float x = 0;
    inv->apply(0, float(C.actualH), x, bottom);
  }
  return std::min(y, bottom - float(t.num("height")) / 2);
}

// Measured from the panel's right edge, not the screen's. With a screen width of 768, a panel
// width of 700 and an inset of 40, x is 384 + 350 - 40 = 694; y is 30 above the row's centre,
// limited to keep the circling hand visible.
std::pair<float, float> TutorialStage::handCursorRest(float insetFromRight) const {
  const ConstantsHolder& C = uienv::Constants();
  const float panelRight = std::floor(C.actualW / 2.f) + float(C.game.at("tutorial").num("width")) / 2;
  return {panelRight - insetFromRight, cursorYOnScreen(rowY("bot") - 30)};
}

// The panel is created at its home position, so slideInFromLeft() should follow in the same step,
// or the panel stands in place before its slide. Callers that use the result must allow for null,
// returned after remove() or for a name in use.
TutorialPanel* TutorialStage::makePanel(const std::string& name, const std::string& row,
                                        const std::string& text) {
  if (removed_ || panel(name)) return nullptr;
  if (uienv::anchorMode() != "center") uienv::setGlobalAnchorPoints("center");
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  const Record& t = C.game.at("tutorial");
  auto* p = uienv::placeNew<TutorialPanel>(this);
  p->name = name;
  plat::Image* im = st.newImage(p, t.str("gfx"), float(t.num("width")), float(t.num("height")));
  im->name = name + "_bkg";
  p->bkg = im;
  plat::Text::Style s;
  s.font = C.Franklin;
  s.size = kPanelTextSize;
  s.color = {0, 0, 0, 1};
  s.halfScale = true;
  plat::Text* tx = st.newText(p, text, 0, 0, s);
  tx->name = name + "_text";
  textfit::fitLines(*tx, panelTextWidth());
  p->txtobj = tx;
  p->homeX = p->x = std::floor(C.actualW / 2.f);
  p->homeY = p->y = rowY(row);
  // The name and object lists are parallel: index i in both means the same panel, so they must
  // grow and shrink together.
  panelNameList.push_back(name);
  panelObjList.push_back(p);
  return p;
}

TutorialPanel* TutorialStage::panel(const std::string& name) const {
  for (std::size_t i = 0; i < panelNameList.size(); ++i)
    if (panelNameList[i] == name) return panelObjList[i].get();
  return nullptr;
}

std::string TutorialStage::panelText(const std::string& name) const {
  TutorialPanel* p = panel(name);
  plat::Text* t = p ? p->txtobj.get() : nullptr;
  return t ? t->text() : std::string();
}

void TutorialStage::setPanelText(const std::string& name, const std::string& text) {
  TutorialPanel* p = panel(name);
  if (plat::Text* t = p ? p->txtobj.get() : nullptr) {
    // The full size is restored before fitting, since an earlier, longer line may have been shrunk
    // and the new one would otherwise start from that smaller size.
    t->setFontSize(kPanelTextSize);
    t->setText(text);
    textfit::fitLines(*t, panelTextWidth());
  }
}

// The inset is taken off both ends: a panel 600 wide leaves 560 for the text.
float TutorialStage::panelTextWidth() {
  return float(uienv::Constants().game.at("tutorial").num("width")) - 2 * kPanelTextInset;
}

plat::TweenId TutorialStage::tween(plat::DisplayObject* obj, plat::TweenParams p) {
  // The completion callback has to be built before to() returns the tween's id, so both share this
  // slot and the id is filled in afterwards.
  auto id = std::make_shared<plat::TweenId>(0);
  std::function<void()> done = std::move(p.onComplete);
  p.onComplete = [this, id, done = std::move(done)] {
    // The finished id leaves the list before `done` runs, because `done` often starts the next
    // tween. After remove(), `done` is skipped.
    dropTween(*id);
    if (!removed_ && done) done();
  };
  *id = rt().tweens().to(obj, std::move(p));
  transitionList.push_back(*id);
  return *id;
}

// Only forgets the id and does not stop the tween; 0 means no tween. An id no longer listed is
// ignored.
void TutorialStage::dropTween(plat::TweenId id) {
  if (!id) return;
  std::erase(transitionList, id);
}

// A panel has a single tween slot shared by slides and blinks, so whichever starts next must clear
// the previous one here first.
void TutorialStage::cancelPanelTween(TutorialPanel& p) {
  if (!p.tweenreference) return;
  rt().tweens().cancel(p.tweenreference);
  dropTween(p.tweenreference);
  p.tweenreference = 0;
}

// The panel jumps to its start position at once and waits out the delay there: with homeX 384 it
// waits at -384. `moving` is set for the delay as well as the slide, so a second call in that time
// does nothing.
void TutorialStage::slideInFromLeft(const std::string& name, double delayMs, double duration) {
  TutorialPanel* p = panel(name);
  if (!p || p->moving || removed_) return;
  cancelPanelTween(*p);
  p->moving = true;
  p->x = p->homeX - kSlideDistance;
  plat::TweenParams tp;
  tp.time = duration;
  tp.delay = delayMs;
  tp.x = p->homeX;
  plat::Ref<TutorialPanel> ref(p);
  tp.onComplete = [ref] {
    TutorialPanel* q = ref.get();
    if (!q) return;
    q->moving = false;
    q->tweenreference = 0;
    // The arrows have been bouncing unseen since addArrow(); they become visible only when the
    // panel arrives.
    for (auto& [n, a] : q->arrows)
      if (plat::Image* im = a.img.get()) im->alpha = 1;
    uienv::playSound("ploopy");
  };
  p->tweenreference = tween(p, std::move(tp));
}

// Takes over from a slide-in or blink still running and travels from the panel's current x, not
// from its home. `moving` then keeps stopBlink() from cancelling the exit, and with it the
// killPanel() call at its end.
void TutorialStage::slideRightAndKill(const std::string& name, double delayMs, double duration) {
  TutorialPanel* p = panel(name);
  if (!p || removed_) return;
  cancelPanelTween(*p);
  p->moving = true;
  plat::TweenParams tp;
  tp.time = duration;
  tp.delay = delayMs;
  tp.x = p->x + kSlideDistance;
  tp.onComplete = [this, name] { killPanel(name); };
  p->tweenreference = tween(p, std::move(tp));
}

// Call this only once the slide-in has ended: it cancels the panel's current tween, so a slide cut
// short would leave the panel off its place with `moving` still set.
void TutorialStage::blinkPanelSet(const std::string& name, double duration) {
  TutorialPanel* p = panel(name);
  if (!p || removed_) return;
  cancelPanelTween(*p);
  p->blinktime = duration;
  blinkLeg(p, true, duration);
}

// Each leg starts the opposite one when it ends: 650 ms down to 0.3 and 650 ms back to 1 make a
// 1300 ms blink. The loop stops when its tween is cancelled, the panel is gone or the stage is
// removed. The Ref is checked again on each leg because the panel can be freed in between.
void TutorialStage::blinkLeg(plat::Ref<TutorialPanel> ref, bool down, double duration) {
  TutorialPanel* p = ref.get();
  if (!p || removed_) return;
  plat::TweenParams tp;
  tp.time = duration;
  tp.easing = plat::Easing::InOutQuad;
  tp.alpha = down ? 0.3 : 1.0;
  tp.onComplete = [this, ref, down, duration] {
    if (TutorialPanel* q = ref.get()) q->tweenreference = 0;
    blinkLeg(ref, !down, duration);
  };
  p->tweenreference = tween(p, std::move(tp));
}

// On a moving panel the tween slot holds its slide, not a blink, so it is left alone.
void TutorialStage::stopBlink(const std::string& name) {
  TutorialPanel* p = panel(name);
  if (!p || p->moving) return;
  cancelPanelTween(*p);
}

// (x, y) is the middle of the bounce, relative to the panel, and `travel` its full length: 40 puts
// the two ends 20 either side along `angle`. The half length is rounded down, so 35 gives 17. An
// existing arrow name has its entry replaced.
void TutorialStage::addArrow(const std::string& panelName, const std::string& arrowName, float x, float y,
                             float angle, float travel) {
  TutorialPanel* p = panel(panelName);
  if (!p || removed_) return;
  if (uienv::anchorMode() != "center") uienv::setGlobalAnchorPoints("center");
  const Record& r = uienv::Constants().game.at("tutorialarrow");
  plat::Image* im = uienv::stage().newImage(p, r.str("gfx"), float(r.num("width")), float(r.num("height")));
  im->name = panelName + "_" + arrowName;
  im->rotation = angle;
  im->alpha = 0;  // shown once its panel has slid in
  const double h = std::floor(travel / 2);
  const auto [dx, dy] = returnVectorDist(Length{h}, Degrees{angle});
  TutorialPanel::Arrow a;
  a.img = im;
  a.movearray = {x - float(dx), y - float(dy), x + float(dx), y + float(dy)};
  im->x = a.movearray[0];
  im->y = a.movearray[1];
  p->arrows[arrowName] = a;
  arrowLeg(p, arrowName, true);
}

// The arrow is looked up by name on each leg, so the bounce ends by itself once the panel or image
// is gone. Out and back take 1600 ms.
void TutorialStage::arrowLeg(plat::Ref<TutorialPanel> ref, const std::string& arrowName, bool toEnd) {
  TutorialPanel* p = ref.get();
  if (!p || removed_) return;
  auto it = p->arrows.find(arrowName);
  if (it == p->arrows.end() || !it->second.img) return;
  const auto& m = it->second.movearray;
  plat::TweenParams tp;
  tp.time = kArrowLegMs;
  tp.easing = plat::Easing::InOutQuad;
  tp.x = toEnd ? m[2] : m[0];
  tp.y = toEnd ? m[3] : m[1];
  tp.onComplete = [this, ref, arrowName, toEnd] { arrowLeg(ref, arrowName, !toEnd); };
  it->second.tweenreference = tween(it->second.img.get(), std::move(tp));
}

// Changes only the stored ends; the leg now running keeps its old target. Unequal shifts also
// alter the length: y ends of 100 and 140 moved by -65 and -50 become 35 and 90, a rise of 55
// instead of 40.
void TutorialStage::liftArrow(const std::string& panelName, const std::string& arrowName, float startDy,
                              float endDy) {
  TutorialPanel* p = panel(panelName);
  if (!p) return;
  auto it = p->arrows.find(arrowName);
  if (it == p->arrows.end()) return;
  it->second.movearray[1] += startDy;
  it->second.movearray[3] += endDy;
}

void TutorialStage::killPanel(const std::string& name) {
  for (std::size_t i = 0; i < panelNameList.size(); ++i) {
    if (panelNameList[i] != name) continue;
    if (TutorialPanel* p = panelObjList[i].get()) {
      dropTween(p->tweenreference);
      for (auto& [n, a] : p->arrows) dropTween(a.tweenreference);
      p->removeSelf();  // its tweens go with it
    }
    panelNameList.erase(panelNameList.begin() + long(i));
    panelObjList.erase(panelObjList.begin() + long(i));
    // The search has to stop here, as the erase has shifted the indexes.
    return;
  }
}

// Reuses an existing cursor, so calling it again moves the same hand back to its resting place.
void TutorialStage::showHandCursor(float insetFromRight) {
  if (removed_) return;
  if (!handCursor) {
    Handcursor* hc = Handcursor::create(this);
    if (!hc) return;
    hc->name = "tutorial_handcursor";
    handCursor = hc;
  }
  const auto [x, y] = handCursorRest(insetFromRight);
  handCursor->show(x, y, 1);
  handCursor->beginCursorCircle(x, y);
}

void TutorialStage::removeHandCursor() {
  if (Handcursor* hc = handCursor.get()) {
    hc->remove();
    hc->removeSelf();
  }
  handCursor.reset();
}

void TutorialStage::slideTobrinFromRight(std::function<void()> tobrinOut) {
  if (removed_ || tobrinBody) return;
  if (uienv::anchorMode() != "center") uienv::setGlobalAnchorPoints("center");
  const ConstantsHolder& C = uienv::Constants();
  const Record& r = C.game.at("tutorialtobrin");
  const float w = float(r.num("width")), h = float(r.num("height"));
  plat::Image* im = uienv::stage().newImage(this, r.str("body"), w, h);
  im->name = "tutorial_tobrin";
  tobrinBody = im;
  float fromX = 0, toX = 0;
  if (hasNotch()) {
    im->xScale = im->yScale = 1.2f;
    fromX = 760;
    toX = 260;
    im->y = 1050;
  } else {
    // With a screen width of 768 and a figure 300 wide, the centre stops at 768 - 100 + 40 = 708
    // and starts at 1008, its left edge at 858 and so off screen.
    toX = float(C.actualW) - std::floor(w / 3) + 40;
    fromX = toX + w;
    im->y = 824;
  }
  im->x = fromX;
  plat::TweenParams tp;
  tp.time = kTobrinSlideMs;
  tp.easing = plat::Easing::InOutQuad;
  tp.x = toX;
  tween(im, std::move(tp));
  // Counted from the start of the slide-in, not its end: of the 4000 ms, 1800 are the slide, so
  // the figure stands for 2200. Leaving takes another 1800, which puts tobrinOut at 5800 ms. If
  // the figure is already gone, tobrinOut is not called.
  delay("hideTobrinAtEnd", kTobrinLeaveAfterMs, [this, tobrinOut = std::move(tobrinOut)] {
    plat::Image* body = tobrinBody.get();
    if (!body) return;
    plat::TweenParams out;
    out.time = kTobrinSlideMs;
    out.easing = plat::Easing::InOutQuad;
    out.x = body->x + 500;
    out.y = body->y + 250;
    out.onComplete = tobrinOut;
    tween(body, std::move(out));
  });
}

void TutorialStage::delay(const std::string& key, double ms, std::function<void()> fn) {
  if (removed_) return;
  if (auto it = timers_.find(key); it != timers_.end()) rt().cancel(it->second);
  // A delayed step forgets its own timer when it runs; every one is owned by the tutorial.
  timers_[key] = rt().after(
      ms,
      [this, key, fn = std::move(fn)] {
        // Erased before fn runs, since fn usually schedules the next step under the same key.
        // Erasing afterwards would drop the new timer's entry, and remove() could no longer cancel
        // it.
        timers_.erase(key);
        if (!removed_) fn();
      },
      watch());
}

// Keys come out in the map's sorted order, not by due time: "hideTobrinAtEnd" precedes "step" even
// when it fires later.
std::vector<std::string> TutorialStage::pendingSteps() const {
  std::vector<std::string> out;
  for (const auto& [k, id] : timers_) out.push_back(k);
  return out;
}

void TutorialStage::remove() {
  if (removed_) return;
  // Set before anything is torn down, so a callback reached from here on does nothing, and a
  // second remove() returns at once.
  removed_ = true;
  removeTouchHandler();
  for (auto& [key, id] : timers_) rt().cancel(id);
  timers_.clear();
  for (plat::TweenId id : transitionList) rt().tweens().cancel(id);
  transitionList.clear();
  while (!panelObjList.empty()) {
    if (TutorialPanel* p = panelObjList.back().get()) p->removeSelf();
    panelObjList.pop_back();
    panelNameList.pop_back();
  }
  removeHandCursor();
  if (plat::Image* t = tobrinBody.get()) t->removeSelf();
  tobrinBody.reset();
  if (plat::RectShape* r = bkg.get()) r->removeSelf();
  bkg.reset();
}

// The last panel is in place at 2400 + 500 = 2900 ms, which leaves about 3100 ms to read before
// taps are accepted. Until then a tap only plays "hollow".
void TutorialStage::slideInOpening(float handInsetFromRight) {
  slideInFromLeft("panel1", 500);
  slideInFromLeft("panel2", 1200);
  slideInFromLeft("panel3", 2400);
  delay("step", 6000, [this, handInsetFromRight] {
    touchable = true;
    setPanelText("panel1", "TAP TO CONTINUE");
    blinkPanelSet("panel1");
    showHandCursor(handInsetFromRight);
  });
}

// `touchable` goes off first so that a second tap cannot advance the script again. The exits start
// at 0, 800 and 1600 ms and last 500, so the rows are clear at 2100; the next panels must not
// arrive earlier.
void TutorialStage::clearOpening() {
  touchable = false;
  stopBlink("panel1");
  slideRightAndKill("panel1", 0);
  slideRightAndKill("panel3", 800);
  slideRightAndKill("panel2", 1600);
}

// ---------------------------------------------------------------- the heat-wave script

TutorialHeatwave* TutorialHeatwave::create(plat::Group* parent, GameDialogueHostRef gameScreen) {
  if (!parent) return nullptr;
  auto* t = uienv::placeNew<TutorialHeatwave>(parent);
  t->name = "tutorial_heatwave";
  t->gameScreen_ = gameScreen;
  t->buildTouchLayer();
  t->firstCommandSet();
  return t;
}

// Steps 1, 2 and 4 each wait for a tap. Step 3 is the demonstration, during which `touchable`
// stays false and taps do not get this far.
void TutorialHeatwave::tapped() {
  Handcursor* hc = handCursor.get();
  if (currStep == 1) {
    if (hc) hc->goTo(hc->x - 450, hc->y + 150, 1200, "down", 80, false, 0);
    showTypeCommandSet();
  } else if (currStep == 2) {
    if (hc) hc->goTo(hc->x, hc->y + 130, 1000, "left", 180, false, 0);
    beginMakeCommandSet();
  } else if (currStep == 4) {
    taptoEndTutorial();
  } else {
    uienv::playSound("hollow");
  }
}

void TutorialHeatwave::firstCommandSet() {
  currStep = 1;
  const bool notch = hasNotch();
  makePanel("panel1", "bot", "HOW TO PLAY");
  makePanel("panel2", "top", "Every puzzle has a picture.");
  addArrow("panel2", "arrow1", -280, 140, 120, 40);
  addArrow("panel2", "arrow2", 280, 140, 240, 40);
  makePanel("panel3", "mid", "And each has a 2 word answer.");
  addArrow("panel3", "arrow1", -178, notch ? 57 : 53, 90, 30);
  addArrow("panel3", "arrow2", 178, notch ? 135 : 119, 270, 30);
  slideInOpening(60);
}

void TutorialHeatwave::showTypeCommandSet() {
  currStep = 2;
  clearOpening();
  makePanel("panel4", "top", "Every puzzle has a \"type.\"");
  makePanel("panel5", "mid", "Tap the corner for \"type\" info.");
  addArrow("panel5", "arrow1", 170, -450, 45, 40);
  slideInFromLeft("panel4", 2200);
  slideInFromLeft("panel5", 3200);
  // "panel5" is in place at 3700 ms, so its line can be read for 2300 ms before the cursor sets
  // off.
  delay("step", 6000, [this] { cursorClickTypeButton(); });
}

// The target is an offset from the type overlay's position: an overlay at (10, 20) with no centre
// offset gives (640, 140). Without an overlay the offsets count from the origin. The press is
// delayed by the same 2800 passed to goTo().
void TutorialHeatwave::cursorClickTypeButton() {
  touchable = false;
  TypeOverlay* o = gameScreen_ ? gameScreen_->typeOverlay() : nullptr;
  const float ox = o ? o->x : 0, oy = o ? o->y : 0;
  if (Handcursor* hc = handCursor.get())
    hc->goTo(ox + 630 - float(uienv::Constants().centerOffsetX), oy + 120, 2800, "right", 180, true, 1000);
  delay("step", 2800, [this] { triggerTypeButtonPress(); });
}

// The overlay is fetched anew in each step instead of being kept across the waits. If there is
// none, the sound and the following steps still run.
void TutorialHeatwave::triggerTypeButtonPress() {
  TypeOverlay* o = gameScreen_ ? gameScreen_->typeOverlay() : nullptr;
  if (o && o->typeBtn) o->typeBtn->showPressed();
  uienv::playSound("click");
  slideRightAndKill("panel5", 1000);
  delay("step", 1000, [this] { triggerDisplayDefinition(); });
}

void TutorialHeatwave::triggerDisplayDefinition() {
  if (TypeOverlay* o = gameScreen_ ? gameScreen_->typeOverlay() : nullptr) {
    if (o->typeBtn) o->typeBtn->showReleased();
    o->remoteDisplayDefinition();
  }
  setPanelText("panel4", "The definition for this \"type.\"");
  makePanel("panel6", "bot", "TAP TO CONTINUE");
  slideInFromLeft("panel6", 2000);
  if (Handcursor* hc = handCursor.get())
    hc->goTo(610 - float(uienv::Constants().centerOffsetX), cursorYOnScreen(960), 2400, "left", 200, false,
             0);
  // "panel6" arrives at 2500 ms, so the blink started by the next step finds its slide finished.
  delay("step", 3800, [this] { setTapToEndDefinition(); });
}

void TutorialHeatwave::setTapToEndDefinition() {
  touchable = true;
  if (Handcursor* hc = handCursor.get()) hc->beginCursorCircle(hc->x, hc->y);
  blinkPanelSet("panel6");
}

// `currStep` stays 2 for the next 3000 ms, so it is `touchable` that keeps a further tap from
// running this again.
void TutorialHeatwave::beginMakeCommandSet() {
  touchable = false;
  slideRightAndKill("panel4", 0);
  stopBlink("panel6");
  slideRightAndKill("panel6", 600);
  if (TypeOverlay* o = gameScreen_ ? gameScreen_->typeOverlay() : nullptr) o->remotHideDefinition();
  // "panel4" is gone at 500 ms and "panel6" at 1100, so both rows are free for the panels made
  // next.
  delay("step", 3000, [this] { delayBeforeMakeWords(); });
}

void TutorialHeatwave::delayBeforeMakeWords() {
  currStep = 3;
  const bool notch = hasNotch();
  makePanel("panel7", "top", "The picture is the clue.");
  makePanel("panel8", "bot", "Watch me make the answer.");
  addArrow("panel8", "arrow1", -280, notch ? -175 : -80, 80, 40);
  addArrow("panel8", "arrow2", 280, notch ? -175 : -80, 280, 40);
  slideInFromLeft("panel7", 0);
  slideInFromLeft("panel8", 700);
  delay("step", 4000, [this] { makeWordHeat(); });
}

// Hands control to the scene: no "step" is pending after this, and the script goes on only when
// wordHeatCompleted() is called. The cursor passed may be null.
void TutorialHeatwave::makeWordHeat() {
  touchable = false;
  if (GameDialogueHost* g = gameScreen_.get()) g->makeWordHeat(handCursor.get());
}

// Keeps the two panels on screen and changes their lines, so no slide is needed. The scene may
// call this after remove(), hence the check.
void TutorialHeatwave::wordHeatCompleted() {
  if (wasRemoved()) return;
  setPanelText("panel7", "Make either word first.");
  setPanelText("panel8", "HOW TO PLAY");
  liftArrow("panel8", "arrow1", -50, -50);
  liftArrow("panel8", "arrow2", -50, -50);
  delay("step", kWaveAfterHeatMs, [this] { makeWordWave(); });
}

void TutorialHeatwave::makeWordWave() {
  touchable = false;
  if (GameDialogueHost* g = gameScreen_.get()) g->makeWordWave();
}

// The demonstration panels are gone at 700 and 1100 ms, well before the closing panels take their
// rows at 2000.
void TutorialHeatwave::heatWaveCompletedLastScreen() {
  if (wasRemoved()) return;
  currStep = 4;
  slideRightAndKill("panel7", 200);
  slideRightAndKill("panel8", 600);
  delay("step", 2000, [this] { finalTutorialScreen(); });
}

void TutorialHeatwave::finalTutorialScreen() {
  touchable = false;
  makePanel("panel9", "top", "That's how you play. Have Fun!");
  makePanel("panel10", "bot", "TAP TO CONTINUE");
  slideInFromLeft("panel9", 0);
  slideInFromLeft("panel10", 800);
  slideTobrinFromRight();
  // "panel10" finishes its slide at 800 + 500 = 1300 ms, so the blink at 1800 does not cut it
  // short.
  delay("step", 1800, [this] { setTapToEndTutorial(); });
}

void TutorialHeatwave::setTapToEndTutorial() {
  touchable = true;
  blinkPanelSet("panel10");
}

void TutorialHeatwave::taptoEndTutorial() {
  // Answered once: the handler is gone after this tap.
  removeTouchHandler();
  if (GameDialogueHost* g = gameScreen_.get()) g->endTutorialShowGameEnd();
}

}  // namespace qp
