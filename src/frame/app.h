#pragma once
// The game's shared objects. Start-up creates each once, in this order, and binds it here;
// every screen and manager reaches them through qp::app(). A test builds a fresh App on a
// temporary documents folder.
#include <memory>

namespace plat {
class Platform;
struct AppContext;
}  // namespace plat

namespace qp {

class GlobalHolder;
class PrefMgr;
class SaveGameMgr;
class ConstantsHolder;
class FlurryAnalytics;
class ContentMgr;
class NotificationMgr;
class ServerTextMgr;
class AdMgr;
class SyncMgr;
class SoundMgr;

struct App {
  explicit App(plat::AppContext& ctx);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  plat::Platform& platform;
  plat::AppContext& sys;  // alerts, audio, HTTP, cloud store, analytics, notifications, apps, settings

  // In creation order; destroyed in reverse.
  std::unique_ptr<GlobalHolder> GBL;
  std::unique_ptr<PrefMgr> prefObject;
  std::unique_ptr<SaveGameMgr> saveObject;
  std::unique_ptr<ConstantsHolder> Constants;
  std::unique_ptr<FlurryAnalytics> flurry;  // unset on the simulator and in the Kindle build
  std::unique_ptr<ContentMgr> contentMgr;
  std::unique_ptr<NotificationMgr> notificationMgr;
  std::unique_ptr<ServerTextMgr> serverMgr;
  std::unique_ptr<AdMgr> adMgr;
  std::unique_ptr<SyncMgr> syncMgr;
  bool gcObject = false;  // the empty game-service placeholder of the builds other than Apple
  std::unique_ptr<SoundMgr> sounds;
};

// The running game's shared objects. Only valid while an App exists.
App& app();
bool hasApp();

}  // namespace qp
