// The typed button: presets, the settings merge, label lines, looks, covers, the hand-over to a
// scrolling view, the cross-fading title and the rolling line. Its touch rules are run with the
// other kinds in ui_test.cpp.
#include "ui/button_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "ui/textLineSwapper.h"

namespace {

using plat::TouchPhase;
using qp::ButtonEvent;
using qp::ButtonUi;
using qp::ButtonUiOptions;
using qp::Rgba;
using qptest::ControlsTest;

plat::Color col(const Rgba& c) {
  return plat::Color{float(c[0]), float(c[1]), float(c[2]), float(c[3])};
}

class ButtonUiTest : public ControlsTest {
 protected:
  ButtonUiTest() { qp::uienv::setGlobalAnchorPoints("topleft"); }  // as every caller builds it
  // The default text is not empty, since a button without a label is not built.
  ButtonUiOptions opts(const std::string& type, const std::string& text = "LABEL") {
    ButtonUiOptions o;
    o.type = type;
    o.text = text;
    return o;
  }
  ButtonUi* make(ButtonUiOptions o) { return qp::button_ui::newButton(&content(), std::move(o)); }
  const qp::ConstantsHolder& C() { return constants(); }
};

// One row for each preset: the size of its three images, the label's font size and y, and its
// colour group. Group 1 takes the down and inactive colours ending in 1, group 3 those ending in
// 2; group 2 is white, with half grey for inactive.
struct PresetRow {
  const char* type;
  float w, h, size;
  float offsety;
  int group;
};

TEST_F(ButtonUiTest, EveryPresetSizesItsImagesLabelAndColours) {
  const std::vector<PresetRow> rows = {
      {"skipped", 488, 180, 60, 25, 2}, {"lw", 350, 103, 52, 18, 2}, {"lg", 512, 80, 44, -4, 1},
      {"lgr", 512, 80, 44, -4, 3},      {"mdr", 324, 80, 44, -4, 3}, {"sh", 256, 80, 28, -2, 1},
      {"shr", 256, 80, 28, -2, 3},      {"na", 256, 68, 32, -2, 1},  {"mn", 192, 48, 24, -3, 1},
      {"jbr", 468, 200, 60, 25, 3},     {"lsr", 468, 80, 44, 0, 3},  {"nb", 180, 80, 30, 7, 1},
      {"tl", 286, 108, 30, 7, 1},
  };
  // A preset added without a row here stops the test, so the table stays complete.
  ASSERT_EQ(ButtonUi::presetTypes().size(), rows.size());
  const Rgba white{1, 1, 1, 1};
  for (const PresetRow& r : rows) {
    SCOPED_TRACE(r.type);
    ButtonUi* b = make(opts(r.type));
    ASSERT_NE(b, nullptr);
    const std::string stem = std::string("gfx/btn/btn_") + r.type;
    EXPECT_EQ(b->inactiveImage->path(), stem + "_inactive.png");
    EXPECT_EQ(b->downImage->path(), stem + "_down.png");
    EXPECT_EQ(b->upImage->path(), stem + "_up.png");
    for (plat::Image* img : {b->inactiveImage.get(), b->downImage.get(), b->upImage.get()}) {
      EXPECT_TRUE(img->found()) << img->path();
      EXPECT_EQ(img->width(), r.w);
      EXPECT_EQ(img->height(), r.h);
    }
    plat::Text* t = b->text.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->style().size, r.size);
    EXPECT_EQ(t->style().boxWidth, r.w);
    // The label box is 1.25 times the font size, rounded half up: 44 gives 55, and 30 gives 37.5,
    // so 38.
    EXPECT_EQ(t->style().boxHeight, std::floor(r.size * 1.25f + 0.5f));
    EXPECT_EQ(t->style().align, plat::Align::Center);
    EXPECT_EQ(t->style().font, C().Franklin);
    EXPECT_FLOAT_EQ(t->y, r.offsety);
    EXPECT_FLOAT_EQ(t->x, 0);
    EXPECT_EQ(b->soundName, "click");
    EXPECT_EQ(b->expandBounds, 0);
    const Rgba up = r.group == 2 ? white : C().butUpTextColor;
    const Rgba down = r.group == 1 ? C().butDownTextColor1 : r.group == 2 ? white : C().butDownTextColor2;
    const Rgba inactive = r.group == 1   ? C().butInactiveTextColor1
                          : r.group == 2 ? Rgba{0.5, 0.5, 0.5, 1}
                                         : C().butInactiveTextColor2;
    EXPECT_EQ(b->params.textColorUp, up);
    EXPECT_EQ(b->params.textColorDown, down);
    EXPECT_EQ(b->params.textColorInactive, inactive);
    EXPECT_EQ(t->style().color, col(up));
  }
}

// Three refusals: a type outside the presets, an empty text and a text never set. Each returns
// null, and the child count shows that nothing half-built stays in the parent.
TEST_F(ButtonUiTest, UnknownTypeOrEmptyTextBuildsNothing) {
  plat::log::Capture log;
  const int before = content().numChildren();
  EXPECT_EQ(make(opts("xx")), nullptr);
  EXPECT_EQ(make(opts("lw", "")), nullptr);
  ButtonUiOptions none;
  none.type = "lw";
  EXPECT_EQ(make(none), nullptr);
  EXPECT_TRUE(log.contains("PROBLEM"));
  EXPECT_EQ(content().numChildren(), before);
}

// The options here fall into three sorts. The image stem and text colours given are dropped for
// the type's own; the size and widening given replace the preset's; an empty sound name counts as
// none given.
TEST_F(ButtonUiTest, TheMergeIgnoresStemAndColoursAndTakesTheFontForTheMainLabelOnly) {
  ButtonUiOptions o = opts("nb");
  o.text2 = "second";
  o.baseName = "gfx/btn/continue_btn";
  o.textColorUp = {1, 0, 0, 1};
  o.textColorInactive = {0, 1, 0, 1};
  o.font = "MyriadPro-Bold";
  o.size = 26;  // options the preset sets are replaced
  o.expandBounds = 12;
  o.soundName = "";  // an empty name keeps "click"
  ButtonUi* b = make(o);
  EXPECT_EQ(b->upImage->path(), "gfx/btn/btn_nb_up.png");
  EXPECT_EQ(b->params.textColorUp, C().butUpTextColor);
  EXPECT_EQ(b->params.textColorInactive, C().butInactiveTextColor1);
  EXPECT_EQ(b->text->style().font, "MyriadPro-Bold");
  EXPECT_EQ(b->text2->style().font, C().Franklin);
  EXPECT_EQ(b->text->style().size, 26);
  EXPECT_EQ(b->text2->style().size, 30);  // the preset's size2
  EXPECT_EQ(b->expandBounds, 12);
  EXPECT_EQ(b->soundName, "click");
}

TEST_F(ButtonUiTest, TheDeviceShiftReplacesTextYOnlyOnADevice) {
  struct Case {
    const char* environment;
    bool apple;
    float textY;
  };
  // All three y values are set in each case, so the number tells which was chosen: 2 in both
  // simulator cases, 5 on an Android device, 9 on an Apple one.
  for (const Case& c : {Case{"simulator", false, 2}, Case{"simulator", true, 2}, Case{"device", false, 5},
                        Case{"device", true, 9}}) {
    SCOPED_TRACE(std::string(c.environment) + (c.apple ? " apple" : " android"));
    qp::ConstantsHolder consts = constants();
    consts.environment = c.environment;
    consts.isApple = c.apple;
    consts.isAndroid = !c.apple;
    ButtonUiOptions o = opts("lw");
    o.textY = 2;
    o.droidtextY = 5;
    o.appletextY = 9;
    auto merged = ButtonUi::mergeSettings(o, consts);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->textY, c.textY);
  }
  // Without a device value textY stays.
  qp::ConstantsHolder consts = constants();
  consts.environment = "device";
  ButtonUiOptions o = opts("lw");
  o.textY = 2;
  EXPECT_EQ(ButtonUi::mergeSettings(o, consts)->textY, 2);
}

// A label's place is the preset's offset for that line plus the option's shift. For "skipped" the
// second line's offset is 100, so a shift of -25 gives 75; the third's is 134, and -27 gives 107.
// The main label has offset 25 and no y shift, so only its x moves, to 12.
TEST_F(ButtonUiTest, LabelLinesSitAtTheirOffsetsPlusTheirShifts) {
  // The skipped-puzzle button: number, letters on two lines.
  ButtonUiOptions o = opts("skipped", "17");
  o.text2 = "A B C";
  o.text3 = "D E F";
  o.textPosition = "offcenter";
  o.textX = 12;
  o.text2Y = -25;
  o.text3Y = -27;
  o.align2 = "left";
  ButtonUi* b = make(o);
  ASSERT_NE(b->text2.get(), nullptr);
  ASSERT_NE(b->text3.get(), nullptr);
  EXPECT_FLOAT_EQ(b->text->y, 25);
  EXPECT_FLOAT_EQ(b->text->x, 12);
  EXPECT_FLOAT_EQ(b->text2->y, 75);
  EXPECT_FLOAT_EQ(b->text3->y, 107);
  EXPECT_EQ(b->text2->style().size, 32);
  EXPECT_EQ(b->text2->style().boxHeight, 40);
  EXPECT_EQ(b->text2->style().align, plat::Align::Left);
  EXPECT_EQ(b->text3->style().align, plat::Align::Center);  // align3 falls back to align
  EXPECT_EQ(b->displayText2, "A B C");
  // Bottom to top: images, main label, second, third.
  EXPECT_EQ(b->child(3), b->text.get());
  EXPECT_EQ(b->child(4), b->text2.get());
  EXPECT_EQ(b->child(5), b->text3.get());

  // A share-dialogue button.
  ButtonUiOptions lw = opts("lw", "SHARE");
  lw.textPosition = "offcenter";
  lw.textY = 2;
  EXPECT_FLOAT_EQ(make(lw)->text->y, 20);
  // Shifts count only with "offcenter".
  ButtonUiOptions plain = opts("lw", "DONE");
  plain.textY = 2;
  plain.textX = 30;
  ButtonUi* p = make(plain);
  EXPECT_FLOAT_EQ(p->text->y, 18);
  EXPECT_FLOAT_EQ(p->text->x, 0);
  // Empty extra lines are not drawn; a line the preset has no size for needs both from the options.
  ButtonUiOptions lg = opts("lg");
  lg.text2 = "";
  lg.text3 = "three";
  lg.size3 = 20;
  plat::log::Capture log;
  // A size alone does not place the third line: without offset3y it is left out and a problem is
  // logged, while the button itself is still built.
  ButtonUi* g = make(lg);
  EXPECT_EQ(g->text2.get(), nullptr);
  EXPECT_EQ(g->text3.get(), nullptr);
  EXPECT_TRUE(log.contains("PROBLEM"));
  lg.offset3y = 50;
  g = make(lg);
  ASSERT_NE(g->text3.get(), nullptr);
  EXPECT_FLOAT_EQ(g->text3->y, 50);
  EXPECT_EQ(g->text3->style().boxHeight, 25);
}

TEST_F(ButtonUiTest, CentreItPlacesTheCentreAtXY) {
  ButtonUiOptions o = opts("lw");
  o.centerit = true;
  o.x = 283;
  o.y = 400;
  ButtonUi* b = make(o);
  // Half of 350 is 175, and 283 - 175 = 108. Half of 103 is 51.5, and the expected 400 - 51 shows
  // it rounded down.
  EXPECT_FLOAT_EQ(b->stageBounds().xMin, 108);
  EXPECT_FLOAT_EQ(b->stageBounds().yMin, 400 - 51);
  o.centerit = false;
  EXPECT_FLOAT_EQ(make(o)->stageBounds().xMin, 283);
}

TEST_F(ButtonUiTest, LooksRecolourEveryLabelAndDimTheFirstCover) {
  ButtonUiOptions o = opts("nb", "GO");
  o.text2 = "now";
  o.coverGfx = "gfx/misc/star_icon.png";
  o.coverGfxW = 32;
  o.coverGfxH = 32;
  o.coverGfxX = 4;
  o.coverGfxY = 6;
  o.coverGfx2 = "gfx/misc/top_bar_coin.png";
  o.coverGfxW2 = 20;
  o.coverGfxH2 = 20;
  ButtonUi* b = make(o);
  ASSERT_NE(b->covergfx.get(), nullptr);
  ASSERT_NE(b->covergfx2.get(), nullptr);
  EXPECT_TRUE(b->covergfx->found());
  EXPECT_FLOAT_EQ(b->covergfx->x, 4);
  EXPECT_FLOAT_EQ(b->covergfx->y, 6);
  EXPECT_EQ(b->covergfx->width(), 32);
  // The covers lie over everything else.
  EXPECT_EQ(b->child(b->numChildren() - 2), b->covergfx.get());
  EXPECT_EQ(b->child(b->numChildren() - 1), b->covergfx2.get());

  struct Step {
    std::function<void()> act;
    const char* image;
    Rgba colour;
    float coverAlpha;
  };
  const std::vector<Step> steps = {
      {[&] { b->showPressed(); }, "btn_nb_down.png", C().butDownTextColor1, 1},
      {[&] { b->setInactive(); }, "btn_nb_inactive.png", C().butInactiveTextColor1, 0.4f},
      {[&] { b->setActive(); }, "btn_nb_up.png", C().butUpTextColor, 1},
  };
  // The steps share one button and build on each other: it goes from pressed to inactive to
  // active, so the last one also shows the first cover coming back from 0.4 to full.
  for (const Step& s : steps) {
    s.act();
    SCOPED_TRACE(s.image);
    EXPECT_EQ(qptest::visibleImage({b->upImage.get(), b->downImage.get(), b->inactiveImage.get()}), s.image);
    EXPECT_EQ(b->text->style().color, col(s.colour));
    EXPECT_EQ(b->text2->style().color, col(s.colour));
    EXPECT_FLOAT_EQ(b->covergfx->alpha, s.coverAlpha);
    EXPECT_FLOAT_EQ(b->covergfx2->alpha, 1);  // never dimmed
  }
}

TEST_F(ButtonUiTest, AnInactiveButtonWithACoverFiresNothingAndStaysSilent) {
  int events = 0;
  ButtonUiOptions o = opts("lg");
  o.coverGfx = "gfx/misc/star_icon.png";
  o.coverGfxW = o.coverGfxH = 32;
  o.onEvent = [&](const ButtonEvent&, ButtonUi&) { return ++events, true; };
  ButtonUi* b = make(o);
  b->setInactive();
  // Reading sounds() also empties it, so what is read after the tap comes from the tap alone.
  sounds();
  tap(100, 40);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(sounds().empty());
  EXPECT_FLOAT_EQ(b->covergfx->alpha, 0.4f);
}

TEST_F(ButtonUiTest, APressPlaysTheGivenSoundAndTheHandlerReadsTheLabel) {
  std::string label;
  ButtonUiOptions o = opts("sh", "YES");
  o.soundName = "pop4";
  o.id = "yes";
  o.onEvent = [&](const ButtonEvent& e, ButtonUi& b) {
    if (e.phase == "release") label = b.text->text();
    EXPECT_EQ(e.id, qp::Value("yes"));
    return true;
  };
  ButtonUi* b = make(o);
  EXPECT_EQ(b->id, qp::Value("yes"));
  sounds();
  tap(100, 40);
  EXPECT_EQ(sounds(), std::vector<std::string>{"pop4"});
  EXPECT_EQ(label, "YES");
  // The back key's way in: no sound, no test of active.
  label.clear();
  // With the label cleared, "YES" can come back only if the remote trigger calls the handler with
  // the phase "release", although the button is inactive.
  b->setInactive();
  EXPECT_TRUE(b->remoteTriggerButton());
  EXPECT_EQ(label, "YES");
  EXPECT_TRUE(sounds().empty());
}

TEST_F(ButtonUiTest, SetTextKeepsThePlaceOfTheLabelItReplaces) {
  ButtonUiOptions o = opts("lw", "ONE");
  o.textPosition = "offcenter";
  o.textX = 5;
  o.textY = 2;
  ButtonUi* b = make(o);
  // These are 5 and 18 + 2 = 20. Worked out afresh from the "mn" settings, the label would land at
  // x 0 and y -3, so the later checks tell a kept place from a new one.
  const float x = b->text->x, y = b->text->y;
  // New settings of another type, then a new label: still at the old place.
  b->swapOutButtonGraphics(opts("mn", "ONE"));
  b->setText("TWO");
  EXPECT_EQ(b->getText(), "TWO");
  EXPECT_EQ(b->text->text(), "TWO");
  EXPECT_FLOAT_EQ(b->text->x, x);
  EXPECT_FLOAT_EQ(b->text->y, y);
  EXPECT_EQ(b->text->style().size, 24);  // the new settings' size
  plat::log::Capture log;
  b->setText2("under");
  EXPECT_EQ(b->text2.get(), nullptr);  // "mn" has no size for a second line: none is drawn
  EXPECT_TRUE(log.contains("PROBLEM"));
}

// The second settings differ in sound and id and leave out the widening, so "pop2", 9 and "play"
// must come from the first ones.
TEST_F(ButtonUiTest, SwapOutGraphicsTakesTheNewTypeAndKeepsSoundWideningAndId) {
  ButtonUiOptions o = opts("lg", "PLAY");
  o.soundName = "pop2";
  o.expandBounds = 9;
  o.id = "play";
  o.coverGfx = "gfx/misc/star_icon.png";
  ButtonUi* b = make(o);
  // Pressed first, so that the label holds the old type's down colour at the swap; the new images
  // start from the up look all the same.
  b->showPressed();
  ButtonUiOptions n = opts("lgr", "PLAY");
  n.soundName = "pop5";
  n.id = "other";
  b->swapOutButtonGraphics(n);
  EXPECT_EQ(b->upImage->path(), "gfx/btn/btn_lgr_up.png");
  EXPECT_TRUE(b->upImage->isVisible);
  EXPECT_EQ(b->params.type, "lgr");
  EXPECT_EQ(b->soundName, "pop2");
  EXPECT_EQ(b->expandBounds, 9);
  EXPECT_EQ(b->_id, qp::Value("play"));
  EXPECT_EQ(b->child(b->numChildren() - 1), b->text.get());  // the main label in front
  // The label keeps the old down colour until the next look.
  EXPECT_EQ(b->text->style().color, col(C().butDownTextColor1));
  b->showReleased();
  EXPECT_EQ(b->text->style().color, col(C().butUpTextColor));
  // The up colour is the same for "lg" and "lgr" but the inactive one differs, so this is the
  // check that the new type's colours are in use.
  b->setInactive();
  EXPECT_EQ(b->text->style().color, col(C().butInactiveTextColor2));
}

// The anchor mode is global and read when the parts are made: built under "center" they get 0.5,
// under "topleft" 0. Building a button must leave the mode as it found it, or whatever is built
// next would be anchored differently.
TEST_F(ButtonUiTest, TheTypedButtonLeavesTheModeAndItsPartsTakeIt) {
  qp::uienv::setGlobalAnchorPoints("center");
  ButtonUi* b = make(opts("lw"));
  EXPECT_EQ(anchors(), "center");
  EXPECT_FLOAT_EQ(b->upImage->anchorX, 0.5f);
  EXPECT_FLOAT_EQ(b->text->anchorX, 0.5f);
  qp::uienv::setGlobalAnchorPoints("topleft");
  b = make(opts("lw"));
  EXPECT_EQ(anchors(), "topleft");
  EXPECT_FLOAT_EQ(b->upImage->anchorX, 0);
}

// ------------------------------------------------------------------ hand-over to a scrolling view

TEST_F(ButtonUiTest, APassedTouchTakenByTheViewFiresNoReleaseAndEndsTheCapture) {
  std::vector<std::string> events;
  std::vector<std::string> viewSaw;
  bool viewTakes = false;
  ButtonUiOptions o = opts("lw");
  // "lw" is 103 high, so the button spans y 100 to 203. The touches at 150 and 170 both lie
  // inside, so the missing release comes from the view taking the touch, not from the finger
  // leaving.
  o.y = 100;
  o.passtouch = true;
  // The view's answer decides: true takes the touch from the button, false leaves it there. The
  // phase is recorded before the answer, so a refused touch is seen too.
  o.touchfunction = [&](const qp::PassedTouch& t) {
    EXPECT_TRUE(t.buttonpass);
    viewSaw.push_back(plat::phaseName(t.touch.phase));
    return viewTakes;
  };
  o.onEvent = [&](const ButtonEvent& e, ButtonUi&) { return events.push_back(e.phase), true; };
  ButtonUi* b = make(o);
  touch(TouchPhase::Began, 100, 150);
  EXPECT_EQ(events, std::vector<std::string>{"press"});
  EXPECT_TRUE(b->isFocus);
  EXPECT_TRUE(b->downImage->isVisible);
  viewTakes = true;  // the finger starts to scroll
  touch(TouchPhase::Moved, 100, 170);
  EXPECT_TRUE(b->upImage->isVisible);
  // The end still goes to the view, but the button reports no release. It must let go of the focus
  // here, or later touches would keep coming to it.
  touch(TouchPhase::Ended, 100, 170);
  EXPECT_EQ(events, std::vector<std::string>{"press"});
  EXPECT_FALSE(b->isFocus);
  EXPECT_EQ(input().focus(), nullptr);
  EXPECT_EQ(viewSaw, (std::vector<std::string>{"began", "moved", "ended"}));

  // The view refuses: the button behaves as any other.
  viewTakes = false;
  events.clear();
  tap(100, 150);
  EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
  // An inactive button hands nothing over.
  viewSaw.clear();
  b->setInactive();
  tap(100, 150);
  EXPECT_TRUE(viewSaw.empty());
}

// ------------------------------------------------------------------ cross-fading title

TEST_F(ButtonUiTest, TheTitleCrossFadesHoldsAndPausesWhileInactive) {
  ButtonUi* b = make(opts("lg", "FIRST"));
  // The fade takes 500 ms and the hold 1000 ms. The second title is full at about 500, held to
  // about 1500 and gone at about 2000; the main one then holds to about 3000. The checks fall at
  // 550, 1450 and 2150, clear of the turning points.
  b->setTitleCrossFade("SECOND", 500, 1000);
  plat::Text* second = b->textCrossFade.get();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text(), "SECOND");
  EXPECT_FLOAT_EQ(second->x, b->text->x);
  EXPECT_FLOAT_EQ(second->y, b->text->y);
  EXPECT_EQ(second->style().boxWidth, b->text->style().boxWidth);
  EXPECT_EQ(second->style().size, b->text->style().size);
  auto alphas = [&] { return std::make_pair(b->text->alpha, second->alpha); };
  f.advance(550);  // faded across
  EXPECT_EQ(alphas(), std::make_pair(0.f, 1.f));
  f.advance(900);  // held
  EXPECT_EQ(alphas(), std::make_pair(0.f, 1.f));
  f.advance(700);  // faded back
  EXPECT_EQ(alphas(), std::make_pair(1.f, 0.f));

  // The pause comes at 2150, while the main title shows. Left running for 5000 ms more, the 3000
  // ms cycle would stand 1150 into a round, with the second title showing.
  b->setInactive();
  EXPECT_EQ(alphas(), std::make_pair(1.f, 0.f));
  f.advance(5000);
  EXPECT_EQ(alphas(), std::make_pair(1.f, 0.f));
  // Active again: the main title shows for the hold time before the next fade.
  b->setActive();
  // The hold starts afresh: 950 is just short of its 1000, and 950 + 600 = 1550 is just past the
  // end of the fade at 1500.
  f.advance(950);
  EXPECT_EQ(alphas(), std::make_pair(1.f, 0.f));
  f.advance(600);
  EXPECT_EQ(alphas(), std::make_pair(0.f, 1.f));

  // Removed while the second title covers the first, so the main label's alpha has to go from 0
  // back to 1. The long wait afterwards shows that no fade is left running on it.
  b->removeTitleCrossFade();
  EXPECT_EQ(b->textCrossFade.get(), nullptr);
  EXPECT_FLOAT_EQ(b->text->alpha, 1);
  f.advance(5000);
  EXPECT_FLOAT_EQ(b->text->alpha, 1);
  // Pause, resume and remove without a cross-fade do nothing.
  b->pauseTitleFade();
  b->resumeTitleFade();
  b->removeTitleCrossFade();
}

// The cross-fade works on a single label only: with a second line the call is ignored and no
// second title is made.
TEST_F(ButtonUiTest, NoCrossFadeOnAButtonWithASecondLine) {
  ButtonUiOptions o = opts("nb");
  o.text2 = "two";
  ButtonUi* b = make(o);
  b->setTitleCrossFade("X", 100, 100);
  EXPECT_EQ(b->textCrossFade.get(), nullptr);
}

// ------------------------------------------------------------------ rolling line and teardown

TEST_F(ButtonUiTest, TheRollingLineReplacesTheExtraLinesAndFollowsTheLooks) {
  ButtonUiOptions o = opts("jbr", "NEWS");
  o.text2 = "not drawn";
  o.lineswaptext = std::vector<std::string>{"one", "two"};
  o.lineswapvariables = qp::LineSwapVariables{1000, 2000, 300, 24, std::nullopt};
  ButtonUi* b = make(o);
  qp::TextLineSwapper* t = b->textSwapper.get();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(b->text2.get(), nullptr);
  EXPECT_EQ(t->parent(), b);
  EXPECT_FLOAT_EQ(t->x, -22);
  EXPECT_FLOAT_EQ(t->y, 70);
  EXPECT_EQ(t->fontSize, 24);
  EXPECT_EQ(t->color, C().butUpTextColor);
  // Both lines are recoloured, the waiting one too, or it would roll in with the colour of the old
  // look.
  b->setInactive();
  EXPECT_EQ(t->shownLine()->style().color, col(C().butInactiveTextColor2));
  EXPECT_EQ(t->waitingLine()->style().color, col(C().butInactiveTextColor2));
  b->updateTextLineSwapper({"three"});
  EXPECT_EQ(t->shownLine()->text(), "three");
}

TEST_F(ButtonUiTest, KillObjectsStopsEverythingAndClearsTheButton) {
  int events = 0;
  ButtonUiOptions o = opts("jbr", "NEWS");
  o.lineswaptext = std::vector<std::string>{"one", "two"};
  o.lineswapvariables = qp::LineSwapVariables{100, 100, 100, std::nullopt, std::nullopt};
  o.coverGfx = "gfx/misc/star_icon.png";
  o.onEvent = [&](const ButtonEvent&, ButtonUi&) { return ++events, true; };
  ButtonUi* b = make(o);
  // A Ref turns false when its object is gone, so it can be asked after the swapper has been
  // freed, where a plain pointer could not.
  plat::Ref<qp::TextLineSwapper> ticker = b->textSwapper.get();
  // killObjects empties the button but leaves the button object itself in place, which is why b
  // may still be used below.
  b->killObjects();
  EXPECT_FALSE(ticker);
  EXPECT_EQ(b->numChildren(), 0);
  // The tap and the second that follows give a touch listener or timer left behind the chance to
  // run.
  tap(100, 100);
  f.advance(1000);
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(b->remoteTriggerButton());
}

}  // namespace
