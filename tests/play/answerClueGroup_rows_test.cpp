// The clue-sentence answer group played as the game scene plays the plain one: its answers come
// from the sentence, and it differs from the plain rows only where a sentence puzzle needs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "play/answerClueGroup.h"
#include "play/answer_fixture.h"
#include "play/oneAnswer.h"
#include "ui/uiEnv.h"

namespace {

using qp::AnswerClueGroup;
using qptest::tilesOf;

// Builds on the plain answer group's fixture, so typing, sounds and host calls are observed in the
// same way for both kinds of rows.
class ClueRows : public qptest::AnswerGroupTest {
 protected:
  // The sentence's rows and a board holding every letter of its answers twice.
  AnswerClueGroup* buildClue(std::string_view sentence) {
    qp::uienv::setGlobalAnchorPoints("topleft");
    // The puzzle record is empty on purpose: whatever answers the group has must come from the
    // sentence. They are known only once the group exists, so the board is made afterwards and
    // linked to it.
    auto* g = AnswerClueGroup::create(host.scene, qp::PuzzleRecord{}, hostRef(), sentence);
    std::string answers;
    // Joins the answers with commas, as in "THE,DOG-HOUSE", the form in which the puzzle and its
    // tiles are then built.
    for (const std::string& a : g->answerArray()) answers += (answers.empty() ? "" : ",") + a;
    const qp::PuzzleRecord letters = qptest::puzzle(answers, tilesOf(answers, 2));
    return link(g, letters.LetterArray);
  }
  AnswerClueGroup* clue() { return static_cast<AnswerClueGroup*>(rows); }
};

TEST_F(ClueRows, TheSentencesCapitalWordsAreTheAnswersAndItsRowsHaveNoType) {
  AnswerClueGroup* g = buildClue("THE cat &amp; A DOG-HOUSE");
  EXPECT_EQ(g->name, "answerGroup");
  EXPECT_EQ(g->answerString(), "THE cat & A DOG-HOUSE");
  EXPECT_EQ(g->allWordArray(), (std::vector<std::string>{"THE", "cat", "&", "A", "DOG-HOUSE"}));
  // The entity has become a single "&", which stays plain like the one-letter "A"; "cat" is plain
  // for its lower-case letters.
  EXPECT_EQ(g->isThisWordAnswerA(), (std::vector<bool>{true, false, false, false, true}));
  EXPECT_EQ(g->answerArray(), (std::vector<std::string>{"THE", "DOG-HOUSE"}));
  ASSERT_NE(g->row(2), nullptr);
  // The hyphen counts as a letter of the answer: 3 + 1 + 5 = 9. The row therefore has no separate
  // hyphen object.
  EXPECT_EQ(g->row(2)->answerLength(), 9);
  EXPECT_EQ(g->row(1)->hyphen(), nullptr);
  EXPECT_EQ(g->row(2)->hyphen(), nullptr);
  // The sentence stands in the group, each answer word on its bar; the long word takes line 2.
  ASSERT_NE(g->ansDisplay(), nullptr);
  EXPECT_EQ(g->ansDisplay()->parent(), g);
  EXPECT_EQ(g->answerObjectArray().size(), 2u);
  EXPECT_EQ(g->textObjectArray().size(), 3u);
  EXPECT_EQ(g->allObjectArray().size(), 5u);
  EXPECT_EQ(g->allXPosArray().front(), 0);
  EXPECT_NE(g->lineBkg(1), nullptr);
  EXPECT_NE(g->lineBkg(2), nullptr);
  EXPECT_EQ(g->lineBkg(3), nullptr);
  EXPECT_NE(g->ansDisplay()->find("bar2"), nullptr);
}

TEST_F(ClueRows, MoreAnswerWordsThanShadesGoRoundTheShadesAgain) {
  AnswerClueGroup* g = buildClue("AB CD EF GH IJ");
  ASSERT_EQ(g->numAnswers(), 5);
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    // Answers 1 to 5 take shades 1, 2, 3, 1, 2. The row and the word's bar in the sentence must
    // agree, and found() makes sure the path leads to a real image.
    const std::string shade = "gfx/misc/colored_bar_" + std::to_string((i - 1) % 3 + 1) + ".png";
    ASSERT_NE(g->row(i)->hiliteBar(), nullptr);
    EXPECT_EQ(g->row(i)->hiliteBar()->path(), shade);
    EXPECT_TRUE(g->row(i)->hiliteBar()->found());
    auto* bar = dynamic_cast<plat::Image*>(g->ansDisplay()->find("bar" + std::to_string(i)));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->path(), shade);
    EXPECT_TRUE(bar->found());
  }
}

// The expected lists differ in order: lastResults follows the typing, one entry a word, while
// completed has one place for each answer in sentence order, empty while that answer is open.
struct ClueCheckCase {
  const char* name;
  const char* sentence;
  std::vector<std::string> words;  // typed one after another
  std::vector<std::string> lastResults;
  std::vector<std::string> completed;
};

class ClueCheck : public ClueRows, public ::testing::WithParamInterface<ClueCheckCase> {};

TEST_P(ClueCheck, EachWordFillsTheFirstOpenPlaceItStandsIn) {
  const ClueCheckCase& c = GetParam();
  buildClue(c.sentence);
  std::vector<std::string> last;
  for (const std::string& w : c.words) {
    const std::vector<std::string> r = type(w);
    // Typing gives a list of results, and only the last one tells what the whole word came to.
    last.push_back(r.empty() ? "" : r.back());
    // "OK" means the letters were taken but completed no open answer. They would stand in front of
    // the next word, so they are cleared first.
    if (last.back() == "OK") rows->clearActiveAnswer();
  }
  EXPECT_EQ(last, c.lastResults);
  EXPECT_EQ(rows->completedAnswerArray(), c.completed);
}

// In the first case COLD is typed first and fills the second place with "ANSWER"; WARM then fills
// the first place and, with none left open, gives "GAMEOVER". The completed list still reads WARM,
// COLD.
INSTANTIATE_TEST_SUITE_P(
    AnswerClueGroup, ClueCheck,
    ::testing::Values(
        ClueCheckCase{"InAnyOrder",
                      "WARM sea and COLD air",
                      {"COLD", "WARM"},
                      {"ANSWER", "GAMEOVER"},
                      {"WARM", "COLD"}},
        ClueCheckCase{
            "FoundAgainIsLetters", "WARM sea and COLD air", {"WARM", "WARM"}, {"ANSWER", "OK"}, {"WARM", ""}},
        // A word standing twice is found twice, in sentence order, and then the puzzle ends.
        ClueCheckCase{"RepeatedWord",
                      "GO on, GO FAR",
                      {"GO", "GO", "FAR"},
                      {"ANSWER", "ANSWER", "GAMEOVER"},
                      {"GO", "GO", "FAR"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClueRows, TheLastAnswerSoundsNice2AndEndsThePuzzle) {
  buildClue("WARM sea and COLD air");
  type("WARM");
  sounds();
  type("COLD");
  const auto s = sounds();
  EXPECT_NE(std::find(s.begin(), s.end(), "nice2"), s.end());
  EXPECT_EQ(std::find(s.begin(), s.end(), "success2"), s.end());
  // Telling the host must be the last call of all, after whatever else the final letter sets off.
  EXPECT_EQ(host.calls.back(), "playerCompletedLevel");
}

TEST_F(ClueRows, TheWordStandsHigherWithOneAnswerAndRowsIgnoreTheNotch) {
  app->GBL->set("iPhoneX", "true");
  struct Case {
    const char* sentence;
    float wordY;
    float pitch;
  };
  // One answer puts the word at 20 - 26 = -6, and more answers at 20. The rows stand 66 apart with
  // two answers and 52 with three; the pitch of 0 is a filler, since a single answer has no second
  // row to measure.
  for (const Case& c :
       {Case{"one BIG step", 20 - 26, 0}, Case{"BIG and SMALL", 20, 66}, Case{"AB CD EF", 20, 52}}) {
    SCOPED_TRACE(c.sentence);
    AnswerClueGroup* g = buildClue(c.sentence);
    ASSERT_NE(g->activeAnswerGroup(), nullptr);
    EXPECT_FLOAT_EQ(g->activeAnswerGroup()->y, c.wordY);
    if (g->numAnswers() > 1) {
      EXPECT_FLOAT_EQ(g->row(2)->y - g->row(1)->y, c.pitch);
    }
    // The group's content goes first, while the group still exists, and then the group itself, so
    // the next sentence starts without the old rows.
    g->remove();
    g->removeSelf();
  }
}

TEST_F(ClueRows, TypingLeavesTheAnchorModeAlone) {
  buildClue("WARM sea and COLD air");
  // Set again after building, so that a change seen below can come only from typing. The active
  // answer's background, checked last, shows that typing did build something.
  qp::uienv::setGlobalAnchorPoints("topleft");
  type("WA");
  EXPECT_EQ(qp::uienv::anchorMode(), "topleft");
  ASSERT_NE(rows->activeanswerbkg(), nullptr);
}

TEST_F(ClueRows, ANewSentenceReplacesTheAnswersAndTheDisplay) {
  AnswerClueGroup* g = buildClue("WARM sea and COLD air");
  type("WARM");
  // A Ref reads null once its object is destroyed, so it can be asked about the old display after
  // the reset, when a plain pointer would dangle.
  const plat::Ref<plat::Group> oldDisplay(g->ansDisplay());
  g->resetNewGame(qp::PuzzleRecord{}, "BLUE SKY");
  f.frames(1);
  EXPECT_EQ(oldDisplay.get(), nullptr);
  EXPECT_EQ(g->answerArray(), (std::vector<std::string>{"BLUE", "SKY"}));
  // WARM was found before the reset; its place must not carry over into the new sentence.
  EXPECT_EQ(g->completedAnswerArray(), (std::vector<std::string>{"", ""}));
  ASSERT_NE(g->ansDisplay(), nullptr);
  EXPECT_EQ(g->allWordArray().size(), 2u);
  EXPECT_EQ(g->row(2)->answerLength(), 3);
  // Everything goes with remove.
  const plat::Ref<plat::Group> display(g->ansDisplay());
  // Both Refs are taken before remove(), and a frame is stepped before they are read, to give the
  // removal time to finish.
  const plat::Ref<qp::OneAnswer> row(g->row(1));
  g->remove();
  f.frames(1);
  EXPECT_EQ(display.get(), nullptr);
  EXPECT_EQ(row.get(), nullptr);
}

TEST_F(ClueRows, ASentenceWithoutAnswerWordsGivesNoRowsAndNoCrash) {
  AnswerClueGroup* g = buildClue("all quiet here");
  EXPECT_EQ(g->numAnswers(), 0);
  EXPECT_EQ(g->row(1), nullptr);
  // With no answers at all, none is left open either, yet this must not count as a finished
  // puzzle: the result is "OK" and not "GAMEOVER". A typed letter finds no room and is turned away
  // as "TOOLONG".
  EXPECT_EQ(g->checkIfAnswerOrGameComplete("ALL"), "OK");
  EXPECT_EQ(rows->newLetterTyped("let_001", "A").result, "TOOLONG");
}

}  // namespace
