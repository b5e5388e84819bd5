// Start-up: from starting the program to its first frame, beside a bare program that only starts
// SDL, SDL_ttf and SDL_mixer. Every run is a whole process, timed from fork to waitpid.
//
// The game is QP_GAME_BINARY when set, else ../quillop beside this bench's folder. Both sides run
// under SDL's dummy video and audio drivers, so the figures do not depend on the machine's sound card.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

constexpr const char* kBareChildEnv = "QP_BENCH_BARE_CHILD";

// What the bare program does: the libraries the game starts, and nothing else.
[[noreturn]] void bareStartAndExit() {
  int code = 0;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) code = 3;
  if (code == 0 && TTF_Init() != 0) code = 4;
  if (code == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) code = 5;
  ::_exit(code);
}

// Re-executed as the bare program: runs before main, so nothing of the bench itself starts.
[[maybe_unused]] const bool gBareChild = [] {
  if (std::getenv(kBareChildEnv)) bareStartAndExit();
  return false;
}();

std::string gameBinary() {
  if (const char* env = std::getenv("QP_GAME_BINARY")) return env;
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "quillop").string();
}

std::string selfBinary() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// Forks; the child runs fn (which must not return). Milliseconds to the child's exit, or -1.
// videoDriver: SDL's video driver for the child ("dummy", or "x11" under the DISPLAY given).
template <class F>
double timeChild(F fn, int* exitCode, const char* videoDriver = "dummy") {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::setenv("SDL_VIDEODRIVER", videoDriver, 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    fn();
    ::_exit(126);
  }
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  const auto t1 = std::chrono::steady_clock::now();
  *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

[[noreturn]] void execv(const std::string& bin, std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string b = bin;
  argv.push_back(b.data());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(b.c_str(), argv.data());
  ::_exit(127);
}

void runTimed(benchmark::State& state, const std::function<void()>& child) {
  for (auto _ : state) {
    int code = -1;
    const double ms = timeChild(child, &code);
    if (ms < 0 || code != 0) {
      state.SkipWithError(("the child failed with exit code " + std::to_string(code)).c_str());
      return;
    }
    state.SetIterationTime(ms / 1000.0);
  }
}

// The game headless: start-up, the first frame, then the script's quit.
void BM_GameToFirstFrame(benchmark::State& state) {
  qpbench::TempFolder dir{"qp-startup"};
  const std::string script = dir.path() + "/quit.txt";
  std::FILE* f = std::fopen(script.c_str(), "w");
  if (!f) return state.SkipWithError("cannot write the script");
  std::fputs("quit\n", f);
  std::fclose(f);
  const std::string bin = gameBinary();
  if (::access(bin.c_str(), X_OK) != 0) return state.SkipWithError(("no game binary at " + bin).c_str());
  runTimed(state, [&] {
    execv(bin, {"--headless", "--documents", dir.path() + "/docs", "--script", script});
  });
}
BENCHMARK(BM_GameToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The same, and the first frame drawn into a picture (software renderer, PNG written).
void BM_GameToFirstDrawnFrame(benchmark::State& state) {
  qpbench::TempFolder dir{"qp-startup"};
  const std::string script = dir.path() + "/shot.txt";
  std::FILE* f = std::fopen(script.c_str(), "w");
  if (!f) return state.SkipWithError("cannot write the script");
  std::fprintf(f, "shot %s/first.png\nquit\n", dir.path().c_str());
  std::fclose(f);
  const std::string bin = gameBinary();
  if (::access(bin.c_str(), X_OK) != 0) return state.SkipWithError(("no game binary at " + bin).c_str());
  runTimed(state, [&] {
    execv(bin, {"--headless", "--documents", dir.path() + "/docs", "--script", script});
  });
}
BENCHMARK(BM_GameToFirstDrawnFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The bare program as a fresh process: this bench re-executed, starting the libraries before main.
void BM_BareSdlStartExec(benchmark::State& state) {
  const std::string self = selfBinary();
  runTimed(state, [&] {
    ::setenv(kBareChildEnv, "1", 1);
    execv(self, {});
  });
}
BENCHMARK(BM_BareSdlStartExec)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The bare start in a plain forked child: no exec, so no loading of the program and its libraries.
void BM_BareSdlStartFork(benchmark::State& state) {
  runTimed(state, [] { bareStartAndExit(); });
}
BENCHMARK(BM_BareSdlStartFork)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// ---- start to the first present in a window

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The game as a player starts it (its default 576 x 768 window, a documents folder it has used
// before) against the bare program that opens the same window and presents once, paired: each
// iteration runs both, one after the other. The preloaded probe ends either at its first present.
// Argument 0: SDL's dummy video driver; 1: X11 on the server of $QP_BENCH_DISPLAY (say Xvfb :9).
void BM_WindowStartToFirstPresent(benchmark::State& state) {
  const bool x11 = state.range(0) == 1;
  const char* display = std::getenv("QP_BENCH_DISPLAY");
  if (x11 && !display) return state.SkipWithError("no X server: set QP_BENCH_DISPLAY (Xvfb :9 &, then :9)");
  const std::string bin = gameBinary();
  if (::access(bin.c_str(), X_OK) != 0) return state.SkipWithError(("no game binary at " + bin).c_str());
  qpbench::TempFolder dir{"qp-startup"};
  const std::string docs = dir.path() + "/docs";
  const char* driver = x11 ? "x11" : "dummy";
  auto child = [&](const std::string& program, std::vector<std::string> args) {
    return [&, program, args] {
      if (x11) ::setenv("DISPLAY", display, 1);
      ::setenv("LD_PRELOAD", QP_PRESENT_PROBE, 1);
      execv(program, args);
    };
  };
  const auto game = child(bin, {"--documents", docs});
  const auto bare = child(QP_BARE_WINDOW, {});
  int code = -1;
  // The first start writes every store; the ones measured are later starts.
  if (timeChild(game, &code, driver) < 0 || code != 0)
    return state.SkipWithError(("the game failed with exit code " + std::to_string(code)).c_str());
  std::vector<double> games, bares;
  for (auto _ : state) {
    const double b = timeChild(bare, &code, driver);
    if (b < 0 || code != 0)
      return state.SkipWithError(("the bare program failed with exit code " + std::to_string(code)).c_str());
    const double g = timeChild(game, &code, driver);
    if (g < 0 || code != 0)
      return state.SkipWithError(("the game failed with exit code " + std::to_string(code)).c_str());
    bares.push_back(b);
    games.push_back(g);
    state.SetIterationTime(g / 1000.0);
  }
  state.counters["game_ms"] = median(games);
  state.counters["bare_ms"] = median(bares);
  state.counters["ratio"] = median(bares) > 0 ? median(games) / median(bares) : 0;
}
BENCHMARK(BM_WindowStartToFirstPresent)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace
