#pragma once
// The game-service client: sign-in (silent or started by the player), the signed-in player, and
// saved snapshots by name, kept in "gameservice.json" under a folder (each snapshot's contents,
// description, progress value and played time). Every change rewrites the file atomically; every
// read reads it afresh; a corrupt file reads as holding no snapshot and the next save repairs it.
//
// Every answer reaches its listener on the loop, never inside the call: sign-ins after the
// configured delay, the other calls at the next frame. A listener whose owner has died, or whose
// client has gone, is never called.
//
// Snapshots follow the open / write / save cycle: openSnapshot answers a snapshot id whose
// contents can be read and replaced in memory; saveSnapshot commits them to the file and closes
// the id. Signing out closes every open snapshot.
//
// The test API decides how sign-ins go (fail the next N, a delay), whether the service can be
// reached, and who the player is; it also lists every sign-in asked for, with its loop time.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/life.h"

namespace plat {

class Runtime;

struct GamePlayer {
  std::string id, name, title;
  bool operator==(const GamePlayer&) const = default;
};

struct GameServiceEvent {
  std::string name;  // the call answered: "login", "players", "open", "save", "delete"
  bool isError = false;
  int errorCode = 0;  // one of GameService::kError*, 0 on success
  std::string errorMessage;
  std::string phase;                // "login": "logged in" on success
  std::vector<GamePlayer> players;  // "players": the signed-in player
  std::uint64_t snapshotId = 0;     // "open": the id to read, write and save
};
using GameServiceListener = std::function<void(const GameServiceEvent&)>;

class GameService {
 public:
  static constexpr const char* kFileName = "gameservice.json";
  static constexpr int kErrorSignInRequired = 4;
  static constexpr int kErrorNetwork = 7;
  static constexpr int kErrorInternal = 8;
  static constexpr int kErrorSnapshotNotFound = 4000;
  static constexpr int kErrorSnapshotNotOpen = 4001;

  // An empty folder gives a service that keeps no snapshot (every open and save fails).
  GameService(Runtime& rt, std::string folder);
  GameService(const GameService&) = delete;
  GameService& operator=(const GameService&) = delete;

  // --- what the game calls ---
  void login(bool userInitiated, GameServiceListener listener, Watch owner = {});
  // Signs out at once and closes the open snapshots.
  void logout();
  bool isAuthenticated() const { return signedIn_; }
  // Signed in and the service within reach.
  bool isConnected() const { return signedIn_ && reachable_; }

  void loadPlayer(GameServiceListener listener, Watch owner = {});

  // Opens the named snapshot; with create, a missing one starts with empty contents.
  void openSnapshot(std::string name, bool create, GameServiceListener listener, Watch owner = {});
  // The contents of an open snapshot, or nothing when the id is not open.
  std::optional<std::string> readSnapshot(std::uint64_t id) const;
  bool writeSnapshot(std::uint64_t id, std::string contents);  // false when the id is not open
  // Commits an open snapshot with its description, progress value and played time (ms), and
  // closes the id (also when the save fails).
  void saveSnapshot(std::uint64_t id, std::string description, std::int64_t progress,
                    std::int64_t playedTimeMs, GameServiceListener listener, Watch owner = {});
  void deleteSnapshot(std::string name, GameServiceListener listener, Watch owner = {});
  // Closes an open snapshot without saving it; false when the id is not open.
  bool discardSnapshot(std::uint64_t id) { return open_.erase(id) > 0; }
  std::size_t openSnapshots() const { return open_.size(); }

  // --- test API ---
  // The next n sign-ins (of either kind) fail with this message.
  void failSignIns(int n, std::string message = "sign-in failed");
  int failuresLeft() const { return failuresLeft_; }
  // Time from a sign-in request to its answer (0: the next frame).
  void setSignInDelay(double ms) { signInDelayMs_ = ms < 0 ? 0 : ms; }
  // An unreachable service fails sign-ins and snapshot calls with kErrorNetwork.
  void setReachable(bool reachable) { reachable_ = reachable; }
  void setPlayer(GamePlayer p) { player_ = std::move(p); }
  const GamePlayer& player() const { return player_; }

  struct SignInRequest {
    double at;  // loop ms of the request
    bool userInitiated;
    bool succeeded;  // how it was decided to end
  };
  const std::vector<SignInRequest>& signIns() const { return signIns_; }

  struct StoredSnapshot {
    std::string contents, description;
    std::int64_t progress = 0, playedTimeMs = 0;
  };
  // What the file holds for the name (read afresh).
  std::optional<StoredSnapshot> stored(std::string_view name) const;
  const std::string& filePath() const { return path_; }

 private:
  struct Open {
    std::string name;
    std::string contents;
  };
  std::map<std::string, StoredSnapshot, std::less<>> readAll() const;
  bool writeAll(const std::map<std::string, StoredSnapshot, std::less<>>& all) const;
  // Answers at the next frame (or after delayMs) unless the client has gone; the listener is
  // skipped when its owner has died, `before` (the client's own change) is not.
  void answer(GameServiceEvent ev, GameServiceListener listener, Watch owner, double delayMs = 0,
              std::function<void()> before = {});
  // The error a snapshot call meets before it starts, if any.
  std::optional<GameServiceEvent> refusal(const char* name) const;

  Runtime& rt_;
  std::string path_;
  bool signedIn_ = false;
  bool reachable_ = true;
  int failuresLeft_ = 0;
  std::string failMessage_;
  double signInDelayMs_ = 0;
  GamePlayer player_{"p-000001", "Player", "Novice"};
  std::vector<SignInRequest> signIns_;
  std::map<std::uint64_t, Open> open_;
  std::uint64_t nextSnapshotId_ = 1;
  LifeToken life_;
};

}  // namespace plat
