// The introduction video over the main menu, opened as the landing opens it: the box and its
// buttons fading in alone, the video view loaded after 1500 ms beside the box, the play/pause and
// rewind buttons in each phase of the video, the view gone with the dialogue, and a video that
// cannot play.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "menus/di_videolanding.h"
#include "menus/landingscreen.h"
#include "menus/menus_fixture.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "platform/video/video.h"
#include "ui/ui.h"

namespace {

using qptest::AppFixture;

// Opens the video dialogue on the landing, steps the fixture's time forward and checks what the
// dialogue exposes: its phase, alpha, buttons and video view. Two routes lead in: the intro
// question answered with YES, or the landing's own opener called directly. The landing's registry
// is the source of the dialogue pointers, so after a removal a test asks the registry again
// instead of using the pointer it held. The later fixture runs the same helpers over a resource
// folder with an unplayable video.
class VideoDialogueTest : public qptest::MenuSceneTest {
 protected:
  VideoDialogueTest() = default;
  explicit VideoDialogueTest(AppFixture::Options o) : MenuSceneTest(std::move(o)) {}

  // Null when the current scene is of another type, so callers check the result before using it.
  qp::Landingscreen* landing() { return dynamic_cast<qp::Landingscreen*>(f.plat().scenes.current()); }
  // The dialogue the landing holds now, or null.
  qp::DiVideolanding* dialogue() {
    // Looked up afresh on each call by name prefix, which lets a test tell a removed dialogue from
    // a living one without touching the old pointer.
    qp::Landingscreen* s = landing();
    if (!s) return nullptr;
    auto name = s->registry.returnDialogueNameBeginsWith("vidscreen_");
    return name ? s->registry.findAs<qp::DiVideolanding>(*name) : nullptr;
  }
  // As a first run reaches it: the intro question, then YES.
  qp::DiVideolanding* openByYes() {
    // Cleared before the scene is entered, so that the landing has its question to ask once the
    // delay has passed.
    a().GBL->set("promptedIntro", false);
    if (!enterScene("landingscreen", "center")) return nullptr;
    f.advance(qp::Landingscreen::kAskVideoDelayMs);
    f.frames(1);
    if (!tapIconAlertButton(1)) return nullptr;
    return dialogue();
  }
  // The landing's own opener once more, for the next case.
  qp::DiVideolanding* reopen() {
    // Works only while the landing is the current scene. The old dialogues go first, so the lookup
    // at the end can find only the new one; pointers taken before this call must not be used after
    // it.
    qp::Landingscreen* s = landing();
    if (!s) return nullptr;
    s->instantRemoveAllDialogues();
    s->showIntroVideo();
    return dialogue();
  }
  int videosOnScreen() {
    // Counts over the whole stage, not under the dialogue, because the view is no child of the box
    // and could otherwise outlive it unnoticed.
    return countOnStage(
        [](const plat::DisplayObject& o) { return o.kind() == plat::DisplayObject::Kind::Video; });
  }
  // Checks before each 50 ms step and once more after the last, so a phase reached on the final
  // step still counts. It can return up to 50 ms after the change, time in which the video has
  // already moved on.
  bool waitPhase(qp::DiVideolanding& d, const std::string& phase, double ms) {
    for (double t = 0; t < ms; t += 50) {
      if (d.phase == phase) return true;
      f.advance(50);
    }
    return d.phase == phase;
  }
  // An absent button or an id that is not a string gives "", so a comparison fails instead of
  // crashing.
  static std::string playId(qp::DiVideolanding& d) {
    return d.vid_playBtn ? d.vid_playBtn->_id.stringOr("") : "";
  }
  // The walk starts at the object itself, so an object counts as within itself; a null object
  // gives false.
  static bool within(const plat::DisplayObject* o, const plat::DisplayObject* ancestor) {
    for (; o; o = o->parent())
      if (o == ancestor) return true;
    return false;
  }
};

TEST_F(VideoDialogueTest, TheBoxFadesInAloneAndTheVideoLoadsBesideItAfter1500ms) {
  qp::DiVideolanding* d = openByYes();
  ASSERT_NE(d, nullptr);
  const qp::ConstantsHolder& C = *a().Constants;
  const float cx = std::floor(C.actualW / 2.f);
  const plat::Bounds box = d->background->stageBounds();
  EXPECT_NEAR((box.xMin + box.xMax) / 2, cx, 0.5);
  EXPECT_NEAR((box.yMin + box.yMax) / 2, 380, 0.5);
  EXPECT_NEAR(d->vid_backBtn->stageBounds().xMin, cx - 174, 0.5);
  EXPECT_NEAR(d->vid_playBtn->stageBounds().xMin, cx + 6, 0.5);
  EXPECT_NEAR(d->vid_playBtn->stageBounds().yMin, 380 + 146, 0.5);
  EXPECT_FALSE(d->vid_backBtn->active);
  EXPECT_FALSE(d->vid_playBtn->active);
  EXPECT_TRUE(landing()->settingsBtn->active) << "the menu stays usable";

  // Half of the 800 ms fade gives alpha 0.5; the next 420 ms end 20 ms past it.
  f.advance(400);
  EXPECT_NEAR(d->alpha, 0.5, 0.05) << "an 800 ms fade";
  f.advance(420);
  EXPECT_FLOAT_EQ(d->alpha, 1);
  EXPECT_EQ(d->status, "none");
  EXPECT_EQ(videosOnScreen(), 0) << "no video before 1500 ms";
  EXPECT_FALSE(d->vid_playBtn->active);

  // 400 + 420 + 700 = 1520 ms since the opening, just past the load time.
  f.advance(700);
  ASSERT_TRUE(d->videoObject);
  plat::VideoView* v = d->videoObject.get();
  EXPECT_FALSE(within(v, d)) << "a native view, not part of the box";
  const plat::Bounds vb = v->stageBounds();
  EXPECT_NEAR(vb.xMax - vb.xMin, 400, 0.5);
  EXPECT_NEAR(vb.yMax - vb.yMin, 320, 0.5);
  EXPECT_NEAR((vb.xMin + vb.xMax) / 2, 384 - float(C.centerOffsetX), 0.5);
  // 320 high around 356, the view spans 196 to 516 and ends 10 above the buttons, whose top is at
  // 526.
  EXPECT_NEAR((vb.yMin + vb.yMax) / 2, 356, 0.5);
  EXPECT_TRUE(d->vid_backBtn->active);
  EXPECT_TRUE(d->vid_playBtn->active);
  ASSERT_TRUE(waitPhase(*d, "playing", 2000));
  EXPECT_EQ(playId(*d), "vid_pauseButton");
  EXPECT_TRUE(v->isPlaying()) << "it starts by itself";

  // The fade-out takes the box and its buttons, never the view, and ends in the landing's removal.
  d->beginTransition("out", true);
  // 400 and then 500 ms pass the end of the fade, after which the dialogue is gone; from there on
  // only fresh lookups are used, not d or v.
  f.advance(400);
  EXPECT_NEAR(d->alpha, 0.5, 0.05);
  EXPECT_FLOAT_EQ(v->alpha, 1);
  EXPECT_TRUE(v->visibleOnStage());
  f.advance(500);
  EXPECT_EQ(dialogue(), nullptr);
  EXPECT_TRUE(landing()->registry.empty());
  EXPECT_EQ(videosOnScreen(), 0);
}

TEST_F(VideoDialogueTest, EachButtonInEachPhaseOfTheVideo) {
  struct Case {
    const char* phase;   // the phase before the press; "paused" is "playing" with the play look
    const char* button;  // "rewind" or "playpause"
    // The phase and the play button's id straight after the press, before any more time passes.
    std::string phaseAfter, shows;
    bool playing;
    const char* at;  // where the video stands: "start", "kept" (where it was), "any"
  };
  // Pausing changes the button and stops playback but leaves the phase at "playing". Rewinding
  // always ends in "ready", even while the video is still loading.
  const std::vector<Case> cases{
      {"loading", "playpause", "loading", "vid_pauseButton", false, "any"},
      {"loading", "rewind", "ready", "vid_playButton", false, "any"},
      {"playing", "playpause", "playing", "vid_playButton", false, "kept"},
      {"playing", "rewind", "ready", "vid_playButton", false, "start"},
      {"paused", "playpause", "playing", "vid_pauseButton", true, "kept"},
      {"paused", "rewind", "ready", "vid_playButton", false, "start"},
      {"ready", "playpause", "playing", "vid_pauseButton", true, "start"},
      {"ready", "rewind", "ready", "vid_playButton", false, "start"},
      {"ended", "playpause", "playing", "vid_pauseButton", true, "start"},
      {"ended", "rewind", "ready", "vid_playButton", false, "start"},
  };
  const double length =
      plat::video::probe(f.plat().folders.resources() + "/" + qp::DiVideolanding::kVideo).seconds;
  // Each case plays at least 600 ms before its press, so a clip much shorter than a second would
  // end too early.
  ASSERT_GT(length, 1);
  ASSERT_NE(openByYes(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + " + " + c.button);
    qp::DiVideolanding* d = reopen();
    ASSERT_NE(d, nullptr);
    const std::string phase = c.phase;
    // Exactly the load delay: the view exists by now, but the phase is still "loading".
    f.advance(qp::DiVideolanding::kLoadDelayMs);
    ASSERT_TRUE(d->videoObject);
    plat::VideoView* v = d->videoObject.get();
    if (phase == "loading") {
      ASSERT_EQ(d->phase, "loading");
    } else {
      ASSERT_TRUE(waitPhase(*d, "playing", 2000));
      // Puts the position near 0.6 s, far enough from zero that "start" (below 0.1) and "kept"
      // (within 0.1 of before) cannot both pass.
      f.advance(600);
      if (phase == "paused") {
        ASSERT_TRUE(d->vid_playBtn->remoteTriggerButton());
      }
      if (phase == "ready") {
        ASSERT_TRUE(d->vid_backBtn->remoteTriggerButton());
      }
      if (phase == "ended") {
        // The clip's full length plus a second of slack, though part of it has already played.
        ASSERT_TRUE(waitPhase(*d, "ended", length * 1000 + 1000));
      }
      ASSERT_EQ(d->phase, phase == "paused" ? "playing" : phase);
    }
    // Read just before the press with no time step in between, so a kept position must match it
    // closely.
    const double before = v->currentTime();
    qp::Button* b = std::string(c.button) == "rewind" ? d->vid_backBtn.get() : d->vid_playBtn.get();
    ASSERT_TRUE(b->remoteTriggerButton());
    EXPECT_EQ(d->phase, c.phaseAfter);
    EXPECT_EQ(playId(*d), c.shows);
    EXPECT_TRUE(d->vid_backBtn->active);
    EXPECT_EQ(v->isPlaying(), c.playing);
    const std::string at = c.at;
    if (at == "start") {
      EXPECT_LT(v->currentTime(), 0.1);
    } else if (at == "kept") {
      EXPECT_NEAR(v->currentTime(), before, 0.1);
    }
    if (phase == "loading") {
      // Whatever was pressed meanwhile, the video starts by itself once ready.
      ASSERT_TRUE(waitPhase(*d, "playing", 2000));
      EXPECT_EQ(playId(*d), "vid_pauseButton");
      EXPECT_TRUE(v->isPlaying());
    }
  }
}

TEST_F(VideoDialogueTest, PlayedToTheEndItShowsPlayAndPlayStartsItAgain) {
  qp::DiVideolanding* d = openByYes();
  ASSERT_NE(d, nullptr);
  const double length =
      plat::video::probe(f.plat().folders.resources() + "/" + qp::DiVideolanding::kVideo).seconds;
  f.advance(qp::DiVideolanding::kLoadDelayMs);
  ASSERT_TRUE(waitPhase(*d, "playing", 2000));
  ASSERT_TRUE(waitPhase(*d, "ended", length * 1000 + 1000));
  EXPECT_GE(d->videoObject->currentTime(), length - 0.2);
  EXPECT_EQ(playId(*d), "vid_playButton");
  ASSERT_TRUE(tapObject(d->vid_playBtn.get()));
  EXPECT_EQ(d->phase, "playing");
  // From within 0.2 s of the end back to below 0.2 s: the press restarts the video rather than
  // resuming it.
  EXPECT_LT(d->videoObject->currentTime(), 0.2);
}

TEST_F(VideoDialogueTest, RemovedBeforeItsLoadItNeverMakesAViewAndTheBackKeyIsLeftToTheSystem) {
  qp::DiVideolanding* d = openByYes();
  ASSERT_NE(d, nullptr);
  f.plat().input.key("back", "down");
  f.plat().input.key("back", "up");
  f.frames(1);
  EXPECT_FALSE(f.plat().input.lastKeyHandled()) << "no back button of its own";
  EXPECT_EQ(dialogue(), d);

  // Leaves the landing well before the 1500 ms load; the 2000 ms that follow run past that moment,
  // so a load that survived the removal would show up in the count.
  f.advance(700);
  ASSERT_TRUE(tapName("settingsBtn"));  // the landing removes its dialogues and leaves
  ASSERT_TRUE(settledIn("di_settings"));
  f.advance(2000);
  EXPECT_EQ(videosOnScreen(), 0);

  // Removed while playing: the view goes with it.
  ASSERT_TRUE(enterScene("landingscreen", "center"));
  d = reopen();
  ASSERT_NE(d, nullptr);
  f.advance(1600);
  ASSERT_EQ(videosOnScreen(), 1);
  landing()->instantRemoveAllDialogues();
  f.frames(1);
  EXPECT_EQ(videosOnScreen(), 0);
}

TEST_F(VideoDialogueTest, TheVideoFollowsTheSoundSetting) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    // Set before the dialogue is opened, and each value gets a new dialogue and a new view.
    a().prefObject->setPref("soundEnabled", on);
    ASSERT_TRUE(enterScene("landingscreen", "center"));
    qp::DiVideolanding* d = reopen();
    ASSERT_NE(d, nullptr);
    f.advance(qp::DiVideolanding::kLoadDelayMs);
    ASSERT_TRUE(d->videoObject);
    EXPECT_EQ(d->videoObject->soundOn(), on);
  }
}

TEST_F(VideoDialogueTest, OnANotchTheViewIsSmallerAndSitsOverTheBox) {
  // Set before the scene is entered, so that both the landing and the dialogue are built with it.
  a().GBL->set("iPhoneX", "true");
  ASSERT_TRUE(enterScene("landingscreen", "center"));
  qp::DiVideolanding* d = reopen();
  ASSERT_NE(d, nullptr);
  f.advance(qp::DiVideolanding::kLoadDelayMs);
  ASSERT_TRUE(d->videoObject);
  const plat::Bounds vb = d->videoObject->stageBounds();
  // 0.82 of the plain size: 400 gives 328, and 320 gives 262.4, within the tolerance of 262. The
  // centre moves up from 356 to 292.
  EXPECT_NEAR(vb.xMax - vb.xMin, 328, 0.5);
  EXPECT_NEAR(vb.yMax - vb.yMin, 262, 0.5);
  EXPECT_NEAR((vb.xMin + vb.xMax) / 2, 382 - float(a().Constants->centerOffsetX), 0.5);
  EXPECT_NEAR((vb.yMin + vb.yMax) / 2, 380 - 88, 0.5);
}

// A copy of the build's resources whose introduction video is not a video.
struct BrokenVideoResources {
  // Mirrors the resources with links, leaving out one entry per level: gfx, then videos, then the
  // clip. Those two folders are thus real ones in the temporary directory, and writing the false
  // clip cannot reach through a link into the build's own files.
  BrokenVideoResources() {
    namespace fs = std::filesystem;
    const fs::path built = qptest::resourcesDir();
    std::error_code ec;
    auto linkAllBut = [&](const fs::path& from, const fs::path& to, const std::string& except) {
      fs::create_directories(to, ec);
      for (const auto& e : fs::directory_iterator(from, ec))
        if (e.path().filename() != except) fs::create_symlink(e.path(), to / e.path().filename(), ec);
    };
    linkAllBut(built, dir.path(), "gfx");
    linkAllBut(built / "gfx", fs::path(dir.path()) / "gfx", "videos");
    linkAllBut(built / "gfx/videos", fs::path(dir.path()) / "gfx/videos", "main_intro.mp4");
    plat::io::writeAtomic(dir.file(qp::DiVideolanding::kVideo), "not a video at all");
  }
  AppFixture::Options options() const {
    AppFixture::Options o;
    // Only the path is handed over, so this object must outlive the app that reads from it.
    o.resources = dir.path();
    return o;
  }
  qptest::TempDir dir;
};

// The order of the bases matters. The resources come first, so the folder is filled before
// options() passes its path to the app, and it is destroyed only after the app.
class BrokenVideo : public BrokenVideoResources, public VideoDialogueTest {
 protected:
  BrokenVideo() : VideoDialogueTest(options()) {}
};

TEST_F(BrokenVideo, AVideoThatCannotPlayShowsTheErrorAlertAndTheBoxStaysWithItsButtons) {
  ASSERT_TRUE(enterScene("landingscreen", "center"));
  qp::DiVideolanding* d = reopen();
  ASSERT_NE(d, nullptr);
  // Alerts are counted from here, so one shown earlier does not disturb the check.
  const int before = alertsShown();
  // The extra 500 ms leave time for the failure to be reported after the load begins.
  f.advance(qp::DiVideolanding::kLoadDelayMs + 500);
  ASSERT_EQ(alertsShown(), before + 1);
  EXPECT_EQ(newestAlertTitle(), "Error");
  EXPECT_EQ(f.ctx().alerts.history().back().buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(dialogue(), d);
  EXPECT_TRUE(d->vid_playBtn->active);
  EXPECT_EQ(d->phase, "loading") << "nothing else changes";
  ASSERT_TRUE(answerAlert(1));
  EXPECT_EQ(dialogue(), d);
}

}  // namespace
