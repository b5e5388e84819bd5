#pragma once
// The analytics client: started with a listener and an API key, it reports its start on the loop
// (an event of phase "init") and appends every logged event as one JSON line to "analytics.log"
// in the documents folder. Consent and what happens to events before the start are the caller's.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/runtime/life.h"

namespace plat {

class Runtime;

struct AnalyticsEvent {
  std::string phase;  // "init" once the client has started
};

class Analytics {
 public:
  static constexpr const char* kFileName = "analytics.log";
  using Listener = std::function<void(const AnalyticsEvent&)>;
  using Params = std::map<std::string, std::string>;

  // An empty folder gives a client that writes nothing.
  Analytics(Runtime& rt, const std::string& documentsFolder);

  // Asks the client to start. The "init" event reaches the listener at the next frame, once per
  // start: a second init while a start is on its way only replaces the listener and the key, and
  // one after the start changes only them.
  void init(Listener listener, std::string apiKey);
  bool isStarted() const { return started_; }
  const std::string& apiKey() const { return apiKey_; }

  // Tests: a blocked client never reports its start (as a service out of reach); unblocking
  // lets a start that was asked for go on.
  void setStartBlocked(bool blocked);

  // Appends {"t": loop ms, "event": name, "params": {...}} (params only when given). A failed
  // append is silent; the result says whether the line was written. An empty name is refused.
  bool logEvent(std::string_view name, const Params& params = {});

  const std::string& filePath() const { return path_; }

 private:
  void postStart();

  Runtime& rt_;
  std::string path_;
  Listener listener_;
  std::string apiKey_;
  bool requested_ = false;  // init was called
  bool startPosted_ = false;
  bool started_ = false;
  bool blocked_ = false;
  LifeToken life_;
};

}  // namespace plat
