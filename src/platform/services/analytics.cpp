/*
 * Queues the client's start on the runtime's loop and appends events to a log file. Both init and
 * setStartBlocked go through postStart, and the flags are checked again when the queued start
 * runs. logEvent writes straight to the file and consults none of those flags.
 */
#include "platform/services/analytics.h"

#include <cmath>
#include <cstdint>

#include "platform/io/json_util.h"
#include "platform/runtime/runtime.h"
#include "platform/system/outbox.h"

namespace plat {

Analytics::Analytics(Runtime& rt, const std::string& documentsFolder) : rt_(rt) {
  if (!documentsFolder.empty())
    path_ = documentsFolder + (documentsFolder.back() == '/' ? "" : "/") + kFileName;
}

void Analytics::init(Listener listener, std::string apiKey) {
  listener_ = std::move(listener);
  apiKey_ = std::move(apiKey);
  requested_ = true;
  if (!started_ && !blocked_) postStart();
}

void Analytics::setStartBlocked(bool blocked) {
  blocked_ = blocked;
  if (!blocked_ && requested_ && !started_) postStart();
}

void Analytics::postStart() {
  // Blocking and unblocking while a start is queued would otherwise queue a second one.
  if (startPosted_) return;
  startPosted_ = true;
  rt_.post(
      [this] {
        // Cleared before the check, so a start dropped by a block can be posted again on
        // unblocking.
        startPosted_ = false;
        if (blocked_ || started_) return;  // blocked while the start was on its way
        started_ = true;
        // A copy: the listener may replace itself through init.
        Listener l = listener_;
        if (l) l(AnalyticsEvent{"init"});
      },
      life_.watch());
}

bool Analytics::logEvent(std::string_view name, const Params& params) {
  if (name.empty() || path_.empty()) return false;
  json::Json rec = json::Json::object();
  rec["t"] = static_cast<std::int64_t>(std::llround(rt_.now()));
  rec["event"] = std::string(name);
  if (!params.empty()) rec["params"] = params;
  return appendJsonLine(path_, rec);
}

}  // namespace plat
