#pragma once
// Parts the menu scenes share: the status bar with no back button of its own and the scene's
// back button put into it.
#include <functional>
#include <string>

#include "platform/display/display.h"
#include "platform/runtime/life.h"

namespace qp {

class Button;
class Record;
class StatusBar;

namespace menus {

// The status bar for a menu's group name with the notch offset 40.
StatusBar* addMenuStatusBar(plat::Group* into, const std::string& parentName, plat::Watch alive);

// A plain button from a landing record (statusbackbtn / statusplaybtn) with the id "backBtn" and
// a blank label, at x = 10 + floor(|520 - actualW| / 10), y = 4 in the bar; released calls onRelease
// while alive.
Button* addBarBackButton(plat::Group* into, StatusBar* bar, const Record& rec,
                         std::function<void()> onRelease, plat::Watch alive);

// Back to the main menu from a menu: the back button off, gameStage "landing", the sync manager's
// screen cleared, a cross-fade through transToLanding.
void backToLanding(Button* backBtn);

// The back key's answer for a menu with a back button: "back" up while the button is active runs
// it (handled); while it is inactive the app is asked to close (outside the simulator), not handled.
bool backKeyToButton(const std::string& key, const std::string& phase, Button* backBtn);

}  // namespace menus
}  // namespace qp
