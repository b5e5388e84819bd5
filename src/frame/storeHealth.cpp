/*
 * Collects the store problems of one run in a single static state and turns them into log lines
 * and alert texts. Failed writes are counted, logged and passed to the handler; unreadable and
 * damaged stores are logged and added to the report. The two alert builders work only from their
 * arguments, while isHeldBack searches the report's unreadable entries, so it answers only for
 * stores already reported since the last resetRun.
 */
#include "frame/storeHealth.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/system/log.h"

namespace qp::stores {

namespace {

struct RunState {
  Report report;
  int writeFailures = 0;
  std::function<void(const std::string&, std::string_view)> handler;
};

// Built on first call, so a store may report before anything here has been set up.
RunState& state() {
  static RunState s;
  return s;
}

}  // namespace

void writeFailed(const std::string& path, std::string_view why) {
  // Counted before the handler runs, so a handler that calls writeFailures() sees this failure
  // included.
  ++state().writeFailures;
  plat::log::write("PROBLEM store: could not save " + path + ": " + std::string(why));
  if (state().handler) state().handler(path, why);
}

void setWriteFailedHandler(std::function<void(const std::string&, std::string_view)> handler) {
  state().handler = std::move(handler);
}

int writeFailures() {
  return state().writeFailures;
}

bool write(const std::string& path, std::string_view data) {
  // A successful call need not clear errno, so an old value could otherwise be reported as the
  // reason.
  errno = 0;
  if (plat::io::writeAtomic(path, data)) return true;
  // Copied at once, because building the message and logging may change errno.
  const int e = errno;
  writeFailed(path, e ? std::string(std::strerror(e)) : std::string("the write failed"));
  return false;
}

void unreadable(const std::string& path, const plat::io::ReadResult& r) {
  // isHeldBack relies on this "path (" form; change both together.
  const std::string entry = path + " (" + plat::io::describe(r) + ")";
  plat::log::write("PROBLEM store: cannot read " + entry + "; it is left as it is and not saved over");
  state().report.unreadable.push_back(entry);
}

bool keepDamaged(const std::string& path, std::string_view why) {
  const std::string kept = path + ".damaged";
  const bool moved = std::rename(path.c_str(), kept.c_str()) == 0;
  plat::log::write("PROBLEM store: " + path + " " + std::string(why) +
                   (moved ? "; kept as " + kept + " and rebuilt" : "; could not be kept aside, rebuilt"));
  // When the move fails, the original path is listed instead.
  state().report.damaged.push_back(moved ? kept : path);
  return moved;
}

const Report& report() {
  return state().report;
}

// The handler stays set.
void resetRun() {
  state().report = {};
  state().writeFailures = 0;
}

AlertText saveFailedAlert(const std::string& path, std::string_view why) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  AlertText a;
  a.title = "CANNOT SAVE!";
  a.text = "The game could not save your progress in\n" + folder + "\n(" + std::string(why) +
           ").\n\nIt tries again at every save: free some space or check the folder, and nothing of this "
           "game is lost. \n--   Tobrin Vastel   --";
  return a;
}

bool isHeldBack(const std::string& path) {
  // The " (" must follow the path directly: "a/pref" matches "a/pref (why)" but not "a/prefs
  // (why)".
  for (const std::string& u : state().report.unreadable)
    if (u.size() > path.size() && u.compare(0, path.size(), path) == 0 &&
        u.compare(path.size(), 2, " (") == 0)
      return true;
  return false;
}

AlertText startAlert(const Report& r) {
  AlertText a;
  if (r.empty()) return a;
  std::string text;
  // With both kinds present, the unreadable title wins and the damaged section follows below.
  if (!r.unreadable.empty()) {
    a.title = "CANNOT READ PROGRESS!";
    text = "The game cannot read its saved progress in:\n";
    for (const std::string& u : r.unreadable) text += u + "\n";
    text += "\nYou can play on, but nothing will be saved over those files until they can be read.\n";
  } else {
    a.title = "PROGRESS REPAIRED!";
  }
  if (!r.damaged.empty()) {
    text += text.empty() ? "" : "\n";
    text += "Some saved files were damaged. They were kept as:\n";
    for (const std::string& d : r.damaged) text += d + "\n";
    text += "\nand your progress was rebuilt from what the game still knows.\n";
  }
  a.text = text + " \n--   Tobrin Vastel   --";
  return a;
}

}  // namespace qp::stores
