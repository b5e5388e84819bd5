// The game scene's skip flow, the end of a puzzle, the next puzzle in the same scene, the
// last-level alert and the tutorials' hooks.
#include "ads/adMgr.h"
#include "dialogues/di_endgame.h"
#include "dialogues/di_iconalert.h"
#include "dialogues/di_tobrinhint.h"
#include "dialogues/tutorial_arcticocean.h"
#include "dialogues/tutorial_heatwave.h"
#include "dialogues/type_overlay.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "frame/notificationMgr.h"
#include "frame/saveGameMgr.h"
#include "frame/soundMgr.h"
#include "frame/startup.h"
#include "frame/syncMgr.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/apps.h"
#include "platform/system/log.h"
#include "play/answerGroup.h"
#include "play/gamescreen.h"
#include "play/imageHolder.h"
#include "play/letterGroup.h"
#include "ui/statusBar.h"

namespace qp {

namespace {

void sound(const char* name) {
  if (hasApp() && app().sounds) app().sounds->play(name);
}

int numberOf(const std::optional<PuzzleInfo>& info) {
  return info ? int(stripZeroesReturnNum(info->numberstring)) : 0;
}

// True when the puzzle is the content manager's next puzzle in order: only such a puzzle moves the
// level record on (a replay of the tutorial, or a skipped puzzle solved out of order, does not).
bool isNextInOrder(const std::optional<PuzzleInfo>& info) {
  if (!info) return false;
  const PuzzleInfo next = app().contentMgr->returnNextPuzzleData("main");
  return next.indirectory != "BAD" && next.numberstring == info->numberstring;
}

// The coins a solve earns: the level's, a fixed 2 on a tutorial replay. Credited with the solve's
// own store write; the end-of-puzzle dialogue only shows them.
int coinsOfThisSolve(int level) {
  return app().GBL->getBool("replayingTutorial") ? 2 : ContentMgr::returnCoinsThisLevel(level).coins;
}

}  // namespace

// ---------------------------------------------------------------- skip alert

IconAlertContent Gamescreen::skipAlertContent(int n, const std::vector<int>& skipList) {
  IconAlertContent c;
  const int q = int(skipList.size());
  const bool inList = std::find(skipList.begin(), skipList.end(), n) != skipList.end();
  const std::string confirm = "Please confirm that you\nwish to skip this puzzle and\nsolve it later.\n\n";
  std::string title, text, sound = "gliphup1";
  if (inList) {
    title = "SKIP THIS AGAIN?";
    text =
        "This is a puzzle that\nyou skipped previously.\n\nThe number of \"skipped\" puzzles in your list (" +
        std::to_string(q) + ")\nwill not be changed.";
    c.buttons = {{"SKIP AGAIN", "again_skip"}, {"CANCEL", "no_skip"}};
  } else if (q == 0 || q == 1) {
    title = "SKIP THIS PUZZLE?";
    text = confirm + "Players may have three \"skipped\" puzzles. This will be\nyour " +
           (q == 0 ? "first" : "second") + " of three.";
    c.buttons = {{"YES - SKIP", "yes_skip"}, {"CANCEL", "no_skip"}};
  } else if (q == 2) {
    title = "SKIP THIS PUZZLE?";
    text =
        "Please confirm that you\nwish to skip this puzzle.\n\nYou presently have two \"skipped\" puzzles. "
        "Once "
        "you have three, you must solve a previously skipped puzzle before you may skip again.";
    c.buttons = {{"YES - SKIP", "yes_skip"}, {"CANCEL", "no_skip"}};
  } else {
    title = "3 SKIPPED PUZZLES!";
    auto at = [&](int i) { return i < q ? std::to_string(skipList[size_t(i)]) : std::string("?"); };
    text = "You have the maximum number of three \"skipped\" puzzles: #" + at(0) + ", #" + at(1) + " and #" +
           at(2) +
           ".\n\nSolve one of those three. Then, after solving that one, you may return and skip the "
           "present puzzle.";
    c.buttons = {{"SOLVE ONE", "view_skipped"}, {"CANCEL", "no_skip"}};
    sound = "badoomph";
  }
  c.title = {{title, Value(40)}};
  c.text = {text};
  c.sound = {sound};
  return c;
}

void Gamescreen::showSkippingIconAlert() {
  App& a = app();
  const int n = numberOf(puzzleInfo);
  IconAlertContent content = skipAlertContent(n, a.contentMgr->returnSkippedPuzzles("main"));
  // Every other dialogue goes; the host's hint panel, paid for, stays for a cancel.
  std::vector<std::string> open = registry.openList();
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (*it != "tobrinhint") registry.removeMajorDialogueFromList(*it);
  killNeedHelpAlertTimerIfExists();
  toggleGameAndButtons(false);
  auto* alert =
      DiIconalert::create(makeName("skipping_"), DialogueHostRef(static_cast<DialogueHost*>(this), watch()),
                          std::move(content), true, true);
  registry.open(alert, true);
}

void Gamescreen::tappedIconAlertButton(const std::string& name, const std::string& /*label*/,
                                       const std::string& id) {
  if (Dialogue* d = registry.find(name)) d->beginTransition("out", true);
  App& a = app();
  const int n = numberOf(puzzleInfo);
  if (id == "yes_skip") {
    // The numbered save first (unused until the puzzle is listed), then one record write that
    // lists it and moves the last played level on, then the count, then the main save wiped: a
    // stop at any point leaves the skip whole or not begun, and the start mends the count or
    // drops a main save of a puzzle already counted.
    firstSaveOfSpecificSkipPuzzle("#1", true, n);
    const bool listed = !a.GBL->getBool("replayingTutorial") && isNextInOrder(puzzleInfo)
                            ? a.contentMgr->recordLevelSkipped(puzzleInfo->numberstring)
                            : a.contentMgr->newSkippedPuzzle(n, "main");
    if (listed) {
      if (a.syncMgr) a.syncMgr->setCloudSkippedList();
      a.saveObject->wipeSavedQuillopGame("main");
    }
    sound("nice2");
    a.saveObject->performInitialLogic();
    if (continueNextLevel()) refreshStatusDisplay();
  } else if (id == "again_skip") {
    firstSaveOfSpecificSkipPuzzle("#1", true, n);
    a.saveObject->performInitialLogic();
    sound("nice2");
    if (isNextInOrder(puzzleInfo))
      skipToNextPuzzle();
    else if (continueNextLevel())
      refreshStatusDisplay();
  } else if (id == "view_skipped") {
    sound("pop2");
    a.Constants->gameStage = "skippedscreen";
    if (a.syncMgr) a.syncMgr->setActiveScreenObject(nullptr);
    leaving_ = true;
    if (!a.platform.scenes.gotoScene("di_skipping", "crossfade")) {
      leaving_ = false;
      plat::log::write("PROBLEM gamescreen: no scene di_skipping");
      statusBarClickedBack();
      return;
    }
  } else if (id == "no_skip") {
    sound("pop1");
    toggleGameAndButtons(true);
    setDelayToAlertForNeedHelp(needHelpDelayTime);
  }
}

void Gamescreen::skipToNextPuzzle() {
  App& a = app();
  if (!a.GBL->getBool("replayingTutorial") && isNextInOrder(puzzleInfo))
    a.contentMgr->recordLevelCompleted("main", puzzleInfo->numberstring);
  a.saveObject->performInitialLogic();
  // No end-of-puzzle dialogue redraws the bar after a skip, and a tutorial's start does not.
  if (continueNextLevel()) refreshStatusDisplay();
}

// ---------------------------------------------------------------- end of puzzle

void Gamescreen::playerCompletedLevel() {
  App& a = app();
  ContentMgr& cm = *a.contentMgr;
  SaveGameMgr& so = *a.saveObject;
  killNeedHelpAlertTimerIfExists();
  so.performInitialLogic();
  const int n = numberOf(puzzleInfo);
  const bool replaying = a.GBL->getBool("replayingTutorial");
  const int coins = coinsOfThisSolve(puzzleInfo ? puzzleInfo->levelnumber : 0);
  // The solve is committed by one counter write (count and coins together; the coins alone for a
  // puzzle out of order, with the mark of a listed one that the start uses to finish taking it off
  // the list); the saves are wiped only after it, so a stop or a failed write before it leaves the
  // puzzle to be solved again, never counted twice.
  const bool inSkipList = cm.returnWhetherThisInSkippedList(n, "main");
  const bool inOrder = !replaying && isNextInOrder(puzzleInfo);
  const bool committed = inOrder      ? cm.recordLevelSolved(puzzleInfo->numberstring, coins)
                         : inSkipList ? cm.recordSkippedSolved(n, coins)
                                      : cm.incrementMainLevelsCompleted(0, coins);
  if (!committed) {
    plat::log::write("PROBLEM gamescreen: the solve of " + std::to_string(n) + " could not be stored");
  } else if (inSkipList) {
    // The solve's own writes took it off the list.
    if (a.syncMgr) a.syncMgr->setCloudSkippedList();
    so.wipeSavedSkippedGame("main", Value(n));
    // A main save of this same puzzle would bring it back to be solved again.
    if (so.returnIfSavedGame("main") &&
        int(plat::json::getNumber(so.returnSavedQuillopData("main"), "levelnum").value_or(-1)) == n)
      so.wipeOneGameSaveData("main");
  } else {
    so.wipeOneGameSaveData("main");
  }
  toggleGameAndButtons(false);
  a.Constants->gameStage = "gameend";
  if (playingSkipped) setSkippedKeys(false, 0);
  if (heatWaveTutorial && tutorial()) {
    if (auto* t = dynamic_cast<TutorialHeatwave*>(tutorial())) {
      t->heatWaveCompletedLastScreen();
      return;
    }
  }
  showEndLevelDialogue();
}

void Gamescreen::showEndLevelDialogue() {
  App& a = app();
  registry.instantRemoveAllDialogues();
  killTobrinPeekingIfExists();
  killNeedHelpAlertTimerIfExists();
  isGameEnd = true;
  a.Constants->gameStage = "gameend";
  static const std::vector<std::string> titles{"AWESOME!",  "FANTASTIC!",   "SUPERB!",   "TERRIFIC!",
                                               "FABULOUS!", "OUTSTANDING!", "MARVELOUS!"};
  static const std::vector<std::string> subtitles{"You figured it out.", "You solved the puzzle.",
                                                  "You are correct.",    "Your answer is correct.",
                                                  "Nicely solved.",      "Excellent thinking."};
  static const std::vector<std::string> tutTitles{"DONE!", "THANK YOU!"};
  static const std::vector<std::string> tutSubtitles{"That's how you play.", "Answers are quillop!"};
  const auto& T = heatWaveTutorial ? tutTitles : titles;
  const auto& S = heatWaveTutorial ? tutSubtitles : subtitles;
  plat::Random& rnd = rt().random();
  std::string title = T[size_t(rnd.range(1, int(T.size())) - 1)];
  for (char& ch : title) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  const std::string subtitle = S[size_t(rnd.range(1, int(S.size())) - 1)];
  const int level = puzzleInfo ? puzzleInfo->levelnumber : 0;
  EndgameParams params{
      title, subtitle, puzzleData.AnswerArray, level, puzzleData.PuzzleType, coinsOfThisSolve(level)};
  auto* d = DiEndgame::create(makeName("gameend_"), GameDialogueHostRef(this, watch()), std::move(params),
                              statusBar());
  if (StatusBar* s = statusBar()) s->toFront();
  if (a.notificationMgr) a.notificationMgr->puzzleEndSetNotifications(level);
  registry.open(d, true);
  if (StatusBar* s = statusBar()) s->toFront();
}

// ---------------------------------------------------------------- next puzzle

bool Gamescreen::clickedContinueNextLevel(DiEndgame& /*caller*/) {
  return continueNextLevel();
}

// With every level done the "* LAST LEVEL *" alert ends the run of puzzles, unless a main save is
// held: that saved puzzle is played instead (it is still unsolved, and the alert would hide it).
bool Gamescreen::continueNextLevel() {
  App& a = app();
  needHelpDelayTime = kNeedHelpStartMs;
  Choice c = choosePuzzle(false);

  if (c.source != SaveSource::Main && c.info.completedlevels && *c.info.completedlevels >= c.info.qtylevels &&
      c.info.qtylevels > 0) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", *c.info.completedlevels);
    if (a.flurry) a.flurry->logThis(std::string("DidLastPuzzle_") + buf);
    if (a.notificationMgr) a.notificationMgr->deleteAllNotificationsData();
    showLastLevelAlert();
    return false;
  }

  std::optional<PuzzleRecord> puzzle = readPuzzle(c.info);
  if (!puzzle) {
    showPuzzleProblem(c.source);
    return false;
  }

  // resetNewGame of the scene.
  stopFrameWait();
  for (auto& t : restoreTimers_) cancelTimer(t);
  cancelTimer(shakeReminderTimer_);
  killNewTypeAlertTimerIfExists();
  killTobrinPeekingIfExists();
  if (registry.find("tobrinhint")) removeMajorDialogueFromList("tobrinhint");
  killTutorialObject();
  lettersNowColored = tobrinHintShowing = isGameEnd = false;
  heatWaveTutorial = arcticOceanTutorial = false;
  puzzleInfo = c.info;
  puzzleData = std::move(*puzzle);
  const std::string& type = puzzleData.PuzzleType;
  if (a.adMgr) a.adMgr->setParentDisplayGroup(this);
  if (StatusBar* s = statusBar()) s->changePuzzleType(type);
  if (TypeOverlay* t = typeOverlay()) t->changePuzzleType(type);
  if (LetterGroup* b = letterGroup()) b->resetNewGame(puzzleData);
  if (AnswerGroup* r = answerGroup()) r->resetNewGame(puzzleData, type);
  if (ImageHolder* p = imageGroup()) p->resetNewGame(puzzleData);

  if (c.restore) {
    if (!restoreSavedGame(*c.restore, c.n, [this] { startOfPlayNext(); })) {
      // A save that does not fit its puzzle goes, and the puzzle starts fresh.
      plat::log::write("COULD NOT RESTORE");
      wipeFailedSave(c.source, c.n);
      if (LetterGroup* b = letterGroup()) b->resetNewGame(puzzleData);
      if (AnswerGroup* r = answerGroup()) r->resetNewGame(puzzleData, type);
      startOfPlayNext();
    } else if (!restorePending()) {
      startOfPlayNext();
    }
  } else {
    startOfPlayNext();
  }
  return true;
}

void Gamescreen::showLastLevelAlert() {
  App& a = app();
  sound("twotones1");
  const int qty = puzzleInfo ? puzzleInfo->qtylevels : a.contentMgr->returnMainLevelsCompleted().qtylevels;
  const std::string text =
      "You just completed the last level presently in the game (#" + std::to_string(qty) +
      ").\nFuture updates of the game will contain new levels and we plan to update this "
      "game frequently. Thanks for playing!";
  showAlert("* LAST LEVEL *", text, {"BACK TO MAIN", "CHECK UPDATE"}, [this](int k) {
    sound("twotones1");
    if (k == 2) {
      App& a = app();
      const ConstantsHolder& C = *a.Constants;
      if (a.platform.device.simulator) {
        plat::log::write("SHOW POP UP TO UPDATE APP WOULD HAPPEN HERE");
      } else {
        plat::StorePageRequest req;
        req.appleId = C.appleProductID;
        req.androidPackage = C.isAmazonKindle ? C.amazonPackageName : C.androidPackageName;
        req.supportedStores = {"google", "samsung", "amazon"};
        a.sys.apps.showStorePage(req);
      }
    }
    statusBarClickedBack();
  });
}

// ---------------------------------------------------------------- tutorials

void Gamescreen::addHeatWaveTutorial() {
  killTutorialObject();
  tutorial_ = TutorialHeatwave::create(group_.get(), GameDialogueHostRef(this, watch()));
  app().Constants->gameStage = "tutorial";
}

void Gamescreen::addArcticOceanTutorial() {
  killTutorialObject();
  tutorial_ = TutorialArcticocean::create(group_.get(), GameDialogueHostRef(this, watch()));
  app().Constants->gameStage = "tutorial";
}

void Gamescreen::makeWordHeat(Handcursor* cursor) {
  if (LetterGroup* b = letterGroup()) b->makeWordHeat(cursor);
}

void Gamescreen::makeWordWave() {
  if (LetterGroup* b = letterGroup()) b->makeWordWave();
}

void Gamescreen::makeWordArctic(Handcursor* cursor) {
  if (LetterGroup* b = letterGroup()) b->makeWordArctic(cursor);
}

void Gamescreen::wordHeatCompleted() {
  if (auto* t = dynamic_cast<TutorialHeatwave*>(tutorial())) t->wordHeatCompleted();
}

void Gamescreen::wordWaveCompleted() {
  sound("success1");
}

void Gamescreen::wordArcticCompleted() {
  if (auto* t = dynamic_cast<TutorialArcticocean*>(tutorial())) t->wordArcticCompleted();
  arcticOceanTutorial = false;
  setShakeListener(true);
  app().Constants->gameStage = "game";
}

void Gamescreen::endTutorialShowGameEnd() {
  killTutorialObject();
  showEndLevelDialogue();
  heatWaveTutorial = false;
}

void Gamescreen::killTutorialObject() {
  if (TutorialStage* t = tutorial()) {
    t->remove();
    t->removeSelf();
  }
  tutorial_.reset();
}

}  // namespace qp
