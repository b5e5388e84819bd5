// The status bar: its parts per screen, the level and coin texts read from the content manager,
// the badge, the back button and teardown.
#include "ui/statusBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls_fixture.h"
#include "dialogues/di_skipping.h"
#include "play/gamescreen_fixture.h"
#include "ui/button_ui.h"
#include "ui/handcursor.h"
#include "ui/ui.h"

namespace {

using qp::StatusBar;
using qptest::ControlsTest;

// Builds status bars for named screens and checks their parts, texts and teardown against progress
// and global flags set by the tests. A bar reads those values when it is created and again on
// displayInfo() or displayCoinInfo(), so tests change them first and then refresh. Presses of the
// bar's own back button reach a callback that counts them, as long as the screen's life token is
// alive. The later parameterised fixture enters real scenes instead and compares the bounds of
// neighbouring parts.
class StatusBarTest : public qptest::ContentControlsTest {
 protected:
  // Without a type the bar gets no badge. The notch offset takes effect only when the iPhoneX flag
  // is "true" at creation.
  StatusBar* make(const std::string& parentName, std::optional<std::string> type = std::nullopt,
                  float notchOffset = 0) {
    qp::StatusBarParent screen;
    screen.statusBarClickedBack = [this] { ++backs_; };
    screen.alive = screenLife_.watch();
    return qp::statusBar::create(&content(), screen, parentName, notchOffset, type);
  }
  // An empty string stands for no badge, so a comparison fails cleanly instead of dereferencing
  // null.
  static std::string badgeFile(StatusBar* b) { return b->typeBadge ? b->typeBadge->path() : ""; }

  // Stands in for the screen's lifetime: killing it makes the bar treat its screen as gone.
  plat::LifeToken screenLife_;
  int backs_ = 0;
};

// Needs no fixture, as the text depends on the arguments alone. It is completed + 1, capped at
// qty: 41 of 401 gives 42, while 400 and 401 both give 401. A skipped puzzle overrides the number.
TEST(StatusBarLevel, LevelTextByProgress) {
  struct Case {
    int completed, qty;
    bool skipped;
    const char* text;
  };
  for (const Case& c : {Case{0, 401, false, "1"}, Case{41, 401, false, "42"}, Case{400, 401, false, "401"},
                        Case{401, 401, false, "401"},  // all done: the count, not one more
                        Case{405, 401, false, "401"},  // a count beyond the list: never past its end
                        Case{7, 401, true, "*SKP"}, Case{401, 401, true, "*SKP"}}) {
    EXPECT_EQ(StatusBar::levelTextFor(c.completed, c.qty, c.skipped), c.text)
        << c.completed << "/" << c.qty << (c.skipped ? " skipped" : "");
  }
}

TEST_F(StatusBarTest, TheBarOfEachScreen) {
  struct Case {
    const char* parentName;
    bool backButton;
  };
  for (const Case& c : {Case{"landing", false}, Case{"settingsscreen", false}, Case{"privacy", false},
                        Case{"tobrinscreen", false}, Case{"skippingscreen", false}, Case{"game", true}}) {
    SCOPED_TRACE(c.parentName);
    StatusBar* bar = make(c.parentName);
    EXPECT_EQ(bar->name, "statusbar");
    EXPECT_EQ(bar->parentName, c.parentName);
    EXPECT_EQ(bool(bar->backBtn), c.backButton);
    ASSERT_TRUE(bar->bkgbar);
    EXPECT_EQ(bar->bkgbar->path(), "gfx/misc/top_menu_bar.png");
    EXPECT_EQ(bar->specialOffsetX, 0);
    EXPECT_FALSE(bar->typeDisplay);
    // These five images are expected on every screen, whereas the back button and the badge depend
    // on the arguments.
    for (plat::Image* i : {bar->bkgbar.get(), bar->levelBkg.get(), bar->levelStar.get(), bar->coinBkg.get(),
                           bar->coin.get()}) {
      ASSERT_NE(i, nullptr);
      EXPECT_TRUE(i->found()) << i->path();
    }
    // The bar spans the top 50 points; the coin display at the right end of the visible area,
    // the level display in the middle.
    const plat::Bounds bg = bar->bkgbar->stageBounds();
    EXPECT_FLOAT_EQ(bg.yMin, 0);
    EXPECT_FLOAT_EQ(bg.yMax, 50);
    const float visibleW = float(constants().actualW);
    const plat::Bounds coins = bar->coinBkg->stageBounds();
    // Together the two checks put the right edge within the last 20 points of the visible width,
    // touching the screen edge at most.
    EXPECT_LE(coins.xMax, visibleW);
    EXPECT_GT(coins.xMax, visibleW - 20);
    const plat::Bounds level = bar->levelBkg->stageBounds();
    EXPECT_FLOAT_EQ((level.xMin + level.xMax) / 2, visibleW / 2);
    EXPECT_TRUE(bar->levelText->style().halfScale);
    // Takes the bar off the stage before the next screen's bar is built.
    bar->removeSelf();
  }
}

TEST_F(StatusBarTest, TheGameBarsBackButtonCallsTheScreen) {
  StatusBar* bar = make("game");
  qp::Button* back = bar->backBtn.get();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->_id, qp::Value("backBtn"));
  EXPECT_EQ(back->getText(), " ");
  EXPECT_EQ(back->options().size, 14);
  EXPECT_FALSE(back->options().emboss);
  EXPECT_EQ(back->upImage->path(), "gfx/btn/top_bar_back_btn_up.png");
  EXPECT_TRUE(back->upImage->found());
  EXPECT_FLOAT_EQ(back->stageBounds().xMin, 10);  // at the left end
  const plat::Bounds b = back->stageBounds();
  // Aims at the centre of the button's bounds, so the press goes through the real touch path. The
  // remote trigger below reaches the same callback without a touch.
  tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_EQ(backs_, 1);
  // The back key's way: ask, then press.
  ASSERT_TRUE(back->returnButtonActive());
  back->remoteTriggerButton();
  EXPECT_EQ(backs_, 2);
  // A screen that is gone is never called.
  screenLife_.kill();
  // The button still accepts the trigger, but the dead life token holds the callback back, so the
  // count stays at 2.
  back->remoteTriggerButton();
  EXPECT_EQ(backs_, 2);
}

TEST_F(StatusBarTest, ToggleButtonsSwitchOnlyTheBuiltInBackButton) {
  StatusBar* game = make("game");
  game->toggleButtons(false);
  EXPECT_FALSE(game->backBtn->returnButtonActive());
  // Both toggles act on the same button, so this one re-enables what toggleButtons(false) switched
  // off.
  game->toggleBackButtonOnly(true);
  EXPECT_TRUE(game->backBtn->returnButtonActive());
  game->toggleBackButtonOnly(false);
  EXPECT_FALSE(game->backBtn->returnButtonActive());

  // A menu inserts its own back button; the bar's toggles leave it alone.
  StatusBar* menu = make("settingsscreen");
  qp::ButtonOptions o;
  o.baseName = "gfx/btn/top_bar_back_btn";
  o.defaultW = 89;
  o.defaultH = 41;
  // Built in the content group first; inserting it must move it into the bar, which the parent
  // check confirms.
  qp::Button* own = qp::ui::newButton(&content(), o);
  menu->insertThisBackButton(own);
  EXPECT_EQ(own->parent(), menu);
  menu->toggleButtons(false);
  menu->toggleBackButtonOnly(false);
  EXPECT_TRUE(own->returnButtonActive());
}

TEST_F(StatusBarTest, LevelAndCoinsComeFromTheContentManager) {
  struct Case {
    const char* name;
    int completed, coins;
    qp::Value playing, active;
    const char* level;
  };
  const int n = qty();
  // The rows with 3 completed expect level 4, which needs at least four puzzles; with three the
  // cap would give 3.
  ASSERT_GT(n, 3);
  // Must outlive the cases, which keep only the raw pointer from c_str().
  const std::string all = std::to_string(n);
  // Empty values stand for flags that are not set. The skip text needs both playing set to true
  // and an active puzzle number; the last two rows each lack one of these and fall back to 3 + 1 =
  // 4.
  const std::vector<Case> cases = {
      {"a new player", 0, 50, {}, {}, "1"},
      {"on the way", 3, 17, {}, {}, "4"},
      {"one left", n - 1, 17, {}, {}, all.c_str()},
      {"every puzzle done", n, 120, {}, {}, all.c_str()},
      {"a count beyond the list", n + 3, 120, {}, {}, all.c_str()},
      {"a skipped puzzle in play", 3, 9, true, 2, "*SKP"},
      {"skipped flag without a puzzle", 3, 9, true, {}, "4"},
      {"a skipped puzzle named but not in play", 3, 9, false, 2, "4"},
  };
  // One bar serves all rows, so each refresh must overwrite the previous text, including going
  // from "*SKP" back to a number.
  StatusBar* bar = make("landing");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    progress(c.completed, c.coins);
    gbl.set("playingSkippedPuzzle", c.playing);
    gbl.set("activeSkippedPuzzle", c.active);
    bar->displayInfo();
    EXPECT_EQ(bar->levelText->text(), c.level);
    EXPECT_EQ(bar->coinText->text(), std::to_string(c.coins));
  }
}

TEST_F(StatusBarTest, DisplayCoinInfoRefreshesTheCoinsAlone) {
  progress(2, 30);
  StatusBar* bar = make("game", "ag");
  EXPECT_EQ(bar->levelText->text(), "3");
  EXPECT_EQ(bar->coinText->text(), "30");
  progress(3, 44);
  // Progress now stands at 3, yet the level text keeps the old 2 + 1 = 3 until displayInfo() runs.
  bar->displayCoinInfo();
  EXPECT_EQ(bar->coinText->text(), "44");
  EXPECT_EQ(bar->levelText->text(), "3");
  bar->displayInfo();
  EXPECT_EQ(bar->levelText->text(), "4");
}

TEST_F(StatusBarTest, TheBadgeSitsLeftOfTheCoinsAndTheLevelLeftOfTheBadge) {
  StatusBar* bar = make("game", "ag");
  ASSERT_TRUE(bar->typeDisplay);
  EXPECT_EQ(badgeFile(bar), "gfx/typegfx/type_icon_ag.png");
  EXPECT_TRUE(bar->typeBadge->found());
  const plat::Bounds badge = bar->typeBadge->stageBounds();
  const plat::Bounds coins = bar->coinDisplay->stageBounds();
  const plat::Bounds level = bar->levelDisplay->stageBounds();
  const plat::Bounds back = bar->backBtn->stageBounds();
  EXPECT_FLOAT_EQ(badge.width(), 117);
  EXPECT_FLOAT_EQ(badge.height(), 45);
  // Measured against the coin background and then the whole coin group, whose bounds also take in
  // its other parts.
  EXPECT_LT(badge.xMax, bar->coinBkg->stageBounds().xMin);
  EXPECT_LE(badge.xMax, coins.xMin);
  EXPECT_LE(level.xMax, badge.xMin);
  EXPECT_LE(back.xMax, level.xMin);  // nothing overlaps on the narrowest screen either

  // The same code changes nothing; another replaces the image in the same place.
  plat::Ref<plat::Image> first = bar->typeBadge.get();
  // The reference turns false once its image is freed. Still set here, it shows the image was
  // kept; after the change to "hy" it must be false.
  bar->changePuzzleType("ag");
  EXPECT_TRUE(first);
  bar->changePuzzleType("hy");
  EXPECT_FALSE(first);
  EXPECT_EQ(badgeFile(bar), "gfx/typegfx/type_icon_hy.png");
  EXPECT_EQ(*bar->puzzleType, "hy");
  const plat::Bounds moved = bar->typeBadge->stageBounds();
  EXPECT_FLOAT_EQ(moved.xMin, badge.xMin);
  EXPECT_FLOAT_EQ(moved.yMin, badge.yMin);
  // Every type has its badge art.
  for (const char* code : {"ag", "an", "hg", "hp", "hy", "qx", "rh", "sy"}) {
    bar->changePuzzleType(code);
    EXPECT_TRUE(bar->typeBadge->found()) << code;
  }
}

TEST_F(StatusBarTest, ABarWithoutABadgeOnlyStoresTheCode) {
  StatusBar* bar = make("landing");
  // Counted before the change, so a badge added by mistake would show up as an extra child.
  const int parts = bar->numChildren();
  bar->changePuzzleType("rh");
  EXPECT_EQ(*bar->puzzleType, "rh");
  EXPECT_FALSE(bar->typeDisplay);
  EXPECT_EQ(bar->numChildren(), parts);
}

TEST_F(StatusBarTest, ANotchedScreenGetsTheTallBarAndTheOffset) {
  // The flag is the string "true", not a boolean, and must be set before the bar is built.
  gbl.set("iPhoneX", "true");
  StatusBar* bar = make("settingsscreen", std::nullopt, 40);
  EXPECT_EQ(bar->bkgbar->path(), "gfx/iphonex/top_menu_barX.png");
  EXPECT_TRUE(bar->bkgbar->found());
  EXPECT_EQ(bar->specialOffsetX, 40);
  const plat::Bounds bg = bar->bkgbar->stageBounds();
  // With its top at -69, a height of 122 puts the lower edge at 122 - 69 = 53, against 50 for the
  // plain bar.
  EXPECT_FLOAT_EQ(bg.height(), 122);
  EXPECT_FLOAT_EQ(bg.yMin, -69);  // raised by 69
  const plat::Bounds level = bar->levelBkg->stageBounds();
  EXPECT_FLOAT_EQ((level.xMin + level.xMax) / 2, float(constants().actualW) / 2 + 40);
  // The offset counts on a notched screen only.
  gbl.set("iPhoneX", "false");
  // The same offset of 40 is passed in, but the flag now says "false", so the bar stores 0.
  EXPECT_EQ(make("settingsscreen", std::nullopt, 40)->specialOffsetX, 0);
}

TEST_F(StatusBarTest, KillHandCursorRemovesTheCursorTheBarHolds) {
  StatusBar* bar = make("game", "qx");
  bar->killHandCursor();  // none: nothing happens
  qp::Handcursor* hand = qp::Handcursor::create(bar);
  ASSERT_NE(hand, nullptr);
  hand->beginCursorCircle(300, 25);
  // The bar does not find the cursor among its children; it acts on the one assigned here.
  bar->handCursor = hand;
  bar->killHandCursor();
  EXPECT_FALSE(bar->handCursor);
  // Reading the cursor is still valid: its removal empties the group but leaves it in its parent,
  // the bar.
  EXPECT_TRUE(hand->emptied());
  EXPECT_FALSE(hand->isCircling());
  // A slow circle steps every 50 ms, so a surviving timer would fire about twenty times in this
  // span.
  f.advance(1000);  // nothing of the cursor runs any more
  bar->killHandCursor();
}

TEST_F(StatusBarTest, RemoveFreesThePartsAndTheOwnerRemovesTheGroup) {
  StatusBar* bar = make("game", "sy");
  // These references do not keep the parts alive, so they turn false when remove() frees them.
  plat::Ref<qp::Button> back = bar->backBtn.get();
  plat::Ref<plat::Text> level = bar->levelText.get();
  bar->remove();
  EXPECT_FALSE(back);
  EXPECT_FALSE(level);
  EXPECT_FALSE(bar->levelDisplay);
  EXPECT_FALSE(bar->coinDisplay);
  EXPECT_FALSE(bar->bkgbar);
  EXPECT_TRUE(bar->typeDisplay);  // the badge goes with the group
  bar->toggleButtons(false);      // harmless on the emptied bar
  bar->displayInfo();
  // The bar's group outlives remove() and is taken down separately. The frames that follow let any
  // pending work run after it is gone.
  bar->removeSelf();
  f.frames(2);
}

TEST_F(StatusBarTest, TheBackHandlerMayRemoveTheBar) {
  // No life token is set on this screen, and the handler is still called: only a token that has
  // been killed blocks it.
  qp::StatusBarParent screen;
  // Declared ahead of the handler, which captures it by reference and reads it at the tap, after
  // create() has filled it in.
  StatusBar* bar = nullptr;
  screen.statusBarClickedBack = [&] {
    bar->remove();
    bar->removeSelf();
  };
  bar = qp::statusBar::create(&content(), screen, "game");
  plat::Ref<StatusBar> ref = bar;
  // Copied out before the tap, because the bar and its button are gone by the time it returns.
  const plat::Bounds b = bar->backBtn->stageBounds();
  tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_FALSE(ref);
  // The button is freed during its own release, so the input must not keep pointing at it as the
  // focus.
  EXPECT_EQ(input().focus(), nullptr);
  f.frames(2);
}

// ---- the bar as drawn on the screens that build it, on a plain and on a notched screen

struct ScreenShape {
  const char* what;
  int windowW, windowH;
  bool notch;
};

class StatusBarOnScreens : public qptest::GameSceneTest, public ::testing::WithParamInterface<ScreenShape> {
 protected:
  // The window shape goes to the base fixture, and the flag is set here so that it is in place
  // before a test enters a scene.
  StatusBarOnScreens()
      : GameSceneTest(qptest::window(GetParam().windowW, GetParam().windowH, GetParam().notch)) {
    a().GBL->set("iPhoneX", GetParam().notch ? "true" : "false");
  }
  // Left to right: back button, level display, badge (when there is one), coin display, apart
  // and on the screen.
  void expectApartAndOnScreen(StatusBar& bar, const plat::DisplayObject& back, const std::string& where) {
    SCOPED_TRACE(where);
    // Kept in left-to-right order, since each part is compared with the one before it. The back
    // button is a separate argument because it may belong to the scene rather than the bar.
    std::vector<std::pair<std::string, plat::Bounds>> parts{
        {"back button", back.stageBounds()}, {"level display", bar.levelDisplay->stageBounds()}};
    // Without a badge the level display and the coin display become neighbours and are compared
    // directly.
    if (bar.typeDisplay) parts.emplace_back("badge", bar.typeDisplay->stageBounds());
    parts.emplace_back("coin display", bar.coinDisplay->stageBounds());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const plat::Bounds& r = parts[i].second;
      EXPECT_GE(r.xMin, 0.f) << parts[i].first;
      EXPECT_LE(r.xMax, float(a().Constants->actualW)) << parts[i].first;
      if (i > 0) {
        EXPECT_LE(parts[i - 1].second.xMax, r.xMin) << parts[i - 1].first << " reaches " << parts[i].first;
      }
    }
    // Still readable where it had to shrink.
    EXPECT_GE(bar.levelDisplay->xScale, StatusBar::kMinLevelScale);
  }
};

TEST_P(StatusBarOnScreens, TheLevelDisplayKeepsClearOfTheBackButtonAndTheBadge) {
  quiet();
  completeUpTo(8);
  // Recorded before the scene is entered, so there are skipped puzzles when the test opens their
  // scene.
  for (int n : {3, 5, 7}) a().contentMgr->newSkippedPuzzle(n, "main");
  qp::Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->statusBar(), nullptr);
  ASSERT_TRUE(s->statusBar()->backBtn);
  expectApartAndOnScreen(*s->statusBar(), *s->statusBar()->backBtn.get(), "game scene");

  // The skipped-puzzles scene's bar, with the back button the scene inserts.
  ASSERT_TRUE(tapName("skipBtn"));
  ASSERT_TRUE(tapIconAlertButton(1));
  ASSERT_TRUE(settledIn(qp::DiSkipping::kName));
  // Gives null if the current scene is of another type, which the next check catches before the
  // members are used.
  auto* menu = dynamic_cast<qp::DiSkipping*>(f.plat().scenes.current());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->statusBar);
  ASSERT_TRUE(menu->backBtn);
  expectApartAndOnScreen(*menu->statusBar.get(), *menu->backBtn.get(), "skipped puzzles");
}

// Both windows are 768 high, but the notched one is only 354 wide against 576, leaving the parts
// far less room.
INSTANTIATE_TEST_SUITE_P(Shapes, StatusBarOnScreens,
                         ::testing::Values(ScreenShape{"plain", 576, 768, false},
                                           ScreenShape{"notched", 354, 768, true}));

}  // namespace
