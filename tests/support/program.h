#pragma once
// The built game program run as a separate process, for end-to-end tests.
#include <string>
#include <vector>

namespace qptest {

struct ProgramRun {
  int exitCode = -1;                       // -1: it did not start, was killed or did not exit normally
  std::string err;                         // what it wrote to stderr
  std::vector<std::string> missingImages;  // paths the renderer drew as placeholders, in first-seen order
};

struct ProgramOptions {
  int timeoutSeconds = 60;    // a hung program is killed and fails the test instead of hanging the suite
  bool appendStderr = false;  // keep the stderr of earlier runs in the same folder
};

// Runs the game binary with args, in dir as its current folder, under SDL's dummy drivers.
// stdout is dropped; stderr goes to dir/stderr.txt and is read back into the result.
// A run whose renderer reports a missing image fails the calling test, naming each image.
ProgramRun runProgram(const std::string& dir, const std::vector<std::string>& args,
                      const ProgramOptions& options = {});

// The images a program's stderr reports as drawn in their place (magenta boxes), each once.
std::vector<std::string> missingImagesIn(const std::string& err);

// Copies the screenshots (*.png) of a run's folder to the folder named by the environment variable
// envVar, when it is set (a person looks at them there).
void keepScreenshots(const std::string& dir, const char* envVar);

// A script of the end-to-end tests (tests/e2e/scripts/name).
std::string e2eScript(const std::string& name);

}  // namespace qptest
