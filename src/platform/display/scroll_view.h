#pragma once
// A vertical scrolling view: a group clipped to its box, with an optional background and a
// content group inside that moves up and down. A touch that reaches the view (no child consumed
// it) drags the content with the finger; the view captures the touch so that the drag goes on
// outside its box. The scroll position is always clamped to the ends: no overscroll, no momentum.
//
// The content's height is what setContentHeight gave, or else the bottom of its children. The
// view itself sits at (x, y) with its box running from (0, 0) to (viewWidth, viewHeight) in its
// own frame, whatever the default anchor.
#include <functional>
#include <optional>

#include "platform/display/display.h"

namespace plat {

class Input;
class Stage;

struct ScrollViewOptions {
  float left = 0, top = 0;  // the box's top-left corner in the parent
  float width = 0, height = 0;
  std::optional<Color> backgroundColor;  // none: transparent, but the whole box still takes touches
};

class ScrollView : public Group {
 public:
  // Builds a view into parent (null: the stage's content layer). Into a removed parent it goes
  // with that parent at the end of the frame, as every other factory's objects do.
  static ScrollView* create(Stage& stage, Input& input, Group* parent, const ScrollViewOptions& o);

  ScrollView(Stage* stage, Input& input, const ScrollViewOptions& o);  // use create()

  // The group to insert the scrolled objects into (null only once someone removed it).
  Group* content() const { return content_.get(); }
  RectShape* background() const { return background_.get(); }
  float viewWidth() const { return viewW_; }
  float viewHeight() const { return viewH_; }

  // A fixed content height (negative or NaN: back to the bottom of the children).
  void setContentHeight(float h);
  float contentHeight() const;
  // The furthest the content scrolls: contentHeight - viewHeight, at least 0.
  float maxScroll() const;

  // How far the content is scrolled up: 0 at the top, maxScroll() at the bottom.
  float scrollY() const;
  void scrollTo(float y);  // clamped to [0, maxScroll()]
  void scrollToTop() { scrollTo(0); }
  void scrollToBottom() { scrollTo(maxScroll()); }
  bool atBottom() const;

  // A control inside the view that sees its touch turn into a drag hands it over: the view
  // captures the touch and scrolls from where it began. False when the view cannot take it.
  bool takeFocus(const TouchEvent& e);
  bool dragging() const { return dragging_; }

  // Called after every change of the scroll position.
  std::function<void(float scrollY)> onScroll;

 private:
  bool handleTouch(const TouchEvent& e);
  void beginDrag(const TouchEvent& e);

  Input& input_;
  float viewW_, viewH_;
  std::optional<float> fixedHeight_;
  Ref<Group> content_;
  Ref<RectShape> background_;
  bool dragging_ = false;
  float dragStartTouchY_ = 0, dragStartScroll_ = 0;
};

}  // namespace plat
