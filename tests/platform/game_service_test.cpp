// The stand-in game-service client: sign-in answers on the loop as configured, the player, and
// the open / write / save cycle of named snapshots kept in a JSON file.
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/runtime/runtime.h"
#include "platform/services/game_service.h"
#include "support/harness.h"

namespace {

using plat::GameService;
using plat::GameServiceEvent;

// Each test gets its own loop, an empty temporary folder and one client over both. A call only
// queues its answer, so a test asks, steps the loop and then looks at `answers`. Entries left from
// an earlier cycle would shift the indexes, which is why the tests clear the list in between.
class GameServiceTest : public ::testing::Test {
 protected:
  GameServiceTest() : svc(rt, dir.path()) {}

  // Collects every answer; the listener lives as long as the test.
  plat::GameServiceListener collect() {
    return [this](const GameServiceEvent& e) { answers.push_back(e); };
  }
  // One frame is enough as long as no sign-in delay has been set. A failed ASSERT in here leaves
  // only this helper, not the calling test.
  void signIn() {
    svc.login(true, collect());
    rt.stepFrames(1);
    ASSERT_TRUE(svc.isAuthenticated());
    // Drops the sign-in's own answer, so the first call a test makes lands in answers[0].
    answers.clear();
  }
  // Opens, writes and saves one snapshot; the answers of the cycle are left in `answers`.
  void saveOne(const std::string& name, const std::string& contents, const std::string& description = "d",
               std::int64_t progress = 1) {
    // The client must be signed in and `answers` empty on entry. With true the open also succeeds
    // for a name that was never saved; with false that case answers kErrorSnapshotNotFound.
    svc.openSnapshot(name, true, collect());
    rt.stepFrames(1);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_FALSE(answers[0].isError) << answers[0].errorMessage;
    // The id from the open answer is the handle for the write and the save. The write reports
    // through its return value, so only the open and the save add to `answers`, giving 1 and then
    // 2.
    const auto id = answers[0].snapshotId;
    ASSERT_TRUE(svc.writeSnapshot(id, contents));
    svc.saveSnapshot(id, description, progress, 3600000, collect());
    rt.stepFrames(1);
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_FALSE(answers[1].isError) << answers[1].errorMessage;
  }

  // The order of these members matters: svc is built from rt and dir, and destruction runs in
  // reverse, so the client goes before the loop and the folder it was given.
  plat::Runtime rt;
  qptest::TempDir dir;
  GameService svc;
  std::vector<GameServiceEvent> answers;
};

TEST_F(GameServiceTest, SignInsFailAsConfiguredThenSucceedAndAnswerOnTheLoopAfterTheDelay) {
  // Each sign-in uses up one configured failure: i = 0 and i = 1 fail with "nope", and i = 2 goes
  // through.
  svc.failSignIns(2, "nope");
  svc.setSignInDelay(500);
  for (int i = 0; i < 3; ++i) {
    const double askedAt = rt.now();
    svc.login(i == 2, collect());
    EXPECT_EQ(answers.size(), size_t(i)) << "answered inside the call";
    // 480 ms is short of the 500 ms delay and 480 + 40 = 520 is past it, so the answer has to fall
    // between the two checks without being tied to an exact frame.
    rt.advance(480);
    EXPECT_EQ(answers.size(), size_t(i)) << "answered before the delay";
    rt.advance(40);
    ASSERT_EQ(answers.size(), size_t(i + 1));
    // The log keeps the moment login was called, not the moment it was answered.
    EXPECT_EQ(svc.signIns()[size_t(i)].at, askedAt);
  }
  EXPECT_TRUE(answers[0].isError);
  EXPECT_EQ(answers[0].errorMessage, "nope");
  EXPECT_EQ(answers[0].errorCode, GameService::kErrorInternal);
  EXPECT_TRUE(answers[1].isError);
  EXPECT_FALSE(answers[2].isError);
  EXPECT_EQ(answers[2].phase, "logged in");
  EXPECT_TRUE(svc.isAuthenticated());
  EXPECT_TRUE(svc.isConnected());

  // Failed attempts are logged as well. The flag is the one passed in, and i == 2 holds only for
  // the last call.
  ASSERT_EQ(svc.signIns().size(), 3u);
  EXPECT_FALSE(svc.signIns()[0].userInitiated);
  EXPECT_FALSE(svc.signIns()[0].succeeded);
  EXPECT_TRUE(svc.signIns()[2].userInitiated);
  EXPECT_TRUE(svc.signIns()[2].succeeded);
}

TEST_F(GameServiceTest, TheClientIsSignedInOnlyOnceTheAnswerComes) {
  svc.setSignInDelay(1000);
  svc.login(false, {});  // nobody listens: the sign-in still completes
  rt.advance(500);
  EXPECT_FALSE(svc.isAuthenticated());
  rt.advance(520);
  EXPECT_TRUE(svc.isAuthenticated());
  // Signing out takes effect inside the call; no frame is needed, unlike for signing in.
  svc.logout();
  EXPECT_FALSE(svc.isAuthenticated());
  EXPECT_FALSE(svc.isConnected());
}

TEST_F(GameServiceTest, AnUnreachableServiceFailsSignInAndSnapshotsWithANetworkError) {
  signIn();
  svc.setReachable(false);
  // Losing the service does not sign the player out. Being connected takes both a sign-in and a
  // reachable service.
  EXPECT_TRUE(svc.isAuthenticated());
  EXPECT_FALSE(svc.isConnected());
  svc.openSnapshot("s", true, collect());
  svc.deleteSnapshot("s", collect());
  svc.loadPlayer(collect());
  // The sign-out gives no answer of its own, and it must not turn the three waiting answers into
  // kErrorSignInRequired: all four report the network error.
  svc.logout();
  svc.login(true, collect());
  rt.stepFrames(1);
  ASSERT_EQ(answers.size(), 4u);
  for (const auto& e : answers) {
    EXPECT_TRUE(e.isError) << e.name;
    EXPECT_EQ(e.errorCode, GameService::kErrorNetwork) << e.name;
  }
  EXPECT_FALSE(svc.isAuthenticated());
  EXPECT_FALSE(svc.signIns().back().succeeded);
}

TEST_F(GameServiceTest, SignedOutEveryCallButSignInIsRefused) {
  svc.loadPlayer(collect());
  svc.openSnapshot("s", true, collect());
  svc.deleteSnapshot("s", collect());
  rt.stepFrames(1);
  ASSERT_EQ(answers.size(), 3u);
  for (const auto& e : answers) EXPECT_EQ(e.errorCode, GameService::kErrorSignInRequired) << e.name;
  // Refusals come through the listener too, in the order of the calls, so the names can be checked
  // by index.
  EXPECT_EQ(answers[0].name, "players");
  EXPECT_EQ(answers[1].name, "open");
  EXPECT_EQ(answers[2].name, "delete");
}

TEST_F(GameServiceTest, LoadsTheConfiguredPlayer) {
  svc.setPlayer({"g-42", "Ada", "Wordsmith"});
  signIn();
  svc.loadPlayer(collect());
  EXPECT_TRUE(answers.empty());
  rt.stepFrames(1);
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_EQ(answers[0].players.size(), 1u);
  EXPECT_EQ(answers[0].players[0], (plat::GamePlayer{"g-42", "Ada", "Wordsmith"}));
}

TEST_F(GameServiceTest, SavedSnapshotsAreKeptInTheFileAndReadBackByAnotherClient) {
  signIn();
  svc.openSnapshot("progress", false, collect());
  rt.stepFrames(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].errorCode, GameService::kErrorSnapshotNotFound);
  // saveOne counts the answers from zero.
  answers.clear();

  saveOne("progress", R"({"completedlevels":12})", "Latest", 15);
  EXPECT_EQ(svc.openSnapshots(), 0u);  // a save closes the snapshot
  auto stored = svc.stored("progress");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->contents, R"({"completedlevels":12})");
  EXPECT_EQ(stored->description, "Latest");
  EXPECT_EQ(stored->progress, 15);
  EXPECT_EQ(stored->playedTimeMs, 3600000);

  // Another run of the program on the same folder.
  GameService again(rt, dir.path());
  // The second client signs in for itself, since an open on a signed-out client is refused.
  again.login(false, {});
  rt.stepFrames(1);
  answers.clear();
  again.openSnapshot("progress", false, collect());
  rt.stepFrames(1);
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_FALSE(answers[0].isError);
  // This client never wrote the text, so it has to come from the file the first one saved.
  EXPECT_EQ(again.readSnapshot(answers[0].snapshotId), R"({"completedlevels":12})");
}

TEST_F(GameServiceTest, AWrittenSnapshotIsOnlyKeptOnceSaved) {
  signIn();
  saveOne("p", "one");
  answers.clear();
  svc.openSnapshot("p", false, collect());
  rt.stepFrames(1);
  const auto id = answers.at(0).snapshotId;
  ASSERT_TRUE(svc.writeSnapshot(id, "two"));
  // The handle shows its pending text while stored() keeps giving the last saved one, here "two"
  // against "one".
  EXPECT_EQ(svc.readSnapshot(id), "two");
  EXPECT_EQ(svc.stored("p")->contents, "one");
  // Discarding returns true for an open snapshot and ends its id, so the write that follows
  // returns false and changes nothing.
  EXPECT_TRUE(svc.discardSnapshot(id));
  EXPECT_FALSE(svc.writeSnapshot(id, "three"));
  EXPECT_EQ(svc.stored("p")->contents, "one");
}

TEST_F(GameServiceTest, SigningOutClosesOpenSnapshots) {
  signIn();
  svc.openSnapshot("p", true, collect());
  rt.stepFrames(1);
  const auto id = answers.at(0).snapshotId;
  svc.logout();
  // The handle is gone as soon as logout returns, and reading it gives no value rather than an
  // empty text.
  EXPECT_EQ(svc.readSnapshot(id), std::nullopt);
  // A save with a dead id is still answered, with an error. It comes second, after the answer to
  // the open.
  svc.saveSnapshot(id, "d", 0, 0, collect());
  rt.stepFrames(1);
  EXPECT_EQ(answers.at(1).errorCode, GameService::kErrorSnapshotNotOpen);
  EXPECT_FALSE(svc.stored("p"));
}

TEST_F(GameServiceTest, DeleteRemovesOnlyThatSnapshot) {
  signIn();
  saveOne("a", "A");
  answers.clear();
  saveOne("b", "B");
  answers.clear();
  svc.deleteSnapshot("a", collect());
  // Both deletes are asked before the loop runs and are carried out in order: the first finds "a",
  // the second no longer does.
  svc.deleteSnapshot("a", collect());
  rt.stepFrames(1);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[0].isError);
  EXPECT_EQ(answers[1].errorCode, GameService::kErrorSnapshotNotFound);
  EXPECT_FALSE(svc.stored("a"));
  EXPECT_EQ(svc.stored("b")->contents, "B");
}

TEST_F(GameServiceTest, ACorruptFileHoldsNoSnapshotAndTheNextSaveRepairsIt) {
  // In turn: a document cut off half way, an array instead of an object, a number instead of the
  // map of snapshots, bytes that are not JSON, and a record whose contents are a number. Each has
  // to count as holding no snapshot.
  for (const char* bad : {"{\"snapshots\": [1, 2", "[]", "{\"snapshots\": 7}", "\x01\xff garbage",
                          "{\"snapshots\": {\"p\": {\"contents\": 5}}}"}) {
    SCOPED_TRACE(bad);
    {
      // The stream closes at the end of this block, so the bytes are in the file before the client
      // looks at it.
      std::ofstream out(svc.filePath(), std::ios::binary | std::ios::trunc);
      out << bad;
    }
    signIn();
    // From the second round on, the same client has just saved "fresh" under this name. Finding
    // nothing now shows that the file is read again rather than a copy in memory.
    EXPECT_FALSE(svc.stored("p"));
    svc.openSnapshot("p", false, collect());
    rt.stepFrames(1);
    EXPECT_EQ(answers.at(0).errorCode, GameService::kErrorSnapshotNotFound);
    answers.clear();
    saveOne("p", "fresh");
    answers.clear();
    EXPECT_EQ(svc.stored("p")->contents, "fresh");
    auto text = plat::io::readText(svc.filePath());
    ASSERT_TRUE(text);
    EXPECT_TRUE(plat::json::parse(*text));
  }
}

TEST_F(GameServiceTest, NoAnswerReachesADeadOwnerOrOutlivesTheClient) {
  int heard = 0;
  {
    // The token dies at the end of this block, before the loop runs, so its watch is already dead
    // when the answer falls due.
    plat::LifeToken owner;
    svc.login(
        true, [&](const GameServiceEvent&) { ++heard; }, owner.watch());
  }
  rt.stepFrames(1);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(svc.isAuthenticated());  // the sign-in itself went through

  auto gone = std::make_unique<GameService>(rt, dir.path());
  gone->setSignInDelay(100);
  gone->login(true, [&](const GameServiceEvent&) { ++heard; });
  gone->loadPlayer([&](const GameServiceEvent&) { ++heard; });
  // The client goes while a sign-in waits out its 100 ms and a player request is pending. The loop
  // lives on and runs 200 ms, long enough for both answers to have come.
  gone.reset();
  rt.advance(200);
  EXPECT_EQ(heard, 0);
}

TEST(GameServiceNoFolder, KeepsNoSnapshot) {
  plat::Runtime rt;
  // With an empty folder name there is nowhere to keep the file, so even an open that may create
  // the snapshot ends in an error answer.
  GameService svc(rt, "");
  svc.login(true, {});
  rt.stepFrames(1);
  std::vector<GameServiceEvent> answers;
  svc.openSnapshot("p", true, [&](const GameServiceEvent& e) { answers.push_back(e); });
  rt.stepFrames(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].isError);
  EXPECT_FALSE(svc.stored("p"));
}

}  // namespace
