#pragma once
// Module `answerClueGroup`: the dormant clue-sentence variant of the answer rows. The clue is a
// sentence whose upper-case words are the answers; the sentence is shown with each answer word
// drawn as letter boxes on a coloured bar, wrapped into at most three lines. No screen builds
// one yet. qp::clue holds the layout rules (which words are answers, where each word goes when
// the sentence is wrapped) and the builder of the sentence display; AnswerClueGroup is the
// answer group that plays such a puzzle.
//
//   auto words = clue::breakOutClueWords("THE CAT sat on A MAT!");
//   // words[i].isAnswer: THE, CAT, MAT! are answers; sat, on, A stay plain text
//   auto wrap = clue::wrapClueWords(boxes, C.actualW, barDefault.numOr("height", 50));
//
//   auto* g = AnswerClueGroup::create(scene, puzzleData, BoardHostRef(this, life.watch()), sentence);
//   g->registerObjects(AnswerBoardRef(letterGroup), imageGroup);   // then as AnswerGroup
//
// Nothing here throws.
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "play/answerGroup.h"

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

// The bar image behind answer word i (1-based): the answer rows' shade of row i (1 blue, 2 pink,
// 3 yellow, then round again).
std::string clueBarImage(std::string_view base, int i);

// What the sentence display is made of, word by word in sentence order.
struct ClueDisplay {
  plat::Group* ansDisplay = nullptr;  // the sentence, its line backgrounds and the bars
  std::vector<ClueWord> words;
  std::vector<plat::DisplayObject*> objects;  // per word: its text or its group
  std::vector<double> xBeforeWrap, widths;    // per word, as set on one line from 0
  std::vector<plat::Text*> texts;             // the plain words
  std::vector<plat::Group*> answerGroups;     // the answer words
  std::vector<plat::Image*> lineBkgs;         // line 1, 2, 3 as far as used
};

// Builds the sentence display (`ansDisplay`) into parent (null: the content layer) from the
// layout records answerbardefault, answerletterbkgpt and answerbars: plain words as black texts
// ("word" + n), answer words as groups ("word" + n) of letter boxes ("w" + n + "_l" + k, holding
// `bkg` and `txtobj`) for A to Z and plain texts for other characters; then wraps the words,
// adds each line's background ("line1Bkg".."line3Bkg") and a bar ("bar" + i) behind answer i.
// Word and character numbers count from 1; line 1's words stand at answerbardefault.y; words
// that do not fit in three lines (and their bars) are hidden. The
// sentence comes with its character entities already decoded (unCharSub). Built top-left; the
// anchor mode found is put back.
ClueDisplay createClueDisplay(plat::Group* parent, std::string_view sentence);

}  // namespace qp::clue

namespace qp {

// The answer group of a clue-sentence puzzle: its answers are the sentence's answer words, and
// the sentence stands in the group above the rows. Otherwise it plays as AnswerGroup, except:
// its rows have no type (no hyphen box) and no wider pitch on a notched screen; the word in
// progress stands at activeanswerletterspt.locy (26 higher with one answer); drawing the word's
// background leaves the anchor mode alone; a word fills the first still open answer it equals
// (no row order for equal answers: a word standing twice is simply typed twice), a word whose
// places are all found is just letters ("OK"); the last answer found sounds "nice2".
class AnswerClueGroup : public AnswerGroup {
 public:
  // Puzzle records carry no sentence yet: a screen that builds this group passes one.
  static constexpr std::string_view kSampleSentence = "A WARM breeze made the OCEAN glow at SUNSET.";

  explicit AnswerClueGroup(plat::Stage* s) : AnswerGroup(s) {}

  // `new`: the sentence's character entities are decoded first; its answer words become the
  // answers, then the rows, the tracking lists, the empty word, and the sentence display. The
  // group is named "answerGroup" like the plain one and built in the top-left anchor mode (the
  // mode found is put back). puzzleData gives nothing else the group keeps.
  static AnswerClueGroup* create(plat::Group* parent, const PuzzleRecord& puzzleData, BoardHostRef gameScreen,
                                 std::string_view sentence = kSampleSentence);
  // The next puzzle in the same scene, with its sentence.
  void resetNewGame(const PuzzleRecord& puzzleData, std::string_view sentence = kSampleSentence);
  // AnswerGroup's parts and the sentence display.
  void remove() override;

  // Fields (read-only).
  const std::string& answerString() const { return answerString_; }
  const std::vector<std::string>& allWordArray() const { return allWordArray_; }
  const std::vector<bool>& isThisWordAnswerA() const { return isThisWordAnswerA_; }
  const std::vector<double>& allXPosArray() const { return allXPosArray_; }
  const std::vector<double>& allWidthArray() const { return allWidthArray_; }
  std::vector<plat::DisplayObject*> allObjectArray() const { return live(allObjectArray_); }
  std::vector<plat::Text*> textObjectArray() const { return live(textObjectArray_); }
  std::vector<plat::Group*> answerObjectArray() const { return live(answerObjectArray_); }
  plat::Group* ansDisplay() const { return ansDisplay_.get(); }
  // Line l's background (1..3), or null for a line not in use.
  plat::Image* lineBkg(int l) const;

 protected:
  double notchRowPitchExtra() const override { return 0; }
  double activeWordY() const override;
  bool backgroundTakesCenterMode() const override { return false; }
  const char* lastAnswerSound() const override { return "nice2"; }
  int answerSlotFor(const std::string& word) const override;

 private:
  void breakOutClueWords(std::string_view sentence);
  void createClueDisplay();
  void removeClueDisplay();
  template <class T>
  static std::vector<T*> live(const std::vector<plat::Ref<T>>& refs) {
    std::vector<T*> out;
    for (const auto& r : refs)
      if (T* p = r.get()) out.push_back(p);
    return out;
  }

  std::string answerString_;
  std::vector<std::string> allWordArray_;
  std::vector<bool> isThisWordAnswerA_;
  std::vector<double> allXPosArray_, allWidthArray_;
  std::vector<plat::Ref<plat::DisplayObject>> allObjectArray_;
  std::vector<plat::Ref<plat::Text>> textObjectArray_;
  std::vector<plat::Ref<plat::Group>> answerObjectArray_;
  plat::Ref<plat::Group> ansDisplay_;
  std::vector<plat::Ref<plat::Image>> lineBkgs_;
};

}  // namespace qp
