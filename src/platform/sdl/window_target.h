#pragma once
// The window and the path its frames are drawn through.
//
// Software: the tree renderer writes straight into the window's own surface (the same direct rows as
// the headless target) and a present hands that surface to the window system; no SDL renderer owns
// the window. Accelerated: SDL's GPU renderer, the images kept as textures on the GPU. The automatic
// choice takes the accelerated renderer only when it is real hardware: a GPU renderer emulated on the
// CPU (Mesa's llvmpipe under Xvfb, say) is slower than the direct rows, and without a GPU device
// node it is not even tried.
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace plat {
class Stage;
struct Color;
}  // namespace plat

namespace plat::sdl {

class TreeRenderer;
class TtfBackend;

enum class RendererChoice { Auto, Software, Accelerated };

// "auto", "software" or "accelerated"; false for anything else.
bool parseRendererChoice(const std::string& name, RendererChoice& out);
const char* rendererChoiceName(RendererChoice c);

// Whether a GL renderer string names a rasteriser that runs on the CPU.
bool isSoftwareRasteriser(const std::string& glRenderer);

class WindowTarget {
 public:
  WindowTarget();
  ~WindowTarget();
  WindowTarget(const WindowTarget&) = delete;
  WindowTarget& operator=(const WindowTarget&) = delete;

  // Starts SDL's video, opens a resizable window of w x h and its drawing path; false (with a log
  // line) when no window or no path can be had. The fonts must outlive the target.
  bool open(int w, int h, RendererChoice choice, TtfBackend& fonts, const char* title);

  // The path in use: Software or Accelerated.
  RendererChoice path() const { return path_; }
  SDL_Window* window() const { return window_; }
  // The pixels drawn into (the window's size in pixels); false when unknown.
  bool outputSize(int& w, int& h) const;

  // Draws a frame of the stage (not yet shown).
  void draw(Stage& stage);
  // A frame of the background alone: the floor a frame costs on this path.
  void drawEmpty(const Color& background);
  // Shows what was drawn.
  void present();
  // The frame last drawn, as an opaque PNG.
  bool savePng(const std::string& path);
  // The renderer of the frames (its caches and counters); null before open() succeeds.
  TreeRenderer* tree() { return tree_.get(); }

 private:
  bool openSoftware();
  bool openAccelerated(bool requireHardware);
  // The window's surface (again after a resize), its software renderer and the tree renderer on it.
  bool syncSurface();
  void closePath();

  bool inited_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // the GPU renderer, or the software one over surface_
  SDL_Surface* surface_ = nullptr;    // the window's surface (software path), owned by SDL
  int surfaceW_ = 0, surfaceH_ = 0;
  TtfBackend* fonts_ = nullptr;
  std::unique_ptr<TreeRenderer> tree_;
  RendererChoice path_ = RendererChoice::Auto;
};

}  // namespace plat::sdl
