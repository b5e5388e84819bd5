/*
 * Keeps rating lines in memory and mirrors them to one file. The constructor either wipes the
 * store or restores it through checkAndRestoreData(). storeNewRating() and resetToNoData() then
 * write the whole list again. A failed read sets a flag that stops both writing and deleting for
 * the rest of the object's life.
 */
#include "menus/betaRateMgr.h"

#include <cmath>
#include <cstdint>

#include "frame/arrayUtils.h"
#include "platform/io/json_util.h"
#include "platform/system/log.h"

namespace qp {

namespace {
const std::string kDashes(51, '-');
}

// filename is built from managerVersion, so that member has to stay declared before it.
BetaRateMgr::BetaRateMgr(std::string version, bool reset, plat::io::Folders folders,
                         std::function<double()> clock)
    : managerVersion(std::move(version)),
      filename("betarate_" + managerVersion),
      folders_(std::move(folders)),
      clock_(std::move(clock)) {
  // Nothing has been read on this path, so fileUnreadable_ is still false and the delete takes
  // effect.
  if (reset) {
    deleteRatingsFile();
    initFirstTime();
  } else {
    performInitialLogic();
  }
}

std::string BetaRateMgr::idFromMilliseconds(double ms) {
  // Only the digits before the point ever reach the ID: a point within the first six characters
  // cuts there, and a longer whole part is cut to six anyway.
  const double whole = std::isfinite(ms) && ms > 0 ? std::floor(ms) : 0;
  // The cap at 1e18 keeps the cast within 64 bits. 1234567.8 ends as 123456, 42 as 000042, and a
  // negative or non-finite time as 000000.
  std::string t = std::to_string(static_cast<std::uint64_t>(std::min(whole, 1e18)));
  if (t.size() > 6) t.resize(6);
  return padLeadCharacters("0", 6, t);
}

bool BetaRateMgr::storeNewRating(const RateArray& r) {
  // Looks at the last line only, and by substring: the same answer further up the list doesn't
  // stop a new line.
  if (!gameRatingArray.empty() && gameRatingArray.back().find(r.answer) != std::string::npos) {
    plat::log::write("RATINGS FOR THIS PUZZLE ALREADY SAVED: " + r.answer);
    return false;
  }
  const std::string line = idFromMilliseconds(clock_ ? clock_() : 0) + "," +
                           padLeadCharacters("0", 2, r.difficulty) + "," + padLeadCharacters("0", 2, r.time) +
                           "," + padLeadCharacters("0", 2, r.like) + "," +
                           padLeadCharacters(" ", 3, r.helper) + "," + r.answer;
  gameRatingArray.push_back(line);
  // The result is not used: after a failed write the line still counts as stored and goes out with
  // the next write.
  writeRatingsFile();
  return true;
}

std::string BetaRateMgr::returnEmailRatingsString() const {
  std::string s = kDashes + "<br>";
  for (const std::string& line : gameRatingArray) s += line + "<br>";
  return s + kDashes + "<br>" + "ID,DIFF,TIME,LIKE,HELPER,ANSWER<br>" + kDashes;
}

void BetaRateMgr::resetToNoData() {
  deleteRatingsFile();
  initFirstTime();
}

void BetaRateMgr::deleteRatingsFile() {
  if (fileUnreadable_) return;
  if (plat::io::exists(path())) plat::io::removeFile(path());
}

bool BetaRateMgr::writeRatingsFile() {
  if (fileUnreadable_) return false;
  plat::json::Json rec = {{"managerVersion", managerVersion}, {"ratings", dupeLinearArray(gameRatingArray)}};
  const bool ok = plat::io::writeAtomic(path(), plat::json::dump(rec));
  if (!ok && verbose) plat::log::write("betaRateMgr: cannot write " + path());
  return ok;
}

void BetaRateMgr::initFirstTime() {
  gameRatingArray.clear();
  writeRatingsFile();
}

// True means the store can be used as it stands, even if empty; false tells performInitialLogic()
// to delete the file and start over.
bool BetaRateMgr::checkAndRestoreData() {
  const plat::io::ReadResult r = plat::io::readFile(path());
  if (r.status == plat::io::ReadStatus::missing) {
    gameRatingArray.clear();
    writeRatingsFile();
    return true;
  }
  if (!r.ok()) {
    // There but unreadable: kept as it is; this run's ratings live in memory only.
    plat::log::write("betaRateMgr: cannot read " + path() + " (" + plat::io::describe(r) +
                     "); it is left alone");
    fileUnreadable_ = true;
    gameRatingArray.clear();
    return true;
  }
  const auto doc = plat::json::parse(r.text);
  if (!doc || !doc->is_object() || plat::json::getString(*doc, "managerVersion") != managerVersion)
    return false;
  const plat::json::Json* list = plat::json::member(*doc, "ratings");
  // A record without a ratings member is accepted as empty, while one whose ratings don't read as
  // a list of texts is refused below.
  if (!list) {
    gameRatingArray.clear();
    return true;
  }
  auto lines = plat::json::getStringArray(*doc, "ratings");
  if (!lines) return false;
  gameRatingArray = std::move(*lines);
  return true;
}

void BetaRateMgr::performInitialLogic() {
  if (checkAndRestoreData()) return;
  deleteRatingsFile();
  initFirstTime();
}

}  // namespace qp
