// The "clue" kind: the puzzle pictures (520 x 520), drawn from a short description per puzzle in
// assets/manifest.d/puzzles.json. Coordinates are those of a 520 x 520 picture (scaled for other sizes).
//
// Background (row fields): `style` "vertical" (default), "radial" (from `focus` [x, y]), "rays" (a
// sunburst from `focus`), "split_v" / "split_h" (two halves at `split`, the second coloured by `top2` /
// `bottom2`, a white `divider` unless false); `top`, `bottom` colours; `pattern` "dots" or "stripes";
// `stars` N (a night sky above `stars_bottom`); `vignette` (corner darkening, default 0.22).
//
// `items`, drawn in order, each an object with `type`:
//   rect (x, y centre, w, h, r), circle (x, y, r), ellipse (x, y, rx, ry), ring (x, y, r, width),
//   arc (x, y, r, width, from, to: degrees clockwise from up), line (x1, y1, x2, y2 or points, width),
//   poly (points), star (x, y, r, r2, points, angle), ngon (x, y, r, sides, angle),
//   wave (a sine band: y, x1, x2, amp, period, phase, width), sea (everything below a sine line: y, amp,
//   period, phase): `colour`, optional `colour2` with `gradient` "vertical" | "horizontal" | "radial",
//   `outline` + `outline_width`, `opacity`, `soft` (blurred edge), `shadow` (offset), `rotate`.
//   glyph: `text` in `font` (default DejaVuSans.ttf) at `size`, centred by its ink on (x, y); `colour`,
//   `colour2` (vertical gradient), `outline` + `outline_width`.
//   text: words (lines split at "\n") at (x, y), `font` (DejaVuSans-Bold.ttf), `size`, `colour`,
//   `outline`, `max_width`, optional `plate` colour behind them (`pad`, `plate_radius`, `plate_outline`).
//   bubble: a speech bubble (x, y, w, h, r) with a `tail` [x, y] and `text` at `size`.
//   prop: a named drawing (`name`, see knownClueProp) of `size` centred on (x, y), with `colour`,
//   `colour2`, `variant` and a few prop fields (`label`, `time` "h:mm", `second`).
//   symbol: a named symbol of the generator (`name`, `size`, `colour`); figure: the host (`pose`, w, h).
// glyph, text, bubble, prop, symbol and figure also take `rotate` (degrees clockwise), `flip` (mirror),
// `shadow` (a soft drop shadow of that offset) and `opacity`.
// An unknown type, prop, symbol or pose, or a glyph the font cannot draw, fails the row.
#pragma once

#include <string>

#include "kinds.h"

namespace qpgen {

bool renderClue(const Job& job, Fonts& fonts, Canvas& c, std::string& err);
bool knownClueProp(const std::string& name);

}  // namespace qpgen
