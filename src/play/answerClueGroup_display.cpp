// The sentence display of the clue-sentence answer rows, built on the layout rules of
// answerClueGroup.cpp.
#include <cmath>
#include <string>
#include <vector>

#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "play/answerClueGroup.h"
#include "ui/uiEnv.h"

namespace qp::clue {

namespace {

plat::Color toColor(const Rgba& c) {
  return {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
}

// One character of text at the given x, top-left anchored.
plat::Text* plainText(plat::Group* into, const std::string& s, float x, const plat::Text::Style& st) {
  plat::Text* t = uienv::stage().newText(into, s, x, 0, st);
  t->anchorX = t->anchorY = 0;
  t->x = x;
  t->y = 0;
  return t;
}

// The UTF-8 sequence starting at byte i.
std::size_t charLen(const std::string& s, std::size_t i) {
  // The result is at least 1 even for a stray byte, so a loop stepping by it always moves on.
  std::size_t n = 1;
  while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

// Builds every word first because its width is known only from the finished object; wrapping and
// bars then work from those widths. Each word adds exactly one entry to objects and one to widths,
// so index n means the same word in words, objects, widths and the wrap result.
ClueDisplay createClueDisplay(plat::Group* parent, std::string_view sentence) {
  // Declared first so that the anchor mode is put back only after everything below has been built.
  uienv::AnchorRestore restore;
  if (restore.noted() != "topleft") uienv::setGlobalAnchorPoints("topleft");

  const ConstantsHolder& C = uienv::Constants();
  const Record& bar0 = C.game.at("answerbardefault");
  const Record& box = C.game.at("answerletterbkgpt");
  const Record& bars = C.game.at("answerbars");
  plat::Stage& st = uienv::stage();

  ClueDisplay out;
  plat::Group* ans = st.newGroup(parent);
  ans->name = "ansDisplay";
  out.ansDisplay = ans;
  const float barX = float(bar0.numOr("x", 0)), barY = float(bar0.numOr("y", 82));
  const float barW = float(bar0.numOr("width", 768)), barH = float(bar0.numOr("height", 50));

  plat::Text::Style plain;
  plain.font = C.Franklin;
  plain.size = float(kPlainFontSize);
  plain.color = plat::Color{0, 0, 0, 1};
  plat::Text::Style letter;
  letter.font = box.strOr("font", C.Franklin);
  letter.size = float(box.numOr("fontsize", 34));
  letter.color = toColor(box.color01("textcolor"));
  letter.align = plat::Align::Center;
  letter.halfScale = true;
  const float boxW = float(box.numOr("width", 48)), boxH = float(box.numOr("height", 48));
  // With the default records the boxes are 48 wide but 45 apart, so neighbours overlap by 3: the
  // boxes of CAT stand at 0, 45 and 90.
  const float spacex = float(box.numOr("spacex", 45));

  // 1. The words, set left to right from 0.
  out.words = breakOutClueWords(sentence);
  const std::vector<ClueWord>& words = out.words;
  std::vector<plat::DisplayObject*>& objects = out.objects;
  std::vector<double>& widths = out.widths;
  for (std::size_t n = 0; n < words.size(); ++n) {
    const std::string num = std::to_string(n + 1);
    const std::string& w = words[n].text;
    if (!words[n].isAnswer) {
      plat::Text* t = plainText(ans, w, 0, plain);
      t->name = "word" + num;
      out.texts.push_back(t);
      objects.push_back(t);
      widths.push_back(t->width());
      continue;
    }
    plat::Group* g = st.newGroup(ans);
    g->name = "word" + num;
    float cx = 0;
    int k = 0;
    for (std::size_t i = 0; i < w.size(); i += charLen(w, i)) {
      // k counts every character, boxed or not, so box names can skip numbers: "R2D2" as word 1
      // has w1_l1 and w1_l3.
      ++k;
      const std::string ch = w.substr(i, charLen(w, i));
      // The size test keeps multi-byte characters out of the boxes; they become plain texts like
      // digits and punctuation.
      if (ch.size() == 1 && ch[0] >= 'A' && ch[0] <= 'Z') {
        plat::Group* lb = st.newGroup(g);
        lb->name = "w" + num + "_l" + std::to_string(k);
        lb->anchorX = lb->anchorY = 0;
        lb->x = cx;
        plat::Image* bkg = st.newImage(lb, box.str("bkg"), boxW, boxH);
        bkg->anchorX = bkg->anchorY = 0;
        bkg->name = "bkg";
        plat::Text* t = st.newText(lb, ch, 0, 0, letter);
        t->anchorX = t->anchorY = 0.5f;
        t->x = std::floor(boxW / 2);
        t->y = std::floor(boxH / 2);
        t->name = "txtobj";
        cx += spacex;
      } else {
        plat::Text* t = plainText(g, ch, cx, plain);
        // A plain character moves on by its own measured width, a box by the fixed spacex.
        cx += t->width();
      }
    }
    out.answerGroups.push_back(g);
    objects.push_back(g);
    // Measured only now, when all the characters are in the group.
    widths.push_back(g->width());
  }

  // 2. Wrapped on the visible width; words stand on line 1's bar.
  const std::vector<WordBox> row = setWordsInRow(widths);
  // The places before wrapping are kept for the caller, since the objects' own x is overwritten
  // below.
  for (const WordBox& b : row) out.xBeforeWrap.push_back(b.x);
  const ClueWrap wrap = wrapClueWords(row, C.actualW, barH);
  for (int l = 0; l < wrap.lines; ++l) {
    plat::Image* bkg =
        st.newImage(ans, std::string(bar0.strOr("gfx", "gfx/misc/colored_bar_default.png")), barW, barH);
    bkg->anchorX = bkg->anchorY = 0;
    bkg->x = barX;
    // With the defaults of 82 for y and 50 for height, the lines stand at 82, 132 and 182.
    bkg->y = barY + float(wrap.lineBkgY[std::size_t(l)]);
    bkg->name = "line" + std::to_string(l + 1) + "Bkg";
    // The words already exist, so a background made now would cover them unless sent to the back.
    bkg->toBack();
    out.lineBkgs.push_back(bkg);
  }
  for (std::size_t n = 0; n < objects.size(); ++n) {
    objects[n]->anchorX = objects[n]->anchorY = 0;
    objects[n]->x = float(wrap.words[n].x);
    objects[n]->y = barY + float(wrap.words[n].y);
    // Past three lines a word keeps its unwrapped place, off to the right: not shown.
    objects[n]->isVisible = wrap.words[n].line != 0;
  }

  // 3. A bar behind each answer word, the word in front of it.
  int i = 0;
  for (std::size_t n = 0; n < objects.size(); ++n) {
    if (!words[n].isAnswer) continue;
    // i counts answers, not words, and sets both the shade and the name. In "A WARM breeze made
    // the OCEAN" the second answer is word 6, and its bar is bar2.
    ++i;
    plat::Image* b = st.newImage(ans, clueBarImage(bars.str("base"), i), float(widths[n]),
                                 float(bars.numOr("height", 50)));
    b->anchorX = b->anchorY = 0;
    // The bar copies the word's place after wrapping, so this pass must follow the one that moves
    // the words.
    b->x = objects[n]->x;
    b->y = objects[n]->y;
    b->name = "bar" + std::to_string(i);
    // A word that did not fit is hidden, and its bar would otherwise show with nothing on it.
    b->isVisible = objects[n]->isVisible;
    // The bar was made after the word and would be drawn over it.
    objects[n]->toFront();
  }
  return out;
}

}  // namespace qp::clue
