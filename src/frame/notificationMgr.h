#pragma once
// notificationMgr: the local reminders that bring the player back. Each solved puzzle replaces
// the pending reminders with three new ones (2, 10 and 30 days ahead); a small bookkeeping file
// in the documents folder keeps what was scheduled; the host's message shows when the app is
// opened from a reminder; puzzles added by an update are announced; on Apple devices the
// app-icon badge is cleared and counted down.
//
// In now: the launch arguments, the badge handling and the consuming of the launch notification
// and of the new-puzzles count by checkLaunchArgs. Not in yet: scheduling, the bookkeeping file,
// the host's alerts and the new-puzzles announcement.
#include <array>
#include <optional>
#include <string>

#include "platform/io/json_util.h"
#include "platform/runtime/life.h"
#include "platform/services/notifications.h"

namespace plat {
struct AppContext;
}

namespace qp {

class ConstantsHolder;
class PrefMgr;

class NotificationMgr {
 public:
  // launchArgs: what the platform handed the app at launch (the notification that launched it,
  // if any). Clears a pending badge and listens for notifications that arrive while running.
  // The context and the stores must outlive the manager.
  NotificationMgr(std::optional<plat::NotificationEvent> launchArgs, plat::AppContext& sys,
                  ConstantsHolder& constants, PrefMgr& prefs);
  ~NotificationMgr();
  NotificationMgr(const NotificationMgr&) = delete;
  NotificationMgr& operator=(const NotificationMgr&) = delete;

  // Cancels the app's pending notifications and schedules the three reminders for the level
  // just solved, then writes the bookkeeping file. (Not in yet: does nothing.)
  void puzzleEndSetNotifications(int level);
  // Deletes the bookkeeping file, cancels every pending notification, clears the badge.
  // (Not in yet: does nothing.)
  void deleteAllNotificationsData();
  // The landing scene's call 2000 ms after it opens: consumes the launch notification, or else
  // the count of puzzles an update added (Constants.newPuzzlesThisSession back to 0).
  void checkLaunchArgs();
  // Sets the app-icon badge to 0 on an Apple device (not the simulator); elsewhere nothing.
  void zeroBadgeNumber();
  // A notification that launched the app or arrived while it runs.
  void notificationListener(const plat::NotificationEvent& event);

  // The bookkeeping file's name: Constants.gameIDString + "_notes.txt".
  std::string notesFileName() const;

  std::optional<plat::NotificationEvent> launchArgs;  // cleared once handled
  bool isApple = false;
  int openingBadgeNumber = 0;  // the badge at creation on an Apple device, else 0
  int currentBadgeNumber = 0;
  static constexpr std::array<const char*, 4> notificationIDs{"levelattained", "inactive10days",
                                                              "inactive1month", "appupdate"};
  plat::json::Json masterArray = plat::json::Json::object();  // the bookkeeping record
  bool verbose = false;

 private:
  // An Apple device, not the simulator: the only place with an app-icon badge to set.
  bool appleDevice() const;

  plat::Notifications& service_;
  ConstantsHolder& constants_;
  [[maybe_unused]] plat::AppContext& sys_;  // alerts, documents folder
  [[maybe_unused]] PrefMgr& prefs_;
  plat::LifeToken life_;
};

}  // namespace qp
