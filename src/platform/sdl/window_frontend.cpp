#include "platform/sdl/window_frontend.h"

#include <SDL.h>

#include <memory>

#include "platform/display/stage.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/ttf_backend.h"
#include "platform/sdl/window_target.h"
#include "platform/system/log.h"

namespace plat::sdl {

void windowToContent(const Canvas& canvas, float px, float py, int windowW, int windowH, int outputW,
                     int outputH, float& cx, float& cy) {
  const float sx = windowW > 0 ? float(outputW) / float(windowW) : 1.f;
  const float sy = windowH > 0 ? float(outputH) / float(windowH) : 1.f;
  canvas.forOutput(outputW, outputH).toContent(px * sx, py * sy, cx, cy);
}

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
// Behind by more than this (a stall, a dragged window): start pacing afresh instead of hurrying.
constexpr double kMaxLagMs = 250;

class WindowLoop {
 public:
  WindowLoop(WindowTarget& t, Session& s, TtfBackend& fonts)
      : t_(t), s_(s), p_(s.platform()), fonts_(fonts) {}

  int run() {
    // SDL turns text input on with the video; it is on only while a text field has the focus.
    SDL_StopTextInput();
    syncWindowSize();
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 t0 = SDL_GetPerformanceCounter();
    auto wallMs = [&] { return double(SDL_GetPerformanceCounter() - t0) * 1000.0 / double(freq); };
    double nextDue = 0;
    for (;;) {
      pollEvents();
      if (p_.input.closeRequested()) break;
      auto* runner = s_.runner();
      if (runner) {
        runner->poll();
        if (runner->state() == script::Runner::State::Failed) {
          log::write(runner->error());
          return kExitUsage;
        }
        if (runner->state() == script::Runner::State::Quit) break;
      }
      // A script's waits are virtual time, as headless, so a script runs the same in both and a
      // slow frame cannot make it miss its moment; a player's window runs on the wall clock.
      if (runner)
        p_.runtime.stepFrames(1);
      else
        p_.runtime.runFrameAt(wallMs());
      syncTextInput();
      draw();
      t_.present();
      // After the first present, not before it: the start stays quick and no board can be asked
      // for yet, so the fonts' first shaping is paid here instead of under the player's first tap.
      fonts_.warm();

      nextDue += kFrameMs;
      double now = wallMs();
      if (now - nextDue > kMaxLagMs) nextDue = now;
      // Whole milliseconds of sleep: a frame up to 1 ms early is harmless, spinning is not.
      while (nextDue - now >= 1) {
        SDL_Delay(Uint32(nextDue - now));
        now = wallMs();
      }
    }
    return kExitOk;
  }

  bool shot(const std::string& path) {
    draw();
    return t_.savePng(path);
  }

 private:
  void draw() { t_.draw(p_.stage); }

  // A resize keeps the layout made at start-up, scaled to fit.
  void syncWindowSize() {
    int ow = 0, oh = 0;
    if (t_.outputSize(ow, oh) && (ow != p_.device.windowW || oh != p_.device.windowH))
      p_.resizeWindow(ow, oh);
  }

  // Minimised or out of focus is a suspended app; each change is told once.
  void setSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    p_.input.systemEvent(suspended ? kSystemSuspend : kSystemResume);
  }

  void syncTextInput() {
    const bool want = p_.input.wantsTextInput();
    if (want != textOn_) {
      textOn_ = want;
      if (want)
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
    }
  }

  void toContent(int x, int y, float& cx, float& cy) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(t_.window(), &ww, &wh);
    t_.outputSize(ow, oh);
    windowToContent(p_.stage.canvas(), float(x), float(y), ww, wh, ow, oh, cx, cy);
  }

  void pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          p_.input.requestClose();
          break;
        case SDL_WINDOWEVENT:
          onWindowEvent(e.window.event);
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          setSuspended(true);
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          setSuspended(false);
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && !down_) {
            down_ = true;
            toContent(e.button.x, e.button.y, lastX_, lastY_);
            p_.input.touch(TouchPhase::Began, lastX_, lastY_);
          }
          break;
        case SDL_MOUSEMOTION:
          if (down_) {
            toContent(e.motion.x, e.motion.y, lastX_, lastY_);
            p_.input.touch(TouchPhase::Moved, lastX_, lastY_);
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && down_) {
            down_ = false;
            toContent(e.button.x, e.button.y, lastX_, lastY_);
            p_.input.touch(TouchPhase::Ended, lastX_, lastY_);
          }
          break;
        case SDL_KEYDOWN:
          onKey(e.key);
          break;
        case SDL_TEXTINPUT:
          if (p_.input.wantsTextInput()) p_.input.textInput(e.text.text);
          break;
        default:
          break;
      }
    }
  }

  void onWindowEvent(Uint8 what) {
    switch (what) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        syncWindowSize();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (down_) {
          down_ = false;
          p_.input.touch(TouchPhase::Cancelled, lastX_, lastY_);
        }
        setSuspended(true);
        break;
      // Not hidden and shown: making the renderer hides and shows the window at start-up, and a
      // minimise or a restore comes with its own event.
      case SDL_WINDOWEVENT_MINIMIZED:
        setSuspended(true);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_RESTORED:
        setSuspended(false);
        break;
      case SDL_WINDOWEVENT_CLOSE:
        p_.input.requestClose();
        break;
      default:
        break;
    }
  }

  void onKey(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
      if (!k.repeat) p_.input.key("back", "up");
      return;
    }
    if (p_.input.wantsTextInput()) {
      // Letters arrive as text events; only the editing keys come from here.
      if (sym == SDLK_BACKSPACE) p_.input.editKey("backspace");
      if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && !k.repeat) p_.input.editKey("return");
      return;
    }
    const bool modifiers = (k.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
    if (sym == SDLK_s && !k.repeat && !modifiers) p_.input.shake();
  }

  WindowTarget& t_;
  Session& s_;
  Platform& p_;
  TtfBackend& fonts_;
  bool down_ = false;
  bool textOn_ = false;
  bool suspended_ = false;
  float lastX_ = 0, lastY_ = 0;
};

}  // namespace

int runWindow(const LaunchOptions& launch, const StartHook& start, RendererChoice renderer) {
  bool hasScript = false;
  auto script = loadLaunchScript(launch, &hasScript);
  if (!script) return kExitUsage;

  TtfBackend fonts(launch.config.folders.resources());
  if (!fonts.ok()) {
    log::write("window: no font can be opened");
    return kExitFailure;
  }
  WindowTarget target;
  if (!target.open(launch.config.device.windowW, launch.config.device.windowH, renderer, fonts, kWindowTitle))
    return kExitFailure;
  // The layout is made for the window as it opened (a window manager may not give the size asked
  // for; a high-DPI screen has more pixels).
  LaunchOptions opened = launch;
  int ow = 0, oh = 0;
  if (target.outputSize(ow, oh)) {
    opened.config.device.windowW = ow;
    opened.config.device.windowH = oh;
  }
  MixerAudio audio;
  Session session(opened, &fonts, audio);
  applyImageBudget(session.settings(), fonts.images());
  WindowLoop loop(target, session, fonts);
  if (!session.start(start)) return kExitFailure;
  if (hasScript)
    session.runScript(std::move(*script), [&loop](const std::string& path) { return loop.shot(path); });
  return loop.run();
}

}  // namespace plat::sdl
