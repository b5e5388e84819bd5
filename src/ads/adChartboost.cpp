/*
 * Runs Chartboost interstitials and rewarded videos, each bound to one named location. Shows use
 * an ad that is already loaded; otherwise they ask for a load and switch to another network. The
 * delayed loads count themselves and pause the chain at a cap, and a flag lets the listener tell a
 * failed background load from one the player should hear about.
 */
#include "ads/adChartboost.h"

#include "ads/adMgr.h"

namespace qp {

namespace {
constexpr const char* kLevelComplete = "Level Complete";
constexpr const char* kIapStore = "IAP Store";
}  // namespace

void ChartboostAdapter::initChartboost(const std::string& code) {
  // Checked before the active network is changed, so an offline start leaves the manager as it
  // was.
  if (!mgr.checkInternetAccessible()) return;  // tried again at the next request
  mgr.activeNetwork = code;
  if (simulator() || isListed()) return;
  list();
  cbID = setting("appId");
  cbSig = setting("appSignature");
  startClient();
}

void ChartboostAdapter::show(const std::string& code) {
  if (code == "cboostinterstitial") showChartboostInterstitial();
  if (code == "cboostvideo") showChartboostVideo();
}

void ChartboostAdapter::showChartboostInterstitial() {
  if (!mgr.checkInternetAccessible()) return switchNetwork("no connection");
  if (!client()) return;
  if (loaded("interstitial", kLevelComplete)) {
    mgr.adShowing = "cBoostInterstitial";
    showAd("interstitial", kLevelComplete);
    return;
  }
  schedule("interstitial", 3000, &ChartboostAdapter::loadChartBoostInterstitialAfterDelay, true);
  switchNetwork("no interstitial loaded");
}

void ChartboostAdapter::showChartboostVideo() {
  if (!mgr.checkInternetAccessible()) {
    mgr.noInternetAlert("chartboost");
    return;
  }
  if (!client()) return;
  if (loaded("rewardedVideo", kIapStore)) {
    mgr.adShowing = "cBoostVideo";
    showAd("rewardedVideo", kIapStore);
    return;
  }
  loadChartBoostVideoAfterDelay();
  switchNetwork("no video loaded");
}

void ChartboostAdapter::hideChartboost(const std::string&) {
  // The state word stays.
  if (client() && client()->isVisible()) client()->hide();
}

void ChartboostAdapter::chartBoostListener(const plat::AdEvent& e) {
  const std::string& p = e.phase;
  if (p.empty()) return;
  if (p == "failed") {
    if (e.response == "INTERNET_UNAVAILABLE") return;
    if (e.type == "rewardedVideo") {
      // Each counted load sets this flag, and its first failure clears it and retries quietly
      // after 45 s. The player is alerted only when a failure arrives with the flag already clear.
      if (chartBoostInitialVideoLoad) {
        chartBoostInitialVideoLoad = false;
        schedule("rewardedVideo", 45000, &ChartboostAdapter::loadChartBoostVideoAfterDelay);
      } else {
        mgr.alertForNoVideo();
        failShown("rewardedVideo", "cboostvideo", "no video inventory");
      }
    } else {
      schedule("interstitial", 30000, &ChartboostAdapter::loadChartBoostInterstitialAfterDelay);
    }
  } else if (p == "init") {
    load("interstitial", kLevelComplete);
    cbVideoLoadCounter = 0;
    chartBoostInitialVideoLoad = true;
    schedule("rewardedVideo", 2000, &ChartboostAdapter::loadChartBoostVideoAfterDelay);
  } else if (p == "closed") {
    // Closing is the paying event here, so the state word must still be "cBoostVideo" when it
    // arrives.
    resetErrors();
    if (mgr.adShowing == "cBoostVideo" && videoStyle()) {
      reward();
      schedule("rewardedVideo", 2000, &ChartboostAdapter::loadChartBoostVideoAfterDelay);
    }
  } else if (p == "displayed") {
    resetErrors();
    schedule("interstitial", 30000, &ChartboostAdapter::loadChartBoostInterstitialAfterDelay);
    displayed(e.type == "rewardedVideo" ? "rewardedVideo" : "interstitial",
              e.type == "rewardedVideo" ? "cboostvideo" : "cboostinterstitial");
  }
}

void ChartboostAdapter::loadChartBoostVideoAfterDelay() {
  emptySlot("rewardedVideo");
  // After "init" sets the count to 0, calls 1 to 5 load. The sixth loads nothing, clears the flag
  // and sets the count back to 0, so the next request begins a new chain. The slot is emptied in
  // either case.
  if (++cbVideoLoadCounter < kVideoLoadCap) {
    chartBoostInitialVideoLoad = true;
    load("rewardedVideo", kIapStore);
    return;
  }
  chartBoostInitialVideoLoad = false;
  cbVideoLoadCounter = 0;
}

void ChartboostAdapter::loadChartBoostInterstitialAfterDelay() {
  emptySlot("interstitial");
  // The same scheme with a cap of 15: fourteen calls load and the fifteenth only resets the count.
  // "init" does not reset this one.
  if (++cbInterstitialLoadCounter < kInterstitialLoadCap) {
    load("interstitial", kLevelComplete);
    return;
  }
  cbInterstitialLoadCounter = 0;
}

}  // namespace qp
