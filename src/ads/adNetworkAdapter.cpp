/*
 * Turns the manager's rotation state and one network client into start, load, show and hand-over
 * steps. startClient must succeed first: until client_ is set, loads and plain shows do nothing,
 * while showElseLoadAndSwitch hands over at once. showAd notes which request an ad serves, and
 * failShown and displayed later compare that note with the manager to tell a current ad from a
 * late one. Delayed loads and client events both hold a watch on life_.
 */
#include "ads/adNetworkAdapter.h"

#include <algorithm>

#include "ads/adMgr.h"
#include "frame/constantsHolder.h"
#include "platform/script/session.h"
#include "platform/system/settings.h"

namespace qp {

AdNetworkAdapter::AdNetworkAdapter(AdMgr& m, std::string network) : mgr(m), network_(std::move(network)) {}

AdNetworkAdapter::~AdNetworkAdapter() {
  // Ends the watches held by timers and by the client's callback, since both capture this object.
  life_.kill();
}

plat::Runtime& AdNetworkAdapter::runtime() const {
  return mgr.context().platform.runtime;
}

bool AdNetworkAdapter::simulator() const {
  return mgr.constants().environment == "simulator";
}

bool AdNetworkAdapter::videoStyle() const {
  return mgr.activeAdStyle == "video";
}

bool AdNetworkAdapter::isListed() const {
  return std::find(mgr.initedNetworks.begin(), mgr.initedNetworks.end(), network_) !=
         mgr.initedNetworks.end();
}

void AdNetworkAdapter::list() {
  // The check keeps one entry per network however many times a start runs.
  if (!isListed()) mgr.initedNetworks.push_back(network_);
}

static std::string buildName(const ConstantsHolder& c) {
  return c.isApple ? "apple" : c.isAmazonKindle ? "kindle" : "android";
}

// For network "vungle", key "id" and an Apple build this reads "adNetworks.vungle.apple.id". If a
// Kindle section exists, a key absent from it yields an empty string; the Android section is read
// only when the whole Kindle section is absent.
std::string AdNetworkAdapter::setting(const std::string& key) const {
  const plat::Settings& s = mgr.context().settings;
  const std::string base = "adNetworks." + network_ + ".";
  const std::string build = buildName(mgr.constants());
  // The Kindle build uses the Android ids where it has none of its own.
  if (s.find(base + build) || build != "kindle") return s.stringOr(base + build + "." + key, "");
  return s.stringOr(base + "android." + key, "");
}

bool AdNetworkAdapter::startClient() {
  // The client is fetched once, but init below runs on every call, so a caller wanting a single
  // start guards it, as the Vungle adapter does with isListed.
  if (!client_) client_ = mgr.context().adNetworks.client(network_);
  if (!client_) return false;
  // The network's ids and keys: its own settings, and those of this build.
  plat::AdSettings s;
  // Copies string members only, so nested objects such as the build sections are skipped. The
  // build's section is flattened last and wins: a shared "id" of "a" and a build "id" of "b" give
  // "b".
  auto flatten = [&s](const plat::json::Json* obj) {
    if (!obj || !obj->is_object()) return;
    for (auto it = obj->begin(); it != obj->end(); ++it)
      if (it.value().is_string()) s[it.key()] = it.value().get<std::string>();
  };
  const plat::Settings& settings = mgr.context().settings;
  const std::string base = "adNetworks." + network_;
  const std::string build = buildName(mgr.constants());
  flatten(settings.find(base));
  const plat::json::Json* own = settings.find(base + "." + build);
  if (!own && build == "kindle") own = settings.find(base + ".android");
  flatten(own);
  // The callback carries its own copy of the watch, so it can test the adapter's life without
  // touching the adapter.
  plat::Watch alive = life_.watch();
  // Every network hears the player's consent, whatever its own start would pass.
  client_->init(s, mgr.hasUserConsent, [this, alive](const plat::AdEvent& e) {
    if (alive.alive()) listener(e);
  });
  return true;
}

bool AdNetworkAdapter::loaded(std::string_view kind, std::string_view placement) const {
  return client_ && client_->isLoaded(kind, placement);
}

void AdNetworkAdapter::load(const std::string& kind, const std::string& placement, plat::AdSettings options) {
  if (!client_) return;
  plat::AdRequest r;
  r.kind = kind;
  r.placement = placement;
  r.hasUserConsent = mgr.hasUserConsent;
  r.options = std::move(options);
  client_->load(r);
}

void AdNetworkAdapter::showAd(const std::string& kind, const std::string& placement,
                              const std::string& position, plat::AdSettings options) {
  if (!client_) return;
  // Stored before the client is asked, so an event raised during show already finds its request.
  shownFor_[kind] = mgr.currentRequest();
  plat::AdRequest r;
  r.kind = kind;
  r.placement = placement;
  r.position = position;
  r.options = std::move(options);
  client_->show(r);
}

bool AdNetworkAdapter::showElseLoadAndSwitch(const char* stateWord, const std::string& kind,
                                             const std::string& placement, plat::AdSettings loadOptions) {
  if (!client_) {
    switchNetwork("no client");
    return false;
  }
  if (loaded(kind, placement)) {
    mgr.adShowing = stateWord;
    showAd(kind, placement);
    return true;
  }
  // The load serves a later turn; its result is not awaited before the hand-over.
  load(kind, placement, std::move(loadOptions));
  switchNetwork("nothing loaded");
  return false;
}

bool AdNetworkAdapter::loadPending(std::string_view kind) const {
  auto it = slots_.find(kind);
  // Zero marks an emptied slot. A timer that has already fired keeps its id here, so the runtime
  // is asked too.
  return it != slots_.end() && it->second != 0 && runtime().pending(it->second);
}

void AdNetworkAdapter::schedule(const std::string& kind, double ms, void (AdNetworkAdapter::*run)(),
                                bool unlessPending) {
  if (unlessPending && loadPending(kind)) return;
  // Overwrites any earlier id, so emptySlot can cancel only the timer stored last.
  slots_[kind] = runtime().after(
      ms, [this, run] { (this->*run)(); }, life_.watch());
}

void AdNetworkAdapter::emptySlot(const std::string& kind) {
  auto it = slots_.find(kind);
  if (it == slots_.end()) return;
  if (it->second) runtime().cancel(it->second);
  it->second = 0;
}

void AdNetworkAdapter::switchNetwork(std::string_view reason) {
  // Reports the manager's active network and style, not network_.
  mgr.switchNetworkAfterError(mgr.activeNetwork, reason, mgr.activeAdStyle);
}

void AdNetworkAdapter::failShown(const std::string& kind, const std::string& code, std::string_view reason) {
  auto it = shownFor_.find(kind);
  // If the ad was shown for request 7 and that request has been left, the rotation stays as it is
  // and only the late failure is recorded. A kind with no recorded request counts as current.
  if (it != shownFor_.end() && mgr.requestLeft(it->second)) {
    shownFor_.erase(it);
    mgr.lateFailure(code);
    return;
  }
  switchNetwork(reason);
}

void AdNetworkAdapter::displayed(const std::string& kind, const std::string& code) {
  auto it = shownFor_.find(kind);
  if (it == shownFor_.end() || !mgr.requestLeft(it->second)) return;
  if (client_) client_->hide(kind);
  // Cleared only while the state word is still this ad's, so the state of another ad shown since
  // is kept.
  if (mgr.adShowing == AdMgr::stateWordOf(code)) mgr.adShowing = "none";
}

bool AdNetworkAdapter::screenShowing() const {
  return mgr.gameEndScreenShowing && !mgr.requestLeft(mgr.currentRequest());
}

void AdNetworkAdapter::resetErrors() {
  mgr.numErrors = 0;
}

void AdNetworkAdapter::reward() {
  mgr.rewardedVideoCoinsAfterDelay();
}

}  // namespace qp
