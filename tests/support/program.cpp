/*
 * Forks and execs the game binary, polls for its end against a deadline, and builds a ProgramRun
 * from the wait status and the stderr file. That file is the only text that comes back from the
 * child, so missing images are found by searching it for the renderer's tag. The helpers at the
 * end stand alone: one copies pictures out of a run's folder, one builds a script path.
 */
#include "support/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/io/files.h"
#include "platform/sdl/tree_renderer.h"

namespace qptest {

ProgramRun runProgram(const std::string& dir, const std::vector<std::string>& args,
                      const ProgramOptions& options) {
  ProgramRun r;
  // dir should be absolute: the child opens this path after its chdir, the parent without one.
  const std::string errPath = dir + "/stderr.txt";
  // Made before the fork: the child only redirects its output, picks the drivers and execs.
  std::string bin = QP_GAME_BINARY;
  std::vector<std::string> copy = args;
  // execv wants writable char pointers. These point into bin and copy, so neither may change once
  // argv is filled.
  std::vector<char*> argv{bin.data()};
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int errFlags = O_WRONLY | O_CREAT | (options.appendStderr ? O_APPEND : O_TRUNC);
  const std::size_t errStart =
      options.appendStderr ? std::size_t(plat::io::readText(errPath).value_or("").size()) : 0;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A child that fails before or at the exec leaves by _exit, so this copy of the test process
    // runs no exit handlers; its code, 120, 121 or 127, shows up in exitCode.
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    const int fd = ::open(errPath.c_str(), errFlags, 0644);
    const int null = ::open("/dev/null", O_WRONLY);
    if (fd < 0 || null < 0) ::_exit(121);
    ::dup2(fd, 2);
    ::dup2(null, 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::execv(bin.c_str(), argv.data());
    ::_exit(127);
  }
  if (pid < 0) return r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "the program did not end within " << options.timeoutSeconds << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.err = plat::io::readText(errPath).value_or("");
  // With appendStderr the file holds earlier runs too; those were reported by their own call.
  r.missingImages = missingImagesIn(r.err.substr(std::min(r.err.size(), errStart)));
  for (const std::string& path : r.missingImages)
    ADD_FAILURE() << "the program drew a missing image as a magenta box: " << path;
  return r;
}

std::vector<std::string> missingImagesIn(const std::string& err) {
  const std::string tag = plat::sdl::TreeRenderer::kMissingImageTag;
  std::vector<std::string> out;
  for (std::size_t at = err.find(tag); at != std::string::npos; at = err.find(tag, at + 1)) {
    const std::size_t start = at + tag.size();
    // Without a closing newline find gives npos, and min turns that into the end of the text.
    const std::size_t eol = std::min(err.find('\n', start), err.size());
    // "x.png (gone)" becomes "x.png". The cut is at the last " (", so an earlier one inside the
    // path survives.
    std::string line = err.substr(start, eol - start);
    // The path, without the reason in brackets the renderer adds.
    if (const std::size_t reason = line.rfind(" ("); reason != std::string::npos) line.resize(reason);
    if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
  }
  return out;
}

void keepScreenshots(const std::string& dir, const char* envVar) {
  const char* env = std::getenv(envVar);
  if (!env || !*env) return;
  std::error_code ec;
  std::filesystem::create_directories(env, ec);
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".png")
      std::filesystem::copy_file(e.path(), std::filesystem::path(env) / e.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing, ec);
}

std::string e2eScript(const std::string& name) {
  return std::string(QP_SOURCE_DIR) + "/tests/e2e/scripts/" + name;
}

}  // namespace qptest
