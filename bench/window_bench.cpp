// Frames of the game scene on each drawing path: the headless target and the window (the software
// rows into its surface, or SDL's accelerated renderer), static and animated, each frame paired with
// an empty frame of the same path; and the memory of 300 puzzles played with every frame drawn in a
// window.
//
// The window uses SDL's video driver: the dummy one unless DISPLAY or SDL_VIDEODRIVER says
// otherwise (run under Xvfb for the X11 figures). A path the machine does not have is skipped.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/display/stage.h"
#include "platform/headless/headless.h"
#include "platform/sdl/tree_renderer.h"
#include "platform/sdl/ttf_backend.h"
#include "platform/sdl/window_target.h"
#include "play/answerGroup.h"
#include "play/gamescreen.h"
#include "play/letterGroup.h"
#include "play/xml_parse.h"

namespace {

using plat::sdl::RendererChoice;
using Clock = std::chrono::steady_clock;

enum Path { kHeadless, kWindowSoftware, kWindowAccelerated };

void chooseVideoDriver() {
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// One drawing path over a game's stage.
class Target {
 public:
  // False with the reason when the path cannot be had here.
  bool open(Path path, qpbench::GameScene& g, int w, int h, std::string& why) {
    stage_ = &g.p().stage;
    if (path == kHeadless) {
      off_ = std::make_unique<plat::headless::OffscreenRenderer>(g.p(), w, h);
      if (!off_->ok()) why = "no headless renderer";
      return off_->ok();
    }
    auto* fonts = dynamic_cast<plat::sdl::TtfBackend*>(g.backend.get());
    if (!fonts) {
      why = "no fonts";
      return false;
    }
    chooseVideoDriver();
    const RendererChoice want =
        path == kWindowSoftware ? RendererChoice::Software : RendererChoice::Accelerated;
    win_ = std::make_unique<plat::sdl::WindowTarget>();
    if (!win_->open(w, h, want, *fonts, "bench") || win_->path() != want) {
      why = std::string("no ") + plat::sdl::rendererChoiceName(want) + " window path on driver " +
            (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?");
      return false;
    }
    return true;
  }
  void frame() {
    if (off_) return off_->draw();
    win_->draw(*stage_);
    win_->present();
    SDL_PumpEvents();
  }
  bool save(const std::string& png) { return off_ ? off_->savePng(png) : win_->savePng(png); }
  void empty() {
    if (off_) return off_->drawEmpty();
    win_->drawEmpty(stage_->background);
    win_->present();
    SDL_PumpEvents();
  }

 private:
  plat::Stage* stage_ = nullptr;
  std::unique_ptr<plat::headless::OffscreenRenderer> off_;
  std::unique_ptr<plat::sdl::WindowTarget> win_;
};

double micros(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const auto k = std::size_t(q * double(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
  return v[k];
}

// Times frames of the scene, one an iteration, with `step` moving the scene on before each (untimed),
// and blocks of empty frames of the same target between them: each kind in a run of its own (as a
// game draws them, one after another), the runs alternating so both meet the same machine. The first
// frames of each run are not counted (the other kind left its pixels in the caches). Counters:
// medians and 90th percentiles of both, and the scene's against the floor's median.
template <class Step>
void pairedFrames(benchmark::State& state, Target& t, Step step) {
  constexpr int kRun = 16, kSettle = 3;
  std::vector<double> floor, scene;
  auto timed = [](auto&& f) {
    const auto t0 = Clock::now();
    f();
    return Clock::now() - t0;
  };
  t.frame();  // caches warm
  int inRun = 0;
  for (auto _ : state) {
    if (inRun == kRun) {
      for (int i = 0; i < kRun; ++i) {
        const auto d = timed([&] { t.empty(); });
        if (i >= kSettle) floor.push_back(micros(d));
      }
      inRun = 0;
    }
    step();
    const auto d = timed([&] { t.frame(); });
    if (inRun++ >= kSettle) scene.push_back(micros(d));
    state.SetIterationTime(std::chrono::duration<double>(d).count());
  }
  const double fm = quantile(floor, 0.5);
  state.counters["floor_med_us"] = fm;
  state.counters["floor_p90_us"] = quantile(floor, 0.9);
  state.counters["med_us"] = quantile(scene, 0.5);
  state.counters["p90_us"] = quantile(scene, 0.9);
  state.counters["x_floor_med"] = fm > 0 ? quantile(scene, 0.5) / fm : 0;
  state.counters["x_floor_p90"] = fm > 0 ? quantile(scene, 0.9) / fm : 0;
}

// BLACKBERRIES + WATERMELON: the board's largest arrangement.
constexpr const char* kPuzzle22 =
    "<puzzle><PuzzleType v=\"qx\"/><Answers v=\"BLACKBERRIES,WATERMELON\"/>"
    "<AlphaLetters v=\"A,A,B,B,C,E,E,E,E,I,K,L,L,M,N,O,R,R,R,S,T,W\"/></puzzle>";

enum Scene { kStatic, kStatic22, kHelpers, kEndOfPuzzle, kLetterFlying, kDialogueFading };

// Untimed set-up: the game scene of puzzle 6 at 768 x 1024 in the state the scene names.
bool prepare(qpbench::GameScene& g, Scene s) {
  qp::Gamescreen* gs = g.enter();
  if (!gs || !gs->letterGroup()) return false;
  g.run(2000);
  if (s == kStatic22) {
    // As the scene sets up a puzzle: its record first, then the board and the rows from it.
    gs->puzzleData = qp::parseQuilXML(kPuzzle22);
    gs->letterGroup()->resetNewGame(gs->puzzleData);
    if (gs->answerGroup()) gs->answerGroup()->resetNewGame(gs->puzzleData, gs->puzzleData.PuzzleType);
    g.run(2000);
  }
  if (s == kHelpers) {
    gs->showHelperMenuDialogue();
    g.run(2000);
  }
  if (s == kEndOfPuzzle) {
    if (!g.solve()) return false;
    g.run(3000);
  }
  return true;
}

void BM_PathFrame(benchmark::State& state) {
  const auto path = Path(state.range(0));
  const auto sc = Scene(state.range(1));
  qpbench::GameScene g(5, {768, 1024, true});
  if (!prepare(g, sc)) return state.SkipWithError("the game scene was not built");
  Target t;
  std::string why;
  if (!t.open(path, g, 768, 1024, why)) return state.SkipWithError(why.c_str());
  // QP_BENCH_SHOT=FILE.png: the scene's first frame as a picture (to see what is timed).
  if (const char* shot = std::getenv("QP_BENCH_SHOT")) {
    t.frame();
    t.save(shot);
  }
  int n = 0;
  switch (sc) {
    case kLetterFlying:
      // A letter tapped every half second, the frames between timed; a puzzle's last letter is
      // never tapped (its end would start the dialogue), the next puzzle comes instead.
      return pairedFrames(state, t, [&] {
        if (n++ % 30 == 0) {
          if (g.lettersLeft().size() <= 1 || !g.tapNextLetter()) {
            g.next();
            g.run(1000);
            g.tapNextLetter();
          }
        }
        g.frame();
      });
    case kDialogueFading:
      // The puzzle's last letter, then the second in which the end-of-puzzle dialogue comes in.
      return pairedFrames(state, t, [&] {
        if (n++ % 60 == 0) {
          g.next();
          g.run(1000);
          while (g.tapNextLetter()) g.run(250);
        }
        g.frame();
      });
    default:
      return pairedFrames(state, t, [] {});
  }
}

void pathFrameArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"path", "scene"});
  for (int p : {kHeadless, kWindowSoftware, kWindowAccelerated})
    for (int s : {kStatic, kStatic22, kHelpers, kEndOfPuzzle, kLetterFlying, kDialogueFading})
      b->Args({p, s});
}
BENCHMARK(BM_PathFrame)
    ->Apply(pathFrameArgs)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

// 300 puzzles solved by taps in one scene of a window (576 x 768, the path the machine picks), every
// frame drawn and shown. Run it alone (its own process): the peak is the process's.
void BM_WindowMemory300(benchmark::State& state) {
  for (auto _ : state) {
    qpbench::GameScene g(6);
    auto* fonts = dynamic_cast<plat::sdl::TtfBackend*>(g.backend.get());
    if (!fonts) return state.SkipWithError("no fonts");
    // The budget as the front ends set it (settings.json), or QP_BENCH_IMAGE_MB.
    plat::sdl::applyImageBudget(g.session->settings(), fonts->images());
    if (const char* mb = std::getenv("QP_BENCH_IMAGE_MB"))
      fonts->images().setBudget(std::size_t(std::atoi(mb)) << 20);
    chooseVideoDriver();
    state.counters["rss_before_window_kb"] = double(qpbench::residentKb());
    plat::sdl::WindowTarget win;
    if (!win.open(576, 768, RendererChoice(state.range(0)), *fonts, "bench"))
      return state.SkipWithError("no window");
    state.counters["rss_window_open_kb"] = double(qpbench::residentKb());
    g.onFrame = [&] {
      win.draw(g.p().stage);
      win.present();
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    };
    if (!g.enter()) return state.SkipWithError("the game scene was not built");
    g.run(1500);
    const int puzzles = std::getenv("QP_BENCH_PUZZLES") ? std::atoi(std::getenv("QP_BENCH_PUZZLES")) : 300;
    std::set<std::string> seen;  // the puzzles played, so a run that stalls on a few shows it
    for (int k = 1; k <= puzzles; ++k) {
      if (g.scene() && g.scene()->puzzleInfo) seen.insert(g.scene()->puzzleInfo->shortfilename);
      if (!g.solve()) return state.SkipWithError("a puzzle could not be spelled");
      if (!g.next()) return state.SkipWithError("no next puzzle");
      if (k == 10 || k == 100 || k == 300)
        state.counters["rss_after_" + std::to_string(k) + "_kb"] = double(qpbench::residentKb());
    }
    state.counters["peak_rss_kb"] = double(qpbench::peakKb());
    state.counters["distinct_puzzles"] = double(seen.size());
    state.counters["image_cache_kb"] = double(fonts->images().bytes() / 1024);
    state.counters["image_evictions"] = double(fonts->images().evictions());
    state.counters["fonts_open"] = double(fonts->openFonts());
    state.counters["text_cache_kb"] = double(win.tree()->textCachePixels() * 4 / 1024);
    state.counters["text_scaled_kb"] = double(win.tree()->scaledCopyPixels() * 4 / 1024);
    state.counters["path_accelerated"] = win.path() == RendererChoice::Accelerated;
    g.onFrame = nullptr;
  }
}
// Argument: the path asked for (0 the machine's pick, 1 software, 2 accelerated).
BENCHMARK(BM_WindowMemory300)->ArgName("renderer")->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
