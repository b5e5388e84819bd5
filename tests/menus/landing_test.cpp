// The landing scene entered by the queued scene change as the player reaches it: the buttons drawn
// for each skip-list size, Play's routing, the intro question once a run, the anchor mode it
// leaves behind, and the finished-levels replay with its resets and its cloud push.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/syncMgr.h"
#include "menus/landingscreen.h"
#include "play/contentMgr.h"
#include "play/gamescreen_fixture.h"
#include "ui/pressControl.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace {

using qptest::AppFixture;

// A scene standing for one not built in this test: it only records that it was entered.
class StandInScene : public plat::Scene {
 public:
  void create(plat::Group&) override {}
  void clean() override {}
};

class LandingTest : public qptest::GameSceneTest {
 protected:
  LandingTest() = default;
  explicit LandingTest(AppFixture::Options o) : GameSceneTest(std::move(o)) {}

  // The landing as the game reaches it: a queued cross-fade, settled.
  qp::Landingscreen* enterLanding() {
    // The change is only queued here; settledIn must bring the scene in before current() is read.
    // A null result means the landing was not reached, so callers assert on it before using the
    // pointer.
    f.plat().scenes.gotoScene(qp::Landingscreen::kName, "crossfade");
    if (!settledIn(qp::Landingscreen::kName)) return nullptr;
    return dynamic_cast<qp::Landingscreen*>(f.plat().scenes.current());
  }
  plat::DisplayObject* find(const std::string& name) { return f.plat().stage.root().find(name); }
  bool shown(const std::string& name) {
    plat::DisplayObject* o = find(name);
    return o && o->visibleOnStage();
  }
  plat::Bounds bounds(const std::string& name) {
    plat::DisplayObject* o = find(name);
    // A missing object records a failure but does not stop the test: the caller goes on with
    // default bounds.
    EXPECT_NE(o, nullptr) << name;
    return o ? o->stageBounds() : plat::Bounds{};
  }
  const qp::Record& rec(const char* name) { return a().Constants->landing.at(name); }
  int qtyLevels() { return a().contentMgr->returnNextPuzzleData("main").qtylevels; }
  // Every level of the list completed; a store with progress already is brought up to the end.
  void allLevelsDone() {
    // completeUpTo is used only from an empty store; with progress already there the counter is
    // written straight to the last level, keeping the coins.
    if (completed() == 0)
      completeUpTo(qtyLevels());
    else
      ASSERT_TRUE(a().contentMgr->writeMainLevelCounter(qtyLevels(), coins()));
  }
  // Every menu button of the landing, on or off.
  std::vector<bool> buttonsActive(qp::Landingscreen& s) {
    std::vector<bool> out;
    // A button that was not built is skipped, so the result's length depends on which buttons this
    // landing has.
    for (qp::Button* b : {s.playBtn.get(), s.skippedBtn.get(), s.tobrinBtn.get(), s.settingsBtn.get()})
      if (b) out.push_back(b->active);
    return out;
  }
  // Through the three replay alerts, 1000 ms apart, to the level chooser's button k.
  void replayThroughAlerts(int chooserButton) {
    ASSERT_TRUE(tapName("playbtn"));
    ASSERT_EQ(newestAlertTitle(), "ALL LEVELS DONE!");
    ASSERT_TRUE(answerAlert(2));
    // The next alert comes only once the step has passed on the test clock, and a frame must run
    // before its title is read.
    f.advance(qp::Landingscreen::kReplayStepMs);
    f.frames(1);
    ASSERT_EQ(newestAlertTitle(), "CONFIRM REPLAY!");
    ASSERT_TRUE(answerAlert(1));
    f.advance(qp::Landingscreen::kReplayStepMs);
    f.frames(1);
    ASSERT_EQ(newestAlertTitle(), "CHOOSE REPLAY LEVEL!");
    // Buttons count from 1: the offered levels come first in order, and the one after the last
    // level declines the replay.
    ASSERT_TRUE(answerAlert(chooserButton));
  }
};

// ---- the buttons drawn for each skip-list size

TEST_F(LandingTest, SkipListSizeDecidesBetweenTheBigPlayAndPlayBesideSkipped) {
  const float c = std::floor(a().Constants->actualW / 2.f);
  for (int size = 0; size <= 3; ++size) {
    SCOPED_TRACE("skipped " + std::to_string(size));
    // Size 0 adds nothing, size 2 adds levels 2 and 3.
    for (int level = 2; level < 2 + size; ++level) ASSERT_TRUE(a().contentMgr->newSkippedPuzzle(level));
    ASSERT_NE(enterLanding(), nullptr);
    const plat::Bounds play = bounds("playbtn");
    if (size == 0) {
      EXPECT_FALSE(shown("skippedBtn"));
      EXPECT_NEAR(play.xMax - play.xMin, rec("playbtnpt").num("width"), 1);
      EXPECT_NEAR((play.xMin + play.xMax) / 2, c, 1) << "the big Play is centred";
      EXPECT_NEAR(play.yMin, rec("playbtnpt").num("y"), 1);
    } else {
      ASSERT_TRUE(shown("skippedBtn"));
      const plat::Bounds skip = bounds("skippedBtn");
      EXPECT_NEAR(play.xMax - play.xMin, rec("smallplaybtnpt").num("width"), 1);
      // xspace runs from the screen's centre to the button's centre, so half the width, rounded
      // down, is taken off to get the left edge.
      EXPECT_NEAR(
          play.xMin,
          c + rec("smallplaybtnpt").num("xspace") - std::floor(rec("smallplaybtnpt").num("width") / 2), 1);
      EXPECT_LE(skip.xMax, play.xMin) << "Skipped stands left of Play, apart";
      EXPECT_NEAR(skip.yMin, play.yMin, 1);
    }
    for (const char* other : {"tobrinBtn", "settingsBtn"}) EXPECT_TRUE(shown(other)) << other;
    // Takes out exactly the levels added above, so the next pass again starts from an empty list
    // and size stays the true count.
    for (int level = 2; level < 2 + size; ++level) a().contentMgr->removeSkippedPuzzle(level);
  }
}

// ---- Play's routing

TEST_F(LandingTest, PlayRoutesByProgressAndConsent) {
  struct Case {
    bool allDone, europe, asked, privacySceneExists;
    std::string alertOrScene;
  };
  const std::vector<Case> cases{
      {true, true, false, true, "ALL LEVELS DONE!"},  // the replay offer comes before the consent
      {true, false, false, true, "ALL LEVELS DONE!"},
      {false, true, false, true, qp::Landingscreen::kPrivacyScene},
      {false, true, true, true, "gamescreen"},
      {false, false, false, true, "gamescreen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alertOrScene + (c.europe ? " EU" : "") + (c.asked ? " asked" : "") +
                 (c.privacySceneExists ? "" : " no privacy scene"));
    if (c.privacySceneExists)
      f.plat().scenes.registerScene(qp::Landingscreen::kPrivacyScene,
                                    [] { return std::make_unique<StandInScene>(); });
    if (c.allDone)
      allLevelsDone();
    else
      a().contentMgr->resetToFirstPuzzle();
    a().prefObject->setPref("isEurope", c.europe);
    a().prefObject->setPref("askedPrivacyQuestion", c.asked);
    // Counted before the landing is entered, so an alert raised on entry would also break the
    // counts below.
    const int alertsBefore = alertsShown();
    ASSERT_NE(enterLanding(), nullptr);
    ASSERT_TRUE(tapName("playbtn"));
    if (c.alertOrScene == "ALL LEVELS DONE!") {
      EXPECT_EQ(alertsShown(), alertsBefore + 1);
      EXPECT_EQ(newestAlertTitle(), c.alertOrScene);
      // Time passes with the alert still open, to show that Play did not also queue a scene change
      // behind it.
      f.advance(1000);
      EXPECT_EQ(f.plat().scenes.currentName(), qp::Landingscreen::kName);
      ASSERT_TRUE(answerAlert(1));  // "DO NOTHING"
    } else {
      EXPECT_TRUE(settledIn(c.alertOrScene));
      EXPECT_EQ(alertsShown(), alertsBefore);
    }
    relaunch();
  }
}

// ---- the intro question

TEST_F(LandingTest, IntroQuestionOnceARunWithTheButtonsOffUntilAnswered) {
  a().GBL->set("promptedIntro", false);
  qp::Landingscreen* s = enterLanding();
  ASSERT_NE(s, nullptr);
  // The expected list takes its length from the actual one, so the check holds for whichever
  // buttons were built: here all must be off.
  EXPECT_EQ(buttonsActive(*s), std::vector<bool>(buttonsActive(*s).size(), false));
  EXPECT_FALSE(shown("iconalert_button2"));
  // The question is raised after a delay, which is why it was not yet shown above; the clock must
  // pass the delay before a button can be tapped.
  f.advance(qp::Landingscreen::kAskVideoDelayMs);
  f.frames(1);
  ASSERT_TRUE(tapIconAlertButton(2));  // "NOT NOW"
  f.advance(500);
  EXPECT_EQ(buttonsActive(*s), std::vector<bool>(buttonsActive(*s).size(), true));
  EXPECT_FALSE(a().prefObject->getPref("seenIntroVideo").boolOr(false)) << "not now asks again next run";

  // Back to the landing in the same run: no question, the buttons on at once.
  s = enterLanding();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(buttonsActive(*s), std::vector<bool>(buttonsActive(*s).size(), true));
  // A wait long enough to catch a question that comes late rather than on entry.
  f.advance(3000);
  EXPECT_FALSE(shown("iconalert_button2"));
}

// ---- the anchor mode

TEST_F(LandingTest, LandingDrawsTheSameInEitherAnchorModeAndRestoresTheOneItFound) {
  // Filled with three bounds per mode, in the same order both times: 0 to 2 for "center", 3 to 5
  // for "topleft".
  std::vector<plat::Bounds> drawn;
  for (const char* mode : {"center", "topleft"}) {
    SCOPED_TRACE(mode);
    qp::uienv::setGlobalAnchorPoints(mode);
    ASSERT_NE(enterLanding(), nullptr);
    // Entering the landing must leave the mode as set just before, whatever it used while drawing.
    EXPECT_EQ(qp::uienv::anchorMode(), mode);
    drawn.push_back(bounds("playbtn"));
    drawn.push_back(bounds("settingsBtn"));
    drawn.push_back(bounds("landing_icon"));
  }
  // Pairs each object with itself in the other mode: with six entries, 0 meets 3 (playbtn), 1
  // meets 4 and 2 meets 5.
  for (std::size_t i = 0; i < drawn.size() / 2; ++i) {
    EXPECT_FLOAT_EQ(drawn[i].xMin, drawn[i + drawn.size() / 2].xMin) << i;
    EXPECT_FLOAT_EQ(drawn[i].yMin, drawn[i + drawn.size() / 2].yMin) << i;
  }
}

// ---- the finished-levels replay

TEST(ReplayLevels, OnlyDistinctLevelsOfTwoOrMoreBesideLevelOne) {
  // The expected levels match one and two thirds of q, rounded down, beside level 1: 401 gives 133
  // and 267. For 5 the thirds are 1 and 3, and the repeated 1 is dropped; for 2 they are 0 and 1,
  // which leaves level 1 alone.
  const std::vector<std::pair<int, std::vector<int>>> cases{
      {2, {1}}, {3, {1, 2}}, {5, {1, 3}}, {126, {1, 42, 84}}, {401, {1, 133, 267}}};
  for (const auto& [q, levels] : cases) EXPECT_EQ(qp::replayLevelsFor(q), levels) << "q = " << q;
}

TEST_F(LandingTest, ReplayFromTheChooserResetsToTheLevelPicked) {
  const std::vector<int> levels = qp::replayLevelsFor(qtyLevels());
  ASSERT_GE(levels.size(), 2u) << "the build's list offers a level beside 1";
  // k is the alert's button number, from 1, hence k - 1 wherever the list is indexed.
  for (int k = 1; k <= int(levels.size()); ++k) {
    SCOPED_TRACE("level " + std::to_string(levels[std::size_t(k - 1)]));
    allLevelsDone();
    ASSERT_NE(enterLanding(), nullptr);
    replayThroughAlerts(k);
    const int n = levels[std::size_t(k - 1)];
    const auto& offered = f.ctx().alerts.history().back().buttons;
    // One button more than there are levels: the last one declines.
    EXPECT_EQ(offered.size(), levels.size() + 1);
    EXPECT_EQ(offered[std::size_t(k - 1)], "REPLAY AT LEVEL #" + std::to_string(n));
    // The store keeps the levels completed, not the next one to play, so picking level 42 must
    // leave 41.
    EXPECT_EQ(completed(), n - 1);
    EXPECT_EQ(a().contentMgr->returnNextPuzzleData("main").completedlevels.value_or(-1), n - 1);
    // With the count back below the end, Play must open the game and not offer the replay again.
    ASSERT_TRUE(tapName("playbtn"));
    EXPECT_TRUE(settledIn("gamescreen")) << "the next puzzle is level " << n;
    relaunch();
  }
}

TEST_F(LandingTest, ResetToLevelOneOrBelowNeverStoresANegativeLevel) {
  // Storing n - 1 unchecked would give 0, -1 and -2 for these; all three must end at 0.
  for (int n : {1, 0, -1}) {
    SCOPED_TRACE(n);
    // Real progress first, so that the 0 below can come only from the reset.
    completeUpTo(5);
    qp::Landingscreen* s = enterLanding();
    ASSERT_NE(s, nullptr);
    s->resetToThisPuzzleNumber(n);
    EXPECT_EQ(completed(), 0);
    EXPECT_EQ(lastPlayed().find('-'), std::string::npos) << lastPlayed();
  }
}

TEST_F(LandingTest, NoReplayLeavesTheProgressAsItWas) {
  allLevelsDone();
  ASSERT_NE(enterLanding(), nullptr);
  // One past the last level is the declining button: with three levels offered, button 4.
  replayThroughAlerts(int(qp::replayLevelsFor(qtyLevels()).size()) + 1);
  EXPECT_EQ(completed(), qtyLevels());
}

// The same fixture on an Apple device, for the test that reads the cloud store.
class LandingAppleTest : public LandingTest {
 protected:
  LandingAppleTest() : LandingTest(AppFixture::appleDevice()) {}
};

// A reset empties the all-time count: unless the reset state goes up, the next start finds the
// store ahead and takes the old progress back.
TEST_F(LandingAppleTest, ReplayFromLevelOneSurvivesTheNextStartsCloudSync) {
  allLevelsDone();
  a().syncMgr->afterPuzzleCompleteSync();
  // The cloud must hold the full count before the replay, or the zeros checked later would prove
  // nothing.
  ASSERT_EQ(f.ctx().cloud.getNumber("completedlevels").value_or(-1), qtyLevels());
  ASSERT_NE(enterLanding(), nullptr);
  replayThroughAlerts(1);
  ASSERT_EQ(completed(), 0);
  // The fallback of -1 tells a missing key from a stored 0: the reset has to write the zero, not
  // merely leave the key out.
  EXPECT_EQ(f.ctx().cloud.getNumber("completedlevels").value_or(-1), 0);
  EXPECT_EQ(f.ctx().cloud.getNumber("alltimepuzzles").value_or(-1), 0);
  // The restart runs the start's sync against the cloud as the reset left it; old counts there
  // would bring completed() back to the full list.
  restartApp();
  EXPECT_EQ(completed(), 0);
}

}  // namespace
