/*
 * Draws a display tree through an SDL renderer or, with a software target, mostly by writing that
 * surface's rows itself. draw() and drawSubtree() open a frame; drawNode() then recurses with the
 * accumulated transform and alpha and passes objects to their drawing methods. Those take pixels
 * from the image, text, video and mask caches and end in copies, stretches, spans or triangles.
 * beginOutput() precedes the pixel output: it runs the postponed clear and keeps queued renderer
 * work in order with direct writes. clip_ has to match the renderer's own clip, since direct rows
 * obey the first and SDL the second.
 */
#include "platform/sdl/tree_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Wide rows are compiled through a per-function target attribute, so the rest of the program still
// runs on an x86-64 machine without AVX2.
#define QP_AVX2_PATHS 1
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/display/stage.h"
#include "platform/sdl/ttf_backend.h"
#include "platform/system/log.h"
#include "platform/video/video.h"

namespace plat::sdl {

namespace {

// The row code depends on this layout: alpha is p >> 24, red, green and blue follow, and blue is
// the lowest byte.
constexpr Uint32 kTexFormat = SDL_PIXELFORMAT_ARGB8888;
// Tolerance for the off-diagonal terms of a transform: across 1000 units a term of this size moves
// a point by 0.01.
constexpr float kEps = 1e-5f;
// The longest side of a text texture; larger texts rasterise smaller and are scaled up.
constexpr float kMaxTextTexture = 4096;

// The negated test also sends NaN to 0. Values round to the nearest step, so 0.5 becomes 128.
Uint8 to8(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return Uint8(v * 255.f + 0.5f);
}

// Mirrored transforms pass as well, since the signs of a and d are not looked at. Callers that
// need an upright picture test those themselves.
bool axisAligned(const Affine& m) {
  return std::fabs(m.b) < kEps && std::fabs(m.c) < kEps;
}

// Linear size factor of a transform (the square root of its area scale).
float scaleOf(const Affine& m) {
  // Scaling by 2 and 8 gives 4 and a pure rotation gives 1. A collapsed transform gives 0, so a
  // caller has to test the result before dividing by it.
  return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

// Accepts regular files alone. On failure the outputs keep their old values, so the caller sets
// its own "no file" stamp.
bool fileStamp(const std::string& path, std::int64_t& mtimeNs, std::int64_t& bytes) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  bytes = std::int64_t(st.st_size);
  return true;
}

// Moves each channel away from the pixel's luminance: amount 0 gives grey, 1 leaves the colour
// alone. With amount 2, (200, 100, 50) has luminance 124.2 and becomes (255, 76, 0) after
// clamping. The pixels must be in kTexFormat and already locked.
void saturate(SDL_Surface* s, float amount) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const Uint32 p = row[x];
      const float r = float((p >> 16) & 0xFF), g = float((p >> 8) & 0xFF), b = float(p & 0xFF);
      const float l = 0.299f * r + 0.587f * g + 0.114f * b;
      auto mix = [&](float c) {
        const float v = l + (c - l) * amount;
        return Uint32(std::clamp(v, 0.f, 255.f) + 0.5f);
      };
      row[x] = (p & 0xFF000000u) | (mix(r) << 16) | (mix(g) << 8) | mix(b);
    }
  }
}

// Sobel magnitude of the (alpha-weighted) luminance, as grey; alpha is kept.
void edgeDetect(SDL_Surface* s) {
  const int w = s->w, h = s->h;
  // The luminance goes to a buffer of its own because the second pass overwrites rows whose
  // neighbours it still has to read.
  std::vector<float> lum(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      const Uint32 p = row[x];
      const float a = float(p >> 24) / 255.f;
      lum[size_t(y) * w + x] =
          a * (0.299f * float((p >> 16) & 0xFF) + 0.587f * float((p >> 8) & 0xFF) + 0.114f * float(p & 0xFF));
    }
  }
  // Coordinates past the border repeat the border pixel, so the picture's outline does not show up
  // as an edge.
  auto L = [&](int x, int y) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return lum[size_t(y) * w + x];
  };
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      const float gx = (L(x + 1, y - 1) + 2 * L(x + 1, y) + L(x + 1, y + 1)) -
                       (L(x - 1, y - 1) + 2 * L(x - 1, y) + L(x - 1, y + 1));
      const float gy = (L(x - 1, y + 1) + 2 * L(x, y + 1) + L(x + 1, y + 1)) -
                       (L(x - 1, y - 1) + 2 * L(x, y - 1) + L(x + 1, y - 1));
      // A straight step of 50 in luminance gives 4 * 50 = 200; a full step of 255 would give 1020
      // and is capped at 255.
      const Uint32 v = Uint32(std::min(255.f, std::sqrt(gx * gx + gy * gy)) + 0.5f);
      row[x] = (row[x] & 0xFF000000u) | (v << 16) | (v << 8) | v;
    }
  }
}

// Stops at the first pixel whose alpha is not 255. The answer lets later draws copy rows without
// blending and leave out the per-row spans.
bool surfaceOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

// x * y / 255, rounded, for 0..255 values.
inline Uint32 mul255(Uint32 x, Uint32 y) {
  // Exact rounding without a division: 255 * 255 gives 65153 after the 128 is added, then 65407 >>
  // 8 = 255; 128 * 255 gives 32896 >> 8 = 128.
  const Uint32 t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// Straight-alpha "over" of colour s (alpha a, already modulated) onto d, as SDL_BLENDMODE_BLEND does:
// rgb = s * a + d * (1 - a), alpha = a + d.a * (1 - a). Red and blue share one multiply.
inline Uint32 over(Uint32 s, Uint32 d, Uint32 a) {
  // A channel's sum is at most 255 * 255 + 128 = 65153, which fits 16 bits, so blue cannot carry
  // into red. White with a = 128 over 0xFF000000 gives 128 for each colour and 128 + 127 for
  // alpha: 0xFF808080.
  const Uint32 ia = 255 - a;
  Uint32 rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * ia + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  Uint32 g = (s & 0xFF00u) * a + (d & 0xFF00u) * ia + 0x8000u;
  g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
  return ((a + mul255(d >> 24, ia)) << 24) | rb | g;
}

#if defined(__SSE2__)
// (x + 128) / 255 per 16-bit lane, for x up to 255 * 255.
inline __m128i div255(__m128i x) {
  // The largest intermediate is 65025 + 128 + 254 = 65407, still within an unsigned 16-bit lane,
  // so plain wrapping adds are enough.
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two pixels as 16-bit lanes: s * a + d * (255 - a), / 255; a holds each pixel's alpha in all four lanes.
inline __m128i over16(__m128i s, __m128i d, __m128i a) {
  // The two weights add up to 255, so the sum of both products stays at or below 255 * 255 and
  // fits its lane.
  const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}

// Each pixel's alpha (the top lane of four) copied into its four lanes.
inline __m128i alphas16(__m128i p) {
  p = _mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_shufflehi_epi16(p, _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

#if defined(QP_AVX2_PATHS)
// The same rows eight pixels at a time, on machines that have AVX2 (picked at run time).
const bool kCpuHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
// Not const, because useWideRows() switches it for the whole process. It can be turned on just
// where the CPU check succeeded.
bool kHasAvx2 = kCpuHasAvx2;

__attribute__((target("avx2"))) inline __m256i div255x8(__m256i x) {
  x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Returns how many pixels it did (a multiple of 8); the caller finishes the rest.
__attribute__((target("avx2"))) int blendRowAvx2(Uint32* dst, const Uint32* src, int n, Uint32 mod) {
  // mod is an extra alpha from 0 to 255 that multiplies the source's own.
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaLane = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
  const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i mod16 = _mm256_set1_epi16(short(mod)), full = _mm256_set1_epi16(255);
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
    const __m256i sa = _mm256_and_si256(sp, alphaMask);
    // Eight clear source pixels leave the destination as it is, so it is not even loaded.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) continue;
    if (mod == 255 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alphaMask)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), sp);
      continue;
    }
    const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
    // Unpacking works inside each 128-bit half, which puts pixels 0, 1, 4, 5 in the low result and
    // 2, 3, 6, 7 in the high one. The pack at the end works by halves too and restores the order.
    __m256i slo = _mm256_unpacklo_epi8(sp, zero), shi = _mm256_unpackhi_epi8(sp, zero);
    __m256i alo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xFF), 0xFF);
    __m256i ahi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xFF), 0xFF);
    if (mod != 255) {
      alo = div255x8(_mm256_mullo_epi16(alo, mod16));
      ahi = div255x8(_mm256_mullo_epi16(ahi, mod16));
    }
    // With 255 in the source's alpha lane the colour formula also yields the right alpha, a + d.a
    // * (1 - a): a = 128 over a clear pixel gives 255 * 128 / 255 = 128.
    slo = _mm256_or_si256(slo, alphaLane);
    shi = _mm256_or_si256(shi, alphaLane);
    const __m256i lo = div255x8(
        _mm256_add_epi16(_mm256_mullo_epi16(slo, alo),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(dp, zero), _mm256_sub_epi16(full, alo))));
    const __m256i hi = div255x8(
        _mm256_add_epi16(_mm256_mullo_epi16(shi, ahi),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(dp, zero), _mm256_sub_epi16(full, ahi))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_packus_epi16(lo, hi));
  }
  return x;
}

__attribute__((target("avx2"))) int fillRowAvx2(Uint32* dst, int n, Uint32 argb) {
  const Uint32 a = argb >> 24;
  const __m256i zero = _mm256_setzero_si256();
  // Alpha is forced to 255 so that its lane can go through the same sum as the colours; the real
  // alpha enters as the multiplier.
  const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(argb | 0xFF000000u)), zero);
  // The colour's product and the rounding 128 are the same for every pixel, so they are added up
  // once. The loop then needs one multiply and the final shift steps.
  const __m256i share =
      _mm256_add_epi16(_mm256_mullo_epi16(c16, _mm256_set1_epi16(short(a))), _mm256_set1_epi16(128));
  const __m256i ia = _mm256_set1_epi16(short(255 - a));
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
    __m256i lo = _mm256_add_epi16(share, _mm256_mullo_epi16(_mm256_unpacklo_epi8(dp, zero), ia));
    __m256i hi = _mm256_add_epi16(share, _mm256_mullo_epi16(_mm256_unpackhi_epi8(dp, zero), ia));
    lo = _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_packus_epi16(lo, hi));
  }
  return x;
}
#endif

void blendRow(Uint32* dst, const Uint32* src, int n, Uint32 mod) {
  int x = 0;
#if defined(QP_AVX2_PATHS)
  // Each stage starts at the x where the one before stopped, and all use the same rounding, so a
  // pixel's result does not depend on its column. For n = 15 the wide rows do 8 pixels, SSE2 does
  // 4 and the plain loop 3.
  if (kHasAvx2 && n >= 8) x = blendRowAvx2(dst, src, n, mod);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaLane =
      _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);  // the source's alpha channel reads 255
  const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
  const __m128i mod16 = _mm_set1_epi16(short(mod));
  for (; x + 4 <= n; x += 4) {
    const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    const __m128i sa = _mm_and_si128(sp, alphaMask);
    // Most pixels of tiles and glyphs are wholly opaque or wholly clear.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
    // Copying is right only at full strength: with a lower mod even opaque source pixels must let
    // the destination through.
    if (mod == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), sp);
      continue;
    }
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
    __m128i slo = _mm_unpacklo_epi8(sp, zero), shi = _mm_unpackhi_epi8(sp, zero);
    __m128i alo = alphas16(slo), ahi = alphas16(shi);
    if (mod != 255) {
      alo = div255(_mm_mullo_epi16(alo, mod16));
      ahi = div255(_mm_mullo_epi16(ahi, mod16));
    }
    slo = _mm_or_si128(slo, alphaLane);
    shi = _mm_or_si128(shi, alphaLane);
    const __m128i lo = over16(slo, _mm_unpacklo_epi8(dp, zero), alo);
    const __m128i hi = over16(shi, _mm_unpackhi_epi8(dp, zero), ahi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; x < n; ++x) {
    const Uint32 sp = src[x];
    // The result reaches 255 only when the source is opaque and mod is 255, since mul255(255, 254)
    // is 254. The plain copy below therefore also stores the correct alpha.
    const Uint32 a = mod == 255 ? sp >> 24 : mul255(sp >> 24, mod);
    if (a == 255)
      dst[x] = sp;
    else if (a)
      dst[x] = over(sp, dst[x], a);
  }
}

void fillRow(Uint32* dst, int n, Uint32 argb) {
  const Uint32 a = argb >> 24;
  // An opaque colour replaces what is there, alpha included, so no destination pixel has to be
  // read.
  if (a == 255) {
    std::fill(dst, dst + n, argb);
    return;
  }
  int x = 0;
#if defined(QP_AVX2_PATHS)
  if (kHasAvx2 && n >= 8) x = fillRowAvx2(dst, n, argb);
#endif
#if defined(__SSE2__)
  // The colour's share is the same for every pixel: only the destination's is multiplied.
  const __m128i zero = _mm_setzero_si128();
  const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(argb | 0xFF000000u)), zero);
  const __m128i share = _mm_add_epi16(_mm_mullo_epi16(c16, _mm_set1_epi16(short(a))), _mm_set1_epi16(128));
  const __m128i ia = _mm_set1_epi16(short(255 - a));
  auto mix = [&](__m128i d16) {
    const __m128i t = _mm_add_epi16(share, _mm_mullo_epi16(d16, ia));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  for (; x + 4 <= n; x += 4) {
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
    const __m128i out = _mm_packus_epi16(mix(_mm_unpacklo_epi8(dp, zero)), mix(_mm_unpackhi_epi8(dp, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
  }
#endif
  const Uint32 opaqueArgb = argb | 0xFF000000u;
  for (; x < n; ++x) dst[x] = over(opaqueArgb, dst[x], a);
}

// pitch is in bytes and may exceed w * 4, so the row offset is taken on a byte pointer before the
// cast.
Uint32* rowOf(SDL_Surface* s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

// ---------- bilinear stretch ----------
// The same arithmetic as SDL's own linear stretch (SDL_SoftStretchLinear, its SSE2 rows), so a scaled
// copy written here shows the pixels the software renderer would: 16.16 fixed-point steps from pixel
// centre to pixel centre, 7-bit weights, edges clamped, the vertical mix kept whole until the end.

using Tap = StretchTap;

// n >= 2: every tap reads two neighbours i0 and i1 = i0 + 1, the edges weighing one of them whole.
void stretchTaps(int n, int m, std::vector<Tap>& out) {
  // Stretching n = 2 to m = 4 steps by 32768 from -16384. The four outputs read pixel 0 whole,
  // then weights 96/32, then 32/96, then pixel 1 whole. A tap's low 16 bits weigh i0, its high 16
  // bits weigh i1, and the two add up to 128.
  out.resize(size_t(m));
  const int step = int((Uint32(n) << 16) / Uint32(m));
  int fp = ((step + 1) >> 1) - 0x8000;  // the first output centre, in source pixels from 0
  for (int j = 0; j < m; ++j, fp += step) {
    if (fp < 0) {
      out[size_t(j)] = {0, 1, 128};  // all of the first pixel
      continue;
    }
    const int i = int(Uint32(fp) >> 16);
    if (i > n - 2) {
      out[size_t(j)] = {n - 2, n - 1, 128u << 16};  // all of the last pixel
      continue;
    }
    // Bits 9 to 15 of the position are the top seven bits of its fraction: 16384, a quarter of a
    // pixel, gives 32 of 128.
    const Uint32 f = (Uint32(fp) >> 9) & 127;
    out[size_t(j)] = {i, i + 1, (128 - f) | f << 16};
  }
}

// Columns [j0, j1) of the row mixed from source rows r0 and r1 (r1 weighing fh / 128) into out.
// mix is scratch for the columns mixed down once, four 16-bit channels each.
void stretchRow(const Uint32* r0, const Uint32* r1, int fh, const Tap* taps, int j0, int j1, Uint32* out,
                std::vector<Uint16>& mix) {
  // Taps ascend with j, so the first and last tap bound the source columns read, [a, b). This
  // needs j1 > j0.
  const int a = taps[j0].i0, b = taps[j1 - 1].i1 + 1;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // The vertical weights add up to 128, so a mixed channel is at most 255 * 128 = 32640. That fits
  // a signed 16-bit lane, which the later multiply-add requires.
  const __m128i w0 = _mm_set1_epi16(short(128 - fh)), w1 = _mm_set1_epi16(short(fh));
  // Source pixels x and x + 1 mixed down the column: eight 16-bit lanes.
  auto down = [&](int x) {
    const __m128i p = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + x)), zero);
    const __m128i q = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + x)), zero);
    return _mm_add_epi16(_mm_mullo_epi16(p, w0), _mm_mullo_epi16(q, w1));
  };
  // Enlarging reads every source pixel about once: mix the columns once, then across. Shrinking
  // would mix columns no output reads, so each output mixes its own two.
  const bool premix = b - a <= j1 - j0 + 2;
  Uint16* m = nullptr;
  if (premix) {
    mix.resize(size_t(b - a + 1) * 4);
    m = mix.data();
    // b - a is at least 2, because a tap reads i0 and i0 + 1, so b - 2 does not fall before a.
    for (int x = a; x < b; x += 2) {
      const int x2 = std::min(x, b - 2);  // an odd count ends on the last two again
      _mm_storeu_si128(reinterpret_cast<__m128i*>(m + 4 * (x2 - a)), down(x2));
    }
  }
  // Interleaving the two pixels puts p and q of one channel side by side. One multiply-add with
  // the tap's packed weights then gives p * w0 + q * w1 per channel, which is why StretchTap
  // stores both weights in one word.
  auto across = [&](const Tap& t) {
    const __m128i v =
        premix ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 4 * (t.i0 - a))) : down(t.i0);
    const __m128i pq = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));  // channel by channel
    return _mm_srli_epi32(_mm_madd_epi16(pq, _mm_set1_epi32(int(t.w))), 14);
  };
  int j = j0;
  for (; j + 2 <= j1; j += 2) {
    const __m128i d = _mm_packs_epi32(across(taps[j]), across(taps[j + 1]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (j - j0)), _mm_packus_epi16(d, d));
  }
  if (j < j1) {
    const __m128i d = _mm_packs_epi32(across(taps[j]), zero);
    out[j - j0] = Uint32(_mm_cvtsi128_si32(_mm_packus_epi16(d, d)));
  }
#else
  (void)a;
  (void)b;
  (void)mix;
  for (int j = j0; j < j1; ++j) {
    const Tap& t = taps[j];
    const Uint32 wp = t.w & 0xFFFF, wq = t.w >> 16;
    Uint32 v = 0;
    for (int k = 0; k < 32; k += 8) {
      auto down = [&](int x) {
        return ((r0[x] >> k) & 0xFF) * Uint32(128 - fh) + ((r1[x] >> k) & 0xFF) * Uint32(fh);
      };
      // Fourteen bits come off at once, seven for each of the two weightings: 255 * 128 * 128 >>
      // 14 is 255 again. The remainder is cut, not rounded, in the SSE2 rows as well.
      v |= ((down(t.i0) * wp + down(t.i1) * wq) >> 14) << k;
    }
    out[j - j0] = v;
  }
#endif
}

}  // namespace

bool TreeRenderer::useWideRows(bool on) {
#if defined(QP_AVX2_PATHS)
  // Asking for wide rows on a CPU without AVX2 has no effect; the return value tells what is in
  // use after the call.
  kHasAvx2 = on && kCpuHasAvx2;
  return kHasAvx2;
#else
  (void)on;
  return false;
#endif
}

void TreeRenderer::applyHints() {
  // With batching, draw calls wait in the renderer's queue until a flush, which is what
  // sdlPending_ keeps track of.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
}

// The image cache comes from the font backend, so tree renderers built on one backend draw from
// the cache it hands out and do not decode a picture twice.
TreeRenderer::TreeRenderer(SDL_Renderer* renderer, TtfBackend& fonts)
    : r_(renderer), fonts_(fonts), images_(fonts.images()) {
  applyHints();
  verts_.reserve(256);
  idx_.reserve(768);
}

// Textures are destroyed here, so the tree renderer has to go while the SDL renderer still exists.
TreeRenderer::~TreeRenderer() {
  clearCaches();
}

void TreeRenderer::clearCaches() {
  images_.dropTextures(r_);  // the renderer may go next; the decoded pixels stay for others
  // release() rather than a plain clear, so that the pixels of scaled text copies are also taken
  // off scaledPixels_.
  for (auto& t : textLru_) release(t);
  textLru_.clear();
  for (auto& [k, e] : videos_) release(e);
  videos_.clear();
  // The index holds iterators into textLru_ and would dangle if it outlived the list's contents.
  textIndex_.clear();
  textPixels_ = 0;
  for (auto& [g, e] : masks_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  masks_.clear();
  for (SDL_Texture* t : layers_)
    if (t) SDL_DestroyTexture(t);
  layers_.clear();
  if (stream_) SDL_DestroyTexture(stream_);
  stream_ = nullptr;
  streamW_ = streamH_ = 0;
}

// The surface has to be the one the renderer draws into, because direct rows and renderer output
// are mixed on it. It is borrowed and not freed here. Passing null, or a surface that cannot be
// written directly, selects drawing through the renderer.
void TreeRenderer::setSoftwareTarget(SDL_Surface* target) {
  // ARGB, or the same layout without alpha (a window's surface).
  if (target && ((target->format->format != SDL_PIXELFORMAT_ARGB8888 &&
                  target->format->format != SDL_PIXELFORMAT_RGB888) ||
                 SDL_MUSTLOCK(target)))
    target = nullptr;
  if (target == target_) return;
  clearCaches();  // entries are made for one mode
  target_ = target;
}

void TreeRenderer::release(Pixels& px) {
  // scaledPixels_ counts copies of pixels outside the image cache. The amount comes off before
  // px.release() frees the copy and its size with it.
  if (px.scaled && !px.cached) scaledPixels_ -= std::size_t(px.scaled->w) * std::size_t(px.scaled->h);
  px.release();
}

// Takes ownership of s. With a software target it becomes px.surf, so px must hold no surface at
// that point; otherwise it is turned into a texture and freed even if that fails. The result is
// false only when no texture could be made.
bool TreeRenderer::adopt(Pixels& px, SDL_Surface* s, bool opaque) {
  px.w = s->w;
  px.h = s->h;
  px.opaque = opaque;
  px.rows.clear();
  if (target_) {
    px.surf = s;
    // Spans are stored in 16 bits, so a wider surface gets none and is blended whole. An opaque
    // one does not need them.
    if (!opaque && s->w <= 65535) {
      px.rows.resize(size_t(s->h));
      for (int y = 0; y < s->h; ++y) {
        const Uint32* row = rowOf(s, y);
        // For alphas 0 0 128 255 255 64 0 the ink is [2, 6) and the opaque run [3, 5). In a clear
        // row ink0 runs up to ink1, leaving an empty span.
        int ink0 = 0, ink1 = s->w;
        while (ink0 < ink1 && (row[ink0] >> 24) == 0) ++ink0;
        while (ink1 > ink0 && (row[ink1 - 1] >> 24) == 0) --ink1;
        int best0 = ink0, best1 = ink0;
        for (int x = ink0; x < ink1;) {
          if ((row[x] >> 24) != 255) {
            ++x;
            continue;
          }
          const int start = x;
          while (x < ink1 && (row[x] >> 24) == 255) ++x;
          if (x - start > best1 - best0) {
            best0 = start;
            best1 = x;
          }
        }
        px.rows[size_t(y)] = {Uint16(ink0), Uint16(ink1), Uint16(best0), Uint16(best1)};
      }
    }
    return true;
  }
  // There is room for one texture, so one made earlier, perhaps for another renderer, is freed
  // before it is replaced.
  px.releaseTexture();
  px.tex = SDL_CreateTextureFromSurface(r_, s);
  px.texOwner = r_;
  SDL_FreeSurface(s);
  if (px.tex) SDL_SetTextureScaleMode(px.tex, SDL_ScaleModeLinear);
  return px.tex != nullptr;
}

// Makes the texture on first need from px.surf and returns null when there is nothing to make it
// from or SDL refuses.
SDL_Texture* TreeRenderer::texture(Pixels& px) {
  if (px.tex && px.texOwner != r_) px.releaseTexture();  // a shared image drawn by another renderer
  if (!px.tex && px.surf) {
    px.tex = SDL_CreateTextureFromSurface(r_, px.surf);
    px.texOwner = r_;
    if (px.tex) SDL_SetTextureScaleMode(px.tex, SDL_ScaleModeLinear);
    // The downcast holds because cached is set on image cache entries alone; a scaled copy keeps
    // it false. Without the recount the new texture's bytes would be missing from the budget.
    if (px.cached) images_.recount(static_cast<ImageTex&>(px));
  }
  return px.tex;
}

// direct says that the caller is about to write target_'s pixels itself; otherwise it is about to
// queue renderer commands. Call it before either, or the two kinds of output can land in the wrong
// order.
void TreeRenderer::beginOutput(bool direct) {
  if (clearPending_) {
    clearPending_ = false;
    const SDL_Color c{clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]};
    if (target_) {
      // The software renderer leaves its last clip on the surface; a clear covers everything.
      SDL_Rect kept;
      SDL_GetClipRect(target_, &kept);
      SDL_SetClipRect(target_, nullptr);
      SDL_FillRect(target_, nullptr, (Uint32(c.a) << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b);
      SDL_SetClipRect(target_, &kept);
    } else {
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
      SDL_RenderClear(r_);  // ignores the clip rect
      sdlPending_ = true;
    }
  }
  if (direct) {
    // Queued commands would otherwise run later and paint over the rows written directly now.
    if (sdlPending_) SDL_RenderFlush(r_);  // what the renderer queued goes first
    sdlPending_ = false;
  } else {
    sdlPending_ = true;
  }
}

bool TreeRenderer::coversOutput(int x0, int y0, int x1, int y1) const {
  // The clip must reach the edges as well: a full-size picture inside a smaller clip leaves
  // margins that still need the clear.
  return x0 <= 0 && y0 <= 0 && x1 >= outW_ && y1 >= outH_ && clip_.x0 <= 0 && clip_.y0 <= 0 &&
         clip_.x1 >= outW_ && clip_.y1 >= outH_;
}

// Draws px unscaled with its corner at (x, y). Rows are written directly when both the target and
// the pixels are in memory; otherwise the work goes to the renderer.
void TreeRenderer::copyAt(Pixels& px, int x, int y, Uint8 a8) {
  if (target_ && px.surf) {
    const int x0 = std::max(x, clip_.x0), y0 = std::max(y, clip_.y0);
    const int x1 = std::min(x + px.w, clip_.x1), y1 = std::min(y + px.h, clip_.y1);
    if (x1 <= x0 || y1 <= y0) return;
    beginOutput(true);
    // A picture 20 wide at x = -5 under a clip of [0, 10) shows source columns [5, 15).
    const int sx0 = x0 - x, sx1 = x1 - x;  // the columns of the source that show
    for (int yy = y0; yy < y1; ++yy) {
      Uint32* drow = rowOf(target_, yy);
      const Uint32* srow = rowOf(px.surf, yy - y);
      // Source columns [a, b) to the same columns of the target.
      auto blend = [&](int a, int b, Uint32 mod) {
        if (b > a) blendRow(drow + (x + a), srow + a, b - a, mod);
      };
      auto copy = [&](int a, int b) {
        if (b > a) std::memcpy(drow + (x + a), srow + a, size_t(b - a) * 4);
      };
      if (px.opaque && a8 == 255) {
        copy(sx0, sx1);
        continue;
      }
      // No spans are known, so the whole visible row is blended; the blend itself skips clear
      // pixels.
      if (px.rows.empty()) {
        blend(sx0, sx1, a8);
        continue;
      }
      const Pixels::Row& r = px.rows[size_t(yy - y)];
      const int i0 = std::max<int>(r.ink0, sx0), i1 = std::min<int>(r.ink1, sx1);
      if (i1 <= i0) continue;
      // Below full alpha the opaque run has to be blended too, so it gives no shortcut.
      if (a8 != 255) {
        blend(i0, i1, a8);
        continue;
      }
      // The run is cut to the visible ink. With ink [2, 6), run [3, 5) and columns from 4 on
      // visible, this copies [4, 5) and blends [5, 6). A run lying outside collapses to nothing.
      const int o0 = std::clamp<int>(r.op0, i0, i1), o1 = std::clamp<int>(r.op1, o0, i1);
      blend(i0, o0, 255);
      copy(o0, o1);
      blend(o1, i1, 255);
    }
    return;
  }
  sdlCopy(px, SDL_FRect{float(x), float(y), float(px.w), float(px.h)}, a8);
}

void TreeRenderer::sdlCopy(Pixels& px, const SDL_FRect& dst, Uint8 a8) {
  SDL_Texture* tex = texture(px);
  if (!tex) return;
  beginOutput(false);
  // Alpha and blend mode belong to the texture and outlast the call, so they are set for every
  // draw.
  SDL_SetTextureAlphaMod(tex, a8);
  SDL_SetTextureBlendMode(tex, px.opaque && a8 == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyF(r_, tex, nullptr, &dst);
}

// True means the draw is finished, even when nothing of it was visible. False means nothing was
// written and the caller has to draw through the renderer.
bool TreeRenderer::stretchAt(Pixels& px, int x, int y, int w, int h, Uint8 a8) {
  constexpr int kMaxSide = 16384;  // keeps the 16.16 sums of the stretch in range
  if (!target_ || !px.surf || px.w < 2 || px.h < 2 || w > kMaxSide || h > kMaxSide || px.w > kMaxSide ||
      px.h > kMaxSide)
    return false;
  // Where SDL's software renderer would put the pixels. A rect reaching past the target is scaled
  // whole (into a temporary there) and then cut to the clip; a rect inside the target but crossing
  // the clip is cut first, source and destination together, and the cut source is scaled.
  SDL_Rect src{0, 0, px.w, px.h}, dst{x, y, w, h};
  // Offsets count from the picture's corner, so with x = -10 and a clip starting at 0 the first
  // column written is 10.
  int wx0 = 0, wy0 = 0, wx1 = w, wy1 = h;  // the part of dst written, from its top-left
  const bool inTarget = x >= 0 && y >= 0 && x + w <= target_->w && y + h <= target_->h;
  const bool inClip = x >= clip_.x0 && y >= clip_.y0 && x + w <= clip_.x1 && y + h <= clip_.y1;
  if (!inTarget) {
    wx0 = std::max(0, clip_.x0 - x);
    wy0 = std::max(0, clip_.y0 - y);
    wx1 = std::min(w, clip_.x1 - x);
    wy1 = std::min(h, clip_.y1 - y);
  } else if (!inClip) {
    // SDL_UpperBlitScaled's cut, in the same doubles and roundings, one axis at a time: the source
    // span [0, n) drawn at [d, d + len) cut to the clip's [c0, c1); gives source and destination.
    auto cut = [](int n, int d, int len, int c0, int c1, int& s, int& sl, int& o, int& ol) {
      // Ten source pixels drawn 20 wide at 0 under a clip from 5 have k = 2. The source start
      // moves to 2.5 and rounds to 3, leaving 7 source pixels for the 15 visible columns at 5.
      const double k = double(len) / n;
      double s0 = 0, s1 = n, d0 = d - c0, d1 = d0 + len;
      if (d0 < 0) {
        s0 -= d0 / k;
        d0 = 0;
      }
      if (d1 > c1 - c0) {
        s1 -= (d1 - (c1 - c0)) / k;
        d1 = c1 - c0;
      }
      auto rnd = [](double v) { return int(std::floor(v + 0.5)); };
      s = rnd(s0);
      sl = rnd(s1) - rnd(s0);
      o = rnd(d0 + c0);
      ol = rnd(d1 - d0);
    };
    cut(px.w, x, w, clip_.x0, clip_.x1, src.x, src.w, dst.x, dst.w);
    cut(px.h, y, h, clip_.y0, clip_.y1, src.y, src.h, dst.y, dst.h);
    const SDL_Rect whole{0, 0, px.w, px.h},
        clip{clip_.x0, clip_.y0, clip_.x1 - clip_.x0, clip_.y1 - clip_.y0};
    // Bounds the source by the picture and the destination by the clip before any row is read or
    // written.
    SDL_IntersectRect(&whole, &src, &src);
    SDL_IntersectRect(&clip, &dst, &dst);
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return true;
    // A cut down to one source pixel has no second neighbour for the taps to read.
    if (src.w < 2 || src.h < 2) return false;
    // dst now starts inside the clip, so the written part begins at offset 0 on both axes.
    wx1 = dst.w;
    wy1 = dst.h;
  }
  if (wx1 <= wx0 || wy1 <= wy0) return true;
  beginOutput(true);
  // A cut source depends on where the clip lies, so a copy made from it would be wrong at the next
  // position. Just the whole picture qualifies for the stored copy.
  const bool whole = src.w == px.w && src.h == px.h;
  if (whole)
    if (Pixels* sc = scaledCopy(px, w, h)) {
      copyAt(*sc, x, y, a8);
      return true;
    }
  stretchRows(px, src, dst.w, dst.h, {wx0, wy0, wx1, wy1}, rowOf(target_, dst.y) + dst.x, target_->pitch / 4,
              !(px.opaque && a8 == 255), a8);
  return true;
}

Pixels* TreeRenderer::scaledCopy(Pixels& px, int w, int h) {
  if (px.scaled && px.scaled->w == w && px.scaled->h == h) return px.scaled.get();
  // Only a size asked for twice in a row: a scale tween would make a copy every frame.
  const bool again = px.lastW == w && px.lastH == h;
  // The size is noted even when no copy results. Asked for 100 x 50 twice, the first call returns
  // null, the second builds the copy, and later ones find it at the top.
  px.lastW = w;
  px.lastH = h;
  const std::size_t n = std::size_t(w) * std::size_t(h);
  // For pixels outside the image cache old is already part of scaledPixels_, so subtracting it
  // cannot wrap. For cached images one copy may take a quarter of the budget: with 32 MB that is
  // 8388608 bytes, enough for 1920 x 1080 at 4 bytes a pixel.
  const std::size_t old = px.scaled ? std::size_t(px.scaled->w) * std::size_t(px.scaled->h) : 0;
  if (!again) return nullptr;
  // An image's copy counts in the image cache's budget; a text's in the renderer's own bound.
  if (px.cached ? 4 * n > images_.budget() / 4 : scaledPixels_ - old + n > maxScaledPixels_) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kTexFormat);  // cleared
  if (!s) return nullptr;
  // Written without blending onto the cleared surface. The clearing matters, since stretchRows
  // leaves out columns that would come out clear.
  stretchRows(px, SDL_Rect{0, 0, px.w, px.h}, w, h, {0, 0, w, h}, rowOf(s, 0), s->pitch / 4, false, 255);
  auto sc = std::make_unique<Pixels>();
  if (!adopt(*sc, s, px.opaque)) return nullptr;
  if (!px.cached) scaledPixels_ += n - old;
  px.scaled = std::move(sc);
  if (px.cached) images_.recount(static_cast<ImageTex&>(px));
  return px.scaled.get();
}

// Scales src to dw x dh but writes just the given part of the result. out stands for the corner of
// the whole scaled picture, and pitch counts pixels, not bytes.
void TreeRenderer::stretchRows(const Pixels& px, const SDL_Rect& src, int dw, int dh, const Clip& part,
                               Uint32* out, int pitch, bool blend, Uint8 a8) {
  // The tap tables are members so their memory is reused from one stretch to the next.
  stretchTaps(src.w, dw, tapsX_);
  stretchTaps(src.h, dh, tapsY_);
  if (blend) line_.resize(size_t(part.x1 - part.x0));
  const Tap* taps = tapsX_.data();
  for (int j = part.y0; j < part.y1; ++j) {
    const Tap& ty = tapsY_[size_t(j)];
    const int r0 = src.y + ty.i0, r1 = src.y + ty.i1;
    int c0 = part.x0, c1 = part.x1;
    if (!px.rows.empty()) {
      // Only the columns that read a pixel that is not clear: the others come out clear.
      const Pixels::Row &k0 = px.rows[size_t(r0)], &k1 = px.rows[size_t(r1)];
      // The ink of both source rows is joined and shifted to src's own columns. A clear row has
      // both ends at the picture's width, which at worst widens the span over clear pixels.
      const int i0 = std::max(int(std::min(k0.ink0, k1.ink0)) - src.x, 0);
      const int i1 = std::min(int(std::max(k0.ink1, k1.ink1)) - src.x, src.w);
      if (i1 <= i0) continue;
      // The taps ascend, so a binary search finds the first output column that reaches the ink,
      // and the next one finds where the output has passed it.
      c0 = std::max(
          c0, int(std::partition_point(taps, taps + dw, [&](const Tap& t) { return t.i1 < i0; }) - taps));
      c1 = std::min(
          c1, int(std::partition_point(taps, taps + dw, [&](const Tap& t) { return t.i0 < i1; }) - taps));
      if (c1 <= c0) continue;
    }
    Uint32* drow = out + std::ptrdiff_t(j) * pitch;
    const Uint32* s0 = rowOf(px.surf, r0) + src.x;
    const Uint32* s1 = rowOf(px.surf, r1) + src.x;
    const int fh = int(ty.w >> 16);
    if (!blend) {
      stretchRow(s0, s1, fh, taps, c0, c1, drow + c0, mix_);
    } else {
      // stretchRow writes from index 0 of its output whatever c0 is, so line_ needs no more room
      // than the part's width.
      stretchRow(s0, s1, fh, taps, c0, c1, line_.data(), mix_);
      blendRow(drow + c0, line_.data(), c1 - c0, a8);
    }
  }
}

// Expects rectangles already on whole pixels, so the conversion to int loses nothing. Rectangles
// must not overlap if c is translucent, or the shared pixels blend twice.
void TreeRenderer::fillRects(const SDL_FRect* rects, int n, SDL_Color c) {
  if (n <= 0 || c.a == 0) return;
  if (target_) {
    beginOutput(true);
    const Uint32 argb = (Uint32(c.a) << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
    for (int i = 0; i < n; ++i) {
      const int x0 = std::max(int(rects[i].x), clip_.x0), y0 = std::max(int(rects[i].y), clip_.y0);
      const int x1 = std::min(int(rects[i].x + rects[i].w), clip_.x1);
      const int y1 = std::min(int(rects[i].y + rects[i].h), clip_.y1);
      if (x1 <= x0) continue;
      for (int y = y0; y < y1; ++y) fillRow(rowOf(target_, y) + x0, x1 - x0, argb);
    }
    return;
  }
  beginOutput(false);
  SDL_SetRenderDrawBlendMode(r_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectsF(r_, rects, n);
}

void TreeRenderer::setTextCacheLimits(std::size_t entries, std::size_t pixels) {
  // At least one entry must be allowed, because textTexture() hands out a pointer to the newest
  // one.
  maxTextEntries_ = std::max<std::size_t>(1, entries);
  maxTextPixels_ = pixels;
  evictTexts();
}

// ---------- traversal ----------

void TreeRenderer::draw(Stage& stage) {
  ++frame_;
  // Has to come before any image is used: the entries touched from here on are the ones trim()
  // spares at the end of the frame.
  images_.beginFrame();
  stats_.objectsDrawn = 0;
  SDL_GetRendererOutputSize(r_, &outW_, &outH_);
  SDL_RenderSetClipRect(r_, nullptr);
  clipped_ = false;
  clip_ = {0, 0, outW_, outH_};
  // The clear waits for the first pixels: an opaque background covering the window makes it unneeded.
  const Color& bg = stage.background;
  clearColor_[0] = to8(bg.r);
  clearColor_[1] = to8(bg.g);
  clearColor_[2] = to8(bg.b);
  clearColor_[3] = to8(bg.a);
  clearPending_ = true;
  // The canvas's layout in the pixels drawn into: the same as the stage's for a window's renderer,
  // and right for an offscreen picture of another size too. Where the layout does not fill the
  // output (a wide or resized window) the margins keep the background and nothing is drawn there.
  const Canvas canvas = stage.canvas().forOutput(outW_, outH_);
  const float s = canvas.scale(), ox = canvas.offsetX(), oy = canvas.offsetY();
  // With scale 1, an offset of 100 and a canvas 800 wide on an output of 1000, drawing is confined
  // to columns 100 to 900.
  const Clip view{std::max(0, int(ox)), std::max(0, int(oy)),
                  std::min(outW_, int(std::lround(ox + canvas.actualW() * s))),
                  std::min(outH_, int(std::lround(oy + canvas.actualH() * s)))};
  if (view.x0 > 0 || view.y0 > 0 || view.x1 < outW_ || view.y1 < outH_) {
    clip_ = view;
    clipped_ = true;
    SDL_Rect rc{view.x0, view.y0, view.x1 - view.x0, view.y1 - view.y0};
    SDL_RenderSetClipRect(r_, &rc);
  }
  drawNode(stage.root(), Affine{s, 0, 0, s, ox, oy}, 1);
  // Nothing was drawn, or everything was culled, so the background still has to be painted.
  if (clearPending_) beginOutput(false);
  if (clipped_) SDL_RenderSetClipRect(r_, nullptr);
  clipped_ = false;
  // Eviction waits until the tree is drawn, because the drawing methods hold pointers to cache
  // entries.
  images_.trim();
  evictVideos();
  evictMasks();
  // Records of texts drawn neither in this frame nor in the last are dropped: at frame 256 one
  // from frame 254 goes and one from 255 stays. Without this the map would keep growing with the
  // addresses of old texts.
  if (frame_ % 256 == 0)
    for (auto it = textSizes_.begin(); it != textSizes_.end();)
      it = it->second.frame + 1 < frame_ ? textSizes_.erase(it) : std::next(it);
}

// base stands for the ancestors' transform, since drawNode multiplies in the object's own. alpha
// likewise replaces what the ancestors would have contributed.
void TreeRenderer::drawSubtree(const DisplayObject& obj, const Affine& base, float alpha) {
  ++frame_;
  images_.beginFrame();
  stats_.objectsDrawn = 0;
  SDL_GetRendererOutputSize(r_, &outW_, &outH_);
  SDL_RenderSetClipRect(r_, nullptr);
  clipped_ = false;
  clip_ = {0, 0, outW_, outH_};
  // No background is painted here; the object is drawn over whatever the output holds, so a
  // transparent surface stays transparent around it.
  clearPending_ = false;
  drawNode(obj, base, alpha);
  if (clipped_) SDL_RenderSetClipRect(r_, nullptr);
  clipped_ = false;
  images_.trim();
  evictVideos();
}

void TreeRenderer::drawNode(const DisplayObject& o, const Affine& parent, float alpha) {
  if (!o.isVisible) return;
  // Alpha multiplies down the tree and is capped at 1, so a child cannot push it higher.
  const float a = std::min(1.f, alpha * o.alpha);
  // Below this limit to8() would give 0. The negated comparison also rejects NaN.
  if (!(a >= 0.5f / 255.f)) return;  // nothing below it shows either
  // The local transform applies first and the parent's after it; the other order would scale and
  // turn the object's own position wrongly.
  const Affine m = parent * o.localTransform();
  switch (o.kind()) {
    case DisplayObject::Kind::Group:
      drawGroup(static_cast<const Group&>(o), m, a);
      return;
    case DisplayObject::Kind::Image:
      drawImage(static_cast<const Image&>(o), m, a);
      break;
    case DisplayObject::Kind::Text:
      drawText(static_cast<const Text&>(o), m, a);
      break;
    case DisplayObject::Kind::Rect:
      drawRect(static_cast<const RectShape&>(o), m, a);
      break;
    case DisplayObject::Kind::Circle:
      drawCircle(static_cast<const Circle&>(o), m, a);
      break;
    case DisplayObject::Kind::Line:
      drawLine(static_cast<const Line&>(o), m, a);
      break;
    case DisplayObject::Kind::Video:
      drawVideo(static_cast<const VideoView&>(o), m, a);
      break;
  }
}

void TreeRenderer::drawGroup(const Group& g, const Affine& m, float alpha) {
  if (!g.clip()) {
    drawChildren(g, m, alpha);
    return;
  }
  // Clips are axis-aligned: the bounding box of the transformed clip, intersected with the outer one.
  const Bounds& c = *g.clip();
  // All four corners are needed, since under rotation or mirroring any of them can be the
  // outermost.
  float xs[4], ys[4];
  m.apply(c.xMin, c.yMin, xs[0], ys[0]);
  m.apply(c.xMax, c.yMin, xs[1], ys[1]);
  m.apply(c.xMin, c.yMax, xs[2], ys[2]);
  m.apply(c.xMax, c.yMax, xs[3], ys[3]);
  Clip nc{int(std::lround(*std::min_element(xs, xs + 4))), int(std::lround(*std::min_element(ys, ys + 4))),
          int(std::lround(*std::max_element(xs, xs + 4))), int(std::lround(*std::max_element(ys, ys + 4)))};
  nc.x0 = std::max(nc.x0, clip_.x0);
  nc.y0 = std::max(nc.y0, clip_.y0);
  nc.x1 = std::min(nc.x1, clip_.x1);
  nc.y1 = std::min(nc.y1, clip_.y1);
  // An empty intersection hides the whole group, so its children are not visited.
  if (nc.x1 <= nc.x0 || nc.y1 <= nc.y0) return;
  // The old clip is put back after the children, in clip_ and in the renderer alike, or siblings
  // drawn later would be cut by this group.
  const Clip saved = clip_;
  const bool savedClipped = clipped_;
  clip_ = nc;
  clipped_ = true;
  SDL_Rect rc{nc.x0, nc.y0, nc.x1 - nc.x0, nc.y1 - nc.y0};
  SDL_RenderSetClipRect(r_, &rc);
  drawChildren(g, m, alpha);
  clip_ = saved;
  clipped_ = savedClipped;
  if (savedClipped) {
    SDL_Rect ro{saved.x0, saved.y0, saved.x1 - saved.x0, saved.y1 - saved.y0};
    SDL_RenderSetClipRect(r_, &ro);
  } else {
    SDL_RenderSetClipRect(r_, nullptr);
  }
}

void TreeRenderer::drawChildren(const Group& g, const Affine& m, float alpha) {
  if (g.mask()) {
    drawMasked(g, m, alpha);
    return;
  }
  // Children are drawn in index order, so a later one covers an earlier one.
  const int n = g.numChildren();
  for (int i = 0; i < n; ++i) drawNode(*g.child(i), m, alpha);
}

// Tests the transformed box's bounding box, so a rotated object near a corner may be kept although
// it does not show. A box that just touches the clip is kept too.
bool TreeRenderer::culled(const Bounds& b, const Affine& m) const {
  float xs[4], ys[4];
  m.apply(b.xMin, b.yMin, xs[0], ys[0]);
  m.apply(b.xMax, b.yMin, xs[1], ys[1]);
  m.apply(b.xMin, b.yMax, xs[2], ys[2]);
  m.apply(b.xMax, b.yMax, xs[3], ys[3]);
  return *std::max_element(xs, xs + 4) < float(clip_.x0) || *std::min_element(xs, xs + 4) > float(clip_.x1) ||
         *std::max_element(ys, ys + 4) < float(clip_.y0) || *std::min_element(ys, ys + 4) > float(clip_.y1);
}

// ---------- primitives ----------

void TreeRenderer::drawQuad(Pixels& px, float x0, float y0, float x1, float y1, const Affine& m,
                            float alpha) {
  const Uint8 a8 = to8(alpha);
  if (axisAligned(m) && m.a > 0 && m.d > 0) {
    // Edges are rounded one by one rather than a position and a size, so neighbours share an edge.
    // At scale 1.5, boxes [0, 5] and [5, 10] become [0, 8] and [8, 15] with no gap.
    const int ix0 = int(std::lround(m.a * x0 + m.tx)), ix1 = int(std::lround(m.a * x1 + m.tx));
    const int iy0 = int(std::lround(m.d * y0 + m.ty)), iy1 = int(std::lround(m.d * y1 + m.ty));
    if (ix1 <= ix0 || iy1 <= iy0) return;
    // Every pixel of the output is about to be replaced, so the postponed clear can be dropped.
    if (clearPending_ && px.opaque && a8 == 255 && coversOutput(ix0, iy0, ix1, iy1)) clearPending_ = false;
    // At its own size the picture is copied pixel for pixel, with no filtering.
    if (ix1 - ix0 == px.w && iy1 - iy0 == px.h) {
      copyAt(px, ix0, iy0, a8);
      return;
    }
    if (!stretchAt(px, ix0, iy0, ix1 - ix0, iy1 - iy0, a8))
      sdlCopy(px, SDL_FRect{float(ix0), float(iy0), float(ix1 - ix0), float(iy1 - iy0)}, a8);
    return;
  }
  // Rotated, sheared or mirrored pictures go to the renderer as two triangles, even with a
  // software target.
  SDL_Texture* tex = texture(px);
  if (!tex) return;
  const SDL_Color c{255, 255, 255, a8};
  verts_.resize(4);
  const float lx[4] = {x0, x1, x1, x0}, ly[4] = {y0, y0, y1, y1}, u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    m.apply(lx[i], ly[i], verts_[i].position.x, verts_[i].position.y);
    verts_[i].color = c;
    verts_[i].tex_coord = SDL_FPoint{u[i], v[i]};
  }
  idx_.assign({0, 1, 2, 0, 2, 3});
  // The alpha is already in the vertex colours. An earlier sdlCopy may have left another value on
  // the texture, which would apply a second time.
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  flushGeometry(tex);
}

void TreeRenderer::flushGeometry(SDL_Texture* tex) {
  if (verts_.empty() || idx_.empty()) return;
  beginOutput(false);
  SDL_RenderGeometry(r_, tex, verts_.data(), int(verts_.size()), idx_.data(), int(idx_.size()));
}

void TreeRenderer::fillPolygon(const Affine& m, SDL_Color c) {
  // Builds a fan around the first point, right for convex outlines: four points give triangles (0,
  // 1, 2) and (0, 2, 3). Fewer than three enclose nothing.
  const int n = int(pts_.size() / 2);
  if (n < 3) return;
  verts_.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    m.apply(pts_[2 * i], pts_[2 * i + 1], verts_[i].position.x, verts_[i].position.y);
    verts_[i].color = c;
    verts_[i].tex_coord = SDL_FPoint{0, 0};
  }
  idx_.clear();
  for (int i = 1; i + 1 < n; ++i) {
    idx_.push_back(0);
    idx_.push_back(i);
    idx_.push_back(i + 1);
  }
  // Geometry without a texture takes its blend mode from the renderer's draw state, so it is set
  // there.
  SDL_SetRenderDrawBlendMode(r_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  flushGeometry(nullptr);
}

void TreeRenderer::fillRing(const Affine& m, SDL_Color c) {
  const int n = int(pts_.size() / 2);
  // pts_ and pts2_ hold the two edges point for point, so they must be equally long. Each pair of
  // neighbouring points spans a quad of two triangles.
  if (n < 2 || pts2_.size() != pts_.size()) return;
  verts_.resize(size_t(2 * n));
  for (int i = 0; i < n; ++i) {
    m.apply(pts_[2 * i], pts_[2 * i + 1], verts_[i].position.x, verts_[i].position.y);
    m.apply(pts2_[2 * i], pts2_[2 * i + 1], verts_[n + i].position.x, verts_[n + i].position.y);
    verts_[i].color = verts_[n + i].color = c;
    verts_[i].tex_coord = verts_[n + i].tex_coord = SDL_FPoint{0, 0};
  }
  idx_.clear();
  for (int i = 0; i < n; ++i) {
    // The modulo joins the last point to the first and closes the ring.
    const int j = (i + 1) % n;
    idx_.insert(idx_.end(), {i, j, n + j, i, n + j, n + i});
  }
  SDL_SetRenderDrawBlendMode(r_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  flushGeometry(nullptr);
}

void TreeRenderer::roundedRectPath(const Bounds& b, float radius, float offset, int segments,
                                   std::vector<float>& out) const {
  // offset pushes the outline outwards, or inwards when negative. The number of points depends on
  // radius and segments but not on offset, which is what lets fillRing pair two outlines.
  out.clear();
  if (radius <= 0) {
    out.insert(out.end(), {b.xMin - offset, b.yMin - offset, b.xMax + offset, b.yMin - offset,
                           b.xMax + offset, b.yMax + offset, b.xMin - offset, b.yMax + offset});
    return;
  }
  // The corner centres stay where they are, so the offset arcs are concentric: radius 10 gives
  // arcs of 12 for offset 2, and for offset -12 each corner shrinks to its centre.
  const float rr = std::max(0.f, radius + offset);
  const float cx[4] = {b.xMin + radius, b.xMax - radius, b.xMax - radius, b.xMin + radius};
  const float cy[4] = {b.yMin + radius, b.yMin + radius, b.yMax - radius, b.yMax - radius};
  // y grows downwards, so the quarter turn from pi runs from the left side to the top. The corners
  // follow as top left, top right, bottom right, bottom left.
  const float start[4] = {float(M_PI), 1.5f * float(M_PI), 0, 0.5f * float(M_PI)};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= segments; ++i) {
      const float t = start[k] + 0.5f * float(M_PI) * float(i) / float(segments);
      out.push_back(cx[k] + rr * std::cos(t));
      out.push_back(cy[k] + rr * std::sin(t));
    }
}

// ---------- shapes ----------

bool TreeRenderer::spanShape(const Affine& m, const Bounds& o, float ro, const Bounds* in, float ri,
                             SDL_Color c) {
  // Rows of pixel spans straight into the target: only unrotated, uniformly scaled shapes.
  if (!target_ || !axisAligned(m) || m.a <= 0 || m.d <= 0 || std::fabs(m.a - m.d) > 1e-3f * m.a) return false;
  // True means the caller has nothing left to draw, whether the shape was painted, invisible or
  // clipped away. False sends it to the triangle path.
  if (c.a == 0) return true;
  auto toPx = [&](const Bounds& b, float r, float& R) {
    Bounds p{m.a * b.xMin + m.tx, m.d * b.yMin + m.ty, m.a * b.xMax + m.tx, m.d * b.yMax + m.ty};
    // The radius stops at half the shorter side. A circle is passed as its square box with just
    // that radius, so one routine serves both shapes.
    R = std::clamp(r * m.a, 0.f, std::min(p.width(), p.height()) / 2);
    return p;
  };
  float RO = 0, RI = 0;
  const Bounds O = toPx(o, ro, RO);
  // A stroke so wide that it leaves no hole gives an empty inner box, and the shape is then filled
  // solid.
  const bool hasIn = in && in->xMax > in->xMin && in->yMax > in->yMin;
  const Bounds I = hasIn ? toPx(*in, ri, RI) : Bounds{};
  // A row belongs to the shape if its centre does, counting the top edge and not the bottom: from
  // 10.5 to 12.5 these are rows 10 and 11. Shapes that share an edge thus neither overlap nor
  // leave a gap.
  const int y0 = std::max(clip_.y0, int(std::ceil(O.yMin - 0.5f)));
  const int y1 = std::min(clip_.y1, int(std::ceil(O.yMax - 0.5f)));
  if (y1 <= y0) return true;
  beginOutput(true);
  // The pixels whose centres fall inside the shape on row centre yc.
  auto span = [](const Bounds& b, float r, float yc, int& x0, int& x1) {
    if (yc < b.yMin || yc >= b.yMax) return false;
    float inset = 0;
    if (r > 0) {
      // dy is how far the row lies beyond the corner's centre. With radius 10 and a row 4 below
      // the top, dy is 6 and the inset 10 - 8 = 2.
      const float dy = yc < b.yMin + r ? b.yMin + r - yc : yc > b.yMax - r ? yc - (b.yMax - r) : 0;
      if (dy > 0) inset = r - std::sqrt(std::max(0.f, r * r - dy * dy));
    }
    x0 = int(std::ceil(b.xMin + inset - 0.5f));
    x1 = int(std::ceil(b.xMax - inset - 0.5f));
    return x1 > x0;
  };
  const Uint32 argb = (Uint32(c.a) << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
  auto fill = [&](int y, int x0, int x1) {
    x0 = std::max(x0, clip_.x0);
    x1 = std::min(x1, clip_.x1);
    if (x1 > x0) fillRow(rowOf(target_, y) + x0, x1 - x0, argb);
  };
  for (int y = y0; y < y1; ++y) {
    const float yc = float(y) + 0.5f;
    int a0, a1, b0, b1;
    if (!span(O, RO, yc, a0, a1)) continue;
    // Where the row crosses the hole just the two sides are filled, each cut to the outer span.
    // Rows above or below the hole get the full width.
    if (hasIn && span(I, RI, yc, b0, b1)) {
      fill(y, a0, std::min(b0, a1));
      fill(y, std::max(b1, a0), a1);
    } else {
      fill(y, a0, a1);
    }
  }
  return true;
}

void TreeRenderer::drawRect(const RectShape& r, const Affine& m, float alpha) {
  const Bounds box = r.localBox();
  const float hw = r.strokeWidth > 0 ? r.strokeWidth / 2 : 0;
  // The stroke is centred on the box's edge, so half of it lies outside and the box is widened by
  // that before the visibility test.
  if (culled(Bounds{box.xMin - hw, box.yMin - hw, box.xMax + hw, box.yMax + hw}, m)) return;
  ++stats_.objectsDrawn;
  // Larger corners than half a side would cross each other.
  const float radius = std::min({std::max(0.f, r.cornerRadius), box.width() / 2, box.height() / 2});
  const bool fast = axisAligned(m) && radius <= 0;
  const float sc = scaleOf(m);
  // Corner segments grow with the square root of the radius on screen: 16 pixels give 9, and 36
  // would give 13 but stop at 12.
  const int segs = std::clamp(int(std::sqrt(std::max(0.f, radius * sc)) * 2) + 1, 2, 12);
  // Pixel rect of a local box on the fast path; false when it covers no pixel.
  auto pixelRect = [&](float x0, float y0, float x1, float y1, SDL_FRect& out) {
    float ax, ay, bx, by;
    m.apply(x0, y0, ax, ay);
    m.apply(x1, y1, bx, by);
    // Taking the smaller and larger of the two corners keeps a mirrored transform working on this
    // path.
    const long px0 = std::lround(std::min(ax, bx)), px1 = std::lround(std::max(ax, bx));
    const long py0 = std::lround(std::min(ay, by)), py1 = std::lround(std::max(ay, by));
    if (px1 <= px0 || py1 <= py0) return false;
    out = SDL_FRect{float(px0), float(py0), float(px1 - px0), float(py1 - py0)};
    return true;
  };
  const Uint8 fa = to8(r.fill.a * alpha);
  if (fa > 0 && box.width() > 0 && box.height() > 0) {
    const SDL_Color c{to8(r.fill.r), to8(r.fill.g), to8(r.fill.b), fa};
    if (fast) {
      SDL_FRect rc;
      if (pixelRect(box.xMin, box.yMin, box.xMax, box.yMax, rc)) {
        if (clearPending_ && fa == 255 &&
            coversOutput(int(rc.x), int(rc.y), int(rc.x + rc.w), int(rc.y + rc.h)))
          clearPending_ = false;
        fillRects(&rc, 1, c);
      }
    } else if (!spanShape(m, box, radius, nullptr, 0, c)) {
      roundedRectPath(box, radius, 0, segs, pts_);
      fillPolygon(m, c);
    }
  }
  const Uint8 sa = to8(r.stroke.a * alpha);
  if (hw > 0 && sa > 0) {
    const SDL_Color c{to8(r.stroke.r), to8(r.stroke.g), to8(r.stroke.b), sa};
    if (fast) {
      // Four strips that do not overlap, so a translucent stroke blends once.
      const Bounds o{box.xMin - hw, box.yMin - hw, box.xMax + hw, box.yMax + hw};
      const Bounds in{box.xMin + hw, box.yMin + hw, box.xMax - hw, box.yMax - hw};
      SDL_FRect rs[4];
      int n = 0;
      // The stroke closes over the middle, so one rectangle covers it all; four strips would
      // overlap here.
      if (in.xMax <= in.xMin || in.yMax <= in.yMin) {
        n += pixelRect(o.xMin, o.yMin, o.xMax, o.yMax, rs[n]);
      } else {
        // pixelRect's result counts as 0 or 1, so a strip without pixels leaves its slot to the
        // next one. Top and bottom take the full width, and the sides fill what lies between them.
        n += pixelRect(o.xMin, o.yMin, o.xMax, in.yMin, rs[n]);
        n += pixelRect(o.xMin, in.yMax, o.xMax, o.yMax, rs[n]);
        n += pixelRect(o.xMin, in.yMin, in.xMin, in.yMax, rs[n]);
        n += pixelRect(in.xMax, in.yMin, o.xMax, in.yMax, rs[n]);
      }
      fillRects(rs, n, c);
    } else {
      const Bounds o{box.xMin - hw, box.yMin - hw, box.xMax + hw, box.yMax + hw};
      const Bounds in{box.xMin + hw, box.yMin + hw, box.xMax - hw, box.yMax - hw};
      // Square corners stay square on the outside; round ones grow by half the stroke. The inner
      // radius shrinks by the same amount, down to 0.
      if (!spanShape(m, o, radius > 0 ? radius + hw : 0, &in, std::max(0.f, radius - hw), c)) {
        roundedRectPath(box, radius, hw, segs, pts_);
        roundedRectPath(box, radius, -hw, segs, pts2_);
        fillRing(m, c);
      }
    }
  }
}

void TreeRenderer::drawCircle(const Circle& ci, const Affine& m, float alpha) {
  const Bounds box = ci.localBox();
  const float hw = ci.strokeWidth > 0 ? ci.strokeWidth / 2 : 0;
  if (ci.radius <= 0 || culled(Bounds{box.xMin - hw, box.yMin - hw, box.xMax + hw, box.yMax + hw}, m)) return;
  ++stats_.objectsDrawn;
  const float cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
  const float rp = (ci.radius + hw) * scaleOf(m);
  // About one side for every 4 pixels of circumference: an outer radius of 20 pixels gives 125.7 /
  // 4, so 31 sides, within 12 to 128.
  const int n = std::clamp(int(2 * float(M_PI) * rp / 4), 12, 128);
  // Both edges of a stroke are built with the same n and the same angles, as fillRing needs.
  auto ring = [&](float rad, std::vector<float>& out) {
    out.clear();
    for (int i = 0; i < n; ++i) {
      const float t = 2 * float(M_PI) * float(i) / float(n);
      out.push_back(cx + rad * std::cos(t));
      out.push_back(cy + rad * std::sin(t));
    }
  };
  const float r = ci.radius;
  const Uint8 fa = to8(ci.fill.a * alpha);
  if (fa > 0) {
    const SDL_Color c{to8(ci.fill.r), to8(ci.fill.g), to8(ci.fill.b), fa};
    if (!spanShape(m, Bounds{cx - r, cy - r, cx + r, cy + r}, r, nullptr, 0, c)) {
      ring(r, pts_);
      fillPolygon(m, c);
    }
  }
  const Uint8 sa = to8(ci.stroke.a * alpha);
  if (hw > 0 && sa > 0) {
    const SDL_Color c{to8(ci.stroke.r), to8(ci.stroke.g), to8(ci.stroke.b), sa};
    // A stroke wider than the circle brings the inner radius to 0, which paints a full disc.
    const float ro = r + hw, ri = std::max(0.f, r - hw);
    const Bounds in{cx - ri, cy - ri, cx + ri, cy + ri};
    if (!spanShape(m, Bounds{cx - ro, cy - ro, cx + ro, cy + ro}, ro, &in, ri, c)) {
      ring(ro, pts_);
      ring(ri, pts2_);
      fillRing(m, c);
    }
  }
}

void TreeRenderer::drawLine(const Line& l, const Affine& m, float alpha) {
  const Uint8 a8 = to8(l.color.a * alpha);
  if (a8 == 0) return;
  const float dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  const float len = std::sqrt(dx * dx + dy * dy);
  // A line of no length has no direction, and the division below would fail.
  if (len <= 0 || culled(l.localBox(), m)) return;
  ++stats_.objectsDrawn;
  // At least one pixel wide on screen, so hairlines do not vanish.
  const float sc = scaleOf(m);
  float hw = std::max(0.f, l.strokeWidth) / 2;
  // Width 1 at scale 0.25 would cover a quarter pixel; half the width becomes 0.5 / 0.25 = 2
  // units, which is one pixel in all.
  if (sc > 0 && hw * sc < 0.5f) hw = 0.5f / sc;
  // (nx, ny) is perpendicular to the line and half its width long. Added and subtracted at both
  // ends it gives the four corners.
  const float nx = -dy / len * hw, ny = dx / len * hw;
  pts_.assign({l.x1 + nx, l.y1 + ny, l.x2 + nx, l.y2 + ny, l.x2 - nx, l.y2 - ny, l.x1 - nx, l.y1 - ny});
  fillPolygon(m, SDL_Color{to8(l.color.r), to8(l.color.g), to8(l.color.b), a8});
}

void TreeRenderer::drawPlaceholder(const Bounds& box, const Affine& m, float alpha) {
  ++stats_.placeholders;
  // The outline's width is divided by the scale so that it stays two pixels on screen: at scale
  // 0.5 it is 4 units, if the box is large enough.
  const float sc = scaleOf(m);
  if (sc <= 0 || box.width() <= 0 || box.height() <= 0) return;
  // A two-pixel magenta outline inside the box, so missing art shows where it belongs.
  const float w = std::min({2.f / sc, box.width() / 2, box.height() / 2});
  roundedRectPath(box, 0, 0, 1, pts_);
  roundedRectPath(box, 0, -w, 1, pts2_);
  fillRing(m, SDL_Color{255, 0, 255, to8(alpha)});
}

// ---------- images ----------

SDL_Surface* TreeRenderer::loadImageSurface(const std::string& path, FillEffect effect, float amount) {
  // The caller owns the surface returned. It is null when the file cannot be decoded or converted.
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return nullptr;
  SDL_Surface* s = raw->format->format == kTexFormat ? raw : SDL_ConvertSurfaceFormat(raw, kTexFormat, 0);
  // The decoded original goes as soon as a converted surface stands in for it, and also when the
  // conversion failed.
  if (s != raw) SDL_FreeSurface(raw);
  if (!s) return nullptr;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  if (effect == FillEffect::Saturate) saturate(s, amount);
  if (effect == FillEffect::EdgeDetect) edgeDetect(s);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return s;
}

TreeRenderer::ImageTex* TreeRenderer::imageTexture(const Image& img) {
  const std::string& path = img.resolvedPath();
  const std::string* key = &path;
  if (img.fillEffect != FillEffect::None) {
    char buf[32];
    // The effect and its amount are part of the key, so one file drawn with two effects has two
    // entries. Amounts that agree to three decimals share one.
    std::snprintf(buf, sizeof buf, "\n%d:%.3f", int(img.fillEffect),
                  img.fillEffect == FillEffect::Saturate ? double(img.fillEffectAmount) : 0.0);
    key_.assign(path).append(buf);
    key = &key_;
  }
  // The entry is made when new. Its address holds until the frame's trim(), which does not evict
  // entries used in this frame.
  ImageTex& e = images_.use(*key);
  e.cached = true;
  // A software target draws from the decoded pixels; a renderer of its own, from its texture or them.
  const bool usable = target_ ? e.surf != nullptr : (e.surf || (e.tex && e.texOwner == r_));
  // A picture that failed is not tried again every frame; only a changed file stamp on an image
  // that is not cacheable leads to another attempt.
  bool reload = !usable && !e.failed;
  bool stale = false;
  if (!img.cacheable) {
    // Rewritten under the same name: reload when the file's stamp moves.
    std::int64_t mt = 0, bytes = -1;
    if (!fileStamp(path, mt, bytes)) {
      // A missing file gets the stamp a fresh entry starts with, so it counts as unchanged until
      // the file appears.
      mt = 0;
      bytes = -1;
    }
    if (mt != e.mtimeNs || bytes != e.fileBytes) {
      e.mtimeNs = mt;
      e.fileBytes = bytes;
      reload = stale = true;
    }
  }
  if (reload) {
    // Pixels only missing (the entry made for another kind of renderer) keep what the other uses.
    if (stale || e.failed)
      e.release();
    else
      e.scaled.reset();
    if (e.surf) SDL_FreeSurface(e.surf);
    e.surf = nullptr;
    e.failed = false;
    SDL_Surface* s = loadImageSurface(path, img.fillEffect, img.fillEffectAmount);
    // adopt takes the surface over in either case, so a failure leaves nothing to free here.
    if (s && adopt(e, s, surfaceOpaque(s))) {
      ++stats_.imageLoads;
    } else {
      e.failed = true;
      // emplace succeeds the first time for a path, which limits the log to one line for each.
      if (missingLogged_.emplace(path, true).second)
        log::writef("%s%s (cannot load: %s)", kMissingImageTag, path.c_str(), IMG_GetError());
    }
    // Needed after a failure too, since the old pixels are gone and their bytes must leave the
    // total.
    images_.recount(e);
  }
  return &e;
}

void TreeRenderer::drawImage(const Image& img, const Affine& m, float alpha) {
  const Bounds box = img.localBox();
  if (box.width() <= 0 || box.height() <= 0 || culled(box, m)) return;
  ++stats_.objectsDrawn;
  if (!img.found()) {
    if (missingLogged_.emplace(img.path(), true).second)
      log::writef("%s%s (not found)", kMissingImageTag, img.path().c_str());
    drawPlaceholder(box, m, alpha);
    return;
  }
  ImageTex* t = imageTexture(img);
  // A file that exists but could not be decoded ends up here, with the same outline as one not
  // found.
  if (!t->tex && !t->surf) {
    drawPlaceholder(box, m, alpha);
    return;
  }
  drawQuad(*t, box.xMin, box.yMin, box.xMax, box.yMax, m, alpha);
}

// ---------- texts ----------

TreeRenderer::TextTex TreeRenderer::rasterise(const Text& t, int px) {
  // Returns an entry without pixels when the font, the size or the lines give nothing to draw. The
  // q values place the raster in content units relative to the box.
  ++stats_.textRasters;
  TextTex out;
  const Text::Style& st = t.style();
  const bool half = st.halfScale;
  const int rpx = std::min(half ? 2 * px : px, TtfBackend::kMaxPixelSize);
  TTF_Font* font = fonts_.font(st.font, rpx);
  if (!font || !(st.size > 0)) return out;
  const float k = float(rpx) / st.size;  // raster pixels per content unit
  // The small deduction keeps float noise from adding a column: 100.005 still gives 100.
  const int boxW = std::max(1, int(std::ceil(t.width() * k - 0.01f)));
  const float lh = t.lineHeight() * k;
  struct Piece {
    SDL_Surface* s;
    int x, y;
  };
  std::vector<Piece> pieces;
  // The raster grows past the box when a line does. In a box of 100, a centred line of 120 starts
  // at -10, so xMin = -10, xMax = 110 and W = 120.
  int xMin = 0, xMax = boxW, yMax = int(std::ceil(t.height() * k - 0.01f));
  const auto& lines = t.lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    // Rendered in white because just the alpha is used; the style's colour is put in at the end.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      if (!(s = c)) continue;
    }
    int x = 0;
    if (st.align == Align::Center) x = int(std::lround(float(boxW - s->w) / 2));
    if (st.align == Align::Right) x = boxW - s->w;
    const int y = int(std::lround(float(i) * lh));
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x + s->w);
    if (st.boxHeight <= 0) yMax = std::max(yMax, y + s->h);
    pieces.push_back({s, x, y});
  }
  int W = xMax - xMin, H = yMax;
  // A fixed box height sets the raster's height, and glyph rows below it are dropped further down.
  if (st.boxHeight > 0) H = std::max(1, int(std::ceil(st.boxHeight * k - 0.01f)));
  // Glyph coverage of every line, composed with "over" (lines may overlap by a pixel or two).
  std::vector<Uint8> cov;
  if (W > 0 && H > 0 && !pieces.empty()) cov.assign(size_t(W) * size_t(H), 0);
  // The loop runs even without a coverage buffer, because it also frees the line surfaces.
  for (auto& p : pieces) {
    if (!cov.empty())
      for (int sy = 0; sy < p.s->h; ++sy) {
        const int dy = p.y + sy;
        if (dy < 0 || dy >= H) continue;
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(p.s->pixels) + sy * p.s->pitch);
        Uint8* dst = cov.data() + size_t(dy) * W + (p.x - xMin);
        for (int sx = 0; sx < p.s->w; ++sx) {
          const unsigned a = row[sx] >> 24;
          // Two half-covered pixels, 128 over 128, give 128 + 128 * 127 / 255 = 191, where a plain
          // sum would overflow the byte.
          if (a) dst[sx] = Uint8(a + dst[sx] * (255 - a) / 255);
        }
      }
    SDL_FreeSurface(p.s);
  }
  if (cov.empty()) return out;
  float kf = k;
  if (half) {
    // Drawn at twice the size, shown at half: a 2x2 box filter once, here, instead of every frame.
    const int W2 = (W + 1) / 2, H2 = (H + 1) / 2;
    std::vector<Uint8> small(size_t(W2) * size_t(H2));
    for (int y = 0; y < H2; ++y)
      for (int x = 0; x < W2; ++x) {
        unsigned sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const int sx = 2 * x + dx, sy = 2 * y + dy;
            if (sx < W && sy < H) sum += cov[size_t(sy) * W + sx];
          }
        // Adding 2 rounds to the nearest: 255, 255, 0, 0 gives 512 / 4 = 128. Positions past an
        // odd edge count as clear.
        small[size_t(y) * W2 + x] = Uint8((sum + 2) / 4);
      }
    cov.swap(small);
    W = W2;
    H = H2;
    // The raster now has half as many pixels per content unit, and the placement below has to use
    // that figure.
    kf = k / 2;
    xMin = int(std::floor(float(xMin) / 2));
  }
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return out;
  // Clear pixels carry the text colour as well, so filtering a scaled raster does not mix a dark
  // fringe into the glyph edges.
  const Uint32 rgb =
      (Uint32(to8(st.color.r)) << 16) | (Uint32(to8(st.color.g)) << 8) | Uint32(to8(st.color.b));
  for (int y = 0; y < H; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surf->pixels) + y * surf->pitch);
    const Uint8* src = cov.data() + size_t(y) * W;
    for (int x = 0; x < W; ++x) row[x] = (Uint32(src[x]) << 24) | rgb;
  }
  if (!adopt(out, surf, false)) return out;
  out.qx0 = float(xMin) / kf;
  out.qx1 = float(xMin + W) / kf;
  out.qy0 = 0;
  out.qy1 = float(H) / kf;
  return out;
}

// Looks without touching the order of use. It overwrites key_, which is why textTexture() builds
// the key again.
bool TreeRenderer::hasTextRaster(const Text& t, int px) {
  textKey(t, px);
  return textIndex_.count(key_) != 0;
}

void TreeRenderer::textKey(const Text& t, int px) {
  const Text::Style& st = t.style();
  struct Packed {
    float size, boxW, boxH;
    int px;
    Uint8 align, half, r, g, b;
  } pk{};
  pk.size = st.size;
  pk.boxW = st.boxWidth;
  pk.boxH = st.boxHeight;
  pk.px = px;
  pk.align = Uint8(st.align);
  pk.half = st.halfScale;
  // Colour is baked into the raster and so belongs to the key. Alpha does not: it is applied when
  // drawing, so a fading text keeps its raster.
  pk.r = to8(st.color.r);
  pk.g = to8(st.color.g);
  pk.b = to8(st.color.b);
  key_.clear();
  key_.append(reinterpret_cast<const char*>(&pk), sizeof pk);
  // The zero byte separates the font's name from the text, so that "ab" with "c" and "a" with "bc"
  // do not collide.
  key_.append(st.font).push_back('\0');
  key_.append(t.text());
}

TreeRenderer::TextTex* TreeRenderer::textTexture(const Text& t, int px) {
  textKey(t, px);
  auto it = textIndex_.find(key_);
  if (it != textIndex_.end()) {
    // Splicing moves the node without copying it, so the iterator in the index stays valid.
    textLru_.splice(textLru_.begin(), textLru_, it->second);
    return &*it->second;
  }
  // An entry without pixels is stored too, so a text that cannot be rendered is not tried again
  // every frame.
  TextTex e = rasterise(t, px);
  e.key = key_;
  textLru_.push_front(std::move(e));
  textIndex_.emplace(textLru_.front().key, textLru_.begin());
  textPixels_ += size_t(textLru_.front().w) * size_t(textLru_.front().h);
  // The new entry is at the front and eviction works from the back, so the pointer returned below
  // stays good even if this text alone exceeds the limits.
  evictTexts();
  return &textLru_.front();
}

void TreeRenderer::evictTexts() {
  while (textLru_.size() > 1 && (textLru_.size() > maxTextEntries_ || textPixels_ > maxTextPixels_)) {
    TextTex& last = textLru_.back();
    textPixels_ -= size_t(last.w) * size_t(last.h);
    // Release and index removal both need the entry, so they come before pop_back destroys it and
    // its key.
    release(last);
    textIndex_.erase(last.key);
    textLru_.pop_back();
  }
}

void TreeRenderer::drawText(const Text& t, const Affine& m, float alpha) {
  const Text::Style& st = t.style();
  if (t.text().empty() || !(st.size > 0)) return;
  const float a = alpha * st.color.a;
  if (!(a >= 0.5f / 255.f)) return;
  const Bounds box = t.localBox();
  const float pad = st.size / 2;  // glyphs may reach past the box (italics, long words)
  if (culled(Bounds{box.xMin - pad, box.yMin - pad, box.xMax + pad, box.yMax + pad}, m)) return;
  ++stats_.objectsDrawn;
  // Rasterise at the on-screen size so text is crisp in a scaled window.
  const float sc = scaleOf(m);
  const float want = st.size * sc;
  // Smaller than half a pixel, the text would not be readable or visible in any useful way.
  if (want < 0.5f) return;
  int px = std::clamp(int(std::lround(want)), 1, kMaxTextPixelSize);
  // Keeps the raster's longer side near kMaxTextTexture: a text 1000 units long at size 20 is held
  // to 81 pixels, or to 40 when it is drawn at double size first.
  const float longest = std::max(t.width(), t.height());
  if (longest > 0)
    px = std::min(px, std::max(1, int(kMaxTextTexture / (longest * (st.halfScale ? 2 : 1)) * st.size)));
  // A size that changes every frame (a scale tween) would rasterise the text anew each frame: while
  // it changes, the raster of the size drawn before is scaled instead, unless this size is cached
  // already. Two frames at one size and it is rasterised at that size again.
  TextSize& ts = textSizes_[&t];
  // True when this text was also drawn in the frame before; after a pause the remembered size says
  // nothing about a running change.
  const bool seen = ts.frame + 1 == frame_;
  int rasterPx = px;
  if (seen && ts.wantPx != px && ts.rasterPx > 0 && !hasTextRaster(t, px) && hasTextRaster(t, ts.rasterPx))
    rasterPx = ts.rasterPx;
  // The wanted size is stored beside the one used. Going from 20 to 21 pixels, the first frame
  // scales the raster of 20; if 21 is wanted again in the next, the sizes match and it is
  // rasterised at 21.
  ts = {px, rasterPx, frame_};
  TextTex* e = textTexture(t, rasterPx);
  if (!e->tex && !e->surf) return;
  const float x0 = box.xMin + e->qx0, x1 = box.xMin + e->qx1, y0 = box.yMin + e->qy0, y1 = box.yMin + e->qy1;
  // Unrotated, uniformly scaled and rasterised at the size it shows: copy 1:1 so glyphs stay sharp,
  // placed by the alignment's edge (the whole-pixel font size may differ a little from the exact one).
  if (rasterPx == px && axisAligned(m) && m.a > 0 && m.d > 0 && std::fabs(m.a - m.d) < 1e-3f * m.a &&
      std::fabs(float(px) - want) <= 0.5f) {
    const float kf = float(e->w) / (e->qx1 - e->qx0);  // texture pixels per content unit
    // ox is how many raster pixels stick out to the left of the box. It is taken off below so that
    // the box's edge, not the raster's, lands on the alignment point.
    const float boxWpx = box.width() * kf, ox = -e->qx0 * kf;
    float left = m.a * box.xMin + m.tx;
    if (st.align == Align::Center) left = m.a * (box.xMin + box.xMax) / 2 + m.tx - boxWpx / 2;
    if (st.align == Align::Right) left = m.a * box.xMax + m.tx - boxWpx;
    copyAt(*e, int(std::lround(left - ox)), int(std::lround(m.d * y0 + m.ty)), to8(a));
    return;
  }
  // Every other case stretches or turns the raster over the area it covers in content units.
  drawQuad(*e, x0, y0, x1, y1, m, a);
}

// ---------- video views ----------

void TreeRenderer::drawVideo(const VideoView& v, const Affine& m, float alpha) {
  const Bounds box = v.localBox();
  // A serial of 0 means that no frame has arrived yet.
  if (v.frameSerial() == 0 || culled(box, m)) return;
  // Axis-aligned, the picture is converted straight to its size on screen; otherwise at its own.
  int w = v.videoWidth(), h = v.videoHeight();
  if (axisAligned(m) && m.a > 0 && m.d > 0) {
    // The same rounding as drawQuad uses, so the converted picture matches the drawn size and is
    // copied without scaling.
    w = int(std::lround(m.a * box.xMax + m.tx)) - int(std::lround(m.a * box.xMin + m.tx));
    h = int(std::lround(m.d * box.yMax + m.ty)) - int(std::lround(m.d * box.yMin + m.ty));
  }
  constexpr int kMaxSide = 8192;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return;
  VideoTex& e = videos_[&v];
  if (!e.view.alive()) {  // a new view, perhaps where a freed one was
    release(e);
    e = VideoTex{};
    e.view = v.watch();
  }
  // A new size needs new storage. The serial goes back to 0 so that the current frame is converted
  // into it.
  if (e.w != w || e.h != h || (!e.surf && !e.tex)) {
    release(e);
    e.w = w;
    e.h = h;
    e.opaque = true;
    e.serial = 0;
    if (target_) {
      e.surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    } else {
      e.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      e.texOwner = r_;
      if (e.tex) SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
    }
    if (!e.surf && !e.tex) return;
  }
  // The conversion runs once for a frame; a paused video reuses the pixels it has.
  if (e.serial != v.frameSerial()) {
    bool ok = false;
    if (e.surf) {
      ok = v.writeFrame(e.surf->pixels, e.surf->pitch, w, h);
      if (e.tex) SDL_DestroyTexture(e.tex);  // a rotated draw's copy of the old picture
      e.tex = nullptr;
    } else {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(e.tex, nullptr, &pixels, &pitch) == 0) {
        ok = v.writeFrame(pixels, pitch, w, h);
        SDL_UnlockTexture(e.tex);
      }
    }
    // If writing failed the old serial stays, so the next draw tries again.
    if (ok) e.serial = v.frameSerial();
  }
  // Nothing has been written into this storage so far, so there is no picture to show.
  if (e.serial == 0) return;
  ++stats_.objectsDrawn;
  drawQuad(e, box.xMin, box.yMin, box.xMax, box.yMax, m, alpha);
}

void TreeRenderer::evictVideos() {
  for (auto it = videos_.begin(); it != videos_.end();) {
    // Storage stays as long as its view lives, even while the view is hidden.
    if (it->second.view.alive()) {
      ++it;
      continue;
    }
    release(it->second);
    it = videos_.erase(it);
  }
}

// ---------- image masks ----------

namespace {

// dst = layer (premultiplied) times coverage c, over back: what drawing the layer's contents
// straight onto back would give, with every pixel's share scaled by the mask.
inline Uint32 maskPixel(Uint32 l, Uint32 b, Uint32 c) {
  // For layer 0x80808080, coverage 128 and opaque black behind, la is 64 and ib is 191: alpha is
  // 64 + 191 = 255 and each colour 64, so 0xFF404040. The cap at 255 catches the two roundings
  // adding up to more.
  const Uint32 la = mul255(l >> 24, c), ib = 255 - la;
  Uint32 out = (la + mul255(b >> 24, ib)) << 24;
  for (int k = 0; k < 24; k += 8)
    out |= std::min<Uint32>(255, mul255((l >> k) & 0xFF, c) + mul255((b >> k) & 0xFF, ib)) << k;
  return out;
}

// dst may be the same row as layer or as back, and callers use both. That works because a step
// reads its pixels from both rows before it stores them.
void maskRow(Uint32* dst, const Uint32* layer, const Uint32* back, const Uint8* cov, int n) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
  for (; x + 4 <= n; x += 4) {
    // Four coverage bytes in one word allow a single test for all hidden or all shown.
    Uint32 c4;
    std::memcpy(&c4, cov + x, 4);
    const __m128i lp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layer + x));
    if (c4 == 0 || _mm_movemask_epi8(_mm_cmpeq_epi32(lp, zero)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(back + x)));
      continue;
    }
    // Fully covered and opaque layer pixels replace what was behind them.
    if (c4 == 0xFFFFFFFFu &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(lp, alphaMask), alphaMask)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), lp);
      continue;
    }
    const __m128i bp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(back + x));
    const __m128i c16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c4)), zero);
    const __m128i cc = _mm_unpacklo_epi16(c16, c16);  // c0 c0 c1 c1 c2 c2 c3 c3
    // Scales two layer pixels by their coverage, then adds the background weighted by what the
    // scaled alpha leaves free.
    auto two = [&](__m128i l16, __m128i b16, __m128i c) {
      const __m128i lc = div255(_mm_mullo_epi16(l16, c));
      const __m128i ib = _mm_sub_epi16(full, alphas16(lc));
      return _mm_add_epi16(lc, div255(_mm_mullo_epi16(b16, ib)));
    };
    const __m128i lo =
        two(_mm_unpacklo_epi8(lp, zero), _mm_unpacklo_epi8(bp, zero), _mm_unpacklo_epi32(cc, cc));
    const __m128i hi =
        two(_mm_unpackhi_epi8(lp, zero), _mm_unpackhi_epi8(bp, zero), _mm_unpackhi_epi32(cc, cc));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; x < n; ++x) dst[x] = maskPixel(layer[x], back[x], cov[x]);
}

// Multiplies what the render target holds, colour and alpha alike, by the source's alpha. Drawing
// the coverage this way cuts the layer to the mask.
const SDL_BlendMode kTimesSrcAlpha =
    SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                               SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
// Contents blended onto a cleared layer already have their alpha multiplied in, so the source
// factor is one. The ordinary blend mode would multiply it a second time and darken soft edges.
const SDL_BlendMode kPremultipliedOver = SDL_ComposeCustomBlendMode(
    SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);

// Compared exactly, so even a tiny movement recomputes the coverage.
bool sameAffine(const Affine& a, const Affine& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

}  // namespace

void TreeRenderer::setRendererClip(const Clip& c, bool on) {
  if (on) {
    const SDL_Rect rc{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
    SDL_RenderSetClipRect(r_, &rc);
  } else {
    SDL_RenderSetClipRect(r_, nullptr);
  }
}

void TreeRenderer::drawMasked(const Group& g, const Affine& m, float alpha) {
  // The mask's own transform applies before the group's, taking mask texels to output pixels.
  MaskCover* mc = maskCover(g, m * g.maskTransform());
  if (!mc) return;  // the mask hides everything that could show here
  if (target_)
    maskInPlace(g, m, alpha, *mc);
  else
    maskThroughLayer(g, m, alpha, *mc);
}

TreeRenderer::MaskCover* TreeRenderer::maskCover(const Group& g, const Affine& mm) {
  const MaskBitmap& bm = *g.mask();
  float xs[4], ys[4];
  mm.apply(0, 0, xs[0], ys[0]);
  mm.apply(float(bm.w), 0, xs[1], ys[1]);
  mm.apply(0, float(bm.h), xs[2], ys[2]);
  mm.apply(float(bm.w), float(bm.h), xs[3], ys[3]);
  // The mask's bounding box is rounded outwards and cut to the clip, so coverage is computed just
  // for pixels that can show.
  const Clip area{std::max(clip_.x0, int(std::floor(*std::min_element(xs, xs + 4)))),
                  std::max(clip_.y0, int(std::floor(*std::min_element(ys, ys + 4)))),
                  std::min(clip_.x1, int(std::ceil(*std::max_element(xs, xs + 4)))),
                  std::min(clip_.y1, int(std::ceil(*std::max_element(ys, ys + 4))))};
  if (area.x1 <= area.x0 || area.y1 <= area.y0 || area.x1 - area.x0 > 65535) return nullptr;
  MaskCover& e = masks_[&g];
  e.lastUse = frame_;
  // The clipped area is part of the comparison: a mask that stands still under a moving clip needs
  // other pixels.
  const bool same = e.mask == g.mask() && sameAffine(e.key, mm) && e.area.x0 == area.x0 &&
                    e.area.y0 == area.y0 && e.area.x1 == area.x1 && e.area.y1 == area.y1;
  if (!same) {
    e.mask = g.mask();
    e.key = mm;
    e.area = area;
    if (e.tex) SDL_DestroyTexture(e.tex);
    e.tex = nullptr;
    e.cov.clear();
    e.rows.clear();
    // An empty box stands for "hides everything" and stays so if the transform has no inverse.
    e.box = {0, 0, 0, 0};
    if (auto inv = mm.inverse()) {
      // Each window pixel's centre sampled from the mask image.
      const int aw = area.x1 - area.x0, ah = area.y1 - area.y0;
      std::vector<Uint8> full(size_t(aw) * size_t(ah), 0);
      // Starts inside out, so the first covered row sets all four sides through the min and max
      // below.
      Clip box{area.x1, area.y1, area.x0, area.y0};
      auto put = [&](Uint8* row, int x, int y) {
        float u, v;
        inv->apply(float(x) + 0.5f, float(y) + 0.5f, u, v);
        const float c = bm.sample(u, v);
        row[x - area.x0] = Uint8(c >= 254.5f ? 255 : c + 0.5f);
      };
      // Unrotated and unmirrored: per row, the columns whose taps all read 0 or all read 255 are
      // found by bisection and filled at once; only the soft parts between are sampled.
      const bool straight =
          inv->b == 0 && inv->c == 0 && inv->a > 0 && inv->d > 0 && bm.runs.size() == size_t(bm.h);
      // Rows left without a write keep the 0 they were created with, which means hidden.
      for (int y = area.y0; y < area.y1; ++y) {
        Uint8* row = full.data() + size_t(y - area.y0) * size_t(aw);
        int lo = area.x0, hi = area.x1;
        if (straight) {
          float u0, v;
          inv->apply(0.5f, float(y) + 0.5f, u0, v);
          if (!(v >= 0 && v < float(bm.h))) continue;
          // The two image rows that a sample blends: v = 3.2 gives floor(2.7) = 2, so rows 2 and
          // 3. At the last row both are the same.
          const int r0 = std::clamp(int(std::floor(v - 0.5f)), 0, bm.h - 1), r1 = std::min(r0 + 1, bm.h - 1);
          const MaskBitmap::Runs &ra = bm.runs[size_t(r0)], &rb = bm.runs[size_t(r1)];
          const bool ea = ra.ink0 >= ra.ink1, eb = rb.ink0 >= rb.ink1;
          if (ea && eb) continue;
          // A column may show if either row has ink there, so the ink spans are joined; a row
          // without ink is left out of the sum.
          const int k0 = ea ? rb.ink0 : eb ? ra.ink0 : std::min(ra.ink0, rb.ink0);
          const int k1 = ea ? rb.ink1 : eb ? ra.ink1 : std::max(ra.ink1, rb.ink1);
          // A column is surely full only where both rows are, so these spans are intersected,
          // which may leave nothing.
          const int f0 = std::max(ra.full0, rb.full0), f1 = std::min(ra.full1, rb.full1);
          auto uAt = [&](int x) {
            float u, vv;
            inv->apply(float(x) + 0.5f, float(y) + 0.5f, u, vv);
            return u;
          };
          // The two texels column x reads (the same clamping as the sampling).
          auto tap0 = [&](int x) { return std::clamp(int(std::floor(uAt(x) - 0.5f)), 0, bm.w - 1); };
          auto tap1 = [&](int x) { return std::min(tap0(x) + 1, bm.w - 1); };
          // Bisection needs pred to turn from false to true once. It does here because inv->a is
          // positive, so u rises with x. If pred holds nowhere the result is b.
          auto first = [](int a, int b, auto pred) {  // the first x of [a, b) where pred holds
            while (a < b) {
              const int mid = a + (b - a) / 2;
              if (pred(mid))
                b = mid;
              else
                a = mid + 1;
            }
            return a;
          };
          // Only the columns whose centres lie on the image, then within them the plain parts.
          const int in0 = first(area.x0, area.x1, [&](int x) { return uAt(x) >= 0; });
          const int in1 = first(in0, area.x1, [&](int x) { return uAt(x) >= float(bm.w); });
          // lo is the first column whose right texel reaches the ink, hi the first whose left
          // texel is past it.
          lo = first(in0, in1, [&](int x) { return tap1(x) >= k0; });
          hi = first(lo, in1, [&](int x) { return tap0(x) >= k1; });
          int fs = hi, fe = hi;
          if (f0 < f1) {
            // Both texels must lie in the full run. For a run [10, 20) at scale 1 with the mask at
            // 0, tap0 is x and tap1 is x + 1, so columns 10 to 18 are filled at once and 19 is
            // sampled.
            fs = first(lo, hi, [&](int x) { return tap0(x) >= f0; });
            fe = first(fs, hi, [&](int x) { return tap1(x) >= f1; });
            if (fe <= fs) fs = fe = hi;
          }
          for (int x = lo; x < fs; ++x) put(row, x, y);
          if (fe > fs) std::memset(row + (fs - area.x0), 255, size_t(fe - fs));
          for (int x = fe; x < hi; ++x) put(row, x, y);
        } else {
          for (int x = area.x0; x < area.x1; ++x) put(row, x, y);
        }
        while (lo < hi && !row[lo - area.x0]) ++lo;
        while (hi > lo && !row[hi - 1 - area.x0]) --hi;
        // The box takes in the trimmed span; rows without any coverage do not enlarge it.
        if (lo < hi) {
          box.x0 = std::min(box.x0, lo);
          box.x1 = std::max(box.x1, hi);
          box.y0 = std::min(box.y0, y);
          box.y1 = std::max(box.y1, y + 1);
        }
      }
      if (box.x1 > box.x0) {
        const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
        e.box = box;
        // Just the box is kept, packed without gaps. The buffer for the whole area is dropped at
        // the end of this block.
        e.cov.resize(size_t(bw) * size_t(bh));
        e.rows.resize(size_t(bh));
        for (int y = 0; y < bh; ++y) {
          const Uint8* src = full.data() + size_t(y + box.y0 - area.y0) * size_t(aw) + (box.x0 - area.x0);
          Uint8* dst = e.cov.data() + size_t(y) * size_t(bw);
          std::memcpy(dst, src, size_t(bw));
          int c0 = 0, c1 = bw;
          while (c0 < c1 && !dst[c0]) ++c0;
          while (c1 > c0 && !dst[c1 - 1]) --c1;
          // The covered span of each row lets maskComposite restore the hidden ends without
          // computing them.
          e.rows[size_t(y)] = {Uint16(c0), Uint16(c1)};
        }
      }
    }
  }
  return e.box.x1 > e.box.x0 ? &e : nullptr;
}

// Both pitches count pixels, not bytes. back is packed at the width of the box, and dst may be the
// same memory as layer or back.
void TreeRenderer::maskComposite(const MaskCover& mc, std::uint32_t* dst, int dstPitch,
                                 const std::uint32_t* layer, int layerPitch, const std::uint32_t* back) {
  const int bw = mc.box.x1 - mc.box.x0, bh = mc.box.y1 - mc.box.y0;
  for (int y = 0; y < bh; ++y) {
    Uint32* d = dst + std::ptrdiff_t(y) * dstPitch;
    const Uint32* l = layer + std::ptrdiff_t(y) * layerPitch;
    const Uint32* b = back + std::ptrdiff_t(y) * bw;
    const MaskCover::Span sp = mc.rows[size_t(y)];
    // Where the mask hides everything, what was beneath comes back as it was.
    if (d != b) {
      // Skipped when dst is back itself, as those pixels are then already in place.
      std::memcpy(d, b, size_t(sp.c0) * 4);
      std::memcpy(d + sp.c1, b + sp.c1, size_t(bw - sp.c1) * 4);
    }
    if (sp.c1 > sp.c0)
      maskRow(d + sp.c0, l + sp.c0, b + sp.c0, mc.cov.data() + size_t(y) * size_t(bw) + sp.c0, sp.c1 - sp.c0);
  }
}

void TreeRenderer::maskInPlace(const Group& g, const Affine& m, float alpha, const MaskCover& mc) {
  // The children draw into the target itself, on a cleared box; what was beneath waits aside.
  beginOutput(true);
  // The box was cut to the clip when the coverage was made, so it lies inside the target.
  const Clip b = mc.box;
  const int bw = b.x1 - b.x0, bh = b.y1 - b.y0;
  // Each nesting depth has its own buffer, so a masked group inside another does not overwrite the
  // pixels the outer one saved.
  if (beneath_.size() <= size_t(maskDepth_)) beneath_.resize(size_t(maskDepth_) + 1);
  std::vector<Uint32>& back = beneath_[size_t(maskDepth_)];
  back.resize(size_t(bw) * size_t(bh));
  for (int y = 0; y < bh; ++y) {
    Uint32* row = rowOf(target_, b.y0 + y) + b.x0;
    std::memcpy(back.data() + size_t(y) * size_t(bw), row, size_t(bw) * 4);
    // On clear pixels the children's blending leaves colours already multiplied by alpha, the form
    // maskRow expects of a layer.
    std::memset(row, 0, size_t(bw) * 4);
  }
  const Clip saved = clip_;
  // The children are confined to the box, because nothing outside it has been saved.
  const bool savedClipped = clipped_;
  clip_ = b;
  clipped_ = true;
  setRendererClip(b, true);
  ++maskDepth_;
  const int n = g.numChildren();
  for (int i = 0; i < n; ++i) drawNode(*g.child(i), m, alpha);
  --maskDepth_;
  beginOutput(true);  // the renderer's queued drawing lands in the box first
  clip_ = saved;
  clipped_ = savedClipped;
  setRendererClip(saved, savedClipped);
  Uint32* out = rowOf(target_, b.y0) + b.x0;
  // The box serves as layer and as destination at once; the saved pixels supply the background.
  maskComposite(mc, out, target_->pitch / 4, out, target_->pitch / 4, back.data());
}

bool TreeRenderer::customBlend() {
  // A negative value means not tested yet. One trial on a tiny texture settles it, and a texture
  // that cannot be made counts as no support.
  if (customBlend_ < 0) {
    SDL_Texture* t = SDL_CreateTexture(r_, kTexFormat, SDL_TEXTUREACCESS_STATIC, 1, 1);
    customBlend_ = t && SDL_SetTextureBlendMode(t, kTimesSrcAlpha) == 0 &&
                   SDL_SetTextureBlendMode(t, kPremultipliedOver) == 0;
    if (t) SDL_DestroyTexture(t);
  }
  return customBlend_ == 1;
}

// One texture for each nesting depth, at least as large as asked. It is reused as it is, so the
// caller clears it and copies just the part it needs.
SDL_Texture* TreeRenderer::layerTexture(int depth, int w, int h) {
  if (layers_.size() <= size_t(depth)) layers_.resize(size_t(depth) + 1, nullptr);
  SDL_Texture*& t = layers_[size_t(depth)];
  int tw = 0, th = 0;
  if (t) SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  // Sides round up to multiples of 64, so 100 becomes 128. Neither side shrinks when the other has
  // to grow.
  if (!t || tw < w || th < h) {
    if (t) SDL_DestroyTexture(t);
    // Grown in steps, so that a mask sliding at the edge does not make a texture every frame.
    t = SDL_CreateTexture(r_, kTexFormat, SDL_TEXTUREACCESS_TARGET, std::max(tw, (w + 63) & ~63),
                          std::max(th, (h + 63) & ~63));
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  }
  return t;
}

SDL_Texture* TreeRenderer::coverTexture(MaskCover& mc) {
  // Kept until maskCover() finds that the coverage has changed and destroys it.
  if (mc.tex) return mc.tex;
  const int bw = mc.box.x1 - mc.box.x0, bh = mc.box.y1 - mc.box.y0;
  mc.tex = SDL_CreateTexture(r_, kTexFormat, SDL_TEXTUREACCESS_STATIC, bw, bh);
  if (!mc.tex) return nullptr;
  std::vector<Uint32> px(mc.cov.size());
  // The coverage goes into alpha; the blend mode set below reads nothing else of the texture.
  for (size_t i = 0; i < px.size(); ++i) px[i] = (Uint32(mc.cov[i]) << 24) | 0xFFFFFFu;
  SDL_UpdateTexture(mc.tex, nullptr, px.data(), bw * 4);
  SDL_SetTextureScaleMode(mc.tex, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(mc.tex, kTimesSrcAlpha);
  return mc.tex;
}

void TreeRenderer::maskThroughLayer(const Group& g, const Affine& m, float alpha, MaskCover& mc) {
  beginOutput(false);  // the frame's clear goes first
  const Clip b = mc.box;
  const int bw = b.x1 - b.x0, bh = b.y1 - b.y0;
  const int n = g.numChildren();
  // For a mask within a mask this is the outer group's layer, not the window.
  SDL_Texture* prev = SDL_GetRenderTarget(r_);
  SDL_Texture* layer = layerTexture(maskDepth_, bw, bh);
  if (!layer || SDL_SetRenderTarget(r_, layer) != 0) {
    for (int i = 0; i < n; ++i) drawNode(*g.child(i), m, alpha);  // unmasked beats not drawn
    return;
  }
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
  // The layer may still hold the last group drawn at this depth.
  SDL_RenderClear(r_);
  const Clip saved = clip_;
  const bool savedClipped = clipped_;
  const int savedW = outW_, savedH = outH_;
  // Inside the layer, coordinates start at the box's corner. The output size changes as well,
  // because coversOutput compares against it.
  clip_ = {0, 0, bw, bh};
  clipped_ = true;
  outW_ = bw;
  outH_ = bh;
  setRendererClip(clip_, true);
  // Takes output pixel (b.x0, b.y0) to the layer's (0, 0).
  const Affine shifted = Affine{1, 0, 0, 1, -float(b.x0), -float(b.y0)} * m;
  ++maskDepth_;
  for (int i = 0; i < n; ++i) drawNode(*g.child(i), shifted, alpha);
  --maskDepth_;
  const SDL_Rect part{0, 0, bw, bh}, onScreen{b.x0, b.y0, bw, bh};
  // The target is switched before the clip is set, so that the clip applies to the restored target
  // and not to the layer.
  auto back = [&] {
    SDL_SetRenderTarget(r_, prev);
    clip_ = saved;
    clipped_ = savedClipped;
    outW_ = savedW;
    outH_ = savedH;
    setRendererClip(saved, savedClipped);
  };
  if (customBlend()) {
    // Has to happen while the layer is still the render target, as it is the layer that gets
    // multiplied.
    if (SDL_Texture* ct = coverTexture(mc)) SDL_RenderCopy(r_, ct, nullptr, &part);
    back();
    SDL_SetTextureBlendMode(layer, kPremultipliedOver);
    SDL_RenderCopy(r_, layer, &part, &onScreen);
    // These copies do not pass through beginOutput(), so the queued work is recorded here by hand.
    sdlPending_ = true;
    return;
  }
  // A renderer without custom blending (SDL's own software one): the same sums on the CPU.
  layerPx_.resize(size_t(bw) * size_t(bh));
  if (beneath_.size() <= size_t(maskDepth_)) beneath_.resize(size_t(maskDepth_) + 1);
  std::vector<Uint32>& under = beneath_[size_t(maskDepth_)];
  under.resize(size_t(bw) * size_t(bh));
  // SDL reads from the current target, so the layer is read before back() switches away and what
  // lies beneath after it.
  const bool readLayer = SDL_RenderReadPixels(r_, &part, kTexFormat, layerPx_.data(), bw * 4) == 0;
  back();
  if (!readLayer || SDL_RenderReadPixels(r_, &onScreen, kTexFormat, under.data(), bw * 4) != 0) return;
  // under is background and destination at once, so pixels outside the mask need no copying.
  maskComposite(mc, under.data(), bw, layerPx_.data(), bw, under.data());
  // The texture keeps the largest width and height seen so far, so groups of changing size do not
  // recreate it at every draw.
  if (!stream_ || streamW_ < bw || streamH_ < bh) {
    if (stream_) SDL_DestroyTexture(stream_);
    streamW_ = std::max(streamW_, bw);
    streamH_ = std::max(streamH_, bh);
    stream_ = SDL_CreateTexture(r_, kTexFormat, SDL_TEXTUREACCESS_STREAMING, streamW_, streamH_);
    if (!stream_) return;
    SDL_SetTextureScaleMode(stream_, SDL_ScaleModeNearest);
  }
  SDL_UpdateTexture(stream_, &part, under.data(), bw * 4);
  // The result already contains what was beneath, so it replaces those pixels; blending would
  // count them twice.
  SDL_SetTextureBlendMode(stream_, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(r_, stream_, &part, &onScreen);
  sdlPending_ = true;
}

void TreeRenderer::evictMasks() {
  // Coverage of groups not drawn for a while (gone, hidden or moved off) is dropped.
  constexpr std::uint64_t kKeepFrames = 120;
  std::erase_if(masks_, [&](auto& kv) {
    // An entry last used in frame 10 is kept through frame 130 and dropped at 131. Adding on the
    // left avoids subtracting from frame_, which would wrap during the first 120 frames.
    if (kv.second.lastUse + kKeepFrames >= frame_) return false;
    if (kv.second.tex) SDL_DestroyTexture(kv.second.tex);
    return true;
  });
}

}  // namespace plat::sdl
