/*
 * Builds the settings scene and answers its controls. The create method lays out the background,
 * shade, panel and status bar, then puts the toggles, buttons and two tappable texts on the panel,
 * and fits the result to the screen last. Toggles write straight to the preferences, while the
 * other controls open an alert, a mail, another scene or the restore dialogue. That dialogue is
 * held in a single field, and the scene's own controls stay off while it is open. Callbacks carry
 * a watch() handle, and clean ends its validity before the display objects go.
 */
#include "menus/di_settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "menus/menuParts.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"
#include "ui/radiobtn.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// The flag is kept as text, so only the exact string "true" counts as a notch.
bool notched() {
  return app().GBL->getString("iPhoneX") == "true";
}

}  // namespace

// ---------------------------------------------------------------- the support mail

plat::MailRequest DiSettings::supportMail(int puzzleNumber, const std::string& date,
                                          const std::string& diagnostics) {
  plat::MailRequest m;
  m.to = {app().Constants->dialogue.emailusaddress};
  m.cc = {""};
  m.subject = "Quillop Plus - " + date + "    (" + std::to_string(puzzleNumber) + ")";
  m.body =
      "<html><body><p>Dear Tobrin & the Game Development Team;</p> <p> </p> <br> <br> <p> </p><br> <br> <br> "
      "<br> <p>" +
      diagnostics + " </p>" + " </body></html>";
  m.isBodyHtml = true;
  return m;
}

// Uses no scene object, which is why the e-mail button's callback captures nothing. Without a
// content manager there is no level or progress to report, so nothing opens. In the simulator an
// alert shows the same level and diagnostics in place of the mail composer.
void DiSettings::sendSupportMail() {
  App& a = app();
  if (!a.contentMgr) return;
  const int n =
      int(stripZeroesReturnNum(a.contentMgr->returnNextPuzzleData(ContentMgr::kMainType).numberstring));
  const std::string diagnostics = a.contentMgr->returnEmailProgressString();
  if (a.Constants->environment == "simulator") {
    a.sys.alerts.show("E-Mail Us",
                      "This button would open up an outgoing e-mail on most devices for people to send us "
                      "feedback.\n\n(simulator) - Level #" +
                          std::to_string(n) + "\n\n" + diagnostics,
                      {"OK"});
    return;
  }
  const std::string date = slashDateFromShortDateString(todayShortDate(a.platform.runtime.calendar()));
  a.sys.apps.showMailComposer(supportMail(n, date, diagnostics));
}

// ---------------------------------------------------------------- building

void DiSettings::create(plat::Group& view) {
  // Held in a local so that it lasts until create returns and covers every part built below.
  const uienv::AnchorRestore mode("topleft");
  App& a = app();
  plat::Group* g = a.platform.stage.newGroup(&view);
  g->name = "settingsscreen";
  group = g;
  textsListening_ = true;

  addDialogueBkg();
  addAlphaOverlay();
  createDialoguePanel();
  addStatusBar();
  // The back button is built on the status bar, so addStatusBar has to run before this.
  backBtn = menus::addBarBackButton(
      g, statusBar.get(), a.Constants->landing.at("statusbackbtn"), [this] { tappedBackButton(); }, watch());
  addShowDefRadioBtn();
  addOtherButtons();
  addVersionText();
  addRestoreText();
  if (a.flurry) a.flurry->logThis("ViewSettings");
  if (!a.Constants->isApple)
    keyListener_ = a.platform.input.addKeyListener(
        [this](const plat::KeyEvent& e) { return onBackKeyEvent(e); }, watch());
  if (a.syncMgr) a.syncMgr->setActiveScreenObject(this);
  // The order matters: this sets the group's scale and shifts the panel, and fitPanelToScreen then
  // reads that scale to judge how wide the panel really appears.
  iPhoneXDimensions();
  if (StatusBar* s = statusBar.get()) s->fitToVisibleArea();
  fitPanelToScreen();
}

void DiSettings::addDialogueBkg() {
  const ConstantsHolder& C = *app().Constants;
  const bool notch = notched();
  const Record& r = C.landing.at(notch ? "bggfx_iphoneX" : "bggfx");
  const float w = float(C.bgpoint.num("width")), h = notch ? 1360.f : float(C.bgpoint.num("height"));
  plat::Image* bg = app().platform.stage.newImage(group.get(), r.str("gfx"), w, h);
  bg->name = "settings_background";
  // Centred across the visible width, as the landing shows it.
  bg->anchorX = 0.5f;
  bg->anchorY = 0;
  bg->x = float(C.contentW) / 2.f - float(C.centerOffsetX);
  bg->y = 0;
  bkg = bg;
}

void DiSettings::addAlphaOverlay() {
  plat::RectShape* r = app().platform.stage.newRect(group.get(), 0, 0, 800, 1384);
  r->name = "settings_overlay";
  r->anchorX = r->anchorY = 0;
  r->fill = {0.08f, 0.08f, 0.08f, 0.3f};
  overlay = r;
}

void DiSettings::createDialoguePanel() {
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  plat::Stage& st = a.platform.stage;
  const Record& r = C.dialogue.at("settingsbkg");
  // The toggles, buttons and texts added later turn panel positions into offsets from the centre
  // with these two sizes, so the panel must be created before any of them.
  panelW_ = float(r.num("width"));
  panelH_ = float(r.num("height"));
  plat::Group* p = st.newGroup(group.get());
  p->name = "settings_panel";
  p->x = float(C.actualW) / 2.f;
  p->y = kPanelCentreY;
  panel = p;
  int k = 0;
  // Two pictures of the same size share the panel's centre; the first becomes the
  // "settings_panel_bkg" and the second the "settings_panel_top".
  for (const char* field : {"gfx", "gfx2"}) {
    plat::Image* img = st.newImage(p, r.str(field), panelW_, panelH_);
    img->name = k++ == 0 ? "settings_panel_bkg" : "settings_panel_top";
    img->anchorX = img->anchorY = 0.5f;
    img->x = img->y = 0;
  }
}

void DiSettings::addStatusBar() {
  StatusBar* bar = menus::addMenuStatusBar(group.get(), "settingsscreen", watch());
  statusBar = bar;
  if (!bar) return;
  bar->x = 0;
  // The bar moves down only when the notch flag is set and the device also reports a top inset;
  // either one alone leaves it at 0.
  bar->y = notched() && app().platform.device.insetTop > 0 ? 62.f : 0.f;
}

Radiobtn* DiSettings::addToggle(const char* record, const char* id, const char* pref,
                                void (DiSettings::*action)()) {
  const Record& r = app().Constants->dialogue.at(record);
  RadiobtnOptions o;
  o.baseName = r.str("base");
  o.defaultW = float(r.num("width"));
  o.defaultH = float(r.num("height"));
  o.id = id;
  // Centred across the panel, its top at the record's height from the panel's top.
  o.x = -std::floor(o.defaultW / 2);
  // Records measure y from the panel's top edge, but the group's origin is its centre. With a
  // panel 1000 high, a record y of 200 becomes 200 - 500 = -300.
  o.y = float(r.num("y")) - panelH_ / 2;
  // The watch handle is tested before the member call, so an event arriving after the scene is
  // gone never touches it. Only a release acts, yet every phase returns true.
  o.onEvent = [this, action, alive = watch()](const ButtonEvent& e, Radiobtn&) {
    if (alive.alive() && e.phase == "release") (this->*action)();
    return true;
  };
  Radiobtn* t = radiobtn::newButton(panel.get(), std::move(o));
  t->name = id;
  // The picture starts from the stored preference; one that was never set shows as off.
  t->setState(app().prefObject->getPref(pref).boolOr(false) ? 1 : 0);
  return t;
}

// The plain-button counterpart of addToggle: same placement and same guard, but it takes any
// callable and has no state to load.
Button* DiSettings::addPanelButton(const char* record, const char* id, std::function<void()> action) {
  const Record& r = app().Constants->dialogue.at(record);
  ButtonOptions bo;
  bo.baseName = r.str("base");
  bo.defaultW = float(r.num("width"));
  bo.defaultH = float(r.num("height"));
  bo.id = id;
  // Flooring keeps x whole: a width of 301 gives 150.5, floored to 150, so x is -150.
  bo.x = -std::floor(bo.defaultW / 2);
  bo.y = float(r.num("y")) - panelH_ / 2;
  bo.onEvent = [action = std::move(action), alive = watch()](const ButtonEvent& e, Button&) {
    if (alive.alive() && e.phase == "release") action();
    return true;
  };
  Button* b = ui::newButton(panel.get(), std::move(bo));
  b->name = id;
  return b;
}

void DiSettings::addShowDefRadioBtn() {
  radio_showdef =
      addToggle("showdefbtn", "showdef", "showDefBeforeNewType", &DiSettings::tappedShowDefButton);
}

void DiSettings::addOtherButtons() {
  soundBtn = addToggle("settingssoundbtn", "soundBtn", "soundEnabled", &DiSettings::tappedSoundButton);
  tutorialBtn = addPanelButton("settingstutorialbtn", "tutorialBtn", [this] { tappedTutorialButton(); });
  privacyBtn = addPanelButton("settingsprivacybtn", "privacyBtn", [this] { tappedPrivacyButton(); });
  emailBtn = addPanelButton("settingsemailbtn", "emailBtn", [] { sendSupportMail(); });
}

plat::Text* DiSettings::addPanelText(const std::string& s, float x, float y, const char* name) {
  plat::Text::Style style;
  style.font = app().Constants->Franklin;
  style.size = kTextSize;
  style.align = plat::Align::Center;
  style.halfScale = true;
  // x, y: the centre in panel coordinates (origin at the panel's top-left corner).
  plat::Text* t = app().platform.stage.newText(panel.get(), s, x - panelW_ / 2, y - panelH_ / 2, style);
  t->anchorX = t->anchorY = 0.5f;
  t->name = name;
  return t;
}

void DiSettings::addVersionText() {
  const ConstantsHolder& C = *app().Constants;
  // Given from the panel's left edge: with a panel 600 wide this is 550, which addPanelText turns
  // into 250 right of the centre.
  plat::Text* t = addPanelText(C.isApple ? C.appleReleaseversion : C.androidReleaseversion, panelW_ - 50,
                               panelH_ - kTextInset, "settings_version");
  t->onTouch = [this, alive = watch()](const plat::TouchEvent& e) {
    return alive.alive() && displayRemoveSavedDialogue(e);
  };
  versionText = t;
}

void DiSettings::addRestoreText() {
  plat::Text* t = addPanelText("RESTORE", 56, panelH_ - kTextInset, "settings_restore");
  t->onTouch = [this, alive = watch()](const plat::TouchEvent& e) {
    return alive.alive() && showRestoreDialogue(e);
  };
  restoreText = t;
}

// Does nothing without a notch. Otherwise the whole group is scaled, so widths that must match the
// screen are first divided by that scale.
void DiSettings::iPhoneXDimensions() {
  plat::Group* g = group.get();
  if (!g || !notched()) return;
  const ConstantsHolder& C = *app().Constants;
  g->xScale = g->yScale = kIPhoneXMultiple;
  g->x = g->y = 0;
  // The background and its shade still cover the whole visible area, however wide it is.
  const float visibleW = float(C.actualW) / kIPhoneXMultiple;
  // Replaces the x set in addDialogueBkg. The factor never drops below 1, so the picture can grow
  // but not shrink: a visible width of 900 over a picture 800 wide gives 1.125, applied to both
  // axes to keep its proportions.
  if (plat::Image* bg = bkg.get()) {
    bg->x = visibleW / 2;
    bg->xScale = bg->yScale = std::max(1.f, visibleW / bg->width());
  }
  // The shade is anchored at the left edge, so stretching it sideways extends it to the right; its
  // height is left alone.
  if (plat::RectShape* r = overlay.get()) r->xScale = std::max(1.f, visibleW / r->width());
  if (plat::Group* p = panel.get()) {
    p->x += 0.1f * float(C.viewW);
    p->y += 0.1f * float(C.viewH);
  }
}

void DiSettings::fitPanelToScreen() {
  // A window narrower than the panel (a tall one without a notch, or taller than any phone):
  // the panel comes down to the visible width, centred, so that its texts stay on screen.
  plat::Group* g = group.get();
  plat::Group* p = panel.get();
  // A scale of zero or less is refused because both it and its product with the panel width are
  // divisors below.
  if (!g || !p || g->xScale <= 0) return;
  const float visible = float(app().Constants->actualW) - 2 * kScreenMargin;
  // The comparison uses the width on screen, after the group's scale. A panel 600 wide in a group
  // scaled by 1.25 takes 750; if 700 is visible, the panel's scale becomes 700 / 750, about 0.93,
  // and it then takes exactly 700.
  if (panelW_ * g->xScale <= visible) return;
  p->xScale = p->yScale = visible / (panelW_ * g->xScale);
  // Converts the middle of the screen into the group's coordinates by undoing its offset and
  // scale. Only x is recomputed; the panel keeps its height position.
  p->x = (float(app().Constants->actualW) / 2 - g->x) / g->xScale;
}

// ---------------------------------------------------------------- the controls

void DiSettings::toggleButtons(bool on) {
  // References may be empty, for a part not built or already removed, so each is tested before
  // use.
  for (Button* b : {backBtn.get(), emailBtn.get(), privacyBtn.get(), tutorialBtn.get()}) {
    if (!b) continue;
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
  for (Radiobtn* t : {soundBtn.get(), radio_showdef.get()}) {
    if (!t) continue;
    if (on)
      t->setActive();
    else
      t->setInactive();
  }
  // The version and restore texts have no active state of their own; touchText reads this flag
  // instead.
  textsListening_ = on;
}

void DiSettings::tappedSoundButton() {
  Radiobtn* t = soundBtn.get();
  if (!t) return;
  // The new value is the opposite of the state on show, and the picture and the stored preference
  // are both set from it so that they agree.
  const bool on = t->state == 0;
  t->setState(on ? 1 : 0);
  // The sound player reads the preference at every play: the change holds at once.
  app().prefObject->setPref("soundEnabled", on, "sync");
}

void DiSettings::tappedShowDefButton() {
  Radiobtn* t = radio_showdef.get();
  if (!t) return;
  const bool on = t->state == 0;
  t->setState(on ? 1 : 0);
  app().prefObject->setPref("showDefBeforeNewType", on, "sync");
  uienv::playSound("gliphup1");
}

void DiSettings::tappedTutorialButton() {
  app().sys.alerts.show(
      "Tutorial Again?",
      "Tap the OK button if\nyou would like to replay\nthe puzzle tutorial.\n\nThe tutorial "
      "shows you how to enter your answers.\n\n--  Tobrin  --",
      {"OK", "Cancel"}, [this](const plat::AlertEvent& e) { clickedToReplayTutorial(e); }, watch());
}

// Indexes count from 1 in the order of the labels: 1 is OK and 2 is Cancel. An event that is not a
// click changes nothing.
void DiSettings::clickedToReplayTutorial(const plat::AlertEvent& e) {
  if (e.action != "clicked") return;
  App& a = app();
  if (e.index == 2) {
    uienv::playSound("badoomph");
    return;
  }
  if (e.index != 1) return;
  uienv::playSound("success2");
  const PuzzleInfo info = a.contentMgr->returnNextPuzzleData(ContentMgr::kMainType);
  // A puzzle saved in progress is what the game resumes: flagged as a replay it would be solved
  // without being recorded. The game scene clears the flag for any other puzzle as well.
  const bool saved = a.saveObject && a.saveObject->returnIfSavedGame("main");
  // True only when some level has been completed and no main game is saved. Twelve completed
  // levels and no save give true; the same twelve with a save, or a missing count (read as 0),
  // give false.
  a.GBL->set("replayingTutorial", info.completedlevels.value_or(0) != 0 && !saved);
  a.GBL->set("playingSkippedPuzzle", false);
  // The settings were built in "topleft" mode, so the mode is switched before the move towards the
  // game.
  uienv::setGlobalAnchorPoints("center");
  a.Constants->gameStage = "transition";
  a.GBL->set("goingToScene", "gamescreen");
  a.GBL->set("goingTransition", "crossfade");
  a.platform.scenes.gotoScene("transToGame", "moveFromRight");
}

void DiSettings::leaveWithoutKeyboard() {
  // The keyboard closes: whoever holds the keyboard focus is told it lost it.
  plat::Input& in = app().platform.input;
  // Taking the text focus with an empty handler displaces the present holder, and the value
  // returned is what releases it again at once. With no holder the step is skipped.
  if (in.textFocus()) in.releaseTextFocus(in.setTextFocus([](const plat::TextInputEvent&) {}));
  in.setFocus(nullptr);
}

void DiSettings::tappedPrivacyButton() {
  App& a = app();
  leaveWithoutKeyboard();
  // Turned off before the crossfade begins, so that the back button does not start a second scene
  // change during it.
  if (Button* b = backBtn.get()) b->setInactive();
  a.GBL->set("privacyComingFrom", "settings");
  a.Constants->gameStage = "privacy";
  uienv::setGlobalAnchorPoints("topleft");
  a.platform.scenes.gotoScene("di_privacy", "crossfade");
}

// Shared by the two tappable texts. The press takes the touch focus, the lift runs the action and
// gives the focus back, and a cancelled touch gives it back without acting. While the texts are
// switched off it returns false, leaving the touch unhandled.
bool DiSettings::touchText(plat::Text* t, const plat::TouchEvent& e, void (DiSettings::*then)()) {
  if (!t) return false;
  if (!textsListening_) return false;
  plat::Input& in = app().platform.input;
  if (e.phase == plat::TouchPhase::Began) {
    uienv::playSound("click");
    in.setFocus(t);
  } else if (e.phase == plat::TouchPhase::Ended) {
    (this->*then)();
    in.setFocus(nullptr);
  } else if (e.phase == plat::TouchPhase::Cancelled) {
    in.setFocus(nullptr);
  }
  return true;
}

bool DiSettings::displayRemoveSavedDialogue(const plat::TouchEvent& e) {
  return touchText(versionText.get(), e, &DiSettings::askRemoveSaved);
}

void DiSettings::askRemoveSaved() {
  app().sys.alerts.show(
      "REMOVE SAVED?",
      "Click the OK button if you wish to remove any data about a SAVED puzzle.\n\nThis may "
      "solve a puzzle display bug that one or two (out of thousands) people have reported "
      "-- possibly. We simply aren't certain.",
      {"OK", "CANCEL"}, [this](const plat::AlertEvent& e) { okOrCancelDeleteSaved(e); }, watch());
}

void DiSettings::okOrCancelDeleteSaved(const plat::AlertEvent& e) {
  if (e.action != "clicked") return;
  App& a = app();
  if (e.index == 1) {
    uienv::playSound("twotones1");
    // A failed write is told by the store itself.
    a.saveObject->wipeOneGameSaveData("main");
    // Skipped puzzles have saved games of their own, stored by puzzle number, so wiping the main
    // one would leave them behind.
    for (int n : a.contentMgr->returnSkippedPuzzles(ContentMgr::kMainType))
      a.saveObject->wipeSavedSkippedGame("main", Value(n));
  } else if (e.index == 2) {
    uienv::playSound("badoomph");
  }
}

bool DiSettings::showRestoreDialogue(const plat::TouchEvent& e) {
  return touchText(restoreText.get(), e, &DiSettings::openRestoreDialogue);
}

void DiSettings::openRestoreDialogue() {
  // One dialogue at a time: a second request while it is open is ignored.
  if (restoreDialogue.get()) return;
  plat::Group* p = panel.get();
  toggleButtons(false);
  if (StatusBar* s = statusBar.get()) s->toggleButtons(false);
  // Opens at the panel's present position, which already includes any shift made for a notch or a
  // narrow window.
  DiRestore* d =
      DiRestore::create(DiRestore::kName, RestoreHostRef(this, watch()), p ? p->x : 0, p ? p->y : 0);
  // The controls were turned off above, so a failed creation has to turn them back on or the scene
  // would stay unresponsive.
  if (!d) {
    toggleButtons(true);
    if (StatusBar* s = statusBar.get()) s->toggleButtons(true);
    return;
  }
  restoreDialogue = d;
  d->toFront();
  // Raised after the dialogue, so the status bar ends up above it.
  if (StatusBar* s = statusBar.get()) s->toFront();
  d->beginTransition("in", false);
}

void DiSettings::freeRestoreDialogue() {
  // The field is emptied before remove() runs, so a call back into the scene meanwhile finds no
  // dialogue and does not free it twice. The local reference keeps track of the object until then.
  plat::Ref<DiRestore> held = restoreDialogue;
  restoreDialogue.reset();
  if (DiRestore* d = held.get()) {
    // Its remove() stops its timer and any request in flight and takes it off the display.
    d->remove();
    if (!d->removed()) d->removeSelf();
  }
}

// A repeated call finds the field empty and returns, so the controls are turned back on once per
// dialogue.
void DiSettings::closedRestoreDialogue(Dialogue& /*d*/) {
  if (!restoreDialogue.get()) return;
  freeRestoreDialogue();
  toggleButtons(true);
  if (StatusBar* s = statusBar.get()) s->toggleButtons(true);
}

// The scene keeps no list, so the name is matched against the one dialogue it may hold. A match
// closes it the same way as its close button; anything else is only logged.
void DiSettings::removeMajorDialogueFromList(const std::string& name) {
  DiRestore* d = restoreDialogue.get();
  if (!d || d->dialogueName() != name) {
    plat::log::write("DIALOGUE NOT FOUND " + name + " removed from array: 0");
    return;
  }
  closedRestoreDialogue(*d);
}

void DiSettings::simplyUpdateStatusInfo() {
  if (StatusBar* s = statusBar.get()) s->displayInfo();
}

void DiSettings::tappedBackButton() {
  leaveWithoutKeyboard();
  menus::backToLanding(backBtn.get());
}

bool DiSettings::onBackKeyEvent(const plat::KeyEvent& e) {
  return menus::backKeyToButton(e.keyName, e.phase, backBtn.get());
}

// ---------------------------------------------------------------- leaving

void DiSettings::clean() {
  // The texts go quiet first, by flag and by handler, so that no touch can start an action during
  // the teardown.
  textsListening_ = false;
  for (plat::Text* t : {versionText.get(), restoreText.get()})
    if (t) t->onTouch = nullptr;
  // The platform and the app are each tested before use, so clean can also run when either is
  // already gone.
  if (plat::hasPlatform()) {
    plat::Input& in = plat::platform().input;
    if (keyListener_) in.removeKeyListener(keyListener_);
    plat::DisplayObject* f = in.focus();
    // The touch focus is dropped only if one of this scene's texts holds it; another object's
    // focus is left alone.
    if (f && (f == versionText.get() || f == restoreText.get())) in.setFocus(nullptr);
  }
  keyListener_ = 0;
  // Freed directly rather than through closedRestoreDialogue, which would turn the controls back
  // on in a scene being taken down.
  freeRestoreDialogue();
  if (hasApp()) {
    App& a = app();
    // Another screen may have registered itself since, so the entry is cleared only if it still
    // points here.
    if (a.syncMgr && a.syncMgr->activeScreenObject() == this) a.syncMgr->setActiveScreenObject(nullptr);
  }
  // From here on the watch() handles report the scene as gone, so the guarded button and text
  // callbacks do nothing.
  life_.kill();
  if (StatusBar* s = statusBar.get()) {
    s->remove();
    s->removeSelf();
  }
  // Copied now because the log line is written after the group has been removed.
  const std::string name = group.get() ? group->name : std::string();
  if (plat::Group* g = group.get()) g->removeSelf();
  group.reset();
  if (verbose) plat::log::write("After clean " + name);
}

}  // namespace qp
