#pragma once
// syncMgr: mirrors the player's progress in the cloud key-value store so that several Apple
// devices of one player share it: completed levels, coins, the all-time solved count, the skip
// list and the 14 synced preferences. Only the Apple build has a cloud store; elsewhere the
// manager is inert and every operation returns at once, except setActiveScreenObject,
// returnLocalSnapshotArray and googlePlayNowLoggedIn, which work in every build.
//
// The reconciling with the cloud store on Apple devices is not in yet: there, too, every
// operation gives the inert result for now.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/value.h"
#include "platform/runtime/life.h"

namespace plat {
struct AppContext;
class CloudStore;
}  // namespace plat

namespace qp {

class PrefMgr;
class SaveGameMgr;
class ConstantsHolder;

// A screen that registers itself while it is the current one. Nothing here calls the refresh yet;
// it is what a screen offers for new cloud data. watch() reads as gone once the screen has gone.
class SyncActiveScreen {
 public:
  virtual ~SyncActiveScreen() = default;
  virtual void refreshFromGoogleSync() = 0;
  virtual plat::Watch watch() const = 0;
};

// The content manager's side, wired by start-up (the content manager is made before this one).
// Unset functions read as no progress, an empty skip list and nothing adopted.
struct SyncContentLink {
  // returnMainLevelsCompleted(): completed levels, coin balance, puzzles in the list, all-time.
  std::function<std::array<int, 4>()> progress;
  // returnSkippedPuzzles("main"): the skip list's level numbers.
  std::function<std::vector<int>()> skippedPuzzles;
  // syncFromOtherDevice("main", completed levels, coins, all-time count, skip-list text).
  std::function<void(int, int, int, const std::string&)> syncFromOtherDevice;
};

// Keys to values: the preferences' stored texts under their lower-cased names, the four
// progress figures under "coinsquantity", "completedlevels", "alltimepuzzles" (numbers) and
// "skippedpuzzles" (text).
using SyncSnapshot = std::map<std::string, Value, std::less<>>;

class SyncMgr {
 public:
  // Builds the manager and runs initialize(). The context and the stores must outlive it.
  SyncMgr(plat::AppContext& sys, PrefMgr& prefs, SaveGameMgr& saves, const ConstantsHolder& constants,
          SyncContentLink content = {});
  SyncMgr(const SyncMgr&) = delete;
  SyncMgr& operator=(const SyncMgr&) = delete;

  // The initial sync with the cloud store (Apple); inert: nothing.
  void initialize();
  // The current screen, or nullptr when a scene is left. Works in every build.
  void setActiveScreenObject(SyncActiveScreen* screen);
  SyncActiveScreen* activeScreenObject() const { return activeScreenObject_.get(); }
  // One preference of the sync list to its cloud key (from setPref with the mode "sync").
  void newPrefFromLocalPrefObject(std::string_view key);
  void setCloudCoins();
  void setCloudSkippedList();
  // The push after a solved puzzle.
  void afterPuzzleCompleteSync();
  // Whether another device has got further; inert: false. completedLevel is not used.
  bool otherDeviceAheadOfThis(int completedLevel = 0);
  // The cloud's "completedlevels"; inert: nothing.
  std::optional<int> getStoredLevelInCloud();
  // Adopts the cloud's state on this device; inert: nothing.
  void syncThisDeviceToOtherFurtherAlong();
  // Deletes all 18 cloud keys; inert: nothing.
  void deleteAllCloudInfo();
  // This device's figures and synced preferences. Works in every build.
  SyncSnapshot returnLocalSnapshotArray();
  // The dormant game-service link: sets active and runs initialize (snapshot not used).
  void googlePlayNowLoggedIn(const SyncSnapshot& snapshot = {});

  // The cloud key of a preference: its name lower-cased.
  static std::string cloudKeyOf(std::string_view prefKey);

  bool active = false;                      // the Apple build, or set by the game-service link
  const std::vector<std::string> prefSync;  // the preference store's syncArray at creation
  int coinsQuantity = 0, completedLevels = 0, allTimePuzzles = 0;
  int localMaxLevels = 0;
  std::string skippedPuzzles;  // level numbers joined by ",", or empty
  std::optional<int> cloudCoinsQuantity, cloudCompletedLevels, cloudAllTimePuzzles;
  std::optional<std::string> cloudSkippedPuzzles;
  bool verbose = false;

 private:
  // The local figures from the content manager (every build).
  void localPuzzlesInfo();

  [[maybe_unused]] plat::AppContext& sys_;  // the cloud store
  PrefMgr& prefs_;
  [[maybe_unused]] SaveGameMgr& saves_;  // emptied when another device's state is adopted
  [[maybe_unused]] const ConstantsHolder& constants_;
  SyncContentLink content_;
  plat::Ref<SyncActiveScreen> activeScreenObject_;
};

}  // namespace qp
