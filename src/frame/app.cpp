#include "frame/app.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "ads/adMgr.h"
#include "ads/serverTextMgr.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "frame/notificationMgr.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "frame/soundMgr.h"
#include "frame/startup.h"
#include "frame/storeHealth.h"
#include "frame/syncMgr.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"

namespace qp {

namespace {

App* g_app = nullptr;

}  // namespace

App& app() {
  if (!g_app) {
    // A caller outside a run is a bug; there is nothing sensible to hand back.
    plat::log::write("PROBLEM app() called with no running game");
    std::abort();
  }
  return *g_app;
}

bool hasApp() {
  return g_app != nullptr;
}

App::App(plat::AppContext& ctx) : platform(ctx.platform), sys(ctx) {
  // Bound first: a constructor below may reach the objects created before it through app().
  g_app = this;
  stores::resetRun();
  plat::Platform& p = platform;
  const plat::DeviceProfile& device = p.device;

  GBL = std::make_unique<GlobalHolder>();
  traceStartup("GBL");

  std::optional<std::string> country;
  if (!device.country.empty()) country = device.country;
  prefObject = std::make_unique<PrefMgr>(kDataVersion, p.folders, country, p.runtime.random());
  traceStartup("prefObject");

  saveObject = std::make_unique<SaveGameMgr>(kDataVersion, p.folders);
  traceStartup("saveObject");

  Constants = std::make_unique<ConstantsHolder>(device, p.stage.canvas(), &ctx.settings);
  Constants->gameStage = "main";
  prefObject->setCoinsIncreaseLevels(Constants->dialogue.coinsIncreaseLevels);
  traceStartup("Constants");

  GBL->set("iPhoneX", notchFlag(device, Constants->viewW, Constants->viewH));
  traceStartup("iPhoneX");

  // The display layer starts with the centre as default anchor; start-up only records the mode.
  GBL->set("anchors", "center");
  traceStartup("setGlobalAnchorPoints");

  // The ambient audio mix of the Apple build has no counterpart here: our mixer never takes
  // the output from other programs.

  if (Constants->environment != "simulator" && !Constants->isAmazonKindle) {
    flurry = std::make_unique<FlurryAnalytics>(ctx.analytics, *prefObject, *Constants);
    traceStartup("flurry");
    flurry->logThis("ANewSession");
  }

  ContentMgr::Hooks hooks;
  hooks.alert = [&ctx](const std::string& title, const std::string& text) {
    ctx.alerts.show(title, text, {"OK"});
  };
  hooks.logEvent = [](const std::string& event) {
    if (hasApp() && app().flurry) app().flurry->logThis(event);
  };
  hooks.displayAds = [] { return !hasApp() || app().prefObject->getPref("displayAds") == Value(true); };
  hooks.osVersion = device.osVersion;
  contentMgr = std::make_unique<ContentMgr>(kContentVersion, false, p.folders, *Constants, p.runtime.random(),
                                            std::move(hooks));
  traceStartup("contentMgr");
  contentMgr->readIncrementFastestFromFile();
  // The saved games check levels against the puzzle list from now on.
  saveObject->setLevelsProvider([cm = contentMgr.get()]() -> std::optional<LevelRange> {
    auto b = cm->levelBounds();
    if (!b) return std::nullopt;
    return LevelRange{b->first, b->second};
  });
  repairStoresAtStart(*this);

  notificationMgr =
      std::make_unique<NotificationMgr>(ctx.notifications.launchArgs(), ctx, *Constants, *prefObject);
  traceStartup("notificationMgr");

  serverMgr = std::make_unique<ServerTextMgr>(kServerTextVersion, ctx, *prefObject, *Constants);
  traceStartup("serverMgr");

  adMgr = std::make_unique<AdMgr>(ctx, *prefObject, *Constants);
  traceStartup("adMgr");

  SyncContentLink link;
  link.progress = [cm = contentMgr.get()] {
    const ProgressTuple t = cm->returnMainLevelsCompleted();
    return std::array<int, 4>{t.completedlevels, t.coins, t.qtylevels, t.alltimepuzzles};
  };
  link.skippedPuzzles = [cm = contentMgr.get()] { return cm->returnSkippedPuzzles(ContentMgr::kMainType); };
  link.levelInList = [cm = contentMgr.get()](std::int64_t n) { return cm->isLevelInList(n); };
  // The cloud's values go through as they were read: the content manager range-checks them.
  link.adoptProgress = [cm = contentMgr.get()](const Value& levels, const Value& coins, const Value& alltime,
                                               std::string_view skip) {
    return cm->syncFromOtherDevice(ContentMgr::kMainType, levels, coins, alltime, skip);
  };
  syncMgr = std::make_unique<SyncMgr>(ctx, *prefObject, *saveObject, *Constants, std::move(link));
  traceStartup("syncMgr");
  prefObject->setSyncPush([](const std::string& key) {
    if (hasApp() && app().syncMgr) app().syncMgr->newPrefFromLocalPrefObject(key);
  });

  // Screens only test the game-service placeholder for presence; the Apple build has none.
  gcObject = !Constants->isApple;
  if (gcObject) traceStartup("gcObject");

  sounds = std::make_unique<SoundMgr>(ctx.audio, p.folders, *prefObject);
  traceStartup("sounds");

  // Stores that could not be read, or were damaged and rebuilt: the player is told once, at start.
  const stores::AlertText told = stores::startAlert(stores::report());
  if (!told.title.empty()) ctx.alerts.show(told.title, told.text, {"OK"});

  // A save that fails (full disk, read-only or vanished folder) is told once a run; every later
  // save tries again. Stores held back because they could not be read were told of above.
  plat::Alerts* alerts = &ctx.alerts;
  stores::setWriteFailedHandler(
      [alerts, told = false](const std::string& path, std::string_view why) mutable {
        if (told || stores::isHeldBack(path)) return;
        told = true;
        const stores::AlertText t = stores::saveFailedAlert(path, why);
        alerts->show(t.title, t.text, {"OK"});
      });
}

App::~App() {
  // In reverse order of creation, while app() still answers for the ones left.
  stores::setWriteFailedHandler(nullptr);
  prefObject->setSyncPush({});
  sounds.reset();
  gcObject = false;
  syncMgr.reset();
  adMgr.reset();
  serverMgr.reset();
  notificationMgr.reset();
  saveObject->setLevelsProvider({});
  contentMgr.reset();
  flurry.reset();
  Constants.reset();
  saveObject.reset();
  prefObject.reset();
  GBL.reset();
  if (g_app == this) g_app = nullptr;
}

}  // namespace qp
