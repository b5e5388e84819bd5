#include "ui/flyLetter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/headless/headless.h"
#include "platform/system/device.h"
#include "support/harness.h"
#include "ui/handcursor.h"

namespace {

using qp::FlyLetter;
using qp::FlyLetterInfo;

// A receiver on the display tree, as the letter board and the answer rows are. It notes where
// the letter stood when it landed.
struct Receiver : plat::Group, qp::FlyLetterTarget {
  explicit Receiver(plat::Stage* s) : plat::Group(s) {}
  void flyLetterArrived(const std::string& name) override {
    got.push_back(name);
    if (onArrive) onArrive(name);
  }
  std::vector<std::string> got;
  std::function<void(const std::string&)> onArrive;
};

// A receiver that is no display object: it owns its own lifetime token.
struct PlainReceiver : qp::FlyLetterTarget {
  void flyLetterArrived(const std::string& name) override { got.push_back(name); }
  plat::Watch watch() const { return life.watch(); }
  std::vector<std::string> got;
  plat::LifeToken life;
};

class FlyLetterTest : public ::testing::Test {
 protected:
  FlyLetterTest() : h(opts()), k(h.plat().device, h.stage().canvas()) {}
  static qptest::Harness::Options opts() {
    qptest::Harness::Options o;
    o.realText = false;
    return o;
  }
  Receiver* newReceiver() {
    return static_cast<Receiver*>(h.stage().content().insert(std::make_unique<Receiver>(&h.stage())));
  }
  static FlyLetterInfo flight(std::string letter, double sx, double sy, double ex, double ey, double ms) {
    return FlyLetterInfo{std::move(letter), sx, sy, ex, ey, 1, 0.75, ms, "straight"};
  }
  // FlyLetters anywhere on the stage.
  int flyingCount() { return count(h.stage().root()); }
  static int count(const plat::Group& g) {
    int n = 0;
    for (int i = 0; i < g.numChildren(); ++i) {
      auto* c = g.child(i);
      if (dynamic_cast<FlyLetter*>(c)) ++n;
      if (c->kind() == plat::DisplayObject::Kind::Group) n += count(*static_cast<plat::Group*>(c));
    }
    return n;
  }

  qptest::Harness h;
  qp::ConstantsHolder k;
};

TEST_F(FlyLetterTest, LooksLikeAnUncolouredTileInTheAnchorModeInForce) {
  for (bool topLeft : {false, true}) {
    SCOPED_TRACE(topLeft ? "topleft" : "center");
    h.stage().setDefaultAnchorTopLeft(topLeft);
    auto* fl = FlyLetter::create(flight("Q", 10, 20, 30, 40, 150), nullptr, "let_1", k);
    ASSERT_NE(fl, nullptr);
    EXPECT_EQ(fl->parent(), &h.stage().content());  // where new groups go
    EXPECT_EQ(fl->x, 10);
    EXPECT_EQ(fl->y, 20);
    EXPECT_EQ(fl->xScale, 1);
    ASSERT_NE(fl->bkg(), nullptr);
    // A letter taken from a blue tile still flies on the grey one.
    EXPECT_EQ(fl->bkg()->path(), "gfx/letters/ltr_bkg_0_up.png");
    EXPECT_TRUE(fl->bkg()->found());
    EXPECT_EQ(fl->bkg()->width(), 64);
    EXPECT_EQ(fl->bkg()->height(), 64);
    EXPECT_EQ(fl->bkg()->x, 0);
    EXPECT_EQ(fl->bkg()->y, 0);
    ASSERT_NE(fl->lettertext(), nullptr);
    const auto& st = fl->lettertext()->style();
    EXPECT_EQ(fl->lettertext()->text(), "Q");
    EXPECT_EQ(st.font, k.Franklin);
    EXPECT_EQ(st.size, 48);
    EXPECT_EQ(st.boxWidth, 64);
    EXPECT_EQ(st.align, plat::Align::Center);
    EXPECT_EQ(st.color, (plat::Color{0, 0, 0, 1}));
    EXPECT_EQ(fl->lettertext()->x, 0);
    EXPECT_EQ(fl->lettertext()->y, -10);  // raised by 10
    const float anchor = topLeft ? 0.f : 0.5f;
    EXPECT_EQ(fl->bkg()->anchorX, anchor);
    EXPECT_EQ(fl->lettertext()->anchorY, anchor);
    EXPECT_EQ(h.stage().defaultAnchorTopLeft(), topLeft);  // the mode is left as it was
  }
  h.stage().setDefaultAnchorTopLeft(false);
}

TEST_F(FlyLetterTest, LandsExactlyAtItsEndAtItsEndScaleCallsOnceAndLeavesNothing) {
  auto* rows = newReceiver();
  plat::Group* scene = h.stage().newGroup(nullptr);
  float atX = 0, atY = 0, atScale = 0;
  plat::Ref<FlyLetter> fl = FlyLetter::create(flight("H", 100, 100, 200, 200, 150), rows, "let_4", k, scene);
  rows->onArrive = [&](const std::string&) {
    ASSERT_TRUE(fl);  // still there while the target hears of it
    atX = fl->x;
    atY = fl->y;
    atScale = fl->xScale;
    EXPECT_EQ(fl->yScale, atScale);
  };
  h.advance(100);  // two thirds of the way, in a straight line
  EXPECT_NEAR(fl->x, 166.667, 1e-3);
  EXPECT_NEAR(fl->y, 166.667, 1e-3);
  EXPECT_NEAR(fl->xScale, 0.8333, 1e-4);
  h.advance(33);
  EXPECT_TRUE(rows->got.empty());
  h.advance(17);  // 150 ms
  ASSERT_EQ(rows->got, std::vector<std::string>{"let_4"});
  EXPECT_EQ(atX, 200);
  EXPECT_EQ(atY, 200);
  EXPECT_EQ(atScale, 0.75f);
  EXPECT_FALSE(fl);
  EXPECT_EQ(scene->numChildren(), 0);
  EXPECT_EQ(h.rt().tweens().count(), 0u);
  h.advance(500);
  EXPECT_EQ(rows->got.size(), 1u);
}

// Clearing a five-letter word sends five letters back at once; each tile hears its own name.
TEST_F(FlyLetterTest, FiveLettersInFlightEachDeliverTheirOwnName) {
  auto* board = newReceiver();
  const std::vector<std::string> letters = {"W", "A", "V", "E", "S"};
  for (size_t i = 0; i < letters.size(); ++i) {
    const std::string tile = "let_00" + std::to_string(i + 1);
    FlyLetter::create(flight(letters[i], 200 + 50 * i, 40, 70 * i + 50, 774 - 60, 200), board, tile, k);
  }
  // One more sent a little later, to a second receiver, lands on its own.
  auto* rows = newReceiver();
  h.advance(50);
  FlyLetter::create(flight("T", 0, 0, 10, 10, 200), rows, "let_9", k);
  EXPECT_EQ(flyingCount(), 6);
  h.advance(150);
  EXPECT_EQ(board->got, (std::vector<std::string>{"let_001", "let_002", "let_003", "let_004", "let_005"}));
  EXPECT_TRUE(rows->got.empty());
  h.advance(50);
  EXPECT_EQ(rows->got, std::vector<std::string>{"let_9"});
  EXPECT_EQ(flyingCount(), 0);
}

TEST_F(FlyLetterTest, TargetGoneBeforeArrivalIsNotCalled) {
  auto* board = newReceiver();
  auto* kept = newReceiver();
  FlyLetter::create(flight("A", 0, 0, 100, 0, 200), board, "let_001", k);
  FlyLetter::create(flight("B", 0, 0, 100, 0, 200), kept, "let_002", k);
  auto plain = std::make_unique<PlainReceiver>();
  FlyLetter::create(flight("C", 0, 0, 100, 0, 200), plain.get(), "let_003", k);
  h.advance(100);
  board->removeSelf();  // the board torn down mid-flight
  plain.reset();        // a receiver freed outright: only the weak handle is left
  h.advance(100);
  EXPECT_EQ(kept->got, std::vector<std::string>{"let_002"});
  EXPECT_EQ(flyingCount(), 0);  // every letter is removed all the same
}

TEST_F(FlyLetterTest, PointerWithoutAWatchIsNeverCalled) {
  PlainReceiver r;
  FlyLetter::create(flight("A", 0, 0, 1, 1, 50), qp::FlyLetterTargetRef(&r, plat::Watch()), "x", k);
  FlyLetter::create(flight("B", 0, 0, 1, 1, 50), qp::FlyLetterTargetRef(&r, r.watch()), "y", k);
  h.advance(100);
  EXPECT_EQ(r.got, std::vector<std::string>{"y"});
}

TEST_F(FlyLetterTest, WithoutATargetItOnlyFliesAndDisappears) {
  plat::Ref<FlyLetter> fl = FlyLetter::create(flight("Z", 0, 0, 300, 300, 100), nullptr, "let_7", k);
  h.advance(100);
  EXPECT_FALSE(fl);
  EXPECT_EQ(flyingCount(), 0);
}

TEST_F(FlyLetterTest, FlightOfNoTimeLandsAtTheFirstFrame) {
  auto* rows = newReceiver();
  plat::Ref<FlyLetter> fl = FlyLetter::create(flight("E", 5, 5, 50, 60, 0), rows, "let_2", k);
  EXPECT_TRUE(rows->got.empty());
  h.frames(1);
  EXPECT_EQ(rows->got, std::vector<std::string>{"let_2"});
  EXPECT_FALSE(fl);
}

// An arrival may tear down the scene that holds the letter, or send a letter on (the answer rows
// fly a letter back as soon as another lands); neither may touch a freed letter.
TEST_F(FlyLetterTest, ArrivalThatTearsDownTheSceneOrSendsAnotherLetter) {
  auto* rows = newReceiver();
  auto* board = newReceiver();
  plat::Group* scene = h.stage().newGroup(nullptr);
  rows->onArrive = [&](const std::string& name) {
    if (name == "let_1")
      FlyLetter::create(flight("A", 200, 200, 0, 0, 100), board, "let_005", k, scene);
    else
      scene->removeSelf();
  };
  FlyLetter::create(flight("A", 0, 0, 200, 200, 100), rows, "let_1", k, scene);
  FlyLetter::create(flight("B", 0, 0, 200, 200, 100), rows, "let_2", k, scene);
  h.advance(100);
  // let_1 landed and sent one back, then let_2 took the scene (and the new letter) down.
  EXPECT_EQ(rows->got, (std::vector<std::string>{"let_1", "let_2"}));
  h.advance(300);
  EXPECT_TRUE(board->got.empty());
  EXPECT_EQ(flyingCount(), 0);
}

TEST_F(FlyLetterTest, RemoveMidFlightCallsNothing) {
  auto* rows = newReceiver();
  plat::Ref<FlyLetter> fl = FlyLetter::create(flight("R", 0, 0, 100, 100, 300), rows, "let_3", k);
  h.advance(100);
  fl->remove();
  EXPECT_FALSE(fl);
  h.advance(400);
  EXPECT_TRUE(rows->got.empty());
  EXPECT_EQ(h.rt().tweens().count(), 0u);
}

// A picture of the board's moment of play: the hand about to tap, letters on their way.
TEST(FlyLetterRender, CursorAndLettersMidFlight) {
  qptest::Harness::Options o;
  o.device.windowW = 768;
  o.device.windowH = 1024;
  qptest::Harness h(o);
  qp::ConstantsHolder k(h.plat().device, h.stage().canvas());
  auto* bg = h.stage().newRect(nullptr, 384, 512, 768, 1024);
  bg->fill = plat::Color::rgb255(40, 20, 60);
  auto* hand = qp::Handcursor::create(&h.stage().content());
  hand->show(200, 700, 1);
  hand->goTo(500, 800, 600, "down", 60, true, 700);
  const char* word = "HEAT";
  for (int i = 0; i < 4; ++i)
    FlyLetter::create(FlyLetterInfo{std::string(1, word[i]), 120.0 + 140 * i, 800, 200.0 + 100 * i, 200, 1,
                                    0.75, 300.0 + 100 * i, "straight"},
                      nullptr, "let_" + std::to_string(i + 1), k);
  // A tile standing still at its full size, to measure the others against.
  FlyLetter::create(FlyLetterInfo{"Q", 650, 900, 650, 900, 1, 1, 1e6, "straight"}, nullptr, "let_ref", k);
  h.advance(150);

  plat::headless::OffscreenRenderer r(h.plat(), 768, 1024);
  ASSERT_TRUE(r.ok());
  r.draw();
  const char* keep = std::getenv("QP_UI_SHOTS");
  const std::string path =
      keep ? std::string(keep) + "/flyletters_midflight.png" : h.documents() + "/flyletters_midflight.png";
  ASSERT_TRUE(r.savePng(path));
  EXPECT_GT(std::filesystem::file_size(path), 0u);

  // Each letter is drawn where its straight flight has brought it after 150 ms, at its scale for
  // that moment, and nowhere else: its start and its end show the background. Its tile is light
  // and its black letter sits a little above the tile's middle.
  auto rgb = [&](int x, int y) { return r.pixel(x, y) >> 8; };
  const unsigned backgroundRgb = rgb(5, 5);
  auto lum = [&](int x, int y) {
    const unsigned p = rgb(x, y);
    return int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255);
  };
  // Pixels of a box centred at (cx, cy) that are not the background.
  auto drawnIn = [&](double cx, double cy, int half) {
    int n = 0;
    for (int y = int(cy) - half; y <= int(cy) + half; ++y)
      for (int x = int(cx) - half; x <= int(cx) + half; ++x)
        if (rgb(x, y) != backgroundRgb) ++n;
    return n;
  };
  // The width of the drawn tile along a row below its letter.
  auto drawnWidth = [&](double cx, double y) {
    int left = int(cx), right = int(cx);
    while (left > 0 && rgb(left - 1, int(y)) != backgroundRgb) --left;
    while (right < 767 && rgb(right + 1, int(y)) != backgroundRgb) ++right;
    return right - left + 1;
  };
  const int fullWidth = drawnWidth(650, 900 + 32 * 0.7);
  ASSERT_GT(fullWidth, 40);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(word[i]);
    const double t = 150.0 / (300.0 + 100 * i);
    const double sx = 120.0 + 140 * i, ex = 200.0 + 100 * i;
    const double cx = sx + (ex - sx) * t, cy = 800 + (200 - 800) * t;
    const double half = 32 * (1 + (0.75 - 1) * t);  // half the 64-point tile at the scale of now
    EXPECT_NE(rgb(int(cx - half * 0.6), int(cy + half * 0.7)), backgroundRgb) << "the tile's lower left";
    EXPECT_NE(rgb(int(cx + half * 0.6), int(cy + half * 0.7)), backgroundRgb) << "the tile's lower right";
    EXPECT_NEAR(drawnWidth(cx, cy + half * 0.7), fullWidth * half / 32, 2) << "drawn at its scale of now";
    EXPECT_EQ(rgb(int(cx - half - 4), int(cy)), backgroundRgb) << "just left of the tile";
    EXPECT_EQ(rgb(int(cx + half + 4), int(cy)), backgroundRgb) << "just right of the tile";
    int darkest = 3 * 255;
    for (int y = int(cy - half / 2) - 10; y <= int(cy + half / 2) - 10; ++y)
      for (int x = int(cx - half / 2); x <= int(cx + half / 2); ++x) darkest = std::min(darkest, lum(x, y));
    EXPECT_LT(darkest, 120) << "the letter is drawn dark on the light tile";
    if (i != 1) {
      EXPECT_EQ(drawnIn(sx, 800, 20), 0) << "it has left its start";
    }  // the hand is over E's
    EXPECT_EQ(drawnIn(ex, 200, 20), 0) << "it has not arrived";
  }
  // The hand is drawn on its curve, nowhere near its parking place or its goal.
  ASSERT_TRUE(hand->visibleOnStage());
  const plat::Bounds hb = hand->stageBounds();
  EXPECT_GT(hand->x, 200);
  EXPECT_LT(hand->x, 500);
  EXPECT_GT(drawnIn((hb.xMin + hb.xMax) / 2, (hb.yMin + hb.yMax) / 2, 20), 40) << "the hand's pixels";
  EXPECT_EQ(drawnIn(500, 800, 10), 0);
}

}  // namespace
