// The content manager's start on a long level record: a played list of 100,000 entries (about
// 0.8 MB, well under the stores' 4 MB cap), mostly distinct level strings with some repeats, the
// shipped puzzle list's bounds so that the record is kept as it is (read, no rewrite).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_support.h"
#include "frame/constantsHolder.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "play/contentMgr.h"

namespace {

void BM_ContentMgrStartLongPlayedList(benchmark::State& state) {
  qpbench::HeadlessGame game({});
  plat::Platform& p = game.platform();
  const qp::LevelRecord& shipped = game.app->contentMgr->levelRecord();
  const int entries = int(state.range(0));
  plat::json::Json played = plat::json::Json::array();
  for (int i = 0; i < entries; ++i) {
    char buf[8];
    // Every tenth entry repeats an earlier one: the reader must drop it.
    std::snprintf(buf, sizeof buf, "%05d", (i % 10 == 9 ? i / 2 : i) % 99999 + 1);
    played.push_back(buf);
  }
  plat::json::Json rec = {{"fileprefix", "ruvud_"},
                          {"first", shipped.first},
                          {"last", shipped.last},
                          {"lastplayed", "00007"},
                          {"levelsplayedarray", played},
                          {"managerVersion", "version1"},
                          {"allfilesarray", shipped.allfilesarray},
                          {"skippedpuzzles", plat::json::Json::array()}};
  const std::string text = rec.dump();
  if (!plat::io::writeAtomic(p.folders.docPath(qp::ContentMgr::contentFileName), text)) {
    state.SkipWithError("could not write the level record");
    return;
  }
  std::size_t kept = 0;
  for (auto _ : state) {
    qp::ContentMgr cm("version1", false, p.folders, *game.app->Constants, p.runtime.random());
    kept = cm.levelRecord().levelsplayedarray.size();
    benchmark::DoNotOptimize(kept);
  }
  state.counters["recordBytes"] = double(text.size());
  state.counters["playedKept"] = double(kept);
}
BENCHMARK(BM_ContentMgrStartLongPlayedList)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
