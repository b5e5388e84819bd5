// Image masks on groups: the pixels each renderer draws through a mask (inside, outside, on the
// soft edge), a mask put on and taken off, masks within masks, and hit tests through a mask.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/png_fixture.h"
#include "platform/sdl/tree_renderer.h"
#include "platform/sdl/ttf_backend.h"
#include "platform/system/log.h"
#include "support/harness.h"

namespace {

// Content units are window pixels: the design canvas at scale 1.
constexpr int kW = 768, kH = 1024;

int chan(Uint32 argb, int shift) {
  return int((argb >> shift) & 0xFF);
}
int red(Uint32 p) {
  return chan(p, 16);
}
int green(Uint32 p) {
  return chan(p, 8);
}
int blue(Uint32 p) {
  return chan(p, 0);
}
int maxDiff(Uint32 a, Uint32 b) {
  int d = 0;
  for (int k = 0; k < 32; k += 8) d = std::max(d, std::abs(chan(a, k) - chan(b, k)));
  return d;
}

// A 40 x 20 mask: columns 0-9 hide, 10-19 ramp up, 20-39 show.
const int kRamp[40] = {0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   20,  45,  70,  95,
                       120, 145, 170, 195, 220, 245, 255, 255, 255, 255, 255, 255, 255, 255,
                       255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
std::shared_ptr<plat::MaskBitmap> rampMask() {
  return plat::MaskBitmap::make(40, 20, [](int x, int) { return kRamp[x]; });
}
// The ramp's coverage at mask x u: linear between pixel centres.
float rampAt(float u) {
  const float f = std::clamp(u - 0.5f, 0.f, 39.f);
  const int i = std::min(int(f), 38);
  return float(kRamp[i]) + (float(kRamp[i + 1]) - float(kRamp[i])) * (f - float(i));
}
// A group at (x, y) at twice the size under the ramp mask, which spans its local 0..80 x 0..40:
// mask x u lies at stage x x + 4u, mask y v at y + 4v.
plat::Group* groupUnderRamp(plat::Stage& st, float x, float y) {
  plat::Group* g = st.newGroup(nullptr);
  g->x = x;
  g->y = y;
  g->xScale = g->yScale = 2;
  g->setMask(rampMask());
  g->maskX = 40;
  g->maskY = 20;
  g->maskScaleX = g->maskScaleY = 2;
  return g;
}
std::shared_ptr<plat::MaskBitmap> uniformMask(int w, int h, int c) {
  return plat::MaskBitmap::make(w, h, [c](int, int) { return c; });
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Draws a stage with one of the three ways the tree renderer has to the pixels.
enum class Path { Direct, Renderer, Gpu };
const char* pathName(Path p) {
  return p == Path::Direct ? "direct" : p == Path::Renderer ? "renderer" : "gpu";
}

class Pixels {
 public:
  Pixels(Path path, plat::sdl::TtfBackend& fonts) : path_(path) {
    if (path == Path::Gpu) {
      // A hidden window on the offscreen video driver with an accelerated renderer (GL): the
      // custom blend modes of the window path. Not every machine has one.
      // The driver is named here: the tests' environment asks for the dummy one. Not under the
      // sanitizers: the GL driver's own allocations read as leaks.
      if (kSanitized || SDL_WasInit(SDL_INIT_VIDEO) || SDL_VideoInit("offscreen") != 0) return;
      video_ = true;
      window_ = SDL_CreateWindow("mask", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
      if (!window_) return;
      ren_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    } else {
      surf_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!surf_) return;
      ren_ = SDL_CreateSoftwareRenderer(surf_);
    }
    if (!ren_) return;
    tree_ = std::make_unique<plat::sdl::TreeRenderer>(ren_, fonts);
    if (path == Path::Direct) tree_->setSoftwareTarget(surf_);
  }
  ~Pixels() {
    tree_.reset();
    if (ren_) SDL_DestroyRenderer(ren_);
    if (window_) SDL_DestroyWindow(window_);
    if (surf_) SDL_FreeSurface(surf_);
    if (video_) SDL_VideoQuit();
  }
  bool ok() const { return tree_ != nullptr; }
  void draw(plat::Stage& s) {
    tree_->draw(s);
    SDL_RenderPresent(ren_);
    px_.assign(size_t(kW) * kH, 0);
    if (path_ == Path::Gpu) {
      SDL_RenderReadPixels(ren_, nullptr, SDL_PIXELFORMAT_ARGB8888, px_.data(), kW * 4);
    } else {
      for (int y = 0; y < kH; ++y)
        std::memcpy(px_.data() + size_t(y) * kW, static_cast<Uint8*>(surf_->pixels) + y * surf_->pitch,
                    kW * 4);
    }
  }
  Uint32 at(int x, int y) const { return px_[size_t(y) * kW + size_t(x)]; }
  const std::vector<Uint32>& all() const { return px_; }

 private:
  Path path_;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surf_ = nullptr;
  SDL_Renderer* ren_ = nullptr;
  std::unique_ptr<plat::sdl::TreeRenderer> tree_;
  std::vector<Uint32> px_;
};

qptest::Harness::Options designWindow() {
  qptest::Harness::Options o;
  o.device.windowW = kW;
  o.device.windowH = kH;
  return o;
}

class MaskRender : public ::testing::TestWithParam<Path> {
 protected:
  MaskRender() : h_(designWindow()), fonts_(qptest::resourcesDir()), out_(GetParam(), fonts_) {
    stage().setDefaultAnchorTopLeft(true);
    stage().background = plat::Color{0, 0, 0, 1};
  }
  void SetUp() override {
    if (!out_.ok()) GTEST_SKIP() << "no " << pathName(GetParam()) << " renderer here";
  }
  plat::Stage& stage() { return h_.stage(); }
  plat::RectShape* rect(plat::Group* g, float x, float y, float w, float h, plat::Color c) {
    plat::RectShape* r = stage().newRect(g, x, y, w, h);
    r->fill = c;
    return r;
  }
  // A red 80 x 40 rect under the ramp mask at (20, 10) and a green one beyond the mask's right edge.
  plat::Group* scaledRedUnderRamp() {
    plat::Group* g = groupUnderRamp(stage(), 20, 10);
    rect(g, 0, 0, 80, 40, {1, 0, 0, 1});
    rect(g, 80, 0, 20, 40, {0, 1, 0, 1});
    return g;
  }
  const Pixels& draw() {
    out_.draw(stage());
    return out_;
  }

  qptest::Harness h_;
  plat::sdl::TtfBackend fonts_;
  Pixels out_;
};

TEST_P(MaskRender, ShowsInsideHidesOutsideAndFadesOnTheSoftEdge) {
  scaledRedUnderRamp();
  const Pixels& px = draw();
  EXPECT_EQ(px.at(150, 50), 0xFFFF0000u) << "inside";
  EXPECT_EQ(px.at(150, 12), 0xFFFF0000u) << "inside, by the top edge";
  for (auto [x, y] : {std::pair{30, 50}, {57, 50}, {200, 50}, {150, 95}, {10, 50}})
    EXPECT_EQ(px.at(x, y), 0xFF000000u) << "hidden at " << x << "," << y;
  // Across the soft edge (mask x 10 to 20) the red follows the mask, with only rounding off.
  int prev = 0;
  for (int x = 60; x < 102; ++x) {
    const Uint32 p = px.at(x, 50);
    const float want = rampAt((float(x) + 0.5f - 20) / 4);
    EXPECT_NEAR(red(p), want, 2.5) << "x " << x;
    EXPECT_EQ(green(p) + blue(p), 0) << "x " << x;
    EXPECT_GE(red(p), prev) << "x " << x;
    prev = red(p);
  }
}

TEST_P(MaskRender, EveryPixelFollowsTheMaskAtItsCentre) {
  // Holes, plain runs of 0 and 255 and soft parts, at an odd scale and a fractional place: each
  // pixel's red is the mask's coverage at the pixel's centre.
  auto m = plat::MaskBitmap::make(64, 48, [](int x, int y) {
    if (y < 4 || x < 3) return 0;
    if ((x / 8 + y / 8) % 3 == 0) return 255;
    if ((x / 8 + y / 8) % 3 == 1) return (x * 37 + y * 11) % 256;
    return y % 5 == 0 ? 0 : 255;
  });
  plat::Group* g = stage().newGroup(nullptr);
  g->x = 40.3f;
  g->y = 30.6f;
  g->xScale = 1.7f;
  g->yScale = 2.3f;
  rect(g, -100, -100, 400, 400, {1, 0, 0, 1});
  g->setMask(m);
  g->maskX = 33.25f;
  g->maskY = 24.5f;
  const int tolerance = GetParam() == Path::Renderer ? 4 : 2;
  for (float rotation : {0.f, 30.f}) {  // the plain runs filled at once, and every pixel sampled
    g->rotation = rotation;
    const Pixels& px = draw();
    const plat::Affine toLocal = *g->stageTransform().inverse();
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        float lx, ly;
        toLocal.apply(float(x) + 0.5f, float(y) + 0.5f, lx, ly);
        const int d = int(std::lround(std::fabs(float(red(px.at(x, y))) - g->maskCoverageAt(lx, ly))));
        if (d > worst) {
          worst = d;
          worstX = x;
          worstY = y;
        }
      }
    EXPECT_LE(worst, tolerance) << "rotation " << rotation << " at " << worstX << "," << worstY;
  }
}

TEST_P(MaskRender, ATranslucentChildIsScaledByTheCoverageOverWhatIsBeneath) {
  stage().background = plat::Color{0, 0, 1, 1};
  plat::Group* g = stage().newGroup(nullptr);
  rect(g, 100, 100, 200, 200, {1, 0, 0, 0.5f});
  g->setMask(uniformMask(100, 100, 128));
  g->maskX = g->maskY = 200;
  g->maskScaleX = g->maskScaleY = 2;
  const Uint32 p = draw().at(200, 200);
  // Red at alpha 0.5 times 128/255 over blue.
  const float a = 0.5f * 128 / 255;
  EXPECT_NEAR(red(p), 255 * a, 2);
  EXPECT_NEAR(blue(p), 255 * (1 - a), 2);
  EXPECT_EQ(draw().at(50, 50), 0xFF0000FFu) << "outside the mask the background is untouched";
}

TEST_P(MaskRender, AMaskThatShowsEverythingChangesNoPixel) {
  // Overlapping translucent shapes, a rotated one, text and a half-transparent image: the layer
  // the masked group draws into must add up to what the group draws straight onto the stage.
  qptest::TempDir tmp;
  const std::string png = tmp.file("soft.png");
  ASSERT_TRUE(qptest::writePng(
      png, 64, 64, [](int x, int y) { return (Uint32(x * 4) << 24) | (Uint32(y * 4) << 16) | 0x3080u; }));
  stage().background = plat::Color{0.2f, 0.3f, 0.4f, 1};
  plat::Group* g = stage().newGroup(nullptr);
  g->x = 100;
  g->y = 100;
  rect(g, 0, 0, 200, 150, {1, 0.5f, 0, 0.6f});
  rect(g, 80, 60, 200, 150, {0, 0.7f, 1, 0.5f})->rotation = 20;
  stage().newImage(g, png, 128, 128)->x = 40;
  plat::Text::Style st;
  st.size = 40;
  st.color = {1, 1, 1, 0.8f};
  stage().newText(g, "Masked", 20, 160, st);
  const std::vector<Uint32> plain = draw().all();

  g->setMask(uniformMask(600, 600, 255));
  g->maskX = g->maskY = 150;
  const std::vector<Uint32> masked = draw().all();
  int worst = 0;
  for (size_t i = 0; i < plain.size(); ++i) worst = std::max(worst, maxDiff(plain[i], masked[i]));
  // SDL's own blitters (the renderer path) round more coarsely than the layer's sums.
  EXPECT_LE(worst, GetParam() == Path::Renderer ? 4 : 2);

  g->clearMask();
  EXPECT_EQ(draw().all(), plain) << "taken off, the group draws as before";
}

TEST_P(MaskRender, PutOnMovedAndTakenOffAtRunTime) {
  plat::Group* g = stage().newGroup(nullptr);
  g->x = 100;
  g->y = 100;
  rect(g, 0, 0, 200, 100, {1, 0, 0, 1});
  // Left half hidden, right half shown.
  auto half = plat::MaskBitmap::make(200, 100, [](int x, int) { return x < 100 ? 0 : 255; });
  g->setMask(half);
  g->maskX = 100;
  g->maskY = 50;
  EXPECT_EQ(red(draw().at(150, 150)), 0);
  EXPECT_EQ(red(draw().at(250, 150)), 255);
  // The mask travels with the group (the kept coverage must follow).
  g->x = 140;
  EXPECT_EQ(red(draw().at(230, 150)), 0);
  EXPECT_EQ(red(draw().at(250, 150)), 255);
  EXPECT_EQ(red(draw().at(335, 150)), 255);
  // Moved within the group instead.
  g->maskX = 60;
  EXPECT_EQ(red(draw().at(190, 150)), 0);
  EXPECT_EQ(red(draw().at(210, 150)), 255);
  g->clearMask();
  EXPECT_EQ(red(draw().at(150, 150)), 255);
  g->setMask(half);
  g->maskX = 100;
  EXPECT_EQ(red(draw().at(150, 150)), 0);
  g->isVisible = false;
  EXPECT_EQ(red(draw().at(250, 150)), 0);
}

TEST_P(MaskRender, MasksWithinMasksAndWhatIsDrawnAfter) {
  plat::Group* outer = stage().newGroup(nullptr);
  outer->x = 100;
  outer->y = 100;
  outer->setMask(plat::MaskBitmap::make(200, 200, [](int x, int) { return x < 100 ? 0 : 255; }));
  outer->maskX = outer->maskY = 100;
  plat::Group* inner = stage().newGroup(outer);
  inner->setMask(plat::MaskBitmap::make(200, 200, [](int, int y) { return y < 100 ? 0 : 255; }));
  inner->maskX = inner->maskY = 100;
  rect(inner, 0, 0, 200, 200, {1, 0, 0, 1});
  rect(outer, 0, 0, 40, 200, {1, 1, 0, 1});  // in the outer mask's hidden half
  // Drawn after the masked groups, over their hidden parts: nothing of the masking is left on.
  rect(nullptr, 120, 220, 40, 40, {0, 0, 1, 1});
  const Pixels& px = draw();
  EXPECT_EQ(px.at(250, 250), 0xFFFF0000u) << "both masks show";
  EXPECT_EQ(px.at(250, 150), 0xFF000000u) << "the inner mask hides";
  EXPECT_EQ(px.at(150, 150), 0xFF000000u) << "both hide";
  EXPECT_EQ(px.at(110, 250), 0xFF000000u) << "the outer mask hides its own child";
  EXPECT_EQ(px.at(140, 240), 0xFF0000FFu);
  EXPECT_EQ(px.at(400, 400), 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(Paths, MaskRender, ::testing::Values(Path::Direct, Path::Renderer, Path::Gpu),
                         [](const auto& info) { return std::string(pathName(info.param)); });

// ---- hit tests and loading ----

class MaskTouch : public ::testing::Test {
 protected:
  MaskTouch() { h_.stage().setDefaultAnchorTopLeft(true); }
  plat::Stage& stage() { return h_.stage(); }
  std::vector<plat::DisplayObject*> hits(float x, float y) { return h_.plat().input.hitTest(x, y); }
  qptest::Harness h_;
};

TEST_F(MaskTouch, APointTheMaskHidesReachesNothingInTheGroup) {
  plat::Group* g = groupUnderRamp(stage(), 100, 100);
  plat::RectShape* r = stage().newRect(g, 0, 0, 80, 40);
  r->onTouch = [](const plat::TouchEvent&) { return true; };
  // Mask x u is at stage x 100 + 4u: hidden below u 10, half at about u 14.8, shown from u 20.
  struct Case {
    float x;
    bool hit;
  } cases[] = {{102, false}, {130, false}, {155, false}, {165, true}, {200, true}, {259, true}, {262, false}};
  for (const Case& c : cases) {
    auto h = hits(c.x, 140);
    const bool hitRect = std::find(h.begin(), h.end(), r) != h.end();
    EXPECT_EQ(hitRect, c.hit) << "x " << c.x;
    EXPECT_EQ(!h.empty(), c.hit) << "x " << c.x << ": nothing of the group is hit where the mask hides";
  }
  g->isHitTestMasked = false;
  EXPECT_FALSE(hits(130, 140).empty());
  g->isHitTestMasked = true;
  g->clearMask();
  EXPECT_FALSE(hits(130, 140).empty());
}

TEST_F(MaskTouch, ATouchOnAHiddenPixelGoesToWhatLiesBeneath) {
  plat::RectShape* under = stage().newRect(nullptr, 0, 0, 400, 400);
  int underTouches = 0, topTouches = 0;
  under->onTouch = [&](const plat::TouchEvent& e) {
    underTouches += e.phase == plat::TouchPhase::Began;
    return true;
  };
  plat::Group* g = stage().newGroup(nullptr);
  plat::RectShape* top = stage().newRect(g, 0, 0, 400, 400);
  top->onTouch = [&](const plat::TouchEvent& e) {
    topTouches += e.phase == plat::TouchPhase::Began;
    return true;
  };
  g->setMask(plat::MaskBitmap::make(400, 400, [](int x, int) { return x < 200 ? 0 : 255; }));
  g->maskX = g->maskY = 200;
  h_.tap(100, 100);
  h_.tap(300, 100);
  EXPECT_EQ(underTouches, 1);
  EXPECT_EQ(topTouches, 1);
}

TEST_F(MaskTouch, MaskFilesByLuminanceOrAlphaAndAMissingOne) {
  qptest::TempDir tmp;
  const std::string png = tmp.file("m.png");
  // Columns: opaque mid grey, white at alpha 64, opaque black, black at alpha 255... and clear.
  const Uint32 cols[4] = {0xFF808080u, 0x40FFFFFFu, 0xFF000000u, 0x00FFFFFFu};
  ASSERT_TRUE(qptest::writePng(png, 4, 1, [&](int x, int) { return cols[x]; }));
  plat::Group* g = stage().newGroup(nullptr);
  ASSERT_TRUE(g->setMask(png));
  const int lum[4] = {128, 64, 0, 0};
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(g->mask()->texel(x, 0), lum[x], 1) << x;
  ASSERT_TRUE(g->setMask(png, plat::MaskChannel::Alpha));
  const int alpha[4] = {255, 64, 255, 0};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(g->mask()->texel(x, 0), alpha[x]) << x;

  // A "_2X" file has twice the pixels over the same area.
  const std::string sharp = tmp.file("m_2X.png");
  ASSERT_TRUE(qptest::writePng(sharp, 8, 8, [](int, int) { return 0xFFFFFFFFu; }));
  ASSERT_TRUE(g->setMask(sharp));
  EXPECT_EQ(g->maskCoverageAt(1.9f, -1.9f), 255);
  EXPECT_EQ(g->maskCoverageAt(2.1f, 0), 0);

  std::vector<std::string> lines;
  plat::log::setSink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(g->setMask("gfx/none/such_mask.png"));
  plat::log::setSink(nullptr);
  EXPECT_FALSE(g->mask()) << "a mask that cannot be read leaves the group unmasked";
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("PROBLEM"), std::string::npos);
  EXPECT_NE(lines[0].find("gfx/none/such_mask.png"), std::string::npos);
}

TEST_F(MaskTouch, TheGamesMaskImagesShowWhatTheirGroupsNeed) {
  plat::Group* g = stage().newGroup(nullptr);
  // The pager's: one 520 x 928 page, centred on the mask's place, and nothing around it.
  ASSERT_TRUE(g->setMask("gfx/dialogue/about_tobrin_mask.png"));
  g->maskX = 384;
  g->maskY = 534;
  const float x0 = 384 - 260, x1 = 384 + 260, y0 = 534 - 464, y1 = 534 + 464;
  EXPECT_EQ(g->maskCoverageAt(384, 534), 255);
  EXPECT_EQ(g->maskCoverageAt(x0 + 1, y0 + 1), 255);
  EXPECT_EQ(g->maskCoverageAt(x1 - 1, y1 - 1), 255);
  EXPECT_EQ(g->maskCoverageAt(x0 - 1, 534), 0);
  EXPECT_EQ(g->maskCoverageAt(x1 + 1, 534), 0);
  EXPECT_EQ(g->maskCoverageAt(384, y0 - 1), 0);
  EXPECT_EQ(g->maskCoverageAt(384, y1 + 1), 0);
  // The type overlay's, centred on the shown card: the card's area and the type button's parked
  // corner show, the parked card (one card up and right) does not.
  ASSERT_TRUE(g->setMask("gfx/typegfx/type_cover_mask.png"));
  g->maskX = g->maskY = 0;
  EXPECT_EQ(g->maskCoverageAt(0, 0), 255);
  EXPECT_EQ(g->maskCoverageAt(192 + 41, -271 + 40), 255);
  EXPECT_EQ(g->maskCoverageAt(540, -540), 0);
  EXPECT_EQ(g->maskCoverageAt(300, -300), 0);
}

}  // namespace
