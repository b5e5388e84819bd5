// The game scene: the puzzle choice, the reading of the puzzle file, the build order, the start
// of play, the dialogue registry and the switches other modules call.
#include "play/gamescreen.h"

#include <algorithm>

#include "ads/adMgr.h"
#include "dialogues/tutorial_arcticocean.h"
#include "dialogues/tutorial_heatwave.h"
#include "dialogues/type_overlay.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "frame/startup.h"
#include "frame/syncMgr.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/log.h"
#include "play/answerGroup.h"
#include "play/imageHolder.h"
#include "play/letterGroup.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

void print(const std::string& line) {
  plat::log::write(line);
}

int puzzleNumber(const PuzzleInfo& info) {
  return int(stripZeroesReturnNum(info.numberstring));
}

}  // namespace

// clean() runs here only when it has not already run, and only while the app exists, since the
// teardown needs the runtime and display that hang from it.
Gamescreen::~Gamescreen() {
  if (!cleaned_ && hasApp()) clean();
}

plat::Runtime& Gamescreen::rt() {
  return app().platform.runtime;
}

// Takes the id by reference and zeroes it even when the app is gone, so a second call on the same
// field does nothing.
void Gamescreen::cancelTimer(plat::TimerId& id) {
  if (id && hasApp()) rt().cancel(id);
  id = 0;
}

// Walks from the newest entry to the oldest, so the latest alert wins when several are up.
// isOpen() is asked because a listed id need not still be on screen.
plat::AlertId Gamescreen::openAlert() const {
  if (!hasApp()) return 0;
  for (auto it = alerts_.rbegin(); it != alerts_.rend(); ++it)
    if (app().sys.alerts.isOpen(*it)) return *it;
  return 0;
}

plat::AlertId Gamescreen::showAlert(const std::string& title, const std::string& text,
                                    std::vector<std::string> buttons, std::function<void(int)> onAnswer) {
  // The handler is built before show() returns the id, so both share this box: show() fills it,
  // and the handler later reads it to drop its own entry from alerts_.
  auto id = std::make_shared<plat::AlertId>(0);
  *id = app().sys.alerts.show(
      title, text, std::move(buttons),
      [this, id, onAnswer = std::move(onAnswer)](const plat::AlertEvent& e) {
        std::erase(alerts_, *id);
        // An alert that ends in any way other than a click reports 0 to the handler.
        if (onAnswer) onAnswer(e.action == "clicked" ? e.index : 0);
      },
      watch());
  if (*id) alerts_.push_back(*id);
  return *id;
}

// ---------------------------------------------------------------- building

void Gamescreen::create(plat::Group& view) {
  // Built in the centre mode whatever mode the caller left; its mode is put back at the end.
  const uienv::AnchorRestore mode("center");
  App& a = app();
  plat::Stage& st = a.platform.stage;
  auto* g = st.newGroup(&view);
  g->name = "gamescreen";
  group_ = g;
  buildBackground(*g);

  // The puzzle choice and the reading of its file.
  Choice c = choosePuzzle(true);
  // Reading comes before building. On failure built_ stays false, every part pointer stays null,
  // and the scene is not handed to the ad or sync manager.
  std::optional<PuzzleRecord> puzzle = readPuzzle(c.info);
  if (!puzzle) {
    keyListener_ =
        a.platform.input.addKeyListener([this](const plat::KeyEvent& e) { return onKeyEvent(e); }, watch());
    showPuzzleProblem(c.source);
    return;
  }
  // Set only after a successful read, so puzzleInfo and puzzleData always describe the same puzzle
  // here. buildParts() reads puzzleData and must come after.
  puzzleInfo = c.info;
  puzzleData = std::move(*puzzle);
  buildParts();
  built_ = true;

  // Start of play.
  if (c.restore) {
    if (restoreSavedGame(*c.restore, c.n)) {
      if (LetterGroup* b = letterGroup()) b->setUpButtonPop();
      setDelayToAlertForNeedHelp(needHelpDelayTime);
      // While the restore's timers run play is off; their last one switches it on with the shake.
      if (!restorePending()) setShakeListener(true);
    } else {
      print("COULD NOT RESTORE");
      // The save is wiped before leaving; otherwise the next entry could choose the same record
      // and fail again.
      wipeFailedSave(c.source, c.n);
      statusBarClickedBack();
    }
  } else {
    startOfPlayFresh();
  }

  if (!a.Constants->isApple)
    keyListener_ =
        a.platform.input.addKeyListener([this](const plat::KeyEvent& e) { return onKeyEvent(e); }, watch());
  if (a.adMgr) a.adMgr->setParentDisplayGroup(this);
  // A failed restore has already asked to leave by this point; the leaving_ test keeps a departing
  // scene from becoming the sync target.
  if (a.syncMgr && !leaving_) a.syncMgr->setActiveScreenObject(this);
  applyNotch();
  if (StatusBar* s = statusBar()) s->fitToVisibleArea();
}

void Gamescreen::buildBackground(plat::Group& into) {
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  plat::Stage& st = a.platform.stage;
  const bool notch = a.GBL->getString("iPhoneX") == "true";
  const Record& rec = C.game.at(notch ? "bggfx_iphoneX" : "bggfx");
  const float w = float(rec.num("width")), h = float(rec.num("height"));
  auto* bg = st.newImage(&into, rec.str("gfx"), w, h);
  bg->name = "game_background";
  bg->x = C.contentW / 2.f - float(C.centerOffsetX) + (notch ? 1.f : 0.f);
  bg->y = C.contentH / 2.f + (notch ? 114.f : 0.f);
  background_ = bg;
  // These are group units, before applyNotch() shrinks the group: 1252 * 0.82 is about 1027 on the
  // notch layout, close to the plain layout's 1024.
  const float bottom = notch ? 1252.f : 1024.f;
  auto* right = st.newLine(&into, 768, 0, 768, bottom);
  right->name = "game_edge_right";
  right->color = {0, 0, 0, 1};
  auto* low = st.newLine(&into, 0, bottom, 768, bottom);
  low->name = "game_edge_bottom";
  low->color = {0, 0, 0, 1};
  edgeRight_ = right;
  edgeBottom_ = low;
  bg->toBack();
}

void Gamescreen::buildParts() {
  App& a = app();
  plat::Group* g = group_.get();
  const std::string& type = puzzleData.PuzzleType;
  const BoardHostRef boardRef(this, watch());

  typeGroup_ = TypeOverlay::create(g, type, false, GameDialogueHostRef(this, watch()));
  if (TypeOverlay* t = typeGroup_.get()) t->toFront();

  {
    // The rows and the board are laid out by top-left corners.
    const uienv::AnchorRestore corners("topleft");
    answerGroup_ = AnswerGroup::create(g, puzzleData, boardRef, type);
    letterGroup_ = LetterGroup::create(g, puzzleData, boardRef);
  }

  // Created after the block above has closed, so the top-left anchor mode no longer applies to the
  // clue picture.
  imageGroup_ = ImageHolder::create(g, puzzleData, boardRef);
  // Behind every part; the background (an opaque picture here) stays behind it so the clue shows.
  if (ImageHolder* p = imageGroup_.get()) p->toBack();
  if (plat::Image* bg = background_.get()) bg->toBack();

  // The parts refer to one another, so they are linked only after all three have been created;
  // linking earlier would hand over null pointers.
  if (LetterGroup* b = letterGroup()) b->registerObjects(answerGroup(), imageGroup());
  if (AnswerGroup* r = answerGroup())
    r->registerObjects(AnswerBoardRef(letterGroup()), plat::Ref<plat::DisplayObject>(imageGroup()));
  if (ImageHolder* p = imageGroup()) p->registerObjects(letterGroup(), answerGroup());

  statusBar_ =
      StatusBar::create(g, StatusBarParent{[this] { statusBarClickedBack(); }, watch()}, "game", 0, type);
  if (StatusBar* s = statusBar()) {
    s->toFront();
    if (Button* b = s->backBtn.get()) b->name = "backbtn";
  }
  (void)a;
}

void Gamescreen::applyNotch() {
  App& a = app();
  if (a.GBL->getString("iPhoneX") != "true") return;
  plat::Group* g = group_.get();
  if (!g) return;
  const ConstantsHolder& C = *a.Constants;
  // The anchor is moved to the top left along with the scaling, so x and y below place the group's
  // corner and the content shrinks towards it.
  g->xScale = g->yScale = kNotchScale;
  g->anchorX = g->anchorY = 0;
  g->x = 42;
  g->y = a.platform.device.insetTop;
  const Record& bar = C.landing.at("statusbarpt_iphonex");
  const float w = float(bar.num("width")), h = float(bar.num("height")) / 2;
  auto* img = a.platform.stage.newImage(g, bar.str("gfx"), w, h);
  img->name = "game_bottombar";
  img->x = C.actualW / 2.f;
  // The bar is a child of the scaled group, so its position is in unscaled units. Off Apple, 1024
  // / 0.82 is about 1248.8; taking off half the bar's height puts the bottom edge of this
  // centre-anchored image there, which is 1024 below the group's top once scaled.
  img->y = C.isApple ? 1158.f : float(1024.0 / 0.82) - h / 2;
  bottomBar_ = img;
}

// ---------------------------------------------------------------- the puzzle choice

void Gamescreen::setSkippedKeys(bool playing, int n) {
  GlobalHolder& GBL = *app().GBL;
  GBL.set("playingSkippedPuzzle", playing);
  if (playing)
    GBL.set("activeSkippedPuzzle", n);
  else
    GBL.destroy("activeSkippedPuzzle");
  // The scene's own flag mirrors the global one, so the two must change together.
  playingSkipped = playing;
}

// A numbered save that loads replaces whatever c.restore held. When none loads, a main save chosen
// earlier stays in place along with its source.
void Gamescreen::applySkipListTest(Choice& c) {
  App& a = app();
  if (a.contentMgr->returnWhetherThisInSkippedList(c.n, "main")) {
    setSkippedKeys(true, c.n);
    if (a.saveObject->initializeSaveDataForSkippedPuzzle("main", Value(c.n))) {
      c.restore = a.saveObject->returnSavedQuillopData("main");
      c.source = SaveSource::Numbered;
    }
  } else {
    // Clears keys left by an earlier skipped puzzle; on entry choosePuzzle() trusts them before it
    // looks at anything else.
    setSkippedKeys(false, 0);
  }
}

// The first match wins: on entry the skipped puzzle, then the main save, then on entry the
// tutorial replay, then the next puzzle in order. For example, a main save at level 12 with 12 on
// the skip list and a loadable numbered save gives n = 12, restored from the numbered save.
Gamescreen::Choice Gamescreen::choosePuzzle(bool entry) {
  App& a = app();
  GlobalHolder& GBL = *a.GBL;
  ContentMgr& cm = *a.contentMgr;
  SaveGameMgr& so = *a.saveObject;
  Choice c;

  if (entry) {
    playingSkipped = GBL.getBool("playingSkippedPuzzle");
    if (playingSkipped) {
      c.n = int(GBL.getNumber("activeSkippedPuzzle"));
      c.info = cm.getDataThisLevelNum("main", c.n);
      if (so.initializeSaveDataForSkippedPuzzle("main", Value(c.n))) {
        c.restore = so.returnSavedQuillopData("main");
        c.source = SaveSource::Numbered;
      }
      GBL.set("replayingTutorial", false);
      return c;
    }
  }

  if (so.returnIfSavedGame("main")) {
    const plat::json::Json& slot = so.returnSavedQuillopData("main");
    c.n = int(plat::json::getNumber(slot, "levelnum").value_or(0));
    // This is a copy, so applySkipListTest() can load a numbered record under the same "main" tag
    // without changing it.
    c.restore = slot;
    c.source = SaveSource::Main;
    applySkipListTest(c);
    c.info = cm.getDataThisLevelNum("main", c.n);
    GBL.set("replayingTutorial", false);
    return c;
  }

  // Reached only when there is no main save, so a saved game takes precedence over a requested
  // replay and clears the flag.
  const bool replay = entry && GBL.getBool("replayingTutorial");
  if (replay) {
    c.info = cm.returnTutorialInfo();
  } else {
    c.info = cm.returnNextPuzzleData("main");
    GBL.set("replayingTutorial", false);
  }
  c.n = puzzleNumber(c.info);
  // Returns before the skip-list test, so an unusable record leaves the skipped-puzzle keys as
  // they were.
  if (c.info.indirectory == "BAD") return c;
  applySkipListTest(c);
  return c;
}

// Failure is only logged here; the caller decides what the player sees.
std::optional<PuzzleRecord> Gamescreen::readPuzzle(const PuzzleInfo& info) const {
  PuzzleLoad load = app().contentMgr->loadPuzzle(info);
  if (!load) {
    const std::string rule(40, '-');
    print(rule + "\nFile Open Failed " + load.reason + "\n  File:" + info.filename + "\n  Folder:\n" + rule);
    return std::nullopt;
  }
  return std::move(load.puzzle);
}

void Gamescreen::showPuzzleProblem(SaveSource source) {
  // Stops the pending need-help alert from coming up over this one.
  killNeedHelpAlertTimerIfExists();
  // The handler ignores the button index, so however the alert ends the scene leaves.
  showAlert(kProblemTitle, kProblemText, {"OK"}, [this](int) { leaveForLanding(); });
  if (source == SaveSource::Main) setAsideDamagedMainSave();
}

void Gamescreen::leaveForLanding() {
  statusBarClickedBack();
}

// ---------------------------------------------------------------- start of play

void Gamescreen::detectTutorial() {
  // The match is exact in count, order and case, so {"WAVE", "HEAT"} is no tutorial. Both flags
  // are assigned on every call, which clears those of the previous puzzle.
  const auto& ans = puzzleData.AnswerArray;
  heatWaveTutorial = ans == std::vector<std::string>{"HEAT", "WAVE"};
  arcticOceanTutorial = ans == std::vector<std::string>{"ARCTIC", "OCEAN"};
}

// Expects one of the two flags to be set: without the heat-wave flag it goes straight to the other
// tutorial.
void Gamescreen::startDetectedTutorial() {
  if (heatWaveTutorial)
    addHeatWaveTutorial();
  else
    addArcticOceanTutorial();
  if (LetterGroup* b = letterGroup()) b->possiblyStopMenuStarSpin();
}

// Only one wait exists at a time; starting another drops the earlier one and its function.
void Gamescreen::waitFramesThen(std::function<void()> fn) {
  stopFrameWait();
  frameCounter = 0;
  frameWait_ = rt().onFrame(
      [this, fn = std::move(fn)] {
        ++frameCounter;
        // Frames 1 to 9 are passed over. From frame 10 on, fn runs on the first frame with no
        // scene change in progress.
        if (frameCounter < kFramesBeforeStart || app().platform.scenes.isChanging()) return;
        // Stopped before fn runs, so a new wait started inside fn is not cancelled by this one.
        stopFrameWait();
        fn();
      },
      watch());
}

void Gamescreen::stopFrameWait() {
  if (frameWait_ && hasApp()) rt().removeFrameListener(frameWait_);
  frameWait_ = 0;
}

// Takes one of three paths: a tutorial, the alert for a type met for the first time, or ordinary
// play. The first two return before the shake listener and the need-help delay are set.
void Gamescreen::startOfPlayFresh() {
  App& a = app();
  const std::string& type = puzzleData.PuzzleType;
  if (LetterGroup* b = letterGroup()) b->setUpButtonPop();
  detectTutorial();
  if (heatWaveTutorial || arcticOceanTutorial) {
    waitFramesThen([this] { startDetectedTutorial(); });
    return;
  }
  if (a.prefObject->isFirstOfNewType(type)) {
    setAlertForNewPuzzleType();
    a.prefObject->setPref("lastPlayedPuzzleType", type);
    return;
  }
  setShakeListener(true);
  setDelayToPossiblyAlertForShake();
  a.Constants->gameStage = "game";
  const bool sameType = a.prefObject->sameTypeAsPrevious(type);
  // The definition opens only when the type has changed and the preference holds exactly true; an
  // unset or differently typed value falls to the need-help branch.
  if (!sameType && a.prefObject->getPref("showDefBeforeNewType") == Value(true)) {
    if (LetterGroup* b = letterGroup()) b->dontSetActiveAfterMove();
    waitFramesThen([this] {
      // The overlay is looked up when the wait ends rather than captured, so an overlay gone by
      // then is simply passed over.
      if (TypeOverlay* t = typeOverlay()) t->remoteDisplayDefinition(true);
    });
  } else {
    setDelayToAlertForNeedHelp(needHelpDelayTime);
  }
}

// The counterpart of startOfPlayFresh() for a scene already on screen: a tutorial starts without
// the frame wait, and play is switched on through toggleGameAndButtons().
void Gamescreen::startOfPlayNext() {
  App& a = app();
  const std::string& type = puzzleData.PuzzleType;
  detectTutorial();
  if (heatWaveTutorial || arcticOceanTutorial) {
    startDetectedTutorial();
    return;
  }
  refreshStatusDisplay();
  if (a.prefObject->isFirstOfNewType(type)) {
    setAlertForNewPuzzleType();
    a.prefObject->setPref("lastPlayedPuzzleType", type);
    return;
  }
  toggleGameAndButtons(true);
  setShakeListener(true);
  setDelayToPossiblyAlertForShake();
  a.Constants->gameStage = "game";
  const bool sameType = a.prefObject->sameTypeAsPrevious(type);
  if (!sameType && a.prefObject->getPref("showDefBeforeNewType") == Value(true)) {
    waitFramesThen([this] {
      if (TypeOverlay* t = typeOverlay()) t->remoteDisplayDefinition(true);
    });
  } else {
    // Uses the fixed 240000 ms, four minutes, whatever needHelpDelayTime holds.
    setDelayToAlertForNeedHelp(kNeedHelpStartMs);
  }
}

// ---------------------------------------------------------------- switches and the registry

void Gamescreen::toggleGameAndButtons(bool on) {
  // Each part is tested on its own because any of them may be absent, as after a puzzle that could
  // not be read.
  LetterGroup* b = letterGroup();
  AnswerGroup* r = answerGroup();
  StatusBar* s = statusBar();
  ImageHolder* p = imageGroup();
  if (on) {
    if (b) b->toggleButtons(true);
    if (r) r->setActive();
    if (s) s->toggleButtons(true);
    // While a tutorial types on the board a shake must not scramble its tiles.
    setShakeListener(!(tutorial() && (heatWaveTutorial || arcticOceanTutorial)));
    if (p) p->setActive();
    // Switching play on also ends any shake state still marked as running.
    nowShaking = false;
  } else {
    if (b) b->toggleButtons(false);
    if (r) r->setInActive();
    if (s) s->toggleButtons(false);
    if (p) p->setInActive();
    setShakeListener(false);
  }
}

void Gamescreen::toggleOnlyBackButton(bool on) {
  if (StatusBar* s = statusBar()) s->toggleBackButtonOnly(on);
}

void Gamescreen::refreshStatusDisplay() {
  if (StatusBar* s = statusBar()) s->displayInfo();
}

void Gamescreen::removeMajorDialogueFromList(const std::string& name) {
  registry.removeMajorDialogueFromList(name);
}

TypeOverlay* Gamescreen::typeOverlay() {
  return typeGroup_.get();
}

void Gamescreen::setTypeButtonActive(bool on) {
  TypeOverlay* t = typeOverlay();
  if (!t) return;
  if (Button* b = t->typeBtn.get()) on ? b->setActive() : b->setInactive();
}

}  // namespace qp
