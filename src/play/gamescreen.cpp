#include "play/gamescreen.h"

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/platform.h"

namespace qp {

void Gamescreen::create(plat::Group& view) {
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  plat::Stage& st = a.platform.stage;

  const Record& bgRec = C.game.at("bggfx");
  auto* bg = st.newImage(&view, bgRec.str("gfx"), float(bgRec.num("width")), float(bgRec.num("height")));
  bg->name = "game_background";
  bg->x = C.contentW / 2.f - C.centerOffsetX;
  bg->y = C.contentH / 2.f - C.centerOffsetY;
  background_ = bg;

  // The status bar's back button, placed by its top-left corner as the bar does.
  const Record& back = C.landing.at("statusbackbtn");
  auto* btn =
      st.newImage(&view, back.str("base") + "_up.png", float(back.num("width")), float(back.num("height")));
  btn->name = "backbtn";
  btn->anchorX = btn->anchorY = 0;
  btn->x = float(back.num("x"));
  btn->y = float(back.num("y"));
  btn->onTouch = [this, alive = watch()](const plat::TouchEvent& e) {
    if (alive.alive() && e.phase == plat::TouchPhase::Ended) tappedBackButton();
    return true;
  };
  backButton_ = btn;

  keyListener_ = a.platform.input.addKeyListener(
      [this](const plat::KeyEvent& e) {
        if (e.keyName != "back" || e.phase != "up") return false;
        tappedBackButton();
        return true;
      },
      watch());
}

void Gamescreen::tappedBackButton() {
  if (leaving_) return;
  leaving_ = true;
  App& a = app();
  a.GBL->set("playingSkippedPuzzle", false);
  a.Constants->gameStage = "landing";
  a.platform.scenes.gotoScene("transToLanding", "crossfade");
}

void Gamescreen::clean() {
  life_.kill();
  if (keyListener_ && hasApp()) app().platform.input.removeKeyListener(keyListener_);
  keyListener_ = 0;
  if (auto* b = backButton_.get()) b->removeSelf();
  if (auto* b = background_.get()) b->removeSelf();
}

}  // namespace qp
