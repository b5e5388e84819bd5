/*
 * Drives plat::TextField the way a player would: taps, typed text and editing keys go in through
 * the input object, and a frame delivers them to the field that has the focus. The field then
 * changes its text and reports phases such as "began", "editing", "submitted" and "ended" to its
 * listener. Tests compare those reports with the field's text, mostly through the fixture's shared
 * log. The order matters throughout: focus first, then queue input, then run a frame, then check.
 */
#include "platform/input/textfield.h"

#include <gtest/gtest.h>

#include "core_fixture.h"

using plat::TextField;
using plat::TextFieldEvent;

namespace {

class TextFieldTest : public CoreTest {
 protected:
  // The defaults suit a field centred on x and y; a null parent is passed on to create()
  // unchanged.
  TextField* makeField(float x, float y, float w = 330, float h = 30, plat::Group* parent = nullptr) {
    return TextField::create(p.stage, p.input, parent, x, y, w, h);
  }
  // Records "phase:text" (and for editing "+new" / "-n").
  void record(TextField* f) {
    // Setting a listener replaces the earlier one. The backspace test relies on this: it calls
    // record() for each case and still expects one entry per key.
    f->setListener([this](const TextFieldEvent& e) {
      std::string s = e.phase + ":" + e.text;
      // Deletion takes precedence in the record: typing "c" gives "editing:abc +c", a backspace
      // after it "editing:ab -1".
      if (e.phase == "editing")
        s += e.numDeleted ? " -" + std::to_string(e.numDeleted) : " +" + e.newCharacters;
      log.push_back(s);
    });
  }
  // textInput() only queues the text; the frame after it hands it to the focused field.
  void type(const std::string& t) {
    p.input.textInput(t);
    frames(1);
  }
  void key(const std::string& k) {
    p.input.editKey(k);
    frames(1);
  }
  // Aims at the middle of the stage bounds, so it hits the field whichever anchor mode placed it.
  void tapField(TextField* f) {
    plat::Bounds b = f->stageBounds();
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  std::vector<std::string> log;
};

TEST_F(TextFieldTest, TapTypeBackspaceSubmitAndBlurReportTheirPhases) {
  TextField* f = makeField(384, 400);
  record(f);
  // Text typed without a focus is dropped, not kept for later: the log checked at the end starts
  // with an empty "began:".
  p.input.textInput("x");  // nobody has the focus yet
  frames(1);
  EXPECT_EQ(f->text(), "");
  tapField(f);
  EXPECT_TRUE(f->focused());
  EXPECT_TRUE(p.input.wantsTextInput());
  // Two characters sent in one call arrive as one edit, hence the single "+ab" entry expected
  // below.
  p.input.textInput("ab");
  EXPECT_EQ(f->text(), "") << "typed text is queued like touches";
  frames(1);
  type("c");
  key("backspace");
  key("return");
  key("tab");  // not an editing key of a one-line field
  f->blur();
  EXPECT_FALSE(f->focused());
  EXPECT_FALSE(p.input.wantsTextInput());
  type("z");
  EXPECT_EQ(f->text(), "ab");
  EXPECT_EQ(log, (std::vector<std::string>{"began:", "editing:ab +ab", "editing:abc +c", "editing:ab -1",
                                           "submitted:ab", "ended:ab"}));
}

TEST_F(TextFieldTest, BackspaceRemovesOneCodePoint) {
  struct Case {
    std::string before, after;
  };
  // In UTF-8 a character can take up to four bytes; removing just the last byte would leave a
  // broken sequence behind.
  const std::vector<Case> cases{
      {"ab", "a"},
      {"a\xC3\xA9", "a"},                // é, two bytes
      {"1\xE2\x82\xAC", "1"},            // €, three bytes
      {"x\xF0\x9F\x98\x80", "x"},        // an emoji, four bytes
      {"\xC3\xA9\xC3\xA9", "\xC3\xA9"},  // only the last of two
      {"", ""},
  };
  TextField* f = makeField(384, 400);
  f->focus();
  for (const auto& c : cases) {
    f->setText(c.before);
    record(f);
    // Cleared after the text is set, so that only what the backspace reports is counted.
    log.clear();
    key("backspace");
    EXPECT_EQ(f->text(), c.after) << c.before;
    EXPECT_EQ(log.size(), c.before.empty() ? 0u : 1u) << "an empty field reports no edit";
  }
}

TEST_F(TextFieldTest, MaxLengthCountsCodePointsAndLimitsTypingOnly) {
  TextField* f = makeField(384, 400);
  f->setMaxLength(5);
  record(f);
  f->focus();
  log.clear();
  // The first five code points take six bytes, as é needs two. The event reports just the part
  // that got in, not all that was typed.
  type("h\xC3\xA9llo world");  // "héllo world": cut to five code points
  EXPECT_EQ(f->text(), "h\xC3\xA9llo");
  type("!");
  EXPECT_EQ(f->text(), "h\xC3\xA9llo");
  EXPECT_EQ(log, (std::vector<std::string>{"editing:h\xC3\xA9llo +h\xC3\xA9llo"}))
      << "a refused key is no edit";
  // Leaves four of five code points, so of the two emoji typed next only the first fits.
  key("backspace");
  type("\xF0\x9F\x98\x80\xF0\x9F\x98\x80");  // room for one emoji
  EXPECT_EQ(f->text(), "h\xC3\xA9ll\xF0\x9F\x98\x80");
  // Eighteen characters stay whole although the limit is still five.
  f->setText("Type the Code Here");  // set by the program, not typed
  EXPECT_EQ(f->text(), "Type the Code Here");
}

TEST_F(TextFieldTest, TypedTextStaysOneLineOfWellFormedText) {
  TextField* f = makeField(384, 400);
  f->focus();
  type("a\nb\tc\x7F\xC2\x85");  // line break, tab, DEL, a C1 control
  // The literal is split because a hex escape takes in every hex digit that follows: "\xFFd" would
  // read the d as part of the number. The same holds for the e below.
  type(
      "\xFF"
      "d\xC3");  // a stray byte and a cut-off sequence
  type(
      "\xE0\x80\xAF"
      "e");  // an overlong form
  EXPECT_EQ(f->text(), "abcde");
  // The line break is removed from text set by the program as well, unlike the length limit, which
  // applies to typing alone.
  f->setText("RESTORED\n");
  EXPECT_EQ(f->text(), "RESTORED");
}

TEST_F(TextFieldTest, OnlyTheFocusedFieldHearsTheKeyboard) {
  TextField* a = makeField(384, 300);
  TextField* b = makeField(384, 500);
  std::vector<std::string> la, lb;
  a->setListener([&](const TextFieldEvent& e) { la.push_back(e.phase); });
  b->setListener([&](const TextFieldEvent& e) { lb.push_back(e.phase); });
  tapField(a);
  type("one");
  // Moving the focus by a tap ends the first field, which is where the "ended" in its list comes
  // from.
  tapField(b);
  type("two");
  // Return submits but keeps the focus, so no "ended" follows for this field.
  key("return");
  EXPECT_EQ(a->text(), "one");
  EXPECT_EQ(b->text(), "two");
  EXPECT_FALSE(a->focused());
  EXPECT_TRUE(b->focused());
  EXPECT_EQ(la, (std::vector<std::string>{"began", "editing", "ended"}));
  EXPECT_EQ(lb, (std::vector<std::string>{"began", "editing", "submitted"}));
  tapField(b);  // already focused: no second "began"
  EXPECT_EQ(lb.size(), 3u);
}

TEST_F(TextFieldTest, AnEndedHandlerThatMovesTheFocusOnIsRespected) {
  TextField* a = makeField(384, 200);
  TextField* b = makeField(384, 400);
  TextField* c = makeField(384, 600);
  std::vector<std::string> lb;
  a->setListener([&](const TextFieldEvent& e) {
    if (e.phase == "ended") c->focus();
  });
  b->setListener([&](const TextFieldEvent& e) { lb.push_back(e.phase); });
  a->focus();
  // Focusing b first ends a, whose listener gives the focus to c. The call must notice this and
  // return false instead of taking the focus back.
  EXPECT_FALSE(b->focus());
  EXPECT_TRUE(c->focused());
  EXPECT_FALSE(b->focused());
  EXPECT_TRUE(lb.empty()) << "no phase for a focus that never took hold";
  type("x");
  EXPECT_EQ(c->text(), "x");
  EXPECT_EQ(b->text(), "");
}

TEST_F(TextFieldTest, RemovingTheFieldMidEditIsSafe) {
  plat::Group* dialogue = stage().newGroup(nullptr);
  TextField* f = makeField(384, 400, 330, 30, dialogue);
  // Turns false once the field is gone, whereas the raw pointer f must not be used after the frame
  // below.
  plat::Ref<TextField> ref(f);
  int calls = 0;
  f->setListener([&, dialogue](const TextFieldEvent& e) {
    ++calls;
    if (e.phase == "editing") dialogue->removeSelf();  // the listener takes its own dialogue away
  });
  f->focus();
  // All three inputs are queued before one frame runs, so "b" and the return key come up when
  // their target has already been removed.
  p.input.textInput("a");
  p.input.textInput("b");  // queued behind the edit that removes the field
  p.input.editKey("return");
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(calls, 2);  // "began" and the one edit; no "ended" after removal
  EXPECT_FALSE(p.input.wantsTextInput());
  frames(120);  // the caret timer must not touch the freed field
  type("c");
  EXPECT_FALSE(p.input.deliverText("d"));

  // A field removed while focused hands the focus over silently.
  TextField* g = makeField(384, 400);
  TextField* h = makeField(384, 600);
  int gCalls = 0;
  g->setListener([&](const TextFieldEvent&) { ++gCalls; });
  g->focus();
  g->removeSelf();
  // Taking the focus must not send "ended" to the removed field, which the unchanged count of one
  // confirms.
  EXPECT_TRUE(h->focus());
  frames(2);
  EXPECT_EQ(gCalls, 1);  // only "began"
  type("ok");
  EXPECT_EQ(h->text(), "ok");
}

TEST_F(TextFieldTest, PlaceholderShowsOnlyWhileEmpty) {
  TextField* f = makeField(384, 400);
  f->setPlaceholder("Type the Code Here");
  auto* ph = static_cast<plat::Text*>(f->find("textfield_placeholder"));
  // Fatal, because the checks below go through this pointer. The cast itself is unchecked and
  // relies on the child of that name being a plat::Text.
  ASSERT_NE(ph, nullptr);
  EXPECT_TRUE(ph->isVisible);
  EXPECT_EQ(ph->text(), "Type the Code Here");
  f->focus();
  type("A");
  EXPECT_FALSE(ph->isVisible);
  key("backspace");
  EXPECT_TRUE(ph->isVisible);
}

TEST_F(TextFieldTest, CaretFollowsTheTextAndBlinksOnlyWhileFocused) {
  TextField* f = makeField(384, 400, 200, 30);  // box 284..484, text from 290 to 478
  plat::RectShape* caret = f->caret();
  EXPECT_FALSE(caret->isVisible);
  f->focus();
  EXPECT_TRUE(caret->isVisible);
  type("abc");  // fixed metrics: 12 a character at size 20
  // Text starts at 290, three characters add 3 x 12 = 36, and the caret stands one unit further
  // on, at 327.
  EXPECT_NEAR(caret->stageBounds().xMin, 290 + 36 + 1, 0.5);
  // The caret changes state every 500 ms: hidden after the first half second, shown again after
  // the second.
  p.runtime.advance(500);
  EXPECT_FALSE(caret->isVisible);
  p.runtime.advance(500);
  EXPECT_TRUE(caret->isVisible);
  // Longer than the box: the end stays in view, the caret at the right edge.
  type("defghijklmnopqrstuvwxyz");
  const plat::Bounds box = f->find("textfield_box")->stageBounds();
  EXPECT_LE(caret->stageBounds().xMax, box.xMax);
  // 26 characters need 312 units but only 188 are free, so the text shifts left until its end sits
  // at 484 - 6 = 478.
  EXPECT_NEAR(f->textObject()->stageBounds().xMax, box.xMax - 6, 0.5);
  f->blur();
  EXPECT_FALSE(caret->isVisible);
  p.runtime.advance(2000);
  EXPECT_FALSE(caret->isVisible);
}

TEST_F(TextFieldTest, CentredTextAndTheTopLeftAnchorMode) {
  plat::TextField::Style st;
  st.align = plat::Align::Center;
  st.font = "systemBold";
  TextField* f = TextField::create(p.stage, p.input, nullptr, 384, 400, 330, 30, st);
  f->setText("ABCD");
  // The text is 48 wide, so its left edge lies 24 left of the centre, at 360.
  EXPECT_NEAR(f->textObject()->stageBounds().xMin, 384 - 24, 0.5);  // 4 x 12 wide, centred
  EXPECT_NEAR(f->stageBounds().xMin, 384 - 165, 0.5);

  // Switched on only after the first field has been measured; from here x and y name the top left
  // corner, so the new field spans 100 to 300 and 50 to 90.
  stage().setDefaultAnchorTopLeft(true);
  TextField* g = makeField(100, 50, 200, 40);
  const plat::Bounds b = g->stageBounds();
  EXPECT_NEAR(b.xMin, 100, 0.5);
  EXPECT_NEAR(b.yMin, 50, 0.5);
  EXPECT_NEAR(b.width(), 200, 0.5);
  EXPECT_NEAR(b.height(), 40, 0.5);
}

}  // namespace
