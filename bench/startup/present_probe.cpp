// Preloaded into a program under the start-up benchmark: the first frame it presents ends it at
// once, so the parent's fork-to-exit time is the program's start to its first present.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) void SDL_RenderPresent(SDL_Renderer* r) {
  using Present = void (*)(SDL_Renderer*);
  static Present real = reinterpret_cast<Present>(::dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (real) real(r);
  ::_exit(real ? 0 : 3);
}
