/*
 * Drives ContentMgr through real files in two temporary folders: the resources hold the puzzle
 * list and puzzle files, the documents hold the stores it writes. A test ships levels, opens a
 * manager, acts on it, then checks both its answers and the stored texts, often through a second
 * manager on the same folders that plays the part of the next start. Alerts and logged events come
 * back to the fixture through hooks, and write faults are injected into the file layer. What a
 * start is to see must be in place before open() is called.
 */
#include "play/contentMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/storeHealth.h"
#include "platform/display/stage.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/runtime/runtime.h"
#include "platform/system/device.h"
#include "platform/system/log.h"
#include "support/harness.h"
#include "support/unprivileged.h"

namespace {

using plat::PlatformKind;
using qp::ContentMgr;
using qp::ProgressTuple;
using qp::PuzzleInfo;
using qp::Value;

// The stores in the documents folder: the level record, the progress counter, the copy of the
// shipped list and a pending coin award. Tests read, spoil and delete them by name, so a store
// that is renamed in the manager has to be renamed here too.
constexpr const char* kRecord = "ko_main_content.txt";
constexpr const char* kCounter = "ruvud_counter.txt";
constexpr const char* kCopy = "ko_allpuzzles.txt";
constexpr const char* kAward = "qxo_fastestholder.txt";
// The balance expected wherever the counter gives no readable coins. makeConstants puts it into
// the constants, so the sums below rest on this number and not on the dialogue's own default.
constexpr int kInitialCoins = 50;

// The device is a default one but for its platform, which decides the platform piece of the
// support text.
qp::ConstantsHolder makeConstants(PlatformKind kind) {
  plat::DeviceProfile device;
  device.platform = kind;
  plat::Canvas canvas;
  qp::ConstantsHolder c(device, canvas);
  c.dialogue.initialCoins = kInitialCoins;
  return c;
}

// Written without spaces and with main_first before main_last, because tests compare the stored
// copy with this text character by character.
std::string listText(const std::string& first, const std::string& last) {
  return "{\"main_first\":\"" + first + "\",\"main_last\":\"" + last + "\"}";
}

// Nothing is checked or escaped here, so a test can also write a puzzle that cannot be played,
// such as the answers "HEAT,,WAVE" or letters that do not spell the answer.
std::string puzzleText(const std::string& answers, const std::string& letters) {
  return "<puzzle><PuzzleType v=\"rh\"/><Answers v=\"" + answers + "\"/><AlphaLetters v=\"" + letters +
         "\"/></puzzle>";
}

// A documents folder and a resources folder of its own per test, with a small puzzle list.
class Content : public ::testing::Test {
 protected:
  // The list and the puzzle files are written below puzzles/, so that folder has to be there
  // before the first writeRes.
  void SetUp() override { ASSERT_TRUE(plat::io::makeDirs(res_.path() + "/puzzles")); }
  // The fault hook belongs to the file layer, not to the fixture. A test that stops at a failed
  // ASSERT before clearing it would otherwise leave later tests with failing writes.
  void TearDown() override { plat::io::setWriteFaultHook(nullptr); }

  void writeList(const std::string& first, const std::string& last) {
    writeRes("puzzles/allpuzzles.txt", listText(first, last));
  }
  // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
  // on.
  void writeRes(const std::string& name, const std::string& text) {
    ASSERT_TRUE(plat::io::writeAtomic(res_.file(name), text));
  }
  // The number is padded to five digits, so 7 gives ruvud_00007.xml, the form in which the manager
  // names the files it looks for.
  void writePuzzle(int n, const std::string& answers = "HEAT,WAVE",
                   const std::string& letters = "H,E,A,T,W,A,V,E") {
    writeRes("puzzles/ruvud_" + qp::padLeadCharacters("0", 5, n) + ".xml", puzzleText(answers, letters));
  }
  void writePuzzles(int from, int to) {
    for (int n = from; n <= to; ++n) writePuzzle(n);
  }
  void removePuzzle(int n) {
    plat::io::removeFile(res_.file("puzzles/ruvud_" + qp::padLeadCharacters("0", 5, n) + ".xml"));
  }
  // A list of `last` levels with a playable file for each.
  void shipLevels(int last) {
    writeList("00001", qp::padLeadCharacters("0", 5, last));
    writePuzzles(1, last);
  }

  // Each call is a fresh start on the same two folders. The hooks write into the fixture's
  // members, so alerts_ and events_ gather over several managers until a test clears them. They
  // capture this, so a manager must not outlive the fixture.
  std::unique_ptr<ContentMgr> open(const std::string& version = "version1", bool reset = false) {
    ContentMgr::Hooks hooks;
    hooks.alert = [this](const std::string& title, const std::string& text) {
      alerts_.emplace_back(title, text);
    };
    hooks.logEvent = [this](const std::string& e) { events_.push_back(e); };
    hooks.displayAds = [this] { return displayAds_; };
    hooks.osVersion = "11";
    return std::make_unique<ContentMgr>(version, reset, plat::io::Folders(docs_.path(), res_.path()),
                                        constants_, rng_, hooks);
  }

  // An absent file reads as "<missing>", which keeps it apart from an empty one; the empty store
  // is a case of its own in the tests of spoiled files.
  std::string doc(const std::string& name) const {
    return plat::io::readText(docs_.file(name)).value_or("<missing>");
  }
  bool hasDoc(const std::string& name) const { return plat::io::exists(docs_.file(name)); }
  void writeDoc(const std::string& name, const std::string& text) {
    ASSERT_TRUE(plat::io::writeAtomic(docs_.file(name), text));
  }
  // A record that is absent or does not parse gives a null value instead of an error, so
  // is_object() on the result tells whether a sound record was written.
  plat::json::Json recordJson() const { return plat::json::parse(doc(kRecord)).value_or(plat::json::Json()); }
  // Writes a counter with the members given (nothing for a member left out).
  void writeCounter(std::optional<int> numgames, std::optional<int> fastest, std::optional<int> highest,
                    std::optional<int> alltime) {
    // Members left out are absent from the object, not null or empty, so the fallback for each can
    // be tested by itself.
    plat::json::Json j = plat::json::Json::object();
    if (numgames) j["numgames"] = qp::compileNumGameString(*numgames, rng_);
    // The coins have a coding of their own; the three counts of levels share the other one.
    if (fastest) j["fastest"] = qp::compileFastestString(*fastest, rng_);
    if (highest) j["highest"] = qp::compileNumGameString(*highest, rng_);
    if (alltime) j["alltimepuzzles"] = qp::compileNumGameString(*alltime, rng_);
    writeDoc(kCounter, plat::json::dump(j));
  }

  qptest::TempDir docs_, res_;
  // The generator starts from a fixed value, so a run can be repeated. Each coding draws from it
  // and moves it on, so the same number still gets different texts within a test.
  plat::Random rng_{7};
  qp::ConstantsHolder constants_ = makeConstants(PlatformKind::Android);
  std::vector<std::pair<std::string, std::string>> alerts_;
  std::vector<std::string> events_;
  // Read when the hook is called, so a test can change it under a living manager. True appears as
  // "A" in the progress code, false as "B".
  bool displayAds_ = true;
};

// ---------------------------------------------------------------- start-up and the level record

TEST_F(Content, FirstStartBuildsTheRecordAndOffersTheFirstPuzzle) {
  shipLevels(5);
  auto cm = open();
  // A new record stands at "00000", one before the first level, which makes level 1 the next
  // puzzle. The two bounds of the list are spread out into one five-digit text per level.
  EXPECT_EQ(cm->levelRecord().lastplayed, "00000");
  EXPECT_EQ(cm->levelRecord().allfilesarray,
            (std::vector<std::string>{"00001", "00002", "00003", "00004", "00005"}));
  EXPECT_EQ(cm->firstlastarray(), (qp::FirstLastArray{"00001", "00005"}));
  EXPECT_TRUE(hasDoc(kRecord));
  // The copy repeats the shipped list as text. A later start takes its bounds from here when the
  // list itself is gone.
  EXPECT_EQ(doc(kCopy), listText("00001", "00005"));
  EXPECT_TRUE(alerts_.empty());

  const PuzzleInfo p = cm->returnNextPuzzleData("main");
  EXPECT_EQ(p.numberstring, "00001");
  EXPECT_EQ(p.shortfilename, "ruvud_00001.xml");
  EXPECT_EQ(p.filename, "puzzles/ruvud_00001.xml");
  EXPECT_EQ(p.indirectory, "resource");
  EXPECT_EQ(p.lastlevelplayed, std::optional<std::string>("00000"));
  EXPECT_EQ(p.levelnumber, 1);
  EXPECT_EQ(p.qtylevels, 5);
  EXPECT_EQ(p.completedlevels, std::optional<int>(0));
  // Level 1 of 5 carries neither mark: the flags are for the last level and the one before it,
  // here 5 and 4.
  EXPECT_FALSE(p.verylastfilethistype);
  EXPECT_FALSE(p.secondlastfilethistype);
  // Asking read the counter, which a first start writes with its defaults.
  EXPECT_TRUE(hasDoc(kCounter));
  auto load = cm->loadPuzzle(p);
  ASSERT_TRUE(load) << load.reason;
  EXPECT_EQ(load.puzzle->AnswerArray, (std::vector<std::string>{"HEAT", "WAVE"}));
}

TEST_F(Content, AnUpdateThatGrowsTheListAnnouncesTheNewPuzzlesAndContinuesAfterTheCount) {
  shipLevels(5);
  {
    auto cm = open();
    for (const char* l : {"00001", "00002", "00003"}) ASSERT_TRUE(cm->recordLevelCompleted("main", l));
    ASSERT_TRUE(cm->newSkippedPuzzle(2));
  }
  writeList("00001", "00008");
  writePuzzles(6, 8);
  // Cleared so that the 3 below can only come from the second start: 8 levels now, less the 5 of
  // the earlier list.
  constants_.newPuzzlesThisSession = 0;
  auto cm = open();
  EXPECT_EQ(constants_.newPuzzlesThisSession, 3);
  EXPECT_EQ(doc(kCopy), listText("00001", "00008"));
  // The record is built anew for the longer list: the played levels are emptied and lastplayed
  // goes back to "00000". The count of 3 lives in the counter, a separate file, and so survives.
  EXPECT_EQ(cm->levelRecord().allfilesarray.size(), 8u);
  EXPECT_TRUE(cm->levelRecord().levelsplayedarray.empty());
  // The skipped puzzle is still in the list: it stays skipped (its numbered save is still its own).
  EXPECT_EQ(cm->returnSkippedPuzzles(), (std::vector<int>{2}));
  EXPECT_EQ(recordJson()["skippedpuzzles"], plat::json::Json::parse("[2]"));
  EXPECT_EQ(cm->levelRecord().lastplayed, "00000");
  // The counter survives the rebuild: the next puzzle is the one after the completed count.
  EXPECT_EQ(cm->returnMainLevelsCompleted().completedlevels, 3);
  const PuzzleInfo p = cm->returnNextPuzzleData("main");
  EXPECT_EQ(p.numberstring, "00004");
  EXPECT_EQ(p.lastlevelplayed, std::optional<std::string>("00003"));
  EXPECT_EQ(p.qtylevels, 8);
  EXPECT_EQ(cm->levelRecord().lastplayed, "00003");  // taken from the count, in memory
}

TEST_F(Content, AnUpdateThatShrinksTheListAnnouncesNothing) {
  shipLevels(8);
  { open(); }
  writeList("00001", "00005");
  constants_.newPuzzlesThisSession = 0;
  auto cm = open();
  // 5 less 8 would be -3. The number of new puzzles has to stay at 0, while the record and the
  // copy still take over the shorter list.
  EXPECT_EQ(constants_.newPuzzlesThisSession, 0);
  EXPECT_EQ(doc(kCopy), listText("00001", "00005"));
  EXPECT_EQ(cm->levelRecord().last, "00005");
  EXPECT_EQ(cm->levelRecord().allfilesarray.size(), 5u);
}

TEST_F(Content, AnUnchangedListKeepsTheStoredRecord) {
  shipLevels(5);
  {
    auto cm = open();
    // Completing level 2 without level 1 tells two sources apart: the count is 1 but lastplayed is
    // "00002". The next puzzle is 3, so with an unchanged list it follows lastplayed and not the
    // count.
    ASSERT_TRUE(cm->recordLevelCompleted("main", "00002"));
    ASSERT_TRUE(cm->newSkippedPuzzle(4));
  }
  auto cm = open();
  EXPECT_EQ(cm->levelRecord().lastplayed, "00002");
  EXPECT_EQ(cm->levelRecord().levelsplayedarray, (std::vector<std::string>{"00002"}));
  EXPECT_EQ(cm->returnSkippedPuzzles(), (std::vector<int>{4}));
  EXPECT_EQ(cm->returnNextPuzzleData("main").numberstring, "00003");
}

// Progress of three solved levels and 150 coins, then the record or the counter spoiled: the
// progress is kept or rebuilt, never reset, and the damaged file is kept beside.
struct SpoiledCase {
  const char* what;
  // Written over the whole file, then compared unchanged with what is kept beside it.
  std::string text;
  bool damaged;  // kept beside as NAME.damaged (else rebuilt in place)
};
// The cases run from texts that do not parse, through JSON of the wrong shape or member types, to
// a record of another manager version, which is set aside although it parses. The last one puts 5
// << 20, that is 5,242,880, spaces before "{}".
std::vector<SpoiledCase> spoiledRecords() {
  return {
      {"empty", "", true},
      {"truncated", "{\"fileprefix\":\"ruvud_\",\"first\":\"00001\",\"last\":\"000", true},
      {"wrong shape", "[1,2]", true},
      {"not json", "not json", true},
      {"wrong types", "{\"first\":1,\"last\":\"00005\",\"lastplayed\":3,\"managerVersion\":\"version1\"}",
       true},
      {"another version", "{\"managerVersion\":\"version0\",\"first\":\"00001\",\"last\":\"00005\"}", true},
      {"huge", std::string(5u << 20, ' ') + "{}", true}};
}

TEST_F(Content, ASpoiledRecordIsKeptBesideAndRebuiltFromTheCounter) {
  for (const SpoiledCase& c : spoiledRecords()) {
    SCOPED_TRACE(c.what);
    // The report of damaged stores belongs to the run and not to a manager. Without this reset the
    // expected size of 1 would also count the damage of earlier cases.
    qp::stores::resetRun();
    for (const auto& e : std::filesystem::directory_iterator(docs_.path()))
      std::filesystem::remove_all(e.path());
    shipLevels(5);
    {
      auto cm = open();
      for (const char* l : {"00001", "00002", "00003"}) ASSERT_TRUE(cm->recordLevelCompleted("main", l));
      // Adds 0 levels and 100 coins. The balance then differs from the initial one, so a counter
      // that was reset by mistake would show at once.
      ASSERT_TRUE(cm->incrementMainLevelsCompleted(0, 100));
    }
    const std::string counter = doc(kCounter);
    writeDoc(kRecord, c.text);
    auto cm = open();
    // The tuple gives completed levels, coins, quantity of levels and the all-time count: 3
    // solved, 50 + 100 coins, 5 levels in the list, 3 for all time.
    EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{3, kInitialCoins + 100, 5, 3}));
    EXPECT_EQ(doc(kCounter), counter) << "the counter is not touched";
    EXPECT_EQ(cm->levelRecord().managerVersion, "version1");
    EXPECT_EQ(cm->returnNextPuzzleData("main").numberstring, "00004") << "the next puzzle follows the count";
    ASSERT_TRUE(recordJson().is_object()) << "a sound record was written";
    EXPECT_EQ(doc(std::string(kRecord) + ".damaged"), c.text);
    EXPECT_EQ(qp::stores::report().damaged.size(), 1u) << "the start tells the player";
    plat::io::removeFile(docs_.file(std::string(kRecord) + ".damaged"));
  }
}

TEST_F(Content, ASpoiledCounterIsKeptBesideAndRebuiltFromWhatStillReads) {
  shipLevels(5);
  const std::string three = qp::compileNumGameString(3, rng_);
  // "abcdef" has the letters and the length of the coin form, so it reads as some amount. The
  // amount is worked out by the same function instead of being written here; -1 would mean that
  // the text no longer reads.
  const int coinsOfAbcdef = int(qp::stripFastestString("abcdef").value_or(-1));
  struct Case {
    std::string text;
    ProgressTuple expected;
  };
  // Levels and coins are recovered separately. A level count that cannot be read is taken from the
  // record, which holds three solved levels, while a readable count of 2 wins over the record's 3.
  // Coins that cannot be read become the initial 50, and readable ones stay even when the levels
  // beside them are lost.
  const std::vector<Case> cases = {
      {"", {3, kInitialCoins, 5, 3}},
      {"{\"numgames\":\"" + three.substr(0, 3), {3, kInitialCoins, 5, 3}},  // truncated
      {"[]", {3, kInitialCoins, 5, 3}},
      {"{\"numgames\":\"" + three + "\"}", {3, kInitialCoins, 5, 3}},  // no coins
      {"{\"numgames\":\"" + qp::compileNumGameString(2, rng_) + "\"}", {2, kInitialCoins, 5, 3}},
      {"{\"fastest\":\"abcdef\"}", {3, coinsOfAbcdef, 5, 3}},                 // no levels
      {"{\"numgames\":5,\"fastest\":\"abcdef\"}", {3, coinsOfAbcdef, 5, 3}},  // a number, not a text
      {"{\"numgames\":\"" + std::string(41, 'z') + "\",\"fastest\":\"abcdef\"}", {3, coinsOfAbcdef, 5, 3}},
      {std::string(5u << 20, ' '), {3, kInitialCoins, 5, 3}},  // huge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    auto cm = open();
    for (const char* l : {"00001", "00002", "00003"}) ASSERT_TRUE(cm->recordLevelCompleted("main", l));
    // The manager of the earlier run is closed before its counter is spoiled, so none is alive
    // beside the changed file.
    cm.reset();
    qp::stores::resetRun();
    writeDoc(kCounter, c.text);
    cm = open();
    EXPECT_EQ(cm->returnMainLevelsCompleted(), c.expected);
    EXPECT_EQ(doc(std::string(kCounter) + ".damaged"), c.text);
    EXPECT_EQ(qp::stores::report().damaged.size(), 1u);
    cm.reset();
    // Another start has to read the same values from the file the last one rewrote, not recover
    // them a second time from damage.
    EXPECT_EQ(open()->returnMainLevelsCompleted(), c.expected) << "rewritten whole";
    for (const auto& e : std::filesystem::directory_iterator(docs_.path()))
      std::filesystem::remove_all(e.path());
  }
}

// A record or counter that is there but cannot be read: never written over or deleted, the run
// plays on in memory, the player is told.
TEST_F(Content, AnUnreadableRecordOrCounterIsNeverWrittenOver) {
  shipLevels(5);
  {
    auto cm = open();
    for (const char* l : {"00001", "00002", "00003"}) ASSERT_TRUE(cm->recordLevelCompleted("main", l));
    ASSERT_TRUE(cm->incrementMainLevelsCompleted(0, 100));
  }
  const std::string record = doc(kRecord), counter = doc(kCounter);
  // Opens the manager on the spoiled folder, solves the next puzzle, and checks the files.
  // With the counter unreadable its coins are unknown: the run shows the initial balance.
  auto playOn = [&](const char* spoiled) -> int {
    qp::stores::resetRun();
    const int coins = std::string(spoiled) == kCounter ? kInitialCoins : kInitialCoins + 100;
    auto cm = open();
    // Steps are told apart by number instead of by EXPECT, because the same check also runs
    // through runUnprivileged, which hands back just an int. 0 means that each step held.
    if (cm->returnMainLevelsCompleted() != ProgressTuple{3, coins, 5, 3}) return 10;
    if (cm->returnNextPuzzleData("main").numberstring != "00004") return 11;
    // One solve is due in both stores: the level in the record, the count and 2 coins in the
    // counter. In memory the run moves on to 4 levels and coins + 2, yet the readable store must
    // stay unchanged on disk as well, or the two would disagree at the next start.
    if (!cm->recordLevelSolved("00004", 2)) return 12;
    if (cm->returnMainLevelsCompleted() != ProgressTuple{4, coins + 2, 5, 4}) return 13;
    if (qp::stores::report().unreadable.size() != 1) return 14;
    // Neither store was saved over: they stay in step for a later start that can read both.
    if (std::string(spoiled) != kRecord && doc(kRecord) != record) return 15;
    if (std::string(spoiled) != kCounter && doc(kCounter) != counter) return 16;
    return 0;
  };
  for (const char* name : {kRecord, kCounter}) {
    SCOPED_TRACE(name);
    const std::string path = docs_.file(name);
    // A folder in the file's place.
    ASSERT_TRUE(plat::io::removeFile(path));
    ASSERT_TRUE(plat::io::makeDirs(path));
    EXPECT_EQ(playOn(name), 0);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // This removes an empty folder only and throws for any other, so a file that the run had put
    // inside would fail the test too.
    std::filesystem::remove(path);
    // No permission.
    writeDoc(name, std::string(name) == std::string(kRecord) ? record : counter);
    ::chmod(path.c_str(), 0000);
    // The process without privileges must still get into the folders, so that the mode 0000 of the
    // one store is what stops it. Permission bits do not hold back root, hence the change of user.
    qptest::openToEveryone(docs_.path());
    ::chmod(res_.path().c_str(), 0755);
    const int code = qptest::runUnprivileged([&] { return playOn(name); });
    ::chmod(path.c_str(), 0644);
    // Where the user cannot be changed, the case is named in the output and passed over; the
    // folder case above has been checked by then, and the stores are still compared below.
    if (code == qptest::kCannotDropPrivileges) {
      std::cout << "[ SKIPPED  ] no-permission case: cannot switch to an unprivileged uid here\n";
    } else {
      EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(doc(kRecord), record);
    EXPECT_EQ(doc(kCounter), counter);
  }
}

TEST_F(Content, StoredSkipEntriesOutsideTheListOrRepeatedAreDropped) {
  shipLevels(5);
  { open(); }
  auto j = recordJson();
  // The second 4 is a repeat and 99 lies beyond five levels, so both go. Of the remaining 4, 2, 3
  // and 5 the first three are kept, as the list has room for three; their order is the stored one.
  j["skippedpuzzles"] = {4, 4, 99, 2, 3, 5};
  writeDoc(kRecord, plat::json::dump(j));
  EXPECT_EQ(open()->returnSkippedPuzzles(), (std::vector<int>{4, 2, 3}));
  j.erase("skippedpuzzles");
  writeDoc(kRecord, plat::json::dump(j));
  EXPECT_TRUE(open()->returnSkippedPuzzles().empty());
  // A text in place of the array counts as no list, the same as the missing member above.
  j["skippedpuzzles"] = "4";
  writeDoc(kRecord, plat::json::dump(j));
  EXPECT_TRUE(open()->returnSkippedPuzzles().empty());
}

TEST_F(Content, AListThatYieldsNoBoundsAlertsAndFallsBack) {
  // "1" and "5" are not five digits long, "00005" to "00001" runs backwards, "00000" lies before
  // the first level, and in the last case the bounds are JSON numbers instead of texts. Each has
  // to be refused as a whole, with no use made of a bound that would read by itself.
  for (const std::string& list :
       {std::string(""), std::string("{}"), std::string("{\"main_first\":\"00001\"}"), listText("1", "5"),
        listText("00005", "00001"), listText("00000", "00004"),
        std::string("{\"main_first\":1,\"main_last\":5}")}) {
    SCOPED_TRACE(list);
    alerts_.clear();
    // Without this the record written in the previous round would still be there for the next
    // start.
    plat::io::removeFile(docs_.file(kRecord));
    writeRes("puzzles/allpuzzles.txt", list);
    auto cm = open();
    ASSERT_FALSE(alerts_.empty());
    EXPECT_EQ(alerts_[0].first, "There is a problem!");
    EXPECT_EQ(alerts_[0].second,
              "The game cannot read an important text file, allpuzzles.txt, so it will not work properly.\n"
              "We are sorry this is the case.\n\nYou may need to reinstall this app. ");
    // The fallback range runs from 1 to 401 with both ends included, hence 401 entries, although
    // only the list file was shipped and no puzzles.
    EXPECT_EQ(cm->levelRecord().first, "00001");
    EXPECT_EQ(cm->levelRecord().last, "00401");
    EXPECT_EQ(cm->levelRecord().allfilesarray.size(), 401u);
  }
}

TEST_F(Content, AMissingListKeepsTheCounterAndTheCopysBounds) {
  shipLevels(5);
  {
    auto cm = open();
    ASSERT_TRUE(cm->recordLevelCompleted("main", "00001"));
    ASSERT_TRUE(cm->recordLevelCompleted("main", "00002"));
  }
  plat::io::removeFile(res_.file("puzzles/allpuzzles.txt"));
  auto cm = open();
  // The player is alerted even though the copy still supplies the bounds, since the shipped list
  // itself could not be read.
  EXPECT_FALSE(alerts_.empty());
  EXPECT_EQ(cm->levelRecord().last, "00005");  // from the copy
  EXPECT_EQ(cm->returnMainLevelsCompleted().completedlevels, 2);
  EXPECT_EQ(cm->returnNextPuzzleData("main").numberstring, "00003");
}

TEST_F(Content, TheResetFlagDeletesTheStoresFirst) {
  shipLevels(5);
  {
    auto cm = open();
    ASSERT_TRUE(cm->recordLevelCompleted("main", "00003"));
  }
  // The copy is made to end at 3 while the shipped list ends at 5. A last level of "00005" then
  // shows that the bounds come from the shipped list and not from a store that was left standing.
  writeDoc(kCopy, listText("00001", "00003"));
  auto cm = open("version1", true);
  EXPECT_EQ(cm->levelRecord().lastplayed, "00000");
  EXPECT_EQ(cm->levelRecord().last, "00005");
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{0, kInitialCoins, 5, 0}));
}

// ---------------------------------------------------------------- next puzzle

TEST_F(Content, MissingOrUnplayablePuzzleFilesArePassedOver) {
  shipLevels(5);
  removePuzzle(2);
  // The file is there, but the gap between the two commas is an empty answer. The search must
  // therefore read a puzzle before offering it; finding the file is not enough.
  writePuzzle(3, "HEAT,,WAVE");
  auto cm = open();
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00001"));
  const PuzzleInfo p = cm->returnNextPuzzleData("main");
  EXPECT_EQ(p.numberstring, "00004");
  EXPECT_EQ(p.levelnumber, 4);
  EXPECT_EQ(p.indirectory, "resource");
  EXPECT_EQ(p.lastlevelplayed, std::optional<std::string>("00003"));  // the last entry missed
  EXPECT_TRUE(p.secondlastfilethistype);
  EXPECT_FALSE(p.verylastfilethistype);
}

TEST_F(Content, NoPlayableFileAtAllGivesBad) {
  writeList("00001", "00003");
  // Level 2 has a file whose letters do not spell HEAT; levels 1 and 3 have none. The search has
  // to give up after one round through the list and say BAD, not go on looking.
  writePuzzle(2, "HEAT", "W,A,V,E");
  auto cm = open();
  const PuzzleInfo p = cm->returnNextPuzzleData("main");
  EXPECT_EQ(p.indirectory, "BAD");
  EXPECT_EQ(p.qtylevels, 3);
  const auto load = cm->loadPuzzle(p);
  EXPECT_FALSE(load);
  EXPECT_FALSE(load.reason.empty());
}

TEST_F(Content, TheSearchWrapsAfterTheLastAndMarksTheLastTwo) {
  shipLevels(3);
  auto cm = open();
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00001"));
  // In a list of three, level 2 is the last but one and level 3 the last, so the two flags change
  // over between the calls.
  PuzzleInfo p = cm->returnNextPuzzleData("main");
  EXPECT_EQ(p.numberstring, "00002");
  EXPECT_TRUE(p.secondlastfilethistype);
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00002"));
  p = cm->returnNextPuzzleData("main");
  EXPECT_EQ(p.numberstring, "00003");
  EXPECT_TRUE(p.verylastfilethistype);
  EXPECT_FALSE(p.secondlastfilethistype);
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00003"));
  // Nothing follows level 3 of 3, so the search goes round to level 1, while completedlevels keeps
  // its 3.
  p = cm->returnNextPuzzleData("main");
  EXPECT_EQ(p.numberstring, "00001");
  EXPECT_EQ(p.levelnumber, 1);
  EXPECT_EQ(p.completedlevels, std::optional<int>(3));
}

TEST_F(Content, ALastPlayedLevelOutsideTheListGivesTheFirst) {
  shipLevels(3);
  { open(); }
  writeCounter(10, 5, 3, 10);  // a count beyond a list that shrank, lastplayed "00000"
  auto cm = open();
  EXPECT_EQ(cm->returnNextPuzzleData("main").numberstring, "00001");
  // "main" is the only kind of list used with success here; another name gives a record marked
  // BAD, not a puzzle.
  EXPECT_EQ(cm->returnNextPuzzleData("other").indirectory, "BAD");
  // Recording takes level 77 although the list ends at 3. The next search does not find "00077"
  // among the levels and begins with the first one.
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00077"));
  EXPECT_EQ(cm->returnNextPuzzleData("main").numberstring, "00001");
}

TEST_F(Content, OnlyTheResourcesAreSearchedAndRead) {
  shipLevels(3);
  // A puzzle file in the documents folder is nobody's: it neither stands in for a missing
  // resource nor replaces one that is there.
  removePuzzle(1);
  writeDoc("ruvud_00001.xml", puzzleText("COLD,SNAP", "C,O,L,D,S,N,A,P"));
  writeDoc("ruvud_00002.xml", puzzleText("COLD,SNAP", "C,O,L,D,S,N,A,P"));
  auto cm = open();
  const PuzzleInfo p = cm->returnNextPuzzleData("main");
  EXPECT_EQ(p.numberstring, "00002");
  EXPECT_EQ(p.filename, "puzzles/ruvud_00002.xml");
  auto load = cm->loadPuzzle(p);
  ASSERT_TRUE(load);
  // The documents folder holds COLD,SNAP under the same file name, so HEAT,WAVE proves which of
  // the two was read.
  EXPECT_EQ(load.puzzle->Answers, "HEAT,WAVE");
}

TEST_F(Content, InfoRecordsByNumberAndForTheTutorial) {
  shipLevels(5);
  auto cm = open();
  // Level 3 is recorded alone, which leaves a count of 1 beside a last played level of "00003".
  // The two values cannot be mixed up in the checks below.
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00003"));
  PuzzleInfo p = cm->getDataThisLevelNum("main", 4);
  EXPECT_EQ(p.numberstring, "00004");
  EXPECT_EQ(p.filename, "puzzles/ruvud_00004.xml");
  EXPECT_EQ(p.indirectory, "resource");
  EXPECT_EQ(p.levelnumber, 4);
  EXPECT_TRUE(p.secondlastfilethistype);
  // A lookup by number leaves lastlevelplayed empty. The tutorial's record does the reverse: it
  // has lastlevelplayed but no completedlevels.
  EXPECT_FALSE(p.lastlevelplayed.has_value());
  EXPECT_EQ(p.completedlevels, std::optional<int>(1));
  EXPECT_TRUE(cm->getDataThisLevelNum("main", 5).verylastfilethistype);
  // Below the first level, one past the last, negative, and a number with more than five digits:
  // each gives a BAD record, which loadPuzzle then refuses.
  for (int outside : {0, 6, -3, 1000000}) {
    SCOPED_TRACE(outside);
    p = cm->getDataThisLevelNum("main", outside);
    EXPECT_EQ(p.indirectory, "BAD");
    EXPECT_FALSE(cm->loadPuzzle(p));
  }
  p = cm->returnTutorialInfo();
  EXPECT_EQ(p.numberstring, "00001");
  EXPECT_EQ(p.filename, "puzzles/ruvud_00001.xml");
  EXPECT_EQ(p.lastlevelplayed, std::optional<std::string>("00003"));
  // The tutorial plays the file of puzzle 1 but carries the number of the last played level, so
  // levelnumber and numberstring differ here on purpose.
  EXPECT_EQ(p.levelnumber, 3);
  EXPECT_FALSE(p.completedlevels.has_value());
  EXPECT_TRUE(cm->loadPuzzle(p));
}

TEST_F(Content, LoadPuzzleRefusesWhatCannotBePlayed) {
  shipLevels(5);
  writePuzzle(2, "HEAT,,WAVE");
  // The puzzle element is never closed, so this is not a well-formed file, unlike level 2, which
  // parses but has an empty answer.
  writeRes("puzzles/ruvud_00003.xml", "<puzzle><Answers v=\"HEAT\"/>");
  removePuzzle(4);
  auto cm = open();
  struct Case {
    PuzzleInfo info;
    const char* reason;
  };
  PuzzleInfo bad = cm->getDataThisLevelNum("main", 1);
  bad.indirectory = "BAD";
  PuzzleInfo climbing = cm->getDataThisLevelNum("main", 1);
  // The file behind the info record is sound; only the name is changed. The reason must speak of
  // the name, not of a file that cannot be opened, so a path that climbs out with ".." is told
  // apart from a missing puzzle.
  climbing.filename = "../ruvud_00001.xml";
  const std::vector<Case> cases = {
      {bad, "no puzzle file"},
      {cm->getDataThisLevelNum("main", 2), "empty answer"},
      {cm->getDataThisLevelNum("main", 3), "not a puzzle file"},
      {cm->getDataThisLevelNum("main", 4), "cannot open"},
      {climbing, "not a resource name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const auto load = cm->loadPuzzle(c.info);
    EXPECT_FALSE(load.puzzle.has_value());
    // Only a part of the reason is matched, so its text may say more, but these words have to stay
    // in it.
    EXPECT_NE(load.reason.find(c.reason), std::string::npos) << load.reason;
  }
}

// ---------------------------------------------------------------- recording a level

TEST_F(Content, RecordingLogsTheMilestoneOnceButCountsEveryTime) {
  shipLevels(3);
  auto cm = open();
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00010"));
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00010"));
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00011"));
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00100"));
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00000"));
  // The event name carries the last four of the five digits. Five calls give three events, since
  // 11 is no milestone and the second "00010" is not logged again. levelsplayedarray likewise
  // lists 10 once, while both counts below reach 5.
  EXPECT_EQ(events_, (std::vector<std::string>{"Played_0010", "Played_0100", "Played_0000"}));
  EXPECT_EQ(cm->levelRecord().levelsplayedarray,
            (std::vector<std::string>{"00010", "00011", "00100", "00000"}));
  const ProgressTuple t = cm->returnMainLevelsCompleted();
  EXPECT_EQ(t.completedlevels, 5);
  EXPECT_EQ(t.alltimepuzzles, 5);
  EXPECT_EQ(recordJson()["lastplayed"], "00000");
  plat::log::Capture log;
  // "12" is not five digits long and "other" is not a known list. Both are refused with a log line
  // and add nothing to the count.
  EXPECT_FALSE(cm->recordLevelCompleted("main", "12"));
  EXPECT_FALSE(cm->recordLevelCompleted("other", "00001"));
  EXPECT_TRUE(log.contains("PROBLEM"));
  EXPECT_EQ(cm->returnMainLevelsCompleted().completedlevels, 5);
}

TEST_F(Content, FailedWritesAreReportedNotHidden) {
  shipLevels(3);
  auto cm = open();
  ASSERT_TRUE(cm->writeMainLevelCounter(1, 20));
  const std::string before = doc(kCounter), record = doc(kRecord);
  // The hook refuses from the first chunk on, so none of the five calls below can store anything.
  // Each must answer false, and the files must keep their old texts whole.
  plat::io::setWriteFaultHook([](std::size_t) { return false; });
  EXPECT_FALSE(cm->writeMainLevelCounter(2, 10));
  EXPECT_FALSE(cm->incrementMainLevelsCompleted(0, 5));
  EXPECT_FALSE(cm->recordLevelCompleted("main", "00001"));
  EXPECT_FALSE(cm->resetFastest());
  EXPECT_FALSE(cm->writeTextFileNewFastest(5));
  plat::io::setWriteFaultHook(nullptr);
  EXPECT_EQ(doc(kCounter), before);
  EXPECT_EQ(doc(kRecord), record);
  EXPECT_FALSE(hasDoc(kAward));
  // The failures leave nothing behind that blocks later writes: the call that was refused above
  // succeeds once the hook is gone.
  EXPECT_TRUE(cm->writeMainLevelCounter(2, 10));
  EXPECT_EQ(cm->returnMainLevelsCompleted().completedlevels, 2);
}

// ---------------------------------------------------------------- progress counter

TEST_F(Content, NoCounterGivesTheDefaultsAndWritesThem) {
  shipLevels(5);
  auto cm = open();
  // The counter is deleted under an open manager. The next read answers with the defaults and
  // writes the file again, which the fresh manager below then reads.
  plat::io::removeFile(docs_.file(kCounter));
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{0, kInitialCoins, 5, 0}));
  ASSERT_TRUE(hasDoc(kCounter));
  EXPECT_EQ(open()->returnMainLevelsCompleted(), (ProgressTuple{0, kInitialCoins, 5, 0}));
}

TEST_F(Content, TheCounterTextChangesButItsNumbersDoNot) {
  shipLevels(5);
  auto cm = open();
  ASSERT_TRUE(cm->writeMainLevelCounter(123, 4567));
  const std::string first = doc(kCounter);
  ASSERT_TRUE(cm->writeMainLevelCounter(123, 4567));
  const std::string second = doc(kCounter);
  // The coding draws on the generator, so equal numbers give different texts. A changed counter
  // file is therefore no sign of changed progress, and tests must compare the numbers.
  EXPECT_NE(first, second);
  const ProgressTuple t = cm->returnMainLevelsCompleted();
  EXPECT_EQ(t.completedlevels, 123);
  EXPECT_EQ(t.coins, 4567);
  EXPECT_EQ(t.qtylevels, 5);
  // Nothing of the numbers shows in the file.
  EXPECT_EQ(second.find("123"), std::string::npos);
  EXPECT_EQ(second.find("4567"), std::string::npos);
  auto j = plat::json::parse(second).value();
  for (const char* key : {"numgames", "fastest", "highest", "alltimepuzzles"})
    EXPECT_TRUE(j[key].is_string()) << key;
  EXPECT_EQ(qp::stripNumGameString(j["numgames"].get<std::string>()), std::optional<std::int64_t>(123));
  EXPECT_EQ(qp::stripFastestString(j["fastest"].get<std::string>()), std::optional<std::int64_t>(4567));
}

TEST_F(Content, CodingFormsRoundTripAndRefuseWhatIsNotTheirs) {
  // 0 is the smallest value; 25 and 26, and 675 and 676, lie on either side of 26 and 26 * 26.
  for (std::int64_t n : {0LL, 25LL, 26LL, 675LL, 676LL, 123456LL, 999999999LL}) {
    const std::string inter = qp::compileNumGameString(n, rng_), coin = qp::compileFastestString(n, rng_);
    // With n letters from ntoc the count form has 1 + 2n and the coin form 4 + n: two letters give
    // 5 and 6. The length of the count form is thus odd.
    EXPECT_EQ(inter.size(), 1 + 2 * qp::ntoc(n).size());
    EXPECT_EQ(coin.size(), 4 + qp::ntoc(n).size());
    EXPECT_EQ(qp::stripNumGameString(inter), std::optional<std::int64_t>(n));
    EXPECT_EQ(qp::stripFastestString(coin), std::optional<std::int64_t>(n));
  }
  // "", "ab" and "abcd" have an even length, which the count form cannot have. The next ones hold
  // a capital, a digit, a sign or a space, and the last has proper letters but too many of them.
  for (const char* bad : {"", "ab", "abcd", "aBc", "a1c", "-5", "abc def", "aaaaaaaaaaaaaaaaaaaaaaaaaaa"}) {
    EXPECT_FALSE(qp::stripNumGameString(bad).has_value()) << bad;
  }
  // The coin form needs four letters besides the number, so "abcd" leaves none for it. The last
  // text, 17 letters long, is refused for its length.
  for (const char* bad : {"", "abcd", "abcDe", "abc5e", "abcdefghijklmnopq"}) {
    EXPECT_FALSE(qp::stripFastestString(bad).has_value()) << bad;
  }
}

TEST_F(Content, CounterMembersThatAreMissingFallBack) {
  shipLevels(5);
  auto cm = open();
  writeCounter(7, 30, std::nullopt, std::nullopt);
  // Without "highest" the quantity falls back to the 5 levels of the list, and without
  // "alltimepuzzles" the all-time count falls back to the 7 completed levels.
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{7, 30, 5, 7}));
  EXPECT_EQ(cm->allTimePuzzlesPlayed(), 7);
  writeCounter(7, 30, 400, 90);
  // A stored highest of 400 is given back as it stands, although the list here has only 5 levels.
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{7, 30, 400, 90}));
}

TEST_F(Content, IncrementsCountLevelsAndSpendCoins) {
  shipLevels(5);
  auto cm = open();
  ASSERT_TRUE(cm->incrementMainLevelsCompleted(1, 0));
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{1, kInitialCoins, 5, 1}));
  // Coins are spent by adding a negative number: 50 - 30 leaves 20, and neither level count moves.
  ASSERT_TRUE(cm->incrementMainLevelsCompleted(0, -30));
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{1, kInitialCoins - 30, 5, 1}));
  ASSERT_TRUE(cm->incrementMainLevelsCompleted(2, 0));  // only exactly 1 counts for all time
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{3, kInitialCoins - 30, 5, 1}));
  // Coins stay between 0 and kMaxCounterValue: 20 - 1000 gives 0, and adding INT64_MAX to that
  // gives the maximum. Then INT64_MIN brings levels and coins back to 0. A sum that wrapped round
  // would land at the wrong end. The all-time count is not lowered with the levels.
  ASSERT_TRUE(cm->incrementMainLevelsCompleted(0, -1000));
  EXPECT_EQ(cm->returnMainLevelsCompleted().coins, 0);
  ASSERT_TRUE(cm->incrementMainLevelsCompleted(0, INT64_MAX));
  EXPECT_EQ(cm->returnMainLevelsCompleted().coins, ContentMgr::kMaxCounterValue);
  ASSERT_TRUE(cm->incrementMainLevelsCompleted(INT64_MIN, INT64_MIN));
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{0, 0, 5, 1}));
}

TEST(ContentCoins, CoinsPerLevelAtTheBoundaries) {
  const std::string three =
      "Congratulations!\nFrom here on, you will be earning 3 coins every time you solve a level.\nWell done!";
  const std::string four =
      "Special Level!\nThis level is the first where you will receive 4 coins for each level solved.\nNicely "
      "done!";
  const std::string five =
      "Congratulations!\nWhat an accomplishment. From here on, you will receive 5 coins for each level "
      "solved.\nGreat work!";
  struct Case {
    int level, coins;
    std::string alert;  // empty: none
  };
  // The alert belongs to the first level of a new rate: 50 pays 3 coins and says so, 51 pays 3 in
  // silence. The same holds for 250 and 750. Level 0 gets the lowest rate, and beyond 750 the rate
  // stays at 5.
  const std::vector<Case> cases = {{0, 2, ""},   {1, 2, ""},     {49, 2, ""},    {50, 3, three},
                                   {51, 3, ""},  {249, 3, ""},   {250, 4, four}, {251, 4, ""},
                                   {749, 4, ""}, {750, 5, five}, {751, 5, ""},   {100000, 5, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const qp::CoinReply r = ContentMgr::returnCoinsThisLevel(c.level);
    EXPECT_EQ(r.coins, c.coins);
    EXPECT_EQ(r.showalert, !c.alert.empty());
    EXPECT_EQ(r.alerttext.title, c.alert.empty() ? "" : "MORE COINS!");
    EXPECT_EQ(r.alerttext.text, c.alert);
  }
}

// ---------------------------------------------------------------- skip list

TEST_F(Content, TheSkipListHoldsAtMostThree) {
  shipLevels(9);
  auto cm = open();
  EXPECT_TRUE(cm->newSkippedPuzzle(4));
  EXPECT_TRUE(cm->newSkippedPuzzle(2, "main"));
  const std::string file = doc(kRecord);
  EXPECT_TRUE(cm->newSkippedPuzzle(4));  // already listed: true, nothing written
  EXPECT_EQ(doc(kRecord), file);
  EXPECT_TRUE(cm->newSkippedPuzzle(7));
  // A fourth puzzle is refused, and the three already listed keep the order in which they were
  // added.
  EXPECT_FALSE(cm->newSkippedPuzzle(8));
  EXPECT_EQ(cm->returnSkippedPuzzles(), (std::vector<int>{4, 2, 7}));
  EXPECT_EQ(cm->skippedPuzzleQuantity(), 3);
  EXPECT_TRUE(cm->returnWhetherThisInSkippedList(2));
  EXPECT_FALSE(cm->returnWhetherThisInSkippedList(8));
  EXPECT_EQ(recordJson()["skippedpuzzles"], plat::json::Json::parse("[4,2,7]"));

  EXPECT_TRUE(cm->removeSkippedPuzzle(2));
  EXPECT_FALSE(cm->removeSkippedPuzzle(2));
  // Taking out 2 has made room, so 8 goes in at the end. The next start reads 4, 7, 8 from the
  // record.
  EXPECT_TRUE(cm->newSkippedPuzzle(8));
  EXPECT_EQ(open()->returnSkippedPuzzles(), (std::vector<int>{4, 7, 8}));

  plat::log::Capture log;
  // An unknown list name is refused although puzzle 4 is listed under "main"; the list stays as it
  // was.
  EXPECT_FALSE(cm->removeSkippedPuzzle(4, "other"));
  EXPECT_FALSE(cm->newSkippedPuzzle(10));  // not a level of the list
  EXPECT_FALSE(cm->newSkippedPuzzle(0));
  EXPECT_TRUE(cm->returnSkippedPuzzles("other").empty());
  EXPECT_TRUE(log.contains("PROBLEM"));
  EXPECT_EQ(cm->returnSkippedPuzzles(), (std::vector<int>{4, 7, 8}));
}

// ---------------------------------------------------------------- a listed puzzle solved out of order

// Level 4 listed, 5 levels and 30 coins counted, then a counter with the mark given (raw JSON,
// nothing for none) and the coins readable or not; what a start makes of it.
TEST_F(Content, TheStartFinishesAPaidRemovalAndIgnoresAMarkThatNamesNone) {
  shipLevels(9);
  using plat::json::Json;
  // The mark uses the same coding as the count of levels, so a plain number or other text is not a
  // mark.
  const Json four = qp::compileNumGameString(4, rng_);
  struct Case {
    const char* name;
    std::optional<Json> mark;
    bool coinsRead;
    std::vector<int> listed;  // after the start
    bool counterKept;         // the start leaves the counter's text as it was
  };
  // A mark names a listed puzzle whose coins are already paid. When it reads as a level of the
  // list, the start acts on it and drops it: 4 leaves the skip list, while 6 is not listed, so
  // only the mark goes. Level 0, 99 of 9 levels and values that are not in the coding are ignored,
  // and the counter's text stays as it was.
  const std::vector<Case> cases = {
      {"older counter, no mark", std::nullopt, true, {4}, true},
      {"marked and listed", four, true, {}, false},
      {"marked, no longer listed", qp::compileNumGameString(6, rng_), true, {4}, false},
      {"a number, not a text", Json(4), true, {4}, true},
      {"not of the form", Json("ABC"), true, {4}, true},
      {"empty", Json(""), true, {4}, true},
      {"level 0", qp::compileNumGameString(0, rng_), true, {4}, true},
      {"beyond the list", qp::compileNumGameString(99, rng_), true, {4}, true},
      {"a list", Json::parse("[4]"), true, {4}, true},
      // Paid into a balance that is lost, the puzzle stays to be solved and paid again.
      {"marked, the coins lost", four, false, {4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : std::filesystem::directory_iterator(docs_.path()))
      std::filesystem::remove_all(e.path());
    qp::stores::resetRun();
    {
      auto cm = open();
      // One call sets 5 levels, 30 coins, an all-time count of 5 and a skip list of just 4, and
      // leaves no mark in the counter.
      ASSERT_TRUE(cm->syncFromOtherDevice("main", 5, 30, 5, "4"));
    }
    Json j = plat::json::parse(doc(kCounter)).value();
    if (c.mark) j["paidskipped"] = *c.mark;
    // "X" is not of the coin form. The 30 coins are lost, the initial 50 take their place, and the
    // counter is kept beside as damaged.
    if (!c.coinsRead) j["fastest"] = "X";
    writeDoc(kCounter, plat::json::dump(j));
    const std::string counter = doc(kCounter);

    auto cm = open();
    EXPECT_EQ(cm->returnSkippedPuzzles(), c.listed);
    EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{5, c.coinsRead ? 30 : kInitialCoins, 9, 5}));
    // The list is checked on disk as well as in memory, since a removal done only in memory would
    // come back at the next start.
    EXPECT_EQ(recordJson()["skippedpuzzles"], Json(c.listed));
    EXPECT_EQ(hasDoc(std::string(kCounter) + ".damaged"), !c.coinsRead) << "a mark alone damages nothing";
    if (c.counterKept)
      EXPECT_EQ(doc(kCounter), counter);
    else
      EXPECT_FALSE(plat::json::parse(doc(kCounter)).value().contains("paidskipped")) << "acted on, dropped";
    cm.reset();
    EXPECT_EQ(open()->returnSkippedPuzzles(), c.listed) << "and stays so";
  }
}

TEST_F(Content, ASkippedSolveIsPaidOnceWhicheverWriteFails) {
  shipLevels(9);
  using plat::json::Json;
  auto cm = open();
  ASSERT_TRUE(cm->syncFromOtherDevice("main", 5, 30, 5, "4,2"));
  // The mark sits in the counter beside the coins, so a single write stores the payment and the
  // mark together or neither of them.
  auto marked = [&] { return plat::json::parse(doc(kCounter)).value().contains("paidskipped"); };
  // Fails the n-th store write from now (1 the next), every chunk of it. The hook is copied for
  // each write, so the count lives here.
  int writes = 0;
  auto failWrite = [&writes](int n) {
    writes = 0;
    plat::io::setWriteFaultHook([&writes, n](std::size_t written) {
      // 0 bytes written means that a new write begins, so this counts writes and not chunks. With
      // n = 2 the first write passes whole and the second fails from its first chunk on.
      if (written == 0) ++writes;
      return writes != n;
    });
  };

  {
    plat::log::Capture log;
    EXPECT_FALSE(cm->recordSkippedSolved(3, 2)) << "not listed";
    EXPECT_TRUE(log.contains("PROBLEM"));
  }
  const std::string counter = doc(kCounter), record = doc(kRecord);
  failWrite(1);  // the counter's
  // The counter is written first. When that fails, nothing is paid and nothing is removed: 30
  // coins, and the list still 4, 2 in memory and on disk, so the puzzle can be solved again.
  EXPECT_FALSE(cm->recordSkippedSolved(4, 2));
  plat::io::setWriteFaultHook(nullptr);
  EXPECT_EQ(doc(kCounter), counter);
  EXPECT_EQ(doc(kRecord), record);
  EXPECT_EQ(cm->returnSkippedPuzzles(), (std::vector<int>{4, 2}));
  EXPECT_EQ(cm->returnMainLevelsCompleted().coins, 30);

  failWrite(2);  // the record's: the coins stand, and the mark with them
  // The solve counts as soon as the coins are stored: 30 + 2 = 32. In memory 4 is off the list,
  // while the record on disk still has it; the mark in the counter bridges that gap.
  EXPECT_TRUE(cm->recordSkippedSolved(4, 2));
  plat::io::setWriteFaultHook(nullptr);
  EXPECT_EQ(cm->returnMainLevelsCompleted().coins, 32);
  EXPECT_EQ(cm->returnSkippedPuzzles(), (std::vector<int>{2}));
  EXPECT_EQ(recordJson()["skippedpuzzles"], Json::parse("[4,2]"));
  EXPECT_TRUE(marked());
  // Other counter writes of the run carry the mark.
  ASSERT_TRUE(cm->incrementMainLevelsCompleted(0, 1));
  EXPECT_TRUE(marked());
  {
    // The next start finds the mark, takes 4 off the stored list and clears the mark. The coins
    // stay at 32 + 1 = 33, so the solve is not paid a second time.
    auto next = open();
    EXPECT_EQ(next->returnSkippedPuzzles(), (std::vector<int>{2}));
    EXPECT_EQ(next->returnMainLevelsCompleted().coins, 33);
    EXPECT_FALSE(marked());
  }

  // The whole solve of the other listed puzzle, then a mark left by a failed record write that
  // the store's adopted progress overrides.
  cm = open();
  // Both writes succeed here: 33 + 3 = 36 coins, an empty list on disk, and no mark left over.
  ASSERT_TRUE(cm->recordSkippedSolved(2, 3));
  EXPECT_TRUE(cm->returnSkippedPuzzles().empty());
  EXPECT_EQ(recordJson()["skippedpuzzles"], Json::array());
  EXPECT_EQ(cm->returnMainLevelsCompleted().coins, 36);
  EXPECT_FALSE(marked());
  ASSERT_TRUE(cm->syncFromOtherDevice("main", 5, 30, 5, "4"));
  failWrite(2);
  ASSERT_TRUE(cm->recordSkippedSolved(4, 2));
  plat::io::setWriteFaultHook(nullptr);
  ASSERT_TRUE(marked());
  // Progress taken from outside lists 4 again, so the old mark has to go with it. If it stayed,
  // the next start would take 4 off the list that was just adopted.
  ASSERT_TRUE(cm->syncFromOtherDevice("main", 5, 40, 5, "4"));
  EXPECT_FALSE(marked());
  EXPECT_EQ(open()->returnSkippedPuzzles(), (std::vector<int>{4}));
}

// ---------------------------------------------------------------- pending coin award

TEST_F(Content, APendingAwardIsCreditedOnce) {
  shipLevels(5);
  auto cm = open();
  ASSERT_TRUE(cm->writeTextFileNewFastest(25));
  EXPECT_EQ(doc(kAward), "25");
  // Crediting also deletes the award file. The second call therefore finds nothing, answers false,
  // and the balance stays at 50 + 25 = 75.
  EXPECT_TRUE(cm->readIncrementFastestFromFile());
  EXPECT_FALSE(hasDoc(kAward));
  EXPECT_EQ(cm->returnMainLevelsCompleted().coins, kInitialCoins + 25);
  EXPECT_FALSE(cm->readIncrementFastestFromFile());
  EXPECT_EQ(cm->returnMainLevelsCompleted().coins, kInitialCoins + 25);
  // The server's amount may come as text; the bounds are whole numbers 0..1,000,000.
  ASSERT_TRUE(cm->writeTextFileNewFastest(Value("40")));
  EXPECT_EQ(doc(kAward), "40");
  ASSERT_TRUE(cm->writeTextFileNewFastest(1000000));
  // A whole number given as a double is stored without a decimal point, as "0". A new award
  // replaces one that has not been credited yet; the two are not added up.
  ASSERT_TRUE(cm->writeTextFileNewFastest(0.0));
  EXPECT_EQ(doc(kAward), "0");
}

TEST_F(Content, AnAwardLeftByTheLastRunIsCreditedAtTheNextStart) {
  shipLevels(5);
  {
    auto cm = open();
    ASSERT_TRUE(cm->incrementMainLevelsCompleted(0, 10));
    ASSERT_TRUE(cm->writeTextFileNewFastest(Value("15")));
  }  // closed before the award's timer fired
  auto cm = open();
  EXPECT_TRUE(hasDoc(kAward));  // the manager alone credits nothing; start-up asks it to
  EXPECT_TRUE(cm->readIncrementFastestFromFile());
  // 10 coins earned in the last run and 15 from the award left in the file come to 25 above the
  // initial 50.
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{0, kInitialCoins + 25, 5, 0}));
  EXPECT_FALSE(open()->readIncrementFastestFromFile());
}

TEST_F(Content, AnAwardOutOfRangeIsRefused) {
  shipLevels(5);
  auto cm = open();
  // 1.5 is not whole, 1000001 is one past the upper bound, " 5" has a leading space, and a bool or
  // an empty value is no amount. None of them may leave a file behind for a later start to credit.
  for (const Value& v : {Value(-1), Value(1.5), Value(1000001), Value("abc"), Value(""), Value(" 5"),
                         Value(true), Value(), Value(1e300)}) {
    SCOPED_TRACE(v.toString());
    plat::log::Capture log;
    EXPECT_FALSE(cm->writeTextFileNewFastest(v));
    EXPECT_FALSE(hasDoc(kAward));
    EXPECT_TRUE(log.contains("PROBLEM"));
  }
  // The stored text must be digits alone. "1e3", "5.0" and "5\n" would pass a lenient number
  // reader but are refused here, and the long row of nines does not fit into 64 bits.
  for (const char* text :
       {"", "abc", "-5", "1e3", "5.0", " 5", "5\n", "1000001", "99999999999999999999999"}) {
    SCOPED_TRACE(text);
    writeDoc(kAward, text);
    plat::log::Capture log;
    EXPECT_FALSE(cm->readIncrementFastestFromFile());
    EXPECT_FALSE(hasDoc(kAward));  // deleted, so it is not tried again
    EXPECT_TRUE(log.contains("PROBLEM"));
    EXPECT_EQ(cm->returnMainLevelsCompleted().coins, kInitialCoins);
  }
}

// ---------------------------------------------------------------- cloud sync and support restore

TEST_F(Content, SyncTakesTheOtherDevicesProgress) {
  shipLevels(9);
  auto cm = open();
  // Level 1 is skipped on this device first. The list after the sync is 2, 5 without it: the other
  // device's list replaces this one and is not merged with it.
  ASSERT_TRUE(cm->newSkippedPuzzle(1));
  ASSERT_TRUE(cm->syncFromOtherDevice("main", 4, 77, 9, "2,5"));
  EXPECT_EQ(cm->levelRecord().lastplayed, "00004");
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{4, 77, 9, 9}));
  EXPECT_EQ(cm->returnSkippedPuzzles(), (std::vector<int>{2, 5}));
  EXPECT_EQ(cm->returnNextPuzzleData("main").numberstring, "00005");
  EXPECT_EQ(recordJson()["lastplayed"], "00004");
  // Cloud values can come as texts; an empty skip text empties the list.
  ASSERT_TRUE(cm->syncFromOtherDevice("main", Value("9"), Value("0"), Value("12"), ""));
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{9, 0, 9, 12}));
  EXPECT_TRUE(cm->returnSkippedPuzzles().empty());
  // The bounds themselves are accepted: level 0, which becomes "00000", and 1,000,000 coins. The
  // skip list keeps the order given, 9, 1, 3, and is not sorted.
  ASSERT_TRUE(cm->syncFromOtherDevice("main", 0.0, 1000000.0, 0.0, "9,1,3"));
  EXPECT_EQ(cm->levelRecord().lastplayed, "00000");
  EXPECT_EQ(cm->returnSkippedPuzzles(), (std::vector<int>{9, 1, 3}));
}

TEST_F(Content, SyncRefusesValuesOutOfRangeAndChangesNothing) {
  shipLevels(9);
  auto cm = open();
  ASSERT_TRUE(cm->syncFromOtherDevice("main", 3, 40, 5, "2"));
  struct Case {
    Value completed, coins, alltime;
    std::string skip;
  };
  // Each row departs from the accepted 3, 40, 5, "2" in one member, so a refusal can be put down
  // to that member. Among the skip texts, "1,2,3,4" has one entry too many, "2,2" repeats one, "0"
  // and "10" lie outside the nine levels, and "2," ends in an empty entry.
  const std::vector<Case> cases = {
      {-1, 40, 5, "2"},
      {2.5, 40, 5, "2"},
      {10, 40, 5, "2"},  // beyond the list
      {"abc", 40, 5, "2"},
      {Value(), 40, 5, "2"},
      {true, 40, 5, "2"},
      {"", 40, 5, "2"},
      {" 3", 40, 5, "2"},
      {3, -1, 5, "2"},
      {3, 1000001, 5, "2"},
      {3, 1e300, 5, "2"},
      {3, "12x", 5, "2"},
      {3, 40, -1, "2"},
      {3, 40, 1000001, "2"},
      {3, 40, 0.5, "2"},
      {3, 40, 5, "1,2,3,4"},
      {3, 40, 5, "2,2"},
      {3, 40, 5, "2,,5"},
      {3, 40, 5, "0"},
      {3, 40, 5, "10"},
      {3, 40, 5, " 2"},
      {3, 40, 5, "2,"},
      {3, 40, 5, ","},
      {3, 40, 5, "abc"},
      {3, 40, 5, "-2"},
      {3, 40, 5, "99999999999999999999"},
  };
  const std::string counter = doc(kCounter), record = doc(kRecord);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.completed.toString() + " " + c.coins.toString() + " " + c.alltime.toString() + " \"" +
                 c.skip + "\"");
    plat::log::Capture log;
    // The members have to be checked together before one of them is applied. A sound level and
    // balance beside a wrong skip text must not reach the files or the manager's memory.
    EXPECT_FALSE(cm->syncFromOtherDevice("main", c.completed, c.coins, c.alltime, c.skip));
    EXPECT_TRUE(log.contains("PROBLEM"));
    EXPECT_EQ(doc(kCounter), counter);
    EXPECT_EQ(doc(kRecord), record);
    EXPECT_EQ(cm->levelRecord().lastplayed, "00003");
    EXPECT_EQ(cm->returnSkippedPuzzles(), (std::vector<int>{2}));
    EXPECT_EQ(cm->allTimePuzzlesPlayed(), 5);
  }
  EXPECT_FALSE(cm->syncFromOtherDevice("other", 3, 40, 5, "2"));
}

TEST_F(Content, RestoreAppliesTheSupportFile) {
  // The list names 400 levels but only three have files. A restore to level 120 still succeeds, as
  // the level is held against the list and not against the files.
  writeList("00001", "00400");
  writePuzzles(1, 3);
  auto cm = open();
  ASSERT_TRUE(cm->syncFromOtherDevice("main", 30, 80, 200, ""));
  ASSERT_TRUE(cm->restoreThisData(120, 500, 300));
  // The all-time count is 301, one more than the 300 given, and level 120 stands among the played
  // levels, as it does after a solve.
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{120, 500, 400, 301}));
  EXPECT_EQ(cm->levelRecord().lastplayed, "00120");
  EXPECT_NE(qp::returnArrayPos(cm->levelRecord().levelsplayedarray, std::string("00120")), -1);
  EXPECT_EQ(recordJson()["lastplayed"], "00120");

  // Zeros keep everything; a lower all-time count does not lower it.
  const std::string before = doc(kCounter);
  ASSERT_TRUE(cm->restoreThisData(0, 0, 0));
  EXPECT_NE(doc(kCounter), before);  // rewritten ...
  EXPECT_EQ(cm->returnMainLevelsCompleted(),
            (ProgressTuple{120, 500, 400, 301}));  // ... with the same values
  // The coins are replaced even when that lowers them, here from 500 to 90. The all-time count of
  // 100 is below 301 and is passed over, and level "0" keeps the 120.
  ASSERT_TRUE(cm->restoreThisData(Value("0"), Value("90"), Value("100")));
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{120, 90, 400, 301}));
}

TEST_F(Content, RestoreRefusesValuesOutOfRange) {
  writeList("00001", "00400");
  writePuzzles(1, 3);
  auto cm = open();
  ASSERT_TRUE(cm->syncFromOtherDevice("main", 30, 80, 200, "7"));
  const std::string counter = doc(kCounter), record = doc(kRecord);
  struct Case {
    Value level, coins, alltime;
  };
  // 0 means "keep" for a member, so in each row just one value can cause the refusal. 401 is one
  // past the list, and 1000001 one past the bound for coins and counts.
  const std::vector<Case> cases = {{-1, 0, 0},      {401, 0, 0},     {1.5, 0, 0},     {"x", 0, 0},
                                   {Value(), 0, 0}, {0, -5, 0},      {0, 1000001, 0}, {0, 2.25, 0},
                                   {0, 0, -1},      {0, 0, 1000001}, {0, 0, "1e3"},   {0, 0, Value()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level.toString() + " " + c.coins.toString() + " " + c.alltime.toString());
    plat::log::Capture log;
    EXPECT_FALSE(cm->restoreThisData(c.level, c.coins, c.alltime));
    EXPECT_TRUE(log.contains("PROBLEM"));
    EXPECT_EQ(doc(kCounter), counter);
    EXPECT_EQ(doc(kRecord), record);
  }
  // The all-time count refuses the same kinds of value when it is set by itself.
  EXPECT_FALSE(cm->setNewAllTimePuzzles(-3));
  EXPECT_FALSE(cm->setNewAllTimePuzzles("many"));
  EXPECT_EQ(doc(kCounter), counter);
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{30, 80, 400, 200}));
}

TEST_F(Content, ResetsKeepWhatTheySay) {
  shipLevels(5);
  auto cm = open();
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00001"));
  ASSERT_TRUE(cm->recordLevelCompleted("main", "00002"));
  ASSERT_TRUE(cm->newSkippedPuzzle(3));
  ASSERT_TRUE(cm->incrementMainLevelsCompleted(0, 70));
  ASSERT_TRUE(cm->resetFastest());
  // resetFastest puts the 120 coins back to the initial 50 and leaves both level counts at 2.
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{2, kInitialCoins, 5, 2}));
  ASSERT_TRUE(cm->incrementMainLevelsCompleted(0, 70));
  ASSERT_TRUE(cm->resetToFirstPuzzle());
  // resetToFirstPuzzle does the opposite: the level counts, the played levels and the skip list
  // are cleared, and the 120 coins stay.
  EXPECT_EQ(cm->returnMainLevelsCompleted(), (ProgressTuple{0, kInitialCoins + 70, 5, 0}));
  EXPECT_EQ(cm->levelRecord().lastplayed, "00000");
  EXPECT_TRUE(cm->levelRecord().levelsplayedarray.empty());
  EXPECT_TRUE(cm->returnSkippedPuzzles().empty());
  EXPECT_EQ(cm->returnNextPuzzleData("main").numberstring, "00001");
  EXPECT_EQ(open()->levelRecord().lastplayed, "00000");
}

// ---------------------------------------------------------------- support text

struct Decoded {
  std::string head;
  // -1 stands for a part that was not decoded; it equals none of the numbers the tests expect.
  std::int64_t coins = -1, levels = -1, alltime = -1;
  std::string ads;
};
// "RIVU-" E(coins) "-" E(levels) "-" A|B "-" E(all-time)
Decoded decodeCode(const std::string& code) {
  const auto parts = qp::split(code, '-');
  Decoded d;
  // A text that does not split into five parts keeps these defaults, so the caller's comparisons
  // fail instead of reading past the end of parts.
  if (parts.size() != 5) return d;
  d.head = parts[0];
  d.coins = qp::decryptThisString(parts[1]);
  d.levels = qp::decryptThisString(parts[2]);
  d.ads = parts[3];
  d.alltime = qp::decryptThisString(parts[4]);
  return d;
}

TEST_F(Content, SupportTextAndProgressCode) {
  shipLevels(5);
  struct Case {
    PlatformKind kind;
    std::string platformPiece;
  };
  const std::string intro =
      "When sending us emails, please do not erase this diagnostic information below. Thank you.<br> <br> ";
  const std::vector<Case> cases = {
      {PlatformKind::Android, "Android    11<br> <br> 2.40     "},
      {PlatformKind::Apple, "Apple    11<br> <br> 2.40     "},
      {PlatformKind::Kindle, "Amazon    11<br> <br> 2.40           "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platformPiece);
    // Set before open(), so that each manager is built with the constants of its platform.
    constants_ = makeConstants(c.kind);
    auto cm = open();
    ASSERT_TRUE(cm->syncFromOtherDevice("main", 4, 1234, 56, ""));
    const std::string text = cm->returnEmailProgressString();
    // Searching backwards from position 0 can match only at the very front. The ASSERT matters for
    // the next line, which cuts the code off by the length of this opening piece.
    ASSERT_EQ(text.rfind(intro + c.platformPiece + "RIVU-", 0), 0u) << text;
    const std::string code = text.substr(intro.size() + c.platformPiece.size());
    const Decoded d = decodeCode(code);
    EXPECT_EQ(d.head, "RIVU");
    EXPECT_EQ(d.coins, 1234);
    EXPECT_EQ(d.levels, 4);
    EXPECT_EQ(d.ads, "A");
    EXPECT_EQ(d.alltime, 56);
    for (char ch : code) EXPECT_TRUE(ch == '-' || (ch >= 'A' && ch <= 'Z')) << code;
  }
  // Opened on the stores of the last round above, so the balance is still 1234.
  auto cm = open();
  displayAds_ = false;
  const std::string a = cm->returnProgressCode(), b = cm->returnProgressCode();
  EXPECT_EQ(decodeCode(a).ads, "B");
  EXPECT_EQ(decodeCode(a).coins, decodeCode(b).coins);
  // The random part changes the letters but not their number, so a fresh coding of 1234 is as long
  // as the one inside the code.
  EXPECT_EQ(qp::encryptThisNum(1234, rng_).size(), qp::split(a, '-')[1].size());
}

TEST_F(Content, WithoutHooksNothingIsReportedAndNothingFails) {
  writeRes("puzzles/allpuzzles.txt", "garbage");
  // The hooks argument is left out. The unreadable list and the recorded level must pass without
  // anything to call, and with no displayAds hook the code gives "A", as if ads were shown. No
  // puzzle file is shipped, hence BAD at the end.
  auto cm = std::make_unique<ContentMgr>("version1", false, plat::io::Folders(docs_.path(), res_.path()),
                                         constants_, rng_);
  EXPECT_EQ(cm->levelRecord().last, "00401");
  EXPECT_TRUE(cm->recordLevelCompleted("main", "00050"));
  EXPECT_EQ(decodeCode(cm->returnProgressCode()).ads, "A");
  EXPECT_EQ(cm->returnNextPuzzleData("main").indirectory, "BAD");
}

}  // namespace
