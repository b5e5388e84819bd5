/*
 * Runs AppLovin interstitials and rewarded videos, with loading driven by the client's events. The
 * "init" event lists the network, passes on the consent and loads an interstitial; a video follows
 * 20 s later if the video order includes one. Failures, views and closings each lead to another
 * load, and mgr.adShowing tells the two kinds apart when an ad is hidden or a reward is due.
 */
#include "ads/adAppLovin.h"

#include <algorithm>

#include "ads/adMgr.h"

namespace qp {

void AppLovinAdapter::initAppLovin(const std::string& code) {
  mgr.activeNetwork = code;
  // Asked again at every call until the client answers.
  if (simulator() || isListed()) return;
  startClient();
}

void AppLovinAdapter::setHasUserConsent(bool consent) {
  // Without a client the call does nothing; the "init" event passes on the value held by mgr.
  if (client()) client()->setHasUserConsent(consent);
}

void AppLovinAdapter::show(const std::string& code) {
  if (code == "alinterstitial") showAppLovinInterstitial();
  if (code == "alvideo") showAppLovinVideo();
}

void AppLovinAdapter::hide(const std::string& code) {
  if (code == "alinterstitial") hideAppLovinInterstitial();
  if (code == "alvideo") hideAppLovinVideo();
}

void AppLovinAdapter::showAppLovinInterstitial() {
  showElseLoadAndSwitch("alInterstitial", "interstitial", {});
}

void AppLovinAdapter::showAppLovinVideo() {
  showElseLoadAndSwitch("alVideo", "rewardedVideo", {});
}

void AppLovinAdapter::hideAppLovinInterstitial() {
  // The state word stays; the ad itself is not left over the next screen.
  if (client() && client()->isVisible()) client()->hide("interstitial");
}

void AppLovinAdapter::hideAppLovinVideo() {
  mgr.adShowing = "none";
}

void AppLovinAdapter::appLovinListener(const plat::AdEvent& e) {
  const std::string& p = e.phase;
  if (p == "init") {
    list();
    // Consent goes to the client before the first load, so that request is already made under it.
    setHasUserConsent(mgr.hasUserConsent);
    load("interstitial", {});
    const AdOrder& v = mgr.videoOrder;
    if (std::find(v.begin(), v.end(), "alvideo") != v.end())
      schedule("rewardedVideo", 20000, &AppLovinAdapter::loadAppLovinVideoAfterDelay);
  } else if (p == "failed") {
    // A failed video is recognised by this type name; every other type, "rewardedVideo" included,
    // retries the interstitial.
    if (e.type == "incentivizedInterstitial")
      schedule("rewardedVideo", 40000, &AppLovinAdapter::loadAppLovinVideoAfterDelay);
    else
      schedule("interstitial", 38000, &AppLovinAdapter::loadAppLovinAfterDelay);
  } else if (p == "displayed" || p == "playbackBegan") {
    resetErrors();
    displayed(e.type == "interstitial" ? "interstitial" : "rewardedVideo",
              e.type == "interstitial" ? "alinterstitial" : "alvideo");
  } else if (p == "validationSucceeded" || (p == "validationFailed" && e.type == "rewardedVideo")) {
    schedule("rewardedVideo", 10000, &AppLovinAdapter::loadAppLovinVideoAfterDelay);
    resetErrors();
    if (mgr.adShowing == "alVideo" && videoStyle()) reward();
  } else if (p == "declinedToView" || p == "validationRejected" || p == "validationFailed") {
    schedule("rewardedVideo", 10000, &AppLovinAdapter::loadAppLovinVideoAfterDelay);
  } else if (p == "hidden") {
    if (mgr.adShowing == "alVideo")
      load("rewardedVideo", {});
    else
      load("interstitial", {});
  }
}

void AppLovinAdapter::loadAppLovinAfterDelay() {
  emptySlot("interstitial");
  load("interstitial", {});
}

void AppLovinAdapter::loadAppLovinVideoAfterDelay() {
  emptySlot("rewardedVideo");
  load("rewardedVideo", {});
}

}  // namespace qp
