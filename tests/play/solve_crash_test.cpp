// A session of solves, skips and a quit, stopped at every commit point of every store write (a
// killed child), or with the disk full from a write on, or with one write failing: the next start
// finds every store readable, the level record and the counter in step, each solve's coins
// counted once, no saved game of a puzzle already counted, no temporary left, and no progress
// behind the last action that was stored whole.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/arrayUtils.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "play/commit_stops.h"
#include "play/contentMgr.h"
#include "play/gamescreen_fixture.h"

namespace {

namespace fs = std::filesystem;
using qptest::GameSceneTest;

constexpr int kBaseCompleted = 6;
enum class Step { solve, skip };
const std::vector<Step> kScript{Step::solve, Step::skip, Step::solve, Step::skip, Step::solve};

class SolveStops : public GameSceneTest {
 protected:
  void SetUp() override {
    quiet();
    completeUpTo(kBaseCompleted);
    baseCoins_ = coins();
    snapshot_.emplace(f.documents());
  }

  // The documents folder as it was before the session.
  void restoreBase() { snapshot_->restore(); }

  // A failed save is told in an alert over the game: the player answers it and plays on.
  void answerSaveAlert() {
    plat::Alerts& alerts = a().sys.alerts;
    for (const auto& al : alerts.history())
      if (al.title == "CANNOT SAVE!" && alerts.newest() == al.id) {
        alerts.pressButton(1);
        f.advance(100);
      }
  }

  // The player's session; after each step `after` is told it is done. Its steps go on whatever
  // the stores answered: a failed write must not stop play.
  void session(const std::function<void()>& after = {}) {
    qp::Gamescreen* s = enter();
    if (!s) return;
    for (Step step : kScript) {
      answerSaveAlert();
      if (step == Step::solve) {
        solve();
        f.advance(2000);
        answerSaveAlert();
        pressContinue();
      } else {
        s->showSkippingIconAlert();
        tapIconAlertButton(1);
      }
      f.advance(1600);
      if (after) after();
    }
    s->statusBarClickedBack();
    settledIn("landingscreen");
  }

  struct Mark {
    int points;     // commit points passed when the step was done
    int completed;  // the count then
  };
  // The session once without a stop: the commit points at the end of each step.
  std::vector<Mark> reference() {
    restoreBase();
    relaunch();
    int points = 0;
    std::vector<Mark> marks{{0, kBaseCompleted}};
    plat::io::setCommitHook([&](const std::string&, plat::io::CommitPoint) { ++points; });
    session([&] { marks.push_back({points, completed()}); });
    plat::io::setCommitHook(nullptr);
    marks.push_back({points, completed()});
    return marks;
  }

  // What the next start must find, whatever stopped the session. floor: the count of the last
  // step stored whole.
  void expectSoundStores(int floor, const std::string& what) {
    SCOPED_TRACE(what);
    for (const auto& e : fs::directory_iterator(f.documents()))
      EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
    const auto record = plat::json::parse(fileText(qp::ContentMgr::contentFileName));
    ASSERT_TRUE(record && record->is_object()) << "the level record reads";
    const auto counter = plat::json::parse(fileText(qp::ContentMgr::mainLevelCounterFile));
    ASSERT_TRUE(counter && counter->is_object()) << "the counter reads";
    EXPECT_TRUE(qp::stripNumGameString(plat::json::stringOr(*counter, "numgames", "")));
    EXPECT_TRUE(qp::stripFastestString(plat::json::stringOr(*counter, "fastest", "")));
    EXPECT_TRUE(qp::parseSavedGame(fileText("quil_main.txt"), "version1A", qp::kAnyLevelString))
        << "the saved game reads";
    EXPECT_TRUE(qp::parsePrefText(fileText(a().prefObject->filename))) << "the preferences read";
    const auto notes = plat::json::parse(fileText("ridavorerad_notes.txt"));
    EXPECT_TRUE(notes && notes->is_object()) << "the reminders' bookkeeping reads";
    for (const auto& e : fs::directory_iterator(f.documents()))
      EXPECT_NE(e.path().extension(), ".damaged") << "nothing was found damaged: " << e.path();

    qp::ContentMgr& cm = *a().contentMgr;
    const qp::ProgressTuple t = cm.returnMainLevelsCompleted();
    EXPECT_EQ(cm.levelRecord().lastplayed, qp::padLeadCharacters("0", 5, t.completedlevels))
        << "level record and counter in step";
    EXPECT_EQ(t.alltimepuzzles, t.completedlevels);
    EXPECT_GE(t.completedlevels, floor) << "no progress behind the last stored step";
    const std::vector<int>& skipped = cm.returnSkippedPuzzles();
    for (int n : skipped) EXPECT_LE(n, t.completedlevels) << "a listed skip was counted";
    // Only skips earn nothing: every other counted level brought its 2 coins, once.
    EXPECT_EQ(t.coins, baseCoins_ + 2 * (t.completedlevels - kBaseCompleted - int(skipped.size())))
        << "completed " << t.completedlevels << ", skipped " << skipped.size();
    if (a().saveObject->returnIfSavedGame("main")) {
      EXPECT_EQ(plat::json::getNumber(a().saveObject->returnSavedQuillopData("main"), "levelnum"),
                t.completedlevels + 1)
          << "the saved game is of the puzzle in normal order";
    }
  }

  // The count the next start may go back to when the stop came at this commit point.
  static int floorAt(const std::vector<Mark>& marks, int point) {
    int floor = kBaseCompleted;
    for (const Mark& m : marks)
      if (m.points <= point) floor = m.completed;
    return floor;
  }

  int baseCoins_ = 0;
  std::optional<qptest::DocumentsSnapshot> snapshot_;
};

TEST_F(SolveStops, AKillAtAnyCommitPointLeavesTheStoresBeforeOrAfterTheStep) {
  const std::vector<Mark> marks = reference();
  const int total = marks.back().points;
  RecordProperty("commitPoints", total);
  ASSERT_GT(marks.back().completed, kBaseCompleted + 3) << "the session stored its steps";
  // Each stop, the step in progress included: stop at point p of 1..total.
  for (int stop = 1; stop <= total; ++stop) {
    restoreBase();
    ASSERT_TRUE(qptest::killedAtCommitPoint(
        stop, [&] { relaunch(); }, [&] { session(); }))
        << "stop " << stop << " of " << total;
    relaunch();
    // Before and after each rename alternate: an even point has its write done.
    expectSoundStores(floorAt(marks, stop % 2 == 0 ? stop : stop - 1),
                      "killed at commit point " + std::to_string(stop));
    if (HasFailure()) break;  // one stop's story is enough
  }
}

TEST_F(SolveStops, AFullDiskOrOneFailedWriteLeavesTheStoresSound) {
  const std::vector<Mark> marks = reference();
  const int writes = marks.back().points / 2;
  for (bool fullDisk : {true, false}) {
    for (int failAt = 1; failAt <= writes; ++failAt) {
      restoreBase();
      relaunch();
      int started = 0;
      // Each write asks first with nothing written yet.
      plat::io::setWriteFaultHook([&](std::size_t written) {
        if (written == 0) ++started;
        return fullDisk ? started < failAt : started != failAt;
      });
      session();
      plat::io::setWriteFaultHook(nullptr);
      relaunch();
      const int floor = fullDisk ? floorAt(marks, 2 * (failAt - 1)) : marks.back().completed - 1;
      expectSoundStores(
          floor, std::string(fullDisk ? "disk full from write " : "write failed: ") + std::to_string(failAt));
      if (HasFailure()) return;
    }
  }
}

}  // namespace
