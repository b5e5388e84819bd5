#pragma once
// di_tobrinhint: the host's hint panel, opened by the game scene under the fixed name
// "tobrinhint". It slides in from the left edge over 500 ms at once ("gliphup1"); once in, a
// touch on the panel slides it back over 500 ms ("nice1"), and the pull tab, which always stays
// on screen, slides it out or back. No fade, no back button, no calls on the game scene.
//
// Display names: "tobrinhint_panel" (the sliding group), "tobrinhint_bkg", "tobrinhint_title",
// "tobrinhint_text", "tobrinhint_taphide", "hintSlideBtn".
#include <string>

#include "dialogues/dialogue.h"
#include "platform/display/display.h"
#include "platform/runtime/tween.h"

namespace qp {

class Button;

struct TobrinHintParams {
  std::string title;  // "TOBRIN'S SPECIAL HINT"
  std::string hint;   // the puzzle's TobrinHint, entities decoded
};

class DiTobrinhint : public Dialogue {
 public:
  static constexpr double kSlideMs = 500;
  static constexpr const char* kTapToHide = "( TAP TO HIDE )";
  static constexpr float kTitleTop = 22;

  explicit DiTobrinhint(plat::Stage* s) : Dialogue(s) {}

  // `new`: the panel at (0, 0) of the game scene's group, already sliding in. Null when the
  // parent is gone.
  static DiTobrinhint* create(const std::string& name, DialogueHostRef parent, TobrinHintParams params);

  // Slides the panel back when it is pulled out and no slide runs; otherwise nothing.
  void possiblySlideOutWhenTyping();
  // No fade: beginTransition does nothing.
  void beginTransition(const std::string& /*direction*/, bool /*removeAfter*/) override {}
  // The pull tab.
  void toggleButtons(bool on) override;
  void remove() override;

  void SlideIn();
  void SlideOut();

  // Fields.
  std::string currPosition = "none";  // "left", "right", or "none" while sliding in
  bool touchable = false;
  float leftmostX = 0, rightmostX = 0;
  plat::Ref<plat::Group> dialogue;  // the sliding group
  plat::Ref<Button> hintSlideBtn;

 private:
  void finishSlideIn();
  void finishSlideOut();
  bool touchDialogue(const plat::TouchEvent& e);
  plat::TweenId slide_ = 0;
};

}  // namespace qp
