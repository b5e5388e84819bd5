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

// A headless session with the game on a fresh documents folder, its scenes registered.
struct Game : qpbench::HeadlessGame {
  explicit Game(int completed = 6) : HeadlessGame({576, 768, true}) {
    qp::setGlobalAnchorPoints("center");
    if (completed < 0) return;  // a first start: nothing prepared
    // Plain play: every type met, no card, no reminder.
    for (const char* t : {"ag", "an", "hg", "hp", "qx", "sy", "rh", "hy", "sn"})
      app->prefObject->isFirstOfNewType(t);
    app->prefObject->setPref("showDefBeforeNewType", false);
    app->prefObject->setPref("remindAboutShaking", "100000");
    for (int i = 1; i <= completed; ++i) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%05d", i);
      app->contentMgr->recordLevelCompleted("main", buf);
    }
  }
  plat::Platform& p() { return platform(); }
  qp::Gamescreen* scene() { return dynamic_cast<qp::Gamescreen*>(p().scenes.current()); }
  qp::Gamescreen* enter() {
    p().scenes.gotoScene("gamescreen", "none");
    for (int i = 0; i < 200 && (!scene() || p().scenes.isChanging()); ++i) p().runtime.stepFrames(1);
    return scene();
  }
  void tap(plat::DisplayObject* o) {
    const plat::Bounds b = o->stageBounds();
    const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    p().input.touch(plat::TouchPhase::Began, x, y);
    p().runtime.stepFrames(1);
    p().input.touch(plat::TouchPhase::Ended, x, y);
    p().runtime.stepFrames(1);
  }
  // Spells the open answers by taps; false when a letter had no free tile.
  bool solve() {
    qp::Gamescreen* s = scene();
    if (!s || !s->letterGroup()) return false;
    for (const std::string& word : s->puzzleData.AnswerArray) {
      for (char c : word) {
        qp::LetterGroup* b = s->letterGroup();
        std::string pick;
        for (const std::string& n : b->unusedPropArray()) {
          qp::LetterSquare* t = b->tile(n);
          if (t && !t->userClicked() && t->returnLetter() == std::string(1, c)) {
            pick = n;
            break;
          }
        }
        if (pick.empty()) return false;
        tap(b->tile(pick)->letterBtn());
        p().runtime.advance(250);
      }
      p().runtime.advance(400);
    }
    return true;
  }
  bool next() {
    qp::Gamescreen* s = scene();
    if (!s) return false;
    p().runtime.advance(400);
    const bool ok = s->continueNextLevel();
    if (auto name = s->returnDialogueNameBeginsWith("gameend_")) s->removeMajorDialogueFromList(*name);
    p().runtime.advance(1400);
    return ok;
  }
};

long residentKb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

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
