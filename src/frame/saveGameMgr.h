#pragma once
// saveObject: the state of the puzzle in progress and of each skipped puzzle, one JSON record per
// file in the documents folder: "quil_main.txt" for the puzzle in normal order and
// "quil_main_" + level + ".txt" for skipped puzzle n (plain decimal).
//
// The store has one slot, "main": the working copy in memory. It normally mirrors the main file;
// while a skipped puzzle is played it holds that puzzle's state instead.
//
// Every record read back is checked member by member (types, list kinds and sizes, levelnum
// within the puzzle list); a record that fails is treated as corrupt, like one that does not
// decode: it is kept beside as NAME.damaged and the puzzle starts afresh. A file that is there but
// cannot be read is never written over or deleted in that run. Every failed write, and a save the
// store refuses by its own check, is reported as a failed save (stores::writeFailed). Nothing here
// throws.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frame/value.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"

namespace qp {

// The puzzle list's first and last level, both included.
struct LevelRange {
  int first = 1;
  int last = 0;
  bool contains(std::int64_t n) const { return n >= first && n <= last; }
  bool operator==(const LevelRange&) const = default;
};
// Every level a five-digit level string can name: the bounds used while the puzzle list is unknown.
inline constexpr LevelRange kAnyLevelString{1, 99999};

// The bounds from the content manager's level strings ("00001", "00401"); nothing unless both
// are whole numbers with 1 <= first <= last <= 99999.
std::optional<LevelRange> levelRangeFromStrings(std::string_view first, std::string_view last);

// What the game scene hands the store while it saves (its three save getters).
class SaveBoard {
 public:
  virtual ~SaveBoard() = default;
  virtual plat::json::Json returnLetterSaveArray() = 0;  // the record's letterarray
  virtual plat::json::Json returnAnswerSaveArray() = 0;  // answersarray
  virtual plat::json::Json returnHelperSaveArray() = 0;  // helperinfo
};

// ---- the record format, pure (also what the fuzz target drives)

// {saved: false, gameid: "none", saveversion: version}.
plat::json::Json emptySavedRecord(std::string_view version);
// The record as the store keeps it when it is usable: an object of this version whose `saved`
// is a boolean (or "true"/"false"); a saved one with a whole `levelnum` within levels, the
// objects `letterarray` and `answersarray` with lists of strings of consistent sizes and, when
// present, `helperinfo` [boolean, boolean, count 0..16]. A record that is not saved comes back as
// the empty record. Nothing when it is not usable.
std::optional<plat::json::Json> checkSavedRecord(const plat::json::Json& record, std::string_view version,
                                                 const LevelRange& levels);
// Decodes a file's text and checks it.
std::optional<plat::json::Json> parseSavedGame(std::string_view text, std::string_view version,
                                               const LevelRange& levels);
// A level number from another store or GBL (a number, or text such as "17"): a whole number
// within levels, else nothing. Only these ever become part of a file name.
std::optional<int> skippedLevelNumber(const Value& level, const LevelRange& levels);

class SaveGameMgr {
 public:
  // The puzzle list's bounds as the content manager knows them; nothing while it does not.
  using LevelsProvider = std::function<std::optional<LevelRange>()>;

  // Loads the main file into the slot at once (performInitialLogic). Until a provider gives the
  // puzzle list's bounds, levels are checked against kAnyLevelString.
  SaveGameMgr(std::string saveVersion, plat::io::Folders folders, LevelsProvider levels = {});
  // Start-up wires the content manager's bounds once it exists.
  void setLevelsProvider(LevelsProvider levels) { levels_ = std::move(levels); }

  // Loads the main file into the slot; when it is missing or unusable the slot becomes the empty
  // record and the main file is rewritten with it.
  void performInitialLogic();

  // Fills the slot from the board and writes the main file, or skipped puzzle n's file when
  // skipped is true (or "true") and skippedLevel holds a level. A skipped level that is not a
  // level of the puzzle list writes nothing. Answers whether the slot held a saved game before.
  bool saveQuillopGame(std::string_view slot, std::string_view puzzlefile, int levelnum,
                       std::string_view whichdirectory, SaveBoard& board, const Value& skipped,
                       const Value& skippedLevel);
  // The slot record itself (the empty record of this version after a wipe).
  const plat::json::Json& returnSavedQuillopData(std::string_view slot) const;
  // True when the slot's `saved` is true or "true".
  bool returnIfSavedGame(std::string_view slot) const;
  // Loads skipped puzzle n's file into the slot: true when a usable saved record of that level
  // was loaded, else false with the slot unchanged. The main file is not touched.
  bool initializeSaveDataForSkippedPuzzle(std::string_view slot, const Value& level);
  // The slot becomes the empty record and the main file is rewritten; true when written.
  bool wipeOneGameSaveData(std::string_view slot);
  bool wipeSavedQuillopGame(std::string_view slot) { return wipeOneGameSaveData(slot); }
  // Deletes skipped puzzle n's file: true when it existed.
  bool wipeSavedSkippedGame(std::string_view slot, const Value& level);
  // Deletes the skipped-puzzle file of every level of the range (the provider's when none is
  // given; nothing without a range). Answers how many files there were.
  int deleteAllPossibleSavedFiles(const std::optional<LevelRange>& range);
  int deleteAllPossibleSavedFiles();

  // The store's own steps.
  bool checkAndRestoreAllSaveData();  // false: the main file is missing or unusable
  void initFirstTime();               // the empty record, written to the main file
  bool writeOneSavedGame();           // the slot to the main file
  bool writeSkippedSavedGame(int level);
  bool writeAllSavedGames() { return writeOneSavedGame(); }

  // File names (in the documents folder) and full paths.
  std::string mainFileName() const { return "quil_main.txt"; }
  // Nothing unless level is a level of the puzzle list.
  std::optional<std::string> skippedFileName(const Value& level) const;
  std::string docPath(std::string_view name) const { return folders_.docPath(name); }
  // The bounds in use: the provider's, else kAnyLevelString.
  LevelRange levels() const;

  const std::vector<std::string> gameNames{"main"};
  static constexpr int ttlSaveTypes = 1;
  const std::string saveVersion;
  std::string errorString;  // read by nothing
  bool verbose = false;

 private:
  bool knownSlot(std::string_view slot, std::string_view operation) const;
  std::string skippedPath(int level) const;

  plat::io::Folders folders_;
  LevelsProvider levels_;
  plat::json::Json main_;
  // The main file could not be read: never written over this run; the run's copy stands in.
  bool mainLocked_ = false;
  plat::json::Json mainMirror_;
  std::set<int> lockedSkipped_;  // skipped puzzles' files that could not be read
};

}  // namespace qp
