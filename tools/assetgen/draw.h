// Drawing pieces shared by the kinds: palette, colour parsing, symbols, the host figure and the emblem.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "raster.h"

namespace qpgen {

namespace pal {
const Colour stage = rgb(47, 0, 0);
const Colour stageDeep = rgb(24, 0, 0);
const Colour stageWarm = rgb(112, 14, 20);
const Colour gold = rgb(255, 196, 61);
const Colour goldDeep = rgb(206, 132, 18);
const Colour cream = rgb(255, 246, 230);
const Colour ink = rgb(44, 14, 18);
const Colour purple = rgb(124, 62, 146);
const Colour green = rgb(72, 158, 70);
const Colour maroon = rgb(158, 28, 36);
const Colour blue = rgb(56, 142, 224);
const Colour pink = rgb(232, 94, 152);
const Colour yellow = rgb(246, 194, 46);
const Colour tile = rgb(240, 234, 224);
const Colour white = rgb(255, 255, 255);
const Colour black = rgb(0, 0, 0);
const Colour orange = rgb(244, 140, 36);
const Colour teal = rgb(28, 150, 148);
}  // namespace pal

// A colour from a row field: a palette name ("gold"), "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] of 0..255.
Colour colourField(const nlohmann::json& row, const char* key, Colour fallback);
std::string stringField(const nlohmann::json& row, const char* key, const std::string& fallback = "");
double numberField(const nlohmann::json& row, const char* key, double fallback);
bool boolField(const nlohmann::json& row, const char* key, bool fallback);

// Draws a named symbol centred at (cx, cy) inside a square of side `size`. False when the name is unknown.
bool drawSymbol(Canvas& c, Fonts& fonts, const std::string& name, float cx, float cy, float size, Colour col);
bool knownSymbol(const std::string& name);

// The host: a friendly round owl with glasses, standing, in a pose, wearing a shirt of the given colour.
// Drawn to fit the box (x, y, w, h), feet on its bottom edge.
bool drawFigure(Canvas& c, float x, float y, float w, float h, const std::string& pose, Colour shirt);
bool knownPose(const std::string& pose);

// The game's emblem (an owl face in a ring) built up in `step` of 6: 1 ring, 2 disc, 3 eyes, 4 tufts and
// beak, 5 the word mark, 6 the "PLUS" tag and sparkles. Centred at (cx, cy); `scale` 1 is the 768 x 768
// frame.
void drawEmblem(Canvas& c, Fonts& fonts, float cx, float cy, float scale, int step);

}  // namespace qpgen
