#pragma once
// syncMgr: mirrors the player's progress in the cloud key-value store so that several Apple
// devices of one player share it: completed levels, coins, the all-time solved count, the skip
// list and the 14 synced preferences. Only the Apple build has a cloud store; elsewhere the
// manager is inert and every operation returns at once, except setActiveScreenObject,
// returnLocalSnapshotArray and googlePlayNowLoggedIn, which work in every build.
//
// Cloud keys: "coinsquantity", "completedlevels", "alltimepuzzles" (numbers), "skippedpuzzles"
// (level numbers joined by ",") and the synced preferences' names lower-cased (their stored texts).
//
// At creation (initialize) this device fills an empty store, overwrites the store when it has
// solved at least as many puzzles in all, and adopts the store's state when another device has
// solved more and its level lies within this device's puzzle list.
//
// The store is written by other devices, so nothing read from it is trusted: an adoption reads
// every value first and checks it (whole numbers in range, completed levels and skip entries
// within the puzzle list, at most three distinct skip entries, each preference text of its kind
// and free of "|"). Completed levels that cannot be taken refuse the adoption; any other value
// that cannot be taken leaves this device's own in its place, with a PROBLEM line naming it.
// Only then is anything applied, the content manager first: when it refuses, the saved game,
// the progress and the preferences stay as they were. A progress figure that cannot be read
// cannot show another device ahead; initialize then repairs the store from this device.
// What this device pushes is checked the same way: a preference goes up only when its text is of
// its kind, and none goes up while the preference file could not be read (its stand-in defaults
// are not the player's).
//
// The end of a puzzle (what the end-of-puzzle dialogue calls, in this order):
//   askSyncQuestion = otherDeviceAheadOfThis(level);
//   if (!askSyncQuestion) afterPuzzleCompleteSync();   // pushes progress, coins, skips, streak
//   ... on continue, when askSyncQuestion: the "SYNCHRONIZE NOW?" alert names the level of
//   getStoredLevelInCloud(); on "SYNC", syncThisDeviceToOtherFurtherAlong() and then the status
//   bar's displayInfo(), before the next puzzle is asked for.
// In the builds without a cloud store the question is never armed and the push does nothing.
#include <array>
#include <cstdint>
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

// A screen that registers itself while it is the current one. Nothing here calls the refresh;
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
  // isLevelInList(n). Unset: the levels 1 to the list length of progress().
  std::function<bool(std::int64_t)> levelInList;
  // syncFromOtherDevice("main", completed levels, coins, all-time count, skip-list text) with the
  // cloud's values as they were read (numbers or texts); false when refused.
  std::function<bool(const Value&, const Value&, const Value&, std::string_view)> adoptProgress;
  // The same with whole numbers; used only when adoptProgress is unset, and only with values
  // that passed the checks above (so they fit an int).
  std::function<void(int, int, int, const std::string&)> syncFromOtherDevice;
};

// Keys to values: the preferences' stored texts under their lower-cased names, the four
// progress figures under "coinsquantity", "completedlevels", "alltimepuzzles" (numbers) and
// "skippedpuzzles" (text).
using SyncSnapshot = std::map<std::string, Value, std::less<>>;

class SyncMgr {
 public:
  // Bounds of the figures taken from the store (the content manager's own bounds).
  static constexpr std::int64_t kMaxCoins = 1'000'000;
  static constexpr std::int64_t kMaxAllTime = 1'000'000;
  static constexpr std::int64_t kMaxLevel = 99'999;  // five-digit level strings
  static constexpr int kMaxSkipped = 3;

  // Builds the manager and runs initialize(). The context and the stores must outlive it.
  SyncMgr(plat::AppContext& sys, PrefMgr& prefs, SaveGameMgr& saves, const ConstantsHolder& constants,
          SyncContentLink content = {});
  SyncMgr(const SyncMgr&) = delete;
  SyncMgr& operator=(const SyncMgr&) = delete;

  // The initial sync with the cloud store (Apple); inert: nothing. Also run after
  // deleteAllCloudInfo by the settings scene's reset, which then fills the store again.
  void initialize();
  // The current screen, or nullptr when a scene is left. Works in every build.
  void setActiveScreenObject(SyncActiveScreen* screen);
  SyncActiveScreen* activeScreenObject() const { return activeScreenObject_.get(); }
  // One preference of the sync list to its cloud key (from setPref with the mode "sync"); a key
  // outside the sync list is refused.
  void newPrefFromLocalPrefObject(std::string_view key);
  // "coinsquantity" from this device: whenever coins change outside a solved puzzle.
  void setCloudCoins();
  // "skippedpuzzles" from this device: whenever the skip list changes.
  void setCloudSkippedList();
  // The push after a solved puzzle: progress, coins, skip list and streakString, unless the
  // store (read now) holds no level, a level beyond this device's list, or a higher all-time
  // count (a device further along).
  void afterPuzzleCompleteSync();
  // After a reset of this device's progress (the replay from a lower level): its progress, coins,
  // skip list and synced preferences go up unconditionally, or the next start would find the
  // store ahead (a reset to level 1 also empties the all-time count) and adopt the old progress.
  // Inert: nothing.
  void pushResetState();
  // Whether another device holding these puzzles has solved more in all and stands at another
  // level (the store is read afresh); inert: false. completedLevel is not used.
  bool otherDeviceAheadOfThis(int completedLevel = 0);
  // The cloud's "completedlevels" as read now, when it is a whole number; inert: nothing.
  std::optional<int> getStoredLevelInCloud();
  // Adopts the cloud's progress, coins, skip list and synced preferences on this device, emptying
  // the saved game ("main"; the skipped puzzles' files stay). Reads and checks everything first;
  // a value other than the level that fails keeps this device's own. False, with nothing
  // changed, when the store holds no level that can be taken or the content manager refuses.
  // Inert: false.
  bool syncThisDeviceToOtherFurtherAlong();
  // Deletes all 18 cloud keys; inert: nothing.
  void deleteAllCloudInfo();
  // This device's figures and synced preferences. Works in every build.
  SyncSnapshot returnLocalSnapshotArray();
  // The dormant game-service link: sets active and runs initialize (snapshot not used). Without
  // a cloud store this reads only the local figures.
  void googlePlayNowLoggedIn(const SyncSnapshot& snapshot = {});

  // The cloud key of a preference: its name lower-cased.
  static std::string cloudKeyOf(std::string_view prefKey);
  // Whether a text may stand for that synced preference: of the preference's kind (isValidPrefValue:
  // "true"/"false" for a flag, a whole number 0..kMaxPrefNumber for a level, YYMMDD dates joined
  // by "," for streakString, type codes (or "--") joined by "," for firstTypePlay, a type code for
  // lastPlayedPuzzleType); never a "|".
  static bool isValidSyncedPref(std::string_view key, std::string_view text);

  bool active = false;                      // the Apple build, or set by the game-service link
  const std::vector<std::string> prefSync;  // the preference store's syncArray at creation
  int coinsQuantity = 0, completedLevels = 0, allTimePuzzles = 0;
  int localMaxLevels = 0;
  std::string skippedPuzzles;  // level numbers joined by ",", or empty
  // The store's figures as last read: nothing when absent or not readable as such.
  std::optional<int> cloudCoinsQuantity, cloudCompletedLevels, cloudAllTimePuzzles;
  std::optional<std::string> cloudSkippedPuzzles;
  bool verbose = false;

 private:
  // The store's values as read, kinds unchecked; nothing for an absent key.
  struct RawFigures {
    std::optional<Value> coins, completed, alltime, skipped;
  };

  // Reads and writes the store only on an Apple build while active, with a store to use.
  bool cloudOn() const;
  // The local figures from the content manager (every build).
  void localPuzzlesInfo();
  // The four cloud figures, read afresh into the cloud fields; returns what was read.
  RawFigures remotePuzzlesInfo();
  RawFigures readFigures() const;
  void rememberFigures(const RawFigures& raw);
  std::optional<Value> readCloud(std::string_view key) const;
  // This device's figures to the store.
  void pushCoins();
  void pushCompleted();
  void pushAllTime();
  void pushSkipped();
  void pushProgress();
  // A synced preference's stored text when it may go to the store: of its kind, and read from
  // the player's own file (not defaults standing in for one that could not be read).
  std::optional<std::string> prefForCloud(std::string_view key) const;
  void pushPref(std::string_view key);
  // setAllCloudPrefsFromLocal: the 14 synced preferences' stored texts to the store.
  void setAllCloudPrefsFromLocal();
  bool inList(std::int64_t level) const;
  // The skip list of a cloud text: "" or at most three distinct levels of the list.
  std::optional<std::vector<int>> parseSkipText(std::string_view text) const;

  plat::AppContext& sys_;  // the cloud store
  PrefMgr& prefs_;
  SaveGameMgr& saves_;  // emptied when another device's state is adopted
  const ConstantsHolder& constants_;
  SyncContentLink content_;
  plat::Ref<SyncActiveScreen> activeScreenObject_;
};

}  // namespace qp
