/*
 * Takes raw input from the front end, queues it on the runtime and hands it to listeners when the
 * queue runs. A touch goes to the object that captured it, or else through the hit objects from
 * the top down until one consumes it. Keys go to the newest listener first, shakes and system
 * events to the whole list, and text to a single focus holder. Handlers may remove objects or
 * listeners while they run, so delivery works on copies and weak references and checks again
 * before each call.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/display/stage.h"
#include "platform/runtime/runtime.h"

namespace plat {

const char* phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Cancelled:
      return "cancelled";
  }
  return "?";
}

Input::Input(Runtime& rt, Stage& stage) : rt_(rt), stage_(stage) {}

void Input::touch(TouchPhase phase, float x, float y) {
  // The queued call holds this, so the Input must still exist when the runtime runs it.
  rt_.post([this, phase, x, y] { deliverTouch(phase, x, y); });
}

void Input::key(const std::string& keyName, const std::string& phase) {
  // The strings are captured by value, because the caller's may be gone by the time the queue
  // runs.
  rt_.post([this, keyName, phase] { deliverKey(KeyEvent{keyName, phase}); });
}

template <class F, class... A>
void Input::callEach(const std::vector<Entry<F>>& list, const A&... args) {
  // The loop runs over a copy, since a listener may change the live list, while the id check looks
  // at the live one. If A removes B, B is still in the copy but is skipped; a listener added
  // meanwhile waits for the next event.
  const auto copy = list;
  for (auto& e : copy) {
    const bool still = std::any_of(list.begin(), list.end(), [&](auto& k) { return k.id == e.id; });
    if (still && (!e.hasOwner || e.owner.alive())) e.fn(args...);
  }
}

void Input::shake() {
  rt_.post([this] { callEach(shakeListeners_); });
}

void Input::systemEvent(std::string type) {
  rt_.post([this, t = std::move(type)] { callEach(systemListeners_, t); });
}

void Input::requestClose() {
  // Set at once, not queued, and stays set until clearCloseRequest().
  closeRequested_ = true;
}

void Input::setFocus(DisplayObject* obj) {
  // A Began clears the capture before its listeners run, so capture from the Began handler or
  // later in the touch.
  focus_ = Ref<DisplayObject>(obj);
}
DisplayObject* Input::focus() const {
  return focus_.get();
}

namespace {
bool pointInside(const DisplayObject& o, float x, float y) {
  // The point is taken into the object's own frame, so a rotated or scaled object is tested
  // against its real box. A transform without an inverse, such as a scale of 0, cannot be hit.
  auto inv = o.stageTransform().inverse();
  if (!inv) return false;
  float lx, ly;
  inv->apply(x, y, lx, ly);
  return o.localBox().contains(lx, ly);
}

// Whether a group's mask lets a stage point through: it shows at least half there.
bool maskShows(const Group& g, float x, float y) {
  auto inv = g.stageTransform().inverse();
  if (!inv) return false;
  float lx, ly;
  inv->apply(x, y, lx, ly);
  // Coverage runs up to 255: 127 blocks the point and 128 lets it through.
  return g.maskCoverageAt(lx, ly) >= 127.5f;
}

// Post-order, top-most first: a child is listed before its parent, and the upper sibling's
// subtree before the lower sibling. A group counts as hit when one of its children is.
bool collect(DisplayObject* o, float x, float y, bool listenersOnly, std::vector<DisplayObject*>& out) {
  // A hidden or fully transparent object drops out with its whole subtree, unless isHitTestable
  // keeps it in.
  const bool shown = o->isVisible && o->alpha > 0;
  if (!shown && !o->isHitTestable) return false;
  bool hit = false;
  if (o->kind() == DisplayObject::Kind::Group) {
    auto* g = static_cast<Group*>(o);
    // Outside the clip box the whole group is missed, even where a child reaches beyond it.
    if (g->clip()) {
      auto inv = g->stageTransform().inverse();
      if (!inv) return false;
      float lx, ly;
      inv->apply(x, y, lx, ly);
      if (!g->clip()->contains(lx, ly)) return false;
    }
    if (g->mask() && g->isHitTestMasked && !maskShows(*g, x, y)) return false;
    // Uses |= so that the walk goes on after a hit: overlapping siblings are all listed, and a
    // touch the upper one declines can reach the lower one.
    for (int i = g->numChildren() - 1; i >= 0; --i) hit |= collect(g->child(i), x, y, listenersOnly, out);
  } else {
    hit = pointInside(*o, x, y);
  }
  // The listener filter affects only the list, not the result: a group without a listener still
  // reports the hit, so its ancestors can be listed. A group without children is never hit, as it
  // has no area of its own.
  if (hit && (!listenersOnly || o->onTouch)) out.push_back(o);
  return hit;
}
}  // namespace

std::vector<DisplayObject*> Input::hitTest(float x, float y, bool listenersOnly) const {
  std::vector<DisplayObject*> out;
  collect(&stage_.root(), x, y, listenersOnly, out);
  return out;
}

// The start point is kept for the whole touch: after Began at (100, 200), a move to (100, 150)
// arrives with y = 150 and yStart = 200.
void Input::deliverTouch(TouchPhase phase, float x, float y) {
  if (phase == TouchPhase::Began) {
    xStart_ = x;
    yStart_ = y;
    down_ = true;
    // A capture left by an earlier touch that never ended must not take this one.
    focus_.reset();
  }
  TouchEvent ev{phase, x, y, xStart_, yStart_, nullptr};
  const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  if (phase != TouchPhase::Began) {
    if (!down_) return;  // a move or release with no touch down is stray input
    // The captured object gets the phase wherever the finger is, and its return value is ignored.
    // Without a listener it still swallows the phase. If the object is gone, the phase falls
    // through to the hit test.
    if (DisplayObject* f = focus_.get()) {
      ev.target = f;
      if (f->onTouch) {
        auto fn = f->onTouch;  // the handler may remove its own object
        fn(ev);
      }
      if (ends) {
        // Released only after the handler has run, so the handler still sees its own capture
        // during the last phase.
        focus_.reset();
        down_ = false;
      }
      return;
    }
  }
  // The targets are fixed before the first call and held as Refs, so an object removed by an
  // earlier handler is skipped instead of being used after it is freed.
  std::vector<Ref<DisplayObject>> hits;
  for (auto* o : hitTest(x, y)) hits.emplace_back(o);
  for (auto& r : hits) {
    DisplayObject* o = r.get();
    if (!o || !o->onTouch) continue;
    ev.target = o;
    auto fn = o->onTouch;
    // Only a true result stops the walk: a handler that captures the touch but returns false still
    // lets the objects below see this phase.
    if (fn(ev)) break;
  }
  if (ends) {
    focus_.reset();
    down_ = false;
  }
}

bool Input::deliverKey(const KeyEvent& e) {
  // Newest listener first; the first that handles the key stops it.
  auto list = keyListeners_;
  bool handled = false;
  for (auto it = list.rbegin(); it != list.rend() && !handled; ++it) {
    if (it->hasOwner && !it->owner.alive()) continue;
    if (std::none_of(keyListeners_.begin(), keyListeners_.end(), [&](auto& k) { return k.id == it->id; }))
      continue;
    handled = it->fn(e);
  }
  // Kept because key() delivers from the queue, where the return value is lost; the front end asks
  // lastKeyHandled() afterwards.
  lastKeyHandled_ = handled;
  return handled;
}

template <class F>
ListenerId Input::addTo(std::vector<Entry<F>>& list, F fn, Watch owner) {
  // Remembered per entry: one without an owner is called as long as it is listed, one with an
  // owner only while that owner lives.
  const bool hasOwner = owner.isSet();
  list.push_back({nextId_, std::move(fn), std::move(owner), hasOwner});
  // One counter serves all the lists and starts at 1, which leaves 0 free to mean nobody in
  // textFocus().
  return nextId_++;
}

template <class F>
void Input::removeFrom(std::vector<Entry<F>>& list, ListenerId id) {
  // An id that is not in this list removes nothing.
  std::erase_if(list, [&](auto& e) { return e.id == id; });
}

ListenerId Input::addKeyListener(KeyListener fn, Watch owner) {
  return addTo(keyListeners_, std::move(fn), std::move(owner));
}
void Input::removeKeyListener(ListenerId id) {
  removeFrom(keyListeners_, id);
}
ListenerId Input::addShakeListener(std::function<void()> fn, Watch owner) {
  return addTo(shakeListeners_, std::move(fn), std::move(owner));
}
void Input::removeShakeListener(ListenerId id) {
  removeFrom(shakeListeners_, id);
}
ListenerId Input::addSystemListener(SystemListener fn, Watch owner) {
  return addTo(systemListeners_, std::move(fn), std::move(owner));
}
void Input::removeSystemListener(ListenerId id) {
  removeFrom(systemListeners_, id);
}

// ---------- text input ----------

void Input::textInput(std::string utf8) {
  rt_.post([this, t = std::move(utf8)] { deliverText(t); });
}

void Input::editKey(std::string name) {
  rt_.post([this, n = std::move(name)] { deliverEditKey(n); });
}

bool Input::deliverText(const std::string& utf8) {
  return deliverToTextFocus({TextInputEvent::Kind::Text, utf8});
}

bool Input::deliverEditKey(const std::string& name) {
  return deliverToTextFocus({TextInputEvent::Kind::EditKey, name});
}

bool Input::deliverToTextFocus(const TextInputEvent& e) {
  // Covers both an empty list and a dead owner, so front() below is valid.
  if (textFocus() == 0) return false;
  auto fn = textFocus_.front().fn;  // the receiver may drop the focus or remove itself
  fn(e);
  return true;
}

ListenerId Input::setTextFocus(TextInputListener fn, Watch owner) {
  const bool hasOwner = owner.isSet();
  std::vector<Entry<TextInputListener>> old;
  // The old holder is moved out before the new one goes in, which keeps the list at one entry at
  // most.
  old.swap(textFocus_);
  const ListenerId id = nextId_++;
  textFocus_.push_back({id, std::move(fn), std::move(owner), hasOwner});
  // Told after the switch, so a holder that refocuses from its handler sees a consistent state.
  for (auto& e : old)
    if (!e.hasOwner || e.owner.alive()) e.fn({TextInputEvent::Kind::FocusLost, {}});
  // If the old holder took the focus back in its FocusLost handler, this id no longer holds it.
  return id;
}

void Input::releaseTextFocus(ListenerId id) {
  // A field that has already lost the focus can release its old id without taking the focus from
  // the new holder.
  std::erase_if(textFocus_, [&](auto& e) { return e.id == id; });
}

ListenerId Input::textFocus() const {
  if (textFocus_.empty()) return 0;
  auto& e = textFocus_.front();
  // The entry of a dead owner may still be stored, but it counts as nobody.
  return (!e.hasOwner || e.owner.alive()) ? e.id : 0;
}

}  // namespace plat
