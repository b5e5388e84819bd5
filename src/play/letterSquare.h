#pragma once
// Module `letterSquare`: one letter tile of the letter board. A display group holding one
// three-image button that shows the letter ("gfx/letters/ltr_bkg_" + colour digit, 64 by 64,
// the letter embossed in Franklin 48, press sound "pop4", hit area widened by 24 points).
//
// The tile shows up on its own timer (300 + (cells of its row - its column + 1) * 80 ms after it
// is built), turns a tap into a call to its board, dims while its letter is in the word in
// progress, leaves the board for a found answer, moves to the cells the board's layouts give
// it, changes colour for the colour helper and can be pressed and released by script.
//
// Positions are the tile's top-left corner in the board (the board is built top-left). Every
// timer and tween of a tile belongs to it: none reaches a removed tile.
#include <array>
#include <string>

#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tween.h"

namespace qp {

class Button;

// What a tile calls on its board (the letter board implements it).
class LetterSquareBoard {
 public:
  // A tap on a free tile: "OK", "ANSWER", "GAMEOVER" or "TOOLONG".
  virtual std::string newLetterClicked(const std::string& name, const std::string& letter) = 0;
  // A tap on a tile in the word in progress: "OK" or "PROBLEM".
  virtual std::string newLetterUnClicked(const std::string& name, const std::string& letter) = 0;
  // The last tile shows up (the board switches its buttons off) / 300 ms after tile 1 shows up.
  virtual void lettersPoppingIn() = 0;
  virtual void lastLetterInPlace() = 0;

 protected:
  ~LetterSquareBoard() = default;
};

class LetterSquare : public plat::Group {
 public:
  static constexpr std::array<int, 8> kSizeLookupTable{80, 80, 80, 80, 80, 80, 72, 70};
  static constexpr double kReTapGuardMs = 200;
  static constexpr double kMoveMs = 450;
  static constexpr float kOffBoardX = 150, kOffBoardY = -1200;

  // Built through create().
  explicit LetterSquare(plat::Stage* s) : plat::Group(s) {}

  // `new`: the tile for cell (row, column) of the first layout, in parent (the board). board is
  // watched through boardWatch: a board that is gone is never called. ttlColumns: cells of the
  // tile's row, button cells included; widestRow: cells of the longest row (1..8).
  static LetterSquare* create(plat::Group* parent, int row, int column, LetterSquareBoard* board,
                              plat::Watch boardWatch, std::string letter, std::string name, int ttlColumns,
                              bool isLastLetter, int widestRow, double fit = 1);

  // letterSize := floor(scale * 64), new row and column; then a 450 ms move to (x, y) at the
  // present scale. False (and no move) when the tile already stands there.
  bool thisLetterNewPosition(int row, int column, float x, float y, double scale);
  // The same at once.
  void instantNewPosition(int row, int column, float x, float y, double scale);

  // row, column, floor(x), floor(y).
  std::array<int, 4> returnRowColAndPosition() const;
  // The same with the place the tile is moving to while a move is under way: the cell a
  // scramble hands on, so that a scramble during a move never leaves a tile between cells.
  std::array<int, 4> returnRowColAndCell() const;
  std::string returnRowColString() const;  // "r" + row + "_c" + column
  const std::string& returnLetter() const { return letter_; }
  const std::string& returnColor() const { return color_; }
  bool returnIfOffStage() const { return hiddenLetter_; }

  // A tile that is not marked tapped makes its button active or inactive.
  void toggleButtonNotClicked(bool on);
  // true: marked tapped, alpha 0.3; false: unmarked, alpha 1.
  void clickToggleButtonAlpha(bool on);
  // Taken back in the answer area: taps are taken again, the alpha stays until the letter lands.
  void restoreLetterDeletedFromActiveWord();
  // The letter has flown back: unmarked, alpha 1.
  void restoreActiveFromFlyletter();
  // Sends the tile off the board for a found answer: (150, -1200), alpha 0.5, row and column 0.
  // A name or letter that is not the tile's prints "MIS-MATCH LETTERSQUARE #1" and gives false.
  bool hideThisLetterButton(const std::string& name, const std::string& letter);
  // "gray", "blue", "pink" or "yellow": swaps the button's images for that colour's set (the
  // press sound becomes the default "click").
  void colorizeButton(const std::string& colour);

  // Scripted taps (the tutorials): after ms, the press look and "pop4" / the release, which goes
  // to the board like a tap (no re-tap guard, no test of the button's state).
  void showLetterPress(double ms);
  void doLetterRelease(double ms);

  // Cancels every timer and the move, removes the button and the tile's group.
  void remove();

  // ---- state (the tile's fields)
  const std::string& name() const { return name_; }
  int row() const { return row_; }
  int column() const { return column_; }
  int ttlColumns() const { return ttlColumns_; }
  bool isLastLetter() const { return isLastLetter_; }
  bool userClicked() const { return userClicked_; }
  bool buttonTouchable() const { return buttonTouchable_; }
  int letterSize() const { return letterSize_; }
  bool lastToArrive() const { return lastToArrive_; }
  bool firstToMove() const { return firstToMove_; }
  bool shown() const { return shown_; }
  double showDelay() const { return showDelay_; }
  Button* letterBtn() const;
  // The colour digit of a colour name (gray 0, blue 1, pink 2, yellow 3; others 0).
  static int colorDigit(const std::string& colour);

  bool verbose = false;

 private:
  plat::Runtime& rt();
  LetterSquareBoard* board() const { return boardWatch_.alive() ? board_ : nullptr; }
  void setUpLetterPop();
  void beginLetterPop();
  void letterPopStep2();
  bool onButton(const std::string& phase);
  void startReTapGuard();
  void cancelTimer(plat::TimerId& id);
  void stopMove();
  void triggerPress();
  void triggerRelease();

  LetterSquareBoard* board_ = nullptr;
  plat::Watch boardWatch_;
  std::string name_, letter_;
  int row_ = 0, column_ = 0, ttlColumns_ = 0;
  bool isLastLetter_ = false;
  bool userClicked_ = false;
  bool hiddenLetter_ = false;
  std::string color_ = "gray";
  bool buttonTouchable_ = false;
  int letterSize_ = 80;
  plat::Ref<Button> letterBtn_;
  bool lastToArrive_ = false, firstToMove_ = false;
  bool shown_ = false;
  double showDelay_ = 0;
  float endX_ = 0, endY_ = 0;
  plat::TimerId initialDelay_ = 0, activateDelay_ = 0, fastTouchDelay_ = 0, pressDelay_ = 0,
                releaseDelay_ = 0;
  plat::TweenId move_ = 0;
  float moveToX_ = 0, moveToY_ = 0;
};

}  // namespace qp
