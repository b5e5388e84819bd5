// The fonts' warm-up covers the board: after it, building a board measures no text anew, so the
// first board of a run pays no font's first shaping.
#include <gtest/gtest.h>

#include "platform/sdl/ttf_backend.h"
#include "play/board_fixture.h"

namespace {

class BoardWarmFonts : public qptest::BoardTest {};

TEST_F(BoardWarmFonts, EveryTileLabelIsMeasuredFromTheWarmedWidths) {
  auto* fonts = dynamic_cast<plat::sdl::TtfBackend*>(&f.plat().stage.backend());
  ASSERT_NE(fonts, nullptr) << "the board's tests measure with the shipped fonts";
  fonts->warm();
  // A first board whose letters the second has none of: the rows' and the picture's own texts
  // are measured there, so what the second adds can only be its tiles' labels.
  build(puzzle("DFGHJPQUVXYZ", "DFGHJP,QUVXYZ"));
  scene->teardown();
  frames(1);
  const std::size_t kept = fonts->cachedWidths(), hits = fonts->widthHits();
  build(puzzle("BLACKBERRIESWATERMELON", "BLACKBERRIES,WATERMELON"));  // 22 tiles, the largest board
  EXPECT_EQ(fonts->cachedWidths(), kept);
  EXPECT_GE(fonts->widthHits(), hits + 22);
}

}  // namespace
