/*
 * Converts between the fixed design canvas and window pixels, and builds and tears down the
 * display tree. The factories finish an object first (size, position, image path) and then pass it
 * to place(), which puts it under its parent. Removal runs the other way: retire() detaches the
 * subtree at once and leaves the freeing to the runtime, so pointers held during the frame stay
 * usable.
 */
#include "platform/display/stage.h"

#include <sys/stat.h>
#include <algorithm>
#include <cmath>

#include "platform/runtime/runtime.h"

namespace plat {

// A 1080 x 1920 window gets 1080 * 1024 / 1920 = 576 units; 1024 x 768 would get 1365 and is
// capped at 768. A window without a size gets the full width, which also avoids dividing by zero.
float Canvas::layoutWidthFor(int w, int h) {
  if (w <= 0 || h <= 0) return kWidth;
  return std::min(kWidth, float(w) * kHeight / float(h));
}

void Canvas::fixLayout() {
  layoutW = layoutWidthFor(windowW, windowH);
  layoutH = kHeight;
}

float Canvas::actualW() const {
  return layoutW > 0 ? layoutW : layoutWidthFor(windowW, windowH);
}
float Canvas::actualH() const {
  return layoutH > 0 ? layoutH : kHeight;
}

// The smaller ratio wins, so the whole layout fits. A 576 x 1024 layout in a 1920 x 1080 window
// has the ratios 3.33 and 1.055: the scale is 1.055 and offsetX is (1920 - 607.5) / 2, rounded to
// 656. The fallback of 1 keeps toContent() from dividing by zero.
float Canvas::scale() const {
  if (windowW <= 0 || windowH <= 0) return 1;
  return std::min(float(windowW) / actualW(), float(windowH) / actualH());
}
float Canvas::offsetX() const {
  return std::round((float(windowW) - actualW() * scale()) / 2);
}
float Canvas::offsetY() const {
  return std::round((float(windowH) - actualH() * scale()) / 2);
}

Canvas Canvas::forOutput(int w, int h) const {
  Canvas c = *this;
  // Pinned before the size changes: with a layout still at 0 the copy would work out its own from
  // w and h.
  c.layoutW = actualW();
  c.layoutH = actualH();
  c.windowW = w;
  c.windowH = h;
  return c;
}

void Canvas::toContent(float px, float py, float& cx, float& cy) const {
  const float s = scale();
  cx = (px - offsetX()) / s;
  cy = (py - offsetY()) / s;
}

Stage::Stage(Runtime& rt, DisplayBackend* backend) : rt_(rt), backend_(backend) {
  root_ = std::make_unique<Group>(this);
  // Content goes in before overlay: hit tests walk the children from the last one, so the overlay
  // is asked first.
  content_ = static_cast<Group*>(root_->insert(std::make_unique<Group>(this)));
  content_->name = "content";
  overlay_ = static_cast<Group*>(root_->insert(std::make_unique<Group>(this)));
  overlay_->name = "overlay";
}

Stage::~Stage() {
  // Free retired objects before the tree that may still be referenced by them goes.
  rt_.flushDeferred();
  root_.reset();
}

static bool fileExists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Stage::resolveImage(const std::string& path) {
  std::string full = resolver_ ? resolver_(path) : path;
  if (full.empty()) return {};
  const bool wantHi = canvas_.contentScaleFactor() >= 1.1f;
  const bool fixed = fixed_ && fixed_(full);
  if (fixed) {
    // The wanted variant is part of the key, so a change of scale cannot return the other
    // variant's remembered result.
    key_.assign(full).push_back(wantHi ? '2' : '1');
    if (auto it = resolved_.find(key_); it != resolved_.end()) return it->second;
  }
  std::string out;
  if (wantHi) {
    auto dot = full.find_last_of('.');
    auto slash = full.find_last_of('/');
    // The last dot counts only after the last slash: "a.b/logo" has no extension, while
    // "a/logo.png" is tried as "a/logo_2X.png".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
      std::string hi = full.substr(0, dot) + "_2X" + full.substr(dot);
      if (fileExists(hi)) out = std::move(hi);
    }
  }
  if (out.empty() && fileExists(full)) out = std::move(full);
  if (fixed) resolved_.emplace(key_, out);
  return out;
}

template <class T>
T* Stage::place(Group* parent, std::unique_ptr<T> obj) {
  Group* p = parent ? parent : content_;
  if (p->removed()) {
    // Building into a removed group: the object goes with it at the end of the frame.
    T* raw = obj.get();
    p->insert(std::move(obj));
    raw->detachDeep();
    return raw;
  }
  return static_cast<T*>(p->insert(std::move(obj)));
}

Group* Stage::newGroup(Group* parent) {
  return place(parent, std::make_unique<Group>(this));
}

Image* Stage::newImage(Group* parent, const std::string& path, float w, float h) {
  std::string resolved = resolveImage(path);
  bool found = !resolved.empty();
  auto img = std::make_unique<Image>(this, path, resolved, found);
  // Each missing side is filled on its own, without keeping the proportions: w = 100, h = 0 for a
  // 64 x 32 file gives 100 x 32. A missing file still makes an object, with any side not given at
  // 0.
  if ((w <= 0 || h <= 0) && found && backend_) {
    if (auto sz = backend_->imageSize(resolved)) {
      if (w <= 0) w = float(sz->first);
      if (h <= 0) h = float(sz->second);
    }
  }
  img->setSize(std::max(0.f, w), std::max(0.f, h));
  return place(parent, std::move(img));
}

Text* Stage::newText(Group* parent, const std::string& text, float x, float y, Text::Style st) {
  auto t = std::make_unique<Text>(this, text, std::move(st));
  t->x = x;
  t->y = y;
  return place(parent, std::move(t));
}

RectShape* Stage::newRect(Group* parent, float x, float y, float w, float h) {
  auto r = std::make_unique<RectShape>(this, w, h);
  r->x = x;
  r->y = y;
  return place(parent, std::move(r));
}

Line* Stage::newLine(Group* parent, float x1, float y1, float x2, float y2) {
  // The end is stored relative to the start: (10, 20) to (30, 50) becomes a line to (20, 30)
  // placed at (10, 20).
  auto l = std::make_unique<Line>(this, 0.f, 0.f, x2 - x1, y2 - y1);
  l->x = x1;
  l->y = y1;
  return place(parent, std::move(l));
}

Circle* Stage::newCircle(Group* parent, float x, float y, float radius) {
  auto c = std::make_unique<Circle>(this, radius);
  c->x = x;
  c->y = y;
  return place(parent, std::move(c));
}

void Stage::retire(std::unique_ptr<DisplayObject> obj) {
  obj->detachDeep();
  // A lambda holding a unique_ptr could not be copied; the shared_ptr makes it copyable, and its
  // reset() frees the object when the runtime runs it.
  std::shared_ptr<DisplayObject> keep(std::move(obj));
  rt_.deferDelete([keep]() mutable { keep.reset(); });
}

}  // namespace plat
