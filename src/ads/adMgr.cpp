#include "ads/adMgr.h"

#include <algorithm>
#include <type_traits>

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
  const char* network;
  const char* kind;  // the client's kind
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
  return nullptr;
}

const CodeInfo* codeFor(std::string_view network, std::string_view kind) {
  for (const CodeInfo& c : kCodes)
    if (network == c.network && kind == c.kind) return &c;
  return nullptr;
}

// The events that count as a success of the rotation, per network (ironSource has none; AdMob's
// are every event without an error flag).
bool isSuccess(std::string_view network, const plat::AdEvent& e) {
  if (network == "admob") return e.isError != true;
  if (network == "adcolony") return e.phase == "displayed" || e.phase == "reward";
  if (network == "applovin")
    return e.phase == "displayed" || e.phase == "playbackBegan" || e.phase == "validationSucceeded" ||
           (e.phase == "validationFailed" && e.type == "rewardedVideo");
  if (network == "chartboost") return e.phase == "displayed" || e.phase == "closed";
  if (network == "facebook") return e.phase == "loaded" || e.phase == "reward";
  if (network == "vungle") return e.type == "adStart" || e.type == "adEnd";
  return false;
}

// The words of a network's start answer and of a closed full-screen ad.
bool isStartAnswer(std::string_view network, const plat::AdEvent& e) {
  if (network == "ironsource") return e.isError == false;  // the first error-free event
  if (network == "vungle") return e.isError != true;
  return e.phase == "init";
}

bool isClosed(std::string_view network, const plat::AdEvent& e) {
  if (network == "ironsource") return e.phase == "adClosed";
  if (network == "applovin") return e.phase == "hidden";
  if (network == "vungle") return e.type == "adEnd";
  return e.phase == "closed";
}

// A failure: an error flag that is set (for ironSource, anything but false).
bool isFailure(std::string_view network, const plat::AdEvent& e) {
  if (network == "ironsource") return e.isError != false;
  return e.isError == true;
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
  return nullptr;
}

// The three lines of the order text, every one kept: an empty first line must not move the
// interstitial line into the banner's place.
std::vector<std::string> orderLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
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

// One network's client and what the generic adapter keeps of it.
struct AdMgr::Network {
  std::string name;
  plat::AdNetworkClient* client = nullptr;
  bool started = false;                                        // the start was called
  bool answered = false;                                       // the client answered it
  std::map<std::string, std::uint64_t, std::less<>> shownFor;  // kind -> the request its show served
};

AdMgr::AdMgr(plat::AppContext& sys, PrefMgr& prefs, const ConstantsHolder& constants)
    : ourBanner(*this), sys_(sys), prefs_(prefs), constants_(constants) {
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
  hasUserConsent = prefs_.getPref("hasUserConsent") == Value(true);
  setValidAds();
  getParseAdOrder();
}

AdMgr::~AdMgr() {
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
  const std::vector<std::string> lines = orderLines(text);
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
  afterParseAddOurinterstitials();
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
  const std::string code = inter ? "adcinterstitial" : "adcvideo";
  activeNetwork = code;
  initNetwork("adcolony", code);
  return true;
}

bool AdMgr::checkWhetherInitializeAppLovin() {
  const bool video = contains(videoOrder, "alvideo");
  if (!video && !contains(interstitialOrder, "alinterstitial")) return false;
  const std::string code = video ? "alvideo" : "alinterstitial";
  activeNetwork = code;
  initNetwork("applovin", code);
  return true;
}

bool AdMgr::checkWhetherInitializeVungle() {
  if (!contains(interstitialOrder, "vungle") && !contains(videoOrder, "vungle")) return false;
  activeNetwork = "vungle";
  initNetwork("vungle", "vungle");
  return true;
}

bool AdMgr::checkWhetherInitializeAdMob() {
  if (!contains(interstitialOrder, "admobinterstitial") && !contains(bannerOrder, "admobbanner") &&
      !contains(videoOrder, "admobvideo"))
    return false;
  activeNetwork = "admobinterstitial";
  initNetwork("admob", "admobinterstitial");
  return true;
}

bool AdMgr::checkWhetherInitializeChartboost() {
  if (!contains(interstitialOrder, "cboostinterstitial") && !contains(videoOrder, "cboostvideo"))
    return false;
  if (checkInternetAccessible()) activeNetwork = "cboostinterstitial";
  initNetwork("chartboost", "cboostinterstitial");
  return true;
}

bool AdMgr::checkWhetherInitializeFacebookAds() {
  if (!contains(interstitialOrder, "fbinterstitial") && !contains(bannerOrder, "fbbanner") &&
      !contains(videoOrder, "fbvideo"))
    return false;
  initNetwork("facebook", {});
  return true;
}

bool AdMgr::checkWhetherInitializeIronSource() {
  if (!contains(interstitialOrder, "isinterstitial") && !contains(bannerOrder, "isbanner") &&
      !contains(videoOrder, "isvideo"))
    return false;
  initNetwork("ironsource", {});
  return true;
}

void AdMgr::addOurInterstitials(const std::vector<OurInterstitialEntry>& list) {
  if (ourInterstitialsArray.empty()) {
    ourInterstitialsAdded = false;
    ourInterstitialsArray = list;
    checkIfOurAppsAlreadyInstalled();
  }
  if (ourInterstitialsAdded != true && !interstitialOrder.empty() && interstitialOrder.front() != "none" &&
      !ourInterstitialsArray.empty())
    afterParseAddOurinterstitials();
}

void AdMgr::checkIfOurAppsAlreadyInstalled() {
  if (constants_.environment == "simulator") return;
  std::vector<std::string> positions;
  for (const auto& e : ourInterstitialsArray) positions.push_back(e.size() > 1 ? e[1] : "");
  bool removedAny = false;
  for (std::size_t i = ourInterstitialsArray.size(); i-- > 0;) {
    const OurInterstitialEntry& e = ourInterstitialsArray[i];
    if (e.empty() || e[0] != "app") continue;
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
  for (std::size_t i = 0; i < ourInterstitialsArray.size(); ++i)
    if (ourInterstitialsArray[i].size() > 1) ourInterstitialsArray[i][1] = positions[i];
}

void AdMgr::afterParseAddOurinterstitials() {
  if (ourInterstitialsArray.empty()) return;
  if (!interstitialOrder.empty() && interstitialOrder.front() == "none")
    interstitialOrder.erase(interstitialOrder.begin());
  for (std::size_t i = 0; i < ourInterstitialsArray.size(); ++i) {
    const auto& e = ourInterstitialsArray[i];
    // A position that is no whole number of at least 1 goes to the end.
    const std::int64_t p = e.size() > 1 ? parseNumber(e[1]).value_or(0) : 0;
    const std::string code = "ourint_" + std::to_string(i + 1);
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
  gameEndScreenShowing = true;
  if (activeAdStyle != "none") incrementOrderPosition(activeAdStyle);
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
  const std::string product = code == "ours" ? kProducts[sys_.platform.runtime.random().range(0, 3)] : code;
  activeNetwork = "ours";
  ourBanner.showOurAd(product);
}

void AdMgr::triggerOurInterstitial(const std::string& code) {
  const std::size_t at = code.find("ourint_");
  const std::int64_t n = parseNumber(code.substr(at + 7)).value_or(0);
  removeOurInterstitialIfExists();
  AdParentScreen* screen = parentGroup_.get();
  if (screen && n >= 1 && n <= std::int64_t(ourInterstitialsArray.size())) {
    plat::Stage& st = sys_.platform.stage;
    const bool topLeft = st.defaultAnchorTopLeft();
    st.setDefaultAnchorTopLeft(false);
    ourInterstitial =
        Interstitialours::create("ourinterstitial", *this, screen, ourInterstitialsArray[std::size_t(n - 1)]);
    st.setDefaultAnchorTopLeft(topLeft);
    if (ourInterstitial) {
      adShowing = "OurInterstitial";
      return;
    }
  }
  switchNetworkAfterError(activeNetwork, {}, activeAdStyle);
}

void AdMgr::removeOurInterstitialIfExists() {
  if (Interstitialours* v = ourInterstitial.get()) v->remove();
  ourInterstitial.reset();
}

void AdMgr::hideAdByNetworkType(const std::string& code) {
  const std::string word = stateWordOf(code);
  if (word.empty() || adShowing != word) return;
  if (code == "ours")
    ourBanner.hideOurAd();
  else if (code.find("ourint_") != std::string::npos) {
    removeOurInterstitialIfExists();
    adShowing = "none";
  } else
    hideNetworkAd(code);
}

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
  leftRequest_ = request_;
  hideAdByNetworkType(activeNetwork);
}

bool AdMgr::requestLeft(std::uint64_t request) const {
  if (request <= leftRequest_) return true;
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
    for (int moves = 1; moves <= n; ++moves) {
      incrementOrderPosition(style);
      if (moves == n) break;
      const std::string& at = (*o)[std::size_t(*pos - 1)];
      if (at != failedCode) {
        code = at;
        break;
      }
    }
    activeNetwork = code;
    dispatch(code);
    return std::nullopt;
  }
  if (style == "video") {
    if (giveUpTimer_) sys_.platform.runtime.cancel(giveUpTimer_);
    giveUpTimer_ = sys_.platform.runtime.after(
        kGiveUpAlertMs,
        [this] {
          giveUpTimer_ = 0;
          triggerCantLoadVideoAlert();
        },
        life_.watch());
  }
  numErrors = 0;
  activeNetwork = "none";
  return std::nullopt;
}

bool AdMgr::checkInternetAccessible() const {
  return sys_.connection.available();
}

// ---------------------------------------------------------------- the generic adapter

AdMgr::Network* AdMgr::networkOf(std::string_view name) {
  auto it = networks_.find(name);
  if (it != networks_.end()) return &it->second;
  plat::AdNetworkClient* c = sys_.adNetworks.client(name);
  if (!c) return nullptr;
  Network n;
  n.name = std::string(name);
  n.client = c;
  return &networks_.emplace(std::string(name), std::move(n)).first->second;
}

void AdMgr::initNetwork(const std::string& network, const std::string& code) {
  // Only ironSource and Facebook Audience Network start on the simulator; Chartboost needs a
  // connection.
  const bool simulator = constants_.environment == "simulator";
  if (simulator && network != "ironsource" && network != "facebook") return;
  if (network == "chartboost" && !checkInternetAccessible()) return;
  (void)code;
  Network* n = networkOf(network);
  if (!n) return;
  // Some networks are asked again until they answer; the others once.
  const bool repeats = network == "ironsource" || network == "applovin" || network == "facebook";
  if (n->started && (!repeats || n->answered)) return;
  n->started = true;
  static const char* kListed[] = {"admob", "adcolony", "applovin", "chartboost", "vungle"};
  if (std::find(std::begin(kListed), std::end(kListed), network) != std::end(kListed) &&
      !contains(initedNetworks, network))
    initedNetworks.push_back(network);
  // The network's ids and keys: its own settings, and those of this build.
  plat::AdSettings s;
  const std::string build = constants_.isApple ? "apple" : constants_.isAmazonKindle ? "kindle" : "android";
  auto flatten = [&s](const plat::json::Json* obj) {
    if (!obj || !obj->is_object()) return;
    for (auto it = obj->begin(); it != obj->end(); ++it)
      if (it.value().is_string()) s[it.key()] = it.value().get<std::string>();
  };
  const std::string base = "adNetworks." + network;
  flatten(sys_.settings.find(base));
  const plat::json::Json* own = sys_.settings.find(base + "." + build);
  if (!own && build == "kindle") own = sys_.settings.find(base + ".android");
  flatten(own);
  plat::Watch alive = life_.watch();
  n->client->init(s, hasUserConsent, [this, alive, network](const plat::AdEvent& e) {
    if (alive.alive()) networkListener(network, e);
  });
}

std::string AdMgr::placementOf(const std::string& network, const std::string& kind) const {
  const bool video = kind == "rewardedVideo", banner = kind == "banner";
  if (network == "ironsource")
    return banner  ? "LEVEL_COMPLETE_BANNER"
           : video ? "LEVEL_COMPLETE_REWARDED"
                   : "LEVEL_COMPLETE_INTERSTITIAL";
  if (network == "adcolony") return video ? "Rewarded" : "PuzzleEnd";
  if (network == "chartboost") return video ? "IAP Store" : "Level Complete";
  const std::string build = constants_.isApple ? "apple" : "android";
  if (network == "admob")
    return sys_.settings.stringOr("adNetworks.admob." + build + "." +
                                      (banner  ? "bannerId"
                                       : video ? "rewardedId"
                                               : "interstitialId"),
                                  "");
  if (network == "facebook")
    return sys_.settings.stringOr("adNetworks.facebook." + build + "." +
                                      (banner  ? "banner"
                                       : video ? "video"
                                               : "interstitial"),
                                  "");
  return {};
}

void AdMgr::loadKind(Network& n, const std::string& kind) {
  plat::AdRequest r;
  r.kind = kind;
  r.placement = placementOf(n.name, kind);
  r.hasUserConsent = hasUserConsent;
  n.client->load(r);
}

void AdMgr::networkListener(const std::string& network, const plat::AdEvent& e) {
  Network* n = networkOf(network);
  if (!n) return;
  if (!n->answered && isStartAnswer(network, e)) {
    n->answered = true;
    if (network == "applovin") n->client->setHasUserConsent(hasUserConsent);
    // Preload what the orders name of this network.
    for (const CodeInfo& c : kCodes) {
      if (network != c.network) continue;
      const bool named = contains(bannerOrder, c.code) || contains(interstitialOrder, c.code) ||
                         contains(videoOrder, c.code);
      if (named) loadKind(*n, c.kind);
    }
    return;
  }
  if (isFailure(network, e)) {
    // A failure of an ad that was shown for a request hands over; a failed background load waits
    // for the next show.
    auto it = n->shownFor.find(e.type.empty() ? "rewardedVideo" : e.type);
    if (network == "vungle") it = n->shownFor.find("rewardedVideo");
    if (it == n->shownFor.end()) return;
    const std::uint64_t request = it->second;
    const std::string kind = it->first;
    n->shownFor.erase(it);
    print("adMgr: " + network + " " + e.phase + e.type + " " + e.response);
    if (requestLeft(request)) {
      // The ad of a screen that was left: counted, and only that ad taken away.
      ++numErrors;
      if (const CodeInfo* c = codeFor(network, kind)) hideAdByNetworkType(c->code);
      return;
    }
    switchAfterError(activeNetwork, activeAdStyle, request);
    return;
  }
  if (isSuccess(network, e)) numErrors = 0;
  // The reward, under each network's condition.
  const CodeInfo* video = codeFor(network, "rewardedVideo");
  const bool style = activeAdStyle == "video";
  bool reward = false;
  if (network == "ironsource")
    reward = e.phase == "adRewarded" && e.type == "rewardedVideo" && style;
  else if (network == "applovin")
    reward =
        (e.phase == "validationSucceeded" || (e.phase == "validationFailed" && e.type == "rewardedVideo")) &&
        adShowing == video->stateWord && style;
  else if (network == "chartboost")
    reward = e.phase == "closed" && adShowing == video->stateWord && style;
  else if (network == "vungle") {
    if (e.type == "adView" && e.completedView) vungleAdCompleted = true;
    reward = e.type == "adEnd" && style && vungleAdCompleted;
  } else
    reward = e.phase == "reward" && adShowing == video->stateWord && style;
  if (reward) rewardedVideoCoinsAfterDelay();
  // A closed full-screen ad: its kind is loaded again for the next turn.
  if (isClosed(network, e)) {
    const std::string kind = network == "vungle" ? "rewardedVideo" : e.type;
    n->shownFor.erase(kind);
    if (kind == "interstitial" || kind == "rewardedVideo") loadKind(*n, kind);
  }
}

void AdMgr::triggerOtherNetworkAd(const std::string& code) {
  const CodeInfo* c = codeInfo(code);
  if (!c) return;  // "none" or a word that is no code: an empty turn
  const std::string network = c->network;
  initNetwork(network, code);
  if (network != "ironsource" && network != "facebook") activeNetwork = code;
  showNetworkAd(code);
}

void AdMgr::showNetworkAd(const std::string& code) {
  const CodeInfo* c = codeInfo(code);
  const std::string network = c->network, kind = c->kind;
  const bool video = kind == "rewardedVideo";
  // Videos that need a connection say so and end the request: no load, no switch, no coins.
  if (video && noInternetText(network) && !checkInternetAccessible()) {
    noInternetAlert(network);
    return;
  }
  Network* n = networkOf(network);
  const bool startedHere = n && n->started;
  if (!n || !startedHere) {
    // Not started (the simulator, or Chartboost without a connection): nothing to show.
    if (network != "chartboost" && network != "facebook")
      switchNetworkAfterError(activeNetwork, "no client", activeAdStyle);
    return;
  }
  if (kind == "banner" && !gameEndScreenShowing) {
    hideAdByNetworkType(activeNetwork);
    return;
  }
  const std::string placement = placementOf(network, kind);
  if (!n->client->isLoaded(kind, placement)) {
    loadKind(*n, kind);
    switchNetworkAfterError(activeNetwork, "nothing loaded", activeAdStyle);
    return;
  }
  adShowing = c->stateWord;
  if (network == "vungle") vungleAdCompleted = false;
  n->shownFor[kind] = request_;
  plat::AdRequest r;
  r.kind = kind;
  r.placement = placement;
  if (kind == "banner") r.position = "bottom";
  n->client->show(r);
}

void AdMgr::hideNetworkAd(const std::string& code) {
  const CodeInfo* c = codeInfo(code);
  if (!c) return;
  Network* n = networkOf(c->network);
  if (n && n->started) n->client->hide(c->kind);
  if (c->hideClearsState) adShowing = "none";
}

bool AdMgr::checkRewardedVideoAvailable() const {
  if (videoPos < 1 || videoPos > int(videoOrder.size())) return false;
  const std::string& code = videoOrder[std::size_t(videoPos - 1)];
  if (code == "vungle") {
    auto it = networks_.find("vungle");
    return it != networks_.end() && it->second.answered && it->second.client->isLoaded("rewardedVideo");
  }
  static const char* kVideos[] = {"cboostvideo", "alvideo", "adcvideo", "admobvideo", "fbvideo", "isvideo"};
  return std::find(std::begin(kVideos), std::end(kVideos), code) != std::end(kVideos);
}

// ---------------------------------------------------------------- rewards and consent

// Each promise has its own timer, so a second one never replaces the first.
void AdMgr::promiseCoins(int amount, double delayMs, void (AdMgr::*credit)(int)) {
  play("gliphup1");
  coinsPending += amount;
  sys_.platform.runtime.after(
      delayMs, [this, amount, credit] { (this->*credit)(amount); }, life_.watch());
}

int AdMgr::creditPromised(int amount) {
  const int balance = addCoins(amount);
  if (services.setCloudCoins) services.setCloudCoins();
  coinsPending -= amount;
  return balance;
}

void AdMgr::rewardedVideoCoinsAfterDelay() {
  promiseCoins(kRewardCoins, kRewardDelayMs, &AdMgr::actuallyAwardRewardCoins);
}

void AdMgr::actuallyAwardRewardCoins(int amount) {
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
  if (AdParentScreen* s = parentGroup_.get()) s->refreshStatusDisplay();
}

void AdMgr::triggerCantLoadVideoAlert() {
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
  if (before == hasUserConsent) return;
  // Every network already started hears the player's choice.
  for (auto& [name, n] : networks_)
    if (n.started) n.client->setHasUserConsent(hasUserConsent);
  if (!before || hasUserConsent) return;
  // A withdrawal reloads AdMob's loaded kinds with the new flag.
  if (Network* n = networkOf("admob"); n && n->started)
    for (const char* kind : {"banner", "interstitial", "rewardedVideo"})
      if (n->client->isLoaded(kind)) loadKind(*n, kind);
}

void AdMgr::print(const std::string& line) const {
  if (verbose) plat::log::writeBetweenRules(line);
}

}  // namespace qp
