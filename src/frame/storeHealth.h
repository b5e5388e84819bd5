#pragma once
// What happened to the player's stores in this run: every store write that failed, every store
// that is there but could not be read (never written over this run), every damaged one kept
// beside as NAME.damaged before it was rebuilt. The stores report here; start-up tells the player.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/files.h"

namespace qp::stores {

// A store write that failed (full disk, read-only folder, I/O error, a record refused by the
// store's own check): logged, and handed to the handler when one is set.
void writeFailed(const std::string& path, std::string_view why);
// Who is told of failed writes besides the log (the in-game alert). nullptr: the log only.
void setWriteFailedHandler(std::function<void(const std::string& path, std::string_view why)> handler);
// Failed writes reported in this run.
int writeFailures();

// The same atomic rewrite every store uses, reporting a failure through writeFailed.
bool write(const std::string& path, std::string_view data);

// A store that is there but could not be read: logged and remembered for the start-up alert.
void unreadable(const std::string& path, const plat::io::ReadResult& r);
// A store that did not read as its kind: moved beside itself as path + ".damaged" (replacing an
// older copy) so that nothing of it is lost, logged and remembered. True when it was moved.
bool keepDamaged(const std::string& path, std::string_view why);

// What the start-up alert tells, in the order reported.
struct Report {
  std::vector<std::string> unreadable;  // "path (why)"
  std::vector<std::string> damaged;     // path of the kept copy
  bool empty() const { return unreadable.empty() && damaged.empty(); }
};
const Report& report();
// A new run: forgets what was reported (start-up calls it before the stores are made).
void resetRun();

// The alert of a start that found stores it could not read or had to rebuild: a short title
// and the text, signed by the host. Nothing when the report is empty.
struct AlertText {
  std::string title, text;
};
AlertText startAlert(const Report& r);

// The alert of a save that failed (told once a run): the folder and the reason, signed by the host.
AlertText saveFailedAlert(const std::string& path, std::string_view why);
// True when the path is a store this run could not read: the start-up alert has told of it, and
// every save to it fails on purpose.
bool isHeldBack(const std::string& path);

}  // namespace qp::stores
