/*
 * Exercises the preference store end to end, from parsing and repairing its text file to start-up,
 * setting values, drawing schedules, resetting and testing the country. Most tests go through a
 * fixture that gives them a temporary folder, and opening a second manager on that folder stands
 * for the next start of the game, since the file is what carries values across. Checks usually
 * look at several places at once: the manager's memory, the file parsed again from disk, the keys
 * pushed for syncing and the captured log. Hooks in the file layer make writes fail or count them,
 * and must be set before the manager is opened when start-up itself is under test. One test
 * launches the whole game instead, to see what a lost consent does to analytics and ads.
 */
#include "frame/prefMgr.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/adMgr.h"
#include "frame/app.h"
#include "frame/flurryAnalytics.h"
#include "platform/io/files.h"
#include "platform/runtime/runtime.h"
#include "platform/system/log.h"
#include "support/app_fixture.h"
#include "support/harness.h"

namespace {

using qp::PrefMap;
using qp::PrefMgr;
using qp::Value;

// The file name carries the version text that open() passes to the manager, so the two must change
// together.
constexpr const char* kFile = "rivu_pref_version1A.txt";
constexpr const char* kDamaged = "rivu_pref_version1A.txt.damaged";

// Comparing against this set catches both a missing key and a foreign one, which a plain count
// would not when one replaces the other.
std::set<std::string> knownKeys() {
  std::set<std::string> out;
  for (const auto& [k, v] : qp::defaultPrefs()) out.insert(k);
  return out;
}

// The values of a new install. Tests take this as a starting point and change a few keys, so
// whatever a row does not name holds its default.
PrefMap defaultMap() {
  PrefMap m;
  for (const auto& [k, v] : qp::defaultPrefs()) m.emplace(k, v);
  return m;
}

std::set<std::string> keysOf(const PrefMap& m) {
  std::set<std::string> out;
  for (const auto& [k, v] : m) out.insert(k);
  return out;
}

// A fresh documents folder per test; the write hook is always cleared.
class PrefFolder : public ::testing::Test {
 protected:
  // Both hooks are set through free functions and outlive a test unless cleared. The commit hook
  // may still hold a pointer to a counter on a finished test's stack, so leaving it set would let
  // a later write touch dead memory.
  void TearDown() override {
    plat::io::setWriteFaultHook(nullptr);
    plat::io::setCommitHook(nullptr);
  }

  // Each call acts as one start of the game on the same folder. The push callback is attached once
  // the constructor has returned, so pushed_ records what happens from then on and not the work of
  // start-up.
  std::unique_ptr<PrefMgr> open(std::optional<std::string> country = std::nullopt) {
    auto p = std::make_unique<PrefMgr>("version1A", plat::io::Folders(dir_.path(), ""), country, rng_);
    p->setSyncPush([this](const std::string& key) { pushed_.push_back(key); });
    return p;
  }
  // The text "<missing>" stands for a file that cannot be read, which keeps an absent file apart
  // from an empty one in comparisons.
  std::string fileText(const char* name = kFile) const {
    return plat::io::readText(dir_.file(name)).value_or("<missing>");
  }
  // A failing ASSERT leaves just this helper, not the calling test; the failure is still recorded.
  void writeFile(const std::string& text, const char* name = kFile) const {
    ASSERT_TRUE(plat::io::writeAtomic(dir_.file(name), text));
  }
  // The file as the next start would read it.
  PrefMap onDisk() const { return qp::parsePrefText(fileText()).value_or(PrefMap{}); }
  // Counts the rewrites of the preference file (not of its .damaged copy).
  void countWrites(int* n) {
    // The hook keeps the pointer n, so the counter must live until the hook is replaced or
    // cleared. Counting at afterRename gives one step per finished write, where counting each
    // commit point could count a write more than once.
    plat::io::setCommitHook([n, file = dir_.file(kFile)](const std::string& path, plat::io::CommitPoint at) {
      if (path == file && at == plat::io::CommitPoint::afterRename) ++*n;
    });
  }

  qptest::TempDir dir_;
  plat::Random rng_{7};
  // Keys in the order they were pushed, shared by every manager this fixture opens. Tests clear it
  // before the step they want to observe.
  std::vector<std::string> pushed_;
};

// ---------------------------------------------------------------- reading the file

TEST(PrefMgrParse, EntriesFieldsAndSeparators) {
  // In want, nullopt means that the text yields no entry at all, which the parser reports
  // differently from a map.
  struct Case {
    const char* text;
    std::optional<std::map<std::string, std::string>> want;
  };
  const Case cases[] = {
      {"soundEnabled=false|streakString=", {{{"soundEnabled", "false"}, {"streakString", ""}}}},
      {"a=b=c", {{{"a", "b=c"}}}},                                          // only the first "=" separates
      {"noequals|=x|k=v", {{{"k", "v"}}}},                                  // no "=" / leading "=": skipped
      {"|k=v||j=w|", {{{"k", "v"}, {"j", "w"}}}},                           // empty fields lose nothing
      {"k=v|k=w", {{{"k", "w"}}}},                                          // a later entry replaces
      {"bannerAdOrder=a,b\nc\nd,e", {{{"bannerAdOrder", "a,b\nc\nd,e"}}}},  // line breaks are values
      {"", std::nullopt},
      {"|||", std::nullopt},
      {"garbage without entries", std::nullopt},
      {"=only", std::nullopt},
  };
  // Each readable text is parsed, written out and parsed again. The second text may differ from
  // the first, as with "|k=v||j=w|", but the entries must not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<PrefMap> got = qp::parsePrefText(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    // With no entries there is nothing to compare or write back, and dereferencing the empty
    // optional would be undefined.
    if (!got) continue;
    // Copying into a std::map gives both sides the same type, so the comparison does not depend on
    // how PrefMap is built.
    const std::map<std::string, std::string> entries(got->begin(), got->end());
    EXPECT_EQ(entries, *c.want);
    // What is written reads back as the same entries.
    EXPECT_EQ(qp::parsePrefText(qp::prefFileText(*got)), got);
  }
}

// The return value tells whether the map had to be changed. Dropping playerName and adding foreign
// leaves the number of entries as it was, so the repair must compare keys and not sizes. The last
// call returns false because a repaired map is already in order.
TEST(PrefMgrParse, ReconcileKeepsExactlyTheKnownKeys) {
  PrefMap m = defaultMap();
  EXPECT_FALSE(qp::reconcilePrefs(m));
  m.erase("playerName");
  m["foreign"] = "1";
  m["soundEnabled"] = "false";
  EXPECT_TRUE(qp::reconcilePrefs(m));
  EXPECT_EQ(keysOf(m), knownKeys());
  EXPECT_EQ(m["playerName"], "Enter Name");
  EXPECT_EQ(m["soundEnabled"], "false");  // values of known keys are kept
  EXPECT_FALSE(qp::reconcilePrefs(m));
}

// A consent that cannot be read never comes back as given: it reads as refused and the privacy
// question is due again. Readable answers stay as they are.
TEST(PrefMgrParse, ReconcileWithdrawsAConsentThatCannotBeRead) {
  struct Case {
    const char* what;
    std::map<std::string, std::optional<std::string>> file;  // nothing: the key is missing
    const char *hasUserConsent, *userConsentFlurry, *asked;
  };
  // Rows list just the keys that differ from the defaults, where both consents are "true". In "ads
  // consent missing" the ads answer therefore becomes "false", analytics keeps its default "true",
  // and the asked flag falls from "true" to "false" because one lost answer is enough to ask
  // again.
  const Case cases[] = {
      {"both answered",
       {{"hasUserConsent", "false"}, {"userConsentFlurry", "true"}, {"askedPrivacyQuestion", "true"}},
       "false",
       "true",
       "true"},
      {"ads consent missing",
       {{"hasUserConsent", std::nullopt}, {"askedPrivacyQuestion", "true"}},
       "false",
       "true",
       "false"},
      {"analytics consent missing",
       {{"userConsentFlurry", std::nullopt}, {"hasUserConsent", "true"}, {"askedPrivacyQuestion", "true"}},
       "true",
       "false",
       "false"},
      {"both missing",
       {{"hasUserConsent", std::nullopt}, {"userConsentFlurry", std::nullopt}},
       "false",
       "false",
       "false"},
      {"consent empty",
       {{"userConsentFlurry", ""}, {"askedPrivacyQuestion", "true"}},
       "true",
       "false",
       "false"},
      {"consent not a boolean",
       {{"hasUserConsent", "yes"}, {"askedPrivacyQuestion", "true"}},
       "false",
       "true",
       "false"},
      {"consent upper case",
       {{"hasUserConsent", "TRUE"}, {"askedPrivacyQuestion", "true"}},
       "false",
       "true",
       "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrefMap m = defaultMap();
    for (const auto& [k, v] : c.file) {
      if (v)
        m[k] = *v;
      else
        m.erase(k);
    }
    // The result is not checked here because it differs by row: the first map needs no repair, the
    // others do.
    qp::reconcilePrefs(m);
    EXPECT_EQ(keysOf(m), knownKeys());
    EXPECT_EQ(m["hasUserConsent"], c.hasUserConsent);
    EXPECT_EQ(m["userConsentFlurry"], c.userConsentFlurry);
    EXPECT_EQ(m["askedPrivacyQuestion"], c.asked);
    EXPECT_FALSE(qp::reconcilePrefs(m)) << "a repaired map needs no second repair";
  }
}

// ---------------------------------------------------------------- start-up rule

// Builds a file from the defaults with some changes: a value per key, "" to drop the key.
std::string fileFrom(const std::map<std::string, std::optional<std::string>>& changes) {
  // A nullopt value drops the key from the file, while an empty string is stored as an empty
  // value. The two mean different things to the repair: a missing playerName gets its default
  // back, an empty streakString is simply an empty list.
  PrefMap m = defaultMap();
  for (const auto& [k, v] : changes) {
    if (v)
      m[k] = *v;
    else
      m.erase(k);
  }
  return qp::prefFileText(m);
}

TEST_F(PrefFolder, StartupReadsRepairsOrRebuildsTheFile) {
  struct Case {
    const char* what;
    std::optional<std::string> file;          // nothing: no file
    std::map<std::string, std::string> want;  // values expected afterwards (beyond the key set)
  };
  // A file that was there but gives no consent (nothing readable, or the key missing) reads as
  // refused with the question due again: only a new install starts from the consenting defaults.
  const std::map<std::string, std::string> consentLost{
      {"hasUserConsent", "false"}, {"userConsentFlurry", "false"}, {"askedPrivacyQuestion", "false"}};
  // Differs from consentLost in the asked flag alone: a refusal that can be read must stay
  // answered, so the player is not asked again.
  const std::map<std::string, std::string> refused{
      {"hasUserConsent", "false"}, {"userConsentFlurry", "false"}, {"askedPrivacyQuestion", "true"}};
  // Merges two sets of expectations; where both name a key, the value from b wins.
  auto with = [](std::map<std::string, std::string> a, const std::map<std::string, std::string>& b) {
    for (const auto& [k, v] : b) a[k] = v;
    return a;
  };
  // The last row swaps one real key for a foreign one, so the file still has 25 - 1 + 1 = 25
  // entries. A check by count would accept it and leave userConsentFlurry absent; the expected
  // result is the key restored as refused and the question due again.
  const Case cases[] = {
      {"missing",
       std::nullopt,
       {{"remindAboutShaking", "4"},
        {"soundEnabled", "true"},
        {"hasUserConsent", "true"},
        {"userConsentFlurry", "true"}}},
      {"empty", "", with({{"soundEnabled", "true"}}, consentLost)},
      {"garbage", "\x01\x02 not a preference file", with({{"playerName", "Enter Name"}}, consentLost)},
      {"all 25 as written",
       fileFrom({{"soundEnabled", "false"}, {"rateGameAtGameEnd", "44"}}),
       {{"soundEnabled", "false"}, {"rateGameAtGameEnd", "44"}, {"hasUserConsent", "true"}}},
      {"all 25, consent refused",
       fileFrom(
           {{"hasUserConsent", "false"}, {"userConsentFlurry", "false"}, {"askedPrivacyQuestion", "true"}}),
       refused},
      {"24 entries: the ads consent missing",
       fileFrom(
           {{"hasUserConsent", std::nullopt}, {"soundEnabled", "false"}, {"askedPrivacyQuestion", "true"}}),
       {{"hasUserConsent", "false"},
        {"userConsentFlurry", "true"},
        {"askedPrivacyQuestion", "false"},
        {"soundEnabled", "false"}}},
      {"24 entries: another key missing",
       fileFrom(
           {{"playerName", std::nullopt}, {"hasUserConsent", "false"}, {"askedPrivacyQuestion", "true"}}),
       {{"playerName", "Enter Name"}, {"hasUserConsent", "false"}, {"askedPrivacyQuestion", "true"}}},
      {"26 entries", fileFrom({{"foreignKey", "x"}, {"displayAds", "false"}}), {{"displayAds", "false"}}},
      // Exactly 25 entries, one of them foreign: the real key must not stay unsettable, and a
      // refused consent must not come back as given.
      {"25 with a foreign key",
       fileFrom({{"userConsentFlurry", std::nullopt},
                 {"foreignKey", "x"},
                 {"hasUserConsent", "false"},
                 {"askedPrivacyQuestion", "true"}}),
       consentLost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the "missing" row would have no guarantee of an absent file, and a row could
    // read what an earlier one left behind.
    plat::io::removeFile(dir_.file(kFile));
    if (c.file) writeFile(*c.file);
    auto p = open();
    EXPECT_EQ(keysOf(p->prefArray()), knownKeys());
    for (const auto& [k, v] : c.want) EXPECT_EQ(p->getPrefString(k), v) << k;
    EXPECT_EQ(onDisk(), p->prefArray());  // the file was written and reads back the same
  }
}

// Only a file that needs it is repaired: one that reads whole is written once, by the country
// test of every start.
TEST_F(PrefFolder, AWholeFileIsUsedAsRead) {
  // One write is the country test alone; two are the repair followed by the country test.
  struct Case {
    const char* what;
    std::string file;
    int writes;
  };
  const Case cases[] = {
      {"all 25", fileFrom({{"soundEnabled", "false"}}), 1},
      {"all 25, consent refused", fileFrom({{"hasUserConsent", "false"}, {"askedPrivacyQuestion", "true"}}),
       1},
      {"a key missing", fileFrom({{"playerName", std::nullopt}}), 2},
      {"a foreign key", fileFrom({{"foreignKey", "x"}}), 2},
      {"a consent not readable", fileFrom({{"userConsentFlurry", "maybe"}}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(c.file);
    // Counting starts after the row's file has been placed, so that write is left out, and before
    // open(), because the writes of interest happen inside the constructor.
    int writes = 0;
    countWrites(&writes);
    auto p = open();
    // The counter goes out of scope at the end of this round, so the hook has to go first.
    plat::io::setCommitHook(nullptr);
    EXPECT_EQ(writes, c.writes);
    // A file that needed repair is kept beside as it was.
    EXPECT_EQ(fileText(kDamaged), c.writes > 1 ? c.file : "<missing>");
    // Removed so that the next row's "<missing>" check does not find this row's copy.
    plat::io::removeFile(dir_.file(kDamaged));
  }
}

// The other version's file says soundEnabled=false, so reading true proves that it was not picked
// up. The message is compared whole, including its final line break.
TEST_F(PrefFolder, EmptyFileIsNotedAndAnotherVersionsFileIsIgnored) {
  writeFile("");
  writeFile(fileFrom({{"soundEnabled", "false"}}), "rivu_pref_version1.txt");
  auto p = open();
  EXPECT_EQ(p->errorString, "parseFileContents -- no entries in list\n");
  EXPECT_EQ(p->getPref("soundEnabled"), Value(true));
  EXPECT_EQ(p->filename, kFile);
}

TEST_F(PrefFolder, BooleansAndEmptyValuesAsStored) {
  // Here the empty string is a stored value, not a dropped key, and must come back as empty text
  // rather than as nil.
  writeFile(fileFrom({{"soundEnabled", "false"}, {"streakString", ""}}));
  auto p = open();
  EXPECT_EQ(p->getPref("soundEnabled"), Value(false));
  EXPECT_EQ(p->getPref("hasUserConsent"), Value(true));
  EXPECT_EQ(p->getPref("streakString"), Value(""));
  EXPECT_EQ(p->getPref("remindAboutShaking"), Value("4"));  // numbers stay text
  // getPref turns the texts "true" and "false" into booleans; getPrefString gives the stored text
  // unchanged. Callers comparing with one must not expect the form of the other.
  EXPECT_EQ(p->getPrefString("soundEnabled"), "false");
  EXPECT_EQ(p->returnShakingReminderLevel(), 4);
  // Started just before the unknown lookups, so the message found below comes from them. Both
  // getters answer an unknown key with an empty result instead of creating it.
  plat::log::Capture log;
  EXPECT_TRUE(p->getPref("nosuchkey").isNil());
  EXPECT_EQ(p->getPrefString("nosuchkey"), std::nullopt);
  EXPECT_TRUE(log.contains("PROBLEM getPref returned nil - nosuchkey"));
}

TEST_F(PrefFolder, UnwritableFolderKeepsValuesInMemory) {
  // Returning false makes a write fail. The hook is in place before open(), so not even start-up
  // can create the file.
  plat::io::setWriteFaultHook([](std::size_t) { return false; });
  auto p = open();  // no file can be written: the defaults stand in memory
  EXPECT_EQ(fileText(), "<missing>");
  EXPECT_EQ(keysOf(p->prefArray()), knownKeys());
  // False reports the failed write and does not mean the value was rejected: the next line reads
  // the new value from memory.
  EXPECT_FALSE(p->setPref("soundEnabled", false));
  EXPECT_EQ(p->getPref("soundEnabled"), Value(false));
}

// ---------------------------------------------------------------- setPref

TEST_F(PrefFolder, SetPrefStoresKindsAsText) {
  // One manager serves all rows, so a later row for the same key also shows that the earlier value
  // is replaced.
  auto p = open();
  // stored is the text kept in memory and in the file; read is what getPref makes of it. The
  // number 31 is stored as "31" and reads back as text, while the text "false" reads back as a
  // boolean.
  struct Case {
    const char* key;
    Value value;
    const char* stored;
    Value read;
  };
  const Case cases[] = {
      {"soundEnabled", false, "false", false},
      {"soundEnabled", true, "true", true},
      {"displayAds", "false", "false", false},  // the text "false" reads as the boolean too
      {"rateGameAtGameEnd", 31, "31", "31"},
      {"playerName", "Ann=Lee", "Ann=Lee", "Ann=Lee"},
      {"bannerAdOrder", "admobbanner,none\nisinterstitial\nadmobvideo,none",
       "admobbanner,none\nisinterstitial\nadmobvideo,none",
       "admobbanner,none\nisinterstitial\nadmobvideo,none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(p->setPref(c.key, c.value));
    EXPECT_EQ(p->getPrefString(c.key), c.stored);
    EXPECT_EQ(p->getPref(c.key), c.read);
    // Parsed from disk after each set, which shows that setPref writes at once and does not wait
    // for a later save.
    EXPECT_EQ(onDisk().at(c.key), c.stored);
  }
  // And a new start reads them all back whole.
  auto again = open();
  EXPECT_EQ(again->prefArray(), p->prefArray());
}

TEST_F(PrefFolder, SetPrefRefusesUnknownKeysNothingAndTheSeparator) {
  auto p = open();
  // Taken after start-up has done its own writes, so any difference later on comes from a refused
  // set.
  const std::string before = fileText();
  struct Case {
    const char* key;
    Value value;
    const char* problem;
  };
  // The file separates entries with "|", so a value containing it would be read as more than one.
  // Written as given, "none|hasUserConsent=false" would come back as bannerAdOrder=none plus a
  // second entry that overrides the player's consent.
  const Case cases[] = {
      {"nosuchkey", "x", "PROBLEM setPref was nil because not in list - nosuchkey"},
      {"bannerAdOrder", "none|hasUserConsent=false", "PROBLEM setPref refused"},
      {"playerName", "|", "PROBLEM setPref refused"},
      {"streakString", "210301|isEurope=true|", "PROBLEM setPref refused"},
      {"playerName", Value(), "PROBLEM setPref was given nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    plat::log::Capture log;
    // The mode "sync" is passed on purpose: the empty pushed_ after the loop then shows that a
    // refusal stops before the push.
    EXPECT_FALSE(p->setPref(c.key, c.value, "sync"));
    EXPECT_TRUE(log.contains(c.problem));
    EXPECT_EQ(fileText(), before);
  }
  EXPECT_TRUE(pushed_.empty());
  // The injection attempt left the real consent alone, also across a restart.
  auto again = open();
  EXPECT_EQ(again->getPref("hasUserConsent"), Value(true));
  EXPECT_EQ(again->getPref("bannerAdOrder"), Value("none,none,none"));
}

// Setting an unknown key logs a rule of 50 dashes and the numbered entries. Numbering starts at 1,
// so #25 is the last of the 25 preferences.
TEST_F(PrefFolder, UnknownKeyDumpsThePreferences) {
  auto p = open();
  plat::log::Capture log;
  p->setPref("nosuchkey", "x");
  EXPECT_TRUE(log.contains(std::string(50, '-')));
  EXPECT_TRUE(log.contains("PREF #1 : "));
  EXPECT_TRUE(log.contains("PREF #25 : "));
}

TEST_F(PrefFolder, SyncModePushesOnlySyncListKeys) {
  auto p = open();
  // Fewer than the 25 known keys: the rest stay on the device whatever mode is passed.
  EXPECT_EQ(p->syncArray.size(), 14u);
  struct Case {
    const char* key;
    Value value, mode;
    bool pushed;
  };
  // A push needs both a key in syncArray and a mode that is exactly the text "sync". The rows
  // break one condition at a time, and each set still succeeds, since the mode has no say in
  // whether the value is stored.
  const Case cases[] = {
      {"soundEnabled", false, "sync", true},   {"hasUserConsent", false, "sync", true},
      {"seenIntroVideo", true, "sync", false},  // not in the sync list
      {"soundEnabled", true, Value(), false},   // no mode
      {"soundEnabled", true, true, false},      // the mode true pushes nothing
      {"soundEnabled", true, "SYNC", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    pushed_.clear();
    EXPECT_TRUE(p->setPref(c.key, c.value, c.mode));
    EXPECT_EQ(pushed_, c.pushed ? std::vector<std::string>{c.key} : std::vector<std::string>{});
  }
}

TEST_F(PrefFolder, FailedWriteKeepsTheOldFileAndStillPushes) {
  auto p = open();
  // Puts a known true into the file, so the old and new values differ when the next write fails.
  ASSERT_TRUE(p->setPref("soundEnabled", true));
  const std::string before = fileText();
  plat::io::setWriteFaultHook([](std::size_t) { return false; });
  // Three things happen apart from each other: memory takes the new value, the file keeps the old
  // one, and the push goes out. The false result speaks for the file alone.
  EXPECT_FALSE(p->setPref("soundEnabled", false, "sync"));
  EXPECT_EQ(fileText(), before);
  EXPECT_EQ(p->getPref("soundEnabled"), Value(false));  // the run goes on with the new value
  EXPECT_EQ(pushed_, std::vector<std::string>{"soundEnabled"});
  // Cleared before the reopening, because start-up writes the file as well. The new manager then
  // reads true, as the unsaved false was lost with the run.
  plat::io::setWriteFaultHook(nullptr);
  EXPECT_EQ(open()->getPref("soundEnabled"), Value(true));
}

// ---------------------------------------------------------------- streak dates

TEST_F(PrefFolder, StreakDates) {
  auto p = open();
  // An empty streakString gives an empty table, not a table holding one empty date.
  EXPECT_TRUE(p->returnStreakTable().empty());
  EXPECT_EQ(p->returnLastStreakDate(), "");
  pushed_.clear();
  int writes = 0;
  countWrites(&writes);
  p->addDateToStreak("210301");
  p->addDateToStreak("210302");
  p->addDateToStreak("210302");  // equal to the last: not added, but written and pushed
  // Three calls give three writes and three pushes although just two dates were added.
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(pushed_.size(), 3u);
  EXPECT_EQ(p->getPrefString("streakString"), "210301,210302");
  EXPECT_EQ(p->returnStreakTable(), (std::vector<std::string>{"210301", "210302"}));
  EXPECT_EQ(p->returnLastStreakDate(), "210302");
  // The list ends in 210302, so 210301 is appended again although it already stands at the front:
  // 210301,210302,210301, three entries. The list is therefore neither sorted nor free of repeats.
  p->addDateToStreak("210301");  // only the last one counts
  EXPECT_EQ(p->returnLastStreakDate(), "210301");
  EXPECT_EQ(p->returnStreakTable().size(), 3u);

  pushed_.clear();
  // Unlike adding a date, the reset writes the file without pushing the key.
  p->resetStreakTable();
  EXPECT_TRUE(pushed_.empty());
  EXPECT_EQ(onDisk().at("streakString"), "");
  EXPECT_TRUE(p->returnStreakTable().empty());
}

TEST_F(PrefFolder, StreakRefusesWhatIsNotADate) {
  auto p = open();
  p->addDateToStreak("210301");
  // Besides wrong lengths and letters, the list holds a comma, which would slip in two dates at
  // once, and the file's separator. The stored list must stay as it was after each.
  for (const char* bad : {"", "21030", "2103011", "21030a", "210302,210303", "210302|isEurope=true"}) {
    SCOPED_TRACE(bad);
    plat::log::Capture log;
    p->addDateToStreak(bad);
    EXPECT_TRUE(log.contains("PROBLEM addDateToStreak"));
    EXPECT_EQ(p->getPrefString("streakString"), "210301");
  }
  // Nor does the list itself take anything but dates.
  for (const char* bad : {",210301", "210301,", "210301,,210302", "abc", "210301,2103021", "211301"}) {
    SCOPED_TRACE(bad);
    // Setting the preference directly goes through the same kind of check, so addDateToStreak
    // cannot be bypassed. Empty items are refused at the front, middle and end, and 211301 is
    // refused although it has six digits.
    EXPECT_FALSE(p->setPref("streakString", bad));
    EXPECT_EQ(p->getPrefString("streakString"), "210301");
  }
}

// ---------------------------------------------------------------- schedules

class PrefSchedules : public PrefFolder {
 protected:
  // Draws the schedule many times from the same stored value and collects what was stored.
  std::set<int> draws(const char* key, const char* stored, int level, void (PrefMgr::*set)(int),
                      int (PrefMgr::*get)() const) {
    std::set<int> out;
    // Fixed seeds 0 to 299 keep the outcome repeatable; the number is large enough for each value
    // of the ranges used here to turn up.
    for (int seed = 0; seed < 300; ++seed) {
      rng_.seed(seed);
      // The stored value is put back before each draw because the schedule builds on it. Otherwise
      // every draw would start from the previous result and the range would creep upwards.
      EXPECT_TRUE(p_->setPref(key, stored));
      ((*p_).*set)(level);
      out.insert(((*p_).*get)());
      EXPECT_EQ(p_->getPrefString(key), std::to_string(((*p_).*get)()));
    }
    return out;
  }
  // Both ends are included: span(27, 35, 2) is 27, 29, 31, 33, 35.
  static std::set<int> span(int lo, int hi, int step = 1) {
    std::set<int> s;
    for (int n = lo; n <= hi; n += step) s.insert(n);
    return s;
  }
  void SetUp() override { p_ = open(); }
  // As a member of the derived class it is destroyed before the base fixture's members, so
  // pushed_, which its push callback writes to, outlives it.
  std::unique_ptr<PrefMgr> p_;
};

TEST_F(PrefSchedules, EachScheduleStaysInItsRange) {
  struct Case {
    const char* what;
    const char* key;
    const char* stored;
    int level;
    void (PrefMgr::*set)(int);
    int (PrefMgr::*get)() const;
    std::set<int> want;  // every value that may come out (300 draws see them all)
  };
  // The draw starts from the larger of the level and the stored value. Level 20 over stored 15
  // gives 20 + 7 to 20 + 15, odd numbers only; stored 40 over level 20 gives 47 to 55. The shaking
  // reminder adds 40 to 65 below level 400, so 399 gives 439 to 464, and 90 to 110 from 400 on, so
  // 400 gives 490 to 510.
  const Case cases[] = {
      {"video from level 20", "nextVideoEarnLevel", "15", 20, &PrefMgr::setNewVideoButtonLevel,
       &PrefMgr::returnVideoButtonAtEnd, span(27, 35, 2)},
      {"video from stored 40", "nextVideoEarnLevel", "40", 20, &PrefMgr::setNewVideoButtonLevel,
       &PrefMgr::returnVideoButtonAtEnd, span(47, 55, 2)},
      {"shake below 400", "remindAboutShaking", "10", 399, &PrefMgr::setNewShakingReminder,
       &PrefMgr::returnShakingReminderLevel, span(439, 464)},
      {"shake from 400", "remindAboutShaking", "10", 400, &PrefMgr::setNewShakingReminder,
       &PrefMgr::returnShakingReminderLevel, span(490, 510)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(draws(c.key, c.stored, c.level, c.set, c.get), c.want);
  }
}

TEST_F(PrefSchedules, HostLevelIsOddAndAvoidsTheRatePrompt) {
  ASSERT_TRUE(p_->setPref("rateGameAtGameEnd", "45"));
  // Level 30 is above the stored 11, so the odd numbers from 30 + 11 to 30 + 25 are possible. 45
  // is taken by rateGameAtGameEnd and must not come out.
  std::set<int> want = span(41, 55, 2);
  want.erase(45);
  EXPECT_EQ(draws("tobrinAppearAtGameEnd", "11", 30, &PrefMgr::setNewTobrinAppearGameEnd,
                  &PrefMgr::returnTobrinAppearAtEnd),
            want);
}

TEST_F(PrefSchedules, RatePromptAvoidsCoinLevelsAndTheHost) {
  p_->setCoinsIncreaseLevels({60, 61, 62, 100});
  ASSERT_TRUE(p_->setPref("tobrinAppearAtGameEnd", "63"));
  // Level 40 gives 40 + 18 to 40 + 32. Of these 15 values 60, 61 and 62 are coin levels and 63 is
  // taken by tobrinAppearAtGameEnd, leaving 11. The coin level 100 lies outside the range and
  // changes nothing.
  std::set<int> want = span(58, 72);
  for (int n : {60, 61, 62, 63}) want.erase(n);
  EXPECT_EQ(
      draws("rateGameAtGameEnd", "19", 40, &PrefMgr::setNewRateGameAppear, &PrefMgr::returnRateGameAppear),
      want);
}

TEST_F(PrefSchedules, ExclusionsCoveringTheWholeRangeDoNotHang) {
  std::vector<int> all;
  // These 15 numbers are the whole range for level 40, so no draw can satisfy the exclusions. The
  // schedule then logs a problem and settles for a value that is in the range but excluded, rather
  // than drawing forever.
  for (int n = 58; n <= 72; ++n) all.push_back(n);
  p_->setCoinsIncreaseLevels(all);
  plat::log::Capture log;
  ASSERT_TRUE(p_->setPref("rateGameAtGameEnd", "40"));
  p_->setNewRateGameAppear(40);
  EXPECT_TRUE(log.contains("PROBLEM rateGameAtGameEnd"));
  EXPECT_GE(p_->returnRateGameAppear(), 58);
  EXPECT_LE(p_->returnRateGameAppear(), 72);
}

TEST_F(PrefSchedules, SchedulesArePushed) {
  pushed_.clear();
  p_->setNewShakingReminder(10);
  p_->setNewTobrinAppearGameEnd(10);
  p_->setNewRateGameAppear(10);
  p_->setNewVideoButtonLevel(10);
  // Comparing the whole vector checks the order and that each setter pushes its key exactly once.
  EXPECT_EQ(pushed_, (std::vector<std::string>{"remindAboutShaking", "tobrinAppearAtGameEnd",
                                               "rateGameAtGameEnd", "nextVideoEarnLevel"}));
}

TEST_F(PrefSchedules, TextThatIsNoLevelIsRefused) {
  for (const char* junk : {"", "abc", "-5", "-0", "4.5", " 7", "7 ", "1e3", "0x10", "99999999999999999999999",
                           "9007199254740993", "1000001"}) {
    SCOPED_TRACE(junk);
    plat::log::Capture log;
    EXPECT_FALSE(p_->setPref("nextVideoEarnLevel", junk));
    EXPECT_FALSE(p_->setPref("remindAboutShaking", junk, "sync"));
    EXPECT_TRUE(log.contains("PROBLEM setPref refused"));
    // 15 and 4 are the values the manager started with, so a refusal leaves the previous level in
    // place instead of putting 0 there.
    EXPECT_EQ(p_->returnVideoButtonAtEnd(), 15);
    EXPECT_EQ(p_->returnShakingReminderLevel(), 4);
  }
  EXPECT_TRUE(pushed_.empty());
  // Levels passed in from outside are clamped rather than overflowing.
  p_->setNewShakingReminder(-50);
  // The negative level loses against the stored 4, so the lowest possible result is 4 + 40 = 44.
  EXPECT_GE(p_->returnShakingReminderLevel(), 44);
  // The largest 32-bit int: adding the reminder's offset to it directly would overflow, so the
  // level has to be limited before the sum, and the result may not pass kMaxScheduleLevel.
  p_->setNewShakingReminder(2147483647);
  EXPECT_GT(p_->returnShakingReminderLevel(), 0);
  EXPECT_LE(p_->returnShakingReminderLevel(), PrefMgr::kMaxScheduleLevel);
}

// ---------------------------------------------------------------- types and reset

TEST_F(PrefFolder, FirstOfNewType) {
  auto p = open();
  // Asking also answers for the future: the first question about a code returns true and replaces
  // its slot with "--", so the second returns false. Slots keep their places, as the fifth one
  // shows.
  EXPECT_TRUE(p->isFirstOfNewType("hy"));
  EXPECT_EQ(p->getPrefString("firstTypePlay"), "ag,an,hg,hp,--,qx,rh,sy");
  EXPECT_FALSE(p->isFirstOfNewType("hy"));
  EXPECT_TRUE(p->isFirstOfNewType("sy"));
  EXPECT_TRUE(p->isFirstOfNewType("ag"));
  EXPECT_EQ(onDisk().at("firstTypePlay"), "--,an,hg,hp,--,qx,rh,--");
  pushed_.clear();
  int writes = 0;
  countWrites(&writes);
  // Codes must match a whole slot. "g," and "n," occur in the list's text, and "--" is even a slot
  // of its own, so a plain text search would wrongly find them. A miss writes nothing.
  for (const char* code : {"zz", "", "h", "hyx", "g,", "--", "HG", "n,"}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(p->isFirstOfNewType(code));
  }
  EXPECT_EQ(writes, 0);
  // The list takes only type codes and "--".
  for (const char* bad : {"agan,hg", "ag,zz", "ag,-", "ag,,an", "AG"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(p->setPref("firstTypePlay", bad));
  }
  EXPECT_EQ(p->getPrefString("firstTypePlay"), "--,an,hg,hp,--,qx,rh,--");
  EXPECT_TRUE(pushed_.empty());
}

TEST_F(PrefFolder, SameTypeAsPrevious) {
  auto p = open();
  // The call compares and then remembers: "hg" differs from the previous type and is stored, so
  // asking for it again returns true. Calling it twice for one puzzle would therefore give a
  // different second answer.
  EXPECT_TRUE(p->sameTypeAsPrevious("qx"));
  EXPECT_FALSE(p->sameTypeAsPrevious("hg"));
  EXPECT_EQ(onDisk().at("lastPlayedPuzzleType"), "hg");
  EXPECT_TRUE(p->sameTypeAsPrevious("hg"));
  EXPECT_TRUE(pushed_.empty());
}

// The reset puts the puzzle-related preferences back and keeps the player's privacy answers
// (and the device's country) as they were, so a refusal still holds at the next start.
TEST_F(PrefFolder, ResetToFirstPuzzleVariablesKeepsThePrivacyAnswers) {
  struct Case {
    const char* what;
    const char *ads, *analytics, *asked;
  };
  const Case cases[] = {
      {"both refused", "false", "false", "true"},     {"ads refused", "false", "true", "true"},
      {"analytics refused", "true", "false", "true"}, {"both given", "true", "true", "true"},
      {"never asked", "true", "true", "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row begins as a new install, so answers from the row before cannot pass for kept ones.
    plat::io::removeFile(dir_.file(kFile));
    auto p = open("DE");
    ASSERT_EQ(p->getPref("isEurope"), Value(true));
    // The following calls move several kinds of preference away from their defaults, so that a
    // reset which skips one of them shows up in the full comparison below.
    p->addDateToStreak("210301");
    p->setNewRateGameAppear(100);
    p->isFirstOfNewType("qx");
    p->setPref("displayAds", false);
    p->setPref("hasUserConsent", c.ads, "sync");
    p->setPref("userConsentFlurry", c.analytics, "sync");
    p->setPref("askedPrivacyQuestion", c.asked, "sync");
    p->setPref("firstPlayDate", "210301");
    // The sets above use the sync mode; clearing here leaves only what the reset itself would
    // push.
    pushed_.clear();
    p->resetToFirstPuzzleVariables();
    EXPECT_TRUE(pushed_.empty());
    // The expected map is the defaults with five exceptions: numberTimesOpened becomes "1", the
    // three privacy answers stay as given, and isEurope stays "true" for DE. Comparing whole maps
    // also catches a key that was forgotten, such as displayAds.
    PrefMap want = defaultMap();
    want["numberTimesOpened"] = "1";
    want["hasUserConsent"] = c.ads;
    want["userConsentFlurry"] = c.analytics;
    want["askedPrivacyQuestion"] = c.asked;
    want["isEurope"] = "true";
    EXPECT_EQ(p->prefArray(), want);
    EXPECT_EQ(onDisk(), want);
    EXPECT_TRUE(p->returnStreakTable().empty());
    // The next start reads the answers back as the player gave them.
    auto again = open("DE");
    EXPECT_EQ(again->getPrefString("hasUserConsent"), c.ads);
    EXPECT_EQ(again->getPrefString("userConsentFlurry"), c.analytics);
    EXPECT_EQ(again->getPrefString("askedPrivacyQuestion"), c.asked);
    EXPECT_EQ(again->getPref("isEurope"), Value(true));
  }
}

// The game started on a preference file that lost a consent key: neither analytics nor the ads
// take the missing answer as consent, and the question is due again.
TEST(PrefMgrAtStartUp, ALostConsentKeyStartsNoAnalyticsAndNoConsentingAds) {
  // The two consents are tracked separately, as losing one must not switch off the other. asked is
  // the flag after start-up, so false means the question is due.
  struct Case {
    const char* what;
    std::optional<std::string> file;  // nothing: a new install
    bool analytics, ads, asked;
  };
  // A new install has consenting defaults with the question still open, so analytics start there
  // even though asked is false. An unreadable file ends with the same open question but with both
  // consents refused.
  const Case cases[] = {
      {"new install", std::nullopt, true, true, false},
      {"both answered yes", fileFrom({{"askedPrivacyQuestion", "true"}}), true, true, true},
      // 25 entries, one of them foreign in place of the analytics consent.
      {"analytics consent missing",
       fileFrom({{"userConsentFlurry", std::nullopt}, {"foreignKey", "x"}, {"askedPrivacyQuestion", "true"}}),
       false, true, false},
      {"ads consent missing", fileFrom({{"hasUserConsent", std::nullopt}, {"askedPrivacyQuestion", "true"}}),
       true, false, false},
      {"unreadable file", "\x01 no entries", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qptest::AppFixture::Options o;
    // The launch is held back so that the row's file is in the documents folder before anything
    // reads the preferences.
    o.launchNow = false;
    qptest::AppFixture f(o);
    if (c.file) {
      ASSERT_TRUE(plat::io::writeAtomic(f.docFile(kFile), *c.file));
    }
    f.launch();
    {
      // The inner block destroys the game before f.stop(), as the game uses the context that
      // belongs to the fixture.
      qp::App game(f.ctx());
      ASSERT_TRUE(game.flurry);
      // Lets the game run two frames before its state is checked.
      f.frames(2);
      // Checked at the analytics service as well as in the game's own flag, so neither can claim a
      // start that the other did not see.
      EXPECT_EQ(f.ctx().analytics.isStarted(), c.analytics);
      EXPECT_EQ(game.flurry->inited, c.analytics);
      EXPECT_EQ(game.adMgr->hasUserConsent, c.ads);
      EXPECT_EQ(game.prefObject->getPref("askedPrivacyQuestion"), Value(c.asked));
    }
    f.stop();
  }
}

// ---------------------------------------------------------------- country

TEST(PrefMgrCountry, EuropeanConsentArea) {
  const char* members[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
                           "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
                           "RO", "SK", "SI", "ES", "SE", "GB", "IS", "LI", "NO"};
  for (const char* c : members) EXPECT_TRUE(qp::gdprutil::isEUCountry(std::string(c))) << c;
  // The 31 codes above are distinct and each was found, so a list of equal length can hold no
  // further country.
  EXPECT_EQ(qp::gdprutil::EUCountryCodeList().size(), std::size(members));
  // Codes must match in full and in upper case: "de", the longer "DEU" and the lone "D" do not
  // count as DE.
  for (const char* c : {"US", "de", "CH", "TR", "", "DEU", "D"})
    EXPECT_FALSE(qp::gdprutil::isEUCountry(std::string(c))) << c;
  // An unknown country counts as outside the area.
  EXPECT_FALSE(qp::gdprutil::isEUCountry(std::nullopt));
}

TEST_F(PrefFolder, CountryTestRunsAtEveryStart) {
  struct Case {
    std::optional<std::string> country;
    bool europe;
  };
  // The file is kept between rows, so each start finds the previous answer. After DE has stored
  // true, US must turn it back to false, which a test run just once per install would not do.
  const Case cases[] = {{"DE", true}, {"US", false}, {"de", false}, {std::nullopt, false}, {"NO", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country.value_or("none"));
    pushed_.clear();
    auto p = open(c.country);
    EXPECT_EQ(p->getPref("isEurope"), Value(c.europe));
    EXPECT_EQ(onDisk().at("isEurope"), c.europe ? "true" : "false");
    EXPECT_EQ(p->isEUCountry(), c.europe);
    EXPECT_TRUE(pushed_.empty());  // set without a mode
  }
}

}  // namespace
