// The rotation over the stand-in networks: which code each request serves, the hide of the last
// ad, the fallback walk, the give-up, and what a late failure may still do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/adAdMob.h"
#include "ads/ad_fixture.h"
#include "platform/system/log.h"

namespace {

using Codes = std::vector<std::string>;

class AdRotation : public ::testing::Test {
 protected:
  // The code each request took, read from the order at the style's position.
  static Codes serve(qp::AdMgr& ads, std::initializer_list<const char*> styles, adtest::AdFixture& on) {
    Codes out;
    for (const char* s : styles) {
      ads.showNextAd(s);
      out.push_back((*ads.orderOf(s))[std::size_t(ads.positionOf(s) - 1)]);
      on.f.advance(100);
    }
    return out;
  }
  Codes serve(qp::AdMgr& ads, std::initializer_list<const char*> styles) { return serve(ads, styles, a); }
  adtest::AdFixture a;
};

TEST_F(AdRotation, TheStyleShownLastMovesOnAtTheNextRequest) {
  struct Case {
    const char* order;
    std::vector<const char*> styles;
    Codes served;
  } cases[] = {
      {"qxo,vv,hzm\nalinterstitial\nalvideo",
       {"banner", "banner", "interstitial", "banner"},
       {"qxo", "vv", "alinterstitial", "hzm"}},
      {"qxo,vv\nalinterstitial,cboostinterstitial",
       {"banner", "banner", "banner", "interstitial", "banner"},
       {"qxo", "vv", "qxo", "alinterstitial", "vv"}},
  };
  for (const auto& c : cases) {
    adtest::AdFixture fx;
    auto ads = fx.make(c.order);
    Codes served;
    for (const char* s : c.styles) served.push_back(serve(*ads, {s}, fx)[0]);
    EXPECT_EQ(served, c.served) << c.order;
  }
}

TEST_F(AdRotation, EachRequestTakesTheLastAdAway) {
  auto ads = a.make("qxo\nalinterstitial\nalvideo");
  serve(*ads, {"banner"});
  EXPECT_EQ(ads->activeNetwork, "ours");
  EXPECT_EQ(ads->adShowing, "Ours");
  EXPECT_EQ(ads->ourBanner.ourProduct, "qxo");
  serve(*ads, {"interstitial"});
  EXPECT_EQ(ads->adShowing, "alInterstitial");
  EXPECT_NE(a.client("applovin").view("interstitial"), nullptr);
  // Leaving the screen hides what shows and keeps the style, so the next request still moves it.
  ads->hideAdWhenLeavingScreen();
  EXPECT_FALSE(ads->gameEndScreenShowing);
  EXPECT_EQ(a.client("applovin").callsOf("hide").size(), 1u);
  EXPECT_EQ(ads->activeAdStyle, "interstitial");
}

TEST_F(AdRotation, AParseMidRunResetsPositionsButTheLastStyleStillMovesOn) {
  auto ads = a.make("qxo,vv,hzm");
  serve(*ads, {"banner", "banner"});
  a.f.prefs().setPref("bannerAdOrder", "rivu,gnyr,pdn");
  ads->getParseAdOrder();
  EXPECT_EQ(ads->positionOf("banner"), 1);
  EXPECT_EQ(serve(*ads, {"banner"}), Codes{"gnyr"});
}

TEST_F(AdRotation, AnUnknownStyleChangesNothing) {
  auto ads = a.make("qxo,vv");
  serve(*ads, {"banner"});
  plat::log::Capture log;
  ads->showNextAd("popup");
  ads->incrementOrderPosition("popup");
  EXPECT_TRUE(log.contains("PROBLEM"));
  EXPECT_EQ(ads->activeAdStyle, "banner");
  EXPECT_EQ(ads->positionOf("banner"), 1);
}

TEST_F(AdRotation, TheAlternateStyle) {
  auto ads = a.make("qxo\nnone\nalvideo");
  int banners = 0;
  for (int i = 0; i < 600; ++i) banners += ads->returnAlternateStyle() == "banner";
  EXPECT_GT(banners, 240);  // three chances in six before the first request
  EXPECT_LT(banners, 360);
  serve(*ads, {"banner"});
  EXPECT_EQ(ads->returnAlternateStyle(), "banner");  // the interstitial order is {"none"}
  a.f.prefs().setPref("bannerAdOrder", "qxo\nalinterstitial");
  ads->getParseAdOrder();
  EXPECT_EQ(ads->returnAlternateStyle(), "interstitial");
  serve(*ads, {"interstitial"});
  EXPECT_EQ(ads->returnAlternateStyle(), "banner");
}

TEST_F(AdRotation, RewardedVideoIsOfferedForAnyNetworkVideoCode) {
  struct Case {
    const char* order;
    bool available;
  } cases[] = {
      {"qxo\nnone\nalvideo,admobvideo", true}, {"qxo\nnone\nisvideo", true},      {"qxo\nnone\nnone", false},
      {"qxo\nnone\nnone,qxo", false},          {"qxo\nnone\nnone,vungle", false},
  };
  for (const auto& c : cases) {
    a.noFillAnywhere();  // nothing loaded: the offer does not ask the client
    auto ads = a.make(c.order);
    EXPECT_EQ(ads->checkRewardedVideoAvailable(), c.available) << c.order;
  }
}

// ---------------------------------------------------------------- fallback

TEST_F(AdRotation, AFailureHandsOverToTheNextDifferentCode) {
  // A fails after it was shown (an AdMob error event), B fails at once (nothing loaded), C shows.
  a.fill("adcolony", "interstitial", false);
  plat::AdBehaviour failing = a.client("admob").behaviour("interstitial");
  failing.failAfterShow = true;
  a.client("admob").setBehaviour("interstitial", failing);
  auto ads = a.make("qxo\nadmobinterstitial,adcinterstitial,isinterstitial");
  ads->showNextAd("interstitial");
  EXPECT_EQ(ads->adShowing, "adMobInterstitial");
  a.f.advance(600);  // the failure after the show
  EXPECT_EQ(ads->activeNetwork, "isinterstitial");
  EXPECT_EQ(ads->adShowing, "isInterstitial");
  EXPECT_EQ(ads->numErrors, 2);  // ironSource never reports a success
  EXPECT_EQ(ads->positionOf("interstitial"), 3);
  EXPECT_NE(a.client("ironsource").view("interstitial"), nullptr);
}

TEST_F(AdRotation, WalksThatFindNoOtherCodeEndWithNone) {
  struct Case {
    const char* order;
    int errors;
  } cases[] = {{"qxo\nnone\nadcvideo", 1}, {"qxo\nnone\nadcvideo,adcvideo", 1}};
  for (const auto& c : cases) {
    a.noFillAnywhere();
    auto ads = a.make(c.order);
    ads->showNextAd("video");
    EXPECT_EQ(ads->activeNetwork, "none") << c.order;
    EXPECT_EQ(ads->numErrors, c.errors) << c.order;
    a.f.advance(3000);
    EXPECT_EQ(a.alerts().history().size(), 0u) << c.order;  // a single code never gives up
  }
}

TEST_F(AdRotation, TheSixthFailureGivesUp) {
  struct Case {
    const char* style;
    const char* order;
    bool alert;
  } cases[] = {
      {"video", "qxo\nnone\nalvideo,adcvideo,isvideo", true},
      // A code serves by its own kind in any order; AdMob banners never hand over.
      {"banner", "isbanner,alinterstitial\nnone\nnone", false},
      {"interstitial", "qxo\nalinterstitial,adcinterstitial", false},
  };
  for (const auto& c : cases) {
    adtest::AdFixture fx;
    fx.noFillAnywhere();
    auto ads = fx.make(c.order);
    ads->showNextAd(c.style);
    // Six nested failures, then the count starts again.
    EXPECT_EQ(ads->numErrors, 0) << c.style;
    EXPECT_EQ(ads->activeNetwork, "none") << c.style;
    fx.f.advance(1400);
    EXPECT_EQ(fx.alerts().history().size(), 0u) << c.style;
    fx.f.advance(200);
    ASSERT_EQ(fx.alerts().history().size(), c.alert ? 1u : 0u) << c.style;
    if (c.alert) {
      EXPECT_EQ(fx.lastAlert()->title, "Couldn't Load Video");
    }
  }
}

TEST_F(AdRotation, AFailureAfterTheScreenWasLeftOnlyCounts) {
  auto ads = a.make("qxo\nadmobinterstitial,isinterstitial");
  adtest::HostScreen screen;
  ads->setParentDisplayGroup(&screen);
  ads->showNextAd("interstitial");
  ads->hideAdWhenLeavingScreen();
  // The next dialogue asks again before the old failure arrives.
  ads->showNextAd("banner");
  a.client("admob").inject({"", "failed", "interstitial", "", true, {}, "", false},
                           a.f.plat().runtime.now() + 200);
  a.f.advance(600);
  EXPECT_EQ(ads->adShowing, "Ours");  // the new screen's banner stays
  EXPECT_EQ(ads->numErrors, 1);
  EXPECT_EQ(ads->positionOf("interstitial"), 2);  // moved by the banner request only
  EXPECT_EQ(ads->activeNetwork, "ours");
  EXPECT_TRUE(a.client("ironsource").callsOf("show").empty());
}

TEST_F(AdRotation, AFailureAfterTheScreenHasGoneOnlyCounts) {
  plat::AdBehaviour failing = a.client("admob").behaviour("rewardedVideo");
  failing.failAfterShow = true;
  a.client("admob").setBehaviour("rewardedVideo", failing);
  auto ads = a.make("qxo\nnone\nadmobvideo,isvideo");
  ads->adMob().isPreGame = false;  // an AdMob interstitial was shown earlier in the run
  auto screen = std::make_unique<adtest::HostScreen>();
  ads->setParentDisplayGroup(screen.get());
  ads->showNextAd("video");
  a.f.advance(50);  // on the screen
  screen.reset();
  a.f.advance(600);
  EXPECT_EQ(ads->numErrors, 1);
  EXPECT_EQ(ads->positionOf("video"), 1);
  EXPECT_TRUE(a.client("ironsource").callsOf("show").empty());
}

TEST_F(AdRotation, TheStyleNoneIsNoFailure) {
  auto ads = a.make("qxo");
  EXPECT_EQ(ads->switchNetworkAfterError("alvideo", "test", "none"), std::optional<bool>(true));
  EXPECT_EQ(ads->numErrors, 0);
  ads->showNextAd("banner");
  ads->hideAdWhenLeavingScreen();
  EXPECT_EQ(ads->switchNetworkAfterError("qxo", {}, "banner"), std::optional<bool>(false));
  EXPECT_EQ(ads->numErrors, 1);
}

TEST_F(AdRotation, AVideoWithoutAConnectionSaysSoAndStaysOnItsCode) {
  for (const char* code : {"admobvideo", "cboostvideo"}) {
    adtest::AdFixture fx;
    auto ads = fx.make(std::string("qxo\nnone\n") + code + ",alvideo");
    fx.f.ctx().connection.setAvailable(false);
    ads->showNextAd("video");
    ASSERT_EQ(fx.alerts().history().size(), 1u) << code;
    EXPECT_EQ(fx.lastAlert()->title, "No Internet!");
    EXPECT_EQ(ads->activeNetwork, code);
    EXPECT_EQ(ads->numErrors, 0);
    EXPECT_EQ(fx.count("badoomph"), 1);
  }
}

}  // namespace
