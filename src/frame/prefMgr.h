#pragma once
// prefObject: the player's 25 persistent preferences, each held as text, kept in one file of the
// documents folder ("rivu_pref_" + version + ".txt": key=value entries joined by "|").
//
// Also the streak dates, the four "next level at which something shows" schedules, the
// first-of-type and same-type tests, the reset to first-puzzle values and the European consent
// area test (gdprutil).
//
// Nothing here throws. A key outside the 25 prints a "PROBLEM" line and is otherwise ignored.
// Each key has a kind (a flag, a whole number, a date, a list, free text) and only a text of that
// kind is stored: setPref refuses any other, and one read from the file gets the key's default
// (a consent: not given, with the privacy question due again). A value that holds "|" (the entry
// separator) is refused for every key: it would split into entries of its own at the next start.
// Line breaks and "=" in free text are fine (the ad order is three lines).
//
// A file that is there but cannot be read (permissions, I/O error, a folder in its place, too
// large) is never written over: the run goes on with the defaults in memory, consent not given.
// A file that reads but needed repair is first kept beside as NAME.damaged.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/value.h"
#include "platform/io/files.h"

namespace plat {
class Random;
}

namespace qp {

using PrefMap = std::map<std::string, std::string, std::less<>>;

// ---- the file format, pure (also what the fuzz target drives)

// Entries of a preference file: fields split on "|"; in each, the first "=" separates key and
// value; a field without "=", or one that starts with "=", is skipped; a later key replaces an
// earlier one. Nothing when no entry was found.
std::optional<PrefMap> parsePrefText(std::string_view text);
// The file text: key=value entries joined by "|".
std::string prefFileText(const PrefMap& prefs);

// What the code that reads a preference takes from its text.
enum class PrefKind {
  flag,          // "true" or "false"
  wholeNumber,   // decimal digits, 0 to kMaxPrefNumber
  dateOrEmpty,   // YYMMDD, or "" until the first start sets it
  dateList,      // YYMMDD dates joined by ",", or ""
  typeCodeList,  // puzzle type codes or "--" joined by ",", or ""
  typeCode,      // one puzzle type code ("qx")
  text,          // anything without "|"
};
inline constexpr std::int64_t kMaxPrefNumber = 1'000'000;
// The kind of one of the 25 keys; nothing for another key.
std::optional<PrefKind> prefKindOf(std::string_view key);
// "a flag", "a whole number", ... for messages.
std::string_view describePrefKind(PrefKind kind);
// Whether text may stand for that key's value: of its kind and free of "|". False for a key
// outside the 25.
bool isValidPrefValue(std::string_view key, std::string_view text);

// One key set right by reconcilePrefs: what it held (nothing: it was missing) and what it holds
// now (nothing: the key is not one of the 25 and was dropped).
struct PrefRepair {
  std::string key;
  std::optional<std::string> was, now;
};
// Brings a map read from a file to exactly the 25 known keys with values of their kinds: missing
// keys and values of another kind get their defaults, other keys are dropped; a consent key that
// is missing or not a flag becomes "false" with askedPrivacyQuestion "false" (asked again).
// True when anything changed; each change is added to repairs when given.
bool reconcilePrefs(PrefMap& prefs, std::vector<PrefRepair>* repairs = nullptr);
// A value the file can hold and read back whole: no "|".
bool isStorablePrefValue(std::string_view value);

// The 25 preferences with their first-time defaults, in table order.
const std::vector<std::pair<std::string, std::string>>& defaultPrefs();

// ---- the European consent area (the EU members, "GB", "IS", "LI" and "NO")
namespace gdprutil {
inline constexpr std::string_view name = "gdprutil";
inline constexpr std::string_view version = "0.1";
// Upper-case two-letter code to country name; only the presence of a code counts.
const std::map<std::string, std::string, std::less<>>& EUCountryCodeList();
// Compared exactly ("de" is not "DE"); no code gives false.
bool isEUCountry(const std::optional<std::string>& code);
}  // namespace gdprutil

class PrefMgr {
 public:
  // The levels a schedule is kept within; stored text outside reads as the key's default.
  static constexpr std::int64_t kMaxScheduleLevel = kMaxPrefNumber;

  // Runs the start-up rule at once: reads (or rebuilds, or repairs) the file in the documents
  // folder, then sets isEurope from the device's country (nothing when the device has none).
  // Only a new install starts with the consenting defaults: a file that was there but gives no
  // readable consent answer reads as refused, with the privacy question due again. A file that
  // cannot be read is left as it is for the whole run (see unreadableNotice).
  // rng draws the schedules; it must outlive the store.
  PrefMgr(std::string prefVersion, plat::io::Folders folders, std::optional<std::string> country,
          plat::Random& rng);

  // Wiring done by start-up once the objects exist (the store is built before them).
  // The cloud push of a sync-list key set with the mode "sync" (syncMgr's
  // newPrefFromLocalPrefObject). Unset: nothing is pushed.
  void setSyncPush(std::function<void(const std::string& key)> push) { syncPush_ = std::move(push); }
  // Constants.dialogue.coinsIncreaseLevels: the levels the rate-prompt schedule avoids.
  void setCoinsIncreaseLevels(std::vector<int> levels) { coinsIncreaseLevels_ = std::move(levels); }

  // "true" and "false" as booleans, any other value as text; an unknown key gives nothing.
  Value getPref(std::string_view key) const;
  // The stored text unchanged; an unknown key gives nothing.
  std::optional<std::string> getPrefString(std::string_view key) const;
  // Stores the value (booleans as "true"/"false", numbers as decimal text) and rewrites the file;
  // with the mode "sync" and a key of syncArray it also pushes the key (even when the write
  // failed). True when the file was written. An unknown key, a value of another kind than the
  // key's (so also one with "|") or a nil value changes nothing and gives false.
  bool setPref(std::string_view key, const Value& value, const Value& mode = {});

  // Streak dates (YYMMDD) kept comma-joined in streakString.
  void addDateToStreak(std::string_view date);  // appended unless equal to the last; with "sync"
  std::vector<std::string> returnStreakTable() const;
  std::string returnLastStreakDate() const;  // "" when there is none
  void resetStreakTable();                   // no push

  // The schedules: from the larger of the stored level and the given one, a random step on.
  void setNewShakingReminder(int level);
  int returnShakingReminderLevel() const;
  void setNewTobrinAppearGameEnd(int level);
  int returnTobrinAppearAtEnd() const;
  void setNewRateGameAppear(int level);
  int returnRateGameAppear() const;
  void setNewVideoButtonLevel(int level);
  int returnVideoButtonAtEnd() const;

  // True the first time a type code is met (its entry in firstTypePlay becomes "--").
  bool isFirstOfNewType(std::string_view typeCode);
  // True when the code equals lastPlayedPuzzleType; otherwise stores it and answers false.
  bool sameTypeAsPrevious(std::string_view typeCode);
  // Every preference back to its default, numberTimesOpened "1", but for the consent answers,
  // askedPrivacyQuestion and isEurope, which stay as they were; nothing pushed.
  void resetToFirstPuzzleVariables();

  // The country test for a code, by default the device's country.
  bool isEUCountry(const std::optional<std::string>& code) const { return gdprutil::isEUCountry(code); }
  bool isEUCountry() const { return gdprutil::isEUCountry(country_); }

  // The store's own steps, in the order start-up runs them.
  void performInitialLogic();
  // Reads the file and uses, repairs or holds it back; false only when there is none (a new install).
  bool checkAndRestorePrefs();
  bool parseFileContents(std::string_view text);
  void deleteCurrentPrefs();
  void returnFirstTimePrefs();
  bool writeCurrentPrefs();
  void checkGPDRStatus();

  const PrefMap& prefArray() const { return prefArray_; }
  // What the player is told when the file was there but could not be read (or its damaged copy
  // could not be kept): the values are then the defaults, held in memory only, and nothing is
  // written over the file until the next start. Nothing when the file is in use.
  const std::optional<std::string>& unreadableNotice() const { return unreadableNotice_; }
  bool fileHeldBack() const { return unreadableNotice_.has_value(); }
  std::string path() const { return folders_.docPath(filename); }

  const std::string prefVersion;
  const std::string filename;  // "rivu_pref_" + prefVersion + ".txt"
  static constexpr int ttlProps = 25;
  // The 14 keys mirrored to the cloud store, in this order.
  const std::vector<std::string> syncArray;
  std::string errorString;  // accumulated reader errors; read by nothing
  bool verbose = false;

 private:
  // Stored whole number within [0, kMaxScheduleLevel], else the key's default.
  int storedLevel(std::string_view key) const;
  // Stores base + a step from lo to hi (both included) that excluded does not refuse.
  void drawSchedule(const std::string& key, int base, int lo, int hi,
                    const std::function<bool(std::int64_t)>& excluded);
  void dumpPrefs() const;
  // Leaves the file alone for the rest of the run and tells the player so, once.
  void holdBackFile(const std::string& why);

  plat::io::Folders folders_;
  std::optional<std::string> country_;
  plat::Random& rng_;
  PrefMap prefArray_;
  std::function<void(const std::string&)> syncPush_;
  std::vector<int> coinsIncreaseLevels_;
  std::optional<std::string> unreadableNotice_;
};

}  // namespace qp
