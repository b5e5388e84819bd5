#include "menus/menus_fixture.h"

#include "platform/platform.h"
#include "ui/uiEnv.h"

namespace qptest {

bool MenuSceneTest::enterScene(const std::string& name, const char* anchorMode) {
  qp::uienv::setGlobalAnchorPoints(anchorMode);
  f.plat().scenes.gotoScene(name, "crossfade");
  return settledIn(name);
}

bool MenuSceneTest::shown(const std::string& name) {
  plat::DisplayObject* o = find(name);
  return o && o->visibleOnStage();
}

plat::Bounds MenuSceneTest::bounds(const std::string& name) {
  plat::DisplayObject* o = find(name);
  EXPECT_NE(o, nullptr) << name;
  return o ? o->stageBounds() : plat::Bounds{};
}

std::pair<float, float> MenuSceneTest::toStage(const plat::DisplayObject* o, float x, float y) {
  for (; o; o = o->parent()) {
    x = o->x + o->xScale * x;
    y = o->y + o->yScale * y;
  }
  return {x, y};
}

}  // namespace qptest
