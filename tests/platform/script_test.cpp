/*
 * Tests the script language that plays an application without a user, from text to effect. Parsing
 * turns each line into a Command or rejects the whole script with the file and line at fault. A
 * Runner is then polled once before each frame and works through the commands, reaching text
 * input, alerts and pictures through Hooks that the caller supplies. The last group builds a full
 * Session, which wires those hooks itself and chooses the calendar and the random seed from the
 * launch options. Runs are measured in frames of virtual time, so frame counts can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/display/stage.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/script/script.h"
#include "platform/script/session.h"
#include "platform/script/tree_dump.h"
#include "platform/system/alerts.h"
#include "platform/system/log.h"
#include "support/harness.h"

namespace {

using plat::script::Command;
using Kind = plat::script::Command::Kind;

// ---- parsing ----

TEST(ScriptParse, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
  // The sixteen lines give thirteen commands, as two comments and a blank line yield none. One
  // line ends in a carriage return, the last has no line break, and the picture's extension is in
  // capitals; all of them must parse.
  const std::string text =
      "# a comment line\n"
      "\n"
      "wait 250\r\n"
      "  tap 10.5 -3   # trailing comment\n"
      "tapname play button\n"
      "key back\n"
      "key return\n"
      "shake\n"
      "type Hello, world#1\n"
      "alert 2\n"
      "shot out/pic.PNG\n"
      "dump tree.json\n"
      "\t# indented comment\n"
      "quit\n"
      "waitfor shake alert 1500\n"
      "alert? 1";
  std::string err;
  auto s = plat::script::parse(text, "s.txt", &err);
  ASSERT_TRUE(s) << err;
  const auto& c = s->commands;
  ASSERT_EQ(c.size(), 13u);
  EXPECT_EQ(c[11].kind, Kind::WaitFor);
  EXPECT_EQ(c[11].arg, "shake alert");  // a name is the rest of the line, as for tapname
  EXPECT_EQ(c[11].ms, 1500);
  EXPECT_EQ(c[12].kind, Kind::AlertIfOpen);
  EXPECT_EQ(c[12].button, 1);
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_EQ(c[0].ms, 250);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].kind, Kind::Tap);
  EXPECT_EQ(c[1].x, 10.5f);
  EXPECT_EQ(c[1].y, -3.f);
  EXPECT_EQ(c[2].kind, Kind::TapName);
  EXPECT_EQ(c[2].arg, "play button");
  EXPECT_EQ(c[3].arg, "back");
  EXPECT_EQ(c[4].arg, "return");
  EXPECT_EQ(c[5].kind, Kind::Shake);
  EXPECT_EQ(c[6].kind, Kind::Type);
  EXPECT_EQ(c[6].arg, "Hello, world#1");  // a '#' inside a word is text
  EXPECT_EQ(c[7].button, 2);
  EXPECT_EQ(c[8].kind, Kind::Shot);
  EXPECT_EQ(c[8].arg, "out/pic.PNG");
  EXPECT_EQ(c[9].kind, Kind::Dump);
  EXPECT_EQ(c[10].kind, Kind::Quit);
  EXPECT_EQ(c[10].line, 14);
}

// An empty result means a parse error, so a script with nothing to do has to come back as a
// present value with no commands.
TEST(ScriptParse, AnEmptyScriptIsValid) {
  std::string err;
  auto s = plat::script::parse("\n# nothing\n\n", "e.txt", &err);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->commands.empty());
}

constexpr const char* kDayUsage =
    "'day' needs +N, a whole number of days from 1 to 3650 (for example day +2)";

TEST(ScriptParse, ABadLineIsNamedWithItsFileAndNumber) {
  struct Case {
    std::string line;
    std::string message;  // after "s.txt:3: "
  };
  // Command words are case-sensitive and end at white space, which makes "alert?1" one unknown
  // word. The number rows include nan, inf and 1e12, which common number parsers read without
  // complaint, and whole-number arguments with a fraction or a unit attached.
  const Case cases[] = {
      {"tapp 1 2", "unknown command 'tapp'"},
      {"Wait 10", "unknown command 'Wait'"},
      {"wait", "'wait' needs one time in milliseconds (0 to 86400000)"},
      {"wait -5", "'wait' needs one time in milliseconds (0 to 86400000)"},
      {"wait 1s", "'wait' needs one time in milliseconds (0 to 86400000)"},
      {"wait 10 20", "'wait' needs one time in milliseconds (0 to 86400000)"},
      {"wait 1e12", "'wait' needs one time in milliseconds (0 to 86400000)"},
      {"wait nan", "'wait' needs one time in milliseconds (0 to 86400000)"},
      {"tap 5", "'tap' needs two numbers, X and Y"},
      {"tap 5 6 7", "'tap' needs two numbers, X and Y"},
      {"tap x 6", "'tap' needs two numbers, X and Y"},
      {"tap inf 6", "'tap' needs two numbers, X and Y"},
      {"tapname", "'tapname' needs a name"},
      {"type", "'type' needs a text"},
      {"key", "'key' takes back or return"},
      {"key menu", "'key' takes back or return"},
      {"key back now", "'key' takes back or return"},
      {"shake hard", "'shake' takes no argument"},
      {"quit now", "'quit' takes no argument"},
      {"alert", "'alert' needs a button number from 1 to 4"},
      {"alert 0", "'alert' needs a button number from 1 to 4"},
      {"alert 5", "'alert' needs a button number from 1 to 4"},
      {"alert 1.5", "'alert' needs a button number from 1 to 4"},
      {"shot", "'shot' needs a file name ending in .png"},
      {"shot pic.jpg", "'shot' needs a file name ending in .png"},
      {"shot .png", "'shot' needs a file name ending in .png"},
      {"dump", "'dump' needs a file name"},
      {"waitfor", "'waitfor' needs a name and a time in milliseconds (0 to 86400000)"},
      {"waitfor 500", "'waitfor' needs a name and a time in milliseconds (0 to 86400000)"},
      {"waitfor playbtn", "'waitfor' needs a name and a time in milliseconds (0 to 86400000)"},
      {"waitfor playbtn -1", "'waitfor' needs a name and a time in milliseconds (0 to 86400000)"},
      {"waitfor playbtn 1e12", "'waitfor' needs a name and a time in milliseconds (0 to 86400000)"},
      {"alert?", "'alert?' needs a button number from 1 to 4"},
      {"alert? 5", "'alert?' needs a button number from 1 to 4"},
      {"alert?1", "unknown command 'alert?1'"},
      {"day", kDayUsage},
      {"day 2", kDayUsage},  // the sign says which way the calendar goes
      {"day -1", kDayUsage},
      {"day +0", kDayUsage},
      {"day ++2", kDayUsage},
      {"day +-2", kDayUsage},
      {"day +1.5", kDayUsage},
      {"day +3651", kDayUsage},
      {"day +2 days", kDayUsage},
      {"day +x", kDayUsage},
      {"day +", kDayUsage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string err;
    // The bad line is placed third, after a command and a comment and before a valid quit, so the
    // expected number holds only if comment lines are counted.
    auto s = plat::script::parse("wait 1\n# comment\n" + c.line + "\nquit\n", "s.txt", &err);
    EXPECT_FALSE(s);
    EXPECT_EQ(err, "s.txt:3: " + c.message);
  }
}

TEST(ScriptParse, DayTakesAPositiveWholeNumberOfDays) {
  std::string err;
  // 1 and 3650 are the two ends of the accepted range; the table above refuses 0 and 3651 just
  // outside it.
  auto s = plat::script::parse("day +1\nday +30   # a month\nday +3650\n", "d.txt", &err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->commands.size(), 3u);
  EXPECT_EQ(s->commands[0].kind, Kind::Day);
  EXPECT_EQ(s->commands[0].days, 1);
  EXPECT_EQ(s->commands[1].days, 30);
  EXPECT_EQ(s->commands[2].days, 3650);
  EXPECT_STREQ(plat::script::commandName(Kind::Day), "day");
  EXPECT_NE(std::string(plat::script::commandSummary()).find("day +N"), std::string::npos);
}

TEST(ScriptParse, AnErrorOnTheLastLineStopsTheWholeScript) {
  std::string err;
  // The valid lines before the mistake are not handed back either. A typing error at the end is
  // thus found before the first command has had any effect.
  EXPECT_FALSE(plat::script::parse("shot a.png\nquit\nbogus\n", "late.txt", &err));
  EXPECT_EQ(err, "late.txt:3: unknown command 'bogus'");
}

TEST(ScriptParse, LoadNamesAnUnreadableFile) {
  qptest::TempDir d;
  std::string err;
  // Nothing was read, so this message has no line number, unlike the one for a file that was read
  // but holds a bad line.
  EXPECT_FALSE(plat::script::load(d.file("none.txt"), &err));
  EXPECT_EQ(err, d.file("none.txt") + ": cannot read the script");
  // Asserted because a failed write would leave no file, and the test would then meet the other
  // error.
  ASSERT_TRUE(plat::io::writeAtomic(d.file("ok.txt"), "wait 5\nfoo\n"));
  EXPECT_FALSE(plat::script::load(d.file("ok.txt"), &err));
  EXPECT_EQ(err, d.file("ok.txt") + ":2: unknown command 'foo'");
}

// ---- running ----

// A platform from the test harness and a runner stepped as the headless front end steps it.
class ScriptRun : public ::testing::Test {
 protected:
  using State = plat::script::Runner::State;
  ScriptRun() : h(options()) {}
  // Static because it runs while h is still being constructed and needs no member of the fixture.
  static qptest::Harness::Options options() {
    qptest::Harness::Options o;
    o.device.windowW = 768;  // content units equal pixels
    o.device.windowH = 1024;
    o.realText = false;
    return o;
  }

  // Runs a script to its end; returns the number of frames it took.
  int run(const std::string& text, plat::script::Hooks hooks = {}) {
    std::string err;
    auto s = plat::script::parse(text, "t.txt", &err);
    // An ASSERT can't be used in a function that returns a value, hence the expectation followed
    // by a return of -1.
    EXPECT_TRUE(s) << err;
    if (!s) return -1;
    // Replaces the runner of an earlier call, so state() and error() speak of the latest script.
    // The harness is not reset: the clock, the stage and the logged touches carry over between
    // calls.
    runner.emplace(h.plat(), std::move(*s), std::move(hooks));
    const auto start = h.rt().frameCount();
    // Keeps a script that never finishes from hanging the test. The longest run here takes 3600
    // frames, far below the limit.
    for (int guard = 0; guard < 1000000; ++guard) {
      // Polling comes before the frame, so a script that needs no time, such as "wait 0" or an
      // empty one, ends with a count of 0.
      runner->poll();
      if (runner->finished()) break;
      h.frames(1);
    }
    return int(h.rt().frameCount() - start);
  }
  // Needs an earlier run() whose text parsed; before that the optional holds no runner.
  State state() const { return runner->state(); }

  // A rectangle that logs each touch phase with the frame it came in.
  plat::RectShape* target(const std::string& name, float x, float y, float w, float hgt) {
    auto* r = h.stage().newRect(nullptr, x, y, w, hgt);
    r->name = name;
    // The name is captured by copy because the handler lives on in the rectangle after this
    // function has returned.
    r->onTouch = [this, name](const plat::TouchEvent& e) {
      touches.push_back(name + ":" + plat::phaseName(e.phase) + "@" + std::to_string(h.rt().frameCount()) +
                        "(" + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)) + ")");
      return true;
    };
    return r;
  }

  // Declared ahead of runner: members are destroyed in reverse order, so the runner goes before
  // the platform it was given.
  qptest::Harness h;
  std::optional<plat::script::Runner> runner;
  std::vector<std::string> touches;
};

TEST_F(ScriptRun, WaitLetsExactlyThatManyFramesPass) {
  struct Case {
    const char* script;
    int frames;
  };
  // A wait ends at the first frame at or after its time: 10 ms needs one frame (16.67), 17 ms
  // needs two (33.33). Two waits of 500 ms take 30 frames each, with no extra frame between them.
  const Case cases[] = {{"wait 1000", 60},          {"wait 0", 0}, {"wait 10", 1}, {"wait 17", 2},
                        {"wait 500\nwait 500", 60}, {"", 0}};
  for (auto c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run(c.script), c.frames);
    EXPECT_EQ(state(), State::Done);
  }
}

TEST_F(ScriptRun, TapIsBeganThenEndedOneFrameApartAtTheContentPoint) {
  target("box", 300, 400, 100, 100);
  const auto f0 = h.rt().frameCount();
  // The box is centred on (300, 400) and reaches 50 units each way, so (310, 420) lies inside. Two
  // frames pass, one for each phase.
  EXPECT_EQ(run("tap 310 420"), 2);
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0], "box:began@" + std::to_string(f0 + 1) + "(310,420)");
  EXPECT_EQ(touches[1], "box:ended@" + std::to_string(f0 + 2) + "(310,420)");
}

TEST_F(ScriptRun, TapNameHitsTheCentreOfTheFirstVisibleObjectOfThatName) {
  auto* hidden = target("twin", 100, 100, 50, 50);
  hidden->isVisible = false;
  auto* faded = h.stage().newGroup(nullptr);
  // The child is itself visible and opaque, but a parent with alpha 0 hides it. The search has to
  // look at the ancestors and pass over this twin as well as the hidden one.
  faded->alpha = 0;
  auto* inFaded = h.stage().newRect(faded, 600, 600, 10, 10);
  inFaded->name = "twin";
  target("twin", 500, 300, 80, 40);  // centred anchor: the centre is (500, 300)
  run("tapname twin");
  EXPECT_EQ(state(), State::Done);
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_NE(touches[0].find("twin:began"), std::string::npos);
  EXPECT_NE(touches[0].find("(500,300)"), std::string::npos);
}

TEST_F(ScriptRun, TapNameOfNothingVisibleFailsNamingTheLineAndStops) {
  auto* r = target("ghost", 100, 100, 50, 50);
  r->isVisible = false;
  target("after", 400, 400, 50, 50);
  // The wait on the first line makes sure that the error names the line of the failing command and
  // not the start of the script.
  run("wait 10\ntapname ghost\ntap 400 400\n");
  EXPECT_EQ(state(), State::Failed);
  EXPECT_EQ(runner->error(), "t.txt:2: no visible object named 'ghost'");
  EXPECT_TRUE(touches.empty());  // the tap after the failure never ran
}

TEST_F(ScriptRun, KeyBackAndShakeReachTheirListeners) {
  std::vector<std::string> got;
  h.plat().input.addKeyListener([&](const plat::KeyEvent& e) {
    got.push_back(e.keyName + "/" + e.phase);
    return true;
  });
  h.plat().input.addShakeListener([&] { got.push_back("shake"); });
  // Each of the three commands takes one frame. A back key arrives as a single event with the
  // phase "up".
  EXPECT_EQ(run("key back\nshake\nkey back"), 3);
  EXPECT_EQ(got, (std::vector<std::string>{"back/up", "shake", "back/up"}));
}

TEST_F(ScriptRun, TypeAndReturnGoToTheFocusedFieldThroughTheHooks) {
  std::vector<std::string> got;
  plat::script::Hooks hooks;
  // Captured by reference in both hooks, so clearing it later changes what they report. Their
  // return value tells the runner whether a field took the input.
  bool focused = true;
  hooks.typeText = [&](const std::string& t) {
    if (focused) got.push_back("text:" + t);
    return focused;
  };
  hooks.editKey = [&](const std::string& k) {
    if (focused) got.push_back("key:" + k);
    return focused;
  };
  // The return key goes to the editKey hook, whereas the back key in the test above goes to the
  // key listeners.
  run("type Tobrin Q.\nkey return", hooks);
  EXPECT_EQ(state(), State::Done);
  EXPECT_EQ(got, (std::vector<std::string>{"text:Tobrin Q.", "key:return"}));

  focused = false;
  run("wait 0\ntype x", hooks);
  EXPECT_EQ(state(), State::Failed);
  EXPECT_EQ(runner->error(), "t.txt:2: no text field has focus");
}

TEST_F(ScriptRun, CommandsWhoseServiceIsMissingFailWithAMessage) {
  struct Case {
    const char* script;
    const char* error;
  };
  // run() is called without hooks here. A command that needs one must fail on its own line, since
  // skipping it would let a script appear to pass.
  const Case cases[] = {
      {"type hi", "t.txt:1: text input is not available"},
      {"key return", "t.txt:1: text input is not available"},
      {"alert 1", "t.txt:1: alerts are not available"},
      {"shot a.png", "t.txt:1: pictures of the screen are not available"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.script);
    run(c.script);
    EXPECT_EQ(state(), State::Failed);
    EXPECT_EQ(runner->error(), c.error);
  }
}

TEST_F(ScriptRun, AlertPressesTheButtonOfTheNewestAlert) {
  plat::Alerts alerts(h.rt(), h.stage(), h.plat().input);
  std::vector<int> answers;
  // Adding 100 marks answers from the old alert, so a press that reached the wrong one would show
  // up as 101 or more.
  alerts.show("Old", "", {"A"}, [&](const plat::AlertEvent& e) { answers.push_back(100 + e.index); });
  alerts.show("New", "", {"Yes", "No"}, [&](const plat::AlertEvent& e) { answers.push_back(e.index); });
  plat::script::Hooks hooks;
  hooks.pressAlert = [&](int k) { return alerts.pressButton(k); };
  // Buttons count from 1, so the first command presses "No" on the newer alert. That leaves the
  // old alert on top, and its single button can't satisfy "alert 3".
  run("alert 2\nwait 50\nalert 3", hooks);
  EXPECT_EQ(answers, (std::vector<int>{2}));  // the old alert is newest now and has no third button
  EXPECT_EQ(state(), State::Failed);
  EXPECT_EQ(runner->error(), "t.txt:3: no alert with a button 3 is shown");
}

TEST_F(ScriptRun, WaitForGoesOnTheFrameTheObjectShowsAndFailsAfterItsTime) {
  auto* later = target("later", 100, 100, 50, 50);
  later->isVisible = false;
  h.rt().after(250, [later] { later->isVisible = true; });
  // Shown at the first frame at or after 250 ms (frame 15): the tap comes right after.
  const auto f0 = h.rt().frameCount();
  // 250 ms are exactly 15 frames, and the tap adds two. The touch therefore begins on frame 16,
  // right after the object appears.
  EXPECT_EQ(run("waitfor later 1000\ntapname later"), 15 + 2);
  EXPECT_EQ(state(), State::Done);
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0], "later:began@" + std::to_string(f0 + 16) + "(100,100)");

  // Already there: no frame passes.
  EXPECT_EQ(run("waitfor later 0"), 0);
  EXPECT_EQ(state(), State::Done);

  // Never there: an error naming the line once the time is up, and nothing after it runs.
  touches.clear();
  // One frame for the 10 ms wait and 30 for the 500 ms limit; the tap on the third line adds none.
  EXPECT_EQ(run("wait 10\nwaitfor nobody 500\ntap 100 100"), 1 + 30);
  EXPECT_EQ(state(), State::Failed);
  EXPECT_EQ(runner->error(), "t.txt:2: no visible object named 'nobody' after 500 ms");
  EXPECT_TRUE(touches.empty());
}

TEST_F(ScriptRun, AlertIfOpenPressesAnOpenAlertAndOtherwiseGoesOn) {
  plat::Alerts alerts(h.rt(), h.stage(), h.plat().input);
  std::vector<int> answers;
  plat::script::Hooks hooks;
  hooks.pressAlert = [&](int k) { return alerts.pressButton(k); };
  // The count lets the runner tell "no alert is open", where it goes on, from "the open alert
  // lacks this button", which is an error.
  hooks.openAlerts = [&] { return alerts.openCount(); };
  target("box", 400, 400, 50, 50);

  // None open: nothing is pressed and the script goes on.
  run("alert? 1\ntap 400 400", hooks);
  EXPECT_EQ(state(), State::Done);
  EXPECT_EQ(touches.size(), 2u);

  // One open: its button is pressed, as alert would.
  alerts.show("SHAKE REMINDER", "", {"OK", "Later"},
              [&](const plat::AlertEvent& e) { answers.push_back(e.index); });
  // Button 2 is "Later". Once it has been pressed, the alert must be closed as well as answered.
  run("alert? 2\nwait 50", hooks);
  EXPECT_EQ(state(), State::Done);
  EXPECT_EQ(answers, (std::vector<int>{2}));
  EXPECT_EQ(alerts.openCount(), 0);

  // One open without that button: the script is wrong, and says so.
  alerts.show("T", "", {"OK"});
  run("alert? 3", hooks);
  EXPECT_EQ(state(), State::Failed);
  EXPECT_EQ(runner->error(), "t.txt:1: no alert with a button 3 is shown");
}

TEST_F(ScriptRun, ShotHandsThePathToTheFrontEndAndReportsAFailedWrite) {
  std::vector<std::string> paths;
  plat::script::Hooks hooks;
  // The runner only passes the path on; whether the picture was written is known from the returned
  // value. A false stops the script, so never.png is not asked for.
  hooks.shot = [&](const std::string& p) {
    paths.push_back(p);
    return p != "bad.png";
  };
  run("shot one.png\nshot dir/two.png\nshot bad.png\nshot never.png", hooks);
  EXPECT_EQ(paths, (std::vector<std::string>{"one.png", "dir/two.png", "bad.png"}));
  EXPECT_EQ(state(), State::Failed);
  EXPECT_EQ(runner->error(), "t.txt:3: cannot write bad.png");
}

TEST_F(ScriptRun, DayMovesTheCalendarOnAtOnceAndTheClockNot) {
  // 23:30 on the last day of February in a leap year: days carry into the next month, and a
  // day is a date later at the same time of day.
  h.rt().calendarFollowsClock(plat::Calendar::fromLocal({2024, 2, 28, 23, 30, 0}));
  // No frame passes, because the command shifts the calendar and leaves the virtual clock alone.
  EXPECT_EQ(run("day +1"), 0);
  EXPECT_EQ(state(), State::Done);
  auto d = h.rt().calendar().localNow();
  EXPECT_EQ(std::vector<int>({d.year, d.month, d.day, d.hour, d.minute}),
            std::vector<int>({2024, 2, 29, 23, 30}));
  // Days and the script's time add up: a minute of waiting after two days is the next date.
  EXPECT_EQ(run("day +2\nwait 60000"), 3600);
  d = h.rt().calendar().localNow();
  EXPECT_EQ(std::vector<int>({d.month, d.day, d.hour, d.minute}), std::vector<int>({3, 2, 23, 31}));
  // The leap day is already behind, so 365 days lead from 2 March 2024 to 2 March 2025.
  EXPECT_EQ(run("day +365"), 0);
  EXPECT_EQ(h.rt().calendar().localNow().year, 2025);
}

TEST_F(ScriptRun, QuitEndsTheScriptBeforeTheRest) {
  target("box", 100, 100, 50, 50);
  run("quit\ntap 100 100");
  // Quit is a state apart from Done, so a caller can tell a script that asked to stop from one
  // that ran out of lines.
  EXPECT_EQ(state(), State::Quit);
  EXPECT_TRUE(touches.empty());
}

TEST_F(ScriptRun, DumpWritesTheTreeWithKindsNamesTextsAndBounds) {
  auto* g = h.stage().newGroup(nullptr);
  g->name = "panel";
  g->x = 100;
  g->y = 50;
  auto* r = h.stage().newRect(g, 10, 20, 40, 30);
  r->name = "box";
  // One half is exact in binary, so the value read back from the file can be compared for
  // equality.
  r->alpha = 0.5f;
  plat::Text::Style ts;
  ts.size = 20;
  auto* t = h.stage().newText(g, "Hello", 0, 0, ts);
  t->name = "hello";
  // Hidden objects must appear in the dump too, marked as not visible; the last checks below rely
  // on that.
  t->isVisible = false;
  const std::string path = h.documents() + "/tree.json";
  run("dump " + path);
  ASSERT_EQ(state(), State::Done) << runner->error();
  auto text = plat::io::readText(path);
  ASSERT_TRUE(text);
  auto j = plat::json::parse(*text);
  ASSERT_TRUE(j);
  EXPECT_EQ((*j)["kind"], "group");
  // Find the panel wherever the stage's layers put it.
  std::function<const plat::json::Json*(const plat::json::Json&, const std::string&)> find =
      [&](const plat::json::Json& n, const std::string& name) -> const plat::json::Json* {
    // Searches depth first and returns a pointer into the parsed tree, so j has to stay alive and
    // unchanged while the results are in use.
    if (plat::json::stringOr(n, "name", "") == name) return &n;
    // Objects without children carry no such key, as the check on the box shows, so it has to be
    // tested before it is read.
    if (n.contains("children"))
      for (auto& c : n["children"])
        if (auto* f = find(c, name)) return f;
    return nullptr;
  };
  const auto* panel = find(*j, "panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ((*panel)["kind"], "group");
  EXPECT_EQ((*panel)["x"], 100.0);
  EXPECT_EQ((*panel)["children"].size(), 2u);
  const auto* box = find(*j, "box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ((*box)["kind"], "rect");
  EXPECT_EQ((*box)["alpha"], 0.5);
  EXPECT_EQ((*box)["visible"], true);
  // Stage bounds: the centre-anchored 40 x 30 box at (10, 20) inside the group at (100, 50).
  EXPECT_EQ((*box)["bounds"],
            (plat::json::Json{{"xMin", 90.0}, {"yMin", 55.0}, {"xMax", 130.0}, {"yMax", 85.0}}));
  EXPECT_FALSE(box->contains("children"));
  const auto* hello = find(*j, "hello");
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ((*hello)["kind"], "text");
  EXPECT_EQ((*hello)["text"], "Hello");
  EXPECT_EQ((*hello)["visible"], false);
}

TEST_F(ScriptRun, DumpToAnUnwritablePlaceFails) {
  // The missing parent folders are not created on the way, so the write fails and the script fails
  // with it.
  run("dump " + h.documents() + "/no/such/folder/tree.json");
  EXPECT_EQ(state(), State::Failed);
  EXPECT_NE(runner->error().find("t.txt:1: cannot write"), std::string::npos);
}

// ---- the session both front ends build ----

class ScriptSession : public ::testing::Test {
 protected:
  // Both the documents and the cloud folder are paths that don't exist yet inside a fresh
  // temporary folder, which lets a test see the session create them.
  plat::LaunchOptions launch() {
    plat::LaunchOptions l;
    l.config.folders = plat::io::Folders(docs.path() + "/docs", res.path());
    l.cloudDir = docs.path() + "/cloud";
    l.config.device.windowW = 768;
    l.config.device.windowH = 1024;
    return l;
  }
  qptest::TempDir docs, res;
  // Sessions receive these two from outside, by pointer and by reference. As fixture members they
  // outlive the sessions, which are local to each test.
  plat::FixedMetricsBackend metrics;
  plat::RecordingAudio audio;
};

TEST_F(ScriptSession, WiresAlertsAndTextInputAndRunsStartUpOnce) {
  // Written before the session is built, because the settings are checked straight after
  // construction, ahead of start().
  ASSERT_TRUE(plat::io::writeAtomic(res.file("settings.json"), R"({"servers": {"textBase": "http://a"}})"));
  plat::Session s(launch(), &metrics, audio);
  EXPECT_TRUE(plat::io::exists(docs.path() + "/docs"));
  EXPECT_TRUE(plat::io::exists(docs.path() + "/cloud"));
  EXPECT_EQ(s.settings().getString("servers.textBase"), "http://a");

  int starts = 0;
  int answered = 0;
  std::vector<std::string> typed;
  // The callback stands in for the application's start-up and returns whether it worked. The alert
  // it shows is still open when the script's first line presses a button.
  ASSERT_TRUE(s.start([&](plat::AppContext& ctx) {
    ++starts;
    EXPECT_EQ(&ctx.platform, &s.platform());
    EXPECT_EQ(&ctx.audio, &audio);
    ctx.alerts.show("T", "M", {"One", "Two"}, [&](const plat::AlertEvent& e) { answered = e.index; });
    return true;
  }));
  EXPECT_EQ(starts, 1);

  auto parsed = plat::script::parse("alert 1\ntype abc\n", "x.txt", nullptr);
  ASSERT_TRUE(parsed);
  s.runScript(*parsed, nullptr);
  auto& p = s.platform();
  // Asks the session for its runner on each pass, so the same helper serves the second script too.
  // The limit of 100 frames ends the loop if a script gets stuck.
  auto step = [&] {
    for (int i = 0; i < 100 && !s.runner()->finished(); ++i) {
      s.runner()->poll();
      p.runtime.stepFrames(1);
    }
  };
  step();
  EXPECT_EQ(answered, 1);
  // Nobody holds the keyboard focus: typing fails rather than vanishing.
  EXPECT_EQ(s.runner()->state(), plat::script::Runner::State::Failed);
  EXPECT_EQ(s.runner()->error(), "x.txt:2: no text field has focus");

  // With a focus handler set, the same typing succeeds. Text and the return key come through one
  // kind of event, so the key shows up as the value "return".
  p.input.setTextFocus([&](const plat::TextInputEvent& e) { typed.push_back(e.value); });
  s.runScript(*plat::script::parse("type abc\nkey return\n", "y.txt", nullptr), nullptr);
  step();
  EXPECT_EQ(s.runner()->state(), plat::script::Runner::State::Done);
  EXPECT_EQ(typed, (std::vector<std::string>{"abc", "return"}));
}

TEST_F(ScriptSession, AFailingStartUpIsReported) {
  plat::Session s(launch(), &metrics, audio);
  // Has to exist before start() is called, or the message would be logged with nobody collecting
  // it.
  plat::log::Capture log;
  EXPECT_FALSE(s.start([](plat::AppContext&) { return false; }));
  EXPECT_TRUE(log.contains("start-up failed"));
}

TEST_F(ScriptSession, AScriptedCalendarStartsAtNoonOfTheGivenDateAndFollowsTheVirtualClock) {
  auto l = launch();
  ASSERT_TRUE(plat::io::writeAtomic(docs.file("s.txt"), "quit\n"));
  // It is the script that makes the calendar follow virtual time; the next test gives a start date
  // without one and keeps the wall clock.
  l.scriptPath = docs.file("s.txt");
  l.startDate = plat::Calendar::Date{2031, 12, 31};
  plat::Session s(l, &metrics, audio);
  auto& rt = s.platform().runtime;
  EXPECT_TRUE(rt.calendar().followsClock());
  EXPECT_EQ(rt.calendar().epochSeconds(), plat::Calendar::fromLocal({2031, 12, 31, 12, 0, 0}));
  // 43,200,000 ms from noon reach midnight exactly, and the date rolls over into 2032.
  rt.advance(12 * 3600 * 1000.0);  // half a day of virtual time: the new year
  const auto d = rt.calendar().localNow();
  EXPECT_EQ(std::vector<int>({d.year, d.month, d.day, d.hour}), std::vector<int>({2032, 1, 1, 0}));
}

TEST_F(ScriptSession, AWindowWithoutAScriptKeepsTheWallCalendarMovedToTheGivenDate) {
  auto l = launch();
  const std::int64_t before = plat::Calendar().epochSeconds();
  {
    plat::Session wall(l, &metrics, audio);
    EXPECT_FALSE(wall.platform().runtime.calendar().followsClock());
    EXPECT_FALSE(wall.platform().runtime.calendar().isFixed());
    // Without a start date the calendar is not shifted; the 5 seconds allow for the time it takes
    // to build the session.
    EXPECT_LE(wall.platform().runtime.calendar().epochSeconds() - before, 5);
  }
  l.startDate = plat::Calendar::Date{2030, 6, 15};
  plat::Session s(l, &metrics, audio);
  const auto& cal = s.platform().runtime.calendar();
  EXPECT_FALSE(cal.followsClock());
  const auto d = cal.localNow();
  EXPECT_EQ(std::vector<int>({d.year, d.month, d.day}), std::vector<int>({2030, 6, 15}));
  // Whole days from the wall clock, give or take the hour of a DST change between the two dates.
  const std::int64_t shift = cal.epochSeconds() - plat::Calendar().epochSeconds();
  // In C++ the remainder takes the sign of the dividend, so a day is added and the remainder taken
  // again to land in 0 to 86399. A shift one hour short of whole days gives 82800, which the
  // second half of the check accepts; 3605 is that hour plus 5 seconds for the test itself.
  const std::int64_t rest = ((shift % 86400) + 86400) % 86400;
  EXPECT_TRUE(rest <= 3605 || rest >= 86400 - 3605) << shift;
}

TEST_F(ScriptSession, AGivenSeedOfZeroIsASeedLikeAnyOther) {
  auto l = launch();
  // Zero could be mistaken for "no seed given". Two sessions must then agree on a draw from more
  // than a billion values, which would hardly happen by chance.
  l.seed = 0;
  plat::Session a(l, &metrics, audio);
  const int first = a.platform().runtime.random().range(0, 1 << 30);
  plat::Session b(l, &metrics, audio);
  EXPECT_EQ(b.platform().runtime.random().range(0, 1 << 30), first);
}

}  // namespace
