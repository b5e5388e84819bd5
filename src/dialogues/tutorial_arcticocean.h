#pragma once
// tutorial_arcticocean: the tutorial for a clue of pictures that sound out a word, on the puzzle
// whose answers are "ARCTIC" and "OCEAN". Built on the stage machinery of tutorial_heatwave.h.
// It explains the format, has the scene type the first word (makeWordArctic(cursor)), and in
// wordArcticCompleted() (called by the scene) shows "YOUR TURN!", takes its touch handler off
// (touches reach the game from then on) and switches play on (toggleGameAndButtons(true)); once
// its host figure has left (5800 ms later) it asks the scene to end it (killTutorialObject()).
//
#include <string>

#include "dialogues/tutorial_heatwave.h"

namespace qp {

class TutorialArcticocean : public TutorialStage {
 public:
  static constexpr double kTobrinOutMs = kTobrinLeaveAfterMs + kTobrinSlideMs;  // from wordArcticCompleted

  explicit TutorialArcticocean(plat::Stage* s) : TutorialStage(s) {}

  // `new`(game scene): built on top of parent; plays "success3" and starts the first step.
  // Null when parent is null.
  static TutorialArcticocean* create(plat::Group* parent, GameDialogueHostRef gameScreen);

  // Called by the game scene once the board has typed ARCTIC.
  void wordArcticCompleted();

 protected:
  void tapped() override;

 private:
  void firstCommandSet();
  void secondCommandSet();
  void makeWordArctic();
  void activateAfterArctic();
  void tobrinBodyNowOut();
};

}  // namespace qp
