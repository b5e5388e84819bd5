#pragma once
// The display tree: groups, images, texts, rectangles, lines, circles.
//
// The tree owns every node once. removeSelf() detaches a node at once, cancels the tweens,
// timers and listeners it owns, and frees it at the end of the frame. Everyone else holds a
// Ref<T>, which reads as null once the node is removed.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/mask.h"
#include "platform/runtime/life.h"

namespace plat {

class Group;
class Stage;
struct TouchEvent;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;  // 0..1
  static Color rgb255(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  bool operator==(const Color&) const = default;
};

struct Bounds {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  bool contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Affine operator*(const Affine& o) const;  // this after o
  void apply(float x, float y, float& ox, float& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
  }
  std::optional<Affine> inverse() const;
};

enum class FillEffect { None, Saturate, EdgeDetect };
enum class Align { Left, Center, Right };

class DisplayObject {
 public:
  enum class Kind { Group, Image, Text, Rect, Line, Circle, Video };  // Video: platform/video/video.h

  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Kind kind() const { return kind_; }
  const char* kindName() const;

  // Properties, set freely.
  float x = 0, y = 0;
  float anchorX = 0.5f, anchorY = 0.5f;
  float xScale = 1, yScale = 1;
  float rotation = 0;  // degrees, clockwise
  float alpha = 1;
  bool isVisible = true;
  bool isHitTestable = false;  // hit even when invisible or fully transparent
  std::string name;
  FillEffect fillEffect = FillEffect::None;
  float fillEffectAmount = 0;  // saturation: 0 grey .. 1 as is

  // Local content size (a group's comes from its children).
  virtual float width() const { return width_; }
  virtual float height() const { return height_; }
  void setSize(float w, float h) {
    width_ = w;
    height_ = h;
  }

  Group* parent() const { return parent_; }
  Stage* stage() const { return stage_; }
  // Detaches from the tree now and frees at the end of the frame. Safe from any handler.
  void removeSelf();
  bool removed() const { return !life_.alive(); }
  Watch watch() const { return life_.watch(); }

  void toFront();
  void toBack();

  // Transform from local coordinates (origin at the anchor point's reference) to stage content units.
  Affine localTransform() const;
  Affine stageTransform() const;
  // Bounds of the object on the stage (content units), axis-aligned.
  Bounds stageBounds() const;
  // Local box (before transform): from (-anchorX*w, -anchorY*h) to ((1-anchorX)*w, (1-anchorY)*h).
  Bounds localBox() const;
  // True when the object and every parent are visible.
  bool visibleOnStage() const;

  // Touch listener: return true to consume the touch.
  std::function<bool(const TouchEvent&)> onTouch;
  // Anything that changes how the object draws bumps this (texts re-rasterise on change).
  unsigned revision() const { return revision_; }

 protected:
  DisplayObject(Stage* stage, Kind k);
  void touchRevision() { ++revision_; }
  float width_ = 0, height_ = 0;

 private:
  friend class Group;
  friend class Stage;
  void detachDeep();  // kills tokens and cancels what the subtree owns
  Kind kind_;
  Stage* stage_;
  Group* parent_ = nullptr;
  LifeToken life_;
  unsigned revision_ = 0;
};

class Group : public DisplayObject {
 public:
  explicit Group(Stage* s) : DisplayObject(s, Kind::Group) {}
  ~Group() override;

  // Takes ownership; index -1 inserts on top. A node already in a group moves.
  DisplayObject* insert(std::unique_ptr<DisplayObject> child, int index = -1);
  // Moves an existing node from wherever it is into this group.
  DisplayObject* adopt(DisplayObject* child, int index = -1);
  int numChildren() const { return int(children_.size()); }
  DisplayObject* child(int i) const { return children_[size_t(i)].get(); }
  int indexOf(const DisplayObject* c) const;
  // First descendant (depth-first) with that name.
  DisplayObject* find(const std::string& name) const;

  // A group's size is that of the union of its children.
  float width() const override;
  float height() const override;
  Bounds childBounds() const;  // in local coordinates

  // Rectangular mask in local coordinates: children draw and hit only inside it.
  void setClip(float x, float y, float w, float h) { clip_ = Bounds{x, y, x + w, y + h}; }
  void clearClip() { clip_.reset(); }
  const std::optional<Bounds>& clip() const { return clip_; }

  // Image mask: the image's coverage (see MaskBitmap) decides how much of the children shows.
  // Its centre sits at (maskX, maskY) in the group's coordinates, one image pixel to a unit
  // times maskScaleX/Y, and it moves and scales with the group. Nothing shows outside the image.
  // While isHitTestMasked, a point the mask mostly hides (under half) takes no touches.
  // setMask(path) resolves the path like an image; false (and no mask) when it cannot be read.
  bool setMask(const std::string& path, MaskChannel ch = MaskChannel::Luminance);
  void setMask(std::shared_ptr<const MaskBitmap> m) { mask_ = std::move(m); }
  void clearMask() { mask_.reset(); }
  const std::shared_ptr<const MaskBitmap>& mask() const { return mask_; }
  float maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1;
  bool isHitTestMasked = true;
  // From mask-image pixels to the group's coordinates.
  Affine maskTransform() const;
  // Coverage 0..255 at a point in the group's coordinates; 255 without a mask.
  float maskCoverageAt(float lx, float ly) const;

 private:
  friend class DisplayObject;
  friend class Stage;
  std::unique_ptr<DisplayObject> release(DisplayObject* c);
  std::vector<std::unique_ptr<DisplayObject>> children_;
  std::optional<Bounds> clip_;
  std::shared_ptr<const MaskBitmap> mask_;
};

class Image : public DisplayObject {
 public:
  Image(Stage* s, std::string path, std::string resolvedPath, bool found);
  const std::string& path() const { return path_; }
  // The file actually loaded ("_2X" substitution applied); empty when not found.
  const std::string& resolvedPath() const { return resolved_; }
  bool found() const { return found_; }
  // Documents-folder images are rewritten under the same name, so they are never cached.
  bool cacheable = true;

 private:
  std::string path_, resolved_;
  bool found_;
};

class Text : public DisplayObject {
 public:
  struct Style {
    std::string font = "default";  // font alias
    float size = 24;
    Color color{1, 1, 1, 1};
    float boxWidth = 0;   // 0: one line, as wide as the text
    float boxHeight = 0;  // 0: as high as the wrapped text
    Align align = Align::Left;
    bool halfScale = false;  // drawn at twice the size, shown at half
  };
  Text(Stage* s, std::string text, Style st);

  const std::string& text() const { return text_; }
  void setText(std::string t);
  const Style& style() const { return style_; }
  void setColor(Color c);
  void setFontSize(float size);
  void setStyle(Style st);
  // Wrapped lines (as laid out for the box width) and the widest line's width.
  const std::vector<std::string>& lines() const;
  float measuredWidth() const;
  float lineHeight() const;

 private:
  void relayout();
  std::string text_;
  Style style_;
  std::vector<std::string> lines_;
  float measured_ = 0;
  float lineHeight_ = 0;
};

class RectShape : public DisplayObject {
 public:
  RectShape(Stage* s, float w, float h);
  Color fill{1, 1, 1, 1};
  Color stroke{0, 0, 0, 0};
  float strokeWidth = 0;
  float cornerRadius = 0;
};

class Line : public DisplayObject {
 public:
  Line(Stage* s, float x1, float y1, float x2, float y2);
  float x1, y1, x2, y2;  // local points (x, y is the origin)
  Color color{1, 1, 1, 1};
  float strokeWidth = 1;
};

class Circle : public DisplayObject {
 public:
  Circle(Stage* s, float radius);
  float width() const override { return 2 * radius; }
  float height() const override { return 2 * radius; }
  float radius;
  Color fill{1, 1, 1, 1};
  Color stroke{0, 0, 0, 0};
  float strokeWidth = 0;
};

}  // namespace plat
