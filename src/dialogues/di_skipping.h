#pragma once
// di_skipping: the skipped-puzzles scene, entered from the landing scene and from the game scene
// with "crossfade" (both callers switch the anchor mode to "topleft" before the change and back
// to "center" after it). It lists the skipped puzzles (at most three), one typed "skipped" button
// each with the puzzle's picture, type badge, number and letters.
//
// A puzzle button: GBL playingSkippedPuzzle true, activeSkippedPuzzle the puzzle's number,
// gameStage "transition", goingToScene "gamescreen", goingTransition "crossfade", then
// transToGame with "moveFromRight". The back button (and the back key while it is active):
// gameStage "landing", the sync manager's active screen cleared, transToLanding with
// "crossfade".
//
// Display names: "skippingscreen" (the scene's content group), "skipping_background",
// "skipping_panel", "skipBtn1" .. "skipBtn3", "backBtn".
#include <string>
#include <utility>
#include <vector>

#include "frame/syncMgr.h"
#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/scenes/scenes.h"

namespace qp {

class Button;
class ButtonUi;
class StatusBar;

class DiSkipping : public plat::Scene, public SyncActiveScreen {
 public:
  static constexpr const char* kName = "di_skipping";
  static constexpr float kIPhoneXMultiple = 0.82f;

  void create(plat::Group& view) override;
  void clean() override;

  // SyncActiveScreen: new cloud data shows in the status bar.
  void refreshFromGoogleSync() override;
  plat::Watch watch() const override { return plat::Scene::watch(); }

  // A puzzle button's release with its id (the level string).
  void tappedPuzzleButton(const std::string& levelString);
  void tappedBackButton();
  // "back" in phase "up": true when handled.
  bool onBackKeyEvent(const plat::KeyEvent& e);

  // The two letter lines of a puzzle button for its letters.
  static std::pair<std::string, std::string> splitLetterLines(const std::vector<std::string>& letters);

  // Fields.
  plat::Ref<plat::Group> group;  // "skippingscreen"
  plat::Ref<plat::Group> dialogue;
  plat::Ref<plat::Image> bkg, panel;
  plat::Ref<StatusBar> statusBar;
  plat::Ref<Button> backBtn;
  std::vector<plat::Ref<ButtonUi>> skipBtns;  // skipBtn1 .. in list order
  int numSkipButtons = 0;

 private:
  void addSkippedButtons();
  plat::ListenerId keyListener_ = 0;
  bool leaving_ = false;  // a change of scene is asked for
};

}  // namespace qp
