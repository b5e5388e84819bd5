#pragma once
// One platform instance: the loop, the display, input, scenes, folders and the device.
// The front end (window or headless) builds it and drives its frames; tests build a fresh one.
#include <memory>

#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/runtime/runtime.h"
#include "platform/scenes/scenes.h"
#include "platform/system/device.h"

namespace plat {

struct PlatformConfig {
  io::Folders folders;
  DeviceProfile device;
  std::uint64_t seed = 0;  // 0: from the clock
};

class Platform {
 public:
  Platform(const PlatformConfig& cfg, DisplayBackend* backend);
  ~Platform();

  Runtime runtime;
  Stage stage;
  Input input;
  SceneManager scenes;
  io::Folders folders;
  DeviceProfile device;

  // Sets the window size the game starts with: the canvas makes its layout for it (actualW /
  // actualH follow).
  void setWindowSize(int w, int h);
  // The window changed size while running: the layout stays, scaled to fit the new size.
  void resizeWindow(int w, int h);
  // Steps the loop; the same as runtime.advance.
  void advance(double ms) { runtime.advance(ms); }
};

// The platform the game runs on. Set by the front end or a test fixture; one at a time.
Platform& platform();
bool hasPlatform();
void setCurrentPlatform(Platform* p);

}  // namespace plat
