// The game scene: from nothing to its first drawn frame (the session, the game's shared objects, the
// scene's choice and build, one frame on the software renderer), one frame of a full game scene,
// and the memory of 100 puzzles solved one after another in one scene (peak RSS, and the resident
// size after the 10th and the 100th puzzle).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "dialogues/di_endgame.h"
#include "frame/app.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/startup.h"
#include "platform/audio/audio.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "play/answerGroup.h"
#include "play/contentMgr.h"
#include "play/gamescreen.h"
#include "play/letterGroup.h"
#include "play/letterSquare.h"
#include "ui/ui.h"

namespace {

using Game = qpbench::GameScene;

using qpbench::peakKb;
using qpbench::residentKb;

// From nothing to the first drawn frame of the game scene on an empty documents folder (the first
// puzzle): session, shared objects (their stores written), the scene's choice and build, and one
// frame on the software renderer at 576 x 768.
void BM_GameSceneStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Game g(-1);
    qp::Gamescreen* s = g.enter();
    if (!s || !s->letterGroup()) return state.SkipWithError("the game scene was not built");
    plat::headless::OffscreenRenderer out(g.p(), 576, 768);
    if (!out.ok()) return state.SkipWithError("no renderer");
    out.draw();
    benchmark::DoNotOptimize(out.pixel(10, 10));
    state.PauseTiming();
    s = nullptr;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GameSceneStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// One frame of a full game scene (puzzle 6, eleven tiles, the picture, two rows, the bar) at the
// design size, after the tiles have shown; beside the empty frame of the same size.
void BM_GameSceneFrame(benchmark::State& state) {
  Game g(5);
  qp::Gamescreen* s = g.enter();
  if (!s) return state.SkipWithError("the game scene was not built");
  g.p().runtime.advance(2000);
  plat::headless::OffscreenRenderer out(g.p(), 768, 1024);
  if (!out.ok()) return state.SkipWithError("no renderer");
  out.draw();
  for (auto _ : state) {
    out.draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_GameSceneFrameEmpty(benchmark::State& state) {
  Game g(5);
  plat::headless::OffscreenRenderer out(g.p(), 768, 1024);
  if (!out.ok()) return state.SkipWithError("no renderer");
  for (auto _ : state) {
    out.drawEmpty();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GameSceneFrameEmpty)->Unit(benchmark::kMicrosecond);

// 100 puzzles solved by taps in one scene, the next set up in the same scene each time. The
// counters: resident size after the 10th and the 100th puzzle, their difference, and the peak.
void BM_HundredPuzzlesMemory(benchmark::State& state) {
  for (auto _ : state) {
    Game g(6);
    if (!g.enter()) return state.SkipWithError("the game scene was not built");
    g.p().runtime.advance(1500);
    long at10 = 0, at100 = 0;
    for (int k = 1; k <= 100; ++k) {
      if (!g.solve()) return state.SkipWithError("a puzzle could not be spelled");
      if (!g.next()) return state.SkipWithError("no next puzzle");
      if (k == 10) at10 = residentKb();
      if (k == 100) at100 = residentKb();
    }
    state.counters["rss_after_10_kb"] = double(at10);
    state.counters["rss_after_100_kb"] = double(at100);
    state.counters["growth_10_to_100_kb"] = double(at100 - at10);
    state.counters["peak_rss_kb"] = double(peakKb());
  }
}
BENCHMARK(BM_HundredPuzzlesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
