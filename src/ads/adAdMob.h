#pragma once
// AdMob: banners, interstitials and rewarded videos. Its error events are ignored until the first
// AdMob interstitial of the run was asked for; every other event counts as a success.
#include <optional>

#include "ads/adNetworkAdapter.h"

namespace qp {

class AdMobAdapter : public AdNetworkAdapter {
 public:
  explicit AdMobAdapter(AdMgr& mgr) : AdNetworkAdapter(mgr, "admob") {}

  void start(const std::string& code) override { initAdMob(code); }
  void show(const std::string& code) override;
  void hide(const std::string& code) override { hideAdMob(code); }
  void listener(const plat::AdEvent& e) override { adMobListener(e); }

  void initAdMob(const std::string& code);
  void showAdMobBanner();
  void showAdMobInterstitial();
  void showAdMobVideo();
  void hideAdMob(const std::string& code);
  void adMobListener(const plat::AdEvent& e);
  void loadadMobBannerAfterDelay();
  void loadadMobInterstitialAfterDelay();
  void loadadMobRewardedVideoAfterDelay();
  // The unit id of a kind in this build.
  std::string unitId(std::string_view kind) const;
  static std::string codeOf(std::string_view kind);

  // Unset until the first AdMob interstitial show of the run.
  std::optional<bool> isPreGame;
};

}  // namespace qp
