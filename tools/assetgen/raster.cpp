/*
 * Draws antialiased vector shapes into a float canvas and turns the result into SDL surfaces,
 * image files and text. Shape builders return a distance function with a bounding box, and the
 * combinators wrap those functions in new ones, so nothing is computed until a canvas samples them
 * at pixel centres. Canvas::fill turns distance into coverage, asks the paint for a colour and
 * passes both to blend, which stores premultiplied pixels. Colours outside the canvas are
 * straight, so reading back or exporting with alpha divides by alpha again. Text takes another
 * path: glyph surfaces from cached fonts are stamped through the same blend.
 */
#include "raster.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace qpgen {

namespace {

float clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Cubic ease with zero slope at both ends, so blurred edges show no crease where they start or
// stop: 0.25 gives 0.156, 0.5 stays 0.5.
float smooth(float t) {
  return t * t * (3 - 2 * t);
}
// One mutex for all Fonts objects, since they share the one font library underneath. The local
// static is built on first use, which C++ makes thread-safe.
std::mutex& ttfMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

Colour rgb(int r, int g, int b, int a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
Colour withAlpha(Colour c, float a) {
  return {c.r, c.g, c.b, a};
}
Colour mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Colour shade(Colour c, float f) {
  if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
  // The white target carries the colour's own alpha, so only the colour channels move. With f =
  // 1.25 a channel of 0.4 becomes 0.4 + 0.6 * 0.25 = 0.55.
  return mix(c, Colour{1, 1, 1, c.a}, std::min(1.0f, f - 1));
}
float luminance(Colour c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}
Colour desaturate(Colour c, float amount) {
  float l = luminance(c);
  return mix(c, Colour{l, l, l, c.a}, amount);
}

Box unionBox(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Measures the distance to a rectangle shrunk by r on each side, then subtracts r to round it back
// out. For a 100 by 40 box at the origin with r = 10, the point (100, 20) gives qx = 10 and qy =
// -10, so 10 + 0 - 10 = 0: on the edge. The centre gives 0 - 10 - 10 = -20.
Shape roundRect(float x, float y, float w, float h, float r) {
  float hx = w / 2, hy = h / 2, cx = x + hx, cy = y + hy;
  // An oversized radius becomes half the shorter side, so passing a huge r makes a pill; a
  // negative one gives square corners.
  r = std::max(0.0f, std::min(r, std::min(hx, hy)));
  return {[=](float px, float py) {
            float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
          },
          {x, y, x + w, y + h}};
}

Shape circle(float cx, float cy, float r) {
  return {[=](float px, float py) { return std::hypot(px - cx, py - cy) - r; },
          {cx - r, cy - r, cx + r, cy + r}};
}

// The distance is an estimate: zero on the edge and right in sign, but not exact everywhere else.
// On the axes it is exact: with rx = 20 and ry = 10, a point 30 to the right has k0 = 1.5 and k1 =
// 0.075, giving 10.
Shape ellipse(float cx, float cy, float rx, float ry) {
  if (std::fabs(rx - ry) < 1e-3f) return circle(cx, cy, rx);
  return {[=](float px, float py) {
            float x = px - cx, y = py - cy;
            float k0 = std::hypot(x / rx, y / ry), k1 = std::hypot(x / (rx * rx), y / (ry * ry));
            // At the centre both k0 and k1 are zero, and the division below would give NaN.
            if (k1 < 1e-6f) return -std::min(rx, ry);
            return k0 * (k0 - 1) / k1;
          },
          {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape capsule(float ax, float ay, float bx, float by, float r) {
  return {[=](float px, float py) {
            float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
            float len2 = bax * bax + bay * bay;
            // h is the nearest position along the segment, held between its ends, which makes the
            // caps round. When both ends coincide h stays 0 and the shape is a circle.
            float h = len2 > 0 ? clamp01((pax * bax + pay * bay) / len2) : 0;
            return std::hypot(pax - bax * h, pay - bay * h) - r;
          },
          {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r}};
}

// Needs at least one point, because v[0] seeds the distance. The last point joins back to the
// first, and a self-crossing outline is filled by the even-odd rule.
Shape polygon(std::vector<Pt> v) {
  // An inverted box acts as the empty start for unionBox: the first point replaces all four sides.
  // The box must be finished before the points are moved into the lambda.
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Pt& p : v) b = unionBox(b, {p.x, p.y, p.x, p.y});
  return {[v = std::move(v)](float px, float py) {
            size_t n = v.size();
            float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
            float s = 1;
            for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
              float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
              float wx = px - v[i].x, wy = py - v[i].y;
              float ee = ex * ex + ey * ey;
              float t = ee > 0 ? clamp01((wx * ex + wy * ey) / ee) : 0;
              float bx = wx - ex * t, by = wy - ey * t;
              // d stays a squared distance through the loop, so one square root at the end is
              // enough.
              d = std::min(d, bx * bx + by * by);
              bool c1 = py >= v[i].y, c2 = py<v[j].y, c3 = ex * wy> ey * wx;
              // Flips the sign for each edge that crosses the point's horizontal line on one
              // chosen side of it. Including one end of the edge and excluding the other makes a
              // vertex shared by two edges count once.
              if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
            }
            return s * std::sqrt(d);
          },
          b};
}

Shape star(float cx, float cy, float rOuter, float rInner, int points, float rotationDeg) {
  std::vector<Pt> pts;
  for (int i = 0; i < points * 2; ++i) {
    // The -90 points the first tip straight up, as y grows downwards. Five points give ten
    // vertices 36 degrees apart, outer and inner in turn; points must be at least 1.
    float a = (rotationDeg - 90 + i * 180.0f / points) * static_cast<float>(M_PI) / 180.0f;
    float r = (i % 2 == 0) ? rOuter : rInner;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return polygon(std::move(pts));
}

Shape unite(Shape a, Shape b) {
  Box box = unionBox(a.box, b.box);
  return {[a = std::move(a.d), b = std::move(b.d)](float x, float y) { return std::min(a(x, y), b(x, y)); },
          box};
}

// Negating b swaps its inside and outside, so the maximum keeps what is in a and not in b. The
// result can't reach beyond a, so a's box still holds it.
Shape subtract(Shape a, Shape b) {
  Box box = a.box;
  return {[a = std::move(a.d), b = std::move(b.d)](float x, float y) { return std::max(a(x, y), -b(x, y)); },
          box};
}

Shape intersect(Shape a, Shape b) {
  Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
          std::min(a.box.y1, b.box.y1)};
  return {[a = std::move(a.d), b = std::move(b.d)](float x, float y) { return std::max(a(x, y), b(x, y)); },
          box};
}

Shape outline(Shape s, float width) {
  Box b{s.box.x0 - width, s.box.y0 - width, s.box.x1 + width, s.box.y1 + width};
  // Taking the absolute value makes both sides of the edge alike: width 4 covers distances from -2
  // to 2.
  return {[d = std::move(s.d), width](float x, float y) { return std::fabs(d(x, y)) - width / 2; }, b};
}

Shape grow(Shape s, float by) {
  Box b{s.box.x0 - by, s.box.y0 - by, s.box.x1 + by, s.box.y1 + by};
  return {[d = std::move(s.d), by](float x, float y) { return d(x, y) - by; }, b};
}

// Shapes are moved by shifting the sample point the opposite way; the box moves forwards with the
// shape.
Shape translate(Shape s, float dx, float dy) {
  Box b{s.box.x0 + dx, s.box.y0 + dy, s.box.x1 + dx, s.box.y1 + dy};
  return {[d = std::move(s.d), dx, dy](float x, float y) { return d(x - dx, y - dy); }, b};
}

// Positive angles turn clockwise on the canvas, where y points down.
Shape rotate(Shape s, float cx, float cy, float deg) {
  float a = deg * static_cast<float>(M_PI) / 180.0f, ca = std::cos(a), sa = std::sin(a);
  // Rotate the box corners to get a box that still holds the shape.
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (float x : {s.box.x0, s.box.x1})
    for (float y : {s.box.y0, s.box.y1}) {
      float rx = cx + (x - cx) * ca - (y - cy) * sa, ry = cy + (x - cx) * sa + (y - cy) * ca;
      b = unionBox(b, {rx, ry, rx, ry});
    }
  return {[d = std::move(s.d), cx, cy, ca, sa](float x, float y) {
            // Applies the inverse rotation to the sample point, the opposite of the corner
            // rotation above. The sine and cosine are captured so they aren't recomputed for every
            // pixel.
            float ux = cx + (x - cx) * ca + (y - cy) * sa, uy = cy - (x - cx) * sa + (y - cy) * ca;
            return d(ux, uy);
          },
          b};
}

Paint solid(Colour c) {
  return [c](float, float) { return c; };
}

Paint linear(float x0, float y0, float x1, float y1, Colour c0, Colour c1) {
  float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  return [=](float x, float y) {
    // Projects the point onto the line from start to end. Points beyond either end take that end's
    // colour, and a zero-length line gives c0 everywhere.
    float t = len2 > 0 ? clamp01(((x - x0) * dx + (y - y0) * dy) / len2) : 0;
    return mix(c0, c1, t);
  };
}

Paint vertical(float y0, float y1, Colour top, Colour bottom) {
  return linear(0, y0, 0, y1, top, bottom);
}

// r must be above zero, as it divides the distance. Everything beyond r takes the outer colour.
Paint radial(float cx, float cy, float r, Colour inner, Colour outer) {
  return [=](float x, float y) { return mix(inner, outer, clamp01(std::hypot(x - cx, y - cy) / r)); };
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

// Source-over blending of a straight colour, which is multiplied by its alpha here. White at half
// coverage on an empty pixel stores 0.5 in all four channels; a second pass brings them to 0.75.
// Pixels off the canvas are ignored, which lets stamp draw text partly outside.
void Canvas::blend(int x, int y, Colour c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = c.a * coverage;
  if (a <= 0) return;
  float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  float k = 1 - a;
  p[0] = c.r * a + p[0] * k;
  p[1] = c.g * a + p[1] * k;
  p[2] = c.b * a + p[2] * k;
  p[3] = a + p[3] * k;
}

void Canvas::fill(const Shape& s, const Paint& paint, float soft, float opacity) {
  // Keeps the edge ramp at least one pixel wide and the division by soft away from zero.
  if (soft < 1) soft = 1;
  // The box is padded because a soft edge spreads outside the shape, then cut to the canvas.
  int x0 = std::max(0, static_cast<int>(std::floor(s.box.x0 - soft - 1)));
  int y0 = std::max(0, static_cast<int>(std::floor(s.box.y0 - soft - 1)));
  int x1 = std::min(w_, static_cast<int>(std::ceil(s.box.x1 + soft + 1)));
  int y1 = std::min(h_, static_cast<int>(std::ceil(s.box.y1 + soft + 1)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      float d = s.d(fx, fy);
      // Coverage is 0.5 on the edge and reaches 0 and 1 half of soft away: with soft = 10, at
      // distances 5 and -5.
      float cov = clamp01(0.5f - d / soft);
      if (soft > 1) cov = smooth(cov);
      if (cov <= 0) continue;
      blend(x, y, paint(fx, fy), cov * opacity);
    }
}

void Canvas::shadow(const Shape& s, float dx, float dy, float blur, float opacity) {
  fill(translate(s, dx, dy), Colour{0.08f, 0, 0, 1}, blur, opacity);
}

void Canvas::draw(const Canvas& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.h_; ++y)
    for (int x = 0; x < src.w_; ++x) {
      int tx = x + dx, ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      const float* s = &src.px_[(static_cast<size_t>(y) * src.w_ + x) * 4];
      float a = s[3] * opacity;
      if (a <= 0) continue;
      float* p = &px_[(static_cast<size_t>(ty) * w_ + tx) * 4];
      float k = 1 - a;
      // Source pixels are already premultiplied, so they are scaled by opacity alone; multiplying
      // by alpha as blend does would darken translucent areas.
      for (int i = 0; i < 3; ++i) p[i] = s[i] * opacity + p[i] * k;
      p[3] = a + p[3] * k;
    }
}

// Visits the whole canvas, not just the shape's box, because pixels outside the shape have to be
// cleared. All four channels are scaled to keep them premultiplied.
void Canvas::clip(const Shape& s) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      float cov = clamp01(0.5f - s.d(x + 0.5f, y + 0.5f));
      float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
      for (int i = 0; i < 4; ++i) p[i] *= cov;
    }
}

// Undoes the premultiplying. There is no bounds check, so x and y must lie on the canvas.
Colour Canvas::at(int x, int y) const {
  const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  if (p[3] <= 0) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// The caller owns the surface and must free it; null means SDL could not create it.
SDL_Surface* Canvas::toSurface(bool opaque, Colour matte) const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
  for (int y = 0; y < h_; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < w_; ++x) {
      const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
      uint8_t* o = row + x * 4;
      if (opaque) {
        float k = 1 - p[3];
        // The stored colour is already weighted by alpha, so only the matte needs a factor: the
        // part that still shows through.
        o[0] = to8(p[0] + matte.r * k);
        o[1] = to8(p[1] + matte.g * k);
        o[2] = to8(p[2] + matte.b * k);
        o[3] = 255;
      } else if (p[3] <= 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
      } else {
        o[0] = to8(p[0] / p[3]);
        o[1] = to8(p[1] / p[3]);
        o[2] = to8(p[2] / p[3]);
        o[3] = to8(p[3]);
      }
    }
  }
  return s;
}

bool Canvas::save(const std::string& path, Colour matte) const {
  // The match is case-sensitive and needs a name before the extension; any other path is written
  // as PNG. The length tests keep the subtraction from wrapping on short paths.
  bool jpg = path.size() > 4 && (path.compare(path.size() - 4, 4, ".jpg") == 0 ||
                                 (path.size() > 5 && path.compare(path.size() - 5, 5, ".jpeg") == 0));
  SDL_Surface* s = toSurface(jpg, matte);
  if (!s) return false;
  int rc = jpg ? IMG_SaveJPG(s, path.c_str(), 92) : IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return rc == 0;
}

Fonts::~Fonts() {
  std::lock_guard<std::mutex> lock(ttfMutex());
  for (auto& [key, font] : open_) TTF_CloseFont(font);
}

// The outline width is part of the key because it is a setting on the font itself, so plain and
// outlined text need separate handles. The handles belong to this object, and callers must not
// close them.
TTF_Font* Fonts::get(const std::string& file, int px, int outlinePx) {
  auto key = std::make_tuple(file, px, outlinePx);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second;
  std::lock_guard<std::mutex> lock(ttfMutex());
  TTF_Font* f = TTF_OpenFont((folder_ + "/" + file).c_str(), px);
  if (f && outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // A failed open is stored as null too, so a missing font is not tried again on each call.
  open_[key] = f;
  return f;
}

namespace {

// Paints the alpha of a rendered text surface in one colour at (x, y).
void stamp(Canvas& c, SDL_Surface* s, float x, float y, Colour col) {
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!conv) return;
  int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
  for (int j = 0; j < conv->h; ++j) {
    auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + j * conv->pitch);
    for (int i = 0; i < conv->w; ++i) {
      // ARGB8888 puts alpha in the top eight bits of each pixel value, whatever the byte order of
      // the machine.
      float a = ((row[i] >> 24) & 0xff) / 255.0f;
      if (a > 0) c.blend(ox + i, oy + j, col, a);
    }
  }
  SDL_FreeSurface(conv);
}

}  // namespace

float drawText(Canvas& c, Fonts& fonts, const std::string& text, float x, float cy, TextStyle st) {
  if (text.empty()) return 0;
  int size = st.size;
  TTF_Font* f = nullptr;
  int tw = 0, th = 0;
  // Steps down one size at a time until the text fits, stopping at 6, where it may still be too
  // wide. Each size tried stays open in the font cache.
  for (;;) {
    f = fonts.get(st.font, size);
    if (!f) return 0;
    TTF_SizeUTF8(f, text.c_str(), &tw, &th);
    if (st.maxWidth <= 0 || tw <= st.maxWidth || size <= 6) break;
    size -= 1;
  }
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
  if (!s) return 0;
  float left = st.align == Align::Left ? x : (st.align == Align::Right ? x - tw : x - tw / 2.0f);
  // DejaVu's cap height is about 0.73 em: centre the capitals on cy, which reads best on buttons.
  float top = cy - TTF_FontAscent(f) + 0.365f * size;
  // Shadow, outline and text are stamped in that order, each covering the one before. A shadow of
  // 4 falls 2 pixels right and 4 down.
  if (st.shadow > 0) stamp(c, s, left + st.shadow * 0.5f, top + st.shadow, st.shadowColour);
  if (st.outline > 0) {
    int o = static_cast<int>(std::lround(st.outline));
    TTF_Font* fo = fonts.get(st.font, size, o);
    if (fo) {
      SDL_Surface* so = TTF_RenderUTF8_Blended(fo, text.c_str(), white);
      if (so) {
        // The outlined rendering is o pixels larger on every side, so it starts o further up and
        // left to line up with the text.
        stamp(c, so, left - o, top - o, st.outlineColour);
        SDL_FreeSurface(so);
      }
    }
  }
  stamp(c, s, left, top, st.colour);
  SDL_FreeSurface(s);
  // The width of the plain text; outline and shadow are not counted.
  return static_cast<float>(tw);
}

// 32-bit FNV-1a: xor first, then multiply, with the unsigned product wrapping. Reading bytes as
// unsigned char gives non-ASCII text the same hash whether or not plain char is signed.
uint32_t hashString(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char ch : s) {
    h ^= ch;
    h *= 16777619u;
  }
  return h;
}

}  // namespace qpgen
