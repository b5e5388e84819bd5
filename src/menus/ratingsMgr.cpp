/*
 * Holds the ratings as text in ratingsArray and mirrors the whole map to a JSON file. The
 * constructor loads through readRatings, which falls back to createDefaultRatings or fills gaps
 * with iterateAndFixRatings. Every save goes through writeRatings, the one place that checks
 * fileUnreadable_.
 */
#include "menus/ratingsMgr.h"

#include <algorithm>

#include "frame/arrayUtils.h"
#include "platform/io/json_util.h"
#include "platform/system/log.h"

namespace qp {

RatingsMgr::RatingsMgr(int levels, plat::io::Folders folders, std::function<std::string()> today,
                       bool isActive)
    : active(isActive), folders_(std::move(folders)), today_(std::move(today)) {
  // An inactive store is created with no levels and no entries, and without touching the file.
  if (!active) return;
  ttlLevels = std::max(0, levels);
  readRatings();
}

std::string RatingsMgr::keyOf(const std::string& level) {
  return level.size() == 5 ? level : padLeadCharacters("0", 5, level);
}

std::variant<RatingsMgr::Rating, std::string> RatingsMgr::returnPuzzleRating(const std::string& level) const {
  const std::string key = keyOf(level);
  const auto it = ratingsArray.find(key);
  if (it == ratingsArray.end()) return "PROBLEM WITH # " + key;
  const std::vector<std::string> parts = split(it->second, "|");
  Rating r;
  r.difficulty = parts.size() > 0 ? parts[0] : "";
  r.date = parts.size() > 1 ? parts[1] : "";
  r.type = parts.size() > 2 ? parts[2] : "??";
  return r;
}

// Without a clock function, rating 7 of type "A" is stored as "07|XXXXXX|A". The map keeps the new
// rating even when false reports that it was not saved.
bool RatingsMgr::setNewRating(const std::string& level, int rating, const std::string& typeCode) {
  const std::string today = today_ ? today_() : std::string("XXXXXX");
  ratingsArray[keyOf(level)] =
      padLeadCharacters("0", 2, std::to_string(rating)) + "|" + today + "|" + typeCode;
  return writeRatings();
}

std::string RatingsMgr::returnEmailString() const {
  std::string s =
      "==============================================================<br>BELOW ARE YOUR PUZZLE RATINGS - DO "
      "NOT "
      "EDIT OR ALTER\nPLEASE SEND TO PELLAM IN AN E-MAIL<br>"
      "==============================================================<br><br>";
  // Goes by the level list and not the map, so entries beyond ttlLevels are left out.
  for (int i = 1; i <= ttlLevels; ++i) {
    const std::string key = keyOf(std::to_string(i));
    const auto it = ratingsArray.find(key);
    s += it != ratingsArray.end() ? key + "|" + it->second + "<br>"
                                  : key + "|PROBLEM - NO RATING - " + key + "<br>";
  }
  return s;
}

// True only when the file held a usable map. A missing file is no read error: it passes the first
// test with no document and ends in the defaults.
bool RatingsMgr::readRatings() {
  const plat::io::ReadResult r = plat::io::readFile(path());
  if (r.status != plat::io::ReadStatus::missing && !r.ok()) {
    plat::log::write("ratingsMgr: cannot read " + path() + " (" + plat::io::describe(r) +
                     "); it is left alone");
    // Must be set before the defaults are made, because createDefaultRatings ends in a write that
    // would replace the file.
    fileUnreadable_ = true;
    createDefaultRatings();
    return false;
  }
  std::optional<plat::json::Json> doc;
  if (r.ok()) doc = plat::json::parse(r.text);
  bool isMap = doc && doc->is_object();
  // One value that is not a string rejects the whole map, so the get below meets only strings.
  if (isMap)
    for (const auto& [k, v] : doc->items()) isMap = isMap && v.is_string();
  if (!isMap) {
    createDefaultRatings();
    return false;
  }
  ratingsArray.clear();
  for (const auto& [k, v] : doc->items()) ratingsArray[k] = v.get<std::string>();
  if (iterateAndFixRatings()) writeRatings();
  return true;
}

void RatingsMgr::createDefaultRatings() {
  ratingsArray.clear();
  for (int i = 1; i <= ttlLevels; ++i) ratingsArray[keyOf(std::to_string(i))] = kUnrated;
  writeRatings();
}

// try_emplace keeps an existing rating. It stands before the || so that it runs for every level;
// the other way round, the first added entry would stop the rest from being filled in.
bool RatingsMgr::iterateAndFixRatings() {
  bool added = false;
  for (int i = 1; i <= ttlLevels; ++i)
    added = ratingsArray.try_emplace(keyOf(std::to_string(i)), kUnrated).second || added;
  return added;
}

bool RatingsMgr::writeRatings() {
  if (fileUnreadable_) return false;
  plat::json::Json rec = plat::json::Json::object();
  for (const auto& [k, v] : ratingsArray) rec[k] = v;
  const bool ok = plat::io::writeAtomic(path(), plat::json::dump(rec));
  if (!ok && verbose) plat::log::write("ratingsMgr: cannot write " + path());
  return ok;
}

}  // namespace qp
