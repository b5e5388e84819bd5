/*
 * Implements the display tree's geometry, ownership moves, group masks and text layout. A group's
 * children_ vector owns its nodes and keeps their stacking order, last on top; a node that is
 * removed or adopted leaves through release(), which hands over the owning pointer and clears
 * parent_. Boxes start in localBox() and pass through transformBox(), one level at a time for
 * childBounds() or through the whole parent chain for stageBounds(). Text edits that can change
 * the layout go through relayout(), which refreshes lines, size and revision together.
 */
#include "platform/display/display.h"

#include <algorithm>
#include <cmath>

#include "platform/display/stage.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tween.h"
#include "platform/system/log.h"

namespace plat {

// ---------- Affine ----------

Affine Affine::operator*(const Affine& o) const {
  // The product applies o first. With this a move by (10, 0) and o a scale of 2, the point (1, 0)
  // goes to (2, 0), then to (12, 0).
  Affine r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}

std::optional<Affine> Affine::inverse() const {
  const float det = a * d - b * c;
  // A zero scale on either axis flattens the plane, so no inverse exists and callers must handle
  // the empty result.
  if (std::fabs(det) < 1e-12f) return std::nullopt;
  Affine r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  // The move is undone in the inverted axes: a scale of 2 with tx = 10 gives r.a = 0.5 and r.tx =
  // -5, so 12 maps back to 1.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

// ---------- DisplayObject ----------

DisplayObject::DisplayObject(Stage* stage, Kind k) : kind_(k), stage_(stage) {
  if (stage && stage->defaultAnchorTopLeft()) anchorX = anchorY = 0;
}

DisplayObject::~DisplayObject() = default;

const char* DisplayObject::kindName() const {
  switch (kind_) {
    case Kind::Group:
      return "group";
    case Kind::Image:
      return "image";
    case Kind::Text:
      return "text";
    case Kind::Rect:
      return "rect";
    case Kind::Line:
      return "line";
    case Kind::Circle:
      return "circle";
    case Kind::Video:
      return "video";
  }
  return "?";
}

// Does nothing for a node without a parent, so a root stays put and a second call is harmless.
void DisplayObject::removeSelf() {
  if (removed() || !parent_) return;
  // From here `owned` keeps this object alive; dropping the result of release() would destroy the
  // node inside its own method.
  auto owned = parent_->release(this);
  if (!owned) return;
  if (stage_)
    stage_->retire(std::move(owned));
  else
    detachDeep();  // no stage: freed right here by `owned` going out of scope
}

void DisplayObject::detachDeep() {
  // The token dies before the tweens are cancelled, so a Watch already reads the node as removed
  // by then. Children stay in children_ and are freed with their group.
  life_.kill();
  if (stage_) stage_->runtime().tweens().cancelAll(this);
  if (kind_ == Kind::Group)
    for (auto& c : static_cast<Group*>(this)->children_) c->detachDeep();
}

void DisplayObject::toFront() {
  if (!parent_) return;
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
  // Moves this node to the end and keeps the others in order: B in [A, B, C, D] gives [A, C, D,
  // B].
  if (it != v.end()) std::rotate(it, it + 1, v.end());
}

void DisplayObject::toBack() {
  if (!parent_) return;
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
  if (it != v.end()) std::rotate(v.begin(), it, it + 1);
}

// Scales, then rotates, then moves. With rotation 90 and xScale 2, the local point (1, 0) lands at
// (x, y + 2). Anchors are not part of the transform; they only shift localBox().
Affine DisplayObject::localTransform() const {
  const float rad = rotation * float(M_PI) / 180.f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  Affine m;
  m.a = cs * xScale;
  m.b = sn * xScale;
  m.c = -sn * yScale;
  m.d = cs * yScale;
  m.tx = x;
  m.ty = y;
  return m;
}

Affine DisplayObject::stageTransform() const {
  Affine m = localTransform();
  // Each parent goes on the left, because its transform applies after everything below it.
  for (const Group* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
  return m;
}

// Groups and lines ignore the anchors: a group uses its children's union, a line its endpoints
// padded by half the stroke. For the rest, a width of 100 with anchorX 0.25 spans -25 to 75.
Bounds DisplayObject::localBox() const {
  switch (kind_) {
    case Kind::Group:
      return static_cast<const Group*>(this)->childBounds();
    case Kind::Line: {
      auto* l = static_cast<const Line*>(this);
      const float hw = l->strokeWidth / 2;
      return Bounds{std::min(l->x1, l->x2) - hw, std::min(l->y1, l->y2) - hw, std::max(l->x1, l->x2) + hw,
                    std::max(l->y1, l->y2) + hw};
    }
    default: {
      const float w = width(), h = height();
      return Bounds{-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
    }
  }
}

// All four corners are needed, since after a rotation or a negative scale any of them can be the
// extreme one. A 10 x 10 square turned by 45 degrees gets a box about 14.1 wide.
static Bounds transformBox(const Affine& m, const Bounds& b) {
  float xs[4], ys[4];
  m.apply(b.xMin, b.yMin, xs[0], ys[0]);
  m.apply(b.xMax, b.yMin, xs[1], ys[1]);
  m.apply(b.xMin, b.yMax, xs[2], ys[2]);
  m.apply(b.xMax, b.yMax, xs[3], ys[3]);
  return Bounds{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                *std::max_element(ys, ys + 4)};
}

Bounds DisplayObject::stageBounds() const {
  Affine parentM;
  if (parent_) parentM = parent_->stageTransform();
  return transformBox(parentM * localTransform(), localBox());
}

// Looks only at the isVisible flags and removal; alpha plays no part.
bool DisplayObject::visibleOnStage() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->isVisible) return false;
  return !removed();
}

// ---------- Group ----------

Group::~Group() {
  // Children first, top-most first, while the group still exists.
  while (!children_.empty()) children_.pop_back();
}

DisplayObject* Group::insert(std::unique_ptr<DisplayObject> child, int index) {
  if (!child) return nullptr;
  DisplayObject* raw = child.get();
  raw->parent_ = this;
  // An index equal to the child count, or beyond it, also appends.
  if (index < 0 || index >= int(children_.size()))
    children_.push_back(std::move(child));
  else
    children_.insert(children_.begin() + index, std::move(child));
  return raw;
}

DisplayObject* Group::adopt(DisplayObject* child, int index) {
  if (!child || child == this || child->removed() || !child->parent_) return nullptr;
  for (const Group* p = this; p; p = p->parent_)
    if (p == child) return nullptr;  // a group cannot go inside itself
  // The node leaves its old place before index is applied, so within one group index counts the
  // remaining children: adopt(A, 1) on [A, B, C] gives [B, A, C].
  auto owned = child->parent_->release(child);
  return insert(std::move(owned), index);
}

int Group::indexOf(const DisplayObject* c) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == c) return int(i);
  return -1;
}

DisplayObject* Group::find(const std::string& n) const {
  for (auto& c : children_) {
    if (c->name == n) return c.get();
    if (c->kind() == Kind::Group)
      if (auto* f = static_cast<Group*>(c.get())->find(n)) return f;
  }
  return nullptr;
}

// Searches direct children only and returns null for any other node.
std::unique_ptr<DisplayObject> Group::release(DisplayObject* c) {
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->get() == c) {
      auto owned = std::move(*it);
      children_.erase(it);
      owned->parent_ = nullptr;
      return owned;
    }
  return nullptr;
}

// Invisible children count too, and an empty group gives a zero box at the origin.
Bounds Group::childBounds() const {
  bool any = false;
  Bounds u;
  for (auto& c : children_) {
    Bounds b = transformBox(c->localTransform(), c->localBox());
    // The first box replaces the default one; merging with it would stretch every union to the
    // origin.
    if (!any) {
      u = b;
      any = true;
    } else {
      u.xMin = std::min(u.xMin, b.xMin);
      u.yMin = std::min(u.yMin, b.yMin);
      u.xMax = std::max(u.xMax, b.xMax);
      u.yMax = std::max(u.yMax, b.yMax);
    }
  }
  if (any && clip_) {
    u.xMin = std::max(u.xMin, clip_->xMin);
    u.yMin = std::max(u.yMin, clip_->yMin);
    // Keeps the far edge from falling before the near one when clip and children do not meet:
    // children at 50..80 with a clip of 0..40 give 50..50, width 0.
    u.xMax = std::max(u.xMin, std::min(u.xMax, clip_->xMax));
    u.yMax = std::max(u.yMin, std::min(u.yMax, clip_->yMax));
  }
  return u;
}

float Group::width() const {
  return childBounds().width();
}
float Group::height() const {
  return childBounds().height();
}

bool Group::setMask(const std::string& path, MaskChannel ch) {
  std::string resolved = stage() ? stage()->resolveImage(path) : path;
  std::string err;
  auto m = resolved.empty() ? nullptr : loadMaskFile(resolved, ch, &err);
  if (!m) {
    log::write("PROBLEM: mask image " + path + " cannot be read" + (err.empty() ? "" : ": " + err));
    // A failed load also drops the previous mask, so the children then show unmasked.
    mask_.reset();
    return false;
  }
  mask_ = std::move(m);
  return true;
}

Affine Group::maskTransform() const {
  const float u = mask_ ? mask_->unit : 1;
  const float sx = maskScaleX * u, sy = maskScaleY * u;
  const float w = mask_ ? float(mask_->w) : 0, h = mask_ ? float(mask_->h) : 0;
  // Puts the image's centre at (maskX, maskY). A 200-pixel-wide mask with unit 0.5 and scale 1
  // gets tx = maskX - 50, so pixel 100 lands on maskX.
  return Affine{sx, 0, 0, sy, maskX - w / 2 * sx, maskY - h / 2 * sy};
}

float Group::maskCoverageAt(float lx, float ly) const {
  if (!mask_) return 255;
  auto inv = maskTransform().inverse();
  // A mask scaled to nothing covers no point, so everything is hidden.
  if (!inv) return 0;
  float u, v;
  inv->apply(lx, ly, u, v);
  return mask_->sample(u, v);
}

// ---------- Image ----------

Image::Image(Stage* s, std::string path, std::string resolvedPath, bool found)
    : DisplayObject(s, Kind::Image),
      path_(std::move(path)),
      resolved_(std::move(resolvedPath)),
      found_(found) {}

// ---------- Text ----------

Text::Text(Stage* s, std::string text, Style st)
    : DisplayObject(s, Kind::Text), text_(std::move(text)), style_(st) {
  relayout();
}

void Text::setText(std::string t) {
  // An unchanged string keeps the revision, which spares a new rasterisation.
  if (t == text_) return;
  text_ = std::move(t);
  relayout();
}

void Text::setColor(Color c) {
  if (c == style_.color) return;
  style_.color = c;
  // Colour does not affect the metrics, so the lines stay and only the revision moves.
  touchRevision();
}

void Text::setFontSize(float size) {
  style_.size = size;
  relayout();
}

void Text::setStyle(Style st) {
  style_ = std::move(st);
  relayout();
}

const std::vector<std::string>& Text::lines() const {
  return lines_;
}
float Text::measuredWidth() const {
  return measured_;
}
float Text::lineHeight() const {
  return lineHeight_;
}

namespace {
// Splits on explicit line breaks, then wraps each paragraph at spaces to fit the box width.
// A word longer than the box stands on a line of its own.
std::vector<std::string> wrapText(DisplayBackend* be, const std::string& font, float size,
                                  const std::string& text, float boxW) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Without a width limit or a backend to measure with, only explicit line breaks split the
    // text.
    if (boxW <= 0 || !be) {
      out.push_back(para);
    } else {
      std::string line;
      size_t i = 0;
      while (true) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        // If "aa bb" fits but "aa bb cc" does not, the lines are "aa bb" and "cc". Double spaces
        // inside a line survive as empty words; leading ones vanish, because an empty line is
        // simply replaced.
        if (line.empty())
          line = word;
        else if (be->textWidth(font, size, line + " " + word) <= boxW)
          line += " " + word;
        else {
          out.push_back(line);
          line = word;
        }
        if (sp == std::string::npos) break;
        i = sp + 1;
      }
      // Pushed even when empty, so blank paragraphs keep their height and the result has at least
      // one line.
      out.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}
}  // namespace

// Must run after any change to text, font, size or box. Without a stage, lines measure 0 wide and
// 1.2 times the font size high.
void Text::relayout() {
  DisplayBackend* be = stage() ? &stage()->backend() : nullptr;
  lines_ = wrapText(be, style_.font, style_.size, text_, style_.boxWidth);
  lineHeight_ = be ? be->lineHeight(style_.font, style_.size) : style_.size * 1.2f;
  measured_ = 0;
  for (auto& l : lines_)
    measured_ = std::max(measured_, be ? be->textWidth(style_.font, style_.size, l) : 0.f);
  // A set box size wins over the measured one, even when a long word is wider than the box.
  width_ = style_.boxWidth > 0 ? style_.boxWidth : measured_;
  height_ = style_.boxHeight > 0 ? style_.boxHeight : lineHeight_ * float(lines_.size());
  touchRevision();
}

// ---------- shapes ----------

RectShape::RectShape(Stage* s, float w, float h) : DisplayObject(s, Kind::Rect) {
  setSize(w, h);
}

Line::Line(Stage* s, float ax1, float ay1, float ax2, float ay2)
    : DisplayObject(s, Kind::Line), x1(ax1), y1(ay1), x2(ax2), y2(ay2) {
  // The plain span without the stroke, so a horizontal line has height 0; localBox() adds the
  // stroke.
  setSize(std::fabs(x2 - x1), std::fabs(y2 - y1));
}

Circle::Circle(Stage* s, float r) : DisplayObject(s, Kind::Circle), radius(r) {
  setSize(2 * r, 2 * r);
}

}  // namespace plat
