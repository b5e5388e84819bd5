#include "platform/sdl/tree_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/display/stage.h"
#include "platform/sdl/ttf_backend.h"

namespace plat::sdl {

namespace {

constexpr Uint32 kTexFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr float kEps = 1e-5f;
// The longest side of a text texture; larger texts rasterise smaller and are scaled up.
constexpr float kMaxTextTexture = 4096;

Uint8 to8(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return Uint8(v * 255.f + 0.5f);
}

bool axisAligned(const Affine& m) {
  return std::fabs(m.b) < kEps && std::fabs(m.c) < kEps;
}

// Linear size factor of a transform (the square root of its area scale).
float scaleOf(const Affine& m) {
  return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

bool fileStamp(const std::string& path, std::int64_t& mtimeNs, std::int64_t& bytes) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  bytes = std::int64_t(st.st_size);
  return true;
}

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
      const Uint32 v = Uint32(std::min(255.f, std::sqrt(gx * gx + gy * gy)) + 0.5f);
      row[x] = (row[x] & 0xFF000000u) | (v << 16) | (v << 8) | v;
    }
  }
}

bool surfaceOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

}  // namespace

void TreeRenderer::applyHints() {
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
}

TreeRenderer::TreeRenderer(SDL_Renderer* renderer, TtfBackend& fonts) : r_(renderer), fonts_(fonts) {
  applyHints();
  verts_.reserve(256);
  idx_.reserve(768);
}

TreeRenderer::~TreeRenderer() {
  clearCaches();
}

void TreeRenderer::clearCaches() {
  for (auto& [k, e] : images_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  images_.clear();
  for (auto& t : textLru_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  textLru_.clear();
  textIndex_.clear();
  textPixels_ = 0;
}

void TreeRenderer::setTextCacheLimits(std::size_t entries, std::size_t pixels) {
  maxTextEntries_ = std::max<std::size_t>(1, entries);
  maxTextPixels_ = pixels;
  evictTexts();
}

// ---------- traversal ----------

void TreeRenderer::draw(Stage& stage) {
  ++frame_;
  stats_.objectsDrawn = 0;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  SDL_RenderSetClipRect(r_, nullptr);
  clipped_ = false;
  clip_ = {0, 0, w, h};
  const Color& bg = stage.background;
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, to8(bg.r), to8(bg.g), to8(bg.b), to8(bg.a));
  SDL_RenderClear(r_);
  const float s = stage.canvas().scale();
  drawNode(stage.root(), Affine{s, 0, 0, s, 0, 0}, 1);
  if (clipped_) SDL_RenderSetClipRect(r_, nullptr);
  clipped_ = false;
  evictImages();
}

void TreeRenderer::drawSubtree(const DisplayObject& obj, const Affine& base, float alpha) {
  ++frame_;
  stats_.objectsDrawn = 0;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  SDL_RenderSetClipRect(r_, nullptr);
  clipped_ = false;
  clip_ = {0, 0, w, h};
  drawNode(obj, base, alpha);
  if (clipped_) SDL_RenderSetClipRect(r_, nullptr);
  clipped_ = false;
  evictImages();
}

void TreeRenderer::drawNode(const DisplayObject& o, const Affine& parent, float alpha) {
  if (!o.isVisible) return;
  const float a = std::min(1.f, alpha * o.alpha);
  if (!(a >= 0.5f / 255.f)) return;  // nothing below it shows either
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
  }
}

void TreeRenderer::drawGroup(const Group& g, const Affine& m, float alpha) {
  const int n = g.numChildren();
  if (!g.clip()) {
    for (int i = 0; i < n; ++i) drawNode(*g.child(i), m, alpha);
    return;
  }
  // Clips are axis-aligned: the bounding box of the transformed clip, intersected with the outer one.
  const Bounds& c = *g.clip();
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
  if (nc.x1 <= nc.x0 || nc.y1 <= nc.y0) return;
  const Clip saved = clip_;
  const bool savedClipped = clipped_;
  clip_ = nc;
  clipped_ = true;
  SDL_Rect rc{nc.x0, nc.y0, nc.x1 - nc.x0, nc.y1 - nc.y0};
  SDL_RenderSetClipRect(r_, &rc);
  for (int i = 0; i < n; ++i) drawNode(*g.child(i), m, alpha);
  clip_ = saved;
  clipped_ = savedClipped;
  if (savedClipped) {
    SDL_Rect ro{saved.x0, saved.y0, saved.x1 - saved.x0, saved.y1 - saved.y0};
    SDL_RenderSetClipRect(r_, &ro);
  } else {
    SDL_RenderSetClipRect(r_, nullptr);
  }
}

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

void TreeRenderer::drawQuad(SDL_Texture* tex, bool opaque, float x0, float y0, float x1, float y1,
                            const Affine& m, float alpha) {
  const Uint8 a8 = to8(alpha);
  if (axisAligned(m) && m.a > 0 && m.d > 0) {
    const int ix0 = int(std::lround(m.a * x0 + m.tx)), ix1 = int(std::lround(m.a * x1 + m.tx));
    const int iy0 = int(std::lround(m.d * y0 + m.ty)), iy1 = int(std::lround(m.d * y1 + m.ty));
    if (ix1 <= ix0 || iy1 <= iy0) return;
    const SDL_FRect dst{float(ix0), float(iy0), float(ix1 - ix0), float(iy1 - iy0)};
    SDL_SetTextureAlphaMod(tex, a8);
    SDL_SetTextureBlendMode(tex, opaque && a8 == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(r_, tex, nullptr, &dst);
    return;
  }
  const SDL_Color c{255, 255, 255, a8};
  verts_.resize(4);
  const float lx[4] = {x0, x1, x1, x0}, ly[4] = {y0, y0, y1, y1}, u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    m.apply(lx[i], ly[i], verts_[i].position.x, verts_[i].position.y);
    verts_[i].color = c;
    verts_[i].tex_coord = SDL_FPoint{u[i], v[i]};
  }
  idx_.assign({0, 1, 2, 0, 2, 3});
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  flushGeometry(tex);
}

void TreeRenderer::flushGeometry(SDL_Texture* tex) {
  if (verts_.empty() || idx_.empty()) return;
  SDL_RenderGeometry(r_, tex, verts_.data(), int(verts_.size()), idx_.data(), int(idx_.size()));
}

void TreeRenderer::fillPolygon(const Affine& m, SDL_Color c) {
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
  SDL_SetRenderDrawBlendMode(r_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  flushGeometry(nullptr);
}

void TreeRenderer::fillRing(const Affine& m, SDL_Color c) {
  const int n = int(pts_.size() / 2);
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
    const int j = (i + 1) % n;
    idx_.insert(idx_.end(), {i, j, n + j, i, n + j, n + i});
  }
  SDL_SetRenderDrawBlendMode(r_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  flushGeometry(nullptr);
}

void TreeRenderer::roundedRectPath(const Bounds& b, float radius, float offset, int segments,
                                   std::vector<float>& out) const {
  out.clear();
  if (radius <= 0) {
    out.insert(out.end(), {b.xMin - offset, b.yMin - offset, b.xMax + offset, b.yMin - offset,
                           b.xMax + offset, b.yMax + offset, b.xMin - offset, b.yMax + offset});
    return;
  }
  const float rr = std::max(0.f, radius + offset);
  const float cx[4] = {b.xMin + radius, b.xMax - radius, b.xMax - radius, b.xMin + radius};
  const float cy[4] = {b.yMin + radius, b.yMin + radius, b.yMax - radius, b.yMax - radius};
  const float start[4] = {float(M_PI), 1.5f * float(M_PI), 0, 0.5f * float(M_PI)};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= segments; ++i) {
      const float t = start[k] + 0.5f * float(M_PI) * float(i) / float(segments);
      out.push_back(cx[k] + rr * std::cos(t));
      out.push_back(cy[k] + rr * std::sin(t));
    }
}

// ---------- shapes ----------

void TreeRenderer::drawRect(const RectShape& r, const Affine& m, float alpha) {
  const Bounds box = r.localBox();
  const float hw = r.strokeWidth > 0 ? r.strokeWidth / 2 : 0;
  if (culled(Bounds{box.xMin - hw, box.yMin - hw, box.xMax + hw, box.yMax + hw}, m)) return;
  ++stats_.objectsDrawn;
  const float radius = std::min({std::max(0.f, r.cornerRadius), box.width() / 2, box.height() / 2});
  const bool fast = axisAligned(m) && radius <= 0;
  const float sc = scaleOf(m);
  const int segs = std::clamp(int(std::sqrt(std::max(0.f, radius * sc)) * 2) + 1, 2, 12);
  // Pixel rect of a local box on the fast path; false when it covers no pixel.
  auto pixelRect = [&](float x0, float y0, float x1, float y1, SDL_FRect& out) {
    float ax, ay, bx, by;
    m.apply(x0, y0, ax, ay);
    m.apply(x1, y1, bx, by);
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
        SDL_SetRenderDrawBlendMode(r_, fa == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(r_, &rc);
      }
    } else {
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
      if (in.xMax <= in.xMin || in.yMax <= in.yMin) {
        n += pixelRect(o.xMin, o.yMin, o.xMax, o.yMax, rs[n]);
      } else {
        n += pixelRect(o.xMin, o.yMin, o.xMax, in.yMin, rs[n]);
        n += pixelRect(o.xMin, in.yMax, o.xMax, o.yMax, rs[n]);
        n += pixelRect(o.xMin, in.yMin, in.xMin, in.yMax, rs[n]);
        n += pixelRect(in.xMax, in.yMin, o.xMax, in.yMax, rs[n]);
      }
      if (n > 0) {
        SDL_SetRenderDrawBlendMode(r_, sa == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectsF(r_, rs, n);
      }
    } else {
      roundedRectPath(box, radius, hw, segs, pts_);
      roundedRectPath(box, radius, -hw, segs, pts2_);
      fillRing(m, c);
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
  const int n = std::clamp(int(2 * float(M_PI) * rp / 4), 12, 128);
  auto ring = [&](float rad, std::vector<float>& out) {
    out.clear();
    for (int i = 0; i < n; ++i) {
      const float t = 2 * float(M_PI) * float(i) / float(n);
      out.push_back(cx + rad * std::cos(t));
      out.push_back(cy + rad * std::sin(t));
    }
  };
  const Uint8 fa = to8(ci.fill.a * alpha);
  if (fa > 0) {
    ring(ci.radius, pts_);
    fillPolygon(m, SDL_Color{to8(ci.fill.r), to8(ci.fill.g), to8(ci.fill.b), fa});
  }
  const Uint8 sa = to8(ci.stroke.a * alpha);
  if (hw > 0 && sa > 0) {
    ring(ci.radius + hw, pts_);
    ring(std::max(0.f, ci.radius - hw), pts2_);
    fillRing(m, SDL_Color{to8(ci.stroke.r), to8(ci.stroke.g), to8(ci.stroke.b), sa});
  }
}

void TreeRenderer::drawLine(const Line& l, const Affine& m, float alpha) {
  const Uint8 a8 = to8(l.color.a * alpha);
  if (a8 == 0) return;
  const float dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0 || culled(l.localBox(), m)) return;
  ++stats_.objectsDrawn;
  // At least one pixel wide on screen, so hairlines do not vanish.
  const float sc = scaleOf(m);
  float hw = std::max(0.f, l.strokeWidth) / 2;
  if (sc > 0 && hw * sc < 0.5f) hw = 0.5f / sc;
  const float nx = -dy / len * hw, ny = dx / len * hw;
  pts_.assign({l.x1 + nx, l.y1 + ny, l.x2 + nx, l.y2 + ny, l.x2 - nx, l.y2 - ny, l.x1 - nx, l.y1 - ny});
  fillPolygon(m, SDL_Color{to8(l.color.r), to8(l.color.g), to8(l.color.b), a8});
}

void TreeRenderer::drawPlaceholder(const Bounds& box, const Affine& m, float alpha) {
  ++stats_.placeholders;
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
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return nullptr;
  SDL_Surface* s = raw->format->format == kTexFormat ? raw : SDL_ConvertSurfaceFormat(raw, kTexFormat, 0);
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
    std::snprintf(buf, sizeof buf, "\n%d:%.3f", int(img.fillEffect),
                  img.fillEffect == FillEffect::Saturate ? double(img.fillEffectAmount) : 0.0);
    key_.assign(path).append(buf);
    key = &key_;
  }
  auto it = images_.find(*key);
  if (it == images_.end()) it = images_.emplace(*key, ImageTex{}).first;
  ImageTex& e = it->second;
  e.lastUse = frame_;
  bool reload = !e.tex && !e.failed;
  if (!img.cacheable) {
    // Rewritten under the same name: reload when the file's stamp moves.
    std::int64_t mt = 0, bytes = -1;
    if (!fileStamp(path, mt, bytes)) {
      mt = 0;
      bytes = -1;
    }
    if (mt != e.mtimeNs || bytes != e.bytes) {
      e.mtimeNs = mt;
      e.bytes = bytes;
      reload = true;
    }
  }
  if (reload) {
    if (e.tex) SDL_DestroyTexture(e.tex);
    e.tex = nullptr;
    e.failed = false;
    SDL_Surface* s = loadImageSurface(path, img.fillEffect, img.fillEffectAmount);
    if (s) {
      e.opaque = surfaceOpaque(s);
      e.w = s->w;
      e.h = s->h;
      e.tex = SDL_CreateTextureFromSurface(r_, s);
      SDL_FreeSurface(s);
    }
    if (e.tex) {
      SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
      ++stats_.imageLoads;
    } else {
      e.failed = true;
      if (missingLogged_.emplace(path, true).second)
        std::fprintf(stderr, "render: cannot load image %s: %s\n", path.c_str(), IMG_GetError());
    }
  }
  return &e;
}

void TreeRenderer::evictImages() {
  if (images_.size() <= maxImages_) return;
  std::vector<std::pair<std::uint64_t, const std::string*>> old;
  for (auto& [k, e] : images_)
    if (e.lastUse < frame_) old.emplace_back(e.lastUse, &k);
  std::sort(old.begin(), old.end());
  std::vector<std::string> drop;
  for (auto& [use, k] : old) {
    if (images_.size() - drop.size() <= maxImages_) break;
    drop.push_back(*k);
  }
  for (auto& k : drop) {
    auto it = images_.find(k);
    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
    images_.erase(it);
  }
}

void TreeRenderer::drawImage(const Image& img, const Affine& m, float alpha) {
  const Bounds box = img.localBox();
  if (box.width() <= 0 || box.height() <= 0 || culled(box, m)) return;
  ++stats_.objectsDrawn;
  if (!img.found()) {
    if (missingLogged_.emplace(img.path(), true).second)
      std::fprintf(stderr, "render: image not found: %s\n", img.path().c_str());
    drawPlaceholder(box, m, alpha);
    return;
  }
  ImageTex* t = imageTexture(img);
  if (!t->tex) {
    drawPlaceholder(box, m, alpha);
    return;
  }
  drawQuad(t->tex, t->opaque, box.xMin, box.yMin, box.xMax, box.yMax, m, alpha);
}

// ---------- texts ----------

TreeRenderer::TextTex TreeRenderer::rasterise(const Text& t, int px) {
  ++stats_.textRasters;
  TextTex out;
  const Text::Style& st = t.style();
  const bool half = st.halfScale;
  const int rpx = std::min(half ? 2 * px : px, TtfBackend::kMaxPixelSize);
  TTF_Font* font = fonts_.font(st.font, rpx);
  if (!font || !(st.size > 0)) return out;
  const float k = float(rpx) / st.size;  // raster pixels per content unit
  const int boxW = std::max(1, int(std::ceil(t.width() * k - 0.01f)));
  const float lh = t.lineHeight() * k;
  struct Piece {
    SDL_Surface* s;
    int x, y;
  };
  std::vector<Piece> pieces;
  int xMin = 0, xMax = boxW, yMax = int(std::ceil(t.height() * k - 0.01f));
  const auto& lines = t.lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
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
  if (st.boxHeight > 0) H = std::max(1, int(std::ceil(st.boxHeight * k - 0.01f)));
  // Glyph coverage of every line, composed with "over" (lines may overlap by a pixel or two).
  std::vector<Uint8> cov;
  if (W > 0 && H > 0 && !pieces.empty()) cov.assign(size_t(W) * size_t(H), 0);
  for (auto& p : pieces) {
    if (!cov.empty())
      for (int sy = 0; sy < p.s->h; ++sy) {
        const int dy = p.y + sy;
        if (dy < 0 || dy >= H) continue;
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(p.s->pixels) + sy * p.s->pitch);
        Uint8* dst = cov.data() + size_t(dy) * W + (p.x - xMin);
        for (int sx = 0; sx < p.s->w; ++sx) {
          const unsigned a = row[sx] >> 24;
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
        small[size_t(y) * W2 + x] = Uint8((sum + 2) / 4);
      }
    cov.swap(small);
    W = W2;
    H = H2;
    kf = k / 2;
    xMin = int(std::floor(float(xMin) / 2));
  }
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return out;
  const Uint32 rgb =
      (Uint32(to8(st.color.r)) << 16) | (Uint32(to8(st.color.g)) << 8) | Uint32(to8(st.color.b));
  for (int y = 0; y < H; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surf->pixels) + y * surf->pitch);
    const Uint8* src = cov.data() + size_t(y) * W;
    for (int x = 0; x < W; ++x) row[x] = (Uint32(src[x]) << 24) | rgb;
  }
  out.tex = SDL_CreateTextureFromSurface(r_, surf);
  SDL_FreeSurface(surf);
  if (!out.tex) return out;
  SDL_SetTextureBlendMode(out.tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(out.tex, SDL_ScaleModeLinear);
  out.w = W;
  out.h = H;
  out.qx0 = float(xMin) / kf;
  out.qx1 = float(xMin + W) / kf;
  out.qy0 = 0;
  out.qy1 = float(H) / kf;
  return out;
}

TreeRenderer::TextTex* TreeRenderer::textTexture(const Text& t, int px) {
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
  pk.r = to8(st.color.r);
  pk.g = to8(st.color.g);
  pk.b = to8(st.color.b);
  key_.clear();
  key_.append(reinterpret_cast<const char*>(&pk), sizeof pk);
  key_.append(st.font).push_back('\0');
  key_.append(t.text());
  auto it = textIndex_.find(key_);
  if (it != textIndex_.end()) {
    textLru_.splice(textLru_.begin(), textLru_, it->second);
    return &*it->second;
  }
  TextTex e = rasterise(t, px);
  e.key = key_;
  textLru_.push_front(std::move(e));
  textIndex_.emplace(textLru_.front().key, textLru_.begin());
  textPixels_ += size_t(textLru_.front().w) * size_t(textLru_.front().h);
  evictTexts();
  return &textLru_.front();
}

void TreeRenderer::evictTexts() {
  while (textLru_.size() > 1 && (textLru_.size() > maxTextEntries_ || textPixels_ > maxTextPixels_)) {
    TextTex& last = textLru_.back();
    textPixels_ -= size_t(last.w) * size_t(last.h);
    if (last.tex) SDL_DestroyTexture(last.tex);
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
  if (want < 0.5f) return;
  int px = std::clamp(int(std::lround(want)), 1, kMaxTextPixelSize);
  const float longest = std::max(t.width(), t.height());
  if (longest > 0)
    px = std::min(px, std::max(1, int(kMaxTextTexture / (longest * (st.halfScale ? 2 : 1)) * st.size)));
  TextTex* e = textTexture(t, px);
  if (!e->tex) return;
  const float x0 = box.xMin + e->qx0, x1 = box.xMin + e->qx1, y0 = box.yMin + e->qy0, y1 = box.yMin + e->qy1;
  // Unrotated, uniformly scaled and rasterised at the size it shows: copy 1:1 so glyphs stay sharp,
  // placed by the alignment's edge (the whole-pixel font size may differ a little from the exact one).
  if (axisAligned(m) && m.a > 0 && m.d > 0 && std::fabs(m.a - m.d) < 1e-3f * m.a &&
      std::fabs(float(px) - want) <= 0.5f) {
    const float kf = float(e->w) / (e->qx1 - e->qx0);  // texture pixels per content unit
    const float boxWpx = box.width() * kf, ox = -e->qx0 * kf;
    float left = m.a * box.xMin + m.tx;
    if (st.align == Align::Center) left = m.a * (box.xMin + box.xMax) / 2 + m.tx - boxWpx / 2;
    if (st.align == Align::Right) left = m.a * box.xMax + m.tx - boxWpx;
    const float ix = std::round(left - ox), iy = std::round(m.d * y0 + m.ty);
    const SDL_FRect dst{ix, iy, float(e->w), float(e->h)};
    SDL_SetTextureAlphaMod(e->tex, to8(a));
    SDL_SetTextureBlendMode(e->tex, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(r_, e->tex, nullptr, &dst);
    return;
  }
  drawQuad(e->tex, false, x0, y0, x1, y1, m, a);
}

}  // namespace plat::sdl
