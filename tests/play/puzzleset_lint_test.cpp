// Lint of the shipped puzzle set: the list, every puzzle file (read both with our own strict reading of
// the flat form and with the game's reader), the rules the board and the tutorials rely on, answers fit
// for their type and hints that give none away, the mix of types and the rise in letters by hundreds,
// and the clue pictures the build draws. Runs over the resource folder as built, and checks that it
// matches the committed sources. It holds for any set from the first 126 puzzles to the full 401.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io/xml_util.h"
#include "play/xml_parse.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuilt = fs::path(QP_BINARY_DIR) / "assets";
const fs::path kSource = fs::path(QP_SOURCE_DIR) / "assets";

const std::set<std::string> kTypes = {"ag", "an", "hg", "hp", "hy", "qx", "rh", "sy"};
const std::vector<std::string> kFields = {"PuzzleType",    "Answers",        "AlphaLetters",     "TobrinHint",
                                          "ImageFileName", "ImageCopyright", "ImageCopyrightURL"};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : s) {
    if (ch == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  out.push_back(cur);
  return out;
}

std::string join(const std::vector<std::string>& v, const std::string& sep) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
  return out;
}

std::string levelString(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%05d", n);
  return buf;
}

bool upperWord(const std::string& w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
}

std::string upper(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// A word list for telling the halves of a compound answer (SUNRISE: SUN and RISE).
const char* const kDictionary = "/usr/share/dict/words";

// The list's words in upper case: those written in lower case, or with `names` those written with a
// capital too (CHRISTMAS). Names are answers, but are not looked for as halves of a compound.
std::set<std::string> dictionaryWords(bool names = false) {
  std::set<std::string> out;
  std::ifstream in(kDictionary);
  for (std::string w; std::getline(in, w);)
    if (!w.empty() &&
        std::all_of(w.begin() + (names ? 1 : 0), w.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }) &&
        std::isalpha(static_cast<unsigned char>(w[0])))
      out.insert(upper(w));
  return out;
}

// The words of a text, in upper case ("day's" gives DAY and S).
std::set<std::string> wordsOf(const std::string& text) {
  std::set<std::string> out;
  std::string cur;
  for (char ch : text + " ") {
    if (std::isalpha(static_cast<unsigned char>(ch))) {
      cur += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    } else if (!cur.empty()) {
      out.insert(cur);
      cur.clear();
    }
  }
  return out;
}

// A word without the common ending it has ("waves" gives WAVES, WAVE and WAV).
std::set<std::string> withoutEndings(const std::string& w) {
  std::set<std::string> out = {w};
  for (const std::string ending : {"S", "ES", "ED", "ING", "ER", "LY"})
    if (w.size() > ending.size() && w.compare(w.size() - ending.size(), ending.size(), ending) == 0)
      out.insert(w.substr(0, w.size() - ending.size()));
  return out;
}

// A word of the list, or one with a common ending (DECKER): the list lacks some such forms.
bool isWord(const std::string& w, const std::set<std::string>& words) {
  for (const auto& form : withoutEndings(w))
    if (form.size() >= 2 && words.count(form)) return true;
  return words.count(w) > 0;
}

// What a hint must not say of an answer: the answer, the answer without a common ending, and
// either half of a compound (both halves words). Pieces under three letters are left out.
std::set<std::string> answerStems(const std::string& answer, const std::set<std::string>& words) {
  constexpr size_t kMin = 3;
  std::set<std::string> out;
  if (answer.size() < kMin) return out;
  out.insert(answer);
  for (const std::string ending : {"S", "ES", "ED", "ING", "ER", "LY"})
    if (answer.size() >= ending.size() + kMin &&
        answer.compare(answer.size() - ending.size(), ending.size(), ending) == 0)
      out.insert(answer.substr(0, answer.size() - ending.size()));
  for (size_t i = kMin; i + kMin <= answer.size(); ++i) {
    const std::string head = answer.substr(0, i), tail = answer.substr(i);
    if (words.count(head) && words.count(tail)) out.insert({head, tail});
  }
  return out;
}

// Levels by hundreds (1-100, 101-200, ...) as index ranges of a set of n; the last may be partial.
std::vector<std::pair<size_t, size_t>> hundredsOf(size_t n) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t from = 0; from < n; from += 100) out.push_back({from, std::min(from + 100, n)});
  return out;
}

// The first level of the first hundred whose tiles are not more on average than those of the hundred
// before it, or 0 when each hundred asks more. A hundred rises within itself too, so a partial last
// hundred is set against the same levels of the hundred before it (201-263 against 101-163).
size_t firstHundredNotRising(const std::vector<size_t>& tiles) {
  auto mean = [&](size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += tiles[i];
    return sum / (to - from);
  };
  for (const auto& [from, to] : hundredsOf(tiles.size()))
    if (from >= 100 && !(mean(from, to) > mean(from - 100, to - 100))) return from + 1;
  return 0;
}

// One puzzle as read by our own strict reading of the flat form.
struct Puzzle {
  std::string level, file, text;
  std::map<std::string, std::string> v;  // field -> value (entities decoded once)
  std::vector<std::string> answers, letters;
  std::string problem;  // why the file is not of the flat form; empty when it is
};

Puzzle readPuzzle(const fs::path& dir, const std::string& level) {
  Puzzle p;
  p.level = level;
  p.file = "ruvud_" + level + ".xml";
  p.text = readFile(dir / p.file);
  if (p.text.empty()) {
    p.problem = "missing or empty";
    return p;
  }
  if (p.text.compare(0, 3, "\xEF\xBB\xBF") == 0) p.problem = "starts with a byte-order mark";
  auto root = plat::xml::parse(p.text);
  if (!root) {
    p.problem = "is not well-formed XML";
    return p;
  }
  if (root->text.find_first_not_of(" \t\r\n") != std::string::npos) p.problem = "has text inside the root";
  for (const auto& child : root->children) {
    if (!child.children.empty() || child.text.find_first_not_of(" \t\r\n") != std::string::npos)
      p.problem = "child " + child.name + " has content";
    const std::string* value = child.attribute("v");
    if (!value) {
      p.problem = "child " + child.name + " has no v";
      continue;
    }
    if (p.v.count(child.name)) p.problem = "child " + child.name + " is given twice";
    p.v[child.name] = *value;
  }
  // Every child written self-closing: the reader may stop at the first closing tag, the root's own.
  std::smatch m;
  std::string closing = p.text;
  if (std::regex_search(closing, m, std::regex("</([A-Za-z][A-Za-z0-9]*)>")) && m[1] != root->name)
    p.problem = "a child is written with a closing tag";
  p.answers = split(p.v["Answers"], ',');
  p.letters = split(p.v["AlphaLetters"], ',');
  return p;
}

class PuzzleSetLint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IMG_Init(IMG_INIT_JPG);
    list_ = nlohmann::json::parse(readFile(kBuilt / "puzzles/allpuzzles.txt"), nullptr, false);
    if (!list_.is_object() || !list_.contains("main_first") || !list_["main_first"].is_string() ||
        !list_.contains("main_last") || !list_["main_last"].is_string())
      return;
    first_ = std::atoi(list_["main_first"].get<std::string>().c_str());
    last_ = std::atoi(list_["main_last"].get<std::string>().c_str());
    for (int n = first_; n >= 1 && n <= last_ && n < 100000; ++n)
      set_.push_back(readPuzzle(kBuilt / "puzzles", levelString(n)));
    words_ = dictionaryWords();
    wordsAndNames_ = dictionaryWords(true);
  }
  static void TearDownTestSuite() {
    set_.clear();
    words_.clear();
    wordsAndNames_.clear();
    IMG_Quit();
  }

  static nlohmann::json list_;
  static int first_, last_;
  static std::vector<Puzzle> set_;
  static std::set<std::string> words_, wordsAndNames_;
};

nlohmann::json PuzzleSetLint::list_;
int PuzzleSetLint::first_ = 0;
int PuzzleSetLint::last_ = 0;
std::vector<Puzzle> PuzzleSetLint::set_;
std::set<std::string> PuzzleSetLint::words_;
std::set<std::string> PuzzleSetLint::wordsAndNames_;

TEST_F(PuzzleSetLint, TheListNamesEveryShippedFileAndNoOther) {
  ASSERT_TRUE(list_.is_object()) << "puzzles/allpuzzles.txt is not a JSON object";
  ASSERT_EQ(list_.value("main_first", ""), "00001");
  std::string last = list_.value("main_last", "");
  ASSERT_TRUE(std::regex_match(last, std::regex("[0-9]{5}"))) << last;
  EXPECT_GE(last_, 120);

  std::set<std::string> onDisk;
  for (const auto& e : fs::directory_iterator(kBuilt / "puzzles"))
    if (e.path().extension() == ".xml") onDisk.insert(e.path().filename().string());
  std::set<std::string> listed;
  for (const auto& p : set_) listed.insert(p.file);
  EXPECT_EQ(onDisk, listed) << "a puzzle file outside the list, or a level without its file";
}

TEST_F(PuzzleSetLint, EveryFileHasTheFlatFormWithEveryField) {
  for (const auto& p : set_) {
    SCOPED_TRACE(p.file);
    EXPECT_EQ(p.problem, "");
    size_t start = p.text.find_first_not_of(" \t\r\n");
    EXPECT_EQ(p.text[start], '<');
    for (const auto& f : kFields) {
      ASSERT_TRUE(p.v.count(f)) << f << " missing";
      // The credit's link is the one field that may be empty: our pictures have no site to offer.
      if (f != "ImageCopyrightURL") {
        EXPECT_FALSE(p.v.at(f).empty()) << f << " empty";
      }
    }
  }
}

TEST_F(PuzzleSetLint, AnswersAndTilesFollowTheRules) {
  for (const auto& p : set_) {
    SCOPED_TRACE(p.file + " " + p.v.at("Answers"));
    const std::string& type = p.v.at("PuzzleType");
    EXPECT_TRUE(kTypes.count(type)) << type;
    ASSERT_EQ(p.answers.size(), 2u);
    ASSERT_GT(words_.size(), 10000u) << kDictionary << " is missing: run scripts/deps.sh";
    for (const auto& a : p.answers) {
      EXPECT_TRUE(upperWord(a)) << a;
      EXPECT_LE(a.size(), 16u);
      // Every answer is a word; a hyphenated word may start with a letter (T-SHIRT).
      EXPECT_TRUE(isWord(a, wordsAndNames_) || (type == "hy" && a.size() == 1)) << a << " is not a word";
    }
    if (type == "hg") {
      EXPECT_EQ(p.answers[0], p.answers[1]) << "a homograph is the same word twice";
    } else if (type != "hy") {  // a hyphenated word may repeat itself (YO-YO)
      EXPECT_NE(p.answers[0], p.answers[1]);
    }
    if (type == "hp" || type == "an" || type == "sy" || type == "rh") {
      // Two different words, not one word and the same with an ending (TALK / TALKS is no pair).
      for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(withoutEndings(p.answers[i]).count(p.answers[1 - i]))
            << "one answer is the other's stem";
    }
    if (type == "ag") {
      std::string a = p.answers[0], b = p.answers[1];
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      EXPECT_EQ(a, b) << "an anagram pair uses the same letters";
    }
    // The tiles are exactly the answers' letters, in alphabetical order.
    std::string all = p.answers[0] + p.answers[1];
    std::sort(all.begin(), all.end());
    std::vector<std::string> expected;
    for (char ch : all) expected.push_back(std::string(1, ch));
    EXPECT_EQ(p.v.at("AlphaLetters"), join(expected, ","));
    EXPECT_GE(p.letters.size(), 1u);
    EXPECT_LE(p.letters.size(), 22u);
  }
}

TEST_F(PuzzleSetLint, PictureCreditAndHintArePresentAndOurOwn) {
  ASSERT_GT(words_.size(), 10000u) << kDictionary << " is missing: run scripts/deps.sh";
  for (const auto& p : set_) {
    SCOPED_TRACE(p.file);
    EXPECT_EQ(p.v.at("ImageFileName"), "ruvud_" + p.level + ".jpg");
    EXPECT_EQ(p.v.at("ImageCopyright"), "Quillop Plus art");
    // Our own pictures: no provider's site to offer.
    EXPECT_EQ(p.v.at("ImageCopyrightURL"), "");
    const std::string& hint = p.v.at("TobrinHint");
    EXPECT_GE(hint.size(), 20u);
    EXPECT_LE(hint.size(), 140u) << "a hint fits the host's panel";
    // The hint helps without giving away an answer or a part of one, nor the whole that two answers
    // make together (SUN and FLOWER: SUNFLOWER), in any form of the word ("waves" says WAVE).
    std::set<std::string> said;
    for (const auto& w : wordsOf(hint)) said.merge(withoutEndings(w));
    std::vector<std::string> wholes = p.answers;
    const std::string& type = p.v.at("PuzzleType");
    if (type == "qx" || type == "hy") wholes.push_back(p.answers[0] + p.answers[1]);
    for (const auto& a : wholes)
      for (const auto& stem : answerStems(a, words_))
        EXPECT_FALSE(said.count(stem)) << "the hint says " << stem << " (of " << a << ")";
  }
}

// The stems the rule looks for, with the words that make a compound.
TEST(PuzzleSetLintStems, EndingsAndCompoundHalvesCountShortPiecesDoNot) {
  const std::set<std::string> words = {"SUN", "RISE", "SET", "BACK", "WARD", "FOR", "DAY", "BIRTH", "HE"};
  struct Case {
    const char* answer;
    std::set<std::string> stems;
  } cases[] = {
      {"SUNRISE", {"SUNRISE", "SUN", "RISE"}},
      {"BACKWARD", {"BACKWARD", "BACK", "WARD"}},
      {"FORWARD", {"FORWARD", "FOR", "WARD"}},
      {"BIRTHDAY", {"BIRTHDAY", "BIRTH", "DAY"}},
      {"HANDED", {"HANDED", "HAND"}},
      {"WAVES", {"WAVES", "WAVE", "WAV"}},
      {"SINGING", {"SINGING", "SING"}},
      {"SOFTLY", {"SOFTLY", "SOFT"}},
      {"HEAT", {"HEAT"}},  // HE + AT: too short to be halves
      {"UP", {}},          // a piece of two letters is met in any sentence
      {"THERMOMETER", {"THERMOMETER", "THERMOMET"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(answerStems(c.answer, words), c.stems);
  }
}

// A hint's words are looked at with their endings off; an answer with an ending the list lacks is a word.
TEST(PuzzleSetLintStems, HintWordsLoseTheirEndingsAndAnswersMayKeepThem) {
  EXPECT_EQ(withoutEndings("WAVES"), (std::set<std::string>{"WAVES", "WAVE", "WAV"}));
  EXPECT_EQ(withoutEndings("MELTING"), (std::set<std::string>{"MELTING", "MELT"}));
  EXPECT_EQ(withoutEndings("SUN"), (std::set<std::string>{"SUN"}));
  const std::set<std::string> words = {"DECK", "TALK", "T"};
  struct Case {
    const char* word;
    bool ok;
  } cases[] = {{"DECK", true},   {"DECKER", true}, {"TALKS", true}, {"TALKED", true},
               {"DECKO", false}, {"QQQS", false},  {"TS", false}};
  for (const auto& c : cases) EXPECT_EQ(isWord(c.word, words), c.ok) << c.word;
}

// The rising rule over whole and partial hundreds.
TEST(PuzzleSetLintHundreds, EachHundredAsksMoreThanTheSameLevelsBefore) {
  auto set = [](std::vector<std::pair<size_t, size_t>> runs) {  // (count, tiles) runs
    std::vector<size_t> out;
    for (auto [count, tiles] : runs) out.insert(out.end(), count, tiles);
    return out;
  };
  struct Case {
    const char* name;
    std::vector<size_t> tiles;
    size_t expected;
  } cases[] = {
      {"one hundred has nothing to rise from", set({{100, 8}}), 0},
      {"whole hundreds rising", set({{100, 8}, {100, 12}, {100, 16}}), 0},
      {"a flat second hundred", set({{100, 8}, {100, 8}}), 101},
      {"a third hundred falling back", set({{100, 8}, {100, 12}, {100, 10}}), 201},
      // 201-263 at 14 against 101-163 at 12: rising, though the later 164-200 asked 16.
      {"a partial hundred against the same levels", set({{100, 8}, {63, 12}, {37, 16}, {63, 14}}), 0},
      {"a partial hundred below the same levels", set({{100, 8}, {63, 15}, {37, 16}, {63, 14}}), 201},
      {"a single last level above its match", set({{100, 8}, {100, 12}, {100, 14}, {100, 16}, {1, 20}}), 0},
      {"a single last level at its match", set({{100, 8}, {100, 12}, {100, 14}, {100, 16}, {1, 16}}), 401},
  };
  for (const auto& c : cases) EXPECT_EQ(firstHundredNotRising(c.tiles), c.expected) << c.name;
}

TEST_F(PuzzleSetLint, TheGameReaderReadsEveryPuzzleAsPlayable) {
  for (const auto& p : set_) {
    SCOPED_TRACE(p.file);
    qp::PuzzleRecord r = qp::parseQuilXML(p.text);
    EXPECT_FALSE(r.IsParseError) << r.ParseErrorString;
    qp::Playability ok = qp::isPlayablePuzzle(r);
    EXPECT_TRUE(ok.playable) << ok.reason;
    EXPECT_EQ(r.PuzzleType, p.v.at("PuzzleType"));
    EXPECT_EQ(r.AnswerArray, p.answers);
    EXPECT_EQ(r.LetterArray, p.letters);
    EXPECT_EQ(r.TobrinHint, p.v.at("TobrinHint"));
    EXPECT_EQ(r.ImageFileName, p.v.at("ImageFileName"));
  }
}

TEST_F(PuzzleSetLint, EveryTypeIsWellUsedAndMixedThroughTheLevels) {
  ASSERT_GE(set_.size(), 120u);
  std::map<std::string, std::vector<size_t>> at;
  for (size_t i = 0; i < set_.size(); ++i) at[set_[i].v.at("PuzzleType")].push_back(i);
  EXPECT_EQ(at.size(), kTypes.size());
  size_t half = set_.size() / 2;
  for (const auto& [type, idx] : at) {
    SCOPED_TRACE(type);
    EXPECT_GE(idx.size(), 10u);
    // Met early (within the first 12 levels), and in both halves of the set.
    EXPECT_LT(idx.front(), 12u);
    EXPECT_GE(idx.back(), half);
    // Twenty: levels 108 to 126 hold no Quillop puzzle, and 127 is the next.
    for (size_t i = 1; i < idx.size(); ++i)
      EXPECT_LE(idx[i] - idx[i - 1], 20u) << "a long gap at level " << idx[i] + 1;
  }
  // About an eighth of each hundred is of each type. A last hundred too short to share fairly (the odd
  // level past a round number) is left out.
  for (const auto& [from, to] : hundredsOf(set_.size())) {
    const size_t n = to - from;
    if (n < 40) continue;
    std::map<std::string, size_t> count;
    for (size_t i = from; i < to; ++i) ++count[set_[i].v.at("PuzzleType")];
    const double share = n / 8.0, slack = std::max(3.0, n / 16.0);
    for (const auto& type : kTypes) {
      SCOPED_TRACE("levels " + std::to_string(from + 1) + "-" + std::to_string(to) + " " + type);
      EXPECT_GE(count[type], share - slack);
      EXPECT_LE(count[type], share + slack);
    }
  }
  for (size_t i = 2; i < set_.size(); ++i)
    EXPECT_FALSE(set_[i].v.at("PuzzleType") == set_[i - 1].v.at("PuzzleType") &&
                 set_[i].v.at("PuzzleType") == set_[i - 2].v.at("PuzzleType"))
        << "three of a type in a row at level " << set_[i].level;
}

TEST_F(PuzzleSetLint, DifficultyRisesGentlyAndNoPuzzleRepeats) {
  ASSERT_GE(set_.size(), 40u);
  auto meanTiles = [&](size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += set_[i].letters.size();
    return sum / (to - from);
  };
  size_t n = set_.size(), third = n / 3;
  double early = meanTiles(0, third), middle = meanTiles(third, 2 * third), late = meanTiles(2 * third, n);
  EXPECT_LT(early, middle);
  EXPECT_LT(middle, late);
  for (size_t i = 0; i < 20; ++i)
    EXPECT_LE(set_[i].letters.size(), 12u) << set_[i].level << " is long for a start";
  // Each hundred asks more letters on average than the one before.
  std::vector<size_t> tiles;
  for (const auto& p : set_) tiles.push_back(p.letters.size());
  EXPECT_EQ(firstHundredNotRising(tiles), 0u) << "the hundred from this level asks no more letters";
  // No pair comes twice, in either order or under another type.
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto& p : set_) {
    auto pair = std::minmax(p.answers.front(), p.answers.back());
    EXPECT_TRUE(seen.insert({pair.first, pair.second}).second)
        << p.v.at("Answers") << " twice, at " << p.level;
  }
}

// Past level 200 the boards of 18 to 22 letters come in: twenty of them over levels 201-401, in
// proportion for a shorter set, and each of their layouts is played once the set runs to level 250.
TEST_F(PuzzleSetLint, TheLargestBoardsArePlayedPastLevel200) {
  if (set_.size() <= 200) GTEST_SKIP() << "a set of " << set_.size() << " puzzles has no level past 200";
  std::set<size_t> sizes;
  size_t large = 0;
  for (size_t i = 200; i < set_.size(); ++i)
    if (set_[i].letters.size() >= 18) {
      sizes.insert(set_[i].letters.size());
      ++large;
    }
  EXPECT_GE(large, (20 * (set_.size() - 200) + 200) / 201) << "boards of 18 letters or more past level 200";
  if (set_.size() >= 250) {
    EXPECT_EQ(sizes, (std::set<size_t>{18, 19, 20, 21, 22})) << "every large board's layout is played";
  }
}

// The two tutorials play fixed tiles: their puzzles must lay the letters out exactly so, and no other
// puzzle may start them again.
TEST_F(PuzzleSetLint, TheTutorialPuzzlesSitWhereTheTutorialsExpectThem) {
  ASSERT_GE(set_.size(), 4u);
  const Puzzle& heat = set_[0];
  EXPECT_EQ(heat.v.at("Answers"), "HEAT,WAVE");
  EXPECT_EQ(heat.v.at("PuzzleType"), "qx");
  EXPECT_EQ(heat.v.at("AlphaLetters"), "A,A,E,E,H,T,V,W");
  auto spell = [](const Puzzle& p, std::vector<int> tiles) {
    std::string w;
    for (int t : tiles) w += p.letters.at(t - 1);
    return w;
  };
  EXPECT_EQ(spell(heat, {5, 3, 1, 6}), "HEAT");
  EXPECT_EQ(spell(heat, {8, 2, 7, 4}), "WAVE");

  int arctic = -1;
  for (size_t i = 0; i < set_.size(); ++i) {
    const std::string& a = set_[i].v.at("Answers");
    if (a == "ARCTIC,OCEAN") {
      EXPECT_EQ(arctic, -1) << "a second ARCTIC / OCEAN puzzle";
      arctic = static_cast<int>(i);
    }
    if (i > 0) {
      EXPECT_NE(a, "HEAT,WAVE") << set_[i].level;
    }
  }
  ASSERT_GE(arctic, 2) << "ARCTIC / OCEAN comes early, after the first puzzles";
  EXPECT_LE(arctic, 3);
  const Puzzle& ao = set_[arctic];
  EXPECT_EQ(ao.v.at("AlphaLetters"), "A,A,C,C,C,E,I,N,O,R,T");
  EXPECT_EQ(spell(ao, {2, 10, 3, 11, 7, 4}), "ARCTIC");
}

TEST_F(PuzzleSetLint, EveryCluePictureIsDrawnAt520AndShowsAPicture) {
  // The puzzle pictures' rows may be spread over several manifests (puzzles.json, puzzles_127_263.json).
  std::set<std::string> drawn;
  for (const auto& e : fs::directory_iterator(kSource / "manifest.d")) {
    if (e.path().extension() != ".json") continue;
    auto rows = nlohmann::json::parse(readFile(e.path()), nullptr, false);
    ASSERT_TRUE(rows.is_array()) << e.path();
    for (const auto& r : rows) {
      const std::string path = r.value("path", "");
      if (path.rfind("gfx/images/ruvud_", 0) != 0) continue;
      SCOPED_TRACE(e.path().filename().string() + " " + path);
      EXPECT_EQ(r.value("kind", ""), "clue");
      EXPECT_EQ(r.value("width", 0), 520);
      EXPECT_EQ(r.value("height", 0), 520);
      EXPECT_TRUE(drawn.insert(path).second) << "drawn twice";
    }
  }
  std::set<std::string> wanted;
  for (const auto& p : set_) wanted.insert("gfx/images/" + p.v.at("ImageFileName"));
  EXPECT_EQ(drawn, wanted) << "one clue row per puzzle, and none other";

  for (const auto& p : set_) {
    SCOPED_TRACE(p.v.at("ImageFileName"));
    fs::path img = kBuilt / "gfx/images" / p.v.at("ImageFileName");
    SDL_Surface* s = IMG_Load(img.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 520);
    EXPECT_EQ(s->h, 520);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    // A picture, not a plain field: many distinct colours, and both light and dark detail.
    std::set<uint32_t> colours;
    int lo = 255, hi = 0;
    for (int y = 0; y < rgba->h; y += 4)
      for (int x = 0; x < rgba->w; x += 4) {
        const uint8_t* px = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        colours.insert((px[0] >> 3) << 10 | (px[1] >> 3) << 5 | (px[2] >> 3));
        int l = (px[0] * 3 + px[1] * 6 + px[2]) / 10;
        lo = std::min(lo, l);
        hi = std::max(hi, l);
      }
    SDL_FreeSurface(rgba);
    EXPECT_GE(colours.size(), 60u);
    EXPECT_GE(hi - lo, 120);
  }
}

TEST_F(PuzzleSetLint, TheBuiltSetIsTheCommittedSet) {
  for (const auto& e : fs::directory_iterator(kSource / "puzzles")) {
    SCOPED_TRACE(e.path().filename().string());
    EXPECT_EQ(readFile(e.path()), readFile(kBuilt / "puzzles" / e.path().filename()))
        << "stale copy in the build";
  }
}

// A clue row the generator cannot draw fails the build instead of shipping a blank picture.
TEST(PuzzleSetLintGenerator, TheClueKindRefusesWhatItCannotDraw) {
  const fs::path tool = fs::path(QP_BINARY_DIR) / "tools/assetgen";
  ASSERT_TRUE(fs::exists(tool));
  struct Case {
    const char* name;
    const char* row;
    bool ok;
  } cases[] = {
      {"good", R"({"type": "prop", "name": "fish", "x": 260, "y": 260, "size": 200})", true},
      {"unknown prop", R"({"type": "prop", "name": "unicorn"})", false},
      {"unknown item type", R"({"type": "hexagram"})", false},
      {"glyph the font lacks", R"({"type": "glyph", "text": "\ud83e\udd89"})", false},
      {"poly without points", R"({"type": "poly"})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = (fs::temp_directory_path() / "qp_clue_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    fs::create_directories(fs::path(dir) / "m");
    std::ofstream(fs::path(dir) / "m/clue.json")
        << R"([{"path": "c.jpg", "width": 520, "height": 520, "kind": "clue", "items": [)" << c.row << "]}]";
    std::string cmd =
        "'" + tool.string() + "' --manifests '" + dir + "/m' --out '" + dir + "/out' >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(rc) && WEXITSTATUS(rc) == 0, c.ok);
    if (c.ok) {
      SDL_Surface* img = IMG_Load((dir + "/out/c.jpg").c_str());
      ASSERT_NE(img, nullptr);
      EXPECT_EQ(img->w, 520);
      SDL_FreeSurface(img);
    }
    fs::remove_all(dir);
  }
}

}  // namespace
