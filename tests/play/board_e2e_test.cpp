// A whole puzzle on the headless front end: a shipped puzzle built on the fixture scene, both
// answers spelled by real taps, the screen drawn by the software renderer before, during and
// after. Set QP_BOARD_PNG_DIR to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/headless/headless.h"
#include "play/board_fixture.h"
#include "play/letterGroup.h"
#include "ui/ui.h"

namespace {

qptest::AppFixture::Options window768() {
  qptest::AppFixture::Options o;
  o.device.windowW = 768;
  o.device.windowH = 1024;
  return o;
}

class BoardE2ETest : public qptest::BoardTest {
 protected:
  BoardE2ETest() : qptest::BoardTest(window768()) {
    if (const char* d = std::getenv("QP_BOARD_PNG_DIR"); d && *d) {
      out_ = d;
      std::filesystem::create_directories(out_);
    } else {
      out_ = tmp_.path();
    }
  }
  // Draws the stage and writes out_/name; the file must be there and not empty.
  void shot(plat::headless::OffscreenRenderer& r, const std::string& name) {
    r.draw();
    const std::string path = out_ + "/" + name;
    ASSERT_TRUE(r.savePng(path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 10000u) << path;
  }
  // The pixel under the centre of an object, as 0xRRGGBBAA.
  static unsigned at(plat::headless::OffscreenRenderer& r, const plat::DisplayObject* o) {
    const plat::Bounds b = o->stageBounds();
    return r.pixel(int((b.xMin + b.xMax) / 2), int((b.yMin + b.yMax) / 2));
  }
  qptest::TempDir tmp_;
  std::string out_;
};

TEST_F(BoardE2ETest, ShippedPuzzleSpelledByTapsBeforeDuringAfter) {
  auto p = shippedPuzzle("ruvud_00002.xml");
  ASSERT_TRUE(p) << "the shipped puzzle ruvud_00002.xml";
  ASSERT_EQ(p->AnswerArray.size(), 2u);
  plat::headless::OffscreenRenderer r(f.plat(), 768, 1024);
  ASSERT_TRUE(r.ok());

  build(*p);
  board().setUpButtonPop();
  advance(1000);
  shot(r, "board_before.png");
  // The tiles are drawn: the middle of a tile is not the background around it.
  const unsigned tileMid = at(r, tile("let_001")->letterBtn());
  const plat::Bounds tb = tile("let_001")->letterBtn()->stageBounds();
  EXPECT_NE(tileMid, r.pixel(int(tb.xMin) - 6, int(tb.yMin) - 6));

  // The star spins on the helpers button.
  board().beginMenuButtonAnimation();
  frames(4);
  shot(r, "board_star.png");
  EXPECT_NE(at(r, board().menuButtonStar()), at(r, board().menuButton()));
  board().possiblyStopMenuStarSpin();

  const std::string first = p->AnswerArray[0], second = p->AnswerArray[1];
  // Part of the first answer: its letters fly to the word in progress and their tiles dim.
  ASSERT_TRUE(spell(first.substr(0, first.size() - 1)));
  advance(300);
  shot(r, "board_during.png");
  EXPECT_EQ(board().wordInProgress(), first.substr(0, first.size() - 1));
  EXPECT_FALSE(board().showsScrambleLook());

  ASSERT_TRUE(spell(first.substr(first.size() - 1)));
  EXPECT_EQ(found()[0], first);
  ASSERT_TRUE(spell(second.substr(0, 1)));
  advance(300);
  shot(r, "board_one_found.png");

  ASSERT_TRUE(spell(second.substr(1)));
  advance(600);
  shot(r, "board_after.png");
  EXPECT_EQ(found(), (std::vector<std::string>{first, second}));
  EXPECT_EQ(scene->count("playerCompletedLevel"), 1);
  EXPECT_EQ(scene->count("wipeSavedGame"), 1);
  EXPECT_TRUE(board().unusedPropArray().empty());
  EXPECT_TRUE(invariantsHold());
}

// The colour helper on a board of three answers: blue, pink and yellow tiles and a gray one
// left over, grouped by colour.
TEST_F(BoardE2ETest, ColourHelperShowsFourColoursGroupedOnTheBoard) {
  plat::headless::OffscreenRenderer r(f.plat(), 768, 1024);
  ASSERT_TRUE(r.ok());
  build(puzzle("SGEENRBEDLURE", "RED,BLUE,GREEN"), true, false);
  board().colorizeLetters();
  board().arrangeLettersByColor();
  advance(600);
  shot(r, "board_colours.png");
  const std::pair<const char*, const char*> firstOf[] = {
      {"let_003", "blue"}, {"let_007", "pink"}, {"let_002", "yellow"}, {"let_001", "gray"}};
  for (const auto& [name, colour] : firstOf) EXPECT_EQ(tile(name)->returnColor(), colour) << name;
  // Blue tiles first in reading order, the gray S after them.
  EXPECT_LT(tile("let_003")->y * 1000 + tile("let_003")->x, tile("let_001")->y * 1000 + tile("let_001")->x);
}

}  // namespace
