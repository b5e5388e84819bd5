/*
 * Fades dialogues on the frame event and keeps the record of which ones a screen has open. The
 * registry holds the order in list_ and the dialogues in fields_, under the same names. A fade-out
 * with the remove flag closes the circle: its last step asks the host to remove the dialogue by
 * name, and the registry forgets the name before calling remove(). Dialogue::remove() does not
 * touch the registry, so a dialogue closed directly keeps its name in the list.
 */
#include "dialogues/dialogue.h"

#include <algorithm>
#include <cmath>

#include "platform/display/stage.h"
#include "platform/platform.h"
#include "platform/system/log.h"
#include "ui/button_ui.h"
#include "ui/radiobtn.h"
#include "ui/ui.h"

namespace qp {

// ---------------------------------------------------------------- the dialogue side

Dialogue::~Dialogue() = default;

plat::Runtime& Dialogue::rt() {
  return stage()->runtime();
}

void Dialogue::beginTransition(const std::string& dir, bool removeAfter) {
  if (wasRemoved()) return;
  if (dir != "in" && dir != "out") return;
  // Must come before the hit-test value is saved below: it restores the value held by a running
  // fade-in, which would otherwise be saved as the forced true.
  stopFade();
  direction = dir;
  status = "transitioning";
  killDialogueAfterMove = removeAfter;
  startAlpha = dir == "in" ? 0.f : 1.f;
  endAlpha = dir == "in" ? 1.f : 0.f;
  alpha = startAlpha;
  if (dir == "in") {
    // Its controls are meant to answer from the first frame, when it is still transparent.
    hitTestableBefore_ = isHitTestable;
    holdsHitTest_ = true;
    isHitTestable = true;
  }
  startTime = rt().now();
  // Owned by the dialogue: once it is removed the step never runs again.
  frameListener_ = rt().onFrame([this] { fadeStep(); }, watch());
  fadeStarted(dir);
}

void Dialogue::fadeStep() {
  const double elapsed = rt().now() - startTime;
  const double duration = fadeDuration();
  // With 300 ms, a fade-in 75 ms old has alpha 0.25 and a fade-out 0.75. A duration of zero goes
  // straight to the end value, so the division is never reached.
  if (elapsed < duration) {
    alpha = float(startAlpha + (endAlpha - startAlpha) * elapsed / duration);
    return;
  }
  alpha = endAlpha;
  stopFade();
  const std::string dir = direction;
  direction = "no";
  // The fadeEnded hook may remove or free this dialogue, so its fields are read again only after
  // the watch has answered.
  const plat::Watch self = watch();
  fadeEnded(dir);
  if (!self.alive() || wasRemoved()) return;
  status = "none";
  if (killDialogueAfterMove) {
    killDialogueAfterMove = false;
    // The parent frees this dialogue now; nothing of it is touched afterwards.
    if (DialogueHost* p = parent_.get()) p->removeMajorDialogueFromList(name);
  }
}

void Dialogue::stopFade() {
  if (frameListener_) rt().removeFrameListener(frameListener_);
  frameListener_ = 0;
  // Undoes what a fade-in forced, once. A value someone else gives isHitTestable during the
  // fade-in is overwritten here.
  if (holdsHitTest_) isHitTestable = hitTestableBefore_;
  holdsHitTest_ = false;
}

void Dialogue::remove() {
  if (removedByCall_) return;
  // Set before the cleanup, so a nested call returns at once.
  removedByCall_ = true;
  stopFade();
  status = "none";
  direction = "no";
  killDialogueAfterMove = false;
  removeSelf();
}

bool remoteTriggerControl(uikit::PressControl* control) {
  if (auto* b = dynamic_cast<Button*>(control)) return b->remoteTriggerButton();
  if (auto* b = dynamic_cast<ButtonUi*>(control)) return b->remoteTriggerButton();
  // A toggle is pressed by calling its handler with a release event made from its own id; the
  // handler's answer is the result, and without a handler nothing was pressed.
  if (auto* t = dynamic_cast<Radiobtn*>(control)) {
    if (!t->_onEvent) return false;
    return t->_onEvent(uikit::makeEvent("release", t->_id), *t);
  }
  return false;
}

// ---------------------------------------------------------------- the screen side

std::string DialogueRegistry::generateName(const std::string& prefix) const {
  long long ms = 0;
  if (plat::hasPlatform()) ms = static_cast<long long>(std::floor(plat::platform().runtime.now()));
  // A name counts as taken in either container. At 5012.7 ms "menu_" gives "menu_5012", or
  // "menu_5013" if that one is in use.
  auto taken = [&](const std::string& n) {
    return fields_.count(n) > 0 || std::find(list_.begin(), list_.end(), n) != list_.end();
  };
  std::string n = prefix + std::to_string(ms);
  while (taken(n)) n = prefix + std::to_string(++ms);
  return n;
}

void DialogueRegistry::open(Dialogue* d, bool fadeIn) {
  if (!d || d->wasRemoved()) return;
  const std::string n = d->dialogueName();
  // Opening the same dialogue again skips this and keeps its place in the list. A different one
  // under that name is removed first, so the name is appended afresh as the newest.
  if (auto it = fields_.find(n); it != fields_.end() && it->second.get() != d) removeMajorDialogueFromList(n);
  fields_[n] = d;
  d->toFront();
  if (std::find(list_.begin(), list_.end(), n) == list_.end()) list_.push_back(n);
  if (fadeIn) d->beginTransition("in", false);
}

void DialogueRegistry::removeMajorDialogueFromList(const std::string& name) {
  auto it = std::find(list_.begin(), list_.end(), name);
  if (it == list_.end()) {
    plat::log::write("DIALOGUE NOT FOUND " + name + " removed from array: " + std::to_string(list_.size()));
    return;
  }
  list_.erase(it);
  // The name leaves the list before remove() runs, so a dialogue that calls back from its
  // remove() finds a consistent registry.
  plat::Ref<Dialogue> held;
  if (auto f = fields_.find(name); f != fields_.end()) {
    held = f->second;
    fields_.erase(f);
  }
  // The name passed in may be the dialogue's own member, as in fadeStep(), so it is not read once
  // remove() has run.
  if (Dialogue* d = held.get()) d->remove();
}

void DialogueRegistry::instantRemoveAllDialogues() {
  if (list_.empty()) return;
  // The list is tested afresh each round, so a dialogue opened from another's remove() is taken
  // down too.
  while (!list_.empty()) {
    const std::string name = list_.back();
    list_.pop_back();
    plat::log::write("dialoguename remove: " + name);
    plat::Ref<Dialogue> held;
    if (auto f = fields_.find(name); f != fields_.end()) {
      held = f->second;
      fields_.erase(f);
    }
    if (Dialogue* d = held.get()) d->remove();
  }
  fields_.clear();
}

std::optional<std::string> DialogueRegistry::returnDialogueNameBeginsWith(const std::string& text) const {
  if (list_.empty()) {
    plat::log::write("returnDialogueNameBeginsWith LIST IS EMPTY");
    return std::nullopt;
  }
  for (auto it = list_.rbegin(); it != list_.rend(); ++it)
    if (it->find(text) != std::string::npos) return *it;
  return std::nullopt;
}

Dialogue* DialogueRegistry::find(const std::string& name) const {
  auto f = fields_.find(name);
  if (f == fields_.end()) return nullptr;
  Dialogue* d = f->second.get();
  // A name can outlast its dialogue in the list, so one that is already removed reads as null
  // here.
  return d && !d->wasRemoved() ? d : nullptr;
}

bool DialogueRegistry::handOverBackKey() {
  if (list_.size() != 1) return false;
  Dialogue* d = find(list_.front());
  if (!d) return false;
  uikit::PressControl* b = d->backBtn.get();
  if (!b || !b->returnButtonActive()) return false;
  // The press may close the dialogue, so neither d nor b is used afterwards. The key counts as
  // handled whatever the press returns.
  remoteTriggerControl(b);
  return true;
}

}  // namespace qp
