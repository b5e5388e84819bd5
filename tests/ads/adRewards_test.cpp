// Video coins on the virtual clock, the consolation of the give-up alert, the no-video alert, and
// the consent that every network is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_fixture.h"
#include "platform/input/input.h"

namespace {

class AdRewards : public ::testing::Test {
 protected:
  // A video watched through the stand-in: shown, its clip played to the end, rewarded.
  void watchVideo(qp::AdMgr& ads) {
    ads.showNextAd("video");
    // videoSeconds becomes milliseconds, and the extra 200 lands just past the clip's end: the
    // reward is pending by then, but its delay of about a second is still running.
    a.f.advance(double(a.client("applovin").timing().videoSeconds) * 1000 + 200);
  }
  adtest::AdFixture a;
  // Each test's manager is a local, so it is destroyed before this screen and before the fixture
  // whose members its service callbacks use.
  adtest::HostScreen screen;
};

TEST_F(AdRewards, AWatchedVideoPays25CoinsBeforeTheAlertAndRefreshesOnClose) {
  auto ads = a.make("qxo\nnone\nalvideo");
  ads->setParentDisplayGroup(&screen);
  watchVideo(*ads);
  EXPECT_EQ(ads->coinsPending, 25);
  EXPECT_EQ(a.balance, 100);
  a.f.advance(1000);
  EXPECT_EQ(a.balance, 125);
  EXPECT_EQ(ads->coinsPending, 0);
  EXPECT_EQ(a.cloudPushes, 1);
  ASSERT_NE(a.lastAlert(), nullptr);
  EXPECT_EQ(a.lastAlert()->title, "Thank You!");
  EXPECT_EQ(a.lastAlert()->message,
            "You just earned 25 Coins!\nYour new total will be 125 coins.\n(after you tap the OK "
            "button)\nCongratulations!\n\nThanks for playing my game!\n\n--    Tobrin    --");
  EXPECT_EQ(screen.refreshes, 0);  // the count on the screen changes when the alert closes
  ASSERT_TRUE(a.alerts().pressButton(1));
  a.f.advance(50);
  EXPECT_EQ(screen.refreshes, 1);
  EXPECT_EQ(a.sounds, (std::vector<std::string>{"gliphup1", "success2", "coinarrive1", "coinarrive2"}));
  EXPECT_EQ(ads->numErrors, 0);
}

TEST_F(AdRewards, TheGiveUpAlertPaysTenCoinsHoweverItIsClosed) {
  for (bool back : {false, true}) {
    // A fresh fixture per round puts the balance back to 100 and empties the alert history, so
    // both ways of closing are held to the same numbers.
    adtest::AdFixture fx;
    fx.noFillAnywhere();
    // Two different codes are needed here: with nothing to load, a single code ends at "none"
    // without an alert, while two keep handing over until the manager gives up.
    auto ads = fx.make("qxo\nnone\nalvideo,adcvideo");
    adtest::HostScreen host;
    ads->setParentDisplayGroup(&host);
    ads->showNextAd("video");
    fx.f.advance(1600);
    ASSERT_NE(fx.lastAlert(), nullptr);
    EXPECT_EQ(fx.lastAlert()->title, "Couldn't Load Video");
    EXPECT_EQ(fx.lastAlert()->buttons, std::vector<std::string>{"TAP - 10 Coins"});
    if (back) {
      fx.f.plat().input.key("back", "down");
      fx.f.plat().input.key("back", "up");
    } else {
      ASSERT_TRUE(fx.alerts().pressButton(1));
    }
    // 250 ms after the close the ten coins are still waiting; the next 100 ms carry the clock past
    // the 300 ms delay.
    fx.f.advance(250);
    EXPECT_EQ(fx.balance, 100) << back;
    fx.f.advance(100);
    EXPECT_EQ(fx.balance, 110) << back;
    EXPECT_EQ(host.refreshes, 1) << back;
    EXPECT_EQ(fx.alerts().history().size(), 1u) << back;  // no further alert
  }
}

// A reward that arrives while the consolation waits: both are paid, 35 in all, and the thank-you
// alert names the reward's 25.
TEST_F(AdRewards, APromiseDuringTheConsolationLosesNoCoins) {
  auto ads = a.make("qxo\nnone\nalvideo");
  ads->setParentDisplayGroup(&screen);
  ads->triggerCantLoadVideoAlert();
  ASSERT_TRUE(a.alerts().pressButton(1));
  a.f.advance(20);  // the consolation's 300 ms run
  // No ad was requested in this test, so the style that a video request would have left is set by
  // hand.
  ads->activeAdStyle = "video";
  ads->rewardedVideoCoinsAfterDelay();
  EXPECT_EQ(ads->coinsPending, 35);
  // Long enough for both timers: the 280 ms left of the consolation and the reward's own delay.
  a.f.advance(1100);
  EXPECT_EQ(a.balance, 135);
  EXPECT_EQ(ads->coinsPending, 0);
  int thanks = 0;
  for (const auto& r : a.alerts().history())
    if (r.title == "Thank You!") {
      ++thanks;
      EXPECT_NE(r.message.find("earned 25 Coins"), std::string::npos);
      // The total counts the consolation too: 100 + 10 + 25 = 135, although the message names only
      // the 25.
      EXPECT_NE(r.message.find("total will be 135"), std::string::npos);
    }
  EXPECT_EQ(thanks, 1);
}

TEST_F(AdRewards, TwoRewardsInOneSecondArePaidBoth) {
  auto ads = a.make("qxo\nnone\nalvideo");
  ads->rewardedVideoCoinsAfterDelay();
  // Half a second in, the first reward is still unpaid when the second arrives, so the second must
  // add to the pending coins and not replace them: 100 + 25 + 25 = 150.
  a.f.advance(500);
  ads->rewardedVideoCoinsAfterDelay();
  a.f.advance(1100);
  EXPECT_EQ(a.balance, 150);
}

TEST_F(AdRewards, ARewardOnlyCountsDuringAVideo) {
  auto ads = a.make("qxo\nalinterstitial\nalvideo");
  ads->showNextAd("interstitial");
  a.f.advance(100);
  // A genuine reward event, but it arrives while the active style is "interstitial", so it must
  // not become pending coins.
  a.client("applovin")
      .inject({"", "validationSucceeded", "rewardedVideo", "", false, {}, "", false},
              a.f.plat().runtime.now() + 100);
  // Covers the event's 100 ms and a full reward delay after it, so an unchanged balance cannot
  // just mean that the check came too early.
  a.f.advance(1500);
  EXPECT_EQ(a.balance, 100);
  EXPECT_EQ(ads->coinsPending, 0);
}

TEST_F(AdRewards, AScreenRemovedMidVideoGetsNoCall) {
  auto ads = a.make("qxo\nnone\nalvideo");
  auto host = std::make_unique<adtest::HostScreen>();
  ads->setParentDisplayGroup(host.get());
  ads->showNextAd("video");
  a.f.advance(1000);
  // The screen goes one second into the clip, while the manager still has it as its parent.
  host.reset();
  a.f.advance(5300);
  EXPECT_EQ(a.balance, 125);  // the coins are the player's all the same
  EXPECT_EQ(ads->parentGroup(), nullptr);
  ASSERT_TRUE(a.alerts().pressButton(1));
  a.f.advance(50);  // the refresh finds no screen: nothing is called
  EXPECT_EQ(a.count("coinarrive1"), 1);
}

TEST_F(AdRewards, TheNoVideoAlert) {
  auto ads = a.make("qxo");
  ads->alertForNoVideo();
  ASSERT_NE(a.lastAlert(), nullptr);
  EXPECT_EQ(a.lastAlert()->title, "We apologize!");
  EXPECT_EQ(a.sounds, std::vector<std::string>{"badoomph"});
  EXPECT_EQ(a.balance, 100);
}

// ---------------------------------------------------------------- consent

const char* kEveryNetwork =
    "admobbanner,isbanner\nalinterstitial,cboostinterstitial,adcinterstitial,admobinterstitial\nnone,vungle";

TEST(AdConsent, EveryNetworkIsStartedWithThePlayersConsent) {
  for (bool consent : {true, false}) {
    adtest::AdFixture a;
    // The preference has to be written before make(), which constructs the manager and runs the
    // clock through the networks' starts and first loads.
    a.f.prefs().setPref("hasUserConsent", consent);
    auto ads = a.make(kEveryNetwork);
    EXPECT_EQ(ads->hasUserConsent, consent);
    for (const char* n : {"admob", "ironsource", "applovin", "chartboost", "adcolony", "vungle"}) {
      auto inits = a.client(n).callsOf("init");
      ASSERT_FALSE(inits.empty()) << n;
      // Comparing with a filled optional also fails a call that carried no consent value at all,
      // which matters most in the round where consent is false.
      EXPECT_EQ(inits.front().hasUserConsent, std::optional<bool>(consent)) << n;
      for (const auto& l : a.client(n).callsOf("load"))
        EXPECT_EQ(l.hasUserConsent, std::optional<bool>(consent)) << n << " " << l.kind;
    }
  }
}

TEST(AdConsent, AWithdrawalReachesEveryNetworkAndReloadsAdMob) {
  adtest::AdFixture a;
  auto ads = a.make(kEveryNetwork);
  ASSERT_TRUE(a.client("admob").isLoaded("banner"));
  ASSERT_TRUE(a.client("admob").isLoaded("interstitial"));
  // Drops the calls from startup, so whatever is counted below was caused by the recheck.
  for (const char* n : plat::AdNetworks::kNames) a.client(n).clearCalls();

  a.f.prefs().setPref("hasUserConsent", false);
  // The test calls the recheck itself after writing the preference; the manager's flag and the
  // networks are checked only after that.
  ads->recheckHasUserConsent();
  EXPECT_FALSE(ads->hasUserConsent);
  for (const char* n : {"admob", "ironsource", "applovin", "chartboost", "adcolony", "vungle"}) {
    auto c = a.client(n).callsOf("consent");
    ASSERT_EQ(c.size(), 1u) << n;
    EXPECT_EQ(c[0].hasUserConsent, std::optional<bool>(false)) << n;
  }
  std::vector<std::string> reloaded;
  for (const auto& l : a.client("admob").callsOf("load")) {
    reloaded.push_back(l.kind);
    EXPECT_EQ(l.hasUserConsent, std::optional<bool>(false));
  }
  EXPECT_EQ(reloaded, (std::vector<std::string>{"banner", "interstitial"}));

  // A second recheck without a change does nothing; consent given again reloads nothing.
  for (const char* n : plat::AdNetworks::kNames) a.client(n).clearCalls();
  ads->recheckHasUserConsent();
  EXPECT_TRUE(a.client("admob").calls().empty());
  a.f.prefs().setPref("hasUserConsent", true);
  ads->recheckHasUserConsent();
  EXPECT_TRUE(a.client("admob").callsOf("load").empty());
  // Renewed consent is still passed on to the network, even though no ad is loaded again for it.
  EXPECT_EQ(a.client("applovin").callsOf("consent").size(), 1u);
}

}  // namespace
