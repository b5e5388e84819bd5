// The end of a real solve in the game scene: the rewarded video offered by the end-of-puzzle
// dialogue is paid once, and when the dialogue has gone before the thank-you is answered the scene's bar
// shows the coins.
#include <gtest/gtest.h>

#include <string>

#include "ads/adMgr.h"
#include "ads/serverTextMgr.h"
#include "dialogues/di_endgame.h"
#include "frame/arrayUtils.h"
#include "frame/prefMgr.h"
#include "platform/services/ad_network.h"
#include "play/gamescreen_fixture.h"
#include "ui/button_ui.h"
#include "ui/statusBar.h"
#include "ui/ui.h"

namespace {

class EndOfPuzzleVideo : public qptest::GameSceneTest {};

TEST_F(EndOfPuzzleVideo, AThankYouAnsweredAfterTheDialogueWentRefreshesTheScenesBarAndPaysOnce) {
  qp::PrefMgr& p = *a().prefObject;
  p.setPref("bannerAdOrder", "qxo\nnone\nalvideo");
  a().adMgr->getParseAdOrder();
  f.advance(40000);  // the networks' first delayed loads run
  noEndOfPuzzlePrompts();
  p.setPref("tobrinAppearAtGameEnd", 99);
  quiet();
  completeUpTo(14);
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->levelnumber, 15);
  ASSERT_TRUE(solve());
  const int afterSolve = coins();
  f.advance(1800);
  auto name = s->returnDialogueNameBeginsWith("gameend_");
  ASSERT_TRUE(name);
  auto* d = s->registry.findAs<qp::DiEndgame>(*name);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->videoBtn);
  ASSERT_TRUE(tapObject(d->videoBtn.get()));
  f.advance(400);
  ASSERT_NE(f.ctx().adNetworks.standIn("applovin")->view("rewardedVideo"), nullptr);
  f.advance(5000 + 1100);
  EXPECT_EQ(coins(), afterSolve + 25) << "credited before the thank-you is answered";
  EXPECT_EQ(newestAlertTitle(), "Thank You!");
  // The dialogue goes (as when the scene clears its dialogues) before the thank-you is answered.
  s->registry.instantRemoveAllDialogues();
  ASSERT_TRUE(answerAlert(1));
  ASSERT_NE(s->statusBar(), nullptr);
  EXPECT_EQ(s->statusBar()->coinText->text(), std::to_string(afterSolve + 25))
      << "the scene's bar is refreshed";
  f.advance(5000);
  EXPECT_EQ(coins(), afterSolve + 25) << "paid once";
}

}  // namespace

namespace {

// Thirty real solves from level 10 with the stand-in networks: the server's alert ad on levels
// divisible by 3, an ad on the other even levels, the video button otherwise when due; every video
// pays 25 coins once, and no ad stays on screen once its dialogue has gone.
class EndOfPuzzleAds : public qptest::GameSceneTest {
 protected:
  plat::StandInAdClient& client(const char* n) { return *f.ctx().adNetworks.standIn(n); }
  bool adOnScreen() {
    return client("admob").view("banner") || client("admob").view("interstitial") ||
           client("applovin").view("rewardedVideo");
  }
  void closeTestAd(const char* network, const char* kind) {
    if (plat::Group* v = client(network).view(kind))
      if (plat::DisplayObject* c = v->find("testad_close")) tapObject(c);
    f.advance(300);
  }
};

TEST_F(EndOfPuzzleAds, ThirtyPuzzlesFromLevelTen) {
  qp::PrefMgr& p = *a().prefObject;
  p.setPref("bannerAdOrder", "admobbanner\nadmobinterstitial\nalvideo");
  a().adMgr->getParseAdOrder();
  f.advance(40000);  // the networks' first delayed loads run
  noEndOfPuzzlePrompts();
  quiet();
  completeUpTo(9);
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  const int start = coins();
  int videos = 0, ads = 0, alertAds = 0;
  for (int level = 10; level < 40; ++level) {
    SCOPED_TRACE(level);
    ASSERT_EQ(s->puzzleInfo->levelnumber, level);
    qp::ServerTextMgr& server = *a().serverMgr;
    if (level % 3 == 0) {
      server.showAlertAd = true;
      server.alertAd = {};
      server.alertAd.type = "information";
      server.alertAd.title = "NEWS";
      server.alertAd.body = "Something new.";
      server.alertAd.button1 = "OK";
    }
    ASSERT_TRUE(solve());
    f.advance(300);
    const bool alertAd = newestAlertTitle() == "NEWS" && a().sys.alerts.openCount() > 0;
    EXPECT_EQ(alertAd, level % 3 == 0);
    if (alertAd) {
      ++alertAds;
      ASSERT_TRUE(answerAlert(1));
    }
    f.advance(1500);
    const bool ad = client("admob").view("banner") || client("admob").view("interstitial");
    EXPECT_EQ(ad, level % 2 == 0 && level % 3 != 0);
    if (ad) ++ads;
    closeTestAd("admob", "interstitial");
    auto name = s->returnDialogueNameBeginsWith("gameend_");
    ASSERT_TRUE(name);
    auto* d = s->registry.findAs<qp::DiEndgame>(*name);
    ASSERT_NE(d, nullptr);
    if (d->videoBtn && d->videoBtn->isVisible) {
      EXPECT_FALSE(ad || alertAd) << "one offer at most";
      ASSERT_TRUE(tapObject(d->videoBtn.get()));
      f.advance(5000 + 1100);
      ASSERT_EQ(newestAlertTitle(), "Thank You!");
      ASSERT_TRUE(answerAlert(1));
      closeTestAd("applovin", "rewardedVideo");
      ++videos;
    }
    ASSERT_TRUE(pressContinue());
    EXPECT_FALSE(adOnScreen()) << "the ad went with its dialogue";
    EXPECT_FALSE(s->returnDialogueNameBeginsWith("gameend_"));
  }
  EXPECT_EQ(alertAds, 10);
  EXPECT_GT(ads, 0);
  EXPECT_GT(videos, 0);
  EXPECT_EQ(coins(), start + 2 * 30 + 25 * videos);
}

}  // namespace
