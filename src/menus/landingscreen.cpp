#include "menus/landingscreen.h"

#include <functional>

#include "ads/serverTextMgr.h"
#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/notificationMgr.h"
#include "frame/prefMgr.h"
#include "platform/input/input.h"
#include "platform/platform.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// A least three-image button until the UI kit's: the down image while pressed, the action on a
// release over it, and from then on the inactive image (the scene is being left).
plat::Group* makeButton(plat::Group& parent, const std::string& base, float w, float h,
                        std::function<void()> action, plat::Watch owner) {
  plat::Stage& st = *parent.stage();
  auto* g = st.newGroup(&parent);
  auto* up = st.newImage(g, base + "_up.png", w, h);
  auto* down = st.newImage(g, base + "_down.png", w, h);
  auto* inactive = st.newImage(g, base + "_inactive.png", w, h);
  down->isVisible = inactive->isVisible = false;
  plat::Ref<plat::Image> upRef(up), downRef(down), inactiveRef(inactive);
  plat::Ref<plat::Group> self(g);
  auto active = std::make_shared<bool>(true);
  g->onTouch = [=](const plat::TouchEvent& e) {
    auto* me = self.get();
    if (!me || !owner.alive() || !*active) return true;
    auto show = [&](plat::Image* which) {
      for (auto* img : {upRef.get(), downRef.get(), inactiveRef.get()})
        if (img) img->isVisible = img == which;
    };
    switch (e.phase) {
      case plat::TouchPhase::Began:
        show(downRef.get());
        app().platform.input.setFocus(me);
        break;
      case plat::TouchPhase::Moved:
        show(me->stageBounds().contains(e.x, e.y) ? downRef.get() : upRef.get());
        break;
      case plat::TouchPhase::Ended:
        app().platform.input.setFocus(nullptr);
        if (me->stageBounds().contains(e.x, e.y)) {
          *active = false;
          show(inactiveRef.get());
          action();
        } else {
          show(upRef.get());
        }
        break;
      case plat::TouchPhase::Cancelled:
        show(upRef.get());
        break;
    }
    return true;
  };
  return g;
}

}  // namespace

void Landingscreen::create(plat::Group& view) {
  const uienv::AnchorRestore mode("center");
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  plat::Stage& st = a.platform.stage;
  const bool notch = a.GBL->getString("iPhoneX") == "true";
  const float cx = C.contentW / 2.f - C.centerOffsetX;

  const Record& bgRec = C.landing.at(notch ? "bggfx_iphoneX" : "bggfx");
  const float bgW = notch ? float(bgRec.num("width")) : float(C.bgpoint.num("width"));
  const float bgH = notch ? float(bgRec.num("height")) : float(C.bgpoint.num("height"));
  auto* bg = st.newImage(&view, bgRec.str("gfx"), bgW, bgH);
  bg->name = "landing_background";
  bg->x = cx;
  bg->y = C.contentH / 2.f - C.centerOffsetY;
  background_ = bg;

  // The record gives the button's top; the button is centred on its own middle.
  const Record& play = C.landing.at("playbtnpt");
  const float w = float(play.num("width")), h = float(play.num("height"));
  auto* btn = makeButton(
      view, play.str("base"), w, h, [this] { tappedPlayButton(); }, watch());
  btn->name = "playbtn";
  btn->x = cx;
  btn->y = float(play.num("y")) + h / 2;
  playButton_ = btn;

  makeInitialServerMgrCalls();

  launchTimer_ = a.platform.runtime.after(
      kLaunchCheckMs, [this] { launchCheck(); }, watch());
}

void Landingscreen::makeInitialServerMgrCalls() {
  App& a = app();
  ServerTextMgr* server = a.serverMgr.get();
  if (!server || server->returnWhetherInitialized()) return;
  server->getUpdateText();
  server->getAlertAdText();
  if (a.prefObject->getPref("displayAds") == Value(true)) {
    server->getCheckBannerAdOrder();
    server->getCheckOurInterstitials();
  }
}

void Landingscreen::tappedPlayButton() {
  App& a = app();
  a.GBL->set("playingSkippedPuzzle", false);
  a.GBL->set("goingToScene", "gamescreen");
  a.GBL->set("goingTransition", "crossfade");
  a.Constants->gameStage = "transition";
  a.platform.scenes.gotoScene("transToGame", "moveFromRight");
}

void Landingscreen::launchCheck() {
  launchTimer_ = 0;
  App& a = app();
  a.Constants->gameStage = "landing";
  a.notificationMgr->checkLaunchArgs();
}

void Landingscreen::clean() {
  life_.kill();
  if (launchTimer_ && hasApp()) app().platform.runtime.cancel(launchTimer_);
  launchTimer_ = 0;
  if (auto* b = playButton_.get()) b->removeSelf();
  if (auto* b = background_.get()) b->removeSelf();
}

}  // namespace qp
