// The host's hint panel: the slides, the hiding while typing, the tab and the panel's touch, and
// removal in the middle of a slide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogues/di_tobrinhint.h"
#include "dialogues/dialogue_fixture.h"
#include "frame/constantsHolder.h"
#include "ui/ui.h"

namespace {

using qp::DiTobrinhint;

class DiTobrinhintSeam : public qptest::DialogueTest {
 protected:
  DiTobrinhint* open() {
    auto* p = DiTobrinhint::create("tobrinhint", host->ref(), {"TOBRIN'S SPECIAL HINT", "Think of summer."});
    host->registry.open(p, false);
    return p;
  }
  float x(DiTobrinhint* p) { return p->dialogue->x; }
};

TEST_F(DiTobrinhintSeam, SlidesInOver500msFromTheLeftEdge) {
  DiTobrinhint* p = open();
  const auto& C = *a().Constants;
  EXPECT_EQ(p->leftmostX, -744.f);
  EXPECT_EQ(p->rightmostX, float(-744 + 646 - C.centerOffsetX));
  EXPECT_EQ(x(p), p->leftmostX);
  EXPECT_EQ(p->currPosition, "none");
  EXPECT_FALSE(p->touchable);
  EXPECT_EQ(sounds(), std::vector<std::string>{"gliphup1"});
  advance(250);
  EXPECT_GT(x(p), p->leftmostX);
  EXPECT_LT(x(p), p->rightmostX);
  advance(270);
  EXPECT_EQ(x(p), p->rightmostX);
  EXPECT_EQ(p->currPosition, "right");
  EXPECT_TRUE(p->touchable);
  EXPECT_TRUE(p->dialogue->find("tobrinhint_taphide"));
  EXPECT_EQ(static_cast<plat::Text*>(p->dialogue->find("tobrinhint_taphide"))->text(), "( TAP TO HIDE )");
  EXPECT_EQ(static_cast<plat::Text*>(p->dialogue->find("tobrinhint_text"))->text(), "Think of summer.");
  // The tab is on screen at the left edge when the panel is pushed back.
  EXPECT_EQ(p->leftmostX + 748, 4.f);
}

TEST_F(DiTobrinhintSeam, TypingPushesItBackOnlyWhenItIsShownAndStill) {
  DiTobrinhint* p = open();
  advance(200);
  p->possiblySlideOutWhenTyping();  // still sliding in: nothing
  advance(320);
  EXPECT_EQ(p->currPosition, "right");
  sounds();
  p->possiblySlideOutWhenTyping();
  EXPECT_EQ(sounds(), std::vector<std::string>{"nice1"});
  EXPECT_FALSE(p->touchable);
  advance(200);
  p->possiblySlideOutWhenTyping();  // sliding out: nothing more
  EXPECT_TRUE(sounds().empty());
  advance(320);
  EXPECT_EQ(p->currPosition, "left");
  EXPECT_EQ(x(p), p->leftmostX);
  p->possiblySlideOutWhenTyping();  // pushed back: nothing
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(p->currPosition, "left");
}

TEST_F(DiTobrinhintSeam, ATouchOnThePanelHidesItAndTheTabBringsItBackOnce) {
  DiTobrinhint* p = open();
  advance(520);
  auto* body = p->dialogue->find("tobrinhint_text");
  ASSERT_TRUE(tapObject(body));
  EXPECT_FALSE(p->touchable);
  advance(520);
  EXPECT_EQ(p->currPosition, "left");
  // Two quick taps on the tab: the second falls within the slide and is ignored.
  ASSERT_TRUE(tapObject(p->hintSlideBtn.get()));
  ASSERT_TRUE(tapObject(p->hintSlideBtn.get()));
  advance(520);
  EXPECT_EQ(p->currPosition, "right");
  EXPECT_EQ(x(p), p->rightmostX);
}

// Removed half-way through its slide: the slide's tween goes with it, so its end (which would
// make the freed panel touchable) never runs, and no sound or call follows.
TEST_F(DiTobrinhintSeam, RemovedMidSlideItsSlideNeverEnds) {
  plat::Tweens& tweens = a().platform.runtime.tweens();
  const std::size_t idle = tweens.count();
  DiTobrinhint* p = open();
  ASSERT_EQ(tweens.count(), idle + 1) << "the slide in";
  advance(250);
  const float midX = x(p);
  ASSERT_GT(midX, p->leftmostX);
  ASSERT_LT(midX, p->rightmostX);
  plat::Ref<DiTobrinhint> ref(p);
  sounds();
  host->calls.clear();
  host->registry.removeMajorDialogueFromList("tobrinhint");
  EXPECT_EQ(tweens.count(), idle) << "the slide is cancelled with the panel";
  advance(600);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(host->registry.empty());
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(host->calls.empty());
}

TEST_F(DiTobrinhintSeam, ItHasNoFadeAndNoBackButton) {
  DiTobrinhint* p = open();
  p->beginTransition("out", true);
  advance(600);
  EXPECT_FALSE(p->wasRemoved());
  EXPECT_FALSE(p->backBtn);
  EXPECT_FALSE(host->registry.handOverBackKey());
}

TEST_F(DiTobrinhintSeam, TheTapTextStandsByItsCornerAndANotchMovesThePulledOutPlace) {
  DiTobrinhint* p = open();
  advance(520);
  const plat::Bounds tap = p->dialogue->find("tobrinhint_taphide")->stageBounds();
  EXPECT_NEAR(tap.xMin, p->dialogue->x + 428, 0.5);
  EXPECT_NEAR(tap.yMin, 70 + 480, 0.5);
  host->registry.removeMajorDialogueFromList("tobrinhint");
  gbl().set("iPhoneX", "true");
  DiTobrinhint* n = open();
  EXPECT_EQ(n->leftmostX, -795.f);
  EXPECT_EQ(n->rightmostX, float(-795 + 546 + (a().Constants->viewW - 472) / 2));
  gbl().set("iPhoneX", "false");
}

// A touch that begins on the pulled-out panel and ends outside it still pushes it back.
TEST_F(DiTobrinhintSeam, ATouchEndingOutsideThePanelStillPushesItBack) {
  DiTobrinhint* p = open();
  advance(520);
  const plat::Bounds b = p->dialogue->find("tobrinhint_text")->stageBounds();
  touch(plat::TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  frames(1);
  touch(plat::TouchPhase::Ended, 700, 1000);
  frames(1);
  EXPECT_FALSE(p->touchable);
  advance(520);
  EXPECT_EQ(p->currPosition, "left");
}

}  // namespace
