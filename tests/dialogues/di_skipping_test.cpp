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
#include "play/gamescreen_fixture.h"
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
  // Entered as the landing enters it: the change is queued in the centre mode.
  DiSkipping* enter(const std::vector<int>& skipped) {
    for (int n : skipped) EXPECT_TRUE(a().contentMgr->newSkippedPuzzle(n));
    plat().scenes.gotoScene(DiSkipping::kName, "crossfade");
    advance(500);
    return dynamic_cast<DiSkipping*>(plat().scenes.current());
  }
};

// The drawn place of a puzzle button: its face's top-left corner and size on the stage, and the
// whole button (texts and pictures too) on the screen.
void expectButtonDrawnAt(const qp::ButtonUi* b, float left, float top, float w, float h,
                         const std::string& what) {
  ASSERT_NE(b, nullptr) << what;
  ASSERT_TRUE(b->upImage) << what;
  const plat::Bounds face = b->upImage->stageBounds();
  EXPECT_NEAR(face.xMin, left, 0.5) << what;
  EXPECT_NEAR(face.yMin, top, 0.5) << what;
  EXPECT_NEAR(face.width(), w, 0.5) << what;
  EXPECT_NEAR(face.height(), h, 0.5) << what;
  const plat::Bounds all = b->stageBounds();
  EXPECT_GE(all.xMin, 0.f) << what;
  EXPECT_GE(all.yMin, 0.f) << what;
  EXPECT_LE(all.xMax, float(qp::uienv::Constants().actualW)) << what;
}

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
    expectButtonDrawnAt(b, float(144 - a().Constants->centerOffsetX), tops[i], 488, 180, b->name);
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

// From the game: the skip alert's view-skipped answer asks for the scene while the game scene is
// in its own mode; the scene is built later, when the queued change runs.
class DiSkippingFromTheGame : public qptest::GameSceneTest {};

TEST_F(DiSkippingFromTheGame, ViewSkippedDrawsTheThreeButtonsInTheirPlaces) {
  quiet();
  completeUpTo(8);
  for (int n : {3, 5, 7}) a().contentMgr->newSkippedPuzzle(n, "main");
  ASSERT_NE(enter(), nullptr);
  ASSERT_TRUE(tapName("skipBtn"));
  ASSERT_TRUE(tapIconAlertButton(1));  // "SOLVE ONE": the skipped puzzles
  ASSERT_TRUE(settledIn(DiSkipping::kName));
  f.advance(500);

  plat::Stage& st = f.plat().stage;
  const float left = float(144 - a().Constants->centerOffsetX);
  for (int i = 1; i <= 3; ++i) {
    const auto* b = dynamic_cast<const qp::ButtonUi*>(st.root().find("skipBtn" + std::to_string(i)));
    expectButtonDrawnAt(b, left, 318.f + 200.f * float(i - 1), 488, 180, "skipBtn" + std::to_string(i));
  }
  const plat::DisplayObject* panel = st.root().find("skipping_panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_GE(panel->stageBounds().xMin, 0.f);
  EXPECT_EQ(a().GBL->getString("anchors"), "center") << "the game's mode is back once the scene is built";
}

}  // namespace
