#pragma once
// di_settings: the settings scene, entered from the landing scene (and back from privacy) with
// "crossfade" in the top-left anchor mode. One panel over the dimmed landing background: the
// sound and show-definition toggles (stored at once), tutorial replay, privacy, the support mail
// (which the about-the-author pages send too), the version text that offers to remove saved
// games and "RESTORE", which opens the restore-code dialogue. The status bar carries the scene's
// back button; the back key presses it while it is active.
//
// The restore-code dialogue is held in a field of its own, never in an open-dialogue list; while
// it is open every control of the scene and of its bar is off and the two texts take no touches.
//
// Display names: "settingsscreen", "settings_background", "settings_overlay", "settings_panel",
// "settings_panel_bkg", "settings_panel_top", "showdef", "soundBtn", "tutorialBtn", "privacyBtn",
// "emailBtn", "settings_version", "settings_restore", "backBtn".
#include <functional>
#include <string>

#include "frame/syncMgr.h"
#include "menus/di_restore.h"
#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/scenes/scenes.h"
#include "platform/system/alerts.h"
#include "platform/system/apps.h"

namespace qp {

class Button;
class Radiobtn;
class StatusBar;

class DiSettings : public plat::Scene, public RestoreHost, public SyncActiveScreen {
 public:
  static constexpr const char* kName = "di_settings";
  static constexpr float kIPhoneXMultiple = 0.83f;
  static constexpr float kPanelCentreY = 537;
  static constexpr float kTextSize = 20;
  static constexpr float kTextInset = 30;    // the two texts' centres above the panel's bottom edge
  static constexpr float kScreenMargin = 4;  // a panel too wide for the window keeps this much free

  void create(plat::Group& view) override;
  void clean() override;

  // DialogueHost / RestoreHost.
  plat::Group* sceneGroup() override { return group.get(); }
  // Only the restore-code dialogue can ask; closedRestoreDialogue frees it first, so this is
  // reached only by a fade-out that was not reported: it is freed the same way.
  void removeMajorDialogueFromList(const std::string& name) override;
  void tappedIconAlertButton(const std::string&, const std::string&, const std::string&) override {}
  void closedRestoreDialogue(Dialogue& d) override;
  void simplyUpdateStatusInfo() override;
  // SyncActiveScreen.
  void refreshFromGoogleSync() override { simplyUpdateStatusInfo(); }
  plat::Watch watch() const override { return plat::Scene::watch(); }

  void toggleButtons(bool on);
  void tappedSoundButton();
  void tappedShowDefButton();
  void tappedTutorialButton();
  void clickedToReplayTutorial(const plat::AlertEvent& e);
  void tappedPrivacyButton();
  bool displayRemoveSavedDialogue(const plat::TouchEvent& e);
  void okOrCancelDeleteSaved(const plat::AlertEvent& e);
  bool showRestoreDialogue(const plat::TouchEvent& e);
  void tappedBackButton();
  bool onBackKeyEvent(const plat::KeyEvent& e);

  // The support mail: to the support address, the date and the next puzzle's number in the
  // subject, the diagnostics block in the HTML body.
  static plat::MailRequest supportMail(int puzzleNumber, const std::string& date,
                                       const std::string& diagnostics);
  // Composes the support mail from the present progress and hands it to the mail composer; in
  // the simulator shows what it would send in an alert instead.
  static void sendSupportMail();

  // Fields.
  plat::Ref<plat::Group> group;  // "settingsscreen"
  plat::Ref<plat::Image> bkg;
  plat::Ref<plat::RectShape> overlay;
  plat::Ref<plat::Group> panel;  // placed by its centre; its parts in panel coordinates less half its size
  plat::Ref<StatusBar> statusBar;
  plat::Ref<Button> backBtn, tutorialBtn, privacyBtn, emailBtn;
  plat::Ref<Radiobtn> radio_showdef, soundBtn;
  plat::Ref<plat::Text> versionText, restoreText;
  plat::Ref<DiRestore> restoreDialogue;
  bool verbose = false;

 private:
  void addDialogueBkg();
  void addAlphaOverlay();
  void createDialoguePanel();
  void addStatusBar();
  void addShowDefRadioBtn();
  void addOtherButtons();
  void addVersionText();
  void addRestoreText();
  void iPhoneXDimensions();
  void fitPanelToScreen();
  Radiobtn* addToggle(const char* record, const char* id, const char* pref, void (DiSettings::*action)());
  Button* addPanelButton(const char* record, const char* id, std::function<void()> action);
  plat::Text* addPanelText(const std::string& text, float x, float y, const char* name);
  // A text's touch: "began" clicks and holds the touch; "ended" (wherever) runs then and lets go.
  bool touchText(plat::Text* t, const plat::TouchEvent& e, void (DiSettings::*then)());
  void askRemoveSaved();
  void openRestoreDialogue();
  void freeRestoreDialogue();
  void leaveWithoutKeyboard();
  plat::ListenerId keyListener_ = 0;
  bool textsListening_ = true;
  float panelW_ = 0, panelH_ = 0;
};

}  // namespace qp
