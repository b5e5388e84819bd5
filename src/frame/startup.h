#pragma once
// Start-up: what runs when the game is launched. It builds the shared objects once, in their
// fixed order (qp::App), decides the notch flag, installs the anchor switch, shows the splash
// for 1200 ms and then hands over to the scene manager, which enters the opening scene.
//
// Everything here runs on the platform's single loop, before its first frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"

namespace plat {
struct AppContext;
struct DeviceProfile;
class Group;
class Image;
class SceneManager;
}  // namespace plat

namespace qp {

struct App;

// The data version of the preference and saved-game stores, the content version of the content
// manager and the version handed to the server-text manager.
inline constexpr const char* kDataVersion = "version1A";
inline constexpr const char* kContentVersion = "version1";
inline constexpr const char* kServerTextVersion = "1.00";
inline constexpr double kSplashMs = 1200;
// The app's name, version and build number (the build is also the platform build).
inline constexpr const char* kAppName = "Quillop Plus";
inline constexpr const char* kAppVersion = "2.40";
inline constexpr const char* kAppBuild = "2021.3646";

// The notch flag (GBL `iPhoneX`), "true" or "false", from the device and the viewable content
// size. Apple: a listed notched model, a height-to-width ratio of at least 1.95, or a simulator
// with top and bottom safe-area insets. Android: a ratio above 1.95, or Android 10 and later.
// Kindle: never.
std::string notchFlag(const plat::DeviceProfile& device, double viewW, double viewH);

// The default anchor of display objects created from now on: exactly "topleft" selects the
// top-left corner, anything else the centre; the mode ("topleft" or "center") goes to GBL
// `anchors`. Needs a running App.
void setGlobalAnchorPoints(std::string_view mode);

// Application start checks: GBL `connectedToWeb` "unknown", `gameCenterLoggedIn` "false".
bool doApplicationStartChecks();

// A system event of the platform: "applicationStart", "applicationResume", "applicationSuspend",
// "applicationExit", "applicationOpen".
struct SystemEvent {
  std::string type;
};
// The handler of system events for the whole run. Start and resume clear the app-icon badge
// (Apple) and hide the system status bar; start first runs doApplicationStartChecks. Others do
// nothing. Needs a running App.
void onSystemEvent(const SystemEvent& event);

// The listener of a game-service sign-in started by the player: it does nothing.
inline void gameNetworkLoginListener(std::string_view /*event*/) {}

// Start-up's mend of the stores after a stop between the writes of one action, once the content
// manager has brought the level record and the counter in step: a main saved game of a puzzle the
// counter already holds as completed (the solve or skip was stored, the wipe was not) is wiped,
// so that the puzzle cannot be solved and counted again.
void repairStoresAtStart(App& a);

// Registers every scene of the game with the scene manager under its module name.
void registerScenes(plat::SceneManager& scenes);

// Tests: called with each global's name ("GBL", "prefObject", ..., "sounds") as start-up binds
// it, and with "mainGroup" and "splash" for its own display objects. nullptr turns it off.
void setStartupTrace(std::function<void(std::string_view)> trace);
// Start-up's own report of a global just bound.
void traceStartup(std::string_view global);

// One launch of the game: the shared objects, the main group holding the scene view and the
// splash above it, the splash timer that enters "openingscreen", and the application-start
// event, which arrives at the first frame as the platform's would.
class Startup {
 public:
  explicit Startup(plat::AppContext& ctx);
  // Stops the splash timer, then tears the shared objects down. The display tree stays with the
  // platform (the scene manager's view lives in the main group).
  ~Startup();
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  App& app() { return *app_; }
  plat::Group* mainGroup() const;
  plat::Image* splash() const;  // null once removed

 private:
  void splashDone();

  std::unique_ptr<App> app_;
  plat::Ref<plat::Group> mainGroup_;
  plat::Ref<plat::Image> splash_;
  plat::TimerId splashTimer_ = 0;
  plat::LifeToken life_;
};

// The program's start hook: builds the game and hands it to the session, which tears it down in
// order at exit.
bool launchGame(plat::AppContext& ctx);

}  // namespace qp
