// What one frame of a game-board-like display tree costs on the software renderer at 768x1024,
// beside the floor: clearing and presenting an empty frame of the same size.
//
// The board: a full-screen background image, nested groups (one clipped), 156 tile images of
// 60x60 with transparent corners, rects (plain, rounded, stroked, translucent), 40 short texts,
// a few circles and lines: 300 objects in all.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/png_fixture.h"
#include "platform/sdl/tree_renderer.h"
#include "platform/sdl/ttf_backend.h"

namespace {

// A platform with real fonts, the board built on its stage, and an offscreen renderer.
struct Scene {
  qpbench::TempFolder dir{"qp_render_bench"};
  std::unique_ptr<plat::DisplayBackend> fonts;
  std::unique_ptr<plat::Platform> p;
  std::unique_ptr<plat::headless::OffscreenRenderer> out;
  int objects = 0, texts = 0;

  Scene(int windowW, int windowH) {
    const std::string bg = dir.file("bg.png"), tile = dir.file("tile.png"), tile2 = dir.file("tile2.png");
    qptest::writePng(bg, 768, 1024, [](int x, int y) {
      return 0xFF000000u | Uint32(x / 3) << 16 | Uint32(y / 4) << 8 | 0x60;
    });
    auto tileFn = [](Uint32 rgb) {
      return [rgb](int x, int y) {
        const int cx = x < 8 ? 8 - x : x > 51 ? x - 51 : 0, cy = y < 8 ? 8 - y : y > 51 ? y - 51 : 0;
        if (cx * cx + cy * cy > 64) return Uint32(0);  // rounded corners
        return 0xFF000000u | (x == 0 || y == 0 || x == 59 || y == 59 ? 0x202020 : rgb);
      };
    };
    qptest::writePng(tile, 60, 60, tileFn(0xE8D8B0));
    qptest::writePng(tile2, 60, 60, tileFn(0x90C0E8));

    fonts = plat::headless::makeBackend("");
    if (!fonts) fonts = std::make_unique<plat::FixedMetricsBackend>();
    plat::PlatformConfig cfg;
    cfg.folders = plat::io::Folders(dir.path(), dir.path());
    cfg.device.windowW = windowW;
    cfg.device.windowH = windowH;
    cfg.seed = 1;
    p = std::make_unique<plat::Platform>(cfg, fonts.get());
    plat::Stage& st = p->stage;
    st.setDefaultAnchorTopLeft(true);
    auto count = [&](auto* o) {
      ++objects;
      return o;
    };

    count(st.newImage(nullptr, bg));
    plat::Group* board = count(st.newGroup(nullptr));
    board->x = 24;
    board->y = 160;
    static const char* kWords[] = {"CAT", "DOG", "SUN", "MAP", "KEY", "OWL", "FOX", "BEE"};
    // 13 rows of 12 tiles: each row a group with a slot rect behind every third tile.
    for (int row = 0; row < 13; ++row) {
      plat::Group* g = count(st.newGroup(board));
      g->y = float(row * 62);
      for (int col = 0; col < 12; ++col) {
        if (col % 3 == 0) {
          auto* slot = count(st.newRect(g, float(col * 60) - 1, -1, 62, 62));
          slot->fill = plat::Color{0, 0, 0, 0.25f};
        }
        auto* t = count(st.newImage(g, (row + col) % 5 ? tile : tile2, 60, 60));
        t->x = float(col * 60);
        if (texts < 40 && (row * 12 + col) % 3 == 0) {
          plat::Text::Style ts;
          ts.size = 28;
          ts.color = plat::Color{0.1f, 0.1f, 0.2f, 1};
          ts.boxWidth = 60;
          ts.align = plat::Align::Center;
          auto* tx = count(st.newText(g, kWords[texts % 8], float(col * 60), 14, ts));
          (void)tx;
          ++texts;
        }
      }
    }
    // A header bar, a clipped score panel, buttons.
    plat::Group* header = count(st.newGroup(nullptr));
    header->setClip(0, 0, 768, 140);
    auto* bar = count(st.newRect(header, 0, 0, 768, 140));
    bar->fill = plat::Color{0.15f, 0.2f, 0.35f, 0.9f};
    for (int i = 0; objects < 297; ++i) {
      auto* b = count(st.newRect(header, float(10 + (i % 12) * 62), float(10 + (i / 12) * 40), 56, 32));
      b->fill = plat::Color{0.8f, 0.5f, 0.2f, 1};
      b->cornerRadius = (i % 3 == 0) ? 8 : 0;
      if (i % 4 == 0) {
        b->stroke = plat::Color{1, 1, 1, 1};
        b->strokeWidth = 2;
      }
    }
    count(st.newCircle(nullptr, 700, 40, 24))->fill = plat::Color{1, 0.8f, 0.1f, 1};
    count(st.newCircle(nullptr, 20, 40, 24))->fill = plat::Color{0.2f, 0.8f, 0.1f, 0.7f};
    count(st.newLine(nullptr, 0, 150, 768, 150))->strokeWidth = 3;

    out = std::make_unique<plat::headless::OffscreenRenderer>(*p, windowW, windowH);
  }
};

void BM_FrameEmpty(benchmark::State& state) {
  Scene s(768, 1024);
  if (!s.out->ok()) return state.SkipWithError("no renderer");
  for (auto _ : state) s.out->drawEmpty();
}
BENCHMARK(BM_FrameEmpty)->Unit(benchmark::kMicrosecond);

// The board unchanged from frame to frame: every texture comes from the caches.
void BM_FrameBoard300(benchmark::State& state) {
  Scene s(768, 1024);
  if (!s.out->ok()) return state.SkipWithError("no renderer");
  s.out->draw();  // first frame loads images and rasterises texts
  for (auto _ : state) s.out->draw();
  state.counters["objects"] = s.objects;
  state.counters["texts"] = s.texts;
  state.counters["rasters"] = double(s.out->treeRenderer()->stats().textRasters);
}
BENCHMARK(BM_FrameBoard300)->Unit(benchmark::kMicrosecond);

// The same board with one text changing every frame (a running clock): one rasterisation a frame.
void BM_FrameBoard300OneTextChanging(benchmark::State& state) {
  Scene s(768, 1024);
  if (!s.out->ok()) return state.SkipWithError("no renderer");
  plat::Text::Style ts;
  ts.size = 32;
  auto* clock = s.p->stage.newText(nullptr, "0:00", 600, 100, ts);
  int n = 0;
  for (auto _ : state) {
    clock->setText(std::to_string(n / 60) + ":" + std::to_string(n % 60));
    ++n;
    s.out->draw();
  }
}
BENCHMARK(BM_FrameBoard300OneTextChanging)->Unit(benchmark::kMicrosecond);

// The same board drawn only through SDL's renderer calls (its software blitters), as a window
// with the software renderer draws it: what the direct paths of the offscreen target save.
void BM_FrameBoard300ViaSdlCalls(benchmark::State& state) {
  Scene s(768, 1024);
  auto* fonts = dynamic_cast<plat::sdl::TtfBackend*>(s.fonts.get());
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* ren = surf ? SDL_CreateSoftwareRenderer(surf) : nullptr;
  if (!fonts || !ren) {
    if (surf) SDL_FreeSurface(surf);
    return state.SkipWithError("no renderer");
  }
  {
    plat::sdl::TreeRenderer tree(ren, *fonts);
    for (auto _ : state) {
      tree.draw(s.p->stage);
      SDL_RenderPresent(ren);
    }
  }
  SDL_DestroyRenderer(ren);
  SDL_FreeSurface(surf);
}
BENCHMARK(BM_FrameBoard300ViaSdlCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
