#include "frame/saveGameMgr.h"

#include <algorithm>
#include <cmath>

#include "frame/arrayUtils.h"
#include "frame/storeHealth.h"
#include "platform/system/log.h"

namespace qp {

using plat::json::Json;

namespace {

// A saved record is a few kilobytes at most.
constexpr std::size_t kMaxSaveFileBytes = 1u << 20;
// A puzzle has at most 22 letters, so no list of tiles, letters or answers is longer.
constexpr std::size_t kMaxEntries = 22;
// Tile names ("let_007"), word-letter names ("let_12") and letters are short.
constexpr std::size_t kMaxNameBytes = 64;
// No answer is longer than 16 letters, so neither is the count of hint letters in row 1.
constexpr std::int64_t kMaxHintLetters = 16;
constexpr std::int64_t kMaxPropNumber = 0x7fffffff;

// Characters of UTF-8 text (the bytes that do not continue a character).
std::size_t charCount(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A member that must be a string when present; sets n to its characters.
bool optionalString(const Json& obj, std::string_view key, std::size_t maxBytes, std::size_t* n = nullptr) {
  const Json* m = plat::json::member(obj, key);
  if (n) *n = 0;
  if (!m) return true;
  const std::string* s = m->get_ptr<const std::string*>();
  if (!s || s->size() > maxBytes) return false;
  if (n) *n = charCount(*s);
  return true;
}

// A member that must be a list of short strings when present (a missing list counts as empty).
bool optionalStringList(const Json& obj, std::string_view key, std::size_t* n) {
  *n = 0;
  const Json* m = plat::json::member(obj, key);
  if (!m) return true;
  if (!m->is_array() || m->size() > kMaxEntries) return false;
  for (const Json& e : *m) {
    const std::string* s = e.get_ptr<const std::string*>();
    if (!s || s->empty() || s->size() > kMaxNameBytes) return false;
  }
  *n = m->size();
  return true;
}

bool usableLetterArray(const Json& rec) {
  if (!rec.is_object()) return false;
  std::size_t clicked, used, unused, letters, word;
  if (!optionalStringList(rec, "clickedPropArray", &clicked) ||
      !optionalStringList(rec, "usedPropArray", &used) ||
      !optionalStringList(rec, "unusedPropArray", &unused) ||
      !optionalStringList(rec, "unusedLetterArray", &letters) ||
      !optionalString(rec, "wordInProgress", kMaxEntries * 4, &word))
    return false;
  // The board's own invariants: one letter per tile on the board, one per tile of the word.
  return unused == letters && word == clicked && clicked <= unused && used + unused <= kMaxEntries;
}

bool usableAnswersArray(const Json& rec) {
  if (!rec.is_object()) return false;
  std::size_t names, cameFrom, word;
  if (!optionalStringList(rec, "activeAnswerPropNames", &names) ||
      !optionalStringList(rec, "activeAnswerCameFrom", &cameFrom) ||
      !optionalString(rec, "activeAnswerString", kMaxEntries * 4, &word))
    return false;
  // Found answers are words or "" (still open): empty entries are allowed here.
  if (const Json* m = plat::json::member(rec, "completedAnswerArray")) {
    if (!m->is_array() || m->size() > kMaxEntries) return false;
    for (const Json& e : *m) {
      const std::string* s = e.get_ptr<const std::string*>();
      if (!s || s->size() > kMaxNameBytes) return false;
    }
  }
  // The number of the next word letter: a whole number, also when written as text.
  if (const Json* m = plat::json::member(rec, "activeAnswerPropNumber")) {
    if (const std::string* s = m->get_ptr<const std::string*>()) {
      std::optional<std::int64_t> n = parseWholeNumber(*s);
      if (!n || *n < 1 || *n > kMaxPropNumber) return false;
    } else if (!plat::json::getInt(rec, "activeAnswerPropNumber", 1, kMaxPropNumber)) {
      return false;
    }
  }
  return names == cameFrom && names == word;
}

bool usableHelperInfo(const Json& info) {
  if (!info.is_array() || info.size() != 3) return false;
  if (!info[0].is_boolean() || !info[1].is_boolean()) return false;
  const Json wrap = {{"k", info[2]}};
  return plat::json::getInt(wrap, "k", 0, kMaxHintLetters).has_value();
}

// `saved` of a record: true, false, or nothing when it is neither a boolean nor "true"/"false".
std::optional<bool> savedFlag(const Json& rec) {
  const Json* m = plat::json::member(rec, "saved");
  if (!m) return std::nullopt;
  if (m->is_boolean()) return m->get<bool>();
  if (const std::string* s = m->get_ptr<const std::string*>()) {
    if (*s == "true") return true;
    if (*s == "false") return false;
  }
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- record format

std::optional<LevelRange> levelRangeFromStrings(std::string_view first, std::string_view last) {
  std::optional<std::int64_t> f = parseWholeNumber(first), l = parseWholeNumber(last);
  if (!f || !l || *f < kAnyLevelString.first || *l > kAnyLevelString.last || *f > *l) return std::nullopt;
  return LevelRange{static_cast<int>(*f), static_cast<int>(*l)};
}

Json emptySavedRecord(std::string_view version) {
  return Json{{"saved", false}, {"gameid", "none"}, {"saveversion", std::string(version)}};
}

std::optional<Json> checkSavedRecord(const Json& rec, std::string_view version, const LevelRange& levels) {
  if (!rec.is_object()) return std::nullopt;
  if (plat::json::getString(rec, "saveversion") != version) return std::nullopt;
  const std::optional<bool> saved = savedFlag(rec);
  if (!saved || !optionalString(rec, "gameid", kMaxNameBytes)) return std::nullopt;
  if (!*saved) return emptySavedRecord(version);

  if (!plat::json::getInt(rec, "levelnum", levels.first, levels.last)) return std::nullopt;
  if (!optionalString(rec, "puzzlefile", 255) || !optionalString(rec, "whichdirectory", 255))
    return std::nullopt;
  const Json* letters = plat::json::member(rec, "letterarray");
  const Json* answers = plat::json::member(rec, "answersarray");
  if (!letters || !usableLetterArray(*letters) || !answers || !usableAnswersArray(*answers))
    return std::nullopt;
  if (const Json* info = plat::json::member(rec, "helperinfo"); info && !usableHelperInfo(*info))
    return std::nullopt;
  return rec;
}

std::optional<Json> parseSavedGame(std::string_view text, std::string_view version,
                                   const LevelRange& levels) {
  std::optional<Json> j = plat::json::parse(text);
  if (!j) return std::nullopt;
  return checkSavedRecord(*j, version, levels);
}

std::optional<int> skippedLevelNumber(const Value& level, const LevelRange& levels) {
  std::optional<std::int64_t> n;
  if (level.isNumber()) {
    const double d = level.numberOr(0);
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= double(kMaxExactWhole))
      n = static_cast<std::int64_t>(d);
  } else if (level.isString()) {
    n = parseWholeNumber(level.stringOr({}));
  }
  if (!n || !levels.contains(*n)) return std::nullopt;
  return static_cast<int>(*n);
}

// ---------------------------------------------------------------- the store

SaveGameMgr::SaveGameMgr(std::string version, plat::io::Folders folders, LevelsProvider levels)
    : saveVersion(std::move(version)),
      folders_(std::move(folders)),
      levels_(std::move(levels)),
      main_(emptySavedRecord(saveVersion)) {
  performInitialLogic();
}

LevelRange SaveGameMgr::levels() const {
  if (levels_)
    if (std::optional<LevelRange> r = levels_()) return *r;
  return kAnyLevelString;
}

bool SaveGameMgr::knownSlot(std::string_view slot, std::string_view operation) const {
  if (std::find(gameNames.begin(), gameNames.end(), slot) != gameNames.end()) return true;
  plat::log::write("PROBLEM " + std::string(operation) + " has no slot named " + std::string(slot));
  return false;
}

std::optional<std::string> SaveGameMgr::skippedFileName(const Value& level) const {
  std::optional<int> n = skippedLevelNumber(level, levels());
  if (!n) return std::nullopt;
  return "quil_main_" + std::to_string(*n) + ".txt";
}

std::string SaveGameMgr::skippedPath(int level) const {
  return folders_.docPath("quil_main_" + std::to_string(level) + ".txt");
}

void SaveGameMgr::performInitialLogic() {
  if (!checkAndRestoreAllSaveData()) initFirstTime();
}

bool SaveGameMgr::checkAndRestoreAllSaveData() {
  if (mainLocked_) {
    // The file could not be read: the run's own copy stands in for it.
    main_ = mainMirror_;
    return true;
  }
  const std::string path = docPath(mainFileName());
  const plat::io::ReadResult file = plat::io::readFile(path, kMaxSaveFileBytes);
  if (file.status == plat::io::ReadStatus::missing) return false;
  if (file.status == plat::io::ReadStatus::unreadable) {
    stores::unreadable(path, file);
    mainLocked_ = true;
    main_ = mainMirror_ = emptySavedRecord(saveVersion);
    return true;
  }
  std::optional<Json> rec = file.ok() ? parseSavedGame(file.text, saveVersion, levels()) : std::nullopt;
  if (!rec) {
    stores::keepDamaged(path, "is not a usable saved game; the puzzle starts afresh");
    return false;
  }
  main_ = std::move(*rec);
  return true;
}

void SaveGameMgr::initFirstTime() {
  // No removal first: the atomic rewrite replaces the unusable file, or keeps it when it fails.
  main_ = emptySavedRecord(saveVersion);
  writeOneSavedGame();
}

bool SaveGameMgr::writeOneSavedGame() {
  if (mainLocked_) {
    mainMirror_ = main_;
    stores::writeFailed(docPath(mainFileName()), "it could not be read at start, so it is not saved over");
    return false;
  }
  return stores::write(docPath(mainFileName()), plat::json::dump(main_));
}

bool SaveGameMgr::writeSkippedSavedGame(int level) {
  if (!levels().contains(level)) return false;
  if (lockedSkipped_.count(level)) {
    stores::writeFailed(skippedPath(level), "it could not be read, so it is not saved over");
    return false;
  }
  return stores::write(skippedPath(level), plat::json::dump(main_));
}

bool SaveGameMgr::saveQuillopGame(std::string_view slot, std::string_view puzzlefile, int levelnum,
                                  std::string_view whichdirectory, SaveBoard& board, const Value& skipped,
                                  const Value& skippedLevel) {
  if (!knownSlot(slot, "saveQuillopGame")) return false;
  const bool before = returnIfSavedGame(slot);

  Json rec = Json::object();
  rec["saved"] = true;
  rec["gameid"] = std::string(slot);
  rec["saveversion"] = saveVersion;
  rec["puzzlefile"] = std::string(puzzlefile);
  rec["whichdirectory"] = std::string(whichdirectory);
  rec["levelnum"] = levelnum;
  rec["letterarray"] = board.returnLetterSaveArray();
  rec["answersarray"] = board.returnAnswerSaveArray();
  rec["helperinfo"] = board.returnHelperSaveArray();
  // The slot holds the new state whatever happens to the write.
  main_ = std::move(rec);

  if (!checkSavedRecord(main_, saveVersion, levels())) {
    // It would be thrown away as corrupt when read back; keep the file that is there instead. The
    // player's state is not saved all the same: a failed save.
    stores::writeFailed(docPath(mainFileName()), "the state of level " + std::to_string(levelnum) +
                                                     " is not a record the store can read back; not written");
    return before;
  }
  const bool toSkipped = skipped == Value(true) || skipped == Value("true");
  if (toSkipped && !skippedLevel.isNil()) {
    std::optional<int> n = skippedLevelNumber(skippedLevel, levels());
    if (!n) {
      // Writing the main file instead would overwrite the puzzle in normal order.
      plat::log::write("PROBLEM saveQuillopGame: skipped level " + skippedLevel.toString() +
                       " is not a level of the puzzle list; not written");
      return before;
    }
    writeSkippedSavedGame(*n);
  } else {
    writeOneSavedGame();
  }
  return before;
}

const Json& SaveGameMgr::returnSavedQuillopData(std::string_view slot) const {
  static const Json none;
  if (!knownSlot(slot, "returnSavedQuillopData")) return none;
  return main_;
}

bool SaveGameMgr::returnIfSavedGame(std::string_view slot) const {
  if (!knownSlot(slot, "returnIfSavedGame")) return false;
  return savedFlag(main_).value_or(false);
}

bool SaveGameMgr::initializeSaveDataForSkippedPuzzle(std::string_view slot, const Value& level) {
  if (!knownSlot(slot, "initializeSaveDataForSkippedPuzzle")) return false;
  std::optional<int> n = skippedLevelNumber(level, levels());
  if (!n) return false;
  if (lockedSkipped_.count(*n)) return false;
  const std::string path = skippedPath(*n);
  const plat::io::ReadResult file = plat::io::readFile(path, kMaxSaveFileBytes);
  if (file.status == plat::io::ReadStatus::missing) return false;
  if (file.status == plat::io::ReadStatus::unreadable) {
    // Played afresh this run, and never saved over or deleted.
    stores::unreadable(path, file);
    lockedSkipped_.insert(*n);
    return false;
  }
  const std::optional<Json> j = file.ok() ? plat::json::parse(file.text) : std::nullopt;
  // Another version's record stays where it is, as it always has.
  if (j && j->is_object() && plat::json::getString(*j, "saveversion") != saveVersion) return false;
  std::optional<Json> rec = j ? checkSavedRecord(*j, saveVersion, levels()) : std::nullopt;
  if (!rec) {
    stores::keepDamaged(path, "is not a usable saved game; the puzzle starts afresh");
    return false;
  }
  // Only a saved game of that very puzzle: another level's board would not fit it.
  if (!savedFlag(*rec).value_or(false) || plat::json::getInt(*rec, "levelnum", *n, *n) != *n) {
    if (verbose)
      plat::log::write("saveGameMgr: no usable saved game in quil_main_" + std::to_string(*n) + ".txt");
    return false;
  }
  main_ = std::move(*rec);
  return true;
}

bool SaveGameMgr::wipeOneGameSaveData(std::string_view slot) {
  if (!knownSlot(slot, "wipeOneGameSaveData")) return false;
  main_ = emptySavedRecord(saveVersion);
  return writeOneSavedGame();
}

bool SaveGameMgr::wipeSavedSkippedGame(std::string_view slot, const Value& level) {
  if (!knownSlot(slot, "wipeSavedSkippedGame")) return false;
  std::optional<int> n = skippedLevelNumber(level, levels());
  if (!n) return false;
  const std::string path = skippedPath(*n);
  if (lockedSkipped_.count(*n) || !plat::io::exists(path)) return false;
  return plat::io::removeFile(path);
}

int SaveGameMgr::deleteAllPossibleSavedFiles(const std::optional<LevelRange>& range) {
  if (!range) return 0;
  const int first = std::max(range->first, kAnyLevelString.first);
  const int last = std::min(range->last, kAnyLevelString.last);
  int deleted = 0;
  for (int n = first; n <= last; ++n) {
    const std::string path = skippedPath(n);
    if (plat::io::exists(path) && plat::io::removeFile(path)) {
      ++deleted;
      if (verbose) plat::log::write("DELETED SAVE FILE FOR #" + std::to_string(n));
    }
  }
  return deleted;
}

int SaveGameMgr::deleteAllPossibleSavedFiles() {
  return deleteAllPossibleSavedFiles(levels_ ? levels_() : std::nullopt);
}

}  // namespace qp
