/*
 * Builds the running game from a platform context: registers the scenes, creates the App, fills
 * the shared GBL flags, shows the splash picture and, after kSplashMs, moves to the opening scene.
 * launchGame makes the Startup object and leaves it in the context, so its lifetime bounds the App
 * and the callbacks tied to life_. System events arrive through a listener and reach the stores
 * through app(), so they need a live App. The remaining functions work out device flags, set the
 * anchor mode and repair a stale saved game.
 */
#include "frame/startup.h"

#include <array>
#include <string>

#include "dialogues/di_skipping.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/notificationMgr.h"
#include "frame/openingscreen.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "frame/transToGame.h"
#include "frame/transToLanding.h"
#include "menus/di_abouttobrin.h"
#include "menus/di_privacy.h"
#include "menus/di_settings.h"
#include "menus/landingscreen.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"
#include "play/gamescreen.h"

namespace qp {

namespace {

// The function-local static is built on first use, so a trace can be installed before any Startup
// exists.
std::function<void(std::string_view)>& trace() {
  static std::function<void(std::string_view)> t;
  return t;
}

// Hardware model identifiers of the notched phones.
constexpr std::array<const char*, 14> kNotchedModels{
    "iPhone10,3", "iPhone10,6", "iPhone11,2", "iPhone11,4", "iPhone11,6", "iPhone11,8", "iPhone12,1",
    "iPhone12,3", "iPhone12,5", "iPhone12,8", "iPhone13,1", "iPhone13,2", "iPhone13,3", "iPhone13,4"};

// Hands over a factory rather than a finished scene, which is why registration can run before the
// App exists.
template <class S>
void registerOne(plat::SceneManager& scenes) {
  scenes.registerScene(S::kName, [] { return std::make_unique<S>(); });
}

}  // namespace

// An empty function switches tracing off, since traceStartup tests it before the call.
void setStartupTrace(std::function<void(std::string_view)> t) {
  trace() = std::move(t);
}

void traceStartup(std::string_view global) {
  if (trace()) trace()(global);
}

// The flag is text, not a boolean, so callers must compare with "true". A view width of zero or
// less gives ratio 0, which leaves the decision to the other tests. A 1080 by 2106 view has ratio
// exactly 1.95: "true" on Apple, while on Android it falls through to the version test.
std::string notchFlag(const plat::DeviceProfile& device, double viewW, double viewH) {
  const double ratio = viewW > 0 ? viewH / viewW : 0;
  switch (device.platform) {
    case plat::PlatformKind::Apple:
      for (const char* model : kNotchedModels)
        if (device.model.find(model) != std::string::npos) return "true";
      // Exactly 1.95 counts as notched here, unlike on Android.
      if (ratio >= 1.95) return "true";
      if (device.simulator && device.insetTop > 0 && device.insetBottom > 0) return "true";
      return "false";
    case plat::PlatformKind::Android:
      if (ratio > 1.95) return "true";
      return returnAndroidVersionAsNumber(device) >= 10 ? "true" : "false";
    case plat::PlatformKind::Kindle:
      return "false";
  }
  return "false";
}

// Any mode other than "topleft" means center. The stage default and the GBL entry change together
// so that they agree.
void setGlobalAnchorPoints(std::string_view mode) {
  const bool topLeft = mode == "topleft";
  App& a = app();
  a.platform.stage.setDefaultAnchorTopLeft(topLeft);
  a.GBL->set("anchors", topLeft ? "topleft" : "center");
}

bool doApplicationStartChecks() {
  GlobalHolder& GBL = *app().GBL;
  GBL.set("connectedToWeb", "unknown");
  GBL.set("gameCenterLoggedIn", "false");
  return true;
}

// Types other than start and resume are ignored. A resume skips the start checks, so the
// connection flags keep what they gained during the run.
void onSystemEvent(const SystemEvent& event) {
  const bool start = event.type == "applicationStart";
  if (!start && event.type != "applicationResume") return;
  App& a = app();
  if (start) doApplicationStartChecks();
  a.notificationMgr->zeroBadgeNumber();
  a.platform.device.statusBarHidden = true;
}

// Needs the slot to hold the main file's record, not a skipped puzzle's, because the level is
// compared with the main count. With 5 levels completed, a saved level 5 is wiped and a saved
// level 6 is kept. A record without a numeric level is left alone.
void repairStoresAtStart(App& a) {
  SaveGameMgr& so = *a.saveObject;
  if (!so.returnIfSavedGame("main")) return;
  const auto level = plat::json::getNumber(so.returnSavedQuillopData("main"), "levelnum");
  const int completed = a.contentMgr->returnMainLevelsCompleted().completedlevels;
  // The main file holds the puzzle in normal order, always the one after the completed count.
  if (!level || *level > completed) return;
  plat::log::write("PROBLEM startup: the saved game of level " + std::to_string(int(*level)) +
                   " was already counted as completed; wiped");
  so.wipeOneGameSaveData("main");
}

void registerScenes(plat::SceneManager& scenes) {
  registerOne<Openingscreen>(scenes);
  registerOne<Landingscreen>(scenes);
  registerOne<TransToGame>(scenes);
  registerOne<Gamescreen>(scenes);
  registerOne<TransToLanding>(scenes);
  registerOne<DiSkipping>(scenes);
  registerOne<DiSettings>(scenes);
  registerOne<DiPrivacy>(scenes);
  registerOne<DiAbouttobrin>(scenes);
}

Startup::Startup(plat::AppContext& ctx) {
  plat::Platform& p = ctx.platform;
  registerScenes(p.scenes);
  app_ = std::make_unique<App>(ctx);
  App& a = *app_;
  const ConstantsHolder& C = *a.Constants;
  GlobalHolder& GBL = *a.GBL;

  // Apple: no status bar, except the system's own on notched screens.
  if (C.isApple) p.device.statusBarHidden = GBL.getString("iPhoneX") != "true";
  p.stage.background = plat::Color::rgb255(47, 0, 0);

  auto* main = p.stage.newGroup(nullptr);
  main->name = "mainGroup";
  mainGroup_ = main;
  traceStartup("mainGroup");

  GBL.set("gameOrient", "rightsideup");
  GBL.set("isRotating", false);
  GBL.set("magnifyOK", true);
  GBL.set("clickGameCenterConnect", false);
  p.input.addSystemListener([](const std::string& type) { onSystemEvent({type}); }, life_.watch());

  main->adopt(&p.scenes.view());
  const char* key = C.isApple          ? "mainbggfx_apple"
                    : C.isAmazonKindle ? "mainbggfx_amazon"
                                       : "mainbggfx_android";
  const Record& rec = C.landing.at(key);
  const float w = C.isAmazonKindle ? float(rec.num("width")) : float(C.bgpoint.num("width"));
  const float h = C.isAmazonKindle ? float(rec.num("height")) : float(C.bgpoint.num("height"));
  auto* splash = p.stage.newImage(main, rec.str("gfx"), w, h);
  splash->name = "splash";
  splash->x = C.contentW / 2.f - C.centerOffsetX;
  splash->y = C.contentH / 2.f - C.centerOffsetY;
  splash_ = splash;
  traceStartup("splash");

  if (a.prefObject->getPrefString("firstPlayDate").value_or("") == "")
    a.prefObject->setPref("firstPlayDate", todayShortDate(p.runtime.calendar()));

  // The callback uses this object, so it is tied to life_ and its handle is kept for the
  // destructor to cancel.
  splashTimer_ = p.runtime.after(
      kSplashMs, [this] { splashDone(); }, life_.watch());

  // The start is posted for the first frame, after this start-up has run, as the platform would
  // deliver it.
  p.runtime.post([] { onSystemEvent({"applicationStart"}); }, life_.watch());
}

// The order matters: callbacks are cut off first, then the timer is cancelled through app_, which
// must still exist, and the App goes last.
Startup::~Startup() {
  life_.kill();
  if (splashTimer_) app_->platform.runtime.cancel(splashTimer_);
  app_.reset();
}

plat::Group* Startup::mainGroup() const {
  return mainGroup_.get();
}

plat::Image* Startup::splash() const {
  return splash_.get();
}

void Startup::splashDone() {
  // The timer has fired, so clearing the handle keeps the destructor from cancelling it.
  splashTimer_ = 0;
  if (auto* s = splash_.get()) s->removeSelf();
  app_->platform.scenes.gotoScene(Openingscreen::kName, "crossfade");
}

bool launchGame(plat::AppContext& ctx) {
  // The session keeps it and drops it after the scenes are left and before the services go.
  auto game = std::make_shared<Startup>(ctx);
  ctx.game = game;
  return true;
}

}  // namespace qp
