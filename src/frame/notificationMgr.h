#pragma once
// notificationMgr: the local reminders that bring the player back. Each solved puzzle replaces
// the pending reminders with three new ones, 2, 10 and 30 days ahead ("levelattained",
// "inactive10days", "inactive1month"), each signed by the host; a bookkeeping file in the
// documents folder (Constants.gameIDString + "_notes.txt") keeps what was scheduled; the host's
// message shows when a reminder arrives while the game runs or launched it; puzzles added by an
// update are announced at the landing; on Apple devices the app-icon badge is cleared and
// counted down.
//
// The bookkeeping file is one JSON object with an entry per identifier ("appupdate" is a slot
// that nothing schedules): {systemid, dateset, set, info}. It is rewritten atomically. A missing
// one is a first start: a fresh record, and every pending notification is cancelled. A damaged one
// is kept beside as NAME.damaged and the schedule rebuilt (rebuildSchedule), never emptied. One
// that is there but cannot be read is never written over that run.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/json_util.h"
#include "platform/runtime/life.h"
#include "platform/services/notifications.h"

namespace plat {
struct AppContext;
}

namespace qp {

class ConstantsHolder;
class PrefMgr;

// One of the three reminders: its identifier, delay and texts ("{n}" stands for the level solved,
// "{n+1}" for the one after it).
struct ReminderText {
  const char* id;
  int days;
  std::array<const char*, 3> systemTexts;  // one drawn at random; unused entries are null
  const char* title;
  const char* body;
};

class NotificationMgr {
 public:
  // What the manager reaches that start-up makes after it (the sound player) or beside it (the
  // content manager). Unset functions go to the running game's (qp::app()); without a running
  // game, nothing plays and the completed levels read as 0.
  struct Links {
    std::function<void(std::string_view name)> play;  // sounds->play
    // contentMgr->returnNextPuzzleData("main").completedlevels
    std::function<int()> completedLevels;
  };

  // launchArgs: what the platform handed the app at launch (the notification that launched it,
  // if any). Clears a pending badge, restores or rebuilds the bookkeeping file and listens for
  // notifications that arrive while running. The context and the stores must outlive the manager.
  NotificationMgr(std::optional<plat::NotificationEvent> launchArgs, plat::AppContext& sys,
                  ConstantsHolder& constants, PrefMgr& prefs, Links links = {});
  ~NotificationMgr();
  NotificationMgr(const NotificationMgr&) = delete;
  NotificationMgr& operator=(const NotificationMgr&) = delete;

  // The game scene's call as the end-of-puzzle dialogue opens, with the level just solved:
  // cancels the app's pending notifications, schedules the three reminders for that level and
  // writes the bookkeeping file.
  void puzzleEndSetNotifications(int level);
  // Deletes the bookkeeping file, cancels every pending notification, clears the badge (when the
  // last level is done).
  void deleteAllNotificationsData();
  // The landing scene's call 2000 ms after it opens: handles the notification that launched the
  // app (once), or else announces the puzzles an update added (once per run: "NEW PUZZLES!",
  // hideRateGameDialogue false, rateGameAtGameEnd completed levels + 12).
  void checkLaunchArgs();
  // Sets the app-icon badge to 0 on an Apple device (not the simulator); elsewhere nothing.
  void zeroBadgeNumber();
  // A notification that launched the app or arrived while it runs: the host's alert for a
  // reminder (none for "appupdate"), "success4" for any custom data; the Apple badge counts down.
  void notificationListener(const plat::NotificationEvent& event);

  // The bookkeeping file's name: Constants.gameIDString + "_notes.txt".
  std::string notesFileName() const;
  // The record's entry of an identifier (null when absent).
  const plat::json::Json* entry(std::string_view id) const;
  // The three reminders, in scheduling order.
  static const std::array<ReminderText, 3>& reminders();
  // A reminder's system text with the level filled in.
  static std::string systemText(const ReminderText& r, int choice, int level);
  // The "NEW PUZZLES!" alert's text for a count.
  static std::string newPuzzlesText(int count);

  // The store's own steps, in the order creation runs them.
  void performInitialLogic();
  bool checkAndRestoreNotificationData();  // false: missing or not a usable record
  void initFirstTime();                    // a fresh record, written
  bool writeNotifyInfo();                  // false: not written (the record stays in memory)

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
  static plat::json::Json freshRecord();
  // The system's full local date-and-time text of the calendar's now, or of an instant ("%c").
  std::string nowText() const;
  static std::string dateText(std::int64_t epochSeconds);
  // Takes the record's entries when the text is a record of the form this manager writes.
  bool readRecord(const std::string& text);
  // Schedules one reminder for the level after delaySeconds and notes it, as set at setAt.
  void scheduleReminder(const ReminderText& r, int level, double delaySeconds, std::int64_t setAt);
  // A damaged bookkeeping file: the entries of the reminders the service still holds, or, with
  // none left, the three of the last solve from its day (the last streak date, else today),
  // those still ahead; written.
  void rebuildSchedule();
  void play(std::string_view name);
  int completedLevels();

  plat::Notifications& service_;
  ConstantsHolder& constants_;
  plat::AppContext& sys_;  // alerts, documents folder, calendar, random draws
  PrefMgr& prefs_;
  Links links_;
  bool notesLocked_ = false;  // the file could not be read: never written over or deleted this run
  plat::LifeToken life_;
};

}  // namespace qp
