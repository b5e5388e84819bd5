// The built program launched headless with a script, as a player would see it: the splash, the
// logo animation, the landing scene, the game scene and back, with a picture and a tree dump of
// each.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "support/harness.h"
#include "support/program.h"

namespace {

using Args = std::vector<std::string>;

// Every object of a dump by name (the first of each name, depth first).
void collect(const plat::json::Json& node, std::map<std::string, plat::json::Json>& out) {
  if (!node.is_object()) return;
  const std::string name = plat::json::getString(node, "name").value_or("");
  if (!name.empty() && !out.count(name)) out[name] = node;
  const auto it = node.find("children");
  if (it == node.end() || !it->is_array()) return;
  for (const auto& c : *it) collect(c, out);
}

std::map<std::string, plat::json::Json> objects(const std::string& dumpFile) {
  std::map<std::string, plat::json::Json> out;
  auto text = plat::io::readText(dumpFile);
  if (!text) return out;
  auto j = plat::json::parse(*text);
  if (j) collect(*j, out);
  return out;
}

// A loaded PNG, freed when it goes.
class Picture {
 public:
  explicit Picture(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw) s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
  }
  ~Picture() { SDL_FreeSurface(s_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool ok() const { return s_ != nullptr; }
  int w() const { return s_ ? s_->w : 0; }
  int h() const { return s_ ? s_->h : 0; }
  SDL_Color at(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Pixels of a row band that pass the test.
  int count(int y0, int y1, const std::function<bool(SDL_Color)>& test) const {
    int n = 0;
    for (int y = y0; y < y1 && y < h(); ++y)
      for (int x = 0; x < w(); ++x) n += test(at(x, y));
    return n;
  }

 private:
  SDL_Surface* s_ = nullptr;
};

bool yellow(SDL_Color c) {
  return c.r > 210 && c.g > 160 && c.b < 100;
}
bool green(SDL_Color c) {
  return c.g > c.r + 40 && c.g > c.b + 40;
}

class StartupScript : public ::testing::Test {
 protected:
  StartupScript() {
    // The build's resources, plus a puzzle list while the build ships none: without one the
    // content manager opens an alert that takes every tap.
    resources_ = qptest::resourcesDir();
    if (!plat::io::exists(resources_ + "/puzzles/allpuzzles.txt")) {
      std::error_code ec;
      std::filesystem::create_directory(dir_.file("res"), ec);
      for (const auto& e : std::filesystem::directory_iterator(resources_, ec))
        std::filesystem::create_symlink(e.path(), dir_.file("res/" + e.path().filename().string()), ec);
      plat::io::makeDirs(dir_.file("res/puzzles"));
      plat::io::writeAtomic(dir_.file("res/puzzles/allpuzzles.txt"),
                            R"({"main_first":"00001","main_last":"00005"})");
      resources_ = dir_.file("res");
    }
  }
  int run(Args more) {
    Args a{"--documents", dir_.file("docs"), "--resources", resources_, "--headless", "--seed", "7"};
    a.insert(a.end(), more.begin(), more.end());
    return qptest::runProgram(dir_.path(), a).exitCode;
  }
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string err() const { return plat::io::readText(dir_.file("stderr.txt")).value_or(""); }

  qptest::TempDir dir_;
  std::string resources_;
};

TEST_F(StartupScript, SplashOpeningLandingGameAndBack) {
  ASSERT_EQ(run({"--script", qptest::e2eScript("startup.txt")}), 0) << err();

  // Splash: the start-up image over an empty scene view.
  auto splash = objects(file("splash.json"));
  ASSERT_TRUE(splash.count("splash")) << "splash";
  EXPECT_EQ(plat::json::getString(splash["splash"], "image").value_or(""), "Default-Portrait_2X.png");
  EXPECT_FALSE(splash.count("opening_glow"));

  // Opening: logo frame 3 over the glow, frames 1 gone and 2 faded out, frame 4 not yet there.
  auto opening = objects(file("opening.json"));
  EXPECT_FALSE(opening.count("splash"));
  ASSERT_TRUE(opening.count("opening_frame_3"));
  EXPECT_EQ(plat::json::getNumber(opening["opening_frame_3"], "alpha").value_or(-1), 1);
  EXPECT_EQ(plat::json::getNumber(opening["opening_glow"], "alpha").value_or(-1), 1);
  EXPECT_EQ(plat::json::getNumber(opening["opening_frame_2"], "alpha").value_or(-1), 0);
  EXPECT_FALSE(opening.count("opening_frame_1"));
  EXPECT_FALSE(opening.count("opening_frame_4"));

  auto landing = objects(file("landing.json"));
  EXPECT_TRUE(landing.count("playbtn"));
  EXPECT_FALSE(landing.count("opening_glow")) << "the opening scene was cleaned";
  auto game = objects(file("game.json"));
  EXPECT_TRUE(game.count("game_background"));
  EXPECT_TRUE(game.count("backbtn"));
  EXPECT_FALSE(game.count("playbtn"));
  EXPECT_FALSE(game.count("transition_background"));
  auto back = objects(file("back.json"));
  EXPECT_TRUE(back.count("playbtn"));
  EXPECT_FALSE(back.count("game_background"));

  // The pictures, at the window's 576 x 768 (0.75 pixels per content unit).
  Picture s(file("splash.png")), o(file("opening.png")), l(file("landing.png")), g(file("game.png"));
  ASSERT_TRUE(s.ok() && o.ok() && l.ok() && g.ok());
  EXPECT_EQ(s.w(), 576);
  EXPECT_EQ(s.h(), 768);
  // The title's yellow letters under the logo on the splash; none there in the opening scene.
  EXPECT_GT(s.count(430, 510, yellow), 2000);
  EXPECT_LT(o.count(430, 510, yellow), 50);
  // The opening's ring glows gold around the logo.
  EXPECT_GT(o.count(60, 420, yellow), 2000);
  // The green Play button, centred at content (384, 724).
  EXPECT_TRUE(green(l.at(288, 543)));
  EXPECT_FALSE(green(g.at(288, 543)));
  // The game's back button in the top-left corner.
  const SDL_Color b = g.at(40, 18);
  EXPECT_GT(b.r, 150);
  EXPECT_GT(b.g, 110);
}

TEST_F(StartupScript, ANotchedScreenShowsTheLandingInTheVisibleWidth) {
  ASSERT_EQ(run({"--notch", "--script", qptest::e2eScript("startup.txt")}), 0) << err();
  auto landing = objects(file("landing.json"));
  ASSERT_TRUE(landing.count("landing_background"));
  EXPECT_EQ(plat::json::getString(landing["landing_background"], "image").value_or(""),
            "gfx/iphonex/landing_bkgX.jpg");
  Picture l(file("landing.png"));
  ASSERT_TRUE(l.ok());
  EXPECT_EQ(l.w(), 354);
  EXPECT_TRUE(green(l.at(177, 543))) << "the Play button is centred in the tall window";
}

TEST_F(StartupScript, EveryWindowShapeShowsTheWholeLandingWithItsPlayButton) {
  // Tall windows are filled and cut at the sides; wider ones show the whole canvas between margins
  // of the stage's background. The Play button is at the window's centre line either way.
  struct Case {
    const char* shape;
    Args args;
    int w, h;
    float scale;
    int margin;  // window pixels of background on each side
  };
  const Case cases[] = {
      {"3:4", {"--window", "576x768"}, 576, 768, 0.75f, 0},
      {"16:9 portrait", {"--window", "1080x1920"}, 1080, 1920, 1.875f, 0},
      {"notch", {"--notch"}, 354, 768, 0.75f, 0},
      {"16:9", {"--window", "1920x1080"}, 1920, 1080, 1.0546875f, 555},
      {"16:9 small", {"--window", "1280x720"}, 1280, 720, 0.703125f, 370},
      {"21:9", {"--window", "2560x1080"}, 2560, 1080, 1.0546875f, 875},
  };
  ASSERT_TRUE(plat::io::writeAtomic(file("landing.txt"),
                                    "waitfor iconalert_button2 6000\nwait 400\ntapname "
                                    "iconalert_button2\nwait 400\nshot landing.png\nquit\n"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    Args a = c.args;
    a.insert(a.end(), {"--script", file("landing.txt")});
    ASSERT_EQ(run(a), 0) << err();
    Picture l(file("landing.png"));
    ASSERT_TRUE(l.ok());
    EXPECT_EQ(l.w(), c.w);
    EXPECT_EQ(l.h(), c.h);
    // The button's left part, 125 content units left of its centre (384 - centerOffsetX, 724).
    EXPECT_TRUE(green(l.at(c.w / 2 - int(125 * c.scale), int(724 * c.scale)))) << "the Play button";
    if (c.margin > 0) {
      for (int x : {0, c.margin / 2, c.margin - 2, c.w - c.margin + 1, c.w - 1}) {
        const SDL_Color m = l.at(x, c.h / 2);
        EXPECT_TRUE(m.r == 47 && m.g == 0 && m.b == 0)
            << "margin at x " << x << ": " << int(m.r) << "," << int(m.g) << "," << int(m.b);
      }
      // The canvas's own background begins where the margin ends.
      const SDL_Color in = l.at(c.margin + 40, c.h / 2);
      EXPECT_FALSE(in.r == 47 && in.g == 0 && in.b == 0);
    }
  }
}

TEST_F(StartupScript, TheKindleSplashIsItsNarrowImage) {
  ASSERT_EQ(run({"--platform", "kindle", "--script", qptest::e2eScript("startup.txt")}), 0) << err();
  auto splash = objects(file("splash.json"));
  ASSERT_TRUE(splash.count("splash"));
  EXPECT_EQ(plat::json::getString(splash["splash"], "image").value_or(""), "Default-Portrait.png");
  EXPECT_EQ(plat::json::getNumber(splash["splash"]["bounds"], "xMax").value_or(0) -
                plat::json::getNumber(splash["splash"]["bounds"], "xMin").value_or(0),
            600);
  // Kindle has no analytics: nothing is logged.
  EXPECT_FALSE(plat::io::exists(file("docs/analytics.log")));
}

}  // namespace
