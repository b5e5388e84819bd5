// The privacy scene entered as its openers enter it: the back image, the covers and the first
// alert for each (EU?, answered?, coming from), where back leads, the cover rule, the first alert
// dismissed with the back key, and the consents re-read at every exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/adMgr.h"
#include "frame/app.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "menus/di_privacy.h"
#include "menus/menus_fixture.h"
#include "platform/platform.h"
#include "ui/radiobtn.h"
#include "ui/ui.h"

namespace {

class PrivacyTest : public qptest::MenuSceneTest {
 protected:
  // The scene takes its look from these three values, so they are written before it is entered. A
  // null return means the change did not settle or another scene is current, and callers assert on
  // it before going on.
  qp::DiPrivacy* enter(bool europe, bool asked, const std::string& from) {
    a().prefObject->setPref("isEurope", europe);
    a().prefObject->setPref("askedPrivacyQuestion", asked);
    a().GBL->set("privacyComingFrom", from);
    if (!enterScene(qp::DiPrivacy::kName)) return nullptr;
    return dynamic_cast<qp::DiPrivacy*>(f.plat().scenes.current());
  }
  // A missing button or image gives an empty path, which fails the comparison instead of crashing
  // the test.
  std::string backImage() {
    auto* b = dynamic_cast<qp::Button*>(find("backBtn"));
    return b && b->upImage.get() ? b->upImage->path() : std::string();
  }
  // Past the 600 ms of the first alert; true when it showed.
  bool firstAlertShows() {
    // Counted from here, so alerts of earlier steps do not matter: the proof is exactly one more,
    // with the right title. The clock moves on either way, which lets the table also prove that no
    // alert came.
    const int before = alertsShown();
    f.advance(qp::DiPrivacy::kFirstAlertMs);
    f.frames(1);
    return alertsShown() == before + 1 && newestAlertTitle() == "PLEASE REVIEW PRIVACY";
  }
};

TEST_F(PrivacyTest, EachOpeningShowsItsBackImageCoversAndAlertAndLeavesItsWay) {
  struct Case {
    bool europe, asked;
    std::string from;
    bool playImage, covers;
    std::string exit;
  };
  // The play image needs all three: in the EU, unanswered, and from the play button. Covers and
  // alert need the first two. The exit follows the origin, except that a player outside the EU who
  // came from the play button goes to the landing, not the game.
  const std::vector<Case> cases{
      {true, false, "playbutton", true, true, "gamescreen"},
      {true, false, "settings", false, true, "di_settings"},
      {true, true, "playbutton", false, false, "gamescreen"},
      {true, true, "", false, false, "landingscreen"},
      {false, false, "playbutton", false, false, "landingscreen"},
      {false, false, "settings", false, false, "di_settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.europe ? "EU" : "not EU") + (c.asked ? " asked" : "") + " from '" + c.from +
                 "'");
    ASSERT_NE(enter(c.europe, c.asked, c.from), nullptr);
    EXPECT_EQ(backImage(),
              c.playImage ? "gfx/btn/top_bar_play_btn_up.png" : "gfx/btn/top_bar_back_btn_up.png");
    auto* page1 = dynamic_cast<plat::Image*>(find("privacy_page_1"));
    ASSERT_NE(page1, nullptr);
    EXPECT_EQ(page1->path(),
              c.europe ? "gfx/dialogue/privacy_page_0001.jpg" : "gfx/dialogue/privacy_page_0001B.jpg");
    EXPECT_EQ(shown("analyticsBtn"), c.europe);
    EXPECT_EQ(shown("userConsentBtn"), c.europe);
    EXPECT_EQ(shown("privacy_cover_1"), c.covers);
    EXPECT_EQ(shown("privacy_cover_2"), c.covers);
    EXPECT_EQ(firstAlertShows(), c.covers);
    // The alert is answered first because the buttons stay inactive until then, and both covers
    // must go or the back button asks for the missing answer instead of leaving.
    if (c.covers) {
      ASSERT_TRUE(answerAlert(1));
      ASSERT_TRUE(tapName("privacy_cover_1"));
      ASSERT_TRUE(tapName("privacy_cover_2"));
    }
    ASSERT_TRUE(tapName("backBtn"));
    EXPECT_TRUE(settledIn(c.exit));
    if (c.europe) {
      EXPECT_TRUE(a().prefObject->getPref("askedPrivacyQuestion").boolOr(false));
    }
    // The next case begins in a new run. Stored prefs outlive a relaunch, so enter() has to set
    // both of them again.
    relaunch();
  }
}

TEST_F(PrivacyTest, BackWithACoverLeftAsksToAnswerAndKeepsTheRemovedOneRemoved) {
  ASSERT_NE(enter(true, false, "playbutton"), nullptr);
  ASSERT_TRUE(firstAlertShows());
  ASSERT_TRUE(answerAlert(1));
  ASSERT_TRUE(tapName("privacy_cover_2"));
  // One cover is still on, so this press must raise a question and not change scene; the checks
  // below show that cover 2 is not put back and that nothing was recorded as answered.
  ASSERT_TRUE(tapName("backBtn"));
  EXPECT_EQ(newestAlertTitle(), "PLEASE SET PRIVACY");
  ASSERT_TRUE(answerAlert(1));
  EXPECT_EQ(f.plat().scenes.currentName(), qp::DiPrivacy::kName);
  EXPECT_FALSE(shown("privacy_cover_2"));
  EXPECT_FALSE(a().prefObject->getPref("askedPrivacyQuestion").boolOr(true));
  ASSERT_TRUE(tapName("privacy_cover_1"));
  ASSERT_TRUE(tapName("backBtn"));
  EXPECT_TRUE(settledIn("gamescreen"));
  // Uncovering without flipping keeps the consents as stored.
  EXPECT_TRUE(a().prefObject->getPref("userConsentFlurry").boolOr(false));
  EXPECT_TRUE(a().prefObject->getPref("hasUserConsent").boolOr(false));
}

TEST_F(PrivacyTest, FirstAlertDismissedWithTheBackKeyStillTurnsTheButtonsOn) {
  qp::DiPrivacy* s = enter(true, false, "playbutton");
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->backBtn->active);
  ASSERT_TRUE(firstAlertShows());
  // With the alert up, the key goes to it and counts as a cancelled answer. The three buttons must
  // come on as after an ordinary answer, or the player would be stuck behind inactive controls.
  f.plat().input.key("back", "down");
  f.plat().input.key("back", "up");
  f.frames(2);
  ASSERT_TRUE(f.ctx().alerts.history().back().answer.has_value());
  EXPECT_EQ(f.ctx().alerts.history().back().answer->action, "cancelled");
  EXPECT_TRUE(s->backBtn->active);
  EXPECT_TRUE(s->analyticsBtn->active);
  EXPECT_TRUE(s->userConsentBtn->active);
}

TEST_F(PrivacyTest, RefusalsReachAnalyticsAndTheAdManagerAtTheExit) {
  ASSERT_NE(enter(true, true, "settings"), nullptr);
  ASSERT_TRUE(tapName("analyticsBtn"));
  ASSERT_TRUE(tapName("userConsentBtn"));
  EXPECT_FALSE(a().prefObject->getPref("userConsentFlurry").boolOr(true));
  EXPECT_FALSE(a().prefObject->getPref("hasUserConsent").boolOr(true));
  ASSERT_TRUE(tapName("backBtn"));
  ASSERT_TRUE(settledIn("di_settings"));
  if (a().flurry) {
    EXPECT_EQ(a().flurry->userConsentFlurry, qp::Value(false));
  }
  ASSERT_NE(a().adMgr, nullptr);
  EXPECT_FALSE(a().adMgr->hasUserConsent);

  // Flipped twice: written twice, back where it began; the exit re-reads it all the same.
  ASSERT_TRUE(enterScene(qp::DiPrivacy::kName));
  // The scene opens with this consent already refused, so the first tap grants it and the second
  // refuses it again. privacyComingFrom is still "settings", which is why back leads there.
  ASSERT_TRUE(tapName("userConsentBtn"));
  ASSERT_TRUE(tapName("userConsentBtn"));
  EXPECT_FALSE(a().prefObject->getPref("hasUserConsent").boolOr(true));
  ASSERT_TRUE(tapName("backBtn"));
  ASSERT_TRUE(settledIn("di_settings"));
  EXPECT_FALSE(a().adMgr->hasUserConsent);
}

TEST_F(PrivacyTest, LandingPlaySendsAnUnansweredEuPlayerHereAndOnIntoTheGame) {
  // askedPrivacyQuestion is left as the bench starts it, and the origin comes from the play button
  // itself, so this covers the link between the two scenes that enter() bypasses.
  a().prefObject->setPref("isEurope", true);
  ASSERT_TRUE(enterScene("landingscreen", "center"));
  ASSERT_TRUE(tapName("playbtn"));
  ASSERT_TRUE(settledIn(qp::DiPrivacy::kName));
  EXPECT_EQ(backImage(), "gfx/btn/top_bar_play_btn_up.png");
  ASSERT_TRUE(firstAlertShows());
  ASSERT_TRUE(answerAlert(1));
  ASSERT_TRUE(tapName("privacy_cover_1"));
  ASSERT_TRUE(tapName("privacy_cover_2"));
  ASSERT_TRUE(tapName("backBtn"));
  EXPECT_TRUE(settledIn("gamescreen"));
}

}  // namespace
