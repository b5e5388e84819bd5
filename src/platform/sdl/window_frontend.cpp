#include "platform/sdl/window_frontend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "platform/display/stage.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/tree_renderer.h"
#include "platform/sdl/ttf_backend.h"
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

// SDL's video, window and renderer, released in the right order on every path out.
struct Video {
  bool inited = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Video() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (inited) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};

bool openVideo(Video& v, int w, int h) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::write(std::string("window: cannot start SDL video (") + SDL_GetError() + "); try --headless");
    return false;
  }
  v.inited = true;
  v.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!v.window) {
    log::write(std::string("window: cannot open a window (") + SDL_GetError() + "); try --headless");
    return false;
  }
  TreeRenderer::applyHints();
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  v.renderer = SDL_CreateRenderer(v.window, -1, SDL_RENDERER_ACCELERATED);
  if (!v.renderer) {
    log::write(std::string("window: no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    v.renderer = SDL_CreateRenderer(v.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!v.renderer) {
    log::write(std::string("window: cannot make a renderer (") + SDL_GetError() + ")");
    return false;
  }
  SDL_SetRenderDrawBlendMode(v.renderer, SDL_BLENDMODE_BLEND);
  return true;
}

// The frame now drawn in the back buffer, as a PNG.
bool saveBackBuffer(SDL_Renderer* r, const std::string& path) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
  if (ok) {
    // The back buffer carries no meaningful alpha: the picture is opaque.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[y * (s->pitch / 4) + x] |= 0xFF000000u;
    ok = IMG_SavePNG(s, path.c_str()) == 0;
  }
  SDL_FreeSurface(s);
  return ok;
}

class WindowLoop {
 public:
  WindowLoop(Video& v, Session& s, TreeRenderer& tree) : v_(v), s_(s), p_(s.platform()), tree_(tree) {}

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
      SDL_RenderPresent(v_.renderer);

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
    return saveBackBuffer(v_.renderer, path);
  }

 private:
  void draw() { tree_.draw(p_.stage); }

  // A resize keeps the layout made at start-up, scaled to fit.
  void syncWindowSize() {
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(v_.renderer, &ow, &oh) == 0 && ow > 0 && oh > 0 &&
        (ow != p_.device.windowW || oh != p_.device.windowH))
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
    SDL_GetWindowSize(v_.window, &ww, &wh);
    SDL_GetRendererOutputSize(v_.renderer, &ow, &oh);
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

  Video& v_;
  Session& s_;
  Platform& p_;
  TreeRenderer& tree_;
  bool down_ = false;
  bool textOn_ = false;
  bool suspended_ = false;
  float lastX_ = 0, lastY_ = 0;
};

}  // namespace

int runWindow(const LaunchOptions& launch, const StartHook& start) {
  bool hasScript = false;
  auto script = loadLaunchScript(launch, &hasScript);
  if (!script) return kExitUsage;

  Video video;
  if (!openVideo(video, launch.config.device.windowW, launch.config.device.windowH)) return kExitFailure;
  // The layout is made for the window as it opened (a window manager may not give the size asked
  // for; a high-DPI screen has more pixels).
  LaunchOptions opened = launch;
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(video.renderer, &ow, &oh) == 0 && ow > 0 && oh > 0) {
    opened.config.device.windowW = ow;
    opened.config.device.windowH = oh;
  }
  TtfBackend fonts(launch.config.folders.resources());
  if (!fonts.ok()) {
    log::write("window: no font can be opened");
    return kExitFailure;
  }
  auto tree = std::make_unique<TreeRenderer>(video.renderer, fonts);
  MixerAudio audio;
  Session session(opened, &fonts, audio);
  WindowLoop loop(video, session, *tree);
  if (!session.start(start)) return kExitFailure;
  if (hasScript)
    session.runScript(std::move(*script), [&loop](const std::string& path) { return loop.shot(path); });
  return loop.run();
}

}  // namespace plat::sdl
