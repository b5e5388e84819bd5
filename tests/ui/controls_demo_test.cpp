// The controls demo: builds a screen with one of each control, runs the input script
// tests/ui/scripts/controls_demo.txt against it (the program's own start-up has no way into
// such a screen) and renders the shots with the offscreen renderer. QP_UI_DEMO_OUT names a folder
// to keep the pictures in; otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "controls_fixture.h"
#include "platform/headless/headless.h"
#include "platform/script/script.h"
#include "ui/button_ui.h"
#include "ui/radiobtn.h"
#include "ui/statusBar.h"
#include "ui/textLineSwapper.h"
#include "ui/ui.h"

namespace {

using qp::ButtonEvent;

// Fixture for the one test below. build() lays out the screen, the control handlers answer the
// script's taps by writing to the caption, and the test reads caption, coins, level and pixels
// back at each shot. The member pointers are null until build() has run, so it must come before
// anything that uses them.
class UiControlsDemo : public qptest::ContentControlsTest {
 protected:
  void build() {
    // Set before the status bar is made, because the bar reads progress and coins from the content
    // manager. Two completed puzzles make the bar show level 3. The 35 must agree with the start
    // value of coins_.
    progress(2, 35);
    auto& st = stage();
    plat::Group* screen = st.newGroup(&content());
    screen->name = "demo_screen";
    // Built like the game's screens: in the centre mode, top-left for the typed buttons.
    qp::uienv::setGlobalAnchorPoints("center");
    // In the centre mode x and y name the middle of the picture, so half of 768 by 1024 puts it at
    // (384, 512).
    auto* bg = st.newImage(screen, "gfx/bkg/landing_bkg.jpg", 768, 1024);
    bg->x = 384;
    bg->y = 512;

    qp::StatusBarParent parent;
    // The handler just writes the caption and leaves the screen standing, so the script can go on
    // to the skipped-puzzle button after BACK.
    parent.statusBarClickedBack = [this] { say("BACK: the screen would close"); };
    bar_ = qp::statusBar::create(screen, parent, "game", 0, "rh");
    bar_->backBtn->name = "demo_back";

    plat::Text::Style cs;
    cs.font = constants().Franklin;
    cs.size = 28;
    cs.boxWidth = 700;
    cs.align = plat::Align::Center;
    caption_ = st.newText(screen, "Tap a control", 384, 92, cs);

    qp::ButtonOptions c;
    c.baseName = "gfx/btn/continue_btn";
    c.defaultW = 270;
    c.defaultH = 103;
    c.x = 60;
    c.y = 130;
    c.onEvent = [this](const ButtonEvent& e, qp::Button&) {
      // Acting on release alone makes one tap count once; the other phases just return true.
      if (e.phase == "release") {
        coins_ += 5;
        progress(2, coins_);
        // progress() changes the stored numbers, not the text on screen; displayInfo() makes the
        // bar show them, here 35 + 5 = 40.
        bar_->displayInfo();
        say("CONTINUE: 5 coins added");
      }
      return true;
    };
    continue_ = qp::ui::newButton(screen, c);
    continue_->name = "demo_continue";

    qp::uienv::setGlobalAnchorPoints("topleft");
    qp::ButtonUiOptions share;
    share.type = "lw";
    share.text = "SHARE";
    share.textPosition = "offcenter";
    share.textY = 2;
    share.x = 380;
    share.y = 130;
    share.onEvent = [this](const ButtonEvent& e, qp::ButtonUi&) {
      if (e.phase == "release") {
        // After this the look of CONTINUE changes and a tap on it adds no coins, which the test
        // checks by the total staying at 40.
        continue_->setInactive();
        say("SHARE: CONTINUE is now inactive");
      }
      return true;
    };
    qp::button_ui::newButton(screen, share)->name = "demo_share";

    qp::ButtonUiOptions sk;
    sk.type = "skipped";
    sk.text = "3";
    sk.text2 = "H E A T";
    sk.text3 = "W A V E";
    sk.textPosition = "offcenter";
    sk.textX = -120;
    sk.text2X = -120;
    sk.text3X = -120;
    sk.text2Y = -25;
    sk.text3Y = -27;
    sk.coverGfx = "gfx/images/ruvud_00003.jpg";
    sk.coverGfxW = sk.coverGfxH = 140;
    sk.coverGfxX = 320;
    sk.coverGfxY = 20;
    sk.coverGfx2 = "gfx/typegfx/type_icon_rh.png";
    sk.coverGfxW2 = 117;
    sk.coverGfxH2 = 45;
    sk.coverGfxX2 = 332;
    sk.coverGfxY2 = 125;
    sk.x = 140;
    sk.y = 270;
    sk.onEvent = [this](const ButtonEvent& e, qp::ButtonUi&) {
      if (e.phase == "release") say("SKIPPED PUZZLE 3 chosen");
      return true;
    };
    qp::button_ui::newButton(screen, sk)->name = "demo_skipped";

    qp::RadiobtnOptions t;
    t.baseName = "gfx/btn/checkbox_";
    t.defaultW = t.defaultH = 64;
    t.x = 170;
    t.y = 490;
    t.onEvent = [this](const ButtonEvent& e, qp::Radiobtn& self) {
      if (e.phase == "release") {
        // Flip first, then speak: the caption is chosen from the new state, so a tap at state 0
        // gives 1 and "on".
        self.setState(self.state == 0 ? 1 : 0);
        say(self.state ? "SOUND EFFECTS: on" : "SOUND EFFECTS: off");
      }
      return true;
    };
    toggle_ = qp::radiobtn::newButton(screen, t);
    // A known start of 0, so that a single tap ends at state 1, as the test expects.
    toggle_->setState(0);
    toggle_->name = "demo_toggle";
    plat::Text::Style ls = cs;
    ls.boxWidth = 0;
    ls.align = plat::Align::Left;
    // With anchorX 0 the text starts at x 256 instead of being centred there. The y of 522 is the
    // toggle's 490 plus half its height of 64.
    st.newText(screen, "Sound effects", 256, 522, ls)->anchorX = 0;  // the toggle left the centre mode

    // Needed a second time because making the toggle put the mode back to centre.
    qp::uienv::setGlobalAnchorPoints("topleft");
    qp::ButtonUiOptions news;
    news.type = "jbr";
    news.text = "NEWS";
    news.x = 150;
    news.y = 590;
    // The ticker starts on the first line; the test expects the second by the shot
    // 05_ticker_rolled.png.
    news.lineswaptext =
        std::vector<std::string>{"Five new puzzles!", "A streak of three days", "Try the helpers"};
    news.lineswapvariables = qp::LineSwapVariables{1200, 1500, 400, 30, std::nullopt};
    news_ = qp::button_ui::newButton(screen, news);
    news_->name = "demo_news";

    qp::ButtonOptions em;
    em.baseName = "gfx/btn/btn_lg";
    em.defaultW = 512;
    em.defaultH = 80;
    em.text = "EMBOSSED LABEL";
    em.size = 36;
    em.offsety = 18;
    em.emboss = true;
    em.x = 128;
    em.y = 840;
    qp::ui::newButton(screen, em)->name = "demo_emboss";
    // Leaves the mode as the fixture's start-up had it.
    qp::uienv::setGlobalAnchorPoints("center");
  }

  void say(const std::string& s) { caption_->setText(s); }

  // Samples the pixel at the middle of an object's stage bounds. The scale of 0.75 belongs to the
  // 576 by 768 renderer in the test, so the two must change together: a middle at (202, 522) reads
  // pixel (151, 391). It reads the last drawn picture, so draw() must come first.
  static unsigned at(plat::headless::OffscreenRenderer& r, plat::DisplayObject* o) {
    const plat::Bounds b = o->stageBounds();
    const float s = 576.f / 768.f;  // window pixels per content unit
    return r.pixel(int((b.xMin + b.xMax) / 2 * s), int((b.yMin + b.yMax) / 2 * s));
  }

  int coins_ = 35;
  qp::StatusBar* bar_ = nullptr;
  qp::Button* continue_ = nullptr;
  qp::Radiobtn* toggle_ = nullptr;
  qp::ButtonUi* news_ = nullptr;
  plat::Text* caption_ = nullptr;
};

TEST_F(UiControlsDemo, TheScriptTapsThroughEveryControl) {
  build();
  const char* keep = std::getenv("QP_UI_DEMO_OUT");
  qptest::TempDir tmp;
  // An unset or empty variable falls back to the temporary folder; the null check must come first,
  // as a string can't be built from null.
  const std::string out = keep && *keep ? std::string(keep) : tmp.path();
  std::string error;
  auto script =
      plat::script::load(std::string(QP_SOURCE_DIR) + "/tests/ui/scripts/controls_demo.txt", &error);
  ASSERT_TRUE(script) << error;

  plat::headless::OffscreenRenderer renderer(f.plat(), 576, 768);
  ASSERT_TRUE(renderer.ok());
  std::map<std::string, unsigned> togglePx, continuePx;
  std::map<std::string, std::string> captions, levels, coins, tickerLines;
  plat::script::Hooks hooks;
  // Runs at each shot of the script. Drawing comes first so the sampled pixels show the present
  // state, and the values are kept by shot name because later steps change the same controls.
  hooks.shot = [&](const std::string& name) {
    renderer.draw();
    togglePx[name] = at(renderer, toggle_);
    continuePx[name] = at(renderer, continue_);
    captions[name] = caption_->text();
    coins[name] = bar_->coinText->text();
    levels[name] = bar_->levelText->text();
    tickerLines[name] = news_->textSwapper->shownLine()->text();
    return renderer.savePng(out + "/" + name);
  };
  plat::script::Runner runner(f.plat(), std::move(*script), hooks);
  // Each turn lets the script act and then advances one frame. The limit of 2000 ends a script
  // that never finishes, and the check on finished() then fails the test.
  for (int i = 0; i < 2000 && !runner.finished(); ++i) {
    runner.poll();
    f.frames(1);
  }
  // Checked before finished() so that a failed script reports its own error.
  ASSERT_NE(runner.state(), plat::script::Runner::State::Failed) << runner.error();
  ASSERT_TRUE(runner.finished());

  for (const char* shot :
       {"01_built.png", "02_toggle_on.png", "03_coins_added.png", "04_continue_inactive.png",
        "05_ticker_rolled.png", "06_back.png", "07_skipped.png"}) {
    EXPECT_TRUE(plat::io::exists(out + "/" + shot)) << shot;
  }
  EXPECT_EQ(levels["01_built.png"], "3");
  EXPECT_EQ(coins["01_built.png"], "35");
  EXPECT_NE(togglePx["01_built.png"], togglePx["02_toggle_on.png"]);  // the check mark shows
  EXPECT_EQ(toggle_->state, 1);
  EXPECT_EQ(coins["03_coins_added.png"], "40");
  EXPECT_NE(continuePx["03_coins_added.png"], continuePx["04_continue_inactive.png"]);  // greyed
  EXPECT_EQ(coins["05_ticker_rolled.png"], "40");  // the inactive button added nothing
  EXPECT_EQ(tickerLines["01_built.png"], "Five new puzzles!");
  EXPECT_EQ(tickerLines["05_ticker_rolled.png"], "A streak of three days");
  EXPECT_EQ(captions["06_back.png"], "BACK: the screen would close");
  EXPECT_EQ(captions["07_skipped.png"], "SKIPPED PUZZLE 3 chosen");

  // A press held down shows the down looks.
  const plat::Bounds s = f.plat().stage.root().find("demo_skipped")->stageBounds();
  // The press is held while the picture is drawn; the touch is cancelled afterwards.
  touch(plat::TouchPhase::Began, (s.xMin + s.xMax) / 2, (s.yMin + s.yMax) / 2);
  renderer.draw();
  EXPECT_TRUE(renderer.savePng(out + "/08_skipped_pressed.png"));
  touch(plat::TouchPhase::Cancelled, 0, 0);
}

}  // namespace
