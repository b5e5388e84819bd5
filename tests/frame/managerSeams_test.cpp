// The managers that start-up makes before their own features are in: what they answer now.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frame/constantsHolder.h"
#include "frame/notificationMgr.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "frame/syncMgr.h"
#include "platform/io/files.h"
#include "platform/system/log.h"
#include "support/app_fixture.h"

namespace {

using plat::PlatformKind;

using qptest::device;

// ---------------------------------------------------------------- cloud sync

struct Screen : qp::SyncActiveScreen {
  void refreshFromGoogleSync() override { ++refreshes; }
  // The sync manager holds a plain pointer to the screen and this watch with it. When the screen
  // is destroyed its token goes too, and the manager can then report no active screen.
  plat::Watch watch() const override { return life.watch(); }
  int refreshes = 0;
  plat::LifeToken life;
};

// Runs each case on Android and Kindle, where the sync manager finds no cloud store to work with.
// The link it is given counts what is asked of it: progressReads shows whether the local figures
// were read, and adoptions whether another device's progress was taken over. Tests without a link
// pass an empty one, whose callbacks are unset.
class CloudSync : public ::testing::TestWithParam<PlatformKind> {
 protected:
  CloudSync() : f(device(GetParam())) {}
  std::unique_ptr<qp::SyncMgr> make(qp::SyncContentLink link = {}) {
    return std::make_unique<qp::SyncMgr>(f.ctx(), f.prefs(), f.saves(), f.constants(), std::move(link));
  }
  qp::SyncContentLink link() {
    qp::SyncContentLink l;
    l.progress = [this] {
      ++progressReads;
      return std::array<int, 4>{12, 40, 400, 15};
    };
    l.skippedPuzzles = [] { return std::vector<int>{3, 7}; };
    l.syncFromOtherDevice = [this](int, int, int, const std::string&) { ++adoptions; };
    return l;
  }
  qptest::AppFixture f;
  int progressReads = 0, adoptions = 0;
};

TEST_P(CloudSync, WithoutACloudStoreEveryOperationGivesTheInertResult) {
  // A store another device filled: nothing may read it or change it.
  plat::CloudStore other(f.docFile("cloud"), true);
  // The stored 90 and 120 are well ahead of this device's 12 and 15, so a manager that did read
  // the store would see another device further along and could adopt its progress. The checks
  // below would then fail.
  ASSERT_TRUE(other.setNumber("completedlevels", 90));
  ASSERT_TRUE(other.setNumber("alltimepuzzles", 120));
  const auto before = plat::io::readText(other.filePath());

  auto sync = make(link());
  EXPECT_FALSE(sync->active);
  EXPECT_EQ(progressReads, 0);  // initialize did nothing
  EXPECT_FALSE(sync->otherDeviceAheadOfThis(12));
  EXPECT_EQ(sync->getStoredLevelInCloud(), std::nullopt);
  sync->newPrefFromLocalPrefObject("soundEnabled");
  sync->setCloudCoins();
  sync->setCloudSkippedList();
  sync->afterPuzzleCompleteSync();
  sync->syncThisDeviceToOtherFurtherAlong();
  sync->deleteAllCloudInfo();
  sync->initialize();
  EXPECT_EQ(adoptions, 0);
  EXPECT_EQ(sync->cloudCompletedLevels, std::nullopt);
  EXPECT_EQ(sync->cloudAllTimePuzzles, std::nullopt);
  // Comparing the whole file catches any write or deletion by the calls above, including one that
  // no return value reveals.
  EXPECT_EQ(plat::io::readText(other.filePath()), before);
}

TEST_P(CloudSync, RegistersTheActiveScreenUntilItGoesOrIsCleared) {
  auto sync = make();
  auto screen = std::make_unique<Screen>();
  sync->setActiveScreenObject(screen.get());
  EXPECT_EQ(sync->activeScreenObject(), screen.get());
  sync->setActiveScreenObject(nullptr);
  EXPECT_EQ(sync->activeScreenObject(), nullptr);

  sync->setActiveScreenObject(screen.get());
  // The screen is destroyed while it is still registered. The manager must notice this by itself
  // and not return a pointer to a dead object.
  screen.reset();
  EXPECT_EQ(sync->activeScreenObject(), nullptr);
}

TEST_P(CloudSync, TheLocalSnapshotHoldsTheFiguresAndTheSyncedPreferences) {
  ASSERT_TRUE(f.prefs().setPref("soundEnabled", false));
  ASSERT_TRUE(f.prefs().setPref("lastPlayedPuzzleType", "rh"));
  auto sync = make(link());
  const qp::SyncSnapshot snap = sync->returnLocalSnapshotArray();

  // The 18 entries are the 14 synced preferences and four figures: completed levels, coins,
  // all-time puzzles and the skip list.
  EXPECT_EQ(snap.size(), 18u);
  EXPECT_EQ(snap.at("completedlevels"), qp::Value(12));
  EXPECT_EQ(snap.at("coinsquantity"), qp::Value(40));
  EXPECT_EQ(snap.at("alltimepuzzles"), qp::Value(15));
  EXPECT_EQ(snap.at("skippedpuzzles"), qp::Value("3,7"));
  // Stored texts, not booleans; keys lower-cased.
  EXPECT_EQ(snap.at("soundenabled"), qp::Value("false"));
  EXPECT_EQ(snap.at("lastplayedpuzzletype"), qp::Value("rh"));
  EXPECT_EQ(snap.at("rategameatgameend"), qp::Value("19"));
  EXPECT_EQ(snap.at("streakstring"), qp::Value(""));
  for (const auto& key : f.prefs().syncArray) EXPECT_TRUE(snap.count(qp::SyncMgr::cloudKeyOf(key))) << key;
  // The third figure, 400, is not an entry of its own here; the manager keeps it as
  // localMaxLevels.
  EXPECT_EQ(sync->localMaxLevels, 400);
}

TEST_P(CloudSync, WithoutTheContentLinkTheFiguresAreZeroAndTheSkipListEmpty) {
  auto sync = make();
  const qp::SyncSnapshot snap = sync->returnLocalSnapshotArray();
  EXPECT_EQ(snap.at("completedlevels"), qp::Value(0));
  EXPECT_EQ(snap.at("skippedpuzzles"), qp::Value(""));
}

TEST_P(CloudSync, TheGameServiceSignInActivatesAndReadsOnlyTheLocalFigures) {
  auto sync = make(link());
  sync->googlePlayNowLoggedIn();
  EXPECT_TRUE(sync->active);
  // Construction reads no figures on these platforms, so the single read belongs to the sign-in.
  EXPECT_EQ(progressReads, 1);
  EXPECT_EQ(sync->completedLevels, 12);
  EXPECT_EQ(sync->coinsQuantity, 40);
  EXPECT_EQ(sync->allTimePuzzles, 15);
  EXPECT_EQ(sync->skippedPuzzles, "3,7");
  // Being active through the game service must not start writing to the cloud store.
  EXPECT_TRUE(f.ctx().cloud.keys().empty());
}

// The last argument names each run after its platform, so a failure shows which device it happened
// on.
INSTANTIATE_TEST_SUITE_P(AndroidAndKindle, CloudSync,
                         ::testing::Values(PlatformKind::Android, PlatformKind::Kindle),
                         [](const auto& info) { return std::string(plat::platformKindName(info.param)); });

TEST(CloudSyncApple, IsActiveOnAppleAndKeepsTheSyncList) {
  qptest::AppFixture f(device(PlatformKind::Apple));
  qp::SyncMgr sync(f.ctx(), f.prefs(), f.saves(), f.constants());
  EXPECT_TRUE(sync.active);
  EXPECT_EQ(sync.prefSync, f.prefs().syncArray);
  EXPECT_EQ(sync.prefSync.size(), 14u);
}

// ---------------------------------------------------------------- notifications

std::optional<plat::NotificationEvent> launchedFrom(const std::string& id) {
  plat::NotificationEvent e;
  e.id = id;
  e.applicationState = "inactive";
  e.data = {{"id", id}, {"title", "Welcome Back!"}, {"body", "b"}};
  return e;
}

TEST(Notifications, CreationClearsAPendingBadgeOnAnAppleDeviceOnly) {
  struct Case {
    PlatformKind kind;
    bool simulator;
    // Only a real Apple device takes the pending 3 as its opening number and clears the badge; the
    // other rows report 0 and leave the 3 standing.
    int opening, badgeAfter;
  } cases[] = {
      {PlatformKind::Apple, false, 3, 0},
      {PlatformKind::Apple, true, 0, 3},
      {PlatformKind::Android, false, 0, 3},
      {PlatformKind::Kindle, false, 0, 3},
  };
  for (const auto& c : cases) {
    qptest::AppFixture f(device(c.kind, "14.2", c.simulator));
    f.ctx().notifications.setBadge(3);
    qp::NotificationMgr mgr(std::nullopt, f.ctx(), f.constants(), f.prefs());
    SCOPED_TRACE(std::string(plat::platformKindName(c.kind)) + (c.simulator ? " simulator" : ""));
    EXPECT_EQ(mgr.openingBadgeNumber, c.opening);
    EXPECT_EQ(mgr.currentBadgeNumber, 0);
    EXPECT_EQ(f.ctx().notifications.badge(), c.badgeAfter);

    f.ctx().notifications.setBadge(5);
    mgr.zeroBadgeNumber();
    // A badgeAfter of 0 marks the row in which the manager acts on the badge. There the new 5 is
    // cleared too, and in the other rows the call leaves it alone.
    EXPECT_EQ(f.ctx().notifications.badge(), c.badgeAfter == 0 ? 0 : 5);
  }
}

TEST(Notifications, CheckLaunchArgsTakesTheLaunchNotificationFirstThenTheNewPuzzles) {
  qptest::AppFixture f;
  // Both notices are waiting before the first check. Each call handles at most one, so the launch
  // reminder is used up first and the 25 new puzzles stay for the second call.
  f.constants().newPuzzlesThisSession = 25;
  qp::NotificationMgr mgr(launchedFrom("inactive10days"), f.ctx(), f.constants(), f.prefs());
  ASSERT_TRUE(mgr.launchArgs);
  EXPECT_EQ(mgr.launchArgs->id, "inactive10days");

  mgr.checkLaunchArgs();
  EXPECT_FALSE(mgr.launchArgs);
  EXPECT_EQ(f.constants().newPuzzlesThisSession, 25);  // waits for the next landing

  mgr.checkLaunchArgs();
  EXPECT_EQ(f.constants().newPuzzlesThisSession, 0);
  mgr.checkLaunchArgs();  // nothing left
  EXPECT_EQ(f.constants().newPuzzlesThisSession, 0);
}

TEST(Notifications, ANotificationArrivingWhileRunningCountsTheAppleBadgeDown) {
  for (auto kind : {PlatformKind::Apple, PlatformKind::Android}) {
    qptest::AppFixture f(device(kind, "14.2"));
    f.plat().runtime.calendar().setFixed(1'600'000'000);
    qp::NotificationMgr mgr(std::nullopt, f.ctx(), f.constants(), f.prefs());
    f.ctx().notifications.setBadge(2);
    f.ctx().notifications.schedule(0, "now", 0, "", {{"id", "levelattained"}});
    // The service looks for due notifications once a second, so 1100 ms make sure that one check
    // runs. On Apple the badge then goes from 2 to 1.
    f.advance(1100);
    EXPECT_EQ(f.ctx().notifications.badge(), kind == PlatformKind::Apple ? 1 : 2)
        << plat::platformKindName(kind);
  }
}

TEST(Notifications, AManagerGoneHearsNothing) {
  qptest::AppFixture f(device(PlatformKind::Apple, "14.2"));
  f.plat().runtime.calendar().setFixed(1'600'000'000);
  {
    qp::NotificationMgr mgr(std::nullopt, f.ctx(), f.constants(), f.prefs());
    EXPECT_EQ(mgr.notesFileName(), "ridavorerad_notes.txt");
  }
  // The badge is set after the manager is gone. If its listener were still registered, the arrival
  // would lower the 2 to 1.
  f.ctx().notifications.setBadge(2);
  f.ctx().notifications.schedule(0, "now", 0, "", {{"id", "levelattained"}});
  f.advance(1100);
  EXPECT_EQ(f.ctx().notifications.badge(), 2);
}

}  // namespace
