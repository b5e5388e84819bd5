#include "frame/flurryAnalytics.h"

#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"
#include "platform/system/log.h"

namespace qp {

FlurryAnalytics::FlurryAnalytics(plat::Analytics& client, const PrefMgr& prefs,
                                 const ConstantsHolder& constants)
    : client_(client), prefs_(prefs) {
  userConsentFlurry = prefs_.getPref("userConsentFlurry");
  flurryKey = constants.flurryKey();
  if (consents()) startService();
}

void FlurryAnalytics::startService() {
  analytics = &client_;
  // The client calls back on the loop; a wrapper gone by then hears nothing.
  plat::Watch alive = life_.watch();
  analytics->init(
      [this, alive](const plat::AnalyticsEvent& e) {
        if (alive.alive()) flurryListener(e);
      },
      flurryKey);
  print("flurry: asked the service to start");
}

void FlurryAnalytics::flurryListener(const plat::AnalyticsEvent& event) {
  if (event.phase != "init") return;
  inited = true;
  print("flurry: the service has started");
  logThis("ANewSession");
}

void FlurryAnalytics::logThis(std::string_view name) {
  if (!consents() || !inited || !analytics) return;
  analytics->logEvent(name);
  print("flurry: logged " + std::string(name));
}

void FlurryAnalytics::recheckFlurryUserConsent() {
  userConsentFlurry = prefs_.getPref("userConsentFlurry");
  print("flurry: consent now " + userConsentFlurry.toString());
  // Also while a start is on its way: the service takes a second start as a new listener.
  if (consents() && !inited) startService();
}

void FlurryAnalytics::print(const std::string& line) const {
  if (verbose) plat::log::writeBetweenRules(line);
}

}  // namespace qp
