/*
 * Plays the logo animation as a chain of one-shot timers and then asks for the next scene. create
 * builds the background, the glow and frame 1, then leaves a frame listener behind; waitForChange
 * runs from it until the scene change is over and arms the first timer. From there each step draws
 * one frame and arms the timer for the next. clean can cut the chain at any point, through the
 * watch and the two stored ids.
 */
#include "frame/openingscreen.h"

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "platform/platform.h"
#include "platform/runtime/tween.h"
#include "ui/uiEnv.h"

namespace qp {

// The zeros are fixed, so the number has four digits only for k up to 9: k = 6 gives
// "..._0006.png".
std::string Openingscreen::frameFile(int k) {
  return "gfx/opening/opening_owl_anim_000" + std::to_string(k) + ".png";
}

void Openingscreen::create(plat::Group& view) {
  const uienv::AnchorRestore mode("center");
  App& a = app();
  ConstantsHolder& C = *a.Constants;
  plat::Stage& st = a.platform.stage;
  view_ = &view;

  auto* bg = st.newImage(&view, C.landing.at("bggfx").str("gfx"), float(C.bgpoint.num("width")),
                         float(C.bgpoint.num("height")));
  bg->name = "opening_background";
  bg->x = C.contentW / 2.f - C.centerOffsetX;
  bg->y = C.contentH / 2.f - C.centerOffsetY;
  background_ = bg;

  auto* glow = st.newImage(&view, kGlowFile, kLogoSize, kLogoSize);
  glow->name = "opening_glow";
  glow->x = 384.f - C.centerOffsetX;
  glow->y = 385;
  // Half strength for now; step(2) raises it to full.
  glow->alpha = 0.5f;
  glow_ = glow;
  addFrame(1);

  frameListener_ = a.platform.runtime.onFrame([this] { waitForChange(); }, watch());
  C.gameStage = "opening";
}

plat::Image* Openingscreen::addFrame(int k) {
  auto* view = view_.get();
  if (!view) return nullptr;
  const ConstantsHolder& C = *app().Constants;
  auto* f = app().platform.stage.newImage(view, frameFile(k), kLogoSize, kLogoSize);
  f->name = "opening_frame_" + std::to_string(k);
  f->x = 384.f - C.centerOffsetX;
  f->y = 385;
  frames_[size_t(k)] = f;
  return f;
}

void Openingscreen::waitForChange() {
  plat::Platform& p = app().platform;
  plat::Runtime& rt = p.runtime;
  if (p.scenes.isChanging()) {
    lastSeenChanging_ = rt.now();
    return;
  }
  // Removed before the timer is armed, so that a later frame cannot start a second chain.
  rt.removeFrameListener(frameListener_);
  frameListener_ = 0;
  // The scene manager ends a change after the frame's listeners, so it ended in the last frame
  // that saw it running: the animation counts from there.
  const double from = lastSeenChanging_.value_or(rt.now());
  // The wait is shortened by the time already gone: change last seen at 1000, now 1016, gives 1000
  // + 200 - 1016 = 184 ms.
  timer_ = rt.after(
      from + kFirstStepMs - rt.now(), [this] { step(2); }, watch());
}

void Openingscreen::step(int k) {
  plat::Platform& p = app().platform;
  // Frame k - 2 began its 200 ms fade-out one step (300 ms) ago, so it is invisible by now:
  // step(4) removes frame 2. The last two frames stay until clean.
  if (k >= 3)
    if (auto* old = frames_[size_t(k - 2)].get()) old->removeSelf();
  auto* f = addFrame(k);
  // Without a view the chain ends here, since no further timer is armed.
  if (!f) return;
  f->alpha = 0;
  if (k == 2)
    if (auto* g = glow_.get()) g->alpha = 1;
  p.runtime.tweens().to(f, plat::TweenParams{.time = 70, .alpha = 1.0});
  if (auto* prev = frames_[size_t(k - 1)].get())
    p.runtime.tweens().to(prev, plat::TweenParams{.time = 200, .alpha = 0.0});
  if (k < kFrames)
    timer_ = p.runtime.after(
        kStepMs, [this, k] { step(k + 1); }, watch());
  else
    timer_ = p.runtime.after(
        kToLandingMs, [] { app().platform.scenes.gotoScene("landingscreen", "crossfade"); }, watch());
}

void Openingscreen::clean() {
  // Everything the scene registered is owned by its watch: killing it stops the lot.
  life_.kill();
  // The runtime is reached through the app, so without one only the ids are zeroed.
  if (hasApp()) {
    plat::Runtime& rt = app().platform.runtime;
    if (frameListener_) rt.removeFrameListener(frameListener_);
    if (timer_) rt.cancel(timer_);
  }
  frameListener_ = 0;
  timer_ = 0;
  for (auto& f : frames_)
    if (auto* img = f.get()) img->removeSelf();
  if (auto* g = glow_.get()) g->removeSelf();
  if (auto* b = background_.get()) b->removeSelf();
}

}  // namespace qp
