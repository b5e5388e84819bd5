/*
 * Sets up and drives the game without a window for the benchmarks, and measures the process it
 * runs in. HeadlessGame builds a session and the shared game objects over a temporary folder, and
 * GameScene adds prepared progress and a simulated player on top. Everything the player does
 * passes through frame(), so taps and waits advance the same frame-stepped runtime and reach
 * onFrame. A benchmark part that needs a cold process goes through an environment variable and a
 * pipe: the parent starts its own executable again and reads back one number.
 */
#include "bench_support.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/startup.h"
#include "platform/headless/headless.h"
#include "play/contentMgr.h"
#include "play/gamescreen.h"
#include "play/letterGroup.h"
#include "play/letterSquare.h"
#include "ui/ui.h"

namespace qpbench {

TempFolder::TempFolder(const std::string& prefix) {
  const char* base = std::getenv("QP_BENCH_DIR");
  const std::filesystem::path root =
      base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
  std::string tmpl = (root / (prefix + "-XXXXXX")).string();
  // mkdtemp fills in the X's in tmpl's own buffer, so tmpl holds the real name afterwards; on
  // failure path_ stays empty.
  if (::mkdtemp(tmpl.data())) path_ = tmpl;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

HeadlessGame::HeadlessGame(Options o) {
  const std::string resources = std::string(QP_BINARY_DIR) + "/assets";
  launch.config.folders = plat::io::Folders(docs.path(), resources);
  launch.config.device.windowW = o.windowW;
  launch.config.device.windowH = o.windowH;
  launch.config.seed = 1;
  launch.seed = 1;
  launch.cloudDir = docs.file("cloud");
  // The session gets only a raw pointer to the backend, so the backend member must outlive it; it
  // is declared earlier and thus destroyed later.
  backend = plat::headless::makeBackend(resources);
  if (!backend) backend = std::make_unique<plat::FixedMetricsBackend>();
  session = std::make_unique<plat::Session>(launch, backend.get(), audio);
  if (o.scenes) qp::registerScenes(session->platform().scenes);
  app = std::make_unique<qp::App>(session->context());
  app->GBL->set("iPhoneX", "false");
}

// The order matters: scenes shut down and a frame frees their objects while app and session still
// exist, then app goes before the session whose context it was built on. The docs folder, the
// first member, is deleted last.
HeadlessGame::~HeadlessGame() {
  platform().scenes.shutdown();
  platform().runtime.stepFrames(1);  // frees what the scenes removed
  app.reset();
  session.reset();
}

int runFreshProcessPart() {
  const char* part = std::getenv("QP_BENCH_PART");
  if (!part) return -1;
  // An unknown part name leaves v at -1, which is still printed but gives exit code 1.
  double v = -1;
  if (std::strcmp(part, "firstBoard") == 0) v = firstBoardMs();
  if (std::strcmp(part, "warmFonts") == 0) v = warmFontsMs();
  std::printf("%.6f\n", v);
  return v < 0 ? 1 : 0;
}

double runPartInFreshProcess(const char* name) {
  std::error_code ec;
  // Resolved here rather than in the command, where /proc/self would mean the shell or its child.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const std::string cmd = "QP_BENCH_PART=" + std::string(name) + " '" + self + "' 2>/dev/null";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  double v = -1;
  if (std::fscanf(p, "%lf", &v) != 1) v = -1;
  // A non-zero exit discards even a number that was read properly.
  if (::pclose(p) != 0) v = -1;
  return v;
}

long residentKb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  // statm counts pages: with 4096-byte pages, 1000 resident pages give 1000 * 4 = 4000 kB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

GameScene::GameScene(int completed, Options o) : HeadlessGame(o) {
  qp::setGlobalAnchorPoints("center");
  if (completed < 0) return;
  for (const char* t : {"ag", "an", "hg", "hp", "qx", "sy", "rh", "hy", "sn"})
    app->prefObject->isFirstOfNewType(t);
  app->prefObject->setPref("showDefBeforeNewType", false);
  app->prefObject->setPref("remindAboutShaking", "100000");
  // A player who answered "No Thanks" to the rating question: it would stop every tap after it.
  app->prefObject->setPref("hideRateGameDialogue", true);
  for (int i = 1; i <= completed; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", i);
    app->contentMgr->recordLevelCompleted("main", buf);
  }
}

qp::Gamescreen* GameScene::scene() {
  return dynamic_cast<qp::Gamescreen*>(p().scenes.current());
}

qp::Gamescreen* GameScene::enter() {
  p().scenes.gotoScene("gamescreen", "none");
  // Gives up after 200 frames, about 3.3 seconds of game time; the result is null if another scene
  // is current by then.
  for (int i = 0; i < 200 && (!scene() || p().scenes.isChanging()); ++i) frame();
  return scene();
}

void GameScene::frame() {
  p().runtime.stepFrames(1);
  if (onFrame) onFrame();
}

void GameScene::run(double ms) {
  // Rounds to the nearest frame: 250 ms is 15 frames, while 8 ms (0.48) runs none.
  for (long n = std::lround(ms * 60 / 1000); n > 0; --n) frame();
}

void GameScene::tap(plat::DisplayObject* o) {
  const plat::Bounds b = o->stageBounds();
  // The point is fixed before the first frame, so the release lands where the press did even if
  // the object moves in between.
  const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  p().input.touch(plat::TouchPhase::Began, x, y);
  frame();
  p().input.touch(plat::TouchPhase::Ended, x, y);
  frame();
}

std::string GameScene::lettersLeft() {
  qp::Gamescreen* s = scene();
  if (!s || !s->letterGroup()) return {};
  qp::LetterGroup* b = s->letterGroup();
  // Every answer's letters less those placed (the tiles tapped).
  std::string wanted;
  for (const std::string& word : s->puzzleData.AnswerArray) wanted += word;
  for (const std::string& n : b->unusedPropArray())
    if (qp::LetterSquare* t = b->tile(n); t && t->userClicked()) {
      const auto at = wanted.find(t->returnLetter());
      // Removes one occurrence per tapped tile, so repeated letters stay counted: CAT and DOG with
      // C and A tapped leave TDOG.
      if (at != std::string::npos) wanted.erase(at, 1);
    }
  return wanted;
}

bool GameScene::tapNextLetter() {
  const std::string wanted = lettersLeft();
  if (wanted.empty()) return false;
  // A non-empty result from lettersLeft() already proves that the scene and its board exist.
  qp::LetterGroup* b = scene()->letterGroup();
  for (char c : wanted)
    for (const std::string& n : b->unusedPropArray()) {
      qp::LetterSquare* t = b->tile(n);
      if (t && !t->userClicked() && t->returnLetter() == std::string(1, c)) {
        tap(t->letterBtn());
        return true;
      }
    }
  return false;
}

// Spells from the first letter of the first answer whatever is already placed, so it expects an
// untouched board. On failure the letters tapped so far stay placed.
bool GameScene::solve() {
  // An alert between puzzles (an offer of coins, say) takes every touch: the player dismisses it.
  for (int i = 0; i < 4 && session->alerts().openCount() > 0; ++i) {
    p().input.key("back", "up");
    run(200);
  }
  qp::Gamescreen* s = scene();
  if (!s || !s->letterGroup()) return false;
  for (const std::string& word : s->puzzleData.AnswerArray) {
    for (char c : word) {
      qp::LetterGroup* b = s->letterGroup();
      std::string pick;
      for (const std::string& n : b->unusedPropArray()) {
        qp::LetterSquare* t = b->tile(n);
        if (t && !t->userClicked() && t->returnLetter() == std::string(1, c)) {
          pick = n;
          break;
        }
      }
      if (pick.empty()) return false;
      tap(b->tile(pick)->letterBtn());
      run(250);
    }
    run(400);
  }
  return true;
}

bool GameScene::next() {
  qp::Gamescreen* s = scene();
  if (!s) return false;
  run(400);
  bool ok = s->continueNextLevel();
  if (auto name = s->returnDialogueNameBeginsWith("gameend_")) s->removeMajorDialogueFromList(*name);
  if (!ok) {
    // The last puzzle was played: from the first again (past the tutorial ones).
    for (plat::Alerts& a = session->alerts(); a.openCount() > 0;) a.cancel(a.newest());
    // Recording levels 00001 to 00006 after the reset makes play resume beyond them; the second
    // attempt's result is the one returned.
    app->contentMgr->resetToFirstPuzzle();
    for (int i = 1; i <= 6; ++i) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%05d", i);
      app->contentMgr->recordLevelCompleted("main", buf);
    }
    ok = s->continueNextLevel();
    if (auto name = s->returnDialogueNameBeginsWith("gameend_")) s->removeMajorDialogueFromList(*name);
  }
  run(1400);
  return ok;
}

}  // namespace qpbench
