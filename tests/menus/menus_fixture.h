#pragma once
// The menu scenes' bench: the game's bench with the scenes entered by the queued scene change as
// their openers do it, and what is drawn read back from the stage.
#include <functional>
#include <string>

#include "play/gamescreen_fixture.h"

namespace qptest {

class MenuSceneTest : public GameSceneTest {
 protected:
  MenuSceneTest() = default;
  explicit MenuSceneTest(AppFixture::Options o) : GameSceneTest(std::move(o)) {}

  // A cross-fade into the scene in the anchor mode its opener leaves; true once settled.
  bool enterScene(const std::string& name, const char* anchorMode = "topleft");
  plat::DisplayObject* find(const std::string& name) { return f.plat().stage.root().find(name); }
  bool shown(const std::string& name);
  plat::Bounds bounds(const std::string& name);
  // The objects under from (the whole stage when null), from itself included, for which pred holds.
  int countOnStage(const std::function<bool(const plat::DisplayObject&)>& pred,
                   const plat::DisplayObject* from = nullptr);
  // A stage point of a point given in an object's own coordinates (no rotation in the menus).
  static std::pair<float, float> toStage(const plat::DisplayObject* o, float x, float y);
};

}  // namespace qptest
