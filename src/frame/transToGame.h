#pragma once
// The transition scenes: the menu background for at least 10 frames and until no scene change
// is running; then the next scene is asked for. Every way into the game passes through
// transToGame, every way back to the landing scene through transToLanding (transToLanding.h),
// so those scenes are always built with no other change running.
//
// Display name: "transition_background".
#include <string>
#include <utility>

#include "platform/display/display.h"
#include "platform/runtime/runtime.h"
#include "platform/scenes/scenes.h"

namespace qp {

// What both transition scenes do; next() names where each leads.
class TransitionScene : public plat::Scene {
 public:
  static constexpr int kTriggerFrames = 10;

  // `new`: the centre anchor mode, the background, the frame counter at 0.
  void create(plat::Group& view) override;
  // Removes the background and clears the counter and the trigger.
  void clean() override;

  int frameCounter = 0;
  int frameTrigger = 0;

 protected:
  // The scene and the effect to change to, read when the change is asked for.
  virtual std::pair<std::string, std::string> next() const = 0;

 private:
  void onFrame();

  plat::Ref<plat::Image> background_;
  plat::ListenerId frameListener_ = 0;
};

// Into the game: the scene and effect under the GBL keys goingToScene and goingTransition.
class TransToGame : public TransitionScene {
 public:
  static constexpr const char* kName = "transToGame";

 protected:
  std::pair<std::string, std::string> next() const override;
};

}  // namespace qp
