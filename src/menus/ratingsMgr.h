#pragma once
// ratingsMgr: one difficulty rating per level, for testers, kept in "difficulty_ratings.txt" in the
// documents folder as a JSON object from the five-digit level ("00001") to "DD|YYMMDD|type"
// ("??|XXXXXX" while unrated), rewritten whole at each change. A tester tool: no screen of the
// release creates it.
//
// At creation (while active) every level of the list gets an entry: a missing file, or one that
// does not decode to a map, is written with "??|XXXXXX" for every level; a file that misses levels
// (the list grew) gets them added and is rewritten; one that misses none is not rewritten. A file
// that is there but cannot be read is left alone and the store keeps its entries in memory only.
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "platform/io/files.h"

namespace qp {

class RatingsMgr {
 public:
  static constexpr const char* kFileName = "difficulty_ratings.txt";
  static constexpr const char* kUnrated = "??|XXXXXX";

  // ttlLevels: the number of puzzles in the list; today: the local date as YYMMDD.
  RatingsMgr(int ttlLevels, plat::io::Folders folders, std::function<std::string()> today,
             bool active = true);

  // The three fields of the level's entry (the third "??" when the entry has two), or for a level
  // with no entry the single text "PROBLEM WITH # " + its key.
  struct Rating {
    std::string difficulty, date, type;
  };
  std::variant<Rating, std::string> returnPuzzleRating(const std::string& level) const;
  std::variant<Rating, std::string> returnPuzzleRating(int level) const {
    return returnPuzzleRating(std::to_string(level));
  }
  bool setNewRating(const std::string& level, int rating, const std::string& typeCode);
  bool setNewRating(int level, int rating, const std::string& typeCode) {
    return setNewRating(std::to_string(level), rating, typeCode);
  }
  std::string returnEmailString() const;

  // The map's key of a level: its text, padded with "0" to five when its length is not five.
  static std::string keyOf(const std::string& level);

  const bool active;
  const std::string fileName = kFileName;
  int ttlLevels = 0;
  std::map<std::string, std::string> ratingsArray;
  bool verbose = false;

  bool readRatings();
  void createDefaultRatings();
  bool iterateAndFixRatings();  // true when it added an entry
  bool writeRatings();

 private:
  std::string path() const { return folders_.docPath(fileName); }
  plat::io::Folders folders_;
  std::function<std::string()> today_;
  bool fileUnreadable_ = false;
};

}  // namespace qp
