#pragma once
// What the display tree needs from a backend without drawing: text metrics and image sizes.
// The SDL front end and the headless front end both provide one (SDL_ttf, SDL_image).
#include <optional>
#include <string>

namespace plat {

struct TextMetrics {
  float width = 0;
  float lineHeight = 0;
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // Width of one line of text in the font alias at the size (content units).
  virtual float textWidth(const std::string& font, float size, const std::string& text) = 0;
  virtual float lineHeight(const std::string& font, float size) = 0;
  // Pixel size of an image file, or nothing when it cannot be read.
  virtual std::optional<std::pair<int, int>> imageSize(const std::string& path) = 0;
};

// A backend that measures with a fixed advance per character; for tests of pure layout.
class FixedMetricsBackend : public DisplayBackend {
 public:
  float textWidth(const std::string& font, float size, const std::string& text) override;
  float lineHeight(const std::string& font, float size) override { return size * 1.2f; }
  std::optional<std::pair<int, int>> imageSize(const std::string& path) override;
};

}  // namespace plat
