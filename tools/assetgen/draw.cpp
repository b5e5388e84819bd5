/*
 * Turns manifest rows into typed values and paints the generator's symbols, its host figure and
 * its emblem from simple geometric shapes. The field readers answer with the caller's fallback
 * when a key is absent or holds the wrong kind of value, so a bad field is not reported here.
 * Symbols are picked by name and scaled from one size, the figure is laid out in its own 200 x 240
 * units and mapped into a box, and the emblem is built up by step number. The drawing code paints
 * back to front, so the order of the fill calls decides what covers what. Unknown symbol and pose
 * names come back as false with nothing drawn.
 */
#include "draw.h"

#include <cmath>
#include <map>
#include <set>

namespace qpgen {

namespace {

// The map is built on the first call and then reused. Lookup is exact, so names must be lower case
// as listed here.
const std::map<std::string, Colour>& namedColours() {
  static const std::map<std::string, Colour> m = {
      {"stage", pal::stage},       {"stagedeep", pal::stageDeep}, {"stagewarm", pal::stageWarm},
      {"gold", pal::gold},         {"golddeep", pal::goldDeep},   {"cream", pal::cream},
      {"ink", pal::ink},           {"purple", pal::purple},       {"green", pal::green},
      {"maroon", pal::maroon},     {"blue", pal::blue},           {"pink", pal::pink},
      {"yellow", pal::yellow},     {"tile", pal::tile},           {"white", pal::white},
      {"black", pal::black},       {"orange", pal::orange},       {"teal", pal::teal},
      {"grey", rgb(150, 146, 142)}};
  return m;
}

// Gives 0 to 15 for a hex digit of either case, and -1 for other characters so that the caller can
// reject the whole colour.
int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

// Accepts "#rrggbb", "#rrggbbaa", a name from namedColours, or an array of three or four numbers.
// Alpha is 255 when it is not given. One bad digit or one non-numeric array element discards the
// whole value and gives the fallback, never a partly read colour.
Colour colourField(const nlohmann::json& row, const char* key, Colour fallback) {
  auto it = row.find(key);
  if (it == row.end()) return fallback;
  if (it->is_string()) {
    std::string s = it->get<std::string>();
    if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
      int v[4] = {0, 0, 0, 255};
      // i steps over pairs of digits and the +1 skips the '#'. For "#ff8000" the pairs at i = 0, 2
      // and 4 give 255, 128 and 0, and the loop stops because 6 + 2 is not below 7. With nine
      // characters it runs once more and fills the alpha slot.
      for (size_t i = 0; i + 2 < s.size(); i += 2) {
        int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return fallback;
        v[i / 2] = hi * 16 + lo;
      }
      return rgb(v[0], v[1], v[2], v[3]);
    }
    // Strings of another length that start with '#', such as "#fff", also end up here, match no
    // name and give the fallback.
    auto n = namedColours().find(s);
    return n == namedColours().end() ? fallback : n->second;
  }
  if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_number()) return fallback;
      // Fractions are cut off, not rounded: 127.9 becomes 127.
      v[i] = static_cast<int>((*it)[i].get<double>());
    }
    return rgb(v[0], v[1], v[2], v[3]);
  }
  return fallback;
}

// A value that is not a string, such as the number 5, is not converted; it gives the fallback just
// as a missing key does.
std::string stringField(const nlohmann::json& row, const char* key, const std::string& fallback) {
  auto it = row.find(key);
  return (it != row.end() && it->is_string()) ? it->get<std::string>() : fallback;
}

// Takes integers and fractions alike, but a number written in quotes counts as the wrong type and
// gives the fallback.
double numberField(const nlohmann::json& row, const char* key, double fallback) {
  auto it = row.find(key);
  return (it != row.end() && it->is_number()) ? it->get<double>() : fallback;
}

// Only JSON true and false count; 0, 1 and "true" give the fallback.
bool boolField(const nlohmann::json& row, const char* key, bool fallback) {
  auto it = row.find(key);
  return (it != row.end() && it->is_boolean()) ? it->get<bool>() : fallback;
}

namespace {

// The grown dark star goes down first so that only its edge stays visible as a rim. The small
// translucent star on top sits up and to the left, as a highlight.
void symStar(Canvas& c, float cx, float cy, float s, Colour col) {
  Shape st = star(cx, cy + s * 0.03f, s * 0.5f, s * 0.21f, 5, 0);
  c.fill(grow(st, s * 0.04f), shade(col, 0.55f));
  c.fill(st, vertical(cy - s * 0.5f, cy + s * 0.4f, shade(col, 1.35f), col));
  c.fill(star(cx - s * 0.04f, cy - s * 0.05f, s * 0.2f, s * 0.08f, 5, 0), withAlpha(pal::white, 0.35f));
}

// Builds the coin from a dark disc, a lighter face, an inner ring and a star, then lays a
// translucent glint over the upper left.
void symCoin(Canvas& c, Fonts& fonts, float cx, float cy, float s, Colour col) {
  float r = s * 0.47f;
  c.fill(circle(cx, cy, r), shade(col, 0.6f));
  // The face is slightly smaller than the disc and raised, so the dark disc shows as thickness at
  // the bottom only. At s = 100 the disc radius is 47 and the face radius about 45.1, raised by 2:
  // nearly 4 pixels show below and none above.
  c.fill(circle(cx, cy - s * 0.02f, r * 0.96f),
         vertical(cy - r, cy + r, shade(col, 1.3f), shade(col, 0.85f)));
  // The floor of 1 keeps the ring from thinning out on small coins; it takes effect when s is
  // below about 22.
  c.fill(outline(circle(cx, cy - s * 0.02f, r * 0.74f), std::max(1.0f, s * 0.045f)), shade(col, 0.7f));
  Shape st = star(cx, cy - s * 0.01f, r * 0.5f, r * 0.22f, 5, 0);
  // A darker copy of the star, moved down by 2% of s, goes under the bright one and makes it look
  // raised.
  c.fill(translate(st, 0, s * 0.02f), shade(col, 0.62f));
  c.fill(st, shade(col, 1.25f));
  c.fill(ellipse(cx - r * 0.35f, cy - r * 0.5f, r * 0.28f, r * 0.14f), withAlpha(pal::white, 0.45f));
}

// Unlike the other symbols, this one is not centred on (cx, cy): that point is where the finger
// points, and the cuff ends about 0.6 s below it before the turn.
void symHand(Canvas& c, float cx, float cy, float s, Colour col, bool pressed) {
  // Fingertip at (cx, cy); the hand hangs below it. s is the image side.
  Colour rim = pal::ink;
  float u = s / 100.0f, ax = cx, ay = cy;
  float press = pressed ? 6 * u : 0;
  // Pressing moves only the upper end of the finger, so it gets shorter by 6% of s while the palm
  // and cuff stay where they are.
  Shape finger = capsule(ax + 2 * u, ay + 6 * u + press, ax + 2 * u, ay + 26 * u, 7.5f * u);
  Shape palm = roundRect(ax - 8 * u, ay + 22 * u, 40 * u, 30 * u, 11 * u);
  Shape f2 = capsule(ax + 14 * u, ay + 22 * u, ax + 14 * u, ay + 30 * u, 6.5f * u);
  Shape f3 = capsule(ax + 25 * u, ay + 25 * u, ax + 25 * u, ay + 32 * u, 6 * u);
  Shape thumb = capsule(ax - 14 * u, ay + 30 * u, ax - 6 * u, ay + 38 * u, 6 * u);
  Shape cuff = roundRect(ax - 6 * u, ay + 48 * u, 36 * u, 12 * u, 4 * u);
  // Uniting the parts before growing them gives one rim round the whole hand; separate rims would
  // draw lines between the fingers and the palm.
  Shape hand = unite(unite(unite(finger, palm), unite(f2, f3)), thumb);
  // Turning about the fingertip keeps the pointed-at spot in place. The cuff and the creases are
  // separate shapes, so they must use the same pivot and the same -12 degrees or they drift off
  // the hand.
  hand = rotate(hand, ax, ay, -12);
  cuff = rotate(cuff, ax, ay, -12);
  if (pressed) {
    // Two rings round the touch point, painted before the hand so that the hand covers part of
    // them.
    c.fill(outline(circle(cx, cy, 14 * u), 3 * u), withAlpha(pal::gold, 0.9f));
    c.fill(outline(circle(cx, cy, 22 * u), 2 * u), withAlpha(pal::gold, 0.5f));
  }
  c.shadow(hand, 3 * u, 4 * u, 5 * u, 0.35f);
  c.fill(grow(hand, 3 * u), rim);
  c.fill(hand, vertical(cy, cy + 60 * u, col, shade(col, 0.86f)));
  c.fill(grow(cuff, 3 * u), rim);
  c.fill(cuff, pal::blue);
  // Knuckle creases.
  c.fill(rotate(capsule(ax + 8 * u, ay + 30 * u, ax + 8 * u, ay + 36 * u, 0.9f * u), ax, ay, -12), rim, 1,
         0.6f);
  c.fill(rotate(capsule(ax + 19.5f * u, ay + 31 * u, ax + 19.5f * u, ay + 37 * u, 0.9f * u), ax, ay, -12),
         rim, 1, 0.6f);
}

// Gives all four arrow symbols from one outline. y grows downwards, so positive degrees turn
// clockwise: 90 points down and 270 points up.
void symArrow(Canvas& c, float cx, float cy, float s, Colour col, float deg) {
  // Points right before rotation.
  float h = s * 0.5f;
  std::vector<Pt> pts = {{cx - h, cy - h * 0.28f},        {cx + h * 0.05f, cy - h * 0.28f},
                         {cx + h * 0.05f, cy - h * 0.7f}, {cx + h, cy},
                         {cx + h * 0.05f, cy + h * 0.7f}, {cx + h * 0.05f, cy + h * 0.28f},
                         {cx - h, cy + h * 0.28f}};
  Shape a = rotate(polygon(pts), cx, cy, deg);
  c.fill(grow(a, s * 0.05f), shade(col, 0.45f));
  // The gradient is set from the unrotated top and bottom, so the light end stays at the top
  // whichever way the arrow points.
  c.fill(a, vertical(cy - h, cy + h, shade(col, 1.2f), col));
}

void symChevronLeft(Canvas& c, float cx, float cy, float s, Colour col) {
  float w = s * 0.09f;
  // Both strokes end at the same point, which gives the tip a round joint. Filling their union
  // once covers the overlap once, so a translucent colour does not build up there.
  c.fill(unite(capsule(cx + s * 0.12f, cy - s * 0.3f, cx - s * 0.16f, cy, w),
               capsule(cx - s * 0.16f, cy, cx + s * 0.12f, cy + s * 0.3f, w)),
         col);
}

void symPlay(Canvas& c, float cx, float cy, float s, Colour col) {
  float h = s * 0.36f;
  // The negative grow pulls the triangle's edges inwards by 4% of s.
  c.fill(grow(polygon({{cx - h * 0.75f, cy - h}, {cx + h, cy}, {cx - h * 0.75f, cy + h}}), -s * 0.04f), col);
}

void symClose(Canvas& c, float cx, float cy, float s, Colour col) {
  float d = s * 0.28f, w = s * 0.085f;
  c.fill(unite(capsule(cx - d, cy - d, cx + d, cy + d, w), capsule(cx - d, cy + d, cx + d, cy - d, w)), col);
}

void symCheck(Canvas& c, float cx, float cy, float s, Colour col) {
  float w = s * 0.09f;
  c.fill(unite(capsule(cx - s * 0.3f, cy, cx - s * 0.08f, cy + s * 0.24f, w),
               capsule(cx - s * 0.08f, cy + s * 0.24f, cx + s * 0.32f, cy - s * 0.26f, w)),
         col);
}

void symShare(Canvas& c, float cx, float cy, float s, Colour col) {
  float r = s * 0.12f, w = s * 0.045f;
  Pt a{cx - s * 0.26f, cy}, b{cx + s * 0.22f, cy - s * 0.26f}, d{cx + s * 0.22f, cy + s * 0.26f};
  c.fill(unite(capsule(a.x, a.y, b.x, b.y, w), capsule(a.x, a.y, d.x, d.y, w)), col);
  c.fill(unite(unite(circle(a.x, a.y, r), circle(b.x, b.y, r)), circle(d.x, d.y, r)), col);
}

void symSkip(Canvas& c, float cx, float cy, float s, Colour col) {
  float h = s * 0.26f;
  // The first triangle's tip reaches 0.02 s past the second one's base, and the bar begins exactly
  // at the second tip, so the union reads as one joined mark.
  Shape t1 = polygon({{cx - s * 0.36f, cy - h}, {cx - s * 0.04f, cy}, {cx - s * 0.36f, cy + h}});
  Shape t2 = polygon({{cx - s * 0.06f, cy - h}, {cx + s * 0.26f, cy}, {cx - s * 0.06f, cy + h}});
  Shape bar = roundRect(cx + s * 0.26f, cy - h, s * 0.09f, 2 * h, s * 0.02f);
  c.fill(unite(unite(t1, t2), bar), col);
}

void symClear(Canvas& c, float cx, float cy, float s, Colour col) {
  // A backspace key: a tag pointing left with a cross cut out of it.
  float h = s * 0.27f;
  Shape tag = grow(polygon({{cx - s * 0.38f, cy},
                            {cx - s * 0.16f, cy - h},
                            {cx + s * 0.36f, cy - h},
                            {cx + s * 0.36f, cy + h},
                            {cx - s * 0.16f, cy + h}}),
                   -s * 0.02f);
  // The cross is centred on the tag's rectangular part and not on the whole tag: that part runs
  // from -0.16 s to 0.36 s, with its middle at 0.10 s, close to the 0.09 s used here.
  float d = s * 0.1f, w = s * 0.045f, ox = cx + s * 0.09f;
  Shape x = unite(capsule(ox - d, cy - d, ox + d, cy + d, w), capsule(ox - d, cy + d, ox + d, cy - d, w));
  // The cross is cut out, not painted, so whatever lies behind the symbol shows through it and no
  // second colour is needed.
  c.fill(subtract(tag, x), col);
}

void symScramble(Canvas& c, float cx, float cy, float s, Colour col) {
  // Two arrows that cross: the letters change places.
  float w = s * 0.055f, x0 = cx - s * 0.34f, x1 = cx + s * 0.2f, d = s * 0.2f;
  // Each shaft is a short level piece followed by a diagonal to the other row: this one starts low
  // and ends high, and b does the opposite. The heads lie level at the ends, with their bases
  // slightly inside the shafts so that no gap opens.
  Shape a =
      unite(capsule(x0, cy + d, cx - s * 0.12f, cy + d, w), capsule(cx - s * 0.12f, cy + d, x1, cy - d, w));
  Shape b =
      unite(capsule(x0, cy - d, cx - s * 0.12f, cy - d, w), capsule(cx - s * 0.12f, cy - d, x1, cy + d, w));
  Shape h1 = polygon(
      {{x1 - s * 0.02f, cy - d - s * 0.13f}, {cx + s * 0.38f, cy - d}, {x1 - s * 0.02f, cy - d + s * 0.13f}});
  Shape h2 = polygon(
      {{x1 - s * 0.02f, cy + d - s * 0.13f}, {cx + s * 0.38f, cy + d}, {x1 - s * 0.02f, cy + d + s * 0.13f}});
  c.fill(unite(unite(a, b), unite(h1, h2)), col);
}

void symBulb(Canvas& c, float cx, float cy, float s, Colour col) {
  // The neck begins at 0.02 s, well inside the round part, which reaches down to 0.15 s, so the
  // two merge without a seam.
  Shape glass = unite(circle(cx, cy - s * 0.1f, s * 0.25f), polygon({{cx - s * 0.16f, cy + s * 0.02f},
                                                                     {cx + s * 0.16f, cy + s * 0.02f},
                                                                     {cx + s * 0.1f, cy + s * 0.2f},
                                                                     {cx - s * 0.1f, cy + s * 0.2f}}));
  c.fill(glass, col);
  c.fill(roundRect(cx - s * 0.11f, cy + s * 0.22f, s * 0.22f, s * 0.07f, s * 0.03f), col);
  c.fill(roundRect(cx - s * 0.08f, cy + s * 0.31f, s * 0.16f, s * 0.06f, s * 0.03f), col);
  c.fill(circle(cx - s * 0.08f, cy - s * 0.17f, s * 0.06f), withAlpha(pal::white, 0.5f));
}

void symVideo(Canvas& c, float cx, float cy, float s, Colour col) {
  c.fill(roundRect(cx - s * 0.38f, cy - s * 0.22f, s * 0.5f, s * 0.44f, s * 0.08f), col);
  c.fill(polygon({{cx + s * 0.14f, cy - s * 0.04f},
                  {cx + s * 0.38f, cy - s * 0.2f},
                  {cx + s * 0.38f, cy + s * 0.2f},
                  {cx + s * 0.14f, cy + s * 0.04f}}),
         col);
}

void symZoomOut(Canvas& c, float cx, float cy, float s, Colour col) {
  float r = s * 0.22f, ox = cx - s * 0.06f, oy = cy - s * 0.06f;
  c.fill(outline(circle(ox, oy, r), s * 0.08f), col);
  // 0.8 r along both axes is about 1.13 r on the diagonal, so the centre line of the handle begins
  // just outside the ring's radius and the lens stays clear.
  c.fill(capsule(ox + r * 0.8f, oy + r * 0.8f, cx + s * 0.34f, cy + s * 0.34f, s * 0.07f), col);
  c.fill(capsule(ox - r * 0.5f, oy, ox + r * 0.5f, oy, s * 0.035f), col);
}

void symGear(Canvas& c, float cx, float cy, float s, Colour col) {
  // Eight teeth stand 45 degrees apart. Each begins at 0.2 s from the centre, inside the 0.27 s
  // disc, so it overlaps the disc and leaves no gap at its root.
  Shape g = circle(cx, cy, s * 0.27f);
  for (int i = 0; i < 8; ++i)
    g = unite(g, rotate(roundRect(cx - s * 0.07f, cy - s * 0.4f, s * 0.14f, s * 0.2f, s * 0.03f), cx, cy,
                        i * 45.0f));
  c.fill(subtract(g, circle(cx, cy, s * 0.11f)), col);
}

void symMail(Canvas& c, float cx, float cy, float s, Colour col) {
  float w = s * 0.38f, h = s * 0.26f;
  Shape env = roundRect(cx - w, cy - h, 2 * w, 2 * h, s * 0.05f);
  Shape flap = unite(capsule(cx - w + s * 0.06f, cy - h + s * 0.07f, cx, cy + s * 0.04f, s * 0.035f),
                     capsule(cx, cy + s * 0.04f, cx + w - s * 0.06f, cy - h + s * 0.07f, s * 0.035f));
  // The flap lines are cut through the envelope, so the symbol works in a single colour on any
  // background.
  c.fill(subtract(env, flap), col);
}

void symSpeaker(Canvas& c, float cx, float cy, float s, Colour col) {
  c.fill(polygon({{cx - s * 0.34f, cy - s * 0.1f},
                  {cx - s * 0.18f, cy - s * 0.1f},
                  {cx + s * 0.02f, cy - s * 0.3f},
                  {cx + s * 0.02f, cy + s * 0.3f},
                  {cx - s * 0.18f, cy + s * 0.1f},
                  {cx - s * 0.34f, cy + s * 0.1f}}),
         col);
  for (int i = 1; i <= 2; ++i) {
    // Whole rings of radius 0.22 s and 0.34 s are clipped by a box that begins at cx + 0.1 s,
    // which leaves only the arcs in front of the cone.
    Shape arc = intersect(outline(circle(cx + s * 0.02f, cy, s * (0.1f + 0.12f * i)), s * 0.05f),
                          roundRect(cx + s * 0.1f, cy - s * 0.5f, s * 0.5f, s, 0));
    c.fill(arc, col);
  }
}

void symPause(Canvas& c, float cx, float cy, float s, Colour col) {
  c.fill(roundRect(cx - s * 0.22f, cy - s * 0.3f, s * 0.15f, s * 0.6f, s * 0.04f), col);
  c.fill(roundRect(cx + s * 0.07f, cy - s * 0.3f, s * 0.15f, s * 0.6f, s * 0.04f), col);
}

// The mirrored counterpart of symSkip without the bar; here too the triangles overlap by 0.02 s so
// that they join.
void symRewind(Canvas& c, float cx, float cy, float s, Colour col) {
  float h = s * 0.26f;
  c.fill(unite(polygon({{cx + s * 0.34f, cy - h}, {cx + s * 0.02f, cy}, {cx + s * 0.34f, cy + h}}),
               polygon({{cx + s * 0.04f, cy - h}, {cx - s * 0.28f, cy}, {cx + s * 0.04f, cy + h}})),
         col);
}

void symOwl(Canvas& c, float cx, float cy, float s, Colour col) {
  // A silhouette with the eyes and beak cut out, so it reads as an owl in one colour on any face.
  Shape head = unite(ellipse(cx, cy + s * 0.05f, s * 0.4f, s * 0.34f),
                     unite(polygon({{cx - s * 0.4f, cy - s * 0.04f},
                                    {cx - s * 0.34f, cy - s * 0.42f},
                                    {cx - s * 0.08f, cy - s * 0.24f}}),
                           polygon({{cx + s * 0.4f, cy - s * 0.04f},
                                    {cx + s * 0.34f, cy - s * 0.42f},
                                    {cx + s * 0.08f, cy - s * 0.24f}})));
  Shape eyes = unite(circle(cx - s * 0.16f, cy + s * 0.01f, s * 0.135f),
                     circle(cx + s * 0.16f, cy + s * 0.01f, s * 0.135f));
  Shape beak =
      polygon({{cx - s * 0.06f, cy + s * 0.13f}, {cx + s * 0.06f, cy + s * 0.13f}, {cx, cy + s * 0.27f}});
  c.fill(subtract(subtract(head, eyes), beak), col);
  // The pupils go back into the holes in the same colour. They are less than half the width of the
  // holes, so a clear ring remains round each one.
  for (float side : {-1.0f, 1.0f}) c.fill(circle(cx + side * s * 0.15f, cy + s * 0.02f, s * 0.065f), col);
}

// Must list the same names as the chain in drawSymbol. A name added only here passes knownSymbol
// and then fails to draw; one added only there can be drawn but is reported as unknown.
const std::set<std::string>& symbolNames() {
  static const std::set<std::string> s = {
      "star",       "coin",        "hand",     "hand_pressed", "hand_open", "hand_point",
      "arrow_left", "arrow_right", "arrow_up", "arrow_down",   "back",      "play",
      "pause",      "rewind",      "close",    "check",        "share",     "skip",
      "clear",      "scramble",    "helpers",  "video",        "zoomout",   "gear",
      "mail",       "speaker",     "owl",      "question",     "hyphen",    "info"};
  return s;
}

}  // namespace

bool knownSymbol(const std::string& name) {
  return symbolNames().count(name) > 0;
}

// Sends the name to its drawing routine, with s as the size the routine scales by. The result is
// false only when the name matches no branch, and then the canvas has not been touched.
bool drawSymbol(Canvas& c, Fonts& fonts, const std::string& name, float cx, float cy, float s, Colour col) {
  if (name == "star")
    symStar(c, cx, cy, s, col);
  else if (name == "coin")
    symCoin(c, fonts, cx, cy, s, col);
  else if (name == "hand")
    symHand(c, cx, cy, s, col, false);
  else if (name == "hand_pressed")
    symHand(c, cx, cy, s, col, true);
  else if (name == "hand_open" || name == "hand_point") {
    // Spare frames of the cursor: the same hand, slightly turned.
    Canvas tmp(c.width(), c.height());
    // Both names draw the hand with identical arguments on a scratch canvas, so the frames differ
    // only in the numbers given to draw. Those numbers are fixed and do not scale with s.
    symHand(tmp, cx, cy, s, col, false);
    c.draw(tmp, name == "hand_open" ? 1 : -1, name == "hand_open" ? 2 : 1);
  } else if (name == "arrow_right")
    symArrow(c, cx, cy, s, col, 0);
  else if (name == "arrow_down")
    symArrow(c, cx, cy, s, col, 90);
  else if (name == "arrow_left")
    symArrow(c, cx, cy, s, col, 180);
  else if (name == "arrow_up")
    symArrow(c, cx, cy, s, col, 270);
  else if (name == "back")
    symChevronLeft(c, cx, cy, s, col);
  else if (name == "play")
    symPlay(c, cx, cy, s, col);
  else if (name == "pause")
    symPause(c, cx, cy, s, col);
  else if (name == "rewind")
    symRewind(c, cx, cy, s, col);
  else if (name == "close")
    symClose(c, cx, cy, s, col);
  else if (name == "check")
    symCheck(c, cx, cy, s, col);
  else if (name == "share")
    symShare(c, cx, cy, s, col);
  else if (name == "skip")
    symSkip(c, cx, cy, s, col);
  else if (name == "clear")
    symClear(c, cx, cy, s, col);
  else if (name == "scramble")
    symScramble(c, cx, cy, s, col);
  else if (name == "helpers")
    symBulb(c, cx, cy, s, col);
  else if (name == "video")
    symVideo(c, cx, cy, s, col);
  else if (name == "zoomout")
    symZoomOut(c, cx, cy, s, col);
  else if (name == "gear")
    symGear(c, cx, cy, s, col);
  else if (name == "mail")
    symMail(c, cx, cy, s, col);
  else if (name == "speaker")
    symSpeaker(c, cx, cy, s, col);
  else if (name == "owl")
    symOwl(c, cx, cy, s, col);
  else if (name == "hyphen")
    c.fill(roundRect(cx - s * 0.22f, cy - s * 0.06f, s * 0.44f, s * 0.12f, s * 0.06f), col);
  else if (name == "question" || name == "info") {
    TextStyle st;
    st.font = name == "question" ? "DejaVuSans-Bold.ttf" : "DejaVuSerif-Bold.ttf";
    // The size is cut to a whole number: s = 64 gives 46.08 and so 46.
    st.size = static_cast<int>(s * 0.72f);
    st.colour = col;
    drawText(c, fonts, name == "question" ? "?" : "i", cx, cy, st);
  } else
    return false;
  return true;
}

// ---- The host figure -------------------------------------------------------------------------------

namespace {

// Colours of the host figure. drawEmblem writes its owl colours as literals, some of them equal to
// these, so a change here does not reach the emblem.
const Colour kFeather = rgb(146, 98, 62);
const Colour kFeatherDark = rgb(104, 64, 38);
const Colour kFace = rgb(238, 214, 176);
const Colour kBelly = rgb(247, 233, 206);
const Colour kBeak = rgb(246, 150, 40);
const Colour kIris = rgb(250, 190, 60);
const Colour kOutline = rgb(58, 30, 20);

// Figure space: 200 wide, 240 high, feet at y 232.
struct Xf {
  float ox, oy, k;
  float x(float v) const { return ox + v * k; }
  float y(float v) const { return oy + v * k; }
  float l(float v) const { return v * k; }
  Shape ell(float cx, float cy, float rx, float ry) const { return ellipse(x(cx), y(cy), l(rx), l(ry)); }
  Shape cir(float cx, float cy, float r) const { return circle(x(cx), y(cy), l(r)); }
  Shape cap(float ax, float ay, float bx, float by, float r) const {
    return capsule(x(ax), y(ay), x(bx), y(by), l(r));
  }
  Shape poly(std::initializer_list<Pt> pts) const {
    std::vector<Pt> v;
    for (Pt p : pts) v.push_back({x(p.x), y(p.y)});
    return polygon(v);
  }
  Shape rr(float rx, float ry, float w, float h, float r) const {
    return roundRect(x(rx), y(ry), l(w), l(h), l(r));
  }
};

// Each wing gets its own outline, so wings that cross, as in "arms_crossed", stay distinct and the
// later one lies on top.
void wing(Canvas& c, const Xf& f, const Shape& s) {
  c.fill(grow(s, f.l(2.5f)), kOutline);
  c.fill(s, kFeatherDark);
}

}  // namespace

// Gates drawFigure. A pose added to this set also needs a branch there; without one the figure is
// drawn with no wings and still returns true.
bool knownPose(const std::string& pose) {
  static const std::set<std::string> p = {"hands_pockets", "arms_crossed", "okay",  "thumbs_up",
                                          "wave",          "point",        "think", "cheer"};
  return p.count(pose) > 0;
}

// Fits the host into the box without distortion. The pose is checked before the first fill, so a
// false result leaves the canvas as it was.
bool drawFigure(Canvas& c, float bx, float by, float bw, float bh, const std::string& pose, Colour shirt) {
  if (!knownPose(pose)) return false;
  // The tighter side sets the scale. A 300 x 240 box gives min(1.5, 1) = 1.
  float k = std::min(bw / 200.0f, bh / 240.0f);
  // Centred across the box but standing on its lower edge. In the 300 x 240 case ox moves right by
  // 50; in a 200 x 480 box k is 1 and the figure moves down by 240, leaving the spare height above
  // it.
  Xf f{bx + (bw - 200 * k) / 2, by + bh - 240 * k, k};

  // Ground shadow and feet.
  c.fill(f.ell(100, 232, 62, 6), withAlpha(pal::black, 0.35f), f.l(6));
  for (float fx : {78.0f, 122.0f}) {
    Shape foot = f.ell(fx, 226, 15, 7);
    c.fill(grow(foot, f.l(2)), kOutline);
    c.fill(foot, kBeak);
  }

  // Body and head as one round shape, with ear tufts.
  Shape body = unite(f.ell(100, 150, 70, 78), f.ell(100, 80, 66, 58));
  Shape tufts = unite(f.poly({{40, 60}, {50, 14}, {80, 38}}), f.poly({{160, 60}, {150, 14}, {120, 38}}));
  Shape whole = unite(body, tufts);
  c.fill(grow(whole, f.l(3)), kOutline);
  c.fill(whole, vertical(f.y(20), f.y(228), shade(kFeather, 1.12f), kFeather));

  // Shirt over the lower body, with a V neck.
  Shape shirtShape = intersect(grow(f.ell(100, 150, 70, 78), -f.l(1)), f.rr(0, 118, 200, 130, 0));
  shirtShape = subtract(shirtShape, f.poly({{78, 112}, {122, 112}, {100, 146}}));
  c.fill(shirtShape, vertical(f.y(118), f.y(228), shade(shirt, 1.08f), shade(shirt, 0.88f)));
  // Pale shirts get a fixed grey for collar and pocket edges; darker ones get a deeper shade of
  // their own colour.
  Colour shirtLine = luminance(shirt) > 0.7f ? rgb(170, 170, 180) : shade(shirt, 0.7f);
  // The clip starts at y 116, below the triangle's top edge at y 112, so only the two slanting
  // collar lines remain.
  c.fill(intersect(outline(f.poly({{78, 112}, {122, 112}, {100, 146}}), f.l(3)), f.rr(0, 116, 200, 40, 0)),
         shirtLine);
  // Belly feathers showing in the V.
  c.fill(intersect(f.poly({{80, 114}, {120, 114}, {100, 144}}), f.ell(100, 130, 30, 30)), kBelly);

  // Face disc, glasses, eyes and beak.
  c.fill(unite(f.cir(74, 80, 33), f.cir(126, 80, 33)), kFace);
  for (float ex : {74.0f, 126.0f}) {
    c.fill(f.cir(ex, 80, 23), pal::white);
    // Both irises and pupils move by the same +2, +2 instead of being mirrored, so the eyes look
    // in one direction.
    c.fill(f.cir(ex + 2, 82, 14), kIris);
    c.fill(f.cir(ex + 2, 82, 8), pal::ink);
    c.fill(f.cir(ex - 2, 77, 3.6f), pal::white);
    // The glasses go on after the eyes and cover the rim of the white. With radius 26 around x 74
    // and 126, both rings meet at x 100, where the bridge crosses them.
    c.fill(outline(f.cir(ex, 80, 26), f.l(4.5f)), rgb(40, 40, 52));
  }
  c.fill(f.cap(97, 78, 103, 78, 2.4f), rgb(40, 40, 52));
  Shape beak = f.poly({{90, 100}, {110, 100}, {100, 120}});
  c.fill(grow(beak, f.l(2)), kOutline);
  c.fill(beak, kBeak);
  // Cheeks and a friendly brow.
  c.fill(f.ell(52, 106, 9, 5), withAlpha(pal::pink, 0.35f), f.l(3));
  c.fill(f.ell(148, 106, 9, 5), withAlpha(pal::pink, 0.35f), f.l(3));

  // Wings, by pose.
  if (pose == "hands_pockets") {
    wing(c, f, rotate(f.ell(36, 160, 13, 40), f.x(36), f.y(160), 12));
    wing(c, f, rotate(f.ell(164, 160, 13, 40), f.x(164), f.y(160), -12));
    // Pockets over the wing tips, so the wings disappear into them.
    for (float px : {38.0f, 134.0f}) {
      Shape pocket = f.rr(px, 178, 28, 24, 5);
      c.fill(grow(pocket, f.l(2)), shirtLine);
      c.fill(pocket, shade(shirt, 0.95f));
    }
  } else if (pose == "arms_crossed") {
    wing(c, f, f.cap(44, 150, 140, 172, 13));
    wing(c, f, f.cap(156, 150, 62, 176, 13));
  } else if (pose == "okay" || pose == "thumbs_up" || pose == "wave" || pose == "cheer") {
    wing(c, f, rotate(f.ell(36, 160, 13, 40), f.x(36), f.y(160), 12));
    // The condition groups as (wave or cheer) ? 70 : 96, so those two poses lift the wing tip
    // higher. The hand details below are placed relative to tx and ty and follow it.
    float tx = 184, ty = pose == "wave" || pose == "cheer" ? 70 : 96;
    wing(c, f, f.cap(160, 140, tx, ty, 13));
    if (pose == "okay") {
      // The ring and finger are each drawn twice, wide and dark and then narrower in the feather
      // colour, so the difference in width is left as an outline.
      c.fill(outline(f.cir(tx + 4, ty - 16, 9), f.l(5.5f)), kOutline);
      c.fill(outline(f.cir(tx + 4, ty - 16, 9), f.l(3)), kFeatherDark);
      c.fill(f.cap(tx + 8, ty - 26, tx + 14, ty - 44, 4.5f), kOutline);
      c.fill(f.cap(tx + 8, ty - 26, tx + 14, ty - 44, 2.5f), kFeatherDark);
    } else if (pose == "thumbs_up") {
      wing(c, f, f.cap(tx, ty - 6, tx - 2, ty - 34, 6));
    } else {
      // Three gold strokes fan out round the wing tip at -40, -5 and 30 degrees. rotate works in
      // canvas pixels, which is why its pivot goes through f.x and f.y.
      for (int i = 0; i < 3; ++i)
        c.fill(rotate(f.cap(tx + 16, ty - 8, tx + 26, ty - 8, 1.8f), f.x(tx), f.y(ty), -40.0f + i * 35.0f),
               pal::gold);
    }
    if (pose == "cheer") wing(c, f, f.cap(40, 140, 14, 70, 13));
  } else if (pose == "point") {
    wing(c, f, rotate(f.ell(164, 160, 13, 40), f.x(164), f.y(160), -12));
    wing(c, f, f.cap(40, 140, 4, 118, 12));
  } else if (pose == "think") {
    wing(c, f, rotate(f.ell(164, 160, 13, 40), f.x(164), f.y(160), -12));
    // The wing ends at y 124, just under the beak's tip at y 120, and is painted after the beak,
    // so it rests against the chin.
    wing(c, f, f.cap(44, 150, 84, 124, 12));
  }
  return true;
}

// ---- The emblem ------------------------------------------------------------------------------------

void drawEmblem(Canvas& c, Fonts& fonts, float cx, float cy, float scale, int step) {
  auto L = [&](float v) { return v * scale; };
  // At scale 1 the ring's halo reaches 274 above cy (70 + 190 + 14), and the pill ends at 329
  // below it with its shadow lower still, so the emblem needs more room below cy than above.
  float ey = cy - L(70);  // the ring's centre; the word mark sits below it
  float R = L(190);
  if (step >= 1) {
    // Step 1 shows the ring at 86% of its size with a fainter halo; from step 2 on it has full
    // size.
    float r = step == 1 ? R * 0.86f : R;
    c.fill(grow(circle(cx, ey, r), L(14)), withAlpha(pal::goldDeep, step == 1 ? 0.7f : 1.0f), L(3));
    c.fill(outline(circle(cx, ey, r), L(16)),
           vertical(ey - r, ey + r, shade(pal::gold, 1.25f), pal::goldDeep));
  }
  if (step >= 2) {
    // The gradient's centre lies 40 units above the disc's centre, so the light seems to come from
    // above.
    c.fill(circle(cx, ey, R - L(8)), radial(cx, ey - L(40), R, rgb(120, 18, 24), rgb(54, 2, 6)));
    c.fill(outline(circle(cx, ey, R - L(26)), L(3)), withAlpha(pal::gold, 0.35f));
  }
  if (step >= 4) {
    // Head with tufts, behind the eyes.
    Shape head = unite(
        ellipse(cx, ey + L(20), L(128), L(110)),
        unite(polygon({{cx - L(120), ey - L(20)}, {cx - L(104), ey - L(126)}, {cx - L(40), ey - L(70)}}),
              polygon({{cx + L(120), ey - L(20)}, {cx + L(104), ey - L(126)}, {cx + L(40), ey - L(70)}})));
    c.fill(grow(head, L(6)), rgb(40, 16, 10));
    c.fill(head, vertical(ey - L(120), ey + L(130), rgb(176, 120, 74), rgb(120, 76, 44)));
    c.fill(unite(circle(cx - L(50), ey + L(4), L(66)), circle(cx + L(50), ey + L(4), L(66))),
           rgb(238, 214, 176));
  }
  if (step >= 3) {
    for (float side : {-1.0f, 1.0f}) {
      float ex = cx + side * L(50);
      c.fill(circle(ex, ey + L(4), L(46)), pal::white);
      c.fill(circle(ex + L(4), ey + L(8), L(28)), rgb(250, 190, 60));
      c.fill(circle(ex + L(4), ey + L(8), L(16)), pal::ink);
      c.fill(circle(ex - L(6), ey - L(4), L(7)), pal::white);
      c.fill(outline(circle(ex, ey + L(4), L(50)), L(7)), rgb(40, 16, 10));
    }
  }
  if (step >= 4) {
    Shape beak = polygon({{cx - L(18), ey + L(50)}, {cx + L(18), ey + L(50)}, {cx, ey + L(88)}});
    c.fill(grow(beak, L(4)), rgb(40, 16, 10));
    c.fill(beak, pal::orange);
  }
  if (step >= 5) {
    TextStyle st;
    st.font = "DejaVuSansCondensed-Bold.ttf";
    st.size = static_cast<int>(L(120));
    st.colour = pal::gold;
    st.outline = L(7);
    st.outlineColour = rgb(60, 8, 10);
    st.shadow = L(6);
    drawText(c, fonts, "QUILLOP", cx, cy + L(215), st);
  }
  if (step >= 6) {
    float pw = L(170), ph = L(58), py = cy + L(300);
    // A corner radius of half the height makes the ends full half circles.
    Shape pill = roundRect(cx - pw / 2, py - ph / 2, pw, ph, ph / 2);
    c.shadow(pill, 0, L(4), L(8), 0.5f);
    c.fill(pill, vertical(py - ph / 2, py + ph / 2, pal::cream, rgb(240, 214, 180)));
    TextStyle st;
    st.font = "DejaVuSansCondensed-Bold.ttf";
    st.size = static_cast<int>(L(42));
    st.colour = pal::maroon;
    drawText(c, fonts, "PLUS", cx, py, st);
    // Only the first entry names std::tuple; the list's type is deduced from it and the other
    // braces convert to that type, so the first entry must stay spelled out. Positions are
    // measured from the ring's centre, not from cy.
    for (auto [sx, sy, sr] :
         {std::tuple{-250.0f, -200.0f, 26.0f}, {236.0f, -150.0f, 20.0f}, {210.0f, 120.0f, 16.0f}}) {
      c.fill(star(cx + L(sx), ey + L(sy), L(sr), L(sr * 0.3f), 4, 0), withAlpha(pal::cream, 0.95f));
    }
  }
}

}  // namespace qpgen
