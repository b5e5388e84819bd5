// The ads from the game scene, end to end: its offer of a rewarded video leads to the stand-in's
// video and 25 coins; with no fill anywhere the rotation gives up and pays 10 coins, and play goes
// on. Pictures of the three test ads over the game, kept in QP_ADS_OUT when it names a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ads/adMgr.h"
#include "frame/prefMgr.h"
#include "platform/headless/headless.h"
#include "platform/io/files.h"
#include "platform/services/ad_network.h"
#include "platform/video/video.h"
#include "play/gamescreen_fixture.h"

namespace {

class AdsInTheGame : public qptest::GameSceneTest {
 protected:
  // The scene's offer after the helpers menu, until its one-in-four chance comes up.
  qp::Gamescreen* offerVideo() {
    a().prefObject->setPref("bannerAdOrder", "qxo\nnone\nalvideo,adcvideo,isvideo");
    a().adMgr->getParseAdOrder();
    f.advance(40000);  // the networks start and preload their videos (AppLovin's after 20 s)
    quiet();
    qp::Gamescreen* s = enter();
    if (!s) return nullptr;
    for (int i = 0; i < 200 && !s->decideIfPromptToWatchVideo(); ++i) {
    }
    if (!s->alertShownToViewAwardedVideo) return nullptr;
    f.advance(1300);
    return newestAlertTitle() == "EARN COINS?" ? s : nullptr;
  }
  plat::StandInAdClient& client(const char* n) { return *f.ctx().adNetworks.standIn(n); }
};

TEST_F(AdsInTheGame, TheOfferedVideoPlaysAndPays25Coins) {
  qp::Gamescreen* s = offerVideo();
  ASSERT_NE(s, nullptr);
  const int before = coins();
  ASSERT_TRUE(answerAlert(1));  // "Video"
  f.advance(400);
  plat::Group* video = client("applovin").view("rewardedVideo");
  ASSERT_NE(video, nullptr);
  auto* clip = dynamic_cast<plat::VideoView*>(video->find("testad_clip"));
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->isPlaying());
  f.advance(5000 + 1100);
  EXPECT_EQ(coins(), before + 25);
  EXPECT_EQ(newestAlertTitle(), "Thank You!");
  ASSERT_TRUE(answerAlert(1));
  ASSERT_TRUE(tapObject(video->find("testad_close")));
  EXPECT_EQ(client("applovin").view("rewardedVideo"), nullptr);
  EXPECT_EQ(scene(), s);
}

TEST_F(AdsInTheGame, WithNoFillSixFailuresGiveTheAlertAndPlayGoesOn) {
  for (const char* n : plat::AdNetworks::kNames) {
    plat::AdBehaviour b = client(n).behaviour("rewardedVideo");
    b.fill = false;
    client(n).setBehaviour("rewardedVideo", b);
  }
  qp::Gamescreen* s = offerVideo();
  ASSERT_NE(s, nullptr);
  const int before = coins();
  ASSERT_TRUE(answerAlert(1));
  f.advance(300 + 1600);
  EXPECT_EQ(newestAlertTitle(), "Couldn't Load Video");
  ASSERT_TRUE(answerAlert(1));
  f.advance(400);
  EXPECT_EQ(coins(), before + 10);
  EXPECT_EQ(scene(), s);
  for (const char* n : plat::AdNetworks::kNames) EXPECT_FALSE(client(n).isVisible()) << n;
}

TEST_F(AdsInTheGame, PicturesOfTheThreeTestAds) {
  const char* env = std::getenv("QP_ADS_OUT");
  const std::string out = env && *env ? env : f.documents();
  plat::io::makeDirs(out);
  quiet();
  ASSERT_NE(enter(), nullptr);
  struct Shot {
    const char* network;
    const char* kind;
    const char* file;
    double settleMs;
  } shots[] = {{"admob", "banner", "testad_banner.png", 100},
               {"chartboost", "interstitial", "testad_interstitial.png", 2100},
               {"applovin", "rewardedVideo", "testad_video.png", 2100}};
  for (const Shot& sh : shots) {
    plat::StandInAdClient& c = client(sh.network);
    c.setLoaded(sh.kind, true);
    c.show({sh.kind, "", std::nullopt, "bottom"});
    f.advance(sh.settleMs);
    plat::headless::OffscreenRenderer r(f.plat(), 576, 768);
    ASSERT_TRUE(r.ok());
    r.draw();
    ASSERT_TRUE(r.savePng(out + "/" + sh.file));
    // Not one magenta pixel: every picture of the ad was found.
    for (int y = 0; y < 768; y += 4)
      for (int x = 0; x < 576; x += 4) ASSERT_NE(r.pixel(x, y) & 0xffffff00u, 0xff00ff00u) << sh.file;
    c.hide();
    f.advance(50);
  }
}

}  // namespace
