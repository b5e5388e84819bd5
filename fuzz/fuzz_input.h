#pragma once
// What every fuzz target does first: the log goes quiet (a run feeds it millions of inputs) and
// the bytes are read as text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/log.h"

namespace qpfuzz {

inline std::string_view quietText(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    plat::log::setSink([](const std::string&) {}, false);
    return true;
  }();
  (void)quiet;
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace qpfuzz
