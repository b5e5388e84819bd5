#pragma once
// Decoded images shared by every tree renderer of a process (the window's, a shot's, a capture's):
// one LRU bounded in bytes, so a long run keeps what is drawn now and lets old pictures go.
//
// An entry holds the decoded pixels (a surface, for software targets), the texture made from them for
// one renderer (the window's accelerated one), and the copy scaled to the size last drawn; the bytes
// of all three count. Entries used since the last beginFrame() are never evicted, so a frame that
// needs more than the budget draws whole and the cache shrinks back after it.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace plat {
class Settings;
}

namespace plat::sdl {

// Pixels to draw: a texture, and with a software target the CPU copy (the texture is then made only
// when a scaled or rotated draw needs it).
struct Pixels {
  SDL_Texture* tex = nullptr;
  SDL_Renderer* texOwner = nullptr;  // the renderer tex belongs to
  SDL_Surface* surf = nullptr;
  int w = 0, h = 0;
  bool opaque = false;  // no transparent pixel: drawn without blending when alpha is 1
  bool cached = false;  // an entry of the image cache: its bytes are counted there
  // Per row of surf: [ink0, ink1) holds every pixel that is not clear and [op0, op1) is its longest
  // wholly opaque run, so a copy blends only the pixels around that run and skips clear margins.
  struct Row {
    std::uint16_t ink0, ink1, op0, op1;
  };
  std::vector<Row> rows;
  // With a software target: the pixels scaled to the size last drawn twice in a row.
  std::unique_ptr<Pixels> scaled;
  int lastW = 0, lastH = 0;

  Pixels() = default;
  Pixels(Pixels&& o) noexcept { *this = std::move(o); }
  Pixels& operator=(Pixels&& o) noexcept;
  ~Pixels() { release(); }
  // Frees the surface, the texture and the scaled copy.
  void release();
  void releaseTexture();
  // Frees the textures (its own and its scaled copy's) made for one renderer.
  void releaseTexturesOf(SDL_Renderer* owner);
  // Bytes held: surface, texture (4 a pixel) and the scaled copy.
  std::size_t bytes() const;
};

// An image file decoded (with its fill effect), as the cache keeps it.
struct CachedImage : Pixels {
  bool failed = false;
  std::int64_t mtimeNs = 0, fileBytes = -1;  // the file's stamp when loaded
  std::uint64_t lastUse = 0;                 // the cache's frame count when last drawn
  std::size_t charged = 0;                   // bytes counted for it in the cache
};

class ImageCache {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t(32) << 20;
  // Entries of failed or empty images cost no bytes; this bounds their number.
  static constexpr std::size_t kMaxEntries = 4096;

  explicit ImageCache(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // A new frame begins: what is used from now on is kept through the next trim().
  void beginFrame() { ++frame_; }
  // The entry of a key (made empty when new), marked used in this frame.
  CachedImage& use(const std::string& key);
  // Call after the entry's pixels changed (loaded, scaled, given a texture): recounts its bytes.
  void recount(CachedImage& e);
  // Evicts the least recently used entries not used in this frame until within the budget.
  void trim();
  // Frees the textures made for a renderer that is going away (the pixels stay).
  void dropTextures(SDL_Renderer* owner);
  void clear();

  void setBudget(std::size_t bytes) {
    budget_ = bytes;
    trim();
  }
  std::size_t budget() const { return budget_; }
  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return lru_.size(); }
  std::uint64_t evictions() const { return evictions_; }
  bool contains(const std::string& key) const { return index_.count(key) != 0; }

 private:
  struct Node {
    std::string key;
    CachedImage image;
  };
  std::list<Node> lru_;  // most recent first
  std::unordered_map<std::string, std::list<Node>::iterator> index_;
  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::uint64_t frame_ = 1;
  std::uint64_t evictions_ = 0;
};

// The budget in megabytes from the settings ("display.imageCacheMB"), when they give one.
inline constexpr const char* kImageBudgetSetting = "display.imageCacheMB";
void applyImageBudget(const Settings& settings, ImageCache& cache);

}  // namespace plat::sdl
