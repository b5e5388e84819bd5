#pragma once
// What both front ends (window and headless) build the same way: the settings, the platform,
// its alerts, the game's start-up call and the input script's runner. The front end brings the
// display backend, the audio backend and the way to take a picture of the screen.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/http.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/cloud_store.h"
#include "platform/services/connection.h"
#include "platform/services/notifications.h"
#include "platform/system/alerts.h"
#include "platform/system/apps.h"
#include "platform/system/settings.h"

namespace plat {

class Audio;

// The command line, as a front end needs it.
struct LaunchOptions {
  PlatformConfig config;              // folders, device (window size, insets, country)
  std::optional<std::uint64_t> seed;  // the random generator's seed; none: from the clock
  std::string cloudDir;               // the stand-in cloud store's folder
  std::string launchNotification;     // the local notification that launched the program, or empty
  std::string scriptPath;             // an input script to run, or empty
  std::string settingsFile;           // settings over the shipped and the documents' ones, or empty
};

// What the game's start-up is handed: the platform and every stand-in service.
// Everything lives until the front end returns.
struct AppContext {
  Platform& platform;
  Audio& audio;
  Alerts& alerts;
  const Settings& settings;
  const LaunchOptions& launch;
  Http& http;
  CloudStore& cloud;  // available on Apple devices only
  Analytics& analytics;
  Notifications& notifications;
  Apps& apps;              // open URL, store page, share sheet, mail composer, installed apps
  Connection& connection;  // the device's connection status (the HTTP client follows it)
  AdNetworks& adNetworks;  // the ad network clients
  // What the start hook built. The session leaves the scenes, then drops this before any service.
  std::shared_ptr<void> game;
};

// Builds the game into the platform (registers scenes, enters the first). False: start-up failed.
using StartHook = std::function<bool(AppContext&)>;

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // could not start (no fonts, start-up failed)
inline constexpr int kExitUsage = 2;    // a bad command line or script

class Session {
 public:
  // Makes the documents and cloud folders, loads the settings and builds the platform.
  Session(const LaunchOptions& launch, DisplayBackend* backend, Audio& audio);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Platform& platform() { return *platform_; }
  Alerts& alerts() { return *alerts_; }
  const Settings& settings() const { return settings_; }
  AppContext& context() { return *context_; }

  // Calls the start-up once; false when it failed (one line on stderr).
  bool start(const StartHook& hook);

  // The runner for a parsed script, with the alert and text hooks wired; shot is the front end's.
  void runScript(script::Script s, std::function<bool(const std::string&)> shot);
  script::Runner* runner() { return runner_ ? &*runner_ : nullptr; }

 private:
  LaunchOptions launch_;
  Settings settings_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Alerts> alerts_;
  std::unique_ptr<Http> http_;
  std::unique_ptr<CloudStore> cloud_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<Notifications> notifications_;
  std::unique_ptr<Apps> apps_;
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<AdNetworks> adNetworks_;
  std::unique_ptr<AppContext> context_;
  std::optional<script::Runner> runner_;
};

// Reads and parses the launch's script (before any window opens). Nothing, with the message
// on stderr, when it is bad; an empty script when there is none to run.
std::optional<script::Script> loadLaunchScript(const LaunchOptions& launch, bool* hasScript);

}  // namespace plat
