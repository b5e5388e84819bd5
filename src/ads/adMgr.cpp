/*
 * Turns the stored ad order into three lists of codes and walks them, with one position per style,
 * to put up ads for the current screen. The constructor reads the consent and the valid codes,
 * then parses the order, which also starts the networks it names. showNextAd picks a code, and
 * dispatch sends it to the own banner, an own interstitial or, through kCodes, a network adapter.
 * Failures return through switchNetworkAfterError, which tries other codes until the failure count
 * ends the search. adShowing, activeNetwork and request_ link these steps: they decide what may be
 * hidden and whether a failure still concerns a live screen. Promised coins are credited
 * separately, by timers.
 */
#include "ads/adMgr.h"

#include <algorithm>
#include <type_traits>

#include "ads/adAdColony.h"
#include "ads/adAdMob.h"
#include "ads/adAppLovin.h"
#include "ads/adChartboost.h"
#include "ads/adFacebook.h"
#include "ads/adIronSource.h"
#include "ads/adVungle.h"
#include "ads/interstitialours.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"
#include "frame/soundMgr.h"
#include "frame/syncMgr.h"
#include "platform/display/stage.h"
#include "platform/script/session.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"

namespace qp {

namespace {

bool contains(const AdOrder& order, std::string_view code) {
  return std::find(order.begin(), order.end(), code) != order.end();
}

// What the rotation knows of each network code.
struct CodeInfo {
  const char* code;
  // Looked up with adapterOf, whose result is used without a null check, so this must be exactly
  // the name the adapter gives itself.
  const char* network;
  const char* kind;  // the client's kind
  // hideAdByNetworkType hides an ad only while adShowing equals this word, so the spelling here
  // and the one set when the ad shows must agree.
  const char* stateWord;
  bool hideClearsState;  // the hide puts adShowing back to "none"
};
// clang-format off
constexpr CodeInfo kCodes[] = {
    {"admobbanner", "admob", "banner", "adMobBanner", true},
    {"admobinterstitial", "admob", "interstitial", "adMobInterstitial", true},
    {"admobvideo", "admob", "rewardedVideo", "admobVideo", true},
    {"isbanner", "ironsource", "banner", "isBanner", true},
    {"isinterstitial", "ironsource", "interstitial", "isInterstitial", true},
    {"isvideo", "ironsource", "rewardedVideo", "isVideo", true},
    {"alinterstitial", "applovin", "interstitial", "alInterstitial", false},
    {"alvideo", "applovin", "rewardedVideo", "alVideo", true},
    {"cboostinterstitial", "chartboost", "interstitial", "cBoostInterstitial", false},
    {"cboostvideo", "chartboost", "rewardedVideo", "cBoostVideo", false},
    {"adcinterstitial", "adcolony", "interstitial", "adcInterstitial", false},
    {"adcvideo", "adcolony", "rewardedVideo", "adcVideo", true},
    {"fbbanner", "facebook", "banner", "fbBanner", true},
    {"fbinterstitial", "facebook", "interstitial", "fbInterstitial", true},
    {"fbvideo", "facebook", "rewardedVideo", "fbVideo", true},
    {"vungle", "vungle", "rewardedVideo", "Vungle", true},
};
// clang-format on

const CodeInfo* codeInfo(std::string_view code) {
  for (const CodeInfo& c : kCodes)
    if (code == c.code) return &c;
  // Null covers "none" as well as unknown words; callers take it as nothing to show or hide.
  return nullptr;
}

// The no-connection wording of each network whose video tests the connection.
const char* noInternetText(std::string_view network) {
  if (network == "chartboost")
    return "Our app could not find your device's active wi-fi Internet connection in order to load a "
           "video.\n\nSo the game is unable\nto award any coins.\n\n--    Tobrin    --";
  if (network == "vungle")
    return "Our app could not find your device's active wi-fi Internet connection in order to load a "
           "video.\n\nSo the game is unable to award any coins.\n\n--    Tobrin    --";
  if (network == "admob")
    return "Our app could not find your device's active Internet connection in order to load a "
           "video.\n\nSo the game is unable\nto award any coins.\n\n--    Tobrin    --";
  // With no text for the network, noInternetAlert gives neither sound nor alert.
  return nullptr;
}

// The three lines of the order text, every one kept: an empty first line must not move the
// interstitial line into the banner's place.
std::vector<std::string> orderLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    // A text without a newline still yields one line, and an empty text yields one empty line, so
    // the result has at least one element.
    const std::size_t nl = text.find('\n', from);
    lines.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return lines;
}

constexpr int kRewardCoins = 25, kConsolationCoins = 10;
constexpr double kRewardDelayMs = 1000, kConsolationDelayMs = 300, kGiveUpAlertMs = 1500;
constexpr int kGiveUpAfter = 6;

}  // namespace

AdMgr::AdMgr(plat::AppContext& sys, PrefMgr& prefs, const ConstantsHolder& constants)
    : ourBanner(*this),
      sys_(sys),
      prefs_(prefs),
      constants_(constants),
      ironSource_(std::make_unique<IronSourceAdapter>(*this)),
      adMob_(std::make_unique<AdMobAdapter>(*this)),
      adColony_(std::make_unique<AdColonyAdapter>(*this)),
      appLovin_(std::make_unique<AppLovinAdapter>(*this)),
      chartBoost_(std::make_unique<ChartboostAdapter>(*this)),
      fbAdNetwork_(std::make_unique<FacebookAdapter>(*this)),
      vungle_(std::make_unique<VungleAdapter>(*this)) {
  // The default services look the app up at each call, so the manager can be built before the
  // app's shared objects exist. Without them no coins are added and the balance reads 0.
  services.addCoins = [](int coins) {
    if (!hasApp() || !app().contentMgr) return 0;
    app().contentMgr->incrementMainLevelsCompleted(0, coins);
    return app().contentMgr->returnMainLevelsCompleted().coins;
  };
  services.setCloudCoins = [] {
    if (hasApp() && app().syncMgr) app().syncMgr->setCloudCoins();
  };
  services.play = [](const std::string& name) {
    if (hasApp() && app().sounds) app().sounds->play(name);
  };
  // The consent comes first because the parse below starts networks, which are given it at their
  // start. The valid codes must also be ready before the parse, which drops every code not among
  // them. A preference that is missing or anything but true counts as no consent.
  hasUserConsent = prefs_.getPref("hasUserConsent") == Value(true);
  setValidAds();
  getParseAdOrder();
}

AdMgr::~AdMgr() {
  // The timers and alert handlers that capture this are registered with a watch on life_, so it is
  // ended before anything else is taken down.
  life_.kill();
  removeOurInterstitialIfExists();
}

int AdMgr::addCoins(int amount) {
  return services.addCoins ? services.addCoins(amount) : 0;
}

void AdMgr::play(const std::string& name) {
  if (services.play) services.play(name);
}

// ---------------------------------------------------------------- codes and order

double AdMgr::osVersionValue(std::string_view versionText) {
  std::string text(versionText);
  // "10" becomes "10.0", so a first dot can be relied on below.
  if (text.find('.') == std::string::npos) text += ".0";
  const std::size_t first = text.find('.');
  const std::size_t second = text.find('.', first + 1);
  std::string number = text.substr(0, first);
  // The minor part joins only when a second dot closes it. For "9.3.5" the dots are at 1 and 3,
  // which gives "9" + "." + "3" and drops the last part, as a text with two dots is not one
  // number.
  if (second != std::string::npos) number += "." + text.substr(first + 1, second - first - 1);
  return parseNumber(number).value_or(10);
}

bool AdMgr::OSVersionOverThis(double minimum) const {
  if (constants_.environment != "device") return true;
  return minimum <= osVersionValue(sys_.platform.device.osVersion);
}

// The list is assigned afresh before the device's codes are added, so a second call does not pile
// up duplicates. Kindle gets the Facebook codes in place of those of AdMob and ironSource.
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
  const std::vector<std::string> lines = orderLines(text);
  // All three orders and positions are reset together, so no position from an earlier, longer
  // order can point past the end of the new one.
  bannerOrder = interstitialOrder = videoOrder = {"none"};
  bannerPos = interstitialPos = videoPos = 1;
  AdOrder* orders[] = {&bannerOrder, &interstitialOrder, &videoOrder};
  // Lines map to styles by index, lines after the third are ignored and a missing one reads as
  // "none". On Android "isbanner\n\nalvideo" gives the banner isbanner, an empty interstitial line
  // that checkValidAdIds turns into "none", and the video alvideo.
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
  // This must follow checkValidAdIds: the "ourint_" codes are not in validAdIDs and would be
  // filtered out again. A new parse has just rebuilt the interstitial order, so the own codes are
  // merged anew each time.
  afterParseAddOurinterstitials();
  print("adMgr: banners " + std::to_string(bannerOrder.size()) + ", interstitials " +
        std::to_string(interstitialOrder.size()) + ", videos " + std::to_string(videoOrder.size()) +
        "; active " + activeNetwork);
}

// Leaves each order with at least one element. The rotation counts on this, since a position of 1
// then names a real entry.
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
  // When both codes are named, the interstitial one is passed to the start; AppLovin below prefers
  // its video code instead.
  const bool inter = contains(interstitialOrder, "adcinterstitial");
  if (!inter && !contains(videoOrder, "adcvideo")) return false;
  const std::string code = inter ? "adcinterstitial" : "adcvideo";
  adColony_->initAdColony(code);
  return true;
}

bool AdMgr::checkWhetherInitializeAppLovin() {
  const bool video = contains(videoOrder, "alvideo");
  if (!video && !contains(interstitialOrder, "alinterstitial")) return false;
  const std::string code = video ? "alvideo" : "alinterstitial";
  appLovin_->initAppLovin(code);
  return true;
}

bool AdMgr::checkWhetherInitializeVungle() {
  // Vungle has a single code for both styles, so either order may name it.
  if (!contains(interstitialOrder, "vungle") && !contains(videoOrder, "vungle")) return false;
  vungle_->initVungle();
  return true;
}

bool AdMgr::checkWhetherInitializeAdMob() {
  if (!contains(interstitialOrder, "admobinterstitial") && !contains(bannerOrder, "admobbanner") &&
      !contains(videoOrder, "admobvideo"))
    return false;
  // The start gets the interstitial code even when only the banner or the video is named;
  // Chartboost is started the same way.
  adMob_->initAdMob("admobinterstitial");
  return true;
}

bool AdMgr::checkWhetherInitializeChartboost() {
  if (!contains(interstitialOrder, "cboostinterstitial") && !contains(videoOrder, "cboostvideo"))
    return false;
  chartBoost_->initChartboost("cboostinterstitial");
  return true;
}

bool AdMgr::checkWhetherInitializeFacebookAds() {
  if (!contains(interstitialOrder, "fbinterstitial") && !contains(bannerOrder, "fbbanner") &&
      !contains(videoOrder, "fbvideo"))
    return false;
  fbAdNetwork_->initFacebookAds();
  return true;
}

bool AdMgr::checkWhetherInitializeIronSource() {
  if (!contains(interstitialOrder, "isinterstitial") && !contains(bannerOrder, "isbanner") &&
      !contains(videoOrder, "isvideo"))
    return false;
  ironSource_->initIronsource();
  return true;
}

void AdMgr::addOurInterstitials(const std::vector<OurInterstitialEntry>& list) {
  // Only a delivery that finds the array empty is stored. Later ones are dropped, because codes
  // already in the order refer to entries of this array by number.
  if (ourInterstitialsArray.empty()) {
    ourInterstitialsAdded = false;
    ourInterstitialsArray = list;
    checkIfOurAppsAlreadyInstalled();
  }
  // ourInterstitialsAdded is optional, and "!= true" holds for unset as well as for false. While
  // the order begins with "none" the list is stored but not merged here; the next parse merges it.
  if (ourInterstitialsAdded != true && !interstitialOrder.empty() && interstitialOrder.front() != "none" &&
      !ourInterstitialsArray.empty())
    afterParseAddOurinterstitials();
}

void AdMgr::checkIfOurAppsAlreadyInstalled() {
  if (constants_.environment == "simulator") return;
  std::vector<std::string> positions;
  // The positions are saved before any removal, to be dealt out again to the entries that remain.
  for (const auto& e : ourInterstitialsArray) positions.push_back(e.size() > 1 ? e[1] : "");
  bool removedAny = false;
  // Runs from the back, so an erase shifts only entries already checked.
  for (std::size_t i = ourInterstitialsArray.size(); i-- > 0;) {
    const OurInterstitialEntry& e = ourInterstitialsArray[i];
    if (e.empty() || e[0] != "app") continue;
    // The id depends on the store: a URL scheme on Apple, a package name from a different column
    // on Kindle and on other devices. An entry too short to have the column leaves the id empty
    // and stays in the list.
    std::string id;
    if (constants_.isApple)
      id = e.size() > 3 ? e[3] + "://" : "";
    else
      id = constants_.isAmazonKindle ? (e.size() > 7 ? e[7] : "") : (e.size() > 6 ? e[6] : "");
    if (!id.empty() && sys_.apps.isAppInstalled(id)) {
      ourInterstitialsArray.erase(ourInterstitialsArray.begin() + std::ptrdiff_t(i));
      removedAny = true;
    }
  }
  if (!removedAny) return;
  // The remaining entries take the first saved positions in order, which keeps the early places
  // filled. With positions 2, 4, 6 and the second app installed, the first and third entries end
  // up with 2 and 4.
  for (std::size_t i = 0; i < ourInterstitialsArray.size(); ++i)
    if (ourInterstitialsArray[i].size() > 1) ourInterstitialsArray[i][1] = positions[i];
}

void AdMgr::afterParseAddOurinterstitials() {
  if (ourInterstitialsArray.empty()) return;
  // The placeholder goes first, or it would take a turn of its own in the rotation. The order
  // cannot stay empty, as at least one own code is added below.
  if (!interstitialOrder.empty() && interstitialOrder.front() == "none")
    interstitialOrder.erase(interstitialOrder.begin());
  for (std::size_t i = 0; i < ourInterstitialsArray.size(); ++i) {
    const auto& e = ourInterstitialsArray[i];
    // A position that is no whole number of at least 1 goes to the end.
    const std::int64_t p = e.size() > 1 ? parseNumber(e[1]).value_or(0) : 0;
    // The number is the entry's 1-based place in ourInterstitialsArray, and triggerOurInterstitial
    // reads it back. Reordering the array while these codes are in the order would show the wrong
    // entry.
    const std::string code = "ourint_" + std::to_string(i + 1);
    // Each position counts against the order as already extended. With codes a, b and positions 1
    // and 3, the first insert gives ourint_1, a, b and the second gives ourint_1, a, ourint_2, b.
    if (p >= 1 && p <= std::int64_t(interstitialOrder.size()))
      interstitialOrder.insert(interstitialOrder.begin() + std::ptrdiff_t(p - 1), code);
    else
      interstitialOrder.push_back(code);
  }
  ourInterstitialsAdded = true;
}

// ---------------------------------------------------------------- rotation and fallback

void AdMgr::setParentDisplayGroup(AdParentScreen* group) {
  parentGroup_ = plat::Ref<AdParentScreen>(group);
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

// Positions run from 1 to the size and wrap: with three codes 1, 2, 3, 1. A position beyond the
// size also returns to 1, and an unknown style changes nothing.
void AdMgr::incrementOrderPosition(std::string_view style) {
  AdOrder* o = orderIn(*this, style);
  int* p = positionIn(*this, style);
  if (!o) return;
  *p = *p >= int(o->size()) ? 1 : *p + 1;
}

std::string AdMgr::stateWordOf(std::string_view code) {
  if (code.find("ourint_") != std::string_view::npos) return "OurInterstitial";
  if (code == "ours") return "Ours";
  const CodeInfo* c = codeInfo(code);
  return c ? c->stateWord : "";
}

void AdMgr::showNextAd(std::string_view style) {
  AdOrder* o = orderIn(*this, style);
  if (!o) {
    plat::log::write("PROBLEM adMgr showNextAd: no ad style '" + std::string(style) + "'");
    return;
  }
  // From here on failures may hand over to another code; hideAdWhenLeavingScreen ends that.
  gameEndScreenShowing = true;
  // The move belongs to the style asked for last, not the one asked for now. The first request
  // therefore shows position 1, and a video request after a banner moves the banner position but
  // shows the video position as it stands.
  if (activeAdStyle != "none") incrementOrderPosition(activeAdStyle);
  // This has to come before activeNetwork is overwritten below, as it names the ad to take away.
  if (activeNetwork != "none") hideAdByNetworkType(activeNetwork);
  // A new request, and the screen it serves.
  ++request_;
  if (AdParentScreen* s = parentGroup_.get()) requestScreens_[request_] = s->watch();
  while (requestScreens_.size() > 8) requestScreens_.erase(requestScreens_.begin());
  activeAdStyle = std::string(style);
  const int p = *positionIn(*this, style);
  activeNetwork = p >= 1 && p <= int(o->size()) ? (*o)[std::size_t(p - 1)] : "none";
  print("adMgr: " + activeAdStyle + " " + std::to_string(p) + " -> " + activeNetwork);
  dispatch(activeNetwork);
}

// Tells codes apart by form: the fixed own codes, then the "ourint_" prefix, then everything else,
// where "none" ends as an empty turn.
void AdMgr::dispatch(const std::string& code) {
  if (contains(ourAdCodes, code))
    triggerOurAd(code);
  else if (code.find("ourint_") != std::string::npos)
    triggerOurInterstitial(code);
  else
    triggerOtherNetworkAd(code);
}

void AdMgr::triggerOurAd(const std::string& code) {
  static const char* kProducts[] = {"hzm", "qxo", "rivu", "vv"};
  // The code may be a reference to activeNetwork itself, as showNextAd passes it. The product is
  // therefore copied out before activeNetwork is set to "ours" on the next line.
  const std::string product = code == "ours" ? kProducts[sys_.platform.runtime.random().range(0, 3)] : code;
  activeNetwork = "ours";
  ourBanner.showOurAd(product);
}

void AdMgr::triggerOurInterstitial(const std::string& code) {
  const std::size_t at = code.find("ourint_");
  // The 7 is the length of "ourint_"; "ourint_3" gives 3 and shows the entry at index 2. A tail
  // that is no number gives 0, which fails the range check and goes to the fallback.
  const std::int64_t n = parseNumber(code.substr(at + 7)).value_or(0);
  removeOurInterstitialIfExists();
  AdParentScreen* screen = parentGroup_.get();
  if (screen && n >= 1 && n <= std::int64_t(ourInterstitialsArray.size())) {
    plat::Stage& st = sys_.platform.stage;
    const bool topLeft = st.defaultAnchorTopLeft();
    // The default anchor is a stage-wide setting, so it is changed only around the creation and
    // then put back for the other screens.
    st.setDefaultAnchorTopLeft(false);
    ourInterstitial =
        Interstitialours::create("ourinterstitial", *this, screen, ourInterstitialsArray[std::size_t(n - 1)]);
    st.setDefaultAnchorTopLeft(topLeft);
    if (ourInterstitial) {
      adShowing = "OurInterstitial";
      return;
    }
  }
  // No screen, no such entry or a failed creation counts as a failure like a network's. This can
  // call back into dispatch, and the growing numErrors bounds the repetition.
  switchNetworkAfterError(activeNetwork, {}, activeAdStyle);
}

void AdMgr::removeOurInterstitialIfExists() {
  if (Interstitialours* v = ourInterstitial.get()) v->remove();
  ourInterstitial.reset();
}

void AdMgr::hideAdByNetworkType(const std::string& code) {
  const std::string word = stateWordOf(code);
  // An ad that is not the one on screen is left alone, so a late call for an old code cannot take
  // away a newer ad with another state word.
  if (word.empty() || adShowing != word) return;
  if (code == "ours")
    ourBanner.hideOurAd();
  else if (code.find("ourint_") != std::string::npos) {
    removeOurInterstitialIfExists();
    adShowing = "none";
  } else
    hideNetworkAd(code);
}

// With no style used yet the choice is random. After a banner comes an interstitial, unless the
// interstitial position holds "none"; after an interstitial or a video comes a banner.
std::string AdMgr::returnAlternateStyle() {
  if (activeAdStyle == "none")
    return sys_.platform.runtime.random().range(1, 6) < 4 ? "banner" : "interstitial";
  if (activeAdStyle == "banner") {
    const int p = interstitialPos;
    const bool none =
        p < 1 || p > int(interstitialOrder.size()) || interstitialOrder[std::size_t(p - 1)] == "none";
    return none ? "banner" : "interstitial";
  }
  return "banner";
}

void AdMgr::hideAdWhenLeavingScreen() {
  gameEndScreenShowing = false;
  // Marks every request up to now as left. After leaving during request 3, failures of 1 to 3 are
  // late, while request 4 starts live.
  leftRequest_ = request_;
  hideAdByNetworkType(activeNetwork);
}

bool AdMgr::requestLeft(std::uint64_t request) const {
  if (request <= leftRequest_) return true;
  // A request made without a screen has no entry here and does not count as gone.
  auto it = requestScreens_.find(request);
  return it != requestScreens_.end() && !it->second.alive();
}

std::optional<bool> AdMgr::switchNetworkAfterError(const std::string& failedCode, std::string_view message,
                                                   const std::string& style) {
  print("adMgr: " + failedCode + " failed" + (message.empty() ? "" : ": " + std::string(message)));
  return switchAfterError(failedCode, style, request_);
}

std::optional<bool> AdMgr::switchAfterError(const std::string& failedCode, const std::string& style,
                                            std::uint64_t request) {
  if (style == "none") return true;
  ++numErrors;
  hideAdByNetworkType(failedCode);
  // The screen that asked is gone or was left: the failure is counted and nothing else happens.
  if (!gameEndScreenShowing || requestLeft(request)) return false;
  AdOrder* o = orderIn(*this, style);
  int* pos = positionIn(*this, style);
  if (!o) return std::nullopt;
  if (o->size() == 1) {
    activeNetwork = "none";
    return std::nullopt;
  }
  if (numErrors < kGiveUpAfter) {
    std::string code = "none";
    const int n = int(o->size());
    // Steps through the other entries and skips those equal to the failed code. With a, a, b and a
    // failing at position 1, position 2 is skipped and b at 3 is used. If all entries are the
    // failed code, the n-th move brings the position back to its start and the code stays "none".
    for (int moves = 1; moves <= n; ++moves) {
      incrementOrderPosition(style);
      if (moves == n) break;
      const std::string& at = (*o)[std::size_t(*pos - 1)];
      if (at != failedCode) {
        code = at;
        break;
      }
    }
    // failedCode may be a reference to activeNetwork, as in triggerOurInterstitial, so it must not
    // be read after this assignment.
    activeNetwork = code;
    dispatch(code);
    return std::nullopt;
  }
  // numErrors was raised on entry, so failures 1 to 5 hand over and the sixth arrives here. The
  // reset gives the next request a full count again.
  if (style == "video") cantLoadVideoAlertAfterDelay(kGiveUpAlertMs);
  numErrors = 0;
  activeNetwork = "none";
  return std::nullopt;
}

bool AdMgr::checkInternetAccessible() const {
  return sys_.connection.available();
}

void AdMgr::cantLoadVideoAlertAfterDelay(double ms) {
  // A newer delay replaces a pending one, so only one give-up alert can be waiting.
  if (giveUpTimer_) sys_.platform.runtime.cancel(giveUpTimer_);
  giveUpTimer_ = sys_.platform.runtime.after(
      ms,
      [this] {
        // Cleared before the alert is triggered, which would otherwise cancel a timer that has
        // already fired.
        giveUpTimer_ = 0;
        triggerCantLoadVideoAlert();
      },
      life_.watch());
}

void AdMgr::lateFailure(const std::string& code) {
  ++numErrors;
  hideAdByNetworkType(code);
}

// ---------------------------------------------------------------- the network adapters

AdNetworkAdapter* AdMgr::adapterOf(std::string_view network) const {
  AdNetworkAdapter* all[] = {ironSource_.get(), adMob_.get(),       adColony_.get(), appLovin_.get(),
                             chartBoost_.get(), fbAdNetwork_.get(), vungle_.get()};
  for (AdNetworkAdapter* a : all)
    if (a && a->network() == network) return a;
  return nullptr;
}

void AdMgr::triggerOtherNetworkAd(const std::string& code) {
  const CodeInfo* c = codeInfo(code);
  if (!c) return;  // "none" or a word that is no code: an empty turn
  AdNetworkAdapter* a = adapterOf(c->network);
  // The start precedes every show, although the parse may have started the network before, so an
  // adapter's start has to bear repeated calls.
  a->start(code);
  a->show(code);
}

void AdMgr::hideNetworkAd(const std::string& code) {
  if (const CodeInfo* c = codeInfo(code)) adapterOf(c->network)->hide(code);
}

bool AdMgr::isVungleAdCached() {
  // Asking also starts Vungle when an order names it; without such a code the adapter is not asked
  // at all.
  return checkWhetherInitializeVungle() && vungle_->adAvailable();
}

bool AdMgr::checkRewardedVideoAvailable() {
  if (videoPos < 1 || videoPos > int(videoOrder.size())) return false;
  const std::string code = videoOrder[std::size_t(videoPos - 1)];
  if (code == "vungle") return isVungleAdCached();
  // The network's video codes answer without asking the client: a failed show hands over, and
  // the give-up pays the consolation.
  static const char* kVideos[] = {"cboostvideo", "alvideo", "adcvideo", "admobvideo", "fbvideo", "isvideo"};
  return std::find(std::begin(kVideos), std::end(kVideos), code) != std::end(kVideos);
}

// ---------------------------------------------------------------- rewards and consent

// Each promise has its own timer, so a second one never replaces the first.
void AdMgr::promiseCoins(int amount, double delayMs, void (AdMgr::*credit)(int)) {
  play("gliphup1");
  // Counted at the promise and taken off in creditPromised. A reward and a consolation promised
  // together make 35 pending, then 25 after 300 ms and 0 after 1000 ms.
  coinsPending += amount;
  sys_.platform.runtime.after(
      delayMs, [this, amount, credit] { (this->*credit)(amount); }, life_.watch());
}

int AdMgr::creditPromised(int amount) {
  // The coins are added before the cloud is updated, so that the update follows the new balance.
  const int balance = addCoins(amount);
  if (services.setCloudCoins) services.setCloudCoins();
  coinsPending -= amount;
  return balance;
}

void AdMgr::rewardedVideoCoinsAfterDelay() {
  promiseCoins(kRewardCoins, kRewardDelayMs, &AdMgr::actuallyAwardRewardCoins);
}

void AdMgr::actuallyAwardRewardCoins(int amount) {
  // The credit is made before the alert, whose text needs the new balance: 100 coins read as 125.
  // Closing the alert only plays the sounds and refreshes the display.
  const int balance = creditPromised(amount);
  play("success2");
  const std::string text =
      "You just earned " + std::to_string(amount) + " Coins!\nYour new total will be " +
      std::to_string(balance) +
      " coins.\n(after you tap the OK button)\nCongratulations!\n\nThanks for playing my "
      "game!\n\n--    Tobrin    --";
  sys_.alerts.show(
      "Thank You!", text, {"OK"}, [this](const plat::AlertEvent&) { coinSoundAndAward(); }, life_.watch());
}

void AdMgr::coinSoundAndAward() {
  play("coinarrive1");
  play("coinarrive2");
  // The screen may have gone while the alert was open; the coins are credited by then, so only the
  // refresh is skipped.
  if (AdParentScreen* s = parentGroup_.get()) s->refreshStatusDisplay();
}

void AdMgr::triggerCantLoadVideoAlert() {
  // The alert can also be called for directly. A pending timer is then cancelled, or a second
  // alert would pay the consolation twice.
  if (giveUpTimer_) sys_.platform.runtime.cancel(giveUpTimer_);
  giveUpTimer_ = 0;
  sys_.alerts.show(
      "Couldn't Load Video",
      "We are sorry. The ad companies had no videos in inventory.\n\nBut for your troubles, here are 10 Free "
      "Coins. Thank you.\n\n --  Tobrin  --",
      {"TAP - 10 Coins"},
      // Closed in whatever way, the promise is kept.
      [this](const plat::AlertEvent&) { awardTenNoVideo(); }, life_.watch());
}

void AdMgr::awardTenNoVideo() {
  promiseCoins(kConsolationCoins, kConsolationDelayMs, &AdMgr::actuallyAwardTen);
}

void AdMgr::actuallyAwardTen(int amount) {
  creditPromised(amount);
  coinSoundAndAward();
}

void AdMgr::alertForNoVideo() {
  play("badoomph");
  sys_.alerts.show("We apologize!",
                   "The supplier of videos has no video inventory to show at the moment.\n\nSo the game is "
                   "unable to\nreward any coins.\n\n--    Tobrin    --",
                   {"OK"});
}

void AdMgr::noInternetAlert(const std::string& network) {
  const char* text = noInternetText(network);
  if (!text) return;
  play("badoomph");
  sys_.alerts.show("No Internet!", text, {"OK"});
}

void AdMgr::recheckHasUserConsent() {
  const bool before = hasUserConsent;
  hasUserConsent = prefs_.getPref("hasUserConsent") == Value(true);
  // An unchanged consent stops here, so the networks are told only of real changes.
  if (before == hasUserConsent) return;
  // Every network already started hears the player's choice.
  for (const char* name : plat::AdNetworks::kNames)
    if (plat::AdNetworkClient* c = adapterOf(name)->client()) c->setHasUserConsent(hasUserConsent);
  // The two values differ at this point, so only a change from true to false goes on.
  if (!before || hasUserConsent) return;
  // A withdrawal reloads AdMob's loaded kinds with the new flag.
  if (plat::AdNetworkClient* c = adMob_->client()) {
    if (c->isLoaded("banner")) adMob_->loadadMobBannerAfterDelay();
    if (c->isLoaded("interstitial")) adMob_->loadadMobInterstitialAfterDelay();
    if (c->isLoaded("rewardedVideo")) adMob_->loadadMobRewardedVideoAfterDelay();
  }
}

void AdMgr::print(const std::string& line) const {
  if (verbose) plat::log::writeBetweenRules(line);
}

}  // namespace qp
