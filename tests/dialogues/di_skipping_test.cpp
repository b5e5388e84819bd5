// The skipped-puzzles scene: one button per skipped puzzle with its number and letters, the way
// into the game with the chosen puzzle, the way back and the back key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogues/di_skipping.h"
#include "dialogues/dialogue_fixture.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/transToGame.h"
#include "frame/transToLanding.h"
#include "play/contentMgr.h"
#include "play/gamescreen_fixture.h"
#include "ui/button_ui.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace {

using qp::DiSkipping;

// Registers the three scenes these tests can land in. TransToGame and TransToLanding are needed
// because the puzzle buttons and the back button lead there, and the tests then check the current
// scene's name.
class DiSkippingScene : public qptest::DialogueTest {
 protected:
  DiSkippingScene() = default;
  // Lets a derived fixture start the application with other options, such as its own resources
  // folder.
  explicit DiSkippingScene(qptest::AppFixture::Options o) : qptest::DialogueTest(std::move(o)) {}
  void SetUp() override {
    auto& sc = plat().scenes;
    sc.registerScene(DiSkipping::kName, [] { return std::make_unique<DiSkipping>(); });
    sc.registerScene(qp::TransToGame::kName, [] { return std::make_unique<qp::TransToGame>(); });
    sc.registerScene(qp::TransToLanding::kName, [] { return std::make_unique<qp::TransToLanding>(); });
  }
  // Entered as the landing enters it: the change is queued in the centre mode.
  DiSkipping* enter(const std::vector<int>& skipped) {
    // The list is filled before the scene is asked for, because the buttons are made from it when
    // the scene is built. The order given here is the order expected on screen.
    for (int n : skipped) EXPECT_TRUE(a().contentMgr->newSkippedPuzzle(n));
    plat().scenes.gotoScene(DiSkipping::kName, "crossfade");
    advance(500);
    // The cast gives null when another scene is current, so each test asserts the result before
    // using it.
    return dynamic_cast<DiSkipping*>(plat().scenes.current());
  }
};

// The drawn place of a puzzle button: its face's top-left corner and size on the stage, and the
// whole button (texts and pictures too) on the screen.
void expectButtonDrawnAt(const qp::ButtonUi* b, float left, float top, float w, float h,
                         const std::string& what) {
  // A failed ASSERT leaves only this helper, not the calling test, which goes on with its next
  // check. The texts passed as what tell which button failed.
  ASSERT_NE(b, nullptr) << what;
  ASSERT_TRUE(b->upImage) << what;
  const plat::Bounds face = b->upImage->stageBounds();
  EXPECT_NEAR(face.xMin, left, 0.5) << what;
  EXPECT_NEAR(face.yMin, top, 0.5) << what;
  EXPECT_NEAR(face.width(), w, 0.5) << what;
  EXPECT_NEAR(face.height(), h, 0.5) << what;
  // The face alone can be in place while a text or picture sticks out, so the bounds of the whole
  // button are held against the left, top and right edges of the screen.
  const plat::Bounds all = b->stageBounds();
  EXPECT_GE(all.xMin, 0.f) << what;
  EXPECT_GE(all.yMin, 0.f) << what;
  EXPECT_LE(all.xMax, float(qp::uienv::Constants().actualW)) << what;
}

TEST_F(DiSkippingScene, SplitsTheLettersIntoTwoLines) {
  struct Case {
    std::vector<std::string> letters;
    std::string first, second;
  };
  // The first line takes half the letters, rounded down, and ends in a comma; the rest go to the
  // second. Five letters give 5 / 2 = 2, so "A,B," and "C,D,E". A single letter gives 0, so the
  // first line stays empty, without a comma.
  for (const Case& k :
       {Case{{"A", "B"}, "A,", "B"}, Case{{"A", "B", "C", "D", "E"}, "A,B,", "C,D,E"},
        Case{{"A", "B", "C", "D", "E", "F"}, "A,B,C,", "D,E,F"}, Case{{"A"}, "", "A"}, Case{{}, "", ""}}) {
    const auto [first, second] = DiSkipping::splitLetterLines(k.letters);
    EXPECT_EQ(first, k.first);
    EXPECT_EQ(second, k.second);
  }
}

TEST_F(DiSkippingScene, AnEmptyListShowsNoPuzzleButtonButTheBackButton) {
  DiSkipping* s = enter({});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->numSkipButtons, 0);
  EXPECT_TRUE(s->backBtn);
  EXPECT_TRUE(s->statusBar);
  EXPECT_TRUE(find("skipping_panel"));
  // Button names count from 1, so the absence of this one shows that no puzzle button was made.
  EXPECT_FALSE(find("skipBtn1"));
}

TEST_F(DiSkippingScene, ThreeSkippedPuzzlesGiveThreeButtonsInListOrder) {
  // The numbers are deliberately out of order here: a scene that sorted them would put 3 first and
  // fail the id checks below.
  DiSkipping* s = enter({12, 3, 42});
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->numSkipButtons, 3);
  // Rows are 200 apart and a face is 180 high, which leaves a gap of 20 between neighbours.
  const float tops[] = {318, 518, 718};
  const char* ids[] = {"00012", "00003", "00042"};
  for (int i = 0; i < 3; ++i) {
    qp::ButtonUi* b = s->skipBtns[size_t(i)].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "skipBtn" + std::to_string(i + 1));
    expectButtonDrawnAt(b, float(144 - a().Constants->centerOffsetX), tops[i], 488, 180, b->name);
    EXPECT_EQ(b->_id.stringOr(""), ids[i]);
    // The id keeps its five digits for the picture's path, while the label drops the zeroes:
    // "00012" reads "Puzzle #12".
    EXPECT_EQ(b->getText(), "Puzzle #" + std::to_string(qp::stripZeroesReturnNum(ids[i])));
    EXPECT_EQ(b->text->style().size, 36.f);
    ASSERT_TRUE(b->covergfx);
    EXPECT_EQ(b->covergfx->path(), std::string("gfx/images/ruvud_") + ids[i] + ".jpg");
    ASSERT_TRUE(b->covergfx2);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the path is left open.
    EXPECT_EQ(b->covergfx2->path().rfind("gfx/typegfx/skip_type_", 0), 0u);
  }
}

TEST_F(DiSkippingScene, APuzzleButtonEntersTheGameWithThatPuzzle) {
  DiSkipping* s = enter({42});
  ASSERT_NE(s, nullptr);
  // The tap itself takes two frames. The globals are already set when it returns, while the scene
  // changes only during the frames run further down.
  ASSERT_TRUE(tapName("skipBtn1"));
  EXPECT_TRUE(gbl().getBool("playingSkippedPuzzle"));
  // The chosen puzzle is stored as the number 42, not as the padded id.
  EXPECT_EQ(gbl().get("activeSkippedPuzzle"), qp::Value(42));
  EXPECT_EQ(gbl().getString("goingToScene"), "gamescreen");
  EXPECT_EQ(gbl().getString("goingTransition"), "crossfade");
  EXPECT_EQ(a().Constants->gameStage, "transition");
  frames(2);
  EXPECT_EQ(plat().scenes.currentName(), "transToGame");
}

TEST_F(DiSkippingScene, TheBackButtonLeadsToTheLandingAndThenTheBackKeyClosesTheApp) {
  DiSkipping* s = enter({5});
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(tapObject(s->backBtn.get()));
  EXPECT_FALSE(s->backBtn->returnButtonActive());
  EXPECT_EQ(a().Constants->gameStage, "landing");
  // A back key before the scene has gone finds the back button inactive: the app is asked to close.
  EXPECT_FALSE(s->onBackKeyEvent({"back", "up"}));
  EXPECT_TRUE(plat().input.closeRequested());
  // The close request does not cancel the change queued by the first tap, so the landing
  // transition is still reached.
  frames(2);
  EXPECT_EQ(plat().scenes.currentName(), "transToLanding");
}

TEST_F(DiSkippingScene, TheBackKeyPressesTheActiveBackButton) {
  DiSkipping* s = enter({});
  ASSERT_NE(s, nullptr);
  // Only the release of the key acts. The press is reported as not handled and changes nothing, so
  // one key stroke cannot press the button twice.
  EXPECT_FALSE(s->onBackKeyEvent({"back", "down"}));
  EXPECT_TRUE(s->onBackKeyEvent({"back", "up"}));
  EXPECT_FALSE(plat().input.closeRequested());
  frames(2);
  EXPECT_EQ(plat().scenes.currentName(), "transToLanding");
}

// From the game: the skip alert's view-skipped answer asks for the scene while the game scene is
// in its own mode; the scene is built later, when the queued change runs.
class DiSkippingFromTheGame : public qptest::GameSceneTest {};

TEST_F(DiSkippingFromTheGame, ViewSkippedDrawsTheThreeButtonsInTheirPlaces) {
  quiet();
  completeUpTo(8);
  for (int n : {3, 5, 7}) a().contentMgr->newSkippedPuzzle(n, "main");
  ASSERT_NE(enter(), nullptr);
  ASSERT_TRUE(tapName("skipBtn"));
  ASSERT_TRUE(tapIconAlertButton(1));  // "SOLVE ONE": the skipped puzzles
  ASSERT_TRUE(settledIn(DiSkipping::kName));
  f.advance(500);

  plat::Stage& st = f.plat().stage;
  const float left = float(144 - a().Constants->centerOffsetX);
  // The loop counts from 1 like the names, so the tops are 318, 518 and 718, the same places as
  // when the scene is entered from the landing.
  for (int i = 1; i <= 3; ++i) {
    const auto* b = dynamic_cast<const qp::ButtonUi*>(st.root().find("skipBtn" + std::to_string(i)));
    expectButtonDrawnAt(b, left, 318.f + 200.f * float(i - 1), 488, 180, "skipBtn" + std::to_string(i));
  }
  const plat::DisplayObject* panel = st.root().find("skipping_panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_GE(panel->stageBounds().xMin, 0.f);
  // The scene is laid out in the centre mode although the game asked for it from its own; the
  // value read here belongs to the game, so the switch must be undone after the build.
  EXPECT_EQ(a().GBL->getString("anchors"), "center") << "the game's mode is back once the scene is built";
}

// A resources folder like the build's, with puzzle 5 given 20 letters and puzzle 7's file gone.
qptest::AppFixture::Options damagedResources() {
  namespace fs = std::filesystem;
  // The static makes the folder once per process, however many tests ask for it. The process id in
  // the name keeps test programs running side by side out of each other's folder.
  static const fs::path dir = [] {
    const fs::path assets = fs::path(QP_BINARY_DIR) / "assets";
    const fs::path d = fs::temp_directory_path() / ("qp_skipres_" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would make the link calls below throw,
    // as their names would already exist.
    fs::remove_all(d);
    fs::create_directories(d / "puzzles");
    // Everything except the puzzles is linked whole. That folder has to be a real one, so that
    // single files in it can be replaced or left out without touching the build's assets.
    for (const auto& e : fs::directory_iterator(assets))
      if (e.path().filename() != "puzzles") fs::create_directory_symlink(e.path(), d / e.path().filename());
    for (const auto& e : fs::directory_iterator(assets / "puzzles")) {
      const std::string n = e.path().filename().string();
      // Puzzle 5 must not be linked, since writing it below would follow the link and overwrite
      // the build's file. Puzzle 7 is simply never put back.
      if (n == "ruvud_00005.xml" || n == "ruvud_00007.xml") continue;
      fs::create_symlink(e.path(), d / "puzzles" / n);
    }
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the folder is used.
    std::ofstream(d / "puzzles" / "ruvud_00005.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<puzzle>\n  <PuzzleType v=\"ag\"/>\n"
           "  <Answers v=\"ABCDEFGHIJ,KLMNOPQRST\"/>\n"
           "  <AlphaLetters v=\"A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T\"/>\n"
           "  <TobrinHint v=\"x\"/>\n  <ImageFileName v=\"ruvud_00005.jpg\"/>\n</puzzle>\n";
    return d;
  }();
  qptest::AppFixture::Options o;
  o.resources = dir.string();
  return o;
}

class DiSkippingDamaged : public DiSkippingScene {
 protected:
  // The options have to reach the base constructor, because the application is started there,
  // before SetUp runs.
  DiSkippingDamaged() : DiSkippingScene(damagedResources()) {}
};

// Letter sizes by letter count, the badge only with a puzzle file, through the queued change.
TEST_F(DiSkippingDamaged, LetterSizesAndAMissingFileStillBuildTheScene) {
  // Puzzle 3 is intact, 5 has twenty letters and 7 has no file, one button for each case in the
  // rows below.
  DiSkipping* s = enter({3, 5, 7});
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->numSkipButtons, 3);
  // The letter size in the last row is never compared, because that button has no second text.
  struct Row {
    int i;
    float letterSize;
    bool badge;
  } rows[] = {{0, 28, true}, {1, 22, true}, {2, 28, false}};
  for (const Row& r : rows) {
    qp::ButtonUi* b = s->skipBtns[size_t(r.i)].get();
    SCOPED_TRACE(b->name);
    expectButtonDrawnAt(b, float(144 - a().Constants->centerOffsetX), 318.f + 200.f * float(r.i), 488, 180,
                        b->name);
    EXPECT_EQ(b->text->style().size, 36.f);
    if (b->text2) EXPECT_EQ(b->text2->style().size, r.letterSize);
    EXPECT_EQ(bool(b->covergfx2), r.badge);
    // The letters must fit the face with 12 free on either side: 488 - 24 = 464.
    if (b->text2) EXPECT_LE(b->text2->measuredWidth(), 488 - 2 * 12);
  }
  EXPECT_FALSE(s->skipBtns[2]->text2) << "no letters without the file";
}

TEST_F(DiSkippingScene, OnANotchEachButtonMovesByItsOwnShift) {
  // Set before the scene is entered, because the places are worked out while it is built.
  gbl().set("iPhoneX", "true");
  DiSkipping* s = enter({12, 3, 42});
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->numSkipButtons, 3);
  // Against the plain tops 318, 518 and 718 the shifts are +26, -11 and -47. With faces scaled by
  // 0.82 to about 148 high, the rows stay roughly 164 apart, which is 200 * 0.82.
  const float tops[] = {344, 507, 671};
  const float left = float(144 - a().Constants->centerOffsetX) + 44;
  for (int i = 0; i < 3; ++i)
    expectButtonDrawnAt(s->skipBtns[size_t(i)].get(), left, tops[i], 488 * 0.82f, 180 * 0.82f,
                        "skipBtn" + std::to_string(i + 1));
  gbl().set("iPhoneX", "false");
}

TEST_F(DiSkippingScene, ASecondTapOrTheBackKeyDuringTheChangeAsksForNoSecondChange) {
  DiSkipping* s = enter({42, 3});
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(tapName("skipBtn1"));
  // The first tap has queued its change but the scene is still there to be touched. The second
  // button must leave the stored puzzle at 42 instead of putting 3 in its place.
  ASSERT_TRUE(tapObject(s->skipBtns[1].get()));  // before the queued change runs
  EXPECT_EQ(gbl().get("activeSkippedPuzzle"), qp::Value(42));
  s->onBackKeyEvent({"back", "up"});
  // The back key would set this to "landing" if it still pressed the back button, and the game
  // would then be entered with the wrong stage.
  EXPECT_NE(a().Constants->gameStage, "landing");
  frames(2);
  EXPECT_EQ(plat().scenes.currentName(), "transToGame");
}

}  // namespace
