// The game's own save of the puzzle in progress, as a tap makes it: the game scene's save getters
// (letters, answers, helpers), the store's record and its check, the JSON text and the atomic
// rewrite of "quil_main.txt" (temporary file, write, fsync, rename, the folder's fsync). Each save
// is timed twice in the same iteration: up to the temporary's fsync (the save before the data is
// sent to the disk) and whole.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_support.h"
#include "frame/saveGameMgr.h"
#include "platform/io/files.h"
#include "play/gamescreen.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_SaveInProgress(benchmark::State& state) {
  qpbench::GameScene g;  // puzzle 7, plain play
  qp::Gamescreen* s = g.enter();
  if (!s || !s->letterGroup()) return state.SkipWithError("the game scene was not built");
  g.run(1500);
  for (int i = 0; i < 3; ++i) {  // a word under way: three letters placed
    if (!g.tapNextLetter()) return state.SkipWithError("no letter to tap");
    g.run(300);
  }
  const std::string file = g.app->saveObject->docPath(g.app->saveObject->mainFileName());
  Clock::time_point firstSync{};
  // The real fsync, its start noted: the first one of a save is the temporary's.
  plat::io::setSyncHook([&firstSync](int fd) {
    if (firstSync == Clock::time_point{}) firstSync = Clock::now();
    return ::fsync(fd) == 0;
  });
  std::vector<double> before, whole;
  for (auto _ : state) {
    firstSync = {};
    const auto t0 = Clock::now();
    s->savePresentGameState("bench");
    const auto t1 = Clock::now();
    if (firstSync == Clock::time_point{}) break;
    before.push_back(std::chrono::duration<double, std::micro>(firstSync - t0).count());
    whole.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  plat::io::setSyncHook(nullptr);
  const auto text = plat::io::readText(file);
  if (before.empty() || !text || text->find("\"saved\":true") == std::string::npos)
    return state.SkipWithError("the save did not reach the file");
  state.counters["before_fsync_us"] = median(before);
  state.counters["whole_us"] = median(whole);
  state.counters["bytes"] = double(text->size());
}
BENCHMARK(BM_SaveInProgress)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
