#pragma once
// GBL: the transient key/value store that screens hand run-time state through (the scene a
// transition leads to, the notch flag, the anchor mode, ...). Lives for one run, never saved.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "frame/value.h"

namespace qp {

class GlobalHolder {
 public:
  // Stores the value under the key. True when the key held nothing before, false when a value
  // was replaced. Storing nothing (a nil Value) removes the key.
  bool set(std::string_view key, Value value);
  // The value stored under the key, or nothing (a nil Value).
  Value get(std::string_view key) const;
  // Removes the key (nothing happens when it is absent).
  void destroy(std::string_view key);

  // Convenience for the many readers that compare with an expected value ("true", true, a name):
  // the value when it is of that kind, else the fallback.
  std::string getString(std::string_view key, std::string fallback = {}) const;
  bool getBool(std::string_view key, bool fallback = false) const;
  double getNumber(std::string_view key, double fallback = 0) const;
  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  std::size_t size() const { return values_.size(); }

  bool verbose = false;

 private:
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace qp
