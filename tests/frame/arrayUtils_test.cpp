#include "frame/arrayUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/system/device.h"
#include "platform/system/log.h"
#include "support/harness.h"

namespace {

using qp::Value;
using Strings = std::vector<std::string>;

// ================================================================ lists

TEST(ArrayUtilsLists, ReturnArrayPosIsOneBasedExactAndFindsTheFirst) {
  const std::vector<Value> mixed{Value("3"), Value(7), Value(true), Value(7), Value()};
  struct Case {
    Value needle;
    int pos;
  } cases[] = {
      {Value(7), 2},      // the first of two
      {Value("3"), 1},    //
      {Value(3), -1},     // a number never equals its text
      {Value("7"), -1},   //
      {Value(true), 3},   //
      {Value(1), -1},     // true is not 1
      {Value(), 5},       // nothing is found only as nothing
      {Value(false), -1}  //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.needle.toString());
    EXPECT_EQ(qp::returnArrayPos(mixed, c.needle), c.pos);
  }
  EXPECT_EQ(qp::returnArrayPos(std::vector<Value>{}, Value(1)), -1);
  EXPECT_EQ(qp::returnArrayPos(Strings{"let_001", "let_002"}, "let_002"), 2);
  EXPECT_EQ(qp::returnArrayPos(std::vector<int>{4, 5, 6}, 6), 3);
}

TEST(ArrayUtilsLists, AnyArrayEntriesTheSameComparesPositionForPosition) {
  struct Case {
    Strings a, b;
    bool same;
  } cases[] = {
      {{"A", "B", "C"}, {"X", "B", "Y"}, true},
      {{"A", "B"}, {"B", "A"}, false},       // same entries, other places
      {{"A", "B"}, {"A", "B", "C"}, false},  // agree at 1, lengths differ
      {{}, {}, false},                       //
      {{"A"}, {"A"}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(qp::anyArrayEntriesTheSame(c.a, c.b), c.same);
}

TEST(ArrayUtilsLists, RandomizeKeepsTheEntriesReachesEveryOrderAndLeavesTheArgument) {
  plat::Random rng(42);
  const Strings list{"a", "b", "c"};
  std::set<Strings> seen;
  for (int i = 0; i < 400; ++i) {
    Strings r = qp::randomizeLinearArray(list, rng);
    ASSERT_EQ(r.size(), 3u);
    Strings sorted = r;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, list);
    seen.insert(r);
  }
  // All six orders: a draw that missed either bound would never produce some of them.
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(list, (Strings{"a", "b", "c"}));
  EXPECT_TRUE(qp::randomizeLinearArray(Strings{}, rng).empty());
  EXPECT_EQ(qp::randomizeLinearArray(Strings{"x"}, rng), Strings{"x"});
}

TEST(ArrayUtilsLists, ConvertToNumericalArrayReadsTextsAndLeavesOthers) {
  const std::vector<Value> in{Value("12"), Value("-3.5"), Value("abc"),  Value(""),
                              Value(4),    Value(true),   Value("1e999")};
  const std::vector<Value> out = qp::convertToNumericalArray(in);
  const std::vector<Value> want{Value(12), Value(-3.5), Value(), Value(), Value(4), Value(true), Value()};
  EXPECT_EQ(out, want);
  EXPECT_EQ(qp::convertToNumericalArray(Strings{"1", "2", "x"}),
            (std::vector<Value>{Value(1), Value(2), Value()}));
}

TEST(ArrayUtilsLists, SplitKeepsInnerEmptyFieldsButNotTheLeadingOrTrailingOne) {
  struct Case {
    const char* text;
    char sep;
    Strings fields;
  } cases[] = {
      {"", ',', {}},
      {",", ',', {}},
      {",,", ',', {""}},  // two separators in a row: one empty field
      {"a", ',', {"a"}},  // no separator: the text itself
      {"a,b,c", ',', {"a", "b", "c"}},
      {"a,,b", ',', {"a", "", "b"}},
      {",a", ',', {"a"}},       // leading separator: no empty first field
      {",,a", ',', {"", "a"}},  // two leading: one empty field kept
      {"a,", ',', {"a"}},       // trailing separator: no empty last field
      {"a,,", ',', {"a", ""}},
      {"key=1|b=2", '|', {"key=1", "b=2"}},
      {"1-2-3", '-', {"1", "2", "3"}},
      {"line1\nline2\n", '\n', {"line1", "line2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(qp::split(c.text, c.sep), c.fields);
  }
  EXPECT_EQ(qp::split("a,b", std::string_view()), Strings{"a,b"});  // an empty separator splits nothing
}

TEST(ArrayUtilsLists, PropTablesCountCopyAndPrintThroughTheLog) {
  std::map<std::string, Value> t{{"level", Value(3)}, {"name", Value("x")}};
  EXPECT_EQ(qp::propArrayLength(t), 2);
  auto copy = qp::dupePropArray(t);
  copy["level"] = Value(4);
  EXPECT_EQ(t["level"], Value(3));
  plat::log::Capture cap;
  qp::printPropArray(t, "T");
  const std::vector<std::string> want{std::string(45, '='), "TITLE: T", "  Key: level Value: 3",
                                      "  Key: name Value: x", std::string(45, '=')};
  EXPECT_EQ(cap.lines(), want);
}

// ================================================================ text

TEST(ArrayUtilsText, PadLeadCharactersPadsNumbersAndTextsButNeverCuts) {
  EXPECT_EQ(qp::padLeadCharacters("0", 5, 1), "00001");
  EXPECT_EQ(qp::padLeadCharacters("0", 5, 123456), "123456");
  EXPECT_EQ(qp::padLeadCharacters("0", 3, 7), "007");
  EXPECT_EQ(qp::padLeadCharacters(" ", 3, 7), "  7");
  EXPECT_EQ(qp::padLeadCharacters("0", 2, "9"), "09");
  EXPECT_EQ(qp::padLeadCharacters("0", 5, 12.0), "00012");  // whole doubles without a point
  EXPECT_EQ(qp::padLeadCharacters("0", 6, Value(42)), "000042");
  EXPECT_EQ(qp::padLeadCharacters("0", 0, 5), "5");
  EXPECT_EQ(qp::padLeadCharacters("", 5, 5), "5");          // nothing to pad with: no endless loop
  EXPECT_EQ(qp::padLeadCharacters("ab", 5, "x"), "ababx");  // a longer pad may overshoot
}

TEST(ArrayUtilsText, StripZeroesReturnNumReadsLevelStringsAndFallsBackOnBadText) {
  struct Case {
    const char* text;
    std::int64_t num;
  } cases[] = {
      {"00001", 1},
      {"00120", 120},
      {"00000", 0},
      {"", 0},
      {"0", 0},
      {"100", 100},
      {"000100", 100},
      {"-5", -5},  // a sign is part of the number
      {"abc", 0},
      {"12a", 0},
      {"1.5", 0},
      {" 7", 0},
      {"7 ", 0},
      {"+7", 0},
      {"-", 0},
      {"0x1F", 0},
      {"9007199254740991", 9007199254740991},  // 2^53 - 1, the largest exact whole number
      {"9007199254740992", 0},                 // beyond it
      {"99999999999999999999999999", 0},       // would overflow any integer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(qp::stripZeroesReturnNum(c.text), c.num);
  }
  EXPECT_EQ(qp::stripZeroesReturnNum("junk", -1), -1);
  EXPECT_EQ(qp::stripZeroesReturnNum("000", -1), 0);  // zeros only are a real 0
}

TEST(ArrayUtilsText, AddToLevelStringSteps) {
  EXPECT_EQ(qp::addToLevelString("00009", 1, 5), "00010");
  EXPECT_EQ(qp::addToLevelString("00120", 1, 5), "00121");
  EXPECT_EQ(qp::addToLevelString("99999", 1, 5), "100000");
  EXPECT_EQ(qp::addToLevelString("00010", -1, 5), "00009");
}

TEST(ArrayUtilsText, CharacterEditsAndSpaces) {
  EXPECT_EQ(qp::deleteCharAtThisPosition("A", 1), "");
  EXPECT_EQ(qp::deleteCharAtThisPosition("HEAT", 4), "HEA");
  EXPECT_EQ(qp::deleteCharAtThisPosition("HEAT", 1), "EAT");
  EXPECT_EQ(qp::deleteCharAtThisPosition("HEAT", -1), "HEAT");
  EXPECT_EQ(qp::deleteCharAtThisPosition("HEAT", 5), "HEAT");
  EXPECT_EQ(qp::deleteCharAtThisPosition("HEAT", 0), "HEAT");
  EXPECT_EQ(qp::placeCharacterAtThisPosWithinWord(2, "-", "agsy"), "a-sy");
  EXPECT_EQ(qp::placeCharacterAtThisPosWithinWord(4, "-", "agsy"), "ags-");
  EXPECT_EQ(qp::placeCharacterAtThisPosWithinWord(9, "-", "agsy"), "agsy");
  EXPECT_EQ(qp::returnSpaces(3), "   ");
  EXPECT_EQ(qp::returnSpaces(0), "");
  EXPECT_EQ(qp::returnSpaces(-2), "");
  EXPECT_EQ(qp::trimLeadTrailSpaces("   "), "");
  EXPECT_EQ(qp::trimLeadTrailSpaces(""), "");
  EXPECT_EQ(qp::trimLeadTrailSpaces("  ab cd "), "ab cd");
  EXPECT_EQ(qp::trimLeadTrailSpaces("\tab\n"), "\tab\n");  // only spaces go
}

TEST(ArrayUtilsText, UnCharSubDecodesTheSixEntities) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"&lt;b&gt;", "<b>"},         {"a &lt; b &lt; c", "a < b < c"},  // every occurrence
      {"&quot;hi&quot;", "\"hi\""}, {"it&apos;s", "it's"},
      {"R&amp;D", "R&D"},           {"&#169; 2021", "\xC2\xA9 2021"},
      {"&amp;amp;", "&"},  // a replacement that forms a new entity of its kind
      {"&amp;amp;amp;", "&"},       {"&nbsp;", "&nbsp;"},  // not one of the six
      {"& alone &", "& alone &"},   {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(qp::unCharSub(c.in), c.out);
  }
}

// ================================================================ dates

// Sets TZ for one test and puts the old value back.
class ArrayUtilsDates : public ::testing::Test {
 protected:
  void useZone(const char* tz) {
    if (!saved_) {
      const char* old = std::getenv("TZ");
      saved_ = true;
      hadOld_ = old != nullptr;
      if (old) old_ = old;
    }
    setenv("TZ", tz, 1);
    tzset();
  }
  void TearDown() override {
    if (!saved_) return;
    if (hadOld_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool saved_ = false, hadOld_ = false;
  std::string old_;
};

TEST_F(ArrayUtilsDates, TodayShortDateIsLocalYYMMDD) {
  useZone("America/New_York");
  plat::Calendar cal;
  struct Case {
    plat::Calendar::Date d;
    const char* text;
  } cases[] = {
      {{2021, 3, 5, 12}, "210305"},
      {{1999, 12, 31, 23, 59}, "991231"},
      {{2024, 2, 29, 0, 1}, "240229"},
      {{2000, 1, 1, 0, 0}, "000101"},
  };
  for (const auto& c : cases) {
    cal.setFixedLocal(c.d);
    EXPECT_EQ(qp::todayShortDate(cal), c.text);
  }
  // 03:30 UTC on 6 March is still 5 March in New York: the date is local.
  cal.setFixed(1615001400);  // 2021-03-06 03:30:00 UTC
  EXPECT_EQ(qp::todayShortDate(cal), "210305");
}

TEST_F(ArrayUtilsDates, DayDifferenceAcrossMonthYearLeapAndDaylightSaving) {
  struct Case {
    const char *a, *b;
    int days;
  } cases[] = {
      {"210305", "210305", 0},     {"210305", "210306", 1},
      {"210306", "210305", -1},    {"991231", "000101", 1},  // 1999 -> 2000 by the century rule
      {"000301", "000228", -2},                              // 2000 is a leap year
      {"210301", "210228", -1},                              // 2021 is not
      {"210131", "210201", 1},     {"201231", "210101", 1},
      {"210101", "211231", 364},   {"800101", "810101", -36159},  // 80 is 2080, 81 is 1981: 99 years back
      {"210313", "210314", 1},                                    // spring forward: a 23-hour day
      {"211106", "211107", 1},                                    // fall back: a 25-hour day
      {"210310", "210320", 10},                                   // 10 days less an hour: rounded, not cut
      {"211101", "211111", 10},                                   // 10 days and an hour
      {"20210305", "20210306", 1},
  };
  useZone("America/New_York");
  // The zone really took effect (tzdata present): noon to noon over the spring change is 23 hours.
  ASSERT_EQ(plat::Calendar::fromLocal({2021, 3, 14, 12}) - plat::Calendar::fromLocal({2021, 3, 13, 12}),
            23 * 3600);
  for (const char* tz : {"America/New_York", "Europe/Berlin", "UTC"}) {
    useZone(tz);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(tz) + " " + c.a + " -> " + c.b);
      EXPECT_EQ(qp::dayDifferenceTwoDateStrings(c.a, c.b), c.days);
    }
  }
}

TEST_F(ArrayUtilsDates, DayDifferenceOfMalformedTextsIsZero) {
  for (const char* bad : {"", "21035", "2103x5", "abcdef", "2103055"})
    EXPECT_EQ(qp::dayDifferenceTwoDateStrings(bad, "210305"), 0) << bad;
  // A month outside 01..12 is no caller's but must not fail.
  (void)qp::dayDifferenceTwoDateStrings("211305", "210305");
}

TEST(ArrayUtilsDateTexts, LongAndSlashForms) {
  EXPECT_EQ(qp::shortStringToLongDate("210305"), "March 5, 2021");
  EXPECT_EQ(qp::shortStringToLongDate("800101"), "January 1, 2080");
  EXPECT_EQ(qp::shortStringToLongDate("811231"), "December 31, 1981");
  EXPECT_EQ(qp::shortStringToLongDate("20191015"), "October 15, 2019");
  EXPECT_EQ(qp::shortStringToLongDate("211305"), "");
  EXPECT_EQ(qp::shortStringToLongDate(""), "");
  EXPECT_EQ(qp::slashDateFromShortDateString("210305"), "3/5/21");
  EXPECT_EQ(qp::slashDateFromShortDateString("991231"), "12/31/99");
  EXPECT_EQ(qp::slashDateFromShortDateString("050101"), "1/1/05");
  EXPECT_EQ(qp::slashDateFromShortDateString("2103"), "");
}

// ================================================================ numbers, directions, versions

TEST(ArrayUtilsNumbers, SmallNumberStringWordsOneToForty) {
  struct Case {
    int n;
    std::optional<std::string> word;
  } cases[] = {{1, "one"},          {4, "four"},        {11, "eleven"},     {13, "thirteen"},
               {19, "nineteen"},    {20, "twenty"},     {21, "twenty one"}, {25, "twenty five"},
               {29, "twenty nine"}, {30, "thirty"},     {31, "thirty one"}, {39, "thirty nine"},
               {40, "forty"},       {41, std::nullopt}, {0, std::nullopt},  {-4, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(qp::smallNumberString(c.n), c.word) << c.n;
}

TEST(ArrayUtilsNumbers, RotateRandomDirectionGoesBothWays) {
  plat::Random rng(7);
  std::set<double> seen;
  for (int i = 0; i < 100; ++i) seen.insert(qp::rotateRandomDirection(rng, 90, 360));
  EXPECT_EQ(seen, (std::set<double>{-270, 450}));
}

TEST(ArrayUtilsNumbers, ReturnVectorDistPointsByDisplayRotation) {
  struct Case {
    double len, deg, x, y;
  } cases[] = {{10, 0, 0, -10},
               {10, 90, 10, 0},
               {10, 180, 0, 10},
               {10, 270, -10, 0},
               {2, 45, 1.41421356, -1.41421356}};
  for (const auto& c : cases) {
    auto [x, y] = qp::returnVectorDist(qp::Length{c.len}, qp::Degrees{c.deg});
    EXPECT_NEAR(x, c.x, 1e-6) << c.deg;
    EXPECT_NEAR(y, c.y, 1e-6) << c.deg;
  }
}

TEST(ArrayUtilsNumbers, RowColFromPropReadsBoxNames) {
  struct Case {
    const char* name;
    int row, col;
  } cases[] = {{"r2_c5", 2, 5}, {"r12_c16", 12, 16}, {"r1_c1", 1, 1},          {"nounderscore", 0, 0},
               {"r_c", 0, 0},   {"rX_c3", 0, 3},     {"r99999999999_c1", 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(qp::rowColFromProp(c.name), std::make_pair(c.row, c.col)) << c.name;
  }
}

TEST(ArrayUtilsNumbers, DeviceVersions) {
  plat::DeviceProfile android;
  android.platform = plat::PlatformKind::Android;
  struct Case {
    const char* version;
    double num;
  } cases[] = {{"8.1.0", 8.1}, {"10", 10}, {"7.12", 7.12}, {"9", 9},        {"11.0", 11},
               {"4.4.2", 4.4}, {"", 10},   {"abc", 10},    {"10-beta", 10}, {"12.x", 12}};
  for (const auto& c : cases) {
    android.osVersion = c.version;
    EXPECT_DOUBLE_EQ(qp::returnAndroidVersionAsNumber(android), c.num) << c.version;
  }
  android.simulator = true;
  android.osVersion = "13";
  EXPECT_EQ(qp::returnAndroidVersionAsNumber(android), 9);

  plat::DeviceProfile apple;
  apple.platform = plat::PlatformKind::Apple;
  apple.osVersion = "5.1.1";
  EXPECT_EQ(qp::returnFirstAppleOSNumberAsString(apple), "5");
  apple.osVersion = "14.2";
  EXPECT_EQ(qp::returnFirstAppleOSNumberAsString(apple), "1");  // the first character, as the callers expect
  apple.simulator = true;
  EXPECT_EQ(qp::returnFirstAppleOSNumberAsString(apple), "6");
  android.simulator = false;
  android.osVersion = "5.0";
  EXPECT_EQ(qp::returnFirstAppleOSNumberAsString(android), "6");
}

// ================================================================ number-to-letters coding

TEST(ArrayUtilsCoding, Base26DigitsAndBack) {
  struct Case {
    std::int64_t n;
    const char* digits;
  } cases[] = {{0, "a"},    {1, "b"},     {25, "z"},      {26, "ba"},     {27, "bb"},
               {675, "zz"}, {676, "baa"}, {17575, "zzz"}, {17576, "baaa"}};
  for (const auto& c : cases) {
    EXPECT_EQ(qp::Base26(c.n), c.digits) << c.n;
    EXPECT_EQ(qp::Base26ToDec(c.digits), c.n) << c.digits;
  }
  EXPECT_EQ(qp::Base26(-5), "a");
  EXPECT_EQ(qp::Base26ToDec("aab"), 1);  // leading zero digits read fine
}

TEST(ArrayUtilsCoding, CodedNumbersRoundTripWithTheExpectedLengths) {
  struct Case {
    std::int64_t n;
    std::size_t letters;
  } cases[] = {{0, 1},
               {25, 1},
               {26, 2},
               {675, 2},
               {676, 3},
               {17575, 3},
               {17576, 4},
               {123456, 4},
               {456975, 4},
               {456976, 5},
               {999999, 5},
               {2147483647, 7},
               {qp::kMaxCodedNumber, 11}};
  for (const auto& c : cases) {
    const std::string code = qp::ntoc(c.n);
    SCOPED_TRACE(std::to_string(c.n) + " -> " + code);
    EXPECT_EQ(code.size(), c.letters);
    EXPECT_EQ(qp::cton(code), c.n);
    for (char ch : code) EXPECT_TRUE(ch >= 'a' && ch <= 'z');
  }
  // The substitution hides the digits: the code of n is not its plain base-26 form for most n.
  int plain = 0;
  std::set<std::string> singles;
  for (int n = 0; n < 26; ++n) {
    plain += qp::ntoc(n) == qp::Base26(n);
    singles.insert(qp::ntoc(n));
  }
  EXPECT_EQ(singles.size(), 26u);  // one-to-one
  EXPECT_LT(plain, 3);
}

TEST(ArrayUtilsCoding, TamperedOrMalformedRunsDecodeAsZero) {
  const std::string maxRun = qp::ntoc(qp::kMaxCodedNumber);
  struct Case {
    std::string run;
  } cases[] = {
      {""},
      {std::string(12, 'z')},  // 26^12 - 1 leaves the exact range of a double
      {std::string(40, 'q')},  // a long tampered run
      {std::string(12, 'a')},  // even a 12-letter run of zero digits is not ours
      {maxRun + qp::ntoc(0)},  // one letter past the longest code
      {"ab1"},
      {"AB"},  // cton takes lower case only
      {"a b"},
      {"\xC3\xA9t\xC3\xA9"},  // bytes beyond ASCII
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    EXPECT_EQ(qp::cton(c.run), 0);
    EXPECT_EQ(qp::Base26ToDec(c.run), 0);
  }
}

TEST(ArrayUtilsCoding, DisguisedNumbersRoundTripInEitherCase) {
  for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
    plat::Random rng(seed);
    for (std::int64_t n : {0LL, 1LL, 25LL, 26LL, 675LL, 676LL, 4321LL, 123456LL, 999999LL}) {
      const std::string code = qp::encryptThisNum(n, rng);
      SCOPED_TRACE(code);
      EXPECT_EQ(code.size(), qp::ntoc(n).size() + 3);
      for (char ch : code) EXPECT_TRUE(ch >= 'A' && ch <= 'Z');
      EXPECT_EQ(qp::decryptThisString(code), n);
      std::string lower = code;
      for (char& ch : lower) ch = char(ch - 'A' + 'a');
      EXPECT_EQ(qp::decryptThisString(lower), n);
    }
  }
}

TEST(ArrayUtilsCoding, TwoDisguisesOfOneNumberDifferOnlyInTheRandomLetters) {
  plat::Random rng(5);
  const std::string a = qp::encryptThisNum(31337, rng);
  bool differed = false;
  for (int i = 0; i < 20; ++i) {
    const std::string b = qp::encryptThisNum(31337, rng);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.substr(1, a.size() - 3), b.substr(1, b.size() - 3));
    differed |= a != b;
  }
  EXPECT_TRUE(differed);
}

TEST(ArrayUtilsCoding, DecryptRefusesWhatIsNotADisguisedNumber) {
  const std::string mid = qp::ntoc(777);
  std::string upperMid = mid;
  for (char& ch : upperMid) ch = char(ch - 'a' + 'A');
  struct Case {
    std::string code;
    std::int64_t n;
  } cases[] = {
      {"", 0},
      {"ABC", 0},  // too short
      {"X" + upperMid + "YZ", 777},
      {"7" + upperMid + "42", 777},  // digits in the random places do not matter
      {"X" + upperMid.substr(0, 1) + "1" + upperMid.substr(1) + "YZ", 0},  // a digit among the letters
      {"X" + upperMid.substr(0, 1) + " " + upperMid.substr(1) + "YZ", 0},  // a space among them
      {"X" + std::string(30, 'Q') + "YZ", 0},                              // a tampered long middle
      {"XB-YZ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(qp::decryptThisString(c.code), c.n) << c.code;
  // A code of 4 letters reads the one letter at its second place.
  std::string four = "Q" + std::string(1, char(qp::ntoc(9)[0] - 'a' + 'A')) + "QQ";
  EXPECT_EQ(qp::decryptThisString(four), 9);
}

TEST(ArrayUtilsCoding, RandomLowerCaseLetterCoversAToZ) {
  plat::Random rng(11);
  std::set<char> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(qp::randomLowerCaseLetter(rng));
  EXPECT_EQ(seen.size(), 26u);
  EXPECT_EQ(*seen.begin(), 'a');
  EXPECT_EQ(*seen.rbegin(), 'z');
}

// ================================================================ the running platform

// Without arguments the functions read the running platform's calendar, generator and device,
// so a test (or --seed) that fixes them fixes the game's dates, shuffles and codes.
TEST(ArrayUtilsPlatform, ImplicitOverloadsUseTheRunningPlatform) {
  qptest::Harness::Options o;
  o.device.platform = plat::PlatformKind::Android;
  o.device.osVersion = "8.1.0";
  o.seed = 77;
  qptest::Harness h(o);
  h.rt().calendar().setFixedLocal({2022, 7, 9, 12});
  EXPECT_EQ(qp::todayShortDate(), "220709");
  EXPECT_DOUBLE_EQ(qp::returnAndroidVersionAsNumber(), 8.1);
  EXPECT_EQ(qp::returnFirstAppleOSNumberAsString(), "6");

  // The same seed gives the same draws through the platform as through an explicit generator.
  h.rt().random().seed(123);
  const std::string viaPlatform = qp::encryptThisNum(4242);
  const auto shuffled = qp::randomizeLinearArray(Strings{"a", "b", "c", "d", "e"});
  plat::Random rng(123);
  EXPECT_EQ(viaPlatform, qp::encryptThisNum(4242, rng));
  EXPECT_EQ(shuffled, qp::randomizeLinearArray(Strings{"a", "b", "c", "d", "e"}, rng));
}

// ================================================================ robustness

// Stored and remote texts can be anything: every reader gives a value in its range and never
// fails (the sanitizer build checks for undefined behaviour on the way).
TEST(ArrayUtilsRobustness, ArbitraryBytesNeverBreakTheReaders) {
  plat::Random rng(2024);
  static const char kRaw[] = "0123456789azAZ_-.,|&;#lgtampquos \n\x00\xff\xc2\xa9";
  const std::string alphabet(kRaw, sizeof kRaw - 1);  // with the NUL byte inside
  for (int i = 0; i < 3000; ++i) {
    std::string t;
    const int len = qp::randomRange(rng, 0, 30);
    for (int j = 0; j < len; ++j)
      t += alphabet[std::size_t(qp::randomRange(rng, 0, int(alphabet.size()) - 1))];
    const std::int64_t n = qp::stripZeroesReturnNum(t);
    EXPECT_LE(n < 0 ? -n : n, qp::kMaxExactWhole);
    const std::int64_t c = qp::cton(t);
    EXPECT_GE(c, 0);
    EXPECT_LE(c, qp::kMaxCodedNumber);
    EXPECT_GE(qp::decryptThisString(t), 0);
    (void)qp::split(t, ',');
    EXPECT_LE(qp::unCharSub(t).size(), t.size());
    (void)qp::dayDifferenceTwoDateStrings(t, "210305");
    (void)qp::shortStringToLongDate(t);
    (void)qp::rowColFromProp(t);
    const double v = qp::androidVersionFromText(t);
    EXPECT_TRUE(std::isfinite(v));
  }
}

}  // namespace
