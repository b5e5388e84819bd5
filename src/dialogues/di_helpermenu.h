#pragma once
// di_helpermenu: the helpers menu. Three helpers paid with coins (ids "showletters",
// "colorletters", "tobrinhint", each showing its price from Constants.dialogue.hintCoinAmounts)
// and a cancel button, its back button. A fading dialogue (no sound, buttons untouched by fades).
//
// A helper's release: buttons off; a price above the balance gives the not-enough-coins alert;
// the host's hint already shown, letters already coloured or one answer left (colour helper)
// give their refusal alerts; each refusal leaves the menu open with its buttons on again. A
// purchase spends the price (incrementMainLevelsCompleted(0, -price)), pushes the balance to the
// cloud (setCloudCoins), refreshes the status bar, fades out with removal, logs its analytics
// event and calls the helper's action, then closedHelperMenu. Cancel: fade out with removal,
// buttons off, closedHelperMenuCheckForVideo.
//
// Display names: "helpermenu_panel", "helpermenu_title", "showletters", "colorletters",
// "tobrinhint", "backBtn", "price_" + helper id.
#include <map>
#include <string>
#include <vector>

#include "dialogues/dialogue.h"
#include "platform/display/display.h"

namespace qp {

class Button;

class DiHelpermenu : public Dialogue {
 public:
  static constexpr const char* kNotEnoughCoinsText =
      "You don't have enough coins at present.\n\nPlease add some coins to your bank so that you may "
      "purchase helpers!";

  explicit DiHelpermenu(plat::Stage* s) : Dialogue(s) {}

  // `new`: params' first entry is the title ("HELPERS"). Null when the game scene is gone.
  static DiHelpermenu* create(const std::string& name, GameDialogueHostRef parent,
                              std::vector<std::string> params);

  // The cancel button and the three helpers together.
  void toggleButtons(bool on) override;

  // The release of a helper (by id) and of the cancel button.
  void tappedHelper(const std::string& id);
  void tappedBack();

  // Fields.
  std::map<std::string, int> coinAmountTable;  // price per helper id, taken once at creation
  plat::Ref<plat::Group> dialogue;
  plat::Ref<Button> showLettersBtn, colorLettersBtn, tobrinHintBtn;

 private:
  GameDialogueHostRef parent_;
};

}  // namespace qp
