/*
 * Turns the text of a puzzle file into a PuzzleRecord and judges whether that record can be
 * played. parseQuilXML fills the by-name map from the root's children, then copies the known names
 * into their own members and derives the two arrays from them. isPlayablePuzzle works on the
 * finished record alone, so code that edits Answers or AlphaLetters afterwards has to call
 * makeAnswerArray or makeLetterArray again before asking it.
 */
#include "play/xml_parse.h"

#include <array>

#include "frame/arrayUtils.h"
#include "platform/io/xml_util.h"
#include "platform/system/log.h"

namespace qp {
namespace {

// An empty string counts as blank, which is what lets a self-closing element through in
// parseQuilXML.
bool isBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

// The record starts from its defaults, so assigning it over a half-filled one also drops the
// fields gathered so far.
PuzzleRecord parseError(std::string reason) {
  PuzzleRecord r;
  r.IsParseError = true;
  r.ParseErrorCounter = 1;
  r.ParseErrorString = std::move(reason);
  return r;
}

// Compares plain bytes, so lower case, digits, spaces and the bytes of an accented UTF-8 letter
// are all refused, whatever the locale.
bool isUpperWord(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// "HEAT,,WAVE", ",HEAT" and "HEAT," hide an empty entry that split would drop or keep silently.
bool hasEmptyEntry(std::string_view joined) {
  return joined.empty() || joined.front() == ',' || joined.back() == ',' ||
         joined.find(",,") != std::string_view::npos;
}

void printRecord(const PuzzleRecord& r) {
  const std::string rule(45, '=');
  plat::log::write(rule);
  plat::log::write("PUZZLE RECORD");
  plat::log::write("  PuzzleType: " + r.PuzzleType);
  for (const auto& [k, v] : r.fields) plat::log::write("  " + k + ": " + v);
  plat::log::write("  AnswerArray: " + std::to_string(r.AnswerArray.size()) +
                   "  LetterArray: " + std::to_string(r.LetterArray.size()));
  if (r.IsParseError) plat::log::write("  ParseErrorString: " + r.ParseErrorString);
  plat::log::write(rule);
}

}  // namespace

// Tells an absent field (nullopt) from one present with an empty value. The map's transparent
// comparison lets the view be looked up without building a string.
std::optional<std::string> PuzzleRecord::field(std::string_view name) const {
  auto it = fields.find(name);
  if (it == fields.end()) return std::nullopt;
  return it->second;
}

void makeAnswerArray(PuzzleRecord& record) {
  record.AnswerArray = split(record.Answers, ',');
}
void makeLetterArray(PuzzleRecord& record) {
  record.LetterArray = split(record.AlphaLetters, ',');
}

PuzzleRecord parseQuilXML(std::string_view text, bool debug) {
  PuzzleRecord rec;
  std::optional<plat::xml::Element> root = plat::xml::parse(text);
  if (!root) {
    rec = parseError("not well-formed XML, or no root element");
  } else if (!isBlank(root->text)) {
    rec = parseError("text inside the root element");
  } else {
    for (const plat::xml::Element& child : root->children) {
      if (!child.children.empty() || !isBlank(child.text)) {
        rec = parseError("the child " + child.name + " is not an empty element");
        break;
      }
      // A child without a `v` is skipped without an error.
      if (const std::string* v = child.attribute("v")) rec.fields[child.name] = *v;
    }
  }
  if (!rec.IsParseError) {
    // Writes only when the field is present, so an absent one leaves the member at its default.
    auto take = [&](std::string_view name, std::string& out) {
      if (auto v = rec.field(name)) out = *v;
    };
    take("PuzzleType", rec.PuzzleType);
    take("Answers", rec.Answers);
    take("AlphaLetters", rec.AlphaLetters);
    take("ImageFileName", rec.ImageFileName);
    take("ImageCopyright", rec.ImageCopyright);
    take("ImageCopyrightURL", rec.ImageCopyrightURL);
    take("TobrinHint", rec.TobrinHint);
    if (!rec.has("PuzzleType")) rec.PuzzleType = "qx";
    makeAnswerArray(rec);
    makeLetterArray(rec);
  }
  if (debug) printRecord(rec);
  return rec;
}

// The checks run from coarse to fine and the first failure supplies the reason. The later ones
// rely on the earlier: the letter counts make sense only once the arrays are known to match their
// texts.
Playability isPlayablePuzzle(const PuzzleRecord& r) {
  auto no = [](std::string why) { return Playability{false, std::move(why)}; };
  if (r.IsParseError) return no("not a puzzle file: " + r.ParseErrorString);
  if (r.Answers.empty()) return no("no Answers");
  if (r.AlphaLetters.empty()) return no("no AlphaLetters");
  if (hasEmptyEntry(r.Answers)) return no("an empty answer in \"" + r.Answers + "\"");
  if (hasEmptyEntry(r.AlphaLetters)) return no("an empty tile in \"" + r.AlphaLetters + "\"");
  // The arrays are what the board and the rows use; they must agree with the texts checked.
  if (r.AnswerArray != split(r.Answers, ',') || r.LetterArray != split(r.AlphaLetters, ','))
    return no("the answer or letter list does not match its text");
  if (r.LetterArray.size() > static_cast<std::size_t>(kMaxPuzzleLetters))
    return no(std::to_string(r.LetterArray.size()) + " tiles, more than " +
              std::to_string(kMaxPuzzleLetters));
  // Tiles in stock per letter, A at index 0. H,E,A,T,W,A,V,E gives two each of A and E and one
  // each of H, T, V and W. HEAT and WAVE bring them all to 0; a further TEA would take T to -1 and
  // be refused. Tiles left over are allowed.
  std::array<int, 26> tiles{};
  for (const std::string& t : r.LetterArray) {
    // This test has to come before the count: t[0] - 'A' is a valid index only for A to Z.
    if (t.size() != 1 || !isUpperWord(t)) return no("the tile \"" + t + "\" is not one letter A-Z");
    ++tiles[t[0] - 'A'];
  }
  for (const std::string& a : r.AnswerArray) {
    if (a.size() > static_cast<std::size_t>(kMaxAnswerLength))
      return no("the answer " + a + " is longer than " + std::to_string(kMaxAnswerLength) + " letters");
    if (!isUpperWord(a)) return no("the answer \"" + a + "\" is not letters A-Z");
    for (char c : a)
      if (--tiles[c - 'A'] < 0)
        return no(std::string("the answers need more tiles ") + c + " than there are");
  }
  return {true, {}};
}

}  // namespace qp
