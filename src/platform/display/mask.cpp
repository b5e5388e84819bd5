#include "platform/display/mask.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <cmath>
#include <unordered_map>

namespace plat {

float MaskBitmap::sample(float u, float v) const {
  const float fx = u - 0.5f, fy = v - 0.5f;
  const float x0f = std::floor(fx), y0f = std::floor(fy);
  if (x0f < -1 || y0f < -1 || x0f >= float(w) || y0f >= float(h)) return 0;
  const int x0 = int(x0f), y0 = int(y0f);
  const float ax = fx - x0f, ay = fy - y0f;
  const float top = float(texel(x0, y0)) * (1 - ax) + float(texel(x0 + 1, y0)) * ax;
  const float bot = float(texel(x0, y0 + 1)) * (1 - ax) + float(texel(x0 + 1, y0 + 1)) * ax;
  return top * (1 - ay) + bot * ay;
}

namespace {

std::shared_ptr<MaskBitmap> decode(const std::string& path, MaskChannel ch, std::string* err) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) {
    if (err) *err = IMG_GetError();
    return nullptr;
  }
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
  const std::string key = (ch == MaskChannel::Alpha ? "a:" : "l:") + path;
  if (auto hit = shared[key].lock(); hit && hit->mtimeNs == mt && hit->bytes == std::int64_t(st.st_size))
    return hit;
  auto m = decode(path, ch, err);
  if (!m) return nullptr;
  m->mtimeNs = mt;
  m->bytes = std::int64_t(st.st_size);
  std::erase_if(shared, [](auto& e) { return e.second.expired(); });
  shared[key] = m;
  return m;
}

}  // namespace plat
