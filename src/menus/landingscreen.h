#pragma once
// landingscreen: the main menu, the hub the opening scene and transToLanding lead to, built anew
// at every entry. Background, large icon, author name, Play (big, or small beside Skipped while
// puzzles are skipped), About the author, Settings and the status bar; the open-dialogue
// registry (the intro question, the intro video) and the back key; the launch check 2000 ms
// after each showing; the intro question once a run until answered; Play's routing: every level
// done -> the replay chain, an EU player who has not answered the consent questions -> privacy,
// else the game.
//
// Display names: "landing", "landing_background", "landing_icon", "landing_tobrinwords",
// "playbtn", "skippedBtn", "tobrinBtn", "settingsBtn" (ids "playBtn" ...).
#include <string>
#include <vector>

#include "ads/adMgr.h"
#include "dialogues/dialogue.h"
#include "dialogues/dialogueHost.h"
#include "frame/syncMgr.h"
#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/scenes/scenes.h"
#include "platform/system/alerts.h"

namespace qp {

class Button;
class StatusBar;
struct IconAlertContent;

// The levels the replay chain offers for a list of q puzzles: 1, then floor(q / 3) and
// floor(2q / 3) when they are at least 2 and not offered already.
std::vector<int> replayLevelsFor(int q);

class Landingscreen : public plat::Scene,
                      public DialogueHost,
                      public AdParentScreen,
                      public SyncActiveScreen {
 public:
  static constexpr const char* kName = "landingscreen";
  static constexpr const char* kPrivacyScene = "di_privacy";
  static constexpr const char* kTobrinScene = "di_abouttobrin";
  static constexpr double kLaunchCheckMs = 2000;
  static constexpr double kAskVideoDelayMs = 1500;
  static constexpr double kReplayStepMs = 1000;
  static constexpr float kIPhoneXMultiple = 0.82f;
  static constexpr float kNotchPlayRowDown = 70, kNotchSecondRowDown = 120;

  void create(plat::Group& view) override;
  void clean() override;

  // DialogueHost.
  plat::Group* sceneGroup() override { return group.get(); }
  void removeMajorDialogueFromList(const std::string& name) override {
    registry.removeMajorDialogueFromList(name);
  }
  void tappedIconAlertButton(const std::string& name, const std::string& label,
                             const std::string& id) override;
  // AdParentScreen.
  plat::Group* adGroup() override { return group.get(); }
  void refreshStatusDisplay() override;
  // SyncActiveScreen.
  void refreshFromGoogleSync() override { refreshStatusDisplay(); }
  plat::Watch watch() const override { return plat::Scene::watch(); }

  void toggleButtons(bool on);
  void showIconAlert(const std::string& prefix, IconAlertContent content);
  void instantRemoveAllDialogues() { registry.instantRemoveAllDialogues(); }

  // Steps.
  void makeInitialServerMgrCalls();
  void notificationCheck();
  static void notificationCheckStatic();
  void checkSeenIntroVideo();
  void alertAskAboutIntroVideo();
  void showIntroVideo();
  void tappedPlayButton();
  void showPrivacyScreen();
  void showSkippedDialogue();
  void showTobrinDialogue();
  void showSettingsDialogue();
  bool onBackKeyEvent(const plat::KeyEvent& e);

  // The finished-levels replay.
  bool okToPlayNotAtLast();
  void alertAllLevelsCompleted(int q);
  void alertConfirmReset();
  void alertPickNewLevel();
  void alertAllLevelsActions(const plat::AlertEvent& e);
  void answerResetQuestion(const plat::AlertEvent& e);
  void chooseResetLevel(const plat::AlertEvent& e);
  void resetToPuzzleNumberOne();
  void resetToThisPuzzleNumber(int n);

  // Fields.
  DialogueRegistry registry;
  plat::Ref<plat::Group> group;  // "landing"
  plat::Ref<plat::Image> background, icon, tobrinwords;
  plat::Ref<Button> playBtn, skippedBtn, tobrinBtn, settingsBtn;
  plat::Ref<StatusBar> statusBar;
  plat::TimerId askVideoDelay = 0;

 private:
  Button* addMenuButton(const char* record, const char* id, float left, float top,
                        void (Landingscreen::*action)());
  void iPhoneXDimensions();
  void leaveToMenu(const char* firstStage, const char* secondStage, const char* scene);
  int qtyLevelsNow();
  void later(void (Landingscreen::*step)());

  plat::TimerId replayStep_ = 0;
  plat::ListenerId keyListener_ = 0;
  bool cleaned_ = false;
};

}  // namespace qp
