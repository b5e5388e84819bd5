#pragma once
// di_sharegraphic: the share dialogue. Over a dark backdrop it shows the composed share picture
// with a question ("Share your success\nwith friends!" for a solved puzzle, "Get friendly
// assistance.\nShare this puzzle." during play), a SHARE button that opens the share sheet (Apple)
// or the Facebook post popup (elsewhere) through the platform's apps, and a DONE button, its back
// button. It inserts itself into the parent, shows at once (no fade, no toggleButtons) and logs
// "ViewOurShareGraphic". DONE, or a touch on the backdrop, calls closeShareDialogue(name).
//
// Display names: "sharegraphic_bg", "sharegraphic_frame", "sharegraphic_picture",
// "sharegraphic_question", "sharegraphic_instructs", "shareButton", "closeButton".
#include <string>

#include "dialogues/dialogue.h"
#include "platform/display/display.h"

namespace qp {

class ButtonUi;

class DiSharegraphic : public Dialogue {
 public:
  static constexpr const char* kQuestionSolved = "Share your success\nwith friends!";
  static constexpr const char* kQuestionHelp = "Get friendly assistance.\nShare this puzzle.";
  static constexpr const char* kInstructs = "Tap the SHARE button and choose\nhow you wish to do this.";

  explicit DiSharegraphic(plat::Stage* s) : Dialogue(s) {}

  // `new`: fileName in folder (the game scene passes "gamecapture.png" and the documents folder),
  // isGameEnd true for a solved puzzle, numberstring the level string. Null when the parent is
  // gone.
  static DiSharegraphic* create(const std::string& name, GameDialogueHostRef parent,
                                const std::string& fileName, const std::string& folder, bool isGameEnd,
                                const std::string& numberstring);

  // No fade: beginTransition does nothing.
  void beginTransition(const std::string& /*direction*/, bool /*removeAfter*/) override {}
  void remove() override;

  // SHARE: the share sheet or popup, or the "Error" alert when it cannot be shown.
  void showPluginShareMenu();
  // DONE and the backdrop: the parent's closeShareDialogue(name).
  void closeDialogue();

  // Fields.
  bool isGameEnd = false;
  std::string puzzleNumString;
  std::string sendPuzzleURL;  // the product site + "/sendpuzzles/sendqxop_" + level string + ".jpg"
  std::string imagePath;      // the shown picture
  plat::Ref<plat::RectShape> bgRect, bgRect2;
  plat::Ref<plat::Image> background;
  plat::Ref<plat::Group> dialogue;
  plat::Ref<plat::Text> question, instructs;
  plat::Ref<ButtonUi> shareBtn;

  // The texts of the share request, by isGameEnd (product site given).
  static std::string shareSheetText(bool isGameEnd, const std::string& site);
  static std::string popupSubject();
  static std::string popupMessage(bool isGameEnd, const std::string& site);

 private:
  GameDialogueHostRef parent_;
};

}  // namespace qp
