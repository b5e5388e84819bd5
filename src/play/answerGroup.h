#pragma once
// Module `answerGroup`: the band between the clue picture and the letter board. One answer row
// per answer (OneAnswer, "row_" + i) and, above them, the word in progress: the letters the
// player has tapped on the board, each a small tile ("let_" + a plain number) that can be tapped
// to take it back. After every added letter the word is compared with the answers; a word that
// equals an answer fills that answer's row at once, and the last answer found ends the puzzle
// through the game scene. It also reveals the bought hint letters and hands its state to the
// saved game.
//
// The game scene builds it in the top-left anchor mode, after the type overlay and before the
// letter board, and links the parts once all exist:
//
//   answerGroup = AnswerGroup::create(scene, puzzleData, BoardHostRef(this, life.watch()), type);
//   answerGroup->registerObjects(AnswerBoardRef(letterGroup), imageGroup);
//
// Everything it holds of others is weak: a torn-down board or scene is simply not called.
// Nothing here throws; misuse prints a "PROBLEM" or "BIG PROBLEM" line and changes nothing.
#include <concepts>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/display.h"
#include "platform/io/json_util.h"
#include "platform/runtime/life.h"
#include "play/boardHost.h"
#include "ui/flyLetter.h"

namespace qp {

struct PuzzleRecord;
class Button;
class OneAnswer;

// A tile's place in the game scene's frame: its top-left corner (the board's position plus the
// tile's) and its shown size.
struct TileBox {
  double x = 0, y = 0;
  double width = 0, height = 0;
};

// What the answer rows need of the letter board. The letter board implements it; it is also
// the receiver of the letters that fly back from the word to their tiles (FlyLetterTarget), so
// the board derives from this class and not from FlyLetterTarget a second time.
class AnswerBoard : public FlyLetterTarget {
 public:
  // An answer was accepted ("ANSWER" or "GAMEOVER"), after its row was filled and the word
  // emptied: the board takes the word's tiles off and lays out the rest (or the game-over row).
  virtual void currentAnswerCompleted(const std::string& result) = 0;
  // A letter left the word in progress from the answer side (its own tap, or each letter of a
  // clear): the board takes it out of its word, makes the tile tappable again and saves.
  virtual void letterDeletedActiveWord(const std::string& tileName, const std::string& letter) = 0;
  // Where a tile stands now, to aim the letter flying back; nothing for a name that is no tile.
  virtual std::optional<TileBox> returnTileSceneBox(const std::string& tileName) const = 0;

  // For the check of a saved state before it is restored (called after the board restored its
  // own part): the letter of a tile (nothing for a name that is no tile), the tiles of the word
  // in progress in word order (clickedPropArray) and those of the found answers (usedPropArray).
  virtual std::optional<std::string> returnTileLetter(const std::string& tileName) const = 0;
  virtual std::vector<std::string> returnClickedPropArray() const = 0;
  virtual std::vector<std::string> returnUsedPropArray() const = 0;

 protected:
  ~AnswerBoard() = default;
};

// A weak handle to the letter board: get() is null once the board is gone.
class AnswerBoardRef {
 public:
  AnswerBoardRef() = default;
  AnswerBoardRef(std::nullptr_t) {}  // NOLINT: no board
  // From any board that is a display object (or offers watch()).
  template <class T>
  requires std::derived_from<T, AnswerBoard> && requires(const T& t) {
    { t.watch() } -> std::convertible_to<plat::Watch>;
  }
  AnswerBoardRef(T* t)  // NOLINT: implicit on purpose
      : board_(t), watch_(t ? plat::Watch(t->watch()) : plat::Watch()) {}
  AnswerBoardRef(AnswerBoard* b, plat::Watch w) : board_(b), watch_(std::move(w)) {}

  AnswerBoard* get() const { return board_ && watch_.alive() ? board_ : nullptr; }
  AnswerBoard* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  // The board as the receiver of a flying letter (a weak handle too).
  FlyLetterTargetRef flyTarget() const { return FlyLetterTargetRef(board_, watch_); }

 private:
  AnswerBoard* board_ = nullptr;
  plat::Watch watch_;
};

// The answer check's verdict on one added letter, and where the new word letter stands.
struct LetterTypedResult {
  // "TOOLONG" (refused, nothing added), "OK" (added), "ANSWER" (an answer found, another still
  // open) or "GAMEOVER" (the last open answer found). A tile already in the word, or a letter
  // that is not one character, is refused as "TOOLONG" too, with a PROBLEM line and no alert.
  std::string result;
  std::string name;     // the new word letter ("let_" + n); empty with "TOOLONG"
  double x = 0, y = 0;  // its top-left corner in the game scene's frame
  double scale = 1;     // its scale: it is activeanswerletterspt.width x scale wide
  double fit = 1;       // the word's fit to the screen, in scale (1 where it fits)
};

class AnswerGroup : public plat::Group, public FlyLetterTarget {
 public:
  // Tables by the length n (1..16) of the word in progress.
  static constexpr double kActiveAnsSpacingA[16] = {68, 68, 68, 68, 68, 68, 68, 60,
                                                    60, 57, 52, 48, 44, 42, 40, 38};
  static constexpr double kActiveAnsScaleA[16] = {1,   1,    1,    1,    1,    1,    1,    0.9,
                                                  0.9, 0.85, 0.78, 0.72, 0.68, 0.66, 0.65, 0.65};
  static constexpr double kActiveBkgScaleA[16] = {1.33, 1.33, 1.33, 1.33, 1.33, 1.33, 1.33, 1.2,
                                                  1.2,  1.1,  1,    1,    1,    1,    1,    1};

  explicit AnswerGroup(plat::Stage* s) : plat::Group(s) {}
  ~AnswerGroup() override = default;

  // `new`: builds the group into parent (null: the content layer): the rows of the puzzle's
  // answers (type puzzleType), the tracking lists and an empty word. The scene builds it in the
  // top-left anchor mode; the mode in force is left as it was found.
  static AnswerGroup* create(plat::Group* parent, const PuzzleRecord& puzzleData, BoardHostRef gameScreen,
                             const std::string& puzzleType);

  // Keeps the letter board and the clue picture (the picture is held, never called).
  void registerObjects(AnswerBoardRef letterBoard, plat::Ref<plat::DisplayObject> picture);

  // ---- the letter board's calls
  // A tile was tapped: adds its letter to the word and checks the word. With "TOOLONG" the
  // "TOO LONG" alert shows and nothing changes. Otherwise the new word letter stays hidden
  // until a flying letter delivers its name (flyLetterArrived); an accepted word has already
  // filled its row when this returns.
  LetterTypedResult newLetterTyped(const std::string& tileName, const std::string& letter);
  // Right after newLetterTyped gave "ANSWER" or "GAMEOVER" (else nothing): empties the word,
  // calls the board's currentAnswerCompleted, plays "nice3", or on "GAMEOVER" "success2" and
  // then the scene's playerCompletedLevel().
  void answerCompleted(const std::string& result);
  // A dimmed tile was tapped again: its letter leaves the word and flies back to it. The board
  // is not called back (it has already taken the letter out of its own word).
  void tappedTypeLetterRemoveFromActive(const std::string& tileName, const std::string& letter);
  // Takes every letter back, last first, as if each were tapped (each reaches the board's
  // letterDeletedActiveWord and flies back). Nothing with an empty word.
  void clearActiveAnswer();
  // A word letter was tapped (its own handler): takes it back, tells the board, flies it back.
  void deleteLetterActiveAnswer(const std::string& letterName);
  // A copy of the found answers, one entry per answer, "" for an answer still open.
  std::vector<std::string> returnCompletedArray() const { return completedAnswerArray_; }

  // ---- the game scene's calls
  // {answers found, number of answers}.
  std::pair<int, int> returnNumAnswersCompleted() const;
  // Reveals one more letter in every row that has an unrevealed position left, at a position
  // drawn at random among those (found rows fill their hint string without a visible change).
  void showHintLetters();
  // The revealed positions of answer 1's hint string: at most answer 1's length.
  int returnNumHintLettersFirstWord() const;
  // The hint-letter purchases that revealed a position in some row: the count to save, so that
  // a restore that calls showHintLetters this often reveals as many letters in every row, also
  // in a second answer longer than the first. At most the longest answer's length.
  int returnNumHintPurchases() const { return hintPurchases_; }
  // The `answersarray` record: completedAnswerArray, activeAnswerPropNames,
  // activeAnswerCameFrom, activeAnswerPropNumber, activeAnswerString.
  plat::json::Json returnAnswerSaveArrays() const;
  // Restores an `answersarray` record on a newly built group, after the letter board restored
  // its own part. The record is checked first, and false (nothing changed) is the "could not
  // restore" answer: completedAnswerArray one entry per answer, each "" or exactly its answer;
  // the names, the tiles and the word of one length (at most the longest answer), the names
  // "let_" + a number below activeAnswerPropNumber and distinct, the tiles distinct tiles of the
  // board whose letters spell the word; and, with a board linked, its word tiles equal to the
  // saved ones and its found-answer tiles carrying exactly the found answers' letters.
  bool restoreSavedGame(const plat::json::Json& record);
  // The next puzzle in the same scene: the word goes without flights, the rows are made anew.
  void resetNewGame(const PuzzleRecord& puzzleData, const std::string& puzzleType);
  // Play on or off: every word letter takes or ignores taps.
  void setActive();
  void setInActive();
  // Frees the rows, the word letters, the background and the word group; the caller removes
  // the group itself afterwards (removeSelf).
  virtual void remove();

  // ---- flying letters
  // Shows the hidden word letter of that name; nothing for a name no longer in the word.
  void flyLetterArrived(const std::string& letterName) override;

  // ---- the check, for the tap path and tests
  // "OK", "ANSWER" or "GAMEOVER" for a whole word; an accepted word fills its row.
  std::string checkIfAnswerOrGameComplete(const std::string& word);

  // ---- state (read-only)
  const std::vector<std::string>& answerArray() const { return answerArray_; }
  int numAnswers() const { return int(answerArray_.size()); }
  const std::string& puzzleType() const { return puzzleType_; }
  bool active() const { return active_; }
  const std::vector<int>& answerLengthA() const { return answerLengthA_; }
  const std::vector<std::string>& completedAnswerArray() const { return completedAnswerArray_; }
  const std::vector<std::string>& hintStringArray() const { return hintStringArray_; }
  int longestAnswer() const { return longestAnswer_; }
  const std::vector<std::string>& activeAnswerPropNames() const { return activeAnswerPropNames_; }
  const std::vector<std::string>& activeAnswerCameFrom() const { return activeAnswerCameFrom_; }
  int activeAnswerPropNumber() const { return activeAnswerPropNumber_; }
  const std::string& activeAnswerString() const { return activeAnswerString_; }
  // The word letters in word order (null entries never occur while the group lives).
  std::vector<Button*> activeAnswerObjects() const;
  // The word letter of that name, or null.
  Button* activeLetter(const std::string& letterName) const;
  plat::Group* activeAnswerGroup() const { return activeAnswerGroup_.get(); }
  plat::Image* activeanswerbkg() const { return activeanswerbkg_.get(); }
  // The word in progress, letters and background alike, is drawn this much smaller when it
  // would run past the screen's safe sides (1 where it fits).
  float activeWordFit() const { return activeFit_; }
  // Row i (1-based), or null.
  OneAnswer* row(int i) const;
  const BoardHostRef& gameScreenObject() const { return gameScreenObject_; }
  const AnswerBoardRef& typeLettersObject() const { return typeLettersObject_; }

  bool verbose = false;

 protected:
  // The building steps, shared with the variants: the answers (and their rows' type) first, then
  // the rows, the tracking lists and the empty word; clearParts undoes all but the answers.
  void setAnswers(std::vector<std::string> answers, std::string puzzleType);
  void buildParts();
  void clearParts();
  void setGameScreen(BoardHostRef gameScreen) { gameScreenObject_ = std::move(gameScreen); }

  // Where the variants differ. The rows' pitch grows on a notched screen by this much.
  virtual double notchRowPitchExtra() const { return 12; }
  // The word in progress stands this high in the group.
  virtual double activeWordY() const;
  // Drawing the word's background switches the global anchor mode to "center" (play's mode).
  virtual bool backgroundTakesCenterMode() const { return true; }
  // The sound of the last answer found.
  virtual const char* lastAnswerSound() const { return "success2"; }
  // The row (1-based) a whole word would fill, or -1 when it fills none ("OK"). Here: the
  // homograph rule (two equal first answers fill rows 1 then 2), else the first answer it
  // equals unless that word was found already.
  virtual int answerSlotFor(const std::string& word) const;

 private:
  void placeAnswerHolders();
  void createTrackingArrays();
  void createActiveAnswerGroup();
  Button* makeNewActiveLetter(const std::string& name, const std::string& letter);
  void resetReCenterAnswerGroup();
  void makeActiveAnswerBackground();
  void removeActiveAnswerBackground();
  void resetActiveAnswerGroup();
  void instantKillActiveAnswer();
  void destroyActiveAnswerElements();
  void removeRows();
  // Takes letter k (0-based) out of the word; tellBoard: call letterDeletedActiveWord.
  void removeLetterAt(std::size_t k, bool tellBoard);
  void flyLetterBackToTyped(const std::string& letter, double x, double y, double scale,
                            const std::string& tileName);
  bool savedRecordFits(const plat::json::Json& record, std::vector<std::string>& completed,
                       std::vector<std::string>& names, std::vector<std::string>& cameFrom, std::string& word,
                       int& number) const;

  std::vector<std::string> answerArray_;
  std::string puzzleType_ = "qx";
  BoardHostRef gameScreenObject_;
  AnswerBoardRef typeLettersObject_;
  plat::Ref<plat::DisplayObject> imageObject_;
  bool active_ = true;
  std::vector<plat::Ref<OneAnswer>> rows_;
  std::vector<int> answerLengthA_;
  std::vector<std::string> completedAnswerArray_;
  std::vector<std::string> hintStringArray_;
  int longestAnswer_ = 0;
  int hintPurchases_ = 0;
  plat::Ref<plat::Group> activeAnswerGroup_;
  std::vector<plat::Ref<Button>> activeAnswerObjects_;
  std::vector<std::string> activeAnswerPropNames_;
  std::vector<std::string> activeAnswerCameFrom_;
  int activeAnswerPropNumber_ = 1;
  std::string activeAnswerString_;
  plat::Ref<plat::Image> activeanswerbkg_;
  // The scale the word in progress is drawn at to stay inside the screen (1 where it fits).
  float activeFit_ = 1;
};

}  // namespace qp
