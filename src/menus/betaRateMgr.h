#pragma once
// betaRateMgr: the tester feedback form's store, one line per rated puzzle, kept in the file
// "betarate_" + version (no extension) in the documents folder as {"managerVersion", "ratings"},
// rewritten whole at each change. A tester tool: no screen of the release creates it.
//
// A rating line is six fields joined by ",": a six-character ID from the milliseconds since start,
// the difficulty, time and liking values padded with "0" to two characters, the helper answer
// padded with spaces to three (" NO" or "YES") and the puzzle's answers (themselves holding ",").
//
// A file written by another version, or one that does not decode to such a record, starts the
// store empty and is rewritten. A file that is there but cannot be read is left alone: the store
// then keeps its lines in memory only (writeRatingsFile reports false).
#include <functional>
#include <string>
#include <vector>

#include "platform/io/files.h"

namespace qp {

// The rating being made on the form: each scale "X" until set, then the text of 0..10.
struct RateArray {
  std::string answer;  // the puzzle's answers joined by ","
  std::string difficulty = "X", time = "X", like = "X";
  std::string helper = "NO";
};

class BetaRateMgr {
 public:
  // clock gives the milliseconds since start for the IDs.
  BetaRateMgr(std::string version, bool reset, plat::io::Folders folders, std::function<double()> clock);

  // Adds a line and rewrites the file; false (and nothing added) when the last line already holds
  // the rating's answer text.
  bool storeNewRating(const RateArray& rating);
  int returnQtySavedPuzzles() const { return int(gameRatingArray.size()); }
  std::string returnEmailRatingsString() const;
  void resetToNoData();

  // The six-character ID for a number of milliseconds.
  static std::string idFromMilliseconds(double ms);

  const std::string managerVersion;
  const std::string filename;  // "betarate_" + managerVersion
  std::vector<std::string> gameRatingArray;
  bool verbose = false;

  bool writeRatingsFile();
  void deleteRatingsFile();
  void initFirstTime();
  bool checkAndRestoreData();
  void performInitialLogic();

 private:
  std::string path() const { return folders_.docPath(filename); }
  plat::io::Folders folders_;
  std::function<double()> clock_;
  bool fileUnreadable_ = false;  // never write over a file that could not be read
};

}  // namespace qp
