#include "frame/syncMgr.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "platform/script/session.h"
#include "platform/services/cloud_store.h"
#include "platform/system/log.h"

namespace qp {

namespace {

constexpr const char* kCoinsKey = "coinsquantity";
constexpr const char* kCompletedKey = "completedlevels";
constexpr const char* kAllTimeKey = "alltimepuzzles";
constexpr const char* kSkippedKey = "skippedpuzzles";
constexpr const char* kMainSlot = "main";

void problem(const std::string& what) {
  plat::log::write("PROBLEM syncMgr: " + what);
}

// A whole number within [lo, hi] from a number or its strict decimal text. Checked before any
// conversion: a double beyond the range of an integer is undefined when converted.
std::optional<std::int64_t> wholeIn(const std::optional<Value>& v, std::int64_t lo, std::int64_t hi) {
  if (!v) return std::nullopt;
  std::int64_t n = 0;
  if (v->isNumber()) {
    const double d = v->numberOr(0);
    if (!std::isfinite(d) || d != std::floor(d) || d < double(lo) || d > double(hi)) return std::nullopt;
    n = static_cast<std::int64_t>(d);
  } else if (const auto parsed = v->isString() ? parseWholeNumber(v->stringOr("")) : std::nullopt) {
    n = *parsed;
  } else {
    return std::nullopt;
  }
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<int> wholeIntIn(const std::optional<Value>& v, std::int64_t lo, std::int64_t hi) {
  auto n = wholeIn(v, lo, hi);
  if (!n) return std::nullopt;
  return static_cast<int>(*n);
}

std::string describe(const std::optional<Value>& v) {
  if (!v) return "absent";
  return v->isString() ? "\"" + v->stringOr("") + "\"" : v->toString();
}

// Fields of a comma list; "" gives none.
std::vector<std::string_view> commaFields(std::string_view text) {
  std::vector<std::string_view> out;
  if (text.empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

SyncMgr::SyncMgr(plat::AppContext& sys, PrefMgr& prefs, SaveGameMgr& saves, const ConstantsHolder& constants,
                 SyncContentLink content)
    : active(constants.isApple),
      prefSync(prefs.syncArray),
      sys_(sys),
      prefs_(prefs),
      saves_(saves),
      constants_(constants),
      content_(std::move(content)) {
  initialize();
}

std::string SyncMgr::cloudKeyOf(std::string_view prefKey) {
  std::string key(prefKey);
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

bool SyncMgr::isValidSyncedPref(std::string_view key, std::string_view text) {
  return isValidPrefValue(key, text);
}

std::optional<std::string> SyncMgr::prefForCloud(std::string_view key) const {
  // Defaults standing in for a preference file that could not be read are not the player's:
  // they must not overwrite what the other devices hold.
  if (prefs_.fileHeldBack()) return std::nullopt;
  std::optional<std::string> text = prefs_.getPrefString(key);
  if (text && !isValidPrefValue(key, *text)) {
    problem(std::string(key) + " \"" + *text + "\" is not pushed: not of its kind");
    return std::nullopt;
  }
  return text;
}

void SyncMgr::pushPref(std::string_view key) {
  if (auto text = prefForCloud(key)) sys_.cloud.setString(cloudKeyOf(key), *text);
}

bool SyncMgr::cloudOn() const {
  return active && constants_.isApple && sys_.cloud.isAvailable();
}

void SyncMgr::localPuzzlesInfo() {
  if (content_.progress) {
    const auto p = content_.progress();
    completedLevels = p[0];
    coinsQuantity = p[1];
    localMaxLevels = p[2];
    allTimePuzzles = p[3];
  }
  skippedPuzzles.clear();
  if (content_.skippedPuzzles) {
    for (int level : content_.skippedPuzzles()) {
      if (!skippedPuzzles.empty()) skippedPuzzles += ",";
      skippedPuzzles += std::to_string(level);
    }
  }
}

std::optional<Value> SyncMgr::readCloud(std::string_view key) const {
  auto v = sys_.cloud.get(key);
  if (!v) return std::nullopt;
  if (const double* d = std::get_if<double>(&*v)) return Value(*d);
  return Value(std::get<std::string>(*v));
}

SyncMgr::RawFigures SyncMgr::readFigures() const {
  return {readCloud(kCoinsKey), readCloud(kCompletedKey), readCloud(kAllTimeKey), readCloud(kSkippedKey)};
}

void SyncMgr::rememberFigures(const RawFigures& raw) {
  cloudCoinsQuantity = wholeIntIn(raw.coins, 0, kMaxCoins);
  cloudCompletedLevels = wholeIntIn(raw.completed, 0, kMaxLevel);
  cloudAllTimePuzzles = wholeIntIn(raw.alltime, 0, kMaxAllTime);
  cloudSkippedPuzzles.reset();
  if (raw.skipped && raw.skipped->isString()) cloudSkippedPuzzles = raw.skipped->stringOr("");
}

SyncMgr::RawFigures SyncMgr::remotePuzzlesInfo() {
  RawFigures raw = readFigures();
  rememberFigures(raw);
  return raw;
}

void SyncMgr::pushCoins() {
  sys_.cloud.setNumber(kCoinsKey, coinsQuantity);
}
void SyncMgr::pushCompleted() {
  sys_.cloud.setNumber(kCompletedKey, completedLevels);
}
void SyncMgr::pushAllTime() {
  sys_.cloud.setNumber(kAllTimeKey, allTimePuzzles);
}
void SyncMgr::pushSkipped() {
  sys_.cloud.setString(kSkippedKey, skippedPuzzles);
}
void SyncMgr::pushProgress() {
  pushCoins();
  pushCompleted();
  pushAllTime();
  pushSkipped();
}

void SyncMgr::setAllCloudPrefsFromLocal() {
  for (const auto& key : prefSync) pushPref(key);
}

void SyncMgr::initialize() {
  if (!active) return;
  localPuzzlesInfo();
  // Without a cloud store (the builds other than Apple) that is all.
  if (!cloudOn()) return;
  const RawFigures raw = remotePuzzlesInfo();

  // Fill the gaps of a store that lacks a figure.
  if (!raw.coins) pushCoins();
  if (!raw.completed) pushCompleted();
  if (!raw.skipped) pushSkipped();

  // A new or reset store: this device fills it.
  if (!raw.alltime) {
    pushAllTime();
    setAllCloudPrefsFromLocal();
    remotePuzzlesInfo();
    return;
  }
  if (!raw.completed) return;

  // A figure that cannot be read cannot show another device ahead: the store is repaired from
  // this device (a device further along overwrites it again at its own next start).
  const bool unreadable = !cloudAllTimePuzzles || !cloudCompletedLevels;
  if (unreadable)
    problem("the store's progress (completed " + describe(raw.completed) + ", all-time " +
            describe(raw.alltime) + ") cannot be read; this device's replaces it");
  if (unreadable || *cloudAllTimePuzzles <= allTimePuzzles) {
    pushProgress();
    setAllCloudPrefsFromLocal();
    remotePuzzlesInfo();
    return;
  }
  if (*cloudCompletedLevels <= localMaxLevels) {
    syncThisDeviceToOtherFurtherAlong();
    remotePuzzlesInfo();
    return;
  }
  // Another device is ahead on levels beyond this device's list: nothing changes.
  if (verbose)
    plat::log::write("syncMgr: the store's level " + std::to_string(*cloudCompletedLevels) +
                     " lies beyond this device's " + std::to_string(localMaxLevels) + " puzzles");
}

void SyncMgr::setActiveScreenObject(SyncActiveScreen* screen) {
  activeScreenObject_ = plat::Ref<SyncActiveScreen>(screen);
}

void SyncMgr::newPrefFromLocalPrefObject(std::string_view key) {
  if (!cloudOn()) return;
  bool synced = false;
  for (const auto& k : prefSync) synced = synced || k == key;
  if (!synced) {
    problem("newPrefFromLocalPrefObject was given \"" + std::string(key) + "\", not a synced preference");
    return;
  }
  pushPref(key);
}

void SyncMgr::setCloudCoins() {
  if (!cloudOn()) return;
  localPuzzlesInfo();
  pushCoins();
}

void SyncMgr::setCloudSkippedList() {
  if (!cloudOn()) return;
  localPuzzlesInfo();
  pushSkipped();
}

void SyncMgr::afterPuzzleCompleteSync() {
  if (!cloudOn()) return;
  localPuzzlesInfo();
  // Decided on the store as it is now, not as it was last read: another device may have gone
  // further since, and its figures must not be overwritten.
  const RawFigures raw = remotePuzzlesInfo();
  if (!raw.completed) return;
  if (cloudCompletedLevels && *cloudCompletedLevels > localMaxLevels) return;
  if (cloudAllTimePuzzles && *cloudAllTimePuzzles > allTimePuzzles) return;
  pushProgress();
  pushPref("streakString");
  remotePuzzlesInfo();
}

void SyncMgr::pushResetState() {
  if (!cloudOn()) return;
  localPuzzlesInfo();
  pushProgress();
  setAllCloudPrefsFromLocal();
  remotePuzzlesInfo();
}

bool SyncMgr::otherDeviceAheadOfThis(int /*completedLevel*/) {
  if (!cloudOn()) return false;
  localPuzzlesInfo();
  const auto c = wholeIn(readCloud(kCompletedKey), 0, kMaxLevel);
  const auto a = wholeIn(readCloud(kAllTimeKey), 0, kMaxAllTime);
  if (!c || !a) return false;
  return *c <= localMaxLevels && allTimePuzzles < *a && *c != completedLevels;
}

std::optional<int> SyncMgr::getStoredLevelInCloud() {
  if (!cloudOn()) return std::nullopt;
  return wholeIntIn(readCloud(kCompletedKey), 0, kMaxLevel);
}

bool SyncMgr::inList(std::int64_t level) const {
  if (content_.levelInList) return content_.levelInList(level);
  return level >= 1 && level <= localMaxLevels;
}

std::optional<std::vector<int>> SyncMgr::parseSkipText(std::string_view text) const {
  std::vector<int> out;
  for (std::string_view field : commaFields(text)) {
    const auto n = parseWholeNumber(field);
    if (!n || !inList(*n) || returnArrayPos(out, int(*n)) != -1 || out.size() >= std::size_t(kMaxSkipped))
      return std::nullopt;
    out.push_back(int(*n));
  }
  return out;
}

bool SyncMgr::syncThisDeviceToOtherFurtherAlong() {
  if (!cloudOn()) return false;
  localPuzzlesInfo();  // the list length the values are checked against, and this device's own

  // Everything is read and checked before anything on this device changes.
  const RawFigures raw = readFigures();
  if (!raw.completed) {
    problem("the store holds no completed levels; nothing adopted");
    return false;
  }
  const std::int64_t top = std::min<std::int64_t>(localMaxLevels, kMaxLevel);
  const std::optional<std::int64_t> completed = [&]() -> std::optional<std::int64_t> {
    const std::int64_t n = wholeIn(raw.completed, 0, top).value_or(-1);
    if (n < 0 || (n != 0 && !inList(n))) return std::nullopt;
    return n;
  }();
  if (!completed) {
    problem("the store's completed levels " + describe(raw.completed) + " cannot be taken; nothing adopted");
    return false;
  }

  // A value that does not check out leaves this device's own in its place (never a default:
  // that would turn consent and ads back on); the others are taken.
  std::vector<std::string> kept;
  const auto coins = wholeIn(raw.coins, 0, kMaxCoins);
  if (!coins) kept.push_back("coins " + describe(raw.coins));
  const auto alltime = wholeIn(raw.alltime, 0, kMaxAllTime);
  if (!alltime) kept.push_back("all-time count " + describe(raw.alltime));
  std::string skipText;  // an absent skip list is taken as an empty one
  if (raw.skipped) {
    if (raw.skipped->isString() && parseSkipText(raw.skipped->stringOr(""))) {
      skipText = raw.skipped->stringOr("");
    } else {
      kept.push_back("skip list " + describe(raw.skipped));
      skipText = skippedPuzzles;
    }
  }
  std::vector<std::pair<std::string, std::string>> prefs;  // key, text
  for (const auto& key : prefSync) {
    const auto v = readCloud(cloudKeyOf(key));
    if (!v) continue;
    if (v->isString() && isValidSyncedPref(key, v->stringOr("")))
      prefs.emplace_back(key, v->stringOr(""));
    else
      kept.push_back(key + " " + describe(v));
  }

  // Every figure is now a whole number within an int's range.
  const int c = static_cast<int>(*completed);
  const int k = coins ? static_cast<int>(*coins) : coinsQuantity;
  const int a = alltime ? static_cast<int>(*alltime) : allTimePuzzles;

  // The content manager is the one step that can still refuse, so it goes first: a refusal
  // leaves the puzzle in progress and the preferences as they were.
  if (content_.adoptProgress) {
    if (!content_.adoptProgress(*raw.completed, coins ? *raw.coins : Value(k),
                                alltime ? *raw.alltime : Value(a), skipText)) {
      problem("the content manager refused the store's progress; nothing else adopted");
      return false;
    }
  } else if (content_.syncFromOtherDevice) {
    content_.syncFromOtherDevice(c, k, a, skipText);
  }
  // Adopted: the puzzle in progress on this device is given up.
  if (!saves_.wipeOneGameSaveData(kMainSlot)) problem("the saved game could not be emptied on disk");
  rememberFigures(raw);
  localPuzzlesInfo();
  // No mode: nothing is pushed back.
  for (const auto& [key, text] : prefs) prefs_.setPref(key, Value(text));
  if (!kept.empty()) {
    std::string what;
    for (const auto& b : kept) what += (what.empty() ? "" : ", ") + b;
    problem("kept this device's own " + what + "; the store's cannot be taken");
  }
  if (verbose)
    plat::log::write("syncMgr: adopted level " + std::to_string(c) + " and " + std::to_string(prefs.size()) +
                     " preferences from the store");
  return true;
}

void SyncMgr::deleteAllCloudInfo() {
  if (!cloudOn()) return;
  for (const char* key : {kCompletedKey, kAllTimeKey, kCoinsKey, kSkippedKey}) sys_.cloud.remove(key);
  for (const auto& key : prefSync) sys_.cloud.remove(cloudKeyOf(key));
}

SyncSnapshot SyncMgr::returnLocalSnapshotArray() {
  localPuzzlesInfo();
  SyncSnapshot out;
  for (const auto& key : prefSync) out[cloudKeyOf(key)] = Value(prefs_.getPrefString(key).value_or(""));
  out[kCoinsKey] = Value(coinsQuantity);
  out[kCompletedKey] = Value(completedLevels);
  out[kAllTimeKey] = Value(allTimePuzzles);
  out[kSkippedKey] = Value(skippedPuzzles);
  return out;
}

void SyncMgr::googlePlayNowLoggedIn(const SyncSnapshot& /*snapshot*/) {
  active = true;
  initialize();
}

}  // namespace qp
