#pragma once
// Draws the display tree with SDL2's renderer API (window renderer or software renderer).
//
// Content units go to window pixels through the canvas's transform (its scale and centring offset)
// composed with each object's transform. Shapes and rotated quads are triangles (SDL_RenderGeometry), so
// rotation and nested scaling are exact; unrotated images and texts take the SDL_RenderCopyF path. Image
// textures are cached by file, texts by everything that changes their pixels (LRU), so a frame
// of unchanged objects creates no texture and rasterises nothing.
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/display.h"
#include "platform/sdl/image_cache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Vertex;
struct SDL_Color;
struct SDL_FRect;
struct SDL_Rect;

namespace plat {
class Stage;
class VideoView;
}  // namespace plat

namespace plat::sdl {

class TtfBackend;

// One output column (or row) of a bilinear stretch: source pixels i0 and i1 with their weights.
struct StretchTap {
  int i0, i1;
  std::uint32_t w;  // (128 - f) | f << 16: i1 weighs f / 128
};

class TreeRenderer {
 public:
  // Texts are rasterised at their on-screen pixel size, up to this font size (larger ones are scaled up).
  static constexpr int kMaxTextPixelSize = 256;
  // Starts the log line written once per image that is drawn as a placeholder (missing or unreadable),
  // followed by its path; the end-to-end runs fail on it.
  static constexpr const char* kMissingImageTag = "render: MISSING IMAGE ";

  struct Stats {
    std::uint64_t textRasters = 0;   // texts rasterised (cache misses)
    std::uint64_t imageLoads = 0;    // image textures made from files
    std::uint64_t placeholders = 0;  // missing images drawn as a box
    std::uint64_t objectsDrawn = 0;  // leaves drawn, last frame
  };

  // Hints read when a renderer is created (batching); call before SDL_CreateRenderer.
  static void applyHints();
  // The direct rows use AVX2 where the CPU has it; tests switch it off to check the SSE2 rows.
  // Returns whether AVX2 rows are now in use.
  static bool useWideRows(bool on);

  TreeRenderer(SDL_Renderer* renderer, TtfBackend& fonts);
  ~TreeRenderer();
  TreeRenderer(const TreeRenderer&) = delete;
  TreeRenderer& operator=(const TreeRenderer&) = delete;

  // Clears with stage.background and draws root() with the canvas's transform for the renderer's
  // output size (the window's own size in the window), nothing outside the visible area; the caller
  // presents.
  void draw(Stage& stage);
  // Draws one subtree without clearing, with `base` taking the object's parent space to pixels
  // (for captures of a group into a texture or surface).
  void drawSubtree(const DisplayObject& obj, const Affine& base, float alpha = 1);

  const Stats& stats() const { return stats_; }
  std::size_t textCacheSize() const { return textLru_.size(); }
  std::size_t textCachePixels() const { return textPixels_; }
  // The decoded images, shared with every renderer over the same fonts backend.
  ImageCache& imageCache() { return images_; }
  // Pixels of the scaled copies of texts kept now (bounded; a new size replaces the old copy). Those
  // of images count in the image cache.
  std::size_t scaledCopyPixels() const { return scaledPixels_; }
  // Bounds of the text cache: entries and total texture pixels.
  void setTextCacheLimits(std::size_t entries, std::size_t pixels);
  // Drops every cached text and video texture and this renderer's image textures (all are re-made on
  // demand).
  void clearCaches();
  // The ARGB8888 surface a software renderer draws into. When set, unscaled copies, axis-aligned
  // fills and clears write the pixels directly (SDL's software blitters are several times slower);
  // everything else still goes through the renderer. Null switches back.
  void setSoftwareTarget(SDL_Surface* target);

 private:
  using ImageTex = CachedImage;
  struct TextTex : Pixels {
    std::string key;
    float qx0 = 0, qy0 = 0, qx1 = 0, qy1 = 0;  // quad in content units from the box's top-left
  };
  struct Clip {
    int x0, y0, x1, y1;
  };
  struct VideoTex : Pixels {
    Watch view;
    std::uint64_t serial = 0;  // of the picture in the pixels; 0: none yet
  };

  void drawNode(const DisplayObject& o, const Affine& parent, float alpha);
  void drawGroup(const Group& g, const Affine& m, float alpha);
  void drawChildren(const Group& g, const Affine& m, float alpha);
  void drawImage(const Image& img, const Affine& m, float alpha);
  void drawText(const Text& t, const Affine& m, float alpha);
  void drawRect(const RectShape& r, const Affine& m, float alpha);
  void drawCircle(const Circle& c, const Affine& m, float alpha);
  void drawLine(const Line& l, const Affine& m, float alpha);
  void drawPlaceholder(const Bounds& box, const Affine& m, float alpha);
  // A video view's picture: converted once per new picture into its one streaming texture (with a
  // software target, its surface) at the size it is drawn, then copied.
  void drawVideo(const VideoView& v, const Affine& m, float alpha);
  void evictVideos();

  // Textured quad of local rect (x0, y0)-(x1, y1) under m; the fast copy when m is axis-aligned.
  void drawQuad(Pixels& px, float x0, float y0, float x1, float y1, const Affine& m, float alpha);
  // The pixels at (x, y) in window pixels, unscaled.
  void copyAt(Pixels& px, int x, int y, std::uint8_t alpha);
  // The pixels to a window-pixel rect through SDL's renderer.
  void sdlCopy(Pixels& px, const SDL_FRect& dst, std::uint8_t alpha);
  // The pixels scaled to the window-pixel rect (x, y, w, h) with the software renderer's own
  // bilinear filter, written straight into the software target. False when it does not apply.
  bool stretchAt(Pixels& px, int x, int y, int w, int h, std::uint8_t alpha);
  // The whole of px scaled to w x h, kept for the next frames; null when not (yet) worth keeping.
  Pixels* scaledCopy(Pixels& px, int w, int h);
  // Rows and columns `part` of src scaled to dw x dh, written (or blended with alpha) at out, whose
  // rows are pitch pixels apart.
  void stretchRows(const Pixels& px, const SDL_Rect& src, int dw, int dh, const Clip& part,
                   std::uint32_t* out, int pitch, bool blend, std::uint8_t alpha);
  // Solid axis-aligned pixel rects.
  void fillRects(const SDL_FRect* rects, int n, SDL_Color c);
  SDL_Texture* texture(Pixels& px);
  void release(Pixels& px);
  // Takes a surface into px: keeps it (software target) or turns it into a texture.
  bool adopt(Pixels& px, SDL_Surface* s, bool opaque);
  // Before writing pixels: the deferred clear, and SDL's queued commands when writing directly.
  void beginOutput(bool direct);
  // Whether a window-pixel rect covers the whole output (so the clear can be skipped).
  bool coversOutput(int x0, int y0, int x1, int y1) const;
  // Rounded rect (radius 0: square corners; a circle is one with radius half its side) filled, or the
  // ring between it and an inner one, as rows of spans written straight into the software target.
  // False when this path does not apply (no target, rotation, uneven scale).
  bool spanShape(const Affine& m, const Bounds& outer, float outerRadius, const Bounds* inner,
                 float innerRadius, SDL_Color c);
  // Filled convex polygon of local points (pts_) under m.
  void fillPolygon(const Affine& m, SDL_Color c);
  // The ring between outer (pts_) and inner (pts2_) paths of equal length.
  void fillRing(const Affine& m, SDL_Color c);
  void flushGeometry(SDL_Texture* tex);
  void roundedRectPath(const Bounds& b, float radius, float offset, int segments,
                       std::vector<float>& out) const;
  bool culled(const Bounds& local, const Affine& m) const;

  // ---- image masks ----
  // A masked group's children are drawn into a layer (with a software target, the target itself
  // after putting the pixels beneath aside), the layer is multiplied by the mask's coverage and
  // laid over what was beneath. The coverage in window pixels is kept per group while the mask,
  // its place on screen and the clip stay the same.
  struct MaskCover {
    std::shared_ptr<const MaskBitmap> mask;
    Affine key;                     // mask pixels to window pixels
    Clip area{0, 0, 0, 0};          // the window pixels it may touch (the clip's part)
    Clip box{0, 0, 0, 0};           // the part of area with some coverage
    std::vector<std::uint8_t> cov;  // box's pixels, row by row
    struct Span {
      std::uint16_t c0, c1;  // columns with some coverage, from box.x0
    };
    std::vector<Span> rows;
    SDL_Texture* tex = nullptr;  // renderer path: white with the coverage as alpha
    std::uint64_t lastUse = 0;
  };
  void drawMasked(const Group& g, const Affine& m, float alpha);
  MaskCover* maskCover(const Group& g, const Affine& mm);
  void maskInPlace(const Group& g, const Affine& m, float alpha, const MaskCover& mc);
  void maskThroughLayer(const Group& g, const Affine& m, float alpha, MaskCover& mc);
  // The layer's pixels (premultiplied) times the coverage, over back, into dst, row by row.
  void maskComposite(const MaskCover& mc, std::uint32_t* dst, int dstPitch, const std::uint32_t* layer,
                     int layerPitch, const std::uint32_t* back);
  void setRendererClip(const Clip& c, bool on);
  bool customBlend();
  SDL_Texture* layerTexture(int depth, int w, int h);
  SDL_Texture* coverTexture(MaskCover& mc);
  void evictMasks();

  ImageTex* imageTexture(const Image& img);
  SDL_Surface* loadImageSurface(const std::string& path, FillEffect effect, float amount);
  TextTex* textTexture(const Text& t, int pixelSize);
  // The cache key of a text at a pixel size, into key_.
  void textKey(const Text& t, int pixelSize);
  bool hasTextRaster(const Text& t, int pixelSize);
  TextTex rasterise(const Text& t, int pixelSize);
  void evictTexts();

  SDL_Renderer* r_;
  TtfBackend& fonts_;
  Stats stats_;
  std::uint64_t frame_ = 0;
  Clip clip_{0, 0, 0, 0};
  bool clipped_ = false;
  int outW_ = 0, outH_ = 0;
  SDL_Surface* target_ = nullptr;
  bool sdlPending_ = false;  // renderer commands issued since the last direct write
  bool clearPending_ = false;
  std::uint8_t clearColor_[4] = {0, 0, 0, 255};  // r, g, b, a

  ImageCache& images_;
  std::unordered_map<const VideoView*, VideoTex> videos_;
  std::unordered_map<std::string, bool> missingLogged_;
  std::list<TextTex> textLru_;  // most recent first
  std::unordered_map<std::string, std::list<TextTex>::iterator> textIndex_;
  std::size_t textPixels_ = 0;
  // Per text drawn lately: the pixel size it wanted and the raster size drawn, in which frame.
  struct TextSize {
    int wantPx = 0, rasterPx = 0;
    std::uint64_t frame = 0;
  };
  std::unordered_map<const Text*, TextSize> textSizes_;
  std::size_t maxTextEntries_ = 512, maxTextPixels_ = 16u << 20;
  std::size_t scaledPixels_ = 0, maxScaledPixels_ = 8u << 20;  // scaled copies kept, all entries

  std::unordered_map<const Group*, MaskCover> masks_;
  std::vector<SDL_Texture*> layers_;  // render targets, one per depth of masks within masks
  SDL_Texture* stream_ = nullptr;     // readback path: the composited pixels go up through it
  int streamW_ = 0, streamH_ = 0;
  int maskDepth_ = 0;
  int customBlend_ = -1;                            // unknown, no, yes
  std::deque<std::vector<std::uint32_t>> beneath_;  // per depth (stays put as it grows): the pixels
                                                    // under a masked group
  std::vector<std::uint32_t> layerPx_;

  // Scratch buffers reused every frame.
  std::string key_;
  std::vector<float> pts_, pts2_;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> idx_;
  std::vector<StretchTap> tapsX_, tapsY_;
  std::vector<std::uint16_t> mix_;
  std::vector<std::uint32_t> line_;
};

}  // namespace plat::sdl
