#pragma once
// Whether a GPU could draw for a window at all (also built into the start-up benchmark's bare
// program, so it takes the game's own path). Without a render node Mesa can only emulate one on the
// CPU, and trying costs a GL context and its compiler (some 70 MB resident) for nothing.
#include <SDL.h>

#include <cstring>
#include <filesystem>

namespace plat::sdl {

inline bool gpuMayBePresent() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) return false;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

}  // namespace plat::sdl
