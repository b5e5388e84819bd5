/*
 * Turns text, dates, numbers and device versions into one another for the rest of the game. Each
 * function that needs randomness, today's date or the device has a short form that looks up the
 * running platform and forwards to the form taking it as an argument, so the logic sits in the
 * second one. Text is read through parseNumber and parseWholeNumber, which report failure as an
 * empty optional that callers turn into nil or a fallback number. Encoding runs encryptThisNum,
 * ntoc, Base26; decoding runs back through decryptThisString, cton, Base26ToDec, where bad input
 * becomes 0. The one state kept here that changes is the fallback generator.
 */
#include "frame/arrayUtils.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/platform.h"
#include "platform/system/log.h"

namespace qp {
namespace {

// ---- where the implicit overloads get the clock, the generator and the device

plat::Random& fallbackRandom() {
  // One shared instance, so successive draws move along a single sequence. A new generator per
  // call would give the same first draw each time.
  static plat::Random r(0x51c0ffee);
  return r;
}

// The platform is looked up on each call and not remembered, so a platform started or replaced
// later is picked up.
const plat::Calendar& currentCalendar() {
  static const plat::Calendar systemCalendar;
  return plat::hasPlatform() ? plat::platform().runtime.calendar() : systemCalendar;
}

const plat::DeviceProfile& currentDevice() {
  static const plat::DeviceProfile defaultDevice;
  return plat::hasPlatform() ? plat::platform().device : defaultDevice;
}

// Plain ASCII comparisons, unlike the <cctype> functions, do not depend on the locale and accept
// bytes above 127 where char is signed.
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLower(char c) {
  return c >= 'a' && c <= 'z';
}
char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Empty text is refused, which is what makes parseWholeNumber("-") fail instead of reading as 0.
bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!isDigit(c)) return false;
  return true;
}

// Checks nothing: the caller must pass digits only, few enough to fit an int. The callers here
// test with allDigits first and pass at most four digits.
int digitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// ---- the letter substitution of the coded numbers: one fixed permutation of "a".."z"

constexpr std::string_view kSubstitution = "toiafwlhkrqdcuzmesjpvnygxb";

// With exactly 26 entries, all in "a".."z" and none repeated, each letter must occur once.
constexpr bool isPermutation(std::string_view s) {
  if (s.size() != 26) return false;
  bool seen[26] = {};
  for (char c : s) {
    if (c < 'a' || c > 'z' || seen[c - 'a']) return false;
    seen[c - 'a'] = true;
  }
  return true;
}
// A repeated letter would make two plain letters share one code and leave a slot of the inverse
// table empty, so cton could no longer undo ntoc. A bad edit of the string stops the build here.
static_assert(isPermutation(kSubstitution), "the letter substitution must be one-to-one");

struct Inverse {
  char table[26];
  constexpr Inverse() : table{} {
    // Indexed by coded letter, giving the plain one: if the substitution has letter L at position
    // 2, table[L - 'a'] becomes 'c'.
    for (int i = 0; i < 26; ++i) table[kSubstitution[i] - 'a'] = char('a' + i);
  }
};
constexpr Inverse kInverse{};

// ---- dates

struct YMD {
  // Holds the fields as read. Month and day are not range-checked, so code that indexes by month
  // must check it first.
  int year, month, day;
};

// Six digits YYMMDD (century rule) or eight digits YYYYMMDD.
std::optional<YMD> parseDateText(std::string_view t) {
  if (!allDigits(t)) return std::nullopt;
  // "210305" splits into 21, 03 and 05 and gives 2021, 3, 5.
  if (t.size() == 6)
    return YMD{fullYearFromShortYear(digitsValue(t.substr(0, 2))), digitsValue(t.substr(2, 2)),
               digitsValue(t.substr(4, 2))};
  if (t.size() == 8)
    return YMD{digitsValue(t.substr(0, 4)), digitsValue(t.substr(4, 2)), digitsValue(t.substr(6, 2))};
  return std::nullopt;
}

constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

}  // namespace

// ---------------------------------------------------------------- lists

plat::Random& currentRandom() {
  return plat::hasPlatform() ? plat::platform().runtime.random() : fallbackRandom();
}

int randomRange(int lo, int hi) {
  return randomRange(currentRandom(), lo, hi);
}
int randomRange(plat::Random& rng, int lo, int hi) {
  return rng.range(lo, hi);
}

std::vector<Value> convertToNumericalArray(const std::vector<Value>& list) {
  std::vector<Value> out;
  out.reserve(list.size());
  for (const Value& v : list) {
    if (!v.isString()) {
      out.push_back(v);
      continue;
    }
    // A text that spells no number, the empty one included, still adds an entry, so position i of
    // the result belongs to position i of the input.
    if (auto n = parseNumber(v.stringOr("")))
      out.emplace_back(*n);
    else
      out.emplace_back();
  }
  return out;
}

std::vector<Value> convertToNumericalArray(const std::vector<std::string>& list) {
  std::vector<Value> out;
  out.reserve(list.size());
  for (const std::string& s : list) {
    if (auto n = parseNumber(s))
      out.emplace_back(*n);
    else
      out.emplace_back();
  }
  return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  // find() matches an empty separator without moving forward, so the loop below would never end.
  if (separator.empty()) {
    out.emplace_back(text);
    return out;
  }
  std::size_t start = 0;
  // For "a,,b" the separators at 1 and 2 add "a" and "", start ends at 3, and the rest "b" is
  // added after the loop.
  for (std::size_t pos = text.find(separator); pos != std::string_view::npos;
       pos = text.find(separator, start)) {
    // The empty field before a separator at the very start is the one field dropped.
    if (pos != 0) out.emplace_back(text.substr(start, pos - start));
    start = pos + separator.size();
  }
  if (start < text.size()) out.emplace_back(text.substr(start));
  return out;
}

// The view points at the parameter, which lives until the call returns; the fields are copied into
// strings, so none refers to it afterwards.
std::vector<std::string> split(std::string_view text, char separator) {
  return split(text, std::string_view(&separator, 1));
}

namespace {
// The two map types differ in their comparator and are unrelated types, hence a template behind
// both overloads. Entries come out in key order.
template <class Map>
void printTable(const Map& table, std::string_view title) {
  const std::string rule(45, '=');
  plat::log::write(rule);
  plat::log::write("TITLE: " + std::string(title));
  for (const auto& [k, v] : table) plat::log::write("  Key: " + k + " Value: " + v.toString());
  plat::log::write(rule);
}
}  // namespace

void printPropArray(const std::map<std::string, Value, std::less<>>& table, std::string_view title) {
  printTable(table, title);
}
void printPropArray(const std::map<std::string, Value>& table, std::string_view title) {
  printTable(table, title);
}

// ---------------------------------------------------------------- numbers read from text

std::optional<double> parseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double v = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, v);
  // from_chars stops quietly at the first character it cannot use, so ptr must have reached the
  // end: "12a" fails here. It also accepts "inf" and "nan", which isfinite turns away.
  if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::int64_t> parseWholeNumber(std::string_view text) {
  bool negative = false;
  // Only one sign is removed, so "--5" fails the digit test.
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (!allDigits(text)) return std::nullopt;
  std::int64_t v = 0;
  for (char c : text) {
    // v is at most 2^53 - 1 before this step, so v * 10 + 9 stays near 9e16, well inside 64 bits.
    v = v * 10 + (c - '0');
    if (v > kMaxExactWhole) return std::nullopt;  // checked before it can overflow
  }
  return negative ? -v : v;
}

// ---------------------------------------------------------------- text

std::string padLeadCharacters(std::string_view pad, int width, std::string_view value) {
  std::string out(value);
  if (pad.empty() || width <= 0 || out.size() >= std::size_t(width)) return out;
  const std::size_t missing = std::size_t(width) - out.size();
  // Rounds up to whole copies of pad, so a pad of several characters can overshoot width: pad
  // "ab", width 6, value "xyz" lacks 3, takes 2 copies and gives "ababxyz".
  const std::size_t copies = (missing + pad.size() - 1) / pad.size();
  std::string front;
  front.reserve(copies * pad.size());
  for (std::size_t i = 0; i < copies; ++i) front += pad;
  return front + out;
}

std::string padLeadCharacters(std::string_view pad, int width, const char* value) {
  return padLeadCharacters(pad, width, std::string_view(value ? value : ""));
}
std::string padLeadCharacters(std::string_view pad, int width, const std::string& value) {
  return padLeadCharacters(pad, width, std::string_view(value));
}
std::string padLeadCharacters(std::string_view pad, int width, std::int64_t value) {
  return padLeadCharacters(pad, width, std::string_view(std::to_string(value)));
}
// Without this overload an int argument would be ambiguous, as it converts equally well to
// std::int64_t and to double.
std::string padLeadCharacters(std::string_view pad, int width, int value) {
  return padLeadCharacters(pad, width, std::int64_t(value));
}
std::string padLeadCharacters(std::string_view pad, int width, double value) {
  return padLeadCharacters(pad, width, std::string_view(Value(value).toString()));
}
std::string padLeadCharacters(std::string_view pad, int width, const Value& value) {
  return padLeadCharacters(pad, width, std::string_view(value.toString()));
}

std::int64_t stripZeroesReturnNum(std::string_view text, std::int64_t fallback) {
  // Zeros are skipped up to the first other character, a minus included, so "000-5", which is how
  // padLeadCharacters writes -5 to width 5, reads back as -5.
  const std::size_t first = text.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;  // "" and zeros only
  return parseWholeNumber(text.substr(first)).value_or(fallback);
}

std::string addToLevelString(std::string_view text, std::int64_t n, int width) {
  std::int64_t sum = 0;
  // The number read from text lies within +-kMaxExactWhole, so only a huge n can overflow, and its
  // sign tells the direction. The sum then stops at the limit instead of wrapping.
  if (__builtin_add_overflow(stripZeroesReturnNum(text), n, &sum))
    sum = n > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return padLeadCharacters("0", width, sum);
}

std::string returnSpaces(int n) {
  return n > 0 ? std::string(std::size_t(n), ' ') : std::string();
}

std::string deleteCharAtThisPosition(std::string_view text, int position) {
  std::string out(text);
  // Position 0 has to be refused before the subtraction: it would wrap to a huge index, and erase
  // throws for an index past the end.
  if (position >= 1 && std::size_t(position) <= out.size()) out.erase(std::size_t(position) - 1, 1);
  return out;
}

std::string placeCharacterAtThisPosWithinWord(int position, std::string_view ch, std::string_view word) {
  std::string out(word);
  // ch may have any length, so the word can grow or shrink: position 2 of "cat" with "oo" gives
  // "coot".
  if (position >= 1 && std::size_t(position) <= out.size()) out.replace(std::size_t(position) - 1, 1, ch);
  return out;
}

std::string trimLeadTrailSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string unCharSub(std::string_view text) {
  // The order affects the result. "&amp;lt;" ends as "&lt;", because the "&lt;" pass is over when
  // "&amp;" is replaced, while "&amp;#169;" still becomes the sign, whose pass comes last.
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
      {"&apos;", "'"}, {"&amp;", "&"}, {"&#169;", "\xC2\xA9"}};
  std::string out(text);
  for (const auto& [entity, replacement] : kEntities) {
    // A replacement can only form a new entity of the same kind where it starts ("&" + "amp;"),
    // never before it, so searching on from the replacement equals searching from the start.
    std::size_t pos = out.find(entity);
    while (pos != std::string::npos) {
      out.replace(pos, entity.size(), replacement);
      pos = out.find(entity, pos);
    }
  }
  return out;
}

// ---------------------------------------------------------------- dates

int fullYearFromShortYear(int yy) {
  // The boundary is 80 itself: 80 gives 2080 and 81 gives 1981.
  return yy > 80 ? 1900 + yy : 2000 + yy;
}

std::string todayShortDate() {
  return todayShortDate(currentCalendar());
}

std::string todayShortDate(const plat::Calendar& calendar) {
  const plat::Calendar::Date d = calendar.localNow();
  char buf[16];
  // The remainder of a negative year is negative in C++; adding 100 and reducing again keeps it in
  // 0..99.
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", ((d.year % 100) + 100) % 100, d.month % 100, d.day % 100);
  return buf;
}

int dayDifferenceTwoDateStrings(std::string_view first, std::string_view second) {
  auto a = parseDateText(first);
  auto b = parseDateText(second);
  if (!a || !b) return 0;
  const std::int64_t ta = plat::Calendar::fromLocal({a->year, a->month, a->day, 12, 0, 0});
  const std::int64_t tb = plat::Calendar::fromLocal({b->year, b->month, b->day, 12, 0, 0});
  const std::int64_t diff = tb - ta;
  if (diff == 0) return 0;
  // A clock change makes noon to noon 23 or 25 hours. 23 hours is 82800 / 86400 = 0.958, which
  // rounds to 1 where truncation would give 0. The result is negative when the second date is
  // earlier.
  return static_cast<int>(std::llround(double(diff) / 86400.0));
}

std::string shortStringToLongDate(std::string_view text) {
  // Six characters are YYMMDD; any other length is read as YYYYMMDD.
  std::optional<YMD> d;
  if (text.size() == 6)
    d = parseDateText(text);
  else if (text.size() == 8)
    d = parseDateText(text);
  // The month indexes kMonths, so it must be 1..12 before the next line.
  if (!d || d->month < 1 || d->month > 12) return {};
  return std::string(kMonths[d->month - 1]) + " " + std::to_string(d->day) + ", " + std::to_string(d->year);
}

std::string slashDateFromShortDateString(std::string_view text) {
  // The year is copied as text, not as a number, so its leading zero stays: "050305" gives
  // "3/5/05".
  if (text.size() != 6 || !allDigits(text)) return {};
  return std::to_string(digitsValue(text.substr(2, 2))) + "/" +
         std::to_string(digitsValue(text.substr(4, 2))) + "/" + std::string(text.substr(0, 2));
}

// ---------------------------------------------------------------- numbers, directions, versions

std::optional<std::string> smallNumberString(int n) {
  static constexpr const char* kUnits[20] = {"",        "one",     "two",       "three",    "four",
                                             "five",    "six",     "seven",     "eight",    "nine",
                                             "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                             "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  if (n < 1 || n > 40) return std::nullopt;
  if (n < 20) return kUnits[n];
  // Handled apart because the choice below knows only "twenty" and "thirty".
  if (n == 40) return "forty";
  const std::string tens = n < 30 ? "twenty" : "thirty";
  return n % 10 == 0 ? tens : tens + " " + kUnits[n % 10];
}

double rotateRandomDirection(double value, double amount) {
  return rotateRandomDirection(currentRandom(), value, amount);
}
double rotateRandomDirection(plat::Random& rng, double value, double amount) {
  return rng.range(1, 2) == 1 ? value + amount : value - amount;
}

std::pair<double, double> returnVectorDist(Length length, Degrees degrees) {
  const double rad = degrees.value * M_PI / 180.0;
  // The vertical part is negated because y grows down the screen. M_PI is rounded, so a part that
  // should be 0 at a right angle can come out as a tiny non-zero value.
  return {length.value * std::sin(rad), -length.value * std::cos(rad)};
}

std::pair<int, int> rowColFromProp(std::string_view name) {
  // Drops the first character, whichever it is, and reads the rest. The empty test comes first
  // because substr(1) throws on an empty part, and the range test keeps the narrowing to int
  // exact.
  auto asInt = [](std::string_view part) {
    if (part.empty()) return 0;
    auto n = parseWholeNumber(part.substr(1));
    if (!n || *n > std::numeric_limits<int>::max() || *n < std::numeric_limits<int>::min()) return 0;
    return static_cast<int>(*n);
  };
  // The first "_" divides the name; a second one stays in the column part, so "r2_c5_x" gives (2,
  // 0).
  const std::size_t us = name.find('_');
  if (us == std::string_view::npos) return {0, 0};
  return {asInt(name.substr(0, us)), asInt(name.substr(us + 1))};
}

std::string returnFirstAppleOSNumberAsString() {
  return returnFirstAppleOSNumberAsString(currentDevice());
}

std::string returnFirstAppleOSNumberAsString(const plat::DeviceProfile& device) {
  if (device.simulator) return "6";
  // An empty version also takes the default, so the result is one character in every case.
  if (device.platformName().find("iPhone") == std::string::npos || device.osVersion.empty()) return "6";
  return device.osVersion.substr(0, 1);
}

double returnAndroidVersionAsNumber() {
  return returnAndroidVersionAsNumber(currentDevice());
}

double returnAndroidVersionAsNumber(const plat::DeviceProfile& device) {
  if (device.simulator) return 9;
  return androidVersionFromText(device.osVersion);
}

double androidVersionFromText(std::string_view version) {
  const std::vector<std::string> parts = split(version, '.');
  // Only the first component is required. A second one that is not all digits is ignored, so "8.x"
  // reads as 8.
  if (parts.empty() || !allDigits(parts[0]) || parts[0].size() > 9) return 10;
  std::string text = parts[0];
  if (parts.size() >= 2 && allDigits(parts[1]) && parts[1].size() <= 9) text += "." + parts[1];
  return parseNumber(text).value_or(10);
}

// ---------------------------------------------------------------- number-to-letters coding

std::string Base26(std::int64_t n) {
  if (n < 0) n = 0;
  std::string digits;
  // Digits come out lowest first and are inserted at the front. 700 gives 24 ("y") and leaves 26,
  // which gives 0 ("a") and leaves 1 ("b"): "bay".
  while (n >= 26) {
    digits.insert(digits.begin(), char('a' + n % 26));
    n /= 26;
  }
  digits.insert(digits.begin(), char('a' + n));
  return digits;
}

// Since 0 is also a valid value, a caller cannot tell a bad run from a coded 0. Leading "a"s count
// as zeros, so "ab" and "b" both give 1.
std::int64_t Base26ToDec(std::string_view letters) {
  if (letters.empty() || letters.size() > std::size_t(kMaxCodeLetters)) return 0;
  std::int64_t v = 0;
  for (char c : letters) {
    if (!isLower(c)) return 0;
    v = v * 26 + (c - 'a');  // at most 26^11 - 1: no overflow
  }
  // Eleven letters stay below this limit; the test would begin to matter if kMaxCodeLetters were
  // raised.
  return v > kMaxExactWhole ? 0 : v;
}

std::string ntoc(std::int64_t n) {
  std::string s = Base26(n);
  for (char& c : s) c = kSubstitution[std::size_t(c - 'a')];
  return s;
}

std::int64_t cton(std::string_view letters) {
  if (letters.empty() || letters.size() > std::size_t(kMaxCodeLetters)) return 0;
  std::string plain(letters);
  for (char& c : plain) {
    // Must come before the lookup, as any other character would index outside the 26-entry table.
    if (!isLower(c)) return 0;
    c = kInverse.table[c - 'a'];
  }
  return Base26ToDec(plain);
}

char randomLowerCaseLetter() {
  return randomLowerCaseLetter(currentRandom());
}
char randomLowerCaseLetter(plat::Random& rng) {
  return char('a' + rng.range(1, 26) - 1);
}

std::string encryptThisNum(std::int64_t n) {
  return encryptThisNum(n, currentRandom());
}

// The letters are drawn in separate statements, which fixes their order for a given generator. A
// one-letter number gives four characters, the shortest code decryptThisString accepts.
std::string encryptThisNum(std::int64_t n, plat::Random& rng) {
  std::string s;
  s += randomLowerCaseLetter(rng);
  s += ntoc(n);
  s += randomLowerCaseLetter(rng);
  s += randomLowerCaseLetter(rng);
  for (char& c : s) c = asciiUpper(c);
  return s;
}

std::int64_t decryptThisString(std::string_view code) {
  // Also keeps size() - 3 from wrapping around, as it is unsigned.
  if (code.size() < 4) return 0;
  // Skips one character in front and two behind: of six characters, the second to fourth remain.
  // The skipped ones are not checked, and either letter case decodes.
  std::string middle(code.substr(1, code.size() - 3));
  for (char& c : middle) {
    c = asciiLower(c);
    if (!isLower(c)) return 0;
  }
  return cton(middle);
}

}  // namespace qp
