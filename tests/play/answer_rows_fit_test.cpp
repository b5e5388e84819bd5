// Long answers on narrow screens, through a real puzzle: the answer rows on the board and the
// solved rows of the end-of-puzzle dialogue are drawn inside the safe visible width, in order,
// neighbours sharing no more than the wells' rim; where a row fits, it keeps the spacing of the
// wide screen exactly.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialogues/di_endgame.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/startup.h"
#include "play/answerGroup.h"
#include "play/end_rows_fixture.h"
#include "play/gamescreen_fixture.h"
#include "play/oneAnswer.h"
#include "play/screen_shapes.h"

namespace {

constexpr int kLevel = 30;
constexpr float kBoxW = 48, kStep = 45, kRim = kBoxW - kStep;
constexpr const char* kLongWord = "ABCDEFGHIJKLMNOP";

using Shape = qptest::ScreenShape;

const Shape kWide{"Wide", plat::PlatformKind::Android, 576, 768, 0, 0};
const Shape kNotch{"Notch", plat::PlatformKind::Android, 354, 768, 44, 34};
const Shape kNarrow{"Narrow300x700", plat::PlatformKind::Android, 300, 700, 0, 0};
const Shape kKindle{"KindleNarrow", plat::PlatformKind::Kindle, 354, 768, 0, 0};
const Shape kAppleNotch{"AppleNotch", plat::PlatformKind::Apple, 354, 768, 44, 34};

struct FitCase {
  Shape shape;
  int length;  // of answer 1; answer 2 is "QR"
  bool hyphen;
};

std::string caseName(const ::testing::TestParamInfo<FitCase>& i) {
  return std::string(i.param.shape.name) + "_" + std::to_string(i.param.length) +
         (i.param.hyphen ? "_Hyphen" : "");
}

// Level kLevel is the case's puzzle: answer 1 of the case's length, then "QR".
struct LongAnswerResources : qptest::ResourceCopy {
  explicit LongAnswerResources(const FitCase& c) {
    const std::string word = std::string(kLongWord).substr(0, std::size_t(c.length));
    std::string letters;
    for (char ch : word + "QR") letters += std::string(letters.empty() ? "" : ",") + ch;
    writePuzzleFile("ruvud_000" + std::to_string(kLevel) + ".xml",
                    puzzleXml(c.hyphen ? "hy" : "qx", word + ",QR", letters));
  }
  qptest::AppFixture::Options optionsFor(const Shape& s) const { return qptest::withShape(options(), s); }
};

// The slots of a row, left to right, the hyphen box last.
std::vector<const plat::Group*> slots(const qp::OneAnswer& row) {
  std::vector<const plat::Group*> out;
  for (int j = 1; j <= row.answerLength(); ++j) out.push_back(row.box(j));
  if (row.hyphen()) out.push_back(row.hyphen());
  return out;
}

using qptest::drawnBoxes;

class LongAnswerRows : private LongAnswerResources,
                       public qptest::EndRowsTest,
                       public ::testing::WithParamInterface<FitCase> {
 protected:
  LongAnswerRows()
      : LongAnswerResources(GetParam()), EndRowsTest(LongAnswerResources::optionsFor(GetParam().shape)) {}

  // As start-up decides it for this device and screen.
  void setNotchFlag() {
    const qp::ConstantsHolder& C = *a().Constants;
    a().GBL->set("iPhoneX", qp::notchFlag(f.plat().device, C.viewW, C.viewH));
  }

  // The row's drawn boxes: inside the safe visible width, about its middle, in order, each one
  // step on at the row's drawn scale, no overlap past the rim. Returns the row's drawn scale over
  // drawScale, the scale its frame is drawn at (1: unchanged).
  float checkRow(const std::vector<plat::Bounds>& b, float drawScale) {
    EXPECT_EQ(b.size(), std::size_t(GetParam().length + (GetParam().hyphen ? 1 : 0)));
    if (b.empty()) return 0;
    const float k = b[0].width() / kBoxW;
    const float left = f.plat().device.insetLeft;
    const float right = float(a().Constants->actualW) - f.plat().device.insetRight;
    EXPECT_GE(b.front().xMin, left - 0.01f) << "first box on screen";
    EXPECT_LE(b.back().xMax, right + 0.01f) << "last slot on screen";
    // The scene itself stands a few units off the middle of a very narrow screen.
    EXPECT_NEAR((b.front().xMin + b.back().xMax) / 2, (left + right) / 2, 5) << "centred";
    for (std::size_t j = 1; j < b.size(); ++j) {
      SCOPED_TRACE("slot " + std::to_string(j + 1));
      EXPECT_NEAR(b[j].width(), b[0].width(), 0.01f);
      EXPECT_NEAR(b[j].yMin, b[0].yMin, 0.01f);
      EXPECT_NEAR(b[j].xMin - b[j - 1].xMin, kStep * k, 0.05f) << "boxes and spacing shrink alike";
      EXPECT_LE(b[j - 1].xMax - b[j].xMin, kRim * k + 0.05f) << "overlaps past the rim";
    }
    return k / drawScale;
  }

  // Would the row, at its natural spacing about its drawn middle, stand inside the safe width with
  // the margin on each side?
  bool fitsAsItIs(const std::vector<plat::Bounds>& b, float drawScale) {
    const FitCase& c = GetParam();
    const float half = (float(c.length + (c.hyphen ? 1 : 0) - 1) * kStep + kBoxW) * drawScale / 2;
    const float mid = (b.front().xMin + b.back().xMax) / 2;
    const float left = f.plat().device.insetLeft + qp::OneAnswer::kScreenMargin;
    const float right =
        float(a().Constants->actualW) - f.plat().device.insetRight - qp::OneAnswer::kScreenMargin;
    return mid - half >= left - 0.01f && mid + half <= right + 0.01f;
  }
};

TEST_P(LongAnswerRows, BoardAndEndRowsStayOnScreenAndKeepTheirLayoutWhereTheyFit) {
  const FitCase& c = GetParam();
  quiet();
  keepEndRowsShown();
  completeUpTo(kLevel - 1);
  setNotchFlag();
  const bool notch = a().GBL->getString("iPhoneX") == "true";
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->levelnumber, kLevel);
  ASSERT_EQ(s->puzzleData.AnswerArray[0].size(), std::size_t(c.length));
  const float sceneScale = s->group()->xScale;
  EXPECT_FLOAT_EQ(sceneScale, notch ? qp::Gamescreen::kNotchScale : 1.f);

  {
    SCOPED_TRACE("board");
    qp::OneAnswer& row = *s->answerGroup()->row(1);
    const std::vector<plat::Bounds> drawn = drawnBoxes(row);
    ASSERT_FALSE(drawn.empty());
    const float shrink = checkRow(drawn, sceneScale);
    if (fitsAsItIs(drawn, sceneScale)) {
      EXPECT_FLOAT_EQ(row.fitScale(), 1) << "a row that fits keeps its layout";
      EXPECT_NEAR(shrink, 1, 0.001f);
    } else {
      EXPECT_LT(shrink, 1);
    }
    // The short answer is never touched.
    EXPECT_FLOAT_EQ(s->answerGroup()->row(2)->fitScale(), 1);
  }

  qp::DiEndgame* d = solveToEndDialogue(*s);
  ASSERT_NE(d, nullptr);
  auto* row = dynamic_cast<qp::OneAnswer*>(d->find("answer_1"));
  ASSERT_NE(row, nullptr);
  SCOPED_TRACE("end dialogue");
  // A long row's celebration never rests as a whole: each box is taken between its own pulses.
  const std::vector<const plat::Group*> g = slots(*row);
  std::vector<std::optional<plat::Bounds>> rest(g.size());
  ASSERT_TRUE(runUntil([&] {
    bool all = true;
    for (std::size_t j = 0; j < g.size(); ++j) {
      if (!rest[j] && g[j]->xScale == row->fitScale() && g[j]->y == row->beginY())
        rest[j] = g[j]->child(0)->stageBounds();
      all = all && rest[j];
    }
    return all;
  }));
  std::vector<plat::Bounds> drawn;
  for (const auto& b : rest) drawn.push_back(*b);
  const float dialogueScale = sceneScale * d->xScale;
  const float shrink = checkRow(drawn, dialogueScale);
  if (fitsAsItIs(drawn, dialogueScale))
    EXPECT_FLOAT_EQ(row->fitScale(), 1);
  else
    EXPECT_LT(shrink, 1);
}

std::vector<FitCase> allCases() {
  std::vector<FitCase> out;
  for (const Shape& s : {kWide, kNotch, kNarrow, kKindle, kAppleNotch})
    for (int n = 12; n <= 16; ++n)
      for (bool hy : {false, true}) out.push_back({s, n, hy});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LongAnswerRows, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
