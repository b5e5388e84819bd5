#include "support/app_fixture.h"

#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "platform/headless/headless.h"

namespace qptest {

AppFixture::AppFixture() : AppFixture(Options{}) {}

AppFixture::AppFixture(Options o) {
  const std::string resources = o.resources.empty() ? resourcesDir() : o.resources;
  launch_.config.folders = plat::io::Folders(docs_.path(), resources);
  launch_.config.device = o.device;
  launch_.config.seed = o.seed;
  launch_.seed = o.seed;
  launch_.cloudDir = docs_.file("cloud");
  launch_.launchNotification = o.launchNotification;
  backend_ = plat::headless::makeBackend(resources);
  if (!backend_) backend_ = std::make_unique<plat::FixedMetricsBackend>();
  session_ = std::make_unique<plat::Session>(launch_, backend_.get(), audio_);
}

AppFixture::~AppFixture() {
  // The stores first, then the session that holds the platform they were built on.
  constants_.reset();
  saves_.reset();
  prefs_.reset();
  session_.reset();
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
    constants_ = std::make_unique<qp::ConstantsHolder>(p.device, p.stage.canvas(), &session_->settings());
  }
  return *constants_;
}

}  // namespace qptest
