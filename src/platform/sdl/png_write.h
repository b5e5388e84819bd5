#pragma once
// Pictures written as PNG quickly: the fastest deflate level. A shot or a capture is written once
// and read by a test or a person, so a file a little larger beats a write several times slower
// (SDL_image's default level spent nine tenths of a headless shot compressing).
#include <string>

struct SDL_Surface;

namespace plat::sdl {

// Writes a 32-bit ARGB surface (SDL_PIXELFORMAT_ARGB8888, or RGB888 with opaque set) as RGBA; opaque
// writes every alpha as 255. False (with SDL's error set) when the file cannot be written.
bool writePng(const SDL_Surface* s, const std::string& path, bool opaque = false);

}  // namespace plat::sdl
