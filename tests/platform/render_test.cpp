// Pixels of the display tree drawn by the software renderer, the text cache, and the font backend.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/display/capture.h"
#include "platform/headless/headless.h"
#include "platform/png_fixture.h"
#include "platform/sdl/tree_renderer.h"
#include "platform/sdl/ttf_backend.h"
#include "platform/system/log.h"
#include "support/harness.h"

using plat::headless::OffscreenRenderer;

namespace {

int R(unsigned p) {
  return int(p >> 24);
}
int G(unsigned p) {
  return int((p >> 16) & 0xFF);
}
int B(unsigned p) {
  return int((p >> 8) & 0xFF);
}

using qptest::writePng;

Uint32 solid(Uint32 rgb) {
  return 0xFF000000u | rgb;
}

qptest::Harness::Options windowOf(int w, int h) {
  qptest::Harness::Options o;
  o.device.windowW = w;
  o.device.windowH = h;
  return o;
}

class RenderTest : public ::testing::Test {
 protected:
  explicit RenderTest(int w = 768, int h = 1024) : h_(windowOf(w, h)) {
    stage().setDefaultAnchorTopLeft(true);
    stage().background = plat::Color{0, 0, 0, 1};
  }
  plat::Stage& stage() { return h_.stage(); }
  // Draws the stage once into a renderer of the window's size.
  OffscreenRenderer& render() {
    if (!out_)
      out_ =
          std::make_unique<OffscreenRenderer>(h_.plat(), h_.plat().device.windowW, h_.plat().device.windowH);
    EXPECT_TRUE(out_->ok());
    out_->draw();
    return *out_;
  }
  unsigned px(int x, int y) { return out_->pixel(x, y); }
  bool isBg(int x, int y) { return (px(x, y) & 0xFFFFFF00u) == 0; }
  // Counts pixels in [x0, x1) x [y0, y1) that differ from the black background.
  int ink(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += !isBg(x, y);
    return n;
  }

  qptest::Harness h_;
  qptest::TempDir tmp_;
  std::unique_ptr<OffscreenRenderer> out_;
};

plat::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};

}  // namespace

// ---------- shapes, clips, alpha ----------

using RenderShapes = RenderTest;

TEST_F(RenderShapes, RectFillsExactlyItsBoxOverTheBackground) {
  stage().background = plat::Color{0, 0, 1, 1};
  auto* r = stage().newRect(nullptr, 100, 100, 200, 100);
  r->fill = red;
  render();
  EXPECT_EQ(px(150, 150), 0xFF0000FFu);
  EXPECT_EQ(px(100, 100), 0xFF0000FFu);
  EXPECT_EQ(px(299, 199), 0xFF0000FFu);
  for (auto [x, y] : {std::pair{99, 150}, {300, 150}, {150, 99}, {150, 200}})
    EXPECT_EQ(px(x, y), 0x0000FFFFu) << x << "," << y;
}

TEST_F(RenderShapes, StrokeStraddlesTheEdgeAndRotationIsExact) {
  auto* r = stage().newRect(nullptr, 100, 100, 100, 100);
  r->fill = plat::Color{0, 0, 0, 0};
  r->stroke = white;
  r->strokeWidth = 6;
  // A square rotated 45 degrees about its centre: a diamond reaching 70.7 from the centre.
  auto* d = stage().newRect(nullptr, 500, 500, 100, 100);
  d->anchorX = d->anchorY = 0.5f;
  d->rotation = 45;
  d->fill = red;
  render();
  EXPECT_EQ(px(98, 150), 0xFFFFFFFFu);   // outer half of the stroke
  EXPECT_EQ(px(102, 150), 0xFFFFFFFFu);  // inner half
  EXPECT_TRUE(isBg(150, 150));           // no fill
  EXPECT_TRUE(isBg(94, 150));
  EXPECT_EQ(px(500, 500 - 65), 0xFF0000FFu);  // the top point of the diamond
  EXPECT_EQ(px(500 + 65, 500), 0xFF0000FFu);
  EXPECT_TRUE(isBg(500 - 45, 500 - 45));  // where the unrotated corner would be
  EXPECT_TRUE(isBg(500, 500 - 75));
}

TEST_F(RenderShapes, RoundedCornersCirclesAndLines) {
  auto* r = stage().newRect(nullptr, 100, 100, 200, 200);
  r->fill = white;
  r->cornerRadius = 40;
  auto* c = stage().newCircle(nullptr, 500, 200, 50);  // top-left anchor: centre at (550, 250)
  c->fill = red;
  auto* l = stage().newLine(nullptr, 100, 600, 400, 600);
  l->color = blue;
  l->strokeWidth = 4;
  render();
  EXPECT_EQ(px(200, 200), 0xFFFFFFFFu);
  EXPECT_EQ(px(140, 102), 0xFFFFFFFFu);  // the straight edge next to the curve
  EXPECT_TRUE(isBg(103, 103));           // the cut corner
  EXPECT_EQ(px(550, 250), 0xFF0000FFu);
  EXPECT_EQ(px(550, 205), 0xFF0000FFu);
  EXPECT_TRUE(isBg(505, 205));  // inside the bounding box, outside the circle
  EXPECT_EQ(px(250, 599), 0x0000FFFFu);
  EXPECT_EQ(px(250, 601), 0x0000FFFFu);
  EXPECT_TRUE(isBg(250, 604));
  EXPECT_TRUE(isBg(410, 600));
}

TEST_F(RenderShapes, AlphaMultipliesDownTheTree) {
  auto* under = stage().newRect(nullptr, 0, 0, 400, 400);
  under->fill = blue;
  plat::Group* g = stage().newGroup(nullptr);
  g->alpha = 0.5f;
  auto* r = stage().newRect(g, 100, 100, 100, 100);
  r->fill = red;
  r->alpha = 0.5f;  // 0.25 in all
  auto* c = stage().newCircle(g, 250, 100, 50);
  c->fill = plat::Color{1, 0, 0, 0.5f};  // fill alpha counts too: 0.25
  c->rotation = 30;                      // through the triangle path
  render();
  for (auto [x, y] : {std::pair{150, 150}, {300, 150}}) {
    const unsigned p = px(x, y);
    EXPECT_NEAR(R(p), 64, 3) << x;
    EXPECT_EQ(G(p), 0);
    EXPECT_NEAR(B(p), 191, 3) << x;
  }
  EXPECT_EQ(px(50, 50), 0x0000FFFFu);
}

TEST_F(RenderShapes, InvisibleAndTransparentSubtreesDrawNothing) {
  plat::Group* hidden = stage().newGroup(nullptr);
  hidden->isVisible = false;
  stage().newRect(hidden, 0, 0, 100, 100)->fill = red;
  plat::Group* clear = stage().newGroup(nullptr);
  clear->alpha = 0;
  stage().newRect(clear, 200, 0, 100, 100)->fill = red;
  auto* off = stage().newRect(nullptr, 400, 0, 100, 100);
  off->isVisible = false;
  render();
  EXPECT_EQ(ink(0, 0, 768, 200), 0);
}

TEST_F(RenderShapes, GroupClipsNestAndFollowTheGroupTransform) {
  plat::Group* outer = stage().newGroup(nullptr);
  outer->x = 100;
  outer->y = 100;
  outer->setClip(0, 0, 200, 200);                            // (100,100)-(300,300)
  stage().newRect(outer, -100, -100, 400, 400)->fill = red;  // fills the whole outer clip only
  plat::Group* inner = stage().newGroup(outer);
  inner->x = 150;
  inner->xScale = inner->yScale = 2;
  inner->setClip(0, 0, 50, 50);  // (250,100)-(350,200), cut to (250,100)-(300,200)
  stage().newRect(inner, -50, -50, 200, 200)->fill = blue;
  render();
  EXPECT_EQ(px(120, 120), 0xFF0000FFu);
  EXPECT_EQ(px(299, 299), 0xFF0000FFu);
  EXPECT_EQ(px(275, 150), 0x0000FFFFu);
  EXPECT_EQ(px(275, 210), 0xFF0000FFu);  // below the inner clip
  EXPECT_EQ(ink(0, 0, 768, 99), 0);
  EXPECT_EQ(ink(301, 0, 768, 1024), 0);
  EXPECT_EQ(ink(0, 301, 768, 1024), 0);
  EXPECT_EQ(ink(0, 0, 99, 1024), 0);
  // A clip leaves nothing behind for the next sibling.
  stage().newRect(nullptr, 600, 600, 50, 50)->fill = white;
  render();
  EXPECT_EQ(px(620, 620), 0xFFFFFFFFu);
}

// ---------- images ----------

using RenderImages = RenderTest;

TEST_F(RenderImages, ImagesDrawStraightScaledAndRotated) {
  const std::string file = tmp_.file("bar.png");
  // Green left half, yellow right half.
  ASSERT_TRUE(writePng(file, 100, 40, [](int x, int) { return solid(x < 50 ? 0x00FF00 : 0xFFFF00); }));
  auto* a = stage().newImage(nullptr, file);
  ASSERT_TRUE(a->found());
  EXPECT_EQ(a->width(), 100);
  a->x = 10;
  a->y = 10;
  auto* b = stage().newImage(nullptr, file, 200, 80);
  b->x = 10;
  b->y = 100;
  auto* c = stage().newImage(nullptr, file);
  c->anchorX = c->anchorY = 0.5f;
  c->x = 400;
  c->y = 400;
  c->rotation = 90;  // clockwise: the left half now points up
  render();
  EXPECT_EQ(px(20, 20), 0x00FF00FFu);
  EXPECT_EQ(px(100, 20), 0xFFFF00FFu);
  EXPECT_TRUE(isBg(111, 20));
  EXPECT_EQ(px(50, 150), 0x00FF00FFu);
  EXPECT_EQ(px(190, 170), 0xFFFF00FFu);
  EXPECT_TRUE(isBg(215, 150));
  EXPECT_EQ(px(400, 360), 0x00FF00FFu);
  EXPECT_EQ(px(400, 440), 0xFFFF00FFu);
  EXPECT_TRUE(isBg(430, 400));
  EXPECT_TRUE(isBg(360, 400));
}

TEST_F(RenderImages, TranslucentPixelsAndObjectAlphaBlend) {
  const std::string file = tmp_.file("half.png");
  ASSERT_TRUE(writePng(file, 20, 20, [](int, int) { return 0x80FFFFFFu; }));  // white at 50%
  stage().newRect(nullptr, 0, 0, 200, 200)->fill = blue;
  auto* i = stage().newImage(nullptr, file);
  i->x = 10;
  i->y = 10;
  auto* j = stage().newImage(nullptr, file);
  j->x = 50;
  j->y = 10;
  j->alpha = 0.5f;
  j->rotation = 1;  // geometry path with vertex alpha
  render();
  unsigned p = px(20, 20);
  EXPECT_NEAR(R(p), 128, 3);
  EXPECT_NEAR(B(p), 255, 3);
  p = px(60, 20);
  EXPECT_NEAR(R(p), 64, 4);
}

TEST_F(RenderImages, CopiesAreCutByTheWindowEdgesAndClips) {
  const std::string file = tmp_.file("ramp.png");
  // Each column's red is its x, so a shifted copy shows at once.
  ASSERT_TRUE(writePng(file, 100, 100,
                       [](int x, int y) { return (y < 50 ? 0xFF000000u : 0x80000000u) | Uint32(x) << 16; }));
  auto* left = stage().newImage(nullptr, file);
  left->x = -30;
  left->y = -20;
  plat::Group* g = stage().newGroup(nullptr);
  g->setClip(300, 300, 40, 40);
  auto* clipped = stage().newImage(g, file);
  clipped->x = 280;
  clipped->y = 290;
  auto* right = stage().newImage(nullptr, file);
  right->x = 718;
  right->y = 974;
  render();
  EXPECT_EQ(px(0, 0), 0x1E0000FFu);  // source column 30
  EXPECT_EQ(px(69, 29), 0x630000FFu);
  EXPECT_TRUE(isBg(70, 10));
  EXPECT_EQ(R(px(10, 40)), 20);  // the translucent half over black: half of red 40
  EXPECT_EQ(px(300, 300), 0x140000FFu);
  EXPECT_EQ(px(339, 300), 0x3B0000FFu);
  EXPECT_TRUE(isBg(299, 310));
  EXPECT_TRUE(isBg(340, 310));
  EXPECT_TRUE(isBg(310, 299));
  EXPECT_TRUE(isBg(310, 340) || R(px(310, 340)) == 0);
  EXPECT_EQ(px(767, 1000), 0x310000FFu);  // source column 49, top half
}

TEST_F(RenderImages, MissingImageDrawsAMagentaBox) {
  auto* i = stage().newImage(nullptr, "no/such/picture.png", 100, 60);
  EXPECT_FALSE(i->found());
  i->x = 100;
  i->y = 100;
  // A found file that is not an image draws the same box.
  const std::string junk = tmp_.file("junk.png");
  std::ofstream(junk) << "not a picture";
  auto* j = stage().newImage(nullptr, junk, 50, 50);
  j->x = 300;
  j->y = 300;
  plat::log::Capture log;
  render();
  render();
  auto mentions = [&](const std::string& what) {
    return std::count_if(log.lines().begin(), log.lines().end(),
                         [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  EXPECT_EQ(mentions("no/such/picture.png"), 1);  // once per path, not once per frame
  EXPECT_EQ(mentions("junk.png"), 1);
  EXPECT_EQ(px(100, 130), 0xFF00FFFFu);
  EXPECT_EQ(px(199, 130), 0xFF00FFFFu);
  EXPECT_EQ(px(150, 100), 0xFF00FFFFu);
  EXPECT_TRUE(isBg(150, 130));
  EXPECT_EQ(px(300, 320), 0xFF00FFFFu);
  EXPECT_EQ(out_->treeRenderer()->stats().placeholders, 4u);
  EXPECT_EQ(out_->treeRenderer()->stats().imageLoads, 0u);
}

TEST_F(RenderImages, DocumentImagesReloadWhenRewrittenOthersStayCached) {
  const std::string file = tmp_.file("photo.png");
  ASSERT_TRUE(writePng(file, 10, 10, [](int, int) { return solid(0xFF0000); }));
  struct utimbuf later {
    1000000000, 1000000000
  };  // a stamp that differs whatever the clock did
  auto rewrite = [&](Uint32 rgb) {
    ASSERT_TRUE(writePng(file, 10, 10, [&](int, int) { return solid(rgb); }));
    later.modtime += 10;
    ASSERT_EQ(utime(file.c_str(), &later), 0);
  };
  auto* img = stage().newImage(nullptr, file);
  render();
  EXPECT_EQ(px(5, 5), 0xFF0000FFu);
  rewrite(0x0000FF);
  render();
  EXPECT_EQ(px(5, 5), 0xFF0000FFu);  // a resource image is cached by name
  img->cacheable = false;            // as a documents-folder image is
  render();
  EXPECT_EQ(px(5, 5), 0x0000FFFFu);
  rewrite(0x00FF00);
  render();
  EXPECT_EQ(px(5, 5), 0x00FF00FFu);
  const auto loads = out_->treeRenderer()->stats().imageLoads;
  render();  // unchanged file: no reload
  EXPECT_EQ(out_->treeRenderer()->stats().imageLoads, loads);
}

TEST_F(RenderImages, FillEffectsChangeTheCopyNotTheFile) {
  const std::string file = tmp_.file("split.png");
  ASSERT_TRUE(writePng(file, 40, 40, [](int x, int) { return solid(x < 20 ? 0xFF0000 : 0x0000FF); }));
  struct Case {
    plat::FillEffect effect;
    float amount;
  };
  const Case cases[] = {{plat::FillEffect::Saturate, 0},
                        {plat::FillEffect::Saturate, 1},
                        {plat::FillEffect::EdgeDetect, 0},
                        {plat::FillEffect::None, 0}};
  for (int k = 0; k < 4; ++k) {
    auto* i = stage().newImage(nullptr, file);
    i->x = float(100 * k);
    i->fillEffect = cases[k].effect;
    i->fillEffectAmount = cases[k].amount;
  }
  render();
  // Grey: red at saturation 0 turns to its luminance.
  unsigned p = px(5, 20);
  EXPECT_NEAR(R(p), 76, 2);
  EXPECT_EQ(R(p), G(p));
  EXPECT_EQ(G(p), B(p));
  EXPECT_EQ(px(105, 20), 0xFF0000FFu);  // saturation 1: as is
  // Edges: dark in flat areas, bright where red meets blue.
  EXPECT_LT(R(px(205, 20)), 10);
  EXPECT_GT(R(px(220, 20)), 60);
  EXPECT_EQ(px(305, 20), 0xFF0000FFu);
  EXPECT_EQ(px(335, 20), 0x0000FFFFu);
}

// ---------- texts ----------

using RenderText = RenderTest;

TEST_F(RenderText, WrappedCentredTextInksOnlyItsBox) {
  plat::Text::Style st;
  st.size = 32;
  st.boxWidth = 300;
  st.align = plat::Align::Center;
  st.color = white;
  auto* t = stage().newText(nullptr, "Bright words wrap inside a narrow box", 200, 300, st);
  ASSERT_GE(t->lines().size(), 2u);
  render();
  const plat::Bounds b = t->stageBounds();
  const int x0 = int(b.xMin), y0 = int(b.yMin), x1 = int(std::ceil(b.xMax)), y1 = int(std::ceil(b.yMax));
  EXPECT_GT(ink(x0, y0, x1, y1), 200);
  EXPECT_EQ(ink(0, 0, 768, y0 - 2), 0);
  EXPECT_EQ(ink(0, y1 + 2, 768, 1024), 0);
  EXPECT_EQ(ink(0, 0, x0 - 2, 1024), 0);
  EXPECT_EQ(ink(x1 + 2, 0, 768, 1024), 0);
  // Each line is centred: equal margins to the box's sides, within a few pixels.
  const int lh = int(t->lineHeight());
  for (int line = 0; line < int(t->lines().size()); ++line) {
    int left = x1, right = x0;
    for (int y = y0 + line * lh; y < y0 + (line + 1) * lh; ++y)
      for (int x = x0; x < x1; ++x)
        if (!isBg(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_LT(left, right) << "line " << line << " has no ink";
    EXPECT_NEAR(left - x0, x1 - 1 - right, 4) << "line " << line;
  }
}

TEST_F(RenderText, RightAlignedAndHalfScaleTextsDraw) {
  plat::Text::Style st;
  st.size = 24;
  st.boxWidth = 400;
  st.align = plat::Align::Right;
  auto* right = stage().newText(nullptr, "edge", 100, 100, st);
  st.align = plat::Align::Left;
  st.boxWidth = 0;
  st.halfScale = true;
  auto* half = stage().newText(nullptr, "Half", 100, 200, st);
  render();
  // Ink only near the right edge of the 400-wide box.
  EXPECT_EQ(ink(100, 100, 400, 130), 0);
  EXPECT_GT(ink(440, 100, 500, 130), 20);
  const plat::Bounds hb = half->stageBounds();
  EXPECT_GT(ink(int(hb.xMin), int(hb.yMin), int(hb.xMax) + 1, int(hb.yMax) + 1), 20);
  EXPECT_EQ(ink(int(hb.xMax) + 3, 190, 768, 240), 0);
  (void)right;
}

TEST_F(RenderText, UnchangedTextIsRasterisedOnce) {
  plat::Text::Style st;
  st.size = 30;
  auto* t = stage().newText(nullptr, "Cached", 100, 100, st);
  auto& out = render();
  render();
  render();
  auto* tr = out.treeRenderer();
  EXPECT_EQ(tr->stats().textRasters, 1u);
  t->x = 300;  // moving does not change the pixels of the text
  render();
  EXPECT_EQ(tr->stats().textRasters, 1u);
  stage().newText(nullptr, "Cached", 100, 400, st);  // a twin shares the texture
  render();
  EXPECT_EQ(tr->stats().textRasters, 1u);
  t->setText("Changed");
  render();
  EXPECT_EQ(tr->stats().textRasters, 2u);
  t->setColor(red);
  render();
  EXPECT_EQ(tr->stats().textRasters, 3u);
  t->xScale = t->yScale = 2;  // shows at twice the size: for one frame the raster before, scaled,
  render();
  EXPECT_EQ(tr->stats().textRasters, 3u);
  render();  // then rasterised again at that size
  EXPECT_EQ(tr->stats().textRasters, 4u);
  render();
  EXPECT_EQ(tr->stats().textRasters, 4u);
}

// A scale tween does not rasterise its text every frame; once it settles, the text is drawn as a
// fresh renderer draws it.
TEST_F(RenderText, AScaleTweenRasterisesWhenItSettles) {
  plat::Text::Style st;
  st.size = 30;
  auto* t = stage().newText(nullptr, "Flying", 100, 100, st);
  auto& out = render();
  auto* tr = out.treeRenderer();
  const auto before = tr->stats().textRasters;
  for (int f = 1; f <= 30; ++f) {
    t->xScale = t->yScale = 1 + f / 30.f;
    render();
  }
  EXPECT_EQ(tr->stats().textRasters, before) << "the raster of the first size, scaled";
  render();
  EXPECT_EQ(tr->stats().textRasters, before + 1);
  OffscreenRenderer fresh(h_.plat(), 768, 1024);
  fresh.draw();
  int differ = 0;
  for (int y = 80; y < 200; ++y)
    for (int x = 80; x < 400; ++x) differ += out.pixel(x, y) != fresh.pixel(x, y);
  EXPECT_EQ(differ, 0);
}

TEST_F(RenderText, CacheStaysWithinItsBound) {
  auto& out = render();
  auto* tr = out.treeRenderer();
  tr->setTextCacheLimits(8, std::size_t(1) << 30);
  plat::Text::Style st;
  auto* t = stage().newText(nullptr, "0", 10, 10, st);
  for (int i = 0; i < 30; ++i) {
    t->setText(std::to_string(i));
    render();
  }
  EXPECT_EQ(tr->textCacheSize(), 8u);
  EXPECT_EQ(tr->stats().textRasters, 30u);
  t->setText("29");
  render();
  EXPECT_EQ(tr->stats().textRasters, 30u);  // still cached
  t->setText("0");
  render();
  EXPECT_EQ(tr->stats().textRasters, 31u);  // evicted long ago
}

// ---------- window scale and PNG output ----------

class RenderScale : public RenderTest {
 protected:
  RenderScale() : RenderTest(384, 512) {}
};

TEST_F(RenderScale, HalfSizeWindowDrawsTheCanvasAtHalfScale) {
  EXPECT_FLOAT_EQ(stage().canvas().scale(), 0.5f);
  stage().newRect(nullptr, 100, 100, 200, 100)->fill = red;
  plat::Text::Style st;
  st.size = 40;
  auto* t = stage().newText(nullptr, "Scaled", 100, 400, st);
  render();
  EXPECT_EQ(px(51, 51), 0xFF0000FFu);
  EXPECT_EQ(px(149, 99), 0xFF0000FFu);
  EXPECT_TRUE(isBg(151, 75));
  EXPECT_TRUE(isBg(75, 101));
  const plat::Bounds b = t->stageBounds();
  EXPECT_GT(ink(int(b.xMin / 2), int(b.yMin / 2), int(b.xMax / 2) + 1, int(b.yMax / 2) + 1), 30);
  EXPECT_EQ(ink(int(b.xMax / 2) + 3, 190, 384, 240), 0);

  // A picture of another size gets the canvas rule for its own size: here the full-size canvas.
  OffscreenRenderer full(h_.plat(), 768, 1024);
  ASSERT_TRUE(full.ok());
  full.draw();
  EXPECT_EQ(full.pixel(101, 101), 0xFF0000FFu);
  EXPECT_EQ(full.pixel(299, 199), 0xFF0000FFu);
  EXPECT_EQ(full.pixel(301, 150) & 0xFFFFFF00u, 0u);

  const std::string png = tmp_.file("half.png");
  ASSERT_TRUE(h_.renderPng(png));
  SDL_Surface* s = IMG_Load(png.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 384);
  EXPECT_EQ(s->h, 512);
  SDL_FreeSurface(s);
}

TEST_F(RenderScale, CaptureDrawsOneGroupCutToItsBounds) {
  plat::Group* g = stage().newGroup(nullptr);
  g->x = 100;
  g->y = 100;
  stage().newRect(g, 0, 0, 50, 30)->fill = red;
  stage().newRect(g, 50, 0, 50, 30)->fill = blue;
  stage().newRect(nullptr, 0, 0, 768, 1024)->fill = white;  // over the group on the stage: not captured
  plat::Group* empty = stage().newGroup(nullptr);
  const std::string png = tmp_.file("cap.png");
  ASSERT_TRUE(plat::captureToPng(h_.plat(), *g, png));
  SDL_Surface* s = IMG_Load(png.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 50);  // 100 x 30 content units at the window's scale of 0.5
  EXPECT_EQ(s->h, 15);
  auto at = [&](int x, int y) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    const Uint32 p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch)[x];
    SDL_FreeSurface(c);
    return p;
  };
  EXPECT_EQ(at(5, 5), 0xFFFF0000u);
  EXPECT_EQ(at(45, 10), 0xFF0000FFu);
  SDL_FreeSurface(s);
  EXPECT_FALSE(plat::captureToPng(h_.plat(), *empty, png));
  EXPECT_FALSE(plat::captureToPng(h_.plat(), *g, "/nonexistent-dir/cap.png"));
}

TEST(RenderOffscreen, EmptyFrameIsTheBackgroundAndBadSizesAreRefused) {
  qptest::Harness h(windowOf(64, 64));
  h.stage().background = plat::Color{0, 1, 0, 1};
  h.stage().newRect(nullptr, 32, 32, 20, 20);
  OffscreenRenderer r(h.plat(), 64, 64);
  ASSERT_TRUE(r.ok());
  r.drawEmpty();
  EXPECT_EQ(r.pixel(32, 32), 0x00FF00FFu);
  EXPECT_EQ(r.pixel(64, 0), 0u);
  EXPECT_EQ(r.pixel(-1, 0), 0u);
  OffscreenRenderer bad(h.plat(), 0, 10);
  EXPECT_FALSE(bad.ok());
  bad.draw();
  EXPECT_FALSE(bad.savePng("/nonexistent-dir/x.png"));
  EXPECT_FALSE(r.savePng("/nonexistent-dir/x.png"));
}

TEST(RenderOffscreen, DrawsWithItsOwnFontsWhenTheStageMeasuresWithFixedMetrics) {
  qptest::Harness::Options o = windowOf(300, 400);
  o.realText = false;
  qptest::Harness h(o);
  h.stage().newText(nullptr, "Hello", 100, 50, plat::Text::Style{});
  OffscreenRenderer r(h.plat(), 300, 400);
  ASSERT_TRUE(r.ok());
  r.draw();
  int n = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) n += (r.pixel(x, y) & 0xFFFFFF00u) != 0;
  EXPECT_GT(n, 20);
}

namespace {

// The stage drawn through SDL's software renderer alone (no direct pixels) into a new surface.
SDL_Surface* drawnBySdl(plat::Stage& stage, int w, int h) {
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return nullptr;
  SDL_Renderer* ren = SDL_CreateSoftwareRenderer(surf);
  auto* fonts = dynamic_cast<plat::sdl::TtfBackend*>(&stage.backend());
  if (ren && fonts) {
    plat::sdl::TreeRenderer viaSdl(ren, *fonts);
    viaSdl.draw(stage);
    SDL_RenderPresent(ren);
  }
  if (ren) SDL_DestroyRenderer(ren);
  return surf;
}

struct Difference {
  int worst = 0;  // the largest step of a colour channel
  int over = 0;   // pixels that differ by more than the allowance
};

// The frame against a surface of the same size, colour channels only.
Difference difference(const OffscreenRenderer& frame, SDL_Surface* ref, int allowance) {
  Difference out;
  for (int y = 0; y < ref->h; ++y)
    for (int x = 0; x < ref->w; ++x) {
      const unsigned a = frame.pixel(x, y);
      Uint8 r, g, b, al;
      SDL_GetRGBA(reinterpret_cast<Uint32*>(static_cast<Uint8*>(ref->pixels) + y * ref->pitch)[x],
                  ref->format, &r, &g, &b, &al);
      const int d = std::max({std::abs(R(a) - r), std::abs(G(a) - g), std::abs(B(a) - b)});
      out.worst = std::max(out.worst, d);
      out.over += d > allowance;
    }
  return out;
}

}  // namespace

// The software target's own copies, fills and spans against SDL's renderer drawing the same tree.
TEST_F(RenderShapes, DirectPixelsMatchTheRendererPath) {
  stage().background = plat::Color{0.2f, 0.3f, 0.4f, 1};
  const std::string tile = tmp_.file("tile.png");
  ASSERT_TRUE(writePng(tile, 60, 60, [](int x, int y) {
    const int cx = x < 8 ? 8 - x : x > 51 ? x - 51 : 0, cy = y < 8 ? 8 - y : y > 51 ? y - 51 : 0;
    if (cx * cx + cy * cy > 64) return Uint32(0);
    return (x + y) % 7 ? 0xFFE0C080u : 0x80402010u;
  }));
  plat::Group* g = stage().newGroup(nullptr);
  g->x = 13;
  g->y = 7;
  plat::Group* faded = stage().newGroup(nullptr);
  faded->y = 800;
  faded->alpha = 0.8f;
  for (int i = 0; i < 24; ++i) {
    auto* t = stage().newImage(i < 18 ? g : faded, tile);
    t->x = float(i % 6 * 61);
    t->y = float(i / 6 % 3 * 61);
    if (i % 5 == 0) t->alpha = 0.5f;
  }
  plat::Group* clip = stage().newGroup(nullptr);
  clip->setClip(400, 0, 300, 300);
  for (int i = 0; i < 6; ++i) {
    auto* r = stage().newRect(clip, float(380 + i * 50), float(20 + i * 40), 90, 50);
    r->fill = plat::Color{0.9f, 0.1f * float(i), 0.3f, i % 2 ? 0.4f : 1.f};
    r->cornerRadius = float(i * 4);
    if (i % 3 == 0) {
      r->stroke = white;
      r->strokeWidth = 3;
    }
  }
  auto* c = stage().newCircle(nullptr, 100, 400, 70);
  c->fill = plat::Color{0.1f, 0.8f, 0.2f, 0.7f};
  c->stroke = white;
  c->strokeWidth = 5;
  plat::Text::Style st;
  st.size = 30;
  st.boxWidth = 250;
  st.align = plat::Align::Center;
  stage().newText(nullptr, "Pixels drawn two ways agree", 400, 400, st);
  stage().newRect(nullptr, 0, 600, 768, 200)->fill = plat::Color{0, 0, 0, 0.5f};

  ASSERT_NE(dynamic_cast<plat::sdl::TtfBackend*>(&stage().backend()), nullptr);
  SDL_Surface* surf = drawnBySdl(stage(), 768, 1024);
  ASSERT_NE(surf, nullptr);
  // Both the AVX2 rows (where the CPU has them) and the SSE2 ones.
  for (bool wide : {true, false}) {
    plat::sdl::TreeRenderer::useWideRows(wide);
    OffscreenRenderer direct(h_.plat(), 768, 1024);
    direct.draw();
    const Difference d = difference(direct, surf, 6);
    // Only shape edges may differ (spans and triangles round their borders apart).
    EXPECT_LT(d.over, 900) << "wide rows " << wide << ", worst " << d.worst;
  }
  plat::sdl::TreeRenderer::useWideRows(true);
  SDL_FreeSurface(surf);
}

// Scaled copies written into the software target against the same copies drawn by SDL's renderer:
// opaque ones the same to the bit (the same filter and cuts), blended ones within the blend's rounding.
TEST_F(RenderImages, ScaledCopiesMatchTheRendererPath) {
  stage().background = plat::Color{0.2f, 0.3f, 0.4f, 1};
  const std::string opaque = tmp_.file("opaque.png"), tile = tmp_.file("tile.png");
  // Every neighbour differs, so any shift or other weighting of the filter shows.
  ASSERT_TRUE(writePng(opaque, 64, 48, [](int x, int y) {
    return solid(Uint32(x * 4) << 16 | Uint32(y * 5) << 8 | Uint32((x * 7 + y * 13) % 256));
  }));
  ASSERT_TRUE(writePng(tile, 64, 64, [](int x, int y) {
    const int cx = x < 10 ? 10 - x : x > 53 ? x - 53 : 0, cy = y < 10 ? 10 - y : y > 53 ? y - 53 : 0;
    if (cx * cx + cy * cy > 100) return Uint32(0);
    const Uint32 a = (x / 8 + y / 8) % 3 ? 0xFF000000u : 0x90000000u;
    return a | Uint32(200 - x) << 16 | Uint32(100 + y) << 8 | Uint32(x * 3);
  }));
  struct Case {
    const char* what;
    bool translucent;
    float x, y, w, h, alpha;
    bool clipped;  // in a group clipped to (100, 100)-(300, 300)
  };
  const Case cases[] = {
      {"up", false, 10, 10, 70, 70, 1, false},
      {"down, uneven", false, 10, 10, 40, 57, 1, false},
      {"past the left and top edges", false, -21, -13, 83, 77, 1, false},
      {"past the right and bottom edges", false, 700, 980, 90, 66, 1, false},
      {"cut by a clip", false, 77, 250, 90, 90, 1, true},
      {"faded", false, 10, 10, 70, 70, 0.6f, false},
      {"translucent up", true, 10, 10, 70, 70, 1, false},
      {"translucent down", true, 10, 10, 45, 45, 1, false},
      {"translucent past the edges", true, -30, 990, 80, 80, 1, false},
      {"translucent cut by a clip, faded", true, 260, 90, 72, 72, 0.5f, true},
  };
  std::vector<plat::Group*> groups;
  for (const Case& c : cases) {
    plat::Group* g = stage().newGroup(nullptr);
    if (c.clipped) g->setClip(100, 100, 200, 200);
    auto* under = stage().newRect(g, c.x, c.y, c.w / 2, c.h);
    under->fill = plat::Color{0.9f, 0.8f, 0.1f, 1};
    auto* i = stage().newImage(g, c.translucent ? tile : opaque, c.w, c.h);
    i->x = c.x;
    i->y = c.y;
    i->alpha = c.alpha;
    g->isVisible = false;
    groups.push_back(g);
  }
  for (size_t k = 0; k < groups.size(); ++k) {
    const Case& c = cases[k];
    groups[k]->isVisible = true;
    SDL_Surface* ref = drawnBySdl(stage(), 768, 1024);
    ASSERT_NE(ref, nullptr);
    // The first frames scale as they draw; from the second on a size drawn again is kept scaled.
    OffscreenRenderer direct(h_.plat(), 768, 1024);
    for (int frame = 1; frame <= 3; ++frame) {
      direct.draw();
      const Difference d = difference(direct, ref, 0);
      const bool blends = c.translucent || c.alpha < 1;
      // The direct rows blend rounding, SDL's blitters truncating: a few steps apart at most.
      EXPECT_LE(d.worst, blends ? 3 : 0)
          << c.what << ", frame " << frame << ": " << d.over << " pixels differ";
    }
    SDL_FreeSurface(ref);
    groups[k]->isVisible = false;
  }
}

// A size kept scaled from earlier frames never stands in for another size or a rewritten file.
TEST_F(RenderImages, KeptScaledCopiesFollowTheSizeAndTheFile) {
  const std::string file = h_.documents() + "/pic.png";
  ASSERT_TRUE(
      writePng(file, 40, 40, [](int x, int y) { return solid(Uint32(x * 6) << 16 | Uint32(y * 6)); }));
  auto* i = stage().newImage(nullptr, file, 70, 70);
  i->cacheable = false;
  i->x = i->y = 20;
  OffscreenRenderer kept(h_.plat(), 768, 1024);
  // Each frame against one drawn afresh (nothing kept) by another renderer.
  auto sameAsFresh = [&]() {
    kept.draw();
    OffscreenRenderer fresh(h_.plat(), 768, 1024);
    fresh.draw();
    int differ = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) differ += kept.pixel(x, y) != fresh.pixel(x, y);
    return differ;
  };
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(sameAsFresh(), 0) << "frame " << frame;
  i->xScale = 1.5f;
  EXPECT_EQ(sameAsFresh(), 0) << "wider";
  EXPECT_EQ(sameAsFresh(), 0) << "wider, kept";
  i->xScale = 1;
  EXPECT_EQ(sameAsFresh(), 0) << "back";
  ASSERT_TRUE(writePng(file, 40, 40, [](int x, int) { return solid(Uint32(x * 6) << 8); }));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  const utimbuf later{st.st_atime + 5, st.st_mtime + 5};  // a stamp the reload sees
  ASSERT_EQ(::utime(file.c_str(), &later), 0);
  EXPECT_EQ(sameAsFresh(), 0) << "rewritten";
  EXPECT_EQ(kept.pixel(60, 60) >> 24, 0u) << "no red left";
}

// An image going back and forth between two sizes keeps one scaled copy, not one per change.
TEST_F(RenderImages, ScaledCopiesReplacedBySizeChangesAreNotCountedTwice) {
  const std::string file = h_.documents() + "/pic.png";
  ASSERT_TRUE(writePng(file, 40, 40, [](int x, int) { return solid(Uint32(x * 6) << 16); }));
  auto* i = stage().newImage(nullptr, file, 70, 70);
  i->x = i->y = 20;
  OffscreenRenderer r(h_.plat(), 768, 1024);
  ASSERT_TRUE(r.ok());
  std::size_t most = 0;
  for (int change = 0; change < 200; ++change) {
    i->xScale = change % 2 ? 1.5f : 1.f;
    r.draw();
    r.draw();
    most = std::max(most, r.treeRenderer()->imageCache().bytes());
  }
  const std::size_t decoded = 40 * 40 * 4;
  EXPECT_GT(most, decoded);
  EXPECT_LE(most, decoded + std::size_t(105 * 70 * 4)) << "the picture and the copy of the larger size alone";
}

// ---------- the font backend ----------

class RenderFonts : public ::testing::Test {
 protected:
  void writeTable(const std::string& text) { std::ofstream(dir_.file("fonts.json")) << text; }
  qptest::TempDir dir_;
};

TEST_F(RenderFonts, TableMapsAliasesAndFallsBackToTheDefault) {
  writeTable(R"({"folder": "/usr/share/fonts/truetype/dejavu", "default": "DejaVuSerif.ttf",
                 "aliases": {"Bold": "DejaVuSans-Bold.ttf", "Gone": "NoSuchFont.ttf", "Bad": 7}})");
  plat::sdl::TtfBackend b(dir_.path());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.fontFile("Bold"), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  EXPECT_EQ(b.fontFile("default"), "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
  EXPECT_EQ(b.fontFile("Unknown"), b.fontFile("default"));
  EXPECT_EQ(b.fontFile("Gone"), b.fontFile("default"));
  EXPECT_EQ(b.fontFile("Bad"), b.fontFile("default"));
  EXPECT_GT(b.textWidth("Bold", 20, "Wide words"), b.textWidth("Thin", 20, "Wide words") * 0.9f);
}

TEST_F(RenderFonts, MissingOrBrokenTablesGiveDejaVuSans) {
  const std::string sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  {
    plat::sdl::TtfBackend b(dir_.path());  // no fonts.json
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.fontFile("anything"), sans);
  }
  for (const char* table : {"{not json", "[1, 2]", R"({"folder": "/nowhere", "default": "x.ttf"})"}) {
    writeTable(table);
    plat::sdl::TtfBackend b(dir_.path());
    ASSERT_TRUE(b.ok()) << table;
    EXPECT_EQ(b.fontFile("default"), sans) << table;
  }
}

TEST_F(RenderFonts, MetricsScaleWithSizeAndLength) {
  plat::sdl::TtfBackend b("");
  ASSERT_TRUE(b.ok());
  const float w1 = b.textWidth("default", 20, "a"), w2 = b.textWidth("default", 20, "aa");
  EXPECT_GT(w1, 5);
  EXPECT_NEAR(w2, 2 * w1, 1.5f);
  EXPECT_NEAR(b.textWidth("default", 40, "Hello"), 2 * b.textWidth("default", 20, "Hello"), 3);
  EXPECT_NEAR(b.lineHeight("default", 30), 30 * 1.16f, 2);
  EXPECT_EQ(b.textWidth("default", 20, ""), 0);
  EXPECT_EQ(b.textWidth("default", 0, "x"), 0);
  EXPECT_EQ(b.textWidth("default", -3, "x"), 0);
  EXPECT_EQ(b.lineHeight("default", std::nanf("")), 0);
  EXPECT_GT(b.textWidth("default", 100000, "x"), 0);  // clamped, not refused
}

// Widths are kept per opened font and text: a kept width must be the one a fresh measure gives,
// never another size's or another font's under the same text.
TEST_F(RenderFonts, KeptWidthsMatchFreshMeasuresAcrossFontsAndSizes) {
  writeTable(R"({"folder": "/usr/share/fonts/truetype/dejavu", "default": "DejaVuSans.ttf",
                 "aliases": {"Bold": "DejaVuSans-Bold.ttf", "Mono": "DejaVuSansMono.ttf"}})");
  struct Case {
    const char* font;
    float size;
    const char* text;
  };
  const Case cases[] = {
      {"default", 48, "W"},       {"default", 24, "W"},         {"Bold", 48, "W"},
      {"Mono", 48, "W"},          {"default", 47.6f, "W"},      {"default", 20, "Wide words"},
      {"Bold", 20, "Wide words"}, {"default", 20, "Wide word"}, {"default", 20, "\xC3\x89t\xC3\xA9"}};
  plat::sdl::TtfBackend kept(dir_.path());
  ASSERT_TRUE(kept.ok());
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.size) + " " + c.text);
      plat::sdl::TtfBackend fresh(dir_.path());  // measures nothing before this one
      const float want = fresh.textWidth(c.font, c.size, c.text);
      EXPECT_GT(want, 0);
      EXPECT_EQ(kept.textWidth(c.font, c.size, c.text), want);
    }
  // 47.6 is the 48 font scaled, so it shares that width; everything else was measured once.
  EXPECT_EQ(kept.cachedWidths(), std::size(cases) - 1);
  EXPECT_EQ(kept.widthHits(), std::size(cases) + 1);
}

TEST_F(RenderFonts, WarmMeasuresEachCharacterOfTheTableTextsOnce) {
  writeTable(R"({"aliases": {"Bold": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
                 "warm": [{"font": "Bold", "size": 48, "text": "ABA\u00c9"},
                          {"font": "Bold", "size": 0, "text": "Z"}, {"font": "Bold", "text": "Y"},
                          {"font": "Bold", "size": "48", "text": "X"}, {"font": "Bold", "size": 30},
                          "junk", 7]})");
  plat::sdl::TtfBackend b(dir_.path());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.cachedWidths(), 0u);
  b.warm();
  // A, B and the two-byte capital E acute, each as a text of its own; the unusable entries add nothing.
  EXPECT_EQ(b.cachedWidths(), 3u);
  b.warm();                      // once only
  EXPECT_EQ(b.widthHits(), 1u);  // the second A
  plat::sdl::TtfBackend cold(dir_.path());
  for (const char* letter : {"A", "B", "\xC3\x89"})
    EXPECT_EQ(b.textWidth("Bold", 48, letter), cold.textWidth("Bold", 48, letter)) << letter;
  EXPECT_EQ(b.widthHits(), 4u);
  for (const char* table : {R"({"warm": 5})", R"({"warm": {"font": "Bold"}})", "{not json"}) {
    writeTable(table);
    plat::sdl::TtfBackend t(dir_.path());
    t.warm();
    EXPECT_EQ(t.cachedWidths(), 0u) << table;
  }
}

// The table the game ships warms the board's letters: the first board measures nothing anew.
TEST_F(RenderFonts, TheShippedTableWarmsEveryBoardLetter) {
  plat::sdl::TtfBackend b(QP_SOURCE_DIR "/assets");
  ASSERT_TRUE(b.ok());
  b.warm();
  const std::size_t kept = b.cachedWidths();
  for (char c = 'A'; c <= 'Z'; ++c)
    EXPECT_GT(b.textWidth("FranklinGothic-Demi", 48, std::string(1, c)), 0) << c;
  EXPECT_EQ(b.cachedWidths(), kept);
  EXPECT_EQ(b.widthHits(), 26u);
}

TEST_F(RenderFonts, ImageSizesFromHeadersAndDecoders) {
  plat::sdl::TtfBackend b("");
  const std::string png = dir_.file("a.png"), jpg = dir_.file("a.jpg"), bmp = dir_.file("a.bmp");
  ASSERT_TRUE(writePng(png, 37, 21, [](int, int) { return solid(0x123456); }));
  SDL_Surface* s = IMG_Load(png.c_str());
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(IMG_SaveJPG(s, jpg.c_str(), 80), 0);
  ASSERT_EQ(SDL_SaveBMP(s, bmp.c_str()), 0);
  SDL_FreeSurface(s);
  EXPECT_EQ(plat::sdl::readImageHeaderSize(png), std::make_pair(37, 21));
  EXPECT_EQ(plat::sdl::readImageHeaderSize(jpg), std::make_pair(37, 21));
  EXPECT_EQ(plat::sdl::readImageHeaderSize(bmp), std::nullopt);
  EXPECT_EQ(b.imageSize(bmp), std::make_pair(37, 21));  // the decoder reads what the header reader does not
  std::ofstream(dir_.file("junk.png")) << "\x89PNG garbage";
  EXPECT_EQ(b.imageSize(dir_.file("junk.png")), std::nullopt);
  EXPECT_EQ(b.imageSize(dir_.file("none.png")), std::nullopt);
  EXPECT_EQ(b.imageSize(dir_.path()), std::nullopt);
  // A file rewritten in place is measured again.
  ASSERT_TRUE(writePng(png, 5, 6, [](int, int) { return solid(0); }));
  struct utimbuf later {
    1000000000, 1000000000
  };
  ASSERT_EQ(utime(png.c_str(), &later), 0);
  EXPECT_EQ(b.imageSize(png), std::make_pair(5, 6));
}
