#pragma once
// System alerts drawn in-engine: a title, a message and one to four buttons over everything.
//
// An alert is modal (a full-screen dimmer swallows every touch) and the newest one is on top.
// The answer comes on the loop, the frame after the press, never inside show() or inside a
// touch handler; the alert is off the screen before its listener runs, so the listener may
// show another alert. The back key dismisses the newest alert as "cancelled".
//
// Display names, for scripts and tests: "alert" (the group of one alert), "alert_dim",
// "alert_panel", "alert_title", "alert_text", "alert_button_K" (the button's box, K from 1)
// and "alert_button_K_label".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"

namespace plat {

class Input;
class Stage;

struct AlertEvent {
  std::string action;  // "clicked" or "cancelled"
  int index = 0;       // the pressed button, from 1; 0 when cancelled
  bool operator==(const AlertEvent&) const = default;
};
using AlertListener = std::function<void(const AlertEvent&)>;
using AlertId = std::uint64_t;  // 0: no alert

struct AlertRecord {
  AlertId id = 0;
  std::string title, message;
  std::vector<std::string> buttons;
  std::optional<AlertEvent> answer;  // once pressed or dismissed with the back key
  bool withdrawn = false;            // taken away by cancel(id), unanswered
};

class Alerts {
 public:
  static constexpr int kMaxButtons = 4;

  Alerts(Runtime& rt, Stage& stage, Input& input);
  ~Alerts();
  Alerts(const Alerts&) = delete;
  Alerts& operator=(const Alerts&) = delete;

  // Shows an alert; 0 or more than four buttons are refused with 0. The listener is not called
  // once its owner (when given) has died.
  AlertId show(std::string title, std::string message, std::vector<std::string> buttons,
               AlertListener listener = {}, Watch owner = {});
  // Takes an open alert away without calling its listener: the code that cancels knows, and a
  // listener that ran from here could reach a screen that is being torn down. False when not open.
  bool cancel(AlertId id);
  bool isOpen(AlertId id) const;
  int openCount() const { return int(open_.size()); }
  AlertId newest() const { return open_.empty() ? 0 : open_.back().id; }
  // The group drawn for an open alert (null otherwise).
  Group* groupOf(AlertId id) const;

  // Test API: presses button k (from 1) of the newest alert as a tap would; the answer still
  // arrives on the loop. False when no alert is open or k is out of range.
  bool pressButton(int k);
  // Every alert shown, oldest first.
  const std::vector<AlertRecord>& history() const { return history_; }

 private:
  struct Open {
    AlertId id;
    Ref<Group> group;
    AlertListener listener;
    Watch owner;
    bool hasOwner;
    int armed = 0;  // the button a touch began on
  };
  Open* find(AlertId id);
  AlertRecord* record(AlertId id);
  void build(Open& a, const AlertRecord& rec);
  void layout(Open& a);
  void answer(AlertId id, AlertEvent ev);
  void refreshKeyListener();
  bool onButtonTouch(AlertId id, int k, const TouchEvent& e);

  Runtime& rt_;
  Stage& stage_;
  Input& input_;
  LifeToken life_;
  std::vector<Open> open_;  // oldest first
  std::vector<AlertRecord> history_;
  AlertId nextId_ = 1;
  ListenerId keyListener_ = 0;
  float laidOutW_ = 0, laidOutH_ = 0;  // the visible area the alerts were laid out for
};

}  // namespace plat
