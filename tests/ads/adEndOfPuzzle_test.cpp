// The ads at the end of a puzzle, end to end on the stand-in networks: a scene standing in for the
// end-of-puzzle dialogue asks the ad manager as the dialogue does (registers, asks for the next ad of
// the alternate style or, when one is available, a rewarded video; hides on leaving). Each network in
// turn, filling or failing as set: what shows at each end of a puzzle, the switch to the next code, the
// coins credited, and nothing of any ad left on the display once its screen has gone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_fixture.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/platform.h"
#include "platform/scenes/scenes.h"
#include "platform/script/tree_dump.h"

namespace {

constexpr const char* kKinds[] = {"banner", "interstitial", "rewardedVideo"};

// The end of a puzzle: "ad" asks for the alternate style, "video" for a rewarded video when one is
// available (the video button), as the end-of-puzzle dialogue does.
class PuzzleEndScene : public plat::Scene, public qp::AdParentScreen {
 public:
  PuzzleEndScene(qp::AdMgr& ads, std::string mode, int& refreshes)
      : ads_(ads), mode_(std::move(mode)), refreshes_(refreshes) {}
  void create(plat::Group& view) override {
    view_ = &view;
    ads_.setParentDisplayGroup(this);
    if (mode_ == "ad")
      ads_.showNextAd(ads_.returnAlternateStyle());
    else if (ads_.checkRewardedVideoAvailable())
      ads_.showNextAd("video");
  }
  void clean() override { ads_.hideAdWhenLeavingScreen(); }
  plat::Group* adGroup() override { return view_.get(); }
  void refreshStatusDisplay() override { ++refreshes_; }
  plat::Watch watch() const override { return Scene::watch(); }

 private:
  qp::AdMgr& ads_;
  std::string mode_;
  int& refreshes_;
  plat::Ref<plat::Group> view_;
};

class Between : public plat::Scene {
 public:
  void create(plat::Group&) override {}
};

// Nodes of the stand-in's layer (its own ads) and the own ads' names, from the display-tree dump.
void adNodes(const plat::json::Json& node, bool inLayer, std::vector<std::string>& out) {
  const std::string name = node.value("name", "");
  const bool own = name.rfind("ourinterstitial", 0) == 0 || name.rfind("ourbanner", 0) == 0;
  if (inLayer || own || node.value("kind", "") == "video") out.push_back(name);
  if (const plat::json::Json* kids = plat::json::member(node, "children"))
    for (const auto& k : *kids) adNodes(k, inLayer || name == "testad_layer", out);
}

struct Turn {
  const char* mode;   // "ad" or "video"
  const char* shown;  // "network/kind" on the screen after the request, "" for nothing
};

struct Case {
  const char* name;
  plat::PlatformKind device;
  const char* order;
  std::vector<std::pair<const char*, const char*>> noFill;      // network, kind
  std::vector<std::pair<const char*, const char*>> failOnShow;  // network, kind
  std::vector<Turn> turns;
  int coins;  // credited in all
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class EndOfPuzzleAds : public ::testing::TestWithParam<Case> {
 protected:
  void run(const Case& c) {
    adtest::AdFixture a(adtest::device(c.device));
    for (auto [network, kind] : c.noFill) a.fill(network, kind, false);
    for (auto [network, kind] : c.failOnShow) {
      plat::AdBehaviour b = a.client(network).behaviour(kind);
      b.failAfterShow = true;
      a.client(network).setBehaviour(kind, b);
    }
    auto ads = a.make(c.order);
    plat::SceneManager& scenes = a.f.plat().scenes;
    std::string mode;
    int refreshes = 0;
    scenes.registerScene("puzzleEnd",
                         [&] { return std::make_unique<PuzzleEndScene>(*ads, mode, refreshes); });
    scenes.registerScene("between", [] { return std::make_unique<Between>(); });
    int n = 0;
    for (const Turn& t : c.turns) {
      SCOPED_TRACE("end of puzzle " + std::to_string(++n) + " (" + t.mode + ")");
      mode = t.mode;
      ASSERT_TRUE(scenes.gotoScene("puzzleEnd", "none"));
      a.f.advance(1200);  // Facebook loads at the request and shows when loaded
      EXPECT_EQ(onScreen(a), t.shown);
      playerFinishes(a);
      ASSERT_TRUE(scenes.gotoScene("between", "none"));
      a.f.advance(100);
      std::vector<std::string> left;
      adNodes(plat::script::dumpTree(a.f.plat().stage.root()), false, left);
      EXPECT_EQ(left, std::vector<std::string>{}) << "an ad stayed after its screen went";
      // A late load or retry reaches no screen.
      a.f.advance(60000);
      EXPECT_EQ(onScreen(a), "");
    }
    EXPECT_EQ(ads->coinsPending, 0);
    EXPECT_EQ(a.balance, 100 + c.coins);
  }

  // Every stand-in ad on the screen, "network/kind", comma-separated.
  static std::string onScreen(adtest::AdFixture& a) {
    std::string out;
    for (const char* network : plat::AdNetworks::kNames)
      for (const char* kind : kKinds)
        if (a.client(network).view(kind)) out += (out.empty() ? "" : ",") + std::string(network) + "/" + kind;
    return out;
  }

  // A full-screen ad covers the screen: the player watches it, closes it when its close shows and
  // answers the alerts that follow, until nothing more comes.
  static void playerFinishes(adtest::AdFixture& a) {
    for (int i = 0; i < 200; ++i) {
      bool busy = a.alerts().openCount() > 0;
      if (busy) a.alerts().pressButton(1);
      for (const char* network : plat::AdNetworks::kNames)
        for (const char* kind : {"interstitial", "rewardedVideo"})
          if (plat::Group* v = a.client(network).view(kind)) {
            busy = true;
            if (plat::DisplayObject* close = v->find("testad_close")) {
              plat::TouchEvent up;
              up.phase = plat::TouchPhase::Ended;
              close->onTouch(up);
            }
          }
      if (!busy && i > 30) return;  // 3 s with nothing more: credits and alerts have come
      a.f.advance(100);
    }
    ADD_FAILURE() << "the ad or its alerts never finished";
  }
};

TEST_P(EndOfPuzzleAds, WhatShowsAndWhatIsCredited) {
  run(GetParam());
}

using K = plat::PlatformKind;
// After a video the alternate style is a banner; after a banner, an interstitial when the
// interstitial order has a code at its place.
const Case kCases[] = {
    {"admob",
     K::Android,
     "admobbanner\nadmobinterstitial\nadmobvideo",
     {},
     {},
     {{"video", "admob/rewardedVideo"},
      {"ad", "admob/banner"},
      {"ad", "admob/interstitial"},
      {"ad", "admob/banner"}},
     25},
    {"ironsource",
     K::Android,
     "isbanner\nisinterstitial\nisvideo",
     {},
     {},
     {{"video", "ironsource/rewardedVideo"},
      {"ad", "ironsource/banner"},
      {"ad", "ironsource/interstitial"},
      // Its watched video is not loaded again by itself: the next request finds none and loads one.
      {"video", ""},
      {"video", "ironsource/rewardedVideo"}},
     50},
    {"applovin",
     K::Android,
     "none\nalinterstitial\nalvideo",
     {},
     {},
     {{"video", "applovin/rewardedVideo"},
      {"ad", ""},
      {"ad", "applovin/interstitial"},
      {"video", "applovin/rewardedVideo"}},
     50},
    {"chartboost",
     K::Android,
     "none\ncboostinterstitial\ncboostvideo",
     {},
     {},
     {{"video", "chartboost/rewardedVideo"}, {"ad", ""}, {"ad", "chartboost/interstitial"}},
     25},
    {"adcolony",
     K::Android,
     "none\nadcinterstitial\nadcvideo",
     {},
     {},
     {{"video", "adcolony/rewardedVideo"}, {"ad", ""}, {"ad", "adcolony/interstitial"}},
     25},
    {"facebook",
     K::Kindle,
     "fbbanner\nfbinterstitial\nfbvideo",
     {},
     {},
     {{"video", "facebook/rewardedVideo"}, {"ad", "facebook/banner"}, {"ad", "facebook/interstitial"}},
     25},
    // "vungle" stands only behind a leading "none"; a code is served by its own kind whichever order
    // holds it, so in the banner order it shows Vungle's full-screen video, which pays nothing there.
    {"vungle",
     K::Android,
     "none,vungle\nnone,vungle\nalvideo",
     {},
     {},
     {{"video", "applovin/rewardedVideo"}, {"ad", ""}, {"ad", "vungle/rewardedVideo"}},
     25},
    // The switch to the next code: at once when nothing is loaded, later when a shown ad fails.
    {"no fill switches",
     K::Android,
     "isbanner,admobbanner\nalinterstitial,cboostinterstitial\nalvideo,cboostvideo",
     {{"ironsource", "banner"}, {"applovin", "interstitial"}, {"applovin", "rewardedVideo"}},
     {},
     {{"video", "chartboost/rewardedVideo"}, {"ad", "admob/banner"}, {"ad", "chartboost/interstitial"}},
     25},
    // A Facebook ad that fails while it shows hands over; AdMob's error events count only from its
    // first interstitial show on, so before that its failed video just goes.
    {"failure after the show switches",
     K::Kindle,
     "none\nnone\nfbvideo,alvideo",
     {},
     {{"facebook", "rewardedVideo"}},
     {{"video", "applovin/rewardedVideo"}},
     25},
    {"admob failure before its first interstitial",
     K::Android,
     "none\nnone\nadmobvideo,adcvideo",
     {},
     {{"admob", "rewardedVideo"}},
     {{"video", ""}},
     0},
    {"facebook fails to the next code",
     K::Kindle,
     "none\nfbinterstitial,alinterstitial\nfbvideo,cboostvideo",
     {{"facebook", "interstitial"}, {"facebook", "rewardedVideo"}},
     {},
     {{"video", "chartboost/rewardedVideo"}, {"ad", ""}, {"ad", "applovin/interstitial"}},
     25},
    // Six failures give up: the consolation is paid, and play goes on with the next screens.
    {"no fill anywhere",
     K::Android,
     "admobbanner\nalinterstitial,cboostinterstitial\nadmobvideo,isvideo,alvideo,cboostvideo,adcvideo",
     {{"admob", "rewardedVideo"},
      {"ironsource", "rewardedVideo"},
      {"applovin", "rewardedVideo"},
      {"chartboost", "rewardedVideo"},
      {"adcolony", "rewardedVideo"},
      {"admob", "banner"},
      {"applovin", "interstitial"},
      {"chartboost", "interstitial"}},
     {},
     {{"video", ""}, {"ad", ""}, {"ad", ""}},
     10},
};

INSTANTIATE_TEST_SUITE_P(EveryNetwork, EndOfPuzzleAds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p) n += std::isalnum(*p) ? *p : '_';
                           return n;
                         });

}  // namespace
