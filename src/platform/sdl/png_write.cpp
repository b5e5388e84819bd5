/*
 * Checks the surface, opens the file and feeds it to libpng row by row, converting the pixels on
 * the way. writePng owns the file handle and the row buffer and lends both to encode. A failure at
 * any step after opening removes the partial file.
 */
#include "platform/sdl/png_write.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace plat::sdl {

namespace {

// libpng reports errors by longjmp: everything with a destructor lives in the caller.
bool encode(std::FILE* f, const SDL_Surface* s, bool opaque, std::vector<png_byte>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call returns here with a nonzero value, so the jump point is set
  // before the first call that writes.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, png_uint_32(s->w), png_uint_32(s->h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < s->h; ++y) {
    const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const Uint32 p = src[x];
      png_byte* d = &row[size_t(x) * 4];
      // PNG wants the bytes in R, G, B, A order: 0x80FF2010 is stored as FF 20 10 80.
      d[0] = png_byte(p >> 16);
      d[1] = png_byte(p >> 8);
      d[2] = png_byte(p);
      d[3] = opaque ? 255 : png_byte(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const SDL_Surface* s, const std::string& path, bool opaque) {
  if (!s || s->format->BytesPerPixel != 4 || s->w <= 0 || s->h <= 0) {
    SDL_SetError("writePng: not a 32-bit picture");
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    SDL_SetError("cannot open %s for writing", path.c_str());
    return false;
  }
  std::vector<png_byte> row(size_t(s->w) * 4);
  // The top byte of an RGB888 pixel is not alpha, so such a surface is written as opaque whatever
  // the caller asked.
  bool ok = encode(f, s, opaque || s->format->format == SDL_PIXELFORMAT_RGB888, row);
  // fclose comes first in the expression so the file is closed even after a failed encode, and a
  // failure of its last flush counts as well.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::remove(path.c_str());
    SDL_SetError("cannot write %s", path.c_str());
  }
  return ok;
}

}  // namespace plat::sdl
