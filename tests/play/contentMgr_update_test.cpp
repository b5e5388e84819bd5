// The puzzle list between two launches of the game on one documents folder: an update that
// changes the list keeps the skipped puzzles still in it, and a list that opens but yields no
// bounds is a problem told to the player, never an update: the stored record, its skip list and
// the good list copy stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/startup.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/platform.h"
#include "play/contentMgr.h"
#include "support/app_fixture.h"
#include "support/harness.h"

namespace {

using plat::json::Json;
using qp::ContentMgr;

constexpr const char* kRecord = "ko_main_content.txt";
constexpr const char* kCopy = "ko_allpuzzles.txt";

std::string level(int n) {
  return qp::padLeadCharacters("0", 5, n);
}

std::string listText(int first, int last) {
  return R"({"main_first": ")" + level(first) + R"(", "main_last": ")" + level(last) + "\"}";
}

// The build's resources with another puzzle list text: an earlier or a damaged build.
class Resources {
 public:
  explicit Resources(const std::string& list) { qptest::linkResourcesWithList(dir_, list); }
  const std::string& path() const { return dir_.path(); }

 private:
  qptest::TempDir dir_;
};

// The game started on one documents folder, again and again, as the player starts it.
class Launches : public ::testing::Test {
 protected:
  ~Launches() override { stop(); }

  qp::App& start(const std::string& resources) {
    stop();
    qptest::AppFixture::Options o;
    o.seed = 5;
    o.fixedMetrics = true;
    o.launchNow = false;
    o.resources = resources;
    f_.launch(o);
    game_ = std::make_unique<qp::Startup>(f_.ctx());
    return game_->app();
  }
  void stop() {
    game_.reset();
    f_.stop();
  }
  qp::App& a() { return game_->app(); }
  plat::Platform& plat() { return f_.plat(); }

  // Frames until the landing scene is entered and its launch check (2000 ms later) has run.
  bool landAndWaitForNotices() {
    for (int i = 0; i < 2000 && plat().scenes.currentName() != "landingscreen"; ++i)
      plat().runtime.stepFrames(1);
    if (plat().scenes.currentName() != "landingscreen") return false;
    plat().runtime.advance(2100);
    return true;
  }
  std::vector<std::string> alertTitles() {
    std::vector<std::string> out;
    for (const auto& r : a().sys.alerts.history()) out.push_back(r.title);
    return out;
  }
  std::string doc(const std::string& name) const {
    return plat::io::readText(f_.docFile(name)).value_or("<missing>");
  }
  bool hasDoc(const std::string& name) const { return plat::io::exists(f_.docFile(name)); }
  Json record() const { return plat::json::parse(doc(kRecord)).value_or(Json()); }

  // A launch of the build with this list that plays levels 1 to last in order, skipping these.
  void playEarlierBuild(const std::string& resources, int last, const std::vector<int>& skipped) {
    qp::App& g = start(resources);
    for (int n = 1; n <= last; ++n) {
      if (std::find(skipped.begin(), skipped.end(), n) != skipped.end()) {
        ASSERT_TRUE(g.contentMgr->newSkippedPuzzle(n));
      }
      ASSERT_TRUE(g.contentMgr->recordLevelCompleted("main", level(n)));
    }
    ASSERT_EQ(g.contentMgr->returnSkippedPuzzles(), skipped);
    stop();
  }

  qptest::AppFixture f_{[] {
    qptest::AppFixture::Options o;
    o.launchNow = false;
    return o;
  }()};
  std::unique_ptr<qp::Startup> game_;
};

// ---------------------------------------------------------------- an update keeps the skipped puzzles

TEST_F(Launches, AnUpdateKeepsTheSkippedPuzzlesThatAreStillInTheList) {
  struct Case {
    const char* what;
    int firstBefore, lastBefore, firstAfter, lastAfter;
    std::vector<int> skipped, kept;
    int announced;
  } cases[] = {
      {"more puzzles", 1, 12, 1, 30, {4, 7, 11}, {4, 7, 11}, 18},
      {"fewer puzzles", 1, 20, 1, 10, {4, 9, 14}, {4, 9}, 0},
      {"a list that starts elsewhere", 1, 12, 2, 30, {4, 7}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stop();
    for (const char* name : {kRecord, kCopy, "ruvud_counter.txt"}) plat::io::removeFile(f_.docFile(name));
    Resources before(listText(c.firstBefore, c.lastBefore)), after(listText(c.firstAfter, c.lastAfter));
    playEarlierBuild(before.path(), c.skipped.back(), c.skipped);

    qp::App& g = start(after.path());
    EXPECT_EQ(g.Constants->newPuzzlesThisSession, c.announced);
    EXPECT_EQ(g.contentMgr->returnSkippedPuzzles(), c.kept);
    // Stored so: the next launch finds the same list.
    EXPECT_EQ(record()["skippedpuzzles"], Json(c.kept));
    EXPECT_EQ(record()["last"], level(c.lastAfter));
    EXPECT_EQ(doc(kCopy), listText(c.firstAfter, c.lastAfter));
    // Each kept puzzle can still be played from the skipped-puzzles list.
    for (int n : c.kept) {
      auto load = g.contentMgr->loadPuzzle(g.contentMgr->getDataThisLevelNum("main", n));
      EXPECT_TRUE(load) << n << ": " << load.reason;
    }
    stop();
    start(after.path());
    EXPECT_EQ(a().contentMgr->returnSkippedPuzzles(), c.kept);
    EXPECT_EQ(a().Constants->newPuzzlesThisSession, 0);
  }
}

// ---------------------------------------------------------------- a list that yields no bounds

TEST_F(Launches, AListThatYieldsNoBoundsIsAProblemNotAnUpdate) {
  const std::string shipped = qptest::resourcesDir();
  const std::string shippedList = plat::io::readText(shipped + "/puzzles/allpuzzles.txt").value_or("");
  ASSERT_FALSE(shippedList.empty());
  playEarlierBuild(shipped, 5, {2, 4});
  const std::string storedRecord = doc(kRecord);
  ASSERT_EQ(doc(kCopy), shippedList);

  for (const std::string& damaged :
       {std::string("{}"), std::string("not a list"), std::string(R"({"main_first": "00001"})"),
        std::string(R"({"main_first": "00009", "main_last": "00002"})")}) {
    SCOPED_TRACE(damaged);
    Resources bad(damaged);
    qp::App& g = start(bad.path());
    ASSERT_TRUE(landAndWaitForNotices());
    const std::vector<std::string> titles = alertTitles();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "There is a problem!");
    EXPECT_EQ(a().sys.alerts.history().front().message,
              "The game cannot read an important text file, allpuzzles.txt, so it will not work properly.\n"
              "We are sorry this is the case.\n\nYou may need to reinstall this app. ");
    for (const std::string& t : titles) EXPECT_NE(t, "NEW PUZZLES!");
    EXPECT_EQ(g.Constants->newPuzzlesThisSession, 0);
    // The stand-in bounds for this run; the stores as they were.
    EXPECT_EQ(g.contentMgr->firstlastarray(), (qp::FirstLastArray{"00001", "00401"}));
    EXPECT_EQ(g.contentMgr->returnSkippedPuzzles(), (std::vector<int>{2, 4}));
    EXPECT_EQ(doc(kRecord), storedRecord);
    EXPECT_EQ(doc(kCopy), shippedList);
    EXPECT_EQ(g.contentMgr->returnMainLevelsCompleted().completedlevels, 5);
    EXPECT_EQ(g.contentMgr->returnNextPuzzleData("main").numberstring, "00006");
  }

  // A good build again: nothing changed, nothing to announce.
  qp::App& g = start(shipped);
  ASSERT_TRUE(landAndWaitForNotices());
  for (const std::string& t : alertTitles()) EXPECT_NE(t, "NEW PUZZLES!");
  EXPECT_EQ(g.Constants->newPuzzlesThisSession, 0);
  EXPECT_EQ(g.contentMgr->returnSkippedPuzzles(), (std::vector<int>{2, 4}));
  EXPECT_EQ(record()["levelsplayedarray"].size(), 5u);
}

TEST_F(Launches, AFirstStartWithAListWithoutBoundsWritesNoCopyOfIt) {
  Resources bad("{}");
  qp::App& g = start(bad.path());
  ASSERT_FALSE(alertTitles().empty());
  EXPECT_EQ(alertTitles().front(), "There is a problem!");
  EXPECT_FALSE(hasDoc(kCopy)) << "a copy without bounds would stand in for the list later";
  EXPECT_EQ(g.contentMgr->returnNextPuzzleData("main").numberstring, "00001");
  stop();

  // The next start with a good list builds its record and copy from it. Its last level differs from the
  // stand-in "00401", as a shipped list that ends there would be no change for the record.
  Resources fixed(R"({"main_first": "00001", "main_last": "00126"})");
  qp::App& good = start(fixed.path());
  EXPECT_EQ(good.contentMgr->levelRecord().last,
            plat::json::stringOr(plat::json::parse(doc(kCopy)).value_or(Json()), "main_last", "?"));
}

}  // namespace
