#pragma once
// What the seven network adapters share. Each adapter starts its network's client once, keeps its
// kinds loaded by delayed loads (one timer slot per kind), shows when the rotation picks one of its
// codes, turns the client's events into resets of the error count, reloads, rewards and hand-overs,
// and hides its ad when the manager asks.
//
// Every adapter lives as long as the manager. A delayed load only ever loads into its client: it
// never shows, so one that fires after its screen is gone reaches no screen. An ad whose screen was
// left before the client reported it on the screen is taken away at once.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ad_network.h"

namespace qp {

class AdMgr;

class AdNetworkAdapter {
 public:
  AdNetworkAdapter(AdMgr& mgr, std::string network);
  virtual ~AdNetworkAdapter();
  AdNetworkAdapter(const AdNetworkAdapter&) = delete;
  AdNetworkAdapter& operator=(const AdNetworkAdapter&) = delete;

  const std::string& network() const { return network_; }
  // The client once the start has asked for it; null before.
  plat::AdNetworkClient* client() const { return client_; }

  // The start and the show of one of the adapter's codes, and its hide.
  virtual void start(const std::string& code) = 0;
  virtual void show(const std::string& code) = 0;
  virtual void hide(const std::string& code) = 0;
  virtual void listener(const plat::AdEvent& e) = 0;

  // The timer slot of a kind holds a delayed load.
  bool loadPending(std::string_view kind) const;

 protected:
  bool simulator() const;
  bool videoStyle() const;
  // Makes the client and starts it with the network's settings of this build, the player's consent
  // and the adapter's listener. False without a client.
  bool startClient();
  bool isListed() const;
  void list();
  bool loaded(std::string_view kind, std::string_view placement = {}) const;
  // Asks the client for a load, always with the player's consent.
  void load(const std::string& kind, const std::string& placement, plat::AdSettings options = {});
  // Shows, remembering the request the ad serves.
  void showAd(const std::string& kind, const std::string& placement, const std::string& position = {},
              plat::AdSettings options = {});
  // Shows a loaded ad under its state word; else asks for a load and hands over. Without a client
  // it hands over at once. True when shown.
  bool showElseLoadAndSwitch(const char* stateWord, const std::string& kind, const std::string& placement,
                             plat::AdSettings loadOptions = {});
  // Stores a delayed load in the kind's slot; a timer stored earlier keeps running. With
  // unlessPending nothing is scheduled while the slot holds a timer.
  void schedule(const std::string& kind, double ms, void (AdNetworkAdapter::*run)(),
                bool unlessPending = false);
  template <class A>
  void schedule(const std::string& kind, double ms, void (A::*run)(), bool unlessPending = false) {
    schedule(kind, ms, static_cast<void (AdNetworkAdapter::*)()>(run), unlessPending);
  }
  // The first step of every delayed load: cancel and empty the slot.
  void emptySlot(const std::string& kind);
  // Hands the failure of the active code over to the rotation.
  void switchNetwork(std::string_view reason);
  // A failure of a shown ad: an ad of a screen that was left is only counted and taken away.
  void failShown(const std::string& kind, const std::string& code, std::string_view reason);
  // The client reported its ad on the screen: one of a screen already left goes at once.
  void displayed(const std::string& kind, const std::string& code);
  // The screen of the present request may show an ad.
  bool screenShowing() const;
  void resetErrors();
  void reward();
  // The network's setting of this build ("adNetworks.<network>.<build>.<key>"), or empty.
  std::string setting(const std::string& key) const;
  plat::Runtime& runtime() const;

  AdMgr& mgr;

 private:
  std::string network_;
  plat::AdNetworkClient* client_ = nullptr;
  std::map<std::string, plat::TimerId, std::less<>> slots_;
  std::map<std::string, std::uint64_t, std::less<>> shownFor_;  // kind -> the request it served
  plat::LifeToken life_;
};

}  // namespace qp
