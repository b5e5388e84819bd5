#pragma once
// Texts that must fit a fixed box in the font we ship: the size comes down, the words stay.
#include "platform/display/display.h"

namespace qp::textfit {

// The smallest size a fitted text is brought down to: below it a text is left as it is.
inline constexpr float kMinSize = 10;

// A text meant to stand on one line (or on its own given lines): its size comes down until no
// line is wider than maxWidth and, in a box, no given line wraps and the lines fit a box height.
void fitLines(plat::Text& t, float maxWidth, float minSize = kMinSize);

// A boxed text whose given lines wrap: its size comes down until no wrapped line holds a word
// alone (a given line of one word may).
void avoidLoneWords(plat::Text& t, float minSize = kMinSize);

// True when a given line of t wrapped so that one of its pieces holds a single word.
bool hasLoneWord(const plat::Text& t);

}  // namespace qp::textfit
