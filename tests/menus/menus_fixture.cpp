/*
 * Shared helpers for menu scene tests: they enter a scene under a chosen anchor mode, then look
 * up, measure and count what it drew on the stage.
 */
#include "menus/menus_fixture.h"

#include "platform/platform.h"
#include "ui/uiEnv.h"

namespace qptest {

// The anchor mode is set before the change is queued, so the scene is built under it.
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

// Counts the starting object too, then recurses through groups; a null from starts at the stage
// root.
int MenuSceneTest::countOnStage(const std::function<bool(const plat::DisplayObject&)>& pred,
                                const plat::DisplayObject* from) {
  const plat::DisplayObject& o = from ? *from : f.plat().stage.root();
  int n = pred(o) ? 1 : 0;
  if (o.kind() == plat::DisplayObject::Kind::Group) {
    const auto& g = static_cast<const plat::Group&>(o);
    for (int i = 0; i < g.numChildren(); ++i) n += countOnStage(pred, g.child(i));
  }
  return n;
}

// Climbs from o to the root, scaling before shifting at each step: x = 10 in an object at 5 with
// scale 2 becomes 25, and a parent at 100 with scale 1 makes it 125. A null o returns the point
// unchanged.
std::pair<float, float> MenuSceneTest::toStage(const plat::DisplayObject* o, float x, float y) {
  for (; o; o = o->parent()) {
    x = o->x + o->xScale * x;
    y = o->y + o->yScale * y;
  }
  return {x, y};
}

}  // namespace qptest
