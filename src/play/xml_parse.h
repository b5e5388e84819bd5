#pragma once
// xml_parse: the puzzle-file reader. Turns the text of one puzzle file into the puzzle record,
// and says whether such a record can be played.
//
// A puzzle file is flat: one root element whose children are self-closing elements, one per
// field, each with its value in the attribute `v`:
//   <puzzle><PuzzleType v="rh"/><Answers v="HEAT,WAVE"/><AlphaLetters v="H,E,A,T,W,A,V,E"/></puzzle>
// The reader only parses text; opening the file is the caller's (ContentMgr::loadPuzzle reads
// it from the resources, the one rule every caller uses).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

// The largest puzzle count of letter tiles (the board has an arrangement for 1 to 22) and the
// longest answer (the word in progress is laid out for 1 to 16 letters).
inline constexpr int kMaxPuzzleLetters = 22;
inline constexpr int kMaxAnswerLength = 16;

struct PuzzleRecord {
  std::string PuzzleType = "qx";         // two-letter type code; "qx" when the file has none
  std::string Answers;                   // upper-case words joined by ","; empty when absent
  std::string AlphaLetters;              // one letter per tile joined by ","; empty when absent
  std::vector<std::string> AnswerArray;  // Answers split on ","
  std::vector<std::string> LetterArray;  // AlphaLetters split on ","
  std::string ImageFileName;             // in "gfx/images/"
  std::string ImageCopyright;            // may still hold entities: decode again with unCharSub
  std::string ImageCopyrightURL;
  std::string TobrinHint;  // may still hold entities: decode again with unCharSub

  // True only for a text that is not a flat puzzle file (not XML, text in the root, nested
  // children); such a record carries no field and isPlayablePuzzle refuses it.
  bool IsParseError = false;
  int ParseErrorCounter = 0;
  std::string ParseErrorString;

  // Every child that carried a `v`, the named fields above included, under its element name
  // (a later child of the same name replaces an earlier one). Values stay text.
  std::map<std::string, std::string, std::less<>> fields;
  bool has(std::string_view name) const { return fields.find(name) != fields.end(); }
  std::optional<std::string> field(std::string_view name) const;
};

// The record of a puzzle file's text. Never fails: a text that is not of the flat form gives a
// record with IsParseError set and no field. debug prints the record through the log.
PuzzleRecord parseQuilXML(std::string_view text, bool debug = false);

// AnswerArray from Answers and LetterArray from AlphaLetters (split on ","); parseQuilXML calls both.
void makeAnswerArray(PuzzleRecord& record);
void makeLetterArray(PuzzleRecord& record);

// Whether a puzzle can be built and played, and if not, why (for the log; the scene decides
// what the player sees). Playable: a flat file with Answers and AlphaLetters; 1 to 22 tiles,
// each one letter A-Z; one or more answers, each 1 to 16 letters A-Z (no empty answer, as in
// "HEAT,,WAVE"); and the answers' letters, counted with repeats, all among the tiles (each tile
// serves one answer letter).
struct Playability {
  bool playable = false;
  std::string reason;  // empty when playable
  explicit operator bool() const { return playable; }
};
Playability isPlayablePuzzle(const PuzzleRecord& record);

}  // namespace qp
