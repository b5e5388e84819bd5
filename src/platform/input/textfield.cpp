/*
 * Holds one line of UTF-8 text and draws it with a box, a placeholder and a caret. Taking the
 * focus registers onInput with Input; typed text is then filtered, appended to text_, laid out
 * again by refresh and reported through emit. The private state changes before the listener is
 * called, so a listener may call back into the field. focusId_ ties the field to its current focus
 * registration, and began_ pairs each reported "began" with at most one "ended".
 */
#include "platform/input/textfield.h"

#include <cmath>

#include "platform/display/stage.h"

namespace plat {

namespace {
constexpr double kBlinkMs = 500;

// Length of the well-formed UTF-8 sequence at s[i], or 0 for a broken one.
size_t sequenceLength(const std::string& s, size_t i) {
  // Reads past the end give 0, which no continuation range accepts, so a sequence cut off by the
  // end of the string counts as broken.
  auto at = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  const unsigned c = at(i);
  auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(k) >= lo && at(k) <= hi; };
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;  // no overlongs, surrogates
    return cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // After F0 a second byte below 0x90 would be an overlong form; after F4 one above 0x8F would
    // pass U+10FFFF.
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    return cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  }
  return 0;
}

// One line of text: well-formed code points without control characters, at most `limit` of
// them (-1: all). Returns the text and sets `count` to its code points.
std::string cleanLine(const std::string& s, int limit, int& count) {
  std::string out;
  count = 0;
  // The limit counts kept code points only: with limit 2, "a\nbc" gives "ab", the newline using up
  // no room.
  for (size_t i = 0; i < s.size() && (limit < 0 || count < limit);) {
    const size_t n = sequenceLength(s, i);
    if (n == 0) {
      // Skips a single byte, so a good character right after a broken lead survives: E2 41 yields
      // "A".
      ++i;
      continue;
    }
    const unsigned c0 = static_cast<unsigned char>(s[i]),
                   c1 = n > 1 ? static_cast<unsigned char>(s[i + 1]) : 0u;
    // The second half catches U+0080 to U+009F, encoded as C2 80 to C2 9F. C2 A0, the no-break
    // space, is kept.
    const bool control = (n == 1 && (c0 < 0x20 || c0 == 0x7F)) || (c0 == 0xC2 && c1 < 0xA0);
    if (!control) {
      out.append(s, i, n);
      ++count;
    }
    i += n;
  }
  return out;
}

// Counts the bytes that are not continuation bytes, which is exact only for well-formed text such
// as cleanLine returns.
int codePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

TextField::TextField(Stage& stage, Input& input, float w, float h, Style style)
    : Group(&stage), input_(input), w_(std::max(1.f, w)), h_(std::max(1.f, h)), style_(std::move(style)) {}

TextField* TextField::create(Stage& stage, Input& input, Group* parent, float x, float y, float w, float h,
                             Style style) {
  Group* p = parent ? parent : &stage.content();
  auto owned = std::make_unique<TextField>(stage, input, w, h, std::move(style));
  TextField* f = owned.get();
  f->name = "textfield";
  f->x = x;
  f->y = y;
  p->insert(std::move(owned));
  f->build();
  if (p->removed()) f->removeSelf();  // built into a removed group: it goes with it
  return f;
}

// Sizes and positions given here are provisional; the closing refresh sets the real ones.
void TextField::build() {
  Stage& st = *stage();
  RectShape* box = st.newRect(this, 0, 0, w_, h_);
  box->name = "textfield_box";
  box->onTouch = [this](const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
      input_.setFocus(e.target);
      focus();
    }
    return true;
  };
  box_ = box;
  Text::Style ts;
  ts.font = style_.font;
  ts.size = style_.size;
  Text* ph = st.newText(this, placeholder_, 0, 0, ts);
  ph->name = "textfield_placeholder";
  placeholder_obj_ = ph;
  Text* t = st.newText(this, text_, 0, 0, ts);
  t->name = "textfield_text";
  text_obj_ = t;
  RectShape* caret = st.newRect(this, 0, 0, 2, 1);
  caret->name = "textfield_caret";
  caret->isVisible = false;
  caret_ = caret;
  refresh();
}

void TextField::setStyle(Style st) {
  style_ = std::move(st);
  refresh();
}

void TextField::setText(std::string t) {
  int n = 0;
  text_ = cleanLine(t, -1, n);
  refresh();
}

void TextField::setPlaceholder(std::string p) {
  int n = 0;
  placeholder_ = cleanLine(p, -1, n);
  refresh();
}

// Recomputes the whole layout from the current text, style and size, so it can follow any change.
// Each part is checked first because it may be gone. The caret's visibility is left to setCaretOn.
void TextField::refresh() {
  // The box's top-left corner in the group, so that (x, y) is the field's anchor point.
  const float left = -anchorX * w_, top = -anchorY * h_, cy = top + h_ / 2;
  // With width 200, anchorX 0.5 and padding 6, left is -100 and the text runs from -94 to 94.
  const float innerL = left + style_.padding, innerR = left + w_ - style_.padding;
  setClip(left, top, w_, h_);
  if (RectShape* box = box_.get()) {
    box->anchorX = box->anchorY = 0;
    box->x = left;
    box->y = top;
    box->setSize(w_, h_);
    box->fill = style_.fill;
    box->stroke = style_.stroke;
    box->strokeWidth = style_.strokeWidth;
  }
  // Where a line of width tw starts: by the alignment, or ending at the right edge when it is too
  // long, so that the end (and the caret) stays in view.
  auto startX = [&](float tw) {
    if (tw > innerR - innerL) return innerR - tw;
    switch (style_.align) {
      case Align::Left:
        return innerL;
      case Align::Center:
        return (innerL + innerR - tw) / 2;
      case Align::Right:
        return innerR - tw;
    }
    return innerL;
  };
  Text::Style ts;
  ts.font = style_.font;
  ts.size = style_.size;
  if (Text* ph = placeholder_obj_.get()) {
    ts.color = style_.placeholderColor;
    ph->setStyle(ts);
    ph->setText(placeholder_);
    ph->anchorX = 0;
    ph->anchorY = 0.5f;
    // A placeholder that is too long shows its beginning instead: max turns -156 into -94.
    ph->x = std::max(innerL, startX(ph->measuredWidth()));
    ph->y = cy;
    ph->isVisible = text_.empty();
  }
  float caretX = startX(0);
  if (Text* t = text_obj_.get()) {
    ts.color = style_.color;
    t->setStyle(ts);
    t->setText(text_);
    t->anchorX = 0;
    t->anchorY = 0.5f;
    // The width is measured after the style and text are set, since it depends on both.
    t->x = startX(t->measuredWidth());
    t->y = cy;
    caretX = t->x + t->measuredWidth();
  }
  if (RectShape* c = caret_.get()) {
    const float lh = text_obj_ ? text_obj_->lineHeight() : style_.size;
    c->anchorX = 0;
    c->anchorY = 0.5f;
    c->setSize(2, std::max(1.f, std::min(h_ - 4, lh * 0.9f)));
    // Behind an overlong line caretX equals innerR, so the clamp keeps the extra unit out of the
    // padding.
    c->x = std::min(caretX + 1, innerR);
    c->y = cy;
    c->fill = style_.color;
  }
}

bool TextField::focused() const {
  return focusId_ != 0 && input_.textFocus() == focusId_ && !removed();
}

bool TextField::focus() {
  if (removed()) return false;
  if (focused()) return true;
  const ListenerId id = input_.setTextFocus([this](const TextInputEvent& e) { onInput(e); }, watch());
  // The field that lost the focus was told first; its handler may have moved the focus on again.
  if (removed() || input_.textFocus() != id) return false;
  // Set before the emit, so that a listener calling blur() during "began" finds the field focused
  // and gets its "ended".
  focusId_ = id;
  began_ = true;
  setCaretOn(true);
  emit({"began", text_, {}, {}, 0, nullptr});
  return true;
}

void TextField::blur() {
  if (!focused()) return;
  input_.releaseTextFocus(focusId_);
  lostFocus();
}

// Reached from blur() and from a FocusLost event. Clearing began_ before the emit keeps a second
// call from reporting "ended" twice.
void TextField::lostFocus() {
  focusId_ = 0;
  setCaretOn(false);
  if (!began_) return;
  began_ = false;
  emit({"ended", text_, {}, {}, 0, nullptr});
}

void TextField::setCaretOn(bool on) {
  Runtime& rt = stage()->runtime();
  // Restarting the timer on every call leaves one blink running and gives the caret a full
  // interval of steady display after a keystroke.
  if (blink_) rt.cancel(blink_);
  blink_ = 0;
  if (RectShape* c = caret_.get()) c->isVisible = on;
  if (!on) return;
  blink_ = rt.every(
      kBlinkMs,
      [this] {
        if (RectShape* c = caret_.get()) c->isVisible = !c->isVisible;
      },
      watch());
}

void TextField::onInput(const TextInputEvent& e) {
  if (removed()) return;
  switch (e.kind) {
    case TextInputEvent::Kind::Text: {
      // A text set longer than maxLength_ gives room 0, so typing adds nothing until enough is
      // deleted. With a maximum of 5 and "abcd" present, typing "xyz" adds only "x".
      const int room = maxLength_ > 0 ? std::max(0, maxLength_ - codePoints(text_)) : -1;
      int n = 0;
      std::string add = cleanLine(e.value, room, n);
      if (add.empty()) return;
      std::string old = text_;
      text_ += add;
      refresh();
      setCaretOn(true);  // the caret shows steadily while typing
      emit({"editing", text_, std::move(old), std::move(add), 0, nullptr});
      return;
    }
    case TextInputEvent::Kind::EditKey:
      if (e.value == "backspace") {
        if (text_.empty()) return;
        std::string old = text_;
        // Steps back from the last byte to the lead byte of its code point: for 61 C3 A9, cut goes
        // from 2 to 1 and "a" remains.
        size_t cut = text_.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
        text_.erase(cut);
        refresh();
        setCaretOn(true);
        emit({"editing", text_, std::move(old), {}, 1, nullptr});
      } else if (e.value == "return") {
        // Submitting changes neither the text nor the focus.
        emit({"submitted", text_, {}, {}, 0, nullptr});
      }
      return;
    case TextInputEvent::Kind::FocusLost:
      lostFocus();
      return;
  }
}

// Callers make this their last use of the field's members, since the listener may remove it.
void TextField::emit(TextFieldEvent ev) {
  if (!listener_) return;
  ev.target = this;
  auto fn = listener_;  // the listener may replace itself or remove the field
  fn(ev);
}

}  // namespace plat
