#pragma once
// The program's settings: ad ids and keys, server base addresses, store ids, ...
//
// Read from three layers, each overriding the one before key by key (objects merge member by
// member, anything else replaces): resources/settings.json (shipped, example values),
// documents/settings.json (the player's or a tester's), then the file given on the command line.
// Looked up by dotted path ("servers.textBase") through the checked JSON accessors.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/io/json_util.h"

namespace plat {

class Settings {
 public:
  static constexpr const char* kFileName = "settings.json";

  // The three layers in order; an empty name skips that layer. A missing documents file is
  // normal; a missing shipped or extra file, or any file that is not a JSON object, is ignored
  // with one log line.
  void load(const std::string& resourcesDir, const std::string& documentsDir,
            const std::string& extraFile = {});
  // Merges one file over what is loaded; false (and one log line) when it is missing or not a JSON object.
  bool mergeFile(const std::string& path, bool quietWhenMissing = false);
  // Merges an object over what is loaded (a non-object is ignored).
  void merge(const json::Json& overrides);

  // The value at a dotted path, or nothing when a step is missing or of another type.
  std::optional<std::string> getString(std::string_view path) const;
  std::optional<double> getNumber(std::string_view path) const;
  std::optional<std::int64_t> getInt(std::string_view path, std::int64_t lo, std::int64_t hi) const;
  std::optional<bool> getBool(std::string_view path) const;
  std::string stringOr(std::string_view path, std::string def) const;
  // The raw member at a dotted path (any type), or null.
  const json::Json* find(std::string_view path) const;

  const json::Json& all() const { return root_; }

 private:
  // The object holding the last step of the path and that step's key; null when a step is missing.
  const json::Json* parentOf(std::string_view path, std::string_view& lastKey) const;
  // One log line per setting that is there but of the wrong type or out of range.
  void warnIfPresent(std::string_view path, const std::string& expected) const;
  json::Json root_ = json::Json::object();
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace plat
