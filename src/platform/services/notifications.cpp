#include "platform/services/notifications.h"
#include "platform/system/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/io/files.h"
#include "platform/runtime/runtime.h"

namespace plat {

namespace {

constexpr std::int64_t kMaxSeconds = std::int64_t(1) << 53;
constexpr double kMaxDelay = 100.0 * 366 * 86400;  // a century: beyond that, "never" is close enough

int clampBadge(std::int64_t n) {
  return static_cast<int>(std::clamp<std::int64_t>(n, 0, Notifications::kMaxBadge));
}

// The number after the "n" of an id we handed out, or 0.
std::uint64_t idNumber(const std::string& id) {
  if (id.size() < 2 || id[0] != 'n' || id.size() > 17) return 0;
  std::uint64_t v = 0;
  for (std::size_t i = 1; i < id.size(); ++i) {
    if (id[i] < '0' || id[i] > '9') return 0;
    v = v * 10 + static_cast<std::uint64_t>(id[i] - '0');
  }
  return v;
}

}  // namespace

Notifications::Notifications(Runtime& rt, const std::string& documentsFolder, std::string_view launchId)
    : rt_(rt) {
  if (!documentsFolder.empty())
    path_ = documentsFolder + (documentsFolder.back() == '/' ? "" : "/") + kFileName;
  load();

  bool changed = false;
  if (!launchId.empty()) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& n) { return n.id == launchId; });
    if (it != pending_.end()) {
      // The player tapped it, so the system showed it whether or not it was due yet.
      launch_ = eventOf(*it, "inactive");
      showBySystem(*it);
      pending_.erase(it);
      changed = true;
    } else {
      log::write("notifications: no pending notification \"" + std::string(launchId) + "\" to launch from");
    }
  }
  // Those that fell due while we were not running were shown by the system, not by us.
  const std::int64_t now = rt_.calendar().epochSeconds();
  auto sorted = pending();
  for (const auto& n : sorted)
    if (n.due <= now) {
      showBySystem(n);
      std::erase_if(pending_, [&](const auto& p) { return p.id == n.id; });
      changed = true;
    }
  if (changed) save();

  rt_.every(
      1000, [this] { deliverDue(); }, life_.watch());
}

void Notifications::load() {
  if (path_.empty()) return;
  auto text = io::readText(path_);
  if (!text) {
    if (io::exists(path_)) log::write("notifications: cannot read " + path_ + "; starting empty");
    return;
  }
  auto root = json::parse(*text);
  if (!root || !root->is_object()) {
    log::write("notifications: " + path_ + " is not a JSON object; starting empty");
    return;
  }
  badge_ = clampBadge(json::intOr(*root, "badge", 0, 0, kMaxBadge));
  std::uint64_t next = static_cast<std::uint64_t>(json::intOr(*root, "next", 1, 1, kMaxSeconds));
  int skipped = 0;
  if (const json::Json* list = json::member(*root, "pending"); list && list->is_array()) {
    for (const auto& e : *list) {
      auto id = json::getString(e, "id");
      auto due = json::getInt(e, "due", -kMaxSeconds, kMaxSeconds);
      bool dup =
          id && std::any_of(pending_.begin(), pending_.end(), [&](const auto& n) { return n.id == *id; });
      if (!id || id->empty() || !due || dup) {
        ++skipped;
        continue;
      }
      LocalNotification n;
      n.id = *id;
      n.due = *due;
      n.alert = json::stringOr(e, "alert", "");
      n.badge = clampBadge(json::intOr(e, "badge", 0, 0, kMaxBadge));
      n.sound = json::stringOr(e, "sound", "");
      if (const json::Json* d = json::member(e, "data"); d && d->is_object()) n.data = *d;
      // Never hand out an id that is already in the file, whatever "next" says.
      next = std::max(next, idNumber(n.id) + 1);
      pending_.push_back(std::move(n));
    }
  } else if (json::member(*root, "pending")) {
    ++skipped;
  }
  if (skipped) log::write("notifications: skipped " + std::to_string(skipped) + " bad entries in " + path_);
  nextId_ = next;
}

bool Notifications::save() const {
  if (path_.empty()) return false;
  json::Json list = json::Json::array();
  for (const auto& n : pending_)
    list.push_back({{"id", n.id},
                    {"due", n.due},
                    {"alert", n.alert},
                    {"badge", n.badge},
                    {"sound", n.sound},
                    {"data", n.data}});
  json::Json root = {{"next", nextId_}, {"badge", badge_}, {"pending", std::move(list)}};
  // A failed write keeps the list in memory; the next change tries again.
  return io::writeAtomic(path_, json::dump(root));
}

std::string Notifications::schedule(double delaySeconds, std::string alert, int badge, std::string sound,
                                    json::Json data) {
  if (!(delaySeconds > 0)) delaySeconds = 0;  // also NaN
  delaySeconds = std::min(delaySeconds, kMaxDelay);
  LocalNotification n;
  n.id = "n" + std::to_string(nextId_++);
  // Rounded up: a notification is never due before its delay has passed.
  n.due = rt_.calendar().epochSeconds() + static_cast<std::int64_t>(std::ceil(delaySeconds));
  n.alert = std::move(alert);
  n.badge = clampBadge(badge);
  n.sound = std::move(sound);
  if (data.is_object()) n.data = std::move(data);
  pending_.push_back(n);
  save();
  return n.id;
}

bool Notifications::cancel(std::string_view id) {
  auto removed = std::erase_if(pending_, [&](const auto& n) { return n.id == id; });
  if (removed) save();
  return removed > 0;
}

void Notifications::cancelAll() {
  pending_.clear();
  save();
}

std::vector<LocalNotification> Notifications::pending() const {
  auto out = pending_;
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
  return out;
}

void Notifications::setBadge(int n) {
  int b = clampBadge(n);
  if (b == badge_) return;
  badge_ = b;
  save();
}

NotificationEvent Notifications::eventOf(const LocalNotification& n, const char* state) {
  NotificationEvent e;
  e.id = n.id;
  e.alert = n.alert;
  e.sound = n.sound;
  e.badge = n.badge;
  e.data = n.data;
  e.applicationState = state;
  return e;
}

void Notifications::showBySystem(const LocalNotification& n) {
  if (n.badge > 0) badge_ = n.badge;
}

void Notifications::deliverDue() {
  const std::int64_t now = rt_.calendar().epochSeconds();
  std::vector<NotificationEvent> due;
  for (const auto& n : pending())
    if (n.due <= now) due.push_back(eventOf(n, "active"));
  if (due.empty()) return;
  // Off the list and on disk first: the listener may schedule, cancel or delete us.
  std::erase_if(pending_, [&](const auto& n) { return n.due <= now; });
  save();
  Watch alive = life_.watch();
  for (const auto& e : due) {
    if (!alive.alive()) return;
    Listener l = listener_;
    if (l) l(e);
  }
}

}  // namespace plat
