// The finished-levels replay: the alert chain Play opens when every level is done, and the two
// resets it leads to.
#include <cmath>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/notificationMgr.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "frame/syncMgr.h"
#include "menus/landingscreen.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/apps.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"
#include "ui/statusBar.h"
#include "ui/uiEnv.h"

namespace qp {

// Offers level 1 plus the levels one third and two thirds of the way through q, by integer
// division: q = 90 gives 1, 30, 60, while q = 4 gives 1, 2 because 4 / 3 is 1 and is dropped. The
// list ascends and is never empty, even for q = 0, and the button numbers in the level alert
// depend on its order.
std::vector<int> replayLevelsFor(int q) {
  std::vector<int> out{1};
  // A level below 2 would record level 0 or less as the last one played: level 1 covers it.
  for (int n : {q / 3, 2 * q / 3})
    if (n >= 2 && n != out.back()) out.push_back(n);
  return out;
}

// Without a content manager the count is 0, for which replayLevelsFor still offers level 1.
int Landingscreen::qtyLevelsNow() {
  App& a = app();
  return a.contentMgr ? a.contentMgr->returnNextPuzzleData(ContentMgr::kMainType).qtylevels : 0;
}

// Runs one step of the chain after kReplayStepMs. At most one step is pending: a new call cancels
// the one still waiting.
void Landingscreen::later(void (Landingscreen::*step)()) {
  App& a = app();
  if (replayStep_) a.platform.runtime.cancel(replayStep_);
  replayStep_ = a.platform.runtime.after(
      kReplayStepMs,
      [this, step] {
        // Cleared before the step runs, because a step that calls later() itself stores a new id
        // here, and clearing afterwards would lose it.
        replayStep_ = 0;
        (this->*step)();
      },
      watch());
}

// True lets play go on. When the completed count equals the number of levels, it opens the first
// alert of the chain and returns false. A missing completed count is read as 0.
bool Landingscreen::okToPlayNotAtLast() {
  App& a = app();
  if (!a.contentMgr) return true;
  const PuzzleInfo info = a.contentMgr->returnNextPuzzleData(ContentMgr::kMainType);
  if (info.completedlevels.value_or(0) != info.qtylevels) return true;
  a.notificationMgr->deleteAllNotificationsData();
  alertAllLevelsCompleted(info.qtylevels);
  return false;
}

void Landingscreen::alertAllLevelsCompleted(int q) {
  uienv::playSound("twotones1");
  app().sys.alerts.show(
      "ALL LEVELS DONE!",
      "You have completed all present levels (" + std::to_string(q) +
          ").\nFuture updates will contain new levels. We plan to update frequently. Check for the update "
          "now if "
          "you wish. Thanks for playing!",
      {"DO NOTHING", "REPLAY LEVELS", "CHECK UPDATE"},
      [this](const plat::AlertEvent& e) { alertAllLevelsActions(e); }, watch());
}

// Button indexes count from 1 in the order of the labels: 1 does nothing, 2 goes on to the
// confirmation, 3 opens the store page. An event other than a click ends the chain here.
void Landingscreen::alertAllLevelsActions(const plat::AlertEvent& e) {
  if (e.action != "clicked") return;
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  if (e.index == 1) {
    uienv::playSound("hollow");
  } else if (e.index == 2) {
    uienv::playSound("gliphup1");
    // The next alert opens from a timer, after this handler has returned, and not from inside the
    // answer to the current one.
    later(&Landingscreen::alertConfirmReset);
  } else if (e.index == 3) {
    uienv::playSound("hollow");
    if (C.environment == "simulator") {
      plat::log::write("CHECK UPDATE: no store page in the simulator");
      return;
    }
    plat::StorePageRequest req;
    req.appleId = C.appleProductID;
    req.androidPackage = C.isAmazonKindle ? C.amazonPackageName : C.androidPackageName;
    req.supportedStores = {"google", "samsung", "amazon"};
    a.sys.apps.showStorePage(req);
  }
}

void Landingscreen::alertConfirmReset() {
  app().sys.alerts.show(
      "CONFIRM REPLAY!",
      "Are you REALLY CERTAIN about jumping back to a lower level???\nYou'll need to play forward "
      "through many puzzles to get to future update puzzles! This cannot be un-done.",
      {"LOWER LEVEL", "DON'T REPLAY"}, [this](const plat::AlertEvent& e) { answerResetQuestion(e); },
      watch());
}

// Only the first button goes on. The second button, or an alert closed without a click, ends the
// chain with nothing changed.
void Landingscreen::answerResetQuestion(const plat::AlertEvent& e) {
  if (e.action != "clicked" || e.index != 1) return;
  uienv::playSound("gliphup1");
  later(&Landingscreen::alertPickNewLevel);
}

// The refusal is added last, so button i stands for the level at position i - 1 and the index just
// past the levels means no replay. With 90 levels the buttons are 1, 30, 60 and then the refusal
// as button 4.
void Landingscreen::alertPickNewLevel() {
  std::vector<std::string> buttons;
  for (int n : replayLevelsFor(qtyLevelsNow())) buttons.push_back("REPLAY AT LEVEL #" + std::to_string(n));
  buttons.push_back("NO REPLAY");
  app().sys.alerts.show(
      "CHOOSE REPLAY LEVEL!", "Choose level now.", std::move(buttons),
      [this](const plat::AlertEvent& e) { chooseResetLevel(e); }, watch());
}

void Landingscreen::chooseResetLevel(const plat::AlertEvent& e) {
  if (e.action != "clicked") return;
  // The same levels as the buttons, from a fresh count.
  const std::vector<int> levels = replayLevelsFor(qtyLevelsNow());
  if (e.index < 1 || e.index > int(levels.size())) return;  // "NO REPLAY"
  uienv::playSound("gliphup1");
  // With 90 levels, button 3 reads position 2, which is level 60. The range check above keeps this
  // index inside the list.
  const int n = levels[std::size_t(e.index - 1)];
  if (n <= 1)
    resetToPuzzleNumberOne();
  else
    resetToThisPuzzleNumber(n);
}

// A missing content manager skips only its own step here: the preferences and the saved game are
// still reset. The push to the sync manager follows the local resets.
void Landingscreen::resetToPuzzleNumberOne() {
  App& a = app();
  a.prefObject->resetToFirstPuzzleVariables();
  if (a.contentMgr) a.contentMgr->resetToFirstPuzzle();
  a.saveObject->wipeOneGameSaveData(ContentMgr::kMainType);
  if (a.syncMgr) a.syncMgr->pushResetState();
  refreshStatusDisplay();
}

// Makes n the next level by recording n - 1 as the last one completed: n = 30 records "00029" and
// sets the counter to 29. Level 1 has no level before it to record, so it takes the other reset.
void Landingscreen::resetToThisPuzzleNumber(int n) {
  if (n <= 1) {
    resetToPuzzleNumberOne();
    return;
  }
  App& a = app();
  // Leaves before anything is changed, so the saved game and the preferences stay as they were.
  if (!a.contentMgr) return;
  // Read before the level is recorded and handed back with the new counter, so the coin total is
  // carried over the jump.
  const int coins = a.contentMgr->returnMainLevelsCompleted().coins;
  a.contentMgr->recordLevelCompleted(ContentMgr::kMainType, padLeadCharacters("0", 5, n - 1));
  a.contentMgr->writeMainLevelCounter(n - 1, coins);
  a.saveObject->wipeOneGameSaveData(ContentMgr::kMainType);
  refreshStatusDisplay();
  // These three take n, the level to be played next, and not the completed level n - 1 used above.
  a.prefObject->setNewTobrinAppearGameEnd(n);
  a.prefObject->setNewRateGameAppear(n);
  a.prefObject->setNewVideoButtonLevel(n);
  if (a.syncMgr) a.syncMgr->pushResetState();
}

}  // namespace qp
