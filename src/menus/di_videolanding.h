#pragma once
// di_videolanding: the introduction video over the main menu's large icon, a fading dialogue of
// the landing scene's registry with a rewind and a play/pause button under the picture. It has
// no close button and no button for the back key: it stays until the landing removes its
// dialogues or is left.
//
// The box and its buttons fade in over 800 ms with the buttons off; 1500 ms after opening the
// video view (a native view over the content, not part of the box, so it never fades) loads
// "gfx/videos/main_intro.mp4" and the buttons come on. The video starts by itself once ready.
//
// Tracked phase: "loading" from the load, "playing" once ready and after every play (a pause
// keeps it), "ended" at the end, "ready" after a rewind, any other word the view reports as it
// comes. A video error shows the "Error" alert and changes nothing else.
//
// Display names: the dialogue is named by the opener ("vidscreen_" + ms); "vidscreen_box",
// "vidscreen_background", "vid_backBtn", "vid_playBtn", "vidscreen_video".
#include <string>

#include "dialogues/dialogue.h"
#include "platform/display/display.h"
#include "platform/runtime/runtime.h"

namespace plat {
class VideoView;
struct VideoEvent;
}  // namespace plat

namespace qp {

class Button;

class DiVideolanding : public Dialogue {
 public:
  static constexpr double kFadeMs = 800;
  static constexpr double kLoadDelayMs = 1500;
  static constexpr const char* kVideo = "gfx/videos/main_intro.mp4";
  static constexpr const char* kBoxImage = "gfx/dialogue/video_icon_bkg.png";
  static constexpr float kBoxSize = 500;
  static constexpr float kVideoW = 400, kVideoH = 320;
  static constexpr float kNotchMultiple = 0.82f;
  static constexpr float kButtonW = 168, kButtonH = 60;
  static constexpr float kButtonsTop = 146;   // below the box's centre
  static constexpr float kButtonSpread = 90;  // each button's centre from the box's centre line
  static constexpr const char* kRewindBase = "gfx/btn/video_rewind_btn";
  static constexpr const char* kPlayBase = "gfx/btn/video_play_btn";
  static constexpr const char* kPauseBase = "gfx/btn/video_pause_btn";

  explicit DiVideolanding(plat::Stage* s) : Dialogue(s) {}

  // `new`: built on top of the parent's scene group; contentType names the video ("mainintro").
  // Null when the parent is gone.
  static DiVideolanding* create(const std::string& name, const std::string& contentType,
                                DialogueHostRef parent);

  double fadeDuration() const override { return kFadeMs; }
  void remove() override;
  // Both buttons active or inactive; toggleButtons acts on the same two.
  void toggleVideoButtons(bool on);
  void toggleButtons(bool on) override { toggleVideoButtons(on); }

  // Inner steps.
  void createDialogueBkg();
  void addNavButtons();
  void loadVideoSlightDelay();
  void loadAndPlayVideo();
  void videoListener(const plat::VideoEvent& e);
  void playVideo();
  void pauseVideo();
  void rewindVideo();
  void rewindPlayVideo();
  void killVideoIfExists();
  void changePlayToPauseButton();
  void changePauseToPlayButton();

  // Fields.
  std::string contentType;
  plat::Ref<plat::Group> dialogue;  // the box: the picture and the two buttons
  plat::Ref<plat::Image> background;
  plat::Ref<Button> vid_backBtn, vid_playBtn;
  plat::Ref<plat::VideoView> videoObject;
  std::string phase;  // the tracked phase of videoObject; empty without one
  plat::TimerId delayTimer = 0;

 private:
  Button* addNavButton(const char* base, const char* id, float left);
  void tappedNavButton(const std::string& id);
  // The play/pause button's images and id.
  void showOnPlayButton(const char* base, const char* id);
};

}  // namespace qp
