#pragma once
// Text metrics and image sizes over SDL_ttf and SDL_image. Needs no window or renderer, so it
// works headless (SDL_VIDEODRIVER=dummy) as well as behind the window front end.
//
// The font table is resourcesDir/fonts.json:
//   {"folder": "/usr/share/fonts/truetype/dejavu", "default": "DejaVuSans.ttf",
//    "aliases": {"Franklin": "DejaVuSans-Bold.ttf", ...},
//    "warm": [{"font": "Franklin", "size": 48, "text": "ABC..."}]}
// A missing or broken table gives DejaVu Sans from Debian's folder; an unknown alias gives the default.
// "warm" names texts whose first measure would otherwise come at a bad moment (the first board of a
// run): warm() measures each of their characters ahead of time.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/display/backend.h"
#include "platform/sdl/image_cache.h"

typedef struct _TTF_Font TTF_Font;

namespace plat::sdl {

class TtfBackend : public DisplayBackend {
 public:
  static constexpr const char* kDefaultFolder = "/usr/share/fonts/truetype/dejavu";
  static constexpr const char* kDefaultFile = "DejaVuSans.ttf";
  // Font pixel sizes are clamped to this range (both measuring and rasterising).
  static constexpr int kMinPixelSize = 1, kMaxPixelSize = 512;

  explicit TtfBackend(const std::string& resourcesDir);
  ~TtfBackend() override;
  TtfBackend(const TtfBackend&) = delete;
  TtfBackend& operator=(const TtfBackend&) = delete;

  // False when not even the fallback font opens (then every measure is 0).
  bool ok() const { return ok_; }

  float textWidth(const std::string& font, float size, const std::string& text) override;
  float lineHeight(const std::string& font, float size) override;
  std::optional<std::pair<int, int>> imageSize(const std::string& path) override;

  // The font file an alias maps to (the default one for unknown aliases).
  const std::string& fontFile(const std::string& alias) const;
  // The opened font of an alias at a whole pixel size (clamped); cached, owned here. Null on failure.
  TTF_Font* font(const std::string& alias, int pixelSize);
  // The decoded images every tree renderer drawing with these fonts shares (window, shots, captures).
  ImageCache& images() { return images_; }
  // Fonts opened (one per file and pixel size).
  std::size_t openFonts() const { return fonts_.size(); }

  // Measures every character of the table's "warm" texts once (opening their fonts, shaping and
  // loading their glyphs, filling the width cache), so the first real measure of them is a look-up.
  // Once per backend; later calls do nothing. Call it where a frame's delay does not matter.
  void warm();
  // Distinct (font, size, text) widths kept, and the look-ups answered from them.
  std::size_t cachedWidths() const { return widths_.size(); }
  std::size_t widthHits() const { return widthHits_; }
  // The most widths kept; the cache starts again when it is full.
  static constexpr std::size_t kMaxCachedWidths = 16384;

 private:
  TTF_Font* openFile(const std::string& file, int pixelSize);
  void loadTable(const std::string& resourcesDir);

  bool ttfHeld_ = false;
  bool ok_ = false;
  std::string defaultFile_;
  std::unordered_map<std::string, std::string> aliases_;    // alias -> full path
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // (full path, px) -> font
  // Last alias looked up, so a run of measures in one font skips the map walks.
  std::string lastAlias_;
  const std::string* lastFile_ = nullptr;
  struct SizeEntry {
    std::int64_t mtimeNs = 0;
    std::int64_t bytes = 0;
    std::optional<std::pair<int, int>> size;
  };
  std::unordered_map<std::string, SizeEntry> sizes_;
  // Whole-pixel widths by opened font and text: the first shaping of a font is dear and a board
  // measures each tile's letter three times (the label and its two emboss copies).
  std::unordered_map<std::string, int> widths_;
  std::string widthKey_;  // reused for look-ups, so a hit allocates nothing
  std::size_t widthHits_ = 0;
  struct WarmText {
    std::string font;
    float size = 0;
    std::string text;
  };
  std::vector<WarmText> warmTexts_;
  bool warmed_ = false;
  ImageCache images_;
};

// Reads width and height from a PNG or JPEG header without decoding; nothing for other files.
std::optional<std::pair<int, int>> readImageHeaderSize(const std::string& path);

}  // namespace plat::sdl
