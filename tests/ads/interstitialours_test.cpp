// The own interstitial as a player meets it: at the end of a puzzle the rotation reaches the code of
// an own interstitial; the view covers the whole visible area of every window shape, counts down from
// 10 and offers its close button from 9.5 s; a tap on the picture opens the store page once or the
// address every time, with the analytics events of its tag; a picture that is missing or broken shows
// nothing and hands over to the next code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ads/interstitialours.h"
#include "ads/ourads_fixture.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "platform/headless/headless.h"
#include "platform/io/files.h"
#include "platform/services/ad_network.h"
#include "ui/button_ui.h"
#include "ui/ui.h"

namespace {

using ourads::inside;
using ourads::Json;

class OwnInterstitialOnScreens : public ourads::OwnAdsInTheGame,
                                 public ::testing::WithParamInterface<ourads::Screen> {
 protected:
  OwnInterstitialOnScreens() : OwnAdsInTheGame(ourads::options(GetParam())) {}
};

TEST_P(OwnInterstitialOnScreens, TheEndOfAPuzzleShowsItOverEverythingUntilItsCloseButton) {
  const ourads::Screen& screen = GetParam();
  ASSERT_EQ(a().GBL->getString("iPhoneX"), screen.notched ? "true" : "false");
  pictureArrived(1);
  // Banners name nothing; the interstitials are the own one: whichever style the first even level
  // draws, one of the two even levels reaches it.
  serverSent("none\nnone\nnone", {appEntry(1)});
  ASSERT_EQ(a().adMgr->interstitialOrder, (qp::AdOrder{"ourint_1"}));
  endOfPuzzleOffersAnAd();
  completeUpTo(9);
  ASSERT_NE(enter(), nullptr);
  qp::DiEndgame* d = nullptr;
  for (int level = 10; level <= 13 && !a().adMgr->ourInterstitial; ++level) {
    ASSERT_EQ(scene()->puzzleInfo->levelnumber, level);
    d = solveToTheEnd();
    ASSERT_NE(d, nullptr);
    if (!a().adMgr->ourInterstitial) {
      ASSERT_TRUE(pressContinue());
    }
  }
  ASSERT_TRUE(a().adMgr->ourInterstitial) << "the rotation never reached the own interstitial";
  EXPECT_EQ(a().adMgr->adShowing, "OurInterstitial");
  const double shownAt = a().adMgr->ourInterstitial->circleStartTime;

  // Drawn: the overlay over the whole visible area, the picture and the countdown inside it, clear
  // of the insets; nothing of it a missing picture.
  const auto view = node("ourinterstitial");
  ASSERT_TRUE(view);
  const auto overlay = node("ourinterstitial_overlay"), picture = node("adGraphic"), circle = node("circle"),
             number = node("CircleText");
  ASSERT_TRUE(overlay && picture && circle && number);
  EXPECT_TRUE(inside(visibleArea(), overlay->bounds())) << "the overlay leaves part of the screen uncovered";
  EXPECT_TRUE(inside(picture->bounds(), safeArea()));
  // The circle turns, so its box is wider than the ring: the ring is 88 across at the scale of the
  // number's 80-wide box.
  const plat::Bounds cb = circle->bounds();
  const float ringR = 44 * number->bounds().width() / 80;
  const plat::Bounds ring{(cb.xMin + cb.xMax) / 2 - ringR, (cb.yMin + cb.yMax) / 2 - ringR,
                          (cb.xMin + cb.xMax) / 2 + ringR, (cb.yMin + cb.yMax) / 2 + ringR};
  EXPECT_TRUE(inside(ring, safeArea()));
  const double counted = (f.plat().runtime.now() - a().adMgr->ourInterstitial->circleStartTime) / 1000;
  EXPECT_EQ(number->str("text"), std::to_string(10 - int(std::lround(counted + 1e-6))));
  EXPECT_TRUE(picture->str("image").ends_with("/ourinterstitial_1.jpg")) << picture->str("image");
  if (!screen.notched && screen.windowW * 4 >= screen.windowH * 3) {
    // Where the layout fits, exactly where it is meant to be: the picture centred at 540 x 960, the
    // countdown 54 in from the right edge and 460 above the picture's centre.
    const plat::Bounds p = picture->bounds(), t = ring;
    const float visibleW = visibleArea().xMax;
    EXPECT_NEAR(p.width(), 540, 0.5);
    EXPECT_NEAR(p.height(), 960, 0.5);
    EXPECT_NEAR((p.xMin + p.xMax) / 2, visibleW / 2, 1);
    EXPECT_NEAR((p.yMin + p.yMax) / 2, 512, 0.5);
    EXPECT_NEAR((t.xMin + t.xMax) / 2, visibleW - 54, 1);
    EXPECT_NEAR((t.yMin + t.yMax) / 2, 512 - 460, 0.5);
  }
  // The view lies above the dialogue: it is the content layer's top child.
  plat::Group& content = f.plat().stage.content();
  EXPECT_EQ(content.child(content.numChildren() - 1), a().adMgr->ourInterstitial.get());

  // Touches on the dimmed area reach nothing beneath, the continue button included.
  ASSERT_TRUE(d->continueBtn);
  f.advance(5000);  // the dialogue's buttons are on again after the ad's hold
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  f.advance(600);
  ASSERT_TRUE(scene()->returnDialogueNameBeginsWith("gameend_")) << "the tap went through the overlay";

  // The close button from 9.5 s on, in the countdown's place.
  f.plat().runtime.advance(shownAt + 9500 - f.plat().runtime.now() - 20);
  EXPECT_FALSE(a().adMgr->ourInterstitial->closable);
  f.advance(40);
  ASSERT_TRUE(a().adMgr->ourInterstitial->closable);
  EXPECT_EQ(node("circle")->str("image"), qp::Interstitialours::kCloseArt);
  const auto close = node("CircleText");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->str("text"), " ");
  EXPECT_TRUE(inside(close->bounds(), safeArea()));
  f.takeSounds();
  ASSERT_TRUE(tapName("CircleText"));
  EXPECT_EQ(f.takeSounds(), (std::vector<std::string>{"click", "pop1"}));
  f.frames(1);
  EXPECT_FALSE(node("ourinterstitial")) << "the closed view left something behind";
  EXPECT_FALSE(a().adMgr->ourInterstitial);
  ASSERT_TRUE(pressContinue());
  EXPECT_FALSE(scene()->returnDialogueNameBeginsWith("gameend_"));
}

// Both own ads drawn over the end of a puzzle on each shape, without one pixel of a missing
// picture's magenta; the pictures are kept in QP_OURADS_OUT when it names a folder.
TEST_P(OwnInterstitialOnScreens, PicturesOfBothOwnAds) {
  const ourads::Screen& screen = GetParam();
  const char* env = std::getenv("QP_OURADS_OUT");
  const std::string out = env && *env ? env : f.documents();
  plat::io::makeDirs(out);
  pictureArrived(1);
  serverSent("vv\nnone\nnone", {appEntry(1)});
  endOfPuzzleOffersAnAd();
  completeUpTo(9);
  ASSERT_NE(enter(), nullptr);
  auto picture = [&](const std::string& what) {
    plat::headless::OffscreenRenderer r(f.plat(), screen.windowW, screen.windowH);
    ASSERT_TRUE(r.ok());
    r.draw();
    ASSERT_TRUE(r.savePng(out + "/ourads_" + what + "_" + screen.name + ".png"));
    for (int y = 0; y < screen.windowH; y += 2)
      for (int x = 0; x < screen.windowW; x += 2)
        ASSERT_NE(r.pixel(x, y) & 0xffffff00u, 0xff00ff00u) << what << " at " << x << ", " << y;
  };
  bool banner = false, interstitial = false;
  for (int level = 10; level <= 13; ++level) {
    ASSERT_NE(solveToTheEnd(), nullptr);
    if (a().adMgr->ourInterstitial) {
      interstitial = true;
      picture("interstitial");
      f.advance(9600);
      picture("interstitial_closable");
      ASSERT_TRUE(tapName("CircleText"));
    } else if (a().adMgr->ourBanner.ourAd) {
      banner = true;
      picture("banner");
    }
    ASSERT_TRUE(pressContinue());
  }
  EXPECT_TRUE(banner && interstitial);
}

INSTANTIATE_TEST_SUITE_P(Shapes, OwnInterstitialOnScreens, ::testing::ValuesIn(ourads::kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// The view the rotation makes for the game scene (the screen registered while the puzzle plays): an
// interstitial asked for with the own one first in the order and a network's behind it.
class OwnInterstitial : public ourads::OwnAdsInTheGame {
 protected:
  qp::Interstitialours* show(const qp::OurInterstitialEntry& e) {
    quiet();
    if (!enter()) return nullptr;
    serverSent("none\nalinterstitial\nnone", {e});
    f.advance(40000);  // the network's first delayed load
    a().adMgr->setParentDisplayGroup(scene());
    a().adMgr->showNextAd("interstitial");
    return a().adMgr->ourInterstitial.get();
  }
  plat::DisplayObject* picture() { return a().adMgr->ourInterstitial->adGraphic.get(); }
  std::string countdown() { return a().adMgr->ourInterstitial->CircleText->text(); }
};

TEST_F(OwnInterstitial, CountsDownOnTheClock) {
  pictureArrived(1);
  ASSERT_NE(show(appEntry(1)), nullptr);
  const double start = f.plat().runtime.now();
  struct At {
    double ms;
    const char* text;
  } table[] = {{0, "10"}, {480, "10"}, {520, "9"}, {1480, "9"}, {1520, "8"}, {8520, "1"}, {9480, "1"}};
  for (const At& at : table) {
    f.plat().runtime.advance(start + at.ms - f.plat().runtime.now());
    EXPECT_EQ(countdown(), at.text) << at.ms << " ms";
    EXPECT_FALSE(a().adMgr->ourInterstitial->closable) << at.ms << " ms";
  }
  f.advance(40);
  EXPECT_TRUE(a().adMgr->ourInterstitial->closable);
  // The circle turns 3 degrees a frame while it counts.
  EXPECT_EQ(node("circle")->str("image"), qp::Interstitialours::kCloseArt);
}

TEST_F(OwnInterstitial, AnAppEntryOpensItsStorePageOnceAndLogsItsTag) {
  pictureArrived(1);
  ASSERT_NE(show(appEntry(1, "lanternloop")), nullptr);
  f.advance(200);
  EXPECT_EQ(count(events(), "adshown_lanternloop"), 1);
  ASSERT_TRUE(tapObject(picture()));
  ASSERT_TRUE(tapObject(picture()));
  const auto pages = outbox("storePage");
  ASSERT_EQ(pages.size(), 1u) << "the second tap opened it again";
  EXPECT_EQ(pages[0].value("appleId", ""), "100000001");
  EXPECT_EQ(pages[0].value("androidPackage", ""), "org.example.lanternloop");
  EXPECT_EQ(pages[0]["supportedStores"], (Json{"amazon", "google"}));
  f.advance(200);
  EXPECT_EQ(count(events(), "adclicked_lanternloop"), 1);
  // The close button still works.
  f.advance(10000);
  ASSERT_TRUE(tapName("CircleText"));
  EXPECT_FALSE(a().adMgr->ourInterstitial);
}

TEST_F(OwnInterstitial, AUrlEntryOpensItsAddressEveryTime) {
  pictureArrived(1, "ourint_sample2.jpg");
  ASSERT_NE(show(urlEntry(1, "https://example.org/pebblegarden")), nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tapObject(picture()));
  const auto opened = outbox("openURL");
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[2].value("url", ""), "https://example.org/pebblegarden");
  EXPECT_TRUE(outbox("storePage").empty());
  f.advance(200);
  EXPECT_EQ(count(events(), "adclicked_pebble"), 3);
}

// The address comes from the server: anything but an http or https address opens nothing.
class OwnInterstitialAddress : public OwnInterstitial, public ::testing::WithParamInterface<const char*> {};

TEST_P(OwnInterstitialAddress, IsNotOpened) {
  pictureArrived(1);
  ASSERT_NE(show(urlEntry(1, GetParam())), nullptr);
  ASSERT_TRUE(tapObject(picture()));
  EXPECT_TRUE(outbox("openURL").empty());
  EXPECT_TRUE(a().adMgr->ourInterstitial) << "the view stays";
}

INSTANTIATE_TEST_SUITE_P(NoWebAddress, OwnInterstitialAddress,
                         ::testing::Values("file:///etc/passwd", "javascript:alert(1)",
                                           "https://exa mple.org/", "https://example.org/\n",
                                           "market://details?id=x", ""));

TEST_F(OwnInterstitial, ATagOfNoneLogsNothing) {
  pictureArrived(1);
  ASSERT_NE(show(urlEntry(1, "https://example.org/x", "none")), nullptr);
  ASSERT_TRUE(tapObject(picture()));
  f.advance(200);
  for (const std::string& e : events()) EXPECT_NE(e.rfind("ad", 0), 0u) << e;
  EXPECT_EQ(outbox("openURL").size(), 1u);
}

TEST_F(OwnInterstitial, ATouchLiftedOutsideThePictureOpensNothingAndLeavesItUnpressed) {
  pictureArrived(1);
  ASSERT_NE(show(appEntry(1)), nullptr);
  const plat::Bounds b = picture()->stageBounds();
  const float cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  f.plat().input.touch(plat::TouchPhase::Began, cx, cy);
  f.frames(1);
  EXPECT_EQ(picture()->fillEffect, plat::FillEffect::Saturate) << "pressed while held";
  EXPECT_EQ(picture()->fillEffectAmount, 4);
  f.plat().input.touch(plat::TouchPhase::Moved, cx, b.yMax + 10);
  f.frames(1);
  EXPECT_EQ(picture()->fillEffect, plat::FillEffect::None) << "outside it is not pressed";
  f.plat().input.touch(plat::TouchPhase::Moved, cx, cy);
  f.frames(1);
  EXPECT_EQ(picture()->fillEffect, plat::FillEffect::Saturate) << "back inside it is";
  f.plat().input.touch(plat::TouchPhase::Ended, cx, b.yMax + 10);
  f.frames(1);
  EXPECT_EQ(picture()->fillEffect, plat::FillEffect::None);
  EXPECT_TRUE(outbox("storePage").empty());
  // Still tappable: nothing was taken.
  ASSERT_TRUE(tapObject(picture()));
  EXPECT_EQ(outbox("storePage").size(), 1u);
}

// A downloaded picture is outside input: whatever is in its place, no view, no placeholder box, no
// "adshown_" event, and the rotation hands over to the next code as for a failed network.
struct BadPicture {
  const char* name;
  int headerBytes;  // > 0: that much of a real picture, then garbage; 0: the text below; -1: no file
  const char* text;
  const char* field3;
};

class OwnInterstitialBadPicture : public OwnInterstitial, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(OwnInterstitialBadPicture, ShowsNothingAndHandsOver) {
  const BadPicture& c = GetParam();
  const std::string whole =
      plat::io::readText(std::string(QP_SOURCE_DIR) + "/samples/server/quillop/pictures/ourint_sample1.jpg")
          .value_or("");
  ASSERT_GT(whole.size(), 4096u);
  const std::string file = f.docFile("ourinterstitial_1.jpg");
  if (c.headerBytes > 0) {
    ASSERT_TRUE(
        plat::io::writeAtomic(file, whole.substr(0, std::size_t(c.headerBytes)) + std::string(3000, 'U')));
  } else if (c.headerBytes == 0) {
    ASSERT_TRUE(plat::io::writeAtomic(file, c.text));
  }
  qp::OurInterstitialEntry e = appEntry(1);
  e[2] = c.field3;
  if (std::string(c.field3).find('/') != std::string::npos) pictureArrived(1);  // a good file beside it
  EXPECT_EQ(show(e), nullptr);
  EXPECT_EQ(a().adMgr->numErrors, 1) << "counted as a failure of the rotation";
  EXPECT_EQ(a().adMgr->activeNetwork, "alinterstitial") << "handed over to the next code";
  f.frames(1);
  EXPECT_FALSE(node("ourinterstitial"));
  EXPECT_FALSE(node("ourinterstitial_overlay"));
  EXPECT_NE(a().adMgr->adShowing, "OurInterstitial");
  f.advance(200);
  for (const std::string& ev : events()) EXPECT_NE(ev.rfind("adshown_", 0), 0u) << ev;
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, OwnInterstitialBadPicture,
    ::testing::Values(BadPicture{"NoFile", -1, "", "ourinterstitial_1.jpg"},
                      BadPicture{"NotAPicture", 0, "<html>captive portal</html>", "ourinterstitial_1.jpg"},
                      BadPicture{"HeaderThenGarbage", 600, "", "ourinterstitial_1.jpg"},
                      BadPicture{"APathNotAName", -1, "", "../docs/ourinterstitial_1.jpg"},
                      BadPicture{"NoName", -1, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OwnInterstitial, RemovedDuringTheCountdownItGetsNoMoreFrames) {
  pictureArrived(1);
  qp::Interstitialours* v = show(appEntry(1));
  ASSERT_NE(v, nullptr);
  const plat::Ref<qp::Interstitialours> ref(v);
  f.advance(3000);
  a().adMgr->hideAdWhenLeavingScreen();  // the dialogue left: the manager takes its view away
  f.frames(2);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(node("ourinterstitial"));
  EXPECT_EQ(a().adMgr->adShowing, "none");
  f.advance(10000);  // its countdown would have ended here
  EXPECT_FALSE(node("circleTimer"));
}

}  // namespace
