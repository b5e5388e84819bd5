#pragma once
// A one-line text field drawn in-engine: a box, the text (or a placeholder) and a blinking caret.
//
// A tap takes the keyboard focus; typed text (Input::textInput) is appended, "backspace" removes
// the last code point, "return" submits. One field holds the focus at a time; focusing another
// ends the first. The field is a display group owned by the tree like any other object: removing
// it (or its parent) mid-edit drops its focus, its caret timer and its listener, and no phase is
// reported after that.
//
// Display names of the parts: "textfield_box", "textfield_text", "textfield_placeholder",
// "textfield_caret".
#include <algorithm>
#include <functional>
#include <string>

#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"

namespace plat {

class TextField;

struct TextFieldEvent {
  std::string phase;          // "began", "editing", "submitted", "ended"
  std::string text;           // the field's text (after the change)
  std::string oldText;        // editing: the text before the change
  std::string newCharacters;  // editing: what was typed ("" for a deletion)
  int numDeleted = 0;         // editing: code points removed
  TextField* target = nullptr;
};
using TextFieldListener = std::function<void(const TextFieldEvent&)>;

struct TextFieldStyle {
  std::string font = "system";
  float size = 20;
  Color color{0, 0, 0, 1};
  Align align = Align::Left;
  Color placeholderColor{0.55f, 0.55f, 0.55f, 1};
  Color fill{1, 1, 1, 1};  // the box; alpha 0 for a field without a background
  Color stroke{0.6f, 0.6f, 0.6f, 1};
  float strokeWidth = 1;
  float padding = 6;  // between the box's sides and the text
};

class TextField : public Group {
 public:
  using Style = TextFieldStyle;

  // Builds a w x h field at (x, y), placed by the stage's default anchor like the other objects
  // (its centre at (x, y), or its top-left corner), into parent (null: the content layer).
  static TextField* create(Stage& stage, Input& input, Group* parent, float x, float y, float w, float h,
                           Style style = {});
  // Use create(); public for the tree's ownership.
  TextField(Stage& stage, Input& input, float w, float h, Style style);

  const std::string& text() const { return text_; }
  // Sets the text without a listener call. Control characters and broken UTF-8 are dropped;
  // maxLength limits typing only.
  void setText(std::string t);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string p);
  // Longest text that typing may reach, in code points; 0: no limit.
  void setMaxLength(int codePoints) { maxLength_ = std::max(0, codePoints); }
  int maxLength() const { return maxLength_; }
  void setListener(TextFieldListener fn) { listener_ = std::move(fn); }
  const Style& style() const { return style_; }
  void setStyle(Style st);

  // Keyboard focus. focus() reports "began" (and "ended" to the field that had it); blur() "ended".
  bool focus();
  void blur();
  bool focused() const;

  float fieldWidth() const { return w_; }
  float fieldHeight() const { return h_; }
  Text* textObject() const { return text_obj_.get(); }
  RectShape* caret() const { return caret_.get(); }

 private:
  void build();
  void refresh();  // text, placeholder and caret placement
  void onInput(const TextInputEvent& e);
  void emit(TextFieldEvent ev);
  void setCaretOn(bool on);
  void lostFocus();

  Input& input_;
  float w_, h_;
  Style style_;
  std::string text_, placeholder_;
  int maxLength_ = 0;
  TextFieldListener listener_;
  ListenerId focusId_ = 0;
  bool began_ = false;  // "began" was reported and "ended" is owed
  TimerId blink_ = 0;
  // Weak: a caller could remove a part on its own.
  Ref<RectShape> box_;
  Ref<Text> text_obj_, placeholder_obj_;
  Ref<RectShape> caret_;
};

}  // namespace plat
