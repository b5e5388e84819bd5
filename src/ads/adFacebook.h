#pragma once
// Facebook Audience Network: a show asks for a load and the "loaded" event shows it, so an ad can
// arrive after its screen closed; it is then hidden, never shown. A rewarded video request shows a
// wait circle until the video loads or fails, at most 10.5 s.
#include "ads/adNetworkAdapter.h"

namespace plat {
class Image;
}

namespace qp {

class FacebookAdapter : public AdNetworkAdapter {
 public:
  explicit FacebookAdapter(AdMgr& mgr) : AdNetworkAdapter(mgr, "facebook") {}
  ~FacebookAdapter() override;

  void start(const std::string&) override { initFacebookAds(); }
  void show(const std::string& code) override;
  void hide(const std::string&) override { hideFacebookAd(); }
  void listener(const plat::AdEvent& e) override { facebookAdListener(e); }

  void initFacebookAds();
  void showFacebookBanner();
  void showFacebookInterstitial();
  void showFacebookVideo();
  void hideFacebookAd();
  void facebookAdListener(const plat::AdEvent& e);
  // The placement id of a kind in this build.
  std::string placementOf(std::string_view kind) const;

  void createFacebookTimerCircle();
  void rotateFacebookTimerCircle();
  void killFacebookTimerCircle();

  static constexpr const char* kCircleArt = "gfx/misc/timer_circle_88x88_1.png";

  bool facebookAdsInited = false;
  plat::Ref<plat::Image> circle;
  float circleRotation = 0;
  double circleStartTime = 0;

 private:
  plat::ListenerId frame_ = 0;
  plat::LifeToken life_;
};

}  // namespace qp
