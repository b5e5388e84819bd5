/*
 * Loads greyscale masks from image files and samples their coverage. loadMaskFile() looks for a
 * live mask in a table of weak pointers and otherwise calls decode(), which fills the bitmap
 * through MaskBitmap::make(), and that in turn builds the row runs. The table never keeps a mask
 * alive; its users do.
 */
#include "platform/display/mask.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace plat {

float MaskBitmap::sample(float u, float v) const {
  // Written as a negated test so that NaN coordinates also give 0.
  if (!(u >= 0 && v >= 0 && u < float(w) && v < float(h))) return 0;
  // Between pixel centres, and the edge pixels' own value out to the image's edge.
  const float fx = std::clamp(u - 0.5f, 0.f, float(w - 1)), fy = std::clamp(v - 0.5f, 0.f, float(h - 1));
  const int x0 = int(fx), y0 = int(fy), x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  // With two texels 0 and 255 in a row, u = 1 gives fx = 0.5 and a coverage of 127.5.
  const float ax = fx - float(x0), ay = fy - float(y0);
  const float top = float(texel(x0, y0)) * (1 - ax) + float(texel(x1, y0)) * ax;
  const float bot = float(texel(x0, y1)) * (1 - ax) + float(texel(x1, y1)) * ax;
  return top * (1 - ay) + bot * ay;
}

// Must be run again after cov changes. The row 0 255 255 128 255 0 gives ink [1, 5) and full [1,
// 3); on a tie the first run wins.
void MaskBitmap::indexRuns() {
  runs.assign(size_t(h), Runs{});
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = cov.data() + size_t(y) * size_t(w);
    Runs& r = runs[size_t(y)];
    int k0 = 0, k1 = w;
    while (k0 < k1 && !row[k0]) ++k0;
    while (k1 > k0 && !row[k1 - 1]) --k1;
    r.ink0 = k0;
    r.ink1 = k1;
    for (int x = k0; x < k1;) {
      if (row[x] != 255) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < k1 && row[x] == 255) ++x;
      if (x - start > r.full1 - r.full0) {
        r.full0 = start;
        r.full1 = x;
      }
    }
  }
}

namespace {

std::shared_ptr<MaskBitmap> decode(const std::string& path, MaskChannel ch, std::string* err) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) {
    if (err) *err = IMG_GetError();
    return nullptr;
  }
  // One known pixel layout lets the shifts below pick out the channels.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    if (err) *err = SDL_GetError();
    return nullptr;
  }
  auto m = MaskBitmap::make(s->w, s->h, [&](int x, int y) {
    const Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
    const Uint32 a = p >> 24;
    if (ch == MaskChannel::Alpha) return a;
    // The weights add up to 256, so white stays exactly 255 after the shift.
    const Uint32 l = (77 * ((p >> 16) & 0xFF) + 150 * ((p >> 8) & 0xFF) + 29 * (p & 0xFF) + 128) >> 8;
    return (l * a + 127) / 255;
  });
  SDL_FreeSurface(s);
  m->path = path;
  return m;
}

}  // namespace

std::shared_ptr<const MaskBitmap> loadMaskFile(const std::string& path, MaskChannel ch, std::string* err) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (err) *err = "no such file";
    return nullptr;
  }
  const std::int64_t mt = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // Masks in use are shared; a file rewritten in place is read again.
  static std::unordered_map<std::string, std::weak_ptr<const MaskBitmap>> shared;
  // The channel is part of the key, as one file gives different coverage for each.
  const std::string key = (ch == MaskChannel::Alpha ? "a:" : "l:") + path;
  if (auto hit = shared[key].lock(); hit && hit->mtimeNs == mt && hit->bytes == std::int64_t(st.st_size))
    return hit;
  auto m = decode(path, ch, err);
  if (!m) return nullptr;
  // A "_2X" file (chosen for a sharp screen) has twice the pixels over the same area.
  const size_t dot = path.find_last_of('.'), slash = path.find_last_of('/');
  const std::string stem = path.substr(
      0, dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot);
  // 200 pixels then span 100 units. The stem ignores a dot inside a folder name.
  if (stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "_2X") == 0) m->unit = 0.5f;
  // Taken before decoding, so a file changed meanwhile no longer matches and is read again next
  // time.
  m->mtimeNs = mt;
  m->bytes = std::int64_t(st.st_size);
  std::erase_if(shared, [](auto& e) { return e.second.expired(); });
  // Replaces a stale entry; holders of the older mask keep theirs.
  shared[key] = m;
  return m;
}

}  // namespace plat
