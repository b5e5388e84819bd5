/*
 * Wires the loop, display, input, scenes and folders into one object and keeps the pointer behind
 * platform(). The first instance built becomes current; a later one does so only through
 * setCurrentPlatform() or when none is set.
 */
#include "platform/platform.h"

#include <chrono>

namespace plat {

namespace {
Platform* g_current = nullptr;

// Whether path names a file below dir (by its text: no ".." step, which could lead out of it).
bool inFolder(const std::string& path, const std::string& dir) {
  if (dir.empty() || path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0) return false;
  // Stops a match in mid-name: "/data/res" must not contain "/data/resources/a.png".
  if (dir.back() != '/' && path[dir.size()] != '/') return false;
  return path.find("/..") == std::string::npos;
}
}  // namespace

Platform::Platform(const PlatformConfig& cfg, DisplayBackend* backend)
    : stage(runtime, backend),
      input(runtime, stage),
      scenes(runtime, stage),
      folders(cfg.folders),
      device(cfg.device) {
  runtime.random().seed(
      cfg.seed ? cfg.seed : std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
  stage.setImageResolver(
      [this](const std::string& p) -> std::string {
        if (!p.empty() && p[0] == '/') return p;
        return folders.resPath(p);
      },
      [this](const std::string& full) {
        // The documents test matters when that folder lies inside the resources folder.
        return inFolder(full, folders.resources()) && !inFolder(full, folders.documents());
      });
  setWindowSize(device.windowW, device.windowH);
  if (!g_current) g_current = this;
}

Platform::~Platform() {
  if (g_current == this) g_current = nullptr;
  // Runs in the destructor body, while stage, input and scenes still exist for the deferred work.
  runtime.flushDeferred();
}

void Platform::setWindowSize(int w, int h) {
  resizeWindow(w, h);
  stage.canvas().fixLayout();
}

void Platform::resizeWindow(int w, int h) {
  device.windowW = w;
  device.windowH = h;
  stage.canvas().windowW = w;
  stage.canvas().windowH = h;
}

Platform& platform() {
  // Call only while hasPlatform() is true; the pointer is not checked.
  return *g_current;
}
bool hasPlatform() {
  return g_current != nullptr;
}
void setCurrentPlatform(Platform* p) {
  g_current = p;
}

}  // namespace plat
