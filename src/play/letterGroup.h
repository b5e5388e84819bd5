#pragma once
// Module `letterGroup`: the letter board, the lower half of the game scene. It lays the puzzle's
// tiles out in rows by a fixed arrangement for their number, with the clear/scramble button (A)
// and the helpers button with its star (B) in the last row and the share and skip buttons in
// the bottom corners. Taps on tiles become letters of the word in progress, which the answer
// rows keep and check; found answers take their tiles off the board and the rest is laid out
// again; a shake scrambles the free tiles; the colour helper colours the tiles by answer; the
// star on the helpers button spins at growing intervals; the hand cursor points at the board's
// buttons for the scene's need-help alerts; the tutorials' words are typed by script.
//
//   plat::Ref<LetterGroup> board = LetterGroup::create(sceneGroup, puzzle, hostRef);  // "topleft"
//   board->registerObjects(answerGroup, imageHolder);
//   board->setUpButtonPop();
//
// The scene builds the board in the top-left anchor mode: every position is the top-left corner
// of a tile or button in the board's frame, and the board's origin is the scene's.
//
// Tiles are named "let_" + three digits in LetterArray order (tile k shows letter k). Lists:
//   allButtonsPropArray  every tile, in tile order
//   unusedPropArray      tiles still on the board (free or in the word), ascending names
//   unusedLetterArray    their letters, position for position
//   usedPropArray        tiles of the found answers, in the order they left the board
//   clickedPropArray     tiles of the word in progress, in letter order; wordInProgress its letters
//
// Timers, tweens and frame handlers all belong to the board or its tiles: remove() (or the
// board's group going) leaves nothing that can call a removed board.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/io/json_util.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"
#include "play/answerGroup.h"
#include "play/boardHost.h"
#include "play/letterSquare.h"
#include "play/xml_parse.h"
#include "ui/flyLetter.h"

namespace qp {

class Button;
class Handcursor;

// One cell of a layout: where a tile or button goes.
struct BoardCell {
  char kind = 'X';  // 'X' a tile, 'A' clear/scramble, 'B' helpers
  int row = 0, column = 0;
  float x = 0, y = 0;
  int cellsInRow = 0;
};

// A whole layout by the board's rule for n names (n = 1..22), in content units.
struct BoardLayout {
  int rows = 0;
  int widestRow = 0;
  double rowStep = 0;
  int tileSize = 0;              // sizeLookupTable[widestRow]
  double scale = 0;              // tileSize / 64, times fit
  double fit = 1;                // the shrink that keeps the widest row inside the room
  std::vector<BoardCell> cells;  // row by row, left to right
  const BoardCell* cell(char kind) const;
};

// The saved board record (`letterarray` of the saved-game slot), as checked and taken.
struct SavedBoard {
  std::vector<std::string> clickedPropArray, usedPropArray, unusedPropArray, unusedLetterArray;
  std::string wordInProgress;
};

class LetterGroup : public plat::Group, public LetterSquareBoard, public AnswerBoard {
 public:
  // ---- the board's tables
  static constexpr std::array<int, 10> kDynamicSpaceX{110, 110, 100, 94, 88, 86, 78, 70, 70, 70};
  static constexpr std::array<int, 8> kDynamicSpaceYTwoRows{104, 104, 104, 104, 104, 96, 80, 74};
  static constexpr std::array<int, 8> kDynamicSpaceYThreeRows{84, 84, 84, 84, 84, 84, 80, 74};
  static constexpr std::array<int, 3> kTopRowAdder{40, 16, 0};
  static constexpr std::array<int, 8> kSizeLookupTable = LetterSquare::kSizeLookupTable;
  static constexpr int kMaxTiles = 22;

  // Built through create().
  explicit LetterGroup(plat::Stage* s) : plat::Group(s) {}

  // `new`: builds the board for the puzzle into parent. host is the scene (weakly held).
  static LetterGroup* create(plat::Group* parent, const PuzzleRecord& puzzle, BoardHostRef host);

  // The layout rule. Empty (no cells) for a count without an arrangement. With room (> 0), rows
  // wider than room units shrink, tiles and steps alike, each about its own middle, until the
  // widest spans room; rows that fit keep their layout.
  static BoardLayout computeLayout(int n, const std::vector<std::string>& arrangements, int actualW,
                                   int topRowY, int kindleOffset, float room = 0);
  // The tile name of tile k (1-based): "let_" + three digits.
  static std::string tileName(int k);
  // Checks a saved board record against a board of these letters: every list an array of
  // strings, names of this board's tiles, used and unused together every tile exactly once,
  // unusedLetterArray the letters of unusedPropArray, the word in progress tiles of unused (no
  // repeats) with wordInProgress their letters. Missing lists count as empty. Nothing when the
  // record does not fit. The unused lists come back in ascending name order.
  static std::optional<SavedBoard> checkSavedBoard(const plat::json::Json& record,
                                                   const std::vector<std::string>& letterArray);

  // ---- called by the scene
  // The answer rows and the clue picture (the picture is only kept).
  void registerObjects(AnswerGroup* answers, plat::DisplayObject* picture);
  void setUpButtonPop();
  void toggleButtons(bool on);
  void shakeRandomPositionLetters();
  void dontSetActiveAfterMove() { activateAfterAnimate_ = false; }
  plat::json::Json returnLetterSaveArrays() const;
  // False, with the board unchanged, when the record does not fit the board (checkSavedBoard).
  bool restoreSavedGame(const plat::json::Json& record);
  void resetNewGame(const PuzzleRecord& puzzle);
  void remove();

  // ---- extras: colour helper, star spin, hand-cursor prompts, tutorial typing
  void colorizeLetters();
  void arrangeLettersByColor();
  void beginMenuButtonAnimation();
  void possiblyStopMenuStarSpin();
  void setWaitForMenuButtonAnimation();
  void resetWaitForMenuButtonAnimation();
  void handCursorCircleHelperButton();
  void handCursorCircleSkipButton();
  void handCursorCircleSocialButton();
  void killHandCursor();
  void makeWordHeat(Handcursor* cursor);
  void makeWordWave();
  void makeWordArctic(Handcursor* cursor);

  // ---- called by the answer rows
  void letterDeletedActiveWord(const std::string& tileName, const std::string& letter) override;
  // "ANSWER" or "GAMEOVER": the word's tiles leave the board. A word and tile list that disagree
  // print "ERROR - NO MATCH for obj.wordInProgress:" and change nothing; other results do nothing.
  void currentAnswerCompleted(const std::string& result) override;
  // The letter flown back to its tile has landed: the tile turns free and opaque.
  void flyLetterArrived(const std::string& tileName) override;
  std::optional<TileBox> returnTileSceneBox(const std::string& tileName) const override;
  std::optional<std::string> returnTileLetter(const std::string& tileName) const override;
  std::vector<std::string> returnClickedPropArray() const override { return clickedPropArray_; }
  std::vector<std::string> returnUsedPropArray() const override { return usedPropArray_; }

  // ---- called by the tiles
  std::string newLetterClicked(const std::string& tileName, const std::string& letter) override;
  std::string newLetterUnClicked(const std::string& tileName, const std::string& letter) override;
  void lettersPoppingIn() override;
  void lastLetterInPlace() override;

  // ---- state (the board's fields)
  // The tile of that name ("let_007"), null when the board has none.
  LetterSquare* tile(const std::string& tileName) const;
  const PuzzleRecord& puzzleData() const { return puzzleData_; }
  const std::vector<std::string>& letterArray() const { return letterArray_; }
  const std::vector<std::string>& answerArray() const { return answerArray_; }
  const std::vector<std::string>& allButtonsPropArray() const { return allButtonsPropArray_; }
  const std::vector<std::string>& unusedPropArray() const { return unusedPropArray_; }
  const std::vector<std::string>& unusedLetterArray() const { return unusedLetterArray_; }
  const std::vector<std::string>& usedPropArray() const { return usedPropArray_; }
  const std::vector<std::string>& clickedPropArray() const { return clickedPropArray_; }
  const std::string& wordInProgress() const { return wordInProgress_; }
  bool colorized() const { return colorized_; }
  struct ColorizedProps {
    std::vector<std::string> blue, pink, yellow;
  };
  const ColorizedProps& colorizedProps() const { return colorizedProps_; }
  int topRowY() const { return topRowY_; }
  int widestRow() const { return widestRow_; }
  // The shrink of the present layout that keeps its widest row on screen (1 where it fits).
  double boardFit() const { return boardFit_; }
  bool activateAfterAnimate() const { return activateAfterAnimate_; }
  Button* clearAnswerButton() const;
  Button* menuButton() const;
  Button* skipBtn() const;
  Button* socialBtn() const;
  plat::Group* menuButtonCover() const { return menuButtonCover_.get(); }
  plat::Image* menuButtonStar() const { return menuButtonStar_.get(); }
  // True while the clear/scramble button shows the scramble look (the word is empty).
  bool showsScrambleLook() const { return scrambleLook_; }
  bool menuButtonSpinning() const { return menuButtonSpinning_; }
  std::optional<double> menuButtonAnimWaitMinutes() const { return menuButtonAnimWaitMinutes_; }
  std::optional<double> menuButtonAnimWaitTime() const { return menuButtonAnimWaitTime_; }
  double menuButtonRotateDegrees() const { return menuButtonRotateDegrees_; }
  double menuButtonEndTime() const { return menuButtonEndTime_; }
  bool starWaitPending() const;
  Handcursor* handCursor() const;
  bool cursorStepPending() const;

  bool verbose = false;

 private:
  plat::Runtime& rt();
  BoardHost* host() const { return host_.get(); }
  AnswerGroup* answers() const;

  void setFields(const PuzzleRecord& puzzle);
  void placeSocialButtons();
  void placeInitialLetters();
  Button* makeSquareButton(char kind, const BoardCell& cell, double scale);
  void createMenuButtonAnimCover();
  void determineClearOrScrambleButton();
  BoardLayout layoutFor(int n) const;
  void arrangeLettersAfterAnswer();
  // Animated (by colour) or at once (restore).
  void arrangeLettersSpecificWay(const std::vector<std::string>& names, bool animate);
  void placeButtonsAfterGameOver();
  void removeTiles();
  void cancelTimer(plat::TimerId& id);
  void spinMenuButtonStar();
  void parkCover();
  void stopSpinFrame();
  void circleCursorAt(float x, float y, float rotation);
  struct CursorMove {
    float x = 0, y = 0;
    double ms = 0;
    std::string curve;
    double bend = 0;
    bool tap = false;
    double tapMs = 0;
  };
  struct WordScript {
    std::vector<int> tiles;
    double firstMs, firstTapMs, laterMs, laterTapMs;
    std::vector<std::string> curves;
    float lastDy;
    double completionMs;
  };
  void makeWord(const WordScript& script, plat::TimerId& completionTimer, void (BoardHost::*done)());
  void nextCursorStep();

  BoardHostRef host_;
  plat::Ref<AnswerGroup> answerObject_;
  plat::Ref<plat::DisplayObject> imageObject_;
  PuzzleRecord puzzleData_;
  std::vector<std::string> letterArray_, answerArray_;
  std::vector<std::string> allButtonsPropArray_, unusedPropArray_, unusedLetterArray_, usedPropArray_,
      clickedPropArray_;
  std::string wordInProgress_;
  bool colorized_ = false;
  ColorizedProps colorizedProps_;
  std::vector<std::string> arrangeArray_;
  int topRowY_ = 774;
  int widestRow_ = 0;
  double boardFit_ = 1;
  bool activateAfterAnimate_ = true;
  bool scrambleLook_ = false;
  std::vector<plat::Ref<LetterSquare>> tiles_;  // tile k at k - 1
  plat::Ref<Button> clearAnswerButton_, menuButton_, skipBtn_, socialBtn_;
  plat::Ref<plat::Group> menuButtonCover_;
  plat::Ref<plat::Image> menuButtonStar_;
  bool menuButtonSpinning_ = false;
  std::optional<double> menuButtonAnimWaitMinutes_, menuButtonAnimWaitTime_;
  double menuButtonRotateDegrees_ = 10;
  double menuButtonEndTime_ = 0;
  plat::TimerId animDelayTimer_ = 0;
  plat::ListenerId spinListener_ = 0;
  plat::TimerId popTimer_ = 0;
  plat::TimerId scrambleTimer_ = 0;
  plat::Ref<Handcursor> handCursor_;
  std::vector<CursorMove> cursorMoveArray_;
  plat::TimerId cursorTimer_ = 0, afterHeatDelay_ = 0, afterWaveDelay_ = 0, afterArcticDelay_ = 0;
};

}  // namespace qp
