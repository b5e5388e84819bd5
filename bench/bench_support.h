#pragma once
// What the benchmarks share: temporary folders and the game on a headless session (test pictures
// come from the tests' platform/png_fixture.h).
#include <functional>
#include <memory>
#include <string>

#include "frame/app.h"
#include "platform/audio/audio.h"
#include "platform/display/backend.h"
#include "platform/platform.h"
#include "platform/script/session.h"

namespace qp {
class Gamescreen;
}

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
// Milliseconds the fonts' warm-up takes in a fresh process.
double warmFontsMs();

// Resident size now and the process's peak, in kB (/proc/self/statm, getrusage).
long residentKb();
long peakKb();

// The game scene on a headless session (scenes registered) after `completed` puzzles, in plain play
// (every type met, no card, no reminder, no rating question); completed < 0 is a first start with nothing
// prepared. Time passes a frame at a time and onFrame (when set) runs after each, so a caller can draw every
// frame the game makes.
struct GameScene : HeadlessGame {
  explicit GameScene(int completed = 6, Options o = {576, 768, true});
  plat::Platform& p() { return platform(); }
  qp::Gamescreen* scene();
  qp::Gamescreen* enter();
  // Steps the clock by ms (whole frames of 1/60 s), calling onFrame after each.
  void run(double ms);
  void frame();
  void tap(plat::DisplayObject* o);
  // The letters of the answers not yet placed.
  std::string lettersLeft();
  // The next letter of the open answers tapped on the board; false when none is left or free.
  bool tapNextLetter();
  // Spells the open answers by taps; false when a letter had no free tile.
  bool solve();
  // Closes the end-of-puzzle dialogue and sets up the next puzzle; after the last one, the list
  // starts again at the first. False when no puzzle could be set up.
  bool next();
  std::function<void()> onFrame;
};

}  // namespace qpbench
