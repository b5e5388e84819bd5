/*
 * Builds the main menu, runs its introduction question and routes its buttons to the other scenes.
 * Creation lays out one group, registers the scene with the ad and sync managers and the key
 * input, and may start the delayed question. Dialogues go through the registry under generated
 * names, and the name comes back with the answer to find the dialogue again. Leaving closes the
 * dialogues and sets the game stage before the scene change, except on the way to privacy; clean
 * then undoes the registrations and timers that could still reach this object.
 */
#include "menus/landingscreen.h"

#include <cmath>
#include <utility>

#include "ads/serverTextMgr.h"
#include "dialogues/di_iconalert.h"
#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "frame/notificationMgr.h"
#include "frame/prefMgr.h"
#include "menus/di_videolanding.h"
#include "platform/platform.h"
#include "play/contentMgr.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

bool notched() {
  return app().GBL->getString("iPhoneX") == "true";
}

void logEvent(const char* name) {
  if (app().flurry) app().flurry->logThis(name);
}

}  // namespace

void Landingscreen::create(plat::Group& view) {
  const uienv::AnchorRestore mode("center");
  // Arms clean again for this showing; left true from an earlier one, it would make clean return
  // at once.
  cleaned_ = false;
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  plat::Stage& st = a.platform.stage;
  const bool notch = notched();

  plat::Group* g = st.newGroup(&view);
  g->name = "landing";
  group = g;

  // 1. Background, centred on the visible area.
  const Record& bgRec = C.landing.at(notch ? "bggfx_iphoneX" : "bggfx");
  // The notch record brings its own size along with its picture, while the ordinary background
  // takes its size from bgpoint and not from its own record.
  const float bgW = notch ? float(bgRec.num("width")) : float(C.bgpoint.num("width"));
  const float bgH = notch ? float(bgRec.num("height")) : float(C.bgpoint.num("height"));
  auto* bg = st.newImage(g, bgRec.str("gfx"), bgW, bgH);
  bg->name = "landing_background";
  bg->x = C.contentW / 2.f - C.centerOffsetX;
  bg->y = C.contentH / 2.f - C.centerOffsetY + (notch ? 59.f : 0.f);
  background = bg;

  // 2. Icon and author name.
  const float c = std::floor(C.actualW / 2.f);
  const Record& iconRec = C.landing.at("largeicon");
  auto* ic = st.newImage(g, iconRec.str("gfx"), float(iconRec.num("width")), float(iconRec.num("height")));
  ic->name = "landing_icon";
  ic->x = c;
  ic->y = float(iconRec.num("y"));
  icon = ic;
  const Record& nameRec = C.landing.at("tobrinwords");
  auto* tw = st.newImage(g, nameRec.str("gfx"), float(nameRec.num("width")), float(nameRec.num("height")));
  tw->name = "landing_tobrinwords";
  tw->x = c + 3;
  tw->y = float(nameRec.num("y"));
  tobrinwords = tw;

  // 3. Buttons: left edges c - (xspace + w/2) on the left, c + xspace - w/2 on the right.
  const float playDown = notch ? kNotchPlayRowDown : 0, rowDown = notch ? kNotchSecondRowDown : 0;
  // Both helpers turn a distance between centres into a left edge. With c = 384, xspace 100 and
  // width 200, the left button starts at 384 - (100 + 100) = 184 and the right one at 384 + 100 -
  // 100 = 384, so their centres, 284 and 484, lie 100 to either side of c.
  auto left = [&](const char* rec) {
    const Record& r = C.landing.at(rec);
    return c - (float(r.num("xspace")) + std::floor(float(r.num("width")) / 2));
  };
  auto right = [&](const char* rec) {
    const Record& r = C.landing.at(rec);
    return c + float(r.num("xspace")) - std::floor(float(r.num("width")) / 2);
  };
  auto top = [&](const char* rec, float down) { return float(C.landing.at(rec).num("y")) + down; };
  // Without a content manager the count is 0, which gives the single large Play button.
  const int skipped = a.contentMgr ? a.contentMgr->skippedPuzzleQuantity(ContentMgr::kMainType) : 0;
  if (skipped == 0) {
    const float w = float(C.landing.at("playbtnpt").num("width"));
    playBtn = addMenuButton("playbtnpt", "playBtn", c - std::floor(w / 2), top("playbtnpt", playDown),
                            &Landingscreen::tappedPlayButton);
  } else {
    playBtn = addMenuButton("smallplaybtnpt", "playBtn", right("smallplaybtnpt"),
                            top("smallplaybtnpt", playDown), &Landingscreen::tappedPlayButton);
    // Made in this branch alone; code that uses skippedBtn has to allow for null.
    skippedBtn = addMenuButton("smallskippedbtnpt", "skippedBtn", left("smallskippedbtnpt"),
                               top("smallskippedbtnpt", playDown), &Landingscreen::showSkippedDialogue);
  }
  if (Button* p = playBtn.get()) p->name = "playbtn";
  tobrinBtn = addMenuButton("tobrinbtnpt", "tobrinBtn", left("tobrinbtnpt"), top("tobrinbtnpt", rowDown),
                            &Landingscreen::showTobrinDialogue);
  settingsBtn = addMenuButton("settingsbtnpt", "settingsBtn", right("settingsbtnpt"),
                              top("settingsbtnpt", rowDown), &Landingscreen::showSettingsDialogue);

  // 4. Status bar: level and coins, no back button.
  StatusBarParent sp;
  sp.alive = watch();
  statusBar = StatusBar::create(g, sp, "landing", 0);

  // 5. The server texts of the run.
  makeInitialServerMgrCalls();

  // 6. Ads draw into this scene.
  if (a.adMgr) a.adMgr->setParentDisplayGroup(this);

  // 7. The launch check: not tied to this scene, it runs once even after the scene is left.
  a.platform.runtime.after(kLaunchCheckMs, [] {
    // The callback captures nothing from the scene and takes no watch, so it may outlive it; what
    // it does need is the app, hence the test.
    if (hasApp()) Landingscreen::notificationCheckStatic();
  });

  // 8. The intro question.
  checkSeenIntroVideo();

  // 9. The back key.
  if (!C.isApple)
    keyListener_ = a.platform.input.addKeyListener(
        [this](const plat::KeyEvent& e) { return onBackKeyEvent(e); }, watch());

  // 10.
  if (a.syncMgr) a.syncMgr->setActiveScreenObject(this);

  // 11.
  iPhoneXDimensions();
  // Comes after the group has been scaled and moved, because the bar is a child of that group and
  // is fitted under its final placement.
  if (StatusBar* s = statusBar.get()) s->fitToVisibleArea();
}

Button* Landingscreen::addMenuButton(const char* record, const char* id, float left, float top,
                                     void (Landingscreen::*action)()) {
  const Record& r = app().Constants->landing.at(record);
  ButtonOptions bo;
  bo.baseName = r.str("base");
  bo.defaultW = float(r.num("width"));
  bo.defaultH = float(r.num("height"));
  bo.id = id;
  bo.x = left;
  bo.y = top;
  const plat::Watch alive = watch();
  bo.onEvent = [this, alive, action](const ButtonEvent& e, Button&) {
    // The watch is tested before the member call, so a button event that arrives after the scene's
    // life has ended does nothing.
    if (alive.alive() && e.phase == "release") (this->*action)();
    return true;
  };
  Button* b = ui::newButton(group.get(), std::move(bo));
  b->name = id;
  return b;
}

void Landingscreen::iPhoneXDimensions() {
  plat::Group* g = group.get();
  if (!g || !notched()) return;
  // Children keep their unscaled coordinates: on a group at scale 1, the 120 points added to the
  // second row come out as about 98 on screen. Since this multiplies, a second call on the same
  // group would shrink it again, to about 0.67.
  g->xScale *= kIPhoneXMultiple;
  g->yScale *= kIPhoneXMultiple;
  g->x = 42;
  g->y = app().platform.device.insetTop;
}

void Landingscreen::makeInitialServerMgrCalls() {
  // Once per run: the manager's initialised flag stops the later showings.
  App& a = app();
  ServerTextMgr* server = a.serverMgr.get();
  if (!server || server->returnWhetherInitialized()) return;
  server->getUpdateText();
  server->getAlertAdText();
  // The update and alert texts above are asked for regardless of this setting; the two ad checks
  // need it to be exactly true.
  if (a.prefObject->getPref("displayAds") == Value(true)) {
    server->getCheckBannerAdOrder();
    server->getCheckOurInterstitials();
  }
}

// Static and working through the app alone, so the launch timer can call it without a living
// scene.
void Landingscreen::notificationCheckStatic() {
  App& a = app();
  a.Constants->gameStage = "landing";
  a.notificationMgr->checkLaunchArgs();
}

void Landingscreen::notificationCheck() {
  notificationCheckStatic();
}

void Landingscreen::toggleButtons(bool on) {
  for (Button* b : {playBtn.get(), skippedBtn.get(), tobrinBtn.get(), settingsBtn.get()}) {
    if (!b) continue;
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
}

void Landingscreen::refreshStatusDisplay() {
  if (StatusBar* s = statusBar.get()) s->displayInfo();
}

// ---- the intro question

void Landingscreen::checkSeenIntroVideo() {
  App& a = app();
  const Value seen = a.prefObject->getPref("seenIntroVideo");
  const Value prompted = a.GBL->get("promptedIntro");
  // The two flags differ in reach: the preference settles the question for good, the global one
  // for this run. "NOT NOW" sets neither, so the question can return in a later run. The global
  // flag is set before the delay, so leaving the menu during those 1500 ms also uses up this run's
  // question.
  if (seen.boolOr(false) || prompted.boolOr(false)) return;
  a.GBL->set("promptedIntro", true);
  // Keeps the player in the menu until the question appears; the three answers switch the buttons
  // on again.
  toggleButtons(false);
  askVideoDelay = a.platform.runtime.after(
      kAskVideoDelayMs, [this] { alertAskAboutIntroVideo(); }, watch());
}

void Landingscreen::alertAskAboutIntroVideo() {
  // Cancelling here lets the question be shown directly as well, without the timer bringing it up
  // a second time.
  if (askVideoDelay) app().platform.runtime.cancel(askVideoDelay);
  askVideoDelay = 0;
  IconAlertContent c;
  c.title = {{"AN  INTRODUCTION?", 40}};
  c.text = {
      "Welcome to\nQuillop Plus!\nThanks for trying my app.\nMay I tell you a bit about\nmy puzzle "
      "game?\n\n---     Tobrin     ---"};
  c.sound = {"gliphup1"};
  c.buttons = {{"YES", "intro_yes"}, {"NOT NOW", "intro_notnow"}, {"NEVER", "intro_never"}};
  showIconAlert("iconalert_", std::move(c));
}

void Landingscreen::showIconAlert(const std::string& prefix, IconAlertContent content) {
  // Open dialogues go first, so the alert does not share the screen with an older one. It is then
  // entered in the registry before its fade-in starts, and so can be found by name when an answer
  // comes.
  instantRemoveAllDialogues();
  toggleButtons(false);
  const std::string name = registry.generateName(prefix);
  // The host reference carries the scene's watch beside the pointer, so the alert can tell when
  // the scene is gone.
  DiIconalert* d = DiIconalert::create(name, DialogueHostRef(static_cast<DialogueHost*>(this), watch()),
                                       std::move(content), false, false);
  if (!d) return;
  registry.open(d, false);
  d->beginTransition("in", false);
}

void Landingscreen::tappedIconAlertButton(const std::string& name, const std::string& /*label*/,
                                          const std::string& id) {
  // The alert may already have left the registry, in which case the answer below still counts. An
  // id that matches none of the branches just fades the alert out.
  if (Dialogue* d = registry.find(name)) d->beginTransition("out", true);
  App& a = app();
  if (id == "intro_yes") {
    toggleButtons(true);
    showIntroVideo();
    // Stored when the video is opened, not when it ends, so a video left halfway is not offered
    // again.
    a.prefObject->setPref("seenIntroVideo", true, "sync");
    uienv::playSound("success4");
    logEvent("IntroVideoYes");
  } else if (id == "intro_notnow") {
    uienv::playSound("pop2");
    toggleButtons(true);
  } else if (id == "intro_never") {
    uienv::playSound("twotones1");
    a.prefObject->setPref("seenIntroVideo", true, "sync");
    toggleButtons(true);
    logEvent("IntroVideoNever");
  }
}

void Landingscreen::showIntroVideo() {
  const std::string name = registry.generateName("vidscreen_");
  DiVideolanding* d =
      DiVideolanding::create(name, "mainintro", DialogueHostRef(static_cast<DialogueHost*>(this), watch()));
  registry.open(d, true);
}

// ---- leaving

void Landingscreen::tappedPlayButton() {
  App& a = app();
  // Checked before anything is changed: on false the menu stays as it is and its dialogues remain
  // open.
  if (!okToPlayNotAtLast()) return;
  const Value eu = a.prefObject->getPref("isEurope");
  const Value asked = a.prefObject->getPref("askedPrivacyQuestion");
  // An unset value counts as false on both sides: an unknown region goes straight to the game,
  // while an unanswered question in Europe leads to privacy.
  if (eu.boolOr(false) && !asked.boolOr(false)) {
    showPrivacyScreen();
    return;
  }
  // Stops a second tap from starting the transition again while the scene is changing.
  if (Button* b = playBtn.get()) b->setInactive();
  a.GBL->set("playingSkippedPuzzle", false);
  uienv::setGlobalAnchorPoints("center");
  instantRemoveAllDialogues();
  a.Constants->gameStage = "transition";
  // The scene change below names just the transition scene, so the real destination and its effect
  // travel in these globals.
  a.GBL->set("goingToScene", "gamescreen");
  a.GBL->set("goingTransition", "crossfade");
  // Taken off before the scene change, so a sync arriving meanwhile does not refresh a menu that
  // is being left.
  if (a.syncMgr) a.syncMgr->setActiveScreenObject(nullptr);
  a.platform.scenes.gotoScene("transToGame", "moveFromRight");
}

void Landingscreen::showPrivacyScreen() {
  App& a = app();
  uienv::playSound("streakappear");
  // The top-left mode is meant for the scene being entered and covers the gotoScene call; centre
  // mode is put back right after it.
  uienv::setGlobalAnchorPoints("topleft");
  a.GBL->set("privacyComingFrom", "playbutton");
  a.platform.scenes.gotoScene(kPrivacyScene, "crossfade");
  uienv::setGlobalAnchorPoints("center");
}

// Common exit for the skipped, author and settings buttons. The second stage name is the one in
// force when the scene changes, and the anchor mode is top-left during that call and centre
// afterwards.
void Landingscreen::leaveToMenu(const char* firstStage, const char* secondStage, const char* scene) {
  App& a = app();
  instantRemoveAllDialogues();
  a.Constants->gameStage = firstStage;
  uienv::setGlobalAnchorPoints("topleft");
  a.Constants->gameStage = secondStage;
  if (a.syncMgr) a.syncMgr->setActiveScreenObject(nullptr);
  a.platform.scenes.gotoScene(scene, "crossfade");
  uienv::setGlobalAnchorPoints("center");
}

void Landingscreen::showSkippedDialogue() {
  if (Button* b = skippedBtn.get()) b->setInactive();
  leaveToMenu("skipped", "skippedscreen", "di_skipping");
}

void Landingscreen::showTobrinDialogue() {
  leaveToMenu("tobrin", kTobrinScene, kTobrinScene);
}

void Landingscreen::showSettingsDialogue() {
  leaveToMenu("settings", "settingsscreen", "di_settings");
}

bool Landingscreen::onBackKeyEvent(const plat::KeyEvent& e) {
  if (e.keyName != "back" || e.phase != "up") return false;
  // Acts on the release of the key, so one press counts once; the registry's answer tells the
  // input system whether the key was used.
  return registry.handOverBackKey();
}

void Landingscreen::clean() {
  if (cleaned_) return;
  cleaned_ = true;
  // Dialogues are closed while the scene's watch is still alive, since they hold it to reach their
  // host. Killing the life afterwards silences the callbacks that test it.
  instantRemoveAllDialogues();
  life_.kill();
  if (hasApp()) {
    App& a = app();
    if (keyListener_) a.platform.input.removeKeyListener(keyListener_);
    if (askVideoDelay) a.platform.runtime.cancel(askVideoDelay);
    if (replayStep_) a.platform.runtime.cancel(replayStep_);
    // Another scene may have made itself the ad parent by now; clearing without this test would
    // take the ads away from it.
    if (a.adMgr && a.adMgr->parentGroup() == this) a.adMgr->setParentDisplayGroup(nullptr);
  }
  keyListener_ = 0;
  askVideoDelay = replayStep_ = 0;
  if (StatusBar* s = statusBar.get()) {
    // The bar gets its own shutdown before its parent group goes, and the group then takes the
    // pictures and buttons with it.
    s->remove();
    s->removeSelf();
  }
  if (plat::Group* g = group.get()) g->removeSelf();
}

}  // namespace qp
