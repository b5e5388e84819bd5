/*
 * Answers text widths, line heights and image sizes for layout, with no window needed. The
 * constructor takes a share of SDL_ttf, reads the font table and opens the default font once to
 * decide whether the backend is usable. A text measure then goes from alias to file, from file and
 * whole pixel size to an opened font, and from font and text to a cached width. Image sizes come
 * from the file header where it can be read, otherwise from a full decode, and are kept per path
 * until the file changes.
 */
#include "platform/sdl/ttf_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/system/log.h"

namespace plat::sdl {

namespace {

// TTF_Init / TTF_Quit pair across every backend alive at once.
int g_ttfUsers = 0;

// The count rises only on success, so a caller that got false must not release; ttfHeld_ remembers
// which case applies.
bool ttfAcquire() {
  if (g_ttfUsers == 0 && TTF_Init() != 0) {
    log::writef("fonts: TTF_Init failed: %s", TTF_GetError());
    return false;
  }
  ++g_ttfUsers;
  return true;
}

void ttfRelease() {
  if (g_ttfUsers > 0 && --g_ttfUsers == 0) TTF_Quit();
}

// An absolute file name ignores the folder, so a table may point outside it: "/a" with "b.ttf"
// gives "/a/b.ttf", but with "/c/b.ttf" gives "/c/b.ttf".
std::string joinFolder(const std::string& folder, const std::string& file) {
  if (file.empty() || file[0] == '/' || folder.empty()) return file;
  return folder.back() == '/' ? folder + file : folder + "/" + file;
}

bool isFile(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Zero means there is nothing to measure. A positive size never gives zero: 0.3 rounds to 0 and is
// raised to 1. The clamp is done in float, before the cast, because converting a float too large
// for int is undefined.
int pixelSizeFor(float size) {
  if (!(size > 0)) return 0;  // also NaN
  const float r = std::round(size);
  if (r < TtfBackend::kMinPixelSize) return TtfBackend::kMinPixelSize;
  if (r > TtfBackend::kMaxPixelSize) return TtfBackend::kMaxPixelSize;
  return int(r);
}

// Each byte is widened before its shift; promoted to a signed int, a top byte of 0x80 or more
// would not fit after moving 24 bits.
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

// ---------- image headers ----------

std::optional<std::pair<int, int>> readImageHeaderSize(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::optional<std::pair<int, int>> out;
  unsigned char h[24];
  const size_t n = std::fread(h, 1, sizeof h, f);
  static const unsigned char kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n >= 24 && std::equal(kPngSig, kPngSig + 8, h) && std::equal(h + 12, h + 16, "IHDR")) {
    const std::uint32_t w = be32(h + 16), hh = be32(h + 20);
    // The upper bound keeps both values positive as int. A header outside it yields nothing, and
    // imageSize then tries a decode.
    if (w > 0 && hh > 0 && w < (1u << 24) && hh < (1u << 24)) out = std::make_pair(int(w), int(hh));
  } else if (n >= 4 && h[0] == 0xFF && h[1] == 0xD8) {
    // Walk the JPEG markers to the first start-of-frame; EXIF and other blocks are skipped.
    long pos = 2;
    // pos is the offset of a marker's 0xFF byte. The guard bounds the walk at 1000 steps, fill
    // bytes included.
    for (int guard = 0; guard < 1000 && !out; ++guard) {
      unsigned char m[9];
      if (std::fseek(f, pos, SEEK_SET) != 0 || std::fread(m, 1, 4, f) != 4 || m[0] != 0xFF) break;
      const int marker = m[1];
      if (marker == 0xFF) {  // fill byte
        pos += 1;
        continue;
      }
      // These markers stand alone with no length field, so reading one would take the next
      // marker's bytes for a length.
      if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
        pos += 2;
        continue;
      }
      const int len = (m[2] << 8) | m[3];
      if (len < 2 || marker == 0xD9 || marker == 0xDA) break;  // end or scan data: no frame header
      // C4, C8 and CC lie inside the frame range but do not start a frame, so they are skipped by
      // length like other segments.
      const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        // The read continues right after the length: m[0] is the sample precision, then come
        // height and width, in that order.
        if (std::fread(m, 1, 5, f) != 5) break;
        const int hh = (m[1] << 8) | m[2], w = (m[3] << 8) | m[4];
        if (w > 0 && hh > 0) out = std::make_pair(w, hh);
        break;
      }
      // The length counts its own two bytes but not the marker's: a 16-byte segment at offset 2
      // puts the next marker at 20.
      pos += 2 + len;
    }
  }
  std::fclose(f);
  return out;
}

// ---------- TtfBackend ----------

TtfBackend::TtfBackend(const std::string& resourcesDir) {
  if (!(ttfHeld_ = ttfAcquire())) return;
  loadTable(resourcesDir);
  // The font opened here stays in fonts_, so a later request for this file at 16 pixels reuses it.
  ok_ = openFile(defaultFile_, 16) != nullptr;
  const std::string fallback = joinFolder(kDefaultFolder, kDefaultFile);
  if (!ok_ && defaultFile_ != fallback) {
    // The table named something that is not a font: the system's own default still serves.
    log::writef("fonts: %s is not a font that opens; %s stands in", defaultFile_.c_str(), fallback.c_str());
    defaultFile_ = fallback;
    lastFile_ = nullptr;
    ok_ = openFile(defaultFile_, 16) != nullptr;
  }
  if (!ok_) log::writef("fonts: cannot open %s", defaultFile_.c_str());
}

TtfBackend::~TtfBackend() {
  // Fonts must be closed before the release below, which may shut SDL_ttf down. Null entries are
  // remembered failures.
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
  if (ttfHeld_) ttfRelease();
}

void TtfBackend::loadTable(const std::string& resourcesDir) {
  std::string folder = kDefaultFolder;
  std::string def = kDefaultFile;
  std::optional<json::Json> table;
  if (!resourcesDir.empty()) {
    if (auto text = io::readText(joinFolder(resourcesDir, "fonts.json"), 1 << 20)) table = json::parse(*text);
  }
  if (table && table->is_object()) {
    folder = json::stringOr(*table, "folder", folder);
    def = json::stringOr(*table, "default", def);
  }
  const std::string fallback = joinFolder(kDefaultFolder, kDefaultFile);
  defaultFile_ = joinFolder(folder, def);
  // The choice falls from the table's default to the standard file name in the table's folder,
  // then to the built-in path. That last one is not checked here; the constructor finds out when
  // it opens it.
  if (!isFile(defaultFile_)) {
    const std::string inFolder = joinFolder(folder, kDefaultFile);
    defaultFile_ = isFile(inFolder) ? inFolder : fallback;
  }
  if (table && table->is_object())
    if (const json::Json* al = json::member(*table, "aliases"); al && al->is_object())
      for (auto it = al->begin(); it != al->end(); ++it) {
        if (!it.value().is_string()) continue;
        std::string file = joinFolder(folder, it.value().get<std::string>());
        if (isFile(file))
          aliases_[it.key()] = std::move(file);
        else
          log::writef("fonts: %s for \"%s\" is missing; the default font stands in", file.c_str(),
                      it.key().c_str());
      }
  if (table && table->is_object())
    if (const json::Json* warm = json::member(*table, "warm"); warm && warm->is_array())
      for (const json::Json& w : *warm) {
        if (!w.is_object()) continue;
        WarmText t{json::stringOr(w, "font", ""), 0, json::stringOr(w, "text", "")};
        if (const json::Json* sz = json::member(w, "size"); sz && sz->is_number()) t.size = sz->get<float>();
        // An entry with no numeric size keeps 0 and is dropped here.
        if (t.size > 0 && !t.text.empty()) warmTexts_.push_back(std::move(t));
      }
}

const std::string& TtfBackend::fontFile(const std::string& alias) const {
  auto it = aliases_.find(alias);
  return it == aliases_.end() ? defaultFile_ : it->second;
}

// Aliases that share a file also share its opened font, since the key is the path and pixel size.
TTF_Font* TtfBackend::openFile(const std::string& file, int px) {
  auto key = std::make_pair(file, px);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(file.c_str(), px);
  if (f)
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  else
    log::writef("fonts: cannot open %s at %d px: %s", file.c_str(), px, TTF_GetError());
  fonts_[key] = f;  // a failure is remembered too, so it is tried once
  return f;
}

TTF_Font* TtfBackend::font(const std::string& alias, int pixelSize) {
  if (!ttfHeld_) return nullptr;
  if (pixelSize < kMinPixelSize) pixelSize = kMinPixelSize;
  if (pixelSize > kMaxPixelSize) pixelSize = kMaxPixelSize;
  // lastFile_ is tested first because lastAlias_ starts empty and would otherwise match an empty
  // alias before any look-up.
  if (!lastFile_ || alias != lastAlias_) {
    lastAlias_ = alias;
    // The pointer stays valid because aliases_ and defaultFile_ are settled in the constructor,
    // before callers can reach this.
    lastFile_ = &fontFile(alias);
  }
  TTF_Font* f = openFile(*lastFile_, pixelSize);
  // An alias can name a regular file that is not a font; loadTable checks only that it exists.
  if (!f && *lastFile_ != defaultFile_) f = openFile(defaultFile_, pixelSize);
  return f;
}

float TtfBackend::textWidth(const std::string& alias, float size, const std::string& text) {
  const int px = pixelSizeFor(size);
  if (px == 0 || text.empty()) return 0;
  TTF_Font* f = font(alias, px);
  if (!f) return 0;
  // An opened font never changes (its size and hinting are set once), so its widths hold.
  widthKey_.assign(reinterpret_cast<const char*>(&f), sizeof f);
  // The pointer bytes have a fixed length, so font and text cannot run together ambiguously.
  widthKey_ += text;
  int w = 0;
  if (auto it = widths_.find(widthKey_); it != widths_.end()) {
    ++widthHits_;
    w = it->second;
  } else {
    int h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;  // failures are not kept
    if (widths_.size() >= kMaxCachedWidths) widths_.clear();
    widths_.emplace(widthKey_, w);
  }
  // At size 12.4 the font is opened at 12; a width of 60 becomes 60 * 12.4 / 12 = 62. Sizes above
  // the clamp scale up the same way.
  return float(w) * size / float(px);  // fractional sizes scale the nearest whole one
}

void TtfBackend::warm() {
  if (warmed_ || !ok_) return;
  warmed_ = true;
  std::string one;
  for (const WarmText& t : warmTexts_)
    for (std::size_t i = 0; i < t.text.size();) {
      // One UTF-8 character at a time: the board measures its letters one by one.
      std::size_t n = 1;
      while (i + n < t.text.size() && (static_cast<unsigned char>(t.text[i + n]) & 0xC0) == 0x80) ++n;
      // For a two-byte letter such as C3 A9, the second byte matches the continuation pattern, so
      // n is 2.
      one.assign(t.text, i, n);
      textWidth(t.font, t.size, one);
      i += n;
    }
}

float TtfBackend::lineHeight(const std::string& alias, float size) {
  const int px = pixelSizeFor(size);
  if (px == 0) return 0;
  TTF_Font* f = font(alias, px);
  // With no font, layout still gets a usable row height: size 20 gives 24.
  if (!f) return size * 1.2f;
  return float(TTF_FontLineSkip(f)) * size / float(px);
}

std::optional<std::pair<int, int>> TtfBackend::imageSize(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Keyed by path but checked against the file's stamp: documents-folder images are rewritten in place.
  const std::int64_t mt = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  auto& e = sizes_[path];
  // An entry without a size is never a hit, so a new entry or an earlier failure is read again.
  if (e.mtimeNs == mt && e.bytes == std::int64_t(st.st_size) && e.size) return e.size;
  e.mtimeNs = mt;
  e.bytes = std::int64_t(st.st_size);
  e.size = readImageHeaderSize(path);
  if (!e.size) {
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
      e.size = std::make_pair(s->w, s->h);
      SDL_FreeSurface(s);
    }
  }
  return e.size;
}

}  // namespace plat::sdl
