#pragma once
// type_overlay: the game scene's corner control for the puzzle type (the scene's field
// typeGroup). A type button drawn for the type sits at the top-right corner of the clue picture;
// tapping it brings in the type's definition card over the picture. While the card moves in the
// overlay turns the game off (toggleGameAndButtons(false)), once the card is shown it turns the
// status bar's back button on (toggleOnlyBackButton(true)); a tap on the card sends it away
// (toggleOnlyBackButton(false) as it starts to leave, toggleGameAndButtons(true) once hidden).
//
// States (nowShowing): "hidden" -> "transition" -> "instructions" -> "transition" -> "hidden".
//
// In now: the card jumps to its shown place when a show starts and back when it is hidden (no
// slides, no mask: a parked card and video button are not drawn), with the show's 1100 ms and the
// hide's 1050 ms; the tap text without its pulse; the type button; the hand cursor; the
// first-play path without its video (the card shows without touch and takes touches 1750 ms
// later). Not in yet: the slides, the mask, the edge effect while held, the video panel (the
// video button is built but stays hidden and off until the panel is in).
//
// Display names: "typeoverlay_holder", "typeoverlay_card", "typebutton", "videobutton",
// "typeoverlay_taptext".
#include <string>

#include "dialogues/dialogueHost.h"
#include "platform/display/display.h"
#include "platform/runtime/runtime.h"

namespace qp {

class Button;
class Handcursor;

class TypeOverlay : public plat::Group {
 public:
  static constexpr float kHolderY = 330;  // the card's centre, from the top
  static constexpr float kCardSize = 540;
  static constexpr double kShowMs = 1100, kHideMs = 1050, kFirstPlayMs = 1750;

  explicit TypeOverlay(plat::Stage* s) : plat::Group(s) {}
  ~TypeOverlay() override;

  // `new`(puzzle type, flag, game scene): built into parent at (0, 0); the flag is ignored.
  // Null when parent is null.
  static TypeOverlay* create(plat::Group* parent, const std::string& puzzleType, bool flag,
                             GameDialogueHostRef gameScreen);

  // Only when "hidden": shows the card (touchable once shown); the type button goes inactive;
  // typeChanged true adds the type-change line to the tap text.
  void remoteDisplayDefinition(bool typeChanged = false);
  // Only when "instructions": hides the card.
  void remotHideDefinition();
  // The card without touch, type and video buttons off; 1750 ms later the first-play panel.
  void showTobrinFirstTimeThisType();
  // A different type: new card and type button, state "hidden". The same code: nothing.
  void changePuzzleType(const std::string& type);
  void handCursorCircleTypeButton();
  void killHandCursor();
  // Frees everything; nothing of the overlay runs afterwards. The group itself is the caller's.
  void remove();

  // Fields.
  std::string puzzleType;
  std::string nowShowing = "hidden";  // "hidden", "transition", "instructions"
  bool typeJustChanged = false;
  bool addTouchAfterShowing = false;
  plat::Ref<plat::Group> holder;
  plat::Ref<plat::Image> instructions;  // the definition card
  plat::Ref<plat::Text> tapText;
  plat::Ref<Button> typeBtn, videoBtn;
  plat::Ref<Handcursor> handCursor;

 private:
  void buildTypeParts();
  void showCard(bool touchAfter);
  void instructionsShowing();
  void hideCard();
  void instructionsHidden();
  bool touchInstructions(const plat::TouchEvent& e);
  void cancelTimers();
  GameDialogueHostRef gameScreenObj_;
  plat::TimerId stepTimer_ = 0, firstPlayTimer_ = 0;
  bool removed_ = false;
};

}  // namespace qp
