/*
 * Builds one scene whose objects drive each other through timers, tweens and touch callbacks.
 * start registers a factory under the scene's name and then enters it; create lays the objects
 * out, loads two sounds and hangs up the key and shake listeners. The button, key, shake and alert
 * callbacks report by writing to one status line, while the glow and the star run in loops in
 * which each tween's completion starts the next. Callbacks can run after an object or the scene
 * has gone, so they test a handle or a watch before touching it.
 */
#pragma once
// A stand-in first scene until the game's own start-up exists: the dark-red stage with a
// background, a logo with its glow, a tweened star, a wrapped text and buttons, one of which
// opens a two-button alert. It shows that drawing, tweens, touch, keys, shake, alerts and sound
// work end to end in the window and headless.
//
// Header-only because the program target builds src/main.cpp alone.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/runtime/tween.h"
#include "platform/scenes/scenes.h"
#include "platform/script/session.h"

namespace qp::demo {

inline constexpr const char* kSceneName = "demo";
// Sets both the image files loaded and the number of timer ticks. The file name puts "000" before
// the number, so this scheme holds for single digits: 10 would give "00010".
inline constexpr int kLogoFrames = 6;

// Keeps the star and the status line as handles, because later callbacks look them up again. The
// other objects are reached through handles captured by their own callbacks.
class DemoScene : public plat::Scene {
 public:
  explicit DemoScene(plat::AppContext& ctx) : ctx_(ctx) {}

  // Objects go in from back to front: the background first, then the glow, the logo and the rest
  // over them.
  void create(plat::Group& view) override {
    auto& st = *view.stage();
    // Laid out on the visible width: a tall (notched) window shows less than the design canvas.
    visibleW_ = st.canvas().actualW();
    const float cx = visibleW_ / 2;
    click_ = ctx_.audio.loadSound(ctx_.platform.folders.resPath("zz_click_wav.wav"));
    chime_ = ctx_.audio.loadSound(ctx_.platform.folders.resPath("zz_success1_wav.wav"));

    auto* bg = st.newImage(&view, "gfx/bkg/landing_bkg.jpg", plat::Canvas::kWidth, plat::Canvas::kHeight);
    bg->name = "demo_background";
    bg->x = cx;
    bg->y = plat::Canvas::kHeight / 2;

    auto* glow = st.newImage(&view, "gfx/opening/opening_redglow.png", 600, 600);
    glow->name = "demo_glow";
    glow->x = cx;
    glow->y = 270;
    pulse(glow, true);

    // The logo's frames one after another, then it stays on the last.
    auto* logo = st.newGroup(&view);
    logo->name = "demo_logo";
    logo->x = cx;
    logo->y = 300;
    for (int i = 1; i <= kLogoFrames; ++i) {
      auto* frame =
          st.newImage(logo, "gfx/opening/opening_owl_anim_000" + std::to_string(i) + ".png", 460, 460);
      frame->isVisible = i == 1;
    }
    // The timer tests this handle on each tick, so a logo that has gone ends the work quietly. The
    // frames are the group's only children, so child index n is frame n + 1.
    plat::Ref<plat::Group> logoRef(logo);
    st.runtime().every(
        130,
        // The count lives outside the callback: the runtime may call a copy of it.
        [logoRef, shown = std::make_shared<int>(1)] {
          auto* g = logoRef.get();
          if (!g || *shown >= g->numChildren()) return;
          g->child(*shown - 1)->isVisible = false;
          g->child(*shown)->isVisible = true;
          ++*shown;
        },
        logo->watch(), kLogoFrames - 1);
    // These are the starting values, since the tween runs from them: the logo grows from half size
    // to the scale it has now.
    plat::TweenParams grow;
    grow.time = 700;
    grow.easing = plat::Easing::OutExpo;
    grow.xScale = grow.yScale = 0.5;
    st.runtime().tweens().from(logo, grow);

    auto* plate = st.newImage(&view, "gfx/misc/landing_tobrin_name.png");
    plate->name = "demo_nameplate";
    plate->x = cx;
    plate->y = 562;

    star_ = st.newImage(&view, "gfx/misc/large_star_icon.png", 72, 72);
    star_->name = "demo_star";
    star_->x = 110;
    star_->y = 66;
    // swing reads star_ and visibleW_, so both are set before this first call.
    swing(true);

    plat::Text::Style ts;
    // On a visible width of 576 the text is 25 points in a box 516 wide; from 660 up the box stays
    // at 600.
    ts.size = visibleW_ < 600 ? 25 : 30;
    ts.color = plat::Color::rgb255(255, 236, 214);
    ts.boxWidth = std::min(600.f, visibleW_ - 60);
    ts.align = plat::Align::Center;
    auto* text = st.newText(&view,
                            "Tap letter tiles to spell the two words that fit the clue. "
                            "Escape is the back key; S shakes the device.",
                            cx, 655, ts);
    text->name = "demo_text";

    plat::Text::Style ss = ts;
    ss.size = 26;
    ss.boxWidth = 0;
    ss.color = plat::Color::rgb255(255, 200, 120);
    status_ = st.newText(&view, "Welcome!", cx, 745, ss);
    status_->name = "demo_status";

    button(view, "demo_play", "gfx/btn/play_btn", 273, 140, cx, 845, [this] { askToPlay(); });
    // The height keeps the 243 to 93 shape. At a visible width of 500 the buttons are 210 wide
    // with centres 129 from the middle, which leaves 48 between them and 16 at each side.
    const float smallW = std::min(243.f, visibleW_ / 2 - 40), smallH = smallW * 93 / 243;
    const float apart = std::min(174.f, visibleW_ / 4 + 4);
    button(view, "demo_settings", "gfx/btn/settings_btn", smallW, smallH, cx - apart, 972, [this] {
      soundOn_ = !soundOn_;
      ctx_.audio.setVolume(soundOn_ ? 1.f : 0.f);
      setStatus(soundOn_ ? "Sound on" : "Sound off");
    });
    button(view, "demo_continue", "gfx/btn/continue_btn", smallW, smallH, cx + apart, 972, [this] {
      ctx_.audio.play(chime_);
      setStatus("Onwards!");
    });

    ctx_.platform.input.addKeyListener(
        [this](const plat::KeyEvent& e) {
          // Reacts to the release of the back key; other keys and the press itself return false,
          // unhandled.
          if (e.keyName != "back" || e.phase != "up") return false;
          setStatus("Back key");
          return true;
        },
        watch());
    ctx_.platform.input.addShakeListener(
        [this] {
          setStatus("Shaken!");
          auto* s = star_.get();
          if (!s) return;
          plat::TweenParams spin;
          spin.time = 400;
          // The turn is added to the present angle, so a star at 90 degrees spins to 450 and ends
          // looking as it began.
          spin.rotation = s->rotation + 360;
          ctx_.platform.runtime.tweens().to(s, spin);
        },
        watch());
  }

 private:
  void setStatus(const std::string& s) {
    if (auto* t = status_.get()) t->setText(s);
  }

  void askToPlay() {
    ctx_.alerts.show(
        "Quillop Plus", "Start a new puzzle now?", {"Not now", "Play"},
        [this](const plat::AlertEvent& e) {
          // A dismissal is told apart by its action before the index is read. The index counts
          // from 1 in the order of the labels, so 2 is "Play".
          if (e.action == "cancelled")
            setStatus("Alert dismissed");
          else
            setStatus(e.index == 2 ? "You chose: Play" : "You chose: Not now");
        },
        watch());
  }

  // The glow breathes; each half restarts the other from its onComplete.
  void pulse(plat::Image* glow, bool down) {
    // The callback runs 1400 ms later, so it holds a handle and not the raw pointer. A full
    // breath, down to 0.55 and back to 1, takes 2800 ms.
    plat::Ref<plat::Image> ref(glow);
    plat::TweenParams tp;
    tp.time = 1400;
    tp.easing = plat::Easing::InOutQuad;
    tp.alpha = down ? 0.55 : 1.0;
    tp.onComplete = [this, alive = watch(), ref, down] {
      if (!alive.alive()) return;
      if (auto* g = ref.get()) pulse(g, !down);
    };
    ctx_.platform.runtime.tweens().to(glow, tp);
  }

  void swing(bool right) {
    auto* s = star_.get();
    if (!s) return;
    plat::TweenParams tp;
    tp.time = 2200;
    tp.easing = plat::Easing::InOutQuad;
    tp.x = right ? visibleW_ - 110.0 : 110.0;
    // The target is relative to the angle at the start of each swing: half a turn on the way
    // right, half a turn back on the way left.
    tp.rotation = s->rotation + (right ? 180 : -180);
    // The watch is tested before any member is used, because the lambda holds a bare this. A dead
    // scene ends the loop here.
    tp.onComplete = [this, alive = watch(), right] {
      if (alive.alive()) swing(!right);
    };
    ctx_.platform.runtime.tweens().to(s, tp);
  }

  // A two-state image button: "_down" while pressed, the action when released over it.
  template <class F>
  void button(plat::Group& view, const std::string& name, const std::string& base, float w, float h, float x,
              float y, F action) {
    auto& st = *view.stage();
    auto* g = st.newGroup(&view);
    g->name = name;
    g->x = x;
    g->y = y;
    auto* up = st.newImage(g, base + "_up.png", w, h);
    auto* down = st.newImage(g, base + "_down.png", w, h);
    down->isVisible = false;
    plat::Ref<plat::Image> upRef(up), downRef(down);
    plat::Ref<plat::Group> self(g);
    // Returns true on every path, so a touch on the button goes no further, even when the scene or
    // the group has gone.
    g->onTouch = [this, alive = watch(), upRef, downRef, self, action](const plat::TouchEvent& e) {
      if (!alive.alive()) return true;
      auto press = [&](bool on) {
        if (auto* u = upRef.get()) u->isVisible = !on;
        if (auto* d = downRef.get()) d->isVisible = on;
      };
      auto* me = self.get();
      if (!me) return true;
      switch (e.phase) {
        case plat::TouchPhase::Began:
          press(true);
          // The focus keeps the later phases of this touch coming here when the finger slides off,
          // which the Moved and Ended cases rely on.
          ctx_.platform.input.setFocus(me);
          break;
        case plat::TouchPhase::Moved:
          press(me->stageBounds().contains(e.x, e.y));
          break;
        case plat::TouchPhase::Ended:
          // The picture is reset first, then the position is tested again: a finger that slid off
          // before lifting runs no action.
          press(false);
          if (me->stageBounds().contains(e.x, e.y)) {
            ctx_.audio.play(click_);
            action();
          }
          break;
        case plat::TouchPhase::Cancelled:
          press(false);
          break;
      }
      return true;
    };
  }

  plat::AppContext& ctx_;
  plat::Ref<plat::Image> star_;
  plat::Ref<plat::Text> status_;
  plat::SoundHandle click_ = 0, chime_ = 0;
  bool soundOn_ = true;
  // create replaces this with the width actually shown.
  float visibleW_ = plat::Canvas::kWidth;
};

// Registers the scene, sets the stage colour and enters it.
inline bool start(plat::AppContext& ctx) {
  auto& p = ctx.platform;
  p.stage.background = plat::Color::rgb255(47, 0, 0);
  // The factory keeps a reference to ctx, so ctx must outlive the scene registry's use of it.
  // Registration comes first because gotoScene finds the scene by this name.
  p.scenes.registerScene(kSceneName, [&ctx] { return std::make_unique<DemoScene>(ctx); });
  return p.scenes.gotoScene(kSceneName, "crossfade");
}

}  // namespace qp::demo
