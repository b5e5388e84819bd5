// Start-up: the notch flag, the phone or tablet layout, the anchor switch, the order in which the
// shared objects are made, what depends on the build, the splash and the system events.
#include "frame/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "frame/notificationMgr.h"
#include "frame/prefMgr.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "play/contentMgr.h"
#include "support/app_fixture.h"

namespace {

using plat::PlatformKind;

// The default window of 576 x 768 has the canvas's own 3:4 shape, so a test that does not care
// about layout runs without a centre offset.
plat::DeviceProfile device(PlatformKind kind, bool simulator = false, std::string os = "11", int w = 576,
                           int h = 768) {
  plat::DeviceProfile d;
  d.platform = kind;
  d.simulator = simulator;
  d.osVersion = std::move(os);
  d.windowW = w;
  d.windowH = h;
  return d;
}

// A launch of the game on a fresh session.
struct Launch {
  // The fixture owns the session and its documents folder, while the game sits on top of it.
  // Members are destroyed in reverse order, so the game goes before the session it refers to.
  explicit Launch(plat::DeviceProfile d = device(PlatformKind::Android))
      : fx(qptest::AppFixture::Options{.device = d}) {}
  qptest::AppFixture fx;
  std::unique_ptr<qp::Startup> game;
  // The new Startup is built before the assignment lets go of an old one. A test that launches
  // twice therefore resets game first, so that two games never overlap; the documents stay with fx
  // and the second start finds them.
  qp::App& start() {
    game = std::make_unique<qp::Startup>(fx.ctx());
    return game->app();
  }
};

// ---- the notch flag, from the device and the viewable size alone

struct NotchCase {
  const char* what;
  PlatformKind kind;
  std::string model;
  bool simulator;
  std::string os;
  float insetTop, insetBottom;
  double viewW, viewH;
  // The flag is a text, "true" or "false", not a bool.
  const char* expected;
};

// The rows sit on both sides of each limit. 780/400 is exactly 1.95, which is not enough on
// Android but is on Apple; 980/500 is 1.96 and passes on Android, while 970/500 is 1.94 and fails
// on Apple. Android 10 passes whatever the ratio, a simulator there does not get that rule, and
// insets count just on an Apple simulator, where both must be present. Kindle stays "false" even
// at 900/400, which is 2.25.
TEST(StartupNotch, FlagByBuildRatioVersionModelAndInsets) {
  const NotchCase cases[] = {
      {"android ratio exactly 1.95, Android 9", PlatformKind::Android, "Pixel", false, "9", 0, 0, 400, 780,
       "false"},
      {"android ratio just above 1.95", PlatformKind::Android, "Pixel", false, "9", 0, 0, 500, 980, "true"},
      {"android 10 with a 16:9 screen", PlatformKind::Android, "Pixel", false, "10", 0, 0, 576, 1024, "true"},
      {"android 9 with a 16:9 screen", PlatformKind::Android, "Pixel", false, "9.0", 0, 0, 576, 1024,
       "false"},
      {"android simulator counts as Android 9", PlatformKind::Android, "Pixel", true, "12", 0, 0, 768, 1024,
       "false"},
      {"apple ratio exactly 1.95", PlatformKind::Apple, "iPhone8,1", false, "14.2", 0, 0, 400, 780, "true"},
      {"apple ratio below 1.95", PlatformKind::Apple, "iPhone8,1", false, "14.2", 0, 0, 500, 970, "false"},
      {"apple listed notched model on a 3:4 view", PlatformKind::Apple, "iPhone11,8", false, "14.2", 0, 0,
       768, 1024, "true"},
      {"apple model id is matched as contained", PlatformKind::Apple, "hw:iPhone13,4", false, "14.2", 0, 0,
       768, 1024, "true"},
      {"apple tablet", PlatformKind::Apple, "iPad7,1", false, "14.2", 0, 0, 768, 1024, "false"},
      {"apple simulator with both insets", PlatformKind::Apple, "x86_64", true, "14.2", 44, 34, 768, 1024,
       "true"},
      {"apple simulator with the top inset only", PlatformKind::Apple, "x86_64", true, "14.2", 44, 0, 768,
       1024, "false"},
      {"apple device with insets", PlatformKind::Apple, "iPhone8,1", false, "14.2", 44, 34, 768, 1024,
       "false"},
      {"kindle tall screen with insets", PlatformKind::Kindle, "KFMUWI", false, "11", 44, 34, 400, 900,
       "false"},
  };
  for (const auto& c : cases) {
    // The window inside the profile stays at the default 576 x 768. The view size goes in as
    // separate arguments, so the ratio under test comes from those and not from the profile.
    plat::DeviceProfile d = device(c.kind, c.simulator, c.os);
    d.model = c.model;
    d.insetTop = c.insetTop;
    d.insetBottom = c.insetBottom;
    EXPECT_EQ(qp::notchFlag(d, c.viewW, c.viewH), c.expected) << c.what;
  }
}

// ---- geometry as start-up sees it: the window decides the layout class and the notch flag

struct LayoutCase {
  PlatformKind kind;
  std::string os;
  int windowW, windowH;
  bool phone;
  // Half of what the window cuts from the 768-wide canvas once its height is scaled to 1024,
  // rounded down. A 354 x 768 window shows 354 * 1024 / 768 = 472 units, so the offset is (768 -
  // 472) / 2 = 148; at 549 x 1024 it is 109.5, kept as 109.
  int centerOffsetX;
  const char* notch;
};

TEST(StartupLayout, WindowGivesPhoneOrTabletOffsetsAndNotch) {
  // The pairs 549/550 and 699/700 pin the first tablet width at a height of 1024: 550 on Android
  // and 700 on Apple. The same 354 x 768 window has a notch on Android and none on Kindle.
  const LayoutCase cases[] = {
      {PlatformKind::Android, "9", 549, 1024, true, 109, "false"},
      {PlatformKind::Android, "9", 550, 1024, false, 109, "false"},
      {PlatformKind::Android, "9", 576, 1024, false, 96, "false"},  // 16:9: a tablet on Android
      {PlatformKind::Android, "9", 576, 768, false, 0, "false"},    // the canvas's own 3:4
      {PlatformKind::Android, "9", 354, 768, true, 148, "true"},    // 9:19.5: ratio above 1.95
      {PlatformKind::Android, "10", 576, 768, false, 0, "true"},
      {PlatformKind::Apple, "14.2", 699, 1024, true, 34, "false"},
      {PlatformKind::Apple, "14.2", 700, 1024, false, 34, "false"},
      {PlatformKind::Kindle, "9", 354, 768, true, 148, "false"},
  };
  for (const auto& c : cases) {
    Launch l(device(c.kind, false, c.os, c.windowW, c.windowH));
    qp::App& a = l.start();
    const auto& C = *a.Constants;
    const std::string what = std::string(plat::platformKindName(c.kind)) + " " + std::to_string(c.windowW) +
                             "x" + std::to_string(c.windowH);
    EXPECT_EQ(C.isIPhone, c.phone) << what;
    // The two flags must be opposites, so code may test either one.
    EXPECT_NE(C.isIPhone, C.isIPad) << what;
    EXPECT_EQ(C.centerOffsetX, c.centerOffsetX) << what;
    EXPECT_EQ(a.GBL->get("iPhoneX"), qp::Value(c.notch)) << what;
  }
}

// ---- the anchor switch

TEST(StartupAnchors, OnlyExactTopleftSelectsTheCorner) {
  Launch l;
  qp::App& a = l.start();
  plat::Stage& st = a.platform.stage;
  EXPECT_EQ(a.GBL->get("anchors"), qp::Value("center"));
  EXPECT_FALSE(st.defaultAnchorTopLeft());

  struct Case {
    const char* mode;
    bool topLeft;
    const char* stored;
  };
  // "topleft" comes twice so that "topLeft" and the empty text each follow a corner setting. They
  // have to bring the centre back, not merely leave it alone.
  const Case cases[] = {{"topleft", true, "topleft"}, {"topLeft", false, "center"},
                        {"topleft", true, "topleft"}, {"", false, "center"},
                        {"TOPLEFT", false, "center"}, {"center", false, "center"}};
  for (const auto& c : cases) {
    qp::setGlobalAnchorPoints(c.mode);
    EXPECT_EQ(a.GBL->get("anchors"), qp::Value(c.stored)) << c.mode;
    // The setting is a default taken when an object is made, so each mode is checked on a new
    // image.
    auto* img = st.newImage(nullptr, "gfx/bkg/landing_bkg.jpg", 10, 10);
    EXPECT_EQ(img->anchorX, c.topLeft ? 0.f : 0.5f) << c.mode;
    EXPECT_EQ(img->anchorY, c.topLeft ? 0.f : 0.5f) << c.mode;
    img->removeSelf();
  }
}

// ---- the order of creation

// What each global of the trace is in the App, so the test can see which ones exist.
bool bound(const qp::App& a, std::string_view name) {
  // Names that are members of the App are bound once their pointer is set.
  if (name == "GBL") return a.GBL != nullptr;
  if (name == "prefObject") return a.prefObject != nullptr;
  if (name == "saveObject") return a.saveObject != nullptr;
  if (name == "Constants") return a.Constants != nullptr;
  // This name and the anchor switch are not App members but keys in GBL. GBL is tested first
  // because the trace also asks before it exists.
  if (name == "iPhoneX") return a.GBL && a.GBL->has("iPhoneX");
  if (name == "setGlobalAnchorPoints") return a.GBL && a.GBL->has("anchors");
  if (name == "flurry") return a.flurry != nullptr;
  if (name == "contentMgr") return a.contentMgr != nullptr;
  if (name == "notificationMgr") return a.notificationMgr != nullptr;
  if (name == "serverMgr") return a.serverMgr != nullptr;
  if (name == "adMgr") return a.adMgr != nullptr;
  if (name == "syncMgr") return a.syncMgr != nullptr;
  if (name == "gcObject") return a.gcObject;
  if (name == "sounds") return a.sounds != nullptr;
  // The main group and the splash belong to Startup and cannot be seen through the App, so the
  // answer is a plain true. The caller leaves these two out of its "not there yet" check for the
  // same reason.
  return true;  // start-up's own display objects
}

struct OrderCase {
  PlatformKind kind;
  bool simulator;
  std::vector<std::string> expected;
};

TEST(StartupOrder, SharedObjectsAreMadeOnceInTheirOrderEachSeeingOnlyThoseBefore) {
  const std::vector<std::string> full{
      "GBL",      "prefObject", "saveObject",      "Constants", "iPhoneX", "setGlobalAnchorPoints",
      "flurry",   "contentMgr", "notificationMgr", "serverMgr", "adMgr",   "syncMgr",
      "gcObject", "sounds",     "mainGroup",       "splash"};
  // Copies the full list without the dropped names and keeps the order of the rest, so each build
  // is compared with the same sequence.
  auto without = [&](std::initializer_list<const char*> drop) {
    std::vector<std::string> v;
    for (const auto& n : full)
      if (std::find(drop.begin(), drop.end(), n) == drop.end()) v.push_back(n);
    return v;
  };
  const OrderCase cases[] = {
      {PlatformKind::Android, false, full},
      {PlatformKind::Apple, false, without({"gcObject"})},  // the Apple build keeps its game service
      {PlatformKind::Android, true, without({"flurry"})},
      {PlatformKind::Kindle, false, without({"flurry"})},
  };
  for (const auto& c : cases) {
    Launch l(device(c.kind, c.simulator));
    std::vector<std::string> seen;
    // The trace has to be in place before start(), since the names are reported while the shared
    // objects are being made.
    qp::setStartupTrace([&](std::string_view name) {
      ASSERT_TRUE(qp::hasApp());
      // The App is fetched through the global accessor because start() has not returned yet, so
      // the test has no reference of its own.
      const qp::App& a = qp::app();
      // Recorded before the loop below, so the object being reported already counts as one that
      // must exist.
      seen.emplace_back(name);
      // Everything traced so far exists; nothing later in the order does yet.
      for (const auto& n : full) {
        // A name this build leaves out never enters seen, so it must stay unbound at every step.
        // On Kindle, for example, flurry has to be null from the first report to the last.
        const bool before = std::find(seen.begin(), seen.end(), n) != seen.end();
        if (before) {
          EXPECT_TRUE(bound(a, n)) << n << " gone when " << name << " was bound";
        } else if (n != "mainGroup" && n != "splash") {
          EXPECT_FALSE(bound(a, n)) << n << " already there when " << name << " was bound";
        }
      }
    });
    l.start();
    // The callback holds references to seen, which ends with this loop pass, so it is removed
    // before the next launch could call it.
    qp::setStartupTrace(nullptr);
    EXPECT_EQ(seen, c.expected) << plat::platformKindName(c.kind) << (c.simulator ? " simulator" : "");
  }
}

// ---- analytics only where the build has it

TEST(StartupAnalytics, FlurryOnlyOnADeviceOutsideKindleAndEveryCallerCopesWithout) {
  struct Case {
    PlatformKind kind;
    bool simulator;
    bool flurry;
  };
  const Case cases[] = {{PlatformKind::Android, false, true},
                        {PlatformKind::Apple, false, true},
                        {PlatformKind::Android, true, false},
                        {PlatformKind::Apple, true, false},
                        {PlatformKind::Kindle, false, false}};
  for (const auto& c : cases) {
    Launch l(device(c.kind, c.simulator));
    qp::App& a = l.start();
    const std::string what = std::string(plat::platformKindName(c.kind)) + (c.simulator ? " simulator" : "");
    EXPECT_EQ(a.flurry != nullptr, c.flurry) << what;
    l.fx.advance(100);  // the service's start reaches the wrapper on the loop
    // The content manager logs "Played_0010" at level 10: with no wrapper nothing is written.
    for (int level = 1; level <= 10; ++level) {
      // Five digits and the terminator: level 10 becomes "00010", the form in which the content
      // manager takes level numbers.
      char s[6];
      std::snprintf(s, sizeof s, "%05d", level);
      a.contentMgr->recordLevelCompleted("main", s);
    }
    // A log that was never written reads as empty, which is what the builds without analytics are
    // expected to show.
    const std::string log = plat::io::readText(l.fx.docFile("analytics.log")).value_or("");
    EXPECT_EQ(log.find("\"ANewSession\"") != std::string::npos, c.flurry) << what << ": " << log;
    EXPECT_EQ(log.find("\"Played_0010\"") != std::string::npos, c.flurry) << what << ": " << log;
  }
}

// ---- first launch, later launches

TEST(StartupFirstPlayDate, SetOnTheFirstLaunchOnly) {
  Launch l;
  // The calendar is fixed before the start because the date is taken during start-up. 9 March 2024
  // is stored as "240309", year, month and day with two digits each.
  l.fx.plat().runtime.calendar().setFixedLocal({2024, 3, 9});
  l.start();
  EXPECT_EQ(l.game->app().prefObject->getPrefString("firstPlayDate"), "240309");

  // The next launch, on another day, reads the same documents folder.
  l.game.reset();
  // If a later launch set the date again, the preference would now read "240520".
  l.fx.plat().runtime.calendar().setFixedLocal({2024, 5, 20});
  l.start();
  EXPECT_EQ(l.game->app().prefObject->getPrefString("firstPlayDate"), "240309");
  const std::string file = plat::io::readText(l.fx.docFile("rivu_pref_version1A.txt")).value_or("");
  EXPECT_NE(file.find("firstPlayDate=240309"), std::string::npos) << file;
}

TEST(StartupState, StartUpLeavesTheStoresTheStageAndTheTransientKeysAsTheGameExpects) {
  Launch l;
  // A coin award left by the server texts at the last run.
  ASSERT_TRUE(plat::io::writeAtomic(l.fx.docFile("qxo_fastestholder.txt"), "25"));
  // The award file has to be there before this call: start-up adds its 25 to the initial coins and
  // then removes the file, so the same award cannot be paid again at the next launch.
  qp::App& a = l.start();

  EXPECT_EQ(a.Constants->gameStage, "main");
  EXPECT_EQ(a.contentMgr->returnMainLevelsCompleted().coins, a.Constants->dialogue.initialCoins + 25);
  EXPECT_FALSE(plat::io::exists(l.fx.docFile("qxo_fastestholder.txt")));
  EXPECT_EQ(a.GBL->get("gameOrient"), qp::Value("rightsideup"));
  EXPECT_EQ(a.GBL->get("isRotating"), qp::Value(false));
  EXPECT_EQ(a.GBL->get("magnifyOK"), qp::Value(true));
  EXPECT_EQ(a.GBL->get("clickGameCenterConnect"), qp::Value(false));
  EXPECT_EQ(a.platform.stage.background, plat::Color::rgb255(47, 0, 0)) << "red 0.1843";
  EXPECT_TRUE(a.gcObject);

  // The main group holds the scene view with the splash above it.
  plat::Group* main = l.game->mainGroup();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(l.game->splash(), nullptr);
  EXPECT_EQ(a.platform.scenes.view().parent(), main);
  EXPECT_LT(main->indexOf(&a.platform.scenes.view()), main->indexOf(l.game->splash()));
}

// ---- the splash

TEST(StartupSplash, ImageByBuildCentredForTwelveHundredMsThenTheOpeningScene) {
  struct Case {
    PlatformKind kind;
    const char* image;
    float w, h;
  };
  const Case cases[] = {{PlatformKind::Apple, "gfx/bkg/ios_main_bkg.png", 768, 1024},
                        {PlatformKind::Android, "Default-Portrait_2X.png", 768, 1024},
                        {PlatformKind::Kindle, "Default-Portrait.png", 600, 1024}};
  for (const auto& c : cases) {
    // 16:9: the visible area is 576 wide, so the splash sits left of the canvas centre.
    Launch l(device(c.kind, false, "11", 576, 1024));
    qp::App& a = l.start();
    const char* what = plat::platformKindName(c.kind);
    plat::Image* s = l.game->splash();
    ASSERT_NE(s, nullptr) << what;
    EXPECT_EQ(s->path(), c.image) << what;
    EXPECT_TRUE(s->found()) << what;
    EXPECT_EQ(s->width(), c.w) << what;
    EXPECT_EQ(s->height(), c.h) << what;
    // With a 576-wide view the offset is (768 - 576) / 2 = 96, so x is 384 - 96 = 288. That is
    // also half of 576, which the stage bounds confirm below.
    EXPECT_EQ(s->x, 384 - a.Constants->centerOffsetX) << what;
    EXPECT_EQ(s->y, 512) << what;
    const plat::Bounds b = s->stageBounds();
    EXPECT_FLOAT_EQ((b.xMin + b.xMax) / 2, a.Constants->actualW / 2.f) << what;

    auto& scenes = a.platform.scenes;
    // Stops one 60 Hz frame short of the 1200 ms, at about 1183.3 ms, where the splash must still
    // be up and no scene chosen. The single frame after it reaches the limit.
    l.fx.advance(1200 - 1000.0 / 60);
    EXPECT_NE(l.game->splash(), nullptr) << what;
    EXPECT_EQ(scenes.currentName(), "") << what;
    l.fx.frames(1);
    EXPECT_EQ(l.game->splash(), nullptr) << what;
    EXPECT_EQ(scenes.currentName(), "openingscreen") << what;
    EXPECT_TRUE(scenes.isChanging()) << what << ": the cross-fade runs";
  }
}

// ---- system events

TEST(StartupSystemEvents, StartArrivesAtTheFirstFrameResumeHidesTheBarAgainOthersDoNothing) {
  // An Apple device, because the badge is cleared on that build alone among those tried here; the
  // Android test below expects it to stay.
  Launch l(device(PlatformKind::Apple));
  qp::App& a = l.start();
  plat::DeviceProfile& dev = a.platform.device;
  EXPECT_FALSE(a.GBL->has("connectedToWeb")) << "the start event comes after start-up";

  // The bar is shown and a badge set by hand, so the checks after the frame prove that the start
  // event changed them and did not just find them that way.
  dev.statusBarHidden = false;
  l.fx.ctx().notifications.setBadge(4);
  l.fx.frames(1);
  EXPECT_EQ(a.GBL->get("connectedToWeb"), qp::Value("unknown"));
  EXPECT_EQ(a.GBL->get("gameCenterLoggedIn"), qp::Value("false"));
  EXPECT_TRUE(dev.statusBarHidden);
  EXPECT_EQ(l.fx.ctx().notifications.badge(), 0);

  // In the background the player's state moved on; a suspend changes nothing.
  a.GBL->set("connectedToWeb", "true");
  dev.statusBarHidden = false;
  l.fx.ctx().notifications.setBadge(2);
  // Handed straight to the handler, so no frame has to run and nothing else can alter the bar or
  // the badge.
  qp::onSystemEvent({"applicationSuspend"});
  EXPECT_FALSE(dev.statusBarHidden);
  EXPECT_EQ(l.fx.ctx().notifications.badge(), 2);

  qp::onSystemEvent({"applicationResume"});
  EXPECT_TRUE(dev.statusBarHidden);
  EXPECT_EQ(l.fx.ctx().notifications.badge(), 0);
  // Running the start checks again would have put this back to "unknown".
  EXPECT_EQ(a.GBL->get("connectedToWeb"), qp::Value("true")) << "only the start runs the start checks";
}

TEST(StartupSystemEvents, BadgeIsLeftAloneOffApple) {
  Launch l(device(PlatformKind::Android));
  l.start();
  l.fx.ctx().notifications.setBadge(3);
  qp::onSystemEvent({"applicationResume"});
  EXPECT_EQ(l.fx.ctx().notifications.badge(), 3);
  // The bar is still hidden on Android, which shows that the resume was handled and that just the
  // badge step was left out.
  EXPECT_TRUE(l.fx.plat().device.statusBarHidden);
}

}  // namespace

namespace {

// A start on stores that were damaged or cannot be read: progress kept or rebuilt, never reset,
// and the player told once, by the host.
TEST(StartupStores, DamagedOrUnreadableStoresAreToldAndProgressIsKept) {
  struct Case {
    const char* what;
    const char* file;
    // A folder at the store's path makes something that exists but cannot be read as a file, which
    // start-up must tell apart from a missing store.
    bool folder;  // a folder in its place, else damaged text
    const char* title;
  };
  for (const Case& c : {Case{"damaged record", "ko_main_content.txt", false, "PROGRESS REPAIRED!"},
                        Case{"damaged counter", "ruvud_counter.txt", false, "PROGRESS REPAIRED!"},
                        Case{"damaged saved game", "quil_main.txt", false, "PROGRESS REPAIRED!"},
                        Case{"unreadable record", "ko_main_content.txt", true, "CANNOT READ PROGRESS!"},
                        Case{"unreadable counter", "ruvud_counter.txt", true, "CANNOT READ PROGRESS!"}}) {
    SCOPED_TRACE(c.what);
    Launch l;
    {
      // The first run leaves four completed levels on disk, the progress that has to survive
      // whichever store is spoiled next.
      qp::App& a = l.start();
      for (const char* lv : {"00001", "00002", "00003", "00004"})
        a.contentMgr->recordLevelCompleted("main", lv);
      a.contentMgr->incrementMainLevelsCompleted(0, 25);
    }
    // The game is closed before its files are touched, so the damage is met by a fresh start and
    // not by a running game that still holds good data.
    l.game.reset();
    const std::string path = l.fx.docFile(c.file);
    // The real file must go first, or no folder could take its path. The assertion also proves
    // that the first run wrote this store.
    ASSERT_TRUE(plat::io::removeFile(path));
    if (c.folder)
      ASSERT_TRUE(plat::io::makeDirs(path));
    else
      ASSERT_TRUE(plat::io::writeAtomic(path, "{\"numgames\":"));
    // The alert history belongs to the session and outlives the game, so alerts from the first run
    // are counted here and exactly one more is expected.
    const std::size_t shown = l.fx.ctx().alerts.history().size();
    qp::App& a = l.start();
    const qp::ProgressTuple t = a.contentMgr->returnMainLevelsCompleted();
    EXPECT_EQ(t.completedlevels, 4) << "never reset";
    // Four levels done means that puzzle 5 is next, so the place in the list is kept along with
    // the count.
    EXPECT_EQ(a.contentMgr->returnNextPuzzleData("main").numberstring, "00005");
    const auto& alerts = l.fx.ctx().alerts.history();
    ASSERT_EQ(alerts.size(), shown + 1);
    EXPECT_EQ(alerts.back().title, c.title);
    // The message must name the full path of the spoiled store, not just that something went
    // wrong.
    EXPECT_NE(alerts.back().message.find(path), std::string::npos) << alerts.back().message;
    EXPECT_NE(alerts.back().message.find("--   Tobrin Vastel   --"), std::string::npos);
    EXPECT_EQ(alerts.back().buttons, std::vector<std::string>{"OK"});
  }
}

}  // namespace

namespace {

// The cast lets ctx() be called through a const reference; the history is only read. Each matching
// title adds one, as the comparison converts to 0 or 1.
std::size_t countTitled(const qptest::AppFixture& fx, const std::string& title) {
  std::size_t n = 0;
  for (const auto& al : const_cast<qptest::AppFixture&>(fx).ctx().alerts.history()) n += al.title == title;
  return n;
}

// A full disk mid-run: the first failed save is told once, with the folder and the reason; later
// saves keep trying and succeed once there is room again.
TEST(StartupStores, AFailedSaveIsToldOnceAndTheNextSavesTryAgain) {
  Launch l;
  qp::App& a = l.start();
  // Shows that start-up's own saves went through, so an alert counted later comes from the failing
  // writes below.
  ASSERT_EQ(countTitled(l.fx, "CANNOT SAVE!"), 0u);
  // While the hook returns false, writes fail as they would on a full disk. That is why the alert
  // is later expected to carry the system's text for ENOSPC.
  plat::io::setWriteFaultHook([](std::size_t) { return false; });
  EXPECT_FALSE(a.contentMgr->incrementMainLevelsCompleted(1, 5));
  a.prefObject->setPref("soundEnabled", "false");
  // Taken away before the next assertion, which can leave the test early. The hook is set for the
  // whole process, so one left behind would fail the writes of later tests.
  plat::io::setWriteFaultHook(nullptr);
  // Two saves failed, one in the content manager and one in the preferences, yet there is one
  // alert: the "already told" state spans both stores.
  ASSERT_EQ(countTitled(l.fx, "CANNOT SAVE!"), 1u);
  const auto& told = l.fx.ctx().alerts.history();
  // The count asserted above guarantees a match, so the iterator can be used without comparing it
  // with the end.
  auto it = std::find_if(told.begin(), told.end(), [](const auto& al) { return al.title == "CANNOT SAVE!"; });
  EXPECT_NE(it->message.find(l.fx.documents()), std::string::npos) << it->message;
  EXPECT_NE(it->message.find(std::strerror(ENOSPC)), std::string::npos) << it->message;
  EXPECT_NE(it->message.find("--   Tobrin Vastel   --"), std::string::npos);

  // Room again: the next saves land, and the player is not told again.
  EXPECT_TRUE(a.contentMgr->incrementMainLevelsCompleted(1, 5));
  // The same text as in the failed call. Setting it again must still reach the file and may not be
  // skipped as unchanged.
  a.prefObject->setPref("soundEnabled", "false");
  EXPECT_NE(
      plat::io::readText(l.fx.docFile("rivu_pref_version1A.txt")).value_or("").find("soundEnabled=false"),
      std::string::npos);
  EXPECT_EQ(countTitled(l.fx, "CANNOT SAVE!"), 1u);
}

// An unreadable preference file is told at start with the other stores; saves that leave it alone
// on purpose are not told again as failures.
TEST(StartupStores, AnUnreadablePreferenceFileIsToldAtStartOnly) {
  Launch l;
  // This first start writes the preference file, so that it can be removed and a folder put in its
  // place.
  l.start();
  l.game.reset();
  const std::string prefs = l.fx.docFile("rivu_pref_version1A.txt");
  ASSERT_TRUE(plat::io::removeFile(prefs));
  ASSERT_TRUE(plat::io::makeDirs(prefs));
  qp::App& a = l.start();
  ASSERT_EQ(countTitled(l.fx, "CANNOT READ PROGRESS!"), 1u);
  EXPECT_NE(l.fx.ctx().alerts.history().back().message.find(prefs), std::string::npos);
  // This save is held back on purpose, while the content manager's save on the next line goes to
  // its own store. Neither may raise the alert for a failed save.
  a.prefObject->setPref("soundEnabled", "false");
  a.contentMgr->incrementMainLevelsCompleted(1, 5);
  EXPECT_EQ(countTitled(l.fx, "CANNOT SAVE!"), 0u);
  // The folder must still be there: a save may not replace what start-up could not read.
  EXPECT_TRUE(std::filesystem::is_directory(prefs));
}

}  // namespace
