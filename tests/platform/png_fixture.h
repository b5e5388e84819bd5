#pragma once
// Test pictures written from a pixel function (the benchmarks use them too).
#include <SDL.h>
#include <SDL_image.h>

#include <functional>
#include <string>

namespace qptest {

// Writes a PNG whose pixels come from fn(x, y) as 0xAARRGGBB.
inline bool writePng(const std::string& path, int w, int h, const std::function<Uint32(int, int)>& fn) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = fn(x, y);
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace qptest
