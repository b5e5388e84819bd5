// What an image mask costs a frame on the software renderer at 768x1024: the pager's panel (two
// 520 x 928 page images on a strip, under a 560 x 968 mask with one page's window) against the
// same panel cut by a rectangle clip, the fast path.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench_support.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/png_fixture.h"

namespace {

enum class Cut { Clip, Mask };

struct Pager {
  qpbench::TempFolder dir{"qp_mask_bench"};
  std::unique_ptr<plat::DisplayBackend> fonts;
  std::unique_ptr<plat::Platform> p;
  std::unique_ptr<plat::headless::OffscreenRenderer> out;
  plat::Group* holder = nullptr;
  plat::Group* strip = nullptr;

  explicit Pager(Cut cut) {
    const std::string bg = dir.file("bg.png"), page = dir.file("page.png");
    qptest::writePng(bg, 768, 1024,
                     [](int x, int y) { return 0xFF000000u | Uint32(x / 3) << 16 | Uint32(y / 4); });
    qptest::writePng(page, 520, 928, [](int x, int y) {
      return 0xFF000000u | ((x / 40 + y / 40) % 2 ? 0xF0E0C0u : 0x604020u);
    });
    fonts = plat::headless::makeBackend("");
    if (!fonts) fonts = std::make_unique<plat::FixedMetricsBackend>();
    plat::PlatformConfig cfg;
    cfg.folders = plat::io::Folders(dir.path(), dir.path());
    cfg.device.windowW = 768;
    cfg.device.windowH = 1024;
    p = std::make_unique<plat::Platform>(cfg, fonts.get());
    plat::Stage& st = p->stage;
    st.setDefaultAnchorTopLeft(true);
    st.newImage(nullptr, bg);
    st.newRect(nullptr, 114, 60, 540, 948)->fill = plat::Color{1, 0.8f, 0, 1};
    holder = st.newGroup(nullptr);
    holder->x = 124;
    holder->y = 70;
    strip = st.newGroup(holder);
    for (int i = 0; i < 2; ++i) st.newImage(strip, page, 520, 928)->x = float(i) * 520;
    if (cut == Cut::Clip) {
      holder->setClip(0, 0, 520, 928);
    } else {
      // Black frame of 20, a one-pixel soft edge.
      holder->setMask(plat::MaskBitmap::make(560, 968, [](int x, int y) {
        const int d = std::min({x - 20, y - 20, 539 - x, 947 - y});
        return d < 0 ? 0 : d == 0 ? 128 : 255;
      }));
      holder->maskX = 260;
      holder->maskY = 464;
    }
    out = std::make_unique<plat::headless::OffscreenRenderer>(*p, 768, 1024);
  }
};

// Args: 0 nothing moves, 1 the strip slides under the mask, 2 the holder (and its mask) moves.
void run(benchmark::State& state, Cut cut) {
  Pager s(cut);
  if (!s.out->ok()) return state.SkipWithError("no renderer");
  s.out->draw();
  int n = 0;
  for (auto _ : state) {
    ++n;
    if (state.range(0) == 1) s.strip->x = -float(n % 520);
    if (state.range(0) == 2) s.holder->x = 124 + float(n % 7);
    s.out->draw();
  }
}

void BM_FramePagerClipped(benchmark::State& state) {
  run(state, Cut::Clip);
}
BENCHMARK(BM_FramePagerClipped)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FramePagerMasked(benchmark::State& state) {
  run(state, Cut::Mask);
}
BENCHMARK(BM_FramePagerMasked)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
