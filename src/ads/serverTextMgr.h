#pragma once
// serverMgr: fetches the four small text files of the game's web server once per run (update
// notice, alert ad, ad order, own-interstitial list) and acts on them. The landing scene starts
// the requests on its first visit; the manager makes none when it is created.
//
// Server answers are outside input: only a 2xx answer counts, anything else is a file absent for
// this run. Texts are checked before they reach the preference file, coin awards are bounded,
// addresses go only to the platform's open-URL service, and pictures are downloaded one after
// another with a byte cap and a pixel-size check.
//
// Settings: server.baseTextFileURL (Apple) and server.baseTextFileURLAndroid (the other builds),
// https, or http on a loopback address only; server.requestTimeoutMs (60000).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"

namespace plat {
struct AppContext;
struct HttpEvent;
}  // namespace plat

namespace qp {

class ConstantsHolder;
class PrefMgr;
class StatusBar;

class ServerTextMgr {
 public:
  // One line of the own-interstitial list: kind, position, picture, scheme or link, tag, Apple id,
  // Android package, Amazon package (fewer fields when the server sent fewer).
  using OurInterstitialEntry = std::vector<std::string>;

  static constexpr long kDefaultTimeoutMs = 60000;
  static constexpr double kUpdateCheckMs = 10000;
  static constexpr double kCoinDelayPresentMs = 700;
  static constexpr double kCoinDelayMs = 2000;
  static constexpr std::size_t kMaxAdOrderBytes = 512;
  static constexpr std::size_t kPictureCap = std::size_t(5) << 20;
  static constexpr int kMaxPictureSide = 4096;
  static constexpr int kMaxFreeCoins = 1000;

  // version is stored and not used further (start-up gives "1.00"). The context and the stores
  // must outlive the manager.
  ServerTextMgr(std::string version, plat::AppContext& sys, PrefMgr& prefs, const ConstantsHolder& constants);
  ~ServerTextMgr();
  ServerTextMgr(const ServerTextMgr&) = delete;
  ServerTextMgr& operator=(const ServerTextMgr&) = delete;

  // Each starts one request; getAlertAdText also marks the first calls of the run as made.
  void getUpdateText();
  void getAlertAdText();
  void getCheckBannerAdOrder();
  void getCheckOurInterstitials();
  // Whether the landing scene has made its requests in this run.
  bool returnWhetherInitialized() const { return madeInitialCalls; }
  // Shows the armed alert ad and answers true; false when none is armed. The bar gets the new
  // coin count after a coin award (nothing happens to it when it has gone by then).
  bool triggerAlertAd(StatusBar* statusBar);

  // The armed update notice.
  struct UpdateNotice {
    std::string title, body, button1, button2;
  };
  // The armed alert ad. button2 and gotourl are absent when the record lacks them.
  struct AlertAd {
    std::string type;  // "alertad", "information" or "coinaward"
    std::string title, body, button1;
    std::optional<std::string> button2, gotourl;
    std::string appleid, androidname, amazonname;
    std::optional<int> freecoins;  // a whole number from 1 to kMaxFreeCoins, else absent
    std::string awardid;
  };

  // The checks server texts pass before they are kept.
  static bool isSafeAdOrder(const std::string& text);
  static bool isSafeAwardId(const std::string& id);
  // An https base, or an http one on a loopback address.
  static bool isAllowedBase(const std::string& url);

  const std::string version;
  // Picked once by build: the Apple fields on Apple, the Android ones (Kindle names on Kindle).
  std::string baseURL;
  std::string updateFileName, alertAdFileName, bannerAdFileName, interstitialAdFileName;
  std::string releaseVersion;  // compared with the update notice's version
  long requestTimeoutMs = kDefaultTimeoutMs;
  bool showUpdateAlert = false, showAlertAd = false;  // an update notice or alert ad is armed
  UpdateNotice updateNotice;
  AlertAd alertAd;
  bool madeInitialCalls = false;
  std::vector<OurInterstitialEntry> ourInterstitialsArray;
  int interstitialsLoaded = 0;
  int interstitialsHandedOver = 0;  // times the list went to the ad manager (at most once a run)
  bool verbose = false;

 private:
  using Handler = void (ServerTextMgr::*)(const std::string& text);
  // GET base + file + "?tm=" + ms since start; the handler gets the body of a 2xx answer only.
  void request(const std::string& fileName, Handler handler);
  void onUpdateText(const std::string& text);
  void onAlertAdText(const std::string& text);
  void onBannerAdOrder(const std::string& text);
  void onOurInterstitials(const std::string& text);
  void updateCheck();
  void showUpdateNotice();
  void alertAdAnswered(int index);
  void coinAwardDue();
  void fetchPicture();
  void pictureFetched(const plat::HttpEvent& e);
  void handOurInterstitials();
  void openStorePageOfAd() const;
  void print(const std::string& line) const;

  plat::AppContext& sys_;
  PrefMgr& prefs_;
  const ConstantsHolder& constants_;
  plat::LifeToken life_;
  plat::TimerId updateTimer_ = 0, coinTimer_ = 0;
  std::uint64_t pictureRequest_ = 0;
  bool baseRefusalLogged_ = false;
  plat::Watch statusBarWatch_;
  StatusBar* statusBar_ = nullptr;
};

}  // namespace qp
