#include "dialogues/tutorial_heatwave.h"

#include <cmath>

#include "dialogues/type_overlay.h"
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

constexpr double kSlideMs = 500;  // a panel is gone when its slide-out would end

}  // namespace

TutorialStage::~TutorialStage() = default;

plat::Runtime& TutorialStage::rt() {
  return stage()->runtime();
}

void TutorialStage::buildTouchLayer() {
  const ConstantsHolder& C = uienv::Constants();
  const bool notch = uienv::GBL().getString("iPhoneX") == "true";
  plat::Stage& st = uienv::stage();
  plat::RectShape* r =
      notch ? st.newRect(this, 150, 626, 768, 1252)
            : st.newRect(this, 384 - float(C.centerOffsetX), 512, float(C.actualW), float(C.actualH));
  r->anchorX = r->anchorY = 0.5f;
  r->fill = {0, 0, 1, 0.01f};
  r->name = "tutorial_touchlayer";
  bkg = r;
  onTouch = [this](const plat::TouchEvent& e) { return handleTouch(e); };
  touchOn_ = true;
}

bool TutorialStage::handleTouch(const plat::TouchEvent& e) {
  if (removed_) return true;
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

float TutorialStage::rowY(const std::string& row) const {
  const ConstantsHolder& C = uienv::Constants();
  const Record& t = C.game.at("tutorial");
  if (row == "top") return float(t.num("topy"));
  if (row == "midtop") return float(t.num("topy") + 320);
  if (row == "mid") return float(t.num("midy"));
  const bool notch = uienv::GBL().getString("iPhoneX") == "true";
  return float(t.num("boty") - C.kindleOffset + (notch ? 114 : 0));
}

plat::Group* TutorialStage::makePanel(const std::string& name, const std::string& row,
                                      const std::string& text) {
  if (removed_ || panel(name)) return nullptr;
  if (uienv::anchorMode() != "center") uienv::setGlobalAnchorPoints("center");
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  const Record& t = C.game.at("tutorial");
  plat::Group* p = st.newGroup(this);
  p->name = name;
  st.newImage(p, t.str("gfx"), float(t.num("width")), float(t.num("height")))->name = name + "_bkg";
  plat::Text::Style s;
  s.font = C.Franklin;
  s.size = kPanelTextSize;
  s.color = {0, 0, 0, 1};
  s.halfScale = true;
  plat::Text* tx = st.newText(p, text, 0, 0, s);
  tx->name = name + "_text";
  textfit::fitLines(*tx, panelTextWidth());
  p->x = std::floor(C.actualW / 2.f);
  p->y = rowY(row);
  panelNameList.push_back(name);
  panelObjList.push_back(p);
  return p;
}

plat::Group* TutorialStage::panel(const std::string& name) const {
  for (std::size_t i = 0; i < panelNameList.size(); ++i)
    if (panelNameList[i] == name) return panelObjList[i].get();
  return nullptr;
}

std::string TutorialStage::panelText(const std::string& name) const {
  plat::Group* p = panel(name);
  if (!p) return {};
  auto* t = dynamic_cast<plat::Text*>(p->find(name + "_text"));
  return t ? t->text() : std::string();
}

void TutorialStage::setPanelText(const std::string& name, const std::string& text) {
  if (plat::Group* p = panel(name))
    if (auto* t = dynamic_cast<plat::Text*>(p->find(name + "_text"))) {
      t->setFontSize(kPanelTextSize);
      t->setText(text);
      textfit::fitLines(*t, panelTextWidth());
    }
}

float TutorialStage::panelTextWidth() {
  return float(uienv::Constants().game.at("tutorial").num("width")) - 2 * kPanelTextInset;
}

void TutorialStage::killPanel(const std::string& name) {
  for (std::size_t i = 0; i < panelNameList.size(); ++i) {
    if (panelNameList[i] != name) continue;
    if (plat::Group* p = panelObjList[i].get()) p->removeSelf();
    panelNameList.erase(panelNameList.begin() + long(i));
    panelObjList.erase(panelObjList.begin() + long(i));
    return;
  }
}

void TutorialStage::showHandCursor(float insetFromRight) {
  if (removed_) return;
  if (!handCursor) {
    Handcursor* hc = Handcursor::create(this);
    if (!hc) return;
    hc->name = "tutorial_handcursor";
    handCursor = hc;
  }
  const ConstantsHolder& C = uienv::Constants();
  const float panelRight = std::floor(C.actualW / 2.f) + float(C.game.at("tutorial").num("width")) / 2;
  const float x = panelRight - insetFromRight, y = rowY("bot") - 30;
  handCursor->show(x, y, 1);
  handCursor->beginCursorCircle(x, y);
}

void TutorialStage::delay(const std::string& key, double ms, std::function<void()> fn) {
  if (removed_) return;
  if (auto it = timers_.find(key); it != timers_.end()) rt().cancel(it->second);
  // A delayed step forgets its own timer when it runs; every one is owned by the tutorial.
  timers_[key] = rt().after(
      ms,
      [this, key, fn = std::move(fn)] {
        timers_.erase(key);
        if (!removed_) fn();
      },
      watch());
}

void TutorialStage::remove() {
  if (removed_) return;
  removed_ = true;
  removeTouchHandler();
  for (auto& [key, id] : timers_) rt().cancel(id);
  timers_.clear();
  while (!panelObjList.empty()) {
    if (plat::Group* p = panelObjList.back().get()) p->removeSelf();
    panelObjList.pop_back();
    panelNameList.pop_back();
  }
  if (Handcursor* hc = handCursor.get()) {
    hc->remove();
    hc->removeSelf();
  }
  handCursor.reset();
  if (plat::RectShape* r = bkg.get()) r->removeSelf();
  bkg.reset();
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
  delay("panel1in", 500, [this] { makePanel("panel1", "bot", "HOW TO PLAY"); });
  delay("panel2in", 1200, [this] { makePanel("panel2", "top", "Every puzzle has a picture."); });
  delay("panel3in", 2400, [this] { makePanel("panel3", "mid", "And each has a 2 word answer."); });
  delay("step", 6000, [this] { setFirstClickable(); });
}

void TutorialHeatwave::setFirstClickable() {
  touchable = true;
  setPanelText("panel1", "TAP TO CONTINUE");
  showHandCursor(60);
}

void TutorialHeatwave::showTypeCommandSet() {
  currStep = 2;
  touchable = false;
  delay("panel1out", kSlideMs, [this] { killPanel("panel1"); });
  delay("panel3out", 800 + kSlideMs, [this] { killPanel("panel3"); });
  delay("panel2out", 1600 + kSlideMs, [this] { killPanel("panel2"); });
  delay("panel4in", 2200, [this] { makePanel("panel4", "top", "Every puzzle has a \"type.\""); });
  delay("panel5in", 3200, [this] { makePanel("panel5", "mid", "Tap the corner for \"type\" info."); });
  delay("step", 6000, [this] {
    // cursorClickTypeButton: the cursor presses the type button in the picture's corner.
    touchable = false;
    TypeOverlay* o = gameScreen_ ? gameScreen_->typeOverlay() : nullptr;
    const float ox = o ? o->x : 0, oy = o ? o->y : 0;
    if (Handcursor* hc = handCursor.get())
      hc->goTo(ox + 630 - float(uienv::Constants().centerOffsetX), oy + 120, 2800, "right", 180, true, 1000);
    delay("step", 2800, [this] {
      // triggerTypeButtonPress
      TypeOverlay* ov = gameScreen_ ? gameScreen_->typeOverlay() : nullptr;
      if (ov && ov->typeBtn) ov->typeBtn->showPressed();
      uienv::playSound("click");
      delay("panel5out", 1000 + kSlideMs, [this] { killPanel("panel5"); });
      delay("step", 1000, [this] {
        // triggerDisplayDefinition
        TypeOverlay* ov2 = gameScreen_ ? gameScreen_->typeOverlay() : nullptr;
        if (ov2) {
          if (ov2->typeBtn) ov2->typeBtn->showReleased();
          ov2->remoteDisplayDefinition();
        }
        setPanelText("panel4", "The definition for this \"type.\"");
        delay("panel6in", 2000, [this] { makePanel("panel6", "bot", "TAP TO CONTINUE"); });
        if (Handcursor* hc = handCursor.get())
          hc->goTo(610 - float(uienv::Constants().centerOffsetX), 960, 2400, "left", 200, false, 0);
        delay("step", 3800, [this] { setTapToEndDefinition(); });
      });
    });
  });
}

void TutorialHeatwave::setTapToEndDefinition() {
  touchable = true;
  if (Handcursor* hc = handCursor.get()) hc->beginCursorCircle(hc->x, hc->y);
}

void TutorialHeatwave::beginMakeCommandSet() {
  touchable = false;
  delay("panel4out", kSlideMs, [this] { killPanel("panel4"); });
  delay("panel6out", 600 + kSlideMs, [this] { killPanel("panel6"); });
  if (TypeOverlay* o = gameScreen_ ? gameScreen_->typeOverlay() : nullptr) o->remotHideDefinition();
  delay("step", 3000, [this] { delayBeforeMakeWords(); });
}

void TutorialHeatwave::delayBeforeMakeWords() {
  currStep = 3;
  makePanel("panel7", "top", "The picture is the clue.");
  delay("panel8in", 700, [this] { makePanel("panel8", "bot", "Watch me make the answer."); });
  delay("step", 4000, [this] { makeWordHeat(); });
}

void TutorialHeatwave::makeWordHeat() {
  touchable = false;
  if (GameDialogueHost* g = gameScreen_.get()) g->makeWordHeat(handCursor.get());
}

void TutorialHeatwave::wordHeatCompleted() {
  if (wasRemoved()) return;
  setPanelText("panel7", "Make either word first.");
  setPanelText("panel8", "HOW TO PLAY");
  delay("step", kWaveAfterHeatMs, [this] { makeWordWave(); });
}

void TutorialHeatwave::makeWordWave() {
  touchable = false;
  if (GameDialogueHost* g = gameScreen_.get()) g->makeWordWave();
}

void TutorialHeatwave::heatWaveCompletedLastScreen() {
  if (wasRemoved()) return;
  currStep = 4;
  delay("panel7out", 200 + kSlideMs, [this] { killPanel("panel7"); });
  delay("panel8out", 600 + kSlideMs, [this] { killPanel("panel8"); });
  delay("step", 2000, [this] { finalTutorialScreen(); });
}

void TutorialHeatwave::finalTutorialScreen() {
  touchable = false;
  makePanel("panel9", "top", "That's how you play. Have Fun!");
  delay("panel10in", 800, [this] { makePanel("panel10", "bot", "TAP TO CONTINUE"); });
  delay("step", 1800, [this] { setTapToEndTutorial(); });
}

void TutorialHeatwave::setTapToEndTutorial() {
  touchable = true;
}

void TutorialHeatwave::taptoEndTutorial() {
  // Answered once: the handler is gone after this tap.
  removeTouchHandler();
  if (GameDialogueHost* g = gameScreen_.get()) g->endTutorialShowGameEnd();
}

}  // namespace qp
