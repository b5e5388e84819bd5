#pragma once
// contentMgr: which puzzles the game has and where the player stands among them.
//
// Puzzle list: the resource "puzzles/allpuzzles.txt", a JSON object with `main_first` and
// `main_last` (level strings), mirrored whole in "ko_allpuzzles.txt" in the documents folder.
// Level record "ko_main_content.txt": last played level, levels played once, the skip list.
// Progress counter "ruvud_counter.txt": completed levels, coins, list size and all-time count,
// each a disguised number, and, optional, `paidskipped`: a listed puzzle solved out of order whose
// coins the counter already holds while the level record may still list it. Pending coin award
// "qxo_fastestholder.txt": plain decimal text.
//
// Every store is rewritten atomically; every number read from a store parses strictly, with a
// fallback. A level record that does not read as one is kept beside as "ko_main_content.txt.damaged"
// and rebuilt from the list and the counter, never by resetting the counter; one that cannot be
// read at all is never written over (see returnMainLevelsCompleted). Values that come from other stores or
// the network (the award text, the cloud sync, the support restore) are taken only as whole numbers in range;
// anything else is refused with a PROBLEM line and changes nothing. Nothing here throws.
//
// The game has one puzzle type, "main"; operations take it as their type argument, and any
// other type prints a PROBLEM line and is refused.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/value.h"
#include "platform/io/files.h"
#include "play/xml_parse.h"

namespace plat {
class Random;
}

namespace qp {

class ConstantsHolder;

// What the manager tells about one puzzle to play (a new record on each call).
struct PuzzleInfo {
  std::string numberstring;                    // five-digit level string
  std::string filename;                        // "puzzles/" + shortfilename, in the resources
  std::string shortfilename;                   // "ruvud_" + numberstring + ".xml"
  std::string indirectory;                     // "resource", or "BAD" when it names no playable puzzle
  std::optional<std::string> lastlevelplayed;  // next-puzzle and tutorial records only
  int levelnumber = 0;  // next: position in the list (from 1); by number: the number; tutorial: last played
  int qtylevels = 0;    // puzzles in the list
  bool verylastfilethistype = false;
  bool secondlastfilethistype = false;
  std::optional<int> completedlevels;  // the counter's completed levels; absent in the tutorial record
};

// The puzzle list bounds, level strings; empty while unknown.
struct FirstLastArray {
  std::string main_first, main_last;
  bool complete() const { return !main_first.empty() && !main_last.empty(); }
  bool operator==(const FirstLastArray&) const = default;
};

// The level record of one puzzle type, as in "ko_main_content.txt".
struct LevelRecord {
  std::string fileprefix = "ruvud_";
  std::string first, last;                     // level strings of the list it was built from
  std::string lastplayed = "00000";            // last level recorded as completed; "00000": none
  std::vector<std::string> levelsplayedarray;  // levels recorded at least once, in first-record order
  std::string managerVersion;
  std::vector<std::string> allfilesarray;  // every level string from first to last, ascending
  std::vector<int> skippedpuzzles;         // the skip list: level numbers, at most 3, distinct
};

// Completed levels, coin balance, puzzles in the list, all-time count: in this order.
struct ProgressTuple {
  int completedlevels = 0;
  int coins = 0;
  int qtylevels = 0;
  int alltimepuzzles = 0;
  bool operator==(const ProgressTuple&) const = default;
};

// The coins a solved level earns, with the alert at the levels where the amount rises.
struct CoinReply {
  struct AlertText {
    std::string title, text;
    bool operator==(const AlertText&) const = default;
  };
  int coins = 2;
  bool showalert = false;
  AlertText alerttext;  // empty unless showalert
};

// A puzzle read from the resources and checked: the record when it can be played, else the reason.
struct PuzzleLoad {
  std::optional<PuzzleRecord> puzzle;
  std::string reason;  // empty when puzzle is set
  explicit operator bool() const { return puzzle.has_value(); }
};

// The disguised forms of the counter's numbers. Random letters are fresh on every compile.
// Interleaved: a random letter, then each letter of ntoc(n) followed by a random letter.
// Coin form: three random letters, ntoc(n), one random letter.
// strip gives nothing for a text that is not of the form (wrong length, not "a".."z", too long).
std::string compileNumGameString(std::int64_t n, plat::Random& rng);
std::optional<std::int64_t> stripNumGameString(std::string_view text);
std::string compileFastestString(std::int64_t n, plat::Random& rng);
std::optional<std::int64_t> stripFastestString(std::string_view text);

class ContentMgr {
 public:
  // Bounds of values taken from outside (award, sync, restore) and of what the counter holds.
  static constexpr std::int64_t kMaxCoins = 1'000'000;
  static constexpr std::int64_t kMaxAllTime = 1'000'000;
  static constexpr int kMaxSkipped = 3;
  static constexpr std::int64_t kMaxCounterValue = 1'000'000'000;  // fits an int; far above play
  // Stand-in bounds when the list resource or its copy yields none.
  static constexpr const char* kFallbackFirst = "00001";
  static constexpr const char* kFallbackLast = "00401";

  // What the manager reaches outside its folder. Unset hooks do nothing (no alert, no analytics
  // event) and displayAds reads as true.
  struct Hooks {
    // A platform alert with this title and text and the one button "OK".
    std::function<void(const std::string& title, const std::string& text)> alert;
    // flurry's logThis; start-up leaves it unset when there is no analytics wrapper.
    std::function<void(const std::string& event)> logEvent;
    // The preference displayAds (the support code's "A" / "B").
    std::function<bool()> displayAds;
    // The device's OS version text for the support mail.
    std::string osVersion;
  };

  // Start-up creates the one manager with "version1" and false. With resetFlag the list
  // copy, the level record and the counter are deleted first. Then reads the list bounds and
  // restores or rebuilds the level record at once (performInitialLogic), setting
  // Constants.newPuzzlesThisSession when an update added puzzles. Constants and rng must outlive
  // the manager. A rebuild for a list whose first level is unchanged keeps the skip entries that
  // are still levels of the list. The pending coin award is credited by start-up's
  // readIncrementFastestFromFile.
  ContentMgr(std::string managerVersion, bool resetFlag, plat::io::Folders folders,
             ConstantsHolder& Constants, plat::Random& rng, Hooks hooks = {});

  // ---- fields
  bool verbose = false;
  const std::string managerVersion;
  static constexpr int ttlGameTypes = 1;
  static constexpr const char* kMainType = "main";
  static constexpr const char* kFilePrefix = "ruvud_";
  static constexpr const char* tempFastestFileName = "qxo_fastestholder.txt";
  static constexpr const char* mainLevelCounterFile = "ruvud_counter.txt";
  static constexpr const char* contentFileName = "ko_main_content.txt";
  static constexpr const char* allPuzzlesCopyName = "ko_allpuzzles.txt";
  static constexpr const char* allPuzzlesResource = "puzzles/allpuzzles.txt";

  // The all-time count as last read or set.
  int allTimePuzzlesPlayed() const { return allTimePuzzlesPlayed_; }
  // The bounds now in force.
  const FirstLastArray& firstlastarray() const { return firstlastarray_; }
  // The level record of "main", the one puzzle type.
  const LevelRecord& levelRecord() const { return main_; }
  // First and last level numbers of the list in force; nothing while the list is empty.
  std::optional<std::pair<int, int>> levelBounds() const;
  // True when n is the number of a level of the list.
  bool isLevelInList(std::int64_t n) const;

  // ---- puzzle list, level record, next puzzle

  // The start-up check; when it fails, the full reset.
  void performInitialLogic();
  // Reads the bounds from the resource into firstlastarray and returns them. A resource that
  // opens but yields no bounds brings the "There is a problem!" alert and the fallback bounds for
  // this run only: a stored level record then keeps its own bounds and skip list, nothing is
  // announced and the list copy is left alone. One that does not open leaves them empty.
  FirstLastArray extractFirstLastArray();

  // The next puzzle to play: the one after the last played, wrapping after the list's last;
  // puzzle files that are missing or cannot be played are passed over; "BAD" when none can.
  // Only the resources are searched.
  PuzzleInfo returnNextPuzzleData(std::string_view type);
  // The record of a given puzzle (a skipped puzzle, a saved game); "BAD" when the number is not
  // a level of the list. The file is not probed: loadPuzzle does that.
  PuzzleInfo getDataThisLevelNum(std::string_view type, int levelNum);
  // The record of the tutorial puzzle "00001", for a tutorial replay.
  PuzzleInfo returnTutorialInfo();

  // The one road from an info record to a playable puzzle: refuses "BAD", reads `filename` from
  // the resources, parses it and checks it (isPlayablePuzzle). Every caller uses it.
  PuzzleLoad loadPuzzle(const PuzzleInfo& info) const;

  // Records a level (a five-digit level string) as completed: last played, played list (with
  // the analytics event "Played_" + four digits at 10 and every 50th, first time only), record
  // written, then one more completed level and all-time count. False when a write failed or the
  // level string is not five digits.
  bool recordLevelCompleted(std::string_view type, std::string_view levelString);

  // The end of a puzzle solved in order, the counter first: one counter write holds the completed
  // level, the all-time count and the level's coins, so a stop after it has the whole solve and a
  // stop before it none. The level record follows (last played, played list, off the skip list);
  // a start that finds it one behind the counter brings it up (repairInterruptedProgress). A
  // failed counter write changes nothing, in memory or on disk, and answers false.
  bool recordLevelSolved(std::string_view levelString, std::int64_t coins);
  // A skip of the puzzle next in order, the record first: one record write holds the skip entry
  // and the last played level; the counter follows (a start that finds it one behind adds the
  // level). False, with nothing changed, when three are held or the record write failed.
  bool recordLevelSkipped(std::string_view levelString);
  // The end of a listed puzzle solved out of order, the counter first: one counter write holds the
  // coins and the mark `paidskipped` naming the puzzle; the level record then takes it off the
  // list, and a last counter write drops the mark. A start that finds the mark finishes the removal
  // without paying again. False, with nothing changed, when the puzzle is not listed or the counter
  // write failed; a record not written keeps the mark, so the puzzle is never paid twice.
  bool recordSkippedSolved(int level, std::int64_t coins);
  // Start-up's mend of a solve or skip stopped between its two writes: a counter one level ahead
  // of the record's last played level brings the record up; a record one ahead whose level is in
  // the skip list brings the counter up. Any other difference is logged and left. True when the
  // stores were in step or were brought in step.
  bool repairInterruptedProgress();

  // Inner steps.
  bool checkAndRestoreContentData();
  void deleteContentDataThenInit();
  bool initFirstTime();  // false when the record could not be written
  FirstLastArray readAllPuzzleFirstLast();
  bool overWriteAllPuzzleFileInDocDirectory();  // false, copy untouched, for a text without bounds
  void buildFileLists();
  bool writeAllGameContentFiles();
  bool writeOneGameContentFile(std::string_view type);
  void deleteAllContentData();
  void flurryReportQuantityCompleted(std::int64_t levelNumber);

  // ---- progress counter, coins, skip list, support code

  // The progress tuple, read from the counter (nothing cached). A missing counter gives 0 levels,
  // the initial coins, the list length and 0, and is written so. A damaged one is kept beside as
  // "ruvud_counter.txt.damaged" and rebuilt: the members that still decode, the completed count
  // from the level record, the initial coins when they are lost. One that cannot be read (no
  // permission, I/O error, a folder in its place) is never written over: the run holds the
  // progress in memory, and the level record is not saved over either, so the two stay in step.
  ProgressTuple returnMainLevelsCompleted();
  // Rewrites the counter with these numbers, the list length and the all-time count in memory;
  // the result is the write's. Numbers are kept within 0..kMaxCounterValue.
  bool writeMainLevelCounter(std::int64_t completedLevels, std::int64_t coins);
  // Adds both (a negative coin change spends; the balance never goes below 0); a level change of
  // exactly 1 adds one to the all-time count. The result is the write's.
  bool incrementMainLevelsCompleted(std::int64_t levels, std::int64_t coins);
  // 2 coins below level 50, 3 from 50, 4 from 250, 5 from 750; an alert at exactly 50, 250, 750.
  static CoinReply returnCoinsThisLevel(std::int64_t level);

  // The skip list. A level not of the list is refused (PROBLEM, false).
  bool newSkippedPuzzle(int level, std::string_view type = kMainType);     // true when listed or added
  bool removeSkippedPuzzle(int level, std::string_view type = kMainType);  // true when removed
  bool returnWhetherThisInSkippedList(int level, std::string_view type = kMainType) const;
  int skippedPuzzleQuantity(std::string_view type = kMainType) const;
  const std::vector<int>& returnSkippedPuzzles(std::string_view type = kMainType) const;

  // The pending coin award. The amount (a number, or its decimal text) must be a whole number
  // from 0 to kMaxCoins; anything else is refused.
  bool writeTextFileNewFastest(const Value& amount);
  // Credits a pending award and deletes its file; true when there was one. An award file that
  // is not a whole number in range is deleted and credits nothing.
  bool readIncrementFastestFromFile();

  // Progress adopted from the cloud store. Each number may be a number or its decimal text;
  // completed levels must be 0 or a level of the list, coins 0..kMaxCoins, the all-time count
  // 0..kMaxAllTime, and the skip text "" or at most three distinct comma-separated levels of the
  // list. Anything else refuses the whole call: nothing changes, false.
  bool syncFromOtherDevice(std::string_view type, const Value& completedLevels, const Value& coins,
                           const Value& alltime, std::string_view skipText);
  // A support restore: 0 keeps the present value; a level above 0 must be a level of the list,
  // coins up to kMaxCoins, the all-time count up to kMaxAllTime. Anything else (negative,
  // fractional, out of range, not a number) refuses the whole call: nothing changes, false.
  bool restoreThisData(const Value& level, const Value& coins, const Value& alltime);
  // Raises the all-time count to the given one (1..kMaxAllTime) when it is higher.
  bool setNewAllTimePuzzles(const Value& alltime);
  // A fresh level record; the counter holds 0 levels, all-time 0 and the present coins.
  bool resetToFirstPuzzle();
  // Coins back to Constants.dialogue.initialCoins; levels and all-time count kept.
  bool resetFastest();

  // The support mail's diagnostic text, ending in the progress code.
  std::string returnEmailProgressString();
  // "RIVU-" E(coins) "-" E(completed) "-" ("A" | "B" when displayAds is false) "-" E(all-time),
  // E being encryptThisNum; from a fresh reading of the counter.
  std::string returnProgressCode();

 private:
  bool isMainType(std::string_view type, const char* op) const;
  std::string docPath(std::string_view name) const { return folders_.docPath(name); }
  void problemAlert();
  // Bounds from a list text; nothing when it yields none.
  static std::optional<FirstLastArray> boundsFromText(std::string_view text);
  enum class StoreRead { ok, missing, unreadable, damaged };
  // Decodes the level record file into main_ when it reads as a record.
  StoreRead readLevelRecordFile();
  // The counter file: the tuple when it reads whole; the members that still decode otherwise.
  struct CounterRead {
    StoreRead status = StoreRead::missing;
    plat::io::ReadResult file;
    ProgressTuple t;
    std::optional<int> completed, coins, alltime;
    std::optional<int> paidSkipped;  // `paidskipped`, when it names a level of the list
    bool paidSkippedBad = false;     // the member is there but names none
  };
  CounterRead readCounter() const;
  ProgressTuple rebuiltCounter(const CounterRead& c) const;
  // A record or counter that could not be read: the progress is held in memory for the run and
  // neither file is written or deleted.
  void lockProgress(const ProgressTuple& t);
  void rebuildRecord(const FirstLastArray& bounds);
  // The list in force from these bounds (buildFileLists takes the record's own).
  void buildFileListsFrom(const std::string& firstLevel, const std::string& lastLevel);
  // Drops skip entries that are not levels of the list, repeated, or past the third.
  void keepSkipEntriesInList();
  // The counter file's numbers, when it holds a usable counter.
  std::optional<ProgressTuple> readCounterFile();
  // The counter's `paidskipped` mark, read at start; kept only when the coins it was paid into read.
  void readPaidSkippedMark();
  // The rest of a listed puzzle's paid solve: the record written without it, then the mark dropped.
  // False when the record could not be written (the mark stays, in memory and in the counter).
  bool finishPaidSkippedRemoval();
  bool writeCounter(std::int64_t completed, std::int64_t coins);
  // A whole number within [lo, hi] from a number or its strict decimal text.
  static std::optional<std::int64_t> wholeIn(const Value& v, std::int64_t lo, std::int64_t hi);
  std::optional<std::vector<int>> parseSkipText(std::string_view text) const;
  PuzzleInfo infoFor(std::string_view levelString) const;
  // The record's side of a completed level, in memory: last played and, the first time, the
  // played list with its analytics event.
  void markPlayed(const std::string& levelString, bool report);
  int listLength() const { return static_cast<int>(main_.allfilesarray.size()); }

  plat::io::Folders folders_;
  ConstantsHolder& Constants_;
  plat::Random& rng_;
  Hooks hooks_;
  FirstLastArray firstlastarray_;
  LevelRecord main_;
  int allTimePuzzlesPlayed_ = 0;
  bool boundsMissing_ = false;      // the last check failed only because the list could not be read
  bool fallbackThisRun_ = false;    // the list opened but yielded no bounds: the stand-in is in force
  int owedLevels_ = 0;              // skips in the record whose count the counter does not hold yet
  bool progressLocked_ = false;     // the record or the counter could not be read: nothing saved over them
  ProgressTuple memCounter_;        // the counter while progressLocked_
  std::optional<int> paidSkipped_;  // the counter's `paidskipped`: written with every counter write
};

}  // namespace qp
