#include "platform/display/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/display/stage.h"
#include "platform/input/input.h"

namespace plat {

namespace {
float nonNegative(float v) {
  return std::isfinite(v) && v > 0 ? v : 0;
}
}  // namespace

ScrollView* ScrollView::create(Stage& stage, Input& input, Group* parent, const ScrollViewOptions& o) {
  Group* p = parent ? parent : &stage.content();
  auto owned = std::make_unique<ScrollView>(&stage, input, o);
  ScrollView* raw = owned.get();
  p->insert(std::move(owned));
  // Built into a removed group: retired with it, never drawn or touched.
  if (p->removed()) raw->removeSelf();
  return raw;
}

ScrollView::ScrollView(Stage* stage, Input& input, const ScrollViewOptions& o)
    : Group(stage), input_(input), viewW_(nonNegative(o.width)), viewH_(nonNegative(o.height)) {
  x = std::isfinite(o.left) ? o.left : 0;
  y = std::isfinite(o.top) ? o.top : 0;
  setClip(0, 0, viewW_, viewH_);
  // The background spans the box so that a touch anywhere inside it reaches the view.
  RectShape* bg = stage->newRect(this, 0, 0, viewW_, viewH_);
  bg->anchorX = bg->anchorY = 0;
  bg->name = "scrollview_background";
  if (o.backgroundColor) {
    bg->fill = *o.backgroundColor;
  } else {
    bg->alpha = 0;
    bg->isHitTestable = true;
  }
  background_ = bg;
  Group* c = stage->newGroup(this);
  c->name = "scrollview_content";
  content_ = c;
  onTouch = [this](const TouchEvent& e) { return handleTouch(e); };
}

void ScrollView::setContentHeight(float h) {
  if (std::isfinite(h) && h >= 0)
    fixedHeight_ = h;
  else
    fixedHeight_.reset();
  scrollTo(scrollY());  // a shorter content may leave the view past its end
}

float ScrollView::contentHeight() const {
  if (fixedHeight_) return *fixedHeight_;
  Group* c = content();
  if (!c || c->numChildren() == 0) return 0;
  return std::max(0.f, c->childBounds().yMax);
}

float ScrollView::maxScroll() const {
  return std::max(0.f, contentHeight() - viewH_);
}

float ScrollView::scrollY() const {
  Group* c = content();
  return c ? -c->y : 0;
}

void ScrollView::scrollTo(float target) {
  Group* c = content();
  if (!c) return;
  if (!std::isfinite(target)) target = 0;
  const float clamped = std::clamp(target, 0.f, maxScroll());
  const bool changed = c->y != -clamped;
  c->y = -clamped;
  if (changed && onScroll) {
    auto fn = onScroll;  // the listener may replace itself
    fn(clamped);
  }
}

bool ScrollView::atBottom() const {
  return scrollY() >= maxScroll() - 0.5f;
}

void ScrollView::beginDrag(const TouchEvent& e) {
  input_.setFocus(this);
  dragging_ = true;
  dragStartTouchY_ = e.yStart;
  dragStartScroll_ = scrollY();
}

bool ScrollView::takeFocus(const TouchEvent& e) {
  if (removed() || !content()) return false;
  beginDrag(e);
  scrollTo(dragStartScroll_ - (e.y - dragStartTouchY_));
  if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) dragging_ = false;
  return true;
}

bool ScrollView::handleTouch(const TouchEvent& e) {
  // A drag is ours only while we hold the capture (someone may have taken it since).
  if (e.phase != TouchPhase::Began && input_.focus() != this) dragging_ = false;
  switch (e.phase) {
    case TouchPhase::Began:
      beginDrag(e);
      return true;
    case TouchPhase::Moved:
      if (!dragging_) return false;  // a touch that began elsewhere is not ours
      scrollTo(dragStartScroll_ - (e.y - dragStartTouchY_));
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      if (!dragging_) return false;
      // A cancelled touch keeps where the finger last was; the input frees the capture.
      if (e.phase == TouchPhase::Ended) scrollTo(dragStartScroll_ - (e.y - dragStartTouchY_));
      dragging_ = false;
      return true;
  }
  return false;
}

}  // namespace plat
