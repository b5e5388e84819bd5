#include <benchmark/benchmark.h>

#include "bench_support.h"

int main(int argc, char** argv) {
  // Re-executed by a benchmark that needs a fresh process: do that one thing and leave.
  if (const int code = qpbench::runFreshProcessPart(); code >= 0) return code;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
