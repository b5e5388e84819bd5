// The three-image button, the touch rules every button kind shares (run for the three-image
// button, the typed button and the toggle alike) and the anchor-mode rules of every builder.
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "ui/button_ui.h"
#include "ui/radiobtn.h"
#include "ui/statusBar.h"
#include "ui/textLineSwapper.h"

namespace {

using plat::TouchPhase;
using qp::Button;
using qp::ButtonEvent;
using qp::ButtonOptions;
using qptest::ControlsTest;

// A null image gives an empty string, so a comparison with an expected name fails instead of
// crashing the test.
std::string fileName(const plat::Image* i) {
  return i ? std::filesystem::path(i->path()).filename().string() : std::string();
}

// "up", "down" or "inactive": the look shown by the one visible image of a control.
std::string lookOf(const plat::Group* g) {
  // Looks at direct children only, and skips labels and hidden images. What remains should be a
  // single image whose file name ends in the name of its look.
  std::string look;
  int shown = 0;
  for (int i = 0; i < g->numChildren(); ++i) {
    auto* c = g->child(i);
    if (c->kind() != plat::DisplayObject::Kind::Image || !c->isVisible) continue;
    const std::string n = fileName(static_cast<plat::Image*>(c));
    for (const char* l : {"_up.png", "_down.png", "_inactive.png"})
      if (n.size() > std::strlen(l) && n.compare(n.size() - std::strlen(l), std::strlen(l), l) == 0) {
        // Skips the leading underscore and drops five characters in all, that one and ".png". For
        // "_down.png" the length is 9, so 4 characters from the second on give "down".
        look = std::string(l + 1, std::strlen(l) - 5);
        ++shown;
      }
  }
  // With no visible look, or more than one, the count is returned instead, for example "looks:2".
  // That never equals a look name, so the expectation fails and its message shows how many were
  // visible.
  return shown == 1 ? look : "looks:" + std::to_string(shown);
}

// ------------------------------------------------------------------ the three-image button

class ButtonTest : public ControlsTest {
 protected:
  // An empty argument leaves o.text unset, which is a different input from an explicit empty
  // string; the test of empty labels sets the latter by hand.
  ButtonOptions options(std::string text = {}) {
    ButtonOptions o;
    o.baseName = "gfx/btn/continue_btn";
    o.defaultW = 270;
    o.defaultH = 103;
    if (!text.empty()) o.text = text;
    return o;
  }
};

TEST_F(ButtonTest, ThreeEqualImagesUnderTheLabelWithTheUpLookShown) {
  ButtonOptions o = options("GO");
  o.x = 40;
  o.y = 60;
  o.id = "go";
  Button* b = qp::ui::newButton(&content(), o);
  ASSERT_NE(b, nullptr);
  // Three images and the label. The images come first, so the label is drawn over them.
  ASSERT_EQ(b->numChildren(), 4);
  EXPECT_EQ(fileName(static_cast<plat::Image*>(b->child(0))), "continue_btn_inactive.png");
  EXPECT_EQ(fileName(static_cast<plat::Image*>(b->child(1))), "continue_btn_down.png");
  EXPECT_EQ(fileName(static_cast<plat::Image*>(b->child(2))), "continue_btn_up.png");
  EXPECT_EQ(b->child(3), b->text.get());
  for (int i = 0; i < 3; ++i) {
    auto* img = static_cast<plat::Image*>(b->child(i));
    EXPECT_TRUE(img->found()) << img->path();  // the art exists
    EXPECT_EQ(img->width(), 270);
    EXPECT_EQ(img->height(), 103);
    EXPECT_EQ(img->localBox().xMin, 0);  // top-left corner at the origin
    EXPECT_EQ(img->localBox().yMin, 0);
  }
  EXPECT_EQ(lookOf(b), "up");
  EXPECT_TRUE(b->returnButtonActive());
  EXPECT_EQ(b->_id, qp::Value("go"));
  // No sound was set in the options, so this is the default.
  EXPECT_EQ(b->soundName, "click");
  EXPECT_EQ(b->getText(), "GO");
  // x and y place the top-left corner in the parent.
  const plat::Bounds sb = b->stageBounds();
  EXPECT_FLOAT_EQ(sb.xMin, 40);
  EXPECT_FLOAT_EQ(sb.yMin, 60);
}

TEST_F(ButtonTest, EmptyTextBuildsNoLabelAndBlanksBuildOneThatShowsNothing) {
  Button* none = qp::ui::newButton(&content(), options());
  EXPECT_EQ(none->text.get(), nullptr);
  EXPECT_EQ(none->numChildren(), 3);
  ButtonOptions o = options();
  // Set but empty, as opposed to unset. Both build the images alone.
  o.text = "";
  EXPECT_EQ(qp::ui::newButton(&content(), o)->numChildren(), 3);
  Button* blanks = qp::ui::newButton(&content(), options("  "));
  ASSERT_NE(blanks->text.get(), nullptr);
  EXPECT_EQ(blanks->text->text(), "  ");
}

// One row of the label layout table. The expected left edge is a function because the label's
// width depends on the font and is known only once the button is built.
struct LabelCase {
  const char* name;
  std::string align;
  std::string textPosition;
  float textX, textY, offsety;
  // Expected left edge from the button width w and the label width lw.
  std::function<float(float w, float lw)> left;
  // offsety, plus textY when textPosition is "offcenter".
  float top;
};

TEST_F(ButtonTest, LabelLayoutByAlignmentOffsetAndShifts) {
  // Centring rounds both halves down before subtracting: for a width of 270 and a label 81 wide,
  // 135 - 40 = 95. textX and textY count only with "offcenter": the shifts 7 and 9 with an offsety
  // of 5 give left 7 and top 14 with it, but 0 and 5 without it.
  const std::vector<LabelCase> cases = {
      {"centre", "center", "", 0, 0, 0,
       [](float w, float lw) { return std::floor(w / 2) - std::floor(lw / 2); }, 0},
      {"left", "left", "", 0, 0, 12, [](float, float) { return 0.f; }, 12},
      {"right", "right", "", 0, 0, 0, [](float w, float lw) { return w - lw; }, 0},
      {"unknown alignment centres", "middle", "", 0, 0, 0,
       [](float w, float lw) { return std::floor(w / 2) - std::floor(lw / 2); }, 0},
      {"shifts off without offcenter", "left", "", 7, 9, 5, [](float, float) { return 0.f; }, 5},
      {"shifts with offcenter", "left", "offcenter", 7, 9, 5, [](float, float) { return 7.f; }, 14},
      {"right shifted", "right", "offcenter", -4, 0, 0, [](float w, float lw) { return w - lw - 4; }, 0},
      {"centre shifted", "center", "offcenter", 10, -3, 20,
       [](float w, float lw) { return std::floor(w / 2) - std::floor(lw / 2) + 10; }, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonOptions o = options("PLAY");
    o.align = c.align;
    o.textPosition = c.textPosition;
    o.textX = c.textX;
    o.textY = c.textY;
    o.offsety = c.offsety;
    o.size = 30;
    Button* b = qp::ui::newButton(&content(), o);
    plat::Text* t = b->text.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->style().size, 30);
    EXPECT_EQ(t->style().font, Button::kDefaultFont);
    // 270 is the button width set by options(), not a measured value.
    EXPECT_FLOAT_EQ(t->x, c.left(270, t->width()));
    EXPECT_FLOAT_EQ(t->y, c.top);
    EXPECT_EQ(t->anchorX, 0);  // laid out in the top-left mode
  }
}

TEST_F(ButtonTest, LabelColourIsTheOptionDividedBy255) {
  ButtonOptions o = options("A");
  // The channels are given from 0 to 255, alpha included: 51 / 255 = 0.2 and 102 / 255 = 0.4.
  o.textColor = {255, 51, 0, 102};
  Button* b = qp::ui::newButton(&content(), o);
  EXPECT_EQ(b->text->style().color, (plat::Color{1, 0.2f, 0, 0.4f}));
}

TEST_F(ButtonTest, EmbossCopiesFollowTheLabelColour) {
  struct Case {
    std::array<double, 4> colour;
    float highlightAlpha, shadowAlpha;
  };
  // The last two rows hold the turning point for greys: 128 still counts as light and gets a faint
  // highlight with a strong shadow, while 127 counts as dark and gets the reverse.
  for (const Case& c : {Case{{255, 255, 255, 255}, 20, 128}, Case{{40, 20, 60, 255}, 140, 20},
                        Case{{128, 128, 128, 255}, 20, 128}, Case{{127, 127, 127, 255}, 140, 20}}) {
    SCOPED_TRACE(c.colour[0]);
    ButtonOptions o = options("HELLO");
    o.emboss = true;
    o.textColor = c.colour;
    Button* b = qp::ui::newButton(&content(), o);
    ASSERT_NE(b->highlight.get(), nullptr);
    ASSERT_NE(b->shadow.get(), nullptr);
    // Bottom to top: images, highlight, shadow, label.
    EXPECT_EQ(b->child(3), b->highlight.get());
    EXPECT_EQ(b->child(4), b->shadow.get());
    EXPECT_EQ(b->child(5), b->text.get());
    EXPECT_EQ(b->highlight->style().color, (plat::Color{1, 1, 1, c.highlightAlpha / 255.f}));
    EXPECT_EQ(b->shadow->style().color, (plat::Color{0, 0, 0, c.shadowAlpha / 255.f}));
    // The copies sit on opposite sides of the label, the highlight to the lower right and the
    // shadow to the upper left, at unequal distances.
    EXPECT_FLOAT_EQ(b->highlight->x, b->text->x + 1.5f);
    EXPECT_FLOAT_EQ(b->highlight->y, b->text->y + 1.5f);
    EXPECT_FLOAT_EQ(b->shadow->x, b->text->x - 1);
    EXPECT_FLOAT_EQ(b->shadow->y, b->text->y - 1);
  }
}

TEST_F(ButtonTest, SetTextReplacesTheLabelAndItsCopies) {
  ButtonOptions o = options("ONE");
  o.emboss = true;
  Button* b = qp::ui::newButton(&content(), o);
  // These references turn null when their objects are removed, which shows that setText builds new
  // text objects and does not just change the string of the old ones.
  plat::Ref<plat::Text> oldLabel = b->text.get(), oldShadow = b->shadow.get();
  b->setText("TWO WORDS");
  EXPECT_FALSE(oldLabel);
  EXPECT_FALSE(oldShadow);
  EXPECT_EQ(b->text->text(), "TWO WORDS");
  EXPECT_EQ(b->highlight->text(), "TWO WORDS");
  EXPECT_EQ(b->getText(), "TWO WORDS");
  // Three images, two copies and the label: nothing of the old set is left behind.
  EXPECT_EQ(b->numChildren(), 6);
  // The label is laid out in the top-left mode, so setText must put the former mode back when it
  // is done.
  EXPECT_EQ(anchors(), "center");
}

TEST_F(ButtonTest, PressSoundIsTheOptionsOrClickAndOnlyWithOnEvent) {
  struct Case {
    std::optional<std::string> soundName;
    bool withOnEvent;
    std::vector<std::string> heard;
  };
  for (const Case& c :
       {Case{"pop1", true, {"pop1"}}, Case{std::nullopt, true, {"click"}}, Case{"pop1", false, {}}}) {
    SCOPED_TRACE(c.soundName.value_or("none"));
    ButtonOptions o = options();
    o.soundName = c.soundName;
    // Places the button from 300 to 403, so the tap at 350 hits it.
    o.y = 300;
    int presses = 0;
    if (c.withOnEvent)
      o.onEvent = [](const ButtonEvent&, Button&) { return true; };
    else
      o.onPress = [&](const plat::TouchEvent&) { return ++presses, true; };
    Button* b = qp::ui::newButton(&content(), o);
    // Drops whatever was heard so far, so that the next call returns the sounds of the tap alone.
    sounds();
    tap(100, 350);
    EXPECT_EQ(sounds(), c.heard);
    if (!c.withOnEvent) {
      EXPECT_EQ(presses, 1);
    }
    // Removed so that the next row's button is the only one under the tap.
    b->removeSelf();
  }
}

TEST_F(ButtonTest, OnPressFollowsTheEventAndItsAnswerDecides) {
  // A catcher below sees the touch only when the button's answer is false.
  int caught = 0;
  // Made before the button, so it lies beneath it and covers the whole content area.
  auto* below = stage().newRect(&content(), 0, 0, 768, 1024);
  below->onTouch = [&](const plat::TouchEvent& t) {
    if (t.phase == TouchPhase::Began) ++caught;
    return true;
  };
  std::vector<std::string> calls;
  ButtonOptions o = options();
  // Answers true, yet the touch still reaches the catcher: when both handlers are set, the answer
  // of onPress, which runs second, is the one that counts.
  o.onEvent = [&](const ButtonEvent& e, Button&) { return calls.push_back(e.phase), true; };
  o.onPress = [&](const plat::TouchEvent&) { return calls.push_back("onPress"), false; };
  o.onRelease = [&](const plat::TouchEvent&) { return calls.push_back("onRelease"), true; };
  qp::ui::newButton(&content(), o);
  tap(100, 50);
  // onRelease is for buttons without onEvent.
  EXPECT_EQ(calls, (std::vector<std::string>{"press", "onPress", "release"}));
  EXPECT_EQ(caught, 1);
}

TEST_F(ButtonTest, EventsCarryTheIdOnlyWhenTheButtonHasOne) {
  std::vector<qp::Value> ids;
  // A tap gives a press and a release, so each button adds two ids to the list.
  auto record = [&](const ButtonEvent& e, Button&) { return ids.push_back(e.id), true; };
  ButtonOptions a = options();
  a.onEvent = record;
  a.id = "skip";
  qp::ui::newButton(&content(), a);
  tap(10, 10);
  ButtonOptions b = options();
  b.onEvent = record;
  // Moves the second button clear of the first, which is still on the stage and has its own id.
  b.y = 500;
  qp::ui::newButton(&content(), b);
  tap(10, 510);
  EXPECT_EQ(ids, (std::vector<qp::Value>{"skip", "skip", qp::Value(), qp::Value()}));
}

TEST_F(ButtonTest, RemoteTriggerReleasesWithoutSoundLookOrActiveTest) {
  std::vector<std::string> phases;
  ButtonOptions o = options();
  o.id = "backBtn";
  o.onEvent = [&](const ButtonEvent& e, Button& btn) {
    EXPECT_EQ(e.id, qp::Value("backBtn"));
    EXPECT_EQ(&btn, &btn);
    return phases.push_back(e.phase), true;
  };
  Button* b = qp::ui::newButton(&content(), o);
  // An inactive button ignores touches, but the remote trigger does not ask: it calls onEvent with
  // "release" and leaves the look and the active state as they were. No press comes before it.
  b->setInactive();
  sounds();
  EXPECT_TRUE(b->remoteTriggerButton());
  EXPECT_EQ(phases, std::vector<std::string>{"release"});
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(lookOf(b), "inactive");
  EXPECT_FALSE(b->returnButtonActive());

  // Without a handler there is nothing to call, and the false answer tells the caller so.
  Button* silent = qp::ui::newButton(&content(), options());
  EXPECT_FALSE(silent->remoteTriggerButton());
}

TEST_F(ButtonTest, ShowPressedAndReleasedChangeOnlyTheLook) {
  int events = 0;
  ButtonOptions o = options();
  o.onEvent = [&](const ButtonEvent&, Button&) { return ++events, true; };
  Button* b = qp::ui::newButton(&content(), o);
  b->showPressed();
  EXPECT_EQ(lookOf(b), "down");
  b->showReleased();
  EXPECT_EQ(lookOf(b), "up");
  b->setInactive();
  // Asking for the pressed look must not wake an inactive button, and none of these calls may
  // reach the handler or play a sound.
  b->showPressed();
  EXPECT_FALSE(b->active);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(ButtonTest, SwapOutButtonGraphicsReplacesTheImagesOnTheSamePlace) {
  ButtonOptions o = options("PLAY");
  o.emboss = true;
  o.soundName = "pop2";
  o.id = "play";
  o.expandBounds = 10;
  o.x = 100;
  o.y = 100;
  Button* b = qp::ui::newButton(&content(), o);
  // Turns null once the old image is gone, which proves that the images are replaced and not
  // stacked under the new ones.
  plat::Ref<plat::Image> oldUp = b->upImage.get();
  b->setInactive();
  // The fields are stem, width, height, sound and id. The last two are left empty here to see what
  // each falls back to.
  b->swapOutButtonGraphics({"gfx/btn/tobrin_btn", 270, 103, std::nullopt, qp::Value()});
  EXPECT_FALSE(oldUp);
  EXPECT_EQ(fileName(b->upImage.get()), "tobrin_btn_up.png");
  EXPECT_EQ(fileName(b->downImage.get()), "tobrin_btn_down.png");
  EXPECT_EQ(fileName(b->inactiveImage.get()), "tobrin_btn_inactive.png");
  // Centred at (135, 51): they cover what images with their corner at the origin covered.
  EXPECT_FLOAT_EQ(b->upImage->x, 135);
  EXPECT_FLOAT_EQ(b->upImage->y, 51);
  // The new images are anchored at their centre, so the top edge is 100 + 51 - 51.5 = 99.5.
  const plat::Bounds sb = b->upImage->stageBounds();
  EXPECT_FLOAT_EQ(sb.xMin, 100);
  EXPECT_FLOAT_EQ(sb.yMin, 99.5f);  // 103 is odd: the centre rounds down
  // Labels on top again, shadow, highlight, label.
  const int n = b->numChildren();
  EXPECT_EQ(b->child(n - 1), b->text.get());
  EXPECT_EQ(b->child(n - 2), b->highlight.get());
  EXPECT_EQ(b->child(n - 3), b->shadow.get());
  // No sound given: click; no id given: kept. The inactive button shows up, and stays inactive.
  EXPECT_EQ(b->soundName, "click");
  EXPECT_EQ(b->_id, qp::Value("play"));
  EXPECT_EQ(lookOf(b), "up");
  EXPECT_FALSE(b->active);
  EXPECT_EQ(b->expandBounds, 10);
  EXPECT_EQ(b->getText(), "PLAY");

  // Now both sound and id are given, and both replace the stored ones.
  b->swapOutButtonGraphics({"gfx/btn/play_btn_small", 240, 120, "pop3", "pause"});
  EXPECT_EQ(b->soundName, "pop3");
  EXPECT_EQ(b->_id, qp::Value("pause"));

  // Without a stem nothing changes.
  plat::Ref<plat::Image> up = b->upImage.get();
  // The sound and the id are dropped along with the rest: a request without a stem is not applied
  // in part.
  b->swapOutButtonGraphics({"", 10, 10, "pop1", "x"});
  EXPECT_TRUE(up);
  EXPECT_EQ(b->soundName, "pop3");
  EXPECT_EQ(b->_id, qp::Value("pause"));
}

TEST_F(ButtonTest, KillObjectsDetachesTheTouchAndClearsTheFields) {
  int events = 0;
  ButtonOptions o = options("X");
  o.onEvent = [&](const ButtonEvent&, Button&) { return ++events, true; };
  o.id = "x";
  Button* b = qp::ui::newButton(&content(), o);
  b->killObjects();
  // Lands inside the images, which are still on the stage, so only the detached touch handler
  // explains the silence.
  tap(50, 50);
  EXPECT_EQ(events, 0);
  // The stored handler is gone too, so this path has nothing to call either.
  EXPECT_FALSE(b->remoteTriggerButton());
  EXPECT_TRUE(b->_id.isNil());
  EXPECT_EQ(b->text.get(), nullptr);
  EXPECT_EQ(b->numChildren(), 4);  // the images (and the label) stay until the owner removes the button
  b->setActive();                  // methods on a killed button do nothing harmful
  b->setText("Y");
}

// ------------------------------------------------------------------ the touch rules, for every kind

struct Recorder {
  // Phases in the order in which the handler saw them. The handlers hold the Recorder by
  // reference, so it must outlive every touch sent to its control.
  std::vector<std::string> events;
  // Remove the control (or its parent) inside the handler at this phase.
  std::string removeAt;
  // Chooses what is removed at that phase: the control, or the group that holds it.
  bool removeParent = false;
  // What the handler returns; false lets a press go on to the objects below.
  bool answer = true;
};

// How a test makes each kind of control at (x, y) with a handler that records into r.
struct ButtonKind {
  using T = Button;
  // All kinds offer this same signature, so the shared tests can build any of them. The recorder
  // is captured by reference, not copied.
  static T* make(plat::Group* parent, float x, float y, Recorder& r, float expand = 0) {
    ButtonOptions o;
    o.baseName = "gfx/btn/continue_btn";
    o.defaultW = 270;
    o.defaultH = 103;
    o.x = x;
    o.y = y;
    o.expandBounds = expand;
    o.onEvent = [&r](const ButtonEvent& e, Button& b) { return handle(r, e, b); };
    return qp::ui::newButton(parent, o);
  }
  // Takes the control as a plain Group, so the three kinds can share it although their classes
  // differ.
  static bool handle(Recorder& r, const ButtonEvent& e, plat::Group& b) {
    r.events.push_back(e.phase);
    // The phase is recorded first, and b is not used after this line, because the control may be
    // on its way out. The answer comes from r, which belongs to the test.
    if (e.phase == r.removeAt) (r.removeParent ? b.parent() : &b)->removeSelf();
    return r.answer;
  }
};

struct ButtonUiKind {
  using T = qp::ButtonUi;
  static T* make(plat::Group* parent, float x, float y, Recorder& r, float expand = 0) {
    qp::ButtonUiOptions o;
    o.type = "lw";
    o.text = "SHARE";
    o.x = x;
    o.y = y;
    o.expandBounds = expand;
    o.onEvent = [&r](const ButtonEvent& e, qp::ButtonUi& b) { return ButtonKind::handle(r, e, b); };
    return qp::button_ui::newButton(parent, o);
  }
};

struct RadiobtnKind {
  using T = qp::Radiobtn;
  // The last parameter is accepted and dropped, since the toggle has no widening; it is there so
  // that the shared make() can call every kind alike.
  static T* make(plat::Group* parent, float x, float y, Recorder& r, float = 0) {
    qp::RadiobtnOptions o;
    o.baseName = "gfx/btn/checkbox_";
    o.defaultW = 64;
    o.defaultH = 64;
    o.x = x;
    o.y = y;
    o.onEvent = [&r](const ButtonEvent& e, qp::Radiobtn& b) { return ButtonKind::handle(r, e, b); };
    T* t = qp::radiobtn::newButton(parent, o);
    // Gives the toggle a known state before any test looks at it.
    t->setState(0);
    return t;
  }
};

template <class Kind>
class TouchRules : public ControlsTest {
 protected:
  using T = typename Kind::T;
  // Measures the finished control and sets in_ and out_ from it, so the tests need no sizes of
  // their own. It has to run before either point is used, and a second call replaces both.
  T* make(Recorder& r, float expand = 0, plat::Group* parent = nullptr) {
    T* c = Kind::make(parent ? parent : &content(), 100, 200, r, expand);
    const plat::Bounds b = c->stageBounds();
    in_ = {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    // 150 beyond the right and the bottom edge, well outside the largest widening used here, which
    // is 24.
    out_ = {b.xMax + 150, b.yMax + 150};
    return c;
  }
  struct Pt {
    float x, y;
  };
  Pt in_{}, out_{};
};

using Kinds = ::testing::Types<ButtonKind, ButtonUiKind, RadiobtnKind>;
// Gives GoogleTest a readable name for each kind, so a failure says "radiobtn" where it would
// otherwise show an index.
class KindNames {
 public:
  template <class K>
  static std::string GetName(int) {
    if (std::is_same_v<K, ButtonKind>) return "ui";
    if (std::is_same_v<K, ButtonUiKind>) return "button_ui";
    return "radiobtn";
  }
};
// The tests below are compiled once per kind. Their base class depends on the type parameter, so
// inherited members have to be reached through this->.
TYPED_TEST_SUITE(TouchRules, Kinds, KindNames);

TYPED_TEST(TouchRules, PhasesFireAndLookAsTheRulesSay) {
  enum Where { In, Out };
  struct Step {
    TouchPhase phase;
    Where where;
    // Checked after every step, so a wrong look halfway through is caught even when the final one
    // is right.
    const char* look;  // after the step
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> events;
    int clicks;
  };
  // The click belongs to the press: sliding out and lifting still counts one click, but no
  // release. A touch that began elsewhere gives neither, even when it ends on the control. Coming
  // back in before the lift restores both the down look and the release.
  const std::vector<Case> cases = {
      {"tap inside",
       {{TouchPhase::Began, In, "down"}, {TouchPhase::Ended, In, "up"}},
       {"press", "release"},
       1},
      {"slide out and lift outside",
       {{TouchPhase::Began, In, "down"}, {TouchPhase::Moved, Out, "up"}, {TouchPhase::Ended, Out, "up"}},
       {"press"},
       1},
      {"slide out and back in",
       {{TouchPhase::Began, In, "down"},
        {TouchPhase::Moved, Out, "up"},
        {TouchPhase::Moved, In, "down"},
        {TouchPhase::Ended, In, "up"}},
       {"press", "release"},
       1},
      {"cancelled inside",
       {{TouchPhase::Began, In, "down"}, {TouchPhase::Cancelled, In, "up"}},
       {"press"},
       1},
      {"began elsewhere, ended on it",
       {{TouchPhase::Began, Out, "up"}, {TouchPhase::Ended, In, "up"}},
       {},
       0},
      {"began elsewhere, moved over it",
       {{TouchPhase::Began, Out, "up"}, {TouchPhase::Moved, In, "up"}, {TouchPhase::Ended, In, "up"}},
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    auto* ctl = this->make(r);
    this->sounds();
    for (const Step& s : c.steps) {
      const auto p = s.where == In ? this->in_ : this->out_;
      this->touch(s.phase, p.x, p.y);
      EXPECT_EQ(lookOf(ctl), s.look) << plat::phaseName(s.phase);
    }
    EXPECT_EQ(r.events, c.events);
    // A list of that many "click" entries, which is empty for zero.
    EXPECT_EQ(this->sounds(), std::vector<std::string>(size_t(c.clicks), "click"));
    // The control's own flag and the input's focus must both be cleared at the end of each
    // sequence, cancelled ones included, or the next touch would still go to this control.
    EXPECT_FALSE(ctl->isFocus);
    EXPECT_EQ(this->input().focus(), nullptr);
    ctl->removeSelf();
  }
}

TYPED_TEST(TouchRules, AHeldTouchGoesToTheControlWhereverTheFingerGoes) {
  Recorder r;
  auto* ctl = this->make(r);
  this->touch(TouchPhase::Began, this->in_.x, this->in_.y);
  EXPECT_TRUE(ctl->isFocus);
  EXPECT_EQ(this->input().focus(), ctl);
  // (5, 5) lies outside the control, which starts at (100, 200). The capture taken at the press
  // holds until the touch ends.
  this->touch(TouchPhase::Moved, 5, 5);
  EXPECT_EQ(this->input().focus(), ctl);
  this->touch(TouchPhase::Ended, 5, 5);
  EXPECT_EQ(this->input().focus(), nullptr);
}

TYPED_TEST(TouchRules, InactiveShowsItsLookFiresNothingAndLetsTheTouchThrough) {
  int beneath = 0;
  // Added first, so it lies under the control and counts the presses that come through.
  auto* below = this->stage().newRect(&this->content(), 0, 0, 768, 1024);
  below->onTouch = [&](const plat::TouchEvent& t) {
    return t.phase == TouchPhase::Began ? (++beneath, true) : true;
  };
  Recorder r;
  auto* ctl = this->make(r);
  ctl->setInactive();
  this->sounds();
  this->tap(this->in_.x, this->in_.y);
  EXPECT_TRUE(r.events.empty());
  EXPECT_TRUE(this->sounds().empty());
  EXPECT_EQ(lookOf(ctl), "inactive");
  EXPECT_EQ(beneath, 1);
}

TYPED_TEST(TouchRules, MadeInactiveDuringATouchReleasesNothingAndGivesTheCaptureUp) {
  // A cancelled touch has to give the capture up just as a normal end does.
  for (auto end : {TouchPhase::Ended, TouchPhase::Cancelled}) {
    Recorder r;
    auto* ctl = this->make(r);
    this->touch(TouchPhase::Began, this->in_.x, this->in_.y);
    // Switched off between press and end, as a handler or a timer might do. The move that follows
    // is inside the control and still must not bring the down look back.
    ctl->setInactive();
    this->touch(TouchPhase::Moved, this->in_.x, this->in_.y);
    EXPECT_EQ(lookOf(ctl), "inactive");
    this->touch(end, this->in_.x, this->in_.y);
    // The end came inside the control, yet no release is sent, because the control is no longer
    // active.
    EXPECT_EQ(r.events, std::vector<std::string>{"press"});
    EXPECT_FALSE(ctl->isFocus);
    EXPECT_EQ(this->input().focus(), nullptr);
    ctl->removeSelf();
  }
}

TYPED_TEST(TouchRules, AHandlerMayRemoveItsOwnControlOrItsParent) {
  struct Case {
    std::string at;
    bool parent;
    std::vector<std::string> events;
  };
  // Both phases are tried with both targets, since removing the parent takes the control away from
  // outside while its own handler is still running.
  for (const Case& c : {Case{"press", false, {"press"}}, Case{"release", false, {"press", "release"}},
                        Case{"press", true, {"press"}}, Case{"release", true, {"press", "release"}}}) {
    SCOPED_TRACE(c.at + (c.parent ? " parent" : ""));
    Recorder r;
    r.removeAt = c.at;
    r.removeParent = c.parent;
    // Both references turn null on removal, so the checks below never touch a freed object.
    plat::Ref<plat::Group> dialogue = this->stage().newGroup(&this->content());
    plat::Ref<plat::Group> ctl = this->make(r, 0, dialogue.get());
    this->touch(TouchPhase::Began, this->in_.x, this->in_.y);
    // When the control went at the press, this and the next touch arrive with no control left to
    // take them; they must add no event.
    this->touch(TouchPhase::Moved, this->in_.x, this->in_.y);
    this->touch(TouchPhase::Ended, this->in_.x, this->in_.y);
    EXPECT_FALSE(ctl);
    // The group survives when only the control was removed.
    EXPECT_EQ(bool(dialogue), !c.parent);
    EXPECT_EQ(r.events, c.events);
    EXPECT_EQ(this->input().focus(), nullptr);
    this->f.frames(2);  // the removed control is freed; nothing refers to it
    // The next touch goes to a fresh control as usual.
    Recorder again;
    // Built on the content group, not in the dialogue. A capture left over from the removed
    // control would keep this tap from arriving.
    auto* next = this->make(again);
    this->tap(this->in_.x, this->in_.y);
    EXPECT_EQ(again.events, (std::vector<std::string>{"press", "release"}));
    next->removeSelf();
    // In the parent rows it is already gone.
    if (dialogue) dialogue->removeSelf();
  }
}

TYPED_TEST(TouchRules, APressAnsweredFalseReachesWhatLiesBeneath) {
  int beneath = 0;
  auto* below = this->stage().newRect(&this->content(), 0, 0, 768, 1024);
  below->onTouch = [&](const plat::TouchEvent& t) {
    return t.phase == TouchPhase::Began ? (++beneath, true) : true;
  };
  Recorder r;
  r.answer = false;
  this->make(r);
  this->touch(TouchPhase::Began, this->in_.x, this->in_.y);
  // The handler ran and answered false, so the press went on to the rectangle.
  EXPECT_EQ(beneath, 1);
  Recorder taken;
  // This handler answers true. The count must stay at 1, which shows that the control on top keeps
  // the press from everything below it.
  this->make(taken);  // on top of the first
  this->touch(TouchPhase::Began, this->in_.x, this->in_.y);
  EXPECT_EQ(beneath, 1);
}

// The widening of the buttons (the toggle has none: see TheToggleHasNoWidening).
template <class Kind>
class WidenedBounds : public TouchRules<Kind> {};
using WideningKinds = ::testing::Types<ButtonKind, ButtonUiKind>;
TYPED_TEST_SUITE(WidenedBounds, WideningKinds, KindNames);

TYPED_TEST(WidenedBounds, CountOnTheStageInsideAScaledParent) {
  auto* screen = this->stage().newGroup(&this->content());
  screen->x = 30;
  screen->y = 40;
  // Shrinks the control on the stage: 270 becomes 221.4. A widening of 24 scaled along with it
  // would reach only 19.68, so the row at 24 tells the two apart.
  screen->xScale = screen->yScale = 0.82f;
  struct Case {
    float beyond;
    bool releases;
  };
  // The limit itself still counts as inside; half a unit further does not.
  for (const Case& c : {Case{0, true}, Case{24, true}, Case{24.5f, false}, Case{25, false}}) {
    SCOPED_TRACE(c.beyond);
    for (int side = 0; side < 4; ++side) {
      Recorder r;
      auto* ctl = this->make(r, 24, screen);
      const plat::Bounds b = ctl->stageBounds();
      EXPECT_NEAR(b.width(), ctl->width() * 0.82f,
                  0.01f);  // the scaled parent shrinks the bounds, not the widening
      const float cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
      // The sides in order are right, left, bottom and top. The other coordinate stays at the
      // centre, so just one edge is tested at a time.
      const float xs[4] = {b.xMax + c.beyond, b.xMin - c.beyond, cx, cx};
      const float ys[4] = {cy, cy, b.yMax + c.beyond, b.yMin - c.beyond};
      this->touch(TouchPhase::Began, cx, cy);
      this->touch(TouchPhase::Moved, xs[side], ys[side]);
      EXPECT_EQ(lookOf(ctl), c.releases ? "down" : "up") << side;
      this->touch(TouchPhase::Ended, xs[side], ys[side]);
      // Press and release inside the widened area, the press alone beyond it.
      EXPECT_EQ(r.events.size(), c.releases ? 2u : 1u) << side;
      ctl->removeSelf();
    }
  }
}

using ControlRules = ControlsTest;

TEST_F(ControlRules, TheToggleHasNoWidening) {
  Recorder r;
  auto* t = RadiobtnKind::make(&content(), 100, 200, r);
  const plat::Bounds b = t->stageBounds();
  touch(TouchPhase::Began, b.xMin + 1, b.yMin + 1);
  // One unit past the right edge is already outside, so the list still holds just the press.
  touch(TouchPhase::Ended, b.xMax + 1, b.yMax);
  EXPECT_EQ(r.events, std::vector<std::string>{"press"});
  touch(TouchPhase::Began, b.xMin + 1, b.yMin + 1);
  // Ends exactly on the bottom right corner.
  touch(TouchPhase::Ended, b.xMax, b.yMax);  // edges included
  EXPECT_EQ(r.events, (std::vector<std::string>{"press", "press", "release"}));
}

// ------------------------------------------------------------------ anchor modes

TEST_F(ControlRules, AnchorModesLeftByEveryBuilder) {
  // One builder and the mode it leaves behind for either starting mode. Where both columns read
  // "center", the builder leaves that mode whatever was set before; in the other rows it puts the
  // former mode back.
  struct Case {
    const char* builder;
    std::function<void()> build;
    // The mode after it, for the mode before it: "topleft" and "center".
    const char* afterTopLeft;
    const char* afterCenter;
  };
  // Declared outside the cases because the controls they build stay on the stage and keep a
  // reference to it.
  Recorder r;
  // Returns the new button, so a row can chain the call it is about. newButton itself keeps the
  // mode, so a change seen there comes from the chained call.
  auto button = [&] {
    ButtonOptions o;
    o.baseName = "gfx/btn/continue_btn";
    o.defaultW = 270;
    o.defaultH = 103;
    o.text = "A";
    return qp::ui::newButton(&content(), o);
  };
  const std::vector<Case> cases = {
      {"ui newButton", [&]() { button(); }, "topleft", "center"},
      {"ui setText", [&]() { button()->setText("B"); }, "topleft", "center"},
      {"ui swapOutButtonGraphics",
       [&]() {
         button()->swapOutButtonGraphics({"gfx/btn/tobrin_btn", 270, 103, {}, {}});
       },
       "center", "center"},
      {"ui swapOutButtonGraphics without a stem", [&]() { button()->swapOutButtonGraphics({}); }, "topleft",
       "center"},
      {"radiobtn newButton", [&]() { RadiobtnKind::make(&content(), 0, 0, r); }, "center", "center"},
      {"button_ui newButton", [&]() { ButtonUiKind::make(&content(), 0, 0, r); }, "topleft", "center"},
      {"button_ui swapOutButtonGraphics",
       [&]() {
         qp::ButtonUiOptions o;
         o.type = "sh";
         o.text = "OK";
         ButtonUiKind::make(&content(), 0, 0, r)->swapOutButtonGraphics(o);
       },
       "topleft", "center"},
      {"textLineSwapper new",
       [&]() {
         qp::TextLineSwapper::create(&content(), {"A", "B"}, 100, 100, 100);
       },
       "topleft", "center"},
      {"statusBar new", [&]() { qp::StatusBar::create(&content(), {}, "landing"); }, "topleft", "center"},
      {"statusBar changePuzzleType",
       [&]() {
         // Starts from "ag", so "rh" is a real change that rebuilds something and leaves the
         // centre mode. The last row asks for the code already set, and the mode stays as it was.
         auto* bar = qp::StatusBar::create(&content(), {}, "game", 0, "ag");
         bar->changePuzzleType("rh");
       },
       "center", "center"},
      {"statusBar changePuzzleType to the same code",
       [&]() { qp::StatusBar::create(&content(), {}, "game", 0, "ag")->changePuzzleType("ag"); }, "topleft",
       "center"},
  };
  for (const Case& c : cases) {
    // Both starting modes are needed: from "center" alone, a builder that puts the mode back looks
    // the same as one that forces the centre.
    for (const char* before : {"topleft", "center"}) {
      SCOPED_TRACE(std::string(c.builder) + " from " + before);
      qp::uienv::setGlobalAnchorPoints(before);
      c.build();
      const std::string want = std::string(before) == "topleft" ? c.afterTopLeft : c.afterCenter;
      EXPECT_EQ(anchors(), want);
      // The stage's default anchor follows the recorded mode.
      EXPECT_EQ(stage().defaultAnchorTopLeft(), want == "topleft");
    }
  }
}

TEST_F(ControlRules, TheAnchorSwitchTakesOnlyExactlyTopleft) {
  for (const char* mode : {"topLeft", "TOPLEFT", "", "left", "center"}) {
    // Set first on each pass, so that the check sees a change made by the mode under test and not
    // a leftover.
    qp::uienv::setGlobalAnchorPoints("topleft");
    qp::uienv::setGlobalAnchorPoints(mode);
    EXPECT_EQ(anchors(), "center") << mode;
    EXPECT_FALSE(stage().defaultAnchorTopLeft()) << mode;
  }
  qp::uienv::setGlobalAnchorPoints("topleft");
  EXPECT_EQ(anchors(), "topleft");
  // Shows that the switch reaches new objects and not just the recorded name.
  EXPECT_EQ(stage().newRect(&content(), 0, 0, 10, 10)->anchorX, 0);
}

}  // namespace
