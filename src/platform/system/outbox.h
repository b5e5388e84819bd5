#pragma once
// The outbox: every request the game makes of another app (browser, store, share sheet, mail)
// is written as one JSON line to "outbox.log" in the documents folder, where tests and a
// curious player can read it. Lines are appended, never rewritten.
#include <string>
#include <vector>

#include "platform/io/json_util.h"

namespace plat {

// Appends the record as one line with a single write on a file opened for appending, so lines
// from several writers never interleave. False when the file cannot be opened or written.
bool appendJsonLine(const std::string& path, const json::Json& record);
// Every line of the file that parses as JSON, in order; a torn or garbage line is skipped.
std::vector<json::Json> readJsonLines(const std::string& path);

class Outbox {
 public:
  static constexpr const char* kFileName = "outbox.log";

  // An empty folder gives an outbox that writes nothing.
  explicit Outbox(const std::string& documentsFolder);

  // Writes {"kind": kind, ...fields}; fields must be an object (anything else is dropped).
  bool post(const std::string& kind, json::Json fields = json::Json::object());
  std::vector<json::Json> records() const { return readJsonLines(path_); }
  const std::string& filePath() const { return path_; }

 private:
  std::string path_;
};

}  // namespace plat
