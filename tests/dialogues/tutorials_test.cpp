// The two tutorials against a fake game scene: the scripts' timings, the taps they accept and
// refuse, the calls they make on the scene, the touches they swallow or let through, and removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogues/dialogue_fixture.h"
#include "dialogues/tutorial_arcticocean.h"
#include "dialogues/tutorial_heatwave.h"
#include "dialogues/type_overlay.h"
#include "ui/handcursor.h"
#include "ui/ui.h"

namespace {

using qp::TutorialArcticocean;
using qp::TutorialHeatwave;

class TutorialSeams : public qptest::DialogueTest {
 protected:
  void SetUp() override {
    qp::ButtonOptions o;
    o.baseName = "gfx/btn/clear_btn";
    o.defaultW = 64;
    o.defaultH = 64;
    o.x = 300;
    o.y = 700;
    o.onEvent = [this](const qp::ButtonEvent& e, qp::Button&) {
      boardTaps += e.phase == "release";
      return true;
    };
    boardButton = qp::ui::newButton(host->sceneGroup(), o);
    overlay = qp::TypeOverlay::create(host->sceneGroup(), "qx", false, host->ref());
    host->overlay = overlay.get();
  }
  void TearDown() override {
    if (qp::TutorialStage* t = tutorial.get()) {
      t->remove();
      t->removeSelf();
    }
    if (qp::TypeOverlay* o = overlay.get()) {
      o->remove();
      o->removeSelf();
    }
  }
  // A tap anywhere on the tutorial's touch layer (away from the board button).
  void tapLayer() {
    touch(plat::TouchPhase::Began, 100, 400);
    touch(plat::TouchPhase::Ended, 100, 400);
  }
  bool tapBoard() { return tapObject(boardButton.get()); }
  std::vector<std::string> tapSounds() {
    std::vector<std::string> out;
    for (const auto& s : sounds())
      if (s == "hollow" || s == "ploopup") out.push_back(s);
    return out;
  }
  double since(double t0, const std::string& call) {
    auto t = host->lastCallAt(call);
    return t ? *t - t0 : -1;
  }

  plat::Ref<qp::TutorialStage> tutorial;
  plat::Ref<qp::TypeOverlay> overlay;
  plat::Ref<qp::Button> boardButton;
  int boardTaps = 0;
};

TEST_F(TutorialSeams, HeatWaveRunsItsScriptAndEndsOnTheClosingTap) {
  auto* t = TutorialHeatwave::create(host->sceneGroup(), host->ref());
  tutorial = t;
  const double t0 = now();
  advance(1000);
  tapLayer();  // before the first wait: refused
  EXPECT_EQ(tapSounds(), std::vector<std::string>{"hollow"});
  EXPECT_TRUE(tapBoard());
  EXPECT_EQ(boardTaps, 0);  // the layer swallows every touch
  EXPECT_EQ(tapSounds(), std::vector<std::string>{"hollow"});
  advance(2000);
  EXPECT_EQ(t->panelText("panel1"), "HOW TO PLAY");
  EXPECT_EQ(t->panelText("panel2"), "Every puzzle has a picture.");
  EXPECT_EQ(t->panelText("panel3"), "And each has a 2 word answer.");
  advance(6000 - (now() - t0) + 20);
  EXPECT_EQ(t->panelText("panel1"), "TAP TO CONTINUE");
  ASSERT_TRUE(t->handCursor);
  EXPECT_TRUE(t->handCursor->isCircling());

  tapLayer();  // step 1
  EXPECT_EQ(tapSounds(), std::vector<std::string>{"ploopup"});
  EXPECT_EQ(t->currStep, 2);
  const double t1 = now();
  tapLayer();  // refused while the type is shown
  EXPECT_EQ(tapSounds(), std::vector<std::string>{"hollow"});
  // The cursor presses the type button, the card comes in.
  advance(6000 + 2800 + 500);
  EXPECT_TRUE(overlay->typeBtn->downImage->isVisible);  // shown pressed
  advance(600);
  EXPECT_EQ(overlay->nowShowing, "transition");
  EXPECT_EQ(t->panelText("panel4"), "The definition for this \"type.\"");
  advance(3900);
  EXPECT_GT(now() - t1, 6000 + 2800 + 1000 + 3800);
  tapLayer();  // step 2: the card goes
  EXPECT_EQ(tapSounds(), std::vector<std::string>{"ploopup"});
  EXPECT_EQ(overlay->nowShowing, "transition");
  const double t2 = now();
  advance(3000 + 4000 + 50);
  EXPECT_EQ(t->currStep, 3);
  EXPECT_EQ(t->panelText("panel7"), "The picture is the clue.");
  ASSERT_EQ(host->count("makeWordHeat"), 1);
  EXPECT_NEAR(since(t2, "makeWordHeat"), 7000, 20);
  EXPECT_EQ(host->lastCursor, t->handCursor.get());

  // The board's typing of HEAT has run its course.
  t->wordHeatCompleted();
  const double t3 = now();
  EXPECT_EQ(t->panelText("panel7"), "Make either word first.");
  EXPECT_EQ(t->panelText("panel8"), "HOW TO PLAY");
  advance(2700);
  ASSERT_EQ(host->count("makeWordWave"), 1);
  EXPECT_NEAR(since(t3, "makeWordWave"), 2600, 20);

  t->heatWaveCompletedLastScreen();
  advance(2050);
  EXPECT_EQ(t->panelText("panel9"), "That's how you play. Have Fun!");
  advance(800);
  EXPECT_EQ(t->panelText("panel10"), "TAP TO CONTINUE");
  tapSounds();
  tapLayer();  // the closing screen's first 1800 ms: refused
  EXPECT_EQ(tapSounds(), std::vector<std::string>{"hollow"});
  EXPECT_EQ(host->count("endTutorialShowGameEnd"), 0);
  advance(1000);
  tapLayer();
  EXPECT_EQ(host->count("endTutorialShowGameEnd"), 1);
  tapLayer();  // answered once: the handler is gone
  EXPECT_EQ(host->count("endTutorialShowGameEnd"), 1);
}

TEST_F(TutorialSeams, HeatWaveRemovedMidScriptCallsNothingMore) {
  auto* t = TutorialHeatwave::create(host->sceneGroup(), host->ref());
  tutorial = t;
  advance(6100);
  tapLayer();
  advance(5000);
  const std::size_t calls = host->calls.size();
  t->remove();
  EXPECT_TRUE(t->panelNameList.empty());
  EXPECT_FALSE(t->handCursor);
  advance(30000);
  EXPECT_EQ(host->calls.size(), calls);
  t->wordHeatCompleted();
  t->heatWaveCompletedLastScreen();
  advance(5000);
  EXPECT_EQ(host->calls.size(), calls);
}

TEST_F(TutorialSeams, ArcticOceanTypesTheFirstWordThenHandsThePuzzleOver) {
  auto* t = TutorialArcticocean::create(host->sceneGroup(), host->ref());
  tutorial = t;
  auto s = sounds();
  EXPECT_NE(std::find(s.begin(), s.end(), "success3"), s.end());
  advance(3000);
  EXPECT_EQ(t->panelText("panel1"), "NEW CLUE FORMAT");
  EXPECT_EQ(t->panelText("panel3"), "The top picture is \"compound\".");
  advance(3100);
  EXPECT_EQ(t->panelText("panel1"), "TAP TO CONTINUE");
  tapLayer();
  EXPECT_EQ(t->currStep, 2);
  const double t1 = now();
  tapSounds();
  tapLayer();  // later taps while the handler is on: refused
  EXPECT_EQ(tapSounds(), std::vector<std::string>{"hollow"});
  advance(3300);
  EXPECT_EQ(t->panelText("panel5"), "ARK  +  TICK  =  ARCTIC");
  advance(2800);
  ASSERT_EQ(host->count("makeWordArctic"), 1);
  EXPECT_NEAR(since(t1, "makeWordArctic"), 6000, 20);
  EXPECT_EQ(host->lastCursor, t->handCursor.get());

  EXPECT_TRUE(tapBoard());
  EXPECT_EQ(boardTaps, 0);
  t->wordArcticCompleted();
  const double t2 = now();
  EXPECT_EQ(host->calls.back(), "toggleGameAndButtons(true)");
  EXPECT_EQ(t->panelText("panel4"), "YOUR TURN!");
  EXPECT_EQ(t->panelText("panel6"), "You make the second word!");
  EXPECT_TRUE(tapBoard());  // touches reach the game from now on
  EXPECT_EQ(boardTaps, 1);
  advance(5000 + 50);
  EXPECT_FALSE(t->handCursor);  // gone with activateAfterArctic
  EXPECT_EQ(host->count("killTutorialObject"), 0);
  advance(800);
  ASSERT_EQ(host->count("killTutorialObject"), 1);
  EXPECT_NEAR(since(t2, "killTutorialObject"), 5800, 20);
}

TEST_F(TutorialSeams, ArcticOceanRemovedBeforeTheHostLeavesNeverEndsItself) {
  auto* t = TutorialArcticocean::create(host->sceneGroup(), host->ref());
  tutorial = t;
  advance(6100);
  tapLayer();
  advance(6100);
  t->wordArcticCompleted();
  advance(2000);
  t->remove();
  advance(10000);
  EXPECT_EQ(host->count("killTutorialObject"), 0);
}

}  // namespace
