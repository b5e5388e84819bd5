// The bare program of the start-up benchmark: opens the game's default window (576 x 768, the same
// flags) and presents one cleared frame through the path the game's automatic choice takes: the
// window's own surface where no GPU can draw (no render node, or the dummy driver), else the
// accelerated renderer. Nothing else.
#include <SDL.h>

#include "platform/sdl/gpu_probe.h"

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  SDL_Window* w = SDL_CreateWindow("Quillop Plus", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 576, 768,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 3;
  if (!plat::sdl::gpuMayBePresent()) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s) return 4;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_UpdateWindowSurface(w);
  } else {
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 4;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
  }
  SDL_Quit();
  return 0;
}
