// The game-service link against the stand-in client: silent sign-in retries on the virtual clock,
// the player's sign-in and sign-out, the snapshot in the service, the local file and the
// reachability probe.
#include <array>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frame/gameCenterMgr_Google.h"
#include "frame/globalHolder.h"
#include "frame/soundMgr.h"
#include "frame/syncMgr.h"
#include "platform/io/files.h"
#include "platform/net/http.h"
#include "platform/services/game_service.h"
#include "platform/system/alerts.h"
#include "platform/system/log.h"
#include "support/app_fixture.h"
#include "support/http_server.h"

namespace {

using qp::GameCenterMgrGoogle;
using qp::SyncSnapshot;
using qp::Value;

// Timers fire on frame boundaries, so one measured time can be about 16.7 ms late. An interval
// between two measured times gets twice that as its tolerance.
constexpr double kFrame = 1000.0 / 60;

// The fixture gives every link the same client, globals, sync manager and sounds, so a test can
// make a second link to stand for a later run of the game. Requests are answered only as frames
// pass: a call starts something, f.frames() or f.advance() lets the answer arrive, and only then
// is the result checked. Members are built in the order they are declared, so the application
// fixture comes first and is destroyed last, after the objects that refer to it.
class GameLinkTest : public ::testing::Test {
 protected:
  GameLinkTest()
      : client(f.plat().runtime, f.docFile("gameservice")),
        sync(f.ctx(), f.prefs(), f.saves(), f.constants(), link()),
        sounds(f.audio(), f.folders(), f.prefs()) {
    client.setPlayer({"g-7", "Ada", "Wordsmith"});
  }
  // The progress callback captures the fixture and reads figures at the time of the call, so a
  // test that changes figures changes the next local snapshot without building a new sync manager.
  qp::SyncContentLink link() {
    qp::SyncContentLink l;
    l.progress = [this] { return figures; };
    l.skippedPuzzles = [] { return std::vector<int>{3, 7}; };
    return l;
  }
  // Passing false leaves the link with a null sync manager, the one case in which a successful
  // sign-in must not set loggedIn.
  std::unique_ptr<GameCenterMgrGoogle> make(bool withSync = true) {
    auto m = std::make_unique<GameCenterMgrGoogle>(f.ctx(), client, gbl, f.constants(),
                                                   withSync ? &sync : nullptr, &sounds);
    m->verbose = false;
    return m;
  }
  std::string localFile() const { return f.docFile("gpgsData.json"); }
  void writeLocal(const std::string& bytes) {
    std::ofstream out(localFile(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // Signs the link in through the player's own request and lets every answer arrive.
  void signIn(GameCenterMgrGoogle& m) {
    // Four frames cover the sign-in answer and the snapshot read that follows it. The ASSERT ends
    // only this helper, so a failed sign-in is recorded but the calling test runs on.
    m.logInToGPGS();
    f.frames(4);
    ASSERT_TRUE(m.loggedIn);
  }
  // The sounds played, by name.
  std::vector<std::string> played() {
    std::vector<std::string> out;
    // A sound is recognised by its name between "zz_" and "_wav" in the file path, so a path
    // containing zz_click_wav gives "click". The two markers keep a name that is part of a longer
    // one from matching. The list keeps the playing order, and paths that match no known name are
    // left out.
    for (const auto& path : f.audio().played())
      for (const char* n : qp::SoundMgr::kSoundNames)
        if (path.find(std::string("zz_") + n + "_wav") != std::string::npos) out.push_back(n);
    return out;
  }
  plat::Alerts& alerts() { return f.ctx().alerts; }

  qptest::AppFixture f;
  qp::GlobalHolder gbl;
  plat::GameService client;
  // Declared ahead of sync, so the figures have their values by the time the sync manager is
  // constructed with a link that reads them. The order is completed levels, coins, the highest
  // level and the all-time count.
  std::array<int, 4> figures{12, 40, 400, 15};
  qp::SyncMgr sync;
  qp::SoundMgr sounds;
};

// The keys are lower case and the sound setting is the text "true", not a boolean, which is the
// form the sync manager's own local snapshot uses. Comparisons with a decoded record depend on
// both.
SyncSnapshot record(int completed, int coins, int alltime) {
  return {{"coinsquantity", Value(coins)},
          {"completedlevels", Value(completed)},
          {"alltimepuzzles", Value(alltime)},
          {"skippedpuzzles", Value("3,7")},
          {"soundenabled", Value("true")}};
}

// ---------------------------------------------------------------- silent sign-in

TEST_F(GameLinkTest, ThreeFailedSilentTriesAt20sThen15sThen30sAndNoMore) {
  auto m = make();
  client.failSignIns(3);
  client.setSignInDelay(250);
  m->setUpDelayedLogin();
  // The three tries with their waits and answer delays end after about 65.75 s, so 200 s leaves
  // ample room for an unwanted fourth try to show itself.
  f.advance(200000);

  const auto& tries = client.signIns();
  ASSERT_EQ(tries.size(), 3u);
  for (const auto& t : tries) EXPECT_FALSE(t.userInitiated);
  // Each retry is armed when the failure arrives (after the service's 250 ms) and fires at the
  // first frame at or after its time.
  EXPECT_NEAR(tries[0].at, 20000, kFrame);
  // The second try comes 15,250 ms after the first: 250 ms until the failure arrives, then the 15
  // s wait. The third follows in the same way after 30,250 ms.
  EXPECT_NEAR(tries[1].at - tries[0].at, 250 + 15000, 2 * kFrame);
  EXPECT_NEAR(tries[2].at - tries[1].at, 250 + 30000, 2 * kFrame);
  EXPECT_EQ(m->signInTries, 3);
  EXPECT_EQ(m->delayLoginTimer, 0u);  // nothing left armed
  EXPECT_FALSE(m->loggedIn);
  EXPECT_FALSE(gbl.has("gameCenterLoggedIn"));
  // With the three tries used up, a direct call refuses as well, so the limit does not rest on the
  // timer alone.
  EXPECT_FALSE(m->attemptDelayedLogin());

  // The player can still sign in.
  m->logInToGPGS();
  // The 250 ms answer delay is still set, so the wait has to be longer than that. The three
  // arranged failures are spent, and this request succeeds.
  f.advance(400);
  EXPECT_TRUE(m->loggedIn);
  EXPECT_EQ(gbl.getString("gameCenterLoggedIn"), "true");
  ASSERT_EQ(client.signIns().size(), 4u);
  EXPECT_TRUE(client.signIns().back().userInitiated);
}

TEST_F(GameLinkTest, ASilentTryThatSucceedsStopsTheRetriesAndRunsTheInitialLogic) {
  auto m = make();
  client.failSignIns(1);
  m->setUpDelayedLogin();
  // The first try at 20 s fails and the second follows 15 s later. The extra 200 ms take in the
  // frame rounding and the answers.
  f.advance(20000 + 15000 + 200);
  ASSERT_EQ(client.signIns().size(), 2u);
  EXPECT_TRUE(m->loggedIn);
  // Only two requests were made, yet the counter reads 3: success moves it to the limit, so it
  // marks that silent tries are over and is not a count of requests.
  EXPECT_EQ(m->signInTries, 3);
  EXPECT_EQ(gbl.getString("gameCenterLoggedIn"), "true");
  EXPECT_EQ(m->playerData,
            (std::map<std::string, std::string>{{"name", "Ada"}, {"title", "Wordsmith"}, {"id", "g-7"}}));
  EXPECT_TRUE(sync.active);  // handed the (empty) snapshot
  f.advance(100000);
  EXPECT_EQ(client.signIns().size(), 2u);
}

TEST_F(GameLinkTest, WithoutTheSyncManagerASignInDoesNotCountAsLoggedIn) {
  auto m = make(false);
  m->attemptUserInitiatedLogin();
  f.frames(3);
  // Two flags are kept apart here. The global text follows the service's answer, while loggedIn
  // and playerData are filled only when there is a sync manager to hand the snapshot to.
  EXPECT_EQ(gbl.getString("gameCenterLoggedIn"), "true");
  EXPECT_FALSE(m->loggedIn);
  EXPECT_TRUE(m->playerData.empty());
  // A sign-out still signs the client out.
  m->logOutOfGPGS();
  // The sign-out must reach the client even though loggedIn was false all along; a guard on that
  // flag would leave the player signed in at the service.
  EXPECT_FALSE(client.isAuthenticated());
  EXPECT_EQ(gbl.getString("gameCenterLoggedIn"), "false");
}

TEST_F(GameLinkTest, LoginThenSyncKeepsTheLocalFileAndAsksOnlyOnADevice) {
  auto m = make();
  m->loginThenSync();
  // Checked before any frame has run: the local file is written during the call itself and does
  // not wait for the sign-in.
  EXPECT_TRUE(plat::io::exists(localFile()));
  f.frames(3);
  ASSERT_EQ(client.signIns().size(), 1u);
  EXPECT_TRUE(client.signIns()[0].userInitiated);
  EXPECT_FALSE(m->loggedIn);  // the listener only reports

  auto sim = make();
  sim->isSimulator = true;
  sim->loginThenSync();
  f.frames(3);
  // Both links share one client, so the total staying at 1 means that the simulator link asked for
  // nothing.
  EXPECT_EQ(client.signIns().size(), 1u);
}

// ---------------------------------------------------------------- the snapshot

TEST_F(GameLinkTest, ASavedSnapshotCarriesTheRecordDescriptionProgressAndPlayedTime) {
  auto m = make();
  signIn(*m);
  const SyncSnapshot rec = record(12, 40, 15);
  m->saveSnapshotFromLatestLocalData(rec);
  // The record is held in memory at once, before the service has opened or saved anything.
  EXPECT_EQ(m->returnMostRecentSnapshotArray(), rec);
  f.frames(4);
  auto stored = client.stored("qxoplussnapshot");
  ASSERT_TRUE(stored);
  EXPECT_EQ(GameCenterMgrGoogle::decodeSnapshot(stored->contents), rec);
  // The stored details come from different entries of the record: the description uses
  // completedlevels, 12, and the progress value uses alltimepuzzles, 15.
  EXPECT_EQ(stored->description, "Latest Progress (Puzzle #12)");
  EXPECT_EQ(stored->progress, 15);
  EXPECT_EQ(stored->playedTimeMs, 3600000);
  // No snapshot may remain open after the save; the same is checked after a read further down.
  EXPECT_EQ(client.openSnapshots(), 0u);

  // A later run reads it back at sign-in and hands it to the cloud sync.
  auto next = make();
  // The first sign-in already made the sync manager active. Without clearing the flag, the check
  // below would pass even if the second link handed nothing over.
  sync.active = false;
  signIn(*next);
  EXPECT_EQ(next->snapshotArray, rec);
  EXPECT_TRUE(sync.active);
  EXPECT_EQ(client.openSnapshots(), 0u);  // read and closed
}

TEST_F(GameLinkTest, RemoteContentsThatDoNotDecodeReadAsAnEmptyRecord) {
  // Another device left something that is no record.
  client.login(true, {});
  f.frames(1);
  // The snapshot id is known only from the open event, so writing and saving happen inside the
  // callback. The contents lack their closing bracket and therefore do not parse. The frames after
  // it let the save finish before the logout.
  client.openSnapshot("qxoplussnapshot", true, [&](const plat::GameServiceEvent& e) {
    client.writeSnapshot(e.snapshotId, "[1, 2, 3");
    client.saveSnapshot(e.snapshotId, "d", 0, 0, {});
  });
  f.frames(3);
  client.logout();
  ASSERT_TRUE(client.stored("qxoplussnapshot"));

  auto m = make();
  // The link starts with a record in hand, so an empty result shows that the undecodable contents
  // replaced it and were not merely ignored.
  m->snapshotArray = record(1, 1, 1);
  signIn(*m);
  EXPECT_TRUE(m->snapshotArray.empty());
  EXPECT_TRUE(sync.active);

  m->snapshotArray = record(2, 2, 2);
  // The call returns the record held at that moment and starts a read whose answer replaces it a
  // few frames later. A caller who needs the remote contents can't take them from the return
  // value.
  const SyncSnapshot held = m->returnRemoteStoredSnapshotArray();
  EXPECT_EQ(held, record(2, 2, 2));  // what was held at the call
  f.frames(3);
  EXPECT_TRUE(m->snapshotArray.empty());
}

TEST_F(GameLinkTest, OutOfReachTheSnapshotCallsDoNothing) {
  auto m = make();
  signIn(*m);
  client.setReachable(false);
  EXPECT_FALSE(m->returnWhetherGamenetwordConnected());
  m->saveSnapshotFromLatestLocalData(record(5, 5, 5));
  // The record is still replaced in memory when the service is out of reach; only the stored copy
  // is skipped.
  EXPECT_EQ(m->snapshotArray, record(5, 5, 5));
  // The capture has to exist before the delete call, or the logged line would be missed.
  plat::log::Capture log;
  m->deleteSnapshotForReset();
  f.frames(3);
  EXPECT_FALSE(client.stored("qxoplussnapshot"));
  EXPECT_TRUE(log.contains("NOT CONNECTED WHEN TRYING TO DELETE SNAPSHOT"));
}

TEST_F(GameLinkTest, DeleteForResetRemovesTheSnapshot) {
  auto m = make();
  signIn(*m);
  m->saveSnapshotFromLatestLocalData(record(5, 5, 5));
  f.frames(3);
  ASSERT_TRUE(client.stored("qxoplussnapshot"));
  m->deleteSnapshotForReset();
  f.frames(2);
  EXPECT_FALSE(client.stored("qxoplussnapshot"));
}

TEST(GameLinkDescription, NamesTheCompletedLevelsWhateverTheRecordHolds) {
  // The level may be a number or a text, since both kinds can stand in a record, and a record
  // without the entry reads as level 0.
  EXPECT_EQ(GameCenterMgrGoogle::snapshotDescription({{"completedlevels", Value(7)}}),
            "Latest Progress (Puzzle #7)");
  EXPECT_EQ(GameCenterMgrGoogle::snapshotDescription({{"completedlevels", Value("31")}}),
            "Latest Progress (Puzzle #31)");
  EXPECT_EQ(GameCenterMgrGoogle::snapshotDescription({}), "Latest Progress (Puzzle #0)");
}

// ---------------------------------------------------------------- the local file

TEST_F(GameLinkTest, TheFirstCheckWritesTheLocalFileAndTheSecondReadsItBack) {
  auto m = make();
  EXPECT_FALSE(plat::io::exists(localFile()));
  auto first = m->checkForLocalSnapshotData();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, sync.returnLocalSnapshotArray());
  // The record that was just written is kept in prefSync, whereas one read back from an existing
  // file goes to variableTable, as the end of the test shows.
  EXPECT_EQ(m->prefSync, first);
  EXPECT_EQ((*first).at("completedlevels"), Value(12));
  EXPECT_EQ((*first).at("skippedpuzzles"), Value("3,7"));
  auto onDisk = plat::io::readText(localFile());
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(GameCenterMgrGoogle::decodeSnapshot(*onDisk), first);

  // The second check reads the file, not the device's figures.
  figures = {99, 1, 400, 99};
  writeLocal(R"({"completedlevels": 20, "coinsquantity": 3, "soundenabled": "false", "odd": [1]})");
  auto second = m->checkForLocalSnapshotData();
  EXPECT_EQ(second, (SyncSnapshot{{"completedlevels", Value(20)},
                                  {"coinsquantity", Value(3)},
                                  {"soundenabled", Value("false")}}));
  EXPECT_EQ(m->variableTable, second);
}

// A local file that holds no record reads as none and is never overwritten: the player's record
// may be in it still.
TEST_F(GameLinkTest, ACorruptLocalFileReadsAsNoRecordAndIsLeftAsItIs) {
  auto m = make();
  // The cases are an empty file, a cut-off object, valid JSON of the wrong kind and raw bytes. The
  // raw bytes need their explicit length of 8, because a string built from the literal alone would
  // end at the embedded zero after two bytes.
  for (const std::string& bad :
       {std::string(""), std::string("{\"completedlevels\": 1"), std::string("[1, 2]"),
        std::string("\"text\""), std::string("\xff\xfe\x00 junk", 8), std::string("null")}) {
    SCOPED_TRACE(testing::PrintToString(bad));
    writeLocal(bad);
    // Starting from a filled table shows that a failed read clears it, so no earlier record is
    // left to pass for the file's contents.
    m->variableTable = SyncSnapshot{{"completedlevels", Value(3)}};
    EXPECT_EQ(m->checkForLocalSnapshotData(), std::nullopt);
    EXPECT_EQ(m->variableTable, std::nullopt);
    EXPECT_EQ(plat::io::readText(localFile()), bad);
  }
  // The player's sign-in goes through the same check and leaves the file too.
  writeLocal("{\"completedlevels\": 1");
  m->loginThenSync();
  f.frames(4);
  EXPECT_EQ(plat::io::readText(localFile()), "{\"completedlevels\": 1");
}

TEST_F(GameLinkTest, AFailedRewriteLeavesTheOldLocalFileWhole) {
  auto m = make();
  ASSERT_TRUE(m->writeLocalSnapshotData());
  const auto before = plat::io::readText(localFile());
  // Changed figures make a successful rewrite differ from the old file, so equal bytes afterwards
  // mean that the old contents survived.
  figures = {50, 50, 400, 50};
  plat::io::setWriteFaultHook([](std::size_t) { return false; });
  EXPECT_FALSE(m->writeLocalSnapshotData());
  // The hook is global to the io layer, so it is taken out before anything else in the process has
  // to write.
  plat::io::setWriteFaultHook(nullptr);
  EXPECT_EQ(plat::io::readText(localFile()), before);
}

TEST(GameLinkRecord, EncodingKeepsTextsNumbersAndBooleansAndDropsTheRest) {
  const SyncSnapshot rec{
      {"a", Value("x")}, {"b", Value(3)}, {"c", Value(2.5)}, {"d", Value(true)}, {"e", Value()}};
  const std::string text = GameCenterMgrGoogle::encodeSnapshot(rec);
  EXPECT_EQ(text, R"({"a":"x","b":3,"c":2.5,"d":true})");
  SyncSnapshot back = rec;
  // An entry that holds nothing is not written, so it can't come back and has to leave the
  // expected record too.
  back.erase("e");
  EXPECT_EQ(GameCenterMgrGoogle::decodeSnapshot(text), back);
  // An object whose members are all unusable is still a record, just an empty one, whereas text
  // that is no object gives no record. The local file check relies on this difference.
  EXPECT_EQ(GameCenterMgrGoogle::decodeSnapshot(R"({"n": null, "o": {}, "l": [1]})"), SyncSnapshot{});
  EXPECT_EQ(GameCenterMgrGoogle::decodeSnapshot("7"), std::nullopt);
}

// ---------------------------------------------------------------- reachability

TEST_F(GameLinkTest, FourFailedProbesInARowReadAsOfflineAfterThreeOneSecondWaits) {
  auto m = make();
  m->probeURL = "http://127.0.0.1:9/";  // never reached: the device reports no connection
  f.ctx().http.setConnectionAvailable(false);
  m->checkInternetAccessible();
  EXPECT_EQ(gbl.getString("connectedToWeb"), "unknown");
  std::vector<double> failures;
  std::optional<int> last = m->internetCounter;
  const double start = f.plat().runtime.now();
  // Each change of the counter marks one failed probe. It rises to 1, 2 and 3, and the fourth
  // failure clears it, which is a change as well, so four times are collected. The ten-second
  // limit only ends the loop if no answer ever comes.
  while (f.plat().runtime.now() - start < 10000 && gbl.getString("connectedToWeb") == "unknown") {
    f.frames(1);
    if (m->internetCounter != last) {
      failures.push_back(f.plat().runtime.now());
      last = m->internetCounter;
    }
  }
  EXPECT_EQ(gbl.getString("connectedToWeb"), "false");
  ASSERT_EQ(failures.size(), 4u);
  for (size_t i = 1; i < failures.size(); ++i) EXPECT_NEAR(failures[i] - failures[i - 1], 1000, 2 * kFrame);
  EXPECT_EQ(m->internetCounter, std::nullopt);  // cleared once past 3
  EXPECT_EQ(m->checkConnectTimer, 0u);
  f.advance(5000);
  EXPECT_EQ(gbl.getString("connectedToWeb"), "false");
}

class GameLinkProbe : public GameLinkTest {
 protected:
  // Steps frames (giving the loopback server real time) until the probe has an answer.
  void settle(GameCenterMgrGoogle& m) {
    // The probe is settled when no request is in flight and no retry timer is armed. Checking only
    // one of the two would stop the loop between a failure and its retry. The step limit keeps a
    // probe that never ends from hanging the test.
    for (int i = 0; i < 3000 && (f.ctx().http.pending() > 0 || m.checkConnectTimer); ++i) {
      // The loopback server runs in real time while the retry timer runs on the virtual clock, so
      // real sleep is needed only while a request is pending.
      if (f.ctx().http.pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      f.frames(1);
    }
  }
  qptest::TestHttpServer srv;
};

TEST_F(GameLinkProbe, AReachableAddressReadsAsOnlineAndASuccessLeavesTheFailureCount) {
  ASSERT_TRUE(srv.running());
  auto m = make();
  m->probeURL = srv.url("/status/204");
  m->checkInternetAccessible();
  settle(*m);
  EXPECT_EQ(gbl.getString("connectedToWeb"), "true");

  // Two failures, then a success: the count stays, so the next probe reads offline at its
  // second failure (the fourth counted), and only then is the count cleared.
  m->probeURL = srv.url("/status/503");
  m->checkInternetAccessible();
  for (int i = 0; i < 3000 && m->internetCounter != 2; ++i) {
    if (f.ctx().http.pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    f.frames(1);
  }
  ASSERT_EQ(m->internetCounter, 2);
  // The address is changed while a retry is waiting. The retry reads probeURL when it fires, so
  // the same probe now meets an address that answers with success.
  m->probeURL = srv.url("/status/200");
  settle(*m);
  EXPECT_EQ(gbl.getString("connectedToWeb"), "true");
  EXPECT_EQ(m->internetCounter, 2);

  m->probeURL = srv.url("/status/500");
  m->checkInternetAccessible();
  for (int i = 0; i < 3000 && m->internetCounter != 3; ++i) {
    if (f.ctx().http.pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    f.frames(1);
  }
  EXPECT_EQ(gbl.getString("connectedToWeb"), "unknown");  // three counted are not yet offline
  settle(*m);
  EXPECT_EQ(gbl.getString("connectedToWeb"), "false");
  // The count stood at 2, so the first failure makes it 3 and the second passes the limit and
  // clears it: two requests in all. The next probe starts afresh and adds four, which gives the 6
  // below.
  EXPECT_EQ(srv.hits("/status/500"), 2);
  EXPECT_EQ(m->internetCounter, std::nullopt);

  // Cleared: a probe from here needs four failures again.
  m->checkInternetAccessible();
  settle(*m);
  EXPECT_EQ(gbl.getString("connectedToWeb"), "false");
  EXPECT_EQ(srv.hits("/status/500"), 6);
}

TEST_F(GameLinkProbe, ANewProbeReplacesOneUnderWay) {
  ASSERT_TRUE(srv.running());
  auto m = make();
  m->probeURL = srv.url("/delay/300");
  m->checkInternetAccessible();
  m->probeURL = srv.url("/status/204");
  m->checkInternetAccessible();
  // One pending request, not two: starting the second probe dropped the slow first one, so its
  // late answer can't override the newer result.
  EXPECT_EQ(f.ctx().http.pending(), 1u);
  settle(*m);
  EXPECT_EQ(gbl.getString("connectedToWeb"), "true");
}

// ---------------------------------------------------------------- alerts

TEST_F(GameLinkTest, TheSignInAlertFollowsTheStateAndItsButtonsSignInAndOut) {
  auto m = make();
  m->alertAfterGoogleButtonClick();
  ASSERT_EQ(alerts().openCount(), 1);
  // This refers to an element of the history vector, so it is used only until the next alert is
  // added, which may move the elements.
  const auto& notIn = alerts().history().back();
  EXPECT_EQ(notIn.title, "Google Play");
  EXPECT_EQ(notIn.message,
            "You are NOT logged in to\nGoogle Play Games. \n\nOur app uses Google to\nstore your puzzle "
            "progress\nand "
            "coin balance.\n\nYour progress and coin balance\nis NOT BEING STORED.\nLog in to change this.");
  EXPECT_EQ(notIn.buttons, (std::vector<std::string>{"Log In to GPG", "Not Now"}));
  ASSERT_TRUE(alerts().pressButton(1));
  f.frames(5);
  EXPECT_TRUE(m->loggedIn);
  EXPECT_EQ(played(), (std::vector<std::string>{"twotones1"}));

  m->alertAfterGoogleButtonClick();
  const auto& in = alerts().history().back();
  EXPECT_EQ(
      in.message,
      "You are logged in to\nGoogle Play Games as:\n\nAda\nWordsmith\n\nOur app uses Google to\nstore your "
      "puzzle progress\nand coin quantity.");
  EXPECT_EQ(in.buttons, (std::vector<std::string>{"OK", "Log Out of GPG"}));
  // Buttons count from 1, and their meaning depends on the state: button 1 signs in while signed
  // out but only confirms while signed in, where button 2 signs out.
  ASSERT_TRUE(alerts().pressButton(2));
  f.frames(2);
  EXPECT_FALSE(m->loggedIn);
  EXPECT_FALSE(client.isAuthenticated());
  EXPECT_EQ(gbl.getString("gameCenterLoggedIn"), "false");
  // After a sign-out the counter stands at its limit, so the silent tries do not sign the player
  // straight back in.
  EXPECT_EQ(m->signInTries, 3);
  EXPECT_EQ(played(), (std::vector<std::string>{"twotones1", "hollow"}));

  m->alertAfterGoogleButtonClick();
  EXPECT_EQ(alerts().history().back().buttons, (std::vector<std::string>{"Log In to GPG", "Not Now"}));
  ASSERT_TRUE(alerts().pressButton(2));
  f.frames(2);
  EXPECT_FALSE(m->loggedIn);
  EXPECT_EQ(played(), (std::vector<std::string>{"twotones1", "hollow", "click"}));
}

TEST_F(GameLinkTest, TheOfflineAlertsSignInButtonAsksTheServiceAndIgnoresTheAnswer) {
  auto m = make();
  m->offlineAlert();
  EXPECT_EQ(alerts().history().back().title, "Games Service Offline");
  ASSERT_TRUE(alerts().pressButton(1));
  f.frames(2);
  EXPECT_TRUE(client.signIns().empty());
  m->offlineAlert();
  ASSERT_TRUE(alerts().pressButton(2));
  f.frames(3);
  ASSERT_EQ(client.signIns().size(), 1u);
  EXPECT_TRUE(client.signIns()[0].userInitiated);
  // The service accepts this sign-in, but the alert does not act on the answer, so the link's own
  // state stays signed out.
  EXPECT_FALSE(m->loggedIn);
  EXPECT_EQ(played(), (std::vector<std::string>{"click", "click"}));
}

// ---------------------------------------------------------------- lifetime

TEST_F(GameLinkTest, ALinkGoneWithAnswersAndTimersPendingHearsNothing) {
  auto m = make();
  f.ctx().http.setConnectionAvailable(false);
  client.setSignInDelay(100);
  client.failSignIns(1);
  m->setUpDelayedLogin();
  f.advance(20000);  // the first try is under way
  m->attemptUserInitiatedLogin();
  m->checkInternetAccessible();
  m->alertAfterGoogleButtonClick();
  // At this point a silent try, the player's request, a probe and an open alert can all still call
  // back. Destroying the link must cut off each of them.
  m.reset();
  alerts().pressButton(1);
  f.advance(60000);  // ASan: nothing reaches the freed link
  // The two requests are the silent try and the player's own. A third would mean that the alert's
  // button or the 15 s retry still acted after the link was gone.
  EXPECT_EQ(client.signIns().size(), 2u);
}

}  // namespace
