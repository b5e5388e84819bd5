#pragma once
// The ad manager on a fresh session with the stand-in network clients: coins, sounds and cloud
// pushes recorded in place of the game's, and a screen that counts its coin refreshes.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/adMgr.h"
#include "frame/prefMgr.h"
#include "platform/services/ad_network.h"
#include "platform/system/alerts.h"
#include "support/app_fixture.h"

namespace adtest {

using qptest::device;

struct HostScreen : qp::AdParentScreen {
  plat::Group* adGroup() override { return nullptr; }
  void refreshStatusDisplay() override { ++refreshes; }
  plat::Watch watch() const override { return life.watch(); }
  int refreshes = 0;
  plat::LifeToken life;
};

class AdFixture {
 public:
  explicit AdFixture(qptest::AppFixture::Options o = device(plat::PlatformKind::Android)) : f(std::move(o)) {}

  // Long enough for every network's first delayed loads (AdColony's video comes 35 s after its start).
  static constexpr double kSettleMs = 40000;
  // A manager on the order text, its networks started and preloaded.
  std::unique_ptr<qp::AdMgr> make(const std::string& order, bool settle = true) {
    f.prefs().setPref("bannerAdOrder", order);
    auto m = std::make_unique<qp::AdMgr>(f.ctx(), f.prefs(), f.constants());
    m->services.addCoins = [this](int c) { return balance += c; };
    m->services.setCloudCoins = [this] { ++cloudPushes; };
    m->services.play = [this](const std::string& s) { sounds.push_back(s); };
    if (settle) f.advance(kSettleMs);
    return m;
  }
  plat::StandInAdClient& client(const char* network) { return *f.ctx().adNetworks.standIn(network); }
  // Sets one field of a network's kind behaviour.
  void fill(const char* network, const char* kind, bool fill) {
    plat::AdBehaviour b = client(network).behaviour(kind);
    b.fill = fill;
    client(network).setBehaviour(kind, b);
  }
  void noFillAnywhere() {
    for (const char* n : plat::AdNetworks::kNames)
      for (const char* k : {"banner", "interstitial", "rewardedVideo"}) fill(n, k, false);
  }
  plat::Alerts& alerts() { return f.ctx().alerts; }
  const plat::AlertRecord* lastAlert() {
    const auto& h = alerts().history();
    return h.empty() ? nullptr : &h.back();
  }
  int count(const std::string& sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }

  qptest::AppFixture f;
  int balance = 100;
  int cloudPushes = 0;
  std::vector<std::string> sounds;
};

}  // namespace adtest
