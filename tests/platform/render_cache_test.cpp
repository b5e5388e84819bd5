// The image cache shared by the tree renderers (bounded in bytes, least recently used first) and the
// window's drawing paths.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/headless/headless.h"
#include "platform/png_fixture.h"
#include "platform/sdl/image_cache.h"
#include "platform/sdl/png_write.h"
#include "platform/sdl/tree_renderer.h"
#include "platform/sdl/ttf_backend.h"
#include "platform/sdl/window_target.h"
#include "platform/system/log.h"
#include "platform/system/settings.h"
#include "support/harness.h"

using plat::headless::OffscreenRenderer;
using plat::sdl::ImageCache;

namespace {

// An entry given w x h decoded pixels, as a load would.
void fill(ImageCache& c, const std::string& key, int w, int h) {
  // use() creates the entry if the key is new and marks it as used in the current frame, so
  // callers begin a frame before filling.
  auto& e = c.use(key);
  e.surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  e.w = w;
  e.h = h;
  // Comes after the surface and the size are set, so that the cache's total takes the new pixels
  // into account.
  c.recount(e);
}

constexpr std::size_t kMb = std::size_t(1) << 20;
constexpr int kMbSide = 512;  // 512 x 512 x 4 bytes: one megabyte

TEST(ImageCache, EvictsTheLeastRecentlyUsedDownToTheBudget) {
  // Three pictures of one megabyte fill this budget exactly, and a cache that is exactly full
  // evicts nothing.
  ImageCache c(3 * kMb);
  for (const char* k : {"a", "b", "c"}) {
    // Each picture gets a frame of its own, so that the three differ in age and the order of
    // eviction is defined.
    c.beginFrame();
    fill(c, k, kMbSide, kMbSide);
    c.trim();
  }
  EXPECT_EQ(c.bytes(), 3 * kMb);
  c.beginFrame();
  c.use("a");  // a is recent again: b is now the oldest
  fill(c, "d", kMbSide, kMbSide);
  c.trim();
  // The fourth picture brings the total to four megabytes. Dropping b alone brings it back to
  // three, so the count of evictions below is 1.
  EXPECT_EQ(c.bytes(), 3 * kMb);
  EXPECT_TRUE(c.contains("a"));
  EXPECT_FALSE(c.contains("b"));
  EXPECT_TRUE(c.contains("c") && c.contains("d"));
  EXPECT_EQ(c.evictions(), 1u);
  // A new frame is begun so that none of the pictures counts as in use; those used in the current
  // frame would be kept even over the budget.
  c.beginFrame();
  c.setBudget(kMb);  // a smaller budget applies at once
  EXPECT_LE(c.bytes(), kMb);
}

TEST(ImageCache, WhatTheFrameUsesStaysEvenOverTheBudget) {
  ImageCache c(kMb);
  c.beginFrame();
  fill(c, "a", kMbSide, kMbSide);
  fill(c, "b", kMbSide, kMbSide);
  c.trim();
  EXPECT_EQ(c.bytes(), 2 * kMb) << "both are drawn in this frame";
  // The new frame lifts the protection from both pictures, and only b is used again. So a is the
  // one to go, which brings the total down to the budget.
  c.beginFrame();
  c.use("b");
  c.trim();
  EXPECT_FALSE(c.contains("a"));
  EXPECT_EQ(c.bytes(), kMb);
}

TEST(ImageCache, TheBudgetComesFromTheSettings) {
  struct Case {
    const char* json;
    std::size_t budget;
  };
  const Case cases[] = {
      {R"({"display": {"imageCacheMB": 8}})", 8 * kMb},
      {R"({"display": {"imageCacheMB": "lots"}})", ImageCache::kDefaultBudget},
      {R"({"display": {"imageCacheMB": 0}})", ImageCache::kDefaultBudget},
      {R"({})", ImageCache::kDefaultBudget},
  };
  // A number of megabytes is taken as given, so 8 becomes 8388608 bytes. Text, zero and a missing
  // entry all fall back to the default.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.json);
    plat::Settings s;
    s.merge(plat::json::Json::parse(k.json, nullptr, false));
    ImageCache c;
    plat::sdl::applyImageBudget(s, c);
    EXPECT_EQ(c.budget(), k.budget);
  }
}

// Gives each test a stage whose backend owns the image cache, so that several renderers can draw
// the same stage and share its decoded pictures.
class SharedImages : public ::testing::Test {
 protected:
  SharedImages() {
    // With the anchor at the top left, a picture placed at 0, 0 covers the points from 0 up to its
    // size, which is where the tests read their pixels.
    stage().setDefaultAnchorTopLeft(true);
    stage().background = plat::Color{0, 0, 0, 1};
  }
  plat::Stage& stage() { return h_.stage(); }
  // The cast is to a reference, so a backend of another type throws std::bad_cast and fails the
  // test instead of yielding a null pointer.
  ImageCache& cache() { return dynamic_cast<plat::sdl::TtfBackend&>(stage().backend()).images(); }
  std::string picture(const std::string& name, Uint32 rgb, int side = 100) {
    const std::string path = h_.documents() + "/" + name;
    // The colour is given without alpha and made opaque here: 0xFF0000 is written as 0xFFFF0000.
    EXPECT_TRUE(qptest::writePng(path, side, side, [rgb](int, int) { return 0xFF000000u | rgb; }));
    return path;
  }
  qptest::Harness h_;
};

// A shot makes a renderer of its own: it must find the pictures decoded, not decode them again.
TEST_F(SharedImages, AFreshRendererFindsThePicturesAlreadyDecoded) {
  stage().newImage(nullptr, picture("red.png", 0xFF0000), 100, 100);
  {
    // The first renderer is destroyed before the second is made, so the second can only find the
    // decoded picture in the shared cache.
    OffscreenRenderer first(h_.plat(), 768, 1024);
    first.draw();
    EXPECT_EQ(first.treeRenderer()->stats().imageLoads, 1u);
  }
  OffscreenRenderer second(h_.plat(), 768, 1024);
  second.draw();
  EXPECT_EQ(second.treeRenderer()->stats().imageLoads, 0u);
  // pixel() gives red, green, blue, alpha from the top byte down, unlike the files, which are
  // written with alpha first. Opaque red is therefore 0xFF0000FF.
  EXPECT_EQ(second.pixel(50, 50), 0xFF0000FFu);
}

// The picture of a puzzle left behind goes once the budget needs its room, and comes back whole.
TEST_F(SharedImages, AnEvictedPictureIsDecodedAgainWhenShownAgain) {
  // One picture takes 100 x 100 x 4 = 40000 bytes and the budget is 40100, so two pictures, at
  // 80000, cannot both stay.
  cache().setBudget(100 * 100 * 4 + 100);  // one picture
  auto* old = stage().newImage(nullptr, picture("old.png", 0x00FF00), 100, 100);
  OffscreenRenderer r(h_.plat(), 768, 1024);
  r.draw();
  // Hidden, it is not used by the next frame and loses the protection that pictures in use have.
  old->isVisible = false;
  auto* next = stage().newImage(nullptr, picture("next.png", 0x0000FF), 100, 100);
  next->x = 200;
  r.draw();
  EXPECT_LE(cache().bytes(), cache().budget());
  EXPECT_EQ(cache().size(), 1u);
  next->isVisible = false;
  old->isVisible = true;
  r.draw();
  EXPECT_EQ(r.pixel(50, 50), 0x00FF00FFu);
  // The three loads are the old picture, the next one, and the old one again after its eviction.
  EXPECT_EQ(r.treeRenderer()->stats().imageLoads, 3u);
}

// A renderer that goes takes its textures with it; the decoded pixels stay for the others.
TEST_F(SharedImages, ARendererGoingFreesItsTexturesOnly) {
  stage().newImage(nullptr, picture("tex.png", 0x808080, 64), 64, 64);
  OffscreenRenderer soft(h_.plat(), 768, 1024);
  soft.draw();
  const std::size_t decoded = cache().bytes();
  // 64 x 64 x 4 = 16384 bytes: this renderer draws straight from the decoded pixels and adds no
  // texture to the total.
  EXPECT_EQ(decoded, std::size_t(64 * 64 * 4));
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* ren = SDL_CreateSoftwareRenderer(surf);
  ASSERT_TRUE(ren);
  {
    auto& fonts = dynamic_cast<plat::sdl::TtfBackend&>(stage().backend());
    plat::sdl::TreeRenderer viaTextures(ren, fonts);  // no software target: it draws from textures
    viaTextures.draw(stage());
    SDL_RenderPresent(ren);
    EXPECT_EQ(viaTextures.stats().imageLoads, 0u);
    EXPECT_EQ(cache().bytes(), 2 * decoded) << "the pixels and this renderer's texture";
  }
  // The tree renderer has gone before its SDL renderer does. SDL destroys a renderer's textures
  // along with it, so in the opposite order the tree renderer would be left holding dead ones.
  EXPECT_EQ(cache().bytes(), decoded);
  SDL_DestroyRenderer(ren);
  SDL_FreeSurface(surf);
  soft.draw();
  EXPECT_EQ(soft.pixel(10, 10), 0x808080FFu);
}

// ---------- pictures written ----------

// The fast writer keeps every pixel: colour and alpha, or alpha forced whole for a window's picture.
TEST(PngWrite, RoundTripsEveryPixel) {
  const qptest::TempDir dir;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(s);
  // Rows are found by the pitch, which counts bytes and may be larger than the width times four,
  // so the address is worked out on bytes and cast afterwards.
  auto at = [](const SDL_Surface* t, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(t->pixels) + y * t->pitch)[x];
  };
  // Every channel varies over the picture and stays within a byte; the largest, alpha, is 36 x 7 =
  // 252. The pixel at 1, 2 is 0x07051603. Column 0 has zero alpha over non-zero colours, so a
  // writer that drops the colour of invisible pixels is caught.
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
          Uint32(x * 7) << 24 | Uint32(x * 5) << 16 | Uint32(y * 11) << 8 | Uint32(x ^ y);
  for (bool opaque : {false, true}) {
    SCOPED_TRACE(opaque ? "opaque" : "with alpha");
    const std::string path = dir.file(opaque ? "o.png" : "a.png");
    ASSERT_TRUE(plat::sdl::writePng(s, path, opaque));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_TRUE(raw);
    // The loader picks a format that suits the file, so the picture is converted to the source's
    // format before pixels are compared.
    SDL_Surface* back = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->w, s->w);
    ASSERT_EQ(back->h, s->h);
    // Differences are counted and checked once, so a broken writer gives one failure and not up to
    // 851 of them.
    int differ = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        differ += at(back, x, y) != (opaque ? at(s, x, y) | 0xFF000000u : at(s, x, y));
    EXPECT_EQ(differ, 0);
    SDL_FreeSurface(back);
  }
  EXPECT_FALSE(plat::sdl::writePng(s, dir.file("no/such/folder/x.png")));
  SDL_FreeSurface(s);
}

// ---------- the window's paths ----------

TEST(WindowPaths, ChoicesAndRasterisers) {
  plat::sdl::RendererChoice c{};
  EXPECT_TRUE(plat::sdl::parseRendererChoice("software", c));
  EXPECT_EQ(c, plat::sdl::RendererChoice::Software);
  EXPECT_TRUE(plat::sdl::parseRendererChoice("accelerated", c));
  EXPECT_EQ(c, plat::sdl::RendererChoice::Accelerated);
  // The second argument is written only when the name is known, so a caller can keep its default
  // there.
  EXPECT_FALSE(plat::sdl::parseRendererChoice("gpu", c));
  EXPECT_EQ(c, plat::sdl::RendererChoice::Accelerated) << "unchanged on a bad name";
  EXPECT_TRUE(plat::sdl::isSoftwareRasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(plat::sdl::isSoftwareRasteriser("softpipe"));
  // The letters "LLVM" also appear in the names of real GPUs, so they alone must not mark a
  // rasteriser as software.
  EXPECT_FALSE(plat::sdl::isSoftwareRasteriser("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"));
  EXPECT_FALSE(plat::sdl::isSoftwareRasteriser("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
}

// SDL's dummy video driver: a window without a screen.
class WindowTargetTest : public SharedImages {
 protected:
  WindowTargetTest() {
    // The value is copied into a string before setenv() runs, because that call may invalidate the
    // pointer getenv() returned.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    if (old) saved_ = old;
    had_ = old != nullptr;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  ~WindowTargetTest() override {
    // The flag tells a variable that was unset from one that was set to nothing, so the
    // environment is put back exactly as it was.
    if (had_)
      ::setenv("SDL_VIDEODRIVER", saved_.c_str(), 1);
    else
      ::unsetenv("SDL_VIDEODRIVER");
  }
  bool had_ = false;
  std::string saved_;
};

// The window's software path shows what the headless target draws, pixel for pixel.
TEST_F(WindowTargetTest, SoftwarePathDrawsTheHeadlessPicture) {
  // A picture of 40 pixels drawn at 70 makes the scaling part of the comparison, as the
  // half-transparent bar does for blending.
  auto* img = stage().newImage(nullptr, picture("pic.png", 0xC08040, 40), 70, 70);  // scaled
  img->x = img->y = 20;
  auto* bar = stage().newRect(nullptr, 0, 300, 768, 60);
  bar->fill = plat::Color{1, 1, 1, 0.5f};
  plat::Text::Style st;
  st.size = 40;
  stage().newText(nullptr, "Quillop", 100, 500, st);
  auto& fonts = dynamic_cast<plat::sdl::TtfBackend&>(stage().backend());
  const qptest::TempDir out;
  for (auto want : {plat::sdl::RendererChoice::Software, plat::sdl::RendererChoice::Auto}) {
    SCOPED_TRACE(plat::sdl::rendererChoiceName(want));
    plat::sdl::WindowTarget win;
    ASSERT_TRUE(win.open(768, 1024, want, fonts, "test"));
    EXPECT_EQ(win.path(), plat::sdl::RendererChoice::Software) << "no GPU with the dummy driver";
    int w = 0, h = 0;
    ASSERT_TRUE(win.outputSize(w, h));
    EXPECT_EQ(w, 768);
    EXPECT_EQ(h, 1024);
    for (int frame = 0; frame < 3; ++frame) {  // the third draws the kept scaled copy
      win.draw(stage());
      win.present();
    }
    ASSERT_TRUE(win.savePng(out.file("window.png")));
    OffscreenRenderer headless(h_.plat(), 768, 1024);
    headless.draw();
    SDL_Surface* loaded = IMG_Load(out.file("window.png").c_str());
    ASSERT_TRUE(loaded);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(shot);
    int differ = 0;
    // Every third column and row is compared, 256 x 342 = 87552 points, which keeps the test
    // quick.
    for (int y = 0; y < 1024; y += 3)
      for (int x = 0; x < 768; x += 3) {
        const Uint32 p =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shot->pixels) + y * shot->pitch)[x];
        // The window's picture has alpha on top and the headless pixel has it at the bottom, so
        // 0xFFC08040 is shifted to 0xC08040FF. Alpha is set to full on both sides and so is left
        // out of the comparison.
        differ += ((p & 0xFFFFFFu) << 8 | 0xFFu) != (headless.pixel(x, y) | 0xFFu);
      }
    SDL_FreeSurface(shot);
    EXPECT_EQ(differ, 0);
  }
}

// A resize gives the window a new surface: the path follows it and draws the canvas scaled to fit.
TEST_F(WindowTargetTest, SoftwarePathFollowsAResize) {
  auto& fonts = dynamic_cast<plat::sdl::TtfBackend&>(stage().backend());
  stage().newImage(nullptr, picture("green.png", 0x00FF00, 768), 768, 1024);
  plat::sdl::WindowTarget win;
  ASSERT_TRUE(win.open(300, 400, plat::sdl::RendererChoice::Software, fonts, "test"));
  // A frame is drawn at the old size first, so that the path already holds a surface when the
  // window changes.
  win.draw(stage());
  win.present();
  SDL_SetWindowSize(win.window(), 600, 400);  // wider than 3:4: the canvas centred by its height
  SDL_PumpEvents();
  int w = 0, h = 0;
  ASSERT_TRUE(win.outputSize(w, h));
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 400);
  // Passes the new size on to the platform before the next draw, so that the canvas is laid out
  // for 600 x 400.
  h_.plat().resizeWindow(w, h);
  win.draw(stage());
  win.present();
  const qptest::TempDir out;
  ASSERT_TRUE(win.savePng(out.file("wide.png")));
  SDL_Surface* raw = IMG_Load(out.file("wide.png").c_str());
  ASSERT_TRUE(raw);
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, 600);
  auto px = [&](int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shot->pixels) + y * shot->pitch)[x];
  };
  // The canvas is scaled by 400 / 1024 to a width of 300, which leaves 150 pixels on each side. So
  // x = 300 lies in the picture and x = 5 in the left margin.
  EXPECT_EQ(px(300, 200), 0xFF00FF00u) << "the picture in the middle";
  EXPECT_EQ(px(5, 200), 0xFF000000u) << "the background in the margin";
  SDL_FreeSurface(shot);
}

// Asked for the GPU where there is none, the window still opens and draws in software.
TEST_F(WindowTargetTest, AcceleratedWithoutAGpuFallsBackToSoftware) {
  // The capture has to exist before open(), since it is there that the change of path is decided
  // and logged.
  plat::log::Capture log;
  auto& fonts = dynamic_cast<plat::sdl::TtfBackend&>(stage().backend());
  plat::sdl::WindowTarget win;
  ASSERT_TRUE(win.open(300, 400, plat::sdl::RendererChoice::Accelerated, fonts, "test"));
  EXPECT_EQ(win.path(), plat::sdl::RendererChoice::Software);
  EXPECT_TRUE(log.contains("drawing in software"));
  stage().newRect(nullptr, 0, 0, 768, 1024)->fill = plat::Color{0, 1, 0, 1};
  win.draw(stage());
  win.present();
  ASSERT_TRUE(win.tree());
}

}  // namespace
