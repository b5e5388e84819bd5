#pragma once
// The ad network clients: one interface for the seven networks the game can name ("admob",
// "ironsource", "applovin", "chartboost", "adcolony", "facebook", "vungle"), and the stand-in that
// serves them all on this machine, where no network's own software exists.
//
// A client is started once with its settings (ids, keys) and a listener; it keeps a loaded flag per
// kind ("banner", "interstitial", "rewardedVideo") and placement, loads, shows and hides, and takes a
// consent flag. Its events come on the loop, in the network's own words (phase, type, response,
// error flag, availability, placement); the table of words per network is in ad_network.cpp.
//
// The stand-in draws real, visible test ads on a layer of its own between the game's drawing and the
// system alerts, each labelled "Test ad" and the network's name: a banner strip at the bottom, a
// full-screen interstitial whose close control comes after a short delay, and a rewarded video that
// plays the generated test-ad clip ("ads.standIn.video") in a video view of its own, the network's
// name over the clip, reports its reward when the clip has ended and only then offers its close
// control; taken away before that, it pays nothing. A full-screen ad takes the back key, as a
// network's own view does: it closes the ad once the close control is offered and does nothing before. A clip
// that cannot play (a missing or broken file, no video library) gives way to a countdown of
// "ads.standIn.videoSeconds". What each network and kind does (fill or none, load delay, a failure after the
// show, no connection) comes from the settings' "ads" section and can be changed by tests, which also inject
// any event at any virtual time and read every call a client was given.
//
// Display names: "testad_layer", "testad_banner", "testad_interstitial", "testad_video", each ad's
// "testad_label" and "testad_network", the video's "testad_clip" (the video view), "testad_earned",
// "testad_countdown" (the fallback) and "testad_close".
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"

namespace plat {

class Audio;
class Connection;
class Group;
class Input;
class Settings;
class Stage;
struct DeviceProfile;

// One event of a client, in its network's words.
struct AdEvent {
  std::string provider;           // the network's name
  std::string phase;              // Vungle reports its word in type instead
  std::string type;               // "banner", "interstitial", "rewardedVideo" (or the network's own)
  std::string response;           // a failure's reason, as the network words it
  std::optional<bool> isError;    // absent when the network leaves it out
  std::optional<bool> available;  // availability events
  std::string placement;          // placement, zone or location
  bool completedView = false;     // Vungle's "adView" of a video watched to the end
};
using AdListener = std::function<void(const AdEvent&)>;

// A load or a show: the kind, the placement (zone, location, unit id) and what else a network takes.
struct AdRequest {
  std::string kind;  // "banner", "interstitial", "rewardedVideo"
  std::string placement;
  std::optional<bool> hasUserConsent;          // with the loads that carry it
  std::string position;                        // banners: "bottom" or the network's own value
  std::map<std::string, std::string> options;  // what else a network takes (tablet, size, popups)
};

using AdSettings = std::map<std::string, std::string>;

class AdNetworkClient {
 public:
  virtual ~AdNetworkClient() = default;
  virtual const std::string& network() const = 0;
  // Starts the client; its start event ("init" or the network's word) follows on the loop. A start
  // of a client already started only replaces the listener.
  virtual void init(const AdSettings& settings, std::optional<bool> hasUserConsent, AdListener listener) = 0;
  virtual bool isInited() const = 0;
  virtual bool isLoaded(std::string_view kind, std::string_view placement = {}) const = 0;
  virtual void load(const AdRequest& r) = 0;
  virtual void show(const AdRequest& r) = 0;
  // Takes the ad of that kind away (every kind for an empty one).
  virtual void hide(std::string_view kind = {}) = 0;
  // An ad of the client is on the screen.
  virtual bool isVisible() const = 0;
  virtual void setHasUserConsent(bool consent) = 0;
};

// How the stand-in serves one network and kind.
struct AdBehaviour {
  bool fill = true;            // a load finds an ad
  double loadDelayMs = 500;    // from the load to its "loaded" or "failed" event
  bool failAfterShow = false;  // a shown ad fails (an error event) and goes away
  bool noConnection = false;   // loads fail as without a connection, whatever the device reports
  bool operator==(const AdBehaviour&) const = default;
};

// A call a stand-in client was given, for tests.
struct AdCall {
  double t = 0;    // loop milliseconds
  std::string op;  // "init", "load", "show", "hide", "consent"
  std::string kind;
  std::string placement;
  std::optional<bool> hasUserConsent;
  AdSettings settings;  // "init" only
};

// Plays the rewarded video inside the stand-in's full-screen view and tells of its end. The clip
// player plays a video file, the countdown player draws the seconds left.
class RewardedPlayer {
 public:
  virtual ~RewardedPlayer() = default;
  // Starts in the group (centred on its origin); onEnd comes once, on the loop, unless stopped.
  virtual void start(Group& into, std::function<void()> onEnd) = 0;
  virtual void stop() = 0;
};
using RewardedPlayerFactory = std::function<std::unique_ptr<RewardedPlayer>()>;

class StandInAdClient : public AdNetworkClient {
 public:
  struct Timing {
    double initDelayMs = 100;    // from init to the start event
    double closeDelayMs = 2000;  // an interstitial's close control appears
    double videoSeconds = 5;     // the countdown's length
    double failDelayMs = 500;    // a failure after the show comes this long after it
  };

  StandInAdClient(std::string network, Runtime& rt, Stage& stage, Connection& connection);
  ~StandInAdClient() override;

  const std::string& network() const override { return network_; }
  void init(const AdSettings& settings, std::optional<bool> hasUserConsent, AdListener listener) override;
  bool isInited() const override { return inited_; }
  bool isLoaded(std::string_view kind, std::string_view placement = {}) const override;
  void load(const AdRequest& r) override;
  void show(const AdRequest& r) override;
  void hide(std::string_view kind = {}) override;
  bool isVisible() const override;
  void setHasUserConsent(bool consent) override;

  // --- behaviour and test API ---
  void setBehaviour(std::string_view kind, const AdBehaviour& b);
  const AdBehaviour& behaviour(std::string_view kind) const;
  void setTiming(const Timing& t) { timing_ = t; }
  const Timing& timing() const { return timing_; }
  void setRewardedPlayer(RewardedPlayerFactory f) { playerFactory_ = std::move(f); }
  // The back key while a full-screen ad shows (null: none taken).
  void setInput(Input* input) { input_ = input; }
  // The device whose safe area a banner keeps to, as a network's banner view does (null: none).
  void setDevice(const DeviceProfile* device) { device_ = device; }
  // Delivers the event to the listener at loop time atMs (at the next frame when that has passed).
  void inject(AdEvent e, double atMs);
  // Marks a kind loaded (or not) at once, without an event.
  void setLoaded(std::string_view kind, bool loaded);
  const std::vector<AdCall>& calls() const { return calls_; }
  std::vector<AdCall> callsOf(std::string_view op) const;
  void clearCalls() { calls_.clear(); }
  std::optional<bool> consent() const { return consent_; }
  // The group of the ad on the screen of that kind, or null.
  Group* view(std::string_view kind) const;

  // The network's words for the meanings the stand-in reports.
  struct Words {
    std::string init, loaded, loadFailed, displayed, showFailed, reward, closed;
    bool phaseInType = false;  // Vungle: the word stands in type
  };
  const Words& words() const { return words_; }

 private:
  struct Slot;
  Slot& slot(std::string_view kind);
  const Slot* findSlot(std::string_view kind) const;
  void record(std::string op, const AdRequest& r);
  void emit(const std::string& word, const std::string& kind, const std::string& placement, bool error,
            std::string response = {});
  void deliver(const AdEvent& e);
  void buildView(const std::string& kind, const std::string& placement);
  void closeView(const std::string& kind, bool report);
  void showClose(const std::string& kind);
  void afterInit();
  void startLoad(const std::string& kind, const std::string& placement);
  Group& layer();

  std::string network_;
  Runtime& rt_;
  Stage& stage_;
  Connection& connection_;
  Words words_;
  Timing timing_;
  AdListener listener_;
  bool initRequested_ = false, inited_ = false;
  std::optional<bool> consent_;
  std::map<std::string, std::unique_ptr<Slot>, std::less<>> slots_;
  std::vector<AdCall> calls_;
  RewardedPlayerFactory playerFactory_;
  Input* input_ = nullptr;
  const DeviceProfile* device_ = nullptr;
  LifeToken life_;
};

// The seven clients, made on demand and kept for the run, with their behaviour from the settings.
class AdNetworks {
 public:
  static constexpr const char* kNames[] = {"admob",    "ironsource", "applovin", "chartboost",
                                           "adcolony", "facebook",   "vungle"};

  AdNetworks(Runtime& rt, Stage& stage, Connection& connection, const Settings& settings);
  ~AdNetworks();

  // The client of a network by name; null for a name that is none of the seven.
  AdNetworkClient* client(std::string_view network);
  // The same, as the stand-in (tests).
  StandInAdClient* standIn(std::string_view network);
  // Every client made so far.
  std::vector<StandInAdClient*> made() const;
  // Every client from now on plays its rewarded video with this player (by default the clip player
  // on the settings' clip, falling back to the countdown).
  void setRewardedPlayer(RewardedPlayerFactory f);
  // Where the clips' sound goes (null: silent). It must outlive the clients or be reset first.
  void setAudio(Audio* audio) { audio_ = audio; }
  // The back key the full-screen ads take; it must outlive the clients.
  void setInput(Input* input);
  // The device whose safe area the banners keep to; it must outlive the clients.
  void setDevice(const DeviceProfile* device);

 private:
  Runtime& rt_;
  Stage& stage_;
  Connection& connection_;
  const Settings& settings_;
  Audio* audio_ = nullptr;
  Input* input_ = nullptr;
  const DeviceProfile* device_ = nullptr;
  RewardedPlayerFactory playerFactory_;
  std::map<std::string, std::unique_ptr<StandInAdClient>, std::less<>> clients_;
};

// The countdown player: "Reward in N" drawn in the display layer, one second a step.
std::unique_ptr<RewardedPlayer> makeCountdownPlayer(Runtime& rt, Stage& stage, double seconds);
// The clip player: the video file (a relative path is a resource) in a video view of the ad's own,
// its end when the clip has ended; the countdown of fallbackSeconds when the clip cannot play.
std::unique_ptr<RewardedPlayer> makeClipPlayer(Runtime& rt, Stage& stage, Audio* audio, std::string path,
                                               double fallbackSeconds);

}  // namespace plat
