// Rewrites PNG files in place with their pixels stored, not compressed (and without the alpha
// channel when every pixel is opaque): ten times the bytes, a quarter of the decoding time. For
// the splash images, which are decoded while the player waits for the first frame.
//
//   pngstore FILE.png...
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void be32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  be32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  be32(out, static_cast<std::uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(out.size() - at))));
}

bool rewrite(const std::string& path) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  const int w = s->w, h = s->h;
  bool opaque = true;
  for (int y = 0; y < h && opaque; ++y) {
    const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < w; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  const int channels = opaque ? 3 : 4;
  // Filter "none" on every row: the decoder copies rows as they are.
  std::vector<unsigned char> rows;
  rows.reserve(static_cast<std::size_t>(w * channels + 1) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
    rows.push_back(0);
    for (int x = 0; x < w; ++x) rows.insert(rows.end(), row + x * 4, row + x * 4 + channels);
  }
  SDL_FreeSurface(s);
  uLongf zn = compressBound(static_cast<uLong>(rows.size()));
  std::vector<unsigned char> z(zn);
  if (compress2(z.data(), &zn, rows.data(), static_cast<uLong>(rows.size()), Z_NO_COMPRESSION) != Z_OK)
    return false;
  z.resize(zn);
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> header;
  be32(header, static_cast<std::uint32_t>(w));
  be32(header, static_cast<std::uint32_t>(h));
  header.insert(header.end(), {8, static_cast<unsigned char>(opaque ? 2 : 6), 0, 0, 0});
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (std::fclose(f) != 0 || !written) return false;
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int failed = 0;
  for (int i = 1; i < argc; ++i)
    if (!rewrite(argv[i])) {
      std::fprintf(stderr, "pngstore: cannot rewrite %s: %s\n", argv[i], SDL_GetError());
      ++failed;
    }
  return failed ? 1 : 0;
}
