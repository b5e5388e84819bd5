#pragma once
// The cloud key-value store: one JSON object in "cloud.json" under a folder (--cloud-dir).
//
// Two copies of the game given the same folder act as two devices of one player. Every get reads
// the file afresh (another device may have written it); every change takes an exclusive lock on a
// lock file beside it, re-reads, changes one key and rewrites the file atomically, so two running
// copies never lose each other's keys. A corrupt or oversized file reads as empty and the next
// change repairs it. Inside a ReadScope the file is read once and every get answers from that read,
// so one operation over many keys costs one parse.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/io/json_util.h"

namespace plat {

// A stored value: a number or a text (what the store keeps; other JSON members are ignored).
using CloudValue = std::variant<double, std::string>;

class CloudStore {
 public:
  static constexpr const char* kFileName = "cloud.json";
  static constexpr const char* kLockName = "cloud.json.lock";
  // The platform's own key-value stores hold about a megabyte; a bigger file is not ours.
  static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

  // An empty folder gives a store that holds nothing and takes nothing.
  explicit CloudStore(std::string folder, bool available = true);

  // The store exists only where the platform has one (Apple builds); the caller decides. An
  // unavailable store answers every get with nothing and refuses every change.
  bool isAvailable() const { return available_; }
  void setAvailable(bool on) { available_ = on; }

  std::optional<CloudValue> get(std::string_view key) const;
  std::optional<double> getNumber(std::string_view key) const;       // nothing for a text
  std::optional<std::string> getString(std::string_view key) const;  // nothing for a number
  // Every key that holds a number or a text, sorted.
  std::vector<std::string> keys() const;

  // False when unavailable, the number is not finite, or the file could not be locked or written.
  bool setNumber(std::string_view key, double n);
  bool setString(std::string_view key, std::string_view s);
  // True when the key is absent afterwards.
  bool remove(std::string_view key);

  const std::string& filePath() const { return path_; }

  // While one is alive, gets answer from a single read of the file (this store's own changes are
  // seen; another device's change made meanwhile is seen at the next scope). Scopes nest.
  class ReadScope {
   public:
    explicit ReadScope(const CloudStore& store);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

   private:
    const CloudStore& store_;
  };

 private:
  template <class Change>
  bool update(Change&& change);
  // The file's object: the scope's read when one is open, else a fresh read into scratch.
  const json::Json& current(json::Json& scratch) const;

  std::string folder_, path_, lockPath_;
  bool available_;
  mutable bool warned_ = false;  // one log line per spell of corruption, not one per read
  mutable int scopes_ = 0;
  mutable std::optional<json::Json> scoped_;  // the read shared by the open scopes
};

}  // namespace plat
