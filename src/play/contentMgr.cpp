/*
 * Keeps the player's progress in two stored files, a level record (list bounds, last level played,
 * played levels, skip list) and a letter-coded counter (completed count, coins, all-time count),
 * and finds the next puzzle that loads. The constructor reads the bounds, restores or rebuilds the
 * record with its level list in memory, then checks the counter against that list.
 * recordLevelSolved writes the counter first, recordLevelSkipped the record first, so the next
 * start can tell from the file that is ahead what was interrupted. Once progressLocked_ is set,
 * both writers change memory alone and report success. Positions from returnArrayPos are 1-based,
 * with -1 for absent.
 */
#include "play/contentMgr.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/storeHealth.h"
#include "platform/io/json_util.h"
#include "platform/io/xml_util.h"
#include "platform/runtime/runtime.h"
#include "platform/system/log.h"

namespace qp {
namespace {

using plat::json::Json;

// The counter's optional mark of a listed puzzle already paid for; absent in older counters.
constexpr const char* kPaidSkippedKey = "paidskipped";

// The reason given to the store log by both writers while progress is locked, for the level record
// and the counter alike.
constexpr const char* kNotSavedOver = "it could not be read at start, so it is not saved over";

// Store files are small; anything larger is not ours and reads as missing.
constexpr std::size_t kMaxStoreBytes = 4u << 20;
// The award file holds a single number, so a short limit is enough; a text that cannot be read
// leaves the award at -1 in readIncrementFastestFromFile.
constexpr std::size_t kMaxAwardBytes = 64;

void problem(const std::string& what) {
  plat::log::write("PROBLEM contentMgr: " + what);
}

// Exactly five digits. The fixed width lets two level strings be compared as text in number order,
// which boundsFromText relies on: "00099" sorts before "00100".
bool isLevelString(std::string_view s) {
  if (s.size() != 5) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Pads to the five digits isLevelString asks for, so 42 becomes "00042". Callers keep n within 0
// to 99999.
std::string levelString(std::int64_t n) {
  return padLeadCharacters("0", 5, n);
}

// An empty text passes, so both strip functions test the length before they ask this.
bool allLowerLetters(std::string_view s) {
  for (char c : s)
    if (c < 'a' || c > 'z') return false;
  return true;
}

// Callers cast the result to int and put it in the counter, so sums are made in 64 bits first and
// cut here afterwards. A negative sum becomes 0.
std::int64_t clampCount(std::int64_t v) {
  return std::clamp<std::int64_t>(v, 0, ContentMgr::kMaxCounterValue);
}

}  // namespace

// ---------------------------------------------------------------- counter coding

std::string compileNumGameString(std::int64_t n, plat::Random& rng) {
  // One random letter stands before the code and one after each code letter, so a code of k
  // letters gives a text of 2k + 1. The same number therefore reads differently from one write to
  // the next.
  std::string out(1, randomLowerCaseLetter(rng));
  for (char c : ntoc(n)) {
    out += c;
    out += randomLowerCaseLetter(rng);
  }
  return out;
}

// Undoes compileNumGameString by taking every second letter from index 1. With the code "bc" and
// the random letters k, x and m the text is "kbxcm", and indexes 1 and 3 give "bc" back. An even
// length or fewer than three letters cannot come from the coder and is refused, and the limit on
// code letters is applied before cton sees the text.
std::optional<std::int64_t> stripNumGameString(std::string_view text) {
  if (text.size() < 3 || text.size() % 2 == 0 || !allLowerLetters(text)) return std::nullopt;
  std::string coded;
  for (std::size_t i = 1; i < text.size(); i += 2) coded += text[i];
  if (coded.size() > static_cast<std::size_t>(kMaxCodeLetters)) return std::nullopt;
  return cton(coded);
}

// The coins use another layout than the counts: three random letters, the code unbroken, one
// random letter. A text written here has to be read by stripFastestString, since the other reader
// would pick out the wrong letters.
std::string compileFastestString(std::int64_t n, plat::Random& rng) {
  std::string out;
  for (int i = 0; i < 3; ++i) out += randomLowerCaseLetter(rng);
  out += ntoc(n);
  out += randomLowerCaseLetter(rng);
  return out;
}

std::optional<std::int64_t> stripFastestString(std::string_view text) {
  if (text.size() < 5 || !allLowerLetters(text)) return std::nullopt;
  // Drops the three letters in front and the one at the end. "kxmbcq" has six letters, so two are
  // taken from index 3, giving "bc". The minimum of five above leaves at least one code letter.
  std::string_view coded = text.substr(3, text.size() - 4);
  if (coded.size() > static_cast<std::size_t>(kMaxCodeLetters)) return std::nullopt;
  return cton(coded);
}

// ---------------------------------------------------------------- construction

ContentMgr::ContentMgr(std::string version, bool resetFlag, plat::io::Folders folders,
                       ConstantsHolder& Constants, plat::Random& rng, Hooks hooks)
    : managerVersion(std::move(version)),
      folders_(std::move(folders)),
      Constants_(Constants),
      rng_(rng),
      hooks_(std::move(hooks)) {
  // The files go before anything is read, so a reset start finds no record, no counter and no list
  // copy and takes the same path as a first start.
  if (resetFlag) {
    plat::io::removeFile(docPath(allPuzzlesCopyName));
    plat::io::removeFile(docPath(contentFileName));
    plat::io::removeFile(docPath(mainLevelCounterFile));
  }
  // Has to come before performInitialLogic, because checkAndRestoreContentData works from
  // firstlastarray_ and fallbackThisRun_, which are set here.
  extractFirstLastArray();
  performInitialLogic();
}

bool ContentMgr::isMainType(std::string_view type, const char* op) const {
  if (type == kMainType) return true;
  problem(std::string(op) + " was given the unknown puzzle type \"" + std::string(type) + "\"");
  return false;
}

// Shown through the hook, if there is one, when the list yields no usable bounds; play goes on
// with the fallback bounds.
void ContentMgr::problemAlert() {
  if (hooks_.alert)
    hooks_.alert(
        "There is a problem!",
        "The game cannot read an important text file, allpuzzles.txt, so it will not work properly.\n"
        "We are sorry this is the case.\n\nYou may need to reinstall this app. ");
}

// Taken from the list in memory and not from main_.first and main_.last: in a run on fallback
// bounds the record keeps its own pair while the list covers another range. An empty list has no
// bounds.
std::optional<std::pair<int, int>> ContentMgr::levelBounds() const {
  if (main_.allfilesarray.empty()) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(stripZeroesReturnNum(main_.allfilesarray.front())),
                             static_cast<int>(stripZeroesReturnNum(main_.allfilesarray.back())));
}

// A range test is enough because buildFileListsFrom makes the list without gaps. With an empty
// list no level is in it, so callers need the list built first.
bool ContentMgr::isLevelInList(std::int64_t n) const {
  auto b = levelBounds();
  return b && n >= b->first && n <= b->second;
}

// ---------------------------------------------------------------- puzzle list and level record

std::optional<FirstLastArray> ContentMgr::boundsFromText(std::string_view text) {
  auto j = plat::json::parse(text);
  if (!j || !j->is_object()) return std::nullopt;
  auto first = plat::json::getString(*j, "main_first");
  auto last = plat::json::getString(*j, "main_last");
  if (!first || !last || !isLevelString(*first) || !isLevelString(*last)) return std::nullopt;
  // "00000" is the level record's "nothing played"; a list cannot hold it. Nor run backwards.
  if (*first == "00000" || *last < *first) return std::nullopt;
  return FirstLastArray{*first, *last};
}

// Two failures are told apart here. A resource that cannot be read leaves the bounds empty, which
// makes checkAndRestoreContentData give up and start over; a text that is read but yields no
// bounds gives the fallback pair and sets fallbackThisRun_, so a stored record is kept.
FirstLastArray ContentMgr::extractFirstLastArray() {
  fallbackThisRun_ = false;
  auto text = plat::io::readText(folders_.resPath(allPuzzlesResource), kMaxStoreBytes);
  if (!text) {
    firstlastarray_ = {};
  } else if (auto b = boundsFromText(*text)) {
    firstlastarray_ = *b;
  } else {
    problem(std::string(allPuzzlesResource) + " yields no bounds");
    problemAlert();
    firstlastarray_ = {kFallbackFirst, kFallbackLast};
    fallbackThisRun_ = true;
  }
  return firstlastarray_;
}

// Used when the record is started anew. A list copy in the document folder outranks the resource,
// so a reset builds the list the copy describes. A copy that exists but yields no bounds leads to
// the fallback pair, even if the resource was readable.
FirstLastArray ContentMgr::readAllPuzzleFirstLast() {
  auto text = plat::io::readText(folders_.resPath(allPuzzlesResource), kMaxStoreBytes);
  std::optional<FirstLastArray> b = text ? boundsFromText(*text) : std::nullopt;
  if (!b) {
    problem(std::string(allPuzzlesResource) + " cannot be read or yields no bounds");
    problemAlert();
    b = FirstLastArray{kFallbackFirst, kFallbackLast};
  }
  const std::string copy = docPath(allPuzzlesCopyName);
  if (plat::io::exists(copy)) {
    auto copyText = plat::io::readText(copy, kMaxStoreBytes);
    if (auto cb = copyText ? boundsFromText(*copyText) : std::nullopt) {
      b = *cb;
    } else {
      problem(std::string(allPuzzlesCopyName) + " yields no bounds");
      problemAlert();
      b = FirstLastArray{kFallbackFirst, kFallbackLast};
    }
  } else {
    // With no copy yet, one is made from the resource. A resource without bounds is refused there,
    // so the fallback pair does not end up in a copy.
    overWriteAllPuzzleFileInDocDirectory();
  }
  firstlastarray_ = *b;
  return *b;
}

bool ContentMgr::overWriteAllPuzzleFileInDocDirectory() {
  auto text = plat::io::readText(folders_.resPath(allPuzzlesResource), kMaxStoreBytes);
  if (!text) return false;
  // The copy is what a later reset builds its list from: never trade it for a text without bounds.
  if (!boundsFromText(*text)) {
    problem(std::string(allPuzzlesResource) + " yields no bounds; " + allPuzzlesCopyName + " left as it is");
    return false;
  }
  return stores::write(docPath(allPuzzlesCopyName), *text);
}

void ContentMgr::buildFileLists() {
  buildFileListsFrom(main_.first, main_.last);
}

// Fills the list with each level from first to last, both included: "00001" and "00003" give three
// entries. An empty lastplayed becomes "00000", the mark for nothing played. Bounds that are not
// level strings leave the list empty, and isLevelInList then refuses every number.
void ContentMgr::buildFileListsFrom(const std::string& firstLevel, const std::string& lastLevel) {
  if (main_.lastplayed.empty()) main_.lastplayed = "00000";
  main_.allfilesarray.clear();
  if (!isLevelString(firstLevel) || !isLevelString(lastLevel)) return;
  const std::int64_t first = stripZeroesReturnNum(firstLevel), last = stripZeroesReturnNum(lastLevel);
  for (std::int64_t n = first; n <= last; ++n) main_.allfilesarray.push_back(levelString(n));
}

void ContentMgr::keepSkipEntriesInList() {
  // Only entries that name levels of the list, distinct, at most three.
  std::vector<int> kept;
  for (int n : main_.skippedpuzzles)
    if (isLevelInList(n) && returnArrayPos(kept, n) == -1 && kept.size() < std::size_t(kMaxSkipped))
      kept.push_back(n);
  // Must run after the list is built, since each entry is tested against it; with an empty list
  // the whole skip list would be dropped.
  main_.skippedpuzzles = std::move(kept);
}

// Loads the stored record into main_ and tells its caller why if it cannot. The states matter: a
// missing or damaged file may be replaced, while an unreadable one must not be written over. The
// damaged file is not set aside here; the caller does that.
ContentMgr::StoreRead ContentMgr::readLevelRecordFile() {
  const plat::io::ReadResult file = plat::io::readFile(docPath(contentFileName), kMaxStoreBytes);
  if (file.status == plat::io::ReadStatus::missing) return StoreRead::missing;
  if (file.status == plat::io::ReadStatus::unreadable) {
    stores::unreadable(docPath(contentFileName), file);
    return StoreRead::unreadable;
  }
  auto j = file.ok() ? plat::json::parse(file.text) : std::nullopt;
  if (!j || !j->is_object()) return StoreRead::damaged;
  // A key that is absent passes and gets its default further down. A key of the wrong type
  // condemns the whole file, as the values around it can no longer be relied on.
  for (const char* key : {"fileprefix", "first", "last", "lastplayed", "managerVersion"})
    if (const Json* m = plat::json::member(*j, key); m && !m->is_string()) return StoreRead::damaged;
  for (const char* key : {"levelsplayedarray", "allfilesarray", "skippedpuzzles"})
    if (const Json* m = plat::json::member(*j, key); m && !m->is_array()) return StoreRead::damaged;
  // Filled aside and moved into main_ at the end, so a file found damaged leaves main_ as it was.
  // The stored allfilesarray is checked for its type but not taken over, because the list is built
  // again from the bounds.
  LevelRecord r;
  r.first = plat::json::stringOr(*j, "first", "");
  r.last = plat::json::stringOr(*j, "last", "");
  std::string lp = plat::json::stringOr(*j, "lastplayed", "00000");
  r.lastplayed = isLevelString(lp) ? lp : "00000";
  // A set, not a search per entry: a long played list must not make the start quadratic.
  std::unordered_set<std::string> seen;
  for (std::string& s :
       plat::json::getStringArray(*j, "levelsplayedarray").value_or(std::vector<std::string>{}))
    if (isLevelString(s) && seen.insert(s).second) r.levelsplayedarray.push_back(std::move(s));
  r.managerVersion = plat::json::stringOr(*j, "managerVersion", "");
  for (std::int64_t n :
       plat::json::getIntArray(*j, "skippedpuzzles", 1, 99999).value_or(std::vector<std::int64_t>{}))
    r.skippedpuzzles.push_back(static_cast<int>(n));
  main_ = std::move(r);
  return StoreRead::ok;
}

// Replaces the whole record, so the played levels, the last level and the skip list are gone
// afterwards. A caller that wants to keep the skips has to put them back after this call.
void ContentMgr::rebuildRecord(const FirstLastArray& bounds) {
  main_ = LevelRecord{};
  main_.first = bounds.main_first;
  main_.last = bounds.main_last;
  main_.managerVersion = managerVersion;
  buildFileLists();
}

// Brings main_ and the level list into a usable state. True means the run can go on, with the
// stored record, a rebuilt one or one held in memory. False means there are no bounds to build
// from, and performInitialLogic then starts the record anew.
bool ContentMgr::checkAndRestoreContentData() {
  boundsMissing_ = false;
  const FirstLastArray bounds = firstlastarray_;
  bool build = true;
  std::vector<int> skipped;  // carried over a rebuild that keeps the list's first level
  StoreRead read = readLevelRecordFile();
  if (read == StoreRead::unreadable) {
    // Never written over this run: the game plays on a record rebuilt in memory, the next
    // puzzle following the counter.
    const FirstLastArray b = bounds.complete() ? bounds : FirstLastArray{kFallbackFirst, kFallbackLast};
    // The record comes before the counter here, because readCounter tests the paid mark against
    // the list and rebuiltCounter falls back on lastplayed.
    rebuildRecord(b);
    // The counter is kept in step with the record, so it is not saved over either this run.
    const CounterRead c = readCounter();
    lockProgress(c.status == StoreRead::ok ? c.t : rebuiltCounter(c));
    return true;
  }
  // The record was read well but belongs to another version. The file is set aside and then
  // treated as damaged, so the skip list just loaded is not carried over; only the branch for a
  // good record fills `skipped`.
  if (read == StoreRead::ok && main_.managerVersion != managerVersion) {
    stores::keepDamaged(docPath(contentFileName), "is of another version (" + main_.managerVersion + ")");
    read = StoreRead::damaged;
  } else if (read == StoreRead::damaged) {
    stores::keepDamaged(docPath(contentFileName), "does not read as a level record");
  }
  // A damaged record is rebuilt like a missing one: the counter keeps the progress.
  if (read == StoreRead::ok) {
    if (!bounds.complete()) {
      boundsMissing_ = true;
      return false;
    }
    if (fallbackThisRun_) {
      // The list could not be read: the stand-in bounds serve this run only. The stored record,
      // its skip list and the list copy stay as they are, and nothing is announced; the record
      // keeps its own first and last, so the next start with a readable list finds it unchanged.
      problem("the stored level record is kept; the list runs " + bounds.main_first + " to " +
              bounds.main_last + " for this run only");
      buildFileListsFrom(bounds.main_first, bounds.main_last);
      keepSkipEntriesInList();
      return true;
    }
    // Same bounds, so the stored record stands and no write is needed.
    if (main_.first == bounds.main_first && main_.last == bounds.main_last) {
      build = false;
    } else {
      // The list changed with an update. The copy follows the resource on any change, so a later
      // reset (which prefers the copy) builds the same list.
      if (main_.first == bounds.main_first) {
        // The skips are kept only when the list still starts at the same level. When the end moved
        // too, the growth is noted: a stored last of "00500" and a new one of "00520" give 20 new
        // puzzles. A shorter list gives a negative number, which is not passed on.
        skipped = main_.skippedpuzzles;
        if (isLevelString(main_.last)) {
          const std::int64_t added =
              stripZeroesReturnNum(bounds.main_last) - stripZeroesReturnNum(main_.last);
          if (added > 0) Constants_.newPuzzlesThisSession = static_cast<int>(added);
        }
      }
      overWriteAllPuzzleFileInDocDirectory();
    }
  }
  if (build) {
    if (!bounds.complete()) {
      boundsMissing_ = true;
      return false;
    }
    // Wipes main_ and builds the new list, so it comes before the skips are put back and before
    // they are filtered against that list. The last level is gone as well; the next puzzle then
    // follows the completed count.
    rebuildRecord(bounds);
    // Skipped puzzles still in the list stay skipped: their numbered saves are still theirs.
    main_.skippedpuzzles = std::move(skipped);
    keepSkipEntriesInList();
    writeOneGameContentFile(kMainType);
    // The copy is what a start without a readable list falls back on; keep one from the first start.
    if (!plat::io::exists(docPath(allPuzzlesCopyName))) overWriteAllPuzzleFileInDocDirectory();
    return true;
  }
  // The ordinary start: the bounds agree and the list is made from them in memory.
  buildFileLists();
  keepSkipEntriesInList();
  return true;
}

void ContentMgr::deleteAllContentData() {
  if (progressLocked_) return;  // a file that could not be read is never destroyed
  plat::io::removeFile(docPath(contentFileName));
}

// Starts the record from the bounds that readAllPuzzleFirstLast settles on, keeping nothing of the
// old one. The counter is not touched, so callers decide what becomes of the coins and the counts.
bool ContentMgr::initFirstTime() {
  main_ = LevelRecord{};
  main_.first.clear();
  main_.last.clear();
  main_.managerVersion = managerVersion;
  const FirstLastArray b = readAllPuzzleFirstLast();
  main_.first = b.main_first;
  main_.last = b.main_last;
  buildFileLists();
  return writeAllGameContentFiles();
}

void ContentMgr::deleteContentDataThenInit() {
  // A start that could not read the list at all keeps the player's counter: the record is
  // rebuilt from the fallback (or the copy's) bounds and the next puzzle follows the count.
  const bool keepCounter = boundsMissing_;
  paidSkipped_.reset();  // the rebuilt record lists nothing
  deleteAllContentData();
  initFirstTime();
  if (keepCounter) {
    problem("the puzzle list could not be read; the level record was rebuilt and progress kept");
    return;
  }
  // writeCounter takes the all-time count from this member and not from an argument, so it has to
  // be zeroed before the call.
  allTimePuzzlesPlayed_ = 0;
  writeCounter(0, Constants_.dialogue.initialCoins);
}

// The start sequence, in a fixed order: record and list, paid mark, counter, then repairs. The
// mark is accepted only for a level of the list, and the repairs compare a record and a counter
// that have both been checked.
void ContentMgr::performInitialLogic() {
  if (!checkAndRestoreContentData()) deleteContentDataThenInit();
  // The counter checked (kept aside and rebuilt when damaged, left alone when unreadable), then
  // the two brought in step after a stop between them.
  readPaidSkippedMark();
  // Called for its effect on the file. A damaged counter is written anew here, and writeCounter
  // includes the mark only if paidSkipped_ holds it. Were the mark read after this call, a rebuild
  // would drop it and the paid puzzle could be solved for coins again.
  returnMainLevelsCompleted();
  if (!progressLocked_) {
    repairInterruptedProgress();
    if (paidSkipped_) {
      problem("the skipped puzzle " + std::to_string(*paidSkipped_) +
              " was paid for before a stop; its removal from the list is finished");
      finishPaidSkippedRemoval();
    }
  }
  if (verbose) {
    plat::log::write(std::string(45, '='));
    plat::log::write("contentMgr: list " + main_.first + " to " + main_.last + ", last played " +
                     main_.lastplayed);
    plat::log::write(std::string(45, '='));
  }
}

bool ContentMgr::writeAllGameContentFiles() {
  return writeOneGameContentFile(kMainType);
}

// Stores the whole record in one write, with the list included although the reader does not use
// it. While progress is locked it reports success without touching the file, so that
// recordLevelSkipped does not roll back a skip that the run does hold.
bool ContentMgr::writeOneGameContentFile(std::string_view type) {
  if (!isMainType(type, "writeOneGameContentFile")) return false;
  Json j = Json::object();
  j["fileprefix"] = main_.fileprefix;
  j["first"] = main_.first;
  j["last"] = main_.last;
  j["lastplayed"] = main_.lastplayed;
  j["levelsplayedarray"] = main_.levelsplayedarray;
  j["managerVersion"] = main_.managerVersion;
  j["allfilesarray"] = main_.allfilesarray;
  j["skippedpuzzles"] = main_.skippedpuzzles;
  if (progressLocked_) {
    stores::writeFailed(docPath(contentFileName), kNotSavedOver);
    return true;  // the run holds it in memory
  }
  return stores::write(docPath(contentFileName), plat::json::dump(j));
}

// ---------------------------------------------------------------- puzzle info records

PuzzleInfo ContentMgr::infoFor(std::string_view level) const {
  PuzzleInfo info;
  info.numberstring = std::string(level);
  info.shortfilename = std::string(kFilePrefix) + info.numberstring + ".xml";
  info.filename = "puzzles/" + info.shortfilename;
  info.indirectory = "resource";
  info.qtylevels = listLength();
  return info;
}

// Either a record with an empty reason or no record with the reason. A file counts as loaded only
// after isPlayablePuzzle accepts it, so a text that parses but cannot be played is passed over by
// the next-puzzle search too.
PuzzleLoad ContentMgr::loadPuzzle(const PuzzleInfo& info) const {
  if (info.indirectory == "BAD") return {std::nullopt, "no puzzle file was found"};
  const std::string path = folders_.resPath(info.filename);
  if (path.empty()) return {std::nullopt, "the file name \"" + info.filename + "\" is not a resource name"};
  auto text = plat::io::readText(path, plat::xml::kMaxXmlBytes);
  if (!text) return {std::nullopt, "cannot open " + info.filename};
  PuzzleRecord rec = parseQuilXML(*text, false);
  Playability check = isPlayablePuzzle(rec);
  if (!check) return {std::nullopt, info.filename + ": " + check.reason};
  return {std::move(rec), {}};
}

// Walks the list from the last level played until a puzzle loads, and returns its info.
// indirectory is "BAD" for an unknown type, an empty list or a list in which nothing loads;
// callers have to test for it before using the file name.
PuzzleInfo ContentMgr::returnNextPuzzleData(std::string_view type) {
  if (!isMainType(type, "returnNextPuzzleData")) {
    PuzzleInfo bad;
    bad.indirectory = "BAD";
    return bad;
  }
  const int completed = returnMainLevelsCompleted().completedlevels;
  std::string p = main_.lastplayed;
  // A rebuilt record knows no last level, so the completed count stands in for it: with 41
  // completed, p becomes "00041" and the search begins at "00042".
  if (p == "00000" && completed > 0) {
    p = levelString(completed);
    main_.lastplayed = p;  // written with the record's next write
  }
  const std::vector<std::string>& list = main_.allfilesarray;
  const int n = listLength();
  PuzzleInfo info;
  if (n == 0) {
    info.indirectory = "BAD";
    info.lastlevelplayed = p;
  }
  int misses = 0;
  std::string firstMiss;  // one log line per search, not one per file
  while (n > 0) {
    const int pos = returnArrayPos(list, p);
    // k is the 1-based place of the candidate. With 500 levels from "00001", p of "00007" is at
    // place 7 and k is 8. The search goes to the first level when p is the last one, is not in the
    // list, or is "00000".
    const int k = (pos == -1 || p == "00000" || pos == n) ? 1 : pos + 1;
    const std::string& s = list[std::size_t(k - 1)];
    info = infoFor(s);
    info.levelnumber = k;
    info.secondlastfilethistype = (k == n - 1);
    info.verylastfilethistype = (k == n);
    PuzzleLoad probe = loadPuzzle(info);
    if (probe) {
      info.lastlevelplayed = p;
      break;
    }
    if (firstMiss.empty()) firstMiss = probe.reason;
    // The failed level takes the place of the last one played, for this search only;
    // main_.lastplayed stays. The next turn then moves one further on.
    p = s;
    // The search wraps round at the end of the list, so after n misses every level has been tried
    // once. Without this limit a list with no playable file would loop for good.
    if (++misses >= n) {
      info.indirectory = "BAD";
      info.lastlevelplayed = p;
      break;
    }
  }
  if (misses > 0)
    problem("the next-puzzle search passed over " + std::to_string(misses) +
            " puzzle(s), the first because " + firstMiss +
            (info.indirectory == "BAD" ? "; no puzzle can be played" : ""));
  info.qtylevels = n;
  info.completedlevels = completed;
  return info;
}

// Info for a level chosen by number. Unlike the next-puzzle search it does not try to load the
// file. A number outside the list, or an unknown type, gives "BAD"; one that does not fit five
// digits is also named "00000".
PuzzleInfo ContentMgr::getDataThisLevelNum(std::string_view type, int levelNum) {
  const bool isMain = isMainType(type, "getDataThisLevelNum");
  PuzzleInfo info =
      infoFor(levelNum >= 0 && levelNum <= 99999 ? levelString(levelNum) : std::string("00000"));
  info.levelnumber = levelNum;
  if (!isMain || !isLevelInList(levelNum)) {
    if (isMain)
      problem("getDataThisLevelNum was given " + std::to_string(levelNum) + ", not a level of the list");
    info.indirectory = "BAD";
  }
  const auto& list = main_.allfilesarray;
  const int pos = returnArrayPos(list, info.numberstring);
  info.verylastfilethistype = pos != -1 && pos == listLength();
  info.secondlastfilethistype = pos != -1 && pos == listLength() - 1;
  if (isMain) info.completedlevels = returnMainLevelsCompleted().completedlevels;
  return info;
}

// The file is that of level "00001", but the level number and the last level come from the record,
// so the two do not describe the same puzzle once the player has moved on.
PuzzleInfo ContentMgr::returnTutorialInfo() {
  PuzzleInfo info = infoFor("00001");
  info.lastlevelplayed = main_.lastplayed;
  info.levelnumber = static_cast<int>(stripZeroesReturnNum(main_.lastplayed));
  return info;
}

bool ContentMgr::recordLevelCompleted(std::string_view type, std::string_view level) {
  if (!isMainType(type, "recordLevelCompleted")) return false;
  if (!isLevelString(level)) {
    problem("recordLevelCompleted was given \"" + std::string(level) + "\", not a level string");
    return false;
  }
  markPlayed(std::string(level), true);
  const bool wrote = writeOneGameContentFile(kMainType);
  // The counter call stands first so that it runs even when the record was not written. With the
  // operands swapped, a failed record write would also cost the player the count.
  return incrementMainLevelsCompleted(1, 0) && wrote;
}

// Sets the last level on each call, but adds a level to the played list once. The event goes out
// only on that first time, at level 10 and at multiples of 50, so 10, 50 and 100 report and 20
// does not. The repair at the start passes false to stay silent.
void ContentMgr::markPlayed(const std::string& s, bool report) {
  main_.lastplayed = s;
  if (returnArrayPos(main_.levelsplayedarray, s) == -1) {
    main_.levelsplayedarray.push_back(s);
    const std::int64_t n = stripZeroesReturnNum(s);
    if (report && (n == 10 || n % 50 == 0)) flurryReportQuantityCompleted(n);
  }
}

// Counts a solve with its coins and then brings the record along. False means the counter was not
// written, and then nothing has changed. True says nothing about the record: if the counter
// reached 42 and the record still says "00041", the next start moves the record to "00042".
bool ContentMgr::recordLevelSolved(std::string_view level, std::int64_t coins) {
  if (!isLevelString(level)) {
    problem("recordLevelSolved was given \"" + std::string(level) + "\", not a level string");
    return false;
  }
  const ProgressTuple t = returnMainLevelsCompleted();
  const int allTimeBefore = allTimePuzzlesPlayed_;
  // Set ahead of the write because writeCounter stores this member; the old value is put back if
  // that write fails.
  allTimePuzzlesPlayed_ = static_cast<int>(clampCount(std::int64_t{t.alltimepuzzles} + 1));
  coins = std::clamp<std::int64_t>(coins, 0, kMaxCoins);
  if (!writeCounter(clampCount(std::int64_t{t.completedlevels} + 1), clampCount(t.coins + coins))) {
    allTimePuzzlesPlayed_ = allTimeBefore;
    return false;
  }
  const std::string s(level);
  markPlayed(s, true);
  const int n = static_cast<int>(stripZeroesReturnNum(s));
  // A level solved in the ordinary run of play leaves the skip list too, in the same record write.
  if (const int pos = returnArrayPos(main_.skippedpuzzles, n); pos != -1)
    main_.skippedpuzzles.erase(main_.skippedpuzzles.begin() + (pos - 1));
  // The solve stands with the counter; a record not written is brought up at the next start.
  writeOneGameContentFile(kMainType);
  return true;
}

// Puts a level on the skip list and moves play past it, with one more completed level and no
// coins. A full list refuses a new level, but one already listed is accepted and counted again.
bool ContentMgr::recordLevelSkipped(std::string_view level) {
  if (!isLevelString(level)) {
    problem("recordLevelSkipped was given \"" + std::string(level) + "\", not a level string");
    return false;
  }
  const std::string s(level);
  const int n = static_cast<int>(stripZeroesReturnNum(s));
  if (!isLevelInList(n)) {
    problem("recordLevelSkipped was given " + s + ", not a level of the list");
    return false;
  }
  const bool listed = returnArrayPos(main_.skippedpuzzles, n) != -1;
  if (!listed && main_.skippedpuzzles.size() >= std::size_t(kMaxSkipped)) return false;
  // The whole record is copied because markPlayed changes the last level and the played list
  // besides the skip list, and a failed write has to put all three back.
  LevelRecord before = main_;
  if (!listed) main_.skippedpuzzles.push_back(n);
  markPlayed(s, true);
  if (!writeOneGameContentFile(kMainType)) {
    main_ = std::move(before);
    return false;
  }
  // The skip stands with the record. A count not written is carried into the next counter write
  // of this run, or added by the next start.
  if (!incrementMainLevelsCompleted(1, 0)) ++owedLevels_;
  return true;
}

// Pays for a puzzle solved from the skip list; the completed count and the last level stay. Coins
// and mark go into one counter write, then the level leaves the record, then the mark is dropped.
// If level 37 raises 100 coins to 102 and the run stops there, the next start finds mark 37 and
// only finishes the removal.
bool ContentMgr::recordSkippedSolved(int level, std::int64_t coins) {
  if (returnArrayPos(main_.skippedpuzzles, level) == -1) {
    problem("recordSkippedSolved was given " + std::to_string(level) + ", not on the skip list");
    return false;
  }
  // The counter holds one mark: one left by a record that could not be written is settled first.
  if (paidSkipped_ && *paidSkipped_ != level && !finishPaidSkippedRemoval()) return false;
  // An empty mark compares unequal to every level, so the coins are paid unless this very level
  // already carries the mark.
  if (paidSkipped_ != level) {
    const ProgressTuple t = returnMainLevelsCompleted();
    coins = std::clamp<std::int64_t>(coins, 0, kMaxCoins);
    // Set before writeCounter, which stores it beside the new balance. If the write fails the mark
    // is taken back, since no coins were paid.
    paidSkipped_ = level;
    if (!writeCounter(t.completedlevels, clampCount(t.coins + coins))) {
      paidSkipped_.reset();
      return false;
    }
  }
  // The solve stands with the counter; a record not written now is finished at the next start.
  finishPaidSkippedRemoval();
  return true;
}

void ContentMgr::readPaidSkippedMark() {
  paidSkipped_.reset();
  const CounterRead c = readCounter();
  if (c.paidSkippedBad) problem(std::string(kPaidSkippedKey) + " of the counter names no level; ignored");
  // Paid into a balance that no longer reads, the mark would only take the puzzle's coins away.
  if (c.paidSkipped && c.coins) paidSkipped_ = c.paidSkipped;
}

// Completes the second half of recordSkippedSolved, right away or at the next start. False means
// the record could not be written; the mark then stays in memory, goes into each later counter
// write, and blocks payment for another skipped level until it is settled.
bool ContentMgr::finishPaidSkippedRemoval() {
  if (!paidSkipped_) return true;
  // Written even when memory no longer lists it: the file may, after a failed write.
  if (const int pos = returnArrayPos(main_.skippedpuzzles, *paidSkipped_); pos != -1)
    main_.skippedpuzzles.erase(main_.skippedpuzzles.begin() + (pos - 1));
  if (!writeOneGameContentFile(kMainType)) return false;
  // Cleared only after the record is stored, and before the counter write below, which would
  // otherwise store the mark again.
  paidSkipped_.reset();
  // A mark this write fails to drop names a level no longer listed: the next start drops it.
  const ProgressTuple t = returnMainLevelsCompleted();
  writeCounter(t.completedlevels, t.coins);
  return true;
}

// Compares the last level played with the completed count. For example, "00041" against 42 is an
// interrupted solve, and "00042" against 41, with 42 on the skip list, is an interrupted skip. Any
// other difference is logged and left, because nothing tells which side is right.
bool ContentMgr::repairInterruptedProgress() {
  if (main_.lastplayed == "00000") return true;  // the next puzzle follows the count
  const std::optional<ProgressTuple> t = readCounterFile();
  // Needs the file as it stands, so it uses the reader that neither rebuilds nor writes.
  if (!t) return true;
  const std::int64_t played = stripZeroesReturnNum(main_.lastplayed);
  const std::int64_t count = t->completedlevels;
  if (played == count) return true;
  if (count == played + 1 && isLevelInList(count)) {
    // A solve stopped after its counter write: the record follows the counter.
    const std::string s = levelString(count);
    markPlayed(s, false);
    if (const int pos = returnArrayPos(main_.skippedpuzzles, int(count)); pos != -1)
      main_.skippedpuzzles.erase(main_.skippedpuzzles.begin() + (pos - 1));
    problem("the level record was one behind the counter; brought up to " + s);
    return writeOneGameContentFile(kMainType);
  }
  if (played == count + 1 && returnArrayPos(main_.skippedpuzzles, int(played)) != -1) {
    // A skip stopped after its record write: the counter follows the record, without coins.
    allTimePuzzlesPlayed_ = static_cast<int>(clampCount(std::int64_t{t->alltimepuzzles} + 1));
    problem("the counter was one behind the skip of " + main_.lastplayed + "; brought up");
    return writeCounter(count + 1, t->coins);
  }
  problem("the level record (last played " + main_.lastplayed + ") and the counter (" +
          std::to_string(count) + " completed) differ; left as they are");
  return false;
}

void ContentMgr::flurryReportQuantityCompleted(std::int64_t levelNumber) {
  if (hooks_.logEvent) hooks_.logEvent("Played_" + padLeadCharacters("0", 4, levelNumber));
}

// ---------------------------------------------------------------- progress counter

ContentMgr::CounterRead ContentMgr::readCounter() const {
  CounterRead c;
  c.file = plat::io::readFile(docPath(mainLevelCounterFile), kMaxStoreBytes);
  if (c.file.status == plat::io::ReadStatus::missing) {
    c.status = StoreRead::missing;
    return c;
  }
  if (c.file.status == plat::io::ReadStatus::unreadable) {
    c.status = StoreRead::unreadable;
    return c;
  }
  // Set in advance, so each early return below reports a damaged file; it becomes ok only once
  // both required values have decoded.
  c.status = StoreRead::damaged;
  auto j = c.file.ok() ? plat::json::parse(c.file.text) : std::nullopt;
  if (!j || !j->is_object()) return c;
  // Decodes one coded value with the given strip function. An absent key, a text that does not
  // decode and a number outside 0 to kMaxCounterValue all come back as nothing, and the range test
  // is what makes the cast to int lossless.
  auto member = [&](const char* key, auto strip) -> std::optional<int> {
    auto s = plat::json::getString(*j, key);
    if (!s) return std::nullopt;
    auto n = strip(*s);
    if (!n || *n < 0 || *n > kMaxCounterValue) return std::nullopt;
    return static_cast<int>(*n);
  };
  c.completed = member("numgames", stripNumGameString);
  c.coins = member("fastest", stripFastestString);
  c.alltime = member("alltimepuzzles", stripNumGameString);
  if (const Json* m = plat::json::member(*j, kPaidSkippedKey)) {
    auto n = m->is_string() ? stripNumGameString(m->get<std::string>()) : std::nullopt;
    if (n && isLevelInList(*n))
      c.paidSkipped = static_cast<int>(*n);
    else
      c.paidSkippedBad = true;
  }
  // Only the completed count and the coins are required. Without "highest" the length of the list
  // serves, and without "alltimepuzzles" the completed count, as at least that many were played.
  if (!c.completed || !c.coins) return c;
  c.status = StoreRead::ok;
  c.t.completedlevels = *c.completed;
  c.t.coins = *c.coins;
  c.t.qtylevels = member("highest", stripNumGameString).value_or(listLength());
  c.t.alltimepuzzles = c.alltime.value_or(*c.completed);
  return c;
}

std::optional<ProgressTuple> ContentMgr::readCounterFile() {
  CounterRead c = readCounter();
  if (c.status != StoreRead::ok) return std::nullopt;
  return c.t;
}

ProgressTuple ContentMgr::rebuiltCounter(const CounterRead& c) const {
  // What still decodes stays; the completed count otherwise follows the level record (the two
  // are kept in step), the coins the initial balance (nothing else knows them).
  ProgressTuple t;
  const std::int64_t played = stripZeroesReturnNum(main_.lastplayed);
  t.completedlevels = c.completed.value_or(static_cast<int>(clampCount(played)));
  t.coins = c.coins.value_or(static_cast<int>(clampCount(Constants_.dialogue.initialCoins)));
  t.qtylevels = listLength();
  t.alltimepuzzles =
      c.alltime.value_or(std::max(t.completedlevels, static_cast<int>(main_.levelsplayedarray.size())));
  return t;
}

// From here on the counter is memCounter_: returnMainLevelsCompleted answers from it and
// writeCounter changes it. The record in main_ goes on changing as usual, also without being
// stored.
void ContentMgr::lockProgress(const ProgressTuple& t) {
  progressLocked_ = true;
  memCounter_ = t;
  // Nothing is owed any more. A count taken from the last level played already includes a skip
  // that the file had missed.
  owedLevels_ = 0;
}

// The counter as it stands, read from the file on each call. It also refreshes
// allTimePuzzlesPlayed_, so a new value for that member must be set after this call and before
// writeCounter, or it is lost. A missing or damaged file is written anew, so even a plain question
// can write.
ProgressTuple ContentMgr::returnMainLevelsCompleted() {
  if (progressLocked_) {
    memCounter_.qtylevels = listLength();
    allTimePuzzlesPlayed_ = memCounter_.alltimepuzzles;
    return memCounter_;
  }
  CounterRead c = readCounter();
  if (c.status == StoreRead::ok) {
    // A skip already in the record whose count could not be written yet.
    c.t.completedlevels = static_cast<int>(clampCount(std::int64_t{c.t.completedlevels} + owedLevels_));
    c.t.alltimepuzzles = static_cast<int>(clampCount(std::int64_t{c.t.alltimepuzzles} + owedLevels_));
    allTimePuzzlesPlayed_ = c.t.alltimepuzzles;
    return c.t;
  }
  if (c.status == StoreRead::unreadable) {
    // Never written over: the run goes on with the progress in memory, saving none of it.
    stores::unreadable(docPath(mainLevelCounterFile), c.file);
    // A counter that becomes unreadable in mid-run locks the record as well, so the two stored
    // files do not drift apart.
    lockProgress(rebuiltCounter(c));
    allTimePuzzlesPlayed_ = memCounter_.alltimepuzzles;
    return memCounter_;
  }
  ProgressTuple t;
  if (c.status == StoreRead::damaged) {
    stores::keepDamaged(docPath(mainLevelCounterFile), "does not read as a progress counter");
    t = rebuiltCounter(c);
  } else {
    t.coins = static_cast<int>(clampCount(Constants_.dialogue.initialCoins));
    t.qtylevels = listLength();
  }
  allTimePuzzlesPlayed_ = t.alltimepuzzles;
  // Stored at once, so the next call finds a counter that reads. The total was put in the member
  // just before, because this call takes it from there.
  writeCounter(t.completedlevels, t.coins);
  return t;
}

// The one place where the counter is stored, always whole. The two arguments are the new totals
// and not differences; the all-time count and the paid mark come from members. On a failed write
// the owed levels stay, to be added again at the next read.
bool ContentMgr::writeCounter(std::int64_t completed, std::int64_t coins) {
  if (progressLocked_) {
    memCounter_ = {static_cast<int>(clampCount(completed)), static_cast<int>(clampCount(coins)), listLength(),
                   static_cast<int>(clampCount(allTimePuzzlesPlayed_))};
    stores::writeFailed(docPath(mainLevelCounterFile), kNotSavedOver);
    return true;  // the run holds it; nothing to carry over
  }
  Json j = Json::object();
  j["numgames"] = compileNumGameString(clampCount(completed), rng_);
  j["fastest"] = compileFastestString(clampCount(coins), rng_);
  j["highest"] = compileNumGameString(listLength(), rng_);
  j["alltimepuzzles"] = compileNumGameString(clampCount(allTimePuzzlesPlayed_), rng_);
  if (paidSkipped_) j[kPaidSkippedKey] = compileNumGameString(*paidSkipped_, rng_);
  if (!stores::write(docPath(mainLevelCounterFile), plat::json::dump(j))) return false;
  owedLevels_ = 0;  // what was owed went into these numbers, or they were set outright
  return true;
}

bool ContentMgr::writeMainLevelCounter(std::int64_t completedLevels, std::int64_t coins) {
  return writeCounter(completedLevels, coins);
}

// Adds to the totals, and negative amounts take away: 30 coins with -50 end at 0. Exactly one
// level also raises the all-time count; coins alone, or another number of levels, leave it as it
// is.
bool ContentMgr::incrementMainLevelsCompleted(std::int64_t levels, std::int64_t coins) {
  const ProgressTuple t = returnMainLevelsCompleted();
  // Deltas beyond the counter's range are cut first so the sums cannot overflow.
  const std::int64_t cap = 2 * kMaxCounterValue;
  levels = std::clamp<std::int64_t>(levels, -cap, cap);
  coins = std::clamp<std::int64_t>(coins, -cap, cap);
  if (levels == 1)
    allTimePuzzlesPlayed_ = static_cast<int>(clampCount(std::int64_t{allTimePuzzlesPlayed_} + 1));
  // The sums start from t, which already includes owed levels, so a successful write settles those
  // too.
  return writeCounter(clampCount(t.completedlevels + levels), clampCount(t.coins + coins));
}

// Says what a level is worth without paying it. The steps are at 50, 250 and 750: level 49 gives 2
// coins and 50 gives 3, 249 gives 3 and 250 gives 4, 749 gives 4 and 750 gives 5. The alert comes
// with the three step levels themselves, so its text has to match the amounts above.
CoinReply ContentMgr::returnCoinsThisLevel(std::int64_t level) {
  CoinReply r;
  if (level < 50) {
    r.coins = 2;
  } else if (level < 250) {
    r.coins = 3;
  } else if (level < 750) {
    r.coins = 4;
  } else {
    r.coins = 5;
  }
  if (level == 50) {
    r.showalert = true;
    r.alerttext = {"MORE COINS!",
                   "Congratulations!\nFrom here on, you will be earning 3 coins every time you solve a "
                   "level.\nWell done!"};
  } else if (level == 250) {
    r.showalert = true;
    r.alerttext = {"MORE COINS!",
                   "Special Level!\nThis level is the first where you will receive 4 coins for each level "
                   "solved.\nNicely done!"};
  } else if (level == 750) {
    r.showalert = true;
    r.alerttext = {
        "MORE COINS!",
        "Congratulations!\nWhat an accomplishment. From here on, you will receive 5 coins for each level "
        "solved.\nGreat work!"};
  }
  return r;
}

// ---------------------------------------------------------------- skip list

bool ContentMgr::newSkippedPuzzle(int level, std::string_view type) {
  if (!isMainType(type, "newSkippedPuzzle")) return false;
  if (!isLevelInList(level)) {
    problem("newSkippedPuzzle was given " + std::to_string(level) + ", not a level of the list");
    return false;
  }
  if (returnArrayPos(main_.skippedpuzzles, level) != -1) return true;
  if (main_.skippedpuzzles.size() >= std::size_t(kMaxSkipped)) return false;
  main_.skippedpuzzles.push_back(level);
  writeOneGameContentFile(kMainType);  // a failed write is logged; the list holds the level
  return true;
}

// Takes the level off the list without paying for it. False means it was not listed; a failed
// write still gives true, since memory no longer holds the level.
bool ContentMgr::removeSkippedPuzzle(int level, std::string_view type) {
  if (!isMainType(type, "removeSkippedPuzzle")) return false;
  const int pos = returnArrayPos(main_.skippedpuzzles, level);
  if (pos == -1) return false;
  main_.skippedpuzzles.erase(main_.skippedpuzzles.begin() + (pos - 1));
  writeOneGameContentFile(kMainType);
  return true;
}

bool ContentMgr::returnWhetherThisInSkippedList(int level, std::string_view type) const {
  if (!isMainType(type, "returnWhetherThisInSkippedList")) return false;
  return returnArrayPos(main_.skippedpuzzles, level) != -1;
}

int ContentMgr::skippedPuzzleQuantity(std::string_view type) const {
  if (!isMainType(type, "skippedPuzzleQuantity")) return 0;
  return static_cast<int>(main_.skippedpuzzles.size());
}

// Hands out the live list and not a copy. A later skip, solve or sync can change it and invalidate
// iterators into it, so copy it before calling those in a loop. The static empty list gives an
// unknown type something that outlives the call.
const std::vector<int>& ContentMgr::returnSkippedPuzzles(std::string_view type) const {
  static const std::vector<int> kNone;
  if (!isMainType(type, "returnSkippedPuzzles")) return kNone;
  return main_.skippedpuzzles;
}

// ---------------------------------------------------------------- values from outside

std::optional<std::int64_t> ContentMgr::wholeIn(const Value& v, std::int64_t lo, std::int64_t hi) {
  std::optional<std::int64_t> n;
  if (v.isNumber()) {
    const double d = v.numberOr(0);
    // The range is tested on the double before the cast, because converting a double that does not
    // fit the integer type is undefined in C++.
    if (std::isfinite(d) && d == std::floor(d) && d >= double(lo) && d <= double(hi)) n = std::int64_t(d);
  } else if (v.isString()) {
    n = parseWholeNumber(v.stringOr(""));
  }
  if (!n || *n < lo || *n > hi) return std::nullopt;
  return n;
}

// An empty text is a valid empty list, while nullopt means refused. One bad field refuses the
// whole text: "12,12" fails on the duplicate, and so does a level outside the list or an entry
// beyond kMaxSkipped. "12,15" gives two entries if the list holds both levels.
std::optional<std::vector<int>> ContentMgr::parseSkipText(std::string_view text) const {
  std::vector<int> out;
  if (text.empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view field =
        text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    auto n = parseWholeNumber(field);
    if (!n || !isLevelInList(*n) || returnArrayPos(out, int(*n)) != -1 ||
        out.size() >= std::size_t(kMaxSkipped))
      return std::nullopt;
    out.push_back(int(*n));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// Leaves an award as a plain number in a file of its own; readIncrementFastestFromFile later adds
// it to the balance. The counter is not touched here.
bool ContentMgr::writeTextFileNewFastest(const Value& amount) {
  auto n = wholeIn(amount, 0, kMaxCoins);
  if (!n) {
    problem("writeTextFileNewFastest refused the award " + amount.toString());
    return false;
  }
  return stores::write(docPath(tempFastestFileName), std::to_string(*n));
}

// Credits an award left in the file and returns true when it did. A text that holds no number in
// range is deleted with the file, so it is not tried again.
bool ContentMgr::readIncrementFastestFromFile() {
  const std::string path = docPath(tempFastestFileName);
  if (!plat::io::exists(path)) return false;
  auto text = plat::io::readText(path, kMaxAwardBytes);
  std::int64_t award = -1;  // -1: no award in the text
  if (text)
    if (auto n = parseWholeNumber(*text)) award = *n;
  // An award whose file cannot be deleted is not credited: it would be credited at every start.
  if (!plat::io::removeFile(path)) {
    problem(std::string("could not delete ") + tempFastestFileName + "; the award waits");
    return false;
  }
  if (award < 0 || award > kMaxCoins) {
    problem(std::string(tempFastestFileName) + " held no award in range; nothing credited");
    return false;
  }
  // The file is already gone here, so a stop in between cannot pay the award twice.
  incrementMainLevelsCompleted(0, award);
  return true;
}

// Replaces this device's progress with values from outside. All four are checked before the first
// change, so a refusal leaves everything as it was. A completed count of 0 is accepted although no
// such level is listed; lastplayed then becomes "00000" and play starts at the head of the list.
bool ContentMgr::syncFromOtherDevice(std::string_view type, const Value& completedLevels, const Value& coins,
                                     const Value& alltime, std::string_view skipText) {
  if (!isMainType(type, "syncFromOtherDevice")) return false;
  auto c = wholeIn(completedLevels, 0, 99999);
  if (c && *c != 0 && !isLevelInList(*c)) c.reset();
  auto k = wholeIn(coins, 0, kMaxCoins);
  auto a = wholeIn(alltime, 0, kMaxAllTime);
  auto skip = parseSkipText(skipText);
  if (!c || !k || !a || !skip) {
    problem("syncFromOtherDevice refused completed " + completedLevels.toString() + ", coins " +
            coins.toString() + ", all-time " + alltime.toString() + ", skip list \"" + std::string(skipText) +
            "\"");
    return false;
  }
  main_.lastplayed = levelString(*c);
  allTimePuzzlesPlayed_ = static_cast<int>(*a);
  // The store's coins and skip list are adopted together; no mark of this device's holds for them.
  paidSkipped_.reset();
  const bool counter = writeCounter(*c, *k);
  main_.skippedpuzzles = std::move(*skip);
  const bool record = writeOneGameContentFile(kMainType);
  return counter && record;
}

// Only ever raises the all-time count. A value at or below the present one is a success without a
// write.
bool ContentMgr::setNewAllTimePuzzles(const Value& alltime) {
  auto a = wholeIn(alltime, 0, kMaxAllTime);
  if (!a) {
    problem("setNewAllTimePuzzles refused " + alltime.toString());
    return false;
  }
  // Refreshes allTimePuzzlesPlayed_ for the comparison below and supplies the totals that are
  // written back unchanged.
  const ProgressTuple t = returnMainLevelsCompleted();
  if (allTimePuzzlesPlayed_ >= *a) return true;
  allTimePuzzlesPlayed_ = static_cast<int>(*a);
  return writeCounter(t.completedlevels, t.coins);
}

// Here 0 means "keep what is there", for the level, the coins and the all-time count alike. As
// with a sync, one refused value refuses them all.
bool ContentMgr::restoreThisData(const Value& level, const Value& coins, const Value& alltime) {
  auto l = wholeIn(level, 0, 99999);
  if (l && *l != 0 && !isLevelInList(*l)) l.reset();
  auto k = wholeIn(coins, 0, kMaxCoins);
  auto a = wholeIn(alltime, 0, kMaxAllTime);
  if (!l || !k || !a) {
    problem("restoreThisData refused level " + level.toString() + ", coins " + coins.toString() +
            ", all-time " + alltime.toString());
    return false;
  }
  const ProgressTuple t = returnMainLevelsCompleted();
  if (*a > 0) setNewAllTimePuzzles(*a);
  const std::int64_t newCoins = *k > 0 ? *k : t.coins;
  std::int64_t newLevels = t.completedlevels;
  if (*l > 0) {
    // This also adds one to the completed count, which the last write puts right: with 41
    // completed and level 120 restored, the counter first says 42 and then 120.
    recordLevelCompleted(kMainType, levelString(*l));
    newLevels = *l;
  }
  return writeCounter(newLevels, newCoins);
}

// Back to the first puzzle with the coins kept. They are read before anything is removed, and the
// all-time count and the paid mark are cleared before the counter write that would store them.
bool ContentMgr::resetToFirstPuzzle() {
  const ProgressTuple t = returnMainLevelsCompleted();
  deleteAllContentData();
  const bool record = initFirstTime();
  allTimePuzzlesPlayed_ = 0;
  paidSkipped_.reset();
  return writeCounter(0, t.coins) && record;
}

// Puts the coins back to the initial balance; the completed and all-time counts are written back
// as they were read.
bool ContentMgr::resetFastest() {
  const ProgressTuple t = returnMainLevelsCompleted();
  return writeCounter(t.completedlevels, Constants_.dialogue.initialCoins);
}

// ---------------------------------------------------------------- support text

std::string ContentMgr::returnProgressCode() {
  const ProgressTuple t = returnMainLevelsCompleted();
  const bool ads = hooks_.displayAds ? hooks_.displayAds() : true;
  return "RIVU-" + encryptThisNum(t.coins, rng_) + "-" + encryptThisNum(t.completedlevels, rng_) + "-" +
         (ads ? "A" : "B") + "-" + encryptThisNum(t.alltimepuzzles, rng_);
}

std::string ContentMgr::returnEmailProgressString() {
  std::string s =
      "When sending us emails, please do not erase this diagnostic information below. Thank you.<br> <br> ";
  const ConstantsHolder& C = Constants_;
  // Adds one platform's name, system version and release, padded with the given number of blanks
  // before the progress code.
  auto platformPiece = [&](const char* name, const std::string& release, int blanks) {
    s += name;
    s += "    " + hooks_.osVersion + "<br> <br> " + release + std::string(std::size_t(blanks), ' ');
  };
  // The first flag that is set decides, so at most one platform is named; with none set the text
  // goes straight to the progress code.
  if (C.isApple) {
    platformPiece("Apple", C.appleReleaseversion, 5);
  } else if (C.isAndroid) {
    platformPiece("Android", C.androidReleaseversion, 5);
  } else if (C.isAmazonKindle) {
    platformPiece("Amazon", C.androidReleaseversion, 11);
  }
  return s + returnProgressCode();
}

}  // namespace qp
