// Each network adapter on the stand-in clients and the virtual clock: loads, retries after their
// delays, caps, hand-overs and rewards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/adAdColony.h"
#include "ads/adAppLovin.h"
#include "ads/adChartboost.h"
#include "ads/adFacebook.h"
#include "ads/adIronSource.h"
#include "ads/adVungle.h"
#include "ads/ad_fixture.h"
#include "platform/display/stage.h"

namespace {

using plat::AdEvent;

// Counts the requests recorded for one kind since the last clearCalls(), whether or not they were
// filled; the comparison adds 1 or 0.
std::size_t loadsOf(plat::StandInAdClient& c, const std::string& kind) {
  std::size_t n = 0;
  for (const auto& call : c.callsOf("load")) n += call.kind == kind;
  return n;
}

// The error flag has three states: true, false and not given. The last matters: below, adShowError
// with no flag brings the same retry as an error flagged true.
AdEvent event(const char* phase, const char* type, std::optional<bool> error, const char* response = "") {
  AdEvent e;
  e.phase = phase;
  e.type = type;
  e.isError = error;
  e.response = response;
  return e;
}

TEST(IronSourceAdapter, TheTenthDelayedLoadInARowLoadsNothing) {
  // Pointers to members let one body check the three kinds, each with its own load method, counter
  // and flag.
  struct Case {
    const char* kind;
    void (qp::IronSourceAdapter::*load)();
    int qp::IronSourceAdapter::*counter;
    bool qp::IronSourceAdapter::*tried;
  } cases[] = {
      {"banner", &qp::IronSourceAdapter::loadIronsourceBannerAfterDelay,
       &qp::IronSourceAdapter::isBannerLoadCounter, &qp::IronSourceAdapter::isBannerLoadTried},
      {"interstitial", &qp::IronSourceAdapter::loadIronsourceInterstitialAfterDelay,
       &qp::IronSourceAdapter::isInterstitialLoadCounter, &qp::IronSourceAdapter::isInterstitialLoadTried},
      {"rewardedVideo", &qp::IronSourceAdapter::loadIronsourceVideoAfterDelay,
       &qp::IronSourceAdapter::isRewardedLoadCounter, &qp::IronSourceAdapter::isRewardedLoadTried},
  };
  for (const auto& c : cases) {
    adtest::AdFixture a;
    auto ads = a.make("isbanner\nisinterstitial\nisvideo");
    qp::IronSourceAdapter& is = ads->ironSource();
    // Starting the networks may already have counted and recorded loads, so both the counter and
    // the record are emptied first.
    is.*c.counter = 0;
    a.client("ironsource").clearCalls();
    for (int i = 0; i < 9; ++i) (is.*c.load)();
    EXPECT_EQ(loadsOf(a.client("ironsource"), c.kind), 9u) << c.kind;
    EXPECT_TRUE(is.*c.tried);
    (is.*c.load)();  // the tenth
    EXPECT_EQ(loadsOf(a.client("ironsource"), c.kind), 9u) << c.kind;
    // The tenth call sends no request but ends the row: it clears the flag and sets the counter
    // back to 0, so the eleventh call counts as 1 and loads again.
    EXPECT_FALSE(is.*c.tried);
    EXPECT_EQ(is.*c.counter, 0);
    (is.*c.load)();
    EXPECT_EQ(is.*c.counter, 1) << c.kind;
    EXPECT_EQ(loadsOf(a.client("ironsource"), c.kind), 10u) << c.kind;
  }
}

TEST(IronSourceAdapter, FailedLoadsRetryAfterTheirDelaysAndOtherErrorsAreIgnored) {
  // The phase decides, down to its spelling: adLoadedFailed and adShowError bring a retry, while
  // adLoadFailed in the interstitial row does not. The length of the wait depends on the kind.
  struct Case {
    AdEvent e;
    const char* kind;
    double delayMs;  // 0: no retry
  } cases[] = {
      {event("adLoadedFailed", "rewardedVideo", true), "rewardedVideo", 10000},
      {event("adShowError", "interstitial", true), "interstitial", 12000},
      {event("adLoadedFailed", "banner", true), "banner", 12500},
      {event("adShowError", "banner", std::nullopt), "banner", 12500},  // no flag is an error
      {event("adLoadFailed", "interstitial", true), "interstitial", 0},
      {event("adReady", "interstitial", std::nullopt), "interstitial", 0},
  };
  for (const auto& c : cases) {
    adtest::AdFixture a;
    auto ads = a.make("isbanner\nisinterstitial\nisvideo");
    plat::StandInAdClient& cl = a.client("ironsource");
    cl.clearCalls();
    const double t0 = a.f.plat().runtime.now();
    cl.inject(c.e, t0);
    // With a delay, the first look is 100 ms before the retry is due and the second 100 ms after,
    // for example at 9900 and 10100 ms. Without one, 20 s is well past the longest delay of 12.5
    // s, so silence proves there is no retry.
    a.f.advance(c.delayMs ? c.delayMs - 100 : 20000);
    EXPECT_EQ(loadsOf(cl, c.kind), 0u) << c.e.phase << " " << c.kind;
    if (!c.delayMs) continue;
    a.f.advance(200);
    EXPECT_EQ(loadsOf(cl, c.kind), 1u) << c.e.phase << " " << c.kind;
    EXPECT_EQ(ads->numErrors, 0);
  }
}

TEST(AdMobAdapter, ABannerWithNothingLoadedAsksForALoadAndDoesNotSwitch) {
  adtest::AdFixture a;
  // The fill must be off before make() starts the network, or the load at the start could leave a
  // banner ready.
  a.fill("admob", "banner", false);
  auto ads = a.make("admobbanner,qxo");
  a.client("admob").clearCalls();
  ads->showNextAd("banner");
  EXPECT_EQ(ads->adShowing, "adMobBanner");
  EXPECT_EQ(ads->activeNetwork, "admobbanner");
  EXPECT_EQ(ads->numErrors, 0);
  a.f.advance(150);
  EXPECT_EQ(loadsOf(a.client("admob"), "banner"), 0u);
  a.f.advance(100);
  EXPECT_EQ(loadsOf(a.client("admob"), "banner"), 1u);
}

TEST(AdMobAdapter, ErrorEventsCountOnlyAfterTheFirstInterstitialShow) {
  for (bool shownBefore : {false, true}) {
    adtest::AdFixture a;
    auto ads = a.make("qxo\nadmobinterstitial\nadmobvideo,alvideo");
    if (shownBefore) {
      ads->showNextAd("interstitial");
      a.f.advance(100);
    }
    ads->showNextAd("video");
    // The network serving now is noted before the failure, so the first pass can check that
    // nothing changed; in the second pass the same event makes the rotation go on to alvideo.
    const std::string served = ads->activeNetwork;
    a.client("admob").inject(event("failed", "banner", true), a.f.plat().runtime.now() + 10);
    a.f.advance(100);
    EXPECT_EQ(ads->activeNetwork, shownBefore ? "alvideo" : served) << shownBefore;
  }
}

TEST(ChartboostAdapter, AVideoFailureRetriesOnceThenBringsTheNoVideoAlert) {
  adtest::AdFixture a;
  a.fill("chartboost", "rewardedVideo", false);
  auto ads = a.make("qxo\ncboostinterstitial\ncboostvideo,alvideo", false);
  plat::StandInAdClient& cb = a.client("chartboost");
  a.f.advance(2100 + 600);  // the first load, 2 s after the start answer, has failed
  EXPECT_EQ(loadsOf(cb, "rewardedVideo"), 1u);
  EXPECT_TRUE(a.alerts().history().empty());
  a.f.advance(45000 - 200);
  EXPECT_EQ(loadsOf(cb, "rewardedVideo"), 1u);
  a.f.advance(200);  // the retry, 45 s after the failure
  EXPECT_EQ(loadsOf(cb, "rewardedVideo"), 2u);
  a.f.advance(600);  // it fails too: a load came in between, so it waits again
  EXPECT_TRUE(a.alerts().history().empty());
  // A second failure without a load in between.
  cb.inject(event("failed", "rewardedVideo", true, "NO_FILL"), 0);
  // A time of 0 is already past on the clock, so the injected event is delivered within this short
  // advance.
  a.f.advance(50);
  ASSERT_NE(a.lastAlert(), nullptr);
  EXPECT_EQ(a.lastAlert()->title, "We apologize!");
  // An unavailable connection is no failure.
  cb.inject(event("failed", "rewardedVideo", true, "INTERNET_UNAVAILABLE"), 0);
  a.f.advance(50);
  EXPECT_EQ(a.alerts().history().size(), 1u);
}

TEST(ChartboostAdapter, TheSixthVideoLoadInARowLoadsNothing) {
  adtest::AdFixture a;
  auto ads = a.make("qxo\nnone\ncboostvideo");
  qp::ChartboostAdapter& cb = ads->chartBoost();
  cb.cbVideoLoadCounter = 0;
  a.client("chartboost").clearCalls();
  // Calls one to five send a request each; the sixth sends none, sets the counter back to 0 and
  // leaves the flag of the initial load cleared.
  for (int i = 0; i < 6; ++i) cb.loadChartBoostVideoAfterDelay();
  EXPECT_EQ(loadsOf(a.client("chartboost"), "rewardedVideo"), 5u);
  EXPECT_EQ(cb.cbVideoLoadCounter, 0);
  EXPECT_FALSE(cb.chartBoostInitialVideoLoad);
  for (const auto& c : a.client("chartboost").callsOf("load")) EXPECT_EQ(c.placement, "IAP Store");
}

TEST(VungleAdapter, TheFirstErrorIsIgnoredTheSecondBringsTheAlertAfter1500ms) {
  adtest::AdFixture a;
  auto ads = a.make("none\nnone\nnone,vungle", false);
  // The flag must still be set here: the first error only clears it and is otherwise swallowed,
  // and the next one is answered with an alert.
  ASSERT_TRUE(ads->vungle().initialVungleInit);
  AdEvent err;
  err.type = "error";
  err.isError = true;
  a.client("vungle").inject(err, 0);
  a.f.advance(50);
  EXPECT_FALSE(ads->vungle().initialVungleInit);
  a.f.advance(3000);
  EXPECT_TRUE(a.alerts().history().empty());
  a.client("vungle").inject(err, 0);
  // The looks at 1400 and 1600 ms lie on both sides of the 1500 ms wait.
  a.f.advance(1400);
  EXPECT_TRUE(a.alerts().history().empty());
  a.f.advance(200);
  ASSERT_NE(a.lastAlert(), nullptr);
  EXPECT_EQ(a.lastAlert()->title, "Couldn't Load Video");
  EXPECT_EQ(ads->activeNetwork, "vungle");  // no switch
}

TEST(VungleAdapter, TheEndPaysOnlyAfterACompletedView) {
  for (bool completed : {false, true}) {
    adtest::AdFixture a;
    auto ads = a.make("none\nnone\nnone,vungle");
    // Positions count from 1, so 2 points past the leading none to vungle.
    ads->videoPos = 2;
    ASSERT_TRUE(ads->checkRewardedVideoAvailable());  // its interface cached an ad
    ads->showNextAd("video");
    EXPECT_EQ(ads->adShowing, "Vungle");
    AdEvent view, end;
    view.type = "adView";
    view.isError = false;
    view.completedView = completed;
    end.type = "adEnd";
    end.isError = false;
    // The times 0 and 1 keep the view ahead of the end, since the end pays by what the view
    // reported.
    a.client("vungle").inject(view, 0);
    a.client("vungle").inject(end, 1);
    a.f.advance(50);
    EXPECT_EQ(ads->coinsPending, completed ? 25 : 0) << completed;
    ads->hideAdWhenLeavingScreen();
  }
}

TEST(FacebookAdapter, AnAdLoadedAfterItsScreenClosedIsHiddenNotShown) {
  // The fb codes are kept on a Kindle and dropped on Android, so the Facebook tests need this
  // device.
  adtest::AdFixture a(adtest::device(plat::PlatformKind::Kindle));
  auto ads = a.make("fbbanner\nfbinterstitial\nfbvideo");
  ads->showNextAd("interstitial");
  // The show sets the name at once, before the load has answered; the screen is then left in
  // between, with the load still on its way.
  EXPECT_EQ(ads->adShowing, "fbInterstitial");
  ads->hideAdWhenLeavingScreen();
  a.f.advance(1000);  // the load comes in
  EXPECT_TRUE(a.client("facebook").callsOf("show").empty());
  EXPECT_EQ(a.client("facebook").view("interstitial"), nullptr);
  // While its screen is there the loaded ad shows.
  ads->showNextAd("interstitial");
  a.f.advance(1000);
  EXPECT_EQ(a.client("facebook").callsOf("show").size(), 1u);
  EXPECT_NE(a.client("facebook").view("interstitial"), nullptr);
  EXPECT_EQ(ads->numErrors, 0);
}

TEST(FacebookAdapter, TheWaitCircleGoesWhenTheVideoLoadsOrAfter10AndAHalfSeconds) {
  for (bool answers : {true, false}) {
    adtest::AdFixture a(adtest::device(plat::PlatformKind::Kindle));
    plat::AdBehaviour slow = a.client("facebook").behaviour("rewardedVideo");
    // Ten minutes is longer than the whole test, so in the second pass the load never answers and
    // only the time limit can take the circle away.
    slow.loadDelayMs = answers ? 2000 : 600000;
    a.client("facebook").setBehaviour("rewardedVideo", slow);
    auto ads = a.make("qxo\nnone\nfbvideo");
    ads->showNextAd("video");
    ASSERT_NE(ads->fbAdNetwork().circle.get(), nullptr);
    a.f.advance(1000);
    EXPECT_GT(ads->fbAdNetwork().circle.get()->rotation, 0.0f);
    // That makes 2.1 s in all, just after the load at 2 s, or 10 s, just before the limit of 10.5
    // s.
    a.f.advance(answers ? 1100 : 9000);
    EXPECT_EQ(ads->fbAdNetwork().circle.get() != nullptr, !answers) << answers;
    a.f.advance(1000);  // 11.1 s
    EXPECT_EQ(ads->fbAdNetwork().circle.get(), nullptr) << answers;
    EXPECT_EQ(a.client("facebook").view("rewardedVideo") != nullptr, answers) << answers;
  }
}

TEST(AppLovinAdapter, ValidationEventsOfAVideo) {
  // Phase and type together decide the coins: a failed validation of a rewarded video still pays
  // 25, while the same phase for an interstitial and a declined view pay nothing.
  struct Case {
    AdEvent e;
    int coins;
  } cases[] = {
      {event("validationSucceeded", "rewardedVideo", false), 25},
      {event("validationFailed", "rewardedVideo", false), 25},
      {event("validationFailed", "interstitial", false), 0},
      {event("declinedToView", "rewardedVideo", false), 0},
  };
  for (const auto& c : cases) {
    adtest::AdFixture a;
    auto ads = a.make("qxo\nnone\nalvideo");
    ads->showNextAd("video");
    ASSERT_EQ(ads->adShowing, "alVideo");
    // Cleared so that the one load counted below is the reload and not the load at the start.
    a.client("applovin").clearCalls();
    a.client("applovin").inject(c.e, 0);
    a.f.advance(50);
    EXPECT_EQ(ads->coinsPending, c.coins) << c.e.phase << " " << c.e.type;
    a.f.advance(10000);  // every one of them reloads the video after 10 s
    EXPECT_EQ(loadsOf(a.client("applovin"), "rewardedVideo"), 1u) << c.e.phase;
  }
}

TEST(AdColonyAdapter, AnInterstitialThatKeepsFailingIsLoadedAtMostFiveTimesAfterTheStart) {
  adtest::AdFixture a;
  a.fill("adcolony", "interstitial", false);
  auto ads = a.make("qxo\nadcinterstitial", false);
  // Ten minutes leave room for about twice as many retries, so the five loads, one at the start
  // and four retries, come from the cap and not from the clock.
  a.f.advance(10 * 60000);
  // The load at the start answer and the retries 60 s apart until the counter reaches 5.
  EXPECT_EQ(loadsOf(a.client("adcolony"), "interstitial"), 5u);
  // This counter stays at its cap, unlike those of ironSource and Chartboost, which return to 0.
  EXPECT_EQ(ads->adColony().adColonyLoadInterstitialCounter, 5);
  for (const auto& c : a.client("adcolony").callsOf("load")) EXPECT_EQ(c.placement, "PuzzleEnd");
}

}  // namespace
