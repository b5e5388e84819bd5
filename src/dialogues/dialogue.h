#pragma once
// The contract between a screen and the dialogues it lays over itself, both sides.
//
// Dialogue side (class Dialogue): a display group built by its module's create() on top of the
// screen's group, named by the screen (the display name is the dialogue's name); beginTransition
// fades it in or out over fadeDuration() on the per-frame event and, with the remove flag, asks
// the screen to remove it when the fade ends; remove() stops the fade, frees every part and
// takes the group off the display; toggleButtons switches its buttons. Timers, tweens and
// listeners of a dialogue are registered with its watch, so none of them runs after remove().
//
// Screen side (class DialogueRegistry): the open-dialogue list (names, oldest first) and one
// field per open dialogue, with open, removeMajorDialogueFromList, instantRemoveAllDialogues,
// returnDialogueNameBeginsWith and the back key's hand-over to the only open dialogue.
//
//   std::string name = registry.generateName("gameend_");
//   DiEndgame* d = DiEndgame::create(name, host, params, statusBar);   // built on top of the scene
//   registry.open(d, /*fadeIn=*/true);   // stored, on top, name appended, beginTransition("in")
//   ...
//   registry.instantRemoveAllDialogues();   // newest first, no fades, no callbacks
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialogues/dialogueHost.h"
#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"

namespace qp {

namespace uikit {
class PressControl;
}

class Dialogue : public plat::Group {
 public:
  static constexpr double kFadeMs = 300;

  explicit Dialogue(plat::Stage* s) : plat::Group(s) {}
  ~Dialogue() override;

  // "in" runs alpha 0 to 1, "out" 1 to 0, linearly over fadeDuration(); with removeAfter the
  // dialogue asks its parent to remove it when the fade ends. Any other direction does nothing.
  // A new call during a fade restarts from the new start value.
  virtual void beginTransition(const std::string& direction, bool removeAfter);
  // Stops a running fade, frees the parts and takes the dialogue off the display. Safe to call
  // twice and from the dialogue's own handlers.
  virtual void remove();
  // Every button of the dialogue active (true) or inactive.
  virtual void toggleButtons(bool /*on*/) {}
  virtual double fadeDuration() const { return kFadeMs; }

  // The name it was opened under (the display name).
  const std::string& dialogueName() const { return name; }
  bool wasRemoved() const { return removedByCall_ || removed(); }

  // Fields of the protocol.
  std::string status = "none";  // "none" or "transitioning"
  bool killDialogueAfterMove = false;
  float startAlpha = 0, endAlpha = 1;
  std::string direction = "no";  // "in", "out" or "no" when idle
  double startTime = 0;          // ms since start
  // The button the back key presses when this is the only open dialogue (unset: none).
  plat::Ref<uikit::PressControl> backBtn;
  bool verbose = false;

 protected:
  // The parent the fade's removal request goes to.
  void setParent(DialogueHostRef parent) { parent_ = std::move(parent); }
  const DialogueHostRef& parentRef() const { return parent_; }
  // Hooks of the fade: at its start (after alpha is set to the start value), and at its end
  // (after alpha is at the end value and the frame listener is off, before status "none" and
  // the removal request).
  virtual void fadeStarted(const std::string& /*dir*/) {}
  virtual void fadeEnded(const std::string& /*dir*/) {}
  plat::Runtime& rt();

 private:
  void fadeStep();
  void stopFade();
  DialogueHostRef parent_;
  plat::ListenerId frameListener_ = 0;
  bool removedByCall_ = false;
  // A fade-in starts at alpha 0, which takes no touches: the dialogue takes them meanwhile.
  bool holdsHitTest_ = false, hitTestableBefore_ = false;
};

// Presses a control remotely as the back key does (three-image or typed button, toggle): its
// release handler runs as if it had been tapped. False for anything else.
bool remoteTriggerControl(uikit::PressControl* control);

class DialogueRegistry {
 public:
  // prefix + the milliseconds since start (whole), moved on by one while that name is taken, so
  // two dialogues of one screen never share a generated name.
  std::string generateName(const std::string& prefix) const;

  // Step 4 to 6 of opening: stores d under its name (a dialogue already held under that name is
  // removed first), brings it to the front of its group, appends the name and, with fadeIn,
  // starts beginTransition("in", false). Null is ignored. A screen whose status bar stays above
  // the dialogue (the end of a puzzle, the helpers menu) brings the bar to the front after this.
  void open(Dialogue* d, bool fadeIn);

  // Found: the held dialogue's remove() and its field cleared, then the name dropped (the later
  // names move up). Not found: the line "DIALOGUE NOT FOUND " + name + " removed from array: " +
  // the number of open names, and nothing else.
  void removeMajorDialogueFromList(const std::string& name);
  // Newest to oldest: "dialoguename remove: " + name, remove() of the held dialogue, field
  // cleared, name dropped. No fades, no callbacks. Nothing on an empty list.
  void instantRemoveAllDialogues();
  // From the newest name, the first that contains text; nothing when none does ("...LIST IS
  // EMPTY" printed on an empty list).
  std::optional<std::string> returnDialogueNameBeginsWith(const std::string& text) const;

  // The dialogue held under the name; null when none (or it is gone).
  Dialogue* find(const std::string& name) const;
  template <class T>
  T* findAs(const std::string& name) const {
    return dynamic_cast<T*>(find(name));
  }
  const std::vector<std::string>& openList() const { return list_; }
  bool empty() const { return list_.empty(); }
  std::size_t size() const { return list_.size(); }

  // The back key's first step: exactly one open name whose dialogue has an active back button:
  // that button is pressed remotely and the key is handled (true). Otherwise false.
  bool handOverBackKey();

  bool verbose = false;

 private:
  std::vector<std::string> list_;  // oldest first
  std::map<std::string, plat::Ref<Dialogue>> fields_;
};

}  // namespace qp
