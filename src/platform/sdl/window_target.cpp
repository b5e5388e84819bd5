#include "platform/sdl/window_target.h"

#include <SDL.h>
#include <malloc.h>

#include <cstring>

#include "platform/display/stage.h"
#include "platform/sdl/gpu_probe.h"
#include "platform/sdl/png_write.h"
#include "platform/sdl/tree_renderer.h"
#include "platform/sdl/ttf_backend.h"
#include "platform/system/log.h"

namespace plat::sdl {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
// Blocks from this size on are mapped on their own, and unmapped when freed.
constexpr int kMmapThreshold = 256 * 1024;

Uint8 to8(float v) {
  return Uint8(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.f + 0.5f);
}

// Layouts the direct rows write: 32 bits a pixel, blue in the low byte (the top byte unused or alpha).
bool directFormat(const SDL_Surface* s) {
  return s &&
         (s->format->format == SDL_PIXELFORMAT_ARGB8888 || s->format->format == SDL_PIXELFORMAT_RGB888) &&
         !SDL_MUSTLOCK(s);
}

}  // namespace

bool parseRendererChoice(const std::string& name, RendererChoice& out) {
  if (name == "auto")
    out = RendererChoice::Auto;
  else if (name == "software")
    out = RendererChoice::Software;
  else if (name == "accelerated")
    out = RendererChoice::Accelerated;
  else
    return false;
  return true;
}

const char* rendererChoiceName(RendererChoice c) {
  switch (c) {
    case RendererChoice::Software:
      return "software";
    case RendererChoice::Accelerated:
      return "accelerated";
    case RendererChoice::Auto:
      break;
  }
  return "auto";
}

bool isSoftwareRasteriser(const std::string& glRenderer) {
  for (const char* name :
       {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader", "lavapipe"})
    if (glRenderer.find(name) != std::string::npos) return true;
  return false;
}

WindowTarget::WindowTarget() = default;

WindowTarget::~WindowTarget() {
  closePath();
  if (window_) SDL_DestroyWindow(window_);
  if (inited_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowTarget::closePath() {
  tree_.reset();  // its textures go before the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  surface_ = nullptr;
  surfaceW_ = surfaceH_ = 0;
}

bool WindowTarget::open(int w, int h, RendererChoice choice, TtfBackend& fonts, const char* title) {
  fonts_ = &fonts;
  // Decoded pictures (a megabyte each) come and go with the image cache's budget. glibc raises its
  // mmap threshold to the size of each large block freed, after which such blocks come from the
  // heap and leave holes the process keeps; a fixed threshold keeps them mapped and handed back.
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  // The software path writes the window's own surface: SDL must not put a GL texture behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::write(std::string("window: cannot start SDL video (") + SDL_GetError() + "); try --headless");
    return false;
  }
  inited_ = true;
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    log::write(std::string("window: cannot open a window (") + SDL_GetError() + "); try --headless");
    return false;
  }
  TreeRenderer::applyHints();
  const bool tryGpu =
      choice == RendererChoice::Accelerated || (choice == RendererChoice::Auto && gpuMayBePresent());
  if (tryGpu && openAccelerated(choice == RendererChoice::Auto)) return true;
  if (choice == RendererChoice::Accelerated)
    log::write("window: no accelerated renderer; drawing in software");
  return openSoftware();
}

bool WindowTarget::openAccelerated(bool requireHardware) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) return false;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  bool hardware = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  std::string gl;
  if (hardware && info.name && std::strncmp(info.name, "opengl", 6) == 0) {
    // The renderer's context is current: ask GL what draws.
    using GetString = const unsigned char* (*)(unsigned);
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
      if (const unsigned char* s = get(kGlRenderer)) gl = reinterpret_cast<const char*>(s);
    hardware = !isSoftwareRasteriser(gl);
  }
  if (requireHardware && !hardware) {
    log::writef("window: the accelerated renderer (%s%s%s) runs on the CPU; drawing in software",
                info.name ? info.name : "?", gl.empty() ? "" : ", ", gl.c_str());
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  tree_ = std::make_unique<TreeRenderer>(renderer_, *fonts_);
  path_ = RendererChoice::Accelerated;
  return true;
}

bool WindowTarget::openSoftware() {
  path_ = RendererChoice::Software;
  if (!syncSurface()) {
    log::write(std::string("window: cannot draw into the window (") + SDL_GetError() + ")");
    return false;
  }
  return true;
}

bool WindowTarget::syncSurface() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return false;
  if (s == surface_ && s->w == surfaceW_ && s->h == surfaceH_ && tree_) return true;
  // A new surface (the first, or after a resize): the software renderer is made for one surface.
  // The decoded images stay in the fonts' cache; texts are rasterised again.
  closePath();
  renderer_ = SDL_CreateSoftwareRenderer(s);
  if (!renderer_) return false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  surface_ = s;
  surfaceW_ = s->w;
  surfaceH_ = s->h;
  tree_ = std::make_unique<TreeRenderer>(renderer_, *fonts_);
  if (directFormat(s)) tree_->setSoftwareTarget(s);
  return true;
}

bool WindowTarget::outputSize(int& w, int& h) const {
  if (path_ == RendererChoice::Software) {
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return w > 0 && h > 0;
  }
  return renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0;
}

void WindowTarget::draw(Stage& stage) {
  if (path_ == RendererChoice::Software && !syncSurface()) return;
  if (!tree_) return;
  tree_->draw(stage);
  if (path_ == RendererChoice::Software) SDL_RenderFlush(renderer_);  // what SDL queued, into the surface
}

void WindowTarget::drawEmpty(const Color& bg) {
  if (path_ == RendererChoice::Software && !syncSurface()) return;
  if (!renderer_) return;
  if (path_ == RendererChoice::Software) {
    SDL_FillRect(surface_, nullptr,
                 SDL_MapRGBA(surface_->format, to8(bg.r), to8(bg.g), to8(bg.b), to8(bg.a)));
    return;
  }
  SDL_SetRenderDrawColor(renderer_, to8(bg.r), to8(bg.g), to8(bg.b), to8(bg.a));
  SDL_RenderClear(renderer_);
}

void WindowTarget::present() {
  if (path_ == RendererChoice::Software) {
    if (surface_) SDL_UpdateWindowSurface(window_);
    return;
  }
  if (renderer_) SDL_RenderPresent(renderer_);
}

bool WindowTarget::savePng(const std::string& path) {
  if (!renderer_) return false;
  int w = 0, h = 0;
  if (path_ == RendererChoice::Software) {
    if (!surface_) return false;
    w = surface_->w;
    h = surface_->h;
  } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  bool ok =
      path_ == RendererChoice::Software
          ? SDL_ConvertPixels(w, h, surface_->format->format, surface_->pixels, surface_->pitch,
                              SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0
          : SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
  // The window carries no meaningful alpha: the picture is opaque.
  ok = ok && writePng(s, path, true);
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace plat::sdl
