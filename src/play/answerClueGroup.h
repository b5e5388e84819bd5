#pragma once
// Module `answerClueGroup`: the dormant clue-sentence variant of the answer rows. The clue is a
// sentence whose upper-case words are the answers; the sentence is shown with each answer word
// drawn as letter boxes on a coloured bar, wrapped into at most three lines. No screen builds
// one yet; this holds the layout rules (which words are answers, where each word goes when the
// sentence is wrapped) and the builder of the sentence display.
//
//   auto words = clue::breakOutClueWords("THE CAT sat on A MAT!");
//   // words[i].isAnswer: THE, CAT, MAT! are answers; sat, on, A stay plain text
//   auto wrap = clue::wrapClueWords(boxes, C.actualW, barDefault.numOr("height", 50));
//
// Nothing here throws.
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Group;
}

namespace qp::clue {

// Sentence layout constants, in content units.
inline constexpr double kWrapWidth = 520;  // widest line
inline constexpr double kWordGap = 10;     // gap after every word
inline constexpr int kMaxLines = 3;
inline constexpr double kPlainFontSize = 40;

struct ClueWord {
  std::string text;
  bool isAnswer = false;
};

// True for an answer word: at least two characters (UTF-8 code points) and no letter a to z.
// "A" and any word with a lower-case letter stay plain; "TV", "R2D2" and "MAT!" are answers.
bool isClueAnswerWord(std::string_view word);

// The sentence cut at each space, in order (two spaces in a row give an empty, plain word).
std::vector<ClueWord> breakOutClueWords(std::string_view sentence);

// The answer words of a sentence, in sentence order (the variant's answer list).
std::vector<std::string> clueAnswers(const std::vector<ClueWord>& words);

// A word as set on one line from x = 0: its x before wrapping and its width.
struct WordBox {
  double x = 0;
  double width = 0;
};

// The x of each word when set left to right from 0 with kWordGap after each.
std::vector<WordBox> setWordsInRow(const std::vector<double>& widths);

// Where a word goes after wrapping: its new x and y offset (relative to the unwrapped row), and
// its line (1..3; 0 for a word that did not fit in three lines and was not moved).
struct PlacedWord {
  double x = 0;
  double y = 0;
  int line = 0;
};

struct ClueWrap {
  std::vector<PlacedWord> words;  // one per input word
  int lines = 0;                  // lines in use (each gets its background)
  // y offset of each line's background below line 1's (0, barHeight, 2 x barHeight).
  std::vector<double> lineBkgY;
};

// Wraps words set by setWordsInRow into lines of at most kWrapWidth on a visible width
// visibleW (already rounded down), each line centred; lines 2 and 3 stand barHeight and twice
// barHeight lower. Every line takes at least one word, so a word wider than the line still
// forms a line alone. Words after line 3 keep their place (line 0).
ClueWrap wrapClueWords(const std::vector<WordBox>& words, int visibleW, double barHeight);

// The bar image behind answer word i (1-based): base + i + ".png" (1 blue, 2 pink, 3 yellow).
std::string clueBarImage(std::string_view base, int i);

// Builds the sentence display (`ansDisplay`) into parent (null: the content layer) from the
// layout records answerbardefault, answerletterbkgpt and answerbars: plain words as black texts
// ("word" + n), answer words as groups ("word" + n) of letter boxes ("w" + n + "_l" + k, holding
// `bkg` and `txtobj`) for A to Z and plain texts for other characters; then wraps the words,
// adds each line's background ("line1Bkg".."line3Bkg") and a bar ("bar" + i) behind answer i.
// Word and character numbers count from 1; line 1's words stand at answerbardefault.y. The
// sentence comes with its character entities already decoded (unCharSub). Built top-left; the
// anchor mode found is put back.
plat::Group* createClueDisplay(plat::Group* parent, std::string_view sentence);

}  // namespace qp::clue
