/*
 * Reads and writes one ordered map in which a nil value is never stored, so a key's presence means
 * it holds something. Lookups use the string view directly, and a std::string key is built only on
 * insertion.
 */
#include "frame/globalHolder.h"

#include "platform/system/log.h"

namespace qp {

// The result tells whether the key was absent before the call, so storing nil under an absent key
// also returns true.
bool GlobalHolder::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  const bool wasNew = it == values_.end();
  if (value.isNil()) {
    if (!wasNew) values_.erase(it);
  } else if (wasNew) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  // Reads the value back through get, because the argument may have been moved from by now.
  if (verbose) plat::log::write("GBL set " + std::string(key) + " = " + get(key).toString());
  return wasNew;
}

Value GlobalHolder::get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? Value() : it->second;
}

void GlobalHolder::destroy(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

std::string GlobalHolder::getString(std::string_view key, std::string fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second.stringOr(std::move(fallback));
}

bool GlobalHolder::getBool(std::string_view key, bool fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second.boolOr(fallback);
}

double GlobalHolder::getNumber(std::string_view key, double fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second.numberOr(fallback);
}

}  // namespace qp
