// The game rewrites its saved game on every tile tap: what one atomic rewrite of a store costs.
// The folder is a fresh one under $QP_BENCH_DIR when set (to measure the disk the documents
// folder lives on), else under the system temporary folder. Two fsyncs dominate the figure.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"

namespace {

// A saved game about the size the game writes: a board of letters, the player's entries, a few scalars.
plat::json::Json savedGame(int tap) {
  plat::json::Json j;
  j["puzzle"] = "p0042";
  j["tap"] = tap;
  j["elapsed"] = 1234.5;
  j["hintsUsed"] = 2;
  j["finished"] = false;
  auto& rows = j["rows"] = plat::json::Json::array();
  for (int r = 0; r < 19; ++r) {
    plat::json::Json row;
    row["letters"] = "ABCDEFGHIJKLMNO";
    row["entered"] = "ABCDE__________";
    row["state"] = plat::json::Json::array({0, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    rows.push_back(row);
  }
  return j;
}

void BM_WriteAtomic2KB(benchmark::State& state) {
  qpbench::TempFolder dir{"qp_io_bench"};
  if (dir.path().empty()) return state.SkipWithError("no temporary folder");
  const std::string file = dir.path() + "/savedGame.json";
  const std::string text = plat::json::dump(savedGame(1));
  for (auto _ : state) {
    if (!plat::io::writeAtomic(file, text)) return state.SkipWithError("writeAtomic failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_WriteAtomic2KB)->UseRealTime();

// What a tap costs end to end: build the record, dump it and rewrite the file.
void BM_SaveOnTap(benchmark::State& state) {
  qpbench::TempFolder dir{"qp_io_bench"};
  if (dir.path().empty()) return state.SkipWithError("no temporary folder");
  const std::string file = dir.path() + "/savedGame.json";
  int tap = 0;
  for (auto _ : state) {
    if (!plat::io::writeAtomic(file, plat::json::dump(savedGame(++tap))))
      return state.SkipWithError("writeAtomic failed");
  }
}
BENCHMARK(BM_SaveOnTap)->UseRealTime();

// The read side at start-up: the whole file, and parsing it.
void BM_ReadText2KB(benchmark::State& state) {
  qpbench::TempFolder dir{"qp_io_bench"};
  if (dir.path().empty()) return state.SkipWithError("no temporary folder");
  const std::string file = dir.path() + "/savedGame.json";
  if (!plat::io::writeAtomic(file, plat::json::dump(savedGame(1))))
    return state.SkipWithError("write failed");
  for (auto _ : state) benchmark::DoNotOptimize(plat::io::readText(file));
}
BENCHMARK(BM_ReadText2KB);

void BM_Parse2KB(benchmark::State& state) {
  const std::string text = plat::json::dump(savedGame(1));
  for (auto _ : state) benchmark::DoNotOptimize(plat::json::parse(text));
}
BENCHMARK(BM_Parse2KB);

}  // namespace
