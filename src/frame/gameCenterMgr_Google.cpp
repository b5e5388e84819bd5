/*
 * Moves the player's progress record between the sync manager, a local JSON file and a named
 * snapshot in the games service, and also runs sign-in, a reachability probe and the alerts around
 * them. A successful silent or player-started sign-in leads to performInitialLogic(), which sets
 * loggedIn, loads the player and fetches the snapshot for the sync manager. Answers come later
 * through callbacks tied to life_. Reading or saving the snapshot needs both loggedIn and a
 * connected client, while snapshotArray holds the last record read or handed in for saving.
 */
#include "frame/gameCenterMgr_Google.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/soundMgr.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/net/http.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "platform/system/log.h"

namespace qp {

namespace {

constexpr double kExactWhole = 9007199254740992.0;  // 2^53: whole doubles below it are exact integers

// A value of the record as a whole number: numbers rounded, texts read as integers, else 0.
std::int64_t wholeOf(const Value& v) {
  if (v.isNumber()) {
    const double n = v.numberOr(0);
    // Tested before rounding, because llround has no dependable result for NaN, infinity or a
    // number too large for its type. A value of 12.6 passes and gives 13.
    if (!std::isfinite(n) || std::fabs(n) > kExactWhole) return 0;
    return static_cast<std::int64_t>(std::llround(n));
  }
  if (v.isString()) {
    const std::string s = v.stringOr("");
    // strtoll reports overflow through errno and does not clear it on success, so an older error
    // would otherwise spoil a good number.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(s.c_str(), &end, 10);
    // The text must be read to its end: "42" gives 42, while "42x", an empty text or an
    // overflowing number gives 0.
    if (!s.empty() && end && *end == '\0' && errno == 0) return n;
  }
  return 0;
}

// A missing key gives an empty Value, which wholeOf() turns into 0.
Value valueAt(const SyncSnapshot& record, const char* key) {
  auto it = record.find(key);
  return it == record.end() ? Value() : it->second;
}

}  // namespace

// Nothing is asked of the service here. The sync manager and the sounds may be null, and their
// uses test for that.
GameCenterMgrGoogle::GameCenterMgrGoogle(plat::AppContext& sys, plat::GameService& client, GlobalHolder& gbl,
                                         const ConstantsHolder& constants, SyncMgr* syncMgr, SoundMgr* sounds)
    : isSimulator(constants.environment == "simulator"),
      sys_(sys),
      client_(client),
      GBL_(gbl),
      syncMgr_(syncMgr),
      sounds_(sounds) {
  // A missing or empty setting leaves probeURL at its initial value.
  if (auto url = sys.settings.getString("server.reachabilityProbeURL"); url && !url->empty()) probeURL = *url;
}

void GameCenterMgrGoogle::print(const std::string& line) const {
  if (verbose) plat::log::write("gameCenterMgr_Google: " + line);
}

void GameCenterMgrGoogle::playSound(const char* name) {
  if (sounds_) sounds_->play(name);
}

std::string GameCenterMgrGoogle::localFilePath() const {
  return sys_.platform.folders.docPath(localSyncfile);
}

// loggedIn is this class's own flag and says nothing about the connection at the moment, so the
// client is asked too.
bool GameCenterMgrGoogle::connectedAndSignedIn() const {
  return loggedIn && client_.isConnected();
}

// ---------------------------------------------------------------- the record as JSON

std::string GameCenterMgrGoogle::encodeSnapshot(const SyncSnapshot& record) {
  // A value that is neither text, flag nor number gets no key, so the field is absent when the
  // record is read back.
  plat::json::Json obj = plat::json::Json::object();
  for (const auto& [key, v] : record) {
    if (v.isString()) {
      obj[key] = v.stringOr("");
    } else if (v.isBool()) {
      obj[key] = v.boolOr(false);
    } else if (v.isNumber()) {
      const double n = v.numberOr(0);
      // JSON has no form for NaN or infinity, so such a field is left out and the rest of the
      // record is kept.
      if (!std::isfinite(n)) continue;
      // Whole numbers stay integers in the file ("12", not "12.0").
      if (n == std::floor(n) && std::fabs(n) <= kExactWhole)
        obj[key] = static_cast<std::int64_t>(n);
      else
        obj[key] = n;
    }
  }
  return plat::json::dump(obj);
}

// Gives nothing only when the text does not parse or is not an object. A field of an unsupported
// kind is skipped on its own, and "{}" gives an empty record, which is not the same as nothing.
std::optional<SyncSnapshot> GameCenterMgrGoogle::decodeSnapshot(std::string_view text) {
  auto parsed = plat::json::parse(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  SyncSnapshot out;
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    const std::string& key = it.key();
    if (auto s = plat::json::getString(*parsed, key))
      out[key] = Value(std::move(*s));
    else if (auto n = plat::json::getNumber(*parsed, key))
      out[key] = Value(*n);
    else if (auto b = plat::json::getBool(*parsed, key))
      out[key] = Value(*b);
  }
  return out;
}

// A number is shown as a whole one, so 41.0 gives "Latest Progress (Puzzle #41)"; a text is shown
// as it stands.
std::string GameCenterMgrGoogle::snapshotDescription(const SyncSnapshot& record) {
  const Value levels = valueAt(record, "completedlevels");
  std::string shown;
  if (levels.isNumber())
    shown = std::to_string(wholeOf(levels));
  else if (levels.isString())
    shown = levels.stringOr("");
  else
    shown = "0";  // a record without the figure has no progress to name
  return "Latest Progress (Puzzle #" + shown + ")";
}

// ---------------------------------------------------------------- the local file

bool GameCenterMgrGoogle::writeLocalSnapshotData() {
  if (!syncMgr_) {
    print("PROBLEM: no sync manager to take the local record from");
    return false;
  }
  // Filled before the write is tried, so checkForLocalSnapshotData() can still use the record when
  // the file cannot be written.
  prefSync = syncMgr_->returnLocalSnapshotArray();
  const std::string path = localFilePath();
  if (path.empty() || !plat::io::writeAtomic(path, encodeSnapshot(*prefSync))) {
    print("could not write " + localSyncfile);
    return false;
  }
  print("wrote " + localSyncfile);
  return true;
}

// An existing file is only read here; a missing one is created from the sync manager's record. An
// empty result therefore means that a file exists but holds no usable record.
std::optional<SyncSnapshot> GameCenterMgrGoogle::checkForLocalSnapshotData() {
  const std::string path = localFilePath();
  if (!path.empty() && plat::io::exists(path)) {
    // Cleared first, so that a failed read does not leave the record of an earlier call standing.
    variableTable.reset();
    if (auto text = plat::io::readText(path)) variableTable = decodeSnapshot(*text);
    // A file that cannot be read is left as it is: it may be all there is of the record.
    if (!variableTable) print(localSyncfile + " does not hold a record; left as it is");
    return variableTable;
  }
  writeLocalSnapshotData();
  // Without a sync manager prefSync may never have been filled, and the caller then gets an empty
  // record.
  variableTable = prefSync.value_or(SyncSnapshot{});
  return variableTable;
}

// ---------------------------------------------------------------- sign-in

void GameCenterMgrGoogle::loginThenSync() {
  // The local file is read or created before any sign-in; on the simulator nothing more happens.
  checkForLocalSnapshotData();
  if (isSimulator) return;
  client_.login(
      true, [this](const plat::GameServiceEvent& e) { loginListener(e); }, life_.watch());
}

// This answer is logged and the local file looked at again. The flag loggedIn is set elsewhere, in
// performInitialLogic().
void GameCenterMgrGoogle::loginListener(const plat::GameServiceEvent& event) {
  print("login answer: name " + event.name + ", isError " + (event.isError ? "true" : "false") +
        ", message " + event.errorMessage + ", code " + std::to_string(event.errorCode) + ", phase " +
        event.phase);
  print(std::string("connected ") + (client_.isConnected() ? "true" : "false") + ", signed in " +
        (client_.isAuthenticated() ? "true" : "false"));
  checkForLocalSnapshotData();
}

void GameCenterMgrGoogle::cancelDelayedLogin() {
  if (delayLoginTimer) sys_.platform.runtime.cancel(delayLoginTimer);
  delayLoginTimer = 0;
}

void GameCenterMgrGoogle::setUpDelayedLogin() {
  cancelDelayedLogin();  // one chain of silent attempts at a time
  delayLoginTimer = sys_.platform.runtime.after(
      kFirstSilentLoginMs,
      [this] {
        // The timer has fired, so its id is dropped before the attempt, which would otherwise
        // cancel a timer that is already over.
        delayLoginTimer = 0;
        attemptDelayedLogin();
      },
      life_.watch());
}

// True means that a try was started, not that it succeeded; false means that the limit is reached.
bool GameCenterMgrGoogle::attemptDelayedLogin() {
  cancelDelayedLogin();
  if (signInTries >= kMaxSilentTries) return false;
  // Counted before the request, because the wait after a failure grows with the count: one
  // kSilentRetryStepMs after the first failed try, two after the second.
  ++signInTries;
  print("silent sign-in, try " + std::to_string(signInTries));
  client_.login(
      false,
      [this](const plat::GameServiceEvent& e) {
        if (!e.isError) {
          GBL_.set("gameCenterLoggedIn", "true");
          // Putting the count at its limit ends the silent chain: a later attemptDelayedLogin()
          // returns at once.
          signInTries = kMaxSilentTries;
          cancelDelayedLogin();
          performInitialLogic();
          return;
        }
        // logInToGPGS() or logOutOfGPGS() may have raised the count to its limit while this try
        // was under way; then no retry follows.
        print("silent sign-in failed: " + e.errorMessage);
        // Only while a try is left: at the limit the next attempt would do nothing.
        if (signInTries < kMaxSilentTries)
          delayLoginTimer = sys_.platform.runtime.after(
              kSilentRetryStepMs * signInTries,
              [this] {
                delayLoginTimer = 0;
                attemptDelayedLogin();
              },
              life_.watch());
      },
      life_.watch());
  return true;
}

// The returned true only says that the request went out. A failure changes no state and is not
// retried, unlike a silent try.
bool GameCenterMgrGoogle::attemptUserInitiatedLogin() {
  client_.login(
      true,
      [this](const plat::GameServiceEvent& e) {
        if (e.isError) {
          print("sign-in failed: " + e.errorMessage);
          return;
        }
        GBL_.set("gameCenterLoggedIn", "true");
        performInitialLogic();
      },
      life_.watch());
  return true;
}

void GameCenterMgrGoogle::logInToGPGS() {
  if (loggedIn) return;
  // The player's own sign-in replaces the silent chain, so a waiting try must not run beside it.
  cancelDelayedLogin();
  signInTries = kMaxSilentTries;
  attemptUserInitiatedLogin();
}

void GameCenterMgrGoogle::logOutOfGPGS() {
  // Signed in to the client counts too: a sign-in without the sync manager never sets loggedIn.
  if (!loggedIn && !client_.isAuthenticated()) return;
  // A silent retry still waiting could sign the player in again after the logout, so it goes
  // first.
  cancelDelayedLogin();
  client_.logout();
  signInTries = kMaxSilentTries;
  GBL_.set("gameCenterLoggedIn", "false");
  loggedIn = false;
}

void GameCenterMgrGoogle::performInitialLogic() {
  if (!syncMgr_) return;
  // Set before the snapshot is fetched, because connectedAndSignedIn() would otherwise refuse the
  // request. Without a sync manager the flag stays false, and the snapshot methods then send
  // nothing to the service.
  loggedIn = true;
  loadStorePlayerInfo();
  firstTimeGetRemoteSnaphhot();
}

void GameCenterMgrGoogle::loadStorePlayerInfo() {
  // Emptied before the request, so a former player's name is not shown while the answer is awaited
  // or after it fails.
  playerData.clear();
  client_.loadPlayer(
      [this](const plat::GameServiceEvent& e) {
        if (e.isError) {
          print("player not loaded: " + e.errorMessage);
          return;
        }
        if (e.players.empty()) return;  // an answer without a player changes nothing
        const plat::GamePlayer& p = e.players.front();
        playerData = {{"name", p.name}, {"title", p.title}, {"id", p.id}};
      },
      life_.watch());
}

// ---------------------------------------------------------------- the snapshot in the service

void GameCenterMgrGoogle::firstTimeGetRemoteSnaphhot() {
  if (!connectedAndSignedIn()) return;
  client_.openSnapshot(
      snapshotFilename, false,
      [this](const plat::GameServiceEvent& e) {
        if (e.isError) {
          print("snapshot not read: " + e.errorMessage);
          // A failed open, unreadable contents and a text that does not decode all reach the sync
          // manager in the same way, as an empty record.
          snapshotArray.clear();
        } else {
          auto contents = client_.readSnapshot(e.snapshotId);
          // The text has been fetched by now, and the snapshot's id is not used again.
          client_.discardSnapshot(e.snapshotId);
          snapshotArray = contents ? decodeSnapshot(*contents).value_or(SyncSnapshot{}) : SyncSnapshot{};
        }
        if (syncMgr_) syncMgr_->googlePlayNowLoggedIn(snapshotArray);
      },
      life_.watch());
}

SyncSnapshot GameCenterMgrGoogle::returnRemoteStoredSnapshotArray() {
  // The caller gets the record held at this moment. The request below only refreshes snapshotArray
  // for later calls, so a change made elsewhere shows up in a later call at the earliest.
  SyncSnapshot held = snapshotArray;
  if (connectedAndSignedIn())
    client_.openSnapshot(
        snapshotFilename, false,
        [this](const plat::GameServiceEvent& e) {
          // Unlike the first fetch after sign-in, a failure here keeps the record already held.
          if (e.isError) {
            print("snapshot not read: " + e.errorMessage);
            return;
          }
          auto contents = client_.readSnapshot(e.snapshotId);
          client_.discardSnapshot(e.snapshotId);
          snapshotArray = contents ? decodeSnapshot(*contents).value_or(SyncSnapshot{}) : SyncSnapshot{};
        },
        life_.watch());
  return held;
}

void GameCenterMgrGoogle::saveSnapshotFromLatestLocalData(const SyncSnapshot& record) {
  // Kept even when nothing can be sent, so returnRemoteStoredSnapshotArray() gives this record
  // from now on.
  snapshotArray = record;
  if (!connectedAndSignedIn()) return;
  // Text, description and progress are worked out now and copied into the callback, because the
  // caller's record may have changed or gone when the service answers.
  const std::string contents = encodeSnapshot(record);
  const std::string description = snapshotDescription(record);
  // The progress figure comes from "alltimepuzzles", whereas the description uses
  // "completedlevels". A missing figure counts as 0.
  const std::int64_t progress = wholeOf(valueAt(record, "alltimepuzzles"));
  client_.openSnapshot(
      snapshotFilename, true,
      [this, contents, description, progress](const plat::GameServiceEvent& e) {
        if (e.isError) {
          print("snapshot not opened for saving: " + e.errorMessage);
          return;
        }
        // Writing and saving both need the id that arrives with the open answer, and the contents
        // must be in the snapshot before it is saved.
        client_.writeSnapshot(e.snapshotId, contents);
        client_.saveSnapshot(
            e.snapshotId, description, progress, playedTime,
            [this](const plat::GameServiceEvent& s) {
              if (s.isError) print("snapshot not saved: " + s.errorMessage);
            },
            life_.watch());
      },
      life_.watch());
}

void GameCenterMgrGoogle::deleteSnapshotForReset() {
  if (!loggedIn) return;
  if (!client_.isConnected()) {
    // Written straight to the log, so it appears even when verbose is off.
    plat::log::write("NOT CONNECTED WHEN TRYING TO DELETE SNAPSHOT");
    return;
  }
  client_.deleteSnapshot(
      snapshotFilename,
      [this](const plat::GameServiceEvent& e) {
        if (e.isError) print("snapshot not deleted: " + e.errorMessage);
      },
      life_.watch());
}

bool GameCenterMgrGoogle::returnWhetherGamenetwordConnected() const {
  return client_.isConnected();
}

// ---------------------------------------------------------------- reachability

void GameCenterMgrGoogle::cancelProbe() {
  // A check is either waiting for its retry timer or for its request, so both are stopped and
  // their ids set back to 0, which means none.
  if (checkConnectTimer) sys_.platform.runtime.cancel(checkConnectTimer);
  checkConnectTimer = 0;
  if (probeRequest_) sys_.http.cancel(probeRequest_);
  probeRequest_ = 0;
}

void GameCenterMgrGoogle::checkInternetAccessible() {
  // A new check replaces one still under way, so two chains of probes never count failures side by
  // side.
  cancelProbe();
  GBL_.set("connectedToWeb", "unknown");
  // A count already there is kept, because the retries come through this method too and must add
  // to it.
  if (!internetCounter) internetCounter = 0;
  plat::RequestOptions opts;
  opts.timeoutMs = kProbeTimeoutMs;
  opts.owner = life_.watch();
  probeRequest_ = sys_.http.request(
      probeURL,
      [this](const plat::HttpEvent& e) {
        // Earlier phases are passed over, and the id stays valid for cancelProbe() until the
        // request has ended.
        if (e.phase != "ended") return;
        probeRequest_ = 0;
        onProbeEnded(!e.isError);
      },
      opts);
}

void GameCenterMgrGoogle::onProbeEnded(bool ok) {
  if (ok) {
    // The failure count runs on across successes; it is cleared only once it reads offline.
    GBL_.set("connectedToWeb", "true");
    return;
  }
  internetCounter = internetCounter.value_or(0) + 1;
  print("reachability probe failed (" + std::to_string(*internetCounter) + ")");
  // The test is strictly greater: if the limit were 3, failures one to three would each lead to a
  // retry and the fourth would set "false".
  if (*internetCounter > kMaxProbeFailures) {
    GBL_.set("connectedToWeb", "false");
    // The next check starts counting from 0 again. No retry is set here, so "false" stands until
    // checkInternetAccessible() is called anew.
    internetCounter.reset();
    return;
  }
  // Until the retry has its answer, "connectedToWeb" stays at "unknown".
  checkConnectTimer = sys_.platform.runtime.after(
      kProbeRetryMs,
      [this] {
        checkConnectTimer = 0;
        checkInternetAccessible();
      },
      life_.watch());
}

// ---------------------------------------------------------------- alerts

void GameCenterMgrGoogle::alertAfterGoogleButtonClick() {
  if (loggedIn) {
    // The player may not be loaded yet, or loading may have failed; a missing field then shows as
    // a blank line.
    auto field = [this](const char* k) {
      auto it = playerData.find(k);
      return it == playerData.end() ? std::string() : it->second;
    };
    sys_.alerts.show(
        "Google Play",
        "You are logged in to\nGoogle Play Games as:\n\n" + field("name") + "\n" + field("title") +
            "\n\nOur app uses Google to\nstore your puzzle progress\nand coin quantity.",
        {"OK", "Log Out of GPG"},
        [this](const plat::AlertEvent& e) {
          // Closing the alert in another way than by a button does nothing. Buttons count from 1
          // in the order listed, so 1 is "OK" and 2 is "Log Out of GPG".
          if (e.action != "clicked") return;
          if (e.index == 1) {
            playSound("click");
          } else if (e.index == 2) {
            playSound("hollow");
            logOutOfGPGS();
          }
        },
        life_.watch());
    return;
  }
  sys_.alerts.show(
      "Google Play",
      std::string("You are NOT logged in to\nGoogle Play Games. ") +
          "\n\nOur app uses Google to\nstore your puzzle progress\nand coin balance.\n\nYour "
          "progress and coin balance\nis NOT BEING STORED.\nLog in to change this.",
      {"Log In to GPG", "Not Now"},
      [this](const plat::AlertEvent& e) {
        if (e.action != "clicked") return;
        // Here 1 is "Log In to GPG" and 2 is "Not Now".
        if (e.index == 1) {
          playSound("twotones1");
          logInToGPGS();
        } else if (e.index == 2) {
          playSound("click");
        }
      },
      life_.watch());
}

void GameCenterMgrGoogle::offlineAlert() {
  sys_.alerts.show(
      "Games Service Offline",
      "If you wish to view High Scores or Achievements, please check your Internet connection and/or open "
      "the "
      "Google Games App and sign in.",
      {"OK", "SIGN IN"},
      [this](const plat::AlertEvent& e) {
        if (e.action != "clicked") return;
        playSound("click");
        // The answer is not waited for: the player signs in through the service's own screens.
        if (e.index == 2)
          client_.login(
              true, [](const plat::GameServiceEvent&) {}, life_.watch());
      },
      life_.watch());
}

}  // namespace qp
