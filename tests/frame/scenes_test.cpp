// The first scenes on the virtual clock: the opening animation's timing, the transition scenes'
// waiting, the landing scene's Play and launch check, and the way back from the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/openingscreen.h"
#include "frame/startup.h"
#include "menus/landingscreen.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "support/app_fixture.h"
#include "support/touch.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60;

// The build's resources, plus a puzzle list while the build ships none (without it the content
// manager opens an alert that would take every touch).
class Resources {
 public:
  Resources() {
    const std::string built = qptest::resourcesDir();
    if (plat::io::exists(built + "/puzzles/allpuzzles.txt")) {
      path_ = built;
      return;
    }
    path_ = dir_.path();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(built, ec))
      std::filesystem::create_symlink(entry.path(), dir_.file(entry.path().filename().string()), ec);
    plat::io::makeDirs(dir_.file("puzzles"));
    plat::io::writeAtomic(dir_.file("puzzles/allpuzzles.txt"),
                          R"({"main_first":"00001","main_last":"00005"})");
  }
  const std::string& path() const { return path_; }

 private:
  qptest::TempDir dir_;
  std::string path_;
};

class FirstScenes : public ::testing::Test {
 protected:
  FirstScenes() : fx(qptest::AppFixture::Options{.resources = res.path()}) {
    game = std::make_unique<qp::Startup>(fx.ctx());
    // The intro question was put earlier in this run: the landing's buttons are on at once.
    game->app().GBL->set("promptedIntro", true);
  }
  ~FirstScenes() override { game.reset(); }

  qp::App& a() { return game->app(); }
  plat::SceneManager& scenes() { return fx.plat().scenes; }
  plat::Runtime& rt() { return fx.plat().runtime; }
  plat::DisplayObject* find(const std::string& name) { return fx.plat().stage.root().find(name); }

  // Steps one frame at a time until pred holds; false after maxFrames.
  template <class P>
  bool runUntil(P pred, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      fx.frames(1);
    }
    return pred();
  }
  bool settledIn(const std::string& scene) {
    return runUntil([&] { return scenes().currentName() == scene && !scenes().isChanging(); });
  }
  // A whole tap on the centre of a named object, over two frames.
  void tap(const std::string& name) {
    auto* o = find(name);
    ASSERT_NE(o, nullptr) << name;
    const plat::Bounds b = o->stageBounds();
    qptest::tap(fx.plat(), (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  bool anyOpeningPart() {
    for (std::string n : {"opening_background", "opening_glow"})
      if (find(n)) return true;
    for (int k = 1; k <= qp::Openingscreen::kFrames; ++k)
      if (find("opening_frame_" + std::to_string(k))) return true;
    return false;
  }

  Resources res;
  qptest::AppFixture fx;
  std::unique_ptr<qp::Startup> game;
};

// ---- the opening scene

TEST_F(FirstScenes, OpeningFramesFollowTheEndOfTheCrossfadeAtTheirTimes) {
  ASSERT_TRUE(runUntil([&] { return scenes().currentName() == "openingscreen"; }));
  EXPECT_EQ(a().Constants->gameStage, "opening");
  ASSERT_NE(find("opening_frame_1"), nullptr);
  EXPECT_FLOAT_EQ(static_cast<plat::Image*>(find("opening_glow"))->alpha, 0.5f);
  ASSERT_TRUE(runUntil([&] { return !scenes().isChanging(); }));
  const double end = rt().now();
  EXPECT_DOUBLE_EQ(end, 1200 + plat::SceneManager::kEffectMs);

  std::map<int, double> shown;
  double landing = -1;
  ASSERT_TRUE(runUntil([&] {
    for (int k = 2; k <= qp::Openingscreen::kFrames; ++k)
      if (!shown.count(k) && find("opening_frame_" + std::to_string(k))) {
        shown[k] = rt().now() - end;
        // Two frames at most: the one fading in and the one fading out.
        EXPECT_EQ(find("opening_frame_" + std::to_string(k - 2)), nullptr) << "at frame " << k;
      }
    if (scenes().currentName() == "landingscreen") landing = rt().now() - end;
    return landing >= 0;
  }));
  const std::map<int, double> expected{{2, 200}, {3, 500}, {4, 800}, {5, 1100}, {6, 1400}};
  ASSERT_EQ(shown.size(), expected.size());
  for (auto [k, t] : expected) EXPECT_NEAR(shown[k], t, 1e-6) << "frame " << k;
  EXPECT_NEAR(landing, 1850, 1e-6);
  EXPECT_TRUE(scenes().isChanging()) << "the change to the landing scene is a cross-fade";
}

TEST_F(FirstScenes, EachLogoFrameFadesInAsTheOneBeforeFadesOut) {
  ASSERT_TRUE(settledIn("openingscreen"));
  auto img = [&](int k) { return static_cast<plat::Image*>(find("opening_frame_" + std::to_string(k))); };
  ASSERT_TRUE(runUntil([&] { return img(2) != nullptr; }));
  EXPECT_FLOAT_EQ(img(2)->alpha, 0);
  EXPECT_FLOAT_EQ(static_cast<plat::Image*>(find("opening_glow"))->alpha, 1);
  fx.advance(70 + kFrameMs);
  EXPECT_FLOAT_EQ(img(2)->alpha, 1);
  EXPECT_GT(img(1)->alpha, 0) << "the old frame takes 200 ms";
  fx.advance(200);
  EXPECT_FLOAT_EQ(img(1)->alpha, 0);
  ASSERT_TRUE(runUntil([&] { return img(3) != nullptr; }));
  EXPECT_EQ(img(1), nullptr);
  EXPECT_NE(img(2), nullptr);
}

// The window front end runs frames at wall-clock times: a stall during the crossfade makes it end
// late, and the logo animation counts from that end with its spacing kept.
TEST_F(FirstScenes, ASlowCrossfadeDelaysEveryLogoFrame) {
  int n = 0;
  auto frameAt = [&](double base, int i) { return (base * 60 + i * 1000.0) / 60; };
  while (rt().now() < 1400) rt().runFrameAt(frameAt(0, ++n));
  ASSERT_EQ(scenes().currentName(), "openingscreen");
  ASSERT_TRUE(scenes().isChanging());
  rt().runFrameAt(2000);  // the crossfade was due to end at 1600
  ASSERT_FALSE(scenes().isChanging());
  std::map<int, double> shown;
  double landing = -1;
  for (int i = 1; i < 300 && landing < 0; ++i) {
    rt().runFrameAt(frameAt(2000, i));
    for (int k = 2; k <= qp::Openingscreen::kFrames; ++k)
      if (!shown.count(k) && find("opening_frame_" + std::to_string(k))) shown[k] = rt().now() - 2000;
    if (scenes().currentName() == "landingscreen") landing = rt().now() - 2000;
  }
  const std::map<int, double> expected{{2, 200}, {3, 500}, {4, 800}, {5, 1100}, {6, 1400}};
  ASSERT_EQ(shown.size(), expected.size());
  for (auto [k, t] : expected) EXPECT_NEAR(shown[k], t, 1e-6) << "frame " << k;
  EXPECT_NEAR(landing, 1850, 1e-6);
}

// Left during the cross-fade into it (0), while waiting for frame 2 (1), or as frame k shows.
class OpeningLeftAt : public FirstScenes, public ::testing::WithParamInterface<int> {};

TEST_P(OpeningLeftAt, CleanRemovesEveryPartAndStopsTheAnimation) {
  const int k = GetParam();
  ASSERT_TRUE(runUntil([&] { return scenes().currentName() == "openingscreen"; }));
  if (k == 1) {
    ASSERT_TRUE(settledIn("openingscreen"));
  }
  if (k >= 2) {
    ASSERT_TRUE(runUntil([&] { return find("opening_frame_" + std::to_string(k)) != nullptr; }));
  }
  scenes().gotoScene("gamescreen", "none");
  ASSERT_TRUE(settledIn("gamescreen"));
  EXPECT_FALSE(anyOpeningPart());
  // Nothing of the animation runs on: no frame comes back and no change to the landing scene.
  fx.advance(3000);
  EXPECT_FALSE(anyOpeningPart());
  EXPECT_EQ(scenes().currentName(), "gamescreen");
  EXPECT_FALSE(scenes().isChanging());
}

INSTANTIATE_TEST_SUITE_P(AnyFrame, OpeningLeftAt, ::testing::Range(0, qp::Openingscreen::kFrames + 1));

// ---- the transition scenes

TEST_F(FirstScenes, ATransitionLastsTenFramesAndWaitsForTheChangeIntoIt) {
  ASSERT_TRUE(settledIn("landingscreen"));
  struct Case {
    const char* effect;
    int frames;  // from the frame that built the transition to the one that builds the landing
  };
  const Case cases[] = {
      {"none", 10},       // the change is over at once: the counter decides
      {"crossfade", 25},  // 24 frames of cross-fade, then the first frame that sees it ended
      {"moveFromRight", 25},
  };
  for (const auto& c : cases) {
    scenes().gotoScene("transToLanding", c.effect);
    std::int64_t built = -1, landed = -1;
    ASSERT_TRUE(runUntil([&] {
      if (built < 0 && scenes().currentName() == "transToLanding") {
        built = rt().frameCount();
        EXPECT_NE(find("transition_background"), nullptr) << c.effect;
      }
      if (built >= 0 && scenes().currentName() == "landingscreen") landed = rt().frameCount();
      return landed >= 0;
    })) << c.effect;
    EXPECT_EQ(landed - built, c.frames) << c.effect;
    ASSERT_TRUE(settledIn("landingscreen"));
    EXPECT_EQ(find("transition_background"), nullptr) << c.effect << ": cleaned";
  }
}

TEST_F(FirstScenes, TransToGameReadsItsKeysWhenItAsksAndBuildsCentredWhateverTheCallersMode) {
  ASSERT_TRUE(settledIn("landingscreen"));
  qp::setGlobalAnchorPoints("topleft");
  a().GBL->set("goingToScene", "gamescreen");
  a().GBL->set("goingTransition", "crossfade");
  scenes().gotoScene("transToGame", "moveFromRight");
  ASSERT_TRUE(runUntil([&] { return scenes().currentName() == "transToGame" && !scenes().isChanging(); }));
  const plat::DisplayObject* bg = find("transition_background");
  ASSERT_NE(bg, nullptr);
  const plat::Bounds b = bg->stageBounds();
  const qp::ConstantsHolder& C = *a().Constants;
  EXPECT_NEAR((b.xMin + b.xMax) / 2, C.contentW / 2.f - float(C.centerOffsetX), 0.5);
  EXPECT_NEAR((b.yMin + b.yMax) / 2, C.contentH / 2.f - float(C.centerOffsetY), 0.5);
  EXPECT_EQ(a().GBL->get("anchors"), qp::Value("topleft")) << "the mode found is put back";
  qp::setGlobalAnchorPoints("center");
  // Changed while the transition waits: the value at the moment of asking counts.
  a().GBL->set("goingTransition", "none");
  ASSERT_TRUE(runUntil([&] { return scenes().currentName() == "gamescreen"; }));
  fx.frames(1);
  EXPECT_FALSE(scenes().isChanging()) << "changed at once, as 'none' asks";
}

// ---- landing, Play, the game and back

TEST_F(FirstScenes, PlayEntersTheGameThroughTransToGameAndBackLeadsToAFreshLanding) {
  ASSERT_TRUE(settledIn("landingscreen"));
  // Stale keys from an earlier way in: Play sets both again.
  a().GBL->set("goingToScene", "transToLanding");
  a().GBL->set("goingTransition", "none");
  a().GBL->set("playingSkippedPuzzle", true);

  std::vector<std::string> visited;
  auto record = [&] {
    if (visited.empty() || visited.back() != scenes().currentName())
      visited.push_back(scenes().currentName());
  };
  record();
  tap("playbtn");
  EXPECT_EQ(a().GBL->get("goingToScene"), qp::Value("gamescreen"));
  EXPECT_EQ(a().GBL->get("goingTransition"), qp::Value("crossfade"));
  EXPECT_EQ(a().GBL->get("playingSkippedPuzzle"), qp::Value(false));
  EXPECT_EQ(a().Constants->gameStage, "transition");
  ASSERT_TRUE(runUntil([&] {
    record();
    return scenes().currentName() == "gamescreen" && !scenes().isChanging();
  }));
  EXPECT_EQ(visited, (std::vector<std::string>{"landingscreen", "transToGame", "gamescreen"}));
  EXPECT_NE(find("game_background"), nullptr);

  visited.clear();
  record();
  tap("backbtn");
  EXPECT_EQ(a().Constants->gameStage, "landing");
  ASSERT_TRUE(runUntil([&] {
    record();
    return scenes().currentName() == "landingscreen" && !scenes().isChanging();
  }));
  EXPECT_EQ(visited, (std::vector<std::string>{"gamescreen", "transToLanding", "landingscreen"}));
  EXPECT_EQ(find("game_background"), nullptr);
  EXPECT_NE(find("playbtn"), nullptr);

  // The back key leaves the game the same way.
  tap("playbtn");
  ASSERT_TRUE(settledIn("gamescreen"));
  fx.plat().input.key("back", "up");
  ASSERT_TRUE(runUntil([&] { return scenes().currentName() == "transToLanding"; }));
  ASSERT_TRUE(settledIn("landingscreen"));
}

// The pager scenes write their geometry and the outside-EU first page into the shared table for
// the rest of the run: no scene change may build the table anew under them.
TEST_F(FirstScenes, WritesToTheTableLastTheRunAcrossSceneChanges) {
  ASSERT_TRUE(settledIn("landingscreen"));
  qp::ConstantsHolder& k = *a().Constants;
  k.dialogue.mut("privacypositions").set("maskY", 604);
  k.dialogue.privacypages[0] = k.dialogue.privacypages[3];
  tap("playbtn");
  ASSERT_TRUE(settledIn("gamescreen"));
  tap("backbtn");
  ASSERT_TRUE(settledIn("landingscreen"));
  EXPECT_EQ(a().Constants.get(), &k);
  EXPECT_EQ(a().Constants->dialogue.at("privacypositions").num("maskY"), 604);
  EXPECT_EQ(a().Constants->dialogue.at("abouttbvpositions").num("maskY"), 534);
  EXPECT_EQ(a().Constants->dialogue.privacypages[0], "gfx/dialogue/privacy_page_0001B.jpg");
}

TEST_F(FirstScenes, EveryLandingEntryRunsItsLaunchCheckTwoSecondsLater) {
  for (int entry = 1; entry <= 2; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    if (entry == 2) {
      scenes().gotoScene("transToLanding", "crossfade");
      ASSERT_TRUE(runUntil([&] { return scenes().currentName() == "transToLanding"; }));
    }
    ASSERT_TRUE(runUntil([&] { return scenes().currentName() == "landingscreen"; }));
    const double entered = rt().now();
    // Puzzles an update added: the notification manager's launch check announces and clears them.
    a().Constants->newPuzzlesThisSession = 3;
    a().Constants->gameStage = "transition";
    fx.advance(qp::Landingscreen::kLaunchCheckMs - kFrameMs);
    EXPECT_EQ(a().Constants->newPuzzlesThisSession, 3);
    EXPECT_EQ(a().Constants->gameStage, "transition");
    fx.frames(1);
    EXPECT_DOUBLE_EQ(rt().now() - entered, qp::Landingscreen::kLaunchCheckMs);
    EXPECT_EQ(a().Constants->newPuzzlesThisSession, 0);
    EXPECT_EQ(a().Constants->gameStage, "landing");
  }
}

TEST_F(FirstScenes, APlayButtonTappedTwiceAsksForOneChange) {
  ASSERT_TRUE(settledIn("landingscreen"));
  tap("playbtn");
  tap("playbtn");
  // Each entry builds a fresh scene object: a second transToGame would show as a new object.
  std::vector<std::string> visited;
  const plat::Scene* last = nullptr;
  auto record = [&] {
    if (scenes().current() != last) visited.push_back(scenes().currentName());
    last = scenes().current();
  };
  ASSERT_TRUE(runUntil([&] {
    record();
    return scenes().currentName() == "gamescreen" && !scenes().isChanging();
  }));
  for (int i = 0; i < 60; ++i) {
    fx.frames(1);
    record();
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"transToGame", "gamescreen"}));
  EXPECT_EQ(scenes().currentName(), "gamescreen");
}

}  // namespace
