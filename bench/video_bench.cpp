// A video view over the game scene: one frame (a step of the loop and a draw at 768 x 1024) with a
// 400 x 320 video playing against the same frame without it, and the memory a playing video adds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "bench_support.h"
#include "frame/app.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/startup.h"
#include "platform/headless/headless.h"
#include "platform/video/video.h"
#include "play/contentMgr.h"
#include "play/gamescreen.h"

namespace {

// The game scene of puzzle 6 in plain play, its tiles shown.
struct Scene : qpbench::HeadlessGame {
  Scene() : HeadlessGame({768, 1024, true}) {
    qp::setGlobalAnchorPoints("center");
    for (const char* t : {"ag", "an", "hg", "hp", "qx", "sy", "rh", "hy", "sn"})
      app->prefObject->isFirstOfNewType(t);
    app->prefObject->setPref("showDefBeforeNewType", false);
    app->prefObject->setPref("remindAboutShaking", "100000");
    for (const char* level : {"00001", "00002", "00003", "00004", "00005"})
      app->contentMgr->recordLevelCompleted("main", level);
    platform().scenes.gotoScene("gamescreen", "none");
    platform().runtime.advance(3000);
    built = dynamic_cast<qp::Gamescreen*>(platform().scenes.current()) != nullptr;
  }
  // The type overlay's definition video at its place and size, started again when it ends.
  void playVideo() {
    plat::VideoView* v = plat::newVideoView(platform().stage, 384, 282, 400, 320);
    v->setAudio(&audio);
    v->load("gfx/videos/definition_ag.mp4", [v](const plat::VideoEvent& e) {
      if (e.phase == "ready") v->play();
      if (e.phase == "ended") {
        v->seek(0);
        v->play();
      }
    });
    platform().runtime.stepFrames(3);
  }
  bool built = false;
};

long residentKb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Argument 1: with the video playing. Each iteration is one frame of the loop (a new picture every
// fourth, at 15 a second) and its draw.
void BM_GameSceneFrameVideo(benchmark::State& state) {
  Scene s;
  if (!s.built) return state.SkipWithError("the game scene was not built");
  if (state.range(0)) s.playVideo();
  plat::headless::OffscreenRenderer out(s.platform(), 768, 1024);
  if (!out.ok()) return state.SkipWithError("no renderer");
  out.draw();
  for (auto _ : state) {
    s.platform().runtime.stepFrames(1);
    out.draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GameSceneFrameVideo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Resident size of the drawn game scene, then with a video played for 5 s (and drawn each frame). The
// peak is the process's: run each argument alone (--benchmark_filter=BM_VideoMemory/0, then /1).
void BM_VideoMemory(benchmark::State& state) {
  for (auto _ : state) {
    Scene s;
    if (!s.built) return state.SkipWithError("the game scene was not built");
    plat::headless::OffscreenRenderer out(s.platform(), 768, 1024);
    out.draw();
    const long before = residentKb();
    if (state.range(0)) s.playVideo();
    for (int i = 0; i < 300; ++i) {
      s.platform().runtime.stepFrames(1);
      out.draw();
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["rss_before_kb"] = double(before);
    state.counters["rss_after_kb"] = double(residentKb());
    state.counters["peak_rss_kb"] = double(u.ru_maxrss);
  }
}
BENCHMARK(BM_VideoMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
