/*
 * Runs AdColony ads for the ad manager: a start leads to an "init" event, which lists the network
 * and begins loading, and later events drive reloads and rewards. What is on screen is tracked in
 * the shared word mgr.adShowing, which the show calls set and the listener reads back. Delayed
 * loads empty the slot, count themselves and load again, so each failure can lead to one more try
 * until the cap.
 */
#include "ads/adAdColony.h"

#include <algorithm>

#include "ads/adMgr.h"

namespace qp {

namespace {
constexpr const char* kPuzzleEnd = "PuzzleEnd";
constexpr const char* kRewarded = "Rewarded";
const plat::AdSettings kVideoPopups{{"prePopup", "true"}, {"postPopup", "false"}};
}  // namespace

void AdColonyAdapter::initAdColony(const std::string& code) {
  mgr.activeNetwork = code;
  // The pending flag stops a second start while the first is unanswered; only the "init" event
  // clears it.
  if (simulator() || isListed() || adColonyInitPending) return;
  adColonyInitPending = true;
  startClient();
}

void AdColonyAdapter::show(const std::string& code) {
  if (code == "adcinterstitial") showAdColonyInterstitial();
  if (code == "adcvideo") showAdColonyVideo();
}

void AdColonyAdapter::hide(const std::string& code) {
  if (code == "adcinterstitial") hideAdColonyInterstitial();
  if (code == "adcvideo") hideAdColonyVideo();
}

// The state word is set before the loaded test; a show starts the kind's count of loads again.
void AdColonyAdapter::showAdColonyInterstitial() {
  mgr.adShowing = "adcInterstitial";
  if (showElseLoadAndSwitch("adcInterstitial", "interstitial", kPuzzleEnd))
    adColonyLoadInterstitialCounter = 0;
}

void AdColonyAdapter::showAdColonyVideo() {
  mgr.adShowing = "adcVideo";
  if (showElseLoadAndSwitch("adcVideo", "rewardedVideo", kRewarded)) adColonyLoadVideoCounter = 0;
}

void AdColonyAdapter::hideAdColonyInterstitial() {
  // The state word stays; the ad itself is not left over the next screen.
  if (client() && client()->isVisible()) client()->hide("interstitial");
}

void AdColonyAdapter::hideAdColonyVideo() {
  mgr.adShowing = "none";
}

void AdColonyAdapter::adColonyListener(const plat::AdEvent& e) {
  if (e.phase == "init") {
    list();
    adColonyInitPending = false;
    // Both counts start at 1, but only the interstitial loads here. Its failures then bring loads
    // 2, 3, 4 and 5, and a failure at 5 schedules nothing. The first video load already makes its
    // count 2, so that chain has four loads.
    adColonyLoadInterstitialCounter = adColonyLoadVideoCounter = 1;
    load("interstitial", kPuzzleEnd);
    const AdOrder& v = mgr.videoOrder;
    if (std::find(v.begin(), v.end(), "adcvideo") != v.end())
      schedule("rewardedVideo", 35000, &AdColonyAdapter::loadAdColonyVideoAfterDelay);
  } else if (e.phase == "failed" && e.response == "loadFailed") {
    if (e.type == "rewardedVideo" && adColonyLoadVideoCounter < kLoadCap)
      schedule("rewardedVideo", 70000, &AdColonyAdapter::loadAdColonyVideoAfterDelay);
    if (e.type == "interstitial" && adColonyLoadInterstitialCounter < kLoadCap)
      schedule("interstitial", 60000, &AdColonyAdapter::loadAdColonyAfterDelay);
  } else if (e.phase == "displayed") {
    resetErrors();
    displayed(e.type, e.type == "rewardedVideo" ? "adcvideo" : "adcinterstitial");
  } else if (e.phase == "reward") {
    schedule("rewardedVideo", 10000, &AdColonyAdapter::loadAdColonyVideoAfterDelay);
    resetErrors();
    if (mgr.adShowing == "adcVideo" && videoStyle()) reward();
  } else if (e.phase == "closed") {
    // The state word decides which kind reloads, not the event's type. After hideAdColonyVideo the
    // word is "none", so a later close schedules nothing.
    if (mgr.adShowing == "adcVideo")
      schedule("rewardedVideo", 10000, &AdColonyAdapter::loadAdColonyVideoAfterDelay);
    else if (mgr.adShowing == "adcInterstitial")
      schedule("interstitial", 10000, &AdColonyAdapter::loadAdColonyAfterDelay);
  }
}

void AdColonyAdapter::loadAdColonyAfterDelay() {
  emptySlot("interstitial");
  ++adColonyLoadInterstitialCounter;
  load("interstitial", kPuzzleEnd);
}

void AdColonyAdapter::loadAdColonyVideoAfterDelay() {
  emptySlot("rewardedVideo");
  ++adColonyLoadVideoCounter;
  load("rewardedVideo", kRewarded, kVideoPopups);
}

}  // namespace qp
