// The stand-in network clients: loads by their behaviour, events on the loop in each network's
// words, the recorded calls, injected events, and the connection status the HTTP client follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/http.h"
#include "platform/services/ad_network.h"
#include "support/app_fixture.h"

namespace {

// Collects a client's events in order of arrival. The listener captures this object's address, so
// a Heard must neither move nor die while its client can still deliver to it.
struct Heard {
  std::vector<plat::AdEvent> events;
  plat::AdListener listener() {
    return [this](const plat::AdEvent& e) { events.push_back(e); };
  }
  // Joins phase and response with a slash so that one comparison checks both: "failed/NO_FILL" for
  // a failure, "loaded/" for a success. With no event yet it gives empty text instead of calling
  // back() on an empty vector.
  std::string last() const {
    return events.empty() ? "" : events.back().phase + "/" + events.back().response;
  }
};

TEST(AdStandIn, LoadsFollowTheirBehaviour) {
  // The first two fields of the behaviour are the fill and the load delay in milliseconds. The
  // last two rows reach INTERNET_UNAVAILABLE by different ways: the fourth field set while online,
  // and the connection itself down.
  struct Case {
    plat::AdBehaviour b;
    bool online;
    bool loaded;
    const char* event;
  } cases[] = {
      {{true, 500, false, false}, true, true, "loaded/"},
      {{false, 500, false, false}, true, false, "failed/NO_FILL"},
      {{true, 500, false, true}, true, false, "failed/INTERNET_UNAVAILABLE"},
      {{true, 500, false, false}, false, false, "failed/INTERNET_UNAVAILABLE"},
  };
  for (const auto& c : cases) {
    qptest::AppFixture f;
    f.ctx().connection.setAvailable(c.online);
    plat::StandInAdClient& cl = *f.ctx().adNetworks.standIn("admob");
    Heard h;
    cl.init({{"appId", "x"}}, true, h.listener());
    cl.setBehaviour("interstitial", c.b);
    cl.load({"interstitial", "unit", false, ""});
    // The checks fall at 450 and 550 ms, on both sides of the 500 ms delay, so a load answered too
    // early shows up in the first row.
    f.advance(450);
    EXPECT_FALSE(cl.isLoaded("interstitial"));
    f.advance(100);
    EXPECT_EQ(cl.isLoaded("interstitial"), c.loaded);
    EXPECT_EQ(h.last(), c.event);
    ASSERT_EQ(cl.callsOf("init").size(), 1u);
    EXPECT_EQ(cl.callsOf("init")[0].settings.at("appId"), "x");
    // The request's third field comes back as a filled optional, so a plain false is told apart
    // from no value given.
    EXPECT_EQ(cl.callsOf("load")[0].hasUserConsent, std::optional<bool>(false));
  }
}

TEST(AdStandIn, EachNetworkSpeaksItsOwnWords) {
  struct Case {
    const char* network;
    std::vector<std::string> words;  // displayed, reward, closed
  } cases[] = {
      {"ironsource", {"adOpened", "adRewarded", "adClosed"}},
      {"applovin", {"displayed", "validationSucceeded", "hidden"}},
      {"chartboost", {"displayed", "reward", "closed"}},
      {"vungle", {"adStart", "adView", "adEnd"}},
  };
  for (const auto& c : cases) {
    qptest::AppFixture f;
    plat::StandInAdClient& cl = *f.ctx().adNetworks.standIn(c.network);
    Heard h;
    cl.init({}, true, h.listener());
    f.advance(cl.timing().initDelayMs + 50);
    h.events.clear();  // the start and what a network announces by itself after it
    cl.setLoaded("rewardedVideo", true);
    cl.show({"rewardedVideo", "", std::nullopt, ""});
    EXPECT_TRUE(h.events.empty());  // never inside the call
    // Goes 100 ms past the end of the clip, so the reward is announced and the close button is
    // there before the test looks for it.
    f.advance(cl.timing().videoSeconds * 1000 + 100);
    ASSERT_NE(cl.view("rewardedVideo"), nullptr);
    plat::DisplayObject* close = cl.view("rewardedVideo")->find("testad_close");
    ASSERT_NE(close, nullptr) << c.network;
    plat::TouchEvent up;
    up.phase = plat::TouchPhase::Ended;
    close->onTouch(up);
    f.advance(50);
    std::vector<std::string> words;
    for (const auto& e : h.events) {
      // A network may carry its word in the type and leave the phase empty, so the type then
      // stands in for it.
      const std::string w = e.phase.empty() ? e.type : e.phase;
      if (w != "cachedAdAvailable") words.push_back(w);
    }
    EXPECT_EQ(words, c.words) << c.network;
    EXPECT_FALSE(cl.isVisible());
  }
}

TEST(AdStandIn, AnInterstitialOffersItsCloseAfterTheDelay) {
  qptest::AppFixture f;
  plat::StandInAdClient& cl = *f.ctx().adNetworks.standIn("adcolony");
  cl.setLoaded("interstitial", true);
  cl.show({"interstitial", "PuzzleEnd", std::nullopt, ""});
  plat::Group* v = cl.view("interstitial");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->find("testad_close"), nullptr);
  f.advance(cl.timing().closeDelayMs + 20);
  EXPECT_NE(v->find("testad_close"), nullptr);
  EXPECT_FALSE(cl.isLoaded("interstitial"));  // used up by its show
}

TEST(AdStandIn, InjectedEventsComeAtTheirTime) {
  qptest::AppFixture f;
  plat::StandInAdClient& cl = *f.ctx().adNetworks.standIn("facebook");
  Heard h;
  cl.init({}, std::nullopt, h.listener());
  f.advance(200);
  h.events.clear();
  // The time is a point on the virtual clock, not a delay, hence now() + 1000; the looks at 900
  // and 1100 ms lie on both sides of it. The provider is left empty, and the client fills it in on
  // delivery.
  cl.inject({"", "loaded", "banner", "", false, {}, "p", false}, f.plat().runtime.now() + 1000);
  f.advance(900);
  EXPECT_TRUE(h.events.empty());
  f.advance(200);
  ASSERT_EQ(h.events.size(), 1u);
  EXPECT_EQ(h.events[0].provider, "facebook");
  EXPECT_EQ(f.ctx().adNetworks.standIn("nosuchnetwork"), nullptr);
}

TEST(AdStandIn, TheHttpClientFollowsTheConnection) {
  qptest::AppFixture f;
  EXPECT_TRUE(f.ctx().connection.available());
  // No time passes between the change and the question, so the HTTP client has to see the new
  // state without a turn of the loop.
  f.ctx().connection.set(plat::ConnectionKind::None);
  EXPECT_FALSE(f.ctx().http.connectionAvailable());
  f.ctx().connection.set(plat::ConnectionKind::Mobile);
  EXPECT_TRUE(f.ctx().http.connectionAvailable());
}

}  // namespace
