#pragma once
// di_endgame: the end-of-puzzle dialogue. Over the solved board it shows the praise title and
// subtitle, the answers, the level number on a large star, a continue button and a share
// button; it shows the coins the game scene credited with the solve (the level's, 2 on a tutorial
// replay) and starts the after-puzzle cloud sync. A fading dialogue ("success4" at the start of a fade-in).
//
// Continue: buttons off; when another device is ahead (askSyncQuestion, armed at creation) the
// "SYNCHRONIZE NOW?" alert first, whose "SYNC" adopts that device's progress and refreshes the
// bar; then the game scene's clickedContinueNextLevel; on true the status bar's hand
// cursor goes, the bar shows the new level and coins and the dialogue fades out with removal; on
// false it stays with its buttons off. Share: buttons off, the game scene's
// tappedShareButtonAtGameEnd (it turns them on again when the share dialogue closes).
// No back button.
//
// In now: the dialogue above with the answer-row celebration and the after-puzzle sync. Not in
// yet: the coin flight, the coin alert at 50 / 250 / 750, the streak panel and the offers.
//
// Display names: "gameend_bg", "gameend_title", "gameend_subtitle", "gameend_star",
// "gameend_level", "answer_" + row, "continueBtn", "shareGameGraphicBtn".
#include <string>
#include <vector>

#include "ads/adMgr.h"
#include "dialogues/dialogue.h"
#include "platform/display/display.h"
#include "platform/runtime/runtime.h"

namespace qp {

class Button;
class StatusBar;

// The list the game scene passes: title (upper case), subtitle, the puzzle's AnswerArray, the
// info record's levelnumber and the type code.
struct EndgameParams {
  std::string title;
  std::string subtitle;
  std::vector<std::string> answers;
  int levelnumber = 0;
  std::string typeCode;
  int coins = 0;  // credited by the game scene with the solve itself; the dialogue shows them
};

class DiEndgame : public Dialogue, public AdParentScreen {
 public:
  explicit DiEndgame(plat::Stage* s) : Dialogue(s) {}

  // `new`: builds the dialogue on top of the game scene's group. Null when
  // the game scene is gone.
  static DiEndgame* create(const std::string& name, GameDialogueHostRef gameScreen, EndgameParams params,
                           StatusBar* statusBar);

  // Continue and share (and the video button, once there is one).
  void toggleButtons(bool on) override;
  void remove() override;
  // The ad manager's refresh after it credited coins: the bar's coin count.
  void refreshStatusDisplay() override;
  // The ad manager draws the own banner into the dialogue and reaches it only through its watch.
  plat::Group* adGroup() override { return this; }
  plat::Watch watch() const override { return Dialogue::watch(); }

  // The button handlers (also reached by tests and scripts through the buttons).
  void clickedContinue();
  void clickedShare();

  // Fields.
  int levelCompleted = 0;
  std::string typeCode;
  std::vector<std::string> answerarray;
  int coinsCredited = 0;  // what the solve added to the balance, as the game scene gave it
  bool askSyncQuestion = false;
  plat::Ref<plat::Group> dialogue;
  plat::Ref<Button> continueBtn, shareGameGraphicBtn;
  plat::Ref<StatusBar> statusBarObj;

 protected:
  void fadeStarted(const std::string& dir) override;

 private:
  void determineCoinsAndAddThem();
  // Continue's last step: the game scene's next puzzle, then the fade-out.
  void goOnToNextPuzzle();
  GameDialogueHostRef gameScreenObj_;
  plat::TimerId coinsLanded_ = 0;
};

}  // namespace qp
