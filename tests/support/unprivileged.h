#pragma once
// The no-permission cases: mode bits do not stop root (as CI runs), so such a case runs in a forked
// child on the unprivileged uid 65534. The folder and the files the child must reach are made
// open to it first; the files whose reading must fail are left at mode 0000.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace qptest {

// The exit code of fn run in a child without privileges (0 for success by convention), or
// kCannotDropPrivileges when the child could not switch. Without root, fn runs in a child as is.
inline constexpr int kCannotDropPrivileges = 77;
inline int runUnprivileged(const std::function<int()>& fn) {
  const pid_t pid = ::fork();
  if (pid < 0) return kCannotDropPrivileges;
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(kCannotDropPrivileges);
    if (::geteuid() == 0) ::_exit(kCannotDropPrivileges);
    ::_exit(fn());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// A folder everyone may write in, so that only a file's own mode can stop the child.
inline void openToEveryone(const std::string& folder) {
  ::chmod(folder.c_str(), 0777);
}

}  // namespace qptest
