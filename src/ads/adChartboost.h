#pragma once
// Chartboost: interstitials at the location "Level Complete" and rewarded videos at "IAP Store";
// started only with a connection. A rewarded video pays when it closes.
#include "ads/adNetworkAdapter.h"

namespace qp {

class ChartboostAdapter : public AdNetworkAdapter {
 public:
  explicit ChartboostAdapter(AdMgr& mgr) : AdNetworkAdapter(mgr, "chartboost") {}

  void start(const std::string& code) override { initChartboost(code); }
  void show(const std::string& code) override;
  void hide(const std::string& code) override { hideChartboost(code); }
  void listener(const plat::AdEvent& e) override { chartBoostListener(e); }

  void initChartboost(const std::string& code);
  void showChartboostInterstitial();
  void showChartboostVideo();
  void hideChartboost(const std::string& code);
  void chartBoostListener(const plat::AdEvent& e);
  void loadChartBoostInterstitialAfterDelay();
  void loadChartBoostVideoAfterDelay();

  static constexpr int kVideoLoadCap = 6, kInterstitialLoadCap = 15;

  std::string cbID, cbSig;
  int cbInterstitialLoadCounter = 0, cbVideoLoadCounter = 0;
  bool chartBoostInitialVideoLoad = false;
};

}  // namespace qp
