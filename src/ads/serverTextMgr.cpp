/*
 * Fetches small text files over HTTP, checks the answers and turns them into an armed notice, an
 * armed alert, a stored preference or a list of downloaded pictures. The get methods go through
 * request, which passes the body of a good answer to the handler named with it. Armed items wait
 * behind a flag until a timer (update notice) or a caller (triggerAlertAd) consumes it. For the
 * picture list, fetchPicture and pictureFetched take turns, sharing interstitialsLoaded as their
 * position. Callbacks are tied to life_, which the destructor ends first.
 */
#include "ads/serverTextMgr.h"

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <string_view>

#include "ads/adMgr.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"
#include "frame/soundMgr.h"
#include "platform/io/json_util.h"
#include "platform/net/http.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"
#include "ui/statusBar.h"

namespace qp {

namespace {

namespace json = plat::json;

bool startsWith(std::string_view s, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix simply compares
  // unequal.
  return s.substr(0, prefix.size()) == prefix;
}

// The encoding mark is no part of the text (the JSON reader skips it as well).
std::string withoutBom(const std::string& text) {
  // Left in place, these three bytes would hide a leading "none" from onOurInterstitials and make
  // isSafeAdOrder refuse the whole order.
  return startsWith(text, "\xEF\xBB\xBF") ? text.substr(3) : text;
}

// A text member, or nothing when absent or of another kind.
std::optional<std::string> textOf(const json::Json& obj, std::string_view key) {
  return json::getString(obj, key);
}

bool isNoneWord(const std::optional<std::string>& v) {
  // An absent link counts like the words, so a false result also guarantees that the optional
  // holds a value; callers dereference it on that ground.
  return !v || *v == "none" || *v == "nil";
}

// The award id as text: a string as given, a whole number as its decimal text; else nothing.
std::optional<std::string> awardIdOf(const json::Json& obj) {
  if (auto s = json::getString(obj, "awardid")) return s;
  // Numbers beyond twelve digits give nothing, and the award is then not armed.
  if (auto n = json::getInt(obj, "awardid", -999999999999LL, 999999999999LL)) return std::to_string(*n);
  return std::nullopt;
}

// A whole number of coins from 1 to the cap, given as a number or as its decimal digits.
std::optional<int> freeCoinsOf(const json::Json& obj, int cap) {
  const json::Json* m = json::member(obj, "freecoins");
  if (!m) return std::nullopt;
  if (auto n = json::getInt(obj, "freecoins", 1, cap)) return int(*n);
  if (!m->is_string()) return std::nullopt;
  const std::string s = m->get<std::string>();
  // Four characters are enough for the cap and keep stoi from overflowing. "0250" gives 250, while
  // "1001" passes here and fails the cap of 1000 below.
  if (s.empty() || s.size() > 4) return std::nullopt;
  // stoi would accept a leading sign or blank and ignore trailing letters, hence the check of each
  // character first.
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  const int v = std::stoi(s);
  return v >= 1 && v <= cap ? std::optional<int>(v) : std::nullopt;
}

bool isIdChar(char c, std::string_view extra) {
  // The cast is needed because isalnum is undefined for negative char values, which bytes above
  // 127 can be.
  return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != std::string_view::npos;
}

}  // namespace

ServerTextMgr::ServerTextMgr(std::string ver, plat::AppContext& sys, PrefMgr& prefs,
                             const ConstantsHolder& constants)
    : version(std::move(ver)),
      baseURL(constants.textFileBaseURL()),
      updateFileName(constants.updateFileName()),
      alertAdFileName(constants.alertAdFileName()),
      bannerAdFileName(constants.bannerAdFileName()),
      interstitialAdFileName(constants.interstitialAdFileName()),
      releaseVersion(constants.releaseVersion()),
      sys_(sys),
      prefs_(prefs),
      constants_(constants) {
  // A setting outside 1 ms to 10 minutes is ignored and the default stays.
  if (auto ms = sys.settings.getInt("server.requestTimeoutMs", 1, 600000)) requestTimeoutMs = long(*ms);
}

ServerTextMgr::~ServerTextMgr() {
  // Ending the life token comes first, so callbacks holding a watch on it are already dead while
  // the timers and the download are cancelled. An id of 0 means nothing is pending.
  life_.kill();
  auto& rt = sys_.platform.runtime;
  if (updateTimer_) rt.cancel(updateTimer_);
  if (coinTimer_) rt.cancel(coinTimer_);
  if (pictureRequest_) sys_.http.cancel(pictureRequest_);
}

bool ServerTextMgr::isAllowedBase(const std::string& url) {
  // The scheme alone is 8 characters long, so something must follow it.
  if (startsWith(url, "https://")) return url.size() > 8;
  if (!startsWith(url, "http://")) return false;
  const std::string rest = url.substr(7);
  std::string host;
  if (startsWith(rest, "[")) {
    // An IPv6 host contains colons itself, so it is cut at the closing bracket: "[::1]:8080" gives
    // "[::1]".
    const auto end = rest.find(']');
    if (end == std::string::npos) return false;
    host = rest.substr(0, end + 1);
  } else {
    host = rest.substr(0, rest.find_first_of(":/?#"));
  }
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8 in dotted form: four parts of digits, the first 127.
  const auto parts = split(host, '.');
  // Short forms such as "127.1" are refused, as they do not have four parts.
  if (parts.size() != 4 || parts[0] != "127") return false;
  for (const auto& p : parts) {
    if (p.empty() || p.size() > 3) return false;
    for (char c : p)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    if (std::stoi(p) > 255) return false;
  }
  return true;
}

bool ServerTextMgr::isSafeAdOrder(const std::string& text) {
  // Together with the character test this limits what setPref is handed. An empty text passes.
  if (text.size() > kMaxAdOrderBytes) return false;
  for (char c : text)
    if (!isIdChar(c, "_,\r\n")) return false;
  return true;
}

bool ServerTextMgr::isSafeAwardId(const std::string& id) {
  if (id.empty()) return false;
  for (char c : id)
    if (!isIdChar(c, "_-")) return false;
  return true;
}

void ServerTextMgr::print(const std::string& line) const {
  if (verbose) plat::log::write("serverMgr: " + line);
}

void ServerTextMgr::request(const std::string& fileName, Handler handler) {
  // A refused base ends here: no request goes out and the handler does not run, so the caller's
  // state stays as it was.
  if (!isAllowedBase(baseURL)) {
    // One line a run, not one a file.
    if (!baseRefusalLogged_) {
      baseRefusalLogged_ = true;
      if (baseURL.empty())
        plat::log::write("serverMgr: no server base address is set; the server texts are not requested");
      else
        plat::log::write(
            "serverMgr: the server base address must be https (http only on a loopback address): " + baseURL +
            "; the server texts are not requested");
    }
    return;
  }
  // The fraction is cut off, so 1234.7 becomes "?tm=1234". The changing number makes the address
  // differ between calls, which keeps a cache from answering with an old file.
  const auto ms = static_cast<std::int64_t>(sys_.platform.runtime.now());
  const std::string url = baseURL + fileName + "?tm=" + std::to_string(ms);
  plat::RequestOptions opts;
  opts.timeoutMs = requestTimeoutMs;
  // The callback uses this; the watch ties it to the manager's life.
  opts.owner = life_.watch();
  sys_.http.request(
      url,
      [this, handler, fileName](const plat::HttpEvent& e) {
        // Events of other phases carry no finished answer and are passed over.
        if (e.phase != "ended") return;
        // Only a whole 2xx answer is the file; anything else leaves it absent for this run.
        if (e.isError || e.status < 200 || e.status > 299) {
          print(fileName + " absent: " + e.errorMessage);
          return;
        }
        (this->*handler)(withoutBom(e.response));
      },
      std::move(opts));
}

void ServerTextMgr::getUpdateText() {
  request(updateFileName, &ServerTextMgr::onUpdateText);
}

void ServerTextMgr::getAlertAdText() {
  // Set before the request, so a refused or failed one still counts as made and the landing scene
  // does not ask again on that account.
  madeInitialCalls = true;
  request(alertAdFileName, &ServerTextMgr::onAlertAdText);
}

void ServerTextMgr::getCheckBannerAdOrder() {
  request(bannerAdFileName, &ServerTextMgr::onBannerAdOrder);
}

void ServerTextMgr::getCheckOurInterstitials() {
  // The old list and its position go together, because fetchPicture uses the count as an index
  // into the list.
  ourInterstitialsArray.clear();
  interstitialsLoaded = 0;
  request(interstitialAdFileName, &ServerTextMgr::onOurInterstitials);
}

// ---------------------------------------------------------------- update notice

void ServerTextMgr::onUpdateText(const std::string& text) {
  auto doc = json::parse(text);
  // An absent type also compares unequal to the word and ends here.
  if (!doc || !doc->is_object() || textOf(*doc, "type") != "update") return;
  const json::Json& o = *doc;
  // A version given as a number never equals the release version's text.
  const auto offered = textOf(o, "version");
  // Only equality is tested, not which version is newer. With release "1.2", an offer of "1.3"
  // arms the notice, and so does a notice without a version.
  if (offered == releaseVersion) {
    print("the update notice offers this build's version " + releaseVersion);
    return;
  }
  updateNotice = {json::stringOr(o, "title", ""), json::stringOr(o, "body", ""),
                  json::stringOr(o, "button1", "OK"), json::stringOr(o, "button2", "Later")};
  showUpdateAlert = true;
  // A second answer replaces the texts but keeps the timer already running, so there is one poll
  // at a time.
  if (!updateTimer_)
    updateTimer_ = sys_.platform.runtime.every(
        kUpdateCheckMs, [this] { updateCheck(); }, life_.watch());
}

void ServerTextMgr::updateCheck() {
  const std::string& stage = constants_.gameStage;
  // In other stages the notice stays armed and the next tick, ten seconds later, tries again.
  if (!showUpdateAlert || (stage != "landing" && stage != "game")) return;
  // Flag and timer are cleared before the alert opens, so later ticks cannot show it twice. The
  // zeroed id lets onUpdateText start a new timer.
  showUpdateAlert = false;
  sys_.platform.runtime.cancel(updateTimer_);
  updateTimer_ = 0;
  showUpdateNotice();
}

void ServerTextMgr::showUpdateNotice() {
  // button2 is listed first, so button1, the accepting one, has index 2 in the answer. With the
  // default texts, "Later" is 1 and "OK" is 2.
  sys_.alerts.show(
      updateNotice.title, updateNotice.body, {updateNotice.button2, updateNotice.button1},
      [this](const plat::AlertEvent& e) {
        if (e.action != "clicked") return;
        if (hasApp() && app().sounds) app().sounds->play("click");
        if (e.index != 2 || constants_.environment == "simulator") return;
        plat::StorePageRequest req;
        req.appleId = constants_.appleProductID;
        req.androidPackage =
            constants_.isAmazonKindle ? constants_.amazonPackageName : constants_.androidPackageName;
        req.supportedStores = {"google", "samsung", "amazon"};
        sys_.apps.showStorePage(req);
      },
      life_.watch());
}

// ---------------------------------------------------------------- alert ad

void ServerTextMgr::onAlertAdText(const std::string& text) {
  auto doc = json::parse(text);
  if (!doc || !doc->is_object()) return;
  const json::Json& o = *doc;
  const auto type = textOf(o, "type");
  if (type != "alertad" && type != "information" && type != "coinaward") return;

  // Filled as a local and moved into alertAd only at the end, so an early return leaves an alert
  // armed before untouched.
  AlertAd ad;
  ad.type = *type;
  ad.title = json::stringOr(o, "title", "");
  ad.body = json::stringOr(o, "body", "");
  ad.button1 = json::stringOr(o, "button1", "OK");
  // An information record keeps button2 absent even if the server sent one. It therefore shows a
  // single button and its answer has no effect.
  if (ad.type != "information") {
    ad.button2 = textOf(o, "button2");
    ad.appleid = json::stringOr(o, "appleid", "");
    ad.androidname = json::stringOr(o, "androidname", "");
    ad.amazonname = json::stringOr(o, "amazonname", "");
    ad.gotourl = textOf(o, "gotourl");
  }
  if (ad.type == "coinaward") {
    // An award without a usable id would differ from the stored one in every run.
    const auto id = awardIdOf(o);
    if (!id || !isSafeAwardId(*id)) {
      print("a coin award without a usable awardid is not armed");
      return;
    }
    // The stored id is the one alertAdAnswered saved when the award was granted; an equal one has
    // been paid and is not offered again.
    if (prefs_.getPrefString("freeAwardID") == *id) return;
    ad.awardid = *id;
    // An unusable count does not stop the alert from being armed; alertAdAnswered then ends
    // without granting anything.
    ad.freecoins = freeCoinsOf(o, kMaxFreeCoins);
  }
  alertAd = std::move(ad);
  showAlertAd = true;
}

bool ServerTextMgr::triggerAlertAd(StatusBar* statusBar) {
  if (!showAlertAd) return false;
  // Lowered before the alert opens, so each armed ad is shown once, whatever the answer.
  showAlertAd = false;
  statusBar_ = statusBar;
  // The bar may be gone when the coins arrive seconds later; the watch taken here lets
  // coinAwardDue check that before it uses the plain pointer.
  statusBarWatch_ = statusBar ? statusBar->watch() : plat::Watch();
  std::vector<std::string> buttons;
  if (alertAd.button2)
    buttons = {*alertAd.button2, alertAd.button1};
  else
    buttons = {alertAd.button1};
  // Has to be read before the list is moved into the call below, since a moved-from vector no
  // longer tells its size.
  const bool twoButtons = buttons.size() == 2;
  sys_.alerts.show(
      alertAd.title, alertAd.body, std::move(buttons),
      [this, twoButtons](const plat::AlertEvent& e) {
        // Only a choice between two buttons has a consequence; a single button just closes the
        // alert.
        if (twoButtons && e.action == "clicked") alertAdAnswered(e.index);
      },
      life_.watch());
  return true;
}

void ServerTextMgr::openStorePageOfAd() const {
  plat::StorePageRequest req;
  req.appleId = alertAd.appleid;
  // The Amazon package is used only when the device targets that store and the record names one;
  // otherwise the Android name is sent.
  const bool amazon = sys_.platform.device.targetStore() == "amazon" && !alertAd.amazonname.empty();
  req.androidPackage = amazon ? alertAd.amazonname : alertAd.androidname;
  req.supportedStores = {"amazon", "google"};
  sys_.apps.showStorePage(req);
}

void ServerTextMgr::alertAdAnswered(int index) {
  SoundMgr* sounds = hasApp() ? app().sounds.get() : nullptr;
  auto play = [sounds](const char* name) {
    if (sounds) sounds->play(name);
  };
  play("click");
  // Index 2 is button1, as triggerAlertAd puts button2 first; the other button declines and leaves
  // everything as it is.
  if (index != 2) return;
  const bool onDevice = constants_.environment != "simulator";
  // When this is false, gotourl holds a value, which the dereferences below rely on.
  const bool toStore = isNoneWord(alertAd.gotourl);

  if (alertAd.type == "alertad") {
    play("success2");
    if (onDevice) play("success3");
    if (toStore)
      openStorePageOfAd();
    else
      sys_.apps.openURL(*alertAd.gotourl);  // refuses anything but a plain web address
    return;
  }
  if (alertAd.type != "coinaward" || !alertAd.freecoins) return;

  // The award file first: should it fail, nothing is stored and the award stays on offer.
  if (!hasApp() || !app().contentMgr ||
      !app().contentMgr->writeTextFileNewFastest(Value(*alertAd.freecoins))) {
    plat::log::write("PROBLEM serverMgr: the coin award could not be written");
    return;
  }
  // Stored only after the file was written; from now on onAlertAdText turns this id away.
  prefs_.setPref("freeAwardID", Value(alertAd.awardid));
  // "present" is a keyword in the place of an address: no page opens, and the coins follow after
  // 700 ms instead of 2000.
  const bool present = alertAd.gotourl == "present";
  // A readout still pending is replaced, so at most one is waiting.
  if (coinTimer_) sys_.platform.runtime.cancel(coinTimer_);
  coinTimer_ = sys_.platform.runtime.after(
      present ? kCoinDelayPresentMs : kCoinDelayMs, [this] { coinAwardDue(); }, life_.watch());
  if (toStore) {
    // Without a device the page is left out, but the coins still arrive, because the timer was
    // started above.
    if (onDevice) openStorePageOfAd();
  } else if (present) {
    play("success3");
  } else {
    play("success2");
    sys_.apps.openURL(*alertAd.gotourl);
  }
}

void ServerTextMgr::coinAwardDue() {
  // The timer has fired, so its id is cleared; otherwise the destructor or a later award would
  // cancel a finished timer.
  coinTimer_ = 0;
  if (!hasApp() || !app().contentMgr) return;
  // The increment is read before the bar is refreshed, so that the bar shows the new count.
  app().contentMgr->readIncrementFastestFromFile();
  if (statusBar_ && statusBarWatch_.alive()) statusBar_->displayCoinInfo();
}

// ---------------------------------------------------------------- ad order

void ServerTextMgr::onBannerAdOrder(const std::string& text) {
  // The order goes into the "|"-joined preference file: anything but codes and separators would
  // let the server write other preferences.
  if (!isSafeAdOrder(text)) {
    plat::log::write("serverMgr: the ad order from the server is not a list of codes; the stored one stays");
    return;
  }
  // If the preference is not stored, the ad manager is not told to parse, as there is no new order
  // to read.
  if (!prefs_.setPref("bannerAdOrder", Value(text))) return;
  if (hasApp() && app().adMgr) app().adMgr->getParseAdOrder();
}

// ---------------------------------------------------------------- own interstitials

void ServerTextMgr::onOurInterstitials(const std::string& text) {
  // Nothing is fetched or handed over in this case; getCheckOurInterstitials had already emptied
  // the list.
  if (text.empty() || startsWith(text, "none")) return;
  ourInterstitialsArray.clear();
  // Lines with too few fields are kept here; fetchPicture drops them when their turn comes.
  for (const auto& line : split(text, '\n')) ourInterstitialsArray.push_back(split(line, ','));
  if (ourInterstitialsArray.empty()) return;
  interstitialsLoaded = 0;
  fetchPicture();
}

void ServerTextMgr::fetchPicture() {
  // Each turn either leaves the loop or shortens the list, so it ends. Entries before position k
  // have their picture and those from k on are still to do.
  for (;;) {
    const std::size_t k = std::size_t(interstitialsLoaded) + 1;
    // Reached when each remaining entry has been downloaded, so the list handed over contains no
    // failed ones.
    if (k > ourInterstitialsArray.size()) {
      handOurInterstitials();
      return;
    }
    const OurInterstitialEntry& entry = ourInterstitialsArray[k - 1];
    // Fewer than three fields give an empty address instead of a read past the end of the entry.
    const std::string address = entry.size() >= 3 ? entry[2] : std::string();
    if (plat::isWebAddress(address)) break;
    // No usable picture address: this entry fails at once and the next one takes its place.
    print("own interstitial " + std::to_string(k) + " has no picture address");
    ourInterstitialsArray.erase(ourInterstitialsArray.begin() + std::ptrdiff_t(k - 1));
  }
  // Counted by successes, not by lines: if the first line fails, the second moves up and its
  // picture is saved as ourinterstitial_1.jpg.
  const std::size_t k = std::size_t(interstitialsLoaded) + 1;
  const std::string dest = sys_.platform.folders.docPath("ourinterstitial_" + std::to_string(k) + ".jpg");
  plat::RequestOptions opts;
  opts.timeoutMs = requestTimeoutMs;
  // 5 << 20 is 5242880 bytes; the pixel limit is checked separately in pictureFetched.
  opts.maxBytes = kPictureCap;
  opts.owner = life_.watch();
  pictureRequest_ = sys_.http.download(
      ourInterstitialsArray[k - 1][2], dest,
      [this](const plat::HttpEvent& e) {
        if (e.phase == "ended") pictureFetched(e);
      },
      std::move(opts));
}

void ServerTextMgr::pictureFetched(const plat::HttpEvent& e) {
  pictureRequest_ = 0;
  const std::size_t k = std::size_t(interstitialsLoaded) + 1;
  // A new getCheckOurInterstitials call empties the list while a download may be running; its
  // entry is then gone and the chain stops here.
  if (k > ourInterstitialsArray.size()) return;
  // For a download, response is used as the path of the saved file, not as its content.
  bool ok = !e.isError && !e.response.empty();
  if (ok) {
    // The size is read from the header, so an oversized picture is never decoded.
    const auto size = sys_.platform.stage.backend().imageSize(e.response);
    // An unreadable header fails like a zero size. A side of 4096 passes, one of 4097 does not.
    ok = size && size->first > 0 && size->second > 0 && size->first <= kMaxPictureSide &&
         size->second <= kMaxPictureSide;
    if (!ok) {
      print("own interstitial " + std::to_string(k) + " is not a picture of a usable size");
      ::unlink(e.response.c_str());
    }
  }
  if (ok) {
    // The third field changes from web address to local file name, so whoever receives the list
    // finds the saved picture.
    ourInterstitialsArray[k - 1][2] = "ourinterstitial_" + std::to_string(k) + ".jpg";
    ++interstitialsLoaded;
  } else {
    // Success moves the position on and failure shortens the list, so either way fetchPicture
    // meets a new entry and the chain comes to an end.
    ourInterstitialsArray.erase(ourInterstitialsArray.begin() + std::ptrdiff_t(k - 1));
  }
  fetchPicture();
}

namespace {
// The ad manager takes the list once it knows own interstitials; until then it is kept here.
template <class Mgr, class List>
void offerOurInterstitials(Mgr& mgr, const List& list) {
  // Decided at compile time: for a manager type without the method, the call is left out. This
  // works only inside a template, where the discarded branch is not instantiated.
  if constexpr (requires { mgr.addOurInterstitials(list); }) mgr.addOurInterstitials(list);
}
}  // namespace

void ServerTextMgr::handOurInterstitials() {
  // When all entries failed there is nothing to offer, and the handover is not counted.
  if (ourInterstitialsArray.empty()) return;
  ++interstitialsHandedOver;
  if (hasApp() && app().adMgr) offerOurInterstitials(*app().adMgr, ourInterstitialsArray);
}

}  // namespace qp
