// A small scene that exercises the core end to end: a tweened image, a wrapped text and a
// button-like rectangle that removes itself when tapped, rendered headless to PNG.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/headless/headless.h"
#include "platform/runtime/tween.h"
#include "support/harness.h"

namespace {

// A 64 x 64 green square with a white border, written as a PNG.
std::string makeTile(const std::string& dir) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  SDL_Rect inner{4, 4, 56, 56};
  SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 0, 200, 0, 255));
  std::string path = dir + "/tile.png";
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path;
}

class DemoScene : public plat::Scene {
 public:
  explicit DemoScene(std::string tile) : tile_(std::move(tile)) {}
  void create(plat::Group& view) override {
    auto& st = *view.stage();
    auto* img = st.newImage(&view, tile_, 128, 128);
    img->name = "tile";
    img->x = 100;
    img->y = 200;
    st.runtime().tweens().to(img, {.time = 1000, .easing = plat::Easing::OutQuad, .x = 600.0});
    plat::Text::Style ts;
    ts.size = 32;
    ts.boxWidth = 300;
    ts.align = plat::Align::Center;
    auto* t = st.newText(&view, "A wrapped line of text that needs three lines", 384, 500, ts);
    t->name = "caption";
    auto* btn = st.newRect(&view, 384, 850, 300, 100);
    btn->name = "button";
    btn->fill = plat::Color::rgb255(40, 90, 220);
    btn->onTouch = [this, btn](const plat::TouchEvent& e) {
      if (e.phase == plat::TouchPhase::Ended) {
        ++taps;
        btn->removeSelf();
      }
      return true;
    };
  }
  int taps = 0;

 private:
  std::string tile_;
};

unsigned rgb(unsigned px) { return px >> 8; }

}  // namespace

TEST(DemoSceneRender, TweenTextAndSelfRemovingButtonShowInPixels) {
  qptest::Harness h;
  qptest::TempDir art;
  const std::string tile = makeTile(art.path());
  h.stage().background = plat::Color::rgb255(47, 0, 0);
  DemoScene* scene = nullptr;
  h.plat().scenes.registerScene("demo", [&] {
    auto s = std::make_unique<DemoScene>(tile);
    scene = s.get();
    return s;
  });
  h.plat().scenes.gotoScene("demo", "none");
  h.advance(100);
  ASSERT_NE(scene, nullptr);
  auto* caption = static_cast<plat::Text*>(h.find("caption"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->lines().size(), 3u);

  plat::headless::OffscreenRenderer r(h.plat(), 768, 1024);
  ASSERT_TRUE(r.ok());
  h.advance(1000);  // the tween has ended: the tile sits at x = 600
  r.draw();
  const std::string before = h.documents() + "/demo_before.png";
  ASSERT_TRUE(r.savePng(before));
  EXPECT_EQ(rgb(r.pixel(600, 200)), 0x00C800u);  // tile centre, green
  EXPECT_EQ(rgb(r.pixel(100, 200)), 0x2F0000u);  // where the tile started: stage colour
  EXPECT_EQ(rgb(r.pixel(384, 850)), 0x285ADCu);  // the button
  EXPECT_EQ(rgb(r.pixel(384, 700)), 0x2F0000u);
  int textPixels = 0;
  for (int y = 440; y < 560; ++y)
    for (int x = 234; x < 534; ++x) textPixels += rgb(r.pixel(x, y)) != 0x2F0000u;
  EXPECT_GT(textPixels, 500);

  h.tap(384, 850);
  EXPECT_EQ(scene->taps, 1);
  EXPECT_EQ(h.find("button"), nullptr);
  r.draw();
  ASSERT_TRUE(r.savePng(h.documents() + "/demo_after.png"));
  EXPECT_EQ(rgb(r.pixel(384, 850)), 0x2F0000u);
  h.tap(384, 850);  // nothing there now
  EXPECT_EQ(scene->taps, 1);
}
