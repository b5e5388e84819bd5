// Small software raster for the asset generator: shapes are signed distance functions, so every edge
// gets the same one-pixel anti-aliasing whatever the size, and drawing stays deterministic.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace qpgen {

// Straight (not premultiplied) colour, channels 0..1.
struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
};

Colour rgb(int r, int g, int b, int a = 255);
Colour withAlpha(Colour c, float a);
Colour mix(Colour a, Colour b, float t);
// f < 1 darkens towards black, f > 1 lightens towards white (f = 2 is white).
Colour shade(Colour c, float f);
// amount 0 keeps the colour, 1 makes it fully grey (same luminance).
Colour desaturate(Colour c, float amount);
float luminance(Colour c);

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Box unionBox(const Box& a, const Box& b);

// A shape: signed distance in pixels (negative inside) plus a bounding box that holds all of it.
struct Shape {
  std::function<float(float, float)> d;
  Box box;
};

Shape roundRect(float x, float y, float w, float h, float r);
Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape capsule(float ax, float ay, float bx, float by, float r);
struct Pt {
  float x, y;
};
Shape polygon(std::vector<Pt> pts);
Shape star(float cx, float cy, float rOuter, float rInner, int points, float rotationDeg);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape outline(Shape s, float width);  // a band of the given width centred on the edge
Shape grow(Shape s, float by);        // positive grows, negative shrinks
Shape translate(Shape s, float dx, float dy);
Shape rotate(Shape s, float cx, float cy, float deg);

using Paint = std::function<Colour(float, float)>;
Paint solid(Colour c);
Paint linear(float x0, float y0, float x1, float y1, Colour c0, Colour c1);
Paint vertical(float y0, float y1, Colour top, Colour bottom);
Paint radial(float cx, float cy, float r, Colour inner, Colour outer);

class Canvas {
 public:
  Canvas(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }

  // soft widens the edge (1 = crisp anti-aliased edge, larger = blurred, used for shadows and glows).
  void fill(const Shape& s, const Paint& p, float soft = 1.0f, float opacity = 1.0f);
  void fill(const Shape& s, Colour c, float soft = 1.0f, float opacity = 1.0f) {
    fill(s, solid(c), soft, opacity);
  }
  // Soft drop shadow of a shape.
  void shadow(const Shape& s, float dx, float dy, float blur, float opacity);
  void blend(int x, int y, Colour c, float coverage);
  void draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);
  // Multiplies every pixel's alpha by the coverage of the shape (used to clip a finished drawing).
  void clip(const Shape& s);
  Colour at(int x, int y) const;

  SDL_Surface* toSurface(bool opaque, Colour matte) const;
  // Writes PNG, or JPEG for a .jpg path (flattened on the matte colour). False on failure.
  bool save(const std::string& path, Colour matte) const;

 private:
  int w_, h_;
  std::vector<float> px_;  // premultiplied RGBA
};

enum class Align { Left, Centre, Right };

// Fonts opened per thread (a TTF_Font is not shareable across threads); opening is serialised.
class Fonts {
 public:
  explicit Fonts(std::string folder) : folder_(std::move(folder)) {}
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  TTF_Font* get(const std::string& file, int px, int outlinePx = 0);

 private:
  std::string folder_;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> open_;
};

struct TextStyle {
  std::string font = "DejaVuSansCondensed-Bold.ttf";
  int size = 24;
  Colour colour{1, 1, 1, 1};
  float outline = 0;  // outline width in pixels, 0 = none
  Colour outlineColour{0, 0, 0, 1};
  float shadow = 0;  // drop shadow offset, 0 = none
  Colour shadowColour{0, 0, 0, 0.45f};
  Align align = Align::Centre;
  float maxWidth = 0;  // shrink the size until the text fits, 0 = no limit
};

// Draws one line of text with its horizontal anchor at x (by align) and its visual middle at cy.
// Returns the drawn width, or 0 when nothing could be drawn.
float drawText(Canvas& c, Fonts& fonts, const std::string& text, float x, float cy, TextStyle st);

// Deterministic pseudo-random numbers for textures.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  float uniform() { return (next() >> 8) * (1.0f / 16777216.0f); }
};

uint32_t hashString(const std::string& s);

}  // namespace qpgen
