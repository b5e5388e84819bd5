#pragma once
// flurry: the only way the game talks to the analytics service. The service is started only with
// the player's consent (the preference userConsentFlurry), counts as started only once it says
// so, and from then on gets named events while the consent holds. Events asked for before the
// start or without consent are dropped, not kept.
//
// Start-up makes one on a device outside the Kindle build; elsewhere the global stays unset and
// every caller tests it.
#include <string>
#include <string_view>

#include "frame/value.h"
#include "platform/runtime/life.h"
#include "platform/services/analytics.h"

namespace qp {

class PrefMgr;
class ConstantsHolder;

class FlurryAnalytics {
 public:
  // Reads the consent and this build's key, and starts the service when the consent is true.
  // The client and the stores must outlive the wrapper.
  FlurryAnalytics(plat::Analytics& client, const PrefMgr& prefs, const ConstantsHolder& constants);
  FlurryAnalytics(const FlurryAnalytics&) = delete;
  FlurryAnalytics& operator=(const FlurryAnalytics&) = delete;

  // Sends the event when the consent is true and the service has reported its start; else drops it.
  void logThis(std::string_view name);
  // Reads the consent again (the privacy scene calls this when it is left) and starts the
  // service when the consent is now true and the service has not reported its start yet.
  void recheckFlurryUserConsent();
  // The listener handed to the service: its "init" marks the start and sends "ANewSession".
  void flurryListener(const plat::AnalyticsEvent& event);

  bool verbose = false;
  bool inited = false;                   // the service has reported its start; stays true for the run
  Value userConsentFlurry;               // true, false, or nothing when the preference is missing
  std::string flurryKey;                 // flurryKeyApple on Apple, flurryKeyAndroid elsewhere
  plat::Analytics* analytics = nullptr;  // set once the wrapper has asked the service to start

 private:
  bool consents() const { return userConsentFlurry == Value(true); }
  void startService();
  void print(const std::string& line) const;

  plat::Analytics& client_;
  const PrefMgr& prefs_;
  plat::LifeToken life_;  // the service's listener outlives nothing it must not
};

}  // namespace qp
