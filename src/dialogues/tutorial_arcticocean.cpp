/*
 * Plays a scripted lesson as a chain of timed steps, with one tap and one hand-over to the game
 * scene. The opening runs until a tap is accepted, then the second set of panels leads by timer to
 * the scene typing the first word. The script then has no step pending and resumes only when the
 * scene calls wordArcticCompleted(). The waits between steps share the key "step", so scheduling
 * one replaces any still pending.
 */
#include "dialogues/tutorial_arcticocean.h"

#include "ui/handcursor.h"
#include "ui/uiEnv.h"

namespace qp {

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
  makePanel("panel1", "bot", "NEW CLUE FORMAT");
  makePanel("panel2", "top", "Here's a different clue format.");
  addArrow("panel2", "arrow1", -280, 90, 120, 40);
  addArrow("panel2", "arrow2", 280, 90, 240, 40);
  makePanel("panel3", "midtop", "The top picture is \"compound\".");
  addArrow("panel3", "arrow1", -280, -70, 60, 40);
  addArrow("panel3", "arrow2", 280, -70, 300, 40);
  slideInOpening(40);
}

void TutorialArcticocean::secondCommandSet() {
  currStep = 2;
  clearOpening();
  makePanel("panel4", "top", "Sound out the first word.");
  makePanel("panel5", "midtop", "ARK  +  TICK  =  ARCTIC");
  makePanel("panel6", "bot", "I'll make the first word.");
  addArrow("panel6", "arrow1", -280, -80, 80, 40);
  addArrow("panel6", "arrow2", 280, -80, 280, 40);
  // The opening's last panel starts out at 1600 ms and is gone at 2100, so "panel4" can take the
  // same top row from 2200.
  slideInFromLeft("panel4", 2200);
  slideInFromLeft("panel5", 3200);
  slideInFromLeft("panel6", 3200);
  delay("step", 6000, [this] { makeWordArctic(); });
}

void TutorialArcticocean::makeWordArctic() {
  touchable = false;
  if (GameDialogueHost* g = gameScreen_.get()) g->makeWordArctic(handCursor.get());
}

void TutorialArcticocean::wordArcticCompleted() {
  // The scene makes this call from outside the script's own timers, so cancelling those in
  // remove() does not stop it.
  if (wasRemoved()) return;
  uienv::setGlobalAnchorPoints("center");
  setPanelText("panel6", "You make the second word!");
  setPanelText("panel4", "YOUR TURN!");
  liftArrow("panel6", "arrow1", -65, -50);
  liftArrow("panel6", "arrow2", -65, -50);
  slideRightAndKill("panel5", 1000);
  slideTobrinFromRight([this] { tobrinBodyNowOut(); });
  delay("step", 5000, [this] { activateAfterArctic(); });
  if (Handcursor* hc = handCursor.get()) hc->goTo(hc->x + 300, hc->y + 400, 1600, "right", 80, false, 0);
  // From here on touches reach the game below.
  removeTouchHandler();
  if (GameDialogueHost* g = gameScreen_.get()) g->toggleGameAndButtons(true);
}

void TutorialArcticocean::activateAfterArctic() {
  slideRightAndKill("panel4", 400);
  slideRightAndKill("panel6", 900);
  removeHandCursor();
}

void TutorialArcticocean::tobrinBodyNowOut() {
  if (plat::Image* t = tobrinBody.get()) t->removeSelf();
  tobrinBody.reset();
  // Comes last because it asks the scene to end this tutorial; the figure is already cleared by
  // then.
  if (GameDialogueHost* g = gameScreen_.get()) g->killTutorialObject();
}

}  // namespace qp
