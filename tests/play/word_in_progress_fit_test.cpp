// The word in progress on narrow screens, typed by taps on a real puzzle: its letters are drawn
// inside the safe visible width about the screen's middle, evenly spaced, with the background
// shrunk alike; each letter flies to where it is drawn. Where the word fits it keeps its layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/startup.h"
#include "platform/headless/headless.h"
#include "play/answerGroup.h"
#include "play/gamescreen_fixture.h"
#include "play/letterGroup.h"
#include "play/oneAnswer.h"
#include "play/screen_shapes.h"
#include "ui/flyLetter.h"
#include "ui/ui.h"

namespace {

constexpr int kLevel = 30;
constexpr const char* kAnswer = "ABCDEFGHIJKLMNOP";
// Never an answer at any length: the word stays in progress.
constexpr const char* kTyped = "BACDEFGHIJKLMNOP";

using qptest::ScreenShape;

// Where the flying copy's centre lands on its letter of the wide screen, in the letter's drawn
// width and height, and its landed width in the letter's.
struct LandingOnWide {
  float u, v, w;
};
const std::map<int, LandingOnWide> kLandingOnWide{{8, {0.694f, 0.652f, 0.833f}},
                                                  {10, {0.735f, 0.690f, 0.882f}},
                                                  {12, {0.868f, 0.815f, 1.042f}},
                                                  {14, {0.947f, 0.889f, 1.136f}},
                                                  {16, {0.962f, 0.903f, 1.154f}}};

struct WordCase {
  ScreenShape shape;
  int length;
};

std::string caseName(const ::testing::TestParamInfo<WordCase>& i) {
  return std::string(i.param.shape.name) + "_" + std::to_string(i.param.length);
}

struct LongWordResources : qptest::ResourceCopy {
  LongWordResources() {
    std::string letters;
    for (char ch : std::string(kAnswer) + "QR") letters += std::string(letters.empty() ? "" : ",") + ch;
    writePuzzleFile("ruvud_000" + std::to_string(kLevel) + ".xml",
                    puzzleXml("qx", std::string(kAnswer) + ",QR", letters));
  }
  qptest::AppFixture::Options optionsFor(const ScreenShape& s) const {
    return qptest::withShape(options(), s);
  }
};

class WordInProgressFit : private LongWordResources,
                          public qptest::GameSceneTest,
                          public ::testing::WithParamInterface<WordCase> {
 protected:
  WordInProgressFit() : GameSceneTest(LongWordResources::optionsFor(GetParam().shape)) {}

  void setNotchFlag() {
    const qp::ConstantsHolder& C = *a().Constants;
    a().GBL->set("iPhoneX", qp::notchFlag(f.plat().device, C.viewW, C.viewH));
  }
  float safeLeft() { return f.plat().device.insetLeft; }
  float safeRight() { return float(a().Constants->actualW) - f.plat().device.insetRight; }

  // Taps the free tile showing c and follows the flying copy it sends; its last drawn bounds.
  std::optional<plat::Bounds> tapAndFollow(qp::Gamescreen& s, char c) {
    qp::LetterGroup& b = *s.letterGroup();
    const qp::LetterSquare* pick = nullptr;
    for (const std::string& nm : b.unusedPropArray())
      if (qp::LetterSquare* t = b.tile(nm);
          t && !t->userClicked() && t->returnLetter() == std::string(1, c)) {
        pick = t;
        break;
      }
    if (!pick || !tapObject(pick)) return std::nullopt;
    // Where the copy stands drawn once it lands: its end point and end scale, its look as now.
    std::optional<plat::Bounds> last;
    for (int i = 0; i < 200 && !last; ++i) {
      for (int k = 0; k < s.group()->numChildren(); ++k)
        if (auto* fl = dynamic_cast<qp::FlyLetter*>(s.group()->child(k)); fl && fl->xScale > 0) {
          const plat::Affine to = s.group()->stageTransform();
          const plat::Bounds now = fl->stageBounds();
          float ox = 0, oy = 0, ex = 0, ey = 0;
          to.apply(fl->x, fl->y, ox, oy);
          to.apply(float(fl->info().endx), float(fl->info().endy), ex, ey);
          const float k2 = float(fl->info().endmag) / fl->xScale;
          last = plat::Bounds{ex + (now.xMin - ox) * k2, ey + (now.yMin - oy) * k2, ex + (now.xMax - ox) * k2,
                              ey + (now.yMax - oy) * k2};
        }
      if (!last) f.frames(1);
    }
    f.advance(400);
    return last;
  }
};

TEST_P(WordInProgressFit, LettersStayOnScreenAndFlyToWhereTheyAreDrawn) {
  const WordCase& c = GetParam();
  quiet();
  completeUpTo(kLevel - 1);
  setNotchFlag();
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->puzzleInfo->levelnumber, kLevel);
  const std::string typed = std::string(kTyped).substr(0, std::size_t(c.length));
  ASSERT_TRUE(spell(typed.substr(0, typed.size() - 1)));
  const std::optional<plat::Bounds> flown = tapAndFollow(*s, typed.back());
  ASSERT_TRUE(flown) << "the last letter flew";
  f.advance(500);

  qp::AnswerGroup& g = *s->answerGroup();
  ASSERT_EQ(g.activeAnswerString(), typed);
  std::vector<plat::Bounds> b;
  for (qp::Button* l : g.activeAnswerObjects()) {
    ASSERT_TRUE(l->isVisible);
    b.push_back(l->stageBounds());
  }
  const float left = safeLeft(), right = safeRight();
  EXPECT_GE(b.front().xMin, left - 0.01f) << "first letter on screen";
  EXPECT_LE(b.back().xMax, right + 0.01f) << "last letter on screen";
  const float mid = (b.front().xMin + b.back().xMax) / 2;
  EXPECT_NEAR(mid, (left + right) / 2, 5) << "centred";
  for (std::size_t j = 1; j < b.size(); ++j) {
    SCOPED_TRACE("letter " + std::to_string(j + 1));
    EXPECT_NEAR(b[j].width(), b[0].width(), 0.01f);
    EXPECT_NEAR(b[j].yMin, b[0].yMin, 0.01f);
    EXPECT_NEAR(b[j].xMin - b[j - 1].xMin, b[1].xMin - b[0].xMin, 0.05f) << "evenly spaced";
    EXPECT_GT(b[j].xMin, b[j - 1].xMin) << "in order";
  }

  // Fitted only when the word as laid out would pass the margin on a side.
  const std::size_t t = std::size_t(c.length - 1);
  const float sceneScale = s->group()->xScale;
  const float natural = float((c.length - 1) * qp::AnswerGroup::kActiveAnsSpacingA[t] +
                              64 * qp::AnswerGroup::kActiveAnsScaleA[t]) *
                        sceneScale;
  const float room = right - left - 2 * qp::OneAnswer::kScreenMargin;
  if (natural <= room + 0.5f) {
    EXPECT_FLOAT_EQ(g.activeWordFit(), 1) << "a word that fits keeps its layout";
  } else {
    EXPECT_LT(g.activeWordFit(), 1);
    // The scene stands a few units off the middle of a very narrow screen: the nearer side rules.
    EXPECT_NEAR(std::min(b.front().xMin - left, right - b.back().xMax), qp::OneAnswer::kScreenMargin, 1)
        << "shrunk to the room, no smaller";
  }

  // The background shrinks with the letters about the same middle.
  ASSERT_NE(g.activeanswerbkg(), nullptr);
  const plat::Bounds bk = g.activeanswerbkg()->stageBounds();
  EXPECT_NEAR((bk.xMin + bk.xMax) / 2, mid, 1.5f);
  EXPECT_NEAR(bk.width(), 640 * qp::AnswerGroup::kActiveBkgScaleA[t] * g.activeWordFit() * sceneScale, 0.5f);
  EXPECT_GE(bk.yMax, b.back().yMin + b.back().height() / 2) << "behind the letters";
  EXPECT_LE(bk.yMin, b.back().yMin + b.back().height() / 2);

  // The flying copy lands where it does on the letter of a wide screen: the fit moves and
  // scales its end with the letter.
  const plat::Bounds& l = b.back();
  const float u = ((flown->xMin + flown->xMax) / 2 - l.xMin) / l.width();
  const float v = ((flown->yMin + flown->yMax) / 2 - l.yMin) / l.height();
  const float w = flown->width() / l.width();
  const LandingOnWide& want = kLandingOnWide.at(c.length);
  EXPECT_NEAR(u, want.u, 0.01f);
  EXPECT_NEAR(v, want.v, 0.01f);
  EXPECT_NEAR(w, want.w, 0.01f) << "lands at the letter's size";

  // To look at: QP_UI_SHOTS=DIR keeps a picture of each case.
  if (const char* keep = std::getenv("QP_UI_SHOTS")) {
    plat::headless::OffscreenRenderer r(f.plat(), c.shape.w, c.shape.h);
    ASSERT_TRUE(r.ok());
    r.draw();
    EXPECT_TRUE(r.savePng(std::string(keep) + "/word_" + caseName({c, 0}) + ".png"));
  }
}

std::vector<WordCase> allCases() {
  std::vector<WordCase> out;
  for (const ScreenShape& s : qptest::screenShapes())
    for (int n : {8, 10, 12, 14, 16}) out.push_back({s, n});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shapes, WordInProgressFit, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
