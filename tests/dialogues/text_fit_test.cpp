// Fixed boxes against the font we ship: every line of both tutorials' panels while they run, the
// skip alert in each of its forms, the host's hint title, the share dialogue and the definition
// card's tap text, measured through the real font backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogues/di_iconalert.h"
#include "dialogues/di_sharegraphic.h"
#include "dialogues/di_tobrinhint.h"
#include "dialogues/dialogue_fixture.h"
#include "dialogues/tutorial_heatwave.h"
#include "dialogues/type_overlay.h"
#include "frame/constantsHolder.h"
#include "play/gamescreen.h"
#include "play/gamescreen_fixture.h"
#include "ui/textFit.h"
#include "ui/uiEnv.h"

namespace {

// The measuring backend opened the fonts: fixed metrics would give these the same width.
void expectRealMetrics(plat::Stage& st) {
  plat::Text::Style s;
  s.font = qp::uienv::Constants().Franklin;
  s.size = 40;
  plat::Text* narrow = st.newText(&st.content(), "iiiiiiii", 0, 0, s);
  plat::Text* wide = st.newText(&st.content(), "WWWWWWWW", 0, 0, s);
  // Eight W must be more than twice as wide as eight i. With equal widths for all letters the two
  // would match, and every fit measured afterwards would say nothing about the real font.
  ASSERT_LT(narrow->measuredWidth() * 2, wide->measuredWidth()) << "the fonts did not open";
  narrow->removeSelf();
  wide->removeSelf();
}

// Walks the tree depth first and adds each text whose name starts with prefix, so "panel" finds
// the lines of panel1 and panel10 alike. A null object adds nothing, and out is never cleared
// here.
void collectTexts(plat::DisplayObject* o, const std::string& prefix, std::vector<plat::Text*>& out) {
  if (!o) return;
  if (auto* t = dynamic_cast<plat::Text*>(o); t && t->name.rfind(prefix, 0) == 0) out.push_back(t);
  if (auto* g = dynamic_cast<plat::Group*>(o))
    for (int i = 0; i < g->numChildren(); ++i) collectTexts(g->child(i), prefix, out);
}

// ---- the tutorials, run as a player runs them: every panel line seen fits its panel

struct TutorialRun {
  // Names the run in failure messages.
  const char* what;
  int completedBefore;              // 0: the introductory tutorial, 2: the picture-clue one
  std::vector<double> tapsAfterMs;  // taps on the touch layer, each after this wait
  // Time to keep watching after the last tap.
  double endMs;
};

// Runs the same test once for each TutorialRun, in the real game scene rather than against the
// fake host.
class TutorialLines : public qptest::GameSceneTest, public ::testing::WithParamInterface<TutorialRun> {};

TEST_P(TutorialLines, EveryPanelLineFitsThePanel) {
  const TutorialRun& r = GetParam();
  completeUpTo(r.completedBefore);
  ASSERT_NE(enter(0), nullptr);
  expectRealMetrics(f.plat().stage);
  const float box = qp::TutorialStage::panelTextWidth();
  // Holds each different line once. Its size is checked at the end, so the test can't pass merely
  // because no panel was ever found.
  std::vector<std::string> seen;
  // Collects the texts anew each time because panels come and go as the script runs.
  auto check = [&] {
    std::vector<plat::Text*> texts;
    collectTexts(&f.plat().stage.root(), "panel", texts);
    for (plat::Text* t : texts) {
      if (std::find(seen.begin(), seen.end(), t->text()) == seen.end()) seen.push_back(t->text());
      EXPECT_LE(t->measuredWidth(), box) << t->text() << " at size " << t->style().size;
      // Needed beside the width check: a line that wrapped could measure narrow enough and still
      // be broken in two.
      EXPECT_EQ(t->lines().size(), 1u) << t->text();
    }
  };
  // Looks every 100 ms rather than only at the end of a wait. The heat wave run adds up to 8000 +
  // 15000 + 30000 + 2000 = 55000 ms, so 550 looks.
  auto run = [&](double ms) {
    for (double at = 0; at < ms; at += 100) {
      f.advance(100);
      check();
    }
  };
  for (double wait : r.tapsAfterMs) {
    run(wait);
    ASSERT_TRUE(tapName("tutorial_touchlayer")) << r.what;
  }
  run(r.endMs);
  EXPECT_GE(seen.size(), 6u) << r.what << ": the panels were seen";
}

INSTANTIATE_TEST_SUITE_P(Both, TutorialLines,
                         ::testing::Values(TutorialRun{"heat wave", 0, {8000, 15000, 30000}, 2000},
                                           TutorialRun{"arctic ocean", 2, {6500}, 17000}));

// ---- the dialogues

class DialogueTexts : public qptest::DialogueTest {
 protected:
  void SetUp() override { expectRealMetrics(plat().stage); }
};

TEST_F(DialogueTexts, TheSkipAlertTitleStaysOnOneLineAndItsTextLeavesNoWordAlone) {
  // No entry up to three, and one list that already holds the 7 passed as the first argument, so
  // that every wording tried goes through the real title and text boxes.
  const std::vector<std::vector<int>> lists = {{}, {2}, {2, 3}, {2, 3, 4}, {7, 2}};
  for (const auto& list : lists) {
    const qp::IconAlertContent c = qp::Gamescreen::skipAlertContent(7, list);
    auto* alert =
        qp::DiIconalert::create(host->registry.generateName("skipping_"), host->ref(), c, true, true);
    ASSERT_NE(alert, nullptr);
    const std::string what = c.title[0].text + " / " + c.text[0];
    ASSERT_TRUE(alert->title);
    EXPECT_EQ(alert->title->lines().size(), 1u) << what;
    EXPECT_LE(alert->title->measuredWidth(), qp::DiIconalert::kTitleWidth) << what;
    ASSERT_TRUE(alert->txtobj1);
    EXPECT_FALSE(qp::textfit::hasLoneWord(*alert->txtobj1.get()))
        << what << " at size " << alert->txtobj1->style().size;
    EXPECT_LE(alert->txtobj1->measuredWidth(), alert->txtobj1->style().boxWidth) << what;
    // These alerts were never opened in the registry, so the test takes each off the display
    // itself before building the next.
    alert->removeSelf();
  }
}

TEST_F(DialogueTexts, TheHintTitleStaysOnOneLine) {
  auto* p =
      qp::DiTobrinhint::create("tobrinhint", host->ref(), {"TOBRIN'S SPECIAL HINT", "Think of summer."});
  ASSERT_NE(p, nullptr);
  std::vector<plat::Text*> texts;
  collectTexts(p, "tobrinhint_title", texts);
  // Exactly one title must be found, or the index below would read past the end or measure the
  // wrong text.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->lines().size(), 1u);
  EXPECT_LE(texts[0]->measuredWidth(), texts[0]->style().boxWidth);
  p->remove();
}

TEST_F(DialogueTexts, TheShareTextsLeaveNoWordAlone) {
  // Both values of solved are built, so the texts of each are measured.
  for (bool solved : {true, false}) {
    auto* d = qp::DiSharegraphic::create(host->registry.generateName("sharegraphic_"), host->ref(),
                                         "gamecapture.png", f.documents(), solved, "00042");
    ASSERT_NE(d, nullptr);
    for (plat::Text* t : {d->question.get(), d->instructs.get()}) {
      ASSERT_NE(t, nullptr);
      EXPECT_FALSE(qp::textfit::hasLoneWord(*t)) << t->text();
      EXPECT_LE(t->measuredWidth(), t->style().boxWidth) << t->text();
    }
    d->remove();
  }
}

TEST_F(DialogueTexts, TheCardsTapTextWithTheTypeChangeStaysInItsBox) {
  plat::Ref<qp::TypeOverlay> o = qp::TypeOverlay::create(host->sceneGroup(), "ag", false, host->ref());
  host->overlay = o.get();
  o->remoteDisplayDefinition(true);
  // Gives the card time to come in before its tap text is looked at.
  advance(1200);
  ASSERT_TRUE(o->tapText);
  const plat::Text& t = *o->tapText.get();
  EXPECT_EQ(t.text(), "TAP TO HIDE DEFINITION\nPUZZLE TYPE JUST CHANGED");
  EXPECT_EQ(t.lines().size(), 2u);
  EXPECT_LE(t.measuredWidth(), t.style().boxWidth);
  // The height is worked out from the line count, so a third line from wrapping or a larger font
  // size would show here even when the width fits.
  EXPECT_LE(float(t.lines().size()) * t.lineHeight(), t.style().boxHeight);
  o->remove();
  o->removeSelf();
}

// The fitting itself, on texts made to fail.
TEST_F(DialogueTexts, FittingBringsTheSizeDownAndKeepsTheWords) {
  plat::Stage& st = plat().stage;
  plat::Text::Style s;
  s.font = a().Constants->Franklin;
  s.size = 40;
  plat::Text* line = st.newText(&st.content(), "A line far too long for a box of two hundred", 0, 0, s);
  // Shrinks the text object in place: the style's size changes, the words don't.
  qp::textfit::fitLines(*line, 200);
  EXPECT_LT(line->style().size, 40.f);
  EXPECT_LE(line->measuredWidth(), 200.f);
  EXPECT_EQ(line->text(), "A line far too long for a box of two hundred");

  // A box just too narrow for the last word: it would stand alone on the second line.
  s.size = 30;
  plat::Text* head = st.newText(&st.content(), "Tap the SHARE button and choose how", 0, 0, s);
  // The box is the width of the line up to "how" plus 4, too little for " you". That word drops to
  // a line of its own, and "wish." follows after the forced break.
  s.boxWidth = head->measuredWidth() + 4;
  plat::Text* boxed = st.newText(&st.content(), "Tap the SHARE button and choose how you\nwish.", 0, 0, s);
  // Proves the text is bad to begin with; otherwise the check after avoidLoneWords() would hold
  // even if that function did nothing.
  ASSERT_TRUE(qp::textfit::hasLoneWord(*boxed));
  qp::textfit::avoidLoneWords(*boxed);
  EXPECT_FALSE(qp::textfit::hasLoneWord(*boxed));
  EXPECT_LT(boxed->style().size, 30.f);
  EXPECT_EQ(boxed->text(), "Tap the SHARE button and choose how you\nwish.");
  head->removeSelf();
  line->removeSelf();
  boxed->removeSelf();
}

}  // namespace
