// The status bar as each screen draws it, read back from the display dump. A notched screen
// draws its bar scaled with the scene (0.82 or 0.83); the coins must still end at the window's
// right edge, the bar's background must span the window, and the game bar's level display must
// keep its size rather than shrink into the room left between the back button and the badge.
#include <gtest/gtest.h>

#include <string>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "menus/menus_fixture.h"
#include "platform/platform.h"
#include "platform/script/tree_dump.h"
#include "support/dump_nodes.h"

namespace {

using qptest::dump::boundsOf;
using Json = qptest::dump::Json;

const Json* named(const Json& n, const std::string& name) {
  return qptest::dump::first(n, [&](const Json& k) { return k.value("name", "") == name; });
}

struct Window {
  const char* name;
  int w, h;
  bool notch;
  float insetTop;
};

struct Screen {
  const char* name;
  const char* scene;  // null: the game scene through its own entry
};

class StatusBarFit : public qptest::MenuSceneTest,
                     public ::testing::WithParamInterface<std::tuple<Window, Screen>> {
 protected:
  static qptest::AppFixture::Options options() {
    qptest::AppFixture::Options o;
    const Window& w = std::get<0>(GetParam());
    o.device.windowW = w.w;
    o.device.windowH = w.h;
    o.device.insetTop = w.insetTop;
    return o;
  }
  StatusBarFit() : MenuSceneTest(options()) {
    a().GBL->set("iPhoneX", std::get<0>(GetParam()).notch ? "true" : "false");
  }
};

TEST_P(StatusBarFit, CoinsAtTheRightEdgeBackgroundAcrossTheWindowLevelDisplayWhole) {
  const Screen& screen = std::get<1>(GetParam());
  if (screen.scene) {
    ASSERT_TRUE(enterScene(screen.scene, "center"));
  } else {
    quiet();
    completeUpTo(4);
    ASSERT_NE(enter(), nullptr);
  }
  const qp::ConstantsHolder& C = *a().Constants;
  const float right = float(C.actualW);

  const Json tree = plat::script::dumpTree(f.plat().stage.root());
  const Json* bar = named(tree, "statusbar");
  ASSERT_NE(bar, nullptr);
  const Json* coins = named(*bar, "coindisplay");
  const Json* level = named(*bar, "leveldisplay");
  const Json* bkg = qptest::dump::first(
      *bar, [](const Json& k) { return k.value("image", "").find("top_menu_bar") != std::string::npos; });
  ASSERT_TRUE(coins && level && bkg);
  const Json* coinBkg = qptest::dump::first(*coins, [](const Json& k) {
    return k.value("image", "").find("top_bar_coin_bkg") != std::string::npos;
  });
  const Json* levelBkg = qptest::dump::first(*level, [](const Json& k) {
    return k.value("image", "").find("top_bar_level_bkg") != std::string::npos;
  });
  ASSERT_TRUE(coinBkg && levelBkg);

  const plat::Bounds coin = boundsOf(*coinBkg), lvl = boundsOf(*levelBkg), back = boundsOf(*bkg);
  // The coin background ends its 8-point inset (at the bar's scale) short of the edge.
  const float barScale = coin.width() / 104;
  EXPECT_NEAR(coin.xMax, right - 8 * barScale, 0.5) << "the coins reach the right edge";
  EXPECT_LE(back.xMin, 0.5f);
  EXPECT_GE(back.xMax, right - 0.5f) << "the bar's background spans the window";

  // The level display whole, between its neighbours, at the bar's own scale.
  EXPECT_GE(lvl.xMin, 0);
  float neighbour = coin.xMin;
  if (const Json* type = named(*bar, "typedisplay")) neighbour = boundsOf(*type).xMin;
  EXPECT_LE(lvl.xMax, neighbour + 0.5f);
  EXPECT_NEAR(lvl.width() / coin.width(), 160.f / 104, 0.08) << "the level display keeps its size";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, StatusBarFit,
    ::testing::Combine(::testing::Values(Window{"plain", 576, 768, false, 0},
                                         Window{"notched_phone", 390, 844, true, 30},
                                         // Android 10 and later count as notched at 3:4 too.
                                         Window{"notched_wide", 576, 768, true, 24}),
                       ::testing::Values(Screen{"landing", "landingscreen"},
                                         Screen{"settings", "di_settings"}, Screen{"privacy", "di_privacy"},
                                         Screen{"about", "di_abouttobrin"}, Screen{"game", nullptr})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
