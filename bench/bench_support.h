#pragma once
// What the benchmarks share: temporary folders and the game on a headless session (test pictures
// come from the tests' platform/png_fixture.h).
#include <memory>
#include <string>

#include "frame/app.h"
#include "platform/audio/audio.h"
#include "platform/display/backend.h"
#include "platform/platform.h"
#include "platform/script/session.h"

namespace qpbench {

// A fresh folder under $QP_BENCH_DIR when set (to measure the disk it lives on), else under the
// system temporary folder; removed with everything in it. path() is empty when it could not be made.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "qp-bench");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The game's shared objects on a headless session: the build's assets, a fresh documents folder,
// seed 1, real fonts where they open.
struct HeadlessGame {
  struct Options {
    int windowW = 576, windowH = 768;
    bool scenes = false;  // register the game's scenes
  };
  explicit HeadlessGame(Options o);
  ~HeadlessGame();
  plat::Platform& platform() { return session->platform(); }

  TempFolder docs{"qp-game-bench"};
  plat::LaunchOptions launch;
  plat::RecordingAudio audio;
  std::unique_ptr<plat::DisplayBackend> backend;
  std::unique_ptr<plat::Session> session;
  std::unique_ptr<qp::App> app;
};

// A part of a benchmark that must run in a process of its own (nothing warmed by earlier runs):
// the bench runs itself again with QP_BENCH_PART=name and reads one number from its stdout.
// In that process main() calls runFreshProcessPart(), which runs the part and returns the exit
// code; -1 in a normal run.
int runFreshProcessPart();
// The number the part printed, or a negative one when it failed.
double runPartInFreshProcess(const char* name);
// The board benchmark's part: milliseconds to build the first 22-letter board of a process.
double firstBoardMs();

}  // namespace qpbench
