// The two tester rating stores on a temporary documents folder: their file formats, what a start
// does with a file of another version, an undecodable or an unreadable one, and their mail strings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "menus/betaRateMgr.h"
#include "menus/ratingsMgr.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "support/harness.h"

namespace {

using plat::json::Json;
using qp::BetaRateMgr;
using qp::RateArray;
using qp::RatingsMgr;

// Parentheses matter: with braces this would be a string of two characters, not 51 dashes.
const std::string kDashes(51, '-');

class RatingStores : public ::testing::Test {
 protected:
  plat::io::Folders folders() const { return {dir.path(), ""}; }
  // Empty both when there is no file to read and when its text does not parse, so comparing with
  // an expected object fails in either case.
  std::optional<Json> readJson(const std::string& name) const {
    auto t = plat::io::readText(dir.file(name));
    return t ? plat::json::parse(*t) : std::nullopt;
  }
  // The assert ends this helper, not the calling test, though the failure is still recorded.
  void write(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(plat::io::writeAtomic(dir.file(name), text));
  }
  std::filesystem::file_time_type stamp(const std::string& name) const {
    return std::filesystem::last_write_time(dir.file(name));
  }
  // The clock is a lambda over this fixture's ms, so the ratings of a test share the ID 004321 as
  // long as ms is left alone, and the store must not outlive the fixture.
  BetaRateMgr beta(const std::string& version = "1.0", bool reset = false) {
    return BetaRateMgr(version, reset, folders(), [this] { return ms; });
  }
  static RateArray rating(const std::string& answer, const std::string& d = "5", const std::string& t = "3",
                          const std::string& l = "8", const std::string& helper = "NO") {
    RateArray r;
    r.answer = answer;
    r.difficulty = d;
    r.time = t;
    r.like = l;
    r.helper = helper;
    return r;
  }

  qptest::TempDir dir;
  double ms = 4321.5;
};

// ---------------------------------------------------------------- betaRateMgr

TEST_F(RatingStores, RatingLineIdAndPaddings) {
  // The ID is the whole milliseconds, padded on the left to six digits; a longer number keeps its
  // first six, so 12345678.5 gives 123456, not 345678. The fraction is cut, not rounded.
  struct Case {
    double ms;
    const char* id;
  } ids[] = {{0, "000000"},        {7.25, "000007"},    {4321.5, "004321"},
             {999999.9, "999999"}, {1000000, "100000"}, {12345678.5, "123456"}};
  for (const auto& c : ids) EXPECT_EQ(BetaRateMgr::idFromMilliseconds(c.ms), c.id) << c.ms;

  BetaRateMgr m = beta();
  EXPECT_TRUE(m.storeNewRating(rating("COCKTAIL,PARTY")));
  EXPECT_TRUE(m.storeNewRating(rating("HEAT,WAVE", "10", "0", "9", "YES")));
  // Numbers are padded to two places and the helper word to three, so NO gains a leading space.
  // The answer holds a comma itself, so splitting the line on commas gives seven pieces, not six.
  const std::vector<std::string> want = {"004321,05,03,08, NO,COCKTAIL,PARTY",
                                         "004321,10,00,09,YES,HEAT,WAVE"};
  EXPECT_EQ(m.gameRatingArray, want);
  EXPECT_EQ(m.filename, "betarate_1.0");
  EXPECT_EQ(readJson("betarate_1.0"), (Json{{"managerVersion", "1.0"}, {"ratings", want}}));
  EXPECT_EQ(m.returnQtySavedPuzzles(), 2);
}

TEST_F(RatingStores, OnlyARepeatOfTheLastLineIsRefused) {
  BetaRateMgr m = beta();
  EXPECT_TRUE(m.storeNewRating(rating("A,B")));
  // Refused though the numbers differ: the last line already contains A,B. Once C,D is last, A,B
  // is accepted again.
  EXPECT_FALSE(m.storeNewRating(rating("A,B", "1", "1", "1")));
  EXPECT_TRUE(m.storeNewRating(rating("C,D")));
  EXPECT_TRUE(m.storeNewRating(rating("A,B")));
  EXPECT_EQ(m.returnQtySavedPuzzles(), 3);
  // A plain substring test on the last line: its ID and numbers count too.
  EXPECT_FALSE(m.storeNewRating(rating("05,03")));
  EXPECT_EQ(readJson("betarate_1.0")->at("ratings").size(), 3u);
}

TEST_F(RatingStores, BetaStartKeepsItsVersionsFileAndStartsAnyOtherEmpty) {
  {
    // The block ends the first store before the next one is made, so the count below can come from
    // the file alone.
    BetaRateMgr m = beta("1.0");
    m.storeNewRating(rating("A,B"));
  }
  EXPECT_EQ(beta("1.0").returnQtySavedPuzzles(), 1) << "read back at the next start";
  EXPECT_EQ(beta("1.0", /*reset=*/true).returnQtySavedPuzzles(), 0);
  EXPECT_EQ(readJson("betarate_1.0")->at("ratings"), Json::array());

  // The right version is not enough: a list whose items are not strings is thrown away, while a
  // record without a list is taken as empty and needs no fresh one.
  struct Case {
    const char* what;
    std::string text;
    int lines;
    bool rewritten;  // started empty and wrote a fresh record
  } cases[] = {
      {"another version", R"({"managerVersion": "0.9", "ratings": ["x"]})", 0, true},
      {"not JSON", "{", 0, true},
      {"not a record", "[1, 2]", 0, true},
      {"no list counts as empty", R"({"managerVersion": "1.0"})", 0, false},
      {"a list of numbers", R"({"managerVersion": "1.0", "ratings": [1]})", 0, true},
      {"this version", R"({"managerVersion": "1.0", "ratings": ["x", "y"]})", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("betarate_1.0", c.text);
    BetaRateMgr m = beta("1.0");
    EXPECT_EQ(m.returnQtySavedPuzzles(), c.lines);
    if (c.rewritten) {
      EXPECT_EQ(readJson("betarate_1.0"), (Json{{"managerVersion", "1.0"}, {"ratings", Json::array()}}));
    }
  }
}

TEST_F(RatingStores, AnUnreadableFileIsNeverWrittenOver) {
  // A directory under the store's file name exists but cannot be read as text, which gives an
  // unreadable file without touching permissions.
  std::filesystem::create_directory(dir.file("betarate_1.0"));
  std::filesystem::create_directory(dir.file(RatingsMgr::kFileName));
  BetaRateMgr b = beta("1.0");
  // The two stores report this differently: here the rating counts as stored, though it lives in
  // memory alone, while setNewRating() below returns false and still keeps the 07.
  EXPECT_TRUE(b.storeNewRating(rating("A,B")));
  EXPECT_EQ(b.returnQtySavedPuzzles(), 1) << "kept in memory";
  b.resetToNoData();
  RatingsMgr r(3, folders(), [] { return std::string("250109"); });
  EXPECT_FALSE(r.setNewRating(2, 7, "qx"));
  EXPECT_EQ(std::get<RatingsMgr::Rating>(r.returnPuzzleRating(2)).difficulty, "07");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("betarate_1.0")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file(RatingsMgr::kFileName)));
}

TEST_F(RatingStores, BetaMailStringPutsTheHeaderBelowTheData) {
  BetaRateMgr m = beta();
  // The closing part is the same with and without ratings; the data lines come between the first
  // dashes and this tail, each ended by its own line-break tag.
  const std::string tail = kDashes + "<br>" + "ID,DIFF,TIME,LIKE,HELPER,ANSWER<br>" + kDashes;
  EXPECT_EQ(m.returnEmailRatingsString(), kDashes + "<br>" + tail);
  m.storeNewRating(rating("A,B"));
  m.storeNewRating(rating("C,D", "0", "10", "4", "YES"));
  EXPECT_EQ(m.returnEmailRatingsString(),
            kDashes + "<br>004321,05,03,08, NO,A,B<br>004321,00,10,04,YES,C,D<br>" + tail);
  m.resetToNoData();
  EXPECT_EQ(m.returnQtySavedPuzzles(), 0);
  EXPECT_EQ(readJson("betarate_1.0")->at("ratings"), Json::array());
}

// ---------------------------------------------------------------- ratingsMgr

TEST_F(RatingStores, RatingsStartFillsEveryLevelAndRewritesOnlyWhenTheListGrew) {
  std::string today = "250109";
  auto make = [&](int levels) { return RatingsMgr(levels, folders(), [&] { return today; }); };
  {
    RatingsMgr r = make(3);
    EXPECT_EQ(readJson(RatingsMgr::kFileName),
              (Json{{"00001", "??|XXXXXX"}, {"00002", "??|XXXXXX"}, {"00003", "??|XXXXXX"}}));
    EXPECT_TRUE(r.setNewRating(2, 7, "qx"));
    EXPECT_TRUE(r.setNewRating("00003", 10, "hy"));
  }
  // Taken after the first store has written its ratings, so an equal stamp shows that the second
  // start left the file alone.
  const auto before = stamp(RatingsMgr::kFileName);
  {
    RatingsMgr r = make(3);
    EXPECT_EQ(stamp(RatingsMgr::kFileName), before) << "no new level: not rewritten";
  }
  // The list grew to four; a level above the list stays as it is.
  write(
      RatingsMgr::kFileName,
      R"({"00001": "??|XXXXXX", "00002": "07|250109|qx", "00003": "10|250109|hy", "00009": "03|240101|qx"})");
  RatingsMgr r = make(4);
  EXPECT_EQ(readJson(RatingsMgr::kFileName), (Json{{"00001", "??|XXXXXX"},
                                                   {"00002", "07|250109|qx"},
                                                   {"00003", "10|250109|hy"},
                                                   {"00004", "??|XXXXXX"},
                                                   {"00009", "03|240101|qx"}}));
  // Not an object, not JSON, and an entry that is not text: each makes the start discard the file
  // and give both levels the placeholder.
  for (const char* bad : {"[1]", "{", R"({"00001": 5})"}) {
    SCOPED_TRACE(bad);
    write(RatingsMgr::kFileName, bad);
    RatingsMgr again = make(2);
    EXPECT_EQ(readJson(RatingsMgr::kFileName), (Json{{"00001", "??|XXXXXX"}, {"00002", "??|XXXXXX"}}));
  }
}

TEST_F(RatingStores, RatingsLookupByNumberOrTextAndTheirFields) {
  write(RatingsMgr::kFileName, R"({"00007": "04|250109|qx", "00008": "??|XXXXXX"})");
  RatingsMgr r(8, folders(), [] { return std::string("250110"); });
  // The three spellings must lead to the same key, 00007, so leading zeros do not matter. std::get
  // throws if the variant holds the message, so a failed lookup fails the test.
  for (const auto& level : {std::string("7"), std::string("00007"), std::string("007")}) {
    SCOPED_TRACE(level);
    const auto got = std::get<RatingsMgr::Rating>(r.returnPuzzleRating(level));
    EXPECT_EQ(got.difficulty, "04");
    EXPECT_EQ(got.date, "250109");
    EXPECT_EQ(got.type, "qx");
  }
  const auto unrated = std::get<RatingsMgr::Rating>(r.returnPuzzleRating(8));
  EXPECT_EQ(unrated.difficulty, "??");
  EXPECT_EQ(unrated.date, "XXXXXX");
  EXPECT_EQ(unrated.type, "??") << "an entry of two fields";
  // Level 12 is beyond the eight of the list, so the variant holds a message with the padded
  // number instead of a rating.
  EXPECT_EQ(std::get<std::string>(r.returnPuzzleRating(12)), "PROBLEM WITH # 00012");
  EXPECT_TRUE(r.setNewRating(7, 9, "hy"));
  EXPECT_EQ(readJson(RatingsMgr::kFileName)->at("00007"), "09|250110|hy");
}

TEST_F(RatingStores, RatingsMailStringListsEveryLevelOfTheList) {
  write(RatingsMgr::kFileName, R"({"00001": "04|250109|qx"})");
  RatingsMgr r(2, folders(), [] { return std::string("250110"); });
  // The start has just given level 2 its placeholder, so it is removed from memory to make the gap
  // that the mail must report instead of skipping the line.
  r.ratingsArray.erase("00002");
  EXPECT_EQ(
      r.returnEmailString(),
      "==============================================================<br>BELOW ARE YOUR PUZZLE RATINGS - DO "
      "NOT EDIT OR ALTER\nPLEASE SEND TO PELLAM IN AN E-MAIL<br>"
      "==============================================================<br><br>"
      "00001|04|250109|qx<br>00002|PROBLEM - NO RATING - 00002<br>");
}

TEST_F(RatingStores, AnInactiveRatingsStoreReadsAndWritesNothing) {
  RatingsMgr r(
      5, folders(), [] { return std::string("250110"); }, /*active=*/false);
  // Five levels are asked for, yet an inactive store takes none and does not create the file that
  // a start would otherwise write.
  EXPECT_EQ(r.ttlLevels, 0);
  EXPECT_FALSE(plat::io::exists(dir.file(RatingsMgr::kFileName)));
}

}  // namespace
