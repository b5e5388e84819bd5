/*
 * Draws a stage without a window: SDL's software renderer paints into a surface in memory, which
 * can then be read pixel by pixel or saved as a PNG. The constructor builds surface, renderer and
 * tree renderer in that order and stops at the first failure. The drawing and saving calls check
 * ok() first and do nothing when that failed. Saving and reading see what the last draw left in
 * the surface, so draw() comes before them.
 */
#include "platform/headless/headless.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"
#include "platform/sdl/png_write.h"
#include "platform/sdl/tree_renderer.h"
#include "platform/sdl/ttf_backend.h"
#include "platform/system/log.h"

namespace plat::headless {

namespace {
// printf-style line into the one log.
[[gnu::format(printf, 1, 2)]] void logf(const char* fmt, ...) {
  // Longer messages are cut to 511 characters plus the terminator.
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  plat::log::write(buf);
}
}  // namespace

std::unique_ptr<DisplayBackend> makeBackend(const std::string& resourcesDir) {
  // SDL_ttf and SDL_image need no SDL subsystem: no SDL_Init, no window.
  auto b = std::make_unique<sdl::TtfBackend>(resourcesDir);
  if (!b->ok()) return nullptr;
  return b;
}

// Owns the surface and the renderer that paints into it, so they are released in reverse order of
// creation. ownFonts is set only when the stage's backend has no fonts to share; as a member it is
// destroyed after the destructor's body, and so outlives the tree renderer that was given it.
struct OffscreenRenderer::Impl {
  Platform& p;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<sdl::TtfBackend> ownFonts;
  std::unique_ptr<sdl::TreeRenderer> tree;
  explicit Impl(Platform& pl) : p(pl) {}
  ~Impl() {
    tree.reset();  // its textures go before the renderer
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

OffscreenRenderer::OffscreenRenderer(Platform& p, int width, int height) : impl_(std::make_unique<Impl>(p)) {
  // Without a usable size everything stays null and ok() is false.
  if (width <= 0 || height <= 0) return;
  // 32 bits with alpha, in the layout SDL's blitters and SDL_ttf use natively.
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!impl_->surface) {
    logf("headless: cannot make a %dx%d surface: %s", width, height, SDL_GetError());
    return;
  }
  sdl::TreeRenderer::applyHints();
  impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  if (!impl_->renderer) {
    logf("headless: cannot make a software renderer: %s", SDL_GetError());
    return;
  }
  // Measure and draw with the same fonts as the stage when it has them.
  auto* fonts = dynamic_cast<sdl::TtfBackend*>(&p.stage.backend());
  if (!fonts) {
    impl_->ownFonts = std::make_unique<sdl::TtfBackend>(p.folders.resources());
    fonts = impl_->ownFonts.get();
  }
  impl_->tree = std::make_unique<sdl::TreeRenderer>(impl_->renderer, *fonts);
  impl_->tree->setSoftwareTarget(impl_->surface);
}

OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::ok() const {
  // The tree renderer is made last, so having it means the surface and the renderer exist too.
  return impl_->tree != nullptr;
}

// Lets a caller keep one renderer over many frames and rebuild it only when the window size
// changes. False when no surface could be made.
bool OffscreenRenderer::matches(int width, int height) const {
  return impl_->surface && impl_->surface->w == width && impl_->surface->h == height;
}

void OffscreenRenderer::draw() {
  if (!ok()) return;
  impl_->tree->draw(impl_->p.stage);
  SDL_RenderPresent(impl_->renderer);  // runs the queued commands into the surface
}

void OffscreenRenderer::drawEmpty() {
  if (!ok()) return;
  const Color& bg = impl_->p.stage.background;
  // Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.2 gives 255.
  auto c8 = [](float v) { return Uint8(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.f + 0.5f); };
  SDL_SetRenderDrawColor(impl_->renderer, c8(bg.r), c8(bg.g), c8(bg.b), c8(bg.a));
  SDL_RenderClear(impl_->renderer);
  SDL_RenderPresent(impl_->renderer);
}

bool OffscreenRenderer::savePng(const std::string& path) {
  if (!ok()) return false;
  if (!sdl::writePng(impl_->surface, path)) {
    logf("headless: cannot write %s: %s", path.c_str(), SDL_GetError());
    return false;
  }
  return true;
}

unsigned OffscreenRenderer::pixel(int x, int y) const {
  SDL_Surface* s = impl_->surface;
  // The 0 returned here is also the value of a fully transparent black pixel, so it does not prove
  // that the point was outside.
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  // Rows are pitch bytes apart, which may be more than 4 * w, so the row offset must not be worked
  // out from the width.
  const Uint32 raw =
      *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(raw, s->format, &r, &g, &b, &a);
  // Opaque (255, 128, 0) gives 0xFF8000FF. The bytes are widened to unsigned first, as a shift by
  // 24 could overflow a signed int.
  return (unsigned(r) << 24) | (unsigned(g) << 16) | (unsigned(b) << 8) | unsigned(a);
}

sdl::TreeRenderer* OffscreenRenderer::treeRenderer() {
  // Still owned by this object: the pointer is good only as long as the OffscreenRenderer lives.
  return impl_->tree.get();
}

bool renderToPng(Platform& p, const std::string& path) {
  // Surface, renderer and caches are built for this one picture and dropped again; for a series of
  // shots, keep one OffscreenRenderer.
  OffscreenRenderer r(p, p.device.windowW, p.device.windowH);
  if (!r.ok()) return false;
  r.draw();
  return r.savePng(path);
}

}  // namespace plat::headless
