// The display layer's capture (platform/display/capture.h), drawn by the tree renderer into a
// software surface of the object's size.
#include <SDL.h>

#include <cmath>
#include <memory>

#include "platform/display/capture.h"
#include "platform/platform.h"
#include "platform/sdl/png_write.h"
#include "platform/sdl/tree_renderer.h"
#include "platform/sdl/ttf_backend.h"
#include "platform/system/log.h"

namespace plat {

// False covers an empty box, a side above 16384 pixels, and a surface, renderer or file that could
// not be made.
bool captureToPng(Platform& p, const DisplayObject& obj, const std::string& path) {
  const float s = p.stage.canvas().scale();
  const Bounds b = obj.stageBounds();
  // Both edges round outwards so a partly covered pixel is kept: at scale 2 a box from 10.3 to
  // 20.1 gives x0 = 20, x1 = 41 and a width of 21.
  const int x0 = int(std::floor(b.xMin * s)), y0 = int(std::floor(b.yMin * s));
  const int x1 = int(std::ceil(b.xMax * s)), y1 = int(std::ceil(b.yMax * s));
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return false;
  bool ok = false;
  if (SDL_Renderer* ren = SDL_CreateSoftwareRenderer(surf)) {
    std::unique_ptr<sdl::TtfBackend> own;
    auto* fonts = dynamic_cast<sdl::TtfBackend*>(&p.stage.backend());
    if (!fonts) {
      own = std::make_unique<sdl::TtfBackend>(p.folders.resources());
      fonts = own.get();
    }
    {
      // The tree's destructor frees textures made for ren, so this scope has to close before
      // SDL_DestroyRenderer. The fonts it borrows outlive it too.
      sdl::TreeRenderer tree(ren, *fonts);
      tree.setSoftwareTarget(surf);
      Affine parent;
      if (obj.parent()) parent = obj.parent()->stageTransform();
      // Moves the box's corner to pixel (0, 0). drawSubtree applies the object's own transform, so
      // just the ancestors' is passed along.
      const Affine toPixels{s, 0, 0, s, -float(x0), -float(y0)};
      tree.drawSubtree(obj, toPixels * parent);
      SDL_RenderPresent(ren);
    }
    SDL_DestroyRenderer(ren);
    ok = sdl::writePng(surf, path);
    if (!ok) log::writef("headless: cannot write %s: %s", path.c_str(), SDL_GetError());
  }
  SDL_FreeSurface(surf);
  return ok;
}

}  // namespace plat
