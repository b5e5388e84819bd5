/*
 * Checks how the scene manager moves from one scene to the next, using scenes that write each step
 * to a shared log. Scenes are registered as factories under a name; gotoScene() only files a
 * request, and the new scene is built at the next frame boundary. Both scenes then share the stage
 * for the length of the effect, after which the old one is cleaned.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"

namespace {
// events keeps the order of calls, while instances counts constructions, which shows whether an
// object was reused.
struct Log {
  std::vector<std::string> events;
  int instances = 0;
};

class TestScene : public plat::Scene {
 public:
  TestScene(Log& log, std::string name, plat::SceneManager* mgr = nullptr, std::string next = {})
      : log_(log), name_(std::move(name)), mgr_(mgr), next_(std::move(next)) {
    ++log_.instances;
  }
  void create(plat::Group& view) override {
    log_.events.push_back("create " + name_);
    // Centred at (384, 512) and 768 x 1024 in size, so its left edge is at 0 when the scene is at
    // rest.
    auto* bg = view.stage()->newRect(&view, 384, 512, 768, 1024);
    bg->name = name_ + "_bg";
    if (mgr_) {
      // Asks for the next scene from a touch handler: applied between frames.
      bg->onTouch = [this](const plat::TouchEvent& e) {
        if (e.phase == plat::TouchPhase::Began) {
          // The request comes before the log entry, so "asked" standing ahead of "create" proves
          // that gotoScene() did not build the scene on the spot.
          mgr_->gotoScene(next_, "crossfade");
          log_.events.push_back("asked " + next_);
        }
        return true;
      };
    }
  }
  void clean() override { log_.events.push_back("clean " + name_); }

 private:
  Log& log_;
  std::string name_;
  plat::SceneManager* mgr_;
  std::string next_;
};
}  // namespace

using Scenes = CoreTest;

TEST_F(Scenes, CrossfadeTimelineCleanAndAFreshObjectEachEntry) {
  Log log;
  p.scenes.registerScene("a", [&] { return std::make_unique<TestScene>(log, "a"); });
  p.scenes.registerScene("b", [&] { return std::make_unique<TestScene>(log, "b"); });
  EXPECT_FALSE(p.scenes.gotoScene("missing"));
  ASSERT_TRUE(p.scenes.gotoScene("a"));
  EXPECT_TRUE(p.scenes.isChanging());  // from the request on
  EXPECT_TRUE(log.events.empty());     // nothing built before the frame boundary
  frames(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"create a"}));
  // The two advances bracket the effect's length: still running shortly before kEffectMs, finished
  // shortly after it.
  p.runtime.advance(plat::SceneManager::kEffectMs - 20);
  EXPECT_TRUE(p.scenes.isChanging());
  p.runtime.advance(40);
  EXPECT_FALSE(p.scenes.isChanging());
  EXPECT_EQ(p.scenes.currentName(), "a");
  p.scenes.gotoScene("b", "moveFromRight");
  frames(1);
  auto* bg = p.stage.root().find("b_bg");
  ASSERT_NE(bg, nullptr);
  EXPECT_GT(bg->stageBounds().xMin, 100);  // sliding in from the right
  p.runtime.advance(500);
  EXPECT_NEAR(bg->stageBounds().xMin, 0, 1e-3);
  EXPECT_EQ(p.stage.root().find("a_bg"), nullptr);
  p.scenes.gotoScene("a");
  p.runtime.advance(500);
  // Each new scene is created before the old one is cleaned, and the second visit to "a" builds a
  // third object.
  EXPECT_EQ(log.events, (std::vector<std::string>{"create a", "create b", "clean a", "create a", "clean b"}));
  EXPECT_EQ(log.instances, 3);
}

TEST_F(Scenes, ChangeAskedInAHandlerWaitsForTheFrameBoundaryAndQueuesInOrder) {
  Log log;
  p.scenes.registerScene("a", [&] { return std::make_unique<TestScene>(log, "a", &p.scenes, "b"); });
  p.scenes.registerScene("b", [&] { return std::make_unique<TestScene>(log, "b"); });
  p.scenes.registerScene("c", [&] { return std::make_unique<TestScene>(log, "c"); });
  p.scenes.gotoScene("a");
  p.runtime.advance(500);
  log.events.clear();
  touch(plat::TouchPhase::Began, 300, 300);
  EXPECT_EQ(log.events, (std::vector<std::string>{"asked b", "create b"}));
  // A request while the change runs waits for it to end; nothing is half-applied.
  p.scenes.gotoScene("c");
  frames(1);
  EXPECT_EQ(p.scenes.currentName(), "b");
  // Together with the frame above, this outlasts the change to b. The queued change to c then
  // starts at once, so c is current while its own effect still runs.
  p.runtime.advance(plat::SceneManager::kEffectMs);
  EXPECT_EQ(p.scenes.currentName(), "c");
  EXPECT_TRUE(p.scenes.isChanging());
  p.runtime.advance(500);
  EXPECT_FALSE(p.scenes.isChanging());
  EXPECT_EQ(log.events, (std::vector<std::string>{"asked b", "create b", "clean a", "create c", "clean b"}));
}
