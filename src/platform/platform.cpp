#include "platform/platform.h"

#include <chrono>

namespace plat {

namespace {
Platform* g_current = nullptr;
}

Platform::Platform(const PlatformConfig& cfg, DisplayBackend* backend)
    : stage(runtime, backend),
      input(runtime, stage),
      scenes(runtime, stage),
      folders(cfg.folders),
      device(cfg.device) {
  runtime.random().seed(
      cfg.seed ? cfg.seed : std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
  stage.setImageResolver([this](const std::string& p) -> std::string {
    if (!p.empty() && p[0] == '/') return p;
    return folders.resPath(p);
  });
  setWindowSize(device.windowW, device.windowH);
  if (!g_current) g_current = this;
}

Platform::~Platform() {
  if (g_current == this) g_current = nullptr;
  runtime.flushDeferred();
}

void Platform::setWindowSize(int w, int h) {
  device.windowW = w;
  device.windowH = h;
  stage.canvas().windowW = w;
  stage.canvas().windowH = h;
}

Platform& platform() {
  return *g_current;
}
bool hasPlatform() {
  return g_current != nullptr;
}
void setCurrentPlatform(Platform* p) {
  g_current = p;
}

}  // namespace plat
