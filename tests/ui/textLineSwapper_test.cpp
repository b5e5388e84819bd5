// The text ticker: its strip, the rolling order, new lists, colours and teardown.
#include "ui/textLineSwapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_fixture.h"

namespace {

using qp::TextLineSwapper;
using qptest::ControlsTest;

class TextLineSwapperTest : public ControlsTest {
 protected:
  // With these values the first roll runs from 1000 to 1400 and the next starts at 3400, so a full
  // cycle is kRoll + kInterval = 2400. The advances in the rolling tests are worked out from these
  // three, so changing one moves the sampling points.
  static constexpr double kDelay = 1000, kInterval = 2000, kRoll = 400;
  TextLineSwapperTest() { qp::uienv::setGlobalAnchorPoints("topleft"); }  // built inside a typed button
  TextLineSwapper* make(const std::vector<std::string>& s) {
    return TextLineSwapper::create(&content(), s, kDelay, kInterval, kRoll);
  }
  // The sentence on the shown line, sampled once per cycle in the middle of its showing time.
  std::vector<std::string> shownOverCycles(TextLineSwapper* t, int cycles) {
    // Read before any time passes, so the result has cycles + 1 entries.
    std::vector<std::string> seen{t->shownLine()->text()};
    // Brings the clock to the start of the first roll. Each pass then begins where a roll begins,
    // and the samples fall at 2400, 4800 and so on, 1000 away from the rolls on either side.
    f.advance(kDelay);
    for (int i = 0; i < cycles; ++i) {
      f.advance(kRoll + kInterval / 2);
      // 54 is the resting place; any other value would mean the sample was taken during a roll.
      EXPECT_FLOAT_EQ(t->shownLine()->y, 54);
      seen.push_back(t->shownLine()->text());
      f.advance(kInterval / 2);
    }
    return seen;
  }
};

TEST_F(TextLineSwapperTest, AStripOfTwoLinesUnderAMask) {
  TextLineSwapper* t = make({"Alpha", "Beta", "Gamma"});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name, "textswapper");
  // The area rectangle plus two lines. Two are enough for a list of any length, because the line
  // that has left is refilled and waits above.
  ASSERT_EQ(t->numChildren(), 3);
  auto* area = static_cast<plat::RectShape*>(t->child(0));
  EXPECT_EQ(area, t->area.get());
  EXPECT_EQ(area->width(), 512);
  EXPECT_EQ(area->height(), 96);
  EXPECT_EQ(area->fill.a, 0);
  EXPECT_EQ(t->textClip1->text(), "Alpha");
  EXPECT_FLOAT_EQ(t->textClip1->y, 54);
  EXPECT_EQ(t->textClip2->text(), "Beta");
  EXPECT_FLOAT_EQ(t->textClip2->y, 14);
  EXPECT_EQ(t->textClip1->style().boxWidth, 512);
  EXPECT_EQ(t->textClip1->style().align, plat::Align::Center);
  // The mask art, centred on the strip, shows the line in its place and hides the waiting and
  // leaving places.
  ASSERT_TRUE(t->mask());
  EXPECT_FALSE(t->clip());
  EXPECT_FLOAT_EQ(t->maskX, 256);
  EXPECT_FLOAT_EQ(t->maskY, 48);
  const float lineH = t->textClip1->height();
  // The three places are 40 apart: waiting at 14, shown at 54, leaving at 94. Each is probed at
  // the middle of a line's height, so the result does not hang on the exact edge of the mask art.
  EXPECT_EQ(t->maskCoverageAt(256, 54 + lineH / 2), 255);
  EXPECT_EQ(t->maskCoverageAt(256, 14 + lineH / 2), 0);
  EXPECT_EQ(t->maskCoverageAt(256, 94 + lineH / 2), 0);
  EXPECT_EQ(t->sentenceShowing, 1);
  EXPECT_EQ(t->textClipShowing, 1);
  EXPECT_EQ(t->numSentences, 3);
}

TEST_F(TextLineSwapperTest, DefaultsComeFromConstants) {
  TextLineSwapper* t = make({"A"});
  EXPECT_EQ(t->fontSize, 27);
  EXPECT_EQ(t->font, constants().MyriadBold);
  EXPECT_EQ(t->color, constants().textPurple);
  EXPECT_EQ(t->textClip1->style().font, constants().MyriadBold);
  // The optional arguments after the three times are size, font and colour; each must reach the
  // style of the line, not just the ticker's own fields.
  TextLineSwapper* g = TextLineSwapper::create(&content(), {"A"}, 1, 1, 1, 30.f, std::string("Franklin"),
                                               qp::Rgba{1, 0, 0, 1});
  EXPECT_EQ(g->textClip1->style().size, 30);
  EXPECT_EQ(g->textClip1->style().font, "Franklin");
  EXPECT_EQ(g->textClip1->style().color, (plat::Color{1, 0, 0, 1}));
}

TEST_F(TextLineSwapperTest, SentencesRollInOrderAndWrap) {
  struct Case {
    std::vector<std::string> list;
    std::vector<std::string> shown;
  };
  // The three-sentence case runs six cycles, so it wraps twice. An odd list length also makes a
  // sentence come back on the other line object: A starts on the first line and returns on the
  // second.
  for (const Case& c : {Case{{"A", "B"}, {"A", "B", "A", "B", "A"}},
                        Case{{"A", "B", "C"}, {"A", "B", "C", "A", "B", "C", "A"}}}) {
    TextLineSwapper* t = make(c.list);
    // The expected list includes the sentence shown at the start, hence one cycle fewer than its
    // size.
    EXPECT_EQ(shownOverCycles(t, int(c.shown.size()) - 1), c.shown);
    t->remove();
    t->removeSelf();
  }
}

TEST_F(TextLineSwapperTest, ARollSlidesBothLinesDown) {
  TextLineSwapper* t = make({"A", "B"});
  f.advance(kDelay + kRoll / 2);
  plat::Text* a = t->textClip1.get();
  plat::Text* b = t->textClip2.get();
  EXPECT_GT(a->y, 54);  // leaving below
  EXPECT_LT(a->y, 94);
  EXPECT_GT(b->y, 14);  // coming in from above
  EXPECT_LT(b->y, 54);
  // The clock is now at 1600, 200 after the end of the roll, so both lines are at rest and their
  // roles have changed over.
  f.advance(kRoll);
  EXPECT_FLOAT_EQ(b->y, 54);
  EXPECT_FLOAT_EQ(a->y, 14);  // waiting again, with the next sentence
  EXPECT_EQ(a->text(), "A");
  EXPECT_EQ(t->textClipShowing, 2);
  EXPECT_EQ(t->sentenceShowing, 2);
}

TEST_F(TextLineSwapperTest, OneSentenceNeverRolls) {
  TextLineSwapper* t = make({"Only"});
  EXPECT_EQ(t->textClip2.get(), nullptr);
  // With two sentences eight rolls would have started in this time, the last at 17800.
  f.advance(20000);
  EXPECT_FLOAT_EQ(t->textClip1->y, 54);
  // A ticker built from one sentence has no second line, and a longer list does not add one: the
  // first entry is taken and the rest has nowhere to wait.
  t->updateSwapText({"New", "Ignored"});
  EXPECT_EQ(t->textClip1->text(), "New");
  EXPECT_EQ(t->textClip2.get(), nullptr);
  f.advance(20000);
  EXPECT_FLOAT_EQ(t->textClip1->y, 54);
  // Its one line is recoloured.
  t->changeTextColor({0, 0, 1, 1});
  EXPECT_EQ(t->textClip1->style().color, (plat::Color{0, 0, 1, 1}));
}

TEST_F(TextLineSwapperTest, AShorterListNeverShowsASentenceBeyondItsEnd) {
  TextLineSwapper* t = make({"A", "B", "C", "D"});
  // 1000 + 2400 + 400 + 100 = 3900, which is 100 after the end of the second roll.
  f.advance(kDelay + (kRoll + kInterval) + kRoll + 100);  // C is shown
  ASSERT_EQ(t->shownLine()->text(), "C");
  t->updateSwapText({"X", "Y"});
  // The count restarts with the new list. Keeping position 3 would point past the end of a list of
  // two.
  EXPECT_EQ(t->sentenceShowing, 1);
  EXPECT_EQ(t->numSentences, 2);
  EXPECT_EQ(t->shownLine()->text(), "X");
  EXPECT_EQ(t->waitingLine()->text(), "Y");
  std::vector<std::string> seen;
  // Each pass lasts one full cycle of 2400, so it ends 100 after a roll, just where it began.
  for (int i = 0; i < 6; ++i) {
    f.advance(kInterval / 2);
    seen.push_back(t->shownLine()->text());
    f.advance(kInterval / 2 + kRoll);
    EXPECT_TRUE(t->waitingLine()->text() == "X" || t->waitingLine()->text() == "Y");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"X", "Y", "X", "Y", "X", "Y"}));
  // Down to one sentence: it keeps rolling in, always itself.
  t->updateSwapText({"Z"});
  f.advance(3 * (kInterval + kRoll));
  EXPECT_EQ(t->shownLine()->text(), "Z");
  EXPECT_EQ(t->waitingLine()->text(), "Z");
}

TEST_F(TextLineSwapperTest, AnUpdateDuringARollCarriesOn) {
  TextLineSwapper* t = make({"A", "B", "C"});
  f.advance(kDelay + kRoll / 2);  // mid-roll
  t->updateSwapText({"P", "Q", "R"});
  f.advance(kRoll);
  // The roll is not restarted. The line already on its way in takes the second new sentence and
  // the leaving line is refilled with the third.
  EXPECT_EQ(t->shownLine()->text(), "Q");
  EXPECT_EQ(t->sentenceShowing, 2);
  EXPECT_EQ(t->waitingLine()->text(), "R");
}

TEST_F(TextLineSwapperTest, ChangeTextColourRecoloursBothLines) {
  TextLineSwapper* t = make({"A", "B"});
  t->changeTextColor({0.2, 0.4, 0.6, 1});
  const plat::Color c{0.2f, 0.4f, 0.6f, 1};
  EXPECT_EQ(t->textClip1->style().color, c);
  EXPECT_EQ(t->textClip2->style().color, c);
}

TEST_F(TextLineSwapperTest, RemoveStopsTheTimerAndTheTweensAndFreesTheParts) {
  TextLineSwapper* t = make({"A", "B"});
  f.advance(kDelay + kRoll / 2);  // a roll under way
  // The reference turns null once the line is gone, so the test can ask about it without touching
  // a freed object.
  plat::Ref<plat::Text> line = t->textClip1.get();
  t->remove();
  EXPECT_FALSE(line);
  EXPECT_EQ(t->numChildren(), 0);
  EXPECT_FALSE(t->mask());
  EXPECT_EQ(t->numSentences, 0);
  // Long enough for several rolls to fall due if the timer were still running.
  f.advance(10000);  // nothing fires into the cleared ticker
  t->removeSelf();
  f.advance(100);
}

TEST_F(TextLineSwapperTest, RemovingTheGroupStopsItsTimer) {
  TextLineSwapper* t = make({"A", "B"});
  // Here remove() is not called first, so taking the group off the stage has to stop the timer by
  // itself. The test passes by getting through the next advance, in which four rolls would have
  // been due.
  t->removeSelf();
  f.advance(10000);
  SUCCEED();
}

TEST_F(TextLineSwapperTest, AnEmptyListBuildsNothing) {
  plat::log::Capture log;
  EXPECT_EQ(make({}), nullptr);
  EXPECT_TRUE(log.contains("PROBLEM"));
  TextLineSwapper* t = make({"A", "B"});
  // An empty update is ignored as a whole, and the old list stays in use.
  t->updateSwapText({});
  EXPECT_EQ(t->numSentences, 2);
}

}  // namespace
