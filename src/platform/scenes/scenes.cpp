/*
 * Shows one named scene at a time and runs requested changes in order. gotoScene only queues a
 * request; update, hooked in as a late frame phase, ends the running change once its time is up
 * and then starts the next. begin builds the new scene in a group of its own while the old one
 * stays, and finish cleans and drops the old one.
 */
#include "platform/scenes/scenes.h"

#include "platform/display/stage.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tween.h"

namespace plat {

SceneManager::SceneManager(Runtime& rt, Stage& stage) : rt_(rt), stage_(stage) {
  view_ = stage_.newGroup(&stage_.content());
  view_->name = "sceneView";
  // The frame phase stays registered with the runtime, so it holds this Watch to avoid calling a
  // manager that is gone.
  auto w = life_.watch();
  // Changes take effect between frames: after timers, tweens and listeners have run.
  rt_.addFramePhase(100, [this, w] {
    if (w.alive()) update();
  });
}

SceneManager::~SceneManager() {
  life_.kill();
  leaving_.reset();
  current_.reset();
}

void SceneManager::registerScene(const std::string& name, Factory f) {
  factories_[name] = std::move(f);
}

bool SceneManager::hasScene(const std::string& name) const {
  return factories_.count(name) > 0;
}

bool SceneManager::gotoScene(const std::string& name, const std::string& effect) {
  // begin indexes factories_ without a check, so unknown names must be stopped here.
  if (!hasScene(name)) return false;
  queue_.push_back({name, effect});
  return true;
}

bool SceneManager::isChanging() const {
  return changing_ || !queue_.empty();
}

std::string SceneManager::currentName() const {
  return current_ ? current_->name_ : std::string();
}

void SceneManager::update() {
  // Ending and starting can share one call, so a queued request follows without a gap. An instant
  // change still ends one update after it began.
  if (changing_ && rt_.now() + 1e-9 >= effectEnd_) finish();
  if (!changing_ && !queue_.empty()) {
    Request r = queue_.front();
    queue_.pop_front();
    begin(r);
  }
}

void SceneManager::shutdown() {
  queue_.clear();
  changing_ = false;
  for (auto* slot : {&leaving_, &current_}) {
    if (!*slot) continue;
    (*slot)->clean();
    slot->reset();
  }
  if (Group* g = leavingGroup_.get()) g->removeSelf();
  if (Group* g = currentGroup_.get()) g->removeSelf();
  leavingGroup_.reset();
  currentGroup_.reset();
}

void SceneManager::begin(const Request& r) {
  auto scene = factories_[r.name]();
  // Nothing has been moved yet, so a factory that returns null drops the request and the current
  // scene stays.
  if (!scene) return;
  scene->name_ = r.name;
  Group* g = stage_.newGroup(view_);
  g->name = r.name;
  // Scenes build with the anchor mode they find; the group itself sits at the origin.
  g->anchorX = g->anchorY = 0;
  // The old scene and its group are kept until finish, because the effect may still show them.
  leaving_ = std::move(current_);
  leavingGroup_ = currentGroup_;
  current_ = std::move(scene);
  currentGroup_ = Ref<Group>(g);
  // Called once current_ is set, so current() already gives the new scene inside create.
  current_->create(*g);
  changing_ = true;
  const double now = rt_.now();
  if (r.effect == "crossfade") {
    g->alpha = 0;
    rt_.tweens().to(g, TweenParams{.time = kEffectMs, .alpha = 1.0});
    if (Group* old = leavingGroup_.get()) rt_.tweens().to(old, TweenParams{.time = kEffectMs, .alpha = 0.0});
    effectEnd_ = now + kEffectMs;
  } else if (r.effect == "moveFromRight") {
    g->x = stage_.canvas().actualW();
    rt_.tweens().to(g, TweenParams{.time = kEffectMs, .easing = Easing::OutQuad, .x = 0.0});
    effectEnd_ = now + kEffectMs;
  } else {
    effectEnd_ = now;
  }
}

void SceneManager::finish() {
  changing_ = false;
  // Sets the resting values directly, whatever the effect left behind.
  if (Group* g = currentGroup_.get()) {
    g->alpha = 1;
    g->x = 0;
  }
  if (leaving_) {
    leaving_->clean();
    if (Group* old = leavingGroup_.get()) old->removeSelf();
    leavingGroup_.reset();
    // The scene object may be running the call that got us here; free it after the frame.
    std::shared_ptr<Scene> keep(std::move(leaving_));
    // std::function needs a callable that can be copied, which a captured unique_ptr would
    // prevent; hence the shared_ptr.
    rt_.deferDelete([keep]() mutable { keep.reset(); });
  }
}

}  // namespace plat
