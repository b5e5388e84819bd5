#pragma once
// Vungle: one full-screen video ad through the generic advertising interface, served in the
// interstitial or the video order. Its first error after the start is ignored; a later one brings
// the can't-load alert with its consolation coins.
#include "ads/adNetworkAdapter.h"

namespace qp {

class VungleAdapter : public AdNetworkAdapter {
 public:
  explicit VungleAdapter(AdMgr& mgr) : AdNetworkAdapter(mgr, "vungle") {}

  void start(const std::string&) override { initVungle(); }
  void show(const std::string&) override { showVungleVideo(); }
  void hide(const std::string&) override { hideVungleVideo(); }
  void listener(const plat::AdEvent& e) override { vungleListener(e); }

  void initVungle();
  void showVungleVideo();
  void hideVungleVideo();
  void vungleListener(const plat::AdEvent& e);
  // Started and an ad reported available.
  bool adAvailable() const;

  static constexpr double kCantLoadAlertMs = 1500;

  bool initialVungleInit = false;
  bool vungleAdCompleted = false;
};

}  // namespace qp
