// The end of a real solve in the game scene: the rewarded video offered by the end-of-puzzle
// dialogue is paid once, and when the dialogue has gone before the thank-you is answered the scene's bar
// shows the coins.
#include <gtest/gtest.h>

#include <string>

#include "ads/adMgr.h"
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
  p.setPref("hideRateGameDialogue", true);
  p.setPref("tobrinAppearAtGameEnd", 99);
  p.setPref("streakInitialized", true);
  p.addDateToStreak(qp::todayShortDate());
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
