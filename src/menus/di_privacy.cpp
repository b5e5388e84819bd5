/*
 * Builds the privacy pages, holds an EU player there until both consent toggles are uncovered, and
 * leaves for the scene that matches how the pages were opened. create sets up the pager, the bar
 * and, for an EU player, the toggles; one who has not answered also gets covers, inactive buttons
 * and a timer whose alert switches the buttons back on. Each lifted cover raises
 * buttonCoversRemoved, which tappedBackButton tests before it records the answer and calls
 * leaveBy. clean has analytics and ads re-read the consents before it takes the scene apart.
 */
#include "menus/di_privacy.h"

#include <utility>

#include "ads/adMgr.h"
#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "menus/menuParts.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "ui/radiobtn.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

void DiPrivacy::create(plat::Group& view) {
  const uienv::AnchorRestore mode("topleft");
  App& a = app();
  ConstantsHolder& C = *a.Constants;
  plat::Stage& st = a.platform.stage;
  plat::Group* g = st.newGroup(&view);
  g->name = "privacy";
  group = g;

  isEurope = a.prefObject->getPref("isEurope").boolOr(false);
  const std::vector<std::string>& all = C.dialogue.privacypages;
  // Copies the first three page names, so swapping the first one leaves the shared constants
  // alone. The table must hold at least four entries, because index 3 is the first page for
  // players outside the EU.
  std::vector<std::string> pages(all.begin(), all.begin() + 3);
  if (!isEurope) pages[0] = all[3];
  pager.build(g, C.dialogue.mut("privacypositions"), pages, {"privacy", 768, 1252, false}, watch());

  StatusBar* bar = menus::addMenuStatusBar(g, "privacy", watch());
  statusBar = bar;
  const bool asked = a.prefObject->getPref("askedPrivacyQuestion").boolOr(false);
  const bool fromPlay = a.GBL->getString("privacyComingFrom") == "playbutton";
  // The play button picture appears just for an EU player who came from Play and has not answered
  // yet; the tap handler is the same for both pictures.
  backBtn = menus::addBarBackButton(
      g, bar, C.landing.at(isEurope && !asked && fromPlay ? "statusplaybtn" : "statusbackbtn"),
      [this] { tappedBackButton(); }, watch());

  if (isEurope) {
    askedUserPrivacyQuestion = asked;
    addRadioButtons();
    if (!asked) {
      addButtonCovers();
      toggleButtons(false);
      // The toggles and the back button stay inactive until this alert is answered, so the timer
      // must lead to answerFirstPrivacyAlert. The watch ties the callback to the scene's life.
      alertTimer = a.platform.runtime.after(
          kFirstAlertMs, [this] { alertAboutSettingPrivacy(); }, watch());
    } else {
      buttonCoversRemoved = 2;
    }
  }
  if (a.flurry) a.flurry->logThis("Viewprivacy");

  if (a.GBL->getString("iPhoneX") == "true") {
    g->xScale = g->yScale = kIPhoneXMultiple;
    g->x = 10;
    g->y = a.platform.device.insetTop;
  }
  // Comes after the scaling above, when the group has its final size and position.
  if (StatusBar* s = statusBar.get()) s->fitToVisibleArea();
}

// Builds one consent toggle from its layout record and binds it to a preference. The stored value
// sets the first state, and an unset preference counts as no consent.
Radiobtn* DiPrivacy::addToggle(const char* record, const char* id, const char* pref) {
  const Record& r = app().Constants->dialogue.at(record);
  RadiobtnOptions o;
  o.baseName = r.str("base");
  o.defaultW = float(r.num("width"));
  o.defaultH = float(r.num("height"));
  o.id = id;
  o.x = float(r.num("x"));
  o.y = float(r.num("y"));
  const std::string key = pref;
  // The key is captured by value because the handler outlives this call. State 0 means off, so a
  // release on 0 turns the toggle to 1 and stores true at once; no later save step is needed on
  // leaving.
  o.onEvent = [key, alive = watch()](const ButtonEvent& e, Radiobtn& t) {
    if (!alive.alive() || e.phase != "release") return true;
    const bool on = t.state == 0;
    t.setState(on ? 1 : 0);
    app().prefObject->setPref(key, on, "sync");
    if (on) uienv::playSound("success4");
    return true;
  };
  Radiobtn* t = radiobtn::newButton(pager.pageGroup.get(), std::move(o));
  t->name = id;
  t->setState(app().prefObject->getPref(key).boolOr(false) ? 1 : 0);
  return t;
}

void DiPrivacy::addRadioButtons() {
  analyticsBtn = addToggle("analyticsbtn", "analyticsBtn", "userConsentFlurry");
  userConsentBtn = addToggle("userconsentbtn", "userConsentBtn", "hasUserConsent");
}

void DiPrivacy::addButtonCovers() {
  buttonCoversRemoved = 0;
  const DialogueTable& D = app().Constants->dialogue;
  // Both covers take the size of the user consent toggle, while each is placed by its own record.
  const Record& size = D.at("userconsentbtn");
  const float w = float(size.num("width")), h = float(size.num("height"));
  int which = 1;
  for (const char* rec : {"analyticsbtn", "userconsentbtn"}) {
    const Record& r = D.at(rec);
    plat::Image* c = app().platform.stage.newImage(pager.pageGroup.get(), kCover, w, h);
    c->name = "privacy_cover_" + std::to_string(which);
    // Centred over its toggle, whatever the anchor mode.
    c->x = float(r.num("x")) + float(r.num("width")) / 2 - (0.5f - c->anchorX) * w;
    // With anchor 0.5 the correction is zero and the centre is used as it is; with anchor 0 it
    // subtracts half the cover's size, which gives its top or left edge.
    c->y = float(r.num("y")) + float(r.num("height")) / 2 - (0.5f - c->anchorY) * h;
    c->onTouch = [this, which, alive = watch()](const plat::TouchEvent& e) {
      return !alive.alive() || touchButtonCover(e, which);
    };
    (which == 1 ? buttonCover1 : buttonCover2) = c;
    ++which;
  }
}

// Takes the focus on touch down, and on the end of the touch removes the cover and counts it. A
// cancelled touch counts too. Clearing the reference makes a further event for the same cover
// return early, so one cover cannot be counted twice.
bool DiPrivacy::touchButtonCover(const plat::TouchEvent& e, int which) {
  plat::Ref<plat::Image>& cover = which == 1 ? buttonCover1 : buttonCover2;
  plat::Image* c = cover.get();
  if (!c) return true;
  plat::Input& in = app().platform.input;
  if (e.phase == plat::TouchPhase::Began) {
    in.setFocus(c);
    uienv::playSound("click2");
  } else if (e.phase == plat::TouchPhase::Ended || e.phase == plat::TouchPhase::Cancelled) {
    ++buttonCoversRemoved;
    in.setFocus(nullptr);
    uienv::playSound("pop1");
    c->onTouch = nullptr;
    c->removeSelf();
    cover = nullptr;
  }
  return true;
}

// Covers are not switched here; they have their own touch handler. Toggles that were not built, as
// for a player outside the EU, are skipped.
void DiPrivacy::toggleButtons(bool on) {
  for (Radiobtn* t : {analyticsBtn.get(), userConsentBtn.get()})
    if (t) on ? t->setActive() : t->setInactive();
  if (Button* b = backBtn.get()) on ? b->setActive() : b->setInactive();
}

void DiPrivacy::alertAboutSettingPrivacy() {
  alertTimer = 0;
  uienv::playSound("success4");
  app().sys.alerts.show(
      "PLEASE REVIEW PRIVACY",
      "Before you play, please review\nyour privacy settings for our game.\n\nThanks for taking "
      "a moment\nto do this.\n\n--   Tobrin Vastel   --",
      {"OK"}, [this](const plat::AlertEvent& e) { answerFirstPrivacyAlert(e); }, watch());
}

void DiPrivacy::answerFirstPrivacyAlert(const plat::AlertEvent& e) {
  // Dismissed with the back key it counts as OK: the buttons must not stay off with no way out.
  if (e.action == "clicked" && e.index == 1) uienv::playSound("twotones1");
  toggleButtons(true);
}

void DiPrivacy::tappedBackButton() {
  App& a = app();
  const std::string from = a.GBL->getString("privacyComingFrom");
  // Someone outside the EU, or with an answer on record, passes straight to leaveBy. Otherwise one
  // lifted cover is not enough: with a count of 1 the alert shows and the scene stays.
  if (isEurope && !askedUserPrivacyQuestion) {
    if (buttonCoversRemoved < 2) {
      uienv::playSound("ploopup");
      a.sys.alerts.show(
          "PLEASE SET PRIVACY",
          "Please tap both buttons\non the first page of this\nPRIVACY section to answer our\n"
          "questions about your consent.\n\nThen tap the PLAY button\nagain to play a puzzle!\n\n"
          "Thank you!",
          {"OK"});
      return;
    }
    buttonCover1 = nullptr;
    buttonCover2 = nullptr;
    askedUserPrivacyQuestion = true;
    // Lifting the covers is what counts as answering; the toggles may both still be off.
    a.prefObject->setPref("askedPrivacyQuestion", true);
  }
  leaveBy(from, isEurope);
}

// Settings is tested first and applies to everyone. Coming from Play leads into the game for an EU
// player alone; every other case ends at the main menu.
void DiPrivacy::leaveBy(const std::string& from, bool europe) {
  App& a = app();
  if (europe)
    if (Button* b = backBtn.get()) b->setInactive();
  if (from == "settings") {
    a.Constants->gameStage = "settings";
    uienv::setGlobalAnchorPoints("topleft");
    a.platform.scenes.gotoScene("di_settings", "crossfade");
  } else if (from == "playbutton" && europe) {
    a.Constants->gameStage = "transition";
    a.GBL->set("playingSkippedPuzzle", false);
    a.GBL->set("goingToScene", "gamescreen");
    a.GBL->set("goingTransition", "crossfade");
    a.platform.scenes.gotoScene("transToGame", "moveFromRight");
  } else {
    a.Constants->gameStage = "landing";
    a.platform.scenes.gotoScene("transToLanding", "crossfade");
  }
}

void DiPrivacy::clean() {
  if (!hasApp()) return;
  App& a = app();
  // The toggles stored their values on each tap, so both managers read the final choice here.
  if (a.flurry) a.flurry->recheckFlurryUserConsent();
  if (a.adMgr) a.adMgr->recheckHasUserConsent();
  pager.clean();
  if (alertTimer) a.platform.runtime.cancel(alertTimer);
  alertTimer = 0;
  // From here on, callbacks that check this scene's watch do nothing, so the display objects can
  // be removed below without a late event reaching them.
  life_.kill();
  for (plat::Ref<plat::Image>* c : {&buttonCover1, &buttonCover2})
    if (plat::Image* i = c->get()) {
      i->onTouch = nullptr;
      i->removeSelf();
    }
  if (StatusBar* s = statusBar.get()) {
    s->remove();
    s->removeSelf();
  }
  if (plat::Group* g = group.get()) g->removeSelf();
}

}  // namespace qp
