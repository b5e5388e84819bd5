#pragma once
// type_overlay: the game scene's corner control for the puzzle type (the scene's field
// typeGroup). A type button drawn for the type sits at the top-right corner of the clue picture;
// tapping it slides the type's definition card in over the picture. The card carries a video
// button that opens a panel playing the type's definition video, and a pulsing line that tells
// the player to tap the card to hide it. While the card moves in the overlay turns the game off
// (toggleGameAndButtons(false)); once the card is shown it turns the status bar's back button on
// (toggleOnlyBackButton(true)); a tap on the card sends it away (toggleOnlyBackButton(false) as it
// starts to leave, toggleGameAndButtons(true) once hidden).
//
// States (nowShowing): "hidden" -> "transition" -> "instructions" -> "transition" -> "hidden".
// A show slides the card in over 1000 ms after 100 ms (the buttons 900 ms after 100 ms); a hide
// slides it back over 1000 ms after 50 ms (the buttons 1000 ms after 100 ms, stopped where they
// are when the card is back). While the card is hidden or sliding the holder is masked, so the
// parked card and video button neither show nor take touches.
//
// The video panel opens and closes only while the card is shown, at most one at a time with at
// most one video: a hide keeps the video button off from its start and closes a panel still open
// at the hidden step; the first-play sequence keeps the video button off until its panel is open.
//
// Display names: "typeoverlay_holder", "typeoverlay_card", "typebutton", "videobutton",
// "typeoverlay_taptext", "typeoverlay_videobkg", "vid_backButton", "vid_playButton",
// "typeoverlay_video" (on the native layer), "typeoverlay_handcursor".
#include <string>

#include "dialogues/dialogueHost.h"
#include "platform/display/display.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tween.h"

namespace plat {
class VideoView;
struct VideoEvent;
}  // namespace plat

namespace qp {

class Button;
class Handcursor;

class TypeOverlay : public plat::Group {
 public:
  static constexpr float kHolderY = 330;  // the card's centre, from the top
  static constexpr float kCardSize = 540;
  static constexpr double kShowMs = 1100, kHideMs = 1050, kFirstPlayMs = 1750;
  static constexpr double kTapPulseMs = 1800;
  static constexpr const char* kMaskImage = "gfx/typegfx/type_cover_mask.png";

  explicit TypeOverlay(plat::Stage* s) : plat::Group(s) {}
  ~TypeOverlay() override;

  // `new`(puzzle type, flag, game scene): built into parent at (0, 0); the flag is ignored.
  // Null when parent is null.
  static TypeOverlay* create(plat::Group* parent, const std::string& puzzleType, bool flag,
                             GameDialogueHostRef gameScreen);

  // Only when "hidden": shows the card (touchable once shown); the type button goes inactive;
  // typeChanged true adds the type-change line to the tap text.
  void remoteDisplayDefinition(bool typeChanged = false);
  // Only when "instructions": hides the card, leaving an open panel and the type button's
  // transparency to the hidden step.
  void remotHideDefinition();
  // The card without touch, type and video buttons off; 1750 ms later the first-play panel.
  void showTobrinFirstTimeThisType();
  // A different type: new card and type button, state "hidden". The same code: nothing.
  void changePuzzleType(const std::string& type);
  void handCursorCircleTypeButton();
  void killHandCursor();
  // Frees everything; nothing of the overlay runs afterwards. The group itself is the caller's.
  void remove();

  // The video panel ("definition" or "firstplay") and its video.
  void showVideoPanel(const std::string& kind);
  void loadAndPlayVideo(const std::string& path);
  void hideKillVideoPanel();
  // The video's file for a kind and type code.
  static std::string videoPath(const std::string& kind, const std::string& type);
  // The video's rectangle on the stage: centre and size.
  struct VideoRect {
    float x, y, w, h;
  };
  static VideoRect videoRect();

  // Fields.
  std::string puzzleType;
  std::string nowShowing = "hidden";  // "hidden", "transition", "instructions"
  bool typeJustChanged = false;
  bool addTouchAfterShowing = false;
  bool videoPanelShowing = false;
  bool maskCreated = false;
  std::string videoPhase;  // the video object's phase
  plat::Ref<plat::Group> holder;
  plat::Ref<plat::Image> instructions;  // the definition card
  plat::Ref<plat::Text> tapText;
  plat::Ref<Button> typeBtn, videoBtn;
  plat::Ref<plat::Image> videoBkg;
  plat::Ref<Button> vid_backBtn, vid_playBtn;
  plat::Ref<plat::VideoView> videoObject;
  plat::Ref<Handcursor> handCursor;

  bool cardTouchable() const;
  bool firstPlayPending() const { return firstPlayTimer_ != 0; }
  bool videoDelayPending() const { return videoTimer_ != 0; }

 private:
  void buildTypeParts();
  void showHideInstructionGraphic(bool show, bool touchAfter = false);
  void instructionsShowing();
  void instructionsHidden();
  // The card's closing from "instructions": "touch" (the player) or "remote" (the tutorial).
  void closeCard(bool byTouch);
  void showHideTapText(bool show);
  void pulseTapText();
  void setCardTouchable(bool on);
  bool touchInstructions(const plat::TouchEvent& e);
  void setMask(bool on);
  void stopSlides();
  void cancelTimers();
  void onVideoButton();
  void onPanelButton(const std::string& id);
  void onVideoEvent(const plat::VideoEvent& e);
  void removeVideo();
  void swapVideoButton(bool closeImages);
  GameDialogueHostRef gameScreenObj_;
  plat::TimerId firstPlayTimer_ = 0, videoTimer_ = 0;
  plat::TweenId slides_[3] = {0, 0, 0};
  plat::TweenId pulse_ = 0;
  bool removed_ = false;
};

}  // namespace qp
