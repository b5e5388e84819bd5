// Cloud sync on the Apple build: the reconcile at creation against the file-backed stand-in
// store, the checks of every cloud value before an adoption, the end-of-puzzle calls, the single
// pushes, and two game instances sharing one cloud folder as two devices of one player.
#include "frame/syncMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/notificationMgr.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "platform/display/backend.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"
#include "support/app_fixture.h"

namespace {

using plat::CloudValue;
using plat::PlatformKind;
using plat::json::Json;
using qp::SyncMgr;
using qp::Value;
using Store = std::map<std::string, CloudValue>;

static_assert(SyncMgr::kMaxCoins == qp::ContentMgr::kMaxCoins);
static_assert(SyncMgr::kMaxAllTime == qp::ContentMgr::kMaxAllTime);
static_assert(SyncMgr::kMaxSkipped == qp::ContentMgr::kMaxSkipped);

// A game scene's board as the saved-game store reads it.
struct Board : qp::SaveBoard {
  Json returnLetterSaveArray() override {
    return Json{{"clickedPropArray", Json::array({"let_003"})},
                {"usedPropArray", Json::array({"let_001", "let_002"})},
                {"unusedPropArray", Json::array({"let_003", "let_004"})},
                {"unusedLetterArray", Json::array({"T", "E"})},
                {"wordInProgress", "T"}};
  }
  Json returnAnswerSaveArray() override {
    return Json{{"completedAnswerArray", Json::array({"HE", ""})},
                {"activeAnswerPropNames", Json::array({"let_3"})},
                {"activeAnswerCameFrom", Json::array({"let_003"})},
                {"activeAnswerPropNumber", 4},
                {"activeAnswerString", "T"}};
  }
  Json returnHelperSaveArray() override { return Json::array({false, true, 1}); }
};

Store readStore(const plat::CloudStore& cloud) {
  Store out;
  for (const auto& key : cloud.keys())
    if (auto v = cloud.get(key)) out[key] = *v;
  return out;
}

void writeStore(plat::CloudStore& cloud, const Store& values) {
  for (const auto& [key, v] : values) {
    if (const double* d = std::get_if<double>(&v))
      ASSERT_TRUE(cloud.setNumber(key, *d)) << key;
    else
      ASSERT_TRUE(cloud.setString(key, std::get<std::string>(v))) << key;
  }
}

// What syncFromOtherDevice was handed.
struct Adoption {
  Value completed, coins, alltime;
  std::string skip;
  bool operator==(const Adoption&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Adoption& a) {
  return os << "{" << a.completed.toString() << ", " << a.coins.toString() << ", " << a.alltime.toString()
            << ", \"" << a.skip << "\"}";
}

// This device: 12 levels done, 40 coins, 400 puzzles, 80 solved in all, skips 3 and 7, a game in
// progress, and some preferences of its own.
class AppleDevice : public ::testing::Test {
 protected:
  AppleDevice() : f(qptest::AppFixture::appleDevice()) {
    EXPECT_TRUE(f.prefs().setPref("rateGameAtGameEnd", "25"));
    EXPECT_TRUE(f.prefs().setPref("streakString", "210301,210302"));
    Board board;
    f.saves().saveQuillopGame("main", "ruvud_00013.xml", 13, "documents", board, false, Value());
    EXPECT_TRUE(f.saves().returnIfSavedGame("main"));
  }
  qp::SyncContentLink link() {
    qp::SyncContentLink l;
    l.progress = [this] { return figures; };
    l.skippedPuzzles = [this] { return skips; };
    l.adoptProgress = [this](const Value& c, const Value& k, const Value& a, std::string_view s) {
      adoptions.push_back({c, k, a, std::string(s)});
      return true;
    };
    return l;
  }
  std::unique_ptr<SyncMgr> make() {
    return std::make_unique<SyncMgr>(f.ctx(), f.prefs(), f.saves(), f.constants(), link());
  }
  plat::CloudStore& cloud() { return f.ctx().cloud; }
  bool savedGameKept() {
    // The store's slot and the main file on disk.
    qp::SaveGameMgr reread("version1A", f.folders());
    return f.saves().returnIfSavedGame("main") && reread.returnIfSavedGame("main");
  }
  // The 14 synced preferences' stored texts under their cloud keys.
  Store localPrefsAsCloud() {
    Store out;
    for (const auto& key : f.prefs().syncArray) out[SyncMgr::cloudKeyOf(key)] = *f.prefs().getPrefString(key);
    return out;
  }

  qptest::AppFixture f;
  std::array<int, 4> figures{12, 40, 400, 80};
  std::vector<int> skips{3, 7};
  std::vector<Adoption> adoptions;
};

// ---------------------------------------------------------------- the reconcile at creation

const Store kDeviceProgress{{"completedlevels", 12.0},
                            {"coinsquantity", 40.0},
                            {"alltimepuzzles", 80.0},
                            {"skippedpuzzles", std::string("3,7")}};

struct ReconcileCase {
  const char* name;
  Store cloud;                      // before
  std::optional<Adoption> adopted;  // what the content manager is handed, if anything
  Store progressAfter;              // the four progress keys afterwards (absent ones stay absent)
  bool prefsFromDevice;             // the 14 preference keys now hold this device's texts
  // The figures remembered are those read before the gaps were filled (the store is read again
  // only after a push of the whole progress or an adoption).
  bool remembersTheStoreAsItWas = false;
};
void PrintTo(const ReconcileCase& c, std::ostream* os) {
  *os << c.name;
}

class Reconcile : public AppleDevice, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(Reconcile, DecidesWhoWinsFromTheAllTimeCountAndTheList) {
  const ReconcileCase& c = GetParam();
  writeStore(cloud(), c.cloud);
  const auto prefsBefore = f.prefs().prefArray();

  auto sync = make();
  const Store after = readStore(cloud());

  if (c.adopted) {
    ASSERT_EQ(adoptions.size(), 1u);
    EXPECT_EQ(adoptions[0], *c.adopted);
    EXPECT_FALSE(savedGameKept()) << "the puzzle in progress is given up";
    // The synced preferences the store holds are taken (no push back); the others stay.
    for (const auto& key : f.prefs().syncArray) {
      auto it = c.cloud.find(SyncMgr::cloudKeyOf(key));
      const std::string expected =
          it != c.cloud.end() ? std::get<std::string>(it->second) : prefsBefore.find(key)->second;
      EXPECT_EQ(*f.prefs().getPrefString(key), expected) << key;
    }
  } else {
    EXPECT_TRUE(adoptions.empty());
    EXPECT_TRUE(savedGameKept());
    EXPECT_EQ(f.prefs().prefArray(), prefsBefore);
  }

  Store expected = c.progressAfter;
  if (c.prefsFromDevice) {
    for (const auto& [k, v] : localPrefsAsCloud()) expected[k] = v;
  } else {
    for (const auto& [k, v] : c.cloud)
      if (!kDeviceProgress.count(k)) expected[k] = v;
  }
  EXPECT_EQ(after, expected);

  // The remembered figures are the store's, as read last.
  const Store& read = c.remembersTheStoreAsItWas ? c.cloud : after;
  auto num = [&](const char* key) -> std::optional<int> {
    auto it = read.find(key);
    if (it == read.end()) return std::nullopt;
    if (const double* d = std::get_if<double>(&it->second)) return int(*d);
    return std::stoi(std::get<std::string>(it->second));
  };
  EXPECT_EQ(sync->cloudCompletedLevels, num("completedlevels"));
  EXPECT_EQ(sync->cloudAllTimePuzzles, num("alltimepuzzles"));
}

const ReconcileCase kReconcileCases[] = {
    {"EmptyStoreIsFilledFromThisDevice", {}, std::nullopt, kDeviceProgress, true},
    {"CloudBehindIsOverwritten",
     {{"completedlevels", 5.0},
      {"coinsquantity", 9.0},
      {"alltimepuzzles", 50.0},
      {"skippedpuzzles", std::string("")},
      {"soundenabled", std::string("false")}},
     std::nullopt,
     kDeviceProgress,
     true},
    {"CloudEqualIsOverwritten",
     {{"completedlevels", 30.0},
      {"coinsquantity", 9.0},
      {"alltimepuzzles", 80.0},
      {"skippedpuzzles", std::string("")}},
     std::nullopt,
     kDeviceProgress,
     true},
    {"CloudAheadWithinTheListIsAdopted",
     {{"completedlevels", 100.0},
      {"coinsquantity", 300.0},
      {"alltimepuzzles", 120.0},
      {"skippedpuzzles", std::string("101,150")},
      {"soundenabled", std::string("false")},
      {"rategameatgameend", std::string("130")},
      {"iseurope", std::string("true")},
      {"firsttypeplay", std::string("--,an,hg,--,hy,qx,rh,sy")},
      {"lastplayedpuzzletype", std::string("ag")},
      {"streakstring", std::string("")}},
     Adoption{100.0, 300.0, 120.0, "101,150"},
     {{"completedlevels", 100.0},
      {"coinsquantity", 300.0},
      {"alltimepuzzles", 120.0},
      {"skippedpuzzles", std::string("101,150")}},
     false},
    {"CloudAtTheListsLastLevelIsAdopted",
     {{"completedlevels", 400.0},
      {"coinsquantity", 0.0},
      {"alltimepuzzles", 900.0},
      {"skippedpuzzles", std::string("")}},
     Adoption{400.0, 0.0, 900.0, ""},
     {{"completedlevels", 400.0},
      {"coinsquantity", 0.0},
      {"alltimepuzzles", 900.0},
      {"skippedpuzzles", std::string("")}},
     false},
    {"NumbersWrittenAsTextsAreTaken",
     {{"completedlevels", std::string("100")},
      {"coinsquantity", std::string("300")},
      {"alltimepuzzles", std::string("120")}},
     Adoption{Value("100"), Value("300"), Value("120"), "3,7"},
     {{"completedlevels", std::string("100")},
      {"coinsquantity", std::string("300")},
      {"alltimepuzzles", std::string("120")},
      {"skippedpuzzles", std::string("3,7")}},
     false},
    {"CloudAheadBeyondTheListChangesNothing",
     {{"completedlevels", 450.0},
      {"coinsquantity", 300.0},
      {"alltimepuzzles", 500.0},
      {"skippedpuzzles", std::string("")},
      {"soundenabled", std::string("false")}},
     std::nullopt,
     {{"completedlevels", 450.0},
      {"coinsquantity", 300.0},
      {"alltimepuzzles", 500.0},
      {"skippedpuzzles", std::string("")}},
     false},
    // Absent members: coins, completed levels and the skip list are filled in from this device
    // first; an absent all-time count makes the store this device's.
    {"AbsentCoinsAreFilledInThenTheStoreAdopted",
     {{"completedlevels", 100.0}, {"alltimepuzzles", 120.0}, {"skippedpuzzles", std::string("101")}},
     Adoption{100.0, 40.0, 120.0, "101"},
     {{"completedlevels", 100.0},
      {"coinsquantity", 40.0},
      {"alltimepuzzles", 120.0},
      {"skippedpuzzles", std::string("101")}},
     false},
    {"AbsentCompletedLevelsAreFilledInAndNothingElseHappens",
     {{"coinsquantity", 300.0}, {"alltimepuzzles", 120.0}, {"skippedpuzzles", std::string("")}},
     std::nullopt,
     {{"completedlevels", 12.0},
      {"coinsquantity", 300.0},
      {"alltimepuzzles", 120.0},
      {"skippedpuzzles", std::string("")}},
     false,
     true},
    {"AbsentAllTimeCountMakesTheStoreThisDevices",
     {{"completedlevels", 100.0}, {"coinsquantity", 300.0}, {"skippedpuzzles", std::string("")}},
     std::nullopt,
     {{"completedlevels", 100.0},
      {"coinsquantity", 300.0},
      {"alltimepuzzles", 80.0},
      {"skippedpuzzles", std::string("")}},
     true},
    // A figure that cannot be read cannot show another device ahead: the store is repaired.
    {"UnreadableAllTimeCountIsReplaced",
     {{"completedlevels", 100.0},
      {"coinsquantity", 300.0},
      {"alltimepuzzles", std::string("lots")},
      {"skippedpuzzles", std::string("")}},
     std::nullopt,
     kDeviceProgress,
     true},
    {"FractionalCompletedLevelsAreReplaced",
     {{"completedlevels", 100.5},
      {"coinsquantity", 300.0},
      {"alltimepuzzles", 120.0},
      {"skippedpuzzles", std::string("")}},
     std::nullopt,
     kDeviceProgress,
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, Reconcile, ::testing::ValuesIn(kReconcileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- values that cannot be taken

// Another device ahead within the list, with one value that may not be taken: the rest is
// adopted and this device keeps its own value for that one (never the default).
struct BadValueCase {
  const char* name;
  const char* key;
  CloudValue value;
  const char* named;  // how the PROBLEM line names what was kept
};
void PrintTo(const BadValueCase& c, std::ostream* os) {
  *os << c.name;
}

class OneValueKept : public AppleDevice, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(OneValueKept, TheRestIsAdoptedAndThisDeviceKeepsItsOwn) {
  const BadValueCase& c = GetParam();
  // This device's player refused both consents; the store's may not turn them back on.
  ASSERT_TRUE(f.prefs().setPref("hasUserConsent", false));
  ASSERT_TRUE(f.prefs().setPref("userConsentFlurry", false));
  const Store ahead{{"completedlevels", 100.0},
                    {"coinsquantity", 300.0},
                    {"alltimepuzzles", 120.0},
                    {"skippedpuzzles", std::string("101")},
                    {"soundenabled", std::string("false")}};
  Store cloudValues = ahead;
  cloudValues[c.key] = c.value;
  writeStore(cloud(), cloudValues);
  const auto prefsBefore = f.prefs().prefArray();

  plat::log::Capture log;
  auto sync = make();
  const std::string key = c.key;
  Adoption want{100.0, 300.0, 120.0, "101"};
  if (key == "coinsquantity") want.coins = 40;  // this device's
  if (key == "skippedpuzzles") want.skip = "3,7";
  ASSERT_EQ(adoptions.size(), 1u);
  EXPECT_EQ(adoptions[0], want);
  EXPECT_FALSE(savedGameKept()) << "adopted: the puzzle in progress is given up";
  for (const auto& pref : f.prefs().syncArray) {
    const bool theBadOne = SyncMgr::cloudKeyOf(pref) == key;
    auto it = ahead.find(SyncMgr::cloudKeyOf(pref));
    const std::string expected =
        !theBadOne && it != ahead.end() ? std::get<std::string>(it->second) : prefsBefore.find(pref)->second;
    EXPECT_EQ(*f.prefs().getPrefString(pref), expected) << pref;
  }
  EXPECT_TRUE(log.contains(std::string("PROBLEM syncMgr: kept this device's own ") + c.named)) << c.named;
}

const BadValueCase kBadValues[] = {
    {"CoinsHuge", "coinsquantity", 1e300, "coins"},
    {"CoinsNegative", "coinsquantity", -1.0, "coins"},
    {"CoinsFractional", "coinsquantity", 2.5, "coins"},
    {"CoinsAboveTheBound", "coinsquantity", 1'000'001.0, "coins"},
    {"CoinsNotANumber", "coinsquantity", std::string("12abc"), "coins"},
    {"SkipFourEntries", "skippedpuzzles", std::string("101,102,103,104"), "skip list"},
    {"SkipRepeated", "skippedpuzzles", std::string("101,101"), "skip list"},
    {"SkipBeyondTheList", "skippedpuzzles", std::string("401"), "skip list"},
    {"SkipZero", "skippedpuzzles", std::string("0"), "skip list"},
    {"SkipEmptyEntry", "skippedpuzzles", std::string("101,,102"), "skip list"},
    {"SkipNotText", "skippedpuzzles", 101.0, "skip list"},
    {"BooleanNotBoolean", "soundenabled", std::string("maybe"), "soundEnabled"},
    {"BooleanUpperCase", "hasuserconsent", std::string("TRUE"), "hasUserConsent"},
    {"BooleanGarbled", "soundenabled", std::string("zz%"), "soundEnabled"},
    {"ConsentTruncated", "userconsentflurry", std::string("tru"), "userConsentFlurry"},
    {"ConsentEmpty", "userconsentflurry", std::string(""), "userConsentFlurry"},
    {"BooleanAsNumber", "displayads", 1.0, "displayAds"},
    {"LevelNegative", "rategameatgameend", std::string("-3"), "rateGameAtGameEnd"},
    {"LevelAboveTheBound", "nextvideoearnlevel", std::string("2000000"), "nextVideoEarnLevel"},
    {"LevelWithSeparator", "remindaboutshaking", std::string("12|x"), "remindAboutShaking"},
    {"LevelFractional", "tobrinappearatgameend", std::string("11.5"), "tobrinAppearAtGameEnd"},
    {"StreakBadMonth", "streakstring", std::string("210301,211301"), "streakString"},
    {"StreakTrailingComma", "streakstring", std::string("210301,"), "streakString"},
    {"StreakWithSeparator", "streakstring", std::string("210301|soundEnabled=false"), "streakString"},
    {"TypeListUnknownCode", "firsttypeplay", std::string("ag,zz"), "firstTypePlay"},
    {"TypeCodeUnknown", "lastplayedpuzzletype", std::string("zz"), "lastPlayedPuzzleType"},
    {"TypeCodeEmpty", "lastplayedpuzzletype", std::string(""), "lastPlayedPuzzleType"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OneValueKept, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

// The content manager is the last word on the progress: when it refuses, nothing else is
// adopted, and the puzzle in progress is still there.
TEST_F(AppleDevice, AnAdoptionTheContentManagerRefusesChangesNothing) {
  qp::SyncContentLink l = link();
  int asked = 0;
  l.adoptProgress = [&](const Value&, const Value&, const Value&, std::string_view) {
    ++asked;
    return false;
  };
  writeStore(cloud(), {{"completedlevels", 100.0},
                       {"coinsquantity", 300.0},
                       {"alltimepuzzles", 120.0},
                       {"skippedpuzzles", std::string("101")},
                       {"soundenabled", std::string("false")},
                       {"hasuserconsent", std::string("false")}});
  const auto prefsBefore = f.prefs().prefArray();
  const Store storeBefore = readStore(cloud());
  plat::log::Capture log;
  SyncMgr sync(f.ctx(), f.prefs(), f.saves(), f.constants(), l);
  EXPECT_FALSE(sync.syncThisDeviceToOtherFurtherAlong());
  EXPECT_EQ(asked, 2);  // at creation and on request
  EXPECT_TRUE(savedGameKept());
  EXPECT_EQ(f.prefs().prefArray(), prefsBefore);
  EXPECT_EQ(readStore(cloud()), storeBefore);
  EXPECT_TRUE(log.contains("PROBLEM syncMgr: the content manager refused"));
}

TEST(SyncedPrefText, EachKindTakesItsOwnForms) {
  struct Case {
    const char* key;
    const char* text;
    bool ok;
  } cases[] = {
      {"soundEnabled", "true", true},
      {"soundEnabled", "false", true},
      {"soundEnabled", "", false},
      {"remindAboutShaking", "0", true},
      {"remindAboutShaking", "1000000", true},
      {"remindAboutShaking", "", false},
      {"remindAboutShaking", " 4", false},
      {"streakString", "", true},
      {"streakString", "210301", true},
      {"streakString", "210301,210302", true},
      {"streakString", "21030", false},
      {"streakString", "210300", false},
      {"firstTypePlay", "ag,an,hg,hp,hy,qx,rh,sy", true},
      {"firstTypePlay", "--,--", true},
      {"firstTypePlay", "", true},
      {"firstTypePlay", "ag,-", false},
      {"lastPlayedPuzzleType", "qx", true},
      {"lastPlayedPuzzleType", "QX", false},
      {"isEurope", "true|x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SyncMgr::isValidSyncedPref(c.key, c.text), c.ok) << c.key << " \"" << c.text << '"';
}

// ---------------------------------------------------------------- adoption on request

TEST_F(AppleDevice, AdoptionOnRequestWithoutALevelInTheStoreWipesNothing) {
  auto sync = make();  // fills the empty store
  ASSERT_TRUE(cloud().remove("completedlevels"));
  EXPECT_FALSE(sync->syncThisDeviceToOtherFurtherAlong());
  EXPECT_TRUE(adoptions.empty());
  EXPECT_TRUE(savedGameKept());
}

TEST_F(AppleDevice, AdoptionOnRequestRefusesALevelBeyondTheList) {
  auto sync = make();
  writeStore(cloud(), {{"completedlevels", 401.0}, {"alltimepuzzles", 900.0}});
  EXPECT_FALSE(sync->syncThisDeviceToOtherFurtherAlong());
  EXPECT_TRUE(savedGameKept());
  writeStore(cloud(), {{"completedlevels", 0.0}});
  EXPECT_TRUE(sync->syncThisDeviceToOtherFurtherAlong()) << "no level done is a level like any other";
  EXPECT_EQ(adoptions.back().completed, Value(0.0));
  EXPECT_FALSE(savedGameKept());
}

TEST_F(AppleDevice, TheListFromTheContentManagerDecidesWhatLiesWithinIt) {
  writeStore(cloud(),
             {{"completedlevels", 100.0}, {"alltimepuzzles", 900.0}, {"skippedpuzzles", std::string("50")}});
  // A list that holds only even levels, say: the skip entry is not one of them.
  qp::SyncContentLink l = link();
  l.levelInList = [](std::int64_t n) { return n % 2 == 0; };
  SyncMgr evenOnly(f.ctx(), f.prefs(), f.saves(), f.constants(), l);
  EXPECT_TRUE(evenOnly.syncThisDeviceToOtherFurtherAlong());
  EXPECT_EQ(adoptions.back().skip, "50");
  // An odd skip entry is not of this list: this device's own skip list stays.
  writeStore(cloud(), {{"skippedpuzzles", std::string("51")}});
  EXPECT_TRUE(evenOnly.syncThisDeviceToOtherFurtherAlong());
  EXPECT_EQ(adoptions.back().skip, "3,7");
  // An odd level is not of this list: nothing is adopted.
  writeStore(cloud(), {{"completedlevels", 101.0}});
  adoptions.clear();
  EXPECT_FALSE(evenOnly.syncThisDeviceToOtherFurtherAlong());
  EXPECT_TRUE(adoptions.empty());
}

TEST_F(AppleDevice, TheIntegerLinkIsHandedOnlyCheckedNumbers) {
  qp::SyncContentLink l = link();
  l.adoptProgress = nullptr;
  std::vector<std::array<int, 3>> handed;
  std::vector<std::string> skipTexts;
  l.syncFromOtherDevice = [&](int c, int k, int a, const std::string& s) {
    handed.push_back({c, k, a});
    skipTexts.push_back(s);
  };
  writeStore(cloud(), {{"completedlevels", 100.0}, {"coinsquantity", 1e300}, {"alltimepuzzles", 120.0}});
  auto sync = std::make_unique<SyncMgr>(f.ctx(), f.prefs(), f.saves(), f.constants(), l);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], (std::array<int, 3>{100, 40, 120})) << "this device's coins in place of 1e300";
  EXPECT_EQ(skipTexts[0], "3,7") << "filled in from this device first";
  writeStore(cloud(), {{"coinsquantity", std::string("250")}});
  ASSERT_TRUE(cloud().remove("skippedpuzzles"));
  EXPECT_TRUE(sync->syncThisDeviceToOtherFurtherAlong());
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[1], (std::array<int, 3>{100, 250, 120}));
  EXPECT_EQ(skipTexts[1], "") << "an absent skip list is handed over empty";
}

// ---------------------------------------------------------------- the end of a puzzle

TEST_F(AppleDevice, OtherDeviceAheadNeedsMoreSolvedAnotherLevelAndALevelOfTheList) {
  auto sync = make();
  struct Case {
    Store store;
    bool ahead;
    std::optional<int> level;
  } cases[] = {
      {{{"completedlevels", 100.0}, {"alltimepuzzles", 120.0}}, true, 100},
      {{{"completedlevels", 12.0}, {"alltimepuzzles", 120.0}}, false, 12},    // the same level
      {{{"completedlevels", 100.0}, {"alltimepuzzles", 80.0}}, false, 100},   // not more solved
      {{{"completedlevels", 401.0}, {"alltimepuzzles", 500.0}}, false, 401},  // beyond the list
      {{{"completedlevels", 400.0}, {"alltimepuzzles", 500.0}}, true, 400},
      {{{"completedlevels", std::string("100")}, {"alltimepuzzles", std::string("120")}}, true, 100},
      {{{"completedlevels", 100.5}, {"alltimepuzzles", 120.0}}, false, std::nullopt},
      {{{"completedlevels", 1e300}, {"alltimepuzzles", 120.0}}, false, std::nullopt},
      {{{"completedlevels", 100.0}, {"alltimepuzzles", std::string("x")}}, false, 100},
  };
  for (const auto& c : cases) {
    writeStore(cloud(), c.store);
    EXPECT_EQ(sync->otherDeviceAheadOfThis(13), c.ahead) << ::testing::PrintToString(c.level);
    EXPECT_EQ(sync->getStoredLevelInCloud(), c.level);
  }
  ASSERT_TRUE(cloud().remove("alltimepuzzles"));
  EXPECT_FALSE(sync->otherDeviceAheadOfThis(13));
  ASSERT_TRUE(cloud().remove("completedlevels"));
  EXPECT_EQ(sync->getStoredLevelInCloud(), std::nullopt);
}

TEST_F(AppleDevice, AfterAPuzzleThisDevicePushesProgressSkipsAndStreak) {
  auto sync = make();
  figures = {13, 42, 400, 81};
  skips = {3};
  ASSERT_TRUE(f.prefs().setPref("streakString", "210301,210302,210303"));
  ASSERT_TRUE(f.prefs().setPref("soundEnabled", false));  // no mode: not pushed
  sync->afterPuzzleCompleteSync();
  const Store s = readStore(cloud());
  EXPECT_EQ(s.at("completedlevels"), CloudValue(13.0));
  EXPECT_EQ(s.at("coinsquantity"), CloudValue(42.0));
  EXPECT_EQ(s.at("alltimepuzzles"), CloudValue(81.0));
  EXPECT_EQ(s.at("skippedpuzzles"), CloudValue(std::string("3")));
  EXPECT_EQ(s.at("streakstring"), CloudValue(std::string("210301,210302,210303")));
  EXPECT_EQ(s.at("soundenabled"), CloudValue(std::string("true")));
}

// The push decides on the store as it is at the end of the puzzle: another device may have gone
// further since the store was last read, and its figures are never overwritten.
TEST_F(AppleDevice, AfterAPuzzleNothingIsPushedOverADeviceFurtherAlong) {
  struct Case {
    const char* what;
    Store now;  // the store's figures when the puzzle ends
    bool pushed;
  };
  const Case cases[] = {
      {"behind", {{"completedlevels", 12.0}, {"alltimepuzzles", 80.0}}, true},
      {"beyond this device's list", {{"completedlevels", 450.0}, {"alltimepuzzles", 500.0}}, false},
      {"at the same level with more solved", {{"completedlevels", 13.0}, {"alltimepuzzles", 95.0}}, false},
      {"as many solved in all", {{"completedlevels", 20.0}, {"alltimepuzzles", 81.0}}, true},
      {"figures that cannot be read",
       {{"completedlevels", std::string("x")}, {"alltimepuzzles", 1e300}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& key : cloud().keys()) ASSERT_TRUE(cloud().remove(key));
    figures = {12, 40, 400, 80};
    auto sync = make();  // the store is filled and read at creation: within the list
    ASSERT_EQ(sync->cloudCompletedLevels, 12);
    writeStore(cloud(), c.now);
    ASSERT_TRUE(cloud().setNumber("coinsquantity", 9));
    const Store before = readStore(cloud());
    figures = {13, 42, 400, 81};
    sync->afterPuzzleCompleteSync();
    if (c.pushed) {
      EXPECT_EQ(readStore(cloud()).at("completedlevels"), CloudValue(13.0));
      EXPECT_EQ(readStore(cloud()).at("coinsquantity"), CloudValue(42.0));
      EXPECT_EQ(sync->cloudCompletedLevels, 13);
    } else {
      EXPECT_EQ(readStore(cloud()), before);
    }
  }
  // A store emptied by another device's reset is left for that device to fill.
  auto sync = make();
  ASSERT_TRUE(cloud().remove("completedlevels"));
  const Store before = readStore(cloud());
  sync->afterPuzzleCompleteSync();
  EXPECT_EQ(readStore(cloud()), before);
}

// ---------------------------------------------------------------- single pushes and the reset

TEST_F(AppleDevice, SinglePushesWriteTheirOwnKeyOnly) {
  auto sync = make();
  figures = {13, 55, 400, 81};
  skips = {3, 9};
  ASSERT_TRUE(f.prefs().setPref("soundEnabled", false));
  ASSERT_TRUE(f.prefs().setPref("seenIntroVideo", true));

  sync->setCloudCoins();
  sync->newPrefFromLocalPrefObject("soundEnabled");
  plat::log::Capture log;
  sync->newPrefFromLocalPrefObject("seenIntroVideo");  // not of the sync list
  EXPECT_TRUE(log.contains("PROBLEM"));
  Store s = readStore(cloud());
  EXPECT_EQ(s.at("coinsquantity"), CloudValue(55.0));
  EXPECT_EQ(s.at("completedlevels"), CloudValue(12.0));
  EXPECT_EQ(s.at("skippedpuzzles"), CloudValue(std::string("3,7")));
  EXPECT_EQ(s.at("soundenabled"), CloudValue(std::string("false")));
  EXPECT_FALSE(s.count("seenintrovideo"));

  sync->setCloudSkippedList();
  s = readStore(cloud());
  EXPECT_EQ(s.at("skippedpuzzles"), CloudValue(std::string("3,9")));
  EXPECT_EQ(s.at("alltimepuzzles"), CloudValue(80.0));
}

TEST_F(AppleDevice, DeletingTheStoreThenInitializingFillsItFromThisDevice) {
  writeStore(cloud(), {{"completedlevels", 450.0},
                       {"coinsquantity", 9.0},
                       {"alltimepuzzles", 500.0},
                       {"skippedpuzzles", std::string("")},
                       {"soundenabled", std::string("false")},
                       {"otherkey", std::string("kept")}});
  auto sync = make();
  sync->deleteAllCloudInfo();
  EXPECT_EQ(readStore(cloud()), (Store{{"otherkey", std::string("kept")}}));
  sync->initialize();
  Store expected = kDeviceProgress;
  for (const auto& [k, v] : localPrefsAsCloud()) expected[k] = v;
  expected["otherkey"] = std::string("kept");
  EXPECT_EQ(readStore(cloud()), expected);
  EXPECT_TRUE(adoptions.empty());
}

// ---------------------------------------------------------------- two devices, one cloud folder

// One copy of the game: its own documents folder, a cloud folder it may share, and a session
// with the game's shared objects built as start-up builds them. Documents outlive a stop, so a
// later start is the same device launched again.
class Device {
 public:
  Device(const std::string& cloudDir, PlatformKind kind = PlatformKind::Apple)
      : f_(options(cloudDir, kind)) {}
  ~Device() { stop(); }
  qp::App& start() {
    stop();
    f_.launch();
    app_ = std::make_unique<qp::App>(f_.ctx());
    return *app_;
  }
  void stop() {
    app_.reset();
    f_.stop();
  }
  qp::App& a() { return *app_; }
  qp::ProgressTuple progress() { return app_->contentMgr->returnMainLevelsCompleted(); }

  // The next puzzle solved, as the game scene and the end-of-puzzle dialogue do it: the level
  // recorded, the reminders set, the coins credited, then the sync step. Answers whether the
  // dialogue would ask to synchronize.
  bool solveNext() {
    qp::App& g = *app_;
    const qp::PuzzleInfo info = g.contentMgr->returnNextPuzzleData(qp::ContentMgr::kMainType);
    g.contentMgr->recordLevelCompleted(qp::ContentMgr::kMainType, info.numberstring);
    g.notificationMgr->puzzleEndSetNotifications(info.levelnumber);
    g.contentMgr->incrementMainLevelsCompleted(0,
                                               qp::ContentMgr::returnCoinsThisLevel(info.levelnumber).coins);
    const bool ask = g.syncMgr->otherDeviceAheadOfThis(info.levelnumber);
    if (!ask) g.syncMgr->afterPuzzleCompleteSync();
    return ask;
  }
  // The next puzzle skipped, as the game scene does it.
  void skipNext() {
    qp::App& g = *app_;
    const qp::PuzzleInfo info = g.contentMgr->returnNextPuzzleData(qp::ContentMgr::kMainType);
    ASSERT_TRUE(g.contentMgr->newSkippedPuzzle(info.levelnumber));
    g.contentMgr->recordLevelCompleted(qp::ContentMgr::kMainType, info.numberstring);
    g.syncMgr->setCloudSkippedList();
  }
  std::string docFile(const std::string& name) const { return f_.docFile(name); }

 private:
  static qptest::AppFixture::Options options(const std::string& cloudDir, PlatformKind kind) {
    qptest::AppFixture::Options o;
    o.device.platform = kind;
    o.device.osVersion = kind == PlatformKind::Apple ? "14.2" : "11";
    o.seed = 7;
    o.cloudDir = cloudDir;
    o.fixedMetrics = true;
    o.launchNow = false;
    return o;
  }
  qptest::AppFixture f_;
  std::unique_ptr<qp::App> app_;
};

TEST(CloudSyncTwoDevices, TheDeviceFurtherAheadWinsAndTheOtherAdoptsItsProgress) {
  qptest::TempDir cloudDir;
  plat::CloudStore store(cloudDir.path());
  Device first(cloudDir.path()), second(cloudDir.path());

  // The second device is new and has a puzzle in progress and a skipped puzzle's save.
  {
    qp::App& b = second.start();
    Board board;
    b.saveObject->saveQuillopGame("main", "ruvud_00001.xml", 1, "documents", board, false, Value());
    b.saveObject->saveQuillopGame("main", "ruvud_00002.xml", 2, "documents", board, true, Value(2));
    ASSERT_TRUE(b.saveObject->returnIfSavedGame("main"));
    second.stop();
  }
  const Store filledByTheNewDevice = readStore(store);
  EXPECT_EQ(filledByTheNewDevice.at("alltimepuzzles"), CloudValue(0.0));
  EXPECT_EQ(filledByTheNewDevice.size(), 18u);

  // The first device plays: three solved, one skipped, one more solved; a synced setting.
  qp::App& a = first.start();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(first.solveNext());
  first.skipNext();
  EXPECT_FALSE(first.solveNext());
  ASSERT_TRUE(a.prefObject->setPref("soundEnabled", false, "sync"));
  a.prefObject->setNewRateGameAppear(5);
  a.prefObject->addDateToStreak("210301");
  const qp::ProgressTuple played = first.progress();
  ASSERT_EQ(played.completedlevels, 5);
  ASSERT_EQ(played.alltimepuzzles, 5);
  EXPECT_EQ(readStore(store).at("completedlevels"), CloudValue(5.0));
  EXPECT_EQ(readStore(store).at("skippedpuzzles"), CloudValue(std::string("4")));
  EXPECT_EQ(readStore(store).at("soundenabled"), CloudValue(std::string("false")));
  const std::string rateLevel = *a.prefObject->getPrefString("rateGameAtGameEnd");
  EXPECT_EQ(readStore(store).at("rategameatgameend"), CloudValue(rateLevel));
  const std::string firstStreak = *a.prefObject->getPrefString("streakString");
  ASSERT_EQ(firstStreak, "210301");
  first.stop();

  // The second device starts again: the store is ahead, within its list. It adopts.
  qp::App& b = second.start();
  EXPECT_EQ(second.progress(), played);
  EXPECT_EQ(b.contentMgr->returnSkippedPuzzles(), std::vector<int>{4});
  EXPECT_EQ(b.contentMgr->returnNextPuzzleData(qp::ContentMgr::kMainType).numberstring, "00006");
  EXPECT_EQ(b.prefObject->getPref("soundEnabled"), Value(false));
  EXPECT_EQ(*b.prefObject->getPrefString("rateGameAtGameEnd"), rateLevel);
  EXPECT_EQ(*b.prefObject->getPrefString("streakString"), firstStreak);
  EXPECT_FALSE(b.saveObject->returnIfSavedGame("main")) << "the puzzle in progress is given up";
  EXPECT_TRUE(plat::io::exists(second.docFile("quil_main_2.txt"))) << "skipped puzzles' files stay";

  // Both run now. The first device starts level with the store and overwrites it with the same.
  qp::App& a2 = first.start();
  EXPECT_EQ(first.progress(), played);
  // The second device goes on (driven through its own objects: the first is the running game of
  // this process) and pushes after each puzzle.
  EXPECT_FALSE(second.solveNext());
  EXPECT_FALSE(second.solveNext());
  EXPECT_EQ(readStore(store).at("completedlevels"), CloudValue(7.0));
  EXPECT_EQ(readStore(store).at("alltimepuzzles"), CloudValue(7.0));
  second.stop();

  // The first device solves level 6: another device is ahead, so the end-of-puzzle dialogue is
  // told so and nothing is pushed over the further device's figures.
  EXPECT_TRUE(first.solveNext());
  EXPECT_EQ(a2.syncMgr->getStoredLevelInCloud(), 7);
  EXPECT_EQ(readStore(store).at("completedlevels"), CloudValue(7.0));
  // The player answers "SYNC".
  EXPECT_TRUE(a2.syncMgr->syncThisDeviceToOtherFurtherAlong());
  EXPECT_EQ(first.progress().completedlevels, 7);
  EXPECT_EQ(first.progress().alltimepuzzles, 7);
  EXPECT_EQ(a2.contentMgr->returnNextPuzzleData(qp::ContentMgr::kMainType).numberstring, "00008");
  EXPECT_FALSE(first.solveNext());
  EXPECT_EQ(readStore(store).at("completedlevels"), CloudValue(8.0));
}

// A store whose synced preference cannot be taken (an empty puzzle type, as an older build left
// it): the progress still comes over and this device keeps its own value for that preference.
// Before, the device stayed at its own level, asked to synchronize after every puzzle, pushed
// nothing, and "SYNC" did nothing.
TEST(CloudSyncTwoDevices, APreferenceTheStoreCannotGiveDoesNotHoldBackTheProgress) {
  qptest::TempDir cloudDir;
  plat::CloudStore store(cloudDir.path());
  Device first(cloudDir.path()), second(cloudDir.path());
  auto spoilTheStoresType = [&] { ASSERT_TRUE(store.setString("lastplayedpuzzletype", "")); };

  // The second device is new; its player has met another puzzle type.
  {
    qp::App& b = second.start();
    ASSERT_TRUE(b.prefObject->setPref("lastPlayedPuzzleType", "hg"));
    second.stop();
  }
  first.start();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(first.solveNext());
  ASSERT_TRUE(first.a().prefObject->setPref("soundEnabled", false, "sync"));
  const qp::ProgressTuple played = first.progress();
  ASSERT_EQ(played.completedlevels, 5);
  first.stop();
  spoilTheStoresType();

  // The second device starts: it adopts the progress and the preferences that check out.
  plat::log::Capture log;
  qp::App& b = second.start();
  EXPECT_EQ(second.progress(), played);
  EXPECT_EQ(b.contentMgr->returnNextPuzzleData(qp::ContentMgr::kMainType).numberstring, "00006");
  EXPECT_EQ(b.prefObject->getPref("soundEnabled"), Value(false));
  EXPECT_EQ(b.prefObject->getPrefString("lastPlayedPuzzleType"), "hg") << "its own, never the default";
  EXPECT_TRUE(log.contains("PROBLEM syncMgr: kept this device's own lastPlayedPuzzleType \"\""));
  // Both run; the first starts level with the store and writes its own (sound) preferences.
  qp::App& a = first.start();
  spoilTheStoresType();
  // The second goes on: never asked to synchronize, and each puzzle reaches the store.
  for (int level = 6; level <= 7; ++level) {
    EXPECT_FALSE(second.solveNext()) << level;
    EXPECT_EQ(readStore(store).at("completedlevels"), CloudValue(double(level)));
  }
  second.stop();

  // The first device is behind now: asked once, and "SYNC" takes it to the store's level.
  EXPECT_TRUE(first.solveNext());
  EXPECT_EQ(readStore(store).at("completedlevels"), CloudValue(7.0)) << "nothing pushed over it";
  EXPECT_TRUE(a.syncMgr->syncThisDeviceToOtherFurtherAlong());
  EXPECT_EQ(first.progress().completedlevels, 7);
  EXPECT_EQ(a.prefObject->getPrefString("lastPlayedPuzzleType"), "qx");
  EXPECT_FALSE(first.solveNext());
  EXPECT_EQ(readStore(store).at("completedlevels"), CloudValue(8.0));
}

// One device's preference file holds a value that is not of its key's kind: the device starts on
// the key's default, and neither the store nor the other device ever sees the bad text.
TEST(CloudSyncTwoDevices, ABadPreferenceValueOnOneDeviceReachesNeitherTheStoreNorTheOther) {
  qptest::TempDir cloudDir;
  plat::CloudStore store(cloudDir.path());
  Device first(cloudDir.path()), second(cloudDir.path());
  const std::string prefFile = "rivu_pref_version1A.txt";

  // The second device is new and fills the store; its player turned the sound off.
  {
    qp::App& b = second.start();
    ASSERT_TRUE(b.prefObject->setPref("soundEnabled", false, "sync"));
    second.stop();
  }
  ASSERT_EQ(readStore(store).at("soundenabled"), CloudValue(std::string("false")));

  // The first device's file: its player's own settings, one of them damaged.
  qp::PrefMap file;
  for (const auto& [k, v] : qp::defaultPrefs()) file.emplace(k, v);
  file["soundEnabled"] = "zz%";
  file["rateGameAtGameEnd"] = "30";
  file["hasUserConsent"] = "false";
  file["askedPrivacyQuestion"] = "true";
  ASSERT_TRUE(plat::io::writeAtomic(first.docFile(prefFile), qp::prefFileText(file)));
  plat::log::Capture log;
  qp::App& a = first.start();
  EXPECT_EQ(a.prefObject->getPrefString("soundEnabled"), "true");
  EXPECT_TRUE(log.contains("PROBLEM prefMgr: " + prefFile + " held soundEnabled=\"zz%\", not a flag"));
  // It is level with the store, so it writes its preferences there, and goes ahead.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(first.solveNext());
  EXPECT_FALSE(a.prefObject->setPref("soundEnabled", "zz%", "sync")) << "refused, and not pushed";
  first.stop();
  const Store cloudNow = readStore(store);
  EXPECT_EQ(cloudNow.at("soundenabled"), CloudValue(std::string("true")));
  EXPECT_EQ(cloudNow.at("rategameatgameend"), CloudValue(std::string("30")));
  EXPECT_EQ(cloudNow.at("hasuserconsent"), CloudValue(std::string("false")));
  for (const auto& [key, v] : cloudNow)
    if (const auto* text = std::get_if<std::string>(&v)) {
      EXPECT_EQ(text->find("zz%"), std::string::npos) << key;
    }
  EXPECT_EQ(plat::io::readText(first.docFile(prefFile + ".damaged")), qp::prefFileText(file));

  // The second device adopts the first's state: only values of their kinds.
  qp::App& b = second.start();
  EXPECT_EQ(second.progress().completedlevels, 3);
  EXPECT_EQ(b.prefObject->getPrefString("soundEnabled"), "true");
  EXPECT_EQ(b.prefObject->getPrefString("rateGameAtGameEnd"), "30");
  EXPECT_EQ(b.prefObject->getPrefString("hasUserConsent"), "false");
  second.stop();
  const std::string secondFile = plat::io::readText(second.docFile(prefFile)).value_or("");
  EXPECT_EQ(secondFile.find("zz%"), std::string::npos);
  for (const auto& [k, v] : qp::parsePrefText(secondFile).value_or(qp::PrefMap{}))
    EXPECT_TRUE(qp::isValidPrefValue(k, v)) << k << "=" << v;
}

// A device whose preference file cannot be read holds defaults that are not its player's: it
// pushes none of them over what the other devices put in the store.
TEST(CloudSyncTwoDevices, ADeviceThatCannotReadItsPreferencesPushesNoneOfThem) {
  qptest::TempDir cloudDir;
  plat::CloudStore store(cloudDir.path());
  Device first(cloudDir.path()), second(cloudDir.path());
  {
    qp::App& b = second.start();
    ASSERT_TRUE(b.prefObject->setPref("soundEnabled", false, "sync"));
    ASSERT_TRUE(b.prefObject->setPref("hasUserConsent", true, "sync"));
    second.stop();
  }
  const auto prefsIn = [](const Store& s) {
    Store out;
    for (const auto& [k, v] : s)
      if (k != "coinsquantity" && k != "completedlevels" && k != "alltimepuzzles" && k != "skippedpuzzles")
        out[k] = v;
    return out;
  };
  const Store before = prefsIn(readStore(store));
  ASSERT_EQ(before.size(), 14u);
  ASSERT_TRUE(std::filesystem::create_directory(first.docFile("rivu_pref_version1A.txt")));
  qp::App& a = first.start();
  ASSERT_TRUE(a.prefObject->fileHeldBack());
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(first.solveNext());
  a.prefObject->setPref("soundEnabled", true, "sync");
  a.prefObject->addDateToStreak("210301");
  first.stop();
  EXPECT_EQ(readStore(store).at("completedlevels"), CloudValue(2.0)) << "the progress still goes";
  EXPECT_EQ(prefsIn(readStore(store)), before);
}

TEST(CloudSyncTwoDevices, AnAndroidDeviceOnTheSameFolderNeverTouchesIt) {
  qptest::TempDir cloudDir;
  plat::CloudStore store(cloudDir.path());
  ASSERT_TRUE(store.setNumber("completedlevels", 90));
  ASSERT_TRUE(store.setNumber("alltimepuzzles", 120));
  const auto before = plat::io::readText(store.filePath());

  Device android(cloudDir.path(), PlatformKind::Android);
  qp::App& g = android.start();
  EXPECT_FALSE(g.syncMgr->active);
  EXPECT_FALSE(android.solveNext());
  ASSERT_TRUE(g.prefObject->setPref("soundEnabled", false, "sync"));
  g.syncMgr->setCloudCoins();
  EXPECT_FALSE(g.syncMgr->syncThisDeviceToOtherFurtherAlong());
  EXPECT_EQ(android.progress().completedlevels, 1);
  EXPECT_EQ(plat::io::readText(store.filePath()), before);
}

}  // namespace
