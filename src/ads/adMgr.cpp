#include "ads/adMgr.h"

#include <algorithm>
#include <type_traits>

#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"
#include "platform/script/session.h"
#include "platform/system/log.h"

namespace qp {

namespace {

bool contains(const AdOrder& order, std::string_view code) {
  return std::find(order.begin(), order.end(), code) != order.end();
}

}  // namespace

AdMgr::AdMgr(plat::AppContext& sys, PrefMgr& prefs, const ConstantsHolder& constants)
    : sys_(sys), prefs_(prefs), constants_(constants) {
  hasUserConsent = prefs_.getPref("hasUserConsent") == Value(true);
  setValidAds();
  getParseAdOrder();
}

double AdMgr::osVersionValue(std::string_view versionText) {
  std::string text(versionText);
  if (text.find('.') == std::string::npos) text += ".0";
  const std::size_t first = text.find('.');
  const std::size_t second = text.find('.', first + 1);
  std::string number = text.substr(0, first);
  if (second != std::string::npos) number += "." + text.substr(first + 1, second - first - 1);
  return parseNumber(number).value_or(10);
}

bool AdMgr::OSVersionOverThis(double minimum) const {
  if (constants_.environment != "device") return true;
  return minimum <= osVersionValue(sys_.platform.device.osVersion);
}

void AdMgr::setValidAds() {
  // clang-format off
  validAdIDs = {"ours", "none", "qxb", "vv", "qxo", "rivu", "pdn", "pdk", "hzm", "gnyr",
                "cboostinterstitial", "cboostvideo", "alinterstitial", "alvideo"};
  // clang-format on
  auto add = [this](std::initializer_list<const char*> codes) {
    for (const char* c : codes) validAdIDs.emplace_back(c);
  };
  if (!constants_.isAmazonKindle) {
    add({"admobbanner", "admobinterstitial", "admobvideo"});
    if (constants_.isAndroid || (constants_.isApple && OSVersionOverThis(9.5)))
      add({"isbanner", "isinterstitial", "isvideo"});
  }
  if (constants_.isAmazonKindle) add({"fbbanner", "fbinterstitial", "fbvideo"});
  if ((constants_.isAndroid || constants_.isAmazonKindle) && OSVersionOverThis(5.1))
    add({"adcinterstitial", "adcvideo"});
}

bool AdMgr::isValid(const std::string& code) const {
  return contains(validAdIDs, code);
}

void AdMgr::getParseAdOrder() {
  const std::string text = prefs_.getPrefString("bannerAdOrder").value_or("");
  const std::vector<std::string> lines = split(text, '\n');
  bannerOrder = interstitialOrder = videoOrder = {"none"};
  bannerPos = interstitialPos = videoPos = 1;
  AdOrder* orders[] = {&bannerOrder, &interstitialOrder, &videoOrder};
  for (std::size_t i = 0; i < 3; ++i) *orders[i] = split(i < lines.size() ? lines[i] : "none", ',');
  if (constants_.isAmazonKindle && !OSVersionOverThis(4.2)) interstitialOrder = videoOrder = {"none"};
  checkValidAdIds();
  // The networks in the order of their start; each sets the active code when named.
  checkWhetherInitializeAdColony();
  checkWhetherInitializeAppLovin();
  checkWhetherInitializeVungle();
  checkWhetherInitializeAdMob();
  checkWhetherInitializeChartboost();
  checkWhetherInitializeFacebookAds();
  checkWhetherInitializeIronSource();
  print("adMgr: banners " + std::to_string(bannerOrder.size()) + ", interstitials " +
        std::to_string(interstitialOrder.size()) + ", videos " + std::to_string(videoOrder.size()) +
        "; active " + activeNetwork);
}

bool AdMgr::checkValidAdIds() {
  for (AdOrder* o : {&bannerOrder, &interstitialOrder, &videoOrder}) {
    // A list that begins with "none" stays as written, unchecked.
    if (!o->empty() && o->front() != "none")
      o->erase(std::remove_if(o->begin(), o->end(), [this](const std::string& c) { return !isValid(c); }),
               o->end());
    if (o->empty()) *o = {"none"};
  }
  return true;
}

// A code counts only in the order of its own style.
bool AdMgr::checkWhetherInitializeAdColony() {
  const bool inter = contains(interstitialOrder, "adcinterstitial");
  if (!inter && !contains(videoOrder, "adcvideo")) return false;
  activeNetwork = inter ? "adcinterstitial" : "adcvideo";
  return true;
}

bool AdMgr::checkWhetherInitializeAppLovin() {
  const bool video = contains(videoOrder, "alvideo");
  if (!video && !contains(interstitialOrder, "alinterstitial")) return false;
  activeNetwork = video ? "alvideo" : "alinterstitial";
  return true;
}

bool AdMgr::checkWhetherInitializeVungle() {
  if (!contains(interstitialOrder, "vungle") && !contains(videoOrder, "vungle")) return false;
  activeNetwork = "vungle";
  return true;
}

bool AdMgr::checkWhetherInitializeAdMob() {
  if (!contains(interstitialOrder, "admobinterstitial") && !contains(bannerOrder, "admobbanner") &&
      !contains(videoOrder, "admobvideo"))
    return false;
  activeNetwork = "admobinterstitial";
  return true;
}

bool AdMgr::checkWhetherInitializeChartboost() {
  if (!contains(interstitialOrder, "cboostinterstitial") && !contains(videoOrder, "cboostvideo"))
    return false;
  if (sys_.http.connectionAvailable()) activeNetwork = "cboostinterstitial";
  return true;
}

bool AdMgr::checkWhetherInitializeFacebookAds() {
  return contains(interstitialOrder, "fbinterstitial") || contains(bannerOrder, "fbbanner") ||
         contains(videoOrder, "fbvideo");
}

bool AdMgr::checkWhetherInitializeIronSource() {
  return contains(interstitialOrder, "isinterstitial") || contains(bannerOrder, "isbanner") ||
         contains(videoOrder, "isvideo");
}

void AdMgr::setParentDisplayGroup(AdParentScreen* group) {
  parentGroup_ = plat::Ref<AdParentScreen>(group);
}

bool AdMgr::checkRewardedVideoAvailable() const {
  return false;  // no network client can have a video ready yet
}

// The style's order and position, for the const and the mutable manager alike.
template <class Self>
auto* AdMgr::orderIn(Self& self, std::string_view style) {
  using Order = std::conditional_t<std::is_const_v<Self>, const AdOrder, AdOrder>;
  Order* o = nullptr;
  if (style == "banner") o = &self.bannerOrder;
  if (style == "interstitial") o = &self.interstitialOrder;
  if (style == "video") o = &self.videoOrder;
  return o;
}

template <class Self>
auto* AdMgr::positionIn(Self& self, std::string_view style) {
  using Pos = std::conditional_t<std::is_const_v<Self>, const int, int>;
  Pos* p = nullptr;
  if (style == "banner") p = &self.bannerPos;
  if (style == "interstitial") p = &self.interstitialPos;
  if (style == "video") p = &self.videoPos;
  return p;
}

const AdOrder* AdMgr::orderOf(std::string_view style) const {
  return orderIn(*this, style);
}

int AdMgr::positionOf(std::string_view style) const {
  const int* p = positionIn(*this, style);
  return p ? *p : 0;
}

void AdMgr::incrementOrderPosition(std::string_view style) {
  AdOrder* o = orderIn(*this, style);
  int* p = positionIn(*this, style);
  if (!o) return;
  *p = *p >= int(o->size()) ? 1 : *p + 1;
}

void AdMgr::showNextAd(std::string_view style) {
  AdOrder* o = orderIn(*this, style);
  if (!o) {
    plat::log::write("PROBLEM adMgr showNextAd: no ad style '" + std::string(style) + "'");
    return;
  }
  gameEndScreenShowing = true;
  if (activeAdStyle != "none") incrementOrderPosition(activeAdStyle);
  // Taking the last ad away and showing this one come with the network clients.
  activeAdStyle = std::string(style);
  const int p = *positionIn(*this, style);
  activeNetwork = p >= 1 && p <= int(o->size()) ? (*o)[std::size_t(p - 1)] : "none";
  print("adMgr: " + activeAdStyle + " " + std::to_string(p) + " -> " + activeNetwork);
}

void AdMgr::print(const std::string& line) const {
  if (verbose) plat::log::writeBetweenRules(line);
}

}  // namespace qp
