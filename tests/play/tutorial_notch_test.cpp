// The first puzzle's tutorial on a notched phone, entered as a first run enters it: the game scene
// draws the tutorial scaled and lowered, and its bottom panel must stand on its own row below the
// letter tiles, not pulled up over them, and stay on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/platform.h"
#include "platform/script/tree_dump.h"
#include "play/gamescreen_fixture.h"
#include "support/dump_nodes.h"

namespace {

using qptest::dump::boundsOf;
using qptest::dump::collect;
using Json = qptest::dump::Json;

struct Phone {
  const char* name;
  int w, h;
};

class TutorialOnANotch : public qptest::GameSceneTest, public ::testing::WithParamInterface<Phone> {
 protected:
  static qptest::AppFixture::Options options() {
    qptest::AppFixture::Options o;
    o.device.windowW = GetParam().w;
    o.device.windowH = GetParam().h;
    o.device.insetTop = 44;
    o.device.insetBottom = 34;
    return o;
  }
  TutorialOnANotch() : GameSceneTest(options()) { a().GBL->set("iPhoneX", "true"); }
};

TEST_P(TutorialOnANotch, TheBottomPanelStandsBelowTheTilesOnTheScreen) {
  ASSERT_NE(enter(), nullptr);
  const plat::DisplayObject* panel = nullptr;
  ASSERT_TRUE(runUntil([&] { return (panel = f.plat().stage.root().find("panel1_bkg")) != nullptr; }));
  f.advance(1000);  // at rest on its row

  const Json tree = plat::script::dumpTree(f.plat().stage.root());
  std::vector<const Json*> panels, tiles;
  collect(
      tree, [](const Json& k) { return k.value("name", "") == "panel1_bkg"; }, panels);
  collect(
      tree, [](const Json& k) { return k.value("name", "").rfind("let_", 0) == 0; }, tiles);
  ASSERT_EQ(panels.size(), 1u);
  ASSERT_FALSE(tiles.empty());
  const plat::Bounds p = boundsOf(*panels[0]);
  const auto& C = *a().Constants;
  EXPECT_GE(p.yMin, 0.f);
  EXPECT_LE(p.yMax, float(C.actualH)) << "whole on the screen";
  for (const Json* t : tiles) {
    const plat::Bounds b = boundsOf(*t);
    EXPECT_GE(p.yMin, b.yMax - 0.5f) << t->value("name", "") << " is not covered by the panel";
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, TutorialOnANotch,
                         ::testing::Values(Phone{"w354x768", 354, 768}, Phone{"w400x900", 400, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
