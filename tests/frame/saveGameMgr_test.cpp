/*
 * Drives the saved-game store against a temporary folder and checks two views of each result: the
 * record in memory and the files on disk. The fixture's open() plays the part of a program start,
 * because building the manager already loads or replaces the main file; files, level range and
 * fault hook therefore have to be in place before it. A fake board supplies the state that a save
 * collects. Tests then save, wipe or switch puzzles and compare both views, since a failed write
 * can leave them different. Bad input is expected to be refused without harming what is already
 * stored.
 */
#include "frame/saveGameMgr.h"
#include "frame/storeHealth.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/system/log.h"
#include "support/harness.h"
#include "support/unprivileged.h"

namespace {

using plat::json::Json;
using qp::LevelRange;
using qp::SaveGameMgr;
using qp::Value;

// Must match the saveversion inside a record: a main file with "version1" is refused by a manager
// opened with this value.
constexpr const char* kVersion = "version1A";
// Both ends are inclusive: the tests accept levels 1 and 401 and refuse 0 and 402.
constexpr LevelRange kList{1, 401};

// The lists have to agree with each other or the store refuses the record: two unused tiles go
// with two letters, and the one clicked tile goes with the one-letter word "T".
Json letterArray() {
  return Json{{"clickedPropArray", Json::array({"let_003"})},
              {"usedPropArray", Json::array({"let_001", "let_002"})},
              {"unusedPropArray", Json::array({"let_003", "let_004"})},
              {"unusedLetterArray", Json::array({"T", "E"})},
              {"wordInProgress", "T"}};
}
// The same agreement holds here: "T" has one letter, so activeAnswerCameFrom has one entry. The
// empty answer "" is allowed, while a null in that list is not.
Json answersArray() {
  return Json{{"completedAnswerArray", Json::array({"HE", ""})},
              {"activeAnswerPropNames", Json::array({"let_3"})},
              {"activeAnswerCameFrom", Json::array({"let_003"})},
              {"activeAnswerPropNumber", 4},
              {"activeAnswerString", "T"}};
}
// Two flags and then a count. The load tests refuse numbers in place of the flags, and refuse -1
// and 17 as the count.
Json helperInfo() {
  return Json::array({false, true, 1});
}

// A record as the store writes it for a level.
Json savedRecord(int level) {
  // The puzzle file name pads the level to five digits: 17 has two, so 5 - 2 = 3 zeros give
  // "ruvud_00017.xml". The subtraction is unsigned, so a level of six or more digits must not be
  // passed.
  return Json{{"saved", true},
              {"gameid", "main"},
              {"saveversion", kVersion},
              {"puzzlefile", "ruvud_" + std::string(5 - std::to_string(level).size(), '0') +
                                 std::to_string(level) + ".xml"},
              {"whichdirectory", "documents"},
              {"levelnum", level},
              {"letterarray", letterArray()},
              {"answersarray", answersArray()},
              {"helperinfo", helperInfo()}};
}

// The game scene as the store sees it while saving.
class FakeBoard : public qp::SaveBoard {
 public:
  // Plain public members, so a test can change one and have the next save pick it up through the
  // overrides below.
  Json letters = letterArray(), answers = answersArray(), helpers = helperInfo();
  Json returnLetterSaveArray() override { return letters; }
  Json returnAnswerSaveArray() override { return answers; }
  Json returnHelperSaveArray() override { return helpers; }
};

class SaveFolder : public ::testing::Test {
 protected:
  // The hook outlives a single test. Clearing it here, even after an ASSERT has ended a test
  // early, keeps later tests from running with failing writes.
  void TearDown() override { plat::io::setWriteFaultHook(nullptr); }

  // Every call builds a new manager that knows only what the folder holds. The lambda reads
  // levels_ when it is called, not when the manager is built, so a test can change the range under
  // an open manager; the fixture must outlive the manager for the same reason.
  std::unique_ptr<SaveGameMgr> open() {
    return std::make_unique<SaveGameMgr>(kVersion, plat::io::Folders(dir_.path(), ""),
                                         [this] { return levels_; });
  }
  // An empty optional means the file could not be read, which the tests use as the sign that it is
  // gone.
  std::optional<std::string> read(const std::string& name) const {
    return plat::io::readText(dir_.file(name));
  }
  // A missing file and text that does not parse both give an empty optional, so comparing the
  // result with a record fails in either case.
  std::optional<Json> readJson(const std::string& name) const {
    std::optional<std::string> t = read(name);
    return t ? plat::json::parse(*t) : std::nullopt;
  }
  // ASSERT_TRUE leaves only this helper, not the calling test, which goes on after a failed write
  // with the failure recorded.
  void write(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(plat::io::writeAtomic(dir_.file(name), text));
  }
  void writeJson(const std::string& name, const Json& j) const { write(name, plat::json::dump(j)); }
  // Lists everything in the folder, including ".damaged" copies and stray temporaries. A set is
  // used because directory iteration has no fixed order.
  std::set<std::string> files() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) out.insert(e.path().filename());
    return out;
  }

  qptest::TempDir dir_;
  // An empty value stands for a puzzle list that is not known yet.
  std::optional<LevelRange> levels_ = kList;
  FakeBoard board_;
};

// ---------------------------------------------------------------- loading the main file

TEST_F(SaveFolder, FirstStartWritesTheEmptyRecord) {
  // No save is called in this test: opening on an empty folder is enough to create the main file.
  auto s = open();
  EXPECT_FALSE(s->returnIfSavedGame("main"));
  EXPECT_EQ(s->returnSavedQuillopData("main"), qp::emptySavedRecord(kVersion));
  // The members are spelled out here because comparing with emptySavedRecord() alone would not
  // notice a change in that function. Note that gameid is "none", not the slot name.
  EXPECT_EQ(readJson("quil_main.txt"),
            (Json{{"saved", false}, {"gameid", "none"}, {"saveversion", kVersion}}));
}

TEST_F(SaveFolder, SavedGameRoundTrip) {
  auto s = open();
  // The return value tells whether the slot held a saved game before this call, not whether the
  // save worked, so the first successful save answers false.
  EXPECT_FALSE(s->saveQuillopGame("main", "ruvud_00017.xml", 17, "documents", board_, false, Value()));
  EXPECT_TRUE(s->returnIfSavedGame("main"));
  EXPECT_EQ(readJson("quil_main.txt"), savedRecord(17));
  // The next save answers that a game was already saved.
  board_.helpers = Json::array({true, true, 2});
  EXPECT_TRUE(s->saveQuillopGame("main", "ruvud_00017.xml", 17, "documents", board_, false, Value()));

  // A second manager has none of the first one's memory, so what it returns must have come from
  // the file.
  auto again = open();
  EXPECT_TRUE(again->returnIfSavedGame("main"));
  Json want = savedRecord(17);
  want["helperinfo"] = Json::array({true, true, 2});
  EXPECT_EQ(again->returnSavedQuillopData("main"), want);
}

// Corrupt, foreign or damaged main files: each is replaced by the empty record at start-up.
TEST_F(SaveFolder, UnusableMainFilesStartAfresh) {
  // Each helper starts from a fresh good record and spoils one member, so a refusal can only be
  // due to that member.
  auto with = [](const char* key, Json v) {
    Json r = savedRecord(17);
    r[key] = std::move(v);
    return plat::json::dump(r);
  };
  // Same idea one level down, for members inside letterarray; withAnswers does it for
  // answersarray.
  auto withLetters = [](const char* key, Json v) {
    Json r = savedRecord(17);
    r["letterarray"][key] = std::move(v);
    return plat::json::dump(r);
  };
  auto withAnswers = [](const char* key, Json v) {
    Json r = savedRecord(17);
    r["answersarray"][key] = std::move(v);
    return plat::json::dump(r);
  };
  auto without = [](const char* key) {
    Json r = savedRecord(17);
    r.erase(key);
    return plat::json::dump(r);
  };
  struct Case {
    const char* what;
    std::string text;
  };
  // The numeric cases sit just outside what is accepted: 0 and 402 around the 1 to 401 list, 17.5
  // between two levels. The huge text is 2u << 20 = 2,097,152 spaces before "{}".
  const Case cases[] = {
      {"zero bytes", ""},
      {"huge", std::string(2u << 20, ' ') + "{}"},
      {"not JSON", "saved=true"},
      {"truncated", plat::json::dump(savedRecord(17)).substr(0, 60)},
      {"an array", "[1,2,3]"},
      {"a string", "\"main\""},
      {"no members", "{}"},
      {"another version", with("saveversion", "version1")},
      {"version not text", with("saveversion", 1)},
      {"saved not a flag", with("saved", "yes")},
      {"saved missing", without("saved")},
      {"levelnum missing", without("levelnum")},
      {"levelnum zero", with("levelnum", 0)},
      {"levelnum past the list", with("levelnum", 402)},
      {"levelnum negative", with("levelnum", -17)},
      {"levelnum fraction", with("levelnum", 17.5)},
      {"levelnum huge", with("levelnum", 1e300)},
      {"levelnum text", with("levelnum", "17")},
      {"gameid not text", with("gameid", Json::array())},
      {"letterarray missing", without("letterarray")},
      {"letterarray a list", with("letterarray", Json::array())},
      {"answersarray missing", without("answersarray")},
      {"tile list of numbers", withLetters("unusedPropArray", Json::array({1, 2}))},
      {"tile list not a list", withLetters("usedPropArray", "let_001")},
      {"empty tile name", withLetters("usedPropArray", Json::array({""}))},
      {"letters not matching tiles", withLetters("unusedLetterArray", Json::array({"T"}))},
      {"word not matching its tiles", withLetters("wordInProgress", "TE")},
      {"more tiles than a puzzle has",
       withLetters("usedPropArray", Json(std::vector<std::string>(21, "let_009")))},
      {"answers not a list", withAnswers("completedAnswerArray", "HE")},
      {"answer not text", withAnswers("completedAnswerArray", Json::array({"HE", nullptr}))},
      {"word letters not matching", withAnswers("activeAnswerCameFrom", Json::array())},
      {"prop number not a number", withAnswers("activeAnswerPropNumber", "abc")},
      {"prop number zero", withAnswers("activeAnswerPropNumber", 0)},
      {"prop number huge", withAnswers("activeAnswerPropNumber", 1e20)},
      {"helperinfo short", with("helperinfo", Json::array({true}))},
      {"helperinfo numbers for flags", with("helperinfo", Json::array({1, 0, 0}))},
      {"helperinfo negative count", with("helperinfo", Json::array({false, false, -1}))},
      {"helperinfo count too high", with("helperinfo", Json::array({false, false, 17}))},
      {"helperinfo an object", with("helperinfo", Json::object())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Overwrites the empty record that the previous case left behind. This and the log capture
    // have to come before open(), since the check happens during construction.
    write("quil_main.txt", c.text);
    plat::log::Capture log;
    auto s = open();
    EXPECT_FALSE(s->returnIfSavedGame("main"));
    EXPECT_EQ(s->returnSavedQuillopData("main"), qp::emptySavedRecord(kVersion));
    EXPECT_EQ(readJson("quil_main.txt"), qp::emptySavedRecord(kVersion));
    EXPECT_TRUE(log.contains("is not a usable saved game"));
    // All cases share one folder, so a newer damaged file must replace the older ".damaged" copy.
    // EXPECT_TRUE reports just the verdict on a mismatch, where EXPECT_EQ would print both texts,
    // megabytes long in the huge case.
    EXPECT_TRUE(read("quil_main.txt.damaged") == c.text) << "kept beside, nothing of it lost";
  }
}

TEST_F(SaveFolder, AcceptedVariantsOfAGoodRecord) {
  struct Case {
    const char* what;
    Json record;
    bool saved;
  };
  // The flag may arrive as the text "true", though "yes" is refused above. The same leniency lets
  // the prop number be the text "4" but not "abc".
  Json textSaved = savedRecord(17);
  textSaved["saved"] = "true";
  Json textNumber = savedRecord(17);
  textNumber["answersarray"]["activeAnswerPropNumber"] = "4";
  Json noHelpers = savedRecord(17);
  noHelpers.erase("helperinfo");
  Json sparseLists = savedRecord(17);
  sparseLists["letterarray"] = Json::object();  // a missing list counts as empty
  sparseLists["answersarray"] = Json{{"activeAnswerPropNumber", 1}};
  Json firstAndLast = savedRecord(401);
  Json wholeDouble = savedRecord(17);
  wholeDouble["levelnum"] = 17.0;
  const Case cases[] = {
      {"saved as text", textSaved, true},
      {"prop number as text", textNumber, true},
      {"no helperinfo", noHelpers, true},
      {"missing lists", sparseLists, true},
      {"last level of the list", firstAndLast, true},
      {"levelnum written as 17.0", wholeDouble, true},
      {"empty record", qp::emptySavedRecord(kVersion), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeJson("quil_main.txt", c.record);
    auto s = open();
    EXPECT_EQ(s->returnIfSavedGame("main"), c.saved);
    // The slot gives the record back as it was stored: "true" stays text and missing lists are not
    // filled in, so callers must cope with these variants too.
    EXPECT_EQ(s->returnSavedQuillopData("main"), c.record);
  }
}

TEST_F(SaveFolder, LevelsAreCheckedAgainstThePuzzleList) {
  writeJson("quil_main.txt", savedRecord(300));
  // Has to be set before open(), because the level is checked while the file loads: 300 is beyond
  // 250.
  levels_ = LevelRange{1, 250};
  EXPECT_FALSE(open()->returnIfSavedGame("main"));  // beyond this list: corrupt
  // Written again because the refused load has just replaced the file with the empty record.
  writeJson("quil_main.txt", savedRecord(300));
  levels_ = std::nullopt;  // list not known yet: any five-digit level
  EXPECT_TRUE(open()->returnIfSavedGame("main"));
  // Built without a level source at all, the manager falls back to kAnyLevelString and accepts
  // level 300 as well.
  SaveGameMgr bare(kVersion, plat::io::Folders(dir_.path(), ""));
  EXPECT_EQ(bare.levels(), qp::kAnyLevelString);
  EXPECT_TRUE(bare.returnIfSavedGame("main"));
}

// ---------------------------------------------------------------- skipped puzzles

TEST_F(SaveFolder, WhereASaveGoes) {
  struct Case {
    const char* what;
    Value skipped, level;
    const char* file;  // the file that receives the record
  };
  const Case cases[] = {
      {"skipped with a level", true, 17, "quil_main_17.txt"},
      {"skipped flag as text", "true", 18, "quil_main_18.txt"},
      {"level as text", true, "19", "quil_main_19.txt"},
      {"skipped without a level", true, Value(), "quil_main.txt"},
      {"not skipped, with a level", false, 20, "quil_main.txt"},
      {"flag absent", Value(), 21, "quil_main.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = open();
    // Resets the main file between cases; otherwise a record left by an earlier case could hide or
    // fake a write to it.
    ASSERT_TRUE(s->wipeOneGameSaveData("main"));
    // The saved record is for level 17 in every case; c.level only chooses the file. Level 18 with
    // the flag set thus puts a level 17 record into quil_main_18.txt.
    s->saveQuillopGame("main", "ruvud_00017.xml", 17, "documents", board_, c.skipped, c.level);
    EXPECT_EQ(readJson(c.file), savedRecord(17));
    if (std::string(c.file) != "quil_main.txt") {
      EXPECT_EQ(readJson("quil_main.txt"), qp::emptySavedRecord(kVersion));  // normal order untouched
    }
    // The slot holds the new state either way.
    EXPECT_EQ(s->returnSavedQuillopData("main"), savedRecord(17));
  }
}

TEST_F(SaveFolder, FileNamesOnlyForLevelsOfTheList) {
  auto s = open();
  struct Case {
    Value level;
    std::optional<std::string> name;
  };
  // Text must consist of digits alone: "00017" loses its zeros and gives 17, while "1e1", which a
  // number parser would read as 10, is refused, as are a leading space and a path. A double passes
  // if it is whole.
  const Case cases[] = {
      {17, "quil_main_17.txt"}, {"17", "quil_main_17.txt"}, {"00017", "quil_main_17.txt"},
      {1, "quil_main_1.txt"},   {401, "quil_main_401.txt"}, {17.0, "quil_main_17.txt"},
      {0, std::nullopt},        {402, std::nullopt},        {-3, std::nullopt},
      {17.5, std::nullopt},     {1e300, std::nullopt},      {"17a", std::nullopt},
      {" 17", std::nullopt},    {"../17", std::nullopt},    {"1e1", std::nullopt},
      {"", std::nullopt},       {Value(), std::nullopt},    {true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level.toString());
    EXPECT_EQ(s->skippedFileName(c.level), c.name);
  }
}

TEST_F(SaveFolder, SkippedLevelOutsideTheListWritesNothing) {
  auto s = open();
  // Puts a real game into the main file first, so that an unwanted write there would show.
  s->saveQuillopGame("main", "ruvud_00005.xml", 5, "documents", board_, false, Value());
  const std::string mainBefore = read("quil_main.txt").value_or("");
  const std::set<std::string> before = files();
  // With the skipped flag set, a bad level makes the save fail outright. It does not fall back to
  // quil_main.txt, unlike a level that is absent.
  for (const Value& bad : {Value(0), Value(402), Value("abc"), Value(17.5), Value("../../x"), Value(-1)}) {
    SCOPED_TRACE(bad.toString());
    plat::log::Capture log;
    s->saveQuillopGame("main", "ruvud_00005.xml", 5, "documents", board_, true, bad);
    EXPECT_TRUE(log.contains("PROBLEM saveQuillopGame: skipped level"));
    EXPECT_EQ(files(), before);
    EXPECT_EQ(read("quil_main.txt"), mainBefore);
  }
}

TEST_F(SaveFolder, BoardStateThatCannotBeReadBackIsNotWritten) {
  auto s = open();
  s->saveQuillopGame("main", "ruvud_00005.xml", 5, "documents", board_, false, Value());
  const std::optional<std::string> before = read("quil_main.txt");
  board_.helpers = Json::array({"yes"});
  // Compared as a difference, so failures counted earlier in the run do not matter.
  const int failedBefore = qp::stores::writeFailures();
  s->saveQuillopGame("main", "ruvud_00005.xml", 5, "documents", board_, false, Value());
  EXPECT_EQ(qp::stores::writeFailures(), failedBefore + 1) << "a refused save is a failed save";
  EXPECT_EQ(read("quil_main.txt"), before);
  // The board is made good again so that level 999, outside 1 to 401, is the only reason left to
  // refuse the next save.
  board_.helpers = helperInfo();
  s->saveQuillopGame("main", "ruvud_00999.xml", 999, "documents", board_, false, Value());  // not in the list
  EXPECT_EQ(read("quil_main.txt"), before);
}

TEST_F(SaveFolder, LoadingASkippedPuzzle) {
  auto s = open();
  s->saveQuillopGame("main", "ruvud_00005.xml", 5, "documents", board_, false, Value());
  writeJson("quil_main_17.txt", savedRecord(17));

  // The skipped puzzle is loaded into the same "main" slot and displaces level 5 in memory only.
  EXPECT_TRUE(s->initializeSaveDataForSkippedPuzzle("main", 17));
  EXPECT_EQ(s->returnSavedQuillopData("main"), savedRecord(17));
  EXPECT_EQ(readJson("quil_main.txt"), savedRecord(5));  // the main file is not rewritten
  // Reads the main file again, which is how level 5 returns to the slot.
  s->performInitialLogic();                              // back to the puzzle in normal order
  EXPECT_EQ(s->returnSavedQuillopData("main"), savedRecord(5));

  Json foreign = savedRecord(18);
  foreign["saveversion"] = "version0";
  writeJson("quil_main_18.txt", foreign);
  // File name and levelnum must agree: a sound record for level 5 under the name of level 19 is
  // refused.
  writeJson("quil_main_19.txt", savedRecord(5));  // another puzzle's board
  write("quil_main_20.txt", "{not json");
  writeJson("quil_main_21.txt", qp::emptySavedRecord(kVersion));
  // 18 to 21 are the files prepared above, 22 has no file, and 0 and "x" are not levels. None may
  // disturb the slot, so each pass can expect level 5 again.
  for (const Value& level : {Value(18), Value(19), Value(20), Value(21), Value(22), Value(0), Value("x")}) {
    SCOPED_TRACE(level.toString());
    EXPECT_FALSE(s->initializeSaveDataForSkippedPuzzle("main", level));
    EXPECT_EQ(s->returnSavedQuillopData("main"), savedRecord(5));  // slot unchanged
  }
  EXPECT_TRUE(read("quil_main_18.txt").has_value());  // ignored, left on disk
}

TEST_F(SaveFolder, WipingAndDeleting) {
  auto s = open();
  s->saveQuillopGame("main", "ruvud_00005.xml", 5, "documents", board_, false, Value());
  // File 402 gets a record for level 1, so its contents are valid for the list and only its name
  // lies outside.
  for (int n : {1, 17, 401, 402})
    writeJson("quil_main_" + std::to_string(n) + ".txt", savedRecord(n == 402 ? 1 : n));

  // Wiping the main slot writes the empty record instead of removing the file; wiping a skipped
  // puzzle below does remove it.
  EXPECT_TRUE(s->wipeOneGameSaveData("main"));
  EXPECT_FALSE(s->returnIfSavedGame("main"));
  EXPECT_EQ(readJson("quil_main.txt"), qp::emptySavedRecord(kVersion));
  EXPECT_TRUE(read("quil_main_17.txt").has_value());  // skipped puzzles' files stay

  EXPECT_TRUE(s->wipeSavedSkippedGame("main", 17));
  EXPECT_FALSE(read("quil_main_17.txt").has_value());
  EXPECT_FALSE(s->wipeSavedSkippedGame("main", 17));   // no file: false
  EXPECT_FALSE(s->wipeSavedSkippedGame("main", 402));  // not a level of the list
  EXPECT_TRUE(read("quil_main_402.txt").has_value());

  // Without a known range nothing is deleted.
  EXPECT_EQ(s->deleteAllPossibleSavedFiles(std::nullopt), 0);
  // Level 17 is already gone, so levels 1 and 401 make two. The main file is neither deleted nor
  // counted.
  EXPECT_EQ(s->deleteAllPossibleSavedFiles(qp::levelRangeFromStrings("00001", "00401")), 2);
  EXPECT_EQ(files(), (std::set<std::string>{"quil_main.txt", "quil_main_402.txt"}));
  // The open manager asks for the range again when called without an argument, so widening it to
  // 402 brings the last file within reach.
  levels_ = LevelRange{1, 402};
  EXPECT_EQ(s->deleteAllPossibleSavedFiles(), 1);
}

TEST_F(SaveFolder, FailedWritesKeepTheOldFile) {
  auto s = open();
  s->saveQuillopGame("main", "ruvud_00005.xml", 5, "documents", board_, false, Value());
  const std::optional<std::string> before = read("quil_main.txt");
  // From here on every write through the file layer fails.
  plat::io::setWriteFaultHook([](std::size_t) { return false; });
  // The slot takes the new state although the file cannot, so play continues with level 6 while
  // the disk keeps level 5.
  s->saveQuillopGame("main", "ruvud_00006.xml", 6, "documents", board_, false, Value());
  EXPECT_EQ(read("quil_main.txt"), before);
  EXPECT_EQ(s->returnSavedQuillopData("main"), savedRecord(6));  // in memory the new state
  EXPECT_FALSE(s->wipeOneGameSaveData("main"));
  EXPECT_EQ(read("quil_main.txt"), before);
  // A corrupt file is kept beside even when no fresh one can be written; the run starts afresh
  // in memory.
  plat::io::setWriteFaultHook(nullptr);
  // The hook must be off while the test itself plants the bad file, and on again before open().
  write("quil_main.txt", "garbage");
  plat::io::setWriteFaultHook([](std::size_t) { return false; });
  auto again = open();
  EXPECT_FALSE(again->returnIfSavedGame("main"));
  EXPECT_EQ(read("quil_main.txt.damaged"), "garbage");
  plat::io::setWriteFaultHook(nullptr);
  // The main file is absent from this set, so the damaged one was moved aside, not copied.
  EXPECT_EQ(files(), (std::set<std::string>{"quil_main.txt.damaged"}));  // no temporaries left behind
}

TEST_F(SaveFolder, UnknownSlotNames) {
  auto s = open();
  plat::log::Capture log;
  // A first save into a known slot also answers false, so the log line checked below is what sets
  // an unknown slot apart.
  EXPECT_FALSE(s->saveQuillopGame("other", "x.xml", 5, "documents", board_, false, Value()));
  EXPECT_FALSE(s->returnIfSavedGame("../main"));
  EXPECT_TRUE(s->returnSavedQuillopData("other").is_null());
  EXPECT_FALSE(s->wipeOneGameSaveData("other"));
  EXPECT_FALSE(s->initializeSaveDataForSkippedPuzzle("other", 5));
  EXPECT_TRUE(log.contains("PROBLEM saveQuillopGame has no slot named other"));
  EXPECT_EQ(files(), (std::set<std::string>{"quil_main.txt"}));
}

TEST(SaveGameLevels, RangeFromLevelStrings) {
  struct Case {
    const char* first;
    const char* last;
    std::optional<LevelRange> want;
  };
  // Valid bounds run from 1 to 99999 with first no greater than last; equal bounds give a range of
  // one level. The twenty-digit text must be refused, not wrapped into a small number.
  const Case cases[] = {
      {"00001", "00401", LevelRange{1, 401}},
      {"00005", "00005", LevelRange{5, 5}},
      {"1", "99999", LevelRange{1, 99999}},
      {"00401", "00001", std::nullopt},
      {"00000", "00010", std::nullopt},
      {"00001", "100000", std::nullopt},
      {"", "00401", std::nullopt},
      {"abc", "00401", std::nullopt},
      {"00001", "-5", std::nullopt},
      {"00001", "99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ".." + c.last);
    EXPECT_EQ(qp::levelRangeFromStrings(c.first, c.last), c.want);
  }
}

}  // namespace

namespace {

// A saved game that is there but cannot be read (a folder in its place, no permission): never
// written over or deleted in that run, the puzzle plays from nothing, the player is told.
TEST_F(SaveFolder, AnUnreadableSavedGameIsNeverWrittenOverOrDeleted) {
  for (const char* name : {"quil_main.txt", "quil_main_17.txt"}) {
    SCOPED_TRACE(name);
    const bool mainFile = std::string(name) == "quil_main.txt";
    const std::string path = dir_.file(name);
    // Opens the store, plays on with saves and wipes, and tells whether the file held out.
    auto playOn = [&] {
      // Clears the report from the earlier pass, so the count of one at the end covers this run
      // alone.
      qp::stores::resetRun();
      auto s = open();
      // Failures are returned as numbers because the same lambda also goes through
      // runUnprivileged, which hands back a code: 10 for a game reported in the main slot, 11 for
      // a skipped game loaded, 12 for a wrong report.
      if (s->returnIfSavedGame("main")) return 10;
      if (!mainFile && s->initializeSaveDataForSkippedPuzzle("main", 17)) return 11;
      // The flag aims the save at the file under test: unset it goes to quil_main.txt and level 17
      // is ignored, set it goes to quil_main_17.txt.
      s->saveQuillopGame("main", "ruvud_00017.xml", 17, "documents", board_, !mainFile, Value(17));
      if (mainFile) s->wipeOneGameSaveData("main");
      s->wipeSavedSkippedGame("main", 17);
      s->performInitialLogic();
      // The file is met several times during the run but must be listed once.
      if (qp::stores::report().unreadable.size() != 1) return 12;
      return 0;
    };
    // A folder under the save's name exists yet cannot be read as a file, whatever rights the
    // process has.
    std::filesystem::create_directory(path);
    EXPECT_EQ(playOn(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    std::filesystem::remove(path);

    const std::string kept = plat::json::dump(savedRecord(17));
    write(name, kept);
    ::chmod(path.c_str(), 0000);
    // The folder itself has to be reachable for the unprivileged user, so that the refusal comes
    // from the file's own mode 0000. Root would bypass that mode, hence the switch of user.
    qptest::openToEveryone(dir_.path());
    const int code = qptest::runUnprivileged(playOn);
    ::chmod(path.c_str(), 0644);
    if (code == qptest::kCannotDropPrivileges)
      std::cout << "[ SKIPPED  ] no-permission case: cannot switch to an unprivileged uid here\n";
    else
      EXPECT_EQ(code, 0);
    EXPECT_EQ(read(name), kept);
    // A readable level 17 record left in quil_main.txt would make the next pass return 10 at once.
    std::filesystem::remove(path);
  }
}

TEST_F(SaveFolder, ADamagedSkippedSaveIsKeptBesideAndAnotherVersionLeftInPlace) {
  auto s = open();
  // Cut off in the middle of a value, so this is damage and gets moved aside.
  write("quil_main_17.txt", "{\"saved\":tr");
  EXPECT_FALSE(s->initializeSaveDataForSkippedPuzzle("main", 17));
  EXPECT_EQ(read("quil_main_17.txt.damaged"), "{\"saved\":tr");
  // A well-formed record that differs only in its version is not treated as damage here. The main
  // file behaves otherwise: there another version is also set aside and replaced at start-up.
  Json other = savedRecord(17);
  other["saveversion"] = "version0";
  writeJson("quil_main_17.txt", other);
  EXPECT_FALSE(s->initializeSaveDataForSkippedPuzzle("main", 17));
  EXPECT_EQ(readJson("quil_main_17.txt"), other);
}

}  // namespace
