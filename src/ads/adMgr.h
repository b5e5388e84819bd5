#pragma once
// adMgr: decides which ad the end of a puzzle shows and which network serves a rewarded video,
// from three ordered lists of ad codes (banners, interstitials, videos) kept in the preference
// bannerAdOrder as the game's server sent them: up to three lines of comma-separated codes.
//
// The parse keeps the codes valid on the device (a line that begins with "none" stays as written),
// starts the networks the orders name and merges the own interstitials. A request moves the position
// of the style asked for last, takes the last ad away and dispatches the new code: own banner, own
// interstitial or a network. A failing network hands over to the next different code of the same
// order until the sixth failure since the last success; for a video the give-up alert then pays 10
// coins. A watched video pays 25 coins after 1000 ms with a thank-you alert.
//
// The networks are reached through one adapter each (adIronSource.h and its six siblings, all of
// the shape in adNetworkAdapter.h).
//
// Mended against the behaviour this was specified from:
// - an empty first line of the order text no longer shifts the lines;
// - every credit has a timer of its own and coinsPending adds up, so no promised coin is lost;
// - every network is given the player's consent at its start, with its loads and at a recheck;
// - a failure that arrives after its screen was left (or has gone) dispatches nothing and moves no
//   position;
// - an alert closed without a button still pays what it promised.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ourBanner.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"

namespace plat {
struct AppContext;
class AdNetworkClient;
struct AdEvent;
class Group;
}  // namespace plat

namespace qp {

class AdColonyAdapter;
class AdMobAdapter;
class AdNetworkAdapter;
class AppLovinAdapter;
class ChartboostAdapter;
class ConstantsHolder;
class FacebookAdapter;
class Interstitialours;
class IronSourceAdapter;
class VungleAdapter;
class PrefMgr;

// The screen the ad manager draws its own ads into and whose coin count it refreshes after a
// watched video. watch() reads as gone once the screen has gone.
class AdParentScreen {
 public:
  virtual ~AdParentScreen() = default;
  virtual plat::Group* adGroup() = 0;  // where the own ads are inserted
  virtual void refreshStatusDisplay() = 0;
  virtual plat::Watch watch() const = 0;
};

using AdOrder = std::vector<std::string>;
// One line of the own-interstitial list: kind, position, picture, scheme or address, analytics
// tag, Apple id, Android package, Amazon package.
using OurInterstitialEntry = std::vector<std::string>;

class AdMgr {
 public:
  // What the manager uses of the running game; by default the shared objects of qp::app().
  struct Services {
    std::function<int(int)> addCoins;  // adds coins to the balance, gives the new balance
    std::function<void()> setCloudCoins;
    std::function<void(const std::string&)> play;
  };

  // Reads the consent, builds the device's valid codes and parses the stored order. The context
  // and the stores must outlive the manager.
  AdMgr(plat::AppContext& sys, PrefMgr& prefs, const ConstantsHolder& constants);
  ~AdMgr();
  AdMgr(const AdMgr&) = delete;
  AdMgr& operator=(const AdMgr&) = delete;

  Services services;

  // --- codes and order ---
  // Rebuilds the three orders from bannerAdOrder; every position back to 1.
  void getParseAdOrder();
  // The own interstitials whose pictures are in; the first delivery of a run stays.
  void addOurInterstitials(const std::vector<OurInterstitialEntry>& list);
  // The device's OS version is at least minimum (always true off a device).
  bool OSVersionOverThis(double minimum) const;
  // The number an OS version text counts as: "9.3.5" 9.3, "5.1" 5, "10" 10; 10 when it reads as none.
  static double osVersionValue(std::string_view versionText);
  void setValidAds();
  bool checkValidAdIds();
  void checkIfOurAppsAlreadyInstalled();
  void afterParseAddOurinterstitials();
  // Each starts its network when the orders name it and answers whether they do.
  bool checkWhetherInitializeAdColony();
  bool checkWhetherInitializeAppLovin();
  bool checkWhetherInitializeVungle();
  bool checkWhetherInitializeAdMob();
  bool checkWhetherInitializeChartboost();
  bool checkWhetherInitializeFacebookAds();
  bool checkWhetherInitializeIronSource();

  // --- rotation and fallback ---
  // The screen that hosts own ads and gets the coin refresh; nullptr clears it.
  void setParentDisplayGroup(AdParentScreen* group);
  AdParentScreen* parentGroup() const { return parentGroup_.get(); }
  // "banner", "interstitial" or "video".
  void showNextAd(std::string_view style);
  std::string returnAlternateStyle();
  void hideAdWhenLeavingScreen();
  // The fallback: true for the style "none", false once the screen has been left, else nothing.
  std::optional<bool> switchNetworkAfterError(const std::string& failedCode, std::string_view message,
                                              const std::string& style);
  void hideAdByNetworkType(const std::string& code);
  void incrementOrderPosition(std::string_view style);
  void triggerOtherNetworkAd(const std::string& code);
  void triggerOurAd(const std::string& code);
  void triggerOurInterstitial(const std::string& code);
  void removeOurInterstitialIfExists();
  bool checkInternetAccessible() const;
  // The state word of adShowing while the code's ad shows; empty for a word that is no ad code.
  static std::string stateWordOf(std::string_view code);

  // --- rewards and consent ---
  void rewardedVideoCoinsAfterDelay();
  void triggerCantLoadVideoAlert();
  void alertForNoVideo();
  void recheckHasUserConsent();
  // Whether a rewarded video can be offered at the video order's position.
  bool checkRewardedVideoAvailable();
  // An order names "vungle" (Vungle is then started) and Vungle reports an ad available.
  bool isVungleAdCached();
  void noInternetAlert(const std::string& network);
  // The give-up alert after a delay, its timer in the manager's one pending-timer slot.
  void cantLoadVideoAlertAfterDelay(double ms);

  // --- what the network adapters use ---
  plat::AppContext& context() const { return sys_; }
  const ConstantsHolder& constants() const { return constants_; }
  // The present ad request; a request counts as left once its screen was left or has gone.
  std::uint64_t currentRequest() const { return request_; }
  bool requestLeft(std::uint64_t request) const;
  // A failure of an ad whose screen was left: counted, and only that ad taken away.
  void lateFailure(const std::string& code);
  // The adapter of a network by name ("admob", "ironsource", ...), or null.
  AdNetworkAdapter* adapterOf(std::string_view network) const;
  IronSourceAdapter& ironSource() const { return *ironSource_; }
  AdMobAdapter& adMob() const { return *adMob_; }
  AdColonyAdapter& adColony() const { return *adColony_; }
  AppLovinAdapter& appLovin() const { return *appLovin_; }
  ChartboostAdapter& chartBoost() const { return *chartBoost_; }
  FacebookAdapter& fbAdNetwork() const { return *fbAdNetwork_; }
  VungleAdapter& vungle() const { return *vungle_; }

  // The order of a style and its 1-based position; nullptr for another style.
  const AdOrder* orderOf(std::string_view style) const;
  int positionOf(std::string_view style) const;

  AdOrder bannerOrder{"none"}, interstitialOrder{"none"}, videoOrder{"none"};
  int bannerPos = 1, interstitialPos = 1, videoPos = 1;
  std::string activeAdStyle = "none";  // the style of the last request
  std::string activeNetwork = "none";  // the code in use
  std::string adShowing = "none";      // the state word of the ad on screen
  int numErrors = 0;
  bool gameEndScreenShowing = false;
  int coinsPending = 0;  // promised, not yet credited
  bool hasUserConsent = false;
  const std::vector<std::string> ourAdCodes{"ours", "qxb", "kop", "qxo", "rivu",
                                            "vv",   "pdn", "pdk", "hzm", "gnyr"};
  std::vector<std::string> validAdIDs;
  std::vector<std::string> initedNetworks;  // networks started so far
  std::vector<OurInterstitialEntry> ourInterstitialsArray;
  std::optional<bool> ourInterstitialsAdded;
  bool verbose = false;

  OurBanner ourBanner;
  plat::Ref<Interstitialours> ourInterstitial;

 private:
  template <class Self>
  static auto* orderIn(Self& self, std::string_view style);
  template <class Self>
  static auto* positionIn(Self& self, std::string_view style);
  bool isValid(const std::string& code) const;
  void print(const std::string& line) const;
  void dispatch(const std::string& code);
  std::optional<bool> switchAfterError(const std::string& failedCode, const std::string& style,
                                       std::uint64_t request);
  void hideNetworkAd(const std::string& code);

  // Reward and consolation steps.
  void actuallyAwardRewardCoins(int amount);
  void coinSoundAndAward();
  void awardTenNoVideo();
  void actuallyAwardTen(int amount);
  void promiseCoins(int amount, double delayMs, void (AdMgr::*credit)(int));
  int creditPromised(int amount);
  int addCoins(int amount);
  void play(const std::string& name);

  plat::AppContext& sys_;
  PrefMgr& prefs_;
  const ConstantsHolder& constants_;
  plat::Ref<AdParentScreen> parentGroup_;
  std::unique_ptr<IronSourceAdapter> ironSource_;
  std::unique_ptr<AdMobAdapter> adMob_;
  std::unique_ptr<AdColonyAdapter> adColony_;
  std::unique_ptr<AppLovinAdapter> appLovin_;
  std::unique_ptr<ChartboostAdapter> chartBoost_;
  std::unique_ptr<FacebookAdapter> fbAdNetwork_;
  std::unique_ptr<VungleAdapter> vungle_;
  // Requests: the current one, the last one whose screen was left, each one's screen.
  std::uint64_t request_ = 0, leftRequest_ = 0;
  std::map<std::uint64_t, plat::Watch> requestScreens_;
  plat::TimerId giveUpTimer_ = 0;
  plat::LifeToken life_;
};

}  // namespace qp
