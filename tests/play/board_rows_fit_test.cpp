// Board tiles of long puzzles on narrow screens, through a real puzzle: every tile and button is
// drawn inside the safe visible width, rows in order and evenly spaced, tiles all of one size;
// where the widest row fits, the board keeps the wide screen's layout. Found answers lay the
// rest out again by the same rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/startup.h"
#include "platform/headless/headless.h"
#include "play/gamescreen_fixture.h"
#include "play/letterGroup.h"
#include "play/oneAnswer.h"
#include "play/screen_shapes.h"
#include "ui/ui.h"

namespace {

constexpr int kLevel = 30;
constexpr const char* kFirst = "ABCDEFGHIJKLMNOP";
constexpr const char* kSecond = "QRSTUV";

using qptest::ScreenShape;

struct BoardCase {
  ScreenShape shape;
  int letters;  // 16 of the first answer, the rest of the second
};

std::string caseName(const ::testing::TestParamInfo<BoardCase>& i) {
  return std::string(i.param.shape.name) + "_" + std::to_string(i.param.letters);
}

std::string secondAnswer(int letters) {
  return std::string(kSecond).substr(0, std::size_t(letters - 16));
}

struct LongBoardResources : qptest::ResourceCopy {
  explicit LongBoardResources(const BoardCase& c) {
    const std::string answers = std::string(kFirst) + "," + secondAnswer(c.letters);
    std::string letters;
    for (char ch : answers)
      if (ch != ',') letters += std::string(letters.empty() ? "" : ",") + ch;
    writePuzzleFile("ruvud_000" + std::to_string(kLevel) + ".xml", puzzleXml("qx", answers, letters));
  }
};

class BoardRowsFit : private LongBoardResources,
                     public qptest::GameSceneTest,
                     public ::testing::WithParamInterface<BoardCase> {
 protected:
  BoardRowsFit()
      : LongBoardResources(GetParam()), GameSceneTest(qptest::withShape(options(), GetParam().shape)) {}

  void setNotchFlag() {
    const qp::ConstantsHolder& C = *a().Constants;
    a().GBL->set("iPhoneX", qp::notchFlag(f.plat().device, C.viewW, C.viewH));
  }

  // The drawn tiles by row (top to bottom), each row left to right.
  std::map<int, std::vector<plat::Bounds>> drawnRows(qp::LetterGroup& b) {
    std::vector<plat::Bounds> all;
    for (const std::string& nm : b.unusedPropArray())
      if (qp::LetterSquare* t = b.tile(nm)) all.push_back(t->stageBounds());
    std::sort(all.begin(), all.end(), [](const plat::Bounds& p, const plat::Bounds& q) {
      return p.yMin + 1 < q.yMin || (std::abs(p.yMin - q.yMin) <= 1 && p.xMin < q.xMin);
    });
    std::map<int, std::vector<plat::Bounds>> rows;
    for (const plat::Bounds& r : all) rows[int(std::lround(r.yMin))].push_back(r);
    return rows;
  }

  // Every tile and button on screen, tiles of one size, rows evenly spaced.
  void checkBoard(qp::Gamescreen& s, const char* when) {
    SCOPED_TRACE(when);
    qp::LetterGroup& b = *s.letterGroup();
    const float left = f.plat().device.insetLeft;
    const float right = float(a().Constants->actualW) - f.plat().device.insetRight;
    for (const plat::DisplayObject* btn : {static_cast<const plat::DisplayObject*>(b.clearAnswerButton()),
                                           static_cast<const plat::DisplayObject*>(b.menuButton())}) {
      ASSERT_NE(btn, nullptr);
      EXPECT_GE(btn->stageBounds().xMin, left - 0.01f) << btn->name << " on screen";
      EXPECT_LE(btn->stageBounds().xMax, right + 0.01f) << btn->name << " on screen";
    }
    const auto rows = drawnRows(b);
    ASSERT_FALSE(rows.empty());
    const float size = rows.begin()->second.front().width();
    float widest = 0;
    for (const auto& [y, r] : rows) {
      SCOPED_TRACE("row at y " + std::to_string(y));
      EXPECT_GE(r.front().xMin, left - 0.01f) << "first tile on screen";
      EXPECT_LE(r.back().xMax, right + 0.01f) << "last tile on screen";
      widest = std::max(widest, r.back().xMax - r.front().xMin);
      for (std::size_t j = 0; j < r.size(); ++j) {
        EXPECT_NEAR(r[j].width(), size, 0.5f) << "tiles of one size";
        if (j >= 2) {
          EXPECT_NEAR(r[j].xMin - r[j - 1].xMin, r[j - 1].xMin - r[j - 2].xMin, 1.01f);
        }
      }
    }
    // Shrunk only where the layout as it is would pass the margin, then right to the margin.
    const float room = right - left - 2 * qp::OneAnswer::kScreenMargin;
    const float fit = float(b.boardFit());
    if (widest / fit <= room + 1) {
      EXPECT_NEAR(fit, 1, 0.001f) << "a board that fits keeps its layout";
    } else {
      EXPECT_LT(fit, 1);
      EXPECT_GT(widest, room - 12) << "shrunk no more than it must";
    }
  }
};

TEST_P(BoardRowsFit, TilesStayOnScreenAndKeepTheirLayoutWhereTheyFit) {
  const BoardCase& c = GetParam();
  quiet();
  completeUpTo(kLevel - 1);
  setNotchFlag();
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->levelnumber, kLevel);
  ASSERT_EQ(int(s->letterGroup()->unusedPropArray().size()), c.letters);
  checkBoard(*s, "as dealt");

  if (const char* keep = std::getenv("QP_UI_SHOTS")) {
    plat::headless::OffscreenRenderer r(f.plat(), c.shape.w, c.shape.h);
    ASSERT_TRUE(r.ok());
    r.draw();
    EXPECT_TRUE(r.savePng(std::string(keep) + "/board_fit_" + caseName({c, 0}) + ".png"));
  }

  ASSERT_TRUE(spell(secondAnswer(c.letters)));
  f.advance(1500);
  checkBoard(*s, "after an answer");
}

std::vector<BoardCase> allCases() {
  std::vector<BoardCase> out;
  for (const ScreenShape& s : qptest::screenShapes())
    for (int n = 18; n <= 22; ++n) out.push_back({s, n});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shapes, BoardRowsFit, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
