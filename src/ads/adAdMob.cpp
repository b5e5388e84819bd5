/*
 * Serves AdMob banners, interstitials and rewarded videos, each loaded ahead and shown only if
 * ready. A show that finds nothing loaded asks for a new load, and the video show also passes the
 * request to another network. Unit ids come from the build's settings by kind, while mgr.adShowing
 * records what was asked for and decides whether a reward is paid.
 */
#include "ads/adAdMob.h"

#include <algorithm>

#include "ads/adMgr.h"

namespace qp {

std::string AdMobAdapter::unitId(std::string_view kind) const {
  // Any kind other than "banner" and "rewardedVideo" gets the interstitial id; codeOf falls back
  // the same way.
  return setting(kind == "banner" ? "bannerId" : kind == "rewardedVideo" ? "rewardedId" : "interstitialId");
}

std::string AdMobAdapter::codeOf(std::string_view kind) {
  return kind == "banner" ? "admobbanner" : kind == "rewardedVideo" ? "admobvideo" : "admobinterstitial";
}

void AdMobAdapter::initAdMob(const std::string& code) {
  mgr.activeNetwork = code;
  if (simulator() || isListed()) return;
  list();
  startClient();
}

void AdMobAdapter::show(const std::string& code) {
  if (code == "admobbanner") showAdMobBanner();
  if (code == "admobinterstitial") showAdMobInterstitial();
  if (code == "admobvideo") showAdMobVideo();
}

void AdMobAdapter::showAdMobBanner() {
  mgr.adShowing = "adMobBanner";
  if (!screenShowing()) {
    mgr.hideAdByNetworkType(mgr.activeNetwork);
    return;
  }
  if (simulator() || !client()) return;
  if (loaded("banner")) {
    showAd("banner", unitId("banner"), "bottom", {{"bgColor", "#FF8C00"}});
    return;
  }
  // No banner this time; the next end screen may have one.
  schedule("banner", 200, &AdMobAdapter::loadadMobBannerAfterDelay, true);
}

void AdMobAdapter::showAdMobInterstitial() {
  // Storing any value here, even false, is what lets adMobListener act on error events. It happens
  // before the client and load tests, so a show that finds no ad counts too.
  isPreGame = false;
  mgr.adShowing = "adMobInterstitial";
  if (simulator() || !client()) return;
  if (loaded("interstitial")) {
    showAd("interstitial", unitId("interstitial"));
    return;
  }
  schedule("interstitial", 500, &AdMobAdapter::loadadMobInterstitialAfterDelay, true);
}

void AdMobAdapter::showAdMobVideo() {
  if (!mgr.checkInternetAccessible()) {
    mgr.noInternetAlert("admob");
    return;
  }
  if (!client()) return;
  if (loaded("rewardedVideo")) {
    // Unlike the other two shows, the word changes only once a video is ready, so a failed request
    // leaves the previous word in place.
    mgr.adShowing = "admobVideo";
    showAd("rewardedVideo", unitId("rewardedVideo"));
    return;
  }
  loadadMobRewardedVideoAfterDelay();
  switchNetwork("no video loaded");
}

void AdMobAdapter::hideAdMob(const std::string&) {
  if (!client()) return;
  client()->hide();
  mgr.adShowing = "none";
}

void AdMobAdapter::adMobListener(const plat::AdEvent& e) {
  // Only an explicit true is an error; an event with no flag goes on as a success.
  if (e.isError == true) {
    if (!isPreGame.has_value()) return;
    failShown(e.type, codeOf(e.type), "error event");
    return;
  }
  resetErrors();
  if (e.phase == "init") {
    load("interstitial", unitId("interstitial"));
    schedule("banner", 3000, &AdMobAdapter::loadadMobBannerAfterDelay);
    const AdOrder& v = mgr.videoOrder;
    if (std::find(v.begin(), v.end(), "admobvideo") != v.end())
      schedule("rewardedVideo", 6000, &AdMobAdapter::loadadMobRewardedVideoAfterDelay);
  } else if (e.phase == "displayed") {
    // The early reload needs both words to name the interstitial: the active network's code and
    // the ad last asked for.
    if (mgr.activeNetwork == "admobinterstitial" && mgr.adShowing == "adMobInterstitial")
      schedule("interstitial", 5000, &AdMobAdapter::loadadMobInterstitialAfterDelay, true);
    displayed(e.type, codeOf(e.type));
  } else if (e.phase == "reward") {
    if (mgr.adShowing == "admobVideo" && videoStyle()) reward();
  }
}

void AdMobAdapter::loadadMobBannerAfterDelay() {
  emptySlot("banner");
  load("banner", unitId("banner"));
}

void AdMobAdapter::loadadMobInterstitialAfterDelay() {
  emptySlot("interstitial");
  load("interstitial", unitId("interstitial"));
}

void AdMobAdapter::loadadMobRewardedVideoAfterDelay() {
  emptySlot("rewardedVideo");
  load("rewardedVideo", unitId("rewardedVideo"));
}

}  // namespace qp
