/*
 * Keeps three things in step: the notifications pending in the platform service, the JSON record
 * in masterArray and the bookkeeping file. Construction settles the file first, by restoring,
 * creating or rebuilding it, and only then starts listening. Afterwards each solved puzzle cancels
 * everything pending, schedules anew through scheduleReminder and writes the record once. Arriving
 * and launching notifications both end in notificationListener, which finds the reminder by the id
 * carried in the notification's data. When the file could not be read at start, notesLocked_ keeps
 * the later steps from writing or deleting it.
 */
#include "frame/notificationMgr.h"

#include <ctime>
#include <utility>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"
#include "frame/soundMgr.h"
#include "frame/storeHealth.h"
#include "platform/io/files.h"
#include "platform/script/session.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"

namespace qp {

namespace {

constexpr std::int64_t kDaySeconds = 86400;
// The record is a few hundred bytes; anything much larger is not ours.
constexpr std::size_t kMaxNotesBytes = 1u << 20;
constexpr const char* kSignature = "--   Tobrin Vastel   --";

// The ids must match entries of notificationIDs, since readRecord checks the saved record by that
// list. Null texts must come last, because scheduleReminder counts the non-null ones and draws an
// index below that count.
const std::array<ReminderText, 3> kReminders{{
    {"levelattained",
     2,
     {"You have completed Level #{n}! Let's go even higher!",
      "Quillop is awaiting your return. You're working on Level #{n+1}!",
      "You recently solved Level #{n}! Come solve some more puzzles!"},
     "Glad You are Playing",
     "Good luck with my\nnext several puzzles!\n\n--   Tobrin Vastel   --"},
    {"inactive10days",
     10,
     {"Quillop has had a nice rest. You are on Level #{n+1}!",
      "The best puzzles are still ahead! Your next challenge is Level #{n+1}!",
      "You solved Level #{n} ten days ago! Is it time for more fun?"},
     "Welcome Back!",
     "I'm so glad that you have returned to play more puzzles of mine!\n\n--   Tobrin Vastel   --"},
    {"inactive1month",
     30,
     {"Quillop invites you back! It has missed your mental brilliance! You're on Level #{n+1}!", nullptr,
      nullptr},
     "You Returned!",
     "Welcome back!\nI'm so happy that you will be playing more of my puzzles!\n\n--   Tobrin Vastel   --"},
}};

// The search resumes behind the inserted text, so a replacement that contained the pattern could
// not loop.
void replaceAll(std::string& text, std::string_view what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Null for an id that has no reminder, such as "appupdate"; otherwise the pointer is into the
// static table and stays valid.
const ReminderText* reminderOf(std::string_view id) {
  for (const auto& r : kReminders)
    if (id == r.id) return &r;
  return nullptr;
}

}  // namespace

NotificationMgr::NotificationMgr(std::optional<plat::NotificationEvent> launch, plat::AppContext& sys,
                                 ConstantsHolder& constants, PrefMgr& prefs, Links links)
    : launchArgs(std::move(launch)),
      isApple(constants.isApple),
      service_(sys.notifications),
      constants_(constants),
      sys_(sys),
      prefs_(prefs),
      links_(std::move(links)) {
  // The opening value is kept apart, because the current one is cleared just below.
  openingBadgeNumber = appleDevice() ? service_.badge() : 0;
  currentBadgeNumber = openingBadgeNumber;
  if (currentBadgeNumber > 0) {
    currentBadgeNumber = 0;
    zeroBadgeNumber();
  }
  // Runs after the badge is cleared and before the listener is set. It may already use the
  // service, the preferences and the links, so all of those must be initialised by here.
  performInitialLogic();
  plat::Watch alive = life_.watch();
  // The callback captures this, so it asks the watch first and does nothing once the manager is
  // gone.
  service_.setListener([this, alive](const plat::NotificationEvent& e) {
    if (alive.alive()) notificationListener(e);
  });
}

NotificationMgr::~NotificationMgr() {
  service_.setListener(nullptr);
}

const std::array<ReminderText, 3>& NotificationMgr::reminders() {
  return kReminders;
}

std::string NotificationMgr::systemText(const ReminderText& r, int choice, int level) {
  // An index out of range or one that hits a null text falls back to the first text, which every
  // reminder has.
  if (choice < 0 || choice >= int(r.systemTexts.size()) || !r.systemTexts[choice]) choice = 0;
  std::string text = r.systemTexts[choice];
  // Widened before adding, so the highest int level does not overflow. Level 41 with the second
  // text of "levelattained" reads "You're working on Level #42!".
  replaceAll(text, "{n+1}", std::to_string(static_cast<long long>(level) + 1));
  replaceAll(text, "{n}", std::to_string(level));
  return text;
}

std::string NotificationMgr::newPuzzlesText(int count) {
  return "Thank you for updating my game.\nThe update added an\nadditional " + std::to_string(count) +
         " puzzle levels for\nyou to solve and enjoy.\nHave fun!\n \n" + kSignature;
}

bool NotificationMgr::appleDevice() const {
  return isApple && constants_.environment != "simulator";
}

std::string NotificationMgr::notesFileName() const {
  return constants_.gameIDString + "_notes.txt";
}

const plat::json::Json* NotificationMgr::entry(std::string_view id) const {
  // An entry that is present but not an object counts as absent.
  const plat::json::Json* e = plat::json::member(masterArray, id);
  return e && e->is_object() ? e : nullptr;
}

plat::json::Json NotificationMgr::freshRecord() {
  plat::json::Json record = plat::json::Json::object();
  for (const char* id : notificationIDs)
    record[id] = {{"systemid", ""}, {"dateset", ""}, {"set", false}, {"info", 0}};
  return record;
}

void NotificationMgr::scheduleReminder(const ReminderText& r, int level, double delaySeconds,
                                       std::int64_t setAt) {
  int count = 0;
  for (const char* t : r.systemTexts) count += t ? 1 : 0;
  // The draw starts at 1 and is shifted down to an index; a reminder with a single text always
  // gets index 0.
  const int choice = sys_.platform.runtime.random().range(1, count) - 1;
  // The id in the data is what lets notificationListener and rebuildSchedule recognise the
  // reminder later, even in another run.
  plat::json::Json data = {{"title", r.title}, {"body", r.body}, {"id", r.id}};
  const std::string handle =
      service_.schedule(delaySeconds, systemText(r, choice, level), 1, "", std::move(data));
  currentBadgeNumber = 1;
  // Changes the record in memory only; the caller writes the file once it has scheduled all it
  // needs. An empty handle is noted as the text "nil".
  masterArray[r.id] = {{"systemid", handle.empty() ? "nil" : handle},
                       {"dateset", dateText(setAt)},
                       {"set", true},
                       {"info", level}};
}

std::string NotificationMgr::nowText() const {
  return dateText(sys_.platform.runtime.calendar().epochSeconds());
}

std::string NotificationMgr::dateText(std::int64_t epochSeconds) {
  const std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return "";
  char buf[128];
  const std::size_t n = std::strftime(buf, sizeof buf, "%c", &local);
  // strftime returns 0 when the text does not fit, which gives an empty string here.
  return std::string(buf, n);
}

void NotificationMgr::play(std::string_view name) {
  if (links_.play) {
    links_.play(name);
  } else if (hasApp() && app().sounds) {
    app().sounds->play(name);
  }
}

int NotificationMgr::completedLevels() {
  if (links_.completedLevels) return links_.completedLevels();
  if (hasApp() && app().contentMgr)
    return app().contentMgr->returnNextPuzzleData(ContentMgr::kMainType).completedlevels.value_or(0);
  return 0;
}

// ---------------------------------------------------------------- the bookkeeping file

void NotificationMgr::performInitialLogic() {
  // Four outcomes: unreadable locks the file for this run, a valid record is taken over, a missing
  // file starts fresh, and anything else is treated as damaged. The damaged copy is set aside
  // before rebuildSchedule, which writes to the same path.
  const std::string path = sys_.platform.folders.docPath(notesFileName());
  const plat::io::ReadResult file = plat::io::readFile(path, kMaxNotesBytes);
  if (file.status == plat::io::ReadStatus::unreadable) {
    // Never written over this run; the pending reminders stay as they are.
    stores::unreadable(path, file);
    notesLocked_ = true;
    masterArray = freshRecord();
    return;
  }
  if (file.status != plat::io::ReadStatus::missing && file.ok() && readRecord(file.text)) return;
  if (file.status == plat::io::ReadStatus::missing) {
    // Reminders may still be pending although their record is gone, so they are cancelled before
    // the empty record is written.
    deleteAllNotificationsData();
    initFirstTime();
    return;
  }
  // Damaged: kept beside, and the schedule rebuilt from what is known instead of dropped.
  stores::keepDamaged(path, "does not read as the reminders' bookkeeping");
  rebuildSchedule();
}

bool NotificationMgr::checkAndRestoreNotificationData() {
  const auto file = plat::io::readFile(sys_.platform.folders.docPath(notesFileName()), kMaxNotesBytes);
  return file.ok() && readRecord(file.text);
}

bool NotificationMgr::readRecord(const std::string& text) {
  const auto root = plat::json::parse(text);
  if (!root || !root->is_object()) return false;
  // Each identifier's entry must be of the form this manager writes.
  for (const char* id : notificationIDs) {
    const plat::json::Json* e = plat::json::member(*root, id);
    if (!e || !e->is_object() || !plat::json::getString(*e, "systemid") ||
        !plat::json::getString(*e, "dateset") || !plat::json::getBool(*e, "set") ||
        !plat::json::getNumber(*e, "info"))
      return false;
  }
  // Assigned only after every identifier has passed, so a rejected text leaves the current record
  // untouched.
  masterArray = *root;
  return true;
}

void NotificationMgr::rebuildSchedule() {
  masterArray = freshRecord();
  const int level = completedLevels();
  // Reminders the service still holds stand as they are.
  bool anyPending = false;
  // Rebuilds entries from the service's own list. The day a reminder was set is its due time less
  // its delay: a 10-day one due at second 1864000 was set at 1000000. The level is today's
  // completed count, as the one it was scheduled with is not read back.
  for (const plat::LocalNotification& n : service_.pending()) {
    const ReminderText* r = reminderOf(plat::json::stringOr(n.data, "id", ""));
    if (!r) continue;
    anyPending = true;
    masterArray[r->id] = {{"systemid", n.id},
                          {"dateset", dateText(n.due - std::int64_t(r->days) * kDaySeconds)},
                          {"set", true},
                          {"info", level}};
  }
  // None left: the three of the last solve, each from the day of that solve (the last streak
  // date when there is one, else today), those still ahead of now.
  if (!anyPending && level > 0) {
    const std::int64_t now = sys_.platform.runtime.calendar().epochSeconds();
    std::int64_t solved = now;
    const std::string last = prefs_.returnLastStreakDate();
    // The date is six digits, year, month, day: "240315" becomes 15 March 2024. It is split into
    // numbers only after the length and the conversion have been checked, as stoi throws on text
    // without a number.
    if (last.size() == 6 && shortStringToLongDate(last) != "") {
      const plat::Calendar::Date d{2000 + std::stoi(last.substr(0, 2)), std::stoi(last.substr(2, 2)),
                                   std::stoi(last.substr(4, 2))};
      // A streak date ahead of the clock is held to now, so no delay grows beyond the reminder's
      // own days.
      solved = std::min(now, plat::Calendar::fromLocal(d));
    }
    for (const ReminderText& r : kReminders) {
      // With the last solve five days ago, the 2-day reminder is already past and is skipped,
      // while the 10-day and 30-day ones are scheduled 5 and 25 days from now.
      const std::int64_t due = solved + std::int64_t(r.days) * kDaySeconds;
      if (due > now) scheduleReminder(r, level, double(due - now), solved);
    }
  }
  writeNotifyInfo();
}

void NotificationMgr::initFirstTime() {
  masterArray = freshRecord();
  writeNotifyInfo();
}

bool NotificationMgr::writeNotifyInfo() {
  const std::string path = sys_.platform.folders.docPath(notesFileName());
  // Checked on every write, so callers need not know about the lock; masterArray keeps its changes
  // in memory.
  if (notesLocked_) {
    stores::writeFailed(path, "it could not be read at start, so it is not saved over");
    return false;
  }
  return stores::write(path, plat::json::dump(masterArray));
}

void NotificationMgr::deleteAllNotificationsData() {
  // The lock protects only the file: the record, the pending notifications and the badge are
  // cleared either way.
  if (!notesLocked_) plat::io::removeFile(sys_.platform.folders.docPath(notesFileName()));
  masterArray = freshRecord();
  service_.cancelAll();
  currentBadgeNumber = 0;
  zeroBadgeNumber();
}

// ---------------------------------------------------------------- reminders

void NotificationMgr::puzzleEndSetNotifications(int level) {
  // Must come before scheduling, since cancelling afterwards would drop the new reminders too. All
  // three share one reading of the clock, so their recorded dates agree.
  service_.cancelAll();
  const std::int64_t now = sys_.platform.runtime.calendar().epochSeconds();
  for (const ReminderText& r : kReminders) scheduleReminder(r, level, double(r.days * kDaySeconds), now);
  writeNotifyInfo();
  if (verbose) plat::log::write("notifications: three reminders for level " + std::to_string(level));
}

void NotificationMgr::notificationListener(const plat::NotificationEvent& event) {
  const plat::json::Json& data = event.data;
  // A notification without custom data shows no alert and plays nothing, but still counts the
  // badge down below.
  if (data.is_object() && !data.empty()) {
    const std::string id = plat::json::stringOr(data, "id", "");
    if (const ReminderText* r = reminderOf(id)) {
      // The texts travel with the notification; ours stand in for any that did not.
      sys_.alerts.show(plat::json::stringOr(data, "title", r->title),
                       plat::json::stringOr(data, "body", r->body), {"OK"});
    }
    play("success4");
  }
  // The count comes from the service, not from currentBadgeNumber, and the test keeps it from
  // going below 0.
  if (appleDevice() && service_.badge() > 0) service_.setBadge(service_.badge() - 1);
}

void NotificationMgr::checkLaunchArgs() {
  if (launchArgs) {
    // Copied and cleared on both sides before handling, so a later call does not show the same
    // alert again. The return leaves any new-puzzles announcement for a later call.
    const plat::NotificationEvent event = *launchArgs;
    launchArgs.reset();
    service_.clearLaunchArgs();
    notificationListener(event);
    return;
  }
  if (constants_.newPuzzlesThisSession <= 0) return;
  const int count = constants_.newPuzzlesThisSession;
  // Zeroed once the count is copied, which is what limits the announcement to once per run.
  constants_.newPuzzlesThisSession = 0;
  // No mode: nothing goes to the cloud store.
  prefs_.setPref("hideRateGameDialogue", false);
  // Stored as text: 40 completed levels give "52".
  prefs_.setPref("rateGameAtGameEnd", std::to_string(static_cast<long long>(completedLevels()) + 12));
  play("success3");
  plat::Watch alive = life_.watch();
  // The alert can outlive the manager, so the watch is both tested in the answer and handed to the
  // alert service.
  sys_.alerts.show(
      "NEW PUZZLES!", newPuzzlesText(count), {"OK"},
      [this, alive](const plat::AlertEvent&) {
        if (alive.alive()) play("success3");  // soundAfterOK
      },
      alive);
}

void NotificationMgr::zeroBadgeNumber() {
  if (appleDevice()) service_.setBadge(0);
}

}  // namespace qp
