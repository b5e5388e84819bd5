/*
 * Shows Facebook ads in two steps: a show call sets mgr.adShowing and asks for a load, and the
 * "loaded" event puts the ad on screen if the end screen is still there. Rewards and failures come
 * back through the same listener. While a video loads, a turning circle is drawn by a frame
 * listener, and the code that creates, turns and removes it shares the image reference, the
 * listener id and the start time.
 */
#include "ads/adFacebook.h"

#include <cmath>

#include "ads/adMgr.h"
#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/display/display.h"
#include "platform/display/stage.h"
#include "platform/script/session.h"

namespace qp {

FacebookAdapter::~FacebookAdapter() {
  // The frame callback holds a bare this, so its life token is ended and the listener removed
  // before the object goes.
  life_.kill();
  killFacebookTimerCircle();
}

std::string FacebookAdapter::placementOf(std::string_view kind) const {
  return setting(kind == "banner" ? "banner" : kind == "rewardedVideo" ? "video" : "interstitial");
}

void FacebookAdapter::initFacebookAds() {
  // Asked again at every call until the client answers; on the simulator too.
  if (facebookAdsInited) return;
  startClient();
}

void FacebookAdapter::show(const std::string& code) {
  if (code == "fbbanner") showFacebookBanner();
  if (code == "fbinterstitial") showFacebookInterstitial();
  if (code == "fbvideo") showFacebookVideo();
}

void FacebookAdapter::showFacebookBanner() {
  if (!client()) {
    mgr.hideAdByNetworkType(mgr.activeNetwork);
    return;
  }
  // Tested before the word is set, so a banner asked for off the end screen changes nothing.
  if (!mgr.gameEndScreenShowing) return;
  mgr.adShowing = "fbBanner";
  load("banner", placementOf("banner"),
       {{"size", mgr.constants().isIPad ? "BANNER_HEIGHT_90" : "BANNER_HEIGHT_50"}});
}

void FacebookAdapter::showFacebookInterstitial() {
  if (!client()) return;
  mgr.adShowing = "fbInterstitial";
  load("interstitial", placementOf("interstitial"));
}

void FacebookAdapter::showFacebookVideo() {
  if (!client()) return;
  mgr.adShowing = "fbVideo";
  load("rewardedVideo", placementOf("rewardedVideo"));
  createFacebookTimerCircle();
}

void FacebookAdapter::hideFacebookAd() {
  if (!client()) return;
  const std::string& w = mgr.adShowing;
  // Any word other than the two named, "none" included, hides the video. The kind must be chosen
  // before the word is reset below, because w refers to mgr.adShowing itself.
  const char* kind = w == "fbInterstitial" ? "interstitial" : w == "fbBanner" ? "banner" : "rewardedVideo";
  client()->hide(kind);
  mgr.adShowing = "none";
}

void FacebookAdapter::facebookAdListener(const plat::AdEvent& e) {
  const std::string& p = e.phase;
  if (p == "init") {
    facebookAdsInited = true;
  } else if (p == "loaded") {
    resetErrors();
    // Loaded after its screen closed (or went): taken away, never shown over another screen.
    if (!screenShowing()) {
      killFacebookTimerCircle();
      mgr.hideAdByNetworkType(mgr.activeNetwork);
      if (client()) client()->hide(e.type);
      return;
    }
    if (e.type == "banner") {
      // Without an app or its GBL the banner takes the ordinary offset "-1".
      const bool notch = hasApp() && app().GBL && app().GBL->getString("iPhoneX") == "true";
      showAd("banner", e.placement, notch ? "-50" : "-1");
    } else if (e.type == "interstitial") {
      showAd("interstitial", e.placement);
    } else if (e.type == "rewardedVideo") {
      killFacebookTimerCircle();
      showAd("rewardedVideo", e.placement);
    }
  } else if (p == "reward") {
    resetErrors();
    if (mgr.adShowing == "fbVideo" && videoStyle()) reward();
  } else if (p == "failed") {
    // Only a video request puts up the circle, so a failure under another word leaves it alone.
    if (mgr.adShowing == "fbVideo") killFacebookTimerCircle();
    failShown(e.type,
              e.type == "banner"         ? "fbbanner"
              : e.type == "interstitial" ? "fbinterstitial"
                                         : "fbvideo",
              "failed");
  }
}

void FacebookAdapter::createFacebookTimerCircle() {
  // Removes an earlier circle and its listener first, so repeated requests never leave two
  // turning.
  killFacebookTimerCircle();
  plat::Stage& st = mgr.context().platform.stage;
  const float w = st.canvas().actualW(), h = st.canvas().actualH();
  // Above every scene.
  plat::Image* c = st.newImage(&st.root(), kCircleArt, 88, 88);
  c->anchorX = c->anchorY = 0.5f;
  c->x = w / 2;
  c->y = h / 2;
  c->name = "fb_timer_circle";
  c->toFront();
  circle = c;
  circleRotation = 0;
  circleStartTime = runtime().now();
  frame_ = runtime().onFrame([this] { rotateFacebookTimerCircle(); }, life_.watch());
}

void FacebookAdapter::rotateFacebookTimerCircle() {
  plat::Image* c = circle.get();
  // If the image is already gone, this call still removes the frame listener.
  if (!c) return killFacebookTimerCircle();
  // Three degrees a frame make a full turn in 120 frames; 357 + 3 wraps to 0.
  circleRotation = std::fmod(circleRotation + 3, 360.0f);
  c->rotation = circleRotation;
  // The client never answered: only the circle goes, the request goes on waiting.
  if (std::round((runtime().now() - circleStartTime) / 1000.0) > 10) killFacebookTimerCircle();
}

// Can be called repeatedly: the id is zeroed and the reference reset, so a second call finds
// nothing to remove.
void FacebookAdapter::killFacebookTimerCircle() {
  if (frame_) runtime().removeFrameListener(frame_);
  frame_ = 0;
  if (plat::Image* c = circle.get()) c->removeSelf();
  circle.reset();
}

}  // namespace qp
