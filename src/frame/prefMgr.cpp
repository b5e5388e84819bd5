/*
 * Holds the preferences as a map of texts and rewrites the whole file from it when a change is
 * accepted. Construction fills the map: a missing file gives the defaults, a damaged one goes
 * through reconcilePrefs, and an unreadable one switches saving off for the run. After that,
 * changes go through setPref, which checks the text against the key's kind, saves and may push to
 * the cloud; the streak, schedule and puzzle type methods are built on it. The reset to
 * first-puzzle values is the exception: it edits the map directly and saves once.
 */
#include "frame/prefMgr.h"

#include "frame/storeHealth.h"

#include <algorithm>

#include "frame/arrayUtils.h"
#include "platform/runtime/runtime.h"
#include "platform/system/log.h"

namespace qp {
namespace {

// A preference file is a few hundred bytes; anything far larger is not one of ours.
constexpr std::size_t kMaxPrefFileBytes = 1u << 20;

const std::string kRow50(50, '-');

// YYMMDD with a month and a day that can be.
bool isShortDate(std::string_view s) {
  // The digit test comes first because the arithmetic below relies on it. "241305" has six digits
  // but gives month 13 and fails.
  if (s.size() != 6 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int month = (s[2] - '0') * 10 + (s[3] - '0');
  const int day = (s[4] - '0') * 10 + (s[5] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Tests the shape only; whether the code is one of the game's own is for isKnownTypeCode.
bool isTypeCode(std::string_view s) {
  return s.size() == 2 && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// An empty list gives "", which is also how an empty streak is stored.
std::string join(const std::vector<std::string>& list, char sep) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += sep;
    out += list[i];
  }
  return out;
}

// The pointer stays valid for the whole run, because it points into the static table of
// defaultPrefs.
const std::string* findDefault(std::string_view key) {
  for (const auto& [k, v] : defaultPrefs())
    if (k == key) return &v;
  return nullptr;
}

// The player's answers to the privacy question. They are the player's own, not progress.
constexpr std::string_view kConsentKeys[] = {"hasUserConsent", "userConsentFlurry"};
constexpr std::string_view kAskedKey = "askedPrivacyQuestion";

bool isConsentKey(std::string_view key) {
  return std::find(std::begin(kConsentKeys), std::end(kConsentKeys), key) != std::end(kConsentKeys);
}

// A consent that cannot be read is not given: it is stored as refused and the privacy question
// is asked again. The default "true" would turn a refusal into consent.
void withdrawConsent(PrefMap& prefs) {
  // Assigns whether or not the keys are present, so it works on a partial map as well as on the
  // full defaults.
  for (std::string_view key : kConsentKeys) prefs.insert_or_assign(std::string(key), "false");
  prefs.insert_or_assign(std::string(kAskedKey), "false");
}

// The puzzle type codes: the entries of firstTypePlay's default.
bool isKnownTypeCode(std::string_view code) {
  // Built once, on the first call. The result of findDefault is used without a test, so
  // "firstTypePlay" must keep its entry in defaultPrefs.
  static const std::vector<std::string> codes = split(*findDefault("firstTypePlay"), ',');
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Every field of a comma list passes; "" is the empty list.
template <class Pred>
bool everyField(std::string_view list, Pred ok) {
  if (list.empty()) return true;
  // For "ag,an" the first round tests "ag" (comma at 2), the second starts at 3, finds no comma
  // and tests "an". Empty fields reach the predicate too, so "ag,,an" fails when it refuses "".
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(',', start);
    if (!ok(list.substr(start, comma == std::string_view::npos ? comma : comma - start))) return false;
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

// ---------------------------------------------------------------- file format

const std::vector<std::pair<std::string, std::string>>& defaultPrefs() {
  // The keys here and in prefKindOf must be the same set. A default without a kind would be
  // dropped and put back as a repair at each start, and setPref could not store it; a kind without
  // a default would not be filled in when the file lacks it.
  static const std::vector<std::pair<std::string, std::string>> table = {
      {"firstTimeGlobal", "true"},
      {"hideRateGameDialogue", "false"},
      {"isFirstPlay", "true"},
      {"firstPlayDate", ""},
      {"soundEnabled", "true"},
      {"streakString", ""},
      {"streakInitialized", "false"},
      {"numberTimesOpened", "0"},
      {"useGameCenter", "true"},
      {"displayAds", "true"},
      {"remindAboutShaking", "4"},
      {"rateGameAtGameEnd", "19"},
      {"tobrinAppearAtGameEnd", "11"},
      {"nextVideoEarnLevel", "15"},
      {"bannerAdOrder", "none,none,none"},
      {"freeAwardID", "0000"},
      {"firstTypePlay", "ag,an,hg,hp,hy,qx,rh,sy"},
      {"seenIntroVideo", "false"},
      {"playerName", "Enter Name"},
      {"showDefBeforeNewType", "true"},
      {"lastPlayedPuzzleType", "qx"},
      {"askedPrivacyQuestion", "false"},
      {"isEurope", "false"},
      {"hasUserConsent", "true"},
      {"userConsentFlurry", "true"},
  };
  return table;
}

std::optional<PrefMap> parsePrefText(std::string_view text) {
  PrefMap out;
  for (const std::string& field : split(text, '|')) {
    // Only the first "=" counts, so "playerName=a=b" keeps "a=b" as the value.
    const std::size_t eq = field.find('=');
    // No "=" at all, or nothing before it: not an entry.
    if (eq == std::string::npos || eq == 0) continue;
    out.insert_or_assign(field.substr(0, eq), field.substr(eq + 1));
  }
  // An empty file ends here as well. It is therefore handled as a damaged file with consent
  // withdrawn, not as a new install.
  if (out.empty()) return std::nullopt;
  return out;
}

// Nothing is escaped, so the text reads back correctly only if no value holds "|"; setPref keeps
// that rule. Entries come out in key order, not in the order of defaultPrefs.
std::string prefFileText(const PrefMap& prefs) {
  std::string out;
  for (const auto& [k, v] : prefs) {
    if (!out.empty()) out += '|';
    out += k;
    out += '=';
    out += v;
  }
  return out;
}

std::optional<PrefKind> prefKindOf(std::string_view key) {
  using K = PrefKind;
  // The std::less<> comparator lets a string_view be looked up without building a string first.
  static const std::map<std::string, PrefKind, std::less<>> kinds = {
      {"firstTimeGlobal", K::flag},
      {"hideRateGameDialogue", K::flag},
      {"isFirstPlay", K::flag},
      {"firstPlayDate", K::dateOrEmpty},
      {"soundEnabled", K::flag},
      {"streakString", K::dateList},
      {"streakInitialized", K::flag},
      {"numberTimesOpened", K::wholeNumber},
      {"useGameCenter", K::flag},
      {"displayAds", K::flag},
      {"remindAboutShaking", K::wholeNumber},
      {"rateGameAtGameEnd", K::wholeNumber},
      {"tobrinAppearAtGameEnd", K::wholeNumber},
      {"nextVideoEarnLevel", K::wholeNumber},
      {"bannerAdOrder", K::text},
      {"freeAwardID", K::text},
      {"firstTypePlay", K::typeCodeList},
      {"seenIntroVideo", K::flag},
      {"playerName", K::text},
      {"showDefBeforeNewType", K::flag},
      {"lastPlayedPuzzleType", K::typeCode},
      {"askedPrivacyQuestion", K::flag},
      {"isEurope", K::flag},
      {"hasUserConsent", K::flag},
      {"userConsentFlurry", K::flag},
  };
  auto it = kinds.find(key);
  if (it == kinds.end()) return std::nullopt;
  return it->second;
}

std::string_view describePrefKind(PrefKind kind) {
  switch (kind) {
    case PrefKind::flag:
      return "a flag";
    case PrefKind::wholeNumber:
      return "a whole number";
    case PrefKind::dateOrEmpty:
      return "a YYMMDD date";
    case PrefKind::dateList:
      return "a list of YYMMDD dates";
    case PrefKind::typeCodeList:
      return "a list of puzzle types";
    case PrefKind::typeCode:
      return "a puzzle type";
    case PrefKind::text:
      break;
  }
  return "a text without \"|\"";
}

bool isValidPrefValue(std::string_view key, std::string_view text) {
  const std::optional<PrefKind> kind = prefKindOf(key);
  // "|" is ruled out here for all kinds, which is why the text kind can accept whatever is left.
  if (!kind || !isStorablePrefValue(text)) return false;
  switch (*kind) {
    case PrefKind::flag:
      return text == "true" || text == "false";
    case PrefKind::wholeNumber: {
      const std::optional<std::int64_t> n = parseWholeNumber(text);
      // The sign is tested on the text itself, so "-0" is refused even though its value would be
      // in range.
      return n && text.front() != '-' && *n <= kMaxPrefNumber;
    }
    case PrefKind::dateOrEmpty:
      return text.empty() || isShortDate(text);
    case PrefKind::dateList:
      return everyField(text, isShortDate);
    case PrefKind::typeCodeList:
      // "--" stands for a code already met; isFirstOfNewType writes it over the entry.
      return everyField(text, [](std::string_view c) { return c == "--" || isKnownTypeCode(c); });
    case PrefKind::typeCode:
      return isKnownTypeCode(text);
    case PrefKind::text:
      return true;
  }
  return false;
}

// Works in two passes: the first drops keys without a kind, the second walks the defaults and
// replaces what is missing or invalid. A map that is already whole comes back untouched with
// false, and the caller then skips the rewrite.
bool reconcilePrefs(PrefMap& prefs, std::vector<PrefRepair>* repairs) {
  std::vector<PrefRepair> done;
  for (auto it = prefs.begin(); it != prefs.end();) {
    if (prefKindOf(it->first)) {
      ++it;
      continue;
    }
    // Recorded before the erase, which destroys the key and value that it points to.
    done.push_back({it->first, it->second, std::nullopt});
    it = prefs.erase(it);
  }
  bool consentLost = false;
  for (const auto& [key, def] : defaultPrefs()) {
    auto it = prefs.find(key);
    if (it != prefs.end() && isValidPrefValue(key, it->second)) continue;
    // The old text is copied now because insert_or_assign overwrites it below.
    std::optional<std::string> was;
    if (it != prefs.end()) was = it->second;
    const bool consent = isConsentKey(key);
    consentLost = consentLost || consent;
    // hasUserConsent=yes becomes "false", although its default is "true". The other consent key
    // keeps its answer if that one is valid.
    const std::string now = consent ? "false" : def;
    prefs.insert_or_assign(key, now);
    done.push_back({key, std::move(was), now});
  }
  // Not given, so the question is due again.
  if (consentLost) prefs.insert_or_assign(std::string(kAskedKey), "false");
  // The change to askedPrivacyQuestion just above has no entry of its own, but it happens only
  // when a consent key was repaired, so the list is not empty then.
  const bool changed = !done.empty();
  if (repairs) repairs->insert(repairs->end(), done.begin(), done.end());
  return changed;
}

bool isStorablePrefValue(std::string_view value) {
  return value.find('|') == std::string_view::npos;
}

// ---------------------------------------------------------------- gdprutil

namespace gdprutil {

const std::map<std::string, std::string, std::less<>>& EUCountryCodeList() {
  static const std::map<std::string, std::string, std::less<>> list = {
      {"AT", "Austria"},   {"BE", "Belgium"},       {"BG", "Bulgaria"}, {"HR", "Croatia"},
      {"CY", "Cypress"},   {"CZ", "Czechia"},       {"DK", "Denmark"},  {"EE", "Estonia"},
      {"FI", "Finland"},   {"FR", "France"},        {"DE", "Germany"},  {"GR", "Greece"},
      {"HU", "Hungary"},   {"IE", "Ireland"},       {"IT", "Italy"},    {"LV", "Latvia"},
      {"LT", "Lithuania"}, {"LU", "Luxembourg"},    {"MT", "Malta"},    {"NL", "Netherlands"},
      {"PL", "Poland"},    {"PT", "Portugal"},      {"RO", "Romania"},  {"SK", "Slovakia"},
      {"SI", "Slovenia"},  {"ES", "Spain"},         {"SE", "Sweden"},   {"GB", "United Kingdom"},
      {"IS", "Iceland"},   {"LI", "Liechtenstein"}, {"NO", "Norway"},
  };
  return list;
}

bool isEUCountry(const std::optional<std::string>& code) {
  if (!code) return false;
  const auto& list = EUCountryCodeList();
  return list.find(*code) != list.end();
}

}  // namespace gdprutil

// ---------------------------------------------------------------- the store

PrefMgr::PrefMgr(std::string version, plat::io::Folders folders, std::optional<std::string> country,
                 plat::Random& rng)
    : prefVersion(std::move(version)),
      filename("rivu_pref_" + prefVersion + ".txt"),
      syncArray{"streakString",         "displayAds",           "soundEnabled",
                "remindAboutShaking",   "rateGameAtGameEnd",    "tobrinAppearAtGameEnd",
                "nextVideoEarnLevel",   "firstTypePlay",        "showDefBeforeNewType",
                "lastPlayedPuzzleType", "askedPrivacyQuestion", "isEurope",
                "hasUserConsent",       "userConsentFlurry"},
      folders_(std::move(folders)),
      country_(std::move(country)),
      rng_(rng) {
  // The order matters: checkGPDRStatus stores through setPref, which refuses a key that is not in
  // the map yet. No push can happen here, as syncPush_ is still unset.
  performInitialLogic();
  checkGPDRStatus();
}

void PrefMgr::performInitialLogic() {
  if (checkAndRestorePrefs()) return;
  // A new install: the only start from the consenting defaults.
  deleteCurrentPrefs();
  returnFirstTimePrefs();
  writeCurrentPrefs();
}

bool PrefMgr::checkAndRestorePrefs() {
  const plat::io::ReadResult read = plat::io::readFile(path(), kMaxPrefFileBytes);
  // A missing file is told apart from one that fails to read. If both counted as missing, the
  // consenting defaults would be written over answers that may still be in the file.
  if (read.status == plat::io::ReadStatus::missing) return false;
  if (!read.ok()) {
    // It may hold the player's refusal: nothing consents, and nothing is written over it.
    returnFirstTimePrefs();
    withdrawConsent(prefArray_);
    // Must happen before control returns to the constructor, whose next step is a setPref that
    // would otherwise rewrite the file.
    holdBackFile("cannot read " + path() + " (" + plat::io::describe(read) + ")");
    stores::unreadable(path(), read);  // told at start with the other stores
    return true;
  }
  std::vector<PrefRepair> repairs;
  if (!parseFileContents(read.text)) {
    plat::log::write("PROBLEM prefMgr: " + filename +
                     " holds no preference; starting from the defaults, consent not given");
    // The repairs list stays empty on this path, so the loop below logs nothing, but the copy and
    // the rewrite still take place.
    returnFirstTimePrefs();
    withdrawConsent(prefArray_);
  } else if (!reconcilePrefs(prefArray_, &repairs)) {
    return true;  // whole: used as read
  }
  // An entry without "was" was missing, one without "now" was dropped, and one with both was
  // replaced. An entry with "now" comes from the table of defaults, so its key has a kind and
  // prefKindOf can be dereferenced.
  for (const PrefRepair& r : repairs) {
    std::string line = "PROBLEM prefMgr: " + filename;
    if (!r.was)
      line += " lacked " + r.key;
    else if (!r.now)
      line += " held " + r.key + "=\"" + *r.was + "\", not a preference";
    else
      line +=
          " held " + r.key + "=\"" + *r.was + "\", not " + std::string(describePrefKind(*prefKindOf(r.key)));
    if (!r.now)
      line += "; dropped";
    else if (isConsentKey(r.key))
      line += "; consent not given, the privacy question is asked again";
    else
      line += "; now \"" + *r.now + "\"";
    plat::log::write(line);
  }
  // The file as it was stays beside the repaired one.
  if (!plat::io::writeAtomic(path() + ".damaged", read.text)) {
    // Saving now would destroy the only copy of the original text. The repaired values stay in use
    // in memory.
    holdBackFile("cannot keep a copy of the damaged " + path() + " as " + filename + ".damaged");
    return true;
  }
  // Comes after the copy on purpose: until that exists, the damaged file is the only record of
  // what the player had.
  writeCurrentPrefs();
  return true;
}

void PrefMgr::holdBackFile(const std::string& why) {
  // The first reason stands; later calls neither replace it nor log again.
  if (unreadableNotice_) return;
  // Setting the notice is itself the switch: fileHeldBack tests for it, and writeCurrentPrefs then
  // refuses. Nothing in this class clears it.
  unreadableNotice_ =
      "The game " + why + ". It plays on with the default settings and does not save over them.";
  plat::log::write("PROBLEM prefMgr: " + *unreadableNotice_);
}

// The map is emptied even when the parse fails, so the caller has to refill it, as
// checkAndRestorePrefs does with the defaults.
bool PrefMgr::parseFileContents(std::string_view text) {
  prefArray_.clear();
  std::optional<PrefMap> parsed = parsePrefText(text);
  if (!parsed) {
    errorString += "parseFileContents -- no entries in list\n";
    return false;
  }
  prefArray_ = std::move(*parsed);
  return true;
}

void PrefMgr::deleteCurrentPrefs() {
  // The file itself is not removed first: the rewrite replaces it atomically, so a failed or
  // interrupted write leaves the old file rather than none.
  prefArray_.clear();
}

// Changes memory only; saving is left to the caller. The defaults include given consents, so a
// caller that is not handling a new install has to withdraw them or put the player's own answers
// back.
void PrefMgr::returnFirstTimePrefs() {
  if (verbose) plat::log::write("PREFS -- DOING returnFirstTimePrefs initFirstTime");
  prefArray_.clear();
  for (const auto& [k, v] : defaultPrefs()) prefArray_.emplace(k, v);
}

bool PrefMgr::writeCurrentPrefs() {
  // setPref passes this false on, although the new value is already in the map and holds for the
  // rest of the run.
  if (fileHeldBack()) return false;
  return stores::write(path(), prefFileText(prefArray_));
}

// Runs at each start, so a changed device country replaces the stored answer. A device without a
// country counts as outside the area.
void PrefMgr::checkGPDRStatus() {
  setPref("isEurope", isEUCountry());
}

Value PrefMgr::getPref(std::string_view key) const {
  auto it = prefArray_.find(key);
  if (it == prefArray_.end()) {
    plat::log::write("PROBLEM getPref returned nil - " + std::string(key));
    return {};
  }
  // The conversion goes by the text and not by the key's kind: a playerName of "true" comes back
  // as a boolean, and a number comes back as text. getPrefString avoids the conversion.
  if (it->second == "true") return true;
  if (it->second == "false") return false;
  return it->second;
}

std::optional<std::string> PrefMgr::getPrefString(std::string_view key) const {
  auto it = prefArray_.find(key);
  if (it == prefArray_.end()) {
    plat::log::write("PROBLEM getPref returned nil - " + std::string(key));
    return std::nullopt;
  }
  return it->second;
}

void PrefMgr::dumpPrefs() const {
  plat::log::write(kRow50);
  int n = 1;
  for (const auto& [k, v] : prefArray_)
    plat::log::write("PREF #" + std::to_string(n++) + " : " + k + " = " + v);
  plat::log::write(kRow50);
}

bool PrefMgr::setPref(std::string_view key, const Value& value, const Value& mode) {
  auto it = prefArray_.find(key);
  if (it == prefArray_.end()) {
    plat::log::write("PROBLEM setPref was nil because not in list - " + std::string(key));
    dumpPrefs();
    return false;
  }
  std::string text;
  if (value.isBool())
    text = value.boolOr(false) ? "true" : "false";
  else if (value.isString())
    text = value.stringOr({});
  else if (value.isNumber())
    text = value.toString();
  else {
    plat::log::write("PROBLEM setPref was given nothing for " + std::string(key));
    return false;
  }
  // isValidPrefValue would refuse this too; testing it first gives the log line the exact cause.
  if (!isStorablePrefValue(text)) {
    // It would come back as entries of its own at the next start ("none|hasUserConsent=false").
    plat::log::write("PROBLEM setPref refused a value holding \"|\" for " + std::string(key));
    return false;
  }
  // Text such as "yes" for soundEnabled stops here, before the map or the file is touched.
  if (!isValidPrefValue(key, text)) {
    plat::log::write("PROBLEM setPref refused \"" + text + "\" for " + std::string(key) + ": not " +
                     std::string(describePrefKind(*prefKindOf(key))));
    return false;
  }
  // The iterator from the top is still good, since nothing has been inserted or erased since. The
  // value stays in memory even if the write below fails.
  it->second = std::move(text);
  const bool written = writeCurrentPrefs();
  // The push comes last, so a callback that reads this store finds the new value.
  if (mode == Value("sync") && syncPush_ &&
      std::find(syncArray.begin(), syncArray.end(), key) != syncArray.end())
    syncPush_(std::string(key));
  return written;
}

// ---------------------------------------------------------------- streak dates

std::vector<std::string> PrefMgr::returnStreakTable() const {
  std::vector<std::string> out;
  // A missing or empty streak gives an empty table: should split hand back an empty field, the
  // date test drops it.
  const std::string text = getPrefString("streakString").value_or("");
  // Only real dates, should a list ever hold anything else.
  for (std::string& d : split(text, ','))
    if (isShortDate(d)) out.push_back(std::move(d));
  return out;
}

// Last means last added, as the dates are not sorted.
std::string PrefMgr::returnLastStreakDate() const {
  std::vector<std::string> list = returnStreakTable();
  return list.empty() ? std::string() : list.back();
}

void PrefMgr::addDateToStreak(std::string_view date) {
  if (!isShortDate(date)) {
    plat::log::write("PROBLEM addDateToStreak was given a date that is not YYMMDD - " + std::string(date));
    return;
  }
  std::vector<std::string> list = returnStreakTable();
  // Only the last entry is compared: adding "240105" to "240104,240105" leaves the list as it is,
  // while a date found further back is appended again. The store and the push follow in either
  // case.
  if (list.empty() || list.back() != date) list.emplace_back(date);
  setPref("streakString", join(list, ','), "sync");
}

void PrefMgr::resetStreakTable() {
  setPref("streakString", "");
}

// ---------------------------------------------------------------- schedules

int PrefMgr::storedLevel(std::string_view key) const {
  // Applied to the stored text and to the default alike. The range test comes before the cast, so
  // the narrowing to int cannot lose anything.
  auto read = [](std::string_view text) -> std::optional<int> {
    std::optional<std::int64_t> n = parseWholeNumber(text);
    if (!n || *n < 0 || *n > kMaxScheduleLevel) return std::nullopt;
    return static_cast<int>(*n);
  };
  auto it = prefArray_.find(key);
  if (it != prefArray_.end())
    if (std::optional<int> n = read(it->second)) return *n;
  // Reached when the key is missing or its text is unusable: "-3" under remindAboutShaking would
  // read as its default, 4. A key without a default gives 0.
  const std::string* def = findDefault(key);
  return def ? read(*def).value_or(0) : 0;
}

// Needs lo <= hi; otherwise the list stays empty even after the fallback and there is no level to
// pick. The result is pushed as well as saved.
void PrefMgr::drawSchedule(const std::string& key, int base, int lo, int hi,
                           const std::function<bool(std::int64_t)>& excluded) {
  // Drawing among the allowed steps is the same as redrawing until one is allowed, but it
  // cannot loop for ever when a table of excluded levels happens to cover the whole range.
  std::vector<std::int64_t> allowed;
  for (int step = lo; step <= hi; ++step)
    if (!excluded(base + std::int64_t{step})) allowed.push_back(base + std::int64_t{step});
  if (allowed.empty()) {
    plat::log::write("PROBLEM " + key + ": every level from " + std::to_string(base + lo) + " to " +
                     std::to_string(base + hi) + " is excluded; taking one of them anyway");
    for (int step = lo; step <= hi; ++step) allowed.push_back(base + std::int64_t{step});
  }
  const std::int64_t next = allowed[static_cast<std::size_t>(rng_.range(0, int(allowed.size()) - 1))];
  setPref(key, std::to_string(next), "sync");
}

namespace {
// The larger of the stored and the given level, kept low enough that a step stays in range.
int scheduleBase(int stored, int level) {
  // 1,000,000 - 1000 = 999,000. The longest step in use is 110, so the highest level drawn is
  // 999,110, which setPref still accepts. A negative level is raised to 0.
  constexpr int kTop = int(PrefMgr::kMaxScheduleLevel) - 1000;
  return std::clamp(std::max(stored, level), 0, kTop);
}
}  // namespace

void PrefMgr::setNewShakingReminder(int level) {
  // With 4 stored and level 30 the base is 30, so the next reminder falls between 70 and 95. From
  // base 400 on the gap widens: 400 gives 490 to 510.
  const int base = scheduleBase(storedLevel("remindAboutShaking"), level);
  if (base < 400)
    drawSchedule("remindAboutShaking", base, 40, 65, [](std::int64_t) { return false; });
  else
    drawSchedule("remindAboutShaking", base, 90, 110, [](std::int64_t) { return false; });
}

void PrefMgr::setNewTobrinAppearGameEnd(int level) {
  const int base = scheduleBase(storedLevel("tobrinAppearAtGameEnd"), level);
  // Read so that this prompt and the rating prompt do not land on the same level;
  // setNewRateGameAppear makes the same test the other way round.
  const int rate = storedLevel("rateGameAtGameEnd");
  // Base 12 spans 22 to 38, of which the odd levels 23 to 37 remain; a rating level of 25 would
  // take out that one too.
  drawSchedule("tobrinAppearAtGameEnd", base, 10, 26,
               [rate](std::int64_t n) { return n % 2 == 0 || n == rate; });
}

void PrefMgr::setNewRateGameAppear(int level) {
  const int base = scheduleBase(storedLevel("rateGameAtGameEnd"), level);
  const int host = storedLevel("tobrinAppearAtGameEnd");
  // The predicate holds this list by reference, which is fine because drawSchedule uses it only
  // during the call.
  const std::vector<int>& coins = coinsIncreaseLevels_;
  drawSchedule("rateGameAtGameEnd", base, 18, 32, [host, &coins](std::int64_t n) {
    return n == host || std::find(coins.begin(), coins.end(), n) != coins.end();
  });
}

void PrefMgr::setNewVideoButtonLevel(int level) {
  const int base = scheduleBase(storedLevel("nextVideoEarnLevel"), level);
  // Base 15 spans 22 to 30, and without the even levels 23, 25, 27 and 29 are left.
  drawSchedule("nextVideoEarnLevel", base, 7, 15, [](std::int64_t n) { return n % 2 == 0; });
}

int PrefMgr::returnShakingReminderLevel() const {
  return storedLevel("remindAboutShaking");
}
int PrefMgr::returnTobrinAppearAtEnd() const {
  return storedLevel("tobrinAppearAtGameEnd");
}
int PrefMgr::returnRateGameAppear() const {
  return storedLevel("rateGameAtGameEnd");
}
int PrefMgr::returnVideoButtonAtEnd() const {
  return storedLevel("nextVideoEarnLevel");
}

// ---------------------------------------------------------------- puzzle types

bool PrefMgr::isFirstOfNewType(std::string_view code) {
  // The search below counts on exactly two characters, and requiring letters keeps "--" from
  // matching an entry already used up.
  if (!isTypeCode(code)) return false;
  std::string list = getPrefString("firstTypePlay").value_or("");
  // The code as a whole entry of the comma list, so a damaged list cannot match across entries.
  for (std::size_t i = list.find(code); i != std::string::npos; i = list.find(code, i + 1)) {
    const bool starts = i == 0 || list[i - 1] == ',';
    // find guarantees that i + 2 is at most the size, so list[i + 2] is read only when it exists.
    // In "ag,an" the code "an" sits at 3, after a comma, and 3 + 2 is the end.
    const bool ends = i + 2 == list.size() || list[i + 2] == ',';
    if (starts && ends) {
      // Two characters replace two, so the other entries keep their places, and the next call with
      // this code finds nothing and gives false.
      list[i] = '-';
      list[i + 1] = '-';
      setPref("firstTypePlay", list, true);
      return true;
    }
  }
  return false;
}

bool PrefMgr::sameTypeAsPrevious(std::string_view code) {
  // A missing preference compares as different.
  if (getPrefString("lastPlayedPuzzleType") == code) return true;
  // setPref refuses an unknown code, so the previous type then stays stored while the answer is
  // still false.
  setPref("lastPlayedPuzzleType", std::string(code), true);
  return false;
}

void PrefMgr::resetToFirstPuzzleVariables() {
  // The privacy answers and the device's country are not puzzle progress: a replay from the
  // first puzzle must not turn a refused consent back on.
  PrefMap kept;
  // Copied out first, because returnFirstTimePrefs empties the map. A key that is absent is
  // skipped and ends up with its default.
  for (std::string_view key : {kConsentKeys[0], kConsentKeys[1], kAskedKey, std::string_view("isEurope")})
    if (auto it = prefArray_.find(key); it != prefArray_.end()) kept.insert(*it);
  // The defaults already hold the first-puzzle values (schedules, type list, empty streak).
  returnFirstTimePrefs();
  for (auto& [k, v] : kept) prefArray_[k] = std::move(v);
  // Set in the map directly, so the whole reset costs one file write and pushes nothing.
  prefArray_["numberTimesOpened"] = "1";
  writeCurrentPrefs();
}

}  // namespace qp
