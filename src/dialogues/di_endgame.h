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
// The coins of the level fly from a row under the star to the bar's coin counter, the last coin
// first; the bar's count changes when the last lands. The first solve of a day lays the streak
// panel (di_streak) over the contents 1500 ms after that, with the buttons off until its bonus has
// landed. From level 10, with no streak due and no tutorial replay, at most one offer: the rate
// prompt, the server's alert ad (levels divisible by 3), an ad (even levels, buttons held 5000 ms),
// the rewarded-video button, the host figure.
//
// Display names: "gameend_bg", "gameend_title", "gameend_subtitle", "gameend_star",
// "gameend_level", "answer_" + row, "continueBtn", "shareGameGraphicBtn", "videoBtn", "tobrin",
// "coin" + i, "streak".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/adMgr.h"
#include "dialogues/dialogue.h"
#include "platform/display/display.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tween.h"

namespace qp {

class Button;
class DiStreak;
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
  void clickedVideo();

  // The streak panel's bonus has landed: the bar's count, then the buttons on.
  void streakCoinsFinished();
  // insert (plat::Group's): the ad manager's own ads go on top of the dialogue.
  // True when a streak day is due; records today in the streak then.
  bool returnWhetherShowStreakBonus();
  void showStreakBonus();

  // Fields.
  int levelCompleted = 0;
  std::string typeCode;
  std::vector<std::string> answerarray;
  int coinsCredited = 0;  // what the solve added to the balance, as the game scene gave it
  bool askSyncQuestion = false;
  bool showStreakAfterDelay = false;
  std::optional<int> oldVideoAppearLevel;
  plat::Ref<plat::Group> dialogue;
  plat::Ref<Button> continueBtn, shareGameGraphicBtn, videoBtn;
  plat::Ref<plat::Image> tobrin;
  plat::Ref<DiStreak> streakGroup;
  plat::Ref<StatusBar> statusBarObj;
  // Coins in flight, parallel lists.
  std::vector<std::string> coinNameArray;
  std::vector<plat::TweenId> coinTweenArray;
  // Timers: coin alert, ad hold, video button, host figure, streak panel.
  plat::TimerId newCoinsDelay = 0, buttonTimer = 0, videoButtonDelay = 0, fadeDelay = 0, showStreakTimer = 0;
  plat::TweenId tobrinTween = 0;

  static constexpr double kCoinFlightMs = 600;
  static constexpr double kCoinAlertMs = 600;
  static constexpr double kStreakDelayMs = 1500;
  static constexpr double kAdHoldMs = 5000;
  static constexpr double kVideoButtonMs = 1600;
  static constexpr double kTobrinDelayMs = 1800;
  static constexpr double kTobrinExitMs = 500;

 protected:
  void fadeStarted(const std::string& dir) override;

 private:
  void decideWhatToTrigger();
  void determineCoinsAndAddThem();
  void addCoins(int coins);
  void coinArriveListener(const std::string& coinName);
  // The last coin is in: the bar's count, then the streak panel's timer when one is due.
  void coinsLanded();
  bool checkPossiblyDisplayRateGame();
  void checkPossiblyShowVideoButton();
  void addVideoButton();
  void checkPossiblyDisplayTobrin();
  void displayTobrinAtBottom();
  void toggleActiveAfterDelay();
  // Continue's last step: the game scene's next puzzle, then the fade-out.
  void goOnToNextPuzzle();
  void cancelTimer(plat::TimerId& id);
  GameDialogueHostRef gameScreenObj_;
};

}  // namespace qp
