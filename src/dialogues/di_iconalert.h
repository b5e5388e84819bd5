#pragma once
// di_iconalert: the game's own modal question panel. A 500 x 500 panel with a title, a body text
// and one to three typed buttons, optionally over a dark backdrop. It never acts on an answer and
// never closes itself: a released button switches every button off and reports the button to
// the screen (tappedIconAlertButton), which fades the alert out with removal and acts on the id.
//
// Its buttons are off during a fade-in and come on, with the content's sound, when it ends; it
// offers setActive / setInactive in place of toggleButtons. Two placements: in the game (panel
// top at y 80) and over the landing's large icon.
//
// Display names: the alert is named by the opener; "iconalert_bg" (backdrop), "iconalert_panel",
// "iconalert_background", "iconalert_title", "iconalert_text", "iconalert_button1" .. 3.
#include <optional>
#include <string>
#include <vector>

#include "dialogues/dialogue.h"
#include "frame/value.h"
#include "platform/display/display.h"

namespace qp {

class ButtonUi;

// The content table: four lists, of which the first entry is used (1 to 3 for buttons).
struct IconAlertContent {
  struct Title {
    std::string text;
    Value size;  // a number or a numeric text; nothing: 40
  };
  struct ButtonEntry {
    std::string label;
    std::string id;
    bool back = false;  // the button the Android back key presses
  };
  std::vector<Title> title;
  std::vector<std::string> text;
  std::vector<ButtonEntry> buttons;
  std::vector<std::string> sound;  // played when the buttons come on after the fade-in
};

class DiIconalert : public Dialogue {
 public:
  static constexpr float kPanelSize = 500;
  static constexpr float kTitleWidth = 440;  // the title's box: one line within the frame
  static constexpr float kInGameTop = 80;
  static constexpr float kBackdropAlpha = 0.65f;

  explicit DiIconalert(plat::Stage* s) : Dialogue(s) {}

  // `new`: builds the alert on top of parent's scene group (backdrop when dim, panel placed by
  // inGame), plays "success3" and returns it fully visible with its buttons active. Built with
  // top-left anchors; the anchor mode is "center" afterwards. Null when the parent is gone.
  static DiIconalert* create(const std::string& name, DialogueHostRef parent, IconAlertContent content,
                             bool inGame, bool dim);

  // All buttons active, then the content's first sound (none without one).
  void setActive();
  // All buttons inactive.
  void setInactive();

  // Fields of the alert.
  IconAlertContent params;
  plat::Ref<plat::RectShape> bgRect;  // only with the dim flag
  plat::Ref<plat::Group> dialogue;    // the panel group
  plat::Ref<plat::Image> background;
  plat::Ref<plat::Text> title, txtobj1;
  plat::Ref<ButtonUi> button1, button2, button3;
  bool inGame = false;

  // The buttons made, in order (at most three).
  std::vector<ButtonUi*> buttons() const;

 protected:
  void fadeStarted(const std::string& dir) override;
  void fadeEnded(const std::string& dir) override;

 private:
  bool onButton(const std::string& phase, ButtonUi& b);
};

}  // namespace qp
