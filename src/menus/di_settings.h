#pragma once
// di_settings: the settings scene, entered from the landing scene (and back from privacy) with
// "crossfade" in the top-left anchor mode. It builds the support mail that the about-the-author
// pages send too.
//
// For now the scene is the menu background with the back button in the status bar; its panel,
// toggles, buttons and the restore dialogue come with the settings work.
//
// Display names: "settingsscreen", "settings_background", "backBtn".
#include <string>

#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/scenes/scenes.h"
#include "platform/system/apps.h"

namespace qp {

class Button;
class StatusBar;

class DiSettings : public plat::Scene {
 public:
  static constexpr const char* kName = "di_settings";

  void create(plat::Group& view) override;
  void clean() override;

  void tappedBackButton();
  bool onBackKeyEvent(const plat::KeyEvent& e);

  // The support mail: to the support address, the date and the next puzzle's number in the
  // subject, the diagnostics block in the HTML body.
  static plat::MailRequest supportMail(int puzzleNumber, const std::string& date,
                                       const std::string& diagnostics);
  // Composes the support mail from the present progress and hands it to the mail composer; in
  // the simulator shows what it would send in an alert instead.
  static void sendSupportMail();

  plat::Ref<plat::Group> group;
  plat::Ref<plat::Image> bkg;
  plat::Ref<StatusBar> statusBar;
  plat::Ref<Button> backBtn;

 private:
  plat::ListenerId keyListener_ = 0;
};

}  // namespace qp
