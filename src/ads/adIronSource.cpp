/*
 * Runs IronSource banners, interstitials and rewarded videos. The client's first event without an
 * error marks the start as done and schedules the first interstitial and banner loads; later
 * events schedule more. Every load goes through delayedLoad, which keeps a count and a "tried"
 * flag for each kind. Show calls read that flag to avoid asking for a load that is already under
 * way, and switch to another network when nothing is ready.
 */
#include "ads/adIronSource.h"

#include "ads/adMgr.h"
#include "frame/constantsHolder.h"

namespace qp {

namespace {
constexpr const char* kBanner = "LEVEL_COMPLETE_BANNER";
constexpr const char* kInterstitial = "LEVEL_COMPLETE_INTERSTITIAL";
constexpr const char* kRewarded = "LEVEL_COMPLETE_REWARDED";
}  // namespace

void IronSourceAdapter::initIronsource() {
  // Asked again at every call until the client's first answer; on the simulator too.
  if (ironSourceInited) return;
  // Set only when the client really started; the listener uses it to recognise the first good
  // answer.
  if (startClient()) ironSourceCalledInit = true;
}

void IronSourceAdapter::show(const std::string& code) {
  if (code == "isbanner") showIronsourceBanner();
  if (code == "isinterstitial") showIronsourceInterstitial();
  if (code == "isvideo") showIronsourceVideo();
}

void IronSourceAdapter::showIronsourceInterstitial() {
  if (!client()) return;
  if (loaded("interstitial")) {
    mgr.adShowing = "isInterstitial";
    showAd("interstitial", kInterstitial);
    return;
  }
  // While a load has been tried and not given up, the show adds no request of its own and only
  // switches network.
  if (!isInterstitialLoadTried)
    schedule("interstitial", 2000, &IronSourceAdapter::loadIronsourceInterstitialAfterDelay);
  switchNetwork("no interstitial loaded");
}

void IronSourceAdapter::showIronsourceVideo() {
  if (!client()) return;
  if (loaded("rewardedVideo")) {
    mgr.adShowing = "isVideo";
    showAd("rewardedVideo", kRewarded);
    return;
  }
  if (!isRewardedLoadTried)
    schedule("rewardedVideo", 3000, &IronSourceAdapter::loadIronsourceVideoAfterDelay);
  switchNetwork("no video loaded");
}

void IronSourceAdapter::showIronsourceBanner() {
  if (!client()) return;
  if (loaded("banner")) {
    mgr.adShowing = "isBanner";
    // The word is set even where no banner appears: on the simulator nothing is drawn, and off the
    // end screen the manager hides the network's ad.
    if (screenShowing()) {
      if (!simulator()) {
        showAd("banner", kBanner, "bottom");
        ironSourceBannerShowing = true;
      }
    } else {
      mgr.hideAdByNetworkType(mgr.activeNetwork);
    }
    return;
  }
  if (!isBannerLoadTried) {
    ironSourceBannerShowing = false;
    schedule("banner", 3000, &IronSourceAdapter::loadIronsourceBannerAfterDelay);
  }
  switchNetwork("no banner loaded");
}

void IronSourceAdapter::hideIronSourceAd(const std::string& code) {
  // A banner is hidden only if this adapter put one up. The next branch excludes "isbanner", so a
  // banner that is not showing never causes an interstitial to be hidden.
  if (code == "isbanner" && ironSourceBannerShowing) {
    if (client()) client()->hide("banner");
    ironSourceBannerShowing = false;
  } else if (code != "isbanner" && client()) {
    // A full-screen ad is not left over the next screen.
    client()->hide(code == "isvideo" ? "rewardedVideo" : "interstitial");
  }
  mgr.adShowing = "none";
}

void IronSourceAdapter::ironSourceListener(const plat::AdEvent& e) {
  // Anything but an explicit false is an error, also a missing flag.
  if (e.isError != false) {
    // Only failures to show or load lead to a retry; other errors are dropped. An error also
    // leaves ironSourceInited unset, so the next start asks the client again.
    if (e.phase != "adShowError" && e.phase != "adLoadedFailed") return;
    if (e.type == "rewardedVideo")
      schedule("rewardedVideo", 10000, &IronSourceAdapter::loadIronsourceVideoAfterDelay);
    if (e.type == "interstitial")
      schedule("interstitial", 12000, &IronSourceAdapter::loadIronsourceInterstitialAfterDelay);
    if (e.type == "banner") schedule("banner", 12500, &IronSourceAdapter::loadIronsourceBannerAfterDelay);
    return;
  }
  // Any phase can be the first good answer. Clearing the flag makes this block run once per start,
  // and the event then goes on to its normal handling below. No video is scheduled here; that
  // waits for an availability event or a show.
  if (ironSourceCalledInit) {
    ironSourceCalledInit = false;
    ironSourceInited = true;
    if (!loaded("interstitial"))
      schedule("interstitial", 2000, &IronSourceAdapter::loadIronsourceInterstitialAfterDelay);
    if (!loaded("banner")) schedule("banner", 3000, &IronSourceAdapter::loadIronsourceBannerAfterDelay);
  }
  // A missing flag counts as not available.
  const bool available = e.available == true;
  if (e.type == "rewardedVideo") {
    // For a video, "adReady" too needs the available flag; for the other kinds "adReady" is
    // enough.
    if ((e.phase == "availabilityChanged" || e.phase == "adReady") && available) {
      if (!loaded("rewardedVideo"))
        schedule("rewardedVideo", 2000, &IronSourceAdapter::loadIronsourceVideoAfterDelay);
    } else if (e.phase == "adRewarded") {
      if (videoStyle()) reward();
    } else if (e.phase == "adClosed") {
      // A finished video clears its flag and count but schedules no load, unlike the other two
      // kinds, which load again after closing.
      isRewardedLoadTried = false;
      isRewardedLoadCounter = 0;
    } else if (e.phase == "adOpened") {
      displayed("rewardedVideo", "isvideo");
    }
  } else if (e.type == "interstitial") {
    if (e.phase == "adReady" || (e.phase == "availabilityChanged" && available)) {
      if (!loaded("interstitial"))
        schedule("interstitial", 2000, &IronSourceAdapter::loadIronsourceInterstitialAfterDelay);
    } else if (e.phase == "adClosed") {
      isInterstitialLoadTried = false;
      isInterstitialLoadCounter = 0;
      schedule("interstitial", 2000, &IronSourceAdapter::loadIronsourceInterstitialAfterDelay);
    } else if (e.phase == "adOpened") {
      displayed("interstitial", "isinterstitial");
    }
  } else if (e.type == "banner") {
    if (e.phase == "adReady" || e.phase == "adLoaded" || (e.phase == "availabilityChanged" && available)) {
      if (!loaded("banner")) schedule("banner", 2500, &IronSourceAdapter::loadIronsourceBannerAfterDelay);
    } else if (e.phase == "adClosed") {
      isBannerLoadTried = false;
      isBannerLoadCounter = 0;
      schedule("banner", 2500, &IronSourceAdapter::loadIronsourceBannerAfterDelay);
    }
  }
}

// The count and flag come in by reference, so the three kinds share these steps but keep separate
// chains. The slot is emptied first, even by the call that gives up. The test follows the
// increment, so a chain makes one load fewer than kLoadCap.
void IronSourceAdapter::delayedLoad(const char* kind, int& counter, bool& tried, const char* placement) {
  emptySlot(kind);
  if (++counter < kLoadCap) {
    tried = true;
    plat::AdSettings options;
    // The string_view compares the text of the kind, not the pointers. Only banners carry this
    // option; the other kinds load with empty settings.
    if (std::string_view(kind) == "banner") options["tablet"] = mgr.constants().isIPhone ? "false" : "true";
    load(kind, placement, options);
    return;
  }
  // Nine in a row: give up until an event or a show asks again.
  tried = false;
  counter = 0;
}

void IronSourceAdapter::loadIronsourceBannerAfterDelay() {
  delayedLoad("banner", isBannerLoadCounter, isBannerLoadTried, kBanner);
}

void IronSourceAdapter::loadIronsourceInterstitialAfterDelay() {
  delayedLoad("interstitial", isInterstitialLoadCounter, isInterstitialLoadTried, kInterstitial);
}

void IronSourceAdapter::loadIronsourceVideoAfterDelay() {
  delayedLoad("rewardedVideo", isRewardedLoadCounter, isRewardedLoadTried, kRewarded);
}

}  // namespace qp
