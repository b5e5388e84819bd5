/*
 * Keeps decoded pictures and their textures in a recency list with an index by key, charging each
 * entry for the bytes it holds. A frame runs beginFrame(), then use() for the pictures drawn,
 * recount() after an entry's pixels change, and trim() at the end. trim() relies on the list order
 * that use() maintains and on the charges that recount() records.
 */
#include "platform/sdl/image_cache.h"

#include <SDL.h>

#include <utility>

#include "platform/system/settings.h"

namespace plat::sdl {

Pixels& Pixels::operator=(Pixels&& o) noexcept {
  if (this == &o) return *this;
  release();
  tex = std::exchange(o.tex, nullptr);
  texOwner = std::exchange(o.texOwner, nullptr);
  surf = std::exchange(o.surf, nullptr);
  w = o.w;
  h = o.h;
  opaque = o.opaque;
  cached = o.cached;
  rows = std::move(o.rows);
  scaled = std::move(o.scaled);
  lastW = o.lastW;
  lastH = o.lastH;
  return *this;
}

// SDL_DestroyRenderer frees its textures itself, so this must run before it or tex is left
// dangling.
void Pixels::releaseTexturesOf(SDL_Renderer* owner) {
  if (tex && texOwner == owner) releaseTexture();
  if (scaled) scaled->releaseTexturesOf(owner);
}

void Pixels::releaseTexture() {
  if (tex) SDL_DestroyTexture(tex);
  tex = nullptr;
  texOwner = nullptr;
}

void Pixels::release() {
  scaled.reset();
  releaseTexture();
  if (surf) SDL_FreeSurface(surf);
  surf = nullptr;
}

std::size_t Pixels::bytes() const {
  const std::size_t one = std::size_t(w) * std::size_t(h) * 4;
  return (surf ? one : 0) + (tex ? one : 0) + (scaled ? scaled->bytes() : 0);
}

CachedImage& ImageCache::use(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) {
    lru_.push_front(Node{key, {}});
    index_.emplace(key, lru_.begin());
  } else if (it->second != lru_.begin()) {
    lru_.splice(lru_.begin(), lru_, it->second);
  }
  CachedImage& e = lru_.front().image;
  e.lastUse = frame_;
  return e;
}

void ImageCache::recount(CachedImage& e) {
  // The old charge leaves the total before the new one is added, so the unsigned sum cannot wrap.
  bytes_ -= e.charged;
  e.charged = e.bytes();
  bytes_ += e.charged;
}

void ImageCache::trim() {
  auto it = lru_.end();
  while (it != lru_.begin() && (bytes_ > budget_ || lru_.size() > kMaxEntries)) {
    --it;
    if (it->image.lastUse == frame_) break;  // everything before it is newer still
    bytes_ -= it->image.charged;
    index_.erase(it->key);
    it = lru_.erase(it);
    ++evictions_;
  }
}

void ImageCache::dropTextures(SDL_Renderer* owner) {
  for (auto& n : lru_) {
    n.image.releaseTexturesOf(owner);
    recount(n.image);
  }
}

void ImageCache::clear() {
  lru_.clear();
  index_.clear();
  bytes_ = 0;
}

void applyImageBudget(const Settings& settings, ImageCache& cache) {
  // Megabytes become bytes: 64 gives 67108864. Without the setting the budget stays as it was.
  if (auto mb = settings.getInt(kImageBudgetSetting, 1, 16384)) cache.setBudget(std::size_t(*mb) << 20);
}

}  // namespace plat::sdl
