// Preloaded into a program under the start-up benchmark: the first frame it presents (through a
// renderer or straight from the window's surface) ends it at once, so the parent's fork-to-exit
// time is the program's start to its first present.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

namespace {

template <typename Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_RenderPresent(SDL_Renderer* r) {
  static auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  if (real) real(r);
  ::_exit(real ? 0 : 3);
}

extern "C" __attribute__((visibility("default"))) int SDL_UpdateWindowSurface(SDL_Window* w) {
  static auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  const int rc = real ? real(w) : -1;
  ::_exit(rc == 0 ? 0 : 3);
}
