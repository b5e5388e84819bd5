#pragma once
// landingscreen: the hub the opening scene and transToLanding lead to, built anew at every entry.
//
// In now: the menu background (its notched form on notched screens), the Play button, which
// enters the game through transToGame, the first server requests of the run, and the launch
// check 2000 ms after entry (gameStage "landing", then the notification manager's
// checkLaunchArgs). Not in yet: the other buttons, the status bar, the ad and sync registrations, the
// intro-video question, the back key, the replay offer when every level is done and the consent detour.
//
// Display names: "landing_background", "playbtn".
#include "platform/display/display.h"
#include "platform/runtime/runtime.h"
#include "platform/scenes/scenes.h"

namespace qp {

class Landingscreen : public plat::Scene {
 public:
  static constexpr const char* kName = "landingscreen";
  static constexpr double kLaunchCheckMs = 2000;

  void create(plat::Group& view) override;
  void clean() override;

  // Play: into the game by transToGame.
  void tappedPlayButton();
  // 2000 ms after entry.
  void launchCheck();
  // On the first visit of a run: the update notice and the alert ad, and while ads are shown the
  // ad order and the own-interstitial list.
  void makeInitialServerMgrCalls();

 private:
  plat::Ref<plat::Image> background_;
  plat::Ref<plat::Group> playButton_;
  plat::TimerId launchTimer_ = 0;
};

}  // namespace qp
