/*
 * Answers sign-in, player and snapshot requests locally, with snapshots kept in one JSON file.
 * Each request settles its outcome during the call, and answer delivers it later through the
 * runtime, so no listener runs inside the request itself. A snapshot is opened to get an id, read
 * and changed in memory under that id, and reaches the file only through saveSnapshot. Sign-in
 * state gates the player and snapshot requests, and logout drops the open snapshots with it.
 */
#include "platform/services/game_service.h"

#include <limits>
#include <utility>

#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/runtime/runtime.h"
#include "platform/system/log.h"

namespace plat {

namespace {

// Passed to json::intOr as the bounds for progress and played time: the whole int64 range, so no
// narrower limit applies.
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();

GameServiceEvent errorEvent(const char* name, int code, std::string message) {
  GameServiceEvent ev;
  ev.name = name;
  ev.isError = true;
  ev.errorCode = code;
  ev.errorMessage = std::move(message);
  return ev;
}

GameServiceEvent okEvent(const char* name) {
  GameServiceEvent ev;
  ev.name = name;
  return ev;
}

}  // namespace

GameService::GameService(Runtime& rt, std::string folder) : rt_(rt) {
  if (!folder.empty()) path_ = folder + (folder.back() == '/' ? "" : "/") + kFileName;
}

void GameService::answer(GameServiceEvent ev, GameServiceListener listener, Watch owner, double delayMs,
                         std::function<void()> before) {
  // Read before owner is moved into the closure. It separates a caller that gave no owner, whose
  // listener is called regardless, from one whose owner has since died, whose listener is skipped.
  const bool hasOwner = owner.isSet();
  // The client's own token guards `this` (and `before`); the caller's owner guards the listener.
  auto fire = [ev = std::move(ev), listener = std::move(listener), owner = std::move(owner), hasOwner,
               before = std::move(before)] {
    // Runs ahead of the listener and regardless of its owner, so a login listener already finds
    // the client signed in and can open a snapshot at once.
    if (before) before();
    if (listener && (!hasOwner || owner.alive())) listener(ev);
  };
  if (delayMs > 0)
    rt_.after(delayMs, std::move(fire), life_.watch());
  else
    rt_.post(std::move(fire), life_.watch());
}

void GameService::login(bool userInitiated, GameServiceListener listener, Watch owner) {
  GameServiceEvent ev;
  bool ok = false;
  if (!reachable_) {
    ev = errorEvent("login", kErrorNetwork, "the game service cannot be reached");
  } else if (failuresLeft_ > 0) {
    // Only an attempt that finds the service reachable uses up a planned failure. After
    // failSignIns(2, ...), one unreachable login and then three reachable ones give a network
    // error, two internal errors and a success.
    --failuresLeft_;
    ev = errorEvent("login", kErrorInternal, failMessage_);
  } else {
    ok = true;
    ev = okEvent("login");
    ev.phase = "logged in";
  }
  // Recorded at the time of the request with the outcome already decided, not when the delayed
  // answer arrives.
  signIns_.push_back(SignInRequest{rt_.now(), userInitiated, ok});
  // The client is signed in from the moment the answer comes, whether or not anyone still listens.
  std::function<void()> before;
  if (ok) before = [this] { signedIn_ = true; };
  answer(std::move(ev), std::move(listener), std::move(owner), signInDelayMs_, std::move(before));
}

void GameService::logout() {
  signedIn_ = false;
  open_.clear();
}

void GameService::loadPlayer(GameServiceListener listener, Watch owner) {
  GameServiceEvent ev;
  if (!signedIn_) {
    ev = errorEvent("players", kErrorSignInRequired, "not signed in");
  } else if (!reachable_) {
    ev = errorEvent("players", kErrorNetwork, "the game service cannot be reached");
  } else {
    ev = okEvent("players");
    ev.players.push_back(player_);
  }
  answer(std::move(ev), std::move(listener), std::move(owner));
}

// The checks shared by open, save and delete, in order of precedence: signed out and unreachable
// together report sign-in required. An empty result means the request may go on.
std::optional<GameServiceEvent> GameService::refusal(const char* name) const {
  if (!signedIn_) return errorEvent(name, kErrorSignInRequired, "not signed in");
  if (!reachable_) return errorEvent(name, kErrorNetwork, "the game service cannot be reached");
  if (path_.empty()) return errorEvent(name, kErrorInternal, "no snapshot folder");
  return std::nullopt;
}

void GameService::openSnapshot(std::string name, bool create, GameServiceListener listener, Watch owner) {
  if (auto refused = refusal("open"))
    return answer(std::move(*refused), std::move(listener), std::move(owner));
  auto all = readAll();
  auto it = all.find(name);
  if (it == all.end() && !create)
    return answer(errorEvent("open", kErrorSnapshotNotFound, "no snapshot named " + name),
                  std::move(listener), std::move(owner));
  // Each open gets its own id and its own copy of the contents, even for a name that is already
  // open. If two ids of one name are both saved, the later save replaces the earlier record.
  const std::uint64_t id = nextSnapshotId_++;
  // A name created here starts with empty contents and exists only in memory; the file gains it at
  // the first save.
  open_[id] = Open{name, it == all.end() ? std::string() : it->second.contents};
  GameServiceEvent ev = okEvent("open");
  ev.snapshotId = id;
  answer(std::move(ev), std::move(listener), std::move(owner));
}

std::optional<std::string> GameService::readSnapshot(std::uint64_t id) const {
  auto it = open_.find(id);
  if (it == open_.end()) return std::nullopt;
  return it->second.contents;
}

bool GameService::writeSnapshot(std::uint64_t id, std::string contents) {
  auto it = open_.find(id);
  if (it == open_.end()) return false;
  it->second.contents = std::move(contents);
  return true;
}

void GameService::saveSnapshot(std::uint64_t id, std::string description, std::int64_t progress,
                               std::int64_t playedTimeMs, GameServiceListener listener, Watch owner) {
  auto it = open_.find(id);
  if (it == open_.end())
    return answer(errorEvent("save", kErrorSnapshotNotOpen, "the snapshot is not open"), std::move(listener),
                  std::move(owner));
  // Moved out before the erase, which destroys the map entry. Any save of an open id closes it,
  // including one that is then refused or can't be written, so a retry needs a new open.
  Open snap = std::move(it->second);
  open_.erase(it);
  if (auto refused = refusal("save"))
    return answer(std::move(*refused), std::move(listener), std::move(owner));
  // The file is read again for each save, and only the entry of this name is replaced. Changes
  // saved under other ids since the open are therefore kept.
  auto all = readAll();
  all[snap.name] = StoredSnapshot{std::move(snap.contents), std::move(description), progress, playedTimeMs};
  if (!writeAll(all))
    return answer(errorEvent("save", kErrorInternal, "the snapshot could not be written"),
                  std::move(listener), std::move(owner));
  answer(okEvent("save"), std::move(listener), std::move(owner));
}

void GameService::deleteSnapshot(std::string name, GameServiceListener listener, Watch owner) {
  if (auto refused = refusal("delete"))
    return answer(std::move(*refused), std::move(listener), std::move(owner));
  auto all = readAll();
  // Only the stored record goes. A copy still open under an id is untouched, and saving it puts
  // the name back in the file.
  if (all.erase(name) == 0)
    return answer(errorEvent("delete", kErrorSnapshotNotFound, "no snapshot named " + name),
                  std::move(listener), std::move(owner));
  if (!writeAll(all))
    return answer(errorEvent("delete", kErrorInternal, "the snapshot file could not be written"),
                  std::move(listener), std::move(owner));
  answer(okEvent("delete"), std::move(listener), std::move(owner));
}

void GameService::failSignIns(int n, std::string message) {
  // A negative count is taken as zero, which also cancels failures still pending.
  failuresLeft_ = n < 0 ? 0 : n;
  failMessage_ = std::move(message);
}

std::optional<GameService::StoredSnapshot> GameService::stored(std::string_view name) const {
  auto all = readAll();
  auto it = all.find(name);
  if (it == all.end()) return std::nullopt;
  return it->second;
}

// {"snapshots": {name: {"contents", "description", "progress", "playedTime"}}}
std::map<std::string, GameService::StoredSnapshot, std::less<>> GameService::readAll() const {
  std::map<std::string, StoredSnapshot, std::less<>> out;
  if (path_.empty()) return out;
  auto text = io::readText(path_);
  // A file that can't be read, such as one not yet written, counts as no snapshots and isn't
  // logged; text without a snapshots object is logged below.
  if (!text) return out;
  auto root = json::parse(*text);
  const json::Json* snaps = root ? json::member(*root, "snapshots") : nullptr;
  if (!snaps || !snaps->is_object()) {
    log::write("gameservice: " + path_ + " holds no snapshot record; reading it as empty");
    return out;
  }
  for (auto it = snaps->begin(); it != snaps->end(); ++it) {
    auto contents = json::getString(it.value(), "contents");
    // Skipped records are also missing from the map that save and delete write back, so the next
    // such write removes them from the file.
    if (!contents) continue;  // a record without contents is no snapshot
    StoredSnapshot s;
    s.contents = std::move(*contents);
    s.description = json::stringOr(it.value(), "description", "");
    s.progress = json::intOr(it.value(), "progress", 0, kI64Min, kI64Max);
    s.playedTimeMs = json::intOr(it.value(), "playedTime", 0, kI64Min, kI64Max);
    out.emplace(it.key(), std::move(s));
  }
  return out;
}

// Replaces the whole file with the given map, so callers must start from readAll or lose the other
// snapshots.
bool GameService::writeAll(const std::map<std::string, StoredSnapshot, std::less<>>& all) const {
  json::Json snaps = json::Json::object();
  for (const auto& [name, s] : all)
    snaps[name] = {{"contents", s.contents},
                   {"description", s.description},
                   {"progress", s.progress},
                   {"playedTime", s.playedTimeMs}};
  json::Json root = json::Json::object();
  root["snapshots"] = std::move(snaps);
  const auto slash = path_.rfind('/');
  // Takes the folder back out of the path: "saves/" plus the file name gives "saves". A slash at
  // position 0 means the root folder, which needs no creating.
  if (slash != std::string::npos && slash > 0) {
    const std::string folder = path_.substr(0, slash);
    if (!io::exists(folder) && !io::makeDirs(folder)) return false;
  }
  return io::writeAtomic(path_, json::dump(root, 1));
}

}  // namespace plat
