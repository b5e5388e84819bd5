/*
 * Lowers a text's font size step by step while a test on its laid-out lines holds. Each fitter
 * hands its test to one shared loop, which asks it again after every new size. Wrapping is found
 * by setting the laid-out lines against the text's own newline-separated lines.
 */
#include "ui/textFit.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace qp::textfit {

namespace {

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string piece;
  std::istringstream in(text);
  while (std::getline(in, piece, sep)) out.push_back(piece);
  // getline yields nothing after a closing separator, so "a\n" would count as one line; the added
  // empty piece makes it two.
  if (!text.empty() && text.back() == sep) out.emplace_back();
  return out;
}

std::size_t wordCount(const std::string& line) {
  std::istringstream in(line);
  std::size_t n = 0;
  for (std::string w; in >> w;) ++n;
  return n;
}

bool givenLinesWrap(const plat::Text& t) {
  return t.style().boxWidth > 0 && t.lines().size() > split(t.text(), '\n').size();
}

// Steps the size down by a point at a time while bad() holds and the size is above minSize.
template <class Bad>
void shrinkWhile(plat::Text& t, float minSize, Bad bad) {
  while (bad() && t.style().size - 1 >= minSize) t.setFontSize(std::floor(t.style().size - 1));
}

}  // namespace

bool hasLoneWord(const plat::Text& t) {
  if (t.style().boxWidth <= 0) return false;
  const std::vector<std::string>& wrapped = t.lines();
  std::size_t at = 0;
  for (const std::string& given : split(t.text(), '\n')) {
    const std::size_t words = wordCount(given);
    std::size_t seen = 0, pieces = 0;
    bool lone = false;
    // Takes wrapped pieces until the given line's words are used up: "one two three" laid out as
    // "one two" and "three" counts 2 then 1, so two pieces with a lone word. An empty given line
    // still takes one piece.
    do {
      if (at >= wrapped.size()) return false;  // laid out otherwise (a word cut): not ours to judge
      const std::size_t n = wordCount(wrapped[at++]);
      lone = lone || n == 1;
      seen += n;
      ++pieces;
    } while (seen < words);
    if (pieces > 1 && lone) return true;
  }
  return false;
}

void fitLines(plat::Text& t, float maxWidth, float minSize) {
  shrinkWhile(t, minSize, [&] {
    // A box height of 0 switches the height test off.
    const float boxH = t.style().boxHeight;
    return t.measuredWidth() > maxWidth || givenLinesWrap(t) ||
           (boxH > 0 && float(t.lines().size()) * t.lineHeight() > boxH);
  });
}

void avoidLoneWords(plat::Text& t, float minSize) {
  shrinkWhile(t, minSize, [&] { return hasLoneWord(t); });
}

}  // namespace qp::textfit
