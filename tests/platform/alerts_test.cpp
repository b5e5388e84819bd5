/*
 * Shows alerts on the stage's overlay, answers them with simulated touches, back keys or
 * pressButton, and checks their geometry, order, answers and history. The fixture adds an Alerts
 * object to the platform of CoreTest, and its helpers look up parts of the newest alert by name.
 * Pressing a button closes the alert at once but only queues the answer, so tests step a frame
 * before they read what the listener recorded. Touch helpers step a frame for each phase they
 * send. Listeners write to local variables by reference, which therefore have to outlive the
 * delivery.
 */
#include "platform/system/alerts.h"

#include <gtest/gtest.h>

#include "core_fixture.h"

using plat::AlertEvent;
using plat::Bounds;
using plat::TouchPhase;

namespace {

class AlertsTest : public CoreTest {
 protected:
  // A part of the newest alert by its display name.
  plat::DisplayObject* part(const std::string& name) {
    // The lookup follows newest(), so its result changes as alerts open and close. With two alerts
    // open, the older one has to be reached through groupOf(id) instead.
    plat::Group* g = alerts.groupOf(alerts.newest());
    return g ? g->find(name) : nullptr;
  }
  Bounds bounds(const std::string& name) {
    // GoogleTest's ASSERT macros need a function that returns void. A missing part is therefore
    // recorded as a failure here and an empty box is returned, so the test runs on instead of
    // reading through null.
    auto* o = part(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->stageBounds() : Bounds{};
  }
  // Presses and releases at the centre of the part: a box from 100 to 200 across and 40 to 60 down
  // is tapped at (150, 50). This steps two frames, one for each phase, and the answer still needs
  // another.
  void tapPart(const std::string& name) {
    Bounds b = bounds(name);
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  // A listener that records its answers.
  plat::AlertListener recorder(std::vector<AlertEvent>& out) {
    // The vector is captured by reference, so it has to live until the answer has been delivered
    // or the alert withdrawn.
    return [&out](const AlertEvent& e) { out.push_back(e); };
  }

  // Declared in the derived class, so it is built after the platform p and destroyed before it.
  // The runtime, stage and input it was given thus exist for its whole life.
  plat::Alerts alerts{p.runtime, p.stage, p.input};
};

// The tolerance absorbs float rounding from layout: an inner edge at -0.005 still counts as inside
// an outer edge at 0, while one at -0.02 does not. Shared edges count as inside.
bool inside(const Bounds& inner, const Bounds& outer) {
  const float e = 0.01f;
  return inner.xMin >= outer.xMin - e && inner.yMin >= outer.yMin - e && inner.xMax <= outer.xMax + e &&
         inner.yMax <= outer.yMax + e;
}
// Strict comparisons let boxes touch: spans 0 to 10 and 10 to 20 do not overlap, because 10 < 10
// is false.
bool overlap(const Bounds& a, const Bounds& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// ---------- layout, for each number of buttons on several windows ----------

struct LayoutCase {
  int buttons;
  int windowW, windowH;
  bool longMessage;
};

// AlertsTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class AlertsLayout : public AlertsTest, public ::testing::WithParamInterface<LayoutCase> {};

// Opens a fresh alert for each button index k, measures all its parts, then taps button k. Each
// pass must end with no alert open, or the next one would stack on top of it.
TEST_P(AlertsLayout, PartsStayInsideThePanelAndButtonsAnswerWithTheirIndex) {
  const LayoutCase c = GetParam();
  p.setWindowSize(c.windowW, c.windowH);
  // Read after the window is set, because the visible area depends on its shape. It is in content
  // units, like stageBounds: a 600 x 1024 window gives 600 by 1024.
  const float W = stage().canvas().actualW(), H = stage().canvas().actualH();
  std::string message = "Tap OK to visit the Internet site of this image provider:\n\nSome Provider";
  if (c.longMessage)
    for (int i = 0; i < 12; ++i) message += "\nThis line makes the message long enough to need shrinking.";
  const std::vector<std::string> labels{"OK", "CANCEL", "Log Out of GPG", "A rather long button label"};

  for (int k = 1; k <= c.buttons; ++k) {
    std::vector<AlertEvent> answers;
    // The iterator pair copies the first c.buttons labels, so a case may ask for at most the four
    // that exist. A result of 0 means the alert was refused, and measuring its parts would be
    // pointless.
    ASSERT_NE(alerts.show("PUZZLE PROBLEM", message, {labels.begin(), labels.begin() + c.buttons},
                          recorder(answers)),
              0u);
    const Bounds panel = bounds("alert_panel");
    EXPECT_TRUE(inside(panel, Bounds{0, 0, W, H})) << "panel outside the visible area";
    // The roles are reversed here: the screen is the inner box, so the dimmer may reach past its
    // edges but may not fall short of them.
    EXPECT_TRUE(inside(Bounds{0, 0, W, H}, bounds("alert_dim"))) << "dimmer does not cover the screen";
    const Bounds title = bounds("alert_title"), text = bounds("alert_text");
    EXPECT_TRUE(inside(title, panel));
    EXPECT_TRUE(inside(text, panel));
    EXPECT_LE(title.yMax, text.yMin);
    std::vector<Bounds> boxes;
    for (int j = 1; j <= c.buttons; ++j) {
      const std::string name = "alert_button_" + std::to_string(j);
      boxes.push_back(bounds(name));
      EXPECT_TRUE(inside(boxes.back(), panel)) << name;
      EXPECT_LE(text.yMax, boxes.back().yMin) << name << " overlaps the message";
      // The cast is unchecked and relies on the name belonging to a Text.
      auto* label = static_cast<plat::Text*>(part(name + "_label"));
      ASSERT_NE(label, nullptr);
      // measuredWidth is the width of the longest line even where that exceeds the text's own box,
      // so it reveals a label that would spill out.
      EXPECT_LE(label->measuredWidth(), boxes.back().width()) << name << "'s label is wider than it";
    }
    // Starting b at a + 1 compares each pair once and no box with itself: four buttons give six
    // pairs.
    for (size_t a = 0; a < boxes.size(); ++a)
      for (size_t b = a + 1; b < boxes.size(); ++b) EXPECT_FALSE(overlap(boxes[a], boxes[b]));
    if (c.buttons == 2) {
      EXPECT_FLOAT_EQ(boxes[0].yMin, boxes[1].yMin);  // a row
    }
    if (c.buttons >= 3) {
      for (size_t j = 1; j < boxes.size(); ++j) {  // a column, top to bottom
        EXPECT_FLOAT_EQ(boxes[j].xMin, boxes[0].xMin);
        EXPECT_LT(boxes[j - 1].yMax, boxes[j].yMin);
      }
    }

    // The tap closes the alert and the extra frame delivers the answer. Delivery has to happen
    // within this pass, because the listener refers to answers, which is destroyed at the end of
    // the loop body.
    tapPart("alert_button_" + std::to_string(k));
    frames(1);
    EXPECT_EQ(answers, (std::vector<AlertEvent>{{"clicked", k}}));
    EXPECT_EQ(alerts.openCount(), 0);
  }
}

// Four button counts on four window set-ups give 16 cases.
std::vector<LayoutCase> layoutCases() {
  std::vector<LayoutCase> out;
  for (int n = 1; n <= 4; ++n) {
    out.push_back({n, 768, 1024, false});
    out.push_back({n, 600, 1024, false});  // narrow: 600 wide
    out.push_back({n, 1920, 1080, true});  // short: 432 high, with a message that must shrink
    out.push_back({n, 768, 1024, true});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(AlertsButtons, AlertsLayout, ::testing::ValuesIn(layoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& i) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores. The 768 x 1024 window occurs twice for each count, so
                           // only the suffix tells them apart, as in 2buttons_768x1024 and
                           // 2buttons_768x1024_long.
                           return std::to_string(i.param.buttons) + "buttons_" +
                                  std::to_string(i.param.windowW) + "x" + std::to_string(i.param.windowH) +
                                  (i.param.longMessage ? "_long" : "");
                         });

// ---------- answers ----------

TEST_F(AlertsTest, RefusesNoButtonsAndMoreThanFour) {
  // Id 0 stands for a refused alert. The checks below make sure a refusal leaves nothing behind:
  // no open alert, no history entry and no object on the overlay.
  EXPECT_EQ(alerts.show("T", "M", {}), 0u);
  EXPECT_EQ(alerts.show("T", "M", {"1", "2", "3", "4", "5"}), 0u);
  EXPECT_EQ(alerts.openCount(), 0);
  EXPECT_TRUE(alerts.history().empty());
  EXPECT_EQ(stage().overlay().numChildren(), 0);
  EXPECT_FALSE(alerts.pressButton(1));
}

TEST_F(AlertsTest, TheAnswerArrivesOnTheLoopAfterTheAlertIsGone) {
  std::vector<std::string> log;
  const auto id = alerts.show("RESTORE CODE", "Sorry.", {"OK"}, [&](const AlertEvent& e) {
    log.push_back(e.action + std::to_string(e.index));
    // Already off the screen and no longer open when the listener runs.
    EXPECT_EQ(stage().overlay().find("alert"), nullptr);
    EXPECT_EQ(alerts.openCount(), 0);
  });
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(alerts.isOpen(id));
  EXPECT_EQ(alerts.newest(), id);
  // 384 is the middle of the 768 wide canvas, and 5 units below the top edge lies just inside the
  // button.
  touch(TouchPhase::Began, 384, bounds("alert_button_1").yMin + 5);
  touch(TouchPhase::Ended, 384, bounds("alert_button_1").yMin + 5);
  // Each touch has already stepped a frame, so the alert is closed by now while its answer waits
  // for the next one.
  EXPECT_TRUE(log.empty()) << "answered inside the touch handler's frame";
  EXPECT_FALSE(alerts.isOpen(id));
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"clicked1"}));
  // Further frames must not deliver the same answer again.
  frames(5);
  EXPECT_EQ(log.size(), 1u);

  // The test API takes the same path.
  log.clear();
  alerts.show("T", "M", {"A", "B"},
              [&](const AlertEvent& e) { log.push_back(e.action + std::to_string(e.index)); });
  // Indexes run from 1 to the number of buttons, so 3 and 0 are both refused for two buttons. A
  // refused press leaves the alert open, which the successful press of 2 depends on.
  EXPECT_FALSE(alerts.pressButton(3));
  EXPECT_FALSE(alerts.pressButton(0));
  EXPECT_TRUE(alerts.pressButton(2));
  EXPECT_TRUE(log.empty());
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"clicked2"}));
}

TEST_F(AlertsTest, OnlyAPressThatBeganOnTheButtonAndEndsOnItCounts) {
  std::vector<AlertEvent> answers;
  alerts.show("T", "M", {"OK", "CANCEL"}, recorder(answers));
  const Bounds ok = bounds("alert_button_1"), cancel = bounds("alert_button_2");
  // Both buttons share one y because two buttons are laid out as a row. The point 200 units above
  // it serves as the place off the buttons.
  const float okX = (ok.xMin + ok.xMax) / 2, y = (ok.yMin + ok.yMax) / 2;
  const float cancelX = (cancel.xMin + cancel.xMax) / 2;
  // Began on OK, released off it.
  touch(TouchPhase::Began, okX, y);
  touch(TouchPhase::Moved, okX, y - 200);
  touch(TouchPhase::Ended, okX, y - 200);
  // Began on OK, released on CANCEL: the touch belongs to OK, which was left.
  touch(TouchPhase::Began, okX, y);
  touch(TouchPhase::Moved, cancelX, y);
  touch(TouchPhase::Ended, cancelX, y);
  // Began on the panel, slid onto OK.
  touch(TouchPhase::Began, okX, y - 200);
  touch(TouchPhase::Moved, okX, y);
  touch(TouchPhase::Ended, okX, y);
  // Began on OK, cancelled by the window losing focus.
  touch(TouchPhase::Began, okX, y);
  touch(TouchPhase::Cancelled, okX, y);
  // Gives an answer queued by mistake time to arrive before the list is checked for being empty.
  frames(2);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(alerts.openCount(), 1);
  // Out and back in before release still presses.
  touch(TouchPhase::Began, cancelX, y);
  touch(TouchPhase::Moved, cancelX, y - 200);
  touch(TouchPhase::Moved, cancelX, y);
  touch(TouchPhase::Ended, cancelX, y);
  frames(1);
  EXPECT_EQ(answers, (std::vector<AlertEvent>{{"clicked", 2}}));
}

TEST_F(AlertsTest, IsModalUntilAnswered) {
  int underPanel = 0, inCorner = 0;
  // Objects are anchored at their centre by default, so this one spans 34 to 734 across and 62 to
  // 962 down, behind the panel. The second spans 5 to 35 both ways, far from the panel but under
  // the dimmer.
  auto* a = stage().newRect(nullptr, 384, 512, 700, 900);
  // The comparison adds 1 for Began and 0 for other phases, so a whole tap counts once; the comma
  // then makes the handler return true to claim the touch.
  a->onTouch = [&](const plat::TouchEvent& e) { return underPanel += e.phase == TouchPhase::Began, true; };
  auto* b = stage().newRect(nullptr, 20, 20, 30, 30);
  b->onTouch = [&](const plat::TouchEvent& e) { return inCorner += e.phase == TouchPhase::Began, true; };
  alerts.show("PUZZLE PROBLEM", "Text", {"OK"});
  tap(384, 512);
  tap(20, 20);
  const Bounds panel = bounds("alert_panel");
  // A point on the panel but on none of its buttons must be swallowed too, and must not answer the
  // alert.
  tap(panel.xMin + 3, panel.yMin + 3);
  EXPECT_EQ(underPanel + inCorner, 0);
  EXPECT_TRUE(alerts.pressButton(1));
  frames(1);
  // The same taps now get through, which proves that the zeros above came from the alert and not
  // from rectangles that never respond.
  tap(384, 512);
  tap(20, 20);
  EXPECT_EQ(underPanel, 1);
  EXPECT_EQ(inCorner, 1);
}

TEST_F(AlertsTest, ANewerAlertIsOnTopAndTheOlderWaitsBelowIt) {
  std::vector<AlertEvent> first, second;
  const auto id1 = alerts.show("First", "one", {"A", "B"}, recorder(first));
  const auto id2 = alerts.show("Second", "two\nlines\nor\nmore\nof\ntext", {"C"}, recorder(second));
  EXPECT_EQ(alerts.openCount(), 2);
  EXPECT_EQ(alerts.newest(), id2);
  // Later children of a group are drawn above earlier ones, so a higher index means on top.
  EXPECT_GT(stage().overlay().indexOf(alerts.groupOf(id2)), stage().overlay().indexOf(alerts.groupOf(id1)));
  // The older alert's buttons lie under the newer one's dimmer.
  const Bounds olderB = alerts.groupOf(id1)->find("alert_button_2")->stageBounds();
  // The six-line message shifts the newer alert's button away from the older one's. If a layout
  // change made them meet, the next tap would prove nothing, so the test stops here.
  ASSERT_FALSE(overlap(olderB, bounds("alert_button_1"))) << "the tap below would land on the newer button";
  tap((olderB.xMin + olderB.xMax) / 2, (olderB.yMin + olderB.yMax) / 2);
  frames(1);
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(alerts.isOpen(id1));
  EXPECT_TRUE(alerts.pressButton(1));  // the newest
  frames(1);
  EXPECT_EQ(second, (std::vector<AlertEvent>{{"clicked", 1}}));
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(alerts.newest(), id1);
  // The box was copied while both alerts were open and the older one has not moved, so the same
  // point that was blocked before now presses its button.
  tap((olderB.xMin + olderB.xMax) / 2, (olderB.yMin + olderB.yMax) / 2);
  frames(1);
  EXPECT_EQ(first, (std::vector<AlertEvent>{{"clicked", 2}}));
}

TEST_F(AlertsTest, AListenerMayShowTheNextAlert) {
  std::vector<AlertEvent> second;
  plat::AlertId next = 0;
  // The listener runs when its own alert is already closed, so the alert it shows becomes the
  // newest one, and part() finds the new title and button afterwards.
  alerts.show("SHOULD RESTORE?", "This is being restored:", {"RESTORE", "CANCEL"}, [&](const AlertEvent& e) {
    EXPECT_EQ(e, (AlertEvent{"clicked", 1}));
    next = alerts.show("RESTORE CODE", "Done", {"OK"}, recorder(second));
  });
  tapPart("alert_button_1");
  frames(1);
  ASSERT_NE(next, 0u);
  EXPECT_EQ(alerts.newest(), next);
  EXPECT_EQ(static_cast<plat::Text*>(part("alert_title"))->text(), "RESTORE CODE");
  tapPart("alert_button_1");
  frames(1);
  EXPECT_EQ(second, (std::vector<AlertEvent>{{"clicked", 1}}));
  // Entries stand in the order the alerts were shown, and each is completed with its answer later.
  ASSERT_EQ(alerts.history().size(), 2u);
  EXPECT_EQ(alerts.history()[0].answer, (AlertEvent{"clicked", 1}));
  EXPECT_EQ(alerts.history()[1].answer, (AlertEvent{"clicked", 1}));
}

// ---------- back key ----------

TEST_F(AlertsTest, BackDismissesTheNewestAsCancelledBeforeTheGameHearsIt) {
  std::vector<std::string> game;
  // Returning true claims the key. Each listener in this test does so, so any key that got past an
  // alert would show up in game.
  p.input.addKeyListener([&](const plat::KeyEvent& e) { return game.push_back(e.phase), true; });
  std::vector<AlertEvent> first, second;
  const auto id1 = alerts.show("First", "", {"OK"}, recorder(first));
  // A scene entered under the open alert adds its key listener after the alert's.
  p.input.addKeyListener([&](const plat::KeyEvent& e) { return game.push_back("late " + e.phase), true; });
  alerts.show("Second", "", {"OK", "NO"}, recorder(second));
  // A press and release of the key closes one alert, not two: the first must still be open
  // afterwards. The answer carries index 0 because no button was chosen.
  p.input.key("back", "down");
  p.input.key("back", "up");
  frames(2);
  EXPECT_EQ(second, (std::vector<AlertEvent>{{"cancelled", 0}}));
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(alerts.newest(), id1);
  p.input.addKeyListener([&](const plat::KeyEvent& e) { return game.push_back("later " + e.phase), true; });
  frames(1);
  // The release alone is enough to dismiss an alert.
  p.input.key("back", "up");
  frames(2);
  EXPECT_EQ(first, (std::vector<AlertEvent>{{"cancelled", 0}}));
  EXPECT_TRUE(game.empty());
  EXPECT_TRUE(p.input.lastKeyHandled());
  // With no alert open the back key is the game's again.
  p.input.key("back", "up");
  frames(1);
  // One entry from three listeners: the one added last hears the key first, and its true keeps it
  // from the others.
  EXPECT_EQ(game, (std::vector<std::string>{"later up"}));
  EXPECT_EQ(alerts.history()[1].answer, (AlertEvent{"cancelled", 0}));
}

TEST_F(AlertsTest, OtherKeysPassThrough) {
  int seen = 0;
  p.input.addKeyListener([&](const plat::KeyEvent&) { return ++seen, true; });
  alerts.show("T", "M", {"OK"});
  // deliverKey runs the listeners at once and returns whether one claimed the key; no frame is
  // needed before seen is checked.
  EXPECT_TRUE(p.input.deliverKey({"volumeUp", "down"}));
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(alerts.openCount(), 1);
}

// ---------- cancel, owners, history ----------

TEST_F(AlertsTest, CancelRemovesWithoutCallingTheListener) {
  std::vector<AlertEvent> answers;
  const auto id1 = alerts.show("One", "m1", {"OK"}, recorder(answers));
  const auto id2 = alerts.show("Two", "m2", {"OK"}, recorder(answers));
  EXPECT_TRUE(alerts.cancel(id2));
  // The id is no longer open after the first call, so a second cancel reports false and changes
  // nothing.
  EXPECT_FALSE(alerts.cancel(id2));
  EXPECT_EQ(alerts.newest(), id1);
  EXPECT_TRUE(alerts.cancel(id1));
  frames(3);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(stage().overlay().numChildren(), 0);
  // No listener of the alerts is left to take the back key.
  EXPECT_FALSE(p.input.deliverKey({"back", "up"}));
  ASSERT_EQ(alerts.history().size(), 2u);
  // A cancelled alert stays in the history, marked as withdrawn and without an answer, which sets
  // it apart from one dismissed by the back key.
  EXPECT_TRUE(alerts.history()[1].withdrawn);
  EXPECT_FALSE(alerts.history()[1].answer);
}

TEST_F(AlertsTest, AListenerWhoseOwnerDiedIsNotCalled) {
  int calls = 0;
  {
    plat::LifeToken screen;
    alerts.show(
        "T", "M", {"OK"}, [&](const AlertEvent&) { ++calls; }, screen.watch());
    // No frame is stepped before the block ends, so the answer is still queued when the token
    // dies. The owner is therefore checked at delivery, not just at the press.
    alerts.pressButton(1);
  }  // the screen goes before the answer is delivered
  frames(2);
  EXPECT_EQ(calls, 0);
}

TEST_F(AlertsTest, HistoryKeepsEveryAlertShownWithItsAnswer) {
  alerts.show("NEW PUZZLES!", "Thank you.\nHave fun!\n \n--   Tobrin Vastel   --", {"OK"});
  alerts.show("Google Play", "You are logged in", {"OK", "Log Out of GPG"});
  // Presses the newest alert, the second one. The first stays open, which is why its history entry
  // has no answer and why part() below finds its text.
  alerts.pressButton(2);
  frames(1);
  const auto& h = alerts.history();
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].title, "NEW PUZZLES!");
  EXPECT_EQ(h[0].message, "Thank you.\nHave fun!\n \n--   Tobrin Vastel   --");
  EXPECT_EQ(h[0].buttons, (std::vector<std::string>{"OK"}));
  EXPECT_FALSE(h[0].answer);
  EXPECT_EQ(h[1].buttons, (std::vector<std::string>{"OK", "Log Out of GPG"}));
  EXPECT_EQ(h[1].answer, (AlertEvent{"clicked", 2}));
  // The message keeps its line breaks on screen.
  auto* text = static_cast<plat::Text*>(part("alert_text"));
  ASSERT_NE(text, nullptr);
  // A line holding a single space is laid out as an empty line, while the run of spaces inside the
  // last line is kept.
  EXPECT_EQ(text->lines(),
            (std::vector<std::string>{"Thank you.", "Have fun!", "", "--   Tobrin Vastel   --"}));
}

TEST_F(AlertsTest, FollowsANewVisibleAreaAndKeepsItsLayoutThroughAResize) {
  alerts.show("T", "M", {"OK"});
  p.setWindowSize(1080, 1920);  // a new screen shape: visible area 576 x 1024
  frames(1);
  Bounds panel = bounds("alert_panel");
  // The scale is 1920 / 1024 = 1.875, so the visible width is 1080 / 1.875 = 576 and its middle is
  // 288.
  EXPECT_NEAR((panel.xMin + panel.xMax) / 2, 288, 0.5);
  EXPECT_NEAR(bounds("alert_dim").width(), 576, 0.5);
  // A resize while running keeps the layout (the window scales it): nothing moves in content units.
  p.resizeWindow(1920, 1080);
  frames(1);
  panel = bounds("alert_panel");
  EXPECT_NEAR((panel.xMin + panel.xMax) / 2, 288, 0.5);
  EXPECT_NEAR(bounds("alert_dim").width(), 576, 0.5);
}

// The counter lives outside the block because the queued listener still writes to it after the
// Alerts object is gone.
TEST_F(AlertsTest, DestroyingTheAlertsTakesThemOffScreenQuietly) {
  int calls = 0;
  {
    plat::Alerts local(p.runtime, p.stage, p.input);
    local.show("T", "M", {"OK"}, [&](const AlertEvent&) { ++calls; });
    local.show("T2", "M", {"OK"}, [&](const AlertEvent&) { ++calls; });
    local.pressButton(1);  // answer queued, then the alerts go
  }
  // Checked before any frame is stepped: the destructor itself has to clear the overlay and stop
  // taking keys.
  EXPECT_EQ(stage().overlay().numChildren(), 0);
  EXPECT_FALSE(p.input.deliverKey({"back", "up"}));
  frames(3);
  EXPECT_EQ(calls, 1);  // the answer given before still arrives; nothing else does
}

}  // namespace
