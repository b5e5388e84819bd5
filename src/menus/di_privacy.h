#pragma once
// di_privacy: three pages of privacy information in the page swiper. For an EU player page 1
// carries the two consent toggles (analytics, ad networks). One who has not answered yet finds
// both under covers and may leave only after uncovering both, which records the answer; the
// first alert (600 ms) asks them to review. Opened from Play (then back leads on into the game),
// from settings (back returns there) or anything else (back to the main menu), by the GBL key
// privacyComingFrom. Every exit makes analytics and the ad manager re-read the consents.
//
// Display names: "privacy", "privacy_page_1" ..., "analyticsBtn", "userConsentBtn",
// "privacy_cover_1", "privacy_cover_2", "backBtn".
#include <string>

#include "menus/pageSwiper.h"
#include "platform/display/display.h"
#include "platform/runtime/runtime.h"
#include "platform/scenes/scenes.h"
#include "platform/system/alerts.h"

namespace qp {

class Button;
class Radiobtn;
class StatusBar;

class DiPrivacy : public plat::Scene {
 public:
  static constexpr const char* kName = "di_privacy";
  static constexpr const char* kCover = "gfx/btn/privacy_btn_cover.png";
  static constexpr double kFirstAlertMs = 600;
  static constexpr float kIPhoneXMultiple = 0.82f;

  void create(plat::Group& view) override;
  void clean() override;

  void addRadioButtons();
  void addButtonCovers();
  void toggleButtons(bool on);
  void alertAboutSettingPrivacy();
  void answerFirstPrivacyAlert(const plat::AlertEvent& e);
  bool touchButtonCover(const plat::TouchEvent& e, int which);
  void tappedBackButton();

  PageSwiper pager;
  bool isEurope = false, askedUserPrivacyQuestion = false;
  int buttonCoversRemoved = 0;
  plat::Ref<plat::Group> group;  // "privacy"
  plat::Ref<plat::Image> buttonCover1, buttonCover2;
  plat::Ref<Radiobtn> analyticsBtn, userConsentBtn;
  plat::Ref<Button> backBtn;
  plat::Ref<StatusBar> statusBar;
  plat::TimerId alertTimer = 0;

 private:
  Radiobtn* addToggle(const char* record, const char* id, const char* pref);
  void leaveBy(const std::string& comingFrom, bool europe);
};

}  // namespace qp
