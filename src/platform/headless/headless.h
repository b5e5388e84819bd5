#pragma once
// The headless front end: no window. Measures text with the real fonts and, when pixels are
// wanted, draws the display tree with SDL's software renderer into a surface.
#include <memory>
#include <string>

#include "platform/display/backend.h"

namespace plat {
class Platform;
namespace sdl {
class TreeRenderer;
}
namespace headless {

// A text/image measuring backend over SDL_ttf and SDL_image, with the font table of the
// resources folder (fonts.json). Null when the fonts cannot be opened.
std::unique_ptr<DisplayBackend> makeBackend(const std::string& resourcesDir);

// Draws frames of a platform's stage into an offscreen surface of the window's size.
class OffscreenRenderer {
 public:
  OffscreenRenderer(Platform& p, int width, int height);
  ~OffscreenRenderer();
  bool ok() const;
  // Whether it draws at this size.
  bool matches(int width, int height) const;
  // Clears and draws the whole stage once.
  void draw();
  // Clears and presents only (the floor a frame costs).
  void drawEmpty();
  bool savePng(const std::string& path);
  // The pixel at (x, y) of the last frame as 0xRRGGBBAA; 0 when out of range.
  unsigned pixel(int x, int y) const;
  // The renderer behind it (its caches and counters), null when !ok().
  sdl::TreeRenderer* treeRenderer();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One-shot: draw the stage at the platform's window size and write a PNG.
bool renderToPng(Platform& p, const std::string& path);

}  // namespace headless
}  // namespace plat
