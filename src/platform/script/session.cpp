#include "platform/script/session.h"

#include "platform/io/files.h"
#include "platform/system/log.h"

namespace plat {

Session::Session(const LaunchOptions& launch, DisplayBackend* backend, Audio& audio) : launch_(launch) {
  const auto& folders = launch_.config.folders;
  if (!folders.documents().empty() && !io::makeDirs(folders.documents()))
    log::write("cannot make the documents folder " + folders.documents());
  // Left by a writer killed mid-write; the rename that would have committed them never happened.
  if (!folders.documents().empty()) {
    if (int n = io::sweepTemporaries(folders.documents()))
      log::write("removed " + std::to_string(n) + " unfinished temporary file(s) in " + folders.documents());
  }
  if (!launch_.cloudDir.empty() && !io::makeDirs(launch_.cloudDir))
    log::write("cannot make the cloud folder " + launch_.cloudDir);
  settings_.load(folders.resources(), folders.documents(), launch_.settingsFile);
  platform_ = std::make_unique<Platform>(launch_.config, backend);
  // The platform takes a seed of 0 as "from the clock"; an explicit 0 is a seed like any other.
  if (launch_.seed) platform_->runtime.random().seed(*launch_.seed);
  setCurrentPlatform(platform_.get());
  startCalendar();
  alerts_ = std::make_unique<Alerts>(platform_->runtime, platform_->stage, platform_->input);
  auto& rt = platform_->runtime;
  const std::string& docs = folders.documents();
  http_ = std::make_unique<Http>(rt);
  cloud_ = std::make_unique<CloudStore>(launch_.cloudDir.empty() ? docs + "/cloud" : launch_.cloudDir,
                                        launch_.config.device.platform == PlatformKind::Apple);
  analytics_ = std::make_unique<Analytics>(rt, docs);
  notifications_ = std::make_unique<Notifications>(rt, docs, launch_.launchNotification);
  apps_ = std::make_unique<Apps>(docs);
  ConnectionKind link = ConnectionKind::Wifi;
  if (auto v = settings_.getString("ads.connection"); v && !parseConnectionKind(*v, link))
    log::write("settings: ads.connection is none of \"wifi\", \"mobile\", \"none\"");
  connection_ = std::make_unique<Connection>(link);
  http_->setConnectionAvailable(connection_->available());
  connection_->onChange(
      [http = http_.get()](ConnectionKind k) { http->setConnectionAvailable(k != ConnectionKind::None); });
  adNetworks_ = std::make_unique<AdNetworks>(rt, platform_->stage, *connection_, settings_);
  adNetworks_->setAudio(&audio);
  adNetworks_->setInput(&platform_->input);
  adNetworks_->setDevice(&platform_->device);
  context_ = std::unique_ptr<AppContext>(new AppContext{*platform_, audio, *alerts_, settings_, launch_,
                                                        *http_, *cloud_, *analytics_, *notifications_, *apps_,
                                                        *connection_, *adNetworks_});
}

void Session::startCalendar() {
  Runtime& rt = platform_->runtime;
  const auto& day = launch_.startDate;
  // A scripted run lives on the virtual clock, the calendar with it: a day passes in a script only
  // when the script's time (or a day command) says so, whatever the machine's speed. Noon keeps a
  // run of a few hours on its start date.
  if (!launch_.scriptPath.empty()) {
    rt.calendarFollowsClock(day ? Calendar::fromLocal({day->year, day->month, day->day, 12, 0, 0})
                                : Calendar().epochSeconds());
  } else if (day) {
    rt.calendar().useSystem();
    rt.calendar().advanceDays(Calendar::daysBetween(rt.calendar().localNow(), *day));
  }
}

Session::~Session() {
  // The runner and the alerts refer to the platform: they go first. The scenes are left before the
  // game's shared objects go, and those before the services they use.
  runner_.reset();
  if (platform_) platform_->scenes.shutdown();
  if (context_) context_->game.reset();
  if (platform_) platform_->runtime.flushDeferred();
  context_.reset();
  adNetworks_.reset();
  connection_.reset();
  apps_.reset();
  notifications_.reset();
  analytics_.reset();
  cloud_.reset();
  http_.reset();
  alerts_.reset();
  if (hasPlatform() && &plat::platform() == platform_.get()) setCurrentPlatform(nullptr);
  platform_.reset();
}

bool Session::start(const StartHook& hook) {
  if (!hook) return true;
  if (!hook(*context_)) {
    log::write("start-up failed");
    return false;
  }
  return true;
}

void Session::runScript(script::Script s, std::function<bool(const std::string&)> shot) {
  script::Hooks h;
  h.shot = std::move(shot);
  h.pressAlert = [this](int k) { return alerts_->pressButton(k); };
  h.openAlerts = [this] { return alerts_->openCount(); };
  // Text goes through the loop like typed keys; refused at once when no field would take it.
  h.typeText = [this](const std::string& utf8) {
    if (platform_->input.textFocus() == 0) return false;
    platform_->input.textInput(utf8);
    return true;
  };
  h.editKey = [this](const std::string& key) {
    if (platform_->input.textFocus() == 0) return false;
    platform_->input.editKey(key);
    return true;
  };
  runner_.emplace(*platform_, std::move(s), std::move(h));
}

std::optional<script::Script> loadLaunchScript(const LaunchOptions& launch, bool* hasScript) {
  *hasScript = !launch.scriptPath.empty();
  if (!*hasScript) return script::Script{};
  std::string error;
  auto s = script::load(launch.scriptPath, &error);
  if (!s) log::write(error);
  return s;
}

}  // namespace plat
