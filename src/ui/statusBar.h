#pragma once
// Module `statusBar`: the strip across the top of the landing scene, the game scene and the four
// full-screen menus. It shows the level the player is on (completed levels + 1; the list's
// length once every puzzle is done; "*SKP" while a skipped puzzle is played) and the coin
// balance, both read from the content manager at every refresh. The game scene's bar also shows
// the puzzle-type badge and carries the back button that leaves the game; the menus insert a
// back button of their own; the landing's bar has none.
//
// Parts are laid out from the Constants.landing records status* (centred images, positions in
// the bar's frame; the bar spans y 0..50 on a screen without a notch).
#include <functional>
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/runtime/life.h"

namespace qp {

class Button;
class Handcursor;

// The screen that owns a bar, as the bar's back button sees it.
struct StatusBarParent {
  // Called when the bar's own back button is released.
  std::function<void()> statusBarClickedBack;
  // The screen's lifetime: a screen that is gone is never called. Unset: always called.
  plat::Watch alive;
};

class StatusBar : public plat::Group {
 public:
  static constexpr float kBadgeW = 117, kBadgeH = 45;
  static constexpr float kGap = 6;  // between the badge and its neighbours
  // The level display shrinks no further on a bar too narrow for it (it then reaches its right
  // neighbour rather than the back button).
  static constexpr float kMinLevelScale = 0.5f;

  explicit StatusBar(plat::Stage* s) : plat::Group(s) {}

  // `new` of the module: builds the bar into parent (null: the content layer). parentName is
  // "landing", "game" or the menu's group name ("settingsscreen", "privacy", "tobrinscreen",
  // "skippingscreen"); only other names get the built-in back button. notchOffset counts on a
  // notched screen only; puzzleType adds the badge.
  static StatusBar* create(plat::Group* parent, StatusBarParent screen, const std::string& parentName,
                           float notchOffset = 0, std::optional<std::string> puzzleType = std::nullopt);

  StatusBarParent parentScreenObject;
  std::string parentName;
  std::optional<std::string> puzzleType;
  float specialOffsetX = 0;
  plat::Ref<plat::Image> bkgbar;
  plat::Ref<Button> backBtn;
  plat::Ref<plat::Group> levelDisplay, coinDisplay, typeDisplay;
  plat::Ref<plat::Image> levelBkg, levelStar, coinBkg, coin, typeBadge;
  plat::Ref<plat::Text> levelText, coinText;
  plat::Ref<Handcursor> handCursor;  // a hand cursor the bar holds, if any
  bool verbose = false;

  // Puts a back button the screen made itself into the bar's group (toggleButtons leaves it).
  void insertThisBackButton(Button* button);
  // Refreshes the level and the coin count; displayCoinInfo the coin count only.
  void displayInfo();
  void displayCoinInfo();
  // A new badge for a new code (a bar built without a type only stores the code). Leaves the
  // anchor mode "center" when it was "topleft".
  void changePuzzleType(const std::string& code);
  // The built-in back button active (true) or inactive; a bar without one ignores both.
  void toggleButtons(bool on);
  void toggleBackButtonOnly(bool on);
  // Removes the bar's hand cursor when there is one.
  void killHandCursor();
  // Frees the bar's parts; the owner then removes the bar's group itself.
  void remove();
  // Moves the coin display (with the badge and the level display) to the right end of the
  // visible area as the bar is drawn now, and widens the background to cover it. A screen that
  // scales the bar (the notch layouts) calls it after scaling; on a bar drawn at full size at
  // the screen's left edge it changes nothing.
  void fitToVisibleArea();

  // The level text for a progress: the completed count + 1, or, once the count reaches the
  // list's length (or passes it), the length itself; "*SKP" while a skipped puzzle is played.
  static std::string levelTextFor(int completedLevels, int qtyLevels, bool playingSkipped);

 private:
  bool hasOwnBackButton() const;
  // Places the level display where the arrangement puts it, but never over its neighbours: on a
  // narrow bar it starts at the back button's right edge or ends at the left edge of the badge
  // (or the coin display), and when the room between them is still too small it shrinks to fit.
  void layOutLevelDisplay();
  // Coin display, badge and level display for a visible right end at `right` in the bar's frame.
  void placeRightEnd(float right);

  float levelX_ = 0;                // the arrangement's centre of the level display
  plat::Ref<Button> insertedBack_;  // a menu's own back button
};

namespace statusBar {

inline StatusBar* create(plat::Group* parent, StatusBarParent screen, const std::string& parentName,
                         float notchOffset = 0, std::optional<std::string> puzzleType = std::nullopt) {
  return StatusBar::create(parent, std::move(screen), parentName, notchOffset, std::move(puzzleType));
}

}  // namespace statusBar
}  // namespace qp
