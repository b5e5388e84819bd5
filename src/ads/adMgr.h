#pragma once
// adMgr: decides which ad the end of a puzzle shows and which network serves a rewarded video,
// from three ordered lists of ad codes (banners, interstitials, videos) kept in the preference
// bannerAdOrder as the game's server sent them: up to three lines of comma-separated codes.
//
// In now: the parse of the stored order (codes not valid on this device dropped, empty lists
// "none"), the 1-based positions that advance and wrap, the registered screen. Not in yet: the
// network clients, the own banner and interstitial, showing anything, the fallback and video
// coins. No request is made and no ad is shown.
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/life.h"

namespace plat {
struct AppContext;
class Group;
}  // namespace plat

namespace qp {

class ConstantsHolder;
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

class AdMgr {
 public:
  // Reads the consent, builds the device's valid codes and parses the stored order. The context
  // and the stores must outlive the manager.
  AdMgr(plat::AppContext& sys, PrefMgr& prefs, const ConstantsHolder& constants);
  AdMgr(const AdMgr&) = delete;
  AdMgr& operator=(const AdMgr&) = delete;

  // Rebuilds the three orders from bannerAdOrder; every position back to 1.
  void getParseAdOrder();
  // The screen that hosts own ads and gets the coin refresh; nullptr clears it.
  void setParentDisplayGroup(AdParentScreen* group);
  AdParentScreen* parentGroup() const { return parentGroup_.get(); }
  // Whether a network's rewarded video is ready at the video order's position. No network
  // client is in yet, so never.
  bool checkRewardedVideoAvailable() const;
  // "banner", "interstitial" or "video": moves the position of the style asked for last one place
  // on, then takes the code at the new style's position as the active one. Shows nothing yet.
  void showNextAd(std::string_view style);
  // Moves that style's position one place on, from the last place back to 1.
  void incrementOrderPosition(std::string_view style);

  // The device's OS version is at least minimum (always true off a device).
  bool OSVersionOverThis(double minimum) const;
  // The number an OS version text counts as: "9.3.5" 9.3, "5.1" 5, "10" 10; 10 when it reads as none.
  static double osVersionValue(std::string_view versionText);

  // The steps of the parse.
  void setValidAds();
  bool checkValidAdIds();
  // Each answers whether the orders name its network. (Starting the network is not in yet.)
  bool checkWhetherInitializeAdColony();
  bool checkWhetherInitializeAppLovin();
  bool checkWhetherInitializeVungle();
  bool checkWhetherInitializeAdMob();
  bool checkWhetherInitializeChartboost();
  bool checkWhetherInitializeFacebookAds();
  bool checkWhetherInitializeIronSource();

  // The order of a style and its 1-based position; nullptr for another style.
  const AdOrder* orderOf(std::string_view style) const;
  int positionOf(std::string_view style) const;

  AdOrder bannerOrder{"none"}, interstitialOrder{"none"}, videoOrder{"none"};
  int bannerPos = 1, interstitialPos = 1, videoPos = 1;
  std::string activeAdStyle = "none";  // the style of the last request
  std::string activeNetwork = "none";  // the code in use
  int numErrors = 0;
  bool gameEndScreenShowing = false;
  bool hasUserConsent = false;
  std::vector<std::string> validAdIDs;
  std::vector<std::string> initedNetworks;  // networks started so far
  bool verbose = false;

 private:
  template <class Self>
  static auto* orderIn(Self& self, std::string_view style);
  template <class Self>
  static auto* positionIn(Self& self, std::string_view style);
  bool isValid(const std::string& code) const;
  void print(const std::string& line) const;

  plat::AppContext& sys_;
  PrefMgr& prefs_;
  const ConstantsHolder& constants_;
  plat::Ref<AdParentScreen> parentGroup_;
};

}  // namespace qp
