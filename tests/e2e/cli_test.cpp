// The command line: the parser on its own, then the built program run as a player or a test would.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app_options.h"
#include "frame/app.h"
#include "frame/globalHolder.h"
#include "frame/startup.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/sdl/window_frontend.h"
#include "support/harness.h"
#include "support/program.h"

namespace {

using Args = std::vector<std::string>;

// ---- the parser ----

TEST(CliParse, NoArgumentsGiveTheDefaults) {
  auto r = qp::parseAppOptions(Args{});
  ASSERT_TRUE(r.options) << r.message;
  const auto& o = *r.options;
  EXPECT_EQ(o.documents, "");  // filled by resolveDefaults, never by the parser
  EXPECT_EQ(o.resources, QP_DEFAULT_RESOURCES);
  EXPECT_EQ(o.platform, plat::PlatformKind::Android);
  EXPECT_FALSE(o.simulator);
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.notch);
  EXPECT_EQ(o.windowW, 576);
  EXPECT_EQ(o.windowH, 768);
  // An unset seed is kept apart from seed 0, which is a value a player may ask for, so the field
  // is an optional and not a plain number.
  EXPECT_FALSE(o.seed.has_value());
  EXPECT_EQ(o.script, "");
}

// The parser checks that the script, the settings file and the resources folder exist, so this
// test makes real ones in a temporary folder. The documents and cloud folders are only names at
// this stage, and nothing here creates them.
TEST(CliParse, EveryOptionLandsInItsField) {
  qptest::TempDir d;
  ASSERT_TRUE(plat::io::writeAtomic(d.file("s.txt"), "quit\n"));
  ASSERT_TRUE(plat::io::writeAtomic(d.file("set.json"), "{}"));
  auto r = qp::parseAppOptions(Args{"--documents",
                                    "/docs",
                                    "--resources",
                                    d.path(),
                                    "--cloud-dir",
                                    "/cloud",
                                    "--platform",
                                    "kindle",
                                    "--simulator",
                                    "--country",
                                    "de",
                                    "--window",
                                    "800x600",
                                    "--headless",
                                    "--script",
                                    d.file("s.txt"),
                                    "--launch-notification",
                                    "n7",
                                    "--seed",
                                    "42",
                                    "--settings",
                                    d.file("set.json"),
                                    "--renderer",
                                    "software"});
  ASSERT_TRUE(r.options) << r.message;
  const auto& o = *r.options;
  EXPECT_EQ(o.documents, "/docs");
  EXPECT_EQ(o.resources, d.path());
  EXPECT_EQ(o.cloudDir, "/cloud");
  EXPECT_EQ(o.renderer, "software");
  EXPECT_EQ(o.platform, plat::PlatformKind::Kindle);
  EXPECT_TRUE(o.simulator);
  // The country was given as "de"; the parser stores it in capitals, so later code can compare it
  // without minding the case.
  EXPECT_EQ(o.country, "DE");
  EXPECT_EQ(o.windowW, 800);
  EXPECT_EQ(o.windowH, 600);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, d.file("s.txt"));
  EXPECT_EQ(o.launchNotification, "n7");
  // Comparing an optional with a plain value is false when the optional is empty, so this line
  // also proves that the seed was set.
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.settingsFile, d.file("set.json"));

  // toLaunch is the second half of the path: it spreads the flat options over the nested launch
  // settings. A field that parses well but is not copied here would have no effect on the run, so
  // a sample of them is checked again.
  const plat::LaunchOptions l = qp::toLaunch(o);
  EXPECT_EQ(l.config.folders.documents(), "/docs");
  EXPECT_EQ(l.config.device.platform, plat::PlatformKind::Kindle);
  EXPECT_EQ(l.config.device.country, "DE");
  EXPECT_EQ(l.config.device.windowW, 800);
  EXPECT_EQ(l.seed, 42u);
  EXPECT_EQ(l.scriptPath, d.file("s.txt"));
  EXPECT_EQ(l.launchNotification, "n7");
  EXPECT_FALSE(l.startDate);  // today
}

TEST(CliParse, DateIsTheCalendarsFirstDay) {
  // The first and last days are the two ends of the accepted range, and 29 February 2024 is a leap
  // day that must survive the trip. The day is printed back in the form it was given, so a swapped
  // month and day would show.
  for (const char* day : {"1981-01-01", "2024-02-29", "2080-12-31"}) {
    SCOPED_TRACE(day);
    auto r = qp::parseAppOptions(Args{"--date", day});
    ASSERT_TRUE(r.options) << r.message;
    const auto l = qp::toLaunch(*r.options);
    ASSERT_TRUE(l.startDate);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", l.startDate->year, l.startDate->month,
                  l.startDate->day);
    EXPECT_STREQ(text, day);
  }
}

// The width follows from the default height: 768 * 9 / 19.5 is 354.46, cut to 354. The insets
// depend on --notch alone, so the 500x1000 row expects the same 44 and 34 as the row whose size
// was derived.
TEST(CliParse, NotchGivesATallWindowAndInsetsUnlessTheWindowIsGiven) {
  struct Case {
    Args args;
    int w, h;
  };
  const Case cases[] = {
      {{"--notch"}, 354, 768},                           // 9 : 19.5 at the default height
      {{"--notch", "--window", "500x1000"}, 500, 1000},  // an explicit size wins
  };
  for (const auto& c : cases) {
    auto r = qp::parseAppOptions(c.args);
    ASSERT_TRUE(r.options) << r.message;
    const auto l = qp::toLaunch(*r.options);
    EXPECT_EQ(l.config.device.windowW, c.w);
    EXPECT_EQ(l.config.device.windowH, c.h);
    EXPECT_EQ(l.config.device.insetTop, 44);
    EXPECT_EQ(l.config.device.insetBottom, 34);
  }
  auto plain = qp::toLaunch(*qp::parseAppOptions(Args{}).options);
  EXPECT_EQ(plain.config.device.insetTop, 0);
  EXPECT_EQ(plain.config.device.insetBottom, 0);
}

// These values sit exactly on the limits: 18446744073709551615 is the largest 64-bit unsigned
// number, and 100 and 10000 are the smallest and largest window sides. Two rows also use the
// joined form, --name=value, where the others pass the value as its own argument.
TEST(CliParse, EdgeValuesThatAreAccepted) {
  struct Case {
    Args args;
    std::uint64_t seed;
    int w, h;
  };
  const Case cases[] = {
      {{"--seed", "0"}, 0, 576, 768},
      {{"--seed=18446744073709551615"}, 18446744073709551615ull, 576, 768},
      {{"--window=100x10000"}, 0, 100, 10000},
  };
  for (const auto& c : cases) {
    auto r = qp::parseAppOptions(c.args);
    ASSERT_TRUE(r.options) << c.args[0] << ": " << r.message;
    // The window row gives no seed, so an empty optional is read as 0 to let all rows share one
    // column.
    EXPECT_EQ(r.options->seed.value_or(0), c.seed);
    EXPECT_EQ(r.options->windowW, c.w);
    EXPECT_EQ(r.options->windowH, c.h);
  }
}

TEST(CliParse, BadCommandLinesExitWithCode2AndOneLineNamingTheProblem) {
  struct Case {
    Args args;
    std::string needle;
  };
  // Several rows are the nearest neighbours of accepted values: 99 and 10001 lie just outside the
  // window limits, 18446744073709551616 is one more than 64 bits hold, and 1980-12-31 and
  // 2081-01-01 are the days on either side of the calendar's range. An option that lacks its value
  // must be named itself, as there is no bad value to quote.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"stray"}, "stray"},
      {{"--platform", "ios"}, "ios"},
      {{"--country", "USA"}, "two letters"},
      {{"--country", "1A"}, "two letters"},
      {{"--window", "576"}, "576x768"},
      {{"--window", "576x768x2"}, "576x768x2"},
      {{"--window", "-5x768"}, "-5x768"},
      {{"--window", "+5x768"}, "+5x768"},
      {{"--window", "99x768"}, "100 to 10000"},
      {{"--window", "576x10001"}, "100 to 10000"},
      {{"--window"}, "--window"},
      {{"--seed", "-1"}, "whole number"},
      {{"--seed", "abc"}, "whole number"},
      {{"--seed", "18446744073709551616"}, "whole number"},
      {{"--script", "/no/such/script.txt"}, "/no/such/script.txt"},
      {{"--settings", "/no/such/settings.json"}, "/no/such/settings.json"},
      {{"--resources", "/no/such/folder"}, "/no/such/folder"},
      {{"--launch-notification", ""}, "empty"},
      {{"--renderer", "gpu"}, "gpu"},
      {{"--headless"}, "--headless needs a --script"},
      {{"--headless", "--seed", "3"}, "--headless needs a --script"},
      {{"--date", "2024-02-30"}, "YYYY-MM-DD, not '2024-02-30'"},
      {{"--date", "2023-02-29"}, "YYYY-MM-DD, not '2023-02-29'"},
      {{"--date", "24-03-01"}, "YYYY-MM-DD"},
      {{"--date", "2024-3-1"}, "YYYY-MM-DD"},
      {{"--date", "today"}, "YYYY-MM-DD"},
      {{"--date", ""}, "YYYY-MM-DD"},
      {{"--date", "1980-12-31"}, "1981 to 2080, not '1980-12-31'"},
      {{"--date", "2081-01-01"}, "1981 to 2080"},
      {{"--date"}, "--date"},
  };
  for (const auto& c : cases) {
    // The second argument is added only when there is one, because rows such as --bogus hold a
    // single element and reading args[1] there would run past the end.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    auto r = qp::parseAppOptions(c.args);
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 2);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the program's name.
    EXPECT_EQ(r.message.rfind("quillop: ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find(c.needle), std::string::npos) << r.message;
    // The message carries no line break of its own. The program adds one when it prints, which the
    // run with --frobnicate below counts as exactly one.
    EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
  }
}

TEST(CliParse, HelpListsTheOptionsKeysAndScriptCommandsAndExitsWithZero) {
  auto r = qp::parseAppOptions(Args{"--help"});
  EXPECT_FALSE(r.options);
  EXPECT_EQ(r.exitCode, 0);
  for (const char* needle :
       {"--documents", "--window", "--headless", "--script", "--seed", "--notch", "--version",
        // what --notch does to the window
        "354x768",
        // the keys
        "Escape", "the back key", "S ", "shake the device",
        // every script command
        "wait MS", "waitfor NAME MS", "tap X Y", "tapname NAME", "key back", "key return", "shake",
        "type TEXT", "alert K", "alert? K", "day +N", "shot FILE.png", "dump FILE.json", "quit", "--date",
        "YYYY-MM-DD"})
    EXPECT_NE(r.message.find(needle), std::string::npos) << needle;
}

TEST(CliParse, VersionPrintsTheVersionAndTheBuildAndExitsWithZero) {
  // The second row would be refused for lacking a --script if the options were judged as a set
  // first. Asking for the version has to win over that check.
  for (const Args& args : {Args{"--version"}, Args{"--headless", "--version"}}) {
    auto r = qp::parseAppOptions(args);
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.message, "Quillop Plus 2.40 (build 2021.3646)");
  }
}

// The country is the part of the locale after the underscore, without the encoding and in
// capitals: "de_DE.UTF-8" gives "DE". A locale without that part, one that stops at the
// underscore, or a null pointer gives an empty string and not an error.
TEST(CliDefaults, FillTheCloudFolderAndTheCountryFromTheLocale) {
  EXPECT_EQ(qp::countryOfLocale("de_DE.UTF-8"), "DE");
  EXPECT_EQ(qp::countryOfLocale("en_gb"), "GB");
  EXPECT_EQ(qp::countryOfLocale("C"), "");
  EXPECT_EQ(qp::countryOfLocale("C.UTF-8"), "");
  EXPECT_EQ(qp::countryOfLocale("pt_"), "");
  EXPECT_EQ(qp::countryOfLocale(nullptr), "");

  qp::AppOptions o;
  o.documents = "/d/docs";
  o.country = "FR";
  ASSERT_TRUE(qp::resolveDefaults(o, nullptr));
  // The cloud folder was left empty, so it is derived from the documents folder. One that is given
  // is kept, as the next test shows.
  EXPECT_EQ(o.cloudDir, "/d/docs/cloud");
  EXPECT_EQ(o.country, "FR");  // given on the command line: the locale is not asked
}

TEST(CliDefaults, RelativeFoldersBecomeAbsoluteFromTheCurrentFolder) {
  // The expected paths are built from the folder the test happens to run in, so it passes from any
  // starting place.
  const std::string cwd = std::filesystem::current_path().string();
  qp::AppOptions o;
  o.documents = "docs/";
  // The dots are folded as well as the folder being made absolute: "res" and ".." cancel out,
  // leaving "assets" under the current folder. The trailing slash of "docs/" goes the same way.
  o.resources = "./res/../assets";
  o.cloudDir = "shared";
  o.country = "US";
  ASSERT_TRUE(qp::resolveDefaults(o, nullptr));
  EXPECT_EQ(o.documents, cwd + "/docs");
  EXPECT_EQ(o.resources, cwd + "/assets");
  EXPECT_EQ(o.cloudDir, cwd + "/shared");
  // Starting again from fresh options clears the cloud folder set above. Otherwise the given one
  // would stay, and the derived path would not be tested.
  o = {};
  o.documents = "d";
  o.country = "US";
  ASSERT_TRUE(qp::resolveDefaults(o, nullptr));
  EXPECT_EQ(o.cloudDir, cwd + "/d/cloud");
}

// ---- the window's coordinates ----

TEST(CliWindowCoordinates, WindowPixelsMapToContentUnitsThroughTheCanvasTransform) {
  // Each row runs a window position through two scalings: window pixels to renderer output, then
  // output to content. For 1920 x 1080 the scale is 1080 / 1024, so the 768-unit canvas is 810
  // pixels wide and leaves a margin of (1920 - 810) / 2 = 555. Window x 960 then gives (960 - 555)
  // * 1024 / 1080 = 384.
  struct Case {
    const char* what;
    int startW, startH;  // the window the layout was made for
    float px, py;
    int ww, wh, ow, oh;  // the window now and its renderer's output
    float cx, cy;
  };
  const Case cases[] = {
      {"the default window, 3/4 of the canvas", 576, 768, 288, 384, 576, 768, 576, 768, 384, 512},
      {"a high-DPI screen with twice the pixels", 576, 768, 288, 384, 576, 768, 1152, 1536, 384, 512},
      {"the top-left corner", 576, 768, 0, 0, 576, 768, 576, 768, 0, 0},
      {"a --notch window: the height sets the scale", 354, 768, 177, 768, 354, 768, 354, 768, 236, 1024},
      {"16:9: centred between margins", 1920, 1080, 960, 540, 1920, 1080, 1920, 1080, 384, 512},
      {"16:9: the canvas's left edge", 1920, 1080, 555, 0, 1920, 1080, 1920, 1080, 0, 0},
      {"21:9: the canvas's right edge", 2560, 1080, 1685, 1080, 2560, 1080, 2560, 1080, 768, 1024},
      {"resized to 16:9 from 3:4", 576, 768, 960, 540, 1920, 1080, 1920, 1080, 384, 512},
      {"resized taller: band above", 576, 768, 288, 216, 576, 1200, 576, 1200, 384, 0},
  };
  for (auto c : cases) {
    plat::Canvas canvas;
    canvas.windowW = c.startW;
    canvas.windowH = c.startH;
    // The layout has to be fixed between the two pairs of assignments: it belongs to the starting
    // size, while the size set afterwards is the current output. Fixing it later would lay the
    // canvas out for the new shape, and the resized rows would no longer describe a resize.
    canvas.fixLayout();
    canvas.windowW = c.ow;
    canvas.windowH = c.oh;
    float cx = 0, cy = 0;
    plat::sdl::windowToContent(canvas, c.px, c.py, c.ww, c.wh, c.ow, c.oh, cx, cy);
    EXPECT_NEAR(cx, c.cx, 0.5f) << c.what;
    EXPECT_NEAR(cy, c.cy, 0.5f) << c.what;
  }
}

// ---- the window front end's events, in this process under SDL's dummy video driver ----

void pushMouse(Uint32 type, int x, int y) {
  // An SDL event is a union, so motion and button events each fill their own member. Motion
  // carries a mask of held buttons, where a press or release names a single button and its state.
  SDL_Event e{};
  if (type == SDL_MOUSEMOTION) {
    e.motion.type = type;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
  }
  // SDL copies the event into its queue, so the local one may go out of scope at once. Events come
  // out in the order they were pushed, and the tests depend on that order.
  SDL_PushEvent(&e);
}

// Only the key going down is sent, with a key code and no scan code. What the tests expect from a
// key must therefore follow from the press alone.
void pushKey(SDL_Keycode sym) {
  SDL_Event e{};
  e.key.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

void pushText(const char* utf8) {
  SDL_Event e{};
  e.text.type = SDL_TEXTINPUT;
  // The event holds its text in a fixed array. The bounded copy cuts longer text and keeps the
  // terminating zero.
  SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
  SDL_PushEvent(&e);
}

void pushWindow(Uint8 what) {
  SDL_Event e{};
  e.window.type = SDL_WINDOWEVENT;
  e.window.event = what;
  SDL_PushEvent(&e);
}

// This takes no arguments so that it can be handed straight to the runtime's timer as a callback.
void pushQuit() {
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
}

// SDL's dummy video driver while it lives: a window with a software renderer and no screen.
class DummyVideo {
 public:
  DummyVideo() {
    // The old value is copied into a string before the variable is changed, because the pointer
    // from getenv may stop being valid once the environment is modified. The flag tells a variable
    // that was not set from one set to an empty value.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    had_ = old != nullptr;
    if (old) saved_ = old;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  // The environment belongs to the whole process, so it is put back for the tests that follow: the
  // old value if there was one, otherwise no variable at all.
  ~DummyVideo() {
    if (had_)
      ::setenv("SDL_VIDEODRIVER", saved_.c_str(), 1);
    else
      ::unsetenv("SDL_VIDEODRIVER");
  }

 private:
  bool had_ = false;
  std::string saved_;
};

// A window front end in this process, on a fresh documents folder.
class CliWindowEvents : public ::testing::Test {
 protected:
  // Documents and cloud folders lie in the test's own temporary folder, so no state passes from
  // one test to the next. The script path stays empty; a test that wants the virtual clock sets
  // it.
  plat::LaunchOptions launch() const {
    plat::LaunchOptions l;
    l.config.folders = plat::io::Folders(dir.file("docs"), qptest::resourcesDir());
    l.cloudDir = dir.file("cloud");
    return l;
  }
  // As a member, this is set up before the test body calls runWindow and undone after the body
  // ends, so SDL is started with the dummy driver in place.
  DummyVideo dummy;
  qptest::TempDir dir;
};

TEST_F(CliWindowEvents, MouseKeysTextAndCloseReachTheInput) {
  // The explicit this is needed: the new variable hides the member function of the same name, even
  // within its own initialiser.
  plat::LaunchOptions launch = this->launch();
  std::vector<std::string> got;
  auto log = [&](std::string s) { got.push_back(std::move(s)); };

  // The callback runs first, with the app context, and runWindow then handles events until the
  // quit event arrives. Whatever the callback pushes waits in SDL's queue and is handled in order.
  const int code = plat::sdl::runWindow(launch, [&](plat::AppContext& ctx) {
    auto& p = ctx.platform;
    auto* box = p.stage.newRect(nullptr, 384, 512, 200, 200);
    box->onTouch = [&, log](const plat::TouchEvent& e) {
      log(std::string(plat::phaseName(e.phase)) + "@" + std::to_string(int(e.x)) + "," +
          std::to_string(int(e.y)));
      return true;
    };
    p.input.addKeyListener([log](const plat::KeyEvent& e) {
      log("key " + e.keyName + "/" + e.phase);
      return true;
    });
    p.input.addShakeListener([log] { log("shake"); });
    // The default 576 x 768 window shows the canvas at 3/4: window (288, 384) is content (384, 512).
    pushMouse(SDL_MOUSEBUTTONDOWN, 288, 384);
    // Divided by the 3/4 scale, window (300, 390) becomes content (400, 520), the position
    // expected for the move and the release.
    pushMouse(SDL_MOUSEMOTION, 300, 390);
    pushMouse(SDL_MOUSEBUTTONUP, 300, 390);
    pushMouse(SDL_MOUSEMOTION, 10, 10);  // no button down: not a touch
    pushMouse(SDL_MOUSEBUTTONDOWN, 288, 384);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushMouse(SDL_MOUSEBUTTONUP, 288, 384);  // the touch was cancelled already
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_s);
    // The delay lets the events queued above be handled before the text field takes the focus. Set
    // at once, the focus would already be there when the first S arrived, and no shake would be
    // reported.
    p.runtime.after(100, [&p, log] {
      // With a text field focused, letters are text and S no longer shakes.
      p.input.setTextFocus([log](const plat::TextInputEvent& e) { log("field " + e.value); });
      p.runtime.after(50, [] {
        // The key press must add nothing to the log here; the letter arrives once, through the
        // text event after it. Backspace and return have no text event, so they reach the field
        // from their key presses.
        pushKey(SDLK_s);
        pushText("s\xC3\xA9");
        pushKey(SDLK_BACKSPACE);
        pushKey(SDLK_RETURN);
      });
      // The times nest: focus at 100 ms, typing at 150 ms and the quit at 250 ms, so the typed
      // input is handled before the window closes.
      p.runtime.after(150, pushQuit);
    });
    return true;
  });

  EXPECT_EQ(code, 0);
  const std::vector<std::string> want = {
      "began@384,512", "moved@400,520", "ended@400,520",   "began@384,512",   "cancelled@384,512",
      "key back/up",   "shake",         "field s\xC3\xA9", "field backspace", "field return"};
  EXPECT_EQ(got, want);
}

TEST_F(CliWindowEvents, MinimiseAndFocusSuspendAndResumeTheAppOncePerChange) {
  plat::LaunchOptions launch = this->launch();
  std::vector<std::string> heard;
  const int code = plat::sdl::runWindow(launch, [&](plat::AppContext& ctx) {
    auto& p = ctx.platform;
    p.input.addSystemListener([&](const std::string& t) { heard.push_back(t); });
    p.runtime.after(50, [] {
      pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
      pushWindow(SDL_WINDOWEVENT_MINIMIZED);  // still suspended: told once
      pushWindow(SDL_WINDOWEVENT_RESTORED);
      pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);  // still resumed
      pushWindow(SDL_WINDOWEVENT_HIDDEN);        // comes with a minimise, and at start-up: not itself
      pushWindow(SDL_WINDOWEVENT_MINIMIZED);
      pushWindow(SDL_WINDOWEVENT_SHOWN);
      pushWindow(SDL_WINDOWEVENT_RESTORED);
    });
    // Quitting ends the run without another suspend: the expected list stops at the second resume.
    p.runtime.after(200, pushQuit);
    return true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"applicationSuspend", "applicationResume", "applicationSuspend",
                                             "applicationResume"}));
}

TEST_F(CliWindowEvents, TheAppleGameClearsItsBadgeWhenTheWindowIsRestored) {
  plat::LaunchOptions launch = this->launch();
  launch.config.device.platform = plat::PlatformKind::Apple;
  std::vector<int> badges;  // before the minimise, while minimised, after the restore
  const int code = plat::sdl::runWindow(launch, [&](plat::AppContext& ctx) {
    // The whole game is started here, unlike in the tests above, because clearing the badge is the
    // game's own answer to being resumed and not something the window does.
    if (!qp::launchGame(ctx)) return false;
    auto& p = ctx.platform;
    auto& n = ctx.notifications;
    // A notification shown by the system while the app was away set the badge.
    p.runtime.after(100, [&] {
      n.setBadge(3);
      badges.push_back(n.badge());
      pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    });
    // The steps are 200 ms apart so that each window event is handled before the next reading. The
    // reading of 3 while minimised shows that suspending leaves the badge alone; the 0 at 500 ms
    // shows that coming back clears it.
    p.runtime.after(300, [&] {
      badges.push_back(n.badge());
      pushWindow(SDL_WINDOWEVENT_RESTORED);
    });
    p.runtime.after(500, [&] {
      badges.push_back(n.badge());
      pushQuit();
    });
    return true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(badges, (std::vector<int>{3, 3, 0}));
}

TEST_F(CliWindowEvents, AScriptedWindowRunsOnTheVirtualClockWithTheCalendar) {
  ASSERT_TRUE(plat::io::writeAtomic(dir.file("s.txt"), "wait 700\nquit\n"));
  plat::LaunchOptions launch = this->launch();
  launch.scriptPath = dir.file("s.txt");
  // One sample per frame: its number, the runtime's clock in milliseconds and the calendar in
  // whole seconds.
  struct Frame {
    std::int64_t n;
    double ms;
    std::int64_t calendar;
  };
  std::vector<Frame> frames;
  bool following = false;
  const int code = plat::sdl::runWindow(launch, [&](plat::AppContext& ctx) {
    auto& rt = ctx.platform.runtime;
    following = rt.calendar().followsClock();
    rt.onFrame([&] { frames.push_back({rt.frameCount(), rt.now(), rt.calendar().epochSeconds()}); });
    return true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(following);
  // Every frame at its virtual time, whatever the wall clock did; the 700 ms took exactly 42 frames.
  ASSERT_FALSE(frames.empty());
  // A frame's time must be a function of its number alone. Timing taken from the wall clock would
  // drift from frameTime on a slow or busy machine.
  for (const auto& f : frames) EXPECT_DOUBLE_EQ(f.ms, plat::Runtime::frameTime(f.n)) << "frame " << f.n;
  // 700 ms at 60 frames a second is 0.7 * 60 = 42 frames.
  EXPECT_EQ(frames.back().n, 42);
  // The calendar moves with it: 700 ms of virtual time is less than one second.
  EXPECT_EQ(frames.back().calendar, frames.front().calendar);
}

// The front end's one window.
SDL_Window* theWindow() {
  // SDL numbers windows upward from 1 and returns null for a number not in use. Earlier tests in
  // this process may have used up the low numbers, so the search does not stop at the first one.
  for (Uint32 id = 1; id < 10000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

TEST_F(CliWindowEvents, AResizeKeepsTheLayoutWholeOnScreenAndTapsFollowIt) {
  // The landing of the game made for the default 576 x 768 window, then the window made 16:9: the
  // layout stays, scaled by the height and centred; a click on the Play button where it is now
  // reaches it.
  ASSERT_TRUE(plat::io::writeAtomic(dir.file("s.txt"), "wait 5200\nshot " + dir.file("resized.png") +
                                                           "\nwait 3000\ndump " + dir.file("game.json") +
                                                           "\nquit\n"));
  plat::LaunchOptions launch = this->launch();
  launch.scriptPath = dir.file("s.txt");
  float actualW = 0, actualWAfter = 0;
  int windowW = 0;
  const int code = plat::sdl::runWindow(launch, [&](plat::AppContext& ctx) {
    if (!qp::launchGame(ctx)) return false;
    qp::app().GBL->set("promptedIntro", true);  // no intro question over the Play button
    auto& p = ctx.platform;
    actualW = p.stage.canvas().actualW();
    // Both the script and these timers run on the virtual clock, so their order is fixed: resize
    // at 5000 ms, picture at 5200, click at 5300 and dump at 8200. The picture thus shows the
    // landing in its new place, and the dump shows what the click led to.
    p.runtime.after(5000, [] { SDL_SetWindowSize(theWindow(), 1920, 1080); });
    p.runtime.after(5300, [&] {
      actualWAfter = p.stage.canvas().actualW();
      windowW = p.device.windowW;
      // Content (384, 724), the Play button's centre: 555 + 384 * 1080 / 1024 across, 724 * 1080 / 1024 down.
      pushMouse(SDL_MOUSEBUTTONDOWN, 960, 764);
      pushMouse(SDL_MOUSEBUTTONUP, 960, 764);
    });
    return true;
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(windowW, 1920);
  EXPECT_FLOAT_EQ(actualW, 768);
  EXPECT_FLOAT_EQ(actualWAfter, actualW) << "the layout made at start-up stays";

  SDL_Surface* raw = IMG_Load(dir.file("resized.png").c_str());
  ASSERT_NE(raw, nullptr);
  // This format puts the bytes in the order red, green, blue, alpha on every machine, which the
  // lookup by byte offset below relies on.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 1920);
  EXPECT_EQ(shot->h, 1080);
  auto at = [&](int x, int y) {
    // Rows are stepped by the pitch, the length of a row in bytes, because SDL may pad a row
    // beyond width times four.
    const auto* px = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
    return SDL_Color{px[0], px[1], px[2], px[3]};
  };
  // x = 100 is well left of the canvas, which begins at 555. The other point is 132 pixels, about
  // 125 content units, left of the button's centre and still on the button. Both are read before
  // the surface is freed.
  const SDL_Color margin = at(100, 540), button = at(960 - 132, 764);
  SDL_FreeSurface(shot);
  EXPECT_TRUE(margin.r == 47 && margin.g == 0 && margin.b == 0) << "the side margin shows the background";
  EXPECT_TRUE(button.g > button.r + 40 && button.g > button.b + 40) << "the Play button, scaled and centred";

  // The click went through the same transform to the button: the game scene opened.
  auto dump = plat::io::readText(dir.file("game.json"));
  ASSERT_TRUE(dump);
  // Two signs together show the change of scene: the game's background is there and the landing's
  // Play button is gone.
  EXPECT_NE(dump->find("\"game_background\""), std::string::npos);
  EXPECT_EQ(dump->find("\"playbtn\""), std::string::npos);
}

// ---- the built program ----

// The pixel size of a PNG, or (0, 0).
std::pair<int, int> pngSize(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  // A picture that is missing or cannot be read gives a size no test expects, so it shows up as a
  // failed comparison.
  if (!s) return {0, 0};
  std::pair<int, int> wh{s->w, s->h};
  SDL_FreeSurface(s);
  return wh;
}

// These tests start the built program as a process of its own, with the temporary folder as its
// current folder. Only what a user could see is checked: the exit code, the error text and the
// files left behind.
class CliRun : public ::testing::Test {
 protected:
  void script(const std::string& name, const std::string& text) {
    // A fatal assertion can only be used in a function returning void, and it leaves this helper,
    // not the test that called it.
    ASSERT_TRUE(plat::io::writeAtomic(dir.file(name), text));
  }
  Args base(Args more) const {
    Args a{"--documents", dir.file("docs")};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
  qptest::TempDir dir;
};

TEST_F(CliRun, HeadlessScriptWritesTheShotAndTheDumpRelativeToTheCurrentFolder) {
  script("s.txt", "wait 500\nshot out.png\ndump tree.json\nquit\n");
  // The script is named relative to the folder the program starts in, and so are the files it
  // writes; the checks below look for them there.
  auto r = qptest::runProgram(dir.path(), base({"--headless", "--script", "s.txt"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(pngSize(dir.file("out.png")), (std::pair<int, int>{576, 768}));
  auto tree = plat::io::readText(dir.file("tree.json"));
  ASSERT_TRUE(tree);
  auto j = plat::json::parse(*tree);
  ASSERT_TRUE(j);
  EXPECT_EQ(plat::json::getString(*j, "kind"), "group");
  EXPECT_TRUE(plat::io::exists(dir.file("docs")));
  EXPECT_TRUE(plat::io::exists(dir.file("docs/cloud")));
}

// The centre pixel of a region of a PNG as RGBA.
SDL_Color pngPixel(const std::string& path, int x, int y) {
  // Transparent black is returned when the picture cannot be read or the point lies outside it.
  // The caller's check for an alpha of 255 tells that apart from a real pixel.
  SDL_Color c{0, 0, 0, 0};
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return c;
  if (SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0)) {
    if (x >= 0 && y >= 0 && x < s->w && y < s->h) {
      const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
      c = {p[0], p[1], p[2], p[3]};
    }
    SDL_FreeSurface(s);
  }
  SDL_FreeSurface(raw);
  return c;
}

TEST_F(CliRun, SharingWithARelativeDocumentsFolderShowsTheCluePicture) {
  // The first puzzle's tutorial to its end, then the end dialogue's share button.
  script("share.txt",
         "waitfor iconalert_button3 6000\nwait 400\ntapname iconalert_button3\nwait 400\ntapname "
         "playbtn\nwait 8000\ntapname tutorial_touchlayer\nwait 15000\n"
         "tapname tutorial_touchlayer\nwait 30000\ntapname tutorial_touchlayer\nwait 2500\n"
         "tapname shareGameGraphicBtn\nwaitfor sharegraphic_picture 5000\ndump share.json\nquit\n");
  // The usual helper is not used because it passes an absolute documents folder, and a relative
  // one is the point here. The fixed seed makes the run repeatable.
  auto r = qptest::runProgram(dir.path(),
                              {"--documents", "docs", "--headless", "--seed", "7", "--script", "share.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The dialogue's picture is the composed one in the documents folder, and it is there.
  auto dump = plat::io::readText(dir.file("share.json"));
  ASSERT_TRUE(dump);
  auto j = plat::json::parse(*dump);
  ASSERT_TRUE(j);
  // The search calls itself, so it needs a named std::function, and the return type is spelled out
  // because the branches return different pointer types. It goes depth first and returns a pointer
  // into the parsed tree, which must outlive the result.
  std::function<const plat::json::Json*(const plat::json::Json&)> find =
      [&](const plat::json::Json& n) -> const plat::json::Json* {
    if (plat::json::getString(n, "name").value_or("") == "sharegraphic_picture") return &n;
    // A node without children, or with something other than a list there, is treated as a leaf.
    if (auto c = n.find("children"); c != n.end() && c->is_array())
      for (const auto& k : *c)
        if (auto* f = find(k)) return f;
    return nullptr;
  };
  const auto* pic = find(*j);
  ASSERT_NE(pic, nullptr);
  // The folder was given as "docs", yet the picture's path is expected in absolute form, so it
  // does not depend on how the folder was typed.
  EXPECT_EQ(plat::json::getString(*pic, "image").value_or(""), dir.file("docs/gamecapture.png"));
  EXPECT_EQ(plat::json::getBool(*pic, "found").value_or(false), true);
  // The composed picture holds the clue picture: its middle is the board capture's middle. The
  // picture sits 142 units right of the 560 x 290 card's centre, drawn at 0.75.
  const SDL_Color board = pngPixel(dir.file("docs/boardcapture.png"), 195, 195);
  // Half the card is (280, 145). Moved 142 to the right and scaled, that is 422 * 0.75 = 316.5 and
  // 145 * 0.75 = 108.75, cut to pixel (316, 108).
  const SDL_Color composed =
      pngPixel(dir.file("docs/gamecapture.png"), int((280 + 142) * 0.75), int(145 * 0.75));
  EXPECT_EQ(composed.a, 255);
  // The picture is drawn scaled, so a pixel may blend with its neighbours; each channel may differ
  // by up to 30.
  EXPECT_NEAR(composed.r, board.r, 30);
  EXPECT_NEAR(composed.g, board.g, 30);
  EXPECT_NEAR(composed.b, board.b, 30);
}

TEST_F(CliRun, TheShotFollowsTheWindowSize) {
  // There is no quit line: a headless run also ends with code 0 when its script runs out.
  script("s.txt", "shot n.png\n");
  auto r = qptest::runProgram(dir.path(), base({"--headless", "--notch", "--script", "s.txt"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(pngSize(dir.file("n.png")), (std::pair<int, int>{354, 768}));
}

TEST_F(CliRun, ABadScriptExitsWith2NamingTheLineBeforeAnythingRuns) {
  // The bad command comes last on purpose. A program that read and ran one line at a time would
  // have written early.png before noticing it.
  script("bad.txt", "shot early.png\nwait 10\ntapp 1 2\n");
  auto r = qptest::runProgram(dir.path(), base({"--headless", "--script", "bad.txt"}));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("bad.txt:3: unknown command 'tapp'"), std::string::npos) << r.err;
  EXPECT_FALSE(plat::io::exists(dir.file("early.png")));  // parsed whole before the first command
}

TEST_F(CliRun, AScriptThatFailsWhileRunningExitsWith2NamingTheLine) {
  script("miss.txt", "wait 100\ntapname no_such_button\nshot late.png\n");
  auto r = qptest::runProgram(dir.path(), base({"--headless", "--script", "miss.txt"}));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("miss.txt:2: no visible object named 'no_such_button'"), std::string::npos) << r.err;
  EXPECT_FALSE(plat::io::exists(dir.file("late.png")));
}

TEST_F(CliRun, HeadlessWithoutAScriptSaysItNeedsOneAndExitsWith2) {
  auto r = qptest::runProgram(dir.path(), base({"--headless"}));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "quillop: --headless needs a --script to run (there is no window to play in)\n");
  EXPECT_FALSE(plat::io::exists(dir.file("docs"))) << "nothing ran";
}

TEST_F(CliRun, AnUnknownOptionIsOneLineOnStderrAndExitCode2) {
  // There is no --script either, but only one problem is reported, and the unknown option comes
  // first.
  auto r = qptest::runProgram(dir.path(), base({"--headless", "--frobnicate"}));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.rfind("quillop: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("--frobnicate"), std::string::npos) << r.err;
}

TEST_F(CliRun, TheWindowFrontEndRunsAScriptAndQuits) {
  // SDL's dummy video driver gives a window with a software renderer: the whole window path runs.
  script("w.txt", "wait 50\nshot w.png\nquit\n");
  // Without --headless the window front end is used. The size of the picture shows that --window
  // reached it and that the script ran there too.
  auto r = qptest::runProgram(dir.path(), base({"--window", "300x400", "--script", "w.txt"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(pngSize(dir.file("w.png")), (std::pair<int, int>{300, 400}));
}

}  // namespace
