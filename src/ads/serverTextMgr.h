#pragma once
// serverMgr: fetches the four small text files of the game's web server once per run (update
// notice, alert ad, ad order, own-interstitial list) and acts on them. The landing scene starts
// the requests on its first visit; the manager makes none when it is created.
//
// In now: the build's base address, file names and release version, and the once-per-run flag.
// Not in yet: the requests, the update check and the alert ad.
#include <string>

namespace plat {
struct AppContext;
}

namespace qp {

class ConstantsHolder;
class PrefMgr;

class ServerTextMgr {
 public:
  // version is stored and not used further (start-up gives "1.00"). The context and the stores
  // must outlive the manager.
  ServerTextMgr(std::string version, plat::AppContext& sys, PrefMgr& prefs, const ConstantsHolder& constants);
  ServerTextMgr(const ServerTextMgr&) = delete;
  ServerTextMgr& operator=(const ServerTextMgr&) = delete;

  // Each starts one request (not in yet: none is made); getAlertAdText also marks the first
  // calls of the run as made.
  void getUpdateText();
  void getAlertAdText();
  void getCheckBannerAdOrder();
  void getCheckOurInterstitials();
  // Whether the landing scene has made its requests in this run.
  bool returnWhetherInitialized() const { return madeInitialCalls; }

  const std::string version;
  // Picked once by build: the Apple fields on Apple, the Android ones (Kindle names on Kindle).
  std::string baseURL;
  std::string updateFileName, alertAdFileName, bannerAdFileName, interstitialAdFileName;
  std::string releaseVersion;                         // compared with the update notice's version
  bool showUpdateAlert = false, showAlertAd = false;  // an update notice or alert ad is armed
  bool madeInitialCalls = false;
  bool verbose = false;

 private:
  [[maybe_unused]] plat::AppContext& sys_;  // HTTP, alerts, the documents folder
  [[maybe_unused]] PrefMgr& prefs_;
};

}  // namespace qp
