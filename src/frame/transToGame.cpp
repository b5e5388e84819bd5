/*
 * Puts up a plain background, then waits for the moment when a scene change can be asked for.
 * create() starts a frame listener and onFrame() counts; once it may go on, it stops listening and
 * goes where next() points. clean() undoes what create() set up, at whatever stage the wait is.
 */
#include "frame/transToGame.h"

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/platform.h"
#include "ui/uiEnv.h"

namespace qp {

void TransitionScene::create(plat::Group& view) {
  const uienv::AnchorRestore mode("center");
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  // The plain menu background, on notched screens too.
  auto* bg = a.platform.stage.newImage(&view, C.landing.at("bggfx").str("gfx"), float(C.bgpoint.num("width")),
                                       float(C.bgpoint.num("height")));
  bg->name = "transition_background";
  bg->x = C.contentW / 2.f - C.centerOffsetX;
  bg->y = C.contentH / 2.f - C.centerOffsetY;
  background_ = bg;
  frameCounter = 0;
  frameTrigger = kTriggerFrames;
  frameListener_ = a.platform.runtime.onFrame([this] { onFrame(); }, watch());
}

void TransitionScene::onFrame() {
  plat::Platform& p = app().platform;
  ++frameCounter;
  // The tenth frame is the first that can pass; a change still running then postpones it frame by
  // frame.
  if (frameCounter < frameTrigger || p.scenes.isChanging()) return;
  // Dropped before the change is asked for, so a later frame can't ask again.
  p.runtime.removeFrameListener(frameListener_);
  frameListener_ = 0;
  // Memory: removed objects are freed at the end of every frame already; nothing more to drop.
  const auto [scene, effect] = next();
  p.scenes.gotoScene(scene, effect);
}

void TransitionScene::clean() {
  life_.kill();
  // An id of 0 means onFrame() has already removed the listener.
  if (frameListener_ && hasApp()) app().platform.runtime.removeFrameListener(frameListener_);
  frameListener_ = 0;
  if (auto* b = background_.get()) b->removeSelf();
  frameCounter = 0;
  frameTrigger = 0;
}

std::pair<std::string, std::string> TransToGame::next() const {
  const GlobalHolder& GBL = *app().GBL;
  return {GBL.getString("goingToScene"), GBL.getString("goingTransition")};
}

}  // namespace qp
