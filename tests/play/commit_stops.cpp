/*
 * Forks a child that exits with 0 at a chosen commit point of its store writes, and puts a folder
 * back from a copy beside it, so a test can stop the same writes at one point after another from
 * equal files.
 */
#include "play/commit_stops.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "platform/io/files.h"

namespace qptest {

namespace fs = std::filesystem;

DocumentsSnapshot::DocumentsSnapshot(std::string documents)
    : documents_(std::move(documents)), copy_(documents_ + ".base") {
  fs::remove_all(copy_);
  fs::copy(documents_, copy_, fs::copy_options::recursive);
}

DocumentsSnapshot::~DocumentsSnapshot() {
  std::error_code ec;
  fs::remove_all(copy_, ec);
}

void DocumentsSnapshot::restore() const {
  for (const auto& e : fs::directory_iterator(documents_)) fs::remove_all(e.path());
  fs::copy(copy_, documents_, fs::copy_options::recursive);
}

bool killedAtCommitPoint(int stop, const std::function<void()>& prepare, const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    prepare();
    int points = 0;
    // The hook is set after prepare, so only body's commit points count. With stop 2 the first
    // passes and the second leaves at once through _exit, without destructors or exit handlers.
    plat::io::setCommitHook([&](const std::string&, plat::io::CommitPoint) {
      if (++points == stop) ::_exit(0);
    });
    body();
    ::_exit(3);  // finished before the stop
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qptest
