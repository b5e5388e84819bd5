// The two tutorials against a fake game scene: the scripts' timings, the taps they accept and
// refuse, the calls they make on the scene, the touches they swallow or let through, and removal.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogues/dialogue_fixture.h"
#include "dialogues/tutorial_arcticocean.h"
#include "dialogues/tutorial_heatwave.h"
#include "dialogues/type_overlay.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "ui/handcursor.h"
#include "ui/ui.h"

namespace {

using qp::TutorialArcticocean;
using qp::TutorialHeatwave;

// Holds a fake host, a board button that stands for the game beneath, and the type overlay. Each
// test creates its tutorial last and stores it in the tutorial Ref so that TearDown can find it.
class TutorialSeams : public qptest::DialogueTest {
 protected:
  void SetUp() override {
    // Made before the tutorial, so the tutorial's touch layer lies over it. boardTaps then tells
    // whether a touch got through to the game.
    boardButton = addBoardButton(300, 700, boardTaps);
    overlay = qp::TypeOverlay::create(host->sceneGroup(), "qx", false, host->ref());
    // The host gets a plain pointer; the overlay Ref stays with the fixture.
    host->overlay = overlay.get();
  }
  void TearDown() override {
    // The Refs are null if the object has already gone. Where a test has called remove() itself
    // this is a second call, so remove() must bear repeating.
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
  // The result says whether something took the touch, not whether the board did: it is true even
  // while the layer swallows the tap and boardTaps stays 0.
  bool tapBoard() { return tapObject(boardButton.get()); }
  // Keeps only the two sounds that answer a tap: "hollow" for one refused, "ploopup" for one
  // accepted. Reading empties the record, so each call covers the time since the last one.
  std::vector<std::string> tapSounds() {
    std::vector<std::string> out;
    for (const auto& s : sounds())
      if (s == "hollow" || s == "ploopup") out.push_back(s);
    return out;
  }
  // Milliseconds from t0 to the latest such call, or -1 if it was never made, which no expected
  // time here comes near.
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
  // Counts from the creation time rather than adding a fixed 3000, so earlier rounding to frames
  // doesn't shift it. It lands 20 ms after the 6000 ms wait is over.
  advance(6000 - (now() - t0) + 20);
  EXPECT_EQ(t->panelText("panel1"), "TAP TO CONTINUE");
  ASSERT_TRUE(t->handCursor);
  EXPECT_TRUE(t->handCursor->isCircling());

  tapLayer();  // step 1
  EXPECT_EQ(tapSounds(), std::vector<std::string>{"ploopup"});
  EXPECT_EQ(t->currStep, 2);
  // Taken right after the accepted tap, since the waits of the next step count from that tap and
  // not from the start of the script.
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
  // Confirms that the next tap falls after 13600 ms. The advances since t1 were 9300, 600 and
  // 3900, 13800 in all, so 200 ms are to spare.
  EXPECT_GT(now() - t1, 6000 + 2800 + 1000 + 3800);
  tapLayer();  // step 2: the card goes
  EXPECT_EQ(tapSounds(), std::vector<std::string>{"ploopup"});
  EXPECT_EQ(overlay->nowShowing, "transition");
  const double t2 = now();
  advance(3000 + 4000 + 50);
  EXPECT_EQ(t->currStep, 3);
  EXPECT_EQ(t->panelText("panel7"), "The picture is the clue.");
  ASSERT_EQ(host->count("makeWordHeat"), 1);
  // 7000 is the 3000 and 4000 ms waits together; 20 ms allows for a call landing on the frame
  // after its due time.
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
  // Empties the sound record, so that the "hollow" below can only come from the tap that follows.
  tapSounds();
  tapLayer();  // the closing screen's first 1800 ms: refused
  EXPECT_EQ(tapSounds(), std::vector<std::string>{"hollow"});
  EXPECT_EQ(host->count("endTutorialShowGameEnd"), 0);
  // The refused tap came 2850 ms after heatWaveCompletedLastScreen(), though the panel already
  // asked for one. This brings the next to 3850, when taps are taken.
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
  // Stops 5000 ms after the accepted tap, inside the 6000 ms wait before the cursor sets off, so
  // there are steps pending for remove() to cancel.
  advance(5000);
  const std::size_t calls = host->calls.size();
  t->remove();
  EXPECT_TRUE(t->panelNameList.empty());
  EXPECT_FALSE(t->handCursor);
  advance(30000);
  EXPECT_EQ(host->calls.size(), calls);
  // The board may still report its typing after the tutorial was removed. remove() leaves the
  // object in place, so both calls reach it and must do nothing.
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
  // The two advances make 6100 ms since the first tap, just past the 6000 at which makeWordArctic
  // is due.
  advance(3300);
  EXPECT_EQ(t->panelText("panel5"), "ARK  +  TICK  =  ARCTIC");
  advance(2800);
  ASSERT_EQ(host->count("makeWordArctic"), 1);
  EXPECT_NEAR(since(t1, "makeWordArctic"), 6000, 20);
  EXPECT_EQ(host->lastCursor, t->handCursor.get());

  // The layer still swallows touches while the board types. Only wordArcticCompleted() opens the
  // way, as the same tap below shows with boardTaps at 1.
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
  // From 5050 to 5850 ms after t2. The end is due at 5800, so the call must be missing before this
  // step and there after it.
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
  // Stops 2000 ms into the 5800 ms wait for the ending, so the pending killTutorialObject has to
  // be cancelled by remove().
  advance(2000);
  t->remove();
  advance(10000);
  EXPECT_EQ(host->count("killTutorialObject"), 0);
}

// The scripts driven the way the game scene drives them: the player taps as soon as a tap is
// accepted, and the board reports its typing the way it does (4500 ms after makeWordHeat, 5600 ms
// after makeWordWave, 8100 ms after makeWordArctic).
class TutorialScripts : public TutorialSeams {
 protected:
  void SetUp() override {
    TutorialSeams::SetUp();
    // Plays the board's part: each makeWord call from a script starts a timer that reports the
    // typing done. The base SetUp must run first, as the host's other parts are set there.
    host->onCall = [this](const std::string& call) {
      auto later = [this](double ms, std::function<void(qp::TutorialStage&)> fn) {
        rt().after(ms, [this, fn] {
          // The tutorial is looked up when the timer fires, not when it was set, so a report due
          // after the tutorial was freed is dropped. fn is captured by value because the lambda
          // outlives this call.
          if (qp::TutorialStage* t = tutorial.get()) fn(*t);
        });
      };
      if (call == "makeWordHeat")
        later(4500, [](qp::TutorialStage& t) { static_cast<TutorialHeatwave&>(t).wordHeatCompleted(); });
      if (call == "makeWordWave")
        later(5600,
              [](qp::TutorialStage& t) { static_cast<TutorialHeatwave&>(t).heatWaveCompletedLastScreen(); });
      if (call == "makeWordArctic")
        later(8100, [](qp::TutorialStage& t) { static_cast<TutorialArcticocean&>(t).wordArcticCompleted(); });
    };
  }
  // Runs ms in 100 ms steps, tapping whenever the tutorial takes a tap; each step calls check.
  void drive(double ms, const std::function<void()>& check = {}) {
    for (double t = 0; t < ms; t += 100) {
      qp::TutorialStage* tut = tutorial.get();
      // Read afresh on every step, since a script may end or free its tutorial during any advance.
      // Taps go out only when they'd be accepted, at most one per 100 ms.
      if (tut && !tut->wasRemoved() && tut->touchable && tut->touchHandlerOn()) tapLayer();
      advance(100);
      if (check) check();
    }
  }
  // Every panel at rest stands centred on its row, whole on the screen, its line inside it.
  void checkPanels(const std::map<std::string, std::string>& rows, std::set<std::string>& seen) {
    qp::TutorialStage* t = tutorial.get();
    if (!t || t->wasRemoved()) return;
    const auto& C = *a().Constants;
    for (const std::string& name : t->panelNameList) {
      qp::TutorialPanel* p = t->panel(name);
      ASSERT_TRUE(p) << name;
      ASSERT_TRUE(rows.count(name)) << name;
      const plat::Bounds b = p->bkg->stageBounds();
      // Checked for panels still sliding as well, because the line must fit at any position.
      // Centre, row and arrows are checked only once the panel has stopped.
      EXPECT_LE(p->txtobj->stageBounds().width(), qp::TutorialStage::panelTextWidth() + 0.5f) << name;
      if (p->moving) continue;
      // A name counts as seen only when the panel was caught at rest, so a panel that slid through
      // without stopping would be missing from the final count.
      seen.insert(name);
      EXPECT_NEAR((b.xMin + b.xMax) / 2, std::floor(C.actualW / 2.f), 0.5) << name;
      EXPECT_NEAR((b.yMin + b.yMax) / 2, t->rowY(rows.at(name)), 0.5) << name;
      EXPECT_GE(b.yMin, 0.f) << name;
      EXPECT_LE(b.yMax, float(C.actualH)) << name;
      for (const auto& [an, arrow] : p->arrows) EXPECT_EQ(arrow.img->alpha, 1.f) << name << an;
    }
    // The hand is looked at only while it circles and is visible; its bounds elsewhere on its way
    // aren't held to the screen.
    if (qp::Handcursor* hc = t->handCursor.get(); hc && hc->isCircling() && hc->visibleOnStage()) {
      const plat::Bounds hb = hc->stageBounds();
      EXPECT_LE(hb.yMax, float(C.actualH)) << "the circling hand stays on the screen";
    }
  }
};

TEST_F(TutorialScripts, HeatWavePanelsSlideOnTheirRowsAndTheScriptRunsToItsEnd) {
  const std::map<std::string, std::string> rows = {
      {"panel1", "bot"}, {"panel2", "top"}, {"panel3", "mid"}, {"panel4", "top"}, {"panel5", "mid"},
      {"panel6", "bot"}, {"panel7", "top"}, {"panel8", "bot"}, {"panel9", "top"}, {"panel10", "bot"}};
  auto* t = TutorialHeatwave::create(host->sceneGroup(), host->ref());
  tutorial = t;
  // Built at once, 768 points to the left, waiting for their slides.
  ASSERT_EQ(t->panelNameList, (std::vector<std::string>{"panel1", "panel2", "panel3"}));
  const float home = std::floor(a().Constants->actualW / 2.f);
  EXPECT_EQ(t->panel("panel2")->x, home - 768);
  EXPECT_TRUE(t->panel("panel2")->moving);
  // Panel2 sets off after about 1200 ms and slides for 500. At 1450 it is halfway, and the 300 ms
  // below bring it to 1750, at rest.
  advance(1200 + 250);
  EXPECT_GT(t->panel("panel2")->x, home - 768);
  EXPECT_LT(t->panel("panel2")->x, home);
  EXPECT_EQ(t->panel("panel2")->arrows.at("arrow1").img->alpha, 0.f) << "arrows wait for the slide's end";
  // Throws away the sounds so far, leaving only the "ploopy" of panel2's arrival for the check
  // below.
  sounds();
  advance(300);
  EXPECT_EQ(t->panel("panel2")->x, home);
  EXPECT_EQ(sounds(), std::vector<std::string>{"ploopy"});
  // The arrow bounces along its angle: 20 points either side of its place, 800 ms a leg.
  const auto& arrow = t->panel("panel2")->arrows.at("arrow1");
  // movearray holds the two ends of the bounce as x, y, x, y: the arrow's place (-280, 140) less
  // the vector, then the same place plus it.
  const auto [dx, dy] = qp::returnVectorDist(qp::Length{20}, qp::Degrees{120});
  EXPECT_NEAR(arrow.movearray[0], -280 - dx, 1e-3);
  EXPECT_NEAR(arrow.movearray[1], 140 - dy, 1e-3);
  EXPECT_NEAR(arrow.movearray[2], -280 + dx, 1e-3);
  EXPECT_NEAR(arrow.movearray[3], 140 + dy, 1e-3);
  EXPECT_EQ(arrow.img->rotation, 120.f);

  advance(6000 - now() + 50);  // the opening asks for a tap: panel1 blinks
  ASSERT_TRUE(t->touchable);
  // Half a blink: alpha goes from 1 to 0.3 in 650 ms and back in the next 650.
  advance(650);
  EXPECT_NEAR(t->panel("panel1")->alpha, 0.3f, 0.03);
  advance(650);
  EXPECT_NEAR(t->panel("panel1")->alpha, 1.f, 0.03);
  const auto [rx, ry] = t->handCursorRest(60);
  EXPECT_EQ(t->handCursor->circleBaseXY().x, rx);
  EXPECT_EQ(t->handCursor->circleBaseXY().y, ry);

  // The first tap: panel1 leaves at once and is freed at the end of its 500 ms slide.
  tapLayer();
  ASSERT_EQ(t->currStep, 2);
  // 400 ms into a 500 ms slide the panel must still exist, to the right of its place. At 550 it
  // must have been freed.
  advance(400);
  EXPECT_TRUE(t->panel("panel1"));
  EXPECT_GT(t->panel("panel1")->x, home);
  advance(150);
  EXPECT_FALSE(t->panel("panel1"));
  // Brings the time since the tap to 2050 ms. Panel2 starts after 1600 and slides for 500, so it
  // goes at 2100: still there now, gone at 2150.
  advance(1500);
  EXPECT_TRUE(t->panel("panel2")) << "panel2 leaves after 1600 ms";
  advance(100);
  EXPECT_FALSE(t->panel("panel2"));

  std::set<std::string> seen = {"panel1", "panel2", "panel3"};  // checked above
  // Set at the first step that finds the button pressed, so the cursor's place is compared once;
  // checked afterwards so that the comparison can't have been skipped.
  bool pressedAtTarget = false;
  drive(60000, [&] {
    checkPanels(rows, seen);
    // The type button shown pressed while the cursor presses it.
    if (!pressedAtTarget && overlay->typeBtn && overlay->typeBtn->downImage->isVisible && t->handCursor) {
      pressedAtTarget = true;
      EXPECT_NEAR(t->handCursor->x, 630 - float(a().Constants->centerOffsetX), 0.5) << "the type button";
      EXPECT_NEAR(t->handCursor->y, 120, 0.5);
      EXPECT_TRUE(t->handCursor->isTapping());
    }
    if (host->count("endTutorialShowGameEnd")) return;
  });
  EXPECT_TRUE(pressedAtTarget);
  // All ten panels must have come to rest at some time, the three checked by hand above included.
  EXPECT_EQ(seen.size(), rows.size())
      << ::testing::PrintToString(seen) << ::testing::PrintToString(host->calls);
  EXPECT_EQ(host->count("makeWordHeat"), 1);
  EXPECT_EQ(host->count("makeWordWave"), 1);
  EXPECT_EQ(host->count("endTutorialShowGameEnd"), 1);
  ASSERT_TRUE(t->tobrinBody) << "the host figure stays until the tutorial goes";
  // The x the figure is measured from. With an actualW of 768 it is 608, so the figure is expected
  // 500 further right, at 1108, and 250 below 824.
  const float end = float(a().Constants->actualW) - 200 + 40;
  EXPECT_NEAR(t->tobrinBody->x, end + 500, 0.5);
  EXPECT_NEAR(t->tobrinBody->y, 824 + 250, 0.5);
}

TEST_F(TutorialScripts, ArcticOceanLiftsItsArrowsAndEndsWhenTheHostHasLeft) {
  const std::map<std::string, std::string> rows = {{"panel1", "bot"},    {"panel2", "top"},
                                                   {"panel3", "midtop"}, {"panel4", "top"},
                                                   {"panel5", "midtop"}, {"panel6", "bot"}};
  auto* t = TutorialArcticocean::create(host->sceneGroup(), host->ref());
  tutorial = t;
  std::set<std::string> seen;
  // The opening wait, the 6000 ms up to makeWordArctic and the board's 8100 ms, plus 200 because
  // drive() taps only on its 100 ms steps.
  drive(6000 + 6000 + 8100 + 200, [&] { checkPanels(rows, seen); });
  ASSERT_EQ(host->count("toggleGameAndButtons(true)"), 1) << "wordArcticCompleted has run";
  const auto& arrow = t->panel("panel6")->arrows.at("arrow1");
  const auto [dx, dy] = qp::returnVectorDist(qp::Length{20}, qp::Degrees{80});
  // Both ends of this bounce are raised from the arrow's place at -80, the first by 65 points and
  // the second by 50, so the swing is also shorter than a plain one.
  EXPECT_NEAR(arrow.movearray[1], -80 - dy - 65, 1e-3);
  EXPECT_NEAR(arrow.movearray[3], -80 + dy - 50, 1e-3);
  ASSERT_TRUE(t->tobrinBody);
  // With the 200 ms of margin above, this makes at most 5700 ms since wordArcticCompleted(),
  // before the end at 5800. The 200 ms below carry it past.
  drive(5800 - 300, [&] { checkPanels(rows, seen); });
  EXPECT_EQ(host->count("killTutorialObject"), 0);
  EXPECT_TRUE(t->panel("panel4")) << "removed during its slide-out";
  advance(200);
  EXPECT_EQ(host->count("killTutorialObject"), 1);
  EXPECT_EQ(seen.size(), rows.size());
}

// With a fake clock: removed at any moment of either script, nothing of the tutorial acts later.
TEST_F(TutorialScripts, RemovedAtAnyStepNothingFollows) {
  for (bool heat : {true, false}) {
    // Steps of 1700 ms give 29 runs of heat wave (0 to 47600) and 17 of arctic ocean (0 to 27200),
    // so that removal falls in waits, slides and cursor moves alike.
    for (double at = 0; at < (heat ? 48000 : 28000); at += 1700) {
      SCOPED_TRACE((heat ? "heat wave at " : "arctic ocean at ") + std::to_string(at));
      // Clears away the last round's tutorial, which was removed but is still held on the display.
      // The overlay is replaced as well, since it may have been left in the middle of a slide.
      if (qp::TutorialStage* old = tutorial.get()) {
        old->remove();
        old->removeSelf();
      }
      if (qp::TypeOverlay* o = overlay.get()) {
        o->remove();
        o->removeSelf();
      }
      overlay = qp::TypeOverlay::create(host->sceneGroup(), "qx", false, host->ref());
      host->overlay = overlay.get();
      // The record must start empty, or calls from earlier rounds would be counted with this
      // one's.
      host->calls.clear();
      if (heat)
        tutorial = TutorialHeatwave::create(host->sceneGroup(), host->ref());
      else
        tutorial = TutorialArcticocean::create(host->sceneGroup(), host->ref());
      qp::TutorialStage* t = tutorial.get();
      drive(at);
      // A script may have ended by itself before this moment; there is then nothing left to remove
      // and the round is done.
      if (!tutorial || t->wasRemoved()) continue;
      t->remove();
      EXPECT_TRUE(t->transitionList.empty());
      EXPECT_TRUE(t->pendingSteps().empty());
      EXPECT_TRUE(t->panelNameList.empty());
      EXPECT_FALSE(t->tobrinBody);
      // What the tutorial itself calls on the scene (the overlay ends its own slides).
      auto tutorialCalls = [this] {
        int n = 0;
        // Adds 1 for each call that doesn't start with "toggle". A slide of the overlay that
        // finishes after the removal may still make such calls, and they aren't the tutorial's.
        for (const std::string& c : host->calls) n += c.rfind("toggle", 0) != 0;
        return n;
      };
      const int before = tutorialCalls();
      advance(20000);
      EXPECT_EQ(tutorialCalls(), before);
      EXPECT_EQ(t->numChildren(), 0) << "nothing of it is drawn";
    }
  }
}

}  // namespace
