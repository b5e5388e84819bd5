// The stand-in's rewarded video: the generated test-ad clip plays in the ad's own view on the
// virtual clock, pays when it has ended and not before, offers its close only then, gives way to the
// countdown when it cannot play, and leaves nothing on the display once it has gone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ads/ad_fixture.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/script/tree_dump.h"
#include "platform/video/video.h"

namespace {

const std::string kClip = std::string(QP_BINARY_DIR) + "/assets/gfx/videos/testad_video.mp4";

// Names of every node under the stand-in's layer and every video view anywhere on the stage.
void leftovers(const plat::json::Json& node, bool inLayer, std::vector<std::string>& out) {
  const std::string name = node.value("name", ""), kind = node.value("kind", "");
  if (inLayer || kind == "video") out.push_back(kind + ":" + name);
  if (const plat::json::Json* kids = plat::json::member(node, "children"))
    for (const auto& k : *kids) leftovers(k, inLayer || name == "testad_layer", out);
}
std::vector<std::string> leftovers(plat::Stage& stage) {
  std::vector<std::string> out;
  leftovers(plat::script::dumpTree(stage.root()), false, out);
  return out;
}

bool tap(plat::DisplayObject* o) {
  if (!o || !o->onTouch) return false;
  plat::TouchEvent up;
  up.phase = plat::TouchPhase::Ended;
  return o->onTouch(up);
}

TEST(AdTestClip, TheGeneratedClipIsShortSmallAndHasSound) {
  const plat::video::Info info = plat::video::probe(kClip);
  ASSERT_EQ(info.errorCode, 0) << info.errorMessage;
  EXPECT_EQ(info.width, 384);
  EXPECT_EQ(info.height, 216);
  // As long as the countdown it replaces, so a reward comes at the same time either way.
  EXPECT_NEAR(info.seconds, 5, 0.1);
  EXPECT_NEAR(info.pictures, 75, 1);
  EXPECT_TRUE(info.hasAudio);
  EXPECT_NEAR(info.audioSeconds, info.seconds, 0.25);
}

class AdVideo : public ::testing::Test {
 protected:
  AdVideo() {
    ads = a.make("qxo\nnone\nalvideo");
    ads->setParentDisplayGroup(&screen);
  }
  plat::StandInAdClient& applovin() { return a.client("applovin"); }
  plat::Group* view() { return applovin().view("rewardedVideo"); }
  plat::VideoView* clip() {
    plat::Group* v = view();
    return v ? dynamic_cast<plat::VideoView*>(v->find("testad_clip")) : nullptr;
  }
  plat::DisplayObject* find(const char* name) {
    plat::Group* v = view();
    return v ? v->find(name) : nullptr;
  }
  double now() { return a.f.plat().runtime.now(); }
  // Until the loop time t0 + ms.
  void until(double t0, double ms) { a.f.advance(t0 + ms - now()); }
  // The player uses the clip at this path.
  void playFrom(const std::string& path) {
    a.f.ctx().adNetworks.setRewardedPlayer([this, path] {
      return plat::makeClipPlayer(a.f.plat().runtime, a.f.plat().stage, &a.f.audio(), path, 5);
    });
  }

  adtest::AdFixture a;
  adtest::HostScreen screen;
  std::unique_ptr<qp::AdMgr> ads;
};

TEST_F(AdVideo, TheClipPaysWhenItHasEndedAndOnlyThenOffersItsClose) {
  const double t0 = now();
  ads->showNextAd("video");
  until(t0, 1000);
  plat::VideoView* v = clip();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isPlaying());
  EXPECT_EQ(find("testad_countdown"), nullptr);
  // On the virtual clock: a second in, the clip is about a second in.
  EXPECT_NEAR(v->currentTime(), 1.0, 0.1);
  const auto serial = v->frameSerial();
  until(t0, 2000);
  EXPECT_GT(v->frameSerial(), serial);
  EXPECT_GT(a.f.audio().stream().frames, 0u) << "its sound reaches the audio layer";
  // The network's name lies over the clip.
  plat::DisplayObject* name = find("testad_network");
  ASSERT_NE(name, nullptr);
  const plat::Bounds nb = name->stageBounds(), cb = v->stageBounds();
  EXPECT_TRUE(cb.contains(nb.xMin, nb.yMin) && cb.contains(nb.xMax, nb.yMax));
  EXPECT_GT(view()->indexOf(name), view()->indexOf(v));

  until(t0, 4900);
  EXPECT_EQ(ads->coinsPending, 0);
  EXPECT_EQ(find("testad_close"), nullptr) << "no close while it plays";
  until(t0, 5200);
  EXPECT_EQ(v->phase(), "ended");
  EXPECT_EQ(ads->coinsPending, 25);
  EXPECT_NE(find("testad_earned"), nullptr);
  until(t0, 6300);
  EXPECT_EQ(a.balance, 125);
  ASSERT_TRUE(a.alerts().pressButton(1));

  ASSERT_TRUE(tap(find("testad_close")));
  a.f.advance(50);
  EXPECT_EQ(view(), nullptr);
  EXPECT_EQ(leftovers(a.f.plat().stage), std::vector<std::string>{});
  EXPECT_FALSE(a.f.audio().stream().open);
  EXPECT_EQ(a.balance, 125);
}

TEST(AdVideoName, EveryNetworksNameFitsOverTheClip) {
  adtest::AdFixture fx;
  for (const char* network : plat::AdNetworks::kNames) {
    SCOPED_TRACE(network);
    plat::StandInAdClient& c = fx.client(network);
    c.setLoaded("rewardedVideo", true);
    c.show({"rewardedVideo", "", std::nullopt, ""});
    fx.f.advance(300);
    plat::Group* v = c.view("rewardedVideo");
    ASSERT_NE(v, nullptr);
    plat::DisplayObject *name = v->find("testad_network"), *clip = v->find("testad_clip");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(clip, nullptr);
    const plat::Bounds nb = name->stageBounds(), cb = clip->stageBounds();
    EXPECT_GT(nb.width(), 0);
    EXPECT_TRUE(cb.contains(nb.xMin, nb.yMin) && cb.contains(nb.xMax, nb.yMax))
        << nb.xMin << " " << nb.xMax << " in " << cb.xMin << " " << cb.xMax;
    c.hide();
    fx.f.advance(50);
  }
}

// Taken away before its end (AdMob's hide takes its video when the screen is left) or failing
// while it plays: no coins, nothing left.
TEST(AdVideoGone, AVideoGoneBeforeItsEndPaysNothing) {
  struct Case {
    const char* network;
    const char* order;
    bool failure;  // else the screen is left
  } cases[] = {{"admob", "qxo\nnone\nadmobvideo", false}, {"applovin", "qxo\nnone\nalvideo", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network);
    adtest::AdFixture fx;
    if (c.failure) {
      plat::AdBehaviour b = fx.client(c.network).behaviour("rewardedVideo");
      b.failAfterShow = true;
      fx.client(c.network).setBehaviour("rewardedVideo", b);
    }
    auto m = fx.make(c.order);
    m->showNextAd("video");
    fx.f.advance(300);
    ASSERT_NE(fx.client(c.network).view("rewardedVideo"), nullptr);
    fx.f.advance(1700);
    if (!c.failure) m->hideAdWhenLeavingScreen();
    fx.f.advance(10000);
    EXPECT_EQ(fx.client(c.network).view("rewardedVideo"), nullptr);
    EXPECT_EQ(m->coinsPending, 0);
    EXPECT_EQ(fx.balance, 100);
    EXPECT_EQ(leftovers(fx.f.plat().stage), std::vector<std::string>{});
    EXPECT_FALSE(fx.f.audio().stream().open);
  }
}

TEST_F(AdVideo, AClipThatCannotPlayGivesWayToTheCountdown) {
  const std::string broken = a.f.docFile("broken.mp4");
  std::ofstream(broken) << "not a video at all";
  const std::string cases[] = {a.f.docFile("nosuch.mp4"), broken,
                               std::string(QP_BINARY_DIR) + "/tools/video_fixtures/huge.mp4"};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    playFrom(path);
    const double t0 = now();
    ads->showNextAd("video");
    until(t0, 500);
    EXPECT_EQ(clip(), nullptr);
    plat::DisplayObject* countdown = find("testad_countdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(static_cast<plat::Text*>(countdown)->text(), "Reward in 5");
    until(t0, 4900);
    EXPECT_EQ(ads->coinsPending, 0);
    EXPECT_EQ(find("testad_close"), nullptr);
    until(t0, 5300);
    EXPECT_EQ(ads->coinsPending, 25);
    ASSERT_TRUE(tap(find("testad_close")));
    until(t0, 6400);
    ASSERT_TRUE(a.alerts().pressButton(1));
    EXPECT_EQ(leftovers(a.f.plat().stage), std::vector<std::string>{});
  }
  EXPECT_EQ(a.balance, 100 + 3 * 25);
}

}  // namespace

namespace {

// A full-screen ad takes the back key as a network's own view does: before its close control it
// does nothing (the game under it never sees the key), after it the key closes the ad.
TEST(AdBackKey, AFullScreenAdClosesOnBackOnlyOnceItsCloseIsOffered) {
  struct Case {
    const char* style;
    const char* kind;
    double closeAfterMs;
    int coins;
  } cases[] = {{"interstitial", "interstitial", 2000, 0}, {"video", "rewardedVideo", 5200, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    adtest::AdFixture fx;
    auto m = fx.make("qxo\nalinterstitial\nalvideo");
    bool gameHeard = false;
    fx.f.plat().input.addKeyListener([&](const plat::KeyEvent&) { return gameHeard = true; });
    m->showNextAd(c.style);
    fx.f.advance(500);
    ASSERT_NE(fx.client("applovin").view(c.kind), nullptr);
    auto back = [&] {
      fx.f.plat().input.key("back", "down");
      fx.f.plat().input.key("back", "up");
      fx.f.advance(50);
    };
    back();
    EXPECT_NE(fx.client("applovin").view(c.kind), nullptr) << "no close before it is offered";
    EXPECT_FALSE(gameHeard);
    fx.f.advance(c.closeAfterMs);
    back();
    EXPECT_EQ(fx.client("applovin").view(c.kind), nullptr);
    EXPECT_FALSE(gameHeard);
    fx.f.advance(1100);
    EXPECT_EQ(fx.balance, 100 + c.coins);
    if (c.coins) {
      ASSERT_TRUE(fx.alerts().pressButton(1));
    }
    back();  // with no ad on the screen the key is the game's again
    EXPECT_TRUE(gameHeard);
  }
}

}  // namespace
