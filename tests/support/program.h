#pragma once
// The built game program run as a separate process, for end-to-end tests.
#include <string>
#include <vector>

namespace qptest {

struct ProgramRun {
  int exitCode = -1;  // -1: it did not start, was killed or did not exit normally
  std::string err;    // what it wrote to stderr
};

struct ProgramOptions {
  int timeoutSeconds = 60;    // a hung program is killed and fails the test instead of hanging the suite
  bool appendStderr = false;  // keep the stderr of earlier runs in the same folder
};

// Runs the game binary with args, in dir as its current folder, under SDL's dummy drivers.
// stdout is dropped; stderr goes to dir/stderr.txt and is read back into the result.
ProgramRun runProgram(const std::string& dir, const std::vector<std::string>& args,
                      const ProgramOptions& options = {});

// A script of the end-to-end tests (tests/e2e/scripts/name).
std::string e2eScript(const std::string& name);

}  // namespace qptest
