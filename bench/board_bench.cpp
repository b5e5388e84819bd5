// The letter board of a 22-letter puzzle: building it (alone, and with its answer rows as the game
// scene builds both), and one frame of the shown board on the headless software renderer beside
// the floor (clear + present of an empty frame), all in one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/audio/audio.h"
#include "platform/display/backend.h"
#include "platform/display/stage.h"
#include "platform/headless/headless.h"
#include "platform/script/session.h"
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

class TempFolder {
 public:
  TempFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "qp-board-bench-XXXXXX").string();
    if (::mkdtemp(t.data())) path = t;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// The game's shared objects on a headless session, and a scene that takes the board's calls.
struct Bench : qp::BoardHost {
  Bench() {
    const std::string resources = std::string(QP_BINARY_DIR) + "/assets";
    launch.config.folders = plat::io::Folders(docs.path, resources);
    launch.config.device.windowW = 768;
    launch.config.device.windowH = 1024;
    launch.config.seed = 1;
    launch.seed = 1;
    launch.cloudDir = docs.path + "/cloud";
    backend = plat::headless::makeBackend(resources);
    if (!backend) backend = std::make_unique<plat::FixedMetricsBackend>();
    session = std::make_unique<plat::Session>(launch, backend.get(), audio);
    app = std::make_unique<qp::App>(session->context());
    app->GBL->set("iPhoneX", "false");
    puzzle = qp::parseQuilXML(kPuzzle22);
    scene = platform().stage.newGroup(nullptr);
  }
  ~Bench() {
    if (scene) scene->removeSelf();
    platform().runtime.stepFrames(1);
    app.reset();
    session.reset();
  }
  plat::Platform& platform() { return session->platform(); }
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

  TempFolder docs;
  plat::LaunchOptions launch;
  plat::RecordingAudio audio;
  std::unique_ptr<plat::DisplayBackend> backend;
  std::unique_ptr<plat::Session> session;
  std::unique_ptr<qp::App> app;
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
