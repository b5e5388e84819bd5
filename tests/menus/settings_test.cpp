// The settings scene entered from the landing's Settings button: its panel drawn whole at each
// window size and with a notch, the two toggles (stored at once, heard at once, kept for the next
// run), the tutorial replay with and without a saved game, the removal of saved games, the support
// mail's date, the restore-code dialogue opened and closed through its seam, the ways out, and a
// fresh scene at every visit that leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "frame/syncMgr.h"
#include "menus/di_restore.h"
#include "menus/di_settings.h"
#include "menus/menus_fixture.h"
#include "platform/headless/headless.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/services/analytics.h"
#include "platform/system/outbox.h"
#include "play/contentMgr.h"
#include "ui/radiobtn.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace {

using qptest::AppFixture;

// Half a unit of slack on each side absorbs rounding in the layout. A margin narrows the outer
// box: with 13 and an outer xMin of 100, the inner xMin may be 112.5 at the least.
bool inside(const plat::Bounds& in, const plat::Bounds& out, float margin = 0) {
  return in.xMin >= out.xMin + margin - 0.5f && in.xMax <= out.xMax - margin + 0.5f &&
         in.yMin >= out.yMin + margin - 0.5f && in.yMax <= out.yMax - margin + 0.5f;
}

float midX(const plat::Bounds& b) {
  return (b.xMin + b.xMax) / 2;
}

class SettingsTest : public qptest::MenuSceneTest {
 protected:
  SettingsTest() = default;
  explicit SettingsTest(AppFixture::Options o) : MenuSceneTest(std::move(o)) {}

  // As a player gets there: the landing, its Settings button, the queued cross-fade.
  qp::DiSettings* enterFromLanding() {
    // Each step runs once the one before it succeeded, so a failed tap ends in null at once;
    // callers assert on the result before using it.
    if (!enterScene("landingscreen", "center") || !tapName("settingsBtn") ||
        !settledIn(qp::DiSettings::kName))
      return nullptr;
    return scene();
  }
  // Hides the base bench's scene(), which gives the game scene; a test that needs that one calls
  // GameSceneTest::scene() by its full name.
  qp::DiSettings* scene() { return dynamic_cast<qp::DiSettings*>(f.plat().scenes.current()); }
  std::string prefFile() { return fileText("rivu_pref_version1A.txt"); }
  // Records without a kind are passed over too, since value() falls back to a blank. Reading does
  // not clear the outbox, so a test compares with an earlier count.
  std::vector<plat::json::Json> mails() {
    std::vector<plat::json::Json> out;
    for (auto& r : f.ctx().apps.outbox().records())
      if (r.value("kind", "") == "mail") out.push_back(r);
    return out;
  }
  int statusBars() {
    return countOnStage(
        [](const plat::DisplayObject& o) { return dynamic_cast<const qp::StatusBar*>(&o) != nullptr; });
  }
  int named(const std::string& name) {
    return countOnStage([&](const plat::DisplayObject& o) { return o.name == name; });
  }
  // The restore dialogues on show (its RESTORE button carries the same name).
  int restoreDialogues() {
    return countOnStage([](const plat::DisplayObject& o) {
      return o.name == "restore" && dynamic_cast<const qp::DiRestore*>(&o) != nullptr;
    });
  }
  // The image of a toggle on show.
  static std::string shownImage(qp::Radiobtn& t) {
    // The first visible image wins; none visible gives an empty path, which matches no expected
    // file.
    for (auto& looks : t.images)
      for (auto& img : looks)
        if (img.get() && img->isVisible) return img->path();
    return {};
  }
  // A touch that begins on an object and ends at (x, y).
  void touchFromTo(const plat::DisplayObject* o, float x, float y) {
    // No Moved is sent between, so the object must react to an Ended far from itself because it
    // holds the touch, not because the finger is on it.
    const plat::Bounds b = o->stageBounds();
    f.plat().input.touch(plat::TouchPhase::Began, midX(b), (b.yMin + b.yMax) / 2);
    f.frames(1);
    f.plat().input.touch(plat::TouchPhase::Ended, x, y);
    f.frames(1);
  }
  void backKey() {
    f.plat().input.key("back", "down");
    f.plat().input.key("back", "up");
    f.frames(1);
  }
};

// ---- the panel drawn through the real caller, at each window size

struct Layout {
  // Becomes the test's name and part of the picture's file name, so it must be unique and hold
  // letters, digits and underscores.
  const char* name;
  int windowW, windowH;
  bool notch;
  float insetTop;
  plat::PlatformKind platform = plat::PlatformKind::Android;
};

// The device has to be known when the bench is built, so the window is turned into options for the
// constructor instead of being set afterwards.
AppFixture::Options layoutOptions(const Layout& l) {
  AppFixture::Options o;
  o.device.windowW = l.windowW;
  o.device.windowH = l.windowH;
  o.device.insetTop = l.insetTop;
  o.device.platform = l.platform;
  return o;
}

class SettingsLayout : public SettingsTest, public ::testing::WithParamInterface<Layout> {
 protected:
  SettingsLayout() : SettingsTest(layoutOptions(GetParam())) {
    // Set here, after the bench exists and before a scene is entered, because the settings scene
    // takes its notch layout from it. The value is the text true or false, not a bool.
    a().GBL->set("iPhoneX", GetParam().notch ? "true" : "false");
  }
};

TEST_P(SettingsLayout, EveryPartStandsOnThePanelInOrderOnScreenAndNoImageIsMissing) {
  const Layout& l = GetParam();
  qp::DiSettings* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  const qp::ConstantsHolder& C = *a().Constants;
  const float groupScale = l.notch ? qp::DiSettings::kIPhoneXMultiple : 1.f;
  // A window narrower than the panel brings it down to the visible width.
  const float visible = float(C.actualW) - 2 * qp::DiSettings::kScreenMargin;
  // The panel is 520 wide before scaling. Where that does not fit between the margins, the fit
  // replaces the notch scale instead of multiplying it, and the width becomes exactly visible.
  const bool fitted = 520 * groupScale > visible;
  const float scale = fitted ? visible / 520 : groupScale;

  // Every image of the scene is found: none is drawn as a magenta box.
  EXPECT_EQ(countOnStage(
                [](const plat::DisplayObject& o) {
                  return o.kind() == plat::DisplayObject::Kind::Image && o.visibleOnStage() &&
                         !static_cast<const plat::Image&>(o).found();
                },
                s->group.get()),
            0);

  const plat::Bounds panel = bounds("settings_panel_bkg");
  const plat::Bounds screen{0, 0, float(C.actualW), float(C.actualH)};
  EXPECT_TRUE(inside(panel, screen)) << "the panel is whole on screen";
  EXPECT_NEAR(panel.xMax - panel.xMin, 520 * scale, 0.5);
  EXPECT_NEAR(panel.yMax - panel.yMin, 860 * scale, 0.5);
  // A notched panel that was not fitted stands to the right of the middle: its centre is the
  // scaled sum of half the width and a tenth of viewW, checked further down. Fitting brings it
  // back to the middle.
  if (!l.notch || fitted) {
    EXPECT_NEAR(midX(panel), C.actualW / 2.f, 0.5);
  }
  if (!l.notch) {
    EXPECT_NEAR((panel.yMin + panel.yMax) / 2, qp::DiSettings::kPanelCentreY, 0.5);
  } else if (!fitted) {
    EXPECT_NEAR(midX(panel), scale * (C.actualW / 2.f + 0.1f * float(C.viewW)), 0.5);
  }
  EXPECT_TRUE(inside(bounds("settings_panel_top"), panel));
  // The screen is the inner box here: both images must reach its edges or go past them, or an
  // uncovered strip would show.
  for (const char* cover : {"settings_background", "settings_overlay"})
    EXPECT_TRUE(inside(screen, bounds(cover))) << cover << " covers the visible area";

  // Toggles and buttons centred across the panel, their tops at their records' heights, in order.
  const std::vector<std::pair<const char*, const char*>> controls{{"showdef", "showdefbtn"},
                                                                  {"soundBtn", "settingssoundbtn"},
                                                                  {"tutorialBtn", "settingstutorialbtn"},
                                                                  {"privacyBtn", "settingsprivacybtn"},
                                                                  {"emailBtn", "settingsemailbtn"}};
  // Starts at the panel's top and moves to each control's lower edge, so the loop proves the order
  // and the lack of overlap together.
  float lastBottom = panel.yMin;
  for (const auto& [name, record] : controls) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(shown(name));
    const plat::Bounds b = bounds(name);
    // The record's y is the control's top counted from the panel's top in unscaled units; a y of
    // 100 at scale 0.5 stands 50 below it.
    const qp::Record& r = C.dialogue.at(record);
    EXPECT_NEAR(midX(b), midX(panel), 1);
    EXPECT_NEAR(b.yMin, panel.yMin + float(r.num("y")) * scale, 0.5);
    EXPECT_NEAR(b.xMax - b.xMin, float(r.num("width")) * scale, 0.5);
    EXPECT_TRUE(inside(b, panel));
    EXPECT_GE(b.yMin, lastBottom) << "below the part above it";
    lastBottom = b.yMax;
  }

  // The two texts on the lower edge, inside the panel's border, apart, below the buttons.
  const plat::Bounds version = bounds("settings_version"), restore = bounds("settings_restore");
  for (const plat::Bounds& t : {version, restore}) {
    // 13 units at the panel's scale is the border the texts must stay clear of. lastBottom still
    // holds the last button's lower edge from the loop.
    EXPECT_TRUE(inside(t, panel, 13 * scale)) << t.xMin << "," << t.yMin << " .. " << t.xMax << "," << t.yMax;
    EXPECT_GE(t.yMin, lastBottom);
    EXPECT_NEAR((t.yMin + t.yMax) / 2, panel.yMax - 30 * scale, 1);
  }
  // The texts are measured by their centres, 50 units in from the right edge and 56 from the left,
  // so a longer text reaches further both ways; the comparison below keeps the two from touching.
  EXPECT_NEAR(midX(version), panel.xMax - 50 * scale, 1);
  EXPECT_NEAR(midX(restore), panel.xMin + 56 * scale, 1);
  EXPECT_LT(restore.xMax, version.xMin);
  EXPECT_EQ(s->versionText->text(), C.androidReleaseversion);
  EXPECT_EQ(s->restoreText->text(), "RESTORE");

  // The bar along the top with the back button in it, on screen.
  const plat::Bounds bar = s->statusBar->stageBounds(), back = bounds("backBtn");
  // The bar drops to 62 when the layout is notched and the device reports an inset;
  // notched_no_inset stays at 0.
  EXPECT_FLOAT_EQ(s->statusBar->y, l.notch && l.insetTop > 0 ? 62 : 0);
  EXPECT_TRUE(inside(back, bar));
  EXPECT_TRUE(inside(back, screen));
  EXPECT_LE(bar.yMax, panel.yMin) << "the bar does not cover the panel";

  // Drawn: the whole window without a placeholder's magenta.
  const char* env = std::getenv("QP_MENUS_OUT");
  // A set and non-blank QP_MENUS_OUT keeps the pictures in a folder of choice; otherwise they go
  // into the bench's documents folder.
  const std::string out = env && *env ? env : f.documents();
  plat::io::makeDirs(out);
  plat::headless::OffscreenRenderer r(f.plat(), l.windowW, l.windowH);
  ASSERT_TRUE(r.ok());
  r.draw();
  ASSERT_TRUE(r.savePng(out + "/settings_" + l.name + ".png"));
  // One pixel in three is read both ways, 192 by 256 samples for a 576 by 768 window. The mask
  // drops the lowest byte, so full red and blue without green counts as magenta whatever that byte
  // holds. The assert stops at the first hit, which keeps a failure to one message.
  for (int y = 0; y < l.windowH; y += 3)
    for (int x = 0; x < l.windowW; x += 3)
      ASSERT_NE(r.pixel(x, y) & 0xffffff00u, 0xff00ff00u) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SettingsLayout,
    ::testing::Values(Layout{"plain", 576, 768, false, 0}, Layout{"wide", 1000, 500, false, 0},
                      Layout{"narrow", 300, 900, true, 0},
                      // The Kindle build has no notch layout, however tall the window.
                      Layout{"narrow_kindle", 330, 1000, false, 0, plat::PlatformKind::Kindle},
                      Layout{"odd", 777, 1001, false, 0}, Layout{"notched", 390, 844, true, 30},
                      Layout{"notched_no_inset", 414, 896, true, 0},
                      // Android 10 and later count as notched, a 3:4 window too.
                      Layout{"notched_wide", 576, 768, true, 24}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the toggles

TEST_F(SettingsTest, EachToggleIsStoredAtOnceAndTheNextRunShowsIt) {
  struct Case {
    const char* name;
    const char* pref;
    const char* image;  // the stem of its images
  };
  // Both toggles run the same round: on by default, off, a new run, on again. Ending with it on
  // puts the stored pref back to its default value.
  for (const Case& c : {Case{"soundBtn", "soundEnabled", "gfx/btn/sound_toggle_"},
                        Case{"showdef", "showDefBeforeNewType", "gfx/btn/showdef_toggle_"}}) {
    SCOPED_TRACE(c.name);
    qp::DiSettings* s = enterFromLanding();
    ASSERT_NE(s, nullptr);
    auto* t = dynamic_cast<qp::Radiobtn*>(find(c.name));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->state, 1) << "on by default";
    EXPECT_EQ(shownImage(*t), std::string(c.image) + "1_up.png");
    ASSERT_TRUE(tapName(c.name));
    EXPECT_EQ(t->state, 0);
    EXPECT_EQ(shownImage(*t), std::string(c.image) + "0_up.png");
    EXPECT_EQ(a().prefObject->getPref(c.pref), qp::Value(false));
    // The file is read straight after the tap, with no exit or scene change between, so a toggle
    // that waited to save would fail.
    EXPECT_NE(prefFile().find(std::string(c.pref) + "=false"), std::string::npos) << "written at once";

    relaunch();
    // The pointers from before the relaunch must not be used again, so scene and toggle are looked
    // up anew.
    s = enterFromLanding();
    ASSERT_NE(s, nullptr);
    t = dynamic_cast<qp::Radiobtn*>(find(c.name));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->state, 0) << "the next run shows what was stored";
    ASSERT_TRUE(tapName(c.name));
    EXPECT_EQ(t->state, 1);
    EXPECT_NE(prefFile().find(std::string(c.pref) + "=true"), std::string::npos);
    relaunch();
  }
}

TEST_F(SettingsTest, SoundOffIsHeardAtOnceEverywhereAndOnAgainIsSilent) {
  ASSERT_NE(enterFromLanding(), nullptr);
  // Empties the record, so the lists below hold what came after this point.
  f.takeSounds();
  ASSERT_TRUE(tapName("soundBtn"));
  EXPECT_EQ(f.takeSounds(), std::vector<std::string>{"click"}) << "the press clicks while sound is still on";
  ASSERT_TRUE(tapName("showdef"));
  // Asks for a sound without going through a control, so the silence cannot come from the buttons
  // alone.
  qp::uienv::playSound("success4");
  EXPECT_TRUE(f.takeSounds().empty()) << "no sound after sound off: the click, gliphup1 and any other";
  ASSERT_TRUE(tapName("showdef"));  // back on, still silent
  ASSERT_TRUE(tapName("soundBtn"));
  EXPECT_TRUE(f.takeSounds().empty()) << "turning sound on is silent";
  // showdef was tapped off and on again in silence, so this tap turns it off once more, now with
  // both its sounds.
  ASSERT_TRUE(tapName("showdef"));
  EXPECT_EQ(f.takeSounds(), (std::vector<std::string>{"click", "gliphup1"}));
}

// ---- the tutorial replay

TEST_F(SettingsTest, TutorialReplayFlagsAReplayOnlyWithLevelsDoneAndNoGameSaved) {
  struct Case {
    const char* name;
    int completed;
    int savedLevel;  // 0: none
    int answer;      // alert button; 0: dismissed with the back key
    bool flag;
    const char* scene;
    const char* puzzle;  // played in the game scene
    std::vector<std::string> sounds;
  };
  // The flag needs levels done and no main save. With 6 done and a game saved on 7, the player
  // goes on with 00007 and no replay is flagged; with nothing done, 00001 is simply the next
  // puzzle. Cancelling or dismissing leaves the scene and the flag alone, and dismissing makes no
  // sound.
  const std::vector<Case> cases{
      {"nothing done yet", 0, 0, 1, false, "gamescreen", "00001", {"success2"}},
      {"levels done", 5, 0, 1, true, "gamescreen", "00001", {"success2"}},
      {"levels done and a game saved", 6, 7, 1, false, "gamescreen", "00007", {"success2"}},
      {"cancel", 5, 0, 2, false, qp::DiSettings::kName, "", {"badoomph"}},
      {"dismissed", 5, 0, 0, false, qp::DiSettings::kName, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quiet();
    // Progress and the main slot are put back to nothing before each case builds its own, or the 5
    // levels of one case could count in the next.
    a().contentMgr->resetToFirstPuzzle();
    a().saveObject->wipeOneGameSaveData("main");
    if (c.completed) completeUpTo(c.completed);
    if (c.savedLevel) writeMainSave(savedRecord(c.savedLevel, {}));
    a().GBL->set("replayingTutorial", false);
    ASSERT_NE(enterFromLanding(), nullptr);
    ASSERT_TRUE(tapName("tutorialBtn"));
    ASSERT_EQ(newestAlertTitle(), "Tutorial Again?");
    // Drops the sounds of the taps that led here, so c.sounds lists those of the answer alone.
    f.takeSounds();
    if (c.answer) {
      ASSERT_TRUE(answerAlert(c.answer));
    } else {
      backKey();
      f.frames(1);
    }
    EXPECT_EQ(f.takeSounds(), c.sounds);
    // Read before the game scene is built: the scene's own clearing comes later.
    EXPECT_EQ(a().GBL->getBool("replayingTutorial"), c.flag);
    ASSERT_TRUE(settledIn(c.scene));
    if (std::string(c.scene) == "gamescreen") {
      f.advance(1500);
      qp::Gamescreen* g = GameSceneTest::scene();
      ASSERT_NE(g, nullptr);
      ASSERT_TRUE(g->puzzleInfo);
      EXPECT_EQ(g->puzzleInfo->numberstring, c.puzzle);
      EXPECT_FALSE(a().GBL->getBool("playingSkippedPuzzle"));
      if (c.savedLevel) {
        // Six levels were done before, so completed() reaching 7 shows that the solved game
        // counted as progress, not as a tutorial replay.
        ASSERT_TRUE(solve());
        EXPECT_EQ(completed(), c.savedLevel) << "the resumed puzzle is recorded";
      }
    }
    relaunch();
  }
}

// ---- removing saved games

TEST_F(SettingsTest, RemovingSavedGamesWipesTheSlotAndTheSkippedFilesAndKeepsTheProgress) {
  struct Case {
    const char* name;
    std::vector<int> skipped;
    int answer;
    bool endOutside;  // the touch ends away from the text
  };
  const std::vector<Case> cases{
      {"no skips", {}, 1, false},
      {"three skips, released outside", {3, 5, 7}, 1, true},
      {"cancel", {3}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a().contentMgr->resetToFirstPuzzle();
    completeUpTo(8);
    for (int n : c.skipped) {
      // A skipped puzzle has two parts here, its place in contentMgr's list and a numbered save
      // file. The removal deletes the file and must leave the list.
      ASSERT_TRUE(a().contentMgr->newSkippedPuzzle(n));
      writeNumberedSave(n, savedRecord(n, {}));
    }
    writeMainSave(savedRecord(9, {"let_001"}));
    const int coinsBefore = coins();
    qp::DiSettings* s = enterFromLanding();
    ASSERT_NE(s, nullptr);
    f.takeSounds();
    // (5, 300) lies off the text, yet the question must still come, because the text takes the
    // touch at its start and answers the end wherever it is.
    if (c.endOutside)
      touchFromTo(s->versionText.get(), 5, 300);
    else
      ASSERT_TRUE(tapName("settings_version"));
    EXPECT_EQ(f.takeSounds(), std::vector<std::string>{"click"});
    ASSERT_EQ(newestAlertTitle(), "REMOVE SAVED?");
    EXPECT_EQ(f.plat().input.focus(), nullptr) << "the text lets the touch go";
    ASSERT_TRUE(answerAlert(c.answer));
    // Button 1 removes and button 2 keeps; the checks after it compare with this one flag, so the
    // cancel case proves that the saves were left alone.
    const bool wiped = c.answer == 1;
    EXPECT_EQ(f.takeSounds(), std::vector<std::string>{wiped ? "twotones1" : "badoomph"});
    EXPECT_EQ(a().saveObject->returnIfSavedGame("main"), !wiped);
    for (int n : c.skipped) EXPECT_EQ(fileExists("quil_main_" + std::to_string(n) + ".txt"), !wiped) << n;
    EXPECT_EQ(a().contentMgr->returnSkippedPuzzles(), c.skipped) << "the skipped puzzles stay skipped";
    EXPECT_EQ(completed(), 8);
    EXPECT_EQ(coins(), coinsBefore);
    // A restart drops what the save manager holds in memory, so the second answer comes from disk.
    restartApp();
    EXPECT_EQ(a().saveObject->returnIfSavedGame("main"), !wiped) << "the slot's file says so";
    relaunch();
  }
}

// ---- the support mail

TEST_F(SettingsTest, MailSubjectCarriesTodaysShortDateAndTheNextPuzzleNumber) {
  struct Case {
    plat::Calendar::Date today;
    int completed;  // -1: every level
    const char* subject;
  };
  // Month and day are unpadded and the year has two digits, so 2009 gives 09. The number in
  // brackets is the next puzzle: 41 done gives 42.
  const std::vector<Case> cases{
      {{2025, 1, 9}, 0, "Quillop Plus - 1/9/25    (1)"},
      {{2009, 5, 3}, 41, "Quillop Plus - 5/3/09    (42)"},
      {{2025, 1, 9}, -1, "Quillop Plus - 1/9/25    (1)"},  // past the last puzzle: the first again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    f.plat().runtime.calendar().setFixedLocal(c.today);
    a().contentMgr->resetToFirstPuzzle();
    if (c.completed > 0) completeUpTo(c.completed);
    if (c.completed < 0) completeUpTo(a().contentMgr->returnNextPuzzleData("main").qtylevels);
    ASSERT_NE(enterFromLanding(), nullptr);
    // Mails of earlier cases may still be in the outbox, so one more is expected rather than
    // exactly one.
    const std::size_t before = mails().size();
    ASSERT_TRUE(tapName("emailBtn"));
    const auto sent = mails();
    ASSERT_EQ(sent.size(), before + 1);
    const plat::json::Json& m = sent.back();
    EXPECT_EQ(m.value("subject", ""), c.subject);
    EXPECT_EQ(m["to"], plat::json::Json({a().Constants->dialogue.emailusaddress}));
    EXPECT_EQ(m["cc"], plat::json::Json({""}));
    EXPECT_EQ(m["isBodyHtml"], true);
    const std::string body = m.value("body", "");
    // rfind with start 0 can match at the very beginning alone, so this is a test for the prefix.
    EXPECT_EQ(body.rfind("<html><body><p>Dear Tobrin & the Game Development Team;</p>", 0), 0u) << body;
    EXPECT_NE(body.find("<p>When sending us emails, please do not erase this diagnostic information below."),
              std::string::npos)
        << body;
    EXPECT_TRUE(body.ends_with(" </p> </body></html>")) << body;
    EXPECT_EQ(f.plat().scenes.currentName(), qp::DiSettings::kName) << "the scene stays";
    relaunch();
  }
}

// ---- the restore-code dialogue, through its seam

TEST_F(SettingsTest, RestoreOpensOneDialogueAboveEverythingWithEveryControlOffUntilItCloses) {
  qp::DiSettings* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  f.takeSounds();
  ASSERT_TRUE(tapName("settings_restore"));
  EXPECT_EQ(f.takeSounds(), std::vector<std::string>{"click"});
  qp::DiRestore* d = s->restoreDialogue.get();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->dialogueName(), "restore");
  EXPECT_EQ(d->status, "transitioning") << "fading in";
  EXPECT_EQ(d->parent(), s->group.get());
  // A higher index is drawn later and so stands above. The bar must be last in the group and the
  // dialogue next to last.
  const int at = s->group->indexOf(d);
  EXPECT_EQ(s->group->indexOf(s->statusBar.get()), s->group->numChildren() - 1)
      << "the bar above the dialogue";
  EXPECT_EQ(at, s->group->numChildren() - 2) << "the dialogue above the panel";
  EXPECT_FLOAT_EQ(d->dialogue->x, s->panel->x);
  EXPECT_FLOAT_EQ(d->dialogue->y, s->panel->y);
  for (const char* name : {"backBtn", "emailBtn", "privacyBtn", "tutorialBtn"}) {
    auto* b = dynamic_cast<qp::Button*>(find(name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(b->active) << name;
  }
  EXPECT_FALSE(s->soundBtn->active);
  EXPECT_FALSE(s->radio_showdef->active);

  // Both texts are deaf meanwhile: no second dialogue, no removal question.
  const int alerts = alertsShown();
  ASSERT_TRUE(tapObject(s->restoreText.get()));
  ASSERT_TRUE(tapObject(s->versionText.get()));
  EXPECT_EQ(s->restoreDialogue.get(), d);
  EXPECT_EQ(restoreDialogues(), 1);
  EXPECT_EQ(alertsShown(), alerts);

  // The back key cannot leave through the inactive back button: it asks the app to close.
  backKey();
  EXPECT_TRUE(f.plat().input.closeRequested());
  EXPECT_EQ(s->restoreDialogue.get(), d);

  // The scene's side of closing is called directly: it drops the dialogue and turns buttons,
  // toggles and texts on again, in the same call and without a frame between.
  s->closedRestoreDialogue(*d);
  EXPECT_EQ(s->restoreDialogue.get(), nullptr);
  EXPECT_EQ(restoreDialogues(), 0) << "off the display at once";
  EXPECT_TRUE(s->backBtn->active);
  EXPECT_TRUE(s->soundBtn->active);
  EXPECT_TRUE(s->radio_showdef->active);
  ASSERT_TRUE(tapName("settings_version"));
  EXPECT_EQ(newestAlertTitle(), "REMOVE SAVED?") << "the texts listen again";
  ASSERT_TRUE(answerAlert(2));
  s->closedRestoreDialogue(*d);  // with none open: nothing
  EXPECT_TRUE(s->backBtn->active);
}

TEST_F(SettingsTest, AfterARestoreTheBarShowsTheNewLevelAndCoins) {
  qp::DiSettings* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(tapName("settings_restore"));
  // 41 levels done shows as level 42. The write goes to contentMgr; simplyUpdateStatusInfo() is
  // what carries level and coins to the bar.
  ASSERT_TRUE(a().contentMgr->writeMainLevelCounter(41, 777));
  s->simplyUpdateStatusInfo();
  EXPECT_EQ(s->statusBar->levelText->text(), "42");
  EXPECT_EQ(s->statusBar->coinText->text(), "777");
}

// ---- a fresh scene at every visit, and nothing left behind

TEST_F(SettingsTest, EachVisitBuildsItsOwnSceneWithOneBarAndLeavingTakesAllOfItAway) {
  // One visit cannot show a pile-up; by the third, a scene or bar left behind would raise the
  // counts above one.
  for (int visit = 1; visit <= 3; ++visit) {
    SCOPED_TRACE(visit);
    qp::DiSettings* s = enterFromLanding();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(named("settingsscreen"), 1);
    EXPECT_EQ(statusBars(), 1) << "one bar, not one more per visit";
    EXPECT_EQ(named("backBtn"), 1);
    ASSERT_TRUE(tapName("backBtn"));
    ASSERT_TRUE(settledIn("landingscreen"));
    EXPECT_EQ(named("settingsscreen"), 0);
    EXPECT_EQ(statusBars(), 1) << "the landing's own";
  }
}

TEST_F(SettingsTest, LeavingWithTheRestoreDialogueOpenRemovesItAndATouchHeldOnATextIsLetGo) {
  qp::DiSettings* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(tapName("settings_restore"));
  // Kept as a Ref, because the object may be gone after the change: get() is then null, and the
  // check below accepts that or a removed object.
  const plat::Ref<qp::DiRestore> d = s->restoreDialogue;
  ASSERT_TRUE(d.get());
  // The player cannot leave while it is open; any scene change still runs clean().
  f.plat().scenes.gotoScene("transToLanding", "crossfade");
  ASSERT_TRUE(settledIn("landingscreen"));
  EXPECT_TRUE(!d.get() || d->wasRemoved()) << "the restore dialogue went with the scene";
  EXPECT_EQ(restoreDialogues(), 0);
  EXPECT_EQ(f.plat().input.textFocus(), 0u) << "its text field is gone with it";
  EXPECT_EQ(named("settingsscreen"), 0);
  EXPECT_EQ(statusBars(), 1);

  // A touch held on the version text while the scene goes: let go, and its end asks nothing.
  s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  const plat::Bounds v = bounds("settings_version");
  f.plat().input.touch(plat::TouchPhase::Began, midX(v), (v.yMin + v.yMax) / 2);
  f.frames(1);
  // Makes sure the text really holds the touch, otherwise the rest would pass without proving
  // anything.
  ASSERT_EQ(f.plat().input.focus(), s->versionText.get());
  const int alerts = alertsShown();
  f.plat().scenes.gotoScene("transToLanding", "crossfade");
  ASSERT_TRUE(settledIn("landingscreen"));
  EXPECT_EQ(f.plat().input.focus(), nullptr);
  // The finger lifts after the scene is gone; an alert now would come from a listener that
  // outlived its scene.
  f.plat().input.touch(plat::TouchPhase::Ended, 5, 5);
  f.frames(2);
  EXPECT_EQ(alertsShown(), alerts);
}

// ---- the ways out

TEST_F(SettingsTest, BackButtonKeyAndPrivacyLeadWhereTheySetTheirStage) {
  struct Case {
    const char* how;
    const char* scene;
    const char* stage;
  };
  // The button and the key must give the same result. gameStage is checked before the change
  // settles, so it has to be set at the press.
  for (const Case& c : {Case{"backBtn", "landingscreen", "landing"}, Case{"key", "landingscreen", "landing"},
                        Case{"privacyBtn", "di_privacy", "privacy"}}) {
    SCOPED_TRACE(c.how);
    qp::DiSettings* s = enterFromLanding();
    ASSERT_NE(s, nullptr);
    if (std::string(c.how) == "key")
      backKey();
    else
      ASSERT_TRUE(tapName(c.how));
    EXPECT_FALSE(s->backBtn->active) << "a second press during the change does nothing";
    EXPECT_EQ(a().Constants->gameStage, c.stage);
    EXPECT_FALSE(f.plat().input.closeRequested());
    ASSERT_TRUE(settledIn(c.scene));
    if (std::string(c.scene) == "di_privacy") {
      EXPECT_EQ(a().GBL->getString("privacyComingFrom"), "settings");
      ASSERT_TRUE(tapName("backBtn"));
      ASSERT_TRUE(settledIn(qp::DiSettings::kName)) << "privacy leads back here";
    }
  }
}

TEST_F(SettingsTest, EnteringLogsViewSettingsAndRegistersWithTheSyncManager) {
  f.frames(2);  // the analytics service reports its start
  qp::DiSettings* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  std::vector<std::string> events;
  // Read from the service's file, so the event has to have been written out and not just queued.
  for (const auto& r : plat::readJsonLines(f.ctx().analytics.filePath()))
    events.push_back(r.value("event", ""));
  EXPECT_NE(std::find(events.begin(), events.end(), "ViewSettings"), events.end());
  EXPECT_EQ(a().syncMgr->activeScreenObject(), static_cast<qp::SyncActiveScreen*>(s));
  ASSERT_TRUE(tapName("backBtn"));
  ASSERT_TRUE(settledIn("landingscreen"));
  // The scene behind s has been left by now, so the pointer is compared and not followed. A
  // manager that kept it would call into a scene no longer on show.
  EXPECT_NE(a().syncMgr->activeScreenObject(), static_cast<qp::SyncActiveScreen*>(s));
}

class SettingsAppleTest : public SettingsTest {
 protected:
  SettingsAppleTest() : SettingsTest(AppFixture::appleDevice()) {}
};

TEST_F(SettingsAppleTest, AppleShowsItsReleaseVersionAndHasNoBackKey) {
  qp::DiSettings* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->versionText->text(), a().Constants->appleReleaseversion);
  backKey();
  f.frames(2);
  EXPECT_EQ(f.plat().scenes.currentName(), qp::DiSettings::kName) << "no key listener on Apple devices";
}

class SettingsSimulatorTest : public SettingsTest {
 protected:
  // Static because it runs while the base class is still to be built, when no member of this
  // object may be used.
  static AppFixture::Options simulator() {
    AppFixture::Options o;
    o.device.simulator = true;
    return o;
  }
  SettingsSimulatorTest() : SettingsTest(simulator()) {}
};

TEST_F(SettingsSimulatorTest, TheMailShowsWhatItWouldSendAndTheBackKeyNeverAsksToClose) {
  ASSERT_EQ(a().flurry, nullptr) << "no analytics in the simulator";
  completeUpTo(4);
  qp::DiSettings* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(tapName("emailBtn"));
  EXPECT_TRUE(mails().empty());
  ASSERT_EQ(newestAlertTitle(), "E-Mail Us");
  const auto& shown = f.ctx().alerts.history().back();
  EXPECT_NE(shown.message.find("(simulator) - Level #5\n\nWhen sending us emails"), std::string::npos)
      << shown.message;
  EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"});
  ASSERT_TRUE(answerAlert(1));
  ASSERT_TRUE(tapName("settings_restore"));
  backKey();
  // On the ordinary Android bench the same key press with the dialogue open does ask to close.
  EXPECT_FALSE(f.plat().input.closeRequested());
  EXPECT_TRUE(s->restoreDialogue.get());
}

}  // namespace
