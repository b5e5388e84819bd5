#pragma once
// Local notifications: scheduled with a delay, kept in "notifications.json" in the documents
// folder (rewritten atomically at every change), delivered to the listener on the loop when one
// falls due while the app runs, and handed over as launch arguments when one launched the app
// (--launch-notification ID). Also keeps the app-icon badge number.
//
// Due times are read from the runtime's calendar clock, checked once a second. Notifications that
// fell due while the app was not running were the system's to show: they leave the pending list
// at start-up, setting the badge as they would have, and are not delivered.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/json_util.h"
#include "platform/runtime/life.h"

namespace plat {

class Runtime;

struct LocalNotification {
  std::string id;
  std::int64_t due = 0;  // calendar seconds since the epoch
  std::string alert;     // the text the system shows
  int badge = 0;         // the app-icon badge it sets when shown by the system; 0 leaves the badge
  std::string sound;
  json::Json data = json::Json::object();  // custom data, always an object
};

struct NotificationEvent {
  std::string type = "local";
  std::string id;
  std::string alert;
  std::string sound;
  int badge = 0;
  json::Json data = json::Json::object();
  std::string applicationState;  // "active": arrived while running; "inactive": launched the app
};

class Notifications {
 public:
  static constexpr const char* kFileName = "notifications.json";
  static constexpr int kMaxBadge = 99999;
  using Listener = std::function<void(const NotificationEvent&)>;

  // Reads the file (a missing or corrupt one gives an empty list). launchId is the id given on
  // the command line: that notification becomes the launch arguments and leaves the list.
  Notifications(Runtime& rt, const std::string& documentsFolder, std::string_view launchId = {});

  // Schedules one notification delaySeconds from the calendar's now (a negative or invalid delay
  // counts as 0) and returns its id. Custom data that is not an object is kept as an empty object.
  std::string schedule(double delaySeconds, std::string alert, int badge, std::string sound,
                       json::Json data = json::Json::object());
  bool cancel(std::string_view id);  // true when it was pending
  void cancelAll();
  // In order of due time (then of scheduling).
  std::vector<LocalNotification> pending() const;

  // Called on the loop for each notification that falls due while running.
  void setListener(Listener l) { listener_ = std::move(l); }

  const std::optional<NotificationEvent>& launchArgs() const { return launch_; }
  void clearLaunchArgs() { launch_.reset(); }

  int badge() const { return badge_; }
  void setBadge(int n);  // clamped to [0, kMaxBadge]

  const std::string& filePath() const { return path_; }

 private:
  void load();
  bool save() const;
  void deliverDue();
  static NotificationEvent eventOf(const LocalNotification& n, const char* state);
  void showBySystem(const LocalNotification& n);

  Runtime& rt_;
  std::string path_;
  std::vector<LocalNotification> pending_;  // in scheduling order
  std::uint64_t nextId_ = 1;
  int badge_ = 0;
  Listener listener_;
  std::optional<NotificationEvent> launch_;
  LifeToken life_;
};

}  // namespace plat
