#pragma once
// ironSource: banners, interstitials and rewarded videos, kept loaded by delayed loads of at most
// nine in a row per kind. Its client's events never count as a success of the rotation.
#include <optional>

#include "ads/adNetworkAdapter.h"

namespace qp {

class IronSourceAdapter : public AdNetworkAdapter {
 public:
  explicit IronSourceAdapter(AdMgr& mgr) : AdNetworkAdapter(mgr, "ironsource") {}

  void start(const std::string&) override { initIronsource(); }
  void show(const std::string& code) override;
  void hide(const std::string& code) override { hideIronSourceAd(code); }
  void listener(const plat::AdEvent& e) override { ironSourceListener(e); }

  void initIronsource();
  void showIronsourceBanner();
  void showIronsourceInterstitial();
  void showIronsourceVideo();
  void hideIronSourceAd(const std::string& code);
  void ironSourceListener(const plat::AdEvent& e);
  void loadIronsourceBannerAfterDelay();
  void loadIronsourceInterstitialAfterDelay();
  void loadIronsourceVideoAfterDelay();

  static constexpr int kLoadCap = 10;  // the load that reaches it loads nothing

  bool ironSourceCalledInit = false, ironSourceInited = false;
  int isBannerLoadCounter = 0, isInterstitialLoadCounter = 0, isRewardedLoadCounter = 0;
  bool isBannerLoadTried = false, isInterstitialLoadTried = false, isRewardedLoadTried = false;
  bool ironSourceBannerShowing = false;

 private:
  void delayedLoad(const char* kind, int& counter, bool& tried, const char* placement);
};

}  // namespace qp
