#pragma once
// A fresh platform on a temporary documents folder, driven on the virtual clock.
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qptest {

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Where the built resources live (the generated assets folder of the build).
std::string resourcesDir();

// Fills dir with links to the build's resources, except the puzzle list, which holds listText:
// the resources of an earlier or a damaged build.
void linkResourcesWithList(const TempDir& dir, const std::string& listText);

class Harness {
 public:
  struct Options {
    plat::DeviceProfile device;
    std::uint64_t seed = 1;
    bool realText = true;   // measure text with the fonts (SDL_ttf) rather than fixed metrics
    std::string resources;  // empty: the build's assets
  };
  Harness();
  explicit Harness(Options o);
  ~Harness();

  plat::Platform& plat() { return *platform_; }
  plat::Runtime& rt() { return platform_->runtime; }
  plat::Stage& stage() { return platform_->stage; }
  const std::string& documents() const { return docs_.path(); }

  void advance(double ms) { platform_->runtime.advance(ms); }
  void frames(int n) { platform_->runtime.stepFrames(n); }
  // A whole tap (began + ended) at a content point, delivered over two frames.
  void tap(float x, float y);
  // Taps the centre of the first visible object with that name; false when there is none.
  bool tapName(const std::string& name);
  void press(plat::TouchPhase phase, float x, float y);
  // Back key ("up"); returns whether the game handled it.
  bool back();

  plat::DisplayObject* find(const std::string& name) const;
  // Every visible text on the stage, top to bottom of the tree.
  std::vector<std::string> visibleTexts() const;
  bool showsText(const std::string& needle) const;

  // Renders the stage headless at the window size and writes a PNG; false when it failed.
  bool renderPng(const std::string& path);

 private:
  TempDir docs_;
  std::unique_ptr<plat::DisplayBackend> backend_;
  std::unique_ptr<plat::Platform> platform_;
};

}  // namespace qptest
