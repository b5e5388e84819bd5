// The letter board of a 22-letter puzzle: building it (alone, and with its answer rows as the game
// scene builds both), and one frame of the shown board on the headless software renderer beside
// the floor (clear + present of an empty frame), all in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/headless/headless.h"
#include "platform/sdl/ttf_backend.h"
#include "play/answerGroup.h"
#include "play/boardHost.h"
#include "play/letterGroup.h"
#include "play/xml_parse.h"
#include "ui/uiEnv.h"

namespace {

// BLACKBERRIES + WATERMELON: 22 tiles, the board's largest arrangement (rows of 8, 8 and 6).
constexpr const char* kPuzzle22 =
    "<puzzle><PuzzleType v=\"qx\"/><Answers v=\"BLACKBERRIES,WATERMELON\"/>"
    "<AlphaLetters v=\"A,A,B,B,C,E,E,E,E,I,K,L,L,M,N,O,R,R,R,S,T,W\"/></puzzle>";

// The game's shared objects on a headless session, and a scene that takes the board's calls.
struct Bench : qp::BoardHost {
  Bench() {
    puzzle = qp::parseQuilXML(kPuzzle22);
    scene = platform().stage.newGroup(nullptr);
  }
  ~Bench() {
    if (scene) scene->removeSelf();
  }
  plat::Platform& platform() { return game.platform(); }
  qp::BoardHostRef ref() { return qp::BoardHostRef(this, life.watch()); }

  qp::AnswerGroup* buildRows() {
    qp::uienv::setGlobalAnchorPoints("topleft");
    qp::AnswerGroup* a = qp::AnswerGroup::create(scene.get(), puzzle, ref(), puzzle.PuzzleType);
    qp::uienv::setGlobalAnchorPoints("center");
    return a;
  }
  qp::LetterGroup* buildBoard() {
    qp::uienv::setGlobalAnchorPoints("topleft");
    qp::LetterGroup* b = qp::LetterGroup::create(scene.get(), puzzle, ref());
    qp::uienv::setGlobalAnchorPoints("center");
    return b;
  }
  void removeAll() {
    if (qp::LetterGroup* b = board.get()) {
      b->remove();
      b->removeSelf();
    }
    if (qp::AnswerGroup* a = rows.get()) {
      a->remove();
      a->removeSelf();
    }
    platform().runtime.stepFrames(1);  // frees what was removed
  }

  plat::Group* sceneGroup() override { return scene.get(); }
  void possiblyHideTobrinHint() override {}
  void savePresentGameState(const std::string&) override {}
  void wipeSavedGame(const std::string&) override {}
  void shakeRearrangeEnded() override {}
  void showHelperMenuDialogue() override {}
  void showSkippingIconAlert() override {}
  void tappedShareButtonDuringPuzzle() override {}
  void wordHeatCompleted() override {}
  void wordWaveCompleted() override {}
  void wordArcticCompleted() override {}
  void playerCompletedLevel() override {}

  qpbench::HeadlessGame game{{768, 1024, false}};
  qp::PuzzleRecord puzzle;
  plat::Ref<plat::Group> scene;
  plat::Ref<qp::LetterGroup> board;
  plat::Ref<qp::AnswerGroup> rows;
  plat::LifeToken life;
};

// The letter board alone: 22 tiles with their buttons, the two square buttons, the corner
// buttons, the star cover and the star's first wait.
void BM_BoardBuild22(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.board = b.buildBoard();
    benchmark::DoNotOptimize(b.board.get());
    state.PauseTiming();
    b.removeAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BoardBuild22)->Unit(benchmark::kMicrosecond);

// The answer rows and the letter board, linked, as the game scene builds them.
void BM_BoardAndRowsBuild22(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.rows = b.buildRows();
    b.board = b.buildBoard();
    b.board->registerObjects(b.rows.get(), nullptr);
    b.rows->registerObjects(qp::AnswerBoardRef(b.board.get()), nullptr);
    state.PauseTiming();
    b.removeAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BoardAndRowsBuild22)->Unit(benchmark::kMicrosecond);

// The game's own next-puzzle path: the board rebuilt in place for the same 22 letters.
void BM_BoardResetNewGame22(benchmark::State& state) {
  Bench b;
  b.board = b.buildBoard();
  for (auto _ : state) {
    b.board->resetNewGame(b.puzzle);
    state.PauseTiming();
    b.platform().runtime.stepFrames(1);  // frees the tiles it removed
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BoardResetNewGame22)->Unit(benchmark::kMicrosecond);

// The first board built in a process after the start a window makes (every cache cold but the
// fonts' warm-up: look-ups, text measures, allocations), each iteration a fresh process of this
// bench; beside it, in the same run, a later board, and the warm-up's own cost in a process of its
// own. QP_BENCH_COLD_FONTS=1 leaves the warm-up out.
void BM_BoardFirstOfAProcess22(benchmark::State& state) {
  std::vector<double> first;
  for (auto _ : state) {
    const double ms = qpbench::runPartInFreshProcess("firstBoard");
    if (ms < 0) return state.SkipWithError("the fresh process failed");
    first.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  std::sort(first.begin(), first.end());
  std::vector<double> warm;
  for (int i = 0; i < 5; ++i) warm.push_back(qpbench::runPartInFreshProcess("warmFonts"));
  std::sort(warm.begin(), warm.end());
  Bench b;
  b.board = b.buildBoard();
  b.removeAll();
  std::vector<double> later;
  for (int i = 0; i < 20; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    b.board = b.buildBoard();
    later.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    b.removeAll();
  }
  std::sort(later.begin(), later.end());
  state.counters["first_ms"] = first[first.size() / 2];
  state.counters["later_ms"] = later[later.size() / 2];
  state.counters["ratio"] = first[first.size() / 2] / later[later.size() / 2];
  // Paid once, after the window's first present (the fonts' warm-up), not by the first board.
  state.counters["warm_ms"] = warm[warm.size() / 2];
}
BENCHMARK(BM_BoardFirstOfAProcess22)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(15);

// The floor: clear + present of an empty 768 x 1024 frame.
void BM_BoardFrameFloor(benchmark::State& state) {
  Bench b;
  plat::headless::OffscreenRenderer r(b.platform(), 768, 1024);
  if (!r.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (auto _ : state) r.drawEmpty();
}
BENCHMARK(BM_BoardFrameFloor)->Unit(benchmark::kMicrosecond);

// One frame of the game background, the answer rows with a word of three letters in progress
// and the shown 22-tile board with its buttons.
void BM_BoardFrame22(benchmark::State& state) {
  Bench b;
  plat::headless::OffscreenRenderer r(b.platform(), 768, 1024);
  if (!r.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  plat::Image* bg = b.platform().stage.newImage(b.scene.get(), "gfx/bkg/game_bkg.jpg", 768, 1024);
  bg->anchorX = bg->anchorY = 0.5f;
  bg->x = 384;
  bg->y = 512;
  b.rows = b.buildRows();
  b.board = b.buildBoard();
  b.board->registerObjects(b.rows.get(), nullptr);
  b.rows->registerObjects(qp::AnswerBoardRef(b.board.get()), nullptr);
  b.platform().runtime.advance(1300);  // every tile shown, the board on
  for (const char* t : {"let_003", "let_012", "let_001"})
    b.board->newLetterClicked(t, b.board->tile(t)->returnLetter());
  b.platform().runtime.advance(300);  // the letters have landed
  r.draw();                           // texts rasterised once
  for (auto _ : state) r.draw();
}
BENCHMARK(BM_BoardFrame22)->Unit(benchmark::kMicrosecond);

}  // namespace

double qpbench::warmFontsMs() {
  Bench b;
  auto* fonts = dynamic_cast<plat::sdl::TtfBackend*>(b.game.backend.get());
  if (!fonts) return -1;
  const auto t0 = std::chrono::steady_clock::now();
  fonts->warm();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double qpbench::firstBoardMs() {
  Bench b;
  // What the window does after its first present, long before a player can reach a board.
  if (std::getenv("QP_BENCH_COLD_FONTS") == nullptr)
    if (auto* fonts = dynamic_cast<plat::sdl::TtfBackend*>(b.game.backend.get())) fonts->warm();
  const auto t0 = std::chrono::steady_clock::now();
  b.board = b.buildBoard();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
