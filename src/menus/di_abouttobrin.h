#pragma once
// di_abouttobrin: five pages about Tobrin in the page swiper. Page 4 carries the foundation
// button (a confirmation, then the foundation's web site in the browser), page 5 the support
// mail and the store pages of our other apps. Back (button or key) returns to the main menu;
// coming back from the browser or a store the player finds page 1.
//
// Display names: "tobrinscreen", "tobrin_page_1" ..., "emailBtn", "spindrelBtn", "appBtn1" ...
// "appBtn4", "backBtn".
#include <string>
#include <vector>

#include "frame/syncMgr.h"
#include "menus/pageSwiper.h"
#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/scenes/scenes.h"
#include "platform/system/alerts.h"

namespace qp {

class Button;
class StatusBar;

class DiAbouttobrin : public plat::Scene, public SyncActiveScreen {
 public:
  static constexpr const char* kName = "di_abouttobrin";
  static constexpr float kIPhoneXMultiple = 0.82f;

  void create(plat::Group& view) override;
  void clean() override;

  // SyncActiveScreen.
  void refreshFromGoogleSync() override;
  plat::Watch watch() const override { return plat::Scene::watch(); }

  void addButtons();
  void tappedFoundation();
  void clickedToConfirmFoundationView(const plat::AlertEvent& e);
  void tappedApp(const std::string& code);
  void jumpToFirstScreenReset();
  void tappedBackButton();
  bool onBackKeyEvent(const plat::KeyEvent& e);

  PageSwiper pager;
  plat::Ref<plat::Group> group;  // "tobrinscreen"
  plat::Ref<Button> emailBtn, spindrelBtn, backBtn;
  std::vector<plat::Ref<Button>> appBtns;
  plat::Ref<StatusBar> statusBar;

 private:
  Button* addStripButton(const Record& r, const std::string& base, const std::string& id, float x, float y,
                         std::function<void()> onRelease);
  plat::ListenerId keyListener_ = 0;
};

}  // namespace qp
