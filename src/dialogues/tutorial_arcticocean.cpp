#include "dialogues/tutorial_arcticocean.h"

#include "ui/handcursor.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

constexpr double kSlideMs = 500;  // a panel is gone when its slide-out would end

}  // namespace

TutorialArcticocean* TutorialArcticocean::create(plat::Group* parent, GameDialogueHostRef gameScreen) {
  if (!parent) return nullptr;
  auto* t = uienv::placeNew<TutorialArcticocean>(parent);
  t->name = "tutorial_arcticocean";
  t->gameScreen_ = gameScreen;
  t->buildTouchLayer();
  t->firstCommandSet();
  uienv::playSound("success3");
  return t;
}

void TutorialArcticocean::tapped() {
  // Only the first accepted tap does anything.
  if (currStep != 1) {
    uienv::playSound("hollow");
    return;
  }
  if (Handcursor* hc = handCursor.get()) hc->goTo(hc->x - 300, hc->y + 100, 1600, "down", 80, false, 0);
  secondCommandSet();
}

void TutorialArcticocean::firstCommandSet() {
  uienv::setGlobalAnchorPoints("center");
  currStep = 1;
  delay("panel1in", 500, [this] { makePanel("panel1", "bot", "NEW CLUE FORMAT"); });
  delay("panel2in", 1200, [this] { makePanel("panel2", "top", "Here's a different clue format."); });
  delay("panel3in", 2400, [this] { makePanel("panel3", "midtop", "The top picture is \"compound\"."); });
  delay("step", 6000, [this] { setFirstClickable(); });
}

void TutorialArcticocean::setFirstClickable() {
  touchable = true;
  setPanelText("panel1", "TAP TO CONTINUE");
  showHandCursor(40);
}

void TutorialArcticocean::secondCommandSet() {
  currStep = 2;
  touchable = false;
  delay("panel1out", kSlideMs, [this] { killPanel("panel1"); });
  delay("panel3out", 800 + kSlideMs, [this] { killPanel("panel3"); });
  delay("panel2out", 1600 + kSlideMs, [this] { killPanel("panel2"); });
  delay("panel4in", 2200, [this] { makePanel("panel4", "top", "Sound out the first word."); });
  delay("panel56in", 3200, [this] {
    makePanel("panel5", "midtop", "ARK  +  TICK  =  ARCTIC");
    makePanel("panel6", "bot", "I'll make the first word.");
  });
  delay("step", 6000, [this] { makeWordArctic(); });
}

void TutorialArcticocean::makeWordArctic() {
  touchable = false;
  if (GameDialogueHost* g = gameScreen_.get()) g->makeWordArctic(handCursor.get());
}

void TutorialArcticocean::wordArcticCompleted() {
  if (wasRemoved()) return;
  uienv::setGlobalAnchorPoints("center");
  setPanelText("panel6", "You make the second word!");
  setPanelText("panel4", "YOUR TURN!");
  delay("panel5out", 1000 + kSlideMs, [this] { killPanel("panel5"); });
  // The host figure's slide in and out: it has left 4000 + 1800 ms from now.
  delay("tobrinout", kTobrinOutMs, [this] { tobrinBodyNowOut(); });
  delay("step", 5000, [this] { activateAfterArctic(); });
  if (Handcursor* hc = handCursor.get()) hc->goTo(hc->x + 300, hc->y + 400, 1600, "right", 80, false, 0);
  // From here on touches reach the game below.
  removeTouchHandler();
  if (GameDialogueHost* g = gameScreen_.get()) g->toggleGameAndButtons(true);
}

void TutorialArcticocean::activateAfterArctic() {
  delay("panel4out", 400 + kSlideMs, [this] { killPanel("panel4"); });
  delay("panel6out", 900 + kSlideMs, [this] { killPanel("panel6"); });
  if (Handcursor* hc = handCursor.get()) {
    hc->remove();
    hc->removeSelf();
  }
  handCursor.reset();
}

void TutorialArcticocean::tobrinBodyNowOut() {
  if (GameDialogueHost* g = gameScreen_.get()) g->killTutorialObject();
}

}  // namespace qp
