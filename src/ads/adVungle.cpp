/*
 * Starts one rewarded video client, shows its ad and turns its events into coins or an alert. The
 * network must be listed by initVungle before a show does more than check the connection. Each
 * show clears vungleAdCompleted, adView may set it, and adEnd reads it to decide on the reward.
 */
#include "ads/adVungle.h"

#include "ads/adMgr.h"
#include "frame/constantsHolder.h"

namespace qp {

void VungleAdapter::initVungle() {
  mgr.activeNetwork = "vungle";
  if (simulator() || isListed()) return;
  list();
  // Set before the client starts, so an error raised during the start already counts as the first
  // one.
  initialVungleInit = true;
  startClient();
}

bool VungleAdapter::adAvailable() const {
  return isListed() && loaded("rewardedVideo");
}

void VungleAdapter::showVungleVideo() {
  if (!mgr.checkInternetAccessible()) {
    mgr.noInternetAlert("vungle");
    return;
  }
  if (!isListed()) return;
  if (!adAvailable()) {
    mgr.adShowing = "none";
    switchNetwork("no ad available");
    return;
  }
  mgr.adShowing = "Vungle";
  vungleAdCompleted = false;
  if (simulator()) return;
  const bool apple = mgr.constants().isApple;
  showAd("rewardedVideo", "interstitial", {},
         apple ? plat::AdSettings{{"animated", "true"}}
               : plat::AdSettings{{"backButton", "true"}, {"autoRotate", "true"}});
}

void VungleAdapter::hideVungleVideo() {
  mgr.adShowing = "none";
}

void VungleAdapter::vungleListener(const plat::AdEvent& e) {
  if (e.isError == true) {
    if (initialVungleInit) {
      initialVungleInit = false;
      return;
    }
    mgr.cantLoadVideoAlertAfterDelay(kCantLoadAlertMs);
    return;
  }
  // Any event that is not an error also ends the grace for the first error.
  initialVungleInit = false;
  if (e.type == "adStart") {
    resetErrors();
    displayed("rewardedVideo", "vungle");
  } else if (e.type == "adView") {
    if (e.completedView) vungleAdCompleted = true;
  } else if (e.type == "adEnd") {
    resetErrors();
    // Coins need both a completed view and the video style; an interstitial pays none.
    if (videoStyle() && vungleAdCompleted) reward();
  }
}

}  // namespace qp
