// The end-of-puzzle dialogue against a fake game scene: the coins credited at once, the
// continue and share buttons, the rows of answers, the level number on the star.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogues/di_endgame.h"
#include "dialogues/dialogue_fixture.h"
#include "play/oneAnswer.h"
#include "ui/statusBar.h"
#include "ui/ui.h"

namespace {

using qp::DiEndgame;

class DiEndgameSeam : public qptest::DialogueTest {
 protected:
  DiEndgame* open(int level, std::vector<std::string> answers = {"HEAT", "WAVE"}) {
    qp::EndgameParams p{"AWESOME!", "You figured it out.", std::move(answers), level, "qx"};
    auto* d = DiEndgame::create(host->registry.generateName("gameend_"), host->ref(), p, bar.get());
    host->registry.open(d, true);
    if (qp::StatusBar* b = bar.get()) b->toFront();
    return d;
  }
  void SetUp() override {
    setProgress(0, 50);
    bar = makeStatusBar();
  }
  plat::Ref<qp::StatusBar> bar;
};

TEST_F(DiEndgameSeam, TheLevelsCoinsAreCreditedAtOnce) {
  struct Case {
    int level;
    bool replaying;
    int coins;
  };
  for (const Case& k : {Case{1, false, 2}, Case{49, false, 2}, Case{50, false, 3}, Case{250, false, 4},
                        Case{750, false, 5}, Case{750, true, 2}}) {
    SCOPED_TRACE(k.level);
    gbl().set("replayingTutorial", k.replaying);
    const int before = coins();
    DiEndgame* d = open(k.level);
    EXPECT_EQ(coins(), before + k.coins);
    EXPECT_EQ(d->coinsCredited, k.coins);
    EXPECT_FALSE(gbl().getBool("replayingTutorial", true));  // cleared at the end of new
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(DiEndgameSeam, TheBarShowsTheNewBalanceOnceTheCoinsHaveLanded) {
  open(12);
  EXPECT_EQ(bar->coinText->text(), "50");
  advance(1600);
  EXPECT_EQ(bar->coinText->text(), "50");
  advance(100);
  EXPECT_EQ(bar->coinText->text(), "52");
}

TEST_F(DiEndgameSeam, RemovedBeforeTheCoinsLandTheBarStillShowsTheWholeBalance) {
  open(12);
  advance(500);
  host->registry.instantRemoveAllDialogues();
  EXPECT_EQ(bar->coinText->text(), "52");
}

TEST_F(DiEndgameSeam, TheFadeInPlaysSuccess4) {
  open(3);
  const auto s = sounds();
  EXPECT_NE(std::find(s.begin(), s.end(), "success4"), s.end());
}

TEST_F(DiEndgameSeam, ContinueWithANextPuzzleFadesOutAndLeavesTheRegistry) {
  DiEndgame* d = open(7);
  const std::string name = d->dialogueName();
  plat::Ref<DiEndgame> ref(d);
  advance(2000);
  setProgress(8, 60);  // what the next puzzle's set-up leaves
  sounds();
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 1);
  EXPECT_FALSE(d->continueBtn->returnButtonActive());
  EXPECT_FALSE(d->shareGameGraphicBtn->returnButtonActive());
  EXPECT_EQ(bar->levelText->text(), "9");
  EXPECT_EQ(bar->coinText->text(), "60");
  const auto s = sounds();
  EXPECT_NE(std::find(s.begin(), s.end(), "nextpuzzle"), s.end());
  EXPECT_EQ(d->status, "transitioning");
  advance(320);
  EXPECT_EQ(host->count("removeMajorDialogueFromList(" + name + ")"), 1);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(host->registry.empty());
}

TEST_F(DiEndgameSeam, ContinueWithNoPuzzleLeftStaysWithItsButtonsOff) {
  host->continueResult = false;
  DiEndgame* d = open(7);
  advance(2000);
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  advance(1000);
  EXPECT_FALSE(d->wasRemoved());
  EXPECT_EQ(d->status, "none");
  EXPECT_FALSE(d->continueBtn->returnButtonActive());
  EXPECT_FALSE(d->shareGameGraphicBtn->returnButtonActive());
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 1);
}

TEST_F(DiEndgameSeam, ShareHandsOverToTheSceneAndTheButtonsComeBackWhenAsked) {
  DiEndgame* d = open(7);
  advance(2000);
  ASSERT_TRUE(tapObject(d->shareGameGraphicBtn.get()));
  EXPECT_EQ(host->count("tappedShareButtonAtGameEnd"), 1);
  EXPECT_FALSE(d->continueBtn->returnButtonActive());
  // The scene finds it by its prefix when the share dialogue closes.
  ASSERT_EQ(host->registry.returnDialogueNameBeginsWith("gameend_"), d->dialogueName());
  host->registry.find(d->dialogueName())->toggleButtons(true);
  EXPECT_TRUE(d->continueBtn->returnButtonActive());
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 1);
  EXPECT_FALSE(d->backBtn);  // no back button
}

TEST_F(DiEndgameSeam, TheAnswerRowsSitByTheNumberOfAnswers) {
  struct Case {
    std::vector<std::string> answers;
    std::vector<float> ys;
  };
  for (const Case& k :
       {Case{{"HEAT", "WAVE"}, {-300, -210}}, Case{{"ONE", "TWO", "SIX"}, {-340, -270, -200}}}) {
    DiEndgame* d = open(5, k.answers);
    for (std::size_t i = 0; i < k.answers.size(); ++i) {
      auto* row = dynamic_cast<qp::OneAnswer*>(d->find("answer_" + std::to_string(i + 1)));
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->y, k.ys[i]);
      EXPECT_EQ(row->answer(), k.answers[i]);
    }
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(DiEndgameSeam, TheLevelNumberShrinksFromThreeDigitsAndRisesFromFour) {
  struct Case {
    int level;
    float size, y;
  };
  for (const Case& k : {Case{12, 48, 15}, Case{999, 36, 15}, Case{1000, 36, 5}}) {
    DiEndgame* d = open(k.level);
    auto* t = dynamic_cast<plat::Text*>(d->find("gameend_level"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), std::to_string(k.level));
    EXPECT_EQ(t->style().size, k.size) << k.level;
    EXPECT_EQ(t->y, k.y) << k.level;
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(DiEndgameSeam, ItsBackdropSwallowsTouchesMeantForTheBoard) {
  int pressed = 0;
  qp::ButtonOptions o;
  o.baseName = "gfx/btn/clear_btn";
  o.defaultW = 64;
  o.defaultH = 64;
  o.x = 40;
  o.y = 900;
  o.onEvent = [&](const qp::ButtonEvent& e, qp::Button&) {
    pressed += e.phase == "release";
    return true;
  };
  qp::Button* under = qp::ui::newButton(host->sceneGroup(), o);
  open(4);
  advance(400);
  ASSERT_TRUE(tapObject(under));
  EXPECT_EQ(pressed, 0);
}

}  // namespace
