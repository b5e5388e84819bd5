#pragma once
// openingscreen: the logo animation, once per launch. The menu background, the red glow and
// logo frame 1; once the change into the scene has ended, frames 2 to 6 follow 200 ms apart
// then 300 ms apart, each fading in over 70 ms as the one before fades out over 200 ms, and
// 450 ms after the last the scene changes to "landingscreen" with a cross-fade.
//
// Display names: "opening_background", "opening_glow", "opening_frame_1" .. "opening_frame_6".
#include <array>
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/runtime/runtime.h"
#include "platform/scenes/scenes.h"

namespace qp {

class Openingscreen : public plat::Scene {
 public:
  static constexpr const char* kName = "openingscreen";
  static constexpr int kFrames = 6;
  static constexpr double kFirstStepMs = 200;  // from the end of the change into the scene
  static constexpr double kStepMs = 300;
  static constexpr double kToLandingMs = 450;  // after the last frame
  static constexpr float kLogoSize = 768;
  static constexpr const char* kGlowFile = "gfx/opening/opening_redglow.png";
  // "gfx/opening/opening_owl_anim_000" + k + ".png"
  static std::string frameFile(int k);

  // `new`: builds the scene into the view and waits for the change into it to end.
  void create(plat::Group& view) override;
  // Stops the animation and removes whatever of it still exists, at any frame.
  void clean() override;

 private:
  void waitForChange();
  void step(int k);
  plat::Image* addFrame(int k);

  plat::Ref<plat::Group> view_;
  plat::Ref<plat::Image> background_, glow_;
  std::array<plat::Ref<plat::Image>, kFrames + 1> frames_;  // 1-based
  plat::ListenerId frameListener_ = 0;
  plat::TimerId timer_ = 0;
  std::optional<double> lastSeenChanging_;
};

}  // namespace qp
