#include "play/answerClueGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "support/app_fixture.h"
#include "ui/uiEnv.h"

namespace {

using namespace qp::clue;

// ---- which words are answers

struct WordCase {
  const char* word;
  bool isAnswer;
};

class ClueWordClassTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(ClueWordClassTest, Classifies) {
  EXPECT_EQ(isClueAnswerWord(GetParam().word), GetParam().isAnswer) << "word \"" << GetParam().word << "\"";
}

INSTANTIATE_TEST_SUITE_P(Table, ClueWordClassTest,
                         ::testing::Values(WordCase{"A", false},         // one capital letter stays plain
                                           WordCase{"I", false},         //
                                           WordCase{"7", false},         // one digit too
                                           WordCase{"", false},          // empty word (two spaces)
                                           WordCase{"\xC2\xA9", false},  // "©": one character, two bytes
                                           WordCase{"TV", true},         // two capitals
                                           WordCase{"CAT", true},        //
                                           WordCase{"MAT!", true},       // capital word joined to a sign
                                           WordCase{"\"OK\"", true},     // quoted
                                           WordCase{"R2D2", true},       // digits inside
                                           WordCase{"42", true},         // digits only
                                           WordCase{"!?", true},         // signs only
                                           WordCase{"Cat", false},       // any lower-case letter
                                           WordCase{"CATs", false},      //
                                           WordCase{"x", false},         //
                                           WordCase{"\xC3\x89T",
                                                    true}));  // "ÉT": only a-z count as lower case

TEST(ClueSentenceTest, BreaksAtEachSpaceInOrder) {
  const auto words = breakOutClueWords("THE CAT sat on A MAT!");
  std::vector<std::string> texts;
  std::vector<bool> answers;
  for (const auto& w : words) {
    texts.push_back(w.text);
    answers.push_back(w.isAnswer);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"THE", "CAT", "sat", "on", "A", "MAT!"}));
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false, false, false, true}));
  EXPECT_EQ(clueAnswers(words), (std::vector<std::string>{"THE", "CAT", "MAT!"}));
}

TEST(ClueSentenceTest, DoubleSpaceGivesEmptyPlainWord) {
  const auto words = breakOutClueWords("GO  now");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[1].text, "");
  EXPECT_FALSE(words[1].isAnswer);
  EXPECT_EQ(clueAnswers(words), (std::vector<std::string>{"GO"}));
}

TEST(ClueSentenceTest, SingleWordAndEmptySentence) {
  const auto one = breakOutClueWords("HELLO");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one[0].isAnswer);
  EXPECT_TRUE(clueAnswers(breakOutClueWords("")).empty());
}

TEST(ClueSentenceTest, SetsWordsWithGapAfterEach) {
  const auto row = setWordsInRow({100, 50, 30});
  ASSERT_EQ(row.size(), 3u);
  EXPECT_DOUBLE_EQ(row[0].x, 0);
  EXPECT_DOUBLE_EQ(row[1].x, 110);
  EXPECT_DOUBLE_EQ(row[2].x, 170);
  EXPECT_DOUBLE_EQ(row[2].width, 30);
}

TEST(ClueSentenceTest, BarImageByAnswerNumber) {
  EXPECT_EQ(clueBarImage("gfx/misc/colored_bar_", 1), "gfx/misc/colored_bar_1.png");
  EXPECT_EQ(clueBarImage("gfx/misc/colored_bar_", 3), "gfx/misc/colored_bar_3.png");
  // Three shades only: a sentence with more answer words goes round them again.
  EXPECT_EQ(clueBarImage("gfx/misc/colored_bar_", 4), "gfx/misc/colored_bar_1.png");
  EXPECT_EQ(clueBarImage("gfx/misc/colored_bar_", 5), "gfx/misc/colored_bar_2.png");
}

// ---- wrapping at 520

struct WrapCase {
  const char* what;
  std::vector<double> widths;
  int visibleW;
  int lines;
  std::vector<PlacedWord> placed;  // expected x, y, line per word
};

class ClueWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ClueWrapTest, Places) {
  const WrapCase& c = GetParam();
  const ClueWrap r = wrapClueWords(setWordsInRow(c.widths), c.visibleW, 50);
  EXPECT_EQ(r.lines, c.lines);
  ASSERT_EQ(r.lineBkgY.size(), std::size_t(c.lines));
  for (int l = 0; l < c.lines; ++l) EXPECT_DOUBLE_EQ(r.lineBkgY[l], 50.0 * l);
  ASSERT_EQ(r.words.size(), c.placed.size());
  for (std::size_t i = 0; i < c.placed.size(); ++i) {
    EXPECT_DOUBLE_EQ(r.words[i].x, c.placed[i].x) << "word " << i;
    EXPECT_DOUBLE_EQ(r.words[i].y, c.placed[i].y) << "word " << i;
    EXPECT_EQ(r.words[i].line, c.placed[i].line) << "word " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClueWrapTest,
    ::testing::Values(
        // right end 320: one line, every word right by floor((768 - 320) / 2) = 224
        WrapCase{"oneLineCentred", {100, 100, 100}, 768, 1, {{224, 0, 1}, {334, 0, 1}, {444, 0, 1}}},
        // the half is dropped: floor((767 - 100) / 2) = 333
        WrapCase{"oneLineOddWidth", {100}, 767, 1, {{333, 0, 1}}},
        // right end exactly 520 still one line
        WrapCase{"rightEndExactly520", {255, 255}, 768, 1, {{124, 0, 1}, {389, 0, 1}}},
        // 521: the second word goes to line 2, centred on its own width, one gap to the left
        WrapCase{"rightEnd521", {255, 256}, 768, 2, {{256, 0, 1}, {246, 50, 2}}},
        // a first word wider than 520 forms line 1 alone
        WrapCase{"wideFirstWordAlone", {600}, 768, 1, {{84, 0, 1}}},
        WrapCase{"wideFirstWordThenMore", {600, 50}, 768, 2, {{84, 0, 1}, {349, 50, 2}}},
        // line 2 measured from its own first word: 310..830 is exactly 520 wide
        WrapCase{"lineTwoHoldsSeveral",
                 {300, 300, 100, 100},
                 768,
                 2,
                 {{234, 0, 1}, {114, 50, 2}, {424, 50, 2}, {534, 50, 2}}},
        // three lines used, the fourth word is left where it was
        WrapCase{"wordsAfterLineThreeStay",
                 {500, 500, 500, 500},
                 768,
                 3,
                 {{134, 0, 1}, {124, 50, 2}, {124, 100, 3}, {1530, 0, 0}}},
        WrapCase{"noWords", {}, 768, 0, {}}),
    [](const ::testing::TestParamInfo<WrapCase>& i) { return std::string(i.param.what); });

// ---- the sentence display

class ClueDisplayTest : public ::testing::Test {
 protected:
  ~ClueDisplayTest() override { app.reset(); }
  plat::Group* build(const char* sentence) { return createClueDisplay(holder, sentence).ansDisplay; }
  int W() const { return app->Constants->actualW; }

  qptest::AppFixture f;
  std::unique_ptr<qp::App> app = std::make_unique<qp::App>(f.ctx());
  plat::Group* holder = f.plat().stage.newGroup(nullptr);
};

TEST_F(ClueDisplayTest, AnswerWordsGetBoxesOnlyForTheirCapitals) {
  plat::Group* d = build("THE CAT sat on A MAT!");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name, "ansDisplay");
  // "THE": three boxes, each a well and its letter.
  const char* the = "THE";
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    auto* lb = dynamic_cast<plat::Group*>(d->find("w1_l" + std::to_string(k)));
    ASSERT_NE(lb, nullptr);
    auto* well = dynamic_cast<plat::Image*>(lb->find("bkg"));
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->path(), "gfx/letters/ans_letter_bkg_single.png");
    EXPECT_TRUE(well->found());
    auto* t = dynamic_cast<plat::Text*>(lb->find("txtobj"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), std::string(1, the[k - 1]));
    EXPECT_TRUE(t->style().halfScale);
  }
  // "sat" and the one-letter "A" are plain black texts, no boxes.
  for (const char* name : {"word3", "word5"}) {
    auto* t = dynamic_cast<plat::Text*>(d->find(name));
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->style().color, (plat::Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(t->style().size, 40);
  }
  EXPECT_EQ(d->find("w5_l1"), nullptr);
  // "MAT!": three boxes and the sign as plain text inside the word's group.
  auto* mat = dynamic_cast<plat::Group*>(d->find("word6"));
  ASSERT_NE(mat, nullptr);
  EXPECT_NE(mat->find("w6_l3"), nullptr);
  EXPECT_EQ(mat->find("w6_l4"), nullptr);
  ASSERT_EQ(mat->numChildren(), 4);
  auto* sign = dynamic_cast<plat::Text*>(mat->child(3));
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->text(), "!");
  EXPECT_FLOAT_EQ(sign->x, 3 * 45);
}

TEST_F(ClueDisplayTest, BarBehindEachAnswerWordInItsColour) {
  plat::Group* d = build("THE CAT sat on A MAT!");
  const char* answerWords[] = {"word1", "word2", "word6"};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    auto* bar = dynamic_cast<plat::Image*>(d->find("bar" + std::to_string(i)));
    auto* word = d->find(answerWords[i - 1]);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(bar->path(), "gfx/misc/colored_bar_" + std::to_string(i) + ".png");
    EXPECT_FLOAT_EQ(bar->x, word->x);
    EXPECT_FLOAT_EQ(bar->y, word->y);
    EXPECT_FLOAT_EQ(bar->width(), word->width());
    EXPECT_FLOAT_EQ(bar->height(), 50);
    EXPECT_LT(d->indexOf(bar), d->indexOf(word));  // the word is in front
  }
  EXPECT_EQ(d->find("bar4"), nullptr);
}

TEST_F(ClueDisplayTest, ShortSentenceIsOneCentredLine) {
  // Two answer words of two boxes: 93 wide each, set at 0 and 103, right end 196.
  plat::Group* d = build("AB CD");
  const float shift = std::floor(float(W() - 196) / 2);
  EXPECT_FLOAT_EQ(d->find("word1")->x, shift);
  EXPECT_FLOAT_EQ(d->find("word2")->x, 103 + shift);
  EXPECT_FLOAT_EQ(d->find("word1")->y, 82);
  EXPECT_FLOAT_EQ(d->find("word2")->y, 82);
  auto* line1 = dynamic_cast<plat::Image*>(d->find("line1Bkg"));
  ASSERT_NE(line1, nullptr);
  EXPECT_EQ(line1->path(), "gfx/misc/colored_bar_default.png");
  EXPECT_FLOAT_EQ(line1->y, 82);
  EXPECT_EQ(d->find("line2Bkg"), nullptr);
}

TEST_F(ClueDisplayTest, LeavesTheAnchorModeAsFound) {
  const std::string before = qp::uienv::anchorMode();
  build("AB CD");
  EXPECT_EQ(qp::uienv::anchorMode(), before);
  qp::uienv::setGlobalAnchorPoints("topleft");
  build("AB CD");
  EXPECT_EQ(qp::uienv::anchorMode(), "topleft");
}

TEST_F(ClueDisplayTest, LongSentenceWrapsOntoASecondLineWithItsBackground) {
  // Ten boxes: 9 x 45 + 48 = 453 wide; the second word ends at 916, past 520.
  plat::Group* d = build("ABCDEFGHIJ KLMNOPQRST");
  const float shift = std::floor(float(W() - 453) / 2);
  EXPECT_FLOAT_EQ(d->find("word1")->x, shift);
  EXPECT_FLOAT_EQ(d->find("word1")->y, 82);
  EXPECT_FLOAT_EQ(d->find("word2")->x, shift - 10);
  EXPECT_FLOAT_EQ(d->find("word2")->y, 132);
  auto* line2 = d->find("line2Bkg");
  ASSERT_NE(line2, nullptr);
  EXPECT_FLOAT_EQ(line2->y, 132);
  EXPECT_EQ(d->find("line3Bkg"), nullptr);
  // Each bar follows its word to its line.
  EXPECT_FLOAT_EQ(d->find("bar2")->y, 132);
}

TEST_F(ClueDisplayTest, WordsPastTheThirdLineAreHiddenWithTheirBars) {
  // Four words of ten boxes: one a line, the fourth has no line left.
  plat::Group* d = build("ABCDEFGHIJ KLMNOPQRST ABCDEFGHIJ KLMNOPQRST");
  for (const char* shown : {"word1", "word2", "word3", "bar3", "line3Bkg"})
    EXPECT_TRUE(d->find(shown)->isVisible) << shown;
  EXPECT_FALSE(d->find("word4")->isVisible);
  EXPECT_FALSE(d->find("bar4")->isVisible);
  EXPECT_EQ(d->find("line4Bkg"), nullptr);
}

}  // namespace
