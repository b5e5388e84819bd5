// The skipped-puzzles scene: one button per skipped puzzle with its number and letters, the way
// into the game with the chosen puzzle, the way back and the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogues/di_skipping.h"
#include "dialogues/dialogue_fixture.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/transToGame.h"
#include "frame/transToLanding.h"
#include "play/contentMgr.h"
#include "ui/button_ui.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace {

using qp::DiSkipping;

class DiSkippingScene : public qptest::DialogueTest {
 protected:
  void SetUp() override {
    auto& sc = plat().scenes;
    sc.registerScene(DiSkipping::kName, [] { return std::make_unique<DiSkipping>(); });
    sc.registerScene(qp::TransToGame::kName, [] { return std::make_unique<qp::TransToGame>(); });
    sc.registerScene(qp::TransToLanding::kName, [] { return std::make_unique<qp::TransToLanding>(); });
  }
  DiSkipping* enter(const std::vector<int>& skipped) {
    for (int n : skipped) EXPECT_TRUE(a().contentMgr->newSkippedPuzzle(n));
    // The callers switch to the top-left mode before the change and back after it.
    qp::uienv::setGlobalAnchorPoints("topleft");
    plat().scenes.gotoScene(DiSkipping::kName, "crossfade");
    frames(1);
    qp::uienv::setGlobalAnchorPoints("center");
    advance(500);
    return dynamic_cast<DiSkipping*>(plat().scenes.current());
  }
};

TEST_F(DiSkippingScene, SplitsTheLettersIntoTwoLines) {
  struct Case {
    std::vector<std::string> letters;
    std::string first, second;
  };
  for (const Case& k :
       {Case{{"A", "B"}, "A,", "B"}, Case{{"A", "B", "C", "D", "E"}, "A,B,", "C,D,E"},
        Case{{"A", "B", "C", "D", "E", "F"}, "A,B,C,", "D,E,F"}, Case{{"A"}, "", "A"}, Case{{}, "", ""}}) {
    const auto [first, second] = DiSkipping::splitLetterLines(k.letters);
    EXPECT_EQ(first, k.first);
    EXPECT_EQ(second, k.second);
  }
}

TEST_F(DiSkippingScene, AnEmptyListShowsNoPuzzleButtonButTheBackButton) {
  DiSkipping* s = enter({});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->numSkipButtons, 0);
  EXPECT_TRUE(s->backBtn);
  EXPECT_TRUE(s->statusBar);
  EXPECT_TRUE(find("skipping_panel"));
  EXPECT_FALSE(find("skipBtn1"));
}

TEST_F(DiSkippingScene, ThreeSkippedPuzzlesGiveThreeButtonsInListOrder) {
  DiSkipping* s = enter({12, 3, 42});
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->numSkipButtons, 3);
  const float tops[] = {318, 518, 718};
  const char* ids[] = {"00012", "00003", "00042"};
  for (int i = 0; i < 3; ++i) {
    qp::ButtonUi* b = s->skipBtns[size_t(i)].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "skipBtn" + std::to_string(i + 1));
    EXPECT_EQ(b->y, tops[i]);
    EXPECT_EQ(b->x, 144 - a().Constants->centerOffsetX);
    EXPECT_EQ(b->_id.stringOr(""), ids[i]);
    EXPECT_EQ(b->getText(), "Puzzle #" + std::to_string(qp::stripZeroesReturnNum(ids[i])));
    EXPECT_EQ(b->text->style().size, 36.f);
    ASSERT_TRUE(b->covergfx);
    EXPECT_EQ(b->covergfx->path(), std::string("gfx/images/ruvud_") + ids[i] + ".jpg");
    ASSERT_TRUE(b->covergfx2);
    EXPECT_EQ(b->covergfx2->path().rfind("gfx/typegfx/skip_type_", 0), 0u);
  }
}

TEST_F(DiSkippingScene, APuzzleButtonEntersTheGameWithThatPuzzle) {
  DiSkipping* s = enter({42});
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(tapName("skipBtn1"));
  EXPECT_TRUE(gbl().getBool("playingSkippedPuzzle"));
  EXPECT_EQ(gbl().get("activeSkippedPuzzle"), qp::Value(42));
  EXPECT_EQ(gbl().getString("goingToScene"), "gamescreen");
  EXPECT_EQ(gbl().getString("goingTransition"), "crossfade");
  EXPECT_EQ(a().Constants->gameStage, "transition");
  frames(2);
  EXPECT_EQ(plat().scenes.currentName(), "transToGame");
}

TEST_F(DiSkippingScene, TheBackButtonLeadsToTheLandingAndThenTheBackKeyClosesTheApp) {
  DiSkipping* s = enter({5});
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(tapObject(s->backBtn.get()));
  EXPECT_FALSE(s->backBtn->returnButtonActive());
  EXPECT_EQ(a().Constants->gameStage, "landing");
  // A back key before the scene has gone finds the back button inactive: the app is asked to close.
  EXPECT_FALSE(s->onBackKeyEvent({"back", "up"}));
  EXPECT_TRUE(plat().input.closeRequested());
  frames(2);
  EXPECT_EQ(plat().scenes.currentName(), "transToLanding");
}

TEST_F(DiSkippingScene, TheBackKeyPressesTheActiveBackButton) {
  DiSkipping* s = enter({});
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->onBackKeyEvent({"back", "down"}));
  EXPECT_TRUE(s->onBackKeyEvent({"back", "up"}));
  EXPECT_FALSE(plat().input.closeRequested());
  frames(2);
  EXPECT_EQ(plat().scenes.currentName(), "transToLanding");
}

}  // namespace
