#pragma once
// Module `oneAnswer`: one answer word as a row of letter boxes ("r" + row + "_c" + j), blank
// while the answer is open, with hint letters (light green) as the player buys them and the
// whole word (white) once found. On the game screen a coloured bar lies behind each row
// ("gfx/misc/colored_bar_" + row + ".png": 1 blue, 2 pink, 3 yellow, the colours of the tiles the
// colour helper gives that answer). For the hyphenated type ("hy") row 1 ends in a hyphen box.
//
// The answer group makes one row per answer; the end-of-puzzle dialogue makes rows without the
// bar to show the solved answers and celebrate them:
//
//   auto* r = OneAnswer::create(group, 1, 4, group, false, 2, "qx");
//   r->answerCompleted("HEAT");
//   r->beginAnimateLetters();
//   ...
//   r->remove();
//
// Layout, in the row's own frame: the boxes are centred on x = floor(viewW / 2) (the hyphen
// slot included), the bar at (answerbars.x, answerbars.y) and the boxes on it, all 20 lower
// when the puzzle has exactly two answers. A box is a group whose origin is its centre.
//
// A row wider than the room its owner gives it (fitWithin) is drawn smaller: boxes, spacing and
// letters shrink together about the centre line, so the boxes keep the rim they share. A row
// that fits keeps exactly the layout above.
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "platform/runtime/tween.h"

namespace qp {

class OneAnswer : public plat::Group {
 public:
  // Letter colours that carry a meaning.
  static constexpr plat::Color kFoundColor{1, 1, 1, 1};
  static constexpr plat::Color kHintColor{0.6f, 1, 0, 1};
  // The celebration's rhythm (ms).
  static constexpr double kPulseStagger = 220, kRowStagger = 1200;
  static constexpr double kPulseUp = 200, kPulseDown = 120, kPulseRest = 2500;
  // Clear space left between a fitted row and each side of the screen, in content units.
  static constexpr float kScreenMargin = 8;

  explicit OneAnswer(plat::Stage* s) : plat::Group(s) {}

  // The bar image of answer row i (1-based): base + 1, 2 or 3 + ".png" (blue, pink, yellow);
  // there are three shades, so a fourth row takes the first again.
  static std::string barImage(std::string_view base, int row);

  // `new`: builds the row into parent (null: the content layer), every box blank. owner is the
  // object that made the row (held, never called). Builds in the top-left mode and puts back
  // the mode it found.
  static OneAnswer* create(plat::Group* parent, int row, int length, const plat::DisplayObject* owner,
                           bool barBehind, int qtyAnswers, const std::string& puzzleType);

  // The answer is found: box j shows letter j of the word in white (hint letters too), each
  // letter popping into place.
  void answerCompleted(const std::string& word);
  // Box j shows character j of hintString in the hint colour where it is not a space and the
  // box is still blank; filled boxes are left alone.
  void showHint(const std::string& hintString);
  // The found answer of a saved game: like answerCompleted, without animation.
  void restoreSavedAnswer(const std::string& word);
  // The end-of-puzzle celebration: each box (and the hyphen box) pulses in turn, again and
  // again, until remove(). Nothing for a row of no letters.
  void beginAnimateLetters();
  // Stops the celebration, resets the answer to spaces and frees the boxes (last first), the
  // hyphen box, the bar and the row itself.
  void remove();

  // Fits the row into room units of its own frame: a row no wider leaves its layout as it is;
  // a wider one shrinks about its centre line until it spans room. Call before the celebration.
  void fitWithin(float room);
  // The room of a row whose frame is drawn at scale with its centre line on the middle of the
  // screen: the visible width less the safe-area insets and kScreenMargin on each side.
  static float roomAtScale(float scale);
  // The same for a frame drawn by frameToStage, from the centre line to the nearer side.
  static float roomIn(const plat::Affine& frameToStage);
  // The same about any centre line midX of that frame.
  static float roomAbout(const plat::Affine& frameToStage, float midX);

  // ---- state
  int row() const { return row_; }
  int answerLength() const { return answerLength_; }
  int qtyanswers() const { return qtyanswers_; }
  bool barBehindAnswer() const { return barBehindAnswer_; }
  const std::string& puzzleType() const { return puzzleType_; }
  // The word shown: answerLength spaces until a word is shown.
  const std::string& answer() const { return answer_; }
  // Box j (1-based) and its text, or null.
  plat::Group* box(int j) const;
  plat::Text* boxText(int j) const;
  plat::Group* hyphen() const { return hyphen_.get(); }
  plat::Image* hiliteBar() const { return hiliteBar_.get(); }
  // The boxes' resting y.
  float beginY() const { return beginY_; }
  // The x of box j's centre.
  float boxCentreX(int j) const;
  // From the left edge of the first box to the right edge of the last slot (the hyphen's
  // included), as built; and the scale fitWithin gave the row (1 when it fits).
  float naturalWidth() const { return rowW_; }
  float fitScale() const { return fit_; }

  bool verbose = false;

 private:
  struct Box {
    plat::Ref<plat::Group> group;
    plat::Ref<plat::Image> bkg;
    plat::Ref<plat::Text> txtobj;
  };
  void createAnswerLetterObjects();
  // The centre of slot j (the hyphen's is answerLength + 1), fitted.
  float slotCentreX(int j) const;
  void showWord(const std::string& word, bool animate);
  void pulse(plat::Group* g, double delay);
  void finishScaleUp(plat::Group* g);
  void finishScaleDown(plat::Group* g);
  void cancelCelebration();

  int row_ = 1;
  int answerLength_ = 0;
  int qtyanswers_ = 1;
  bool barBehindAnswer_ = false;
  std::string puzzleType_;
  plat::Watch answerGroupObj_;
  std::string answer_;
  std::vector<Box> boxes_;
  plat::Ref<plat::Group> hyphen_;
  plat::Ref<plat::Image> hiliteBar_;
  float beginY_ = 0;
  float x0_ = 0;
  float rowW_ = 0;
  float fit_ = 1;
  float boxW_ = 48, boxH_ = 48, spacex_ = 45;
  bool celebrating_ = false;
};

}  // namespace qp
