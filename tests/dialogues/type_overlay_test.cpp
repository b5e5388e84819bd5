// The puzzle-type overlay against a fake game scene: the order in which it switches the game and
// the back button around the definition card, the type-change note, the calls that do nothing
// in the wrong state, the change of type, the hand cursor and the first-play path.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialogues/dialogue_fixture.h"
#include "dialogues/type_overlay.h"
#include "frame/constantsHolder.h"
#include "ui/handcursor.h"
#include "ui/ui.h"

namespace {

using qp::TypeOverlay;

class TypeOverlaySeam : public qptest::DialogueTest {
 protected:
  void SetUp() override {
    overlay = TypeOverlay::create(host->sceneGroup(), "ag", false, host->ref());
    host->overlay = overlay.get();
  }
  void TearDown() override {
    if (TypeOverlay* o = overlay.get()) {
      o->remove();
      o->removeSelf();
    }
  }
  plat::Ref<TypeOverlay> overlay;
};

TEST_F(TypeOverlaySeam, TheCardSwitchesTheGameOffThenTheBackButtonAndBackInReverse) {
  TypeOverlay& o = *overlay.get();
  EXPECT_EQ(o.nowShowing, "hidden");
  EXPECT_TRUE(o.typeBtn->returnButtonActive());
  o.remoteDisplayDefinition();
  EXPECT_EQ(host->calls, std::vector<std::string>{"toggleGameAndButtons(false)"});
  EXPECT_EQ(o.nowShowing, "transition");
  EXPECT_FALSE(o.typeBtn->returnButtonActive());
  advance(1080);
  EXPECT_EQ(host->calls.size(), 1u);
  advance(40);
  EXPECT_EQ(o.nowShowing, "instructions");
  EXPECT_EQ(host->calls.back(), "toggleOnlyBackButton(true)");
  ASSERT_TRUE(o.tapText);
  EXPECT_EQ(o.tapText->text(), "TAP TO HIDE DEFINITION");
  // No video panel yet: its button would do nothing, so the shown card has none to tap.
  EXPECT_FALSE(o.videoBtn->isVisible);
  EXPECT_FALSE(o.videoBtn->returnButtonActive());

  ASSERT_TRUE(tapObject(o.instructions.get()));
  EXPECT_EQ(host->calls.back(), "toggleOnlyBackButton(false)");
  EXPECT_EQ(o.nowShowing, "transition");
  EXPECT_FALSE(o.tapText);
  advance(1060);
  EXPECT_EQ(o.nowShowing, "hidden");
  EXPECT_EQ(host->calls,
            (std::vector<std::string>{"toggleGameAndButtons(false)", "toggleOnlyBackButton(true)",
                                      "toggleOnlyBackButton(false)", "toggleGameAndButtons(true)"}));
  EXPECT_TRUE(o.typeBtn->returnButtonActive());
  EXPECT_FALSE(o.videoBtn->returnButtonActive());
}

TEST_F(TypeOverlaySeam, TheTypeChangeNoteShowsOnceAndWrongStateCallsDoNothing) {
  TypeOverlay& o = *overlay.get();
  o.remotHideDefinition();  // hidden: nothing
  EXPECT_TRUE(host->calls.empty());
  o.remoteDisplayDefinition(true);
  advance(500);
  o.remoteDisplayDefinition(true);  // sliding: nothing
  o.remotHideDefinition();          // not fully shown: nothing
  advance(700);
  EXPECT_EQ(host->count("toggleGameAndButtons(false)"), 1);
  ASSERT_TRUE(o.tapText);
  EXPECT_EQ(o.tapText->text(), "TAP TO HIDE DEFINITION\nPUZZLE TYPE JUST CHANGED");
  o.remoteDisplayDefinition();  // shown: nothing
  o.remotHideDefinition();
  advance(1100);
  ASSERT_TRUE(tapObject(o.typeBtn.get()));  // the type button shows it again, without the note
  advance(1200);
  ASSERT_TRUE(o.tapText);
  EXPECT_EQ(o.tapText->text(), "TAP TO HIDE DEFINITION");
}

TEST_F(TypeOverlaySeam, ChangingTheTypeReplacesCardAndButtonOnlyForAnotherCode) {
  TypeOverlay& o = *overlay.get();
  qp::Button* before = o.typeBtn.get();
  o.changePuzzleType("ag");
  EXPECT_EQ(o.typeBtn.get(), before);
  o.changePuzzleType("rh");
  EXPECT_EQ(o.puzzleType, "rh");
  ASSERT_TRUE(o.typeBtn);
  EXPECT_NE(o.typeBtn.get(), before);
  EXPECT_EQ(o.typeBtn->upImage->path(), "gfx/typegfx/type_btn_rh_up.png");
  EXPECT_EQ(o.instructions->path(), "gfx/typegfx/type_definition_rh.png");
  EXPECT_EQ(o.nowShowing, "hidden");
}

TEST_F(TypeOverlaySeam, TheHandCursorCirclesTheTypeButtonUntilKilled) {
  TypeOverlay& o = *overlay.get();
  o.handCursorCircleTypeButton();
  ASSERT_TRUE(o.handCursor);
  qp::Handcursor* hand = o.handCursor.get();
  EXPECT_TRUE(hand->isCircling());
  EXPECT_EQ(hand->rotation, 40.f);
  const float baseX = 606.f - float(a().Constants->centerOffsetX);
  EXPECT_EQ(hand->circleBaseXY().x, baseX);
  EXPECT_EQ(hand->circleBaseXY().y, 108);
  // It is drawn and moves on its circle near the type button.
  auto centre = [&] {
    const plat::Bounds b = hand->stageBounds();
    return std::pair{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  };
  ASSERT_TRUE(hand->visibleOnStage());
  std::set<std::pair<int, int>> places;
  for (int i = 0; i < 12; ++i) {
    advance(100);
    ASSERT_TRUE(hand->visibleOnStage());
    const auto [x, y] = centre();
    places.insert({int(x), int(y)});
  }
  EXPECT_GE(places.size(), 3u) << "the hand circles";
  o.handCursorCircleTypeButton();  // a second call reuses the same hand
  EXPECT_EQ(o.handCursor.get(), hand);
  EXPECT_TRUE(hand->isCircling());
  EXPECT_EQ(find("typeoverlay_handcursor"), hand);

  plat::Ref<qp::Handcursor> ref(hand);
  o.killHandCursor();
  EXPECT_FALSE(o.handCursor);
  frames(1);
  EXPECT_EQ(ref.get(), nullptr) << "the hand is removed";
  EXPECT_EQ(find("typeoverlay_handcursor"), nullptr);
  advance(3000);
  EXPECT_EQ(find("typeoverlay_handcursor"), nullptr) << "no timer brings it back";
}

TEST_F(TypeOverlaySeam, TheFirstPlayCardTakesNoTouchUntilItsPanelOpens) {
  TypeOverlay& o = *overlay.get();
  o.showTobrinFirstTimeThisType();
  EXPECT_FALSE(o.typeBtn->returnButtonActive());
  advance(1200);
  EXPECT_EQ(o.nowShowing, "instructions");
  ASSERT_TRUE(tapObject(o.instructions.get()));
  EXPECT_EQ(o.nowShowing, "instructions");  // no touch yet
  advance(600);
  ASSERT_TRUE(tapObject(o.instructions.get()));
  EXPECT_EQ(o.nowShowing, "transition");
  advance(1100);
  EXPECT_EQ(host->calls.back(), "toggleGameAndButtons(true)");
}

TEST_F(TypeOverlaySeam, AfterRemoveNoTimerReachesTheScene) {
  overlay->remoteDisplayDefinition();
  overlay->handCursorCircleTypeButton();
  advance(300);
  overlay->remove();
  advance(3000);
  EXPECT_EQ(host->calls, std::vector<std::string>{"toggleGameAndButtons(false)"});
  overlay->remoteDisplayDefinition();
  overlay->changePuzzleType("sy");
  EXPECT_EQ(host->calls.size(), 1u);
}

}  // namespace
