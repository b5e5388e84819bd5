// The own banner: the pictures of the products in turn, one number for all products; "ours" draws
// one of four products; a tap opens the store page of the product shown, and a touch lifted outside
// opens nothing; a product without a record or a picture shows nothing. In the game: the end of a
// puzzle shows it at the bottom of the visible area on every window shape, and it goes with the
// dialogue.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_fixture.h"
#include "ads/ourBanner.h"
#include "ads/ourads_fixture.h"
#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/platform.h"
#include "platform/services/ad_network.h"
#include "platform/system/outbox.h"
#include "ui/button_ui.h"
#include "ui/ui.h"

namespace {

using ourads::inside;
using ourads::Json;

// A screen with a real group for the banner, its origin at the middle of the design canvas as the
// end-of-puzzle dialogue's.
struct BannerScreen : qp::AdParentScreen {
  explicit BannerScreen(plat::Stage& st) : group(st.newGroup(nullptr)) {
    group->x = 384;
    group->y = 512;
  }
  ~BannerScreen() override {
    if (plat::Group* g = group.get()) g->removeSelf();
  }
  plat::Group* adGroup() override { return group.get(); }
  void refreshStatusDisplay() override {}
  plat::Watch watch() const override { return group ? group->watch() : plat::Watch(); }
  plat::Ref<plat::Group> group;
};

class OwnBanner : public ::testing::Test {
 protected:
  explicit OwnBanner(qptest::AppFixture::Options o = adtest::device(plat::PlatformKind::Android))
      : a(std::move(o)) {}
  std::unique_ptr<qp::AdMgr> manager(const std::string& bannerLine) {
    auto m = a.make(bannerLine + "\nnone\nnone", false);
    screen = std::make_unique<BannerScreen>(a.f.plat().stage);
    m->setParentDisplayGroup(screen.get());
    return m;
  }
  plat::Image* picture(qp::AdMgr& m) {
    plat::Group* g = m.ourBanner.ourAd.get();
    return g ? static_cast<plat::Image*>(g->find("bg")) : nullptr;
  }
  std::vector<Json> storePages() {
    std::vector<Json> out;
    for (const Json& r : a.f.ctx().apps.outbox().records())
      if (r.value("kind", "") == "storePage") out.push_back(r);
    return out;
  }
  void touch(plat::TouchPhase ph, float x, float y) {
    a.f.plat().input.touch(ph, x, y);
    a.f.frames(1);
  }
  adtest::AdFixture a;
  std::unique_ptr<BannerScreen> screen;
};

TEST_F(OwnBanner, PicturesComeInTurnOneNumberForAllProducts) {
  struct Case {
    const char* name;
    std::map<std::string, int> numads;  // records changed for the case
    std::vector<std::string> shown;     // banner requests, one product each
    std::vector<int> pictures;
  } cases[] = {
      {"three pictures shown four times", {{"qxo", 3}}, {"qxo", "qxo", "qxo", "qxo"}, {1, 2, 3, 1}},
      {"a change of product carries the number on", {}, {"qxo", "vv"}, {1, 2}},
      {"a number past the new product's count starts again",
       {{"qxo", 2}, {"vv", 1}},
       {"qxo", "qxo", "vv"},
       {1, 2, 1}},
      {"the shipped records: two each", {}, {"hzm", "hzm", "hzm", "rivu"}, {1, 2, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [code, n] : c.numads) a.f.constants().dialogue.mut("ourBanner_" + code).set("numads", n);
    std::string line;
    for (const auto& p : c.shown) line += (line.empty() ? "" : ",") + p;
    auto m = manager(line);
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      m->showNextAd("banner");
      ASSERT_EQ(m->activeNetwork, "ours");
      ASSERT_TRUE(m->ourBanner.ourAdNumberShown);
      EXPECT_EQ(*m->ourBanner.ourAdNumberShown, c.pictures[i]);
      if (c.pictures[i] > 2) continue;  // we ship two pictures a product: a third shows nothing
      ASSERT_EQ(m->adShowing, "Ours");
      plat::Image* p = picture(*m);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->found()) << p->path();
      // The window is 3:4, so the tablet form, one number for every product.
      EXPECT_EQ(p->path(), "gfx/ourads/" + c.shown[i] + "_tablet_" + std::to_string(c.pictures[i]) + ".jpg");
      EXPECT_EQ(screen->group->numChildren(), 1) << "one banner at a time";
    }
    for (const auto& [code, n] : c.numads) a.f.constants().dialogue.mut("ourBanner_" + code).set("numads", 2);
  }
}

TEST_F(OwnBanner, OursDrawsOneOfFourProductsAndATapOpensThatProductsPage) {
  auto m = manager("ours");
  std::map<std::string, int> drawn;
  for (int i = 0; i < 400; ++i) {
    m->showNextAd("banner");
    ++drawn[m->ourBanner.ourProduct];
  }
  ASSERT_EQ(drawn.size(), 4u);
  for (const char* code : {"hzm", "qxo", "rivu", "vv"}) {
    EXPECT_GT(drawn[code], 60) << code;
    EXPECT_LT(drawn[code], 140) << code;
  }
  const std::string shown = m->ourBanner.ourProduct;
  const plat::Bounds b = m->ourBanner.ourAd->stageBounds();
  a.sounds.clear();
  touch(plat::TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  touch(plat::TouchPhase::Ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  const auto pages = storePages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].value("androidPackage", ""), "org.example." + shown);
  EXPECT_EQ(pages[0]["supportedStores"], (Json{"google", "amazon", "nook"}));
  EXPECT_EQ(a.count("gliphup1"), 1);
}

TEST_F(OwnBanner, ATouchLiftedOutsideOpensNothing) {
  auto m = manager("qxo");
  m->showNextAd("banner");
  const plat::Bounds b = m->ourBanner.ourAd->stageBounds();
  const float cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  touch(plat::TouchPhase::Began, cx, cy);
  touch(plat::TouchPhase::Moved, cx, b.yMin - 40);
  touch(plat::TouchPhase::Ended, cx, b.yMin - 40);
  EXPECT_TRUE(storePages().empty());
  EXPECT_EQ(a.count("gliphup1"), 0);
  // The capture ended with the touch: a new tap on the banner opens the page.
  touch(plat::TouchPhase::Began, cx, cy);
  touch(plat::TouchPhase::Ended, cx, cy);
  EXPECT_EQ(storePages().size(), 1u);
}

TEST_F(OwnBanner, NothingToShowLeavesTheScreenAsItWas) {
  struct Case {
    const char* name;
    const char* code;
    const char* base;  // a changed picture stem, or null
  } cases[] = {{"a product without a record", "kop", nullptr},
               {"a picture file that is missing", "qxo", "gfx/ourads/nothere_"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.base) a.f.constants().dialogue.mut(std::string("ourBanner_") + c.code).set("ipadbase", c.base);
    auto m = manager("vv");
    m->triggerOurAd(c.code);
    EXPECT_EQ(screen->group->numChildren(), 0);
    EXPECT_FALSE(m->ourBanner.ourAd);
    // Served as far as the rotation knows (the banner has no failure path); leaving takes nothing away.
    EXPECT_EQ(m->adShowing, "Ours");
    m->hideAdWhenLeavingScreen();
    EXPECT_EQ(screen->group->numChildren(), 0);
    EXPECT_EQ(m->adShowing, "none");
  }
}

TEST_F(OwnBanner, HideTakesItAwayAndAGoneScreenOnlyClearsTheFields) {
  auto m = manager("qxo");
  m->showNextAd("banner");
  ASSERT_EQ(screen->group->numChildren(), 1);
  m->hideAdWhenLeavingScreen();
  a.f.frames(1);
  EXPECT_EQ(screen->group->numChildren(), 0);
  EXPECT_FALSE(m->ourBanner.ourAd);
  EXPECT_EQ(m->adShowing, "none");
  // Shown again, then the screen goes with its banner: the later hide finds nothing and clears the word.
  m->showNextAd("banner");
  ASSERT_TRUE(m->ourBanner.ourAd);
  screen->group->removeSelf();
  a.f.frames(1);
  EXPECT_FALSE(m->ourBanner.ourAd);
  m->hideAdWhenLeavingScreen();
  EXPECT_EQ(m->adShowing, "none");
}

class OwnBannerOnKindle : public OwnBanner {
 protected:
  OwnBannerOnKindle() : OwnBanner(adtest::device(plat::PlatformKind::Kindle, "7")) {}
};

TEST_F(OwnBannerOnKindle, ATapOpensTheAmazonPackageAndTheBannerSits20Higher) {
  auto m = manager("gnyr");
  m->showNextAd("banner");
  const plat::Bounds b = m->ourBanner.ourAd->stageBounds();
  EXPECT_NEAR(b.yMax, 1024 - 20, 0.5);
  touch(plat::TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  touch(plat::TouchPhase::Ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  const auto pages = storePages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].value("androidPackage", ""), "org.example.gnyr.kindle");
}

// In the game: the end of a puzzle on an even level asks for an ad, and both orders name a product
// (a product code is an own banner whichever order it stands in).
class OwnBannerOnScreens : public ourads::OwnAdsInTheGame,
                           public ::testing::WithParamInterface<ourads::Screen> {
 protected:
  OwnBannerOnScreens() : OwnAdsInTheGame(ourads::options(GetParam())) {}
};

TEST_P(OwnBannerOnScreens, TheEndOfAPuzzleShowsItAtTheBottomOfTheVisibleArea) {
  const ourads::Screen& screen = GetParam();
  serverSent("qxo\nqxo\nnone");
  endOfPuzzleOffersAnAd();
  completeUpTo(9);
  ASSERT_NE(enter(), nullptr);
  qp::DiEndgame* d = solveToTheEnd();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(a().adMgr->adShowing, "Ours");
  const auto banners = nodes("ourAd");
  ASSERT_EQ(banners.size(), 1u);
  const auto bg = node("bg");
  ASSERT_TRUE(bg);
  const plat::Bounds b = bg->bounds(), safe = safeArea(), visible = visibleArea();
  EXPECT_TRUE(inside(b, safe));
  const bool phone = a().Constants->isIPhone;
  EXPECT_EQ(bg->str("image"), std::string("gfx/ourads/qxo_") + (phone ? "phone" : "tablet") + "_1.jpg");
  const double designH = phone ? std::floor(a().Constants->viewW / 320 * 50) : 90;
  if (!screen.notched) {
    // At the bottom, centred, the visible width, and 90 high on a tablet or 50 of a 320-wide design
    // scaled to the width on a phone.
    EXPECT_NEAR(b.yMax, safe.yMax, 1);
    EXPECT_NEAR((b.xMin + b.xMax) / 2, visible.xMax / 2, 1.5);
    EXPECT_NEAR(b.width(), visible.xMax, 1);
    EXPECT_NEAR(b.height(), designH, 0.5);
  } else {
    // The notched form, a quarter bigger in the dialogue's own units (the dialogue is scaled down).
    const plat::DisplayObject* pic = a().adMgr->ourBanner.ourAd->find("bg");
    EXPECT_NEAR(pic->width(), 1.25 * a().Constants->viewW, 0.5);
    EXPECT_NEAR(pic->height(), 1.25 * designH, 0.5);
  }
  // A tap opens the product's page.
  ASSERT_TRUE(tapName("bg"));
  ASSERT_EQ(outbox("storePage").size(), 1u);
  EXPECT_EQ(outbox("storePage")[0].value("androidPackage", ""), "org.example.qxo");
  // It goes with the dialogue.
  ASSERT_TRUE(pressContinue());
  f.frames(1);
  EXPECT_TRUE(nodes("ourAd").empty());
  EXPECT_EQ(a().adMgr->adShowing, "none");
}

// A network's banner in the same game scene keeps to the same safe area: on a notched phone it
// stands above the bottom inset, as a network's banner view does, not under the home bar.
TEST_P(OwnBannerOnScreens, ANetworksBannerStandsAtTheBottomOfTheSafeArea) {
  quiet();
  ASSERT_NE(enter(), nullptr);
  plat::StandInAdClient& c = *f.ctx().adNetworks.standIn("admob");
  c.setLoaded("banner", true);
  c.show({"banner", "", std::nullopt, "bottom"});
  f.advance(100);
  const auto banners = nodes("testad_banner");
  ASSERT_EQ(banners.size(), 1u);
  const plat::Bounds b = banners[0].bounds(), safe = safeArea(), visible = visibleArea();
  EXPECT_TRUE(inside(b, safe));
  EXPECT_NEAR(b.yMax, safe.yMax, 0.5);
  EXPECT_NEAR(b.width(), visible.width(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Shapes, OwnBannerOnScreens, ::testing::ValuesIn(ourads::kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
