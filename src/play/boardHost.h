#pragma once
// What the board parts (letter board, answer rows, clue picture) need of the scene that owns
// them. The game scene implements it; tests use a small fixture scene that records the calls.
//
// The parts never own their host: they keep a BoardHostRef, a weak handle that reads as gone
// once the scene is torn down, so a late timer or flying letter never reaches a dead scene.
//
//   class Gamescreen : public plat::Scene, public qp::BoardHost { ... };
//   letterGroup = LetterGroup::create(parent, puzzleData, BoardHostRef(this, lifeToken.watch()));
#include <string>

#include "platform/display/display.h"
#include "platform/runtime/life.h"

namespace qp {

class BoardHost {
 public:
  // The scene's own group: flying letters sent by the board are inserted here, above the board.
  virtual plat::Group* sceneGroup() = 0;

  // ---- called by the letter board
  // Each tile tap and take-back: the host's hint panel slides away while the player types.
  virtual void possiblyHideTobrinHint() = 0;
  // Save the puzzle in progress now / drop the saved game (tag: a diagnostic label only).
  virtual void savePresentGameState(const std::string& tag) = 0;
  virtual void wipeSavedGame(const std::string& tag) = 0;
  // A scramble's rearrangement has ended (600 ms after it began, or at once).
  virtual void shakeRearrangeEnded() = 0;
  // Releases of the helpers button, the skip corner button and the share corner button.
  virtual void showHelperMenuDialogue() = 0;
  virtual void showSkippingIconAlert() = 0;
  virtual void tappedShareButtonDuringPuzzle() = 0;
  // The completion times of the tutorials' scripted words.
  virtual void wordHeatCompleted() = 0;
  virtual void wordWaveCompleted() = 0;
  virtual void wordArcticCompleted() = 0;

  // ---- called by the answer rows
  // The last answer of the puzzle has been found.
  virtual void playerCompletedLevel() = 0;

 protected:
  ~BoardHost() = default;
};

// A weak handle to a BoardHost: get() is null once the watched owner is gone, and always null
// for a host given without a watch.
class BoardHostRef {
 public:
  BoardHostRef() = default;
  BoardHostRef(BoardHost* host, plat::Watch w) : host_(host), watch_(std::move(w)) {}

  BoardHost* get() const { return host_ && watch_.alive() ? host_ : nullptr; }
  BoardHost* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  BoardHost* host_ = nullptr;
  plat::Watch watch_;
};

}  // namespace qp
