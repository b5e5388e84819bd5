#pragma once
// The game's global utility functions: lists, text, dates, numbers, device versions and the
// number-to-letters coding of the progress counter and the support code.
//
// Lists are std::vector, but positions are 1-based as everywhere in the game: a found
// position is 1..n and "not found" is -1. Texts are byte strings; the words that reach the
// position functions are plain ASCII (the sign "©" only ever passes through unCharSub).
//
// Nothing here keeps state or throws. The clock, the random generator and the device come from
// the running platform (plat::platform()); every such function has an overload that takes them
// explicitly, which is what tests use. Without a running platform the implicit overloads fall
// back to the system clock, a fixed-seed generator and a default device.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "frame/value.h"

namespace plat {
class Calendar;
class Random;
struct DeviceProfile;
}  // namespace plat

namespace qp {

// ---------------------------------------------------------------- lists

// Position (1-based) of the first entry equal to value; -1 when absent. Equality is exact: with
// qp::Value a number never equals a text.
template <class T>
int returnArrayPos(const std::vector<T>& list, const std::type_identity_t<T>& value) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == value) return static_cast<int>(i) + 1;
  return -1;
}

// A new list with the same entries.
template <class T>
std::vector<T> dupeLinearArray(const std::vector<T>& list) {
  return list;
}

// Whole number in [lo, hi] from the running platform's generator (both bounds included).
int randomRange(int lo, int hi);
int randomRange(plat::Random& rng, int lo, int hi);

// The entries in random order: repeatedly draw a position 1..left from the copy and move it over.
template <class T>
std::vector<T> randomizeLinearArray(const std::vector<T>& list, plat::Random& rng) {
  std::vector<T> copy = list, out;
  out.reserve(list.size());
  while (!copy.empty()) {
    const int pos = randomRange(rng, 1, static_cast<int>(copy.size()));
    out.push_back(std::move(copy[pos - 1]));
    copy.erase(copy.begin() + (pos - 1));
  }
  return out;
}
template <class T>
std::vector<T> randomizeLinearArray(const std::vector<T>& list);

// False when the lengths differ; else true when some position holds equal entries in both.
template <class T>
bool anyArrayEntriesTheSame(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] == b[i]) return true;
  return false;
}

// Each text entry becomes the number it spells (parseNumber); a text that spells none leaves
// its position nil; other entries are copied.
std::vector<Value> convertToNumericalArray(const std::vector<Value>& list);
std::vector<Value> convertToNumericalArray(const std::vector<std::string>& list);

// Fields between one-character separators: every field a separator ends is kept, empty or not,
// except the empty one before a separator at the very start; the rest after the last separator
// is a field only when not empty. "" -> {}, "," -> {}, ",," -> {""}, "a," -> {"a"}.
// An empty separator gives the text as its one field ("" gives {}).
std::vector<std::string> split(std::string_view text, char separator);
std::vector<std::string> split(std::string_view text, std::string_view separator);

// Key/value tables.
template <class Map>
int propArrayLength(const Map& table) {
  return static_cast<int>(table.size());
}
template <class Map>
std::map<std::string, typename Map::mapped_type> dupePropArray(const Map& table) {
  std::map<std::string, typename Map::mapped_type> out;
  for (const auto& [k, v] : table) out.emplace(std::string(k), v);
  return out;
}
// Prints (through the log) 45 "=", "TITLE: " + title, "  Key: k Value: v" per entry, 45 "=".
void printPropArray(const std::map<std::string, Value, std::less<>>& table, std::string_view title);
void printPropArray(const std::map<std::string, Value>& table, std::string_view title);

// ---------------------------------------------------------------- numbers read from text

// Strict readers of numbers in stored or remote text: the whole text must be the number (no
// spaces, no trailing characters), finite. Nothing otherwise.
std::optional<double> parseNumber(std::string_view text);  // "12", "-5", "8.1", "1e3"
// Optional '-', decimal digits only, |n| <= kMaxExactWhole.
std::optional<std::int64_t> parseWholeNumber(std::string_view text);
inline constexpr std::int64_t kMaxExactWhole = (std::int64_t{1} << 53) - 1;  // exact in a double

// ---------------------------------------------------------------- text

// value as text with pad put in front while it is shorter than width; never cuts.
// Numbers are written like qp::Value (whole numbers without a point). An empty pad adds nothing.
std::string padLeadCharacters(std::string_view pad, int width, std::string_view value);
std::string padLeadCharacters(std::string_view pad, int width, const char* value);
std::string padLeadCharacters(std::string_view pad, int width, const std::string& value);
std::string padLeadCharacters(std::string_view pad, int width, std::int64_t value);
std::string padLeadCharacters(std::string_view pad, int width, int value);
std::string padLeadCharacters(std::string_view pad, int width, double value);
std::string padLeadCharacters(std::string_view pad, int width, const Value& value);

// The number after the leading zeros: "00120" -> 120, "00000" and "" -> 0, "-5" -> -5.
// Anything that is not a whole decimal number ("abc", "12a", "1.5", " 7") or lies beyond
// +-kMaxExactWhole gives the fallback.
std::int64_t stripZeroesReturnNum(std::string_view text, std::int64_t fallback = 0);

// stripZeroesReturnNum(text) + n, padded with "0" to width: ("00009", 1, 5) -> "00010".
std::string addToLevelString(std::string_view text, std::int64_t n, int width);

std::string returnSpaces(int n);  // n spaces; n <= 0 gives ""

// Without the character at 1-based position; any position outside 1..length leaves it unchanged.
std::string deleteCharAtThisPosition(std::string_view text, int position);
// word with the character at 1-based position replaced by the text ch; a position outside
// 1..length leaves the word unchanged.
std::string placeCharacterAtThisPosWithinWord(int position, std::string_view ch, std::string_view word);

// Without the spaces (only ' ') at both ends.
std::string trimLeadTrailSpaces(std::string_view text);

// Replaces "&lt;" "&gt;" "&quot;" "&apos;" "&amp;" "&#169;" (by "<" ">" '"' "'" "&" "©"), kind by
// kind in that order, each until none is left: "&amp;amp;" gives "&". Others stay.
std::string unCharSub(std::string_view text);

// ---------------------------------------------------------------- dates (YYMMDD, local time)

// YY above 80 is 19YY, else 20YY.
int fullYearFromShortYear(int yy);

std::string todayShortDate();
std::string todayShortDate(const plat::Calendar& calendar);

// Whole days from first to second (each taken at 12:00 local time, DST resolved by the system),
// rounded to the nearest day. 0 when either text is not six digits YYMMDD (or eight, YYYYMMDD).
int dayDifferenceTwoDateStrings(std::string_view first, std::string_view second);

// "March 5, 2021" from "210305" (six characters) or "20210305" (any other length: YYYYMMDD).
// "" for a text that is not such a date.
std::string shortStringToLongDate(std::string_view text);
// "3/5/21" from "210305"; "" for a text that is not six digits.
std::string slashDateFromShortDateString(std::string_view text);

// ---------------------------------------------------------------- numbers, directions, versions

// English words for 1..40 ("twenty one", "forty"); nothing otherwise.
std::optional<std::string> smallNumberString(int n);

// value + amount or value - amount, one half each (a draw of 1 adds).
double rotateRandomDirection(double value, double amount);
double rotateRandomDirection(plat::Random& rng, double value, double amount);

// The two numbers of returnVectorDist, named at every call so they cannot swap:
//   returnVectorDist(Length{20}, Degrees{90}) == (20, 0)
struct Length {
  explicit constexpr Length(double v) : value(v) {}
  double value;
};
struct Degrees {
  explicit constexpr Degrees(double v) : value(v) {}
  double value;
};
// (length * sin(deg), -length * cos(deg)): 0 degrees points up the screen, 90 to the right.
std::pair<double, double> returnVectorDist(Length length, Degrees degrees);

// "r2_c5" -> (2, 5). A part that is not a whole number reads 0 (so a name without "_" gives
// its row and column 0).
std::pair<int, int> rowColFromProp(std::string_view name);

// "6" on the simulator and on anything but an iPhone; else the first character of the OS version.
std::string returnFirstAppleOSNumberAsString();
std::string returnFirstAppleOSNumberAsString(const plat::DeviceProfile& device);

// 9 on the simulator; else the OS version's first two components as whole and decimal part
// ("8.1.0" -> 8.1, "10" -> 10, "7.12" -> 7.12); 10 when no number can be read.
double returnAndroidVersionAsNumber();
double returnAndroidVersionAsNumber(const plat::DeviceProfile& device);
// The same for a version text off the simulator (the parse alone).
double androidVersionFromText(std::string_view version);

// ---------------------------------------------------------------- number-to-letters coding

// Runs longer than this decode as 0: 26^11 < 2^53 < 26^12, so a longer run could leave the
// exact range of a double (or of any stored counter) and is a tampered value. The coding round
// trips for 0 <= n <= kMaxCodedNumber (26^11 - 1, about 3.7e15).
inline constexpr int kMaxCodeLetters = 11;
inline constexpr std::int64_t kMaxCodedNumber = 3670344486987775;  // 26^11 - 1

// Base-26 digits "a".."z" for 0..25, most significant first; 0 is "a". Negative n codes as 0.
std::string Base26(std::int64_t n);
// The number a run of lower-case letters writes in base 26. 0 for a run that is empty, holds
// anything but "a".."z", is longer than kMaxCodeLetters or whose value exceeds kMaxExactWhole.
std::int64_t Base26ToDec(std::string_view letters);

// Base26 with each letter passed through the game's fixed letter substitution.
std::string ntoc(std::int64_t n);
// The inverse: cton(ntoc(n)) == n. Bad runs decode as 0, as Base26ToDec.
std::int64_t cton(std::string_view letters);

char randomLowerCaseLetter();
char randomLowerCaseLetter(plat::Random& rng);

// Upper case: a random letter, ntoc(n), two random letters.
std::string encryptThisNum(std::int64_t n);
std::string encryptThisNum(std::int64_t n, plat::Random& rng);
// The number a disguised code holds; 0 for a code shorter than 4, or whose middle (without
// the first and the last two characters) is not letters only, or decodes as 0 by cton.
std::int64_t decryptThisString(std::string_view code);

// ---------------------------------------------------------------- template bodies

plat::Random& currentRandom();  // the running platform's generator (or a fallback one)

template <class T>
std::vector<T> randomizeLinearArray(const std::vector<T>& list) {
  return randomizeLinearArray(list, currentRandom());
}

}  // namespace qp
