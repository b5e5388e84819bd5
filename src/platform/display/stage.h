#pragma once
// The stage: the root of the display tree, the design canvas and the factories for new objects.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/display/backend.h"
#include "platform/display/display.h"

namespace plat {

class Runtime;

// The 768 x 1024 design canvas in a window.
//
// At start-up the layout is made for the window's shape, scaled by the window's height: a window
// of 3:4 or taller sees content (0, 0) to (actualW, 1024) with actualW <= 768, anchored top-left
// with the sides cut ("zoomEven"); a wider window sees the whole canvas, centred between side
// margins. A resize later keeps that layout (the game placed everything for it) and scales it to
// fit the new window, centred, so nothing is ever off screen. Taps map back through the same
// transform.
struct Canvas {
  static constexpr float kWidth = 768, kHeight = 1024;
  int windowW = 768, windowH = 1024;  // pixels
  // The visible area kept from start-up, in content units; 0 until fixLayout(): until then it
  // follows the window's shape.
  float layoutW = 0, layoutH = 0;

  // The visible area a window of w x h gets at start-up.
  static float layoutWidthFor(int w, int h);
  // Keeps the visible area of the window as it is now.
  void fixLayout();
  // The visible area in content units: (0, 0) to (actualW, actualH).
  float actualW() const;
  float actualH() const;
  // Window pixels per content unit, and where content (0, 0) lands in the window (whole pixels).
  float scale() const;
  float offsetX() const;
  float offsetY() const;
  // Content units per window pixel as the platform reports it (for "_2X" images).
  float contentScaleFactor() const { return scale(); }
  // The same layout drawn into an output of w x h pixels (a high-DPI renderer, a picture).
  Canvas forOutput(int w, int h) const;
  // Window pixels to content units.
  void toContent(float px, float py, float& cx, float& cy) const;
};

class Stage {
 public:
  Stage(Runtime& rt, DisplayBackend* backend);
  ~Stage();

  Runtime& runtime() { return rt_; }
  DisplayBackend& backend() { return *backend_; }
  void setBackend(DisplayBackend* b) { backend_ = b; }
  Canvas& canvas() { return canvas_; }

  // The whole tree: content (scenes and everything the game draws), then overlay (system alerts).
  Group& root() { return *root_; }
  Group& content() { return *content_; }
  Group& overlay() { return *overlay_; }
  Color background{0, 0, 0, 1};

  // The default anchor of new objects: centre at launch, top-left on request.
  void setDefaultAnchorTopLeft(bool topLeft) { anchorTopLeft_ = topLeft; }
  bool defaultAnchorTopLeft() const { return anchorTopLeft_; }

  // Resolves an image path: absolute paths as they are, others against the resources folder;
  // with a content scale of 1.1 or more a "_2X" file beside it wins when it exists. "" when missing.
  // Resolved paths for which `fixed` says true never change while running (the resources): their
  // look-ups, found or not, are remembered. Any other path (the documents folder, whose files come
  // and go) is looked up on the disk every time.
  void setImageResolver(std::function<std::string(const std::string&)> r,
                        std::function<bool(const std::string&)> fixed = {}) {
    resolver_ = std::move(r);
    fixed_ = std::move(fixed);
    resolved_.clear();
  }
  std::string resolveImage(const std::string& path);

  // Factories. A null parent means the content layer. Width/height 0: the image's own size.
  Group* newGroup(Group* parent);
  Image* newImage(Group* parent, const std::string& path, float w = 0, float h = 0);
  Text* newText(Group* parent, const std::string& text, float x, float y, Text::Style st);
  RectShape* newRect(Group* parent, float x, float y, float w, float h);
  Line* newLine(Group* parent, float x1, float y1, float x2, float y2);
  Circle* newCircle(Group* parent, float x, float y, float radius);

  // Called by removeSelf(): cancels what the object owned and frees it at the end of the frame.
  void retire(std::unique_ptr<DisplayObject> obj);

 private:
  template <class T>
  T* place(Group* parent, std::unique_ptr<T> obj);
  Runtime& rt_;
  DisplayBackend* backend_;
  Canvas canvas_;
  std::unique_ptr<Group> root_;
  Group* content_ = nullptr;
  Group* overlay_ = nullptr;
  bool anchorTopLeft_ = false;
  std::function<std::string(const std::string&)> resolver_;
  std::function<bool(const std::string&)> fixed_;
  std::unordered_map<std::string, std::string> resolved_;  // fixed paths (+ "_2X" wanted) -> result
  std::string key_;
};

}  // namespace plat
