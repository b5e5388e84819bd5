/*
 * Turns asset rows into finished pictures. expand() lists the output files a row needs, and
 * render() makes a blank canvas for one such job and hands it to the painter for the row's kind.
 * The painters take their options from the row's JSON fields, many with defaults scaled to the
 * image size, and paint from back to front, since later layers cover earlier ones. A painter that
 * cannot go on sets err and returns false. Buttons, letter tiles, checkboxes and labelled switches
 * share lookFor() for the colours of a state and drawRaisedFace() for the body, whose returned box
 * places the content.
 */
#include "kinds.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "clue.h"
#include "draw.h"

namespace qpgen {

Colour stageColour() {
  return pal::stage;
}

namespace {

// The set only answers knownKind(); render() picks the painter by its own chain of comparisons. A
// new kind therefore has to be added in both places, or it is either refused as unknown or
// accepted and then fails in render().
const std::set<std::string>& kinds() {
  static const std::set<std::string> k = {"button3", "tile", "toggle",     "bar",    "panel",
                                          "badge",   "icon", "background", "figure", "logo",
                                          "glow",    "mask", "clue",       "promo",  "spinner"};
  return k;
}

// The dot counts only after the last slash, so "ui/v1.2/play" has no extension although its folder
// holds a dot. The comparison is case-sensitive: "a.PNG" counts as a stem. expand() uses the
// answer to choose between one file and a set of looks.
bool hasImageExtension(const std::string& p) {
  auto dot = p.rfind('.');
  auto slash = p.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = p.substr(dot);
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// ---- Three-look buttons and tiles ----------------------------------------------------------------

struct Look {
  Colour face, lip, rim, label, icon;
  float drop = 0;  // how far the face sinks into its lip
  // Strength of the light sheen on the upper half of the face; it scales the alpha of the white
  // gradient in drawRaisedFace().
  float gloss = 1;
  // Not applied by drawRaisedFace(). The caller fades the finished picture with it, content
  // included.
  float opacity = 1;
};

// Works out the colours of one state from the row. The up colours come first, the icon falling
// back to the label colour, and the other two states derive from them unless the row has a field
// such as "down_colour". A state other than "down" or "inactive" gets the up look.
Look lookFor(const nlohmann::json& f, const std::string& state, Colour defFace, Colour defLabel) {
  Colour face = colourField(f, "colour", defFace);
  Colour label = colourField(f, "label_colour", defLabel);
  Colour icon = colourField(f, "icon_colour", label);
  Look l;
  if (state == "down") {
    l.face = colourField(f, "down_colour", shade(face, 0.8f));
    l.label = colourField(f, "down_label_colour", label);
    l.icon = colourField(f, "down_icon_colour", icon);
    // The face sinks by 65% of the lip, so a strip of lip stays visible and the button still looks
    // solid while pressed.
    l.drop = 0.65f;
    l.gloss = 0.45f;
  } else if (state == "inactive") {
    l.face = colourField(f, "inactive_colour", mix(desaturate(face, 0.8f), rgb(200, 194, 196), 0.45f));
    l.label = colourField(f, "inactive_label_colour", mix(desaturate(label, 1), rgb(150, 140, 144), 0.5f));
    l.icon = colourField(f, "inactive_icon_colour", mix(desaturate(icon, 1), rgb(150, 140, 144), 0.5f));
    l.gloss = 0.2f;
    l.opacity = 0.92f;
  } else {
    l.face = face;
    l.label = label;
    l.icon = icon;
  }
  // Lip and rim come from the face colour of this state, not from the row's base colour, so a
  // pressed or greyed face brings a matching edge with it. A "rim" field applies to all three
  // states alike.
  l.lip = shade(l.face, 0.6f);
  l.rim = colourField(f, "rim", shade(l.face, 0.45f));
  return l;
}

// A circle is inscribed: in a box that is not square it takes half the shorter side and sits in
// the middle. A shape name other than "circle" or "pill" gives a rounded rectangle, and only that
// one uses `radius`.
Shape faceShape(const std::string& shape, float x, float y, float w, float h, float radius) {
  if (shape == "circle") {
    float r = std::min(w, h) / 2;
    return circle(x + w / 2, y + h / 2, r);
  }
  if (shape == "pill") return roundRect(x, y, w, h, std::min(w, h) / 2);
  return roundRect(x, y, w, h, radius);
}

// The common raised face: soft shadow, darker lip below, gradient face, glossy top, thin rim.
// Returns the face's box in its look (after sinking) for the content.
Box drawRaisedFace(Canvas& c, const nlohmann::json& f, const Look& l, const std::string& shape,
                   float defRadius) {
  // The lip's place is fixed and only the face moves, so the looks of one button line up when
  // swapped. For a 200 x 100 image m is 4, lipH 7 and fh 85: the lip shape covers y 11 to 96 and
  // the face 4 to 89. Pressed, drop is round(7 * 0.65) = 5, the face covers 9 to 94 and 2 pixels
  // of lip remain.
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  float m = std::max(1.5f, std::min(W, H) * 0.04f);
  float lipH = std::max(2.0f, std::round(H * 0.07f));
  float fw = W - 2 * m, fh = H - 2 * m - lipH;
  float radius = static_cast<float>(numberField(f, "radius", defRadius));
  float drop = std::round(lipH * l.drop);
  Shape base = faceShape(shape, m, m + lipH, fw, fh, radius);
  Shape face = faceShape(shape, m, m + drop, fw, fh, radius);
  // A sunken face casts no shadow, which adds to the pressed look. The inactive look has no drop
  // and keeps its shadow.
  if (l.drop == 0) c.shadow(base, 0, m * 0.4f, m * 1.6f, 0.45f);
  // The order matters: each shape covers the middle of the one before. The second rim is painted
  // over the lip, which leaves a thin line between face and lip.
  c.fill(grow(base, 1.2f), l.rim);
  c.fill(base, l.lip);
  c.fill(grow(face, 1.2f), l.rim);
  c.fill(face, vertical(m + drop, m + drop + fh, shade(l.face, 1.16f), shade(l.face, 0.92f)));
  if (l.gloss > 0) {
    // The sheen is a slightly shrunken face cut off a little above its middle. The cutting
    // rectangle can start at y 0, above the face, because the face's own outline limits it there.
    Shape gloss =
        intersect(grow(face, -std::max(1.5f, fh * 0.06f)), roundRect(0, 0, W, m + drop + fh * 0.48f, 0));
    c.fill(gloss, vertical(m + drop, m + drop + fh * 0.5f, withAlpha(pal::white, 0.32f * l.gloss),
                           withAlpha(pal::white, 0.06f * l.gloss)));
  } else {
    // A pressed face: a little inner shadow along its top.
    c.fill(intersect(face, roundRect(0, 0, W, m + drop + fh * 0.18f, 0)), withAlpha(pal::black, 0.12f));
  }
  // The box includes the drop, so labels and icons placed from it move down together with a
  // pressed face.
  return {m, m + drop, m + fw, m + drop + fh};
}

std::string labelFont(const nlohmann::json& f) {
  return stringField(f, "label_font", "DejaVuSansCondensed-Bold.ttf");
}

// Lays out an icon, a label or both. An icon alone is centred; with a label it moves to the left
// end and the label is centred in what remains. On a face 200 wide and 100 high the icon is 56
// across and centred at x 52, so the text area runs from 80 to 200, the label is centred at 140
// and may be 120 - 30 = 90 wide.
void drawContent(Canvas& c, Fonts& fonts, const nlohmann::json& f, const Look& l, Box face) {
  float fw = face.x1 - face.x0, fh = face.y1 - face.y0, cy = (face.y0 + face.y1) / 2;
  std::string label = stringField(f, "label");
  std::string icon = stringField(f, "icon");
  float iconScale = static_cast<float>(numberField(f, "icon_size", label.empty() ? 0.62 : 0.56));
  float iconSide = std::min(fw, fh) * iconScale;
  float textLeft = face.x0, textRight = face.x1;
  if (!icon.empty()) {
    float ix = label.empty() ? (face.x0 + face.x1) / 2 : face.x0 + fh * 0.52f;
    // The symbol's shadow goes on a canvas of its own, so it can be laid down as one layer at
    // reduced strength, 1.5 pixels below the symbol painted next.
    Canvas sh(c.width(), c.height());
    drawSymbol(sh, fonts, icon, ix, cy + 1.5f, iconSide, withAlpha(pal::black, 0.35f));
    c.draw(sh, 0, 0, 0.8f);
    drawSymbol(c, fonts, icon, ix, cy, iconSide, l.icon);
    textLeft = ix + iconSide * 0.5f;
  }
  if (!label.empty()) {
    TextStyle st;
    st.font = labelFont(f);
    st.size = static_cast<int>(numberField(f, "label_size", fh * 0.46f));
    st.colour = l.label;
    // Keeps a gap at the sides that grows with the face height but is at least 6 pixels in total,
    // so a long label does not touch the edge or the icon.
    st.maxWidth = (textRight - textLeft) - std::max(6.0f, fh * 0.3f);
    // Only light labels get a shadow. Behind dark text a dark shadow would blur the letters
    // instead of lifting them off the face.
    st.shadow = luminance(l.label) > 0.5f ? std::max(1.0f, fh * 0.03f) : 0;
    st.shadowColour = withAlpha(shade(l.face, 0.4f), 0.7f);
    drawText(c, fonts, label, (textLeft + textRight) / 2, cy, st);
  }
}

// An empty state stands for "up"; expand() leaves it empty when the row's path names a single
// image file.
bool renderButton3(const Job& j, Fonts& fonts, Canvas& c, std::string& err) {
  const auto& f = j.row.fields;
  std::string state = j.state.empty() ? "up" : j.state;
  std::string style = stringField(f, "style", "raised");
  // The overlay style takes only the label and icon colours, and the face colour behind the
  // label's shadow, from this look. Its strip has its own state rules and does not use the look's
  // opacity.
  Look l = lookFor(f, state, pal::purple, pal::white);
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  if (style == "overlay") {
    // A translucent strip over a picture, e.g. a credit bar.
    Colour base = colourField(f, "colour", withAlpha(pal::black, 0.55f));
    // A pressed strip gets darker and denser, with alpha capped at 1; a disabled one turns grey
    // and thinner. The default alpha of 0.55 becomes 0.70 when pressed and 0.33 when inactive.
    if (state == "down") base = withAlpha(shade(base, 0.6f), std::min(1.0f, base.a + 0.15f));
    if (state == "inactive") base = withAlpha(desaturate(base, 1), base.a * 0.6f);
    Shape s = roundRect(0, 0, W, H, static_cast<float>(numberField(f, "radius", 0)));
    c.fill(s, base);
    c.fill(roundRect(0, 0, W, 1.5f, 0), withAlpha(pal::white, 0.25f));
    drawContent(c, fonts, f, l, {0, 0, W, H});
    return true;
  }
  if (style != "raised") {
    err = "button3 style must be raised or overlay";
    return false;
  }
  std::string shape = stringField(f, "shape", "rounded");
  // The default corner radius grows with the height but stops at 26, which it reaches at a height
  // of about 87, so tall buttons keep fairly tight corners.
  Box face = drawRaisedFace(c, f, l, shape, std::min(H * 0.3f, 26.0f));
  drawContent(c, fonts, f, l, face);
  // Fading happens once, on the finished picture. If each shape were painted translucent instead,
  // the lip and rim would show through the face above them. The faded copy then replaces the
  // caller's canvas, as c is a reference.
  if (l.opacity < 1) {
    Canvas faded(c.width(), c.height());
    faded.draw(c, 0, 0, l.opacity);
    c = std::move(faded);
  }
  return true;
}

// Only the letter style looks at the state. A box row whose path is a stem still gets three files
// from expand(), all with the same picture.
bool renderTile(const Job& j, Fonts& fonts, Canvas& c, std::string& err) {
  const auto& f = j.row.fields;
  std::string style = stringField(f, "style", "letter");
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  if (style == "box") {
    // The answer box a letter drops into: a dark well with a light rim.
    float m = std::max(1.5f, W * 0.05f), r = W * 0.18f;
    Shape box = roundRect(m, m, W - 2 * m, H - 2 * m, r);
    c.fill(box, vertical(m, H - m, rgb(20, 0, 2, 210), rgb(70, 8, 12, 200)));
    // The upper part of the well is darkened with a soft lower edge, as if the rim threw a shadow
    // into it, which makes the box look hollow.
    c.fill(intersect(box, roundRect(0, 0, W, H * 0.3f, 0)), withAlpha(pal::black, 0.25f), 2);
    c.fill(outline(box, std::max(1.5f, W * 0.045f)), colourField(f, "rim", withAlpha(pal::cream, 0.85f)));
    std::string sym = stringField(f, "symbol");
    if (!sym.empty() &&
        !drawSymbol(c, fonts, sym, W / 2, H / 2, W * 0.8f, colourField(f, "symbol_colour", pal::cream))) {
      err = "unknown symbol " + sym;
      return false;
    }
    return true;
  }
  if (style != "letter") {
    err = "tile style must be letter or box";
    return false;
  }
  std::string state = j.state.empty() ? "up" : j.state;
  Look l = lookFor(f, state, pal::tile, pal::ink);
  // The look's face is replaced here by one worked out from "colour", and the lip has to follow
  // it. Rim, label and gloss stay as lookFor() chose them. The opacity is used by the fade at the
  // end of this method.
  if (state == "inactive") {
    // A used tile: flat, greyed and see-through, clearly out of play.
    l.face = mix(desaturate(colourField(f, "colour", pal::tile), 0.7f), rgb(150, 136, 136), 0.4f);
    l.lip = shade(l.face, 0.7f);
    l.opacity = 0.7f;
  }
  Box face = drawRaisedFace(c, f, l, "rounded", W * 0.16f);
  // A bevel: a light line just inside the face's edge.
  Shape inner =
      roundRect(face.x0 + 2.5f, face.y0 + 2.5f, face.x1 - face.x0 - 5, face.y1 - face.y0 - 5, W * 0.12f);
  // The bevel follows the gloss of the state, so it weakens with it: alpha is 0.40 for up, about
  // 0.21 for down and 0.12 for inactive. The 0.05 keeps a trace of it at low gloss.
  c.fill(outline(inner, 1.2f), withAlpha(pal::white, 0.35f * l.gloss + 0.05f));
  std::string sym = stringField(f, "symbol");
  if (!sym.empty())
    drawSymbol(c, fonts, sym, (face.x0 + face.x1) / 2, (face.y0 + face.y1) / 2, W * 0.6f, l.label);
  if (l.opacity < 1) {
    Canvas faded(c.width(), c.height());
    faded.draw(c, 0, 0, l.opacity);
    c = std::move(faded);
  }
  return true;
}

// Paints one of six pictures of a toggle, its value and its look both coming from the job's state.
// The row's "colour" is the colour of the tick or of the switched-on track, not of the body around
// it.
bool renderToggle(const Job& j, Fonts& fonts, Canvas& c, std::string& err) {
  const auto& f = j.row.fields;
  // state is "<0|1>_<look>".
  bool on = !j.state.empty() && j.state[0] == '1';
  // Skips the digit and the underscore: "1_down" gives "down". A state too short to hold a look
  // counts as "up".
  std::string look = j.state.size() > 2 ? j.state.substr(2) : "up";
  std::string style = stringField(f, "style", "checkbox");
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  Colour onCol = colourField(f, "colour", pal::green);
  if (style == "checkbox") {
    // The box is painted from a small JSON object made here instead of the row. With the row
    // itself, "colour", meant for the tick, would colour the whole box, and a "radius" or "rim" in
    // it would take effect too.
    nlohmann::json box = {{"colour", on ? "#fff6e6" : "#f0e6dc"}};
    Look l = lookFor(box, look, pal::cream, pal::ink);
    Box face = drawRaisedFace(c, box, l, "rounded", W * 0.2f);
    float cx = (face.x0 + face.x1) / 2, cy = (face.y0 + face.y1) / 2, s = face.x1 - face.x0;
    c.fill(outline(roundRect(face.x0 + s * 0.14f, face.y0 + s * 0.14f, s * 0.72f,
                             (face.y1 - face.y0) - s * 0.28f, s * 0.12f),
                   std::max(1.5f, s * 0.05f)),
           withAlpha(pal::ink, 0.25f));
    if (on) {
      Colour tick =
          look == "inactive" ? desaturate(onCol, 0.8f) : (look == "down" ? shade(onCol, 0.8f) : onCol);
      // The darker tick is slightly larger and 1 pixel lower than the coloured one painted over
      // it, so it stays visible as an outline that is heavier at the bottom.
      drawSymbol(c, fonts, "check", cx, cy, s * 0.95f, shade(tick, 0.55f));
      drawSymbol(c, fonts, "check", cx, cy - 1, s * 0.9f, tick);
    }
  } else if (style == "switch") {
    // The switch fills the image, or with a `label` sits at the right end of a raised plate that
    // carries the label on its left.
    float ax = 0, ay = 0, aw = W, ah = H;
    std::string label = stringField(f, "label");
    if (!label.empty()) {
      // As with the checkbox, a separate object keeps the row's "colour" for the track.
      // "plate_colour" is passed on as raw JSON, so the name, hex and array forms all reach
      // colourField() unchanged.
      nlohmann::json plate = {{"colour", f.value("plate_colour", nlohmann::json("#5a2a78"))},
                              {"radius", numberField(f, "radius", H * 0.22)}};
      Look pl = lookFor(plate, look, pal::purple, pal::white);
      Box face = drawRaisedFace(c, plate, pl, "rounded", H * 0.22f);
      float fh = face.y1 - face.y0;
      // The switch is sized from the plate's face and has the same gap above, below and to its
      // right. A face 60 high gives a switch 40 high and 84 wide with a gap of 10.
      ah = std::round(fh * 0.66f);
      aw = std::round(ah * 2.1f);
      float inset = (fh - ah) / 2;
      ax = face.x1 - inset - aw;
      ay = face.y0 + inset;
      TextStyle ls;
      ls.font = labelFont(f);
      ls.size = static_cast<int>(numberField(f, "label_size", fh * 0.42f));
      ls.colour = look == "inactive" ? pl.label : colourField(f, "label_colour", pal::white);
      // The label gets the space between the plate's left edge and the switch, less one gap at
      // either end; the centre used below belongs to that same space.
      ls.maxWidth = ax - face.x0 - 2 * inset;
      ls.shadow = std::max(1.0f, fh * 0.03f);
      drawText(c, fonts, label, (face.x0 + inset + ax - inset) / 2, (face.y0 + face.y1) / 2, ls);
    }
    float m = std::max(2.0f, ah * 0.08f);
    Colour track = on ? onCol : rgb(120, 110, 112);
    // The greying starts from the on or off colour already chosen, so an inactive switch still
    // shows faintly whether it is on.
    if (look == "inactive") track = mix(desaturate(track, 0.9f), rgb(200, 196, 196), 0.5f);
    if (look == "down") track = shade(track, 0.82f);
    float tx = ax + m, ty = ay + m, tw = aw - 2 * m, th = ah - 2 * m, cy = ay + ah / 2;
    Shape t = roundRect(tx, ty, tw, th, th / 2);
    c.shadow(t, 0, 1.5f, 3, 0.4f);
    c.fill(grow(t, 1.2f), shade(track, 0.5f));
    c.fill(t, vertical(ty, ty + th, shade(track, 0.85f), shade(track, 1.1f)));
    // The knob is 2.5 pixels smaller than the track all round. The same 2.5 is used in kx, so the
    // gap at the end of the track equals the gap above and below; change them together.
    float r = th / 2 - 2.5f;
    float kx = on ? tx + tw - 2.5f - r : tx + 2.5f + r;
    c.fill(circle(kx, cy + 1, r), withAlpha(pal::black, 0.3f), 3);
    c.fill(circle(kx, cy, r), vertical(cy - r, cy + r, pal::white, rgb(226, 220, 214)));
    TextStyle st;
    st.size = static_cast<int>(ah * 0.34f);
    st.colour = withAlpha(pal::white, 0.9f);
    // The word goes in the part of the track the knob leaves free, which is tw - 2 * r wide and
    // lies left of the knob when on and right of it when off. For a switch of 84 x 40 the track is
    // 77.6 wide and the knob 28.6, so the word is centred in the remaining 49.
    drawText(c, fonts, on ? "ON" : "OFF", on ? tx + (tw - 2 * r) / 2 : tx + tw - (tw - 2 * r) / 2, cy, st);
  } else {
    err = "toggle style must be checkbox or switch";
    return false;
  }
  // Both styles fade here by the same amount; the opacity held in their looks is not used.
  if (look == "inactive") {
    Canvas faded(c.width(), c.height());
    faded.draw(c, 0, 0, 0.85f);
    c = std::move(faded);
  }
  return true;
}

// ---- Bars, panels, badges ---------------------------------------------------------------------------

bool renderBar(const Job& j, Fonts& fonts, Canvas& c, std::string& err) {
  // Each style paints only its body. The label is added after the style branches, so it is placed
  // alike in all four, centred on the whole image.
  const auto& f = j.row.fields;
  std::string style = stringField(f, "style", "strip");
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  Colour col = colourField(f, "colour", pal::maroon);
  if (style == "strip") {
    // A full-width bar: gradient body, a bright line on top, a gold edge at the bottom.
    c.fill(roundRect(0, 0, W, H, 0), vertical(0, H, shade(col, 1.1f), shade(col, 0.7f)));
    c.fill(roundRect(0, 0, W, 1.5f, 0), withAlpha(pal::white, 0.22f));
    Colour edge = colourField(f, "edge", pal::gold);
    float ew = static_cast<float>(numberField(f, "edge_width", 3));
    c.fill(roundRect(0, H - ew, W, ew, 0), vertical(H - ew, H, edge, shade(edge, 0.7f)));
    // A dark line of 2 pixels just above the edge separates it from the body and makes it look
    // raised.
    c.fill(roundRect(0, H - ew - 2, W, 2, 0), withAlpha(pal::black, 0.25f));
  } else if (style == "band") {
    // A coloured band behind a row of answer boxes, fading out towards both ends.
    float m = H * 0.1f;
    Shape band = roundRect(W * 0.02f, m, W * 0.96f, H - 2 * m, (H - 2 * m) / 2);
    // The band is first finished on a canvas of its own, because the fade has to act on body,
    // sheen and outline together.
    Canvas tmp(c.width(), c.height());
    tmp.fill(band, vertical(m, H - m, shade(col, 1.15f), shade(col, 0.85f)));
    tmp.fill(intersect(grow(band, -2), roundRect(0, 0, W, H * 0.45f, 0)), withAlpha(pal::white, 0.2f));
    tmp.fill(outline(band, 1.5f), shade(col, 0.6f));
    // Fade the ends so the band melts into the stage.
    Canvas faded(c.width(), c.height());
    for (int x = 0; x < c.width(); ++x) {
      // The distance to the nearer side, as a share of 12% of the width. In a band 500 wide the
      // ramp is 60 pixels: column 30 gets t = 0.5 and, at the default opacity of 0.9, a strength
      // of 0.45. The first and last columns both get 0, so the ends match.
      float t = std::min(x, c.width() - 1 - x) / (W * 0.12f);
      float a = std::min(1.0f, t) * static_cast<float>(numberField(f, "opacity", 0.9));
      for (int y = 0; y < c.height(); ++y) {
        Colour px = tmp.at(x, y);
        if (px.a > 0) faded.blend(x, y, px, a);
      }
    }
    c = std::move(faded);
  } else if (style == "pill") {
    float iw = static_cast<float>(numberField(f, "inner_width", W - 4));
    // Leaves at least 2 pixels on each side for the rim. The pill stays centred, so an
    // "inner_width" below the limit gives a shorter pill in an image of unchanged size.
    iw = std::min(iw, W - 4);
    float m = std::max(2.0f, H * 0.06f);
    Shape p = roundRect((W - iw) / 2, m, iw, H - 2 * m, (H - 2 * m) / 2);
    c.fill(p, withAlpha(col, static_cast<float>(numberField(f, "opacity", 0.75))));
    c.fill(outline(p, 2), colourField(f, "rim", withAlpha(pal::gold, 0.8f)));
    c.fill(intersect(grow(p, -3), roundRect(0, 0, W, H * 0.42f, 0)), withAlpha(pal::white, 0.1f));
  } else if (style == "plate") {
    // A small rounded plate (status displays, caption panels).
    float m = std::max(1.5f, H * 0.05f);
    // Without a "radius" the corners take half the plate's height, which makes the ends fully
    // round.
    Shape p =
        roundRect(m, m, W - 2 * m, H - 2 * m, static_cast<float>(numberField(f, "radius", (H - 2 * m) / 2)));
    c.shadow(p, 0, 1.5f, 3, 0.4f);
    c.fill(grow(p, 1.5f), colourField(f, "rim", pal::gold));
    // The gradient runs from dark to light, the reverse of the strip's, and the dark band over the
    // top adds to it, so the plate looks sunk into its rim.
    c.fill(p, vertical(m, H - m, shade(col, 0.8f), shade(col, 1.15f)));
    c.fill(intersect(grow(p, -2), roundRect(0, 0, W, m + (H - 2 * m) * 0.35f, 0)),
           withAlpha(pal::black, 0.15f));
  } else {
    err = "bar style must be strip, band, pill or plate";
    return false;
  }
  std::string label = stringField(f, "label");
  if (!label.empty()) {
    TextStyle st;
    st.font = labelFont(f);
    st.size = static_cast<int>(numberField(f, "label_size", H * 0.5f));
    st.colour = colourField(f, "label_colour", pal::white);
    st.maxWidth = W * 0.9f;
    drawText(c, fonts, label, W / 2, H / 2, st);
  }
  return true;
}

// Accepts "text" as a single string or as an array. Array entries that are not strings are
// skipped, and a missing field or another type gives an empty list, so callers can loop without
// checking.
std::vector<std::string> paragraphs(const nlohmann::json& f) {
  std::vector<std::string> out;
  auto it = f.find("text");
  if (it == f.end()) return out;
  if (it->is_string()) out.push_back(it->get<std::string>());
  if (it->is_array())
    for (const auto& p : *it)
      if (p.is_string()) out.push_back(p.get<std::string>());
  return out;
}

// Word-wraps and draws text from the top y; returns the y below the last line.
float drawWrapped(Canvas& c, Fonts& fonts, const std::string& text, float x, float y, float width,
                  TextStyle st) {
  // Without a font nothing is drawn and y comes back unchanged, so the caller's layout goes on as
  // if the text were empty. The font is not closed here.
  TTF_Font* font = fonts.get(st.font, st.size);
  if (!font) return y;
  float lineH = st.size * 1.32f;
  // Reading word by word treats line breaks and runs of spaces as a single space. A forced break
  // needs a separate entry in the "text" array.
  std::istringstream words(text);
  std::string word, line;
  // Draws the pending line and moves y down by one line. It does nothing for an empty line, so
  // empty text takes up no height. It works on y and line by reference, and the loop relies on
  // line being cleared.
  auto flush = [&]() {
    if (line.empty()) return;
    st.align = Align::Left;
    drawText(c, fonts, line, x, y + lineH / 2, st);
    y += lineH;
    line.clear();
  };
  while (words >> word) {
    std::string trial = line.empty() ? word : line + " " + word;
    int tw = 0, th = 0;
    // Measures the line as it would be with the next word added, in the same font and size that
    // will draw it.
    TTF_SizeUTF8(font, trial.c_str(), &tw, &th);
    // The word that no longer fits starts the next line. The check for an empty line lets a word
    // wider than the column stand on a line by itself instead of being held back.
    if (tw > width && !line.empty()) {
      flush();
      line = word;
    } else {
      line = trial;
    }
  }
  // The loop flushes only when a word does not fit, so the last line is still waiting here.
  flush();
  return y;
}

// Paints the paper, then the window mat, title, paragraphs, symbol and host. y is a cursor that
// moves down past the title and text, so these steps must stay in this order. The style decides
// the paper and the side padding; a window narrows the text column.
bool renderPanel(const Job& j, Fonts& fonts, Canvas& c, std::string& err) {
  const auto& f = j.row.fields;
  std::string style = stringField(f, "style", "card");
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  Colour fillCol = colourField(f, "colour", pal::cream);
  Colour border = colourField(f, "border", pal::gold);
  float bw = static_cast<float>(numberField(f, "border_width", std::max(2.0, W * 0.012)));
  // Has no starting value: each accepted style must set it, and an unknown style returns before it
  // is read.
  float pad;
  Shape body = roundRect(0, 0, W, H, 0);
  if (style == "page") {
    // A full-bleed page of paper, for pictures shown in a pager.
    c.fill(body, vertical(0, H, shade(fillCol, 1.05f), shade(fillCol, 0.95f)));
    c.fill(outline(roundRect(bw * 2, bw * 2, W - bw * 4, H - bw * 4, W * 0.03f), bw),
           withAlpha(border, 0.8f));
    pad = W * 0.08f;
  } else if (style == "card") {
    float m = std::max(3.0f, W * 0.025f);
    float r = static_cast<float>(numberField(f, "radius", std::min(W, H) * 0.07f));
    // The bottom margin is 1.5 times the others, since the card's shadow is shifted downwards and
    // needs the room.
    body = roundRect(m, m, W - 2 * m, H - 2 * m - m * 0.5f, r);
    c.shadow(body, 0, m * 0.5f, m * 1.5f, 0.5f);
    c.fill(grow(body, bw), vertical(0, H, shade(border, 1.15f), shade(border, 0.8f)));
    c.fill(body, vertical(m, H - m, shade(fillCol, 1.04f), shade(fillCol, 0.92f)));
    c.fill(outline(grow(body, -bw * 1.5f), 1.2f), withAlpha(border, 0.45f));
    pad = m + W * 0.06f;
  } else if (style == "frame") {
    // A full-bleed paper frame around a picture the game lays into `window`; the title and text keep
    // to the column left of it.
    c.fill(body, vertical(0, H, shade(fillCol, 1.04f), shade(fillCol, 0.93f)));
    c.fill(outline(body, bw), vertical(0, H, shade(border, 1.1f), shade(border, 0.8f)));
    c.fill(outline(grow(body, -bw), 1.5f), withAlpha(pal::gold, 0.9f));
    pad = bw + W * 0.03f;
  } else if (style == "overlay") {
    // Drawn over a panel of the same size: nothing but the title on a band of the border colour.
    pad = W * 0.08f;
  } else {
    err = "panel style must be card, page, frame or overlay";
    return false;
  }
  float left = pad, right = W - pad;
  auto win = f.find("window");
  if (win != f.end()) {
    // The four elements are checked before any is read as a float, because get<float>() throws on
    // a string, for instance.
    if (!win->is_array() || win->size() != 4 ||
        !std::all_of(win->begin(), win->end(), [](const auto& v) { return v.is_number(); })) {
      err = "panel window must be four numbers";
      return false;
    }
    float wx = (*win)[0].get<float>(), wy = (*win)[1].get<float>(), ww = (*win)[2].get<float>(),
          wh = (*win)[3].get<float>();
    // A dark mat with a soft shadow, a little larger than the picture, so its edge reads on the paper.
    Shape mat = roundRect(wx - 3, wy - 3, ww + 6, wh + 6, 3);
    c.shadow(mat, 0, 2, 5, 0.45f);
    c.fill(mat, shade(border, 0.55f));
    // Text ends one padding before the window, so the window has to leave room for a column on its
    // left. With W 800 and the default border the frame's padding is 33.6; a window at x 400 then
    // gives a column from 33.6 to 366.4.
    right = std::min(right, wx - pad);
  }
  float midX = (left + right) / 2, colW = right - left;
  float y = style == "page" ? H * 0.07f : H * 0.08f;
  std::string title = stringField(f, "title");
  // The default text colour follows the paper: dark ink on light paper, cream on dark.
  Colour textCol = colourField(f, "text_colour", luminance(fillCol) > 0.5f ? pal::ink : pal::cream);
  if (!title.empty()) {
    TextStyle st;
    st.font = "DejaVuSansCondensed-Bold.ttf";
    st.size = static_cast<int>(numberField(f, "title_size", W * 0.075f));
    st.colour = colourField(f, "title_colour", pal::maroon);
    st.maxWidth = colW;
    // "title_y" names the vertical centre of the title, while y is the top of its line, so the 0.6
    // of the size added when drawing is taken off here. With title_y 100 and size 40, y becomes 76
    // and the text is centred at 100 again.
    if (f.contains("title_y")) y = static_cast<float>(numberField(f, "title_y", 0)) - st.size * 0.6f;
    if (style == "overlay") {
      // The band starts 0.15 of the size above y and is 1.5 sizes high, which puts its middle at
      // 0.6, exactly on the title's centre.
      Shape band = roundRect(pad * 0.5f, y - st.size * 0.15f, W - pad, st.size * 1.5f, st.size * 0.3f);
      c.shadow(band, 0, 2, 5, 0.45f);
      c.fill(band, vertical(y, y + st.size * 1.5f, shade(border, 1.15f), shade(border, 0.8f)));
    }
    drawText(c, fonts, title, midX, y + st.size * 0.6f, st);
    y += st.size * 1.5f;
    // This is half the length of the line under the title, so the line covers at most half of the
    // text column.
    float rule = std::min(W * 0.2f, colW * 0.25f);
    c.fill(capsule(midX - rule, y, midX + rule, y, 1.5f), withAlpha(border, 0.9f));
    y += st.size * 0.7f;
  }
  TextStyle body_st;
  body_st.font = "DejaVuSans.ttf";
  body_st.size = static_cast<int>(numberField(f, "text_size", W * 0.042f));
  body_st.colour = textCol;
  for (const std::string& p : paragraphs(f)) {
    y = drawWrapped(c, fonts, p, left, y, colW, body_st);
    y += body_st.size * 0.7f;
  }
  std::string sym = stringField(f, "symbol");
  if (!sym.empty()) {
    float s = static_cast<float>(numberField(f, "symbol_size", std::min(W, H) * 0.3));
    // The symbol's top edge lies a tenth of its size below the text. y is not moved on, so the
    // host's height further down depends on where the text ended, not on the symbol.
    drawSymbol(c, fonts, sym, midX, y + s * 0.6f, s, colourField(f, "symbol_colour", pal::gold));
  }
  if (boolField(f, "host", false)) {
    // The host takes the height left under the text but at most 35% of the panel, so it shrinks as
    // the text grows. Its feet stay 4% of the height above the bottom edge.
    float fh = std::min(H - y, H * 0.35f);
    drawFigure(c, W * 0.3f, H - fh - H * 0.04f, W * 0.4f, fh, stringField(f, "pose", "wave"),
               colourField(f, "shirt", pal::blue));
  }
  return true;
}

// Has two layouts: a label alone is centred in the pill, while a label with a sublabel goes into a
// disc with the sublabel beside it. A sublabel without a label draws no text.
bool renderBadge(const Job& j, Fonts& fonts, Canvas& c, std::string&) {
  const auto& f = j.row.fields;
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  Colour col = colourField(f, "colour", pal::teal);
  float m = std::max(1.5f, H * 0.06f);
  Shape pill = roundRect(m, m, W - 2 * m, H - 2 * m, (H - 2 * m) / 2);
  c.shadow(pill, 0, 1.5f, 3, 0.45f);
  c.fill(grow(pill, 1.5f), shade(col, 0.5f));
  c.fill(pill, vertical(m, H - m, shade(col, 1.2f), shade(col, 0.9f)));
  c.fill(intersect(grow(pill, -2), roundRect(0, 0, W, m + (H - 2 * m) * 0.45f, 0)),
         withAlpha(pal::white, 0.22f));
  std::string label = stringField(f, "label"), sub = stringField(f, "sublabel");
  // The disc is 2.5 pixels smaller than the pill's rounded end and shares its centre. For a height
  // of 50, m is 3, the disc's radius 19.5 and dx 3 + 2.5 + 19.5 = 25, half the height.
  float discR = (H - 2 * m) / 2 - 2.5f;
  float textX0 = m;
  if (!label.empty() && !sub.empty()) {
    // The code in a cream disc at the left, the name beside it.
    float dx = m + 2.5f + discR;
    c.fill(circle(dx, H / 2, discR), pal::cream);
    TextStyle st;
    st.size = static_cast<int>(discR * 1.05f);
    st.colour = shade(col, 0.55f);
    st.maxWidth = discR * 1.8f;
    drawText(c, fonts, label, dx, H / 2, st);
    textX0 = dx + discR + 2;
    TextStyle ss;
    ss.size = static_cast<int>(numberField(f, "sublabel_size", H * 0.29f));
    ss.colour = colourField(f, "label_colour", pal::white);
    ss.maxWidth = W - m - 4 - textX0;
    drawText(c, fonts, sub, (textX0 + W - m - 2) / 2, H / 2, ss);
  } else if (!label.empty()) {
    TextStyle st;
    st.size = static_cast<int>(numberField(f, "label_size", H * 0.52f));
    st.colour = colourField(f, "label_colour", pal::white);
    st.maxWidth = W - 2 * m - H * 0.3f;
    st.shadow = 1;
    drawText(c, fonts, label, W / 2, H / 2, st);
  }
  return true;
}

bool renderIcon(const Job& j, Fonts& fonts, Canvas& c, std::string& err) {
  const auto& f = j.row.fields;
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  std::string sym = stringField(f, "symbol");
  float s = std::min(W, H) * static_cast<float>(numberField(f, "size", 0.92));
  float cx = W / 2, cy = H / 2;
  // The hand symbols fill the whole shorter side and ignore the "size" field, so the point of the
  // cursor does not shift with it.
  if (sym == "hand" || sym == "hand_pressed" || sym == "hand_open" || sym == "hand_point") {
    // The cursor's point is the centre of its image: the fingertip goes there.
    s = std::min(W, H);
  }
  // The mere presence of "disc" adds the disc, which also sets the symbol's size: 0.46 * 1.25 =
  // 0.575 of the shorter side, whatever was chosen before.
  if (f.contains("disc")) {
    Colour d = colourField(f, "disc", pal::maroon);
    float r = std::min(W, H) * 0.46f;
    c.shadow(circle(cx, cy, r), 0, 1.5f, 3, 0.4f);
    c.fill(circle(cx, cy, r + 1.5f), shade(d, 0.5f));
    c.fill(circle(cx, cy, r), vertical(cy - r, cy + r, shade(d, 1.2f), shade(d, 0.85f)));
    s = r * 1.25f;
  }
  if (!drawSymbol(c, fonts, sym, cx, cy, s, colourField(f, "colour", pal::gold))) {
    err = "unknown symbol " + sym;
    return false;
  }
  return true;
}

// ---- Backgrounds, glows, masks, figure, logo ---------------------------------------------------------

Paint stagePaint(float cx, float cy, float r) {
  // The lambda is returned and called later, so it has to copy the centre and radius; references
  // to the parameters would dangle.
  return [=](float x, float y) {
    // Vertical distances count for only 85%, so the light spreads further up and down than
    // sideways. Beyond r the value is held at 1 and the darkest colour continues.
    float t = std::min(1.0f, std::hypot(x - cx, (y - cy) * 0.85f) / r);
    // Two ramps meet at t = 0.45, where both give the stage colour, so no ring shows at the join.
    return t < 0.45f ? mix(pal::stageWarm, pal::stage, t / 0.45f)
                     : mix(pal::stage, pal::stageDeep, (t - 0.45f) / 0.55f);
  };
}

// Scatters faint outlined letter tiles over the canvas. Size, place, angle and strength are drawn
// from rng in a fixed order, so adding or removing a draw changes all tiles after it. Sides run
// from 34 to 84 pixels, angles to 25 degrees either way, and strength from half of `opacity` to
// all of it.
void scatterTiles(Canvas& c, Fonts& fonts, Rng& rng, int count, float opacity) {
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  const char* letters = "QUILLOPWORDSPUZZLEANAGRAMRHYME";
  for (int i = 0; i < count; ++i) {
    float s = 34 + rng.uniform() * 50;
    float x = rng.uniform() * W, y = rng.uniform() * H, a = (rng.uniform() - 0.5f) * 50;
    float op = opacity * (0.5f + rng.uniform() * 0.5f);
    // The small canvas is 1.6 sides wide, which leaves a margin of 0.3 around the tile for its
    // outline.
    Canvas t(static_cast<int>(s * 1.6f), static_cast<int>(s * 1.6f));
    float o = s * 0.3f;
    t.fill(outline(roundRect(o, o, s, s, s * 0.18f), 2), pal::gold);
    TextStyle st;
    st.size = static_cast<int>(s * 0.6f);
    st.colour = pal::gold;
    // The 30 is the length of the letters string; if the string changes, the number must change
    // with it. Letters that occur more often in it turn up more often.
    std::string ch(1, letters[rng.next() % 30]);
    drawText(t, fonts, ch, o + s / 2, o + s / 2, st);
    // Rotate by resampling the tile into the stage.
    float ca = std::cos(a * static_cast<float>(M_PI) / 180),
          sa = std::sin(a * static_cast<float>(M_PI) / 180);
    // The loop visits target pixels and turns each one back to find its source pixel, because
    // turning source pixels forward would leave holes. A reach of one side length is enough: the
    // tile's corners lie at most about 0.71 of a side from its centre.
    int half = static_cast<int>(s);
    for (int dy = -half; dy <= half; ++dy)
      for (int dx = -half; dx <= half; ++dx) {
        float ux = dx * ca + dy * sa + t.width() / 2.0f, uy = -dx * sa + dy * ca + t.height() / 2.0f;
        int ix = static_cast<int>(ux), iy = static_cast<int>(uy);
        if (ix < 0 || iy < 0 || ix >= t.width() || iy >= t.height()) continue;
        Colour px = t.at(ix, iy);
        if (px.a > 0) c.blend(static_cast<int>(x) + dx, static_cast<int>(y) + dy, px, op);
      }
  }
}

bool renderBackground(const Job& j, Fonts& fonts, Canvas& c, std::string& err) {
  const auto& f = j.row.fields;
  std::string style = stringField(f, "style", "stage");
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  // The seed comes from the row's path, so pictures of the same size and style differ in their
  // scatter, and renaming a row rearranges it.
  Rng rng(hashString(j.row.path));
  Shape all = roundRect(0, 0, W, H, 0);
  c.fill(all, stagePaint(W / 2, H * 0.36f, std::hypot(W, H) * 0.62f));
  if (style == "stage" || style == "splash") {
    // Side curtains: soft folds that deepen towards both edges, so the stage reads as a stage.
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x) {
        float u = (x + 0.5f) / W;
        // Is 1 at the side of the image and falls to 0 at a fifth of the width: at u = 0.05 it is
        // 0.75, at u = 0.1 it is 0.5. The middle three fifths are skipped.
        float edge = std::max(0.0f, 1 - std::min(u, 1 - u) / 0.2f);
        if (edge <= 0) continue;
        // A sine wave with 11 periods over the width. Black is strongest where fold is 1 and the
        // red glow where it is 0, so the two blends below alternate into lit and shaded folds.
        float fold = 0.5f + 0.5f * std::sin(u * 2 * static_cast<float>(M_PI) * 11 + 0.8f);
        c.blend(x, y, pal::black, edge * edge * (0.25f + 0.3f * fold));
        c.blend(x, y, rgb(255, 90, 70), edge * 0.07f * (1 - fold));
      }
    // The number of tiles follows the area to keep the density equal at different sizes: 1024 x
    // 768 gives 49 here and 26 in the game style, which also draws them fainter.
    scatterTiles(c, fonts, rng, static_cast<int>(W * H / 16000), 0.06f);
    // Soft light from above.
    c.fill(ellipse(W / 2, -H * 0.05f, W * 0.7f, H * 0.35f), withAlpha(rgb(255, 120, 90), 0.08f), H * 0.25f);
  } else if (style == "game") {
    scatterTiles(c, fonts, rng, static_cast<int>(W * H / 30000), 0.04f);
    // A darker tray under the letter board.
    float ty = static_cast<float>(numberField(f, "tray_y", H * 0.74f));
    // The tray reaches past the sides and the bottom of the image, so the gold outline shows only
    // along its top.
    Shape tray = roundRect(-20, ty, W + 40, H - ty + 40, 36);
    c.fill(tray, vertical(ty, H, withAlpha(pal::black, 0.28f), withAlpha(pal::black, 0.45f)));
    c.fill(outline(tray, 2), withAlpha(pal::gold, 0.35f));
  } else {
    err = "background style must be stage, splash or game";
    return false;
  }
  if (style == "splash") {
    // The emblem's scale 1 belongs to a 768 x 768 frame, while the splash is fitted to 768 x 1024.
    // A screen of 1536 x 2048 gives 2 * 0.92 = 1.84; the smaller ratio wins on other proportions.
    float scale = std::min(W / 768.0f, H / 1024.0f) * 0.92f;
    c.fill(circle(W / 2, H * 0.4f, W * 0.45f), withAlpha(rgb(255, 60, 40), 0.16f), W * 0.35f);
    drawEmblem(c, fonts, W / 2, H * 0.42f, scale, 6);
  }
  // Vignette.
  c.fill(subtract(roundRect(-200, -200, W + 400, H + 400, 0),
                  roundRect(W * 0.04f, H * 0.03f, W * 0.92f, H * 0.94f, W * 0.2f)),
         withAlpha(pal::black, 0.35f), W * 0.18f);
  return true;
}

bool renderGlow(const Job& j, Fonts&, Canvas& c, std::string&) {
  const auto& f = j.row.fields;
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  Colour col = colourField(f, "colour", rgb(255, 48, 32));
  // "radius" is a share of half the shorter side, so the default ends just inside the image and
  // the glow is not cut off.
  float r = std::min(W, H) * 0.5f * static_cast<float>(numberField(f, "radius", 0.98));
  float strength = static_cast<float>(numberField(f, "strength", 0.85));
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      // Measures from the middle of each pixel, which keeps the glow symmetrical in images of even
      // size.
      float t = std::hypot(x + 0.5f - W / 2, y + 0.5f - H / 2) / r;
      if (t >= 1) continue;
      // The square makes the light fall quickly and meet the edge without a visible ring: halfway
      // out, the default strength gives 0.25 * 0.85, about 0.21.
      float a = (1 - t) * (1 - t) * strength;
      // A warmer, brighter core.
      Colour px = mix(col, rgb(255, 190, 120), std::max(0.0f, 0.6f - t) * 0.8f);
      c.blend(x, y, px, a);
    }
  return true;
}

bool renderMask(const Job& j, Fonts&, Canvas& c, std::string& err) {
  // Masks are opaque: white shows, black hides; the outer frame stays black.
  const auto& f = j.row.fields;
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  // Black goes down first over the whole image, so the alpha is full everywhere and only the
  // brightness carries the mask. The soft edge of the shape then blends from white to black.
  c.fill(roundRect(0, 0, W, H, 0), pal::black);
  float inset = static_cast<float>(numberField(f, "inset", 4));
  // An even frame is the starting area; a "window" array of four numbers replaces it as a whole,
  // "inset" included.
  float x = inset, y = inset, w = W - 2 * inset, h = H - 2 * inset;
  auto win = f.find("window");
  if (win != f.end() && win->is_array() && win->size() == 4) {
    for (const auto& v : *win)
      if (!v.is_number()) {
        err = "mask window must be four numbers";
        return false;
      }
    x = (*win)[0].get<float>();
    y = (*win)[1].get<float>();
    w = (*win)[2].get<float>();
    h = (*win)[3].get<float>();
  }
  std::string shape = stringField(f, "shape", "rect");
  float feather = static_cast<float>(numberField(f, "feather", 1));
  // A name other than "circle" or "rounded" gives square corners, and "radius" is read only for
  // "rounded".
  Shape s =
      shape == "circle"
          ? circle(x + w / 2, y + h / 2, std::min(w, h) / 2)
          : roundRect(x, y, w, h, shape == "rounded" ? static_cast<float>(numberField(f, "radius", 12)) : 0);
  c.fill(s, pal::white, feather);
  return true;
}

bool renderFigure(const Job& j, Fonts&, Canvas& c, std::string& err) {
  const auto& f = j.row.fields;
  std::string pose = stringField(f, "pose", "hands_pockets");
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  // The share of the image the figure's box may fill. What is left over goes equally to both sides
  // and otherwise to the top, so the feet stand on the lower edge: at 0.96 and a height of 500 the
  // box runs from 20 to 500.
  float k = static_cast<float>(numberField(f, "fill", 0.96));
  if (!drawFigure(c, W * (1 - k) / 2, H * (1 - k), W * k, H * k, pose, colourField(f, "shirt", pal::blue))) {
    err = "unknown pose " + pose;
    return false;
  }
  return true;
}

bool renderLogo(const Job& j, Fonts& fonts, Canvas& c, std::string& err) {
  const auto& f = j.row.fields;
  // The default of 0 fails the test below, so a row must name its frame; frames count from 1.
  int frame = static_cast<int>(numberField(f, "frame", 0));
  int frames = static_cast<int>(numberField(f, "frames", 6));
  if (frame < 1 || frame > frames || frames < 1) {
    err = "logo frame must be 1..frames";
    return false;
  }
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  // Spreads the six building steps over any number of frames. With 12 frames, frame 5 gives 2.5,
  // rounded to step 3, and the last frame always gives 6. With 24, frame 1 rounds to 0, which is
  // why the call below raises it to at least 1.
  int step = static_cast<int>(std::lround(6.0 * frame / frames));
  drawEmblem(c, fonts, W / 2, H / 2, std::min(W, H) / 768.0f, std::max(1, step));
  return true;
}

// ---- Own promotions: banners and posters for the maker's other products, and the countdown ring --------

// The product's icon: a rounded tile in the accent colour with a glossy top and the symbol in white.
void drawProductTile(Canvas& c, Fonts& fonts, const std::string& sym, float x, float y, float s,
                     Colour accent) {
  Shape tile = roundRect(x, y, s, s, s * 0.22f);
  c.shadow(tile, 0, s * 0.03f, s * 0.06f, 0.45f);
  c.fill(grow(tile, std::max(1.0f, s * 0.02f)), shade(accent, 0.45f));
  c.fill(tile, vertical(y, y + s, shade(accent, 1.25f), shade(accent, 0.85f)));
  c.fill(intersect(grow(tile, -s * 0.04f), roundRect(x, y, s, s * 0.46f, 0)), withAlpha(pal::white, 0.22f));
  // A dark copy of the symbol, 2% of the tile lower, serves as the shadow of the white one and has
  // to be painted first.
  drawSymbol(c, fonts, sym, x + s / 2, y + s / 2 + s * 0.02f, s * 0.62f, withAlpha(pal::black, 0.3f));
  drawSymbol(c, fonts, sym, x + s / 2, y + s / 2, s * 0.62f, pal::white);
}

// A "get it" pill: gold face, ink label.
void drawCallPill(Canvas& c, Fonts& fonts, const std::string& label, float cx, float cy, float w, float h) {
  Shape pill = roundRect(cx - w / 2, cy - h / 2, w, h, h / 2);
  c.shadow(pill, 0, h * 0.06f, h * 0.12f, 0.5f);
  c.fill(grow(pill, std::max(1.0f, h * 0.04f)), pal::goldDeep);
  c.fill(pill, vertical(cy - h / 2, cy + h / 2, shade(pal::gold, 1.15f), pal::gold));
  TextStyle st;
  st.size = static_cast<int>(h * 0.5f);
  st.colour = pal::ink;
  // Keeps the label out of the rounded ends.
  st.maxWidth = w * 0.84f;
  drawText(c, fonts, label, cx, cy, st);
}

// Picture 1 of a product has diagonal stripes behind it, picture 2 scattered rings: the turn shows.
void drawPromoTexture(Canvas& c, int variant, Colour col, uint32_t seed) {
  // Only the rings use the seed; the stripes are the same for a given size. A variant other than 2
  // gets the stripes.
  const int W = c.width(), H = c.height();
  if (variant == 2) {
    Rng rng(seed);
    const float unit = static_cast<float>(std::min(W, H));
    // The count follows the area with a minimum of 6, so a tiny banner still shows the pattern;
    // 728 x 90 gives 26 rings.
    for (int i = 0; i < std::max(6, W * H / 2500); ++i) {
      const float r = unit * (0.08f + rng.uniform() * 0.22f);
      c.fill(outline(circle(rng.uniform() * W, rng.uniform() * H, r), std::max(1.5f, r * 0.16f)),
             withAlpha(shade(col, 1.5f), 0.12f));
    }
    return;
  }
  const float step = std::max(14.0f, std::min(W, H) * 0.35f);
  // x + y is constant along a diagonal, so its remainder by `step` gives slanting stripes. At a
  // shorter side of 90 the step is 31.5 and about 14 pixels of it are tinted.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (std::fmod(static_cast<float>(x + y) + 0.5f, step) < step * 0.45f)
        c.blend(x, y, shade(col, 1.5f), 0.07f);
}

bool renderPromo(const Job& j, Fonts& fonts, Canvas& c, std::string& err) {
  const auto& f = j.row.fields;
  const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  const std::string title = stringField(f, "title"), tagline = stringField(f, "tagline");
  const std::string sym = stringField(f, "symbol", "star"), call = stringField(f, "call", "FREE");
  // Checked before anything is painted, so the symbol name is known to be good by the time
  // drawProductTile() uses it.
  if (title.empty() || !knownSymbol(sym)) {
    err = "promo needs a title and a known symbol";
    return false;
  }
  const Colour col = colourField(f, "colour", pal::purple);
  const Colour accent = colourField(f, "accent", pal::gold);
  const int variant = static_cast<int>(numberField(f, "variant", 1));
  const Shape all = roundRect(0, 0, W, H, 0);
  TextStyle tst;
  tst.colour = pal::white;
  tst.shadow = std::max(1.0f, std::min(W, H) * 0.02f);
  tst.shadowColour = withAlpha(shade(col, 0.3f), 0.8f);
  TextStyle sst;
  sst.font = "DejaVuSansCondensed.ttf";
  sst.colour = pal::cream;
  // The proportions alone choose the layout: 728 x 90 becomes a banner and 400 x 300 a poster.
  if (W >= 2 * H) {
    // A banner: the product tile at the left, name and line beside it, the pill at the right.
    c.fill(all, linear(0, 0, W, 0, shade(col, 1.12f), shade(col, 0.72f)));
    drawPromoTexture(c, variant, col, hashString(j.row.path));
    c.fill(roundRect(0, 0, W, std::max(1.5f, H * 0.03f), 0), withAlpha(pal::gold, 0.9f));
    c.fill(roundRect(0, H - std::max(1.5f, H * 0.03f), W, std::max(1.5f, H * 0.03f), 0), pal::goldDeep);
    // The tile and two paddings add up to the full height, so the gap on the left equals the gaps
    // above and below.
    const float s = H * 0.76f, pad = H * 0.12f;
    drawProductTile(c, fonts, sym, pad, (H - s) / 2, s, accent);
    const float pillW = std::max(H * 1.5f, W * 0.16f), pillH = H * 0.46f;
    // The text runs from one padding after the tile to one padding before the pill. At 728 x 90
    // the pill is 135 wide and the text has x 90 to 566, which is also the width limit given to
    // title and tagline.
    const float textX = pad * 2 + s, textR = W - pillW - pad * 2.5f;
    tst.align = sst.align = Align::Left;
    tst.size = static_cast<int>(H * 0.38f);
    tst.maxWidth = textR - textX;
    // Without a tagline the title moves to the middle of the banner's height.
    drawText(c, fonts, title, textX, H * (tagline.empty() ? 0.5f : 0.36f), tst);
    if (!tagline.empty()) {
      sst.size = static_cast<int>(H * 0.22f);
      sst.maxWidth = textR - textX;
      drawText(c, fonts, tagline, textX, H * 0.72f, sst);
    }
    drawCallPill(c, fonts, call, W - pad * 1.5f - pillW / 2, H / 2, pillW, pillH);
    return true;
  }
  // A poster (a full-screen promotion): the tile high up, the name, the line, the pill low down.
  c.fill(all, vertical(0, H, shade(col, 1.15f), shade(col, 0.6f)));
  drawPromoTexture(c, variant, col, hashString(j.row.path));
  c.fill(outline(grow(all, -W * 0.03f), std::max(2.0f, W * 0.008f)), withAlpha(pal::gold, 0.85f));
  const float s = W * 0.46f;
  c.fill(circle(W / 2, H * 0.3f, s * 0.9f), withAlpha(shade(accent, 1.4f), 0.25f), s * 0.5f);
  drawProductTile(c, fonts, sym, (W - s) / 2, H * 0.3f - s / 2, s, accent);
  tst.size = static_cast<int>(W * 0.11f);
  tst.maxWidth = W * 0.86f;
  drawText(c, fonts, title, W / 2, H * 0.56f, tst);
  // From here y runs down past the tagline and the paragraphs. The pill and the closing line have
  // fixed places, so the text has to fit above 0.84 of the height less half the pill.
  float y = H * 0.62f;
  if (!tagline.empty()) {
    sst.size = static_cast<int>(W * 0.058f);
    sst.maxWidth = W * 0.86f;
    drawText(c, fonts, tagline, W / 2, y + sst.size * 0.6f, sst);
    y += sst.size * 1.8f;
  }
  sst.size = static_cast<int>(W * 0.045f);
  // drawWrapped() keeps the lines within the column by itself, so the tagline's width limit is
  // cleared.
  sst.maxWidth = 0;
  for (const std::string& p : paragraphs(f)) {
    y = drawWrapped(c, fonts, p, W * 0.1f, y, W * 0.8f, sst);
    y += sst.size * 0.5f;
  }
  drawCallPill(c, fonts, call, W / 2, H * 0.84f, W * 0.5f, W * 0.13f);
  TextStyle small;
  small.font = "DejaVuSansCondensed.ttf";
  small.size = static_cast<int>(W * 0.034f);
  small.colour = withAlpha(pal::cream, 0.8f);
  drawText(c, fonts, "from the maker of Quillop Plus", W / 2, H * 0.93f, small);
  return true;
}

// A countdown ring: a dark disc, a faint track and a bright arc with a rounded head, so that turning
// shows; the middle stays free for the number the game writes over it.
bool renderSpinner(const Job& j, Fonts&, Canvas& c, std::string&) {
  const auto& f = j.row.fields;
  const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  const float cx = W / 2, cy = H / 2, r = std::min(W, H) * 0.46f;
  const Colour disc = colourField(f, "disc", rgb(32, 32, 32)), arc = colourField(f, "colour", pal::gold);
  c.shadow(circle(cx, cy, r), 0, 1.5f, 3, 0.4f);
  c.fill(circle(cx, cy, r + 1.5f), shade(disc, 0.5f));
  c.fill(circle(cx, cy, r), vertical(cy - r, cy + r, shade(disc, 1.25f), shade(disc, 0.85f)));
  const float ring = r * 0.78f, band = std::max(2.0f, r * 0.16f);
  c.fill(outline(circle(cx, cy, ring), band), withAlpha(pal::white, 0.16f));
  // The arc: from the top clockwise over `sweep` degrees.
  const float sweep = static_cast<float>(numberField(f, "sweep", 270));
  const float pi = static_cast<float>(M_PI);
  Shape band2 = outline(circle(cx, cy, ring), band);
  Shape arcShape{[=](float x, float y) {
                   // Swapping the usual arguments of atan2 makes the angle start at the top and
                   // grow clockwise: right of the centre is 90, and left is -90, which the added
                   // 360 and fmod turn into 270. Points past the sweep report a huge distance, so
                   // they count as outside. The ring's box can be reused because the arc never
                   // leaves it.
                   const float a = std::fmod(std::atan2(x - cx, -(y - cy)) * 180 / pi + 360, 360);
                   return a <= sweep ? band2.d(x, y) : 1e6f;
                 },
                 band2.box};
  c.fill(arcShape, arc);
  // Finds the end of the arc with the same convention: a sweep of 270 gives sine -1 and cosine 0,
  // the leftmost point of the ring.
  const float hx = cx + ring * std::sin(sweep * pi / 180), hy = cy - ring * std::cos(sweep * pi / 180);
  // Rounds off the start of the arc at the top. The head below has a radius of 0.75 of the band
  // instead of half, so it stands out as the leading end.
  c.fill(circle(cx, cy - ring, band / 2), arc);
  c.fill(circle(hx, hy, band * 0.75f), shade(arc, 1.2f));
  return true;
}

}  // namespace

bool knownKind(const std::string& kind) {
  return kinds().count(kind) > 0;
}

// Lists the pictures made from one row, each job holding its own copy of the row. For a button or
// tile, "play" gives play_up.png, play_down.png and play_inactive.png, while "play.png" gives one
// job with an empty state. A toggle always gives six, and its digit follows the path directly:
// "snd" begins with snd0_up.png.
std::vector<Job> expand(const Row& row) {
  std::vector<Job> out;
  bool stem = !hasImageExtension(row.path);
  if ((row.kind == "button3" || row.kind == "tile") && stem) {
    for (const char* s : {"up", "down", "inactive"}) out.push_back({row, s, row.path + "_" + s + ".png"});
  } else if (row.kind == "toggle") {
    for (const char* v : {"0", "1"})
      for (const char* s : {"up", "down", "inactive"})
        out.push_back({row, std::string(v) + "_" + s, row.path + v + "_" + s + ".png"});
  } else {
    out.push_back({row, "", row.path});
  }
  return out;
}

bool render(const Job& job, Fonts& fonts, Canvas& out, std::string& err) {
  // Every job starts on a fresh canvas of the row's size, and painters that swap in a faded copy
  // rely on that. After a false result the canvas may hold a partly painted picture, since some
  // checks come after the first layers.
  out = Canvas(job.row.width, job.row.height);
  const std::string& k = job.row.kind;
  if (k == "button3") return renderButton3(job, fonts, out, err);
  if (k == "tile") return renderTile(job, fonts, out, err);
  if (k == "toggle") return renderToggle(job, fonts, out, err);
  if (k == "bar") return renderBar(job, fonts, out, err);
  if (k == "panel") return renderPanel(job, fonts, out, err);
  if (k == "badge") return renderBadge(job, fonts, out, err);
  if (k == "icon") return renderIcon(job, fonts, out, err);
  if (k == "background") return renderBackground(job, fonts, out, err);
  if (k == "glow") return renderGlow(job, fonts, out, err);
  if (k == "mask") return renderMask(job, fonts, out, err);
  if (k == "figure") return renderFigure(job, fonts, out, err);
  if (k == "logo") return renderLogo(job, fonts, out, err);
  if (k == "clue") return renderClue(job, fonts, out, err);
  if (k == "promo") return renderPromo(job, fonts, out, err);
  if (k == "spinner") return renderSpinner(job, fonts, out, err);
  err = "unknown kind " + k;
  return false;
}

}  // namespace qpgen
