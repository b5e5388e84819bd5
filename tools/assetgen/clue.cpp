#include "clue.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "draw.h"

namespace qpgen {

namespace {

using Json = nlohmann::json;

const Colour kInk = rgb(40, 22, 30);
constexpr float kPi = 3.14159265f;
constexpr float kDesign = 520.0f;  // the manifest's coordinates are those of a 520 x 520 picture

float num(const Json& f, const char* key, float fallback) {
  return static_cast<float>(numberField(f, key, fallback));
}

// ---- Props: small drawings in their own units, (0, 0) the centre, the drawing inside -50..50 -------------

struct Pen {
  Canvas& c;
  Fonts& fonts;
  float x, y, u;  // centre in pixels, pixels per unit
  Colour a, b, d;
  std::string variant;
  const Json& f;

  float X(float v) const { return x + v * u; }
  float Y(float v) const { return y + v * u; }
  float L(float v) const { return v * u; }
  float lw() const { return std::max(1.6f, 2.2f * u); }
  Shape rr(float cx, float cy, float w, float h, float r) const {
    return roundRect(X(cx - w / 2), Y(cy - h / 2), L(w), L(h), L(r));
  }
  Shape ci(float cx, float cy, float r) const { return circle(X(cx), Y(cy), L(r)); }
  Shape el(float cx, float cy, float rx, float ry) const { return ellipse(X(cx), Y(cy), L(rx), L(ry)); }
  Shape ln(float ax, float ay, float bx, float by, float w) const {
    return capsule(X(ax), Y(ay), X(bx), Y(by), L(w / 2));
  }
  Shape pg(std::vector<Pt> p) const {
    for (auto& q : p) q = {X(q.x), Y(q.y)};
    return polygon(std::move(p));
  }
  Shape rot(Shape s, float cx, float cy, float deg) const { return rotate(std::move(s), X(cx), Y(cy), deg); }
  // A polyline of round-capped strokes.
  Shape path(const std::vector<Pt>& p, float w) const {
    Shape s = ln(p[0].x, p[0].y, p[1].x, p[1].y, w);
    for (size_t i = 2; i < p.size(); ++i) s = unite(s, ln(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, w));
    return s;
  }
  // The cartoon look: an ink outline, then the face lighter at its top.
  void body(const Shape& s, Colour col, float light = 1.16f, float dark = 0.86f) {
    c.fill(grow(s, lw()), kInk);
    c.fill(s, vertical(s.box.y0, s.box.y1, shade(col, light), shade(col, dark)));
  }
  void flat(const Shape& s, Colour col, float opacity = 1) { c.fill(s, col, 1, opacity); }
  void ink(const Shape& s) { c.fill(s, kInk); }
  void shine(const Shape& s, float opacity = 0.4f) { c.fill(s, pal::white, 1, opacity); }
  void glow(float cx, float cy, float r, Colour col, float strength) {
    c.fill(ci(cx, cy, r), radial(X(cx), Y(cy), L(r), withAlpha(col, strength), withAlpha(col, 0)));
  }
  void text(const std::string& t, float cx, float cy, float size, Colour col, float maxW = 0,
            const char* font = "DejaVuSans-Bold.ttf") {
    TextStyle st;
    st.font = font;
    st.size = std::max(6, static_cast<int>(std::lround(L(size))));
    st.colour = col;
    st.maxWidth = L(maxW);
    drawText(c, fonts, t, X(cx), Y(cy), st);
  }
};

Colour skin() {
  return rgb(247, 204, 160);
}

// A flame: a teardrop pointing up, orange outside and yellow inside.
void flame(Pen& p, float cx, float cy, float s) {
  auto drop = [&](float k) {
    return unite(p.ci(cx, cy + 6 * s * k, 7 * s * k), p.pg({{cx - 6.3f * s * k, cy + 3 * s * k},
                                                            {cx, cy - 14 * s * k},
                                                            {cx + 6.3f * s * k, cy + 3 * s * k}}));
  };
  p.glow(cx, cy + 2 * s, 20 * s, pal::yellow, 0.45f);
  p.flat(drop(1), rgb(245, 120, 30));
  p.flat(translate(drop(0.55f), 0, p.L(2.2f * s)), rgb(255, 226, 90));
}

void propSun(Pen& p) {
  p.glow(0, 0, 60, rgb(255, 230, 120), 0.6f);
  for (int i = 0; i < 12; ++i) {
    float a = i * 30 * kPi / 180, r0 = 34, r1 = i % 2 ? 46 : 52;
    Shape ray = p.pg({{std::sin(a - 0.12f) * r0, -std::cos(a - 0.12f) * r0},
                      {std::sin(a) * r1, -std::cos(a) * r1},
                      {std::sin(a + 0.12f) * r0, -std::cos(a + 0.12f) * r0}});
    p.body(ray, rgb(255, 170, 30));
  }
  p.body(p.ci(0, 0, 32), p.a, 1.1f, 0.9f);
  if (p.variant == "face") {
    p.flat(p.el(-11, -6, 3.5f, 5), kInk);
    p.flat(p.el(11, -6, 3.5f, 5), kInk);
    p.flat(intersect(outline(p.ci(0, 2, 14), p.L(3.5f)), p.rr(0, 12, 40, 14, 0)), kInk);
  }
  p.shine(p.el(-10, -14, 9, 5), 0.35f);
}

void propCloud(Pen& p) {
  bool rain = p.variant == "rain";
  if (rain)
    for (int i = 0; i < 5; ++i) {
      float cx = -28 + i * 14.0f, cy = 36 + (i % 2) * 10.0f;
      p.body(unite(p.ci(cx, cy, 4.5f), p.pg({{cx - 4.2f, cy - 1}, {cx, cy - 12}, {cx + 4.2f, cy - 1}})),
             rgb(80, 160, 240));
    }
  Shape s = unite(unite(p.ci(-24, 6, 18), p.ci(0, -8, 24)), unite(p.ci(24, 4, 18), p.rr(0, 12, 64, 22, 11)));
  p.body(s, p.a, 1.04f, 0.9f);
}

void propThermometer(Pen& p) {
  bool cold = p.variant == "cold";
  Colour liquid = cold ? rgb(60, 140, 230) : p.a;
  p.body(p.rr(0, -8, 22, 80, 11), pal::white, 1.0f, 0.94f);
  p.body(p.ci(0, 34, 15), liquid);
  float top = cold ? 14 : -40;
  p.flat(p.rr(0, (top + 34) / 2, 9, 34 - top, 4.5f), liquid);
  for (int i = 0; i < 6; ++i) p.ink(p.ln(13, -38 + i * 9.0f, i % 2 ? 18 : 21, -38 + i * 9.0f, 2));
  p.shine(p.rr(-5, -10, 3, 60, 1.5f), 0.6f);
  p.shine(p.ci(-5, 29, 4));
}

void propArk(Pen& p) {
  Colour wood = p.a;
  // A giraffe and an elephant look out over the rail.
  Colour giraffe = rgb(240, 190, 70);
  p.body(p.ln(26, -10, 30, -40, 8), giraffe);
  p.body(p.ln(27, -48, 25, -55, 2.5f), shade(giraffe, 0.6f));
  p.body(p.ln(33, -48, 35, -55, 2.5f), shade(giraffe, 0.6f));
  p.body(p.rot(p.el(36, -44, 11, 6.5f), 36, -44, 15), giraffe);
  p.flat(p.ci(35, -46, 1.6f), kInk);
  for (auto [sx, sy] : {std::pair<float, float>{28, -22}, {29, -33}, {26, -14}})
    p.flat(p.ci(sx, sy, 2), rgb(170, 110, 40));
  p.body(p.ci(-38, -14, 7), rgb(160, 160, 176));
  p.body(p.path({{-20, -12}, {-18, 0}, {-13, 2}}, 5), rgb(160, 160, 176));
  p.body(p.ci(-26, -14, 11), rgb(160, 160, 176));
  p.flat(p.ci(-23, -17, 1.8f), kInk);
  p.body(p.rr(0, -4, 60, 26, 3), shade(wood, 1.25f));
  p.body(p.pg({{-38, -16}, {38, -16}, {0, -34}}), rgb(180, 60, 50));
  p.flat(p.ci(-12, -4, 5), kInk);
  p.flat(p.ci(12, -4, 5), kInk);
  Shape hull = p.pg({{-52, 6}, {52, 6}, {40, 32}, {-40, 32}});
  p.body(hull, wood);
  for (float yy : {14.0f, 22.0f}) p.flat(intersect(p.rr(0, yy, 110, 2, 1), hull), shade(wood, 0.6f));
  p.shine(p.rr(0, 9, 90, 2.5f, 1), 0.35f);
}

void propPerson(Pen& p) {
  bool up = p.variant == "arms_up";
  Colour trousers = rgb(60, 70, 110);
  p.ink(p.ln(-7, 18, -10, 46, 10));
  p.ink(p.ln(7, 18, 10, 46, 10));
  p.flat(p.ln(-7, 18, -10, 45, 6), trousers);
  p.flat(p.ln(7, 18, 10, 45, 6), trousers);
  float hy = up ? -36 : 18, hx = up ? 28 : 25;
  p.ink(p.ln(-12, -8, -hx, hy, 10));
  p.ink(p.ln(12, -8, hx, hy, 10));
  p.flat(p.ln(-12, -8, -hx, hy, 6), p.a);
  p.flat(p.ln(12, -8, hx, hy, 6), p.a);
  p.body(p.ci(-hx, hy, 4.5f), skin());
  p.body(p.ci(hx, hy, 4.5f), skin());
  p.body(p.rr(0, 4, 28, 34, 11), p.a);
  p.body(p.ci(0, -30, 13), skin());
  p.flat(intersect(p.ci(0, -30, 13), p.rr(0, -42, 30, 8, 0)), rgb(110, 70, 40));
  p.flat(p.ci(-4.5f, -31, 1.8f), kInk);
  p.flat(p.ci(4.5f, -31, 1.8f), kInk);
  p.flat(subtract(p.ci(0, -28, 6), p.ci(0, -31, 6.5f)), kInk);
}

void propDrop(Pen& p) {
  Shape s = unite(p.ci(0, 12, 24), p.pg({{-21, 1}, {0, -40}, {21, 1}}));
  p.body(s, p.a);
  p.shine(p.el(-8, 8, 5, 9), 0.55f);
}

void propFlower(Pen& p) {
  bool tall = p.variant != "head";
  float hy = tall ? -18 : 0;
  if (tall) {
    p.body(p.ln(0, hy, 0, 50, 6), rgb(70, 150, 60));
    p.body(p.rot(p.el(12, 28, 12, 5), 12, 28, -30), rgb(80, 170, 70));
    p.body(p.rot(p.el(-12, 16, 12, 5), -12, 16, 30), rgb(80, 170, 70));
  }
  int n = 14;
  for (int i = 0; i < n; ++i) {
    float ang = i * 360.0f / n;
    p.body(p.rot(p.el(0, hy - 20, 6, 13), 0, hy, ang), p.a);
  }
  p.body(p.ci(0, hy, 13), p.b);
  for (int i = 0; i < 7; ++i)
    p.flat(p.ci(-5 + (i % 3) * 5.0f, hy - 5 + (i / 3) * 5.0f, 1.3f), shade(p.b, 0.6f));
}

void propFruit(Pen& p) {
  const std::string& v = p.variant;
  Shape s;
  if (v == "pear")
    s = unite(p.ci(0, 16, 30), p.el(0, -12, 17, 24));
  else if (v == "lemon")
    s = unite(p.el(0, 4, 40, 28), unite(p.ci(-39, 4, 6), p.ci(39, 4, 6)));
  else if (v == "peach")
    s = p.ci(0, 6, 36);
  else
    s = unite(p.ci(-11, 8, 29), p.ci(11, 8, 29));
  if (v != "lemon") p.body(p.ln(0, -24, 4, v == "pear" ? -44 : -38, 4.5f), rgb(110, 70, 40));
  p.body(s, p.a);
  if (v == "peach") p.flat(p.ln(0, -26, -8, 30, 2.4f), shade(p.a, 0.7f), 0.7f);
  if (v != "lemon") p.body(p.rot(p.el(13, v == "pear" ? -40 : -34, 12, 5), 13, -34, -25), rgb(80, 170, 70));
  p.shine(p.el(-14, -4, 6, 10), 0.45f);
}

void propBee(Pen& p) {
  p.c.fill(grow(p.el(-6, -22, 13, 20), p.lw()), kInk);
  p.c.fill(grow(p.el(10, -22, 13, 20), p.lw()), kInk);
  p.flat(p.el(-6, -22, 13, 20), rgb(235, 245, 255));
  p.flat(p.el(10, -22, 13, 20), rgb(220, 236, 250));
  p.ink(p.pg({{30, 0}, {44, 2}, {30, 6}}));
  Shape bodyS = p.el(0, 2, 32, 21);
  p.body(bodyS, p.a);
  for (float sx : {-6.0f, 8.0f, 22.0f}) p.flat(intersect(bodyS, p.rr(sx, 2, 7, 50, 0)), kInk);
  p.body(p.ci(-30, -2, 13), kInk, 1.6f, 1.0f);
  p.flat(p.ci(-34, -5, 3.5f), pal::white);
  p.ink(p.path({{-34, -14}, {-38, -26}, {-44, -30}}, 2.2f));
  p.ink(p.path({{-26, -14}, {-26, -27}, {-20, -32}}, 2.2f));
  p.shine(p.el(4, -8, 12, 4), 0.35f);
}

void propHoneycomb(Pen& p) {
  auto hex = [&](float cx, float cy, float r) {
    std::vector<Pt> v;
    for (int i = 0; i < 6; ++i) {
      float a = (i * 60.0f) * kPi / 180.0f;
      v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p.pg(v);
  };
  float r = 15, w = r * 1.5f, h = r * std::sqrt(3.0f);
  for (int col = -2; col <= 2; ++col)
    for (int row = -2; row <= 1; ++row) {
      float cx = col * w, cy = row * h + (col % 2 ? h / 2 : 0) + h / 4;
      if (std::hypot(cx, cy) > 48) continue;
      Shape hs = hex(cx, cy, r - 1.5f);
      p.c.fill(grow(hs, p.lw()), rgb(170, 100, 10));
      bool full = ((col + 5) * 3 + (row + 5)) % 3 != 0;
      p.c.fill(hs, vertical(hs.box.y0, hs.box.y1, full ? rgb(255, 200, 40) : rgb(255, 236, 160),
                            full ? rgb(230, 140, 10) : rgb(240, 210, 120)));
      if (full) p.shine(p.el(cx - 4, cy - 4, 4, 2.5f), 0.5f);
    }
}

void propFish(Pen& p) {
  Colour col = p.a;
  p.body(p.pg({{26, 0}, {50, -22}, {44, 0}, {50, 22}}), shade(col, 0.9f));
  p.body(p.pg({{-6, -18}, {10, -30}, {16, -16}}), shade(col, 0.9f));
  Shape bodyS = p.el(-4, 0, 34, 22);
  p.body(bodyS, col);
  p.flat(intersect(bodyS, p.rr(2, 0, 7, 50, 0)), shade(col, 1.5f), 0.8f);
  p.flat(intersect(bodyS, p.rr(16, 0, 5, 50, 0)), shade(col, 1.5f), 0.8f);
  p.flat(p.ci(-22, -5, 6), pal::white);
  p.flat(p.ci(-23, -5, 3.5f), kInk);
  p.ink(subtract(p.ci(-34, 6, 4), p.ci(-30, 6, 4)));
  p.shine(p.el(-10, -10, 12, 4), 0.35f);
}

void propDoor(Pen& p) {
  const std::string& v = p.variant;
  Colour wood = p.a;
  p.body(p.rr(0, 2, 70, 100, 4), rgb(120, 110, 110));
  if (v == "open") {
    p.c.fill(p.rr(0, 4, 58, 92, 2), vertical(p.Y(-42), p.Y(50), rgb(255, 230, 150), rgb(255, 190, 90)));
    p.glow(0, 10, 50, rgb(255, 220, 120), 0.5f);
    Shape leaf = p.pg({{-29, -42}, {-12, -50}, {-12, 58}, {-29, 50}});
    p.body(leaf, wood);
    p.body(p.ci(-16, 6, 3), pal::gold);
    return;
  }
  Shape leaf = p.rr(0, 4, 58, 92, 2);
  p.body(leaf, wood);
  p.flat(p.rr(0, -20, 42, 30, 3), shade(wood, 0.8f));
  p.flat(p.rr(0, 26, 42, 34, 3), shade(wood, 0.8f));
  p.flat(p.rr(0, -21, 38, 26, 3), shade(wood, 1.08f));
  p.flat(p.rr(0, 25, 38, 30, 3), shade(wood, 1.08f));
  if (v == "keyhole") {
    p.body(p.ci(0, 0, 13), rgb(200, 160, 60));
    p.flat(unite(p.ci(0, -3, 6), p.pg({{-4, -1}, {4, -1}, {6, 10}, {-6, 10}})), kInk);
  } else {
    p.body(p.ci(20, 4, 4), pal::gold);
  }
}

void propKey(Pen& p) {
  Colour col = p.a;
  Shape k = unite(outline(p.ci(-28, 0, 15), 10),
                  unite(p.rr(12, 0, 56, 9, 2), unite(p.rr(30, 9, 6, 12, 1), p.rr(40, 9, 6, 16, 1))));
  p.body(k, col);
  p.shine(p.rr(10, -2, 46, 2, 1), 0.5f);
}

void propBook(Pen& p) {
  Colour cover = p.a;
  if (p.variant == "open") {
    p.body(p.pg({{-50, -30}, {0, -24}, {50, -30}, {50, 32}, {0, 38}, {-50, 32}}), cover);
    p.body(p.pg({{-46, -34}, {-2, -26}, {-2, 32}, {-46, 26}}), rgb(252, 248, 236), 1.0f, 0.95f);
    p.body(p.pg({{46, -34}, {2, -26}, {2, 32}, {46, 26}}), rgb(252, 248, 236), 1.0f, 0.95f);
    for (int i = 0; i < 5; ++i) {
      float yy = -18 + i * 9.0f;
      p.flat(p.ln(-40, yy, -8, yy + 4, 1.6f), rgb(150, 140, 150));
      p.flat(p.ln(8, yy + 4, 40, yy, 1.6f), rgb(150, 140, 150));
    }
    return;
  }
  p.body(p.rr(2, 4, 70, 84, 4), rgb(250, 246, 232));
  p.body(p.rr(-2, 0, 70, 84, 5), cover);
  p.flat(p.rr(-31, 0, 8, 84, 2), shade(cover, 0.75f));
  p.flat(p.rr(2, -16, 40, 14, 3), shade(cover, 1.4f));
  p.shine(p.rr(-20, -20, 3, 60, 1), 0.3f);
}

void propBookshelf(Pen& p) {
  Colour wood = p.a;
  const Colour books[] = {rgb(200, 60, 60),  rgb(60, 120, 200), rgb(240, 190, 60), rgb(80, 160, 90),
                          rgb(150, 80, 170), rgb(230, 120, 50), rgb(40, 150, 150)};
  p.body(p.rr(0, 0, 104, 104, 4), shade(wood, 0.7f));
  p.flat(p.rr(0, 0, 94, 94, 2), shade(wood, 0.45f));
  for (int shelf = 0; shelf < 2; ++shelf) {
    float base = shelf == 0 ? -4.0f : 44.0f;
    float xx = -44;
    int i = shelf * 3;
    while (xx < 40) {
      float w = 9 + (i * 7) % 6, h = 30 + (i * 11) % 12;
      if (xx + w > 44) break;
      Colour bc = books[i % 7];
      if (i % 5 == 4 && xx + h < 44) {
        p.body(p.rot(p.rr(xx + w / 2 + 6, base - h / 2, w, h, 1.5f), xx + w / 2 + 6, base, 24), bc);
        xx += w + 14;
      } else {
        p.body(p.rr(xx + w / 2, base - h / 2, w, h, 1.5f), bc);
        p.flat(p.rr(xx + w / 2, base - h * 0.7f, w - 3, 2.5f, 1), shade(bc, 1.5f));
        xx += w + 1.5f;
      }
      ++i;
    }
    p.body(p.rr(0, base + 2.5f, 98, 6, 1), wood);
  }
}

void propCake(Pen& p) {
  Colour icing = p.a, sponge = p.b;
  p.body(p.el(0, 40, 50, 9), rgb(235, 235, 240));
  p.body(p.rr(0, 20, 84, 36, 5), sponge);
  p.body(p.rr(0, -8, 60, 26, 5), sponge);
  // Icing with drips on each tier.
  for (auto [ty, w] : {std::pair<float, float>{4, 84}, {-19, 60}}) {
    Shape ic = p.rr(0, ty, w + 2, 8, 4);
    for (int i = 0; i < 6; ++i) ic = unite(ic, p.ci(-w / 2 + 6 + i * (w - 12) / 5, ty + 4, 4));
    p.flat(grow(ic, p.lw() * 0.6f), kInk);
    p.flat(ic, icing);
  }
  const Colour cc[] = {rgb(80, 160, 230), rgb(240, 110, 160), rgb(120, 200, 90)};
  for (int i = 0; i < 3; ++i) {
    float cx = -18 + i * 18.0f;
    p.body(p.rr(cx, -29, 6, 16, 1.5f), cc[i]);
    flame(p, cx, -42, 0.6f);
  }
  for (int i = 0; i < 5; ++i) p.flat(p.ci(-30 + i * 15.0f, 26, 3), shade(icing, 0.8f));
}

void propBalloon(Pen& p) {
  p.ink(p.path({{0, 30}, {-4, 38}, {4, 44}, {-2, 52}}, 2));
  p.body(p.pg({{-5, 32}, {5, 32}, {0, 24}}), p.a);
  p.body(p.el(0, -6, 26, 31), p.a);
  p.shine(p.el(-9, -16, 6, 10), 0.5f);
}

void propLighthouse(Pen& p) {
  p.body(p.el(0, 44, 46, 10), rgb(120, 120, 130));
  Shape tower = p.pg({{-20, 42}, {20, 42}, {12, -22}, {-12, -22}});
  p.body(tower, pal::white, 1.0f, 0.9f);
  for (float yy : {28.0f, 2.0f}) p.flat(intersect(tower, p.rr(0, yy, 60, 13, 0)), rgb(215, 50, 50));
  p.body(p.rr(0, -23, 36, 5, 1), rgb(60, 60, 70));
  p.glow(0, -32, 34, rgb(255, 240, 150), 0.8f);
  p.body(p.rr(0, -32, 20, 14, 2), rgb(255, 230, 110));
  p.body(p.pg({{-14, -39}, {14, -39}, {0, -52}}), rgb(215, 50, 50));
  p.flat(p.rr(0, 14, 7, 10, 3), kInk);
}

void propChest(Pen& p) {
  Colour wood = p.a, band = p.b;
  bool open = p.variant == "open";
  if (open) {
    p.body(p.pg({{-44, -10}, {44, -10}, {40, -44}, {-40, -44}}), shade(wood, 0.85f));
    p.glow(0, -12, 50, rgb(255, 220, 90), 0.7f);
    for (int i = 0; i < 7; ++i)
      drawSymbol(p.c, p.fonts, "coin", p.X(-30 + i * 10.0f), p.Y(-12 - (i % 2) * 7.0f), p.L(16), pal::gold);
  } else {
    p.body(p.rr(0, -16, 90, 30, 12), wood);
  }
  p.body(p.rr(0, 16, 90, 46, 4), wood);
  for (float bx : {-30.0f, 30.0f}) p.body(p.rr(bx, open ? 16 : 6, 8, open ? 46 : 66, 1), band);
  p.body(p.rr(0, 2, 14, 16, 2), band);
  p.flat(p.ci(0, 0, 2.5f), kInk);
}

void propBurst(Pen& p) {
  Colour col = p.a;
  p.glow(0, 0, 55, col, 0.35f);
  for (int i = 0; i < 16; ++i) {
    float a = i * 22.5f * kPi / 180.0f, r0 = 12, r1 = i % 2 ? 40 : 48;
    p.flat(p.ln(std::sin(a) * r0, -std::cos(a) * r0, std::sin(a) * r1, -std::cos(a) * r1, 3.5f), col);
    p.flat(p.ci(std::sin(a) * (r1 + 5), -std::cos(a) * (r1 + 5), 2.8f), shade(col, 1.5f));
  }
  p.flat(star(p.x, p.y, p.L(10), p.L(4), 4, 0), pal::white);
}

void propSkyline(Pen& p) {
  const float xs[] = {-50, -36, -24, -8, 6, 20, 34};
  const float ws[] = {14, 12, 16, 14, 14, 14, 16};
  const float hs[] = {40, 62, 48, 74, 38, 58, 44};
  for (int i = 0; i < 7; ++i) {
    float bx = xs[i] + ws[i] / 2, top = 50 - hs[i];
    p.flat(p.rr(bx, top + hs[i] / 2, ws[i], hs[i], 0.5f), p.a);
    for (int wy = 0; wy < hs[i] / 8 - 1; ++wy)
      for (int wx = 0; wx < 2; ++wx)
        if ((i * 7 + wy * 3 + wx) % 4 != 0)
          p.flat(p.rr(bx - ws[i] / 4 + wx * ws[i] / 2, top + 5 + wy * 8.0f, 2.6f, 3.5f, 0), p.b);
  }
}

void propTophat(Pen& p) {
  p.body(p.el(0, 30, 46, 9), p.a, 1.6f, 1.0f);
  p.body(p.rr(0, -2, 56, 62, 4), p.a, 1.6f, 1.0f);
  p.flat(p.rr(0, 18, 56, 11, 0), p.b);
  p.shine(p.rr(-18, -4, 5, 44, 2), 0.18f);
}

void propTree(Pen& p) {
  const std::string& v = p.variant;
  Colour trunk = rgb(130, 86, 50);
  if (v == "palm") {
    p.body(p.path({{6, 50}, {4, 30}, {0, 10}, {-6, -10}, {-8, -26}}, 9), trunk);
    for (int i = 0; i < 6; ++i) {
      float ang = -75 + i * 30.0f;
      p.body(p.rot(p.el(-8, -48, 8, 24), -8, -26, ang), p.a);
    }
    for (int i = 0; i < 3; ++i) p.body(p.ci(-13 + i * 6.0f, -22 + (i % 2) * 4.0f, 5), rgb(120, 80, 40));
    return;
  }
  p.body(p.pg({{-7, 50}, {7, 50}, {5, 0}, {-5, 0}}), trunk);
  if (v == "bare") {
    p.body(p.path({{0, 10}, {-18, -12}, {-30, -20}}, 5), trunk);
    p.body(p.path({{0, 4}, {16, -18}, {30, -30}}, 5), trunk);
    p.body(p.path({{0, 0}, {2, -30}, {-6, -44}}, 5), trunk);
    p.body(p.ln(-18, -12, -20, -32, 3.5f), trunk);
    p.body(p.ln(16, -18, 10, -38, 3.5f), trunk);
    return;
  }
  Shape crown = unite(unite(p.ci(0, -22, 26), p.ci(-22, -6, 18)), unite(p.ci(22, -6, 18), p.ci(0, -2, 20)));
  p.body(crown, p.a);
  p.shine(p.ci(-8, -30, 8), 0.25f);
  if (v == "apples")
    for (auto [ax, ay] : {std::pair<float, float>{-14, -10}, {12, -24}, {18, 0}, {-4, -36}})
      p.body(p.ci(ax, ay, 4), rgb(220, 40, 40));
}

void propSpoon(Pen& p) {
  p.body(unite(p.el(0, -26, 17, 23), p.ln(0, -6, 0, 46, 8)), p.a);
  p.shine(p.el(-6, -30, 4, 9), 0.6f);
}

void propPlate(Pen& p) {
  p.body(p.el(0, 0, 50, 20), p.a, 1.0f, 0.92f);
  p.flat(outline(p.el(0, -1, 42, 16), 2.5f), p.b);
  p.flat(p.el(0, -1, 34, 12), shade(p.a, 0.95f));
}

void propHouse(Pen& p) {
  p.body(p.rr(26, -28, 10, 22, 1), rgb(160, 80, 60));
  p.body(p.rr(0, 14, 72, 56, 2), p.a);
  p.body(p.pg({{-48, -12}, {0, -46}, {48, -12}}), p.b);
  p.body(p.rr(0, 30, 18, 26, 2), rgb(140, 90, 50));
  p.flat(p.ci(5, 31, 1.8f), pal::gold);
  for (float wx : {-22.0f, 22.0f}) {
    p.body(p.rr(wx, 10, 16, 16, 1), rgb(150, 210, 250));
    p.ink(p.rr(wx, 10, 16, 1.8f, 0));
    p.ink(p.rr(wx, 10, 1.8f, 16, 0));
  }
}

void propCar(Pen& p) {
  Colour col = p.a;
  p.body(p.pg({{-30, -4}, {-18, -24}, {18, -24}, {32, -4}}), col);
  p.flat(p.pg({{-24, -6}, {-15, -20}, {-2, -20}, {-2, -6}}), rgb(170, 220, 250));
  p.flat(p.pg({{2, -6}, {2, -20}, {15, -20}, {25, -6}}), rgb(170, 220, 250));
  p.body(p.rr(0, 6, 100, 24, 9), col);
  p.flat(p.rr(-44, 2, 6, 5, 2), rgb(255, 240, 150));
  p.flat(p.rr(46, 2, 4, 5, 1.5f), rgb(240, 70, 60));
  for (float wx : {-28.0f, 28.0f}) {
    p.body(p.ci(wx, 18, 12), rgb(50, 50, 56), 1.4f, 1.0f);
    p.flat(p.ci(wx, 18, 5), rgb(200, 200, 210));
  }
  p.shine(p.rr(0, -1, 80, 2.5f, 1), 0.4f);
}

bool parseTime(const std::string& t, float& h, float& m) {
  int hh = 0, mm = 0;
  if (std::sscanf(t.c_str(), "%d:%d", &hh, &mm) != 2) return false;
  h = static_cast<float>(hh % 12);
  m = static_cast<float>(mm);
  return true;
}

void propClock(Pen& p) {
  float h = 10, m = 10;
  parseTime(stringField(p.f, "time", "10:10"), h, m);
  bool alarm = p.variant == "alarm";
  if (alarm) {
    p.body(p.ln(-28, 34, -36, 48, 6), p.a);
    p.body(p.ln(28, 34, 36, 48, 6), p.a);
    p.body(p.rot(p.el(-30, -38, 14, 9), -30, -38, -35), p.a);
    p.body(p.rot(p.el(30, -38, 14, 9), 30, -38, 35), p.a);
  }
  p.body(p.ci(0, 0, 46), p.a);
  p.body(p.ci(0, 0, 38), pal::white, 1.0f, 0.95f);
  for (int i = 0; i < 12; ++i) {
    float a = i * 30 * kPi / 180;
    float r0 = i % 3 ? 33 : 29;
    p.ink(p.ln(std::sin(a) * r0, -std::cos(a) * r0, std::sin(a) * 35, -std::cos(a) * 35, i % 3 ? 2 : 3.5f));
  }
  float ha = (h + m / 60) * 30 * kPi / 180, ma = m * 6 * kPi / 180;
  p.ink(p.ln(0, 0, std::sin(ha) * 19, -std::cos(ha) * 19, 5.5f));
  p.ink(p.ln(0, 0, std::sin(ma) * 28, -std::cos(ma) * 28, 4));
  if (p.variant == "second" || boolField(p.f, "second", false)) {
    float sa = num(p.f, "second_at", 35) * 6 * kPi / 180;
    p.flat(p.ln(-std::sin(sa) * 8, std::cos(sa) * 8, std::sin(sa) * 33, -std::cos(sa) * 33, 2.2f),
           rgb(230, 40, 40));
  }
  p.flat(p.ci(0, 0, 3.5f), rgb(230, 40, 40));
}

void propSock(Pen& p) {
  Shape s = unite(p.rr(-8, -16, 32, 64, 6), p.rr(8, 26, 56, 28, 14));
  p.body(s, p.a);
  p.flat(intersect(s, p.rr(-8, -44, 40, 10, 0)), p.b);
  for (float yy : {-24.0f, -10.0f, 4.0f}) p.flat(intersect(s, p.rr(-8, yy, 40, 5, 0)), p.b);
  p.flat(intersect(s, p.ci(30, 30, 11)), shade(p.a, 0.75f));
}

void propSnake(Pen& p) {
  std::vector<Pt> pts;
  for (int i = 0; i <= 24; ++i) {
    float t = i / 24.0f;
    pts.push_back({-44 + t * 80, 14 + std::sin(t * 2.2f * kPi) * 16});
  }
  Shape s = p.path(pts, 15);
  p.body(s, p.a);
  for (int i = 2; i < 23; i += 3) p.flat(p.ci(pts[i].x, pts[i].y - 2, 3), shade(p.a, 1.45f), 0.8f);
  Pt head = pts.back();
  p.ink(p.path({{head.x + 8, head.y - 4}, {head.x + 18, head.y - 4}}, 2));
  p.flat(p.path({{head.x + 9, head.y - 4}, {head.x + 17, head.y - 4}, {head.x + 21, head.y - 8}}, 1.6f),
         rgb(220, 40, 40));
  p.flat(p.path({{head.x + 17, head.y - 4}, {head.x + 21, head.y}}, 1.6f), rgb(220, 40, 40));
  p.body(p.el(head.x + 2, head.y - 4, 12, 9), p.a);
  p.flat(p.ci(head.x + 2, head.y - 8, 3), pal::white);
  p.flat(p.ci(head.x + 3, head.y - 8, 1.6f), kInk);
}

void propBone(Pen& p) {
  Shape s = unite(p.ln(-30, 0, 30, 0, 16), unite(unite(p.ci(-34, -8, 10), p.ci(-34, 8, 10)),
                                                 unite(p.ci(34, -8, 10), p.ci(34, 8, 10))));
  p.body(s, p.a, 1.05f, 0.85f);
  p.shine(p.rr(0, -3, 40, 3, 1.5f), 0.5f);
}

void propShell(Pen& p) {
  std::vector<Pt> fan{{0, 36}};
  for (int i = 0; i <= 20; ++i) {
    float a = (-70 + i * 7.0f) * kPi / 180;
    fan.push_back({std::sin(a) * 44, 10 - std::cos(a) * 44});
  }
  Shape s = p.pg(fan);
  for (int i = 0; i < 7; ++i) {
    float a = (-60 + i * 20.0f) * kPi / 180;
    s = unite(s, p.ci(std::sin(a) * 42, 10 - std::cos(a) * 42, 8));
  }
  s = unite(s, p.rr(0, 36, 28, 10, 3));
  p.body(s, p.a);
  for (int i = 0; i < 7; ++i) {
    float a = (-60 + i * 20.0f) * kPi / 180;
    p.flat(p.ln(0, 32, std::sin(a) * 40, 10 - std::cos(a) * 40, 2.4f), shade(p.a, 0.75f));
  }
}

void propBell(Pen& p) {
  p.body(outline(p.ci(0, -40, 7), 4), p.a);
  p.body(p.ci(0, 36, 8), shade(p.a, 0.8f));
  Shape s = unite(p.ci(0, -12, 24), p.pg({{-24, -12}, {24, -12}, {38, 28}, {-38, 28}}));
  s = unite(s, p.rr(0, 28, 82, 10, 5));
  p.body(s, p.a);
  p.shine(p.pg({{-14, -20}, {-8, -26}, {-18, 20}, {-26, 20}}), 0.4f);
}

void propTrain(Pen& p) {
  Colour col = p.a;
  for (int i = 0; i < 3; ++i)
    p.flat(p.ci(-28 - i * 8.0f, -44 - i * 6.0f, 6 + i * 2.0f), rgb(220, 220, 228), 0.9f);
  p.body(p.rr(-28, -28, 12, 18, 2), rgb(60, 60, 70));
  p.body(p.rr(-12, 0, 64, 32, 8), col);
  p.body(p.rr(30, -12, 30, 56, 3), shade(col, 0.85f));
  p.body(p.rr(30, -30, 38, 8, 2), rgb(60, 60, 70));
  p.flat(p.rr(30, -14, 18, 14, 2), rgb(170, 220, 250));
  p.body(p.pg({{-44, 8}, {-54, 24}, {-40, 24}}), rgb(90, 90, 100));
  p.flat(p.rr(-12, -4, 64, 4, 0), p.b);
  for (float wx : {-30.0f, -8.0f, 30.0f}) {
    p.body(p.ci(wx, 22, wx > 20 ? 12 : 9), rgb(50, 50, 56), 1.4f, 1.0f);
    p.flat(p.ci(wx, 22, 3.5f), rgb(220, 60, 50));
  }
}

void propWhale(Pen& p) {
  Colour col = p.a;
  for (int i = -1; i <= 1; ++i)
    p.flat(p.path({{-14, -24}, {-14 + i * 10.0f, -42}, {-14 + i * 18.0f, -48}}, 3.5f), rgb(150, 210, 250));
  p.body(p.pg({{30, 6}, {52, -18}, {50, 0}, {56, 16}}), shade(col, 0.9f));
  Shape bodyS = unite(p.el(-8, 8, 42, 24), p.el(24, 8, 16, 10));
  p.body(bodyS, col);
  p.flat(intersect(bodyS, p.el(-10, 26, 40, 12)), rgb(210, 230, 245));
  p.flat(p.ci(-30, 2, 3), kInk);
  p.ink(subtract(p.el(-34, 14, 10, 5), p.el(-34, 12, 10, 5)));
}

void propSnail(Pen& p) {
  Colour foot = p.b;
  p.body(unite(p.rr(2, 34, 88, 14, 7), p.ln(-38, 30, -40, 6, 14)), foot);
  p.ink(p.ln(-44, 2, -50, -16, 2.5f));
  p.ink(p.ln(-36, 2, -34, -18, 2.5f));
  p.flat(p.ci(-50, -17, 3.5f), kInk);
  p.flat(p.ci(-34, -19, 3.5f), kInk);
  Shape shell = p.ci(6, 4, 30);
  p.body(shell, p.a);
  std::vector<Pt> sp;
  for (int i = 0; i <= 40; ++i) {
    float t = i / 40.0f, a = t * 2.6f * 2 * kPi, r = 24 * (1 - t) + 2;
    sp.push_back({6 + std::sin(a) * r, 4 - std::cos(a) * r});
  }
  p.flat(p.path(sp, 3.4f), shade(p.a, 0.6f));
  p.shine(p.el(-6, -12, 8, 5), 0.35f);
}

void propCandle(Pen& p) {
  p.body(p.el(0, 44, 30, 7), rgb(200, 170, 80));
  p.body(p.rr(0, 12, 26, 62, 3), p.a);
  p.flat(unite(p.rr(0, -17, 26, 6, 3), p.ln(-6, -17, -6, -4, 5)), shade(p.a, 1.3f));
  p.ink(p.ln(0, -20, 0, -26, 2));
  flame(p, 0, -34, 1.0f);
}

void propHandle(Pen& p) {
  p.body(p.rr(0, 4, 22, 62, 10), p.a);
  p.body(unite(p.ci(0, -12, 9), p.ln(0, -12, 42, -14, 12)), p.a);
  p.flat(unite(p.ci(0, 18, 3.5f), p.rr(0, 22, 3, 8, 1)), kInk);
  p.shine(p.rr(18, -17, 36, 2.5f, 1), 0.55f);
}

void propRocket(Pen& p) {
  Colour col = p.a;
  if (p.variant == "launch") {
    flame(p, 0, 58, 2.0f);
    for (int i = 0; i < 5; ++i)
      p.flat(p.ci(-30 + i * 15.0f, 62 + (i % 2) * 4.0f, 10), rgb(235, 235, 240), 0.9f);
  } else {
    flame(p, 0, 52, 1.2f);
  }
  p.body(p.pg({{-16, 22}, {-32, 42}, {-14, 38}}), col);
  p.body(p.pg({{16, 22}, {32, 42}, {14, 38}}), col);
  Shape bodyS = unite(p.rr(0, 8, 32, 60, 12), p.el(0, -22, 16, 30));
  p.body(bodyS, pal::white, 1.0f, 0.88f);
  p.flat(intersect(bodyS, p.rr(0, -40, 40, 18, 0)), col);
  p.body(p.ci(0, 0, 8), rgb(100, 190, 240));
  p.shine(p.el(-3, -3, 3, 3), 0.7f);
}

void propPocket(Pen& p) {
  Shape s = p.pg({{-36, -30}, {36, -30}, {36, 18}, {0, 36}, {-36, 18}});
  p.body(s, p.a);
  for (int i = 0; i < 11; ++i) p.flat(p.rr(-30 + i * 6.0f, -24, 3, 1.6f, 0.5f), rgb(240, 190, 90));
  p.flat(p.pg({{-36, -30}, {36, -30}, {36, -26}, {-36, -26}}), shade(p.a, 0.7f));
}

void propGhost(Pen& p) {
  Shape s = unite(p.ci(0, -12, 32), p.rr(0, 12, 64, 48, 0));
  for (int i = 0; i < 4; ++i) s = subtract(s, p.ci(-24 + i * 16.0f, 40, 7));
  p.body(s, p.a, 1.0f, 0.88f);
  p.flat(p.el(-11, -14, 5, 8), kInk);
  p.flat(p.el(11, -14, 5, 8), kInk);
  p.flat(p.el(0, 6, 6, 8), kInk);
  p.flat(p.el(-20, -2, 5, 3), rgb(255, 170, 190), 0.7f);
  p.flat(p.el(20, -2, 5, 3), rgb(255, 170, 190), 0.7f);
}

void propToast(Pen& p) {
  Shape s = unite(unite(p.ci(-17, -20, 22), p.ci(17, -20, 22)), p.rr(0, 12, 76, 56, 8));
  p.body(s, rgb(180, 110, 50));
  Shape inner = grow(s, -p.L(6));
  p.c.fill(inner, vertical(inner.box.y0, inner.box.y1, rgb(250, 214, 140), rgb(226, 170, 90)));
  p.body(p.rot(p.rr(4, -2, 26, 18, 3), 4, -2, -10), rgb(255, 236, 120));
}

void propGlass(Pen& p) {
  Shape s = p.pg({{-28, -44}, {28, -44}, {21, 46}, {-21, 46}});
  p.c.fill(grow(s, p.lw()), kInk);
  p.flat(s, rgb(225, 240, 250));
  if (p.variant != "empty") {
    Shape liquid = intersect(s, p.rr(0, 6, 70, 76, 0));
    p.c.fill(liquid, vertical(liquid.box.y0, liquid.box.y1, shade(p.a, 1.2f), p.a));
    p.flat(p.el(0, -32, 25, 3), shade(p.a, 1.35f));
  }
  p.shine(p.pg({{-20, -38}, {-12, -38}, {-12, 38}, {-16, 38}}), 0.55f);
}

void propCrate(Pen& p) {
  Colour w = p.a;
  Shape s = p.rr(0, 0, 80, 80, 3);
  p.body(s, w);
  p.flat(outline(p.rr(0, 0, 66, 66, 1), 6), shade(w, 0.8f));
  p.flat(intersect(p.ln(-30, 30, 30, -30, 8), p.rr(0, 0, 66, 66, 0)), shade(w, 0.8f));
}

void propPyramid(Pen& p) {
  p.body(p.pg({{-50, 40}, {50, 40}, {0, -40}}), p.a);
  p.flat(p.pg({{0, -40}, {50, 40}, {12, 40}}), shade(p.a, 0.8f));
  Shape s = p.pg({{-50, 40}, {50, 40}, {0, -40}});
  for (int i = 1; i < 6; ++i) p.flat(intersect(s, p.rr(0, -40 + i * 13.3f, 110, 1.6f, 0)), shade(p.a, 0.7f));
}

void propTrophy(Pen& p) {
  p.body(outline(p.ci(-30, -24, 12), 6), p.a);
  p.body(outline(p.ci(30, -24, 12), 6), p.a);
  p.body(p.rr(0, 40, 50, 12, 2), rgb(120, 70, 40));
  p.body(p.rr(0, 24, 10, 24, 2), p.a);
  Shape cup = intersect(p.ci(0, -40, 40), p.rr(0, -22, 70, 44, 0));
  cup = unite(cup, p.rr(0, -40, 70, 8, 2));
  p.body(cup, p.a);
  p.flat(star(p.X(0), p.Y(-20), p.L(12), p.L(5), 5, 0), shade(p.a, 1.5f));
  p.shine(p.rr(-20, -24, 5, 24, 2), 0.4f);
}

void propGift(Pen& p) {
  p.body(p.rot(p.el(-13, -38, 14, 8), -13, -38, -25), p.b);
  p.body(p.rot(p.el(13, -38, 14, 8), 13, -38, 25), p.b);
  p.body(p.rr(0, 16, 78, 56, 3), p.a);
  p.body(p.rr(0, -22, 88, 18, 3), shade(p.a, 1.1f));
  p.flat(p.rr(0, 16, 14, 56, 0), p.b);
  p.flat(p.rr(0, -22, 14, 18, 0), p.b);
  p.body(p.ci(0, -33, 6), p.b);
}

void propRocks(Pen& p) {
  Colour col = p.a;
  p.body(p.el(-16, 18, 32, 22), shade(col, 0.9f));
  p.body(p.el(22, 24, 26, 16), shade(col, 1.05f));
  p.body(p.el(4, -10, 26, 22), col);
  p.ink(p.path({{-4, -18}, {2, -10}, {-2, -2}}, 2));
  p.ink(p.path({{-24, 16}, {-14, 22}, {-18, 30}}, 2));
  p.shine(p.el(-2, -20, 8, 4), 0.35f);
}

void propTrafficlight(Pen& p) {
  p.body(p.rr(0, 48, 8, 20, 1), rgb(70, 70, 76));
  p.body(p.rr(0, -4, 40, 96, 8), rgb(50, 50, 56), 1.4f, 1.0f);
  const Colour cols[] = {rgb(230, 50, 40), rgb(250, 180, 40), rgb(70, 210, 90)};
  const char* names[] = {"red", "amber", "green"};
  std::string lit = p.variant.empty() ? "green" : p.variant;
  for (int i = 0; i < 3; ++i) {
    bool on = lit == names[i];
    float yy = -32 + i * 28.0f;
    if (on) p.glow(0, yy, 26, cols[i], 0.7f);
    p.flat(p.ci(0, yy, 11), on ? cols[i] : shade(desaturate(cols[i], 0.6f), 0.4f));
    if (on) p.shine(p.ci(-3, yy - 3, 3.5f), 0.6f);
  }
}

void propBulb(Pen& p) {
  bool lit = p.variant != "off";
  if (lit) {
    p.glow(0, -12, 50, rgb(255, 230, 100), 0.7f);
    for (int i = 0; i < 8; ++i) {
      float a = (-90 + i * 25.7f) * kPi / 180;
      p.flat(p.ln(std::cos(a) * 38, -12 + std::sin(a) * 38, std::cos(a) * 48, -12 + std::sin(a) * 48, 4),
             rgb(250, 200, 40));
    }
  }
  Shape glass = unite(p.ci(0, -12, 28), p.pg({{-18, 6}, {18, 6}, {12, 24}, {-12, 24}}));
  p.body(glass, lit ? rgb(255, 236, 120) : rgb(225, 230, 236));
  p.flat(p.path({{-7, 20}, {-7, 0}, {-3, -8}, {0, 0}, {3, -8}, {7, 0}, {7, 20}}, 2), rgb(200, 130, 40));
  p.body(p.rr(0, 30, 26, 14, 3), rgb(170, 170, 180));
  p.ink(p.rr(0, 29, 26, 1.6f, 0));
  p.body(p.rr(0, 40, 12, 6, 3), rgb(90, 90, 100));
  p.shine(p.el(-12, -20, 5, 9), 0.6f);
}

void propShield(Pen& p) {
  Shape s = unite(p.rr(0, -18, 72, 44, 4), intersect(p.el(0, -4, 36, 48), p.rr(0, 20, 80, 44, 0)));
  p.body(s, p.a);
  p.flat(outline(grow(s, -p.L(6)), p.L(4)), p.b);
  p.flat(star(p.X(0), p.Y(-4), p.L(17), p.L(7), 5, 0), p.b);
}

void propSuitcase(Pen& p) {
  p.body(outline(p.rr(0, -32, 30, 18, 6), 6), rgb(80, 60, 50));
  p.body(p.rr(0, 8, 92, 64, 8), p.a);
  for (float sx : {-26.0f, 26.0f}) p.flat(p.rr(sx, 8, 8, 64, 0), shade(p.a, 0.7f));
  p.body(p.rot(p.ci(-6, 18, 10), -6, 18, 0), rgb(250, 200, 60));
  p.body(p.rot(p.rr(12, -4, 20, 12, 2), 12, -4, 12), rgb(110, 190, 230));
  p.body(p.ci(6, 28, 6), rgb(240, 110, 150));
}

void propMaze(Pen& p) {
  p.body(p.rr(0, 0, 100, 100, 6), p.a, 1.0f, 0.95f);
  // Walls of a small hand-made maze on a 6 x 6 grid: each entry a wall from (x0, y0) to (x1, y1).
  const int walls[][4] = {{0, 0, 5, 0}, {6, 0, 6, 6}, {1, 6, 6, 6}, {0, 0, 0, 6}, {1, 0, 1, 2}, {1, 2, 3, 2},
                          {2, 1, 4, 1}, {4, 1, 4, 3}, {5, 1, 5, 4}, {3, 3, 5, 3}, {0, 3, 2, 3}, {2, 3, 2, 5},
                          {1, 4, 1, 6}, {3, 4, 6, 4}, {3, 4, 3, 5}, {4, 5, 5, 5}};
  for (const auto& w : walls) {
    float s = 14, o = -42;
    p.flat(p.ln(o + w[0] * s, o + w[1] * s, o + w[2] * s, o + w[3] * s, 4.5f), p.b);
  }
  p.flat(p.ci(-35, 35, 4), rgb(230, 60, 60));
  p.flat(star(p.X(35), p.Y(-35), p.L(6), p.L(2.6f), 5, 0), rgb(240, 180, 30));
}

void propBat(Pen& p) {
  Shape wings =
      p.pg({{0, -8}, {-22, -20}, {-50, -16}, {-44, 10}, {-14, 8}, {14, 8}, {44, 10}, {50, -16}, {22, -20}});
  for (float cx : {-36.0f, -22.0f, 22.0f, 36.0f}) wings = subtract(wings, p.ci(cx, 14, 7.5f));
  p.body(wings, p.a, 1.5f, 1.0f);
  p.body(unite(p.el(0, 0, 12, 17),
               unite(p.pg({{-9, -10}, {-11, -26}, {-2, -14}}), p.pg({{9, -10}, {11, -26}, {2, -14}}))),
         p.a, 1.5f, 1.0f);
  p.flat(p.ci(-4.5f, -6, 3), rgb(255, 230, 110));
  p.flat(p.ci(4.5f, -6, 3), rgb(255, 230, 110));
  p.flat(p.pg({{-4, 4}, {-2, 4}, {-3, 8}}), pal::white);
  p.flat(p.pg({{2, 4}, {4, 4}, {3, 8}}), pal::white);
}

void propBaseballBat(Pen& p) {
  Shape bat = unite(p.pg({{-44, 30}, {-40, 24}, {36, -28}, {44, -18}, {-38, 36}}),
                    unite(p.ci(40, -23, 6.4f), p.ci(-44, 33, 6)));
  p.body(bat, p.a);
  p.body(p.ci(30, 26, 14), pal::white, 1.0f, 0.9f);
  p.flat(subtract(p.ci(20, 26, 10), p.ci(18, 26, 8.5f)), rgb(220, 50, 50));
  p.flat(subtract(p.ci(40, 26, 10), p.ci(42, 26, 8.5f)), rgb(220, 50, 50));
}

void propRing(Pen& p) {
  p.body(outline(p.el(0, 16, 30, 28), 8), p.a);
  p.glow(0, -28, 28, pal::white, 0.6f);
  Shape gem = p.pg({{-16, -28}, {16, -28}, {0, -6}});
  gem = unite(gem, p.pg({{-16, -28}, {-9, -38}, {9, -38}, {16, -28}}));
  p.body(gem, p.b, 1.3f, 0.9f);
  p.flat(p.pg({{-9, -38}, {0, -28}, {9, -38}}), shade(p.b, 1.5f), 0.7f);
  p.body(p.rr(0, -12, 20, 6, 2), p.a);
}

void propSeal(Pen& p) {
  Colour col = p.a;
  p.body(p.ci(-26, -46, 10), rgb(230, 70, 70));
  p.flat(intersect(p.ci(-26, -46, 10), p.rr(-26, -46, 22, 5, 0)), pal::white);
  Shape bodyS = unite(p.el(8, 20, 40, 20), p.rot(p.el(-22, -6, 14, 26), -22, -6, 20));
  p.body(p.pg({{40, 20}, {54, 8}, {56, 30}}), shade(col, 0.85f));
  p.body(bodyS, col);
  p.body(p.rot(p.el(-8, 32, 14, 6), -8, 32, 30), shade(col, 0.85f));
  p.body(p.ci(-26, -24, 13), col);
  p.flat(p.ci(-30, -28, 2.5f), kInk);
  p.flat(p.ci(-35, -22, 3), kInk);
  for (int i = -1; i <= 1; ++i) p.flat(p.ln(-36, -20, -48, -22 + i * 5.0f, 1.2f), kInk);
}

void propWaxseal(Pen& p) {
  Shape blob = unite(star(p.x, p.y, p.L(42), p.L(34), 14, 0), p.ci(0, 0, 36));
  p.body(blob, p.a);
  p.flat(outline(p.ci(0, 0, 26), p.L(3)), shade(p.a, 0.7f));
  p.flat(star(p.x, p.y, p.L(14), p.L(6), 5, 0), shade(p.a, 0.7f));
  p.shine(p.el(-12, -16, 8, 4), 0.3f);
}

void propRibbon(Pen& p) {
  p.body(p.pg({{-6, 4}, {-22, 44}, {-12, 40}, {-6, 48}, {2, 6}}), shade(p.a, 0.9f));
  p.body(p.pg({{6, 4}, {22, 44}, {12, 40}, {6, 48}, {-2, 6}}), shade(p.a, 0.9f));
  for (float sgn : {-1.0f, 1.0f}) {
    Shape loop = p.rot(p.el(sgn * 24, -6, 24, 14), sgn * 24, -6, sgn * -18);
    p.body(loop, p.a);
    p.flat(p.rot(p.el(sgn * 22, -6, 12, 5), sgn * 22, -6, sgn * -18), shade(p.a, 0.6f));
  }
  p.body(p.rr(0, -4, 16, 20, 5), p.a);
}

void propArcheryBow(Pen& p) {
  std::vector<Pt> arc;
  for (int i = 0; i <= 20; ++i) {
    float a = (-62 + i * 6.2f) * kPi / 180;
    arc.push_back({-20 + std::cos(a) * 0 - std::cos(a) * 28 + 6, std::sin(a) * 50});
  }
  p.body(p.path(arc, 6), p.a);
  p.flat(p.ln(arc.front().x, arc.front().y, arc.back().x, arc.back().y, 1.5f), rgb(90, 80, 80));
  p.body(p.ln(-40, 0, 38, 0, 3.5f), rgb(170, 120, 70));
  p.body(p.pg({{38, -7}, {52, 0}, {38, 7}}), rgb(170, 170, 180));
  p.body(p.pg({{-44, -9}, {-34, -1}, {-48, -1}}), rgb(230, 60, 60));
  p.body(p.pg({{-44, 9}, {-34, 1}, {-48, 1}}), rgb(230, 60, 60));
}

void propPiano(Pen& p) {
  p.body(p.rr(0, 0, 104, 64, 4), rgb(50, 40, 44), 1.4f, 1.0f);
  for (int i = 0; i < 7; ++i) p.body(p.rr(-42 + i * 14.0f, 6, 12, 46, 2), pal::white, 1.0f, 0.9f);
  for (int i : {0, 1, 3, 4, 5}) p.body(p.rr(-35 + i * 14.0f, -4, 8, 26, 1.5f), rgb(30, 26, 30), 1.6f, 1.0f);
}

void propWatch(Pen& p) {
  p.body(p.rr(0, 0, 30, 104, 8), p.a);
  for (int i = 0; i < 3; ++i) p.flat(p.ci(0, 34 + i * 7.0f, 2), shade(p.a, 0.6f));
  p.body(p.ci(0, 0, 30), rgb(200, 200, 210));
  p.body(p.ci(0, 0, 24), pal::white, 1.0f, 0.95f);
  for (int i = 0; i < 12; i += 3) {
    float a = i * 30 * kPi / 180;
    p.ink(p.ln(std::sin(a) * 18, -std::cos(a) * 18, std::sin(a) * 22, -std::cos(a) * 22, 2.5f));
  }
  p.ink(p.ln(0, 0, 10, -8, 3.5f));
  p.ink(p.ln(0, 0, -4, -17, 2.5f));
  p.body(p.rr(32, 0, 6, 8, 1.5f), rgb(200, 200, 210));
}

void propEye(Pen& p) {
  Shape lens = intersect(p.ci(0, 34, 52), p.ci(0, -34, 52));
  for (int i = 0; i < 5; ++i) {
    float xx = -28 + i * 14.0f;
    p.ink(p.ln(xx * 0.9f, -16 + std::fabs(xx) * 0.22f, xx * 1.15f, -26 + std::fabs(xx) * 0.1f, 3));
  }
  p.body(lens, pal::white, 1.0f, 0.92f);
  Shape iris = intersect(p.ci(0, 0, 17), lens);
  p.c.fill(iris, radial(p.X(0), p.Y(0), p.L(17), shade(p.a, 1.3f), shade(p.a, 0.7f)));
  p.flat(intersect(p.ci(0, 0, 8), lens), kInk);
  p.flat(p.ci(-5, -5, 3.5f), pal::white);
}

void propFan(Pen& p) {
  p.body(p.el(0, 44, 28, 7), rgb(90, 100, 120));
  p.body(p.rr(0, 26, 8, 36, 2), rgb(150, 160, 176));
  p.c.fill(p.ci(0, -12, 38), withAlpha(rgb(200, 225, 250), 0.5f));
  for (int i = 0; i < 3; ++i) p.body(p.rot(p.el(0, -30, 11, 17), 0, -12, i * 120.0f + 15), p.a);
  p.body(p.ci(0, -12, 7), rgb(90, 100, 120));
  p.c.fill(grow(outline(p.ci(0, -12, 38), p.L(2)), 1), kInk);
  for (int i = 0; i < 8; ++i) {
    float a = i * 45 * kPi / 180;
    p.flat(p.ln(0, -12, std::sin(a) * 38, -12 - std::cos(a) * 38, 1.2f), rgb(120, 130, 150), 0.6f);
  }
}

void propPlant(Pen& p) {
  p.body(p.ln(0, 12, 0, -26, 4), rgb(70, 150, 60));
  const float leaves[][3] = {{-16, -4, -40}, {16, -10, 40}, {-14, -28, -30}, {14, -34, 30}, {0, -42, 0}};
  for (const auto& l : leaves)
    p.body(p.rot(p.el(l[0], l[1], 8, 16), l[0], l[1], l[2] + (l[0] < 0 ? -20 : 20)), p.b);
  p.body(p.pg({{-26, 14}, {26, 14}, {20, 48}, {-20, 48}}), p.a);
  p.body(p.rr(0, 16, 60, 10, 2), shade(p.a, 1.1f));
}

void propFactory(Pen& p) {
  for (int i = 0; i < 3; ++i)
    p.flat(p.ci(26 + i * 8.0f, -48 - i * 5.0f, 6 + i * 2.0f), rgb(210, 210, 220), 0.9f);
  p.body(p.rr(26, -18, 12, 56, 1), rgb(170, 80, 60));
  p.body(p.pg({{-50, 44},
               {-50, -4},
               {-30, -18},
               {-30, -4},
               {-10, -18},
               {-10, -4},
               {10, -18},
               {10, -4},
               {50, -4},
               {50, 44}}),
         p.a);
  for (int i = 0; i < 4; ++i) p.body(p.rr(-36 + i * 22.0f, 14, 12, 12, 1), rgb(255, 220, 110));
  p.body(p.rr(30, 32, 14, 24, 1), rgb(90, 70, 60));
}

void propCoil(Pen& p) {
  for (int i = 0; i < 8; ++i) {
    float yy = 36 - i * 10.0f;
    Shape back = intersect(outline(p.el(0, yy, 26, 7), p.L(5)), p.rr(0, yy - 8, 60, 16, 0));
    p.flat(back, shade(p.a, 0.6f));
  }
  for (int i = 0; i < 8; ++i) {
    float yy = 36 - i * 10.0f;
    Shape front = intersect(outline(p.el(0, yy, 26, 7), p.L(5)), p.rr(0, yy + 8, 60, 16, 0));
    p.body(front, p.a);
  }
  p.body(p.rr(0, 46, 62, 6, 2), rgb(90, 90, 100));
}

void propMatch(Pen& p) {
  p.body(p.rot(p.rr(0, 12, 8, 76, 2), 0, 12, 18), rgb(240, 200, 140));
  p.body(p.rot(p.el(-8, -24, 8, 11), -8, -24, 18), rgb(200, 40, 40));
  flame(p, -10, -38, 1.4f);
}

void propFootball(Pen& p) {
  Shape ball = p.ci(0, 0, 44);
  p.body(ball, pal::white, 1.0f, 0.85f);
  auto pent = [&](float cx, float cy, float r, float rotDeg) {
    std::vector<Pt> v;
    for (int i = 0; i < 5; ++i) {
      float a = (rotDeg + i * 72) * kPi / 180;
      v.push_back({cx + std::sin(a) * r, cy - std::cos(a) * r});
    }
    return intersect(p.pg(v), ball);
  };
  p.flat(pent(0, 0, 15, 0), kInk);
  for (int i = 0; i < 5; ++i) {
    float a = (36 + i * 72) * kPi / 180;
    p.flat(pent(std::sin(a) * 38, -std::cos(a) * 38, 13, 36 + i * 72.0f), kInk);
  }
}

void propJar(Pen& p) {
  Shape jar = p.rr(0, 10, 64, 72, 12);
  p.c.fill(grow(jar, p.lw()), kInk);
  p.c.fill(jar, vertical(jar.box.y0, jar.box.y1, shade(p.a, 1.1f), shade(p.a, 0.75f)));
  p.body(p.rr(0, -30, 56, 14, 3), p.b);
  p.body(p.pg({{-36, -36}, {36, -36}, {30, -20}, {-30, -20}}), pal::white, 1.0f, 0.95f);
  for (int i = 0; i < 4; ++i) p.flat(p.rr(-24 + i * 16.0f, -30, 8, 8, 0), p.b, 0.8f);
  p.body(p.rr(0, 14, 40, 26, 3), rgb(250, 246, 232));
  std::string label = stringField(p.f, "label", "\u2665");
  p.text(label, 0, 14, 16, rgb(200, 40, 60), 36, "DejaVuSans-Bold.ttf");
  p.shine(p.rr(-22, 8, 4, 50, 2), 0.35f);
}

void propComputerMouse(Pen& p) {
  p.ink(p.path({{0, -28}, {4, -38}, {-6, -46}, {2, -54}}, 3));
  Shape m = p.rr(0, 10, 50, 76, 25);
  p.body(m, p.a, 1.1f, 0.85f);
  p.flat(p.ln(0, -28, 0, -4, 2), shade(p.a, 0.6f));
  p.flat(p.ln(-25, -4, 25, -4, 2), shade(p.a, 0.6f));
  p.body(p.rr(0, -14, 6, 12, 3), rgb(90, 90, 100));
}

void propBank(Pen& p) {
  p.body(p.pg({{-50, -18}, {0, -46}, {50, -18}}), p.a);
  p.text("$", 0, -28, 16, shade(p.a, 0.5f));
  p.body(p.rr(0, -14, 100, 8, 1), p.a);
  for (int i = 0; i < 4; ++i) p.body(p.rr(-33 + i * 22.0f, 14, 10, 48, 1), shade(p.a, 1.1f));
  p.body(p.rr(0, 40, 96, 6, 1), p.a);
  p.body(p.rr(0, 46, 104, 6, 1), shade(p.a, 0.9f));
}

void propBear(Pen& p) {
  Colour fur = p.a;
  p.body(p.ci(-30, -30, 14), fur);
  p.body(p.ci(30, -30, 14), fur);
  p.flat(p.ci(-30, -30, 7), shade(fur, 1.4f));
  p.flat(p.ci(30, -30, 7), shade(fur, 1.4f));
  p.body(p.ci(0, 2, 42), fur);
  p.body(p.el(0, 16, 18, 14), shade(fur, 1.5f));
  p.flat(p.el(0, 8, 8, 5), kInk);
  p.ink(subtract(p.ci(0, 18, 7), p.ci(0, 15, 7)));
  p.flat(p.ci(-15, -8, 4), kInk);
  p.flat(p.ci(15, -8, 4), kInk);
  p.flat(p.ci(-14, -9, 1.4f), pal::white);
  p.flat(p.ci(16, -9, 1.4f), pal::white);
}

void propSack(Pen& p) {
  for (int i = 0; i < 5; ++i)
    p.flat(p.ci(-20 + i * 10.0f, -46 + (i % 2) * 6.0f, 6 + (i % 3) * 2.0f), pal::white, 0.9f);
  Shape s = unite(p.rr(0, 12, 76, 70, 16), p.pg({{-18, -26}, {18, -26}, {26, -40}, {-26, -40}}));
  p.body(s, p.a, 1.05f, 0.85f);
  p.body(p.rr(0, -28, 40, 7, 3), rgb(170, 120, 70));
  // An ear of wheat on the front.
  p.flat(p.ln(0, 40, 0, 0, 2.5f), rgb(200, 150, 60));
  for (int i = 0; i < 4; ++i) {
    p.flat(p.rot(p.el(-5, 4 + i * 8.0f, 3, 6), -5, 4 + i * 8.0f, -30), rgb(210, 160, 60));
    p.flat(p.rot(p.el(5, 4 + i * 8.0f, 3, 6), 5, 4 + i * 8.0f, 30), rgb(210, 160, 60));
  }
}

void propSailboat(Pen& p) {
  p.body(p.ln(0, -46, 0, 18, 4), rgb(120, 80, 50));
  p.body(p.pg({{4, -44}, {4, 14}, {40, 14}}), p.b);
  p.body(p.pg({{-4, -36}, {-4, 14}, {-30, 14}}), shade(p.b, 0.95f));
  p.body(p.pg({{2, -46}, {16, -42}, {2, -38}}), rgb(230, 60, 60));
  p.body(p.pg({{-46, 20}, {46, 20}, {34, 38}, {-34, 38}}), p.a);
  p.shine(p.rr(0, 23, 80, 2.5f, 1), 0.4f);
}

void propTag(Pen& p) {
  p.ink(p.path({{-46, -20}, {-54, -40}, {-44, -48}}, 2));
  Shape t = p.pg({{-48, 0}, {-28, -26}, {48, -26}, {48, 26}, {-28, 26}});
  p.body(t, p.a);
  p.flat(p.ci(-30, 0, 5), pal::white);
  p.c.fill(grow(outline(p.ci(-30, 0, 5), p.L(1)), 0.5f), kInk);
  std::string label = stringField(p.f, "label", "");
  if (!label.empty()) p.text(label, 10, 0, 22, p.b, 66);
}

void propDeer(Pen& p) {
  Colour fur = p.a;
  Colour antler = rgb(150, 110, 70);
  for (float s : {-1.0f, 1.0f}) {
    p.body(p.path({{s * 10, -26}, {s * 20, -44}, {s * 30, -52}}, 5), antler);
    p.body(p.ln(s * 16, -38, s * 8, -52, 4), antler);
    p.body(p.ln(s * 24, -47, s * 36, -44, 4), antler);
    p.body(p.rot(p.el(s * 26, -16, 14, 7), s * 26, -16, s * 25), fur);
  }
  Shape head = unite(p.ci(0, -10, 20), p.pg({{-18, -6}, {18, -6}, {9, 34}, {-9, 34}}));
  p.body(head, fur);
  p.flat(p.el(0, 28, 10, 8), rgb(250, 236, 220));
  p.flat(p.el(0, 30, 6, 4.5f), kInk);
  p.flat(p.ci(-9, -6, 3.5f), kInk);
  p.flat(p.ci(9, -6, 3.5f), kInk);
  for (int i = 0; i < 3; ++i) p.flat(p.ci(-6 + i * 6.0f, -22, 2), pal::white, 0.8f);
}

void propRabbit(Pen& p) {
  Colour fur = p.a;
  for (float s : {-1.0f, 1.0f}) {
    p.body(p.rot(p.el(s * 14, -34, 9, 24), s * 14, -14, s * 12), fur);
    p.flat(p.rot(p.el(s * 14, -34, 4.5f, 18), s * 14, -14, s * 12), rgb(250, 180, 190));
  }
  p.body(p.ci(0, 12, 30), fur);
  p.flat(p.ci(-11, 6, 3.5f), kInk);
  p.flat(p.ci(11, 6, 3.5f), kInk);
  p.flat(p.pg({{-4, 16}, {4, 16}, {0, 21}}), rgb(240, 120, 140));
  p.body(p.rr(0, 27, 8, 8, 1.5f), pal::white);
  for (float s : {-1.0f, 1.0f})
    for (int i = -1; i <= 1; ++i) p.flat(p.ln(s * 8, 20, s * 30, 18 + i * 6.0f, 1.2f), kInk);
}

void propComb(Pen& p) {
  p.body(p.rr(0, -12, 96, 18, 6), p.a);
  for (int i = 0; i < 14; ++i) p.body(p.rr(-42 + i * 6.5f, 10, 3.2f, 26, 1.2f), p.a);
}

void propBerries(Pen& p) {
  p.body(p.rot(p.el(-14, -36, 14, 6), -14, -36, -20), rgb(80, 170, 70));
  p.body(p.rot(p.el(14, -38, 14, 6), 14, -38, 20), rgb(80, 170, 70));
  const float pos[][2] = {{0, -18}, {-16, -4}, {16, -4}, {-8, 12}, {10, 12}, {0, 28}, {-24, 16}, {24, 16}};
  for (const auto& q : pos) {
    p.body(p.ci(q[0], q[1], 11), p.a);
    p.shine(p.ci(q[0] - 3.5f, q[1] - 3.5f, 3), 0.6f);
  }
}

void propSpade(Pen& p) {
  p.body(unite(p.rr(0, -40, 26, 7, 3), p.ln(0, -38, 0, 10, 7)), rgb(150, 100, 60));
  Shape blade = unite(p.rr(0, 24, 36, 36, 4), p.pg({{-18, 38}, {18, 38}, {0, 52}}));
  p.body(blade, p.a);
  p.shine(p.rr(-10, 24, 4, 26, 2), 0.45f);
}

void propStairs(Pen& p) {
  std::vector<Pt> v{{-50, 50}};
  for (int i = 0; i < 5; ++i) {
    float x0 = -50 + i * 20.0f, yy = 30 - i * 18.0f;
    v.push_back({x0, yy});
    v.push_back({x0 + 20, yy});
  }
  v.push_back({50, 50});
  p.body(p.pg(v), p.a);
  for (int i = 0; i < 5; ++i) p.flat(p.rr(-40 + i * 20.0f, 32 - i * 18.0f, 20, 4, 0), shade(p.a, 1.3f));
  p.body(p.path({{-44, 0}, {46, -80}}, 3), rgb(120, 80, 50));
}

void propTape(Pen& p) {
  std::vector<Pt> band;
  for (int i = 0; i <= 20; ++i) {
    float t = i / 20.0f;
    band.push_back({-46 + t * 92, std::sin(t * kPi * 1.5f) * 10});
  }
  p.body(p.path(band, 14), p.a);
  for (int i = 1; i < 20; ++i)
    p.flat(p.ln(band[i].x, band[i].y - 6, band[i].x, band[i].y - (i % 4 ? 2 : 0), 1.4f), kInk);
  p.body(p.ci(-44, 4, 14), rgb(220, 60, 60));
  p.flat(p.ci(-44, 4, 4), rgb(240, 240, 240));
}

void propBin(Pen& p) {
  p.body(p.ci(-14, -34, 10), rgb(245, 245, 250));
  p.body(p.ci(6, -38, 9), rgb(240, 220, 150));
  p.body(p.rot(p.el(18, -36, 12, 5), 18, -36, -30), rgb(250, 220, 60));
  Shape s = p.pg({{-32, -26}, {32, -26}, {24, 48}, {-24, 48}});
  p.body(s, p.a);
  for (int i = -1; i <= 1; ++i) p.flat(p.ln(i * 12.0f, -16, i * 9.0f, 40, 3), shade(p.a, 0.75f));
  p.body(p.rr(0, -28, 74, 9, 3), shade(p.a, 1.1f));
}

void propBowl(Pen& p) {
  p.body(p.rot(p.ln(10, -8, 40, -40, 7), 0, 0, 0), rgb(200, 200, 210));
  p.flat(p.el(0, -6, 44, 10), pal::white);
  for (int i = 0; i < 9; ++i)
    p.body(outline(p.ci(-30 + i * 7.5f, -8 + (i % 3) * 2.5f - 2, 3.5f), p.L(2.6f)), rgb(230, 150, 50));
  Shape bowl = intersect(p.el(0, -6, 48, 44), p.rr(0, 20, 100, 52, 0));
  p.body(bowl, p.a);
  p.flat(p.el(0, 38, 18, 4), shade(p.a, 0.7f));
  p.shine(p.el(-22, 8, 8, 4), 0.4f);
}

void propTv(Pen& p) {
  p.ink(p.ln(-4, -34, -22, -54, 2.5f));
  p.ink(p.ln(4, -34, 22, -54, 2.5f));
  p.body(p.rr(0, 4, 100, 72, 8), p.a);
  p.body(p.rr(-6, 4, 76, 58, 5), p.b, 1.1f, 0.9f);
  p.body(p.ci(40, -10, 4), rgb(200, 200, 210));
  p.body(p.ci(40, 6, 4), rgb(200, 200, 210));
  p.body(p.rr(-28, 44, 10, 8, 1), rgb(60, 60, 66));
  p.body(p.rr(28, 44, 10, 8, 1), rgb(60, 60, 66));
  std::string label = stringField(p.f, "label", "");
  if (!label.empty()) p.text(label, -6, 4, 14, rgb(40, 30, 40), 68);
}

void propYoyo(Pen& p) {
  p.ink(p.path({{0, -4}, {2, -30}, {0, -50}}, 2));
  p.body(p.ci(0, 12, 34), p.a);
  p.flat(outline(p.ci(0, 12, 24), p.L(3)), shade(p.a, 0.7f));
  p.body(p.ci(0, 12, 8), p.b);
  p.shine(p.el(-12, 0, 8, 5), 0.4f);
}

Shape shirtShape(Pen& p) {
  return p.pg({{-20, -40},
               {-8, -36},
               {0, -34},
               {8, -36},
               {20, -40},
               {48, -22},
               {38, -4},
               {26, -12},
               {26, 44},
               {-26, 44},
               {-26, -12},
               {-38, -4},
               {-48, -22}});
}

void propTshirt(Pen& p) {
  Shape s = shirtShape(p);
  if (p.variant == "tiedye") {
    p.c.fill(grow(s, p.lw()), kInk);
    const Colour cols[] = {rgb(240, 70, 110), rgb(250, 170, 40), rgb(250, 230, 80),
                           rgb(90, 200, 110), rgb(60, 150, 230), rgb(150, 90, 210)};
    for (int i = 9; i >= 0; --i) {
      // Rings that wobble around the middle: the spiral of a tie-dyed shirt.
      float r = 6 + i * 8.0f, ph = i * 0.7f;
      Shape ring{[cx = p.X(0), cy = p.Y(4), rr = p.L(r), amp = p.L(3.5f), ph](float x, float y) {
                   float a = std::atan2(y - cy, x - cx);
                   return std::hypot(x - cx, y - cy) - (rr + amp * std::sin(a * 3 + ph));
                 },
                 s.box};
      p.c.fill(intersect(s, ring), cols[i % 6]);
    }
  } else {
    p.body(s, p.a);
  }
  p.flat(subtract(p.el(0, -36, 10, 6), p.el(0, -40, 10, 6)), shade(p.a, 0.6f));
}

void propRoadSign(Pen& p) {
  p.body(p.rr(0, 28, 8, 48, 1), rgb(160, 160, 170));
  if (p.variant == "stop") {
    std::vector<Pt> v;
    for (int i = 0; i < 8; ++i) {
      float a = (22.5f + i * 45) * kPi / 180;
      v.push_back({std::sin(a) * 34, -14 - std::cos(a) * 34});
    }
    Shape oct = p.pg(v);
    p.body(oct, pal::white, 1.0f, 0.95f);
    p.body(grow(oct, -p.L(4)), rgb(215, 40, 40));
    p.flat(p.rr(0, -14, 40, 10, 2), pal::white);
    return;
  }
  p.body(p.rr(0, -14, 90, 36, 4), p.a);
  p.flat(unite(p.rr(-8, -14, 50, 9, 0), p.pg({{16, -26}, {36, -14}, {16, -2}})), pal::white);
}

void propEasel(Pen& p) {
  p.body(p.ln(-30, 48, -4, -48, 5), rgb(150, 100, 60));
  p.body(p.ln(30, 48, 4, -48, 5), rgb(150, 100, 60));
  p.body(p.ln(0, -40, 0, 50, 5), rgb(130, 86, 50));
  p.body(p.rr(0, -8, 70, 64, 2), pal::white, 1.0f, 0.96f);
  p.body(p.rr(0, 26, 70, 5, 1), rgb(150, 100, 60));
  // The painting: a smiling face in warm paint.
  p.flat(p.ci(0, -10, 18), rgb(250, 200, 140));
  p.flat(intersect(p.ci(0, -10, 18), p.rr(0, -26, 40, 12, 0)), rgb(120, 70, 40));
  p.flat(p.ci(-6, -12, 2.2f), kInk);
  p.flat(p.ci(6, -12, 2.2f), kInk);
  p.flat(subtract(p.ci(0, -6, 7), p.ci(0, -9, 7.5f)), rgb(200, 60, 60));
}

void propCutlery(Pen& p) {
  Shape fork = p.rr(-18, 14, 7, 60, 3);
  for (int i = 0; i < 4; ++i) fork = unite(fork, p.rr(-27 + i * 6.0f, -30, 3, 24, 1.5f));
  fork = unite(fork, p.rr(-18, -18, 22, 8, 3));
  p.body(fork, p.a);
  Shape knife = unite(p.rr(18, 20, 8, 48, 3), p.pg({{14, -4}, {14, -44}, {24, -30}, {24, -4}}));
  p.body(knife, p.a);
}

void propGlobe(Pen& p) {
  Shape g = p.ci(0, 0, 44);
  p.body(g, p.a);
  Shape land = unite(unite(p.el(-14, -16, 18, 12), p.el(-20, 6, 10, 16)),
                     unite(p.el(16, 10, 14, 20), p.el(20, -22, 10, 7)));
  p.flat(intersect(land, g), p.b);
  p.c.fill(g, radial(p.X(-14), p.Y(-16), p.L(70), withAlpha(pal::white, 0.35f), withAlpha(pal::black, 0.2f)));
}

void propMelon(Pen& p) {
  Shape slice = intersect(p.ci(0, -20, 52), p.rr(0, 10, 110, 60, 0));
  p.body(slice, rgb(60, 150, 60));
  Shape white = intersect(p.ci(0, -20, 46), p.rr(0, 10, 110, 60, 0));
  p.flat(white, rgb(220, 250, 200));
  Shape flesh = intersect(p.ci(0, -20, 42), p.rr(0, 10, 110, 60, 0));
  p.c.fill(flesh, vertical(flesh.box.y0, flesh.box.y1, rgb(250, 90, 100), rgb(230, 50, 70)));
  for (int i = 0; i < 6; ++i) p.flat(p.el(-25 + i * 10.0f, -4 + (i % 2) * 8.0f, 2, 3.5f), kInk);
}

void propCanoe(Pen& p) {
  p.body(p.ln(-10, -30, 24, 22, 4), rgb(170, 120, 70));
  p.body(p.rot(p.el(27, 26, 5, 11), 27, 26, -33), rgb(170, 120, 70));
  std::vector<Pt> h{{-54, -6}};
  for (int i = 0; i <= 20; ++i) {
    float t = i / 20.0f;
    h.push_back({-48 + t * 96, 2 + std::sin(t * kPi) * 16});
  }
  h.push_back({54, -6});
  h.push_back({0, 2});
  p.body(p.pg(h), p.a);
  p.flat(p.ln(-48, 1, 48, 1, 3), shade(p.a, 0.6f));
}

void propBottle(Pen& p) {
  Shape s = unite(p.rr(0, 14, 44, 70, 12), p.rr(0, -30, 22, 30, 6));
  p.body(s, pal::white, 1.0f, 0.9f);
  p.body(p.rr(0, -46, 26, 8, 3), p.a);
  p.flat(p.rr(0, 16, 44, 20, 0), p.a);
  p.shine(p.rr(-12, 14, 4, 50, 2), 0.6f);
}

void propCow(Pen& p) {
  for (float s : {-1.0f, 1.0f}) {
    p.body(p.rot(p.el(s * 20, -40, 4, 10), s * 20, -40, s * 30), rgb(240, 230, 200));
    p.body(p.rot(p.el(s * 40, -20, 14, 7), s * 40, -20, s * 20), pal::white);
  }
  Shape head = p.rr(0, -10, 60, 64, 26);
  p.body(head, pal::white, 1.0f, 0.92f);
  p.flat(intersect(head, p.el(-20, -26, 16, 14)), kInk);
  p.flat(intersect(head, p.el(24, -6, 10, 14)), kInk);
  p.body(p.el(0, 26, 30, 18), rgb(250, 180, 190));
  p.flat(p.el(-10, 26, 4, 5), shade(rgb(250, 180, 190), 0.6f));
  p.flat(p.el(10, 26, 4, 5), shade(rgb(250, 180, 190), 0.6f));
  p.flat(p.ci(-12, -4, 4), kInk);
  p.flat(p.ci(12, -4, 4), kInk);
}

void propAngel(Pen& p) {
  for (float s : {-1.0f, 1.0f})
    p.body(p.rot(p.el(s * 26, 0, 16, 28), s * 26, 0, s * 28), pal::white, 1.0f, 0.9f);
  p.body(p.pg({{-16, -4}, {16, -4}, {28, 46}, {-28, 46}}), rgb(250, 250, 255), 1.0f, 0.9f);
  p.body(p.ci(0, -20, 15), skin());
  p.flat(intersect(p.ci(0, -20, 15), p.rr(0, -34, 34, 10, 0)), rgb(250, 210, 90));
  p.flat(p.ci(-5, -20, 1.8f), kInk);
  p.flat(p.ci(5, -20, 1.8f), kInk);
  p.flat(subtract(p.ci(0, -17, 5), p.ci(0, -19.5f, 5.5f)), kInk);
  p.glow(0, -42, 20, rgb(255, 230, 100), 0.5f);
  p.flat(grow(outline(p.el(0, -42, 14, 4.5f), p.L(3)), p.lw() * 0.5f), kInk);
  p.flat(outline(p.el(0, -42, 14, 4.5f), p.L(3)), rgb(255, 210, 60));
}

void propEar(Pen& p) {
  Shape ear = unite(p.el(0, -8, 28, 38), p.el(4, 28, 16, 16));
  p.body(ear, skin());
  std::vector<Pt> c;
  for (int i = 0; i <= 16; ++i) {
    float a = (-150 + i * 15.0f) * kPi / 180;
    c.push_back({4 + std::cos(a) * 16, -8 + std::sin(a) * 22});
  }
  p.flat(p.path(c, 5), shade(skin(), 0.8f));
  p.flat(p.el(2, 4, 6, 9), shade(skin(), 0.7f));
}

void propLifebuoy(Pen& p) {
  Shape ring = outline(p.ci(0, 0, 36), p.L(22));
  p.body(ring, pal::white, 1.0f, 0.9f);
  for (int i = 0; i < 4; ++i) {
    Shape wedge = p.rot(p.pg({{0, 0}, {-20, -60}, {20, -60}}), 0, 0, 45 + i * 90.0f);
    p.flat(intersect(ring, wedge), p.a);
  }
  for (int i = 0; i < 4; ++i) {
    float a = i * 90 * kPi / 180;
    p.flat(p.ln(std::sin(a) * 47, -std::cos(a) * 47, std::sin(a) * 25, -std::cos(a) * 25, 3),
           rgb(220, 200, 150), 0);
  }
  p.flat(outline(p.ci(0, 0, 36), p.L(2.5f)), rgb(210, 190, 140));
}

void propPadlock(Pen& p) {
  p.body(intersect(outline(p.ci(0, -14, 22), p.L(9)), p.rr(0, -30, 60, 34, 0)), rgb(170, 170, 180));
  p.body(p.rr(-22, -8, 9, 20, 0), rgb(170, 170, 180));
  p.body(p.rr(22, -8, 9, 20, 0), rgb(170, 170, 180));
  p.body(p.rr(0, 20, 64, 50, 8), p.a);
  p.flat(unite(p.ci(0, 14, 6), p.pg({{-4, 16}, {4, 16}, {6, 32}, {-6, 32}})), kInk);
  p.shine(p.rr(-22, 20, 4, 36, 2), 0.4f);
}

void propCupcake(Pen& p) {
  Shape wrap = p.pg({{-30, 6}, {30, 6}, {22, 46}, {-22, 46}});
  p.body(wrap, p.b);
  for (int i = 0; i < 5; ++i)
    p.flat(intersect(wrap, p.ln(-24 + i * 12.0f, 6, -18 + i * 9.0f, 46, 2.5f)), shade(p.b, 0.75f));
  p.body(p.el(0, 0, 36, 12), p.a);
  p.body(p.el(0, -12, 28, 11), p.a);
  p.body(p.el(0, -24, 18, 9), p.a);
  p.body(p.ci(0, -36, 8), rgb(220, 30, 40));
  p.ink(p.path({{0, -42}, {4, -50}, {10, -52}}, 2));
  const Colour sp[] = {rgb(80, 160, 240), rgb(250, 220, 60), rgb(120, 210, 110), pal::white};
  const float pos[][3] = {{-20, -2, 30}, {14, 2, -20},    {-6, -14, 60},
                          {12, -22, 10}, {-14, -20, -40}, {24, -8, 40}};
  for (int i = 0; i < 6; ++i)
    p.flat(p.rot(p.rr(pos[i][0], pos[i][1], 6, 2.2f, 1), pos[i][0], pos[i][1], pos[i][2]), sp[i % 4]);
}

void propCurtains(Pen& p) {
  Colour col = p.a;
  for (float s : {-1.0f, 1.0f}) {
    Shape drape = p.pg({{s * 50, -50}, {s * 18, -50}, {s * 26, 10}, {s * 40, 50}, {s * 50, 50}});
    p.c.fill(drape, vertical(drape.box.y0, drape.box.y1, shade(col, 1.1f), shade(col, 0.8f)));
    for (int i = 0; i < 3; ++i)
      p.flat(intersect(drape, p.ln(s * (24 + i * 8.0f), -50, s * (32 + i * 6.0f), 50, 2.2f)),
             shade(col, 0.6f));
  }
  Shape val = p.rr(0, -46, 100, 10, 0);
  for (int i = 0; i < 6; ++i) val = unite(val, p.ci(-42 + i * 16.8f, -41, 8));
  p.c.fill(val, vertical(val.box.y0, val.box.y1, shade(col, 1.2f), shade(col, 0.85f)));
  for (int i = 0; i < 7; ++i) p.flat(p.ci(-50 + i * 16.8f, -36, 2), pal::gold);
}

void propNoSign(Pen& p) {
  p.flat(grow(outline(p.ci(0, 0, 40), p.L(10)), 1.5f), pal::white, 0.9f);
  p.flat(outline(p.ci(0, 0, 40), p.L(10)), rgb(220, 30, 30));
  p.flat(intersect(p.ln(-28, -28, 28, 28, 10), p.ci(0, 0, 40)), rgb(220, 30, 30));
}

void propEnvelope(Pen& p) {
  Shape e = p.rr(0, 0, 96, 64, 4);
  p.body(e, p.a, 1.0f, 0.94f);
  p.flat(intersect(e, p.pg({{-48, 32}, {0, -2}, {48, 32}})), shade(p.a, 0.95f));
  p.c.fill(grow(intersect(e, p.path({{-46, -30}, {0, 6}, {46, -30}}, 1.5f)), 0.5f), kInk);
}

void propFace(Pen& p) {
  const std::string& v = p.variant;
  Colour col = p.a;
  if (v == "clown") {
    for (float s : {-1.0f, 1.0f}) p.body(unite(p.ci(s * 40, -14, 14), p.ci(s * 36, 4, 12)), rgb(240, 90, 40));
    col = rgb(255, 240, 235);
  }
  p.body(p.ci(0, 0, 44), col);
  p.shine(p.el(-14, -24, 12, 6), 0.35f);
  auto eyes = [&](float r) {
    p.flat(p.el(-15, -10, r * 0.8f, r), kInk);
    p.flat(p.el(15, -10, r * 0.8f, r), kInk);
  };
  auto arc = [&](float cy, float r, bool smile, float w) {
    Shape c = p.ci(0, cy, r);
    p.flat(intersect(outline(c, p.L(w)), p.rr(0, smile ? cy + r / 2 : cy - r / 2, 2 * r + w, r, 0)), kInk);
  };
  if (v == "sad") {
    eyes(5);
    arc(30, 14, false, 4);
    p.body(unite(p.ci(18, 6, 5), p.pg({{13.5f, 4}, {18, -6}, {22.5f, 4}})), rgb(110, 190, 250));
  } else if (v == "sleep") {
    p.flat(intersect(outline(p.ci(-15, -12, 7), p.L(3)), p.rr(-15, -6, 20, 10, 0)), kInk);
    p.flat(intersect(outline(p.ci(15, -12, 7), p.L(3)), p.rr(15, -6, 20, 10, 0)), kInk);
    p.flat(p.el(0, 20, 7, 5), kInk);
  } else if (v == "scared" || v == "shout") {
    if (v == "scared") {
      p.flat(p.ci(-15, -10, 9), pal::white);
      p.flat(p.ci(15, -10, 9), pal::white);
      p.flat(p.ci(-15, -10, 3.5f), kInk);
      p.flat(p.ci(15, -10, 3.5f), kInk);
    } else {
      p.ink(p.ln(-24, -22, -8, -16, 3.5f));
      p.ink(p.ln(24, -22, 8, -16, 3.5f));
      eyes(4.5f);
    }
    p.flat(p.el(0, 20, v == "shout" ? 16 : 10, v == "shout" ? 14 : 12), kInk);
    p.flat(p.el(0, 27, v == "shout" ? 9 : 6, 4), rgb(230, 90, 100));
  } else if (v == "cool") {
    p.flat(unite(p.rr(-15, -11, 24, 14, 6), p.rr(15, -11, 24, 14, 6)), kInk);
    p.flat(p.rr(0, -14, 60, 4, 2), kInk);
    arc(8, 18, true, 4);
  } else if (v == "stressed") {
    p.ink(p.path({{-24, -14}, {-14, -10}, {-24, -6}}, 3));
    p.ink(p.path({{24, -14}, {14, -10}, {24, -6}}, 3));
    p.flat(p.rr(0, 20, 34, 10, 4), pal::white);
    p.c.fill(grow(outline(p.rr(0, 20, 34, 10, 4), p.L(1.5f)), 0.5f), kInk);
    for (int i = -1; i <= 1; ++i) p.flat(p.rr(i * 8.5f, 20, 1.4f, 10, 0), kInk);
    p.body(unite(p.ci(32, -26, 5), p.pg({{27.5f, -28}, {32, -38}, {36.5f, -28}})), rgb(110, 190, 250));
  } else if (v == "quiet") {
    eyes(4.5f);
    p.flat(p.rr(0, 20, 20, 4, 2), kInk);
  } else {
    eyes(5);
    arc(6, 22, true, 4.5f);
    if (v == "laugh" || v == "clown") p.flat(intersect(p.ci(0, 6, 22), p.rr(0, 20, 50, 28, 0)), kInk);
    p.flat(p.el(-26, 10, 6, 4), rgb(255, 140, 140), 0.6f);
    p.flat(p.el(26, 10, 6, 4), rgb(255, 140, 140), 0.6f);
  }
  if (v == "clown") p.body(p.ci(0, 4, 9), rgb(230, 30, 40));
}

void propCat(Pen& p) {
  Colour fur = p.a;
  for (float s : {-1.0f, 1.0f}) {
    p.body(p.pg({{s * 34, -10}, {s * 38, -46}, {s * 8, -28}}), fur);
    p.flat(p.pg({{s * 30, -16}, {s * 33, -38}, {s * 14, -27}}), rgb(250, 180, 190));
  }
  p.body(p.el(0, 6, 42, 36), fur);
  for (float s : {-1.0f, 1.0f}) {
    p.flat(p.el(s * 15, -2, 7, 9), rgb(130, 200, 90));
    p.flat(p.el(s * 15, -2, 2.5f, 8), kInk);
    for (int i = -1; i <= 1; ++i) p.flat(p.ln(s * 14, 16, s * 46, 12 + i * 7.0f, 1.3f), kInk);
  }
  p.flat(p.pg({{-5, 10}, {5, 10}, {0, 15}}), rgb(240, 120, 140));
  p.ink(p.path({{-9, 17}, {-4.5f, 21}, {0, 17}, {4.5f, 21}, {9, 17}}, 2));
  for (int i = -1; i <= 1; ++i) p.flat(p.rr(i * 8.0f, -24, 3, 10, 1.5f), shade(fur, 0.75f));
}

void propMouse(Pen& p) {
  Colour fur = p.a;
  for (float s : {-1.0f, 1.0f}) {
    p.body(p.ci(s * 30, -22, 20), fur);
    p.flat(p.ci(s * 30, -22, 12), rgb(250, 180, 190));
  }
  p.body(p.el(0, 10, 32, 30), fur);
  p.flat(p.ci(-11, 4, 4), kInk);
  p.flat(p.ci(11, 4, 4), kInk);
  p.body(p.ci(0, 20, 5), rgb(240, 120, 140));
  for (float s : {-1.0f, 1.0f})
    for (int i = -1; i <= 1; ++i) p.flat(p.ln(s * 6, 22, s * 36, 18 + i * 7.0f, 1.2f), kInk);
}

void propCrown(Pen& p) {
  Shape c = p.pg({{-44, 30}, {-48, -24}, {-24, 2}, {0, -36}, {24, 2}, {48, -24}, {44, 30}});
  p.body(c, p.a);
  p.body(p.rr(0, 30, 92, 14, 3), shade(p.a, 0.95f));
  p.body(p.ci(0, 30, 5), rgb(220, 40, 60));
  p.body(p.ci(-26, 30, 4), rgb(60, 140, 230));
  p.body(p.ci(26, 30, 4), rgb(60, 200, 120));
  for (float xx : {-48.0f, 0.0f, 48.0f}) p.body(p.ci(xx, xx == 0 ? -38 : -26, 5), shade(p.a, 1.1f));
}

void propArm(Pen& p) {
  // A bent arm, the elbow ringed.
  p.body(p.path({{-44, 30}, {6, 22}}, 20), skin());
  p.body(p.path({{6, 22}, {30, -30}}, 18), skin());
  p.body(p.ci(32, -38, 13), skin());
  p.body(p.rr(-36, 30, 20, 24, 4), p.a);
  p.flat(grow(outline(p.ci(6, 24, 17), p.L(3)), 0.5f), rgb(230, 40, 40));
}

void propProtractor(Pen& p) {
  Shape half = intersect(p.ci(0, 30, 50), p.rr(0, 5, 110, 50, 0));
  p.c.fill(half, withAlpha(rgb(200, 230, 250), 0.85f));
  p.c.fill(grow(outline(half, p.L(1)), 1), kInk);
  for (int i = 0; i <= 18; ++i) {
    float a = (-90 + i * 10.0f) * kPi / 180;
    float r0 = i % 3 ? 44 : 38;
    p.flat(p.ln(std::sin(a) * r0, 30 - std::cos(a) * r0, std::sin(a) * 49, 30 - std::cos(a) * 49, 1.5f),
           kInk);
  }
  p.ink(p.ln(0, 30, 52, 30, 3.5f));
  p.ink(p.ln(0, 30, 37, -7, 3.5f));
  p.flat(intersect(outline(p.ci(0, 30, 18), p.L(3)), p.pg({{0, 30}, {60, 30}, {60, -30}})), rgb(230, 60, 60));
}

// ---- Props of the later levels (127 on) ----

// A horseshoe magnet, open side up: a red band with silver poles.
void propMagnet(Pen& p) {
  Shape band = subtract(unite(p.ci(0, 8, 40), p.rr(0, -14, 80, 44, 0)),
                        unite(p.ci(0, 8, 17), p.rr(0, -20, 34, 56, 0)));
  band = subtract(band, p.rr(0, -46, 100, 20, 0));
  p.body(band, p.a);
  p.body(p.rr(-28.5f, -30, 23, 14, 2), rgb(215, 220, 230));
  p.body(p.rr(28.5f, -30, 23, 14, 2), rgb(215, 220, 230));
  p.shine(p.rr(-32, 0, 5, 30, 2), 0.35f);
}

// A small songbird facing left, perched; `colour` is its plumage.
void propBird(Pen& p) {
  p.ink(p.ln(-6, 30, -10, 44, 3));
  p.ink(p.ln(6, 30, 8, 44, 3));
  p.body(p.pg({{20, 6}, {50, 20}, {46, 30}, {16, 20}}), shade(p.a, 0.8f));
  p.body(p.el(2, 12, 28, 22), p.a);
  p.body(p.rot(p.el(10, 8, 18, 10), 10, 8, 20), shade(p.a, 0.8f));
  p.body(p.ci(-20, -12, 16), p.a);
  if (p.variant == "crest") p.body(p.pg({{-24, -24}, {-14, -46}, {-8, -22}}), p.a);
  p.body(p.pg({{-34, -14}, {-50, -8}, {-34, -4}}), rgb(250, 180, 40));
  p.flat(p.ci(-24, -15, 3.2f), kInk);
  p.flat(p.ci(-25, -16, 1.1f), pal::white);
  p.shine(p.el(-4, 2, 12, 5), 0.3f);
}

void propPenguin(Pen& p) {
  p.body(p.el(0, 6, 30, 44), rgb(40, 42, 56));
  p.body(p.el(0, 14, 21, 34), rgb(250, 250, 252), 1.0f, 0.92f);
  p.body(p.el(0, -30, 20, 18), rgb(40, 42, 56));
  p.flat(p.el(0, -24, 13, 10), rgb(250, 250, 252));
  if (p.variant == "emperor") {
    p.flat(p.el(-13, -22, 5, 8), rgb(255, 190, 40));
    p.flat(p.el(13, -22, 5, 8), rgb(255, 190, 40));
  }
  p.flat(p.ci(-6, -30, 2.8f), kInk);
  p.flat(p.ci(6, -30, 2.8f), kInk);
  p.body(p.pg({{-5, -24}, {5, -24}, {0, -16}}), rgb(250, 150, 40));
  p.body(p.rot(p.el(-30, 8, 7, 22), -30, 8, 20), rgb(40, 42, 56));
  p.body(p.rot(p.el(30, 8, 7, 22), 30, 8, -20), rgb(40, 42, 56));
  p.body(p.el(-10, 48, 10, 4), rgb(250, 150, 40));
  p.body(p.el(10, 48, 10, 4), rgb(250, 150, 40));
}

// A grinning crocodile lying along the ground, facing left.
void propCrocodile(Pen& p) {
  Shape tail = p.pg({{30, 4}, {54, 14}, {30, 18}});
  p.body(tail, shade(p.a, 0.9f));
  for (float x : {-30.0f, 18.0f}) p.body(p.rr(x, 22, 8, 12, 3), shade(p.a, 0.85f));
  Shape bodyS = p.el(0, 10, 36, 12);
  p.body(bodyS, p.a);
  Shape jaw = p.pg({{-30, 2}, {-56, 4}, {-56, 12}, {-30, 18}});
  Shape head = p.pg({{-28, -6}, {-54, -2}, {-56, 4}, {-28, 6}});
  p.body(jaw, shade(p.a, 1.1f));
  p.body(head, p.a);
  for (int i = 0; i < 5; ++i) {
    float x = -52 + i * 5.0f;
    p.flat(p.pg({{x, 4}, {x + 2.5f, 9}, {x + 5, 4}}), pal::white);
  }
  p.body(p.ci(-30, -8, 5), p.a);
  p.flat(p.ci(-30, -9, 2.6f), pal::white);
  p.flat(p.ci(-30, -9, 1.3f), kInk);
  for (int i = 0; i < 5; ++i) p.flat(p.ci(-18 + i * 10.0f, 0, 2.5f), shade(p.a, 0.7f));
}

// A snare drum with two sticks crossed on top.
void propDrum(Pen& p) {
  p.body(p.rr(0, 12, 80, 44, 4), p.a);
  for (int i = 0; i < 5; ++i) {
    float x = -32 + i * 16.0f;
    p.ink(p.ln(x, -8, x + 8, 32, 2));
  }
  p.body(p.el(0, 34, 40, 8), pal::white, 1.0f, 0.85f);
  p.body(p.el(0, -10, 40, 10), rgb(245, 240, 225), 1.0f, 0.9f);
  p.body(p.ln(-30, -40, 16, -12, 5), rgb(220, 180, 120));
  p.body(p.ln(30, -40, -16, -12, 5), rgb(220, 180, 120));
  p.body(p.ci(-30, -40, 4), rgb(240, 220, 180));
  p.body(p.ci(30, -40, 4), rgb(240, 220, 180));
}

void propSubmarine(Pen& p) {
  p.body(p.pg({{36, 0}, {52, -14}, {52, 14}}), shade(p.a, 0.85f));
  p.body(p.rr(-6, -18, 26, 18, 4), p.a);
  p.ink(p.ln(-2, -26, -2, -44, 3));
  p.ink(p.ln(-2, -44, 8, -44, 3));
  Shape hull = p.el(0, 0, 42, 16);
  p.body(hull, p.a);
  for (float x : {-22.0f, -6.0f, 10.0f}) {
    p.body(p.ci(x, 0, 5), rgb(150, 210, 250));
    p.shine(p.ci(x - 1.5f, -1.5f, 1.6f), 0.7f);
  }
  p.shine(p.el(-8, -8, 20, 3), 0.3f);
}

// A shopping trolley, handle on the right.
void propTrolley(Pen& p) {
  Shape basket = p.pg({{-44, -24}, {36, -24}, {28, 14}, {-36, 14}});
  p.c.fill(grow(outline(basket, p.L(3)), p.lw() * 0.5f), kInk);
  p.flat(basket, withAlpha(p.a, 0.35f));
  for (int i = 1; i < 5; ++i) p.ink(p.ln(-44 + i * 16.0f, -24, -36 + i * 13.0f, 14, 2));
  p.ink(p.ln(-40, -5, 32, -5, 2));
  p.body(p.path({{36, -24}, {42, -36}, {52, -36}}, 4), rgb(200, 200, 210));
  p.body(p.ln(-36, 14, -36, 26, 4), rgb(200, 200, 210));
  p.body(p.ln(28, 14, 28, 26, 4), rgb(200, 200, 210));
  p.body(p.ln(-36, 26, 30, 26, 4), rgb(200, 200, 210));
  p.body(p.ci(-32, 34, 6), kInk, 1.4f, 1);
  p.body(p.ci(26, 34, 6), kInk, 1.4f, 1);
}

void propMonkey(Pen& p) {
  Colour fur = p.a, face = rgb(240, 205, 165);
  p.body(p.path({{24, 30}, {44, 22}, {46, 4}, {38, -2}}, 5), fur);
  p.body(p.el(0, 28, 24, 20), fur);
  for (float s : {-1.0f, 1.0f}) {
    p.body(p.ci(s * 30, -14, 11), fur);
    p.body(p.ci(s * 30, -14, 6), face);
  }
  p.body(p.ci(0, -14, 28), fur);
  p.body(unite(p.el(-9, -18, 10, 11), p.el(9, -18, 10, 11)), face);
  p.body(p.el(0, -2, 15, 11), face);
  p.flat(p.ci(-8, -18, 3), kInk);
  p.flat(p.ci(8, -18, 3), kInk);
  p.flat(p.ci(-3, -5, 1.5f), kInk);
  p.flat(p.ci(3, -5, 1.5f), kInk);
  p.flat(subtract(p.ci(0, -2, 7), p.ci(0, -5, 7.5f)), kInk);
}

void propButterfly(Pen& p) {
  for (float s : {-1.0f, 1.0f}) {
    p.body(p.rot(p.el(s * 22, -14, 22, 18), s * 22, -14, s * 20), p.a);
    p.body(p.rot(p.el(s * 18, 16, 15, 13), s * 18, 16, -s * 20), p.b);
    p.flat(p.ci(s * 24, -16, 6), pal::white, 0.6f);
    p.flat(p.ci(s * 18, 17, 4), pal::white, 0.5f);
    p.ink(p.path({{s * 2, -26}, {s * 8, -40}, {s * 14, -44}}, 2));
  }
  p.body(p.el(0, 0, 5, 26), kInk, 1.6f, 1.0f);
}

// A boxing glove, cuff down, fist up.
void propBoxingGlove(Pen& p) {
  p.body(p.rr(2, 34, 44, 24, 6), pal::white, 1.0f, 0.9f);
  p.body(unite(p.el(6, -4, 34, 38), p.el(-24, 10, 14, 18)), p.a);
  p.flat(p.rr(2, 34, 44, 6, 2), p.a);
  p.ink(p.path({{-14, -8}, {-20, 6}, {-14, 20}}, 2.5f));
  p.shine(p.el(-4, -24, 14, 8), 0.4f);
}

// An electric guitar standing upright, neck up.
void propGuitar(Pen& p) {
  p.body(p.rr(0, -26, 9, 52, 2), rgb(120, 80, 40));
  p.body(p.rr(0, -54, 14, 12, 3), rgb(60, 40, 30));
  for (float y : {-50.0f, -56.0f}) {
    p.ink(p.ci(-9, y, 2));
    p.ink(p.ci(9, y, 2));
  }
  Shape bodyS = unite(unite(p.el(0, 24, 26, 22), p.el(-4, 4, 18, 15)), p.el(10, 2, 12, 12));
  p.body(bodyS, p.a);
  p.body(p.rr(0, 26, 26, 6, 2), rgb(40, 40, 48));
  p.body(p.rr(0, 12, 16, 5, 2), rgb(220, 220, 228));
  p.body(p.rr(0, 2, 16, 5, 2), rgb(220, 220, 228));
  for (float x : {-2.5f, 0.0f, 2.5f}) p.flat(p.ln(x, -50, x, 26, 0.8f), rgb(240, 240, 240));
  p.flat(p.ci(14, 34, 3), rgb(240, 240, 240));
  p.shine(p.el(-10, 16, 8, 5), 0.35f);
}

// A conical lab flask, bubbling; `colour` is the liquid.
void propFlask(Pen& p) {
  Shape glass = unite(p.rr(0, -30, 16, 26, 2), p.pg({{-8, -18}, {8, -18}, {34, 40}, {-34, 40}}));
  p.c.fill(grow(glass, p.lw()), kInk);
  p.flat(glass, rgb(230, 245, 255), 0.9f);
  p.flat(intersect(glass, p.rr(0, 24, 80, 34, 0)), p.a);
  p.body(p.rr(0, -44, 22, 6, 2), rgb(220, 226, 235));
  for (auto [bx, by, br] : {std::tuple<float, float, float>{-8, 24, 4}, {10, 30, 3}, {2, 14, 3}})
    p.flat(p.ci(bx, by, br), pal::white, 0.7f);
  for (auto [bx, by, br] : {std::tuple<float, float, float>{-4, -56, 5}, {6, -68, 4}, {-2, -80, 3}})
    p.body(p.ci(bx, by, br), shade(p.a, 1.3f));
  p.shine(p.rr(-18, 20, 4, 24, 2), 0.35f);
}

// A crocodile side on, facing left: long snout, ridged back, teeth along the jaw.
void propSwampCroc(Pen& p) {
  Colour hide = p.a;
  p.body(p.pg({{30, 4}, {56, -6}, {50, 6}, {30, 16}}), shade(hide, 0.9f));
  for (float x : {-16.0f, 16.0f}) p.body(p.rr(x, 22, 12, 18, 5), shade(hide, 0.85f));
  Shape bodyS = unite(p.el(4, 6, 34, 15), p.rr(-36, 4, 40, 14, 6));
  p.body(bodyS, hide);
  for (int i = 0; i < 6; ++i)
    p.body(p.pg({{-8 + i * 7.0f, -7}, {-4.5f + i * 7.0f, -14}, {-1 + i * 7.0f, -7}}), shade(hide, 0.8f));
  p.flat(intersect(bodyS, p.el(0, 18, 34, 6)), rgb(220, 230, 150));
  for (int i = 0; i < 5; ++i)
    p.flat(p.pg({{-52 + i * 6.0f, 5}, {-49 + i * 6.0f, 10}, {-46 + i * 6.0f, 5}}), pal::white);
  p.ink(p.ln(-56, 5, -26, 5, 1.6f));
  p.body(p.ci(-28, -6, 6), hide);
  p.flat(p.ci(-28, -7, 4), pal::white);
  p.flat(p.ci(-29, -7, 2), kInk);
}

// A small round songbird facing left, perched on nothing.
void propSparrow(Pen& p) {
  Colour feather = p.a;
  p.body(p.pg({{20, 2}, {46, -6}, {44, 6}}), shade(feather, 0.8f));
  for (float x : {-6.0f, 6.0f}) p.ink(p.path({{x, 26}, {x, 36}, {x - 5, 40}}, 2.4f));
  p.body(p.el(4, 6, 28, 22), feather);
  p.flat(p.el(-2, 16, 18, 10), rgb(245, 230, 200));
  p.body(p.ci(-20, -12, 15), feather);
  p.body(p.pg({{-33, -14}, {-46, -9}, {-33, -6}}), rgb(250, 180, 50));
  p.flat(p.ci(-24, -15, 3.2f), kInk);
  p.body(p.rot(p.el(10, 4, 18, 9), 10, 4, 15), shade(feather, 0.8f));
}

// A kangaroo standing on its tail, facing left, with a joey in the pouch.
void propKangaroo(Pen& p) {
  Colour fur = p.a;
  p.body(p.path({{14, 30}, {34, 42}, {50, 46}}, 10), fur);
  p.body(p.rr(-2, 44, 34, 10, 5), shade(fur, 0.85f));
  p.body(p.el(6, 12, 22, 34), fur);
  p.body(p.el(10, 34, 14, 14), shade(fur, 0.9f));
  p.flat(p.el(-4, 20, 12, 14), shade(fur, 1.15f));
  p.body(p.ci(-6, 10, 6), shade(fur, 1.1f));
  p.flat(p.ci(-8, 8, 1.5f), kInk);
  p.body(p.ln(-12, -4, -22, 4, 5), fur);
  p.body(p.el(-12, -30, 12, 11), fur);
  p.body(p.el(-26, -26, 9, 6), fur);
  for (float x : {-10.0f, -2.0f}) p.body(p.rot(p.el(x, -48, 4, 11), x, -40, x > -5 ? 20 : -5), fur);
  p.flat(p.ci(-16, -32, 2.6f), kInk);
  p.flat(p.ci(-33, -27, 2.4f), kInk);
}

// A friendly tin robot: box head with an aerial, round eyes, square body with dials.
void propTinRobot(Pen& p) {
  Colour metal = p.a;
  for (float s : {-1.0f, 1.0f}) p.body(p.ln(s * 26, 6, s * 40, 26, 8), shade(metal, 0.9f));
  for (float s : {-1.0f, 1.0f}) p.body(p.rr(s * 12, 44, 12, 14, 3), shade(metal, 0.8f));
  p.body(p.rr(0, 16, 50, 44, 6), metal);
  p.body(p.ci(-10, 14, 6), rgb(230, 60, 60));
  p.body(p.ci(8, 12, 5), rgb(250, 200, 50));
  p.body(p.rr(0, 28, 30, 6, 2), rgb(90, 180, 240));
  p.ink(p.ln(0, -30, 0, -44, 2.4f));
  p.body(p.ci(0, -46, 4), rgb(230, 60, 60));
  p.body(p.rr(0, -18, 44, 30, 8), metal);
  for (float s : {-1.0f, 1.0f}) {
    p.body(p.ci(s * 11, -20, 7), pal::white);
    p.flat(p.ci(s * 11, -20, 3.5f), rgb(40, 140, 230));
  }
  p.ink(p.rr(0, -8, 18, 3, 1.5f));
}

// A little green visitor from space: domed head, big eyes, two antennae.
void propAlien(Pen& p) {
  Colour skinC = p.a;
  for (float s : {-1.0f, 1.0f}) {
    p.ink(p.ln(s * 10, -30, s * 20, -48, 2.4f));
    p.body(p.ci(s * 20, -48, 4.5f), rgb(250, 200, 50));
  }
  p.body(p.rr(0, 34, 30, 30, 10), skinC);
  p.body(p.el(0, -6, 32, 30), skinC);
  for (float s : {-1.0f, 1.0f}) {
    p.flat(p.rot(p.el(s * 13, -8, 10, 14), s * 13, -8, s * 25), kInk);
    p.flat(p.ci(s * 10, -12, 3), pal::white);
  }
  p.ink(intersect(outline(p.ci(0, 6, 10), p.L(2.4f)), p.rr(0, 14, 30, 10, 0)));
}

// A cartoon tyrannosaur facing left: big head, tiny arms, thick tail.
void propTrex(Pen& p) {
  Colour hide = p.a;
  p.body(p.pg({{10, 0}, {52, 28}, {48, 36}, {6, 24}}), hide);
  for (float x : {-2.0f, 16.0f}) p.body(p.rr(x, 38, 12, 22, 5), shade(hide, 0.85f));
  p.body(p.pg({{-18, -22}, {2, -18}, {16, 4}, {-10, 8}}), hide);
  p.body(p.el(4, 12, 22, 24), hide);
  p.flat(p.el(-4, 18, 12, 16), shade(hide, 1.2f));
  p.body(p.ln(-14, 8, -22, 14, 4), hide);
  p.body(p.rr(-20, -28, 44, 26, 10), hide);
  p.ink(p.ln(-40, -20, -6, -20, 1.8f));
  for (int i = 0; i < 5; ++i)
    p.flat(p.pg({{-40 + i * 7.0f, -20}, {-37 + i * 7.0f, -15}, {-34 + i * 7.0f, -20}}), pal::white);
  p.flat(p.ci(-14, -34, 4), pal::white);
  p.flat(p.ci(-15, -34, 2), kInk);
  for (int i = 0; i < 4; ++i) p.flat(p.ci(8 + i * 6.0f, 2 + i * 4.0f, 2.4f), shade(hide, 0.7f));
}

using PropFn = void (*)(Pen&);

struct PropInfo {
  PropFn fn;
  Colour a, b;
};

const std::map<std::string, PropInfo>& props() {
  static const std::map<std::string, PropInfo> m = {
      {"angel", {propAngel, pal::white, pal::gold}},
      {"archery_bow", {propArcheryBow, rgb(150, 90, 50), pal::white}},
      {"ark", {propArk, rgb(160, 100, 50), pal::white}},
      {"arm", {propArm, rgb(80, 140, 220), pal::white}},
      {"balloon", {propBalloon, rgb(230, 60, 70), pal::white}},
      {"bank", {propBank, rgb(230, 220, 200), pal::white}},
      {"baseball_bat", {propBaseballBat, rgb(200, 150, 90), pal::white}},
      {"bat", {propBat, rgb(70, 50, 90), pal::white}},
      {"bear", {propBear, rgb(150, 95, 55), pal::white}},
      {"bee", {propBee, rgb(250, 200, 40), pal::white}},
      {"bell", {propBell, rgb(245, 190, 50), pal::white}},
      {"berries", {propBerries, rgb(110, 50, 160), pal::white}},
      {"bin", {propBin, rgb(110, 150, 120), pal::white}},
      {"bone", {propBone, rgb(250, 244, 225), pal::white}},
      {"book", {propBook, rgb(200, 60, 60), pal::white}},
      {"bookshelf", {propBookshelf, rgb(170, 110, 60), pal::white}},
      {"bottle", {propBottle, rgb(60, 130, 220), pal::white}},
      {"bowl", {propBowl, rgb(240, 110, 80), pal::white}},
      {"bulb", {propBulb, pal::yellow, pal::white}},
      {"burst", {propBurst, rgb(255, 120, 200), pal::white}},
      {"cake", {propCake, rgb(255, 190, 215), rgb(250, 220, 170)}},
      {"candle", {propCandle, rgb(230, 70, 80), pal::white}},
      {"canoe", {propCanoe, rgb(200, 80, 50), pal::white}},
      {"car", {propCar, rgb(220, 50, 50), pal::white}},
      {"cat", {propCat, rgb(245, 160, 60), pal::white}},
      {"chest", {propChest, rgb(150, 90, 40), pal::gold}},
      {"cloud", {propCloud, pal::white, pal::white}},
      {"clock", {propClock, rgb(60, 130, 220), pal::white}},
      {"coil", {propCoil, rgb(190, 195, 210), pal::white}},
      {"comb", {propComb, rgb(240, 120, 170), pal::white}},
      {"computer_mouse", {propComputerMouse, rgb(235, 235, 242), pal::white}},
      {"cow", {propCow, pal::white, pal::black}},
      {"crate", {propCrate, rgb(200, 150, 90), pal::white}},
      {"crown", {propCrown, rgb(250, 200, 50), pal::white}},
      {"cupcake", {propCupcake, rgb(255, 180, 210), rgb(100, 180, 230)}},
      {"curtains", {propCurtains, rgb(190, 30, 50), pal::white}},
      {"cutlery", {propCutlery, rgb(200, 205, 215), pal::white}},
      {"deer", {propDeer, rgb(180, 120, 70), pal::white}},
      {"door", {propDoor, rgb(170, 100, 50), pal::white}},
      {"drop", {propDrop, rgb(80, 170, 240), pal::white}},
      {"ear", {propEar, rgb(247, 204, 160), pal::white}},
      {"easel", {propEasel, pal::white, pal::white}},
      {"envelope", {propEnvelope, rgb(250, 246, 236), pal::white}},
      {"eye", {propEye, rgb(70, 140, 210), pal::white}},
      {"face", {propFace, rgb(255, 210, 70), pal::white}},
      {"factory", {propFactory, rgb(160, 160, 175), pal::white}},
      {"fan", {propFan, rgb(120, 190, 240), pal::white}},
      {"fish", {propFish, rgb(250, 130, 40), pal::white}},
      {"flower", {propFlower, rgb(250, 200, 40), rgb(130, 80, 40)}},
      {"football", {propFootball, pal::white, pal::black}},
      {"fruit", {propFruit, rgb(220, 40, 40), pal::white}},
      {"ghost", {propGhost, rgb(245, 248, 255), pal::white}},
      {"gift", {propGift, rgb(220, 50, 80), rgb(250, 210, 60)}},
      {"glass", {propGlass, rgb(250, 160, 40), pal::white}},
      {"globe", {propGlobe, rgb(60, 140, 230), rgb(90, 190, 90)}},
      {"handle", {propHandle, rgb(210, 170, 70), pal::white}},
      {"honeycomb", {propHoneycomb, pal::gold, pal::white}},
      {"house", {propHouse, rgb(250, 236, 200), rgb(200, 70, 60)}},
      {"jar", {propJar, rgb(200, 40, 60), rgb(230, 60, 70)}},
      {"key", {propKey, rgb(245, 190, 50), pal::white}},
      {"lifebuoy", {propLifebuoy, rgb(230, 50, 50), pal::white}},
      {"lighthouse", {propLighthouse, pal::white, pal::white}},
      {"match", {propMatch, rgb(200, 40, 40), pal::white}},
      {"maze", {propMaze, rgb(250, 246, 230), rgb(70, 80, 140)}},
      {"melon", {propMelon, rgb(60, 150, 60), pal::white}},
      {"mouse", {propMouse, rgb(170, 170, 182), pal::white}},
      {"no_sign", {propNoSign, rgb(220, 30, 30), pal::white}},
      {"padlock", {propPadlock, rgb(245, 190, 50), pal::white}},
      {"person", {propPerson, rgb(60, 150, 220), pal::white}},
      {"piano", {propPiano, pal::white, pal::black}},
      {"plant", {propPlant, rgb(210, 110, 70), rgb(80, 170, 70)}},
      {"plate", {propPlate, pal::white, rgb(60, 120, 210)}},
      {"pocket", {propPocket, rgb(70, 110, 170), pal::white}},
      {"protractor", {propProtractor, pal::white, pal::white}},
      {"pyramid", {propPyramid, rgb(230, 190, 110), pal::white}},
      {"rabbit", {propRabbit, rgb(200, 170, 140), pal::white}},
      {"ribbon", {propRibbon, rgb(230, 50, 90), pal::white}},
      {"ring", {propRing, rgb(245, 190, 50), rgb(140, 220, 250)}},
      {"road_sign", {propRoadSign, rgb(40, 100, 200), pal::white}},
      {"rocket", {propRocket, rgb(220, 50, 50), pal::white}},
      {"rocks", {propRocks, rgb(150, 146, 150), pal::white}},
      {"sack", {propSack, rgb(240, 225, 190), pal::white}},
      {"sailboat", {propSailboat, rgb(170, 90, 50), pal::white}},
      {"seal", {propSeal, rgb(130, 140, 160), pal::white}},
      {"shell", {propShell, rgb(250, 170, 140), pal::white}},
      {"shield", {propShield, rgb(50, 100, 200), pal::gold}},
      {"skyline", {propSkyline, rgb(30, 30, 60), rgb(255, 220, 120)}},
      {"snail", {propSnail, rgb(210, 130, 60), rgb(170, 200, 120)}},
      {"snake", {propSnake, rgb(90, 180, 80), pal::white}},
      {"sock", {propSock, rgb(220, 60, 60), pal::white}},
      {"spade", {propSpade, rgb(170, 175, 185), pal::white}},
      {"spoon", {propSpoon, rgb(200, 205, 215), pal::white}},
      {"stairs", {propStairs, rgb(200, 150, 100), pal::white}},
      {"suitcase", {propSuitcase, rgb(170, 100, 60), pal::white}},
      {"sun", {propSun, rgb(255, 214, 60), pal::white}},
      {"tag", {propTag, rgb(250, 210, 60), rgb(60, 30, 30)}},
      {"tape", {propTape, rgb(250, 210, 60), pal::white}},
      {"thermometer", {propThermometer, rgb(230, 40, 40), pal::white}},
      {"toast", {propToast, rgb(230, 170, 90), pal::white}},
      {"tophat", {propTophat, rgb(40, 36, 44), rgb(200, 40, 50)}},
      {"traffic_light", {propTrafficlight, pal::white, pal::white}},
      {"train", {propTrain, rgb(40, 130, 90), pal::gold}},
      {"tree", {propTree, rgb(80, 170, 70), pal::white}},
      {"trophy", {propTrophy, rgb(250, 200, 50), pal::white}},
      {"tshirt", {propTshirt, rgb(60, 150, 220), pal::white}},
      {"tv", {propTv, rgb(90, 80, 90), rgb(200, 230, 250)}},
      {"watch", {propWatch, rgb(120, 70, 40), pal::white}},
      {"wax_seal", {propWaxseal, rgb(190, 30, 40), pal::white}},
      {"whale", {propWhale, rgb(70, 120, 200), pal::white}},
      {"yoyo", {propYoyo, rgb(230, 50, 60), pal::white}},
      {"magnet", {propMagnet, rgb(225, 50, 50), pal::white}},
      {"bird", {propBird, rgb(200, 40, 50), pal::white}},
      {"penguin", {propPenguin, pal::black, pal::white}},
      {"crocodile", {propCrocodile, rgb(80, 150, 70), pal::white}},
      {"drum", {propDrum, rgb(220, 60, 60), pal::white}},
      {"submarine", {propSubmarine, rgb(250, 200, 40), pal::white}},
      {"trolley", {propTrolley, rgb(80, 140, 220), pal::white}},
      {"monkey", {propMonkey, rgb(140, 90, 50), pal::white}},
      {"butterfly", {propButterfly, rgb(250, 140, 40), rgb(120, 80, 220)}},
      {"boxing_glove", {propBoxingGlove, rgb(220, 40, 40), pal::white}},
      {"guitar", {propGuitar, rgb(220, 50, 50), pal::white}},
      {"flask", {propFlask, rgb(110, 220, 120), pal::white}},
      {"swamp_croc", {propSwampCroc, rgb(90, 160, 70), pal::white}},
      {"sparrow", {propSparrow, rgb(170, 120, 80), pal::white}},
      {"kangaroo", {propKangaroo, rgb(200, 130, 70), pal::white}},
      {"tin_robot", {propTinRobot, rgb(180, 190, 205), pal::white}},
      {"alien", {propAlien, rgb(120, 210, 90), pal::white}},
      {"trex", {propTrex, rgb(110, 170, 80), pal::white}},
  };
  return m;
}

}  // namespace

bool knownClueProp(const std::string& name) {
  return props().count(name) > 0;
}

}  // namespace qpgen

// ---- Pictures: background, items, layers ----------------------------------------------------------------

namespace qpgen {

namespace {

bool readPoints(const Json& v, float k, std::vector<Pt>& out) {
  if (!v.is_array() || v.size() < 2) return false;
  for (const auto& q : v) {
    if (!q.is_array() || q.size() != 2 || !q[0].is_number() || !q[1].is_number()) return false;
    out.push_back({q[0].get<float>() * k, q[1].get<float>() * k});
  }
  return true;
}

// A band along y = y0 + amp * sin(2 pi (x - x1) / period + phase), for x in [x1, x2].
Shape waveBand(float x1, float x2, float y0, float amp, float period, float phase, float width) {
  float w = 2 * kPi / period;
  return {[=](float x, float y) {
            float cx = std::clamp(x, x1, x2);
            float arg = w * (cx - x1) + phase;
            float fy = y0 + amp * std::sin(arg), slope = amp * w * std::cos(arg);
            float d = std::fabs(y - fy) / std::sqrt(1 + slope * slope);
            float dx = std::fabs(x - cx);
            return std::hypot(d, dx) - width / 2;
          },
          {x1 - width, y0 - amp - width, x2 + width, y0 + amp + width}};
}

// Everything below a wavy line.
Shape waveFill(float x1, float x2, float y0, float amp, float period, float phase, float bottom) {
  float w = 2 * kPi / period;
  return {[=](float x, float y) {
            float arg = w * (x - x1) + phase;
            float slope = amp * w * std::cos(arg);
            float d = (y0 + amp * std::sin(arg) - y) / std::sqrt(1 + slope * slope);
            return std::max(d, std::max(x1 - x, x - x2));
          },
          {x1, y0 - amp - 1, x2, bottom}};
}

// A piece of a ring from `from` to `to` degrees, clockwise from straight up.
Shape arcBand(float cx, float cy, float r, float width, float from, float to) {
  std::vector<Pt> wedge{{cx, cy}};
  float R = r + width * 2 + 4;
  int n = std::max(2, static_cast<int>(std::fabs(to - from) / 6) + 1);
  for (int i = 0; i <= n; ++i) {
    float a = (from + (to - from) * i / n) * kPi / 180;
    wedge.push_back({cx + std::sin(a) * R, cy - std::cos(a) * R});
  }
  return intersect(outline(circle(cx, cy, r), width), polygon(std::move(wedge)));
}

bool itemShape(const Json& it, const std::string& type, float k, Shape& s, std::string& err) {
  float x = num(it, "x", 260) * k, y = num(it, "y", 260) * k;
  if (type == "rect") {
    float w = num(it, "w", 100) * k, h = num(it, "h", 100) * k;
    s = roundRect(x - w / 2, y - h / 2, w, h, num(it, "r", 0) * k);
  } else if (type == "circle") {
    s = circle(x, y, num(it, "r", 50) * k);
  } else if (type == "ellipse") {
    s = ellipse(x, y, num(it, "rx", 60) * k, num(it, "ry", 40) * k);
  } else if (type == "ring") {
    s = outline(circle(x, y, num(it, "r", 50) * k), num(it, "width", 10) * k);
  } else if (type == "arc") {
    s = arcBand(x, y, num(it, "r", 80) * k, num(it, "width", 16) * k, num(it, "from", -90),
                num(it, "to", 90));
  } else if (type == "line") {
    float w = num(it, "width", 8) * k;
    std::vector<Pt> pts;
    if (it.contains("points")) {
      if (!readPoints(it["points"], k, pts)) {
        err = "line points must be a list of [x, y]";
        return false;
      }
    } else {
      pts = {{num(it, "x1", 0) * k, num(it, "y1", 0) * k}, {num(it, "x2", 100) * k, num(it, "y2", 100) * k}};
    }
    s = capsule(pts[0].x, pts[0].y, pts[1].x, pts[1].y, w / 2);
    for (size_t i = 2; i < pts.size(); ++i)
      s = unite(s, capsule(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, w / 2));
  } else if (type == "poly") {
    std::vector<Pt> pts;
    if (!it.contains("points") || !readPoints(it["points"], k, pts) || pts.size() < 3) {
      err = "poly needs points: a list of at least three [x, y]";
      return false;
    }
    s = polygon(std::move(pts));
  } else if (type == "star") {
    float r = num(it, "r", 40) * k;
    s = star(x, y, r, num(it, "r2", num(it, "r", 40) * 0.45f) * k, static_cast<int>(num(it, "points", 5)),
             num(it, "angle", 0));
  } else if (type == "ngon") {
    float r = num(it, "r", 40) * k, ang = num(it, "angle", 0);
    int n = std::max(3, static_cast<int>(num(it, "sides", 6)));
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i) {
      float a = (ang + i * 360.0f / n) * kPi / 180;
      pts.push_back({x + std::sin(a) * r, y - std::cos(a) * r});
    }
    s = polygon(std::move(pts));
  } else if (type == "wave") {
    s = waveBand(num(it, "x1", 0) * k, num(it, "x2", 520) * k, y, num(it, "amp", 8) * k,
                 num(it, "period", 80) * k, num(it, "phase", 0), num(it, "width", 6) * k);
  } else if (type == "sea") {
    s = waveFill(num(it, "x1", -10) * k, num(it, "x2", 530) * k, y, num(it, "amp", 6) * k,
                 num(it, "period", 90) * k, num(it, "phase", 0), num(it, "bottom", 530) * k);
  } else {
    return false;
  }
  if (it.contains("rotate")) s = rotate(std::move(s), x, y, num(it, "rotate", 0));
  return true;
}

void fillShapeItem(Canvas& c, const Json& it, const Shape& s, float k) {
  Colour col = colourField(it, "colour", pal::white);
  float opacity = num(it, "opacity", 1), soft = std::max(1.0f, num(it, "soft", 1) * k);
  float sh = num(it, "shadow", 0) * k;
  if (sh > 0) c.fill(translate(s, sh * 0.4f, sh), Colour{0.08f, 0, 0.04f, 1}, sh * 1.6f, 0.3f * opacity);
  if (it.contains("outline"))
    c.fill(grow(s, num(it, "outline_width", 4) * k), colourField(it, "outline", kInk), soft, opacity);
  Paint paint = solid(col);
  if (it.contains("colour2")) {
    Colour col2 = colourField(it, "colour2", col);
    std::string g = stringField(it, "gradient", "vertical");
    if (g == "radial") {
      float cx = (s.box.x0 + s.box.x1) / 2, cy = (s.box.y0 + s.box.y1) / 2;
      paint = radial(cx, cy, std::max(s.box.x1 - s.box.x0, s.box.y1 - s.box.y0) / 2, col, col2);
    } else if (g == "horizontal") {
      paint = linear(s.box.x0, 0, s.box.x1, 0, col, col2);
    } else {
      paint = vertical(s.box.y0, s.box.y1, col, col2);
    }
  }
  c.fill(s, paint, soft, opacity);
}

struct Ink {
  int x0, y0, x1, y1;
};

// The inked box of a rendered text surface (ARGB8888); empty when nothing is inked.
bool inkBox(SDL_Surface* s, Ink& box) {
  box = {s->w, s->h, -1, -1};
  for (int j = 0; j < s->h; ++j) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + j * s->pitch);
    for (int i = 0; i < s->w; ++i)
      if (((row[i] >> 24) & 0xff) > 10) {
        box.x0 = std::min(box.x0, i);
        box.x1 = std::max(box.x1, i);
        box.y0 = std::min(box.y0, j);
        box.y1 = std::max(box.y1, j);
      }
  }
  return box.x1 >= box.x0;
}

// The first code point of the UTF-8 text that the font has no glyph for, or 0 when it has them all
// (a missing glyph would be drawn as the font's empty box).
uint32_t missingGlyph(TTF_Font* f, const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
    uint32_t cp = n == 1 ? b : (b & (0x3f >> (n - 1)));
    for (int j = 1; j < n && i + j < text.size(); ++j) cp = (cp << 6) | (text[i + j] & 0x3f);
    i += n;
    if (cp > ' ' && !TTF_GlyphIsProvided32(f, cp)) return cp;
  }
  return 0;
}

bool checkGlyphs(Fonts& fonts, const std::string& font, const std::string& text, std::string& err) {
  TTF_Font* f = fonts.get(font, 24);
  if (!f) {
    err = "cannot open the font " + font;
    return false;
  }
  if (uint32_t cp = missingGlyph(f, text)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    err = font + " has no glyph for " + buf;
    return false;
  }
  return true;
}

SDL_Surface* renderGlyphs(Fonts& fonts, const std::string& font, int px, int outline,
                          const std::string& text) {
  TTF_Font* f = fonts.get(font, px, outline);
  if (!f) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return conv;
}

// Stamps the surface's coverage with its inked box centred on (cx, cy).
void stampCentred(Canvas& c, SDL_Surface* s, float cx, float cy, const Paint& paint, float opacity) {
  Ink b;
  if (!inkBox(s, b)) return;
  float ox = cx - (b.x0 + b.x1 + 1) / 2.0f, oy = cy - (b.y0 + b.y1 + 1) / 2.0f;
  int ix = static_cast<int>(std::lround(ox)), iy = static_cast<int>(std::lround(oy));
  for (int j = b.y0; j <= b.y1; ++j) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + j * s->pitch);
    for (int i = b.x0; i <= b.x1; ++i) {
      float a = ((row[i] >> 24) & 0xff) / 255.0f;
      if (a > 0) c.blend(ix + i, iy + j, paint(ix + i + 0.5f, iy + j + 0.5f), a * opacity);
    }
  }
}

// A glyph (or a few) centred by its ink, optionally outlined and with a vertical gradient.
bool drawGlyphItem(Canvas& c, Fonts& fonts, const Json& it, float k, std::string& err) {
  std::string text = stringField(it, "text");
  if (text.empty()) {
    err = "glyph needs a text";
    return false;
  }
  std::string font = stringField(it, "font", "DejaVuSans.ttf");
  if (!checkGlyphs(fonts, font, text, err)) return false;
  int px = std::max(6, static_cast<int>(std::lround(num(it, "size", 120) * k)));
  float x = num(it, "x", 260) * k, y = num(it, "y", 260) * k, opacity = num(it, "opacity", 1);
  Colour col = colourField(it, "colour", pal::white);
  int ow = static_cast<int>(std::lround(num(it, "outline_width", 0) * k));
  if (it.contains("outline") && ow == 0) ow = std::max(2, px / 30);
  SDL_Surface* s = renderGlyphs(fonts, font, px, 0, text);
  if (!s) {
    err = "cannot draw the glyph text \"" + text + "\" with " + font;
    return false;
  }
  Ink b;
  if (!inkBox(s, b)) {
    SDL_FreeSurface(s);
    err = "the font " + font + " draws nothing for \"" + text + "\"";
    return false;
  }
  float h = static_cast<float>(b.y1 - b.y0 + 1);
  if (ow > 0) {
    SDL_Surface* so = renderGlyphs(fonts, font, px, ow, text);
    if (so) {
      stampCentred(c, so, x, y, solid(colourField(it, "outline", kInk)), opacity);
      SDL_FreeSurface(so);
    }
  }
  Paint paint = it.contains("colour2") ? vertical(y - h / 2, y + h / 2, col, colourField(it, "colour2", col))
                                       : solid(col);
  stampCentred(c, s, x, y, paint, opacity);
  SDL_FreeSurface(s);
  return true;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string line;
  while (std::getline(ss, line, '\n')) out.push_back(line);
  return out;
}

// Words: lines centred on (x, y), optionally on a rounded plate.
bool drawTextItem(Canvas& c, Fonts& fonts, const Json& it, float k, std::string& err) {
  std::string text = stringField(it, "text");
  if (text.empty()) {
    err = "text needs a text";
    return false;
  }
  TextStyle st;
  st.font = stringField(it, "font", "DejaVuSans-Bold.ttf");
  if (!checkGlyphs(fonts, st.font, text, err)) return false;
  st.size = std::max(6, static_cast<int>(std::lround(num(it, "size", 40) * k)));
  st.colour = colourField(it, "colour", kInk);
  st.maxWidth = num(it, "max_width", 480) * k;
  if (it.contains("outline")) {
    st.outline = std::max(1.0f, num(it, "outline_width", st.size / 12.0f) * k);
    st.outlineColour = colourField(it, "outline", pal::white);
  }
  float x = num(it, "x", 260) * k, y = num(it, "y", 260) * k, lh = st.size * 1.18f;
  auto ls = lines(text);
  float top = y - lh * (ls.size() - 1) / 2;
  if (it.contains("plate")) {
    TTF_Font* f = fonts.get(st.font, st.size);
    int wMax = 0;
    for (const auto& l : ls) {
      int w = 0, h = 0;
      if (f) TTF_SizeUTF8(f, l.c_str(), &w, &h);
      wMax = std::max(wMax, std::min(w, static_cast<int>(st.maxWidth)));
    }
    float pad = num(it, "pad", 14) * k, ph = lh * ls.size() + pad;
    Shape plate = roundRect(x - wMax / 2.0f - pad, y - ph / 2, wMax + 2 * pad, ph,
                            num(it, "plate_radius", ph / (2 * k)) * k);
    c.fill(translate(plate, 0, 3 * k), Colour{0.08f, 0, 0.04f, 1}, 6 * k, 0.25f);
    if (it.contains("plate_outline")) c.fill(grow(plate, 3 * k), colourField(it, "plate_outline", kInk));
    c.fill(plate, colourField(it, "plate", pal::white));
  }
  for (size_t i = 0; i < ls.size(); ++i)
    if (!ls[i].empty()) drawText(c, fonts, ls[i], x, top + i * lh, st);
  return true;
}

bool drawBubbleItem(Canvas& c, Fonts& fonts, const Json& it, float k, std::string& err) {
  float x = num(it, "x", 260) * k, y = num(it, "y", 260) * k;
  float w = num(it, "w", 200) * k, h = num(it, "h", 90) * k;
  Shape s = roundRect(x - w / 2, y - h / 2, w, h, num(it, "r", 36) * k);
  if (it.contains("tail")) {
    std::vector<Pt> t;
    if (!readPoints(Json::array({it["tail"], it["tail"]}), k, t)) {
      err = "bubble tail must be [x, y]";
      return false;
    }
    float dx = t[0].x - x, dy = t[0].y - y, len = std::max(1.0f, std::hypot(dx, dy));
    float b = std::min(w, h) * 0.17f, px = -dy / len * b, py = dx / len * b;
    float bx = x + dx / len * std::min(w, h) * 0.25f, by = y + dy / len * std::min(w, h) * 0.25f;
    s = unite(s, polygon({{bx + px, by + py}, {t[0].x, t[0].y}, {bx - px, by - py}}));
  }
  c.fill(translate(s, 0, 4 * k), Colour{0.08f, 0, 0.04f, 1}, 8 * k, 0.25f);
  c.fill(grow(s, num(it, "outline_width", 4) * k), colourField(it, "outline", kInk));
  c.fill(s, colourField(it, "colour", pal::white));
  Json t = it;
  t["type"] = "text";
  if (!t.contains("colour")) t["colour"] = "ink";
  t["colour"] = it.value("text_colour", Json("ink"));
  t["size"] = num(it, "size", 34);
  t.erase("plate");
  t["max_width"] = num(it, "w", 200) - 24;
  t.erase("outline");
  return drawTextItem(c, fonts, t, k, err);
}

bool drawPropItem(Canvas& c, Fonts& fonts, const Json& it, float k, std::string& err) {
  std::string name = stringField(it, "name");
  auto p = props().find(name);
  if (p == props().end()) {
    err = "unknown prop \"" + name + "\"";
    return false;
  }
  float size = num(it, "size", 100) * k;
  Pen pen{c,
          fonts,
          num(it, "x", 260) * k,
          num(it, "y", 260) * k,
          size / 100.0f,
          colourField(it, "colour", p->second.a),
          colourField(it, "colour2", p->second.b),
          colourField(it, "colour3", pal::white),
          stringField(it, "variant"),
          it};
  p->second.fn(pen);
  return true;
}

bool drawPlain(Canvas& c, Fonts& fonts, const Json& it, float k, std::string& err) {
  std::string type = stringField(it, "type");
  Shape s;
  if (itemShape(it, type, k, s, err)) {
    fillShapeItem(c, it, s, k);
    return true;
  }
  if (!err.empty()) return false;
  if (type == "glyph") return drawGlyphItem(c, fonts, it, k, err);
  if (type == "text") return drawTextItem(c, fonts, it, k, err);
  if (type == "bubble") return drawBubbleItem(c, fonts, it, k, err);
  if (type == "prop") return drawPropItem(c, fonts, it, k, err);
  if (type == "symbol") {
    std::string name = stringField(it, "name");
    if (!drawSymbol(c, fonts, name, num(it, "x", 260) * k, num(it, "y", 260) * k, num(it, "size", 100) * k,
                    colourField(it, "colour", pal::gold))) {
      err = "unknown symbol \"" + name + "\"";
      return false;
    }
    return true;
  }
  if (type == "figure") {
    float w = num(it, "w", 200) * k, h = num(it, "h", 240) * k;
    std::string pose = stringField(it, "pose", "wave");
    if (!drawFigure(c, num(it, "x", 260) * k - w / 2, num(it, "y", 260) * k - h / 2, w, h, pose,
                    colourField(it, "shirt", pal::blue))) {
      err = "unknown pose \"" + pose + "\"";
      return false;
    }
    return true;
  }
  err = "unknown item type \"" + type + "\"";
  return false;
}

Colour premul(const Canvas& c, int x, int y) {
  if (x < 0 || y < 0 || x >= c.width() || y >= c.height()) return {0, 0, 0, 0};
  Colour p = c.at(x, y);
  return {p.r * p.a, p.g * p.a, p.b * p.a, p.a};
}

// The layer turned by `deg` (clockwise) and mirrored about (cx, cy), sampled bilinearly.
Canvas transformed(const Canvas& src, float cx, float cy, float deg, bool flip) {
  Canvas out(src.width(), src.height());
  float a = deg * kPi / 180, ca = std::cos(a), sa = std::sin(a);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float ux = dx * ca + dy * sa, uy = -dx * sa + dy * ca;
      if (flip) ux = -ux;
      float sx = cx + ux - 0.5f, sy = cy + uy - 0.5f;
      int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      float fx = sx - ix, fy = sy - iy;
      Colour q[4] = {premul(src, ix, iy), premul(src, ix + 1, iy), premul(src, ix, iy + 1),
                     premul(src, ix + 1, iy + 1)};
      float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      Colour m{0, 0, 0, 0};
      for (int i = 0; i < 4; ++i) {
        m.r += q[i].r * w[i];
        m.g += q[i].g * w[i];
        m.b += q[i].b * w[i];
        m.a += q[i].a * w[i];
      }
      if (m.a > 1e-4f) out.blend(x, y, {m.r / m.a, m.g / m.a, m.b / m.a, 1}, m.a);
    }
  return out;
}

// A soft shadow of the layer: its coverage blurred (two box passes each way), offset down and right.
void layerShadow(Canvas& dst, const Canvas& layer, float off, float opacity) {
  int W = layer.width(), H = layer.height(), r = std::max(1, static_cast<int>(off * 0.8f));
  std::vector<float> a(static_cast<size_t>(W) * H), tmp(a.size());
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) a[static_cast<size_t>(y) * W + x] = layer.at(x, y).a;
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < H; ++y) {
      float acc = 0;
      for (int x = -r; x < W + r; ++x) {
        if (x + r < W) acc += a[static_cast<size_t>(y) * W + x + r];
        if (x - r - 1 >= 0) acc -= a[static_cast<size_t>(y) * W + x - r - 1];
        if (x >= 0 && x < W) tmp[static_cast<size_t>(y) * W + x] = acc / (2 * r + 1);
      }
    }
    for (int x = 0; x < W; ++x) {
      float acc = 0;
      for (int y = -r; y < H + r; ++y) {
        if (y + r < H) acc += tmp[static_cast<size_t>(y + r) * W + x];
        if (y - r - 1 >= 0) acc -= tmp[static_cast<size_t>(y - r - 1) * W + x];
        if (y >= 0 && y < H) a[static_cast<size_t>(y) * W + x] = acc / (2 * r + 1);
      }
    }
  }
  int ox = static_cast<int>(std::lround(off * 0.4f)), oy = static_cast<int>(std::lround(off));
  Colour sc{0.08f, 0, 0.04f, 1};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      float v = a[static_cast<size_t>(y) * W + x];
      if (v > 0.002f) dst.blend(x + ox, y + oy, sc, v * opacity);
    }
}

bool drawItem(Canvas& c, Fonts& fonts, const Json& it, float k, std::string& err) {
  if (!it.is_object()) {
    err = "every item must be an object";
    return false;
  }
  std::string type = stringField(it, "type");
  bool shapeType = type == "rect" || type == "circle" || type == "ellipse" || type == "ring" ||
                   type == "arc" || type == "line" || type == "poly" || type == "star" || type == "ngon" ||
                   type == "wave" || type == "sea";
  float deg = shapeType ? 0 : num(it, "rotate", 0);
  bool flip = boolField(it, "flip", false);
  float sh = shapeType ? 0 : num(it, "shadow", 0) * k;
  float opacity = shapeType ? 1 : num(it, "opacity", 1);
  if (deg == 0 && !flip && sh <= 0 && opacity >= 1) return drawPlain(c, fonts, it, k, err);
  Canvas layer(c.width(), c.height());
  Json plain = it;
  plain.erase("opacity");
  if (!drawPlain(layer, fonts, plain, k, err)) return false;
  float cx = num(it, "x", 260) * k, cy = num(it, "y", 260) * k;
  if (deg != 0 || flip) layer = transformed(layer, cx, cy, deg, flip);
  if (sh > 0) layerShadow(c, layer, sh, 0.35f * opacity);
  c.draw(layer, 0, 0, opacity);
  return true;
}

void drawBackground(Canvas& c, const Json& f, float k, uint32_t seed) {
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  std::string style = stringField(f, "style", "vertical");
  Colour top = colourField(f, "top", rgb(255, 244, 214)),
         bottom = colourField(f, "bottom", rgb(255, 214, 160));
  Shape all = roundRect(-1, -1, W + 2, H + 2, 0);
  if (style == "radial") {
    Json fc = f.value("focus", Json::array({260, 230}));
    float fx = fc.is_array() && fc.size() == 2 && fc[0].is_number() ? fc[0].get<float>() * k : W / 2;
    float fy = fc.is_array() && fc.size() == 2 && fc[1].is_number() ? fc[1].get<float>() * k : H / 2;
    c.fill(all, radial(fx, fy, W * 0.8f, top, bottom));
  } else if (style == "split_v" || style == "split_h") {
    bool v = style == "split_v";
    float at = num(f, "split", 260) * k;
    Colour top2 = colourField(f, "top2", top), bottom2 = colourField(f, "bottom2", bottom);
    Shape first = v ? roundRect(-1, -1, at + 1, H + 2, 0) : roundRect(-1, -1, W + 2, at + 1, 0);
    Shape second = v ? roundRect(at, -1, W - at + 1, H + 2, 0) : roundRect(-1, at, W + 2, H - at + 1, 0);
    c.fill(first, v ? vertical(0, H, top, bottom) : vertical(0, at, top, bottom));
    c.fill(second, v ? vertical(0, H, top2, bottom2) : vertical(at, H, top2, bottom2));
    if (boolField(f, "divider", true)) {
      Shape line =
          v ? roundRect(at - 3 * k, -1, 6 * k, H + 2, 0) : roundRect(-1, at - 3 * k, W + 2, 6 * k, 0);
      c.fill(line, pal::white, 1, 0.85f);
    }
  } else {
    c.fill(all, vertical(0, H, top, bottom));
  }
  if (style == "rays") {
    Json fc = f.value("focus", Json::array({260, 260}));
    float fx = fc.is_array() && fc.size() == 2 && fc[0].is_number() ? fc[0].get<float>() * k : W / 2;
    float fy = fc.is_array() && fc.size() == 2 && fc[1].is_number() ? fc[1].get<float>() * k : H / 2;
    int n = 14;
    for (int i = 0; i < n; ++i) {
      float a0 = (i * 360.0f / n) * kPi / 180, a1 = ((i + 0.5f) * 360.0f / n) * kPi / 180, R = W * 1.5f;
      c.fill(polygon({{fx, fy},
                      {fx + std::sin(a0) * R, fy - std::cos(a0) * R},
                      {fx + std::sin(a1) * R, fy - std::cos(a1) * R}}),
             pal::white, 1, num(f, "ray_strength", 0.13f));
    }
  }
  std::string pattern = stringField(f, "pattern");
  if (pattern == "dots") {
    for (float y = 20 * k; y < H; y += 40 * k)
      for (float x = (static_cast<int>(y / (40 * k)) % 2 ? 40 : 20) * k; x < W; x += 40 * k)
        c.fill(circle(x, y, 5 * k), pal::white, 1, 0.12f);
  } else if (pattern == "stripes") {
    for (float x = -H; x < W; x += 44 * k)
      c.fill(polygon({{x, H}, {x + 20 * k, H}, {x + 20 * k + H, 0}, {x + H, 0}}), pal::white, 1, 0.08f);
  }
  int stars = static_cast<int>(num(f, "stars", 0));
  if (stars > 0) {
    Rng rng(seed);
    float maxY = num(f, "stars_bottom", 520) * k;
    for (int i = 0; i < stars; ++i) {
      float x = rng.uniform() * W, y = rng.uniform() * maxY, r = (1 + rng.uniform() * 2.2f) * k;
      if (i % 5 == 0)
        c.fill(star(x, y, r * 2.6f, r * 0.9f, 4, 0), rgb(255, 250, 220), 1, 0.9f);
      else
        c.fill(circle(x, y, r * 0.8f), rgb(255, 250, 230), 1, 0.55f + rng.uniform() * 0.4f);
    }
  }
}

// Darkened corners and a thin light edge: the picture sits on a dark stage.
void finish(Canvas& c, const Json& f, float k) {
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  float v = num(f, "vignette", 0.22f);
  if (v > 0)
    c.fill(roundRect(-1, -1, W + 2, H + 2, 0),
           radial(W / 2, H / 2, W * 0.78f, withAlpha(pal::black, 0), withAlpha(pal::black, v)));
}

}  // namespace

bool renderClue(const Job& job, Fonts& fonts, Canvas& c, std::string& err) {
  const Json& f = job.row.fields;
  float k = std::min(c.width(), c.height()) / kDesign;
  drawBackground(c, f, k, hashString(job.row.path));
  auto items = f.find("items");
  if (items != f.end()) {
    if (!items->is_array()) {
      err = "items must be a list";
      return false;
    }
    for (size_t i = 0; i < items->size(); ++i)
      if (!drawItem(c, fonts, (*items)[i], k, err)) {
        err = "item " + std::to_string(i + 1) + ": " + err;
        return false;
      }
  }
  finish(c, f, k);
  return true;
}

}  // namespace qpgen
