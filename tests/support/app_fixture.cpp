/*
 * Builds and tears down a whole game session for a test around one temporary documents folder.
 * launch() ends the running session, turns the stored options into launch options, picks a
 * text-measuring backend and creates the session on it. The stores for preferences, saved games
 * and constants are made on first request from that session's platform, so they need a running
 * session, and references to them end with the next launch() or stop(). The documents and the
 * recorded sounds belong to the fixture itself.
 */
#include "support/app_fixture.h"

#include <filesystem>

#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "platform/headless/headless.h"
#include "platform/system/device.h"

namespace qptest {

AppFixture::Options AppFixture::appleDevice() {
  Options o;
  o.device.platform = plat::PlatformKind::Apple;
  o.device.osVersion = "14.2";
  return o;
}

AppFixture::Options device(plat::PlatformKind kind, std::string osVersion, bool simulator) {
  AppFixture::Options o;
  o.device.platform = kind;
  o.device.osVersion = std::move(osVersion);
  o.device.simulator = simulator;
  return o;
}

AppFixture::Options window(int w, int h, bool notched) {
  AppFixture::Options o;
  o.device.windowW = w;
  o.device.windowH = h;
  if (notched) {
    o.device.insetTop = 44;
    o.device.insetBottom = 34;
  }
  return o;
}

AppFixture::AppFixture() : AppFixture(Options{}) {}

AppFixture::AppFixture(Options o) : options_(std::move(o)) {
  if (options_.launchNow) launch();
}

AppFixture::~AppFixture() {
  stop();
}

void AppFixture::launch() {
  stop();
  const std::string resources = options_.resources.empty() ? resourcesDir() : options_.resources;
  launch_ = plat::LaunchOptions{};
  launch_.config.folders = plat::io::Folders(docs_.path(), resources);
  launch_.config.device = options_.device;
  launch_.config.seed = options_.seed;
  launch_.seed = options_.seed;
  // The default lies in the documents folder, so what is stored there is still present at this
  // fixture's next launch().
  launch_.cloudDir = options_.cloudDir.empty() ? docs_.file("cloud") : options_.cloudDir;
  launch_.launchNotification = options_.launchNotification;
  // stop() has left backend_ null, so fixedMetrics goes straight to the fallback below, which also
  // serves when makeBackend returns nothing.
  if (!options_.fixedMetrics) backend_ = plat::headless::makeBackend(resources);
  if (!backend_) backend_ = std::make_unique<plat::FixedMetricsBackend>();
  audio_.clear();
  session_ = std::make_unique<plat::Session>(launch_, backend_.get(), audio_);
}

void AppFixture::launch(Options o) {
  options_ = std::move(o);
  launch();
}

void AppFixture::stop() {
  // The stores first, then the session that holds the platform they were built on.
  constants_.reset();
  saves_.reset();
  prefs_.reset();
  session_.reset();
  backend_.reset();
}

// Cuts each played path down step by step: "audio/zz_click_wav.wav" loses its folder, then "zz_",
// then "_wav.wav". A name without these parts keeps its extension.
std::vector<std::string> AppFixture::takeSounds() {
  std::vector<std::string> out;
  for (const std::string& p : audio_.played()) {
    std::string n = std::filesystem::path(p).filename().string();
    if (n.rfind("zz_", 0) == 0) n = n.substr(3);
    if (auto k = n.rfind("_wav.wav"); k != std::string::npos) n = n.substr(0, k);
    out.push_back(n);
  }
  audio_.clear();
  return out;
}

qp::PrefMgr& AppFixture::prefs() {
  if (!prefs_) {
    auto& p = plat();
    prefs_ = std::make_unique<qp::PrefMgr>(
        "version1A", p.folders,
        p.device.country.empty() ? std::nullopt : std::optional<std::string>(p.device.country),
        p.runtime.random());
  }
  return *prefs_;
}

qp::SaveGameMgr& AppFixture::saves() {
  if (!saves_) saves_ = std::make_unique<qp::SaveGameMgr>("version1A", plat().folders);
  return *saves_;
}

qp::ConstantsHolder& AppFixture::constants() {
  if (!constants_) {
    auto& p = plat();
    // The holder gets a raw pointer to the session's settings, so it must not outlive session_.
    constants_ = std::make_unique<qp::ConstantsHolder>(p.device, p.stage.canvas(), &session_->settings());
  }
  return *constants_;
}

}  // namespace qptest
