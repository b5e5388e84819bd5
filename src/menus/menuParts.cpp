/*
 * Supplies the status bar and back button that menus share, and the two ways out of a menu. The
 * bar is made first and the button is then put into it. The back key triggers that same button, so
 * a tap and the key both end in the onRelease given by the menu.
 */
#include "menus/menuParts.h"

#include <cmath>
#include <cstdlib>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/syncMgr.h"
#include "platform/platform.h"
#include "ui/statusBar.h"
#include "ui/ui.h"

namespace qp::menus {

StatusBar* addMenuStatusBar(plat::Group* into, const std::string& parentName, plat::Watch alive) {
  StatusBarParent sp;
  sp.alive = std::move(alive);
  return StatusBar::create(into, sp, parentName, 40);
}

Button* addBarBackButton(plat::Group* into, StatusBar* bar, const Record& rec,
                         std::function<void()> onRelease, plat::Watch alive) {
  const ConstantsHolder& C = *app().Constants;
  ButtonOptions bo;
  bo.baseName = rec.str("base");
  bo.defaultW = float(rec.num("width"));
  bo.defaultH = float(rec.num("height"));
  bo.text = " ";
  bo.size = 14;
  bo.id = "backBtn";
  // The inset grows with the distance of actualW from 520: at 565 it is 10 + floor(4.5) = 14.
  bo.x = 10 + std::floor(std::abs(520 - float(C.actualW)) * 0.1f);
  bo.y = 4;
  // The watch is tested before fn, which may use a scene that is gone by then. Every phase counts
  // as handled, but only the release acts.
  bo.onEvent = [fn = std::move(onRelease), alive](const ButtonEvent& e, Button&) {
    if (alive.alive() && e.phase == "release") fn();
    return true;
  };
  Button* b = ui::newButton(into, std::move(bo));
  b->name = "backBtn";
  if (bar) bar->insertThisBackButton(b);
  return b;
}

void backToLanding(Button* backBtn) {
  App& a = app();
  if (backBtn) backBtn->setInactive();
  a.Constants->gameStage = "landing";
  if (a.syncMgr) a.syncMgr->setActiveScreenObject(nullptr);
  a.platform.scenes.gotoScene("transToLanding", "crossfade");
}

bool backKeyToButton(const std::string& key, const std::string& phase, Button* backBtn) {
  // Acting on "up" alone makes one press of the key count once.
  if (key != "back" || phase != "up") return false;
  if (backBtn && backBtn->returnButtonActive()) {
    backBtn->remoteTriggerButton();
    return true;
  }
  if (!app().platform.device.simulator) app().platform.input.requestClose();
  return false;
}

}  // namespace qp::menus
