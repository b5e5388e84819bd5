/*
 * Builds one JSON tree from layered files and answers typed lookups by dotted path. Later layers
 * win, so the order of the merges in load decides the result. The typed getters share one pattern:
 * parentOf walks to the holding object, a checked accessor reads the last key, and warnIfPresent
 * reports a value that is there but unusable.
 */
#include "platform/system/settings.h"

#include "platform/io/files.h"
#include "platform/system/log.h"

namespace plat {
namespace {

// Settings files are small; anything bigger is not one.
constexpr std::size_t kMaxSettingsBytes = 1u << 20;

// Objects merge recursively and other values, arrays included, replace whole. Base
// {"a":{"x":1,"y":2}} with over {"a":{"y":3}} becomes {"a":{"x":1,"y":3}}.
void mergeInto(json::Json& base, const json::Json& over) {
  for (auto it = over.begin(); it != over.end(); ++it) {
    auto found = base.find(it.key());
    if (found != base.end() && found->is_object() && it->is_object())
      mergeInto(*found, *it);
    else
      base[it.key()] = *it;
  }
}

}  // namespace

void Settings::load(const std::string& resourcesDir, const std::string& documentsDir,
                    const std::string& extraFile) {
  // Starting from an empty object drops earlier values, including those added by merge.
  root_ = json::Json::object();
  if (!resourcesDir.empty()) mergeFile(resourcesDir + "/" + kFileName);
  if (!documentsDir.empty()) mergeFile(documentsDir + "/" + kFileName, /*quietWhenMissing=*/true);
  if (!extraFile.empty()) mergeFile(extraFile);
}

bool Settings::mergeFile(const std::string& path, bool quietWhenMissing) {
  auto text = io::readText(path, kMaxSettingsBytes);
  if (!text) {
    // Quiet covers only a file that isn't there; one that exists but can't be read is still
    // logged.
    if (!quietWhenMissing || io::exists(path)) log::write("settings: cannot read " + path + "; ignored");
    return false;
  }
  auto j = json::parse(*text);
  if (!j || !j->is_object()) {
    log::write("settings: " + path + " is not a JSON object; ignored");
    return false;
  }
  mergeInto(root_, *j);
  return true;
}

void Settings::merge(const json::Json& overrides) {
  if (overrides.is_object()) mergeInto(root_, overrides);
}

// For "servers.textBase" the loop steps into "servers" and returns that object with lastKey
// "textBase". A path without a dot returns the root. lastKey is a view into path, so it lives no
// longer than the caller's text. A key that itself contains a dot can't be reached.
const json::Json* Settings::parentOf(std::string_view path, std::string_view& lastKey) const {
  const json::Json* node = &root_;
  for (;;) {
    auto dot = path.find('.');
    if (dot == std::string_view::npos) {
      lastKey = path;
      return node->is_object() ? node : nullptr;
    }
    node = json::member(*node, path.substr(0, dot));
    if (!node) return nullptr;
    path.remove_prefix(dot + 1);
  }
}

const json::Json* Settings::find(std::string_view path) const {
  std::string_view key;
  auto* parent = parentOf(path, key);
  return parent ? json::member(*parent, key) : nullptr;
}

std::optional<std::string> Settings::getString(std::string_view path) const {
  std::string_view key;
  auto* parent = parentOf(path, key);
  auto v = parent ? json::getString(*parent, key) : std::nullopt;
  if (!v) warnIfPresent(path, "a text");
  return v;
}

std::optional<double> Settings::getNumber(std::string_view path) const {
  std::string_view key;
  auto* parent = parentOf(path, key);
  auto v = parent ? json::getNumber(*parent, key) : std::nullopt;
  if (!v) warnIfPresent(path, "a number");
  return v;
}

std::optional<std::int64_t> Settings::getInt(std::string_view path, std::int64_t lo, std::int64_t hi) const {
  std::string_view key;
  auto* parent = parentOf(path, key);
  auto v = parent ? json::getInt(*parent, key, lo, hi) : std::nullopt;
  if (!v) warnIfPresent(path, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

void Settings::warnIfPresent(std::string_view path, const std::string& expected) const {
  if (!find(path)) return;  // absent: the default is meant
  // insert reports false for a path already in the set, so repeated lookups log once, whichever
  // getter asks.
  if (!warned_.insert(std::string(path)).second) return;
  log::write("settings: " + std::string(path) + " is not " + expected + "; ignored, the default is used");
}

std::optional<bool> Settings::getBool(std::string_view path) const {
  std::string_view key;
  auto* parent = parentOf(path, key);
  auto v = parent ? json::getBool(*parent, key) : std::nullopt;
  if (!v) warnIfPresent(path, "true or false");
  return v;
}

std::string Settings::stringOr(std::string_view path, std::string def) const {
  auto s = getString(path);
  return s ? *s : std::move(def);
}

}  // namespace plat
