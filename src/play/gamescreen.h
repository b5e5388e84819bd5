#pragma once
// gamescreen: the scene every puzzle is played on, entered through transToGame and left for the
// landing scene through transToLanding.
//
// In now: the game background and a back button (also the back key) that leaves through
// transToLanding. Not in yet: the puzzle, the board, the rows, the picture, the status bar and
// the dialogues.
//
// Display names: "game_background", "backbtn".
#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/scenes/scenes.h"

namespace qp {

class Gamescreen : public plat::Scene {
 public:
  static constexpr const char* kName = "gamescreen";

  void create(plat::Group& view) override;
  void clean() override;

  // The back button: gameStage "landing", then transToLanding with a cross-fade.
  void tappedBackButton();

 private:
  plat::Ref<plat::Image> background_;
  plat::Ref<plat::Image> backButton_;
  plat::ListenerId keyListener_ = 0;
  bool leaving_ = false;
};

}  // namespace qp
