#pragma once
// AdColony: interstitials in the zone "PuzzleEnd" and rewarded videos in "Rewarded"; a chain of
// failed loads ends with the load that brings its counter to 5.
#include "ads/adNetworkAdapter.h"

namespace qp {

class AdColonyAdapter : public AdNetworkAdapter {
 public:
  explicit AdColonyAdapter(AdMgr& mgr) : AdNetworkAdapter(mgr, "adcolony") {}

  void start(const std::string& code) override { initAdColony(code); }
  void show(const std::string& code) override;
  void hide(const std::string& code) override;
  void listener(const plat::AdEvent& e) override { adColonyListener(e); }

  void initAdColony(const std::string& code);
  void showAdColonyInterstitial();
  void showAdColonyVideo();
  void hideAdColonyInterstitial();
  void hideAdColonyVideo();
  void adColonyListener(const plat::AdEvent& e);
  void loadAdColonyAfterDelay();
  void loadAdColonyVideoAfterDelay();

  static constexpr int kLoadCap = 5;

  bool adColonyInitPending = false;
  int adColonyLoadInterstitialCounter = 0, adColonyLoadVideoCounter = 0;
};

}  // namespace qp
