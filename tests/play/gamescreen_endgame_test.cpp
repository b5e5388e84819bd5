// The end of a real solve in the game scene: the rewarded video offered by the end-of-puzzle
// dialogue is paid once, and when the dialogue has gone before the thank-you is answered the scene's bar
// shows the coins.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/adMgr.h"
#include "ads/serverTextMgr.h"
#include "dialogues/di_endgame.h"
#include "frame/arrayUtils.h"
#include "frame/prefMgr.h"
#include "platform/platform.h"
#include "platform/services/ad_network.h"
#include "play/gamescreen_fixture.h"
#include "play/letterGroup.h"
#include "play/letterSquare.h"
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

namespace {

// The end-of-puzzle dialogue as a player meets it after a real solve on the default window.
class EndOfPuzzleTouch : public qptest::GameSceneTest {
 protected:
  // Ads off, no rating question, no video, the streak already counted today; the host due or not.
  void settle(int hostAt) {
    qp::PrefMgr& p = *a().prefObject;
    p.setPref("displayAds", false);
    p.setPref("hideRateGameDialogue", true);
    p.setPref("nextVideoEarnLevel", 99);
    p.setPref("tobrinAppearAtGameEnd", hostAt);
    p.setPref("streakInitialized", true);
    p.addDateToStreak(qp::todayShortDate());
    quiet();
    completeUpTo(13);
  }
  qp::DiEndgame* dialogue() {
    qp::Gamescreen* s = scene();
    auto name = s ? s->returnDialogueNameBeginsWith("gameend_") : std::nullopt;
    return name ? s->registry.findAs<qp::DiEndgame>(*name) : nullptr;
  }
  // The top-most of the given objects (or their parts) drawn at a stage point.
  const plat::DisplayObject* topmostOf(float x, float y, std::vector<const plat::DisplayObject*> among) {
    for (plat::DisplayObject* o : f.plat().input.hitTest(x, y, false))
      for (const plat::DisplayObject* a : among)
        for (const plat::DisplayObject* up = o; up; up = up->parent())
          if (up == a) return a;
    return nullptr;
  }
};

TEST_F(EndOfPuzzleTouch, TheHostStandsBehindTheButtonsAndContinueAnswersWhileHeIsThere) {
  settle(11);
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->levelnumber, 14);
  ASSERT_TRUE(solve());
  ASSERT_TRUE(runUntil([&] { return dialogue() != nullptr; }));
  f.advance(400);  // faded in
  qp::DiEndgame* d = dialogue();
  ASSERT_NE(d, nullptr);
  const plat::DisplayObject* host = d->tobrin.get();
  ASSERT_NE(host, nullptr) << "the host shows at level 14";
  const plat::Bounds hb = host->stageBounds();
  const plat::Bounds cb = d->continueBtn->stageBounds();
  ASSERT_TRUE(hb.contains((cb.xMin + cb.xMax) / 2, (cb.yMin + cb.yMax) / 2))
      << "at this size the figure stands where continue is";
  for (const plat::DisplayObject* b :
       {static_cast<const plat::DisplayObject*>(d->continueBtn.get()),
        static_cast<const plat::DisplayObject*>(d->shareGameGraphicBtn.get())}) {
    ASSERT_NE(b, nullptr);
    const plat::Bounds bb = b->stageBounds();
    for (float fx : {0.25f, 0.5f, 0.75f}) {
      const float x = bb.xMin + fx * bb.width(), y = (bb.yMin + bb.yMax) / 2;
      if (hb.contains(x, y)) {
        EXPECT_EQ(topmostOf(x, y, {host, b}), b) << b->name << " is drawn over the host";
      }
    }
  }
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  f.advance(2500);
  EXPECT_EQ(dialogue(), nullptr);
  EXPECT_EQ(s->puzzleInfo->levelnumber, 15) << "continue went on to the next puzzle";
}

TEST_F(EndOfPuzzleTouch, ATapInTheFadeInsFirstFrameReachesTheDialogueNotTheBoardBeneath) {
  settle(99);
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  // All but the last letter, then that one alone: the frame the dialogue opens in is the first
  // one it is seen in.
  const std::vector<std::string> answers = s->puzzleData.AnswerArray;
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_TRUE(spell(answers[0]));
  const std::string last = answers[1];
  ASSERT_TRUE(spell(last.substr(0, last.size() - 1)));
  qp::LetterGroup& board = *s->letterGroup();
  const plat::DisplayObject* tile = nullptr;
  for (const std::string& nm : board.unusedPropArray())
    if (qp::LetterSquare* t = board.tile(nm);
        t && !t->userClicked() && t->returnLetter() == last.substr(last.size() - 1))
      tile = t->letterBtn();
  ASSERT_TRUE(tapObject(tile));
  ASSERT_TRUE(runUntil([&] { return dialogue() != nullptr; }));
  qp::DiEndgame* d = dialogue();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->alpha, 0.f) << "the fade has not yet shown anything";
  ASSERT_TRUE(d->continueBtn->returnButtonActive());
  const plat::Bounds b = d->continueBtn->stageBounds();
  const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  f.plat().input.touch(plat::TouchPhase::Began, x, y);
  f.frames(1);
  f.plat().input.touch(plat::TouchPhase::Ended, x, y);
  f.frames(1);
  f.advance(2500);
  EXPECT_EQ(dialogue(), nullptr);
  EXPECT_EQ(s->puzzleInfo->levelnumber, 15) << "the early tap pressed continue";
}

}  // namespace
