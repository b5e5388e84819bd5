// The managers that start-up makes before their own features are in: what they answer now.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ads/adMgr.h"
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
using qp::AdOrder;

qptest::AppFixture::Options device(PlatformKind kind, std::string osVersion = "11", bool simulator = false) {
  qptest::AppFixture::Options o;
  o.device.platform = kind;
  o.device.osVersion = std::move(osVersion);
  o.device.simulator = simulator;
  return o;
}

// ---------------------------------------------------------------- cloud sync

struct Screen : qp::SyncActiveScreen {
  void refreshFromGoogleSync() override { ++refreshes; }
  plat::Watch watch() const override { return life.watch(); }
  int refreshes = 0;
  plat::LifeToken life;
};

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
  screen.reset();
  EXPECT_EQ(sync->activeScreenObject(), nullptr);
}

TEST_P(CloudSync, TheLocalSnapshotHoldsTheFiguresAndTheSyncedPreferences) {
  ASSERT_TRUE(f.prefs().setPref("soundEnabled", false));
  ASSERT_TRUE(f.prefs().setPref("lastPlayedPuzzleType", "rh"));
  auto sync = make(link());
  const qp::SyncSnapshot snap = sync->returnLocalSnapshotArray();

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
  EXPECT_EQ(progressReads, 1);
  EXPECT_EQ(sync->completedLevels, 12);
  EXPECT_EQ(sync->coinsQuantity, 40);
  EXPECT_EQ(sync->allTimePuzzles, 15);
  EXPECT_EQ(sync->skippedPuzzles, "3,7");
  EXPECT_TRUE(f.ctx().cloud.keys().empty());
}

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
    EXPECT_EQ(f.ctx().notifications.badge(), c.badgeAfter == 0 ? 0 : 5);
  }
}

TEST(Notifications, CheckLaunchArgsTakesTheLaunchNotificationFirstThenTheNewPuzzles) {
  qptest::AppFixture f;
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
  f.ctx().notifications.setBadge(2);
  f.ctx().notifications.schedule(0, "now", 0, "", {{"id", "levelattained"}});
  f.advance(1100);
  EXPECT_EQ(f.ctx().notifications.badge(), 2);
}

// ---------------------------------------------------------------- ad order

struct OrderCase {
  const char* name;
  PlatformKind kind;
  const char* os;
  const char* text;
  AdOrder banner, interstitial, video;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class AdOrderParse : public ::testing::TestWithParam<OrderCase> {};

TEST_P(AdOrderParse, KeepsTheCodesValidOnTheDevice) {
  const auto& c = GetParam();
  qptest::AppFixture f(device(c.kind, c.os));
  ASSERT_TRUE(f.prefs().setPref("bannerAdOrder", c.text));
  qp::AdMgr ads(f.ctx(), f.prefs(), f.constants());
  EXPECT_EQ(ads.bannerOrder, c.banner);
  EXPECT_EQ(ads.interstitialOrder, c.interstitial);
  EXPECT_EQ(ads.videoOrder, c.video);
  for (const char* style : {"banner", "interstitial", "video"}) EXPECT_EQ(ads.positionOf(style), 1) << style;
}

const AdOrder kNone{"none"};
const OrderCase kOrderCases[] = {
    {"Default", PlatformKind::Android, "11", "none,none,none", {"none", "none", "none"}, kNone, kNone},
    {"AndroidDropsKop",
     PlatformKind::Android,
     "11",
     "admobbanner,kop,qxo",
     {"admobbanner", "qxo"},
     kNone,
     kNone},
    {"KindleHasNoAdMob", PlatformKind::Kindle, "11", "admobbanner,kop,qxo", {"qxo"}, kNone, kNone},
    {"KopAloneIsNone", PlatformKind::Android, "11", "kop", kNone, kNone, kNone},
    {"LeadingNoneStaysUnchecked",
     PlatformKind::Android,
     "11",
     "qxo\nnone,kop\nnone,vungle",
     {"qxo"},
     {"none", "kop"},
     {"none", "vungle"}},
    {"RepeatsStay", PlatformKind::Android, "11", "vv,junk,vv,hzm", {"vv", "vv", "hzm"}, kNone, kNone},
    {"CarriageReturnSpoilsTheLastCode",
     PlatformKind::Android,
     "11",
     "qxo,admobbanner\r\nalinterstitial\r\nalvideo",
     {"qxo"},
     kNone,
     {"alvideo"}},
    {"MissingLinesAreNone", PlatformKind::Android, "11", "rivu", {"rivu"}, kNone, kNone},
    {"EmptyLineIsNone",
     PlatformKind::Android,
     "11",
     "qxo\n\nalvideo,cboostvideo",
     {"qxo"},
     kNone,
     {"alvideo", "cboostvideo"}},
    {"FurtherLinesIgnored",
     PlatformKind::Android,
     "11",
     "vv\nalinterstitial\nalvideo\nqxo",
     {"vv"},
     {"alinterstitial"},
     {"alvideo"}},
    {"AndroidFivePointOneHasNoAdColony",
     PlatformKind::Android,
     "5.1",
     "none\nadcinterstitial,alinterstitial\nadcvideo",
     kNone,
     {"alinterstitial"},
     kNone},
    {"AndroidFivePointOnePointOneHasAdColony",
     PlatformKind::Android,
     "5.1.1",
     "none\nadcinterstitial,alinterstitial\nadcvideo",
     kNone,
     {"adcinterstitial", "alinterstitial"},
     {"adcvideo"}},
    {"AndroidHasIronSourceNotFacebook",
     PlatformKind::Android,
     "11",
     "isbanner,fbbanner\nisinterstitial\nfbvideo",
     {"isbanner"},
     {"isinterstitial"},
     kNone},
    {"AppleOldHasNoIronSource",
     PlatformKind::Apple,
     "9.3.5",
     "isbanner,admobbanner\nadcinterstitial",
     {"admobbanner"},
     kNone,
     kNone},
    {"AppleNewHasIronSource",
     PlatformKind::Apple,
     "10.3.1",
     "isbanner,admobbanner",
     {"isbanner", "admobbanner"},
     kNone,
     kNone},
    {"KindleHasFacebookAndAdColony",
     PlatformKind::Kindle,
     "5.1.1",
     "fbbanner,isbanner\nfbinterstitial\nadcvideo",
     {"fbbanner"},
     {"fbinterstitial"},
     {"adcvideo"}},
    {"OldKindleShowsNoInterstitialsOrVideos",
     PlatformKind::Kindle,
     "4.1",
     "qxo\nalinterstitial\nalvideo",
     {"qxo"},
     kNone,
     kNone},
};

INSTANTIATE_TEST_SUITE_P(Cases, AdOrderParse, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdOrder, TheSimulatorPassesEveryVersionTest) {
  qptest::AppFixture f(device(PlatformKind::Android, "4.0", true));
  ASSERT_TRUE(f.prefs().setPref("bannerAdOrder", "none\nadcinterstitial"));
  qp::AdMgr ads(f.ctx(), f.prefs(), f.constants());
  EXPECT_TRUE(ads.OSVersionOverThis(99));
  EXPECT_EQ(ads.interstitialOrder, AdOrder{"adcinterstitial"});
}

TEST(AdOrder, OsVersionTextsAsNumbers) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"9.3.5", 9.3}, {"10.3.1", 10.3}, {"5.1", 5},  {"8.1", 8}, {"10", 10},
               {"5.1.1", 5.1}, {"6.0", 6},       {"abc", 10}, {"", 10},   {"x.1.2", 10}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(qp::AdMgr::osVersionValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(AdOrder, ReadsTheConsent) {
  for (bool consent : {true, false}) {
    qptest::AppFixture f;
    ASSERT_TRUE(f.prefs().setPref("hasUserConsent", consent));
    qp::AdMgr ads(f.ctx(), f.prefs(), f.constants());
    EXPECT_EQ(ads.hasUserConsent, consent);
  }
}

TEST(AdOrder, TheActiveCodeNamesTheLastNetworkTheOrdersStart) {
  struct Case {
    const char* text;
    bool online;
    const char* active;
  } cases[] = {
      {"none,none,none", true, "none"},
      {"qxo\nalinterstitial", true, "alinterstitial"},
      {"qxo\nalinterstitial\nalvideo", true, "alvideo"},
      {"none\nadcinterstitial\nadcvideo", true, "adcinterstitial"},
      {"none\nnone\nadcvideo", true, "adcvideo"},
      {"none\nnone,vungle", true, "vungle"},
      {"admobbanner\nalinterstitial", true, "admobinterstitial"},
      {"none\nalinterstitial,cboostinterstitial", true, "cboostinterstitial"},
      {"none\nalinterstitial,cboostinterstitial", false, "alinterstitial"},
      {"isbanner\nnone\nnone", true, "none"},
      // A code counts only in the order of its own style.
      {"alinterstitial\nnone\nnone", true, "none"},
  };
  for (const auto& c : cases) {
    qptest::AppFixture f;
    f.ctx().http.setConnectionAvailable(c.online);
    ASSERT_TRUE(f.prefs().setPref("bannerAdOrder", c.text));
    qp::AdMgr ads(f.ctx(), f.prefs(), f.constants());
    EXPECT_EQ(ads.activeNetwork, c.active) << c.text << (c.online ? "" : " offline");
    EXPECT_TRUE(ads.initedNetworks.empty());  // no network client is started yet
  }
}

class AdRotation : public ::testing::Test {
 protected:
  std::unique_ptr<qp::AdMgr> make(const char* order) {
    EXPECT_TRUE(f.prefs().setPref("bannerAdOrder", order));
    return std::make_unique<qp::AdMgr>(f.ctx(), f.prefs(), f.constants());
  }
  std::vector<std::string> serve(qp::AdMgr& ads, std::initializer_list<const char*> styles) {
    std::vector<std::string> out;
    for (const char* s : styles) {
      ads.showNextAd(s);
      out.push_back(ads.activeNetwork);
    }
    return out;
  }
  using Codes = std::vector<std::string>;
  qptest::AppFixture f;
};

TEST_F(AdRotation, TheStyleShownLastMovesOnAtTheNextRequest) {
  auto ads = make("qxo,vv,hzm\nalinterstitial\nalvideo");
  EXPECT_EQ(serve(*ads, {"banner", "banner", "interstitial", "banner"}),
            (Codes{"qxo", "vv", "alinterstitial", "hzm"}));
  EXPECT_TRUE(ads->gameEndScreenShowing);
  EXPECT_EQ(ads->activeAdStyle, "banner");
}

TEST_F(AdRotation, PositionsWrapFromTheLastPlaceToTheFirst) {
  auto ads = make("qxo,vv\nalinterstitial,cboostinterstitial,alinterstitial");
  EXPECT_EQ(serve(*ads, {"banner", "banner", "banner", "banner"}), (Codes{"qxo", "vv", "qxo", "vv"}));
  EXPECT_EQ(serve(*ads, {"interstitial"}), Codes{"alinterstitial"});  // the banner moved on, not this
  EXPECT_EQ(ads->positionOf("banner"), 1);
  for (int i = 0; i < 3; ++i) ads->incrementOrderPosition("interstitial");
  EXPECT_EQ(ads->positionOf("interstitial"), 1);
}

TEST_F(AdRotation, AParseMidRunResetsPositionsButTheLastStyleStillMovesOn) {
  auto ads = make("qxo,vv,hzm");
  serve(*ads, {"banner", "banner"});
  ASSERT_TRUE(f.prefs().setPref("bannerAdOrder", "rivu,gnyr,pdn"));
  ads->getParseAdOrder();
  EXPECT_EQ(ads->positionOf("banner"), 1);
  EXPECT_EQ(serve(*ads, {"banner"}), Codes{"gnyr"});
}

TEST_F(AdRotation, AnUnknownStyleChangesNothing) {
  auto ads = make("qxo,vv");
  serve(*ads, {"banner"});
  plat::log::Capture log;
  ads->showNextAd("popup");
  ads->incrementOrderPosition("popup");
  EXPECT_TRUE(log.contains("PROBLEM"));
  EXPECT_EQ(ads->activeAdStyle, "banner");
  EXPECT_EQ(ads->activeNetwork, "qxo");
  EXPECT_EQ(ads->positionOf("banner"), 1);
}

TEST_F(AdRotation, NoRewardedVideoIsAvailableWithoutANetworkClient) {
  auto ads = make("qxo\nalinterstitial\nalvideo,admobvideo");
  EXPECT_FALSE(ads->checkRewardedVideoAvailable());
}

struct HostScreen : qp::AdParentScreen {
  explicit HostScreen(plat::Group* g) : group(g) {}
  plat::Group* adGroup() override { return group; }
  void refreshStatusDisplay() override {}
  plat::Watch watch() const override { return life.watch(); }
  plat::Group* group;
  plat::LifeToken life;
};

TEST_F(AdRotation, TheRegisteredScreenReadsAsGoneOnceItHasGone) {
  auto ads = make("qxo");
  auto screen = std::make_unique<HostScreen>(f.plat().stage.newGroup(nullptr));
  ads->setParentDisplayGroup(screen.get());
  EXPECT_EQ(ads->parentGroup(), screen.get());
  screen.reset();
  EXPECT_EQ(ads->parentGroup(), nullptr);
}

}  // namespace
