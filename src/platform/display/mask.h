#pragma once
// Bitmap masks: how much of a masked group shows at each point, from a greyscale image.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Which channel of the image gives the coverage. Luminance: white shows, black hides (a
// transparent pixel hides too). Alpha: the pixel's alpha, whatever its colour.
enum class MaskChannel { Luminance, Alpha };

struct MaskBitmap {
  int w = 0, h = 0;
  std::vector<std::uint8_t> cov;  // w * h, row by row: 255 shows, 0 hides
  std::string path;               // the file it came from, if any
  float unit = 1;                 // content units per pixel: 0.5 for a "_2X" file
  std::int64_t mtimeNs = 0, bytes = -1;
  // Per row: [ink0, ink1) holds every texel that is not 0 and [full0, full1) is the longest run
  // of 255 (empty ranges when there is none), so that resampling fills the plain parts at once.
  struct Runs {
    int ink0 = 0, ink1 = 0, full0 = 0, full1 = 0;
  };
  std::vector<Runs> runs;
  void indexRuns();

  std::uint8_t texel(int x, int y) const {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : cov[size_t(y) * size_t(w) + size_t(x)];
  }
  // Coverage 0..255 at image-pixel coordinates (pixel centres at +0.5), bilinear; nothing shows
  // outside the image, [0, w) x [0, h).
  float sample(float u, float v) const;

  // A mask of w x h whose coverage comes from fn(x, y) (0..255).
  template <class Fn>
  static std::shared_ptr<MaskBitmap> make(int w, int h, Fn fn) {
    auto m = std::make_shared<MaskBitmap>();
    if (w <= 0 || h <= 0) return m;
    m->w = w;
    m->h = h;
    m->cov.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m->cov[size_t(y) * size_t(w) + size_t(x)] = std::uint8_t(fn(x, y));
    m->indexRuns();
    return m;
  }
};

// Reads an image file as a mask; null (with err set) when it cannot be read. Loaded masks are
// shared while in use and re-read when the file changes.
std::shared_ptr<const MaskBitmap> loadMaskFile(const std::string& path, MaskChannel ch, std::string* err);

}  // namespace plat
