/*
 * Declares an adapter whose base class entry points forward to AppLovin's own methods; it adds no
 * fields, so its state lives in the manager and the base class.
 */
#pragma once
// AppLovin: interstitials and rewarded ("incentivised") videos, reloaded without a cap.
#include "ads/adNetworkAdapter.h"

namespace qp {

class AppLovinAdapter : public AdNetworkAdapter {
 public:
  explicit AppLovinAdapter(AdMgr& mgr) : AdNetworkAdapter(mgr, "applovin") {}

  void start(const std::string& code) override { initAppLovin(code); }
  void show(const std::string& code) override;
  void hide(const std::string& code) override;
  void listener(const plat::AdEvent& e) override { appLovinListener(e); }

  void initAppLovin(const std::string& code);
  void showAppLovinInterstitial();
  void showAppLovinVideo();
  void hideAppLovinInterstitial();
  void hideAppLovinVideo();
  void appLovinListener(const plat::AdEvent& e);
  void loadAppLovinAfterDelay();
  void loadAppLovinVideoAfterDelay();
  // Does nothing until a client exists; appLovinListener calls it at "init", before the first
  // load.
  void setHasUserConsent(bool consent);
};

}  // namespace qp
