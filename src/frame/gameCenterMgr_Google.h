#pragma once
// gameCenterMgr_Google: the optional link to the game service on Android. It signs the player in
// (silently with up to three tries, or when the player asks), loads who is signed in, keeps one
// snapshot of the player's progress in the service ("qxoplussnapshot") and a local copy of the
// same record in the documents folder ("gpgsData.json"), and can probe whether the Internet is
// reachable. The record is the cloud sync's local snapshot (returnLocalSnapshotArray).
//
// Dormant: start-up keeps only the empty placeholder gcObject and nothing makes this link. A
// build that uses it makes one and keeps it for the run. Every answer (service, HTTP, alert,
// timer) reaches the link on the loop and none reaches it once it is gone.
//
// The local file is rewritten atomically like every store; a missing file is written from the
// device's figures, and one that does not hold a JSON object is left as it is (read as no record).
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "frame/syncMgr.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"
#include "platform/services/game_service.h"

namespace plat {
struct AppContext;
}

namespace qp {

class GlobalHolder;
class ConstantsHolder;
class SoundMgr;

class GameCenterMgrGoogle {
 public:
  // new(). The context, the client and the stores must outlive the link; syncMgr and sounds may
  // be absent (no initial logic without the sync manager, no sounds without the player).
  GameCenterMgrGoogle(plat::AppContext& sys, plat::GameService& client, GlobalHolder& gbl,
                      const ConstantsHolder& constants, SyncMgr* syncMgr = nullptr,
                      SoundMgr* sounds = nullptr);
  GameCenterMgrGoogle(const GameCenterMgrGoogle&) = delete;
  GameCenterMgrGoogle& operator=(const GameCenterMgrGoogle&) = delete;

  // --- the local file ---
  // Takes the cloud sync's local record, keeps it as prefSync and writes it; false when there is
  // no sync manager or the file could not be written.
  bool writeLocalSnapshotData();
  // variableTable from the local file: nothing when the file holds no record (the file is left
  // as it is); a missing file is written from the device's figures first.
  std::optional<SyncSnapshot> checkForLocalSnapshotData();

  // --- sign-in ---
  void loginThenSync();
  void loginListener(const plat::GameServiceEvent& event);
  void setUpDelayedLogin();
  bool attemptDelayedLogin();
  bool attemptUserInitiatedLogin();
  void logInToGPGS();
  void logOutOfGPGS();
  void performInitialLogic();
  void loadStorePlayerInfo();

  // --- the snapshot in the service ---
  void firstTimeGetRemoteSnaphhot();
  SyncSnapshot returnRemoteStoredSnapshotArray();
  SyncSnapshot returnMostRecentSnapshotArray() const { return snapshotArray; }
  void saveSnapshotFromLatestLocalData(const SyncSnapshot& record);
  void deleteSnapshotForReset();

  bool returnWhetherLoggedIn() const { return loggedIn; }
  bool returnWhetherGamenetwordConnected() const;

  // --- reachability and alerts ---
  void checkInternetAccessible();
  void alertAfterGoogleButtonClick();
  void offlineAlert();
  void resetArrays() {}
  void initFirstTime() {}

  // The record as one JSON object, and back: nothing when the text is not a JSON object; members
  // that are not texts, finite numbers or booleans are left out.
  static std::string encodeSnapshot(const SyncSnapshot& record);
  static std::optional<SyncSnapshot> decodeSnapshot(std::string_view text);
  // "Latest Progress (Puzzle #" + completedlevels + ")"
  static std::string snapshotDescription(const SyncSnapshot& record);

  static constexpr double kFirstSilentLoginMs = 20000;
  static constexpr double kSilentRetryStepMs = 15000;
  static constexpr int kMaxSilentTries = 3;
  static constexpr double kProbeRetryMs = 1000;
  // The fourth failure counted reads as offline and clears the count; a success leaves it.
  static constexpr int kMaxProbeFailures = 3;
  static constexpr long kProbeTimeoutMs = 10000;

  bool verbose = true;
  bool loggedIn = false;
  const std::string snapshotFilename = "qxoplussnapshot";
  const std::string localSyncfile = "gpgsData.json";
  bool isSimulator = false;
  std::int64_t playedTime = 3600000;
  int signInTries = 0;
  SyncSnapshot snapshotArray;
  std::map<std::string, std::string> playerData;  // "name", "title", "id"
  std::optional<SyncSnapshot> prefSync;
  std::optional<SyncSnapshot> variableTable;
  std::optional<int> internetCounter;
  plat::TimerId delayLoginTimer = 0, checkConnectTimer = 0;  // 0: none pending
  // The reachability probe's address (the setting "server.reachabilityProbeURL" when given).
  std::string probeURL = "https://www.google.com/";

 private:
  void print(const std::string& line) const;
  void cancelDelayedLogin();
  void cancelProbe();
  void onProbeEnded(bool ok);
  void playSound(const char* name);
  std::string localFilePath() const;
  bool connectedAndSignedIn() const;

  plat::AppContext& sys_;
  plat::GameService& client_;
  GlobalHolder& GBL_;
  SyncMgr* syncMgr_;
  SoundMgr* sounds_;
  std::uint64_t probeRequest_ = 0;
  plat::LifeToken life_;
};

}  // namespace qp
