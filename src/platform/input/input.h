#pragma once
// Touch (single touch, phases, focus capture, top-most-first hit tests), the back key,
// the shake gesture, the system events and the request to close the app.
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"

namespace plat {

class DisplayObject;
class Stage;
class Runtime;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* phaseName(TouchPhase p);  // "began", "moved", "ended", "cancelled"

struct TouchEvent {
  TouchPhase phase;
  float x, y;             // content units
  float xStart, yStart;   // where the touch began
  DisplayObject* target;  // the object whose listener is called
};

struct KeyEvent {
  std::string keyName;  // "back"
  std::string phase;    // "down" / "up"
};

using KeyListener = std::function<bool(const KeyEvent&)>;  // true: handled

// What the system tells the app about its life: "applicationSuspend" (minimised or out of focus),
// "applicationResume" (back again).
inline constexpr const char* kSystemSuspend = "applicationSuspend";
inline constexpr const char* kSystemResume = "applicationResume";
using SystemListener = std::function<void(const std::string& type)>;

// Keyboard text for the one focused text field.
struct TextInputEvent {
  enum class Kind { Text, EditKey, FocusLost };
  Kind kind;
  std::string value;  // Text: UTF-8 typed; EditKey: "backspace", "return"; FocusLost: empty
};
using TextInputListener = std::function<void(const TextInputEvent&)>;

class Input {
 public:
  Input(Runtime& rt, Stage& stage);

  // Front ends and tests feed raw input; it is queued and delivered at the next frame start.
  void touch(TouchPhase phase, float x, float y);
  void key(const std::string& keyName, const std::string& phase);
  void shake();
  void systemEvent(std::string type);
  void requestClose();
  // Immediate delivery (used by the queue; tests may call it inside a frame).
  void deliverTouch(TouchPhase phase, float x, float y);
  bool deliverKey(const KeyEvent& e);

  // Focus capture: later phases of the touch go to this object alone until released.
  void setFocus(DisplayObject* obj);
  DisplayObject* focus() const;

  ListenerId addKeyListener(KeyListener fn, Watch owner = {});
  void removeKeyListener(ListenerId id);
  ListenerId addShakeListener(std::function<void()> fn, Watch owner = {});
  void removeShakeListener(ListenerId id);
  ListenerId addSystemListener(SystemListener fn, Watch owner = {});
  void removeSystemListener(ListenerId id);
  // Accelerometer interval requested by the game (Hz); kept for the front end.
  void setAccelerometerInterval(int hz) { accelHz_ = hz; }
  int accelerometerInterval() const { return accelHz_; }

  bool closeRequested() const { return closeRequested_; }
  void clearCloseRequest() { closeRequested_ = false; }
  // The result of the last back key: handled by the game or left to the system.
  bool lastKeyHandled() const { return lastKeyHandled_; }

  // Objects under a point, top-most first (children before their parents), hidden and
  // masked-out ones left out. Only objects with a touch listener are listed when listenersOnly.
  std::vector<DisplayObject*> hitTest(float x, float y, bool listenersOnly = true) const;

  // --- text input ---
  // Typed text (UTF-8) and editing keys ("backspace", "return") go to the one receiver that holds the
  // keyboard focus (a text field). Queued like touches; the deliver* calls are immediate and return
  // false when nobody holds the focus.
  void textInput(std::string utf8);
  void editKey(std::string name);
  bool deliverText(const std::string& utf8);
  bool deliverEditKey(const std::string& name);
  // Takes the keyboard focus; the previous holder is told with FocusLost. A dead owner holds nothing.
  ListenerId setTextFocus(TextInputListener fn, Watch owner = {});
  // Gives the focus up without a FocusLost (the holder knows); other ids are ignored.
  void releaseTextFocus(ListenerId id);
  ListenerId textFocus() const;  // 0: nobody
  // The front end starts the system's text input (and keeps letter keys off shortcuts) while true.
  bool wantsTextInput() const { return textFocus() != 0; }

 private:
  bool deliverToTextFocus(const TextInputEvent& e);
  template <class F>
  struct Entry {
    ListenerId id;
    F fn;
    Watch owner;
    bool hasOwner;
  };
  // Calls every listener of the list that is still there when its turn comes (listeners may
  // remove themselves or others).
  template <class F, class... A>
  static void callEach(const std::vector<Entry<F>>& list, const A&... args);
  template <class F>
  ListenerId addTo(std::vector<Entry<F>>& list, F fn, Watch owner);
  template <class F>
  static void removeFrom(std::vector<Entry<F>>& list, ListenerId id);
  Runtime& rt_;
  Stage& stage_;
  Ref<DisplayObject> focus_;
  float xStart_ = 0, yStart_ = 0;
  bool down_ = false;
  std::vector<Entry<KeyListener>> keyListeners_;
  std::vector<Entry<std::function<void()>>> shakeListeners_;
  std::vector<Entry<SystemListener>> systemListeners_;
  ListenerId nextId_ = 1;
  int accelHz_ = 0;
  bool closeRequested_ = false;
  bool lastKeyHandled_ = false;
  std::vector<Entry<TextInputListener>> textFocus_;  // at most one
};

}  // namespace plat
