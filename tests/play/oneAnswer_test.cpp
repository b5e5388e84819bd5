/*
 * Checks a row of answer boxes through its public getters, from construction to removal. The
 * fixture builds an app on a test stage and a group that receives the rows. Parameterized cases
 * check the geometry, and the remaining tests drive hints, found and restored words and the
 * celebration, stepping the fixture's clock between calls. Animation is observed from outside,
 * either by sampling a box's scale after each frame or by comparing the runtime's tween count
 * before and after a call.
 */
#include "play/oneAnswer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/soundMgr.h"
#include "platform/display/stage.h"
#include "platform/runtime/tween.h"
#include "support/app_fixture.h"
#include "ui/uiEnv.h"

namespace {

using qp::OneAnswer;

class OneAnswerTest : public ::testing::Test {
 protected:
  // The app was built from the fixture's context, so it goes first, while that context still
  // exists.
  ~OneAnswerTest() override { app.reset(); }
  plat::Stage& stage() { return f.plat().stage; }
  OneAnswer* make(int row, int length, bool bar, int qty, const std::string& type) {
    return OneAnswer::create(holder, row, length, holder, bar, qty, type);
  }
  // A blank box contributes a space, so a character's position in the result is its column minus
  // one and partly filled rows can be compared directly.
  std::string texts(OneAnswer* r) {
    std::string out;
    for (int j = 1; j <= r->answerLength(); ++j) out += r->boxText(j)->text();
    return out;
  }

  // Declaration order matters: the app takes its context from f, and holder is created on the
  // stage that f owns.
  qptest::AppFixture f;
  std::unique_ptr<qp::App> app = std::make_unique<qp::App>(f.ctx());
  plat::Group* holder = stage().newGroup(nullptr);
};

// ---------------------------------------------------------------- building

struct RowCase {
  // Becomes the test's name suffix, so it must be unique and hold only characters gtest accepts in
  // a name.
  const char* name;
  int row, length, qty;
  const char* type;
  // The expected outcome, not an input to the row: with type "hy", row 1 gets a hyphen slot and
  // row 2 does not.
  bool hyphen;
};

class RowLayout : public OneAnswerTest, public ::testing::WithParamInterface<RowCase> {};

// Recomputes the geometry independently of the row. For 5 letters and a hyphen there are 6 slots,
// the width is 5 * 45 + 48 = 273 and the left edge is mid - 136, which puts box 1 at mid - 112 and
// the hyphen at mid + 113.
TEST_P(RowLayout, BoxesCentredWithTheHyphenSlotWhereThereIsOne) {
  const RowCase& c = GetParam();
  OneAnswer* r = make(c.row, c.length, true, c.qty, c.type);
  EXPECT_EQ(r->name, "row_" + std::to_string(c.row));
  const float mid = std::floor(float(app->Constants->viewW) / 2);
  // Only a quantity of exactly 2 shifts the row: the bar is then at 102 and the boxes at 127,
  // against 82 and 107 for one or three answers.
  const float shift = c.qty == 2 ? 20.f : 0.f;
  // Slots: the letters, and the hyphen after them.
  const int slots = c.length + (c.hyphen ? 1 : 0);
  const float width = float(slots - 1) * 45 + 48;
  const float left = mid - std::floor(width / 2);
  for (int j = 1; j <= c.length; ++j) {
    SCOPED_TRACE(j);
    plat::Group* b = r->box(j);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "r" + std::to_string(c.row) + "_c" + std::to_string(j));
    EXPECT_FLOAT_EQ(b->x, left + float(j - 1) * 45 + 24);
    EXPECT_FLOAT_EQ(b->y, r->beginY());
    EXPECT_EQ(r->boxText(j)->text(), " ");
    // The background image has to be the box's first child, so inserting anything before it breaks
    // this lookup.
    auto* well = dynamic_cast<plat::Image*>(b->child(0));
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->path(), "gfx/letters/ans_letter_bkg_single.png");
    EXPECT_TRUE(well->found());
  }
  // The hyphen is not counted as a letter box: one past the last letter gives null even when a
  // hyphen occupies that slot.
  EXPECT_EQ(r->box(c.length + 1), nullptr);
  if (c.hyphen) {
    ASSERT_NE(r->hyphen(), nullptr);
    EXPECT_FLOAT_EQ(r->hyphen()->x, left + float(c.length) * 45 + 24);
    EXPECT_FLOAT_EQ(r->hyphen()->y, r->beginY());
    auto* img = dynamic_cast<plat::Image*>(r->hyphen()->child(0));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->path(), "gfx/letters/ans_letter_bkg_hyphen.png");
    EXPECT_TRUE(img->found());
  } else {
    EXPECT_EQ(r->hyphen(), nullptr);
  }
  // The slots, hyphen included, are centred on the middle of the view.
  plat::Group* last = c.hyphen ? r->hyphen() : r->box(c.length);
  // Half a point of tolerance is needed because an even number of slots has an odd width, and
  // flooring its half moves the row: 273 / 2 becomes 136, leaving the centre at mid + 0.5.
  EXPECT_NEAR((r->box(1)->x - 24 + last->x + 24) / 2, mid, 0.5f);
  // The bar lies under the boxes, 20 lower with two answers.
  ASSERT_NE(r->hiliteBar(), nullptr);
  EXPECT_EQ(r->hiliteBar()->path(), "gfx/misc/colored_bar_" + std::to_string(c.row) + ".png");
  EXPECT_TRUE(r->hiliteBar()->found());
  EXPECT_FLOAT_EQ(r->hiliteBar()->y, 82 + shift);
  EXPECT_FLOAT_EQ(r->hiliteBar()->x, 0);
  EXPECT_FLOAT_EQ(r->beginY(), 82 + shift + 25);
}

INSTANTIATE_TEST_SUITE_P(OneAnswer, RowLayout,
                         ::testing::Values(RowCase{"HyphenatedRow1", 1, 5, 2, "hy", true},
                                           RowCase{"HyphenatedRow2", 2, 4, 2, "hy", false},
                                           RowCase{"QuillopRow1", 1, 5, 2, "qx", false},
                                           RowCase{"OneAnswer", 1, 7, 1, "qx", false},
                                           RowCase{"ThreeAnswers", 3, 3, 3, "an", false},
                                           RowCase{"Sixteen", 1, 16, 2, "hy", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The anchor mode is global, so a row that left its own mode behind would change how later objects
// are placed. Both starting modes are tried, since one alone could match by chance.
TEST_F(OneAnswerTest, BuildsTopLeftAndPutsBackTheModeItFound) {
  for (const char* mode : {"center", "topleft"}) {
    SCOPED_TRACE(mode);
    qp::uienv::setGlobalAnchorPoints(mode);
    OneAnswer* r = make(1, 3, true, 2, "qx");
    EXPECT_EQ(qp::uienv::anchorMode(), mode);
    EXPECT_FLOAT_EQ(r->hiliteBar()->anchorX, 0);
    EXPECT_FLOAT_EQ(r->hiliteBar()->anchorY, 0);
  }
}

TEST_F(OneAnswerTest, NotchedScreenMovesTheBarLeftAndARowWithoutBarHasNone) {
  app->GBL->set("iPhoneX", "true");
  EXPECT_FLOAT_EQ(make(1, 4, true, 2, "qx")->hiliteBar()->x, -80);
  OneAnswer* plain = make(1, 4, false, 2, "qx");
  EXPECT_EQ(plain->hiliteBar(), nullptr);
  // One child per letter box, so neither a bar nor a hyphen was added.
  EXPECT_EQ(plain->numChildren(), 4);
}

// ---------------------------------------------------------------- letters

TEST_F(OneAnswerTest, HintLettersFillBlankBoxesAndTheFoundWordWhitensThem) {
  // A space in a hint string leaves its box alone, and hint letters never count as the answer,
  // which stays four spaces until the word is found.
  OneAnswer* r = make(1, 4, true, 2, "qx");
  r->showHint(" E T");
  EXPECT_EQ(texts(r), " E T");
  EXPECT_EQ(r->boxText(2)->style().color, OneAnswer::kHintColor);
  EXPECT_EQ(r->answer(), "    ");
  // Later hint strings keep the letters already shown.
  r->showHint("HE T");
  EXPECT_EQ(texts(r), "HE T");
  r->answerCompleted("HEAT");
  EXPECT_EQ(r->answer(), "HEAT");
  EXPECT_EQ(texts(r), "HEAT");
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(r->boxText(j)->style().color, OneAnswer::kFoundColor);
  // A found row takes no hint.
  r->showHint("WAVE");
  EXPECT_EQ(texts(r), "HEAT");
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(r->boxText(j)->style().color, OneAnswer::kFoundColor);
}

TEST_F(OneAnswerTest, FoundLettersPopInAndRestoredOnesStandStill) {
  plat::Tweens& tw = f.plat().runtime.tweens();
  OneAnswer* found = make(1, 4, true, 2, "qx");
  // Counted after the row is built, so the increase can come only from completing the answer.
  const std::size_t before = tw.count();
  found->answerCompleted("HEAT");
  EXPECT_GT(tw.count(), before);
  f.advance(500);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_FLOAT_EQ(found->boxText(j)->xScale, 1);
    EXPECT_FLOAT_EQ(found->boxText(j)->alpha, 1);
  }
  OneAnswer* restored = make(2, 4, true, 2, "qx");
  const std::size_t mid = tw.count();
  restored->restoreSavedAnswer("WAVE");
  EXPECT_EQ(tw.count(), mid);
  EXPECT_EQ(texts(restored), "WAVE");
  EXPECT_FLOAT_EQ(restored->boxText(1)->alpha, 1);
}

// ---------------------------------------------------------------- the celebration

// Time (ms) at which a box first grows, sampled frame by frame.
double firstGrowth(qptest::AppFixture& f, plat::Group* g, double limit) {
  // Steps the clock itself, so time has moved on for the caller too. The result is relative to the
  // call, or -1 if the limit passes without growth.
  const double t0 = f.plat().runtime.now();
  while (f.plat().runtime.now() - t0 < limit) {
    f.frames(1);
    if (g->xScale > 1.0001f) return f.plat().runtime.now() - t0;
  }
  return -1;
}

TEST_F(OneAnswerTest, CelebrationStartsBoxByBoxAndRowByRowThenRepeats) {
  // Two rows of four letters as the end-of-puzzle dialogue shows them (no bar).
  OneAnswer* r1 = make(1, 4, false, 2, "qx");
  OneAnswer* r2 = make(2, 4, false, 2, "qx");
  r1->answerCompleted("HEAT");
  r2->answerCompleted("WAVE");
  f.advance(500);
  struct Watch {
    plat::Group* box;
    double start;
    double first = -1;
  };
  std::vector<Watch> boxes;
  // Column j starts at j * 220 ms and row 2 adds 1200, so its third box is due at 660 + 1200 =
  // 1860 ms.
  for (int j = 1; j <= 4; ++j) boxes.push_back({r1->box(j), j * 220.0});
  for (int j = 1; j <= 4; ++j) boxes.push_back({r2->box(j), j * 220.0 + 1200});
  r1->beginAnimateLetters();
  r2->beginAnimateLetters();
  plat::Runtime& rt = f.plat().runtime;
  const double t0 = rt.now();
  std::vector<double> second(boxes.size(), -1);
  std::vector<bool> shrunk(boxes.size(), false);
  // Long enough for the last box's second pulse: it starts at 2080 ms and again near 4900, with
  // 100 ms to spare.
  while (rt.now() - t0 < 1200 + 880 + 2820 + 100) {
    f.frames(1);
    const double t = rt.now() - t0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const bool grown = boxes[i].box->xScale > 1.0001f;
      if (grown && boxes[i].first < 0) boxes[i].first = t;
      // A second pulse counts only after the box has been seen back at rest; otherwise the next
      // frame of the first pulse would be taken for it.
      if (!grown && boxes[i].first >= 0) shrunk[i] = true;
      if (grown && shrunk[i] && second[i] < 0) second[i] = t;
    }
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    // The first frame after the delay shows it growing, within one frame (16.7 ms).
    EXPECT_GE(boxes[i].first, boxes[i].start);
    EXPECT_LE(boxes[i].first, boxes[i].start + 17.5);
    // Each pulse begins 200 + 120 + 2500 ms after the one before (give or take a frame each
    // tween end).
    EXPECT_NEAR(second[i] - boxes[i].first, 2820, 2 * 17.5);
  }
  // Grows to 1.4, 20 points up or down, and comes back to rest.
  plat::Group* b = r1->box(1);
  // By now, about 5000 ms, this box is between pulses: its second began near 3040 and its third is
  // due near 5860.
  EXPECT_FLOAT_EQ(b->y, r1->beginY());
}

TEST_F(OneAnswerTest, HyphenBoxPulsesAfterTheLastLetter) {
  OneAnswer* r = make(1, 3, false, 2, "hy");
  r->answerCompleted("TWO");
  f.advance(300);
  r->beginAnimateLetters();
  // The hyphen waits its turn as if it were letter 4 of this three-letter word, hence 4 * 220 =
  // 880 ms.
  EXPECT_NEAR(firstGrowth(f, r->hyphen(), 2000), 4 * 220.0, 17.5);
}

TEST_F(OneAnswerTest, RemoveDuringTheCelebrationStopsEverything) {
  plat::Tweens& tw = f.plat().runtime.tweens();
  // Taken before the row exists, so the final comparison covers every tween that building,
  // completing and celebrating may have started.
  const std::size_t before = tw.count();
  OneAnswer* r = make(1, 5, true, 2, "hy");
  r->answerCompleted("SPLIT");
  r->beginAnimateLetters();
  // At 700 ms boxes 2 and 3 are inside their 320 ms pulses, box 1 has finished its first, and
  // boxes 4, 5 and the hyphen are still waiting, so removal meets each state.
  f.advance(700);  // some boxes are mid-pulse
  r->remove();
  EXPECT_EQ(holder->numChildren(), 0);
  // Spans more than two 2820 ms cycles, so a pulse that survived removal would have had time to
  // run again.
  f.advance(6000);
  f.frames(1);
  EXPECT_EQ(tw.count(), before);
  // A row of no letters has nothing to celebrate.
  OneAnswer* empty = make(2, 0, false, 2, "qx");
  empty->beginAnimateLetters();
  EXPECT_EQ(tw.count(), before);
  empty->remove();
}

}  // namespace
