#include "platform/display/backend.h"

namespace plat {

float FixedMetricsBackend::textWidth(const std::string&, float size, const std::string& text) {
  // Count code points, not bytes, so accented letters measure like others.
  float n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) n += 1;
  return n * size * 0.6f;
}

std::optional<std::pair<int, int>> FixedMetricsBackend::imageSize(const std::string&) {
  return std::nullopt;
}

}  // namespace plat
