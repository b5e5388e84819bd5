#include "platform/services/cloud_store.h"
#include "platform/system/log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/io/files.h"
#include "platform/io/json_util.h"

namespace plat {

namespace {

// An exclusive flock on the lock file. The lock lives on a file of its own because the store
// itself is replaced by rename at every write, and a lock on the old inode would guard nothing.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    int rc;
    do rc = ::flock(fd_, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The store's object, or an empty one when the file is missing; corrupt is set when the file
// exists but does not hold a JSON object.
json::Json readObject(const std::string& path, bool& corrupt) {
  corrupt = false;
  auto text = io::readText(path, CloudStore::kMaxFileBytes);
  if (!text) {
    corrupt = io::exists(path);  // present but unreadable or oversized
    return json::Json::object();
  }
  auto parsed = json::parse(*text);
  if (!parsed || !parsed->is_object()) {
    corrupt = true;
    return json::Json::object();
  }
  return std::move(*parsed);
}

std::optional<CloudValue> valueOf(const json::Json& obj, std::string_view key) {
  if (auto n = json::getNumber(obj, key)) return CloudValue(*n);
  if (auto s = json::getString(obj, key)) return CloudValue(std::move(*s));
  return std::nullopt;
}

}  // namespace

CloudStore::CloudStore(std::string folder, bool available)
    : folder_(std::move(folder)), available_(available) {
  if (!folder_.empty()) {
    std::string base = folder_;
    if (base.back() != '/') base += '/';
    path_ = base + kFileName;
    lockPath_ = base + kLockName;
  }
}

CloudStore::ReadScope::ReadScope(const CloudStore& store) : store_(store) {
  ++store_.scopes_;
}

CloudStore::ReadScope::~ReadScope() {
  if (--store_.scopes_ == 0) store_.scoped_.reset();
}

const json::Json& CloudStore::current(json::Json& scratch) const {
  if (scopes_ > 0 && scoped_) return *scoped_;
  bool corrupt;
  scratch = readObject(path_, corrupt);
  if (corrupt && !warned_)
    log::write("cloud: " + path_ + " does not hold a JSON object within " + std::to_string(kMaxFileBytes) +
               " bytes; reading it as empty");
  warned_ = corrupt;
  if (scopes_ > 0) {
    scoped_ = std::move(scratch);
    return *scoped_;
  }
  return scratch;
}

std::optional<CloudValue> CloudStore::get(std::string_view key) const {
  if (!available_ || path_.empty()) return std::nullopt;
  json::Json scratch;
  return valueOf(current(scratch), key);
}

std::optional<double> CloudStore::getNumber(std::string_view key) const {
  auto v = get(key);
  if (v && std::holds_alternative<double>(*v)) return std::get<double>(*v);
  return std::nullopt;
}

std::optional<std::string> CloudStore::getString(std::string_view key) const {
  auto v = get(key);
  if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(std::move(*v));
  return std::nullopt;
}

std::vector<std::string> CloudStore::keys() const {
  std::vector<std::string> out;
  if (!available_ || path_.empty()) return out;
  json::Json scratch;
  const json::Json& obj = current(scratch);
  for (auto it = obj.begin(); it != obj.end(); ++it)  // nlohmann keeps object keys sorted
    if (valueOf(obj, it.key())) out.push_back(it.key());
  return out;
}

template <class Change>
bool CloudStore::update(Change&& change) {
  if (!available_ || path_.empty()) return false;
  if (!io::exists(folder_) && !io::makeDirs(folder_)) return false;
  FileLock lock(lockPath_);
  if (!lock.held()) return false;
  bool corrupt;
  json::Json obj = readObject(path_, corrupt);
  if (corrupt) log::write("cloud: " + path_ + " was not a JSON object; rewriting it");
  // false: nothing to change (removing an absent key), so no rewrite.
  if (!change(obj) && !corrupt) return true;
  if (!io::writeAtomic(path_, json::dump(obj))) return false;
  if (scopes_ > 0) scoped_ = std::move(obj);  // what this device just wrote is what it reads next
  return true;
}

bool CloudStore::setNumber(std::string_view key, double n) {
  if (!std::isfinite(n)) return false;
  return update([&](json::Json& obj) {
    // Whole numbers are written as integers so the file reads "100", not "100.0".
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (n == std::floor(n) && std::fabs(n) <= kExact)
      obj[std::string(key)] = static_cast<std::int64_t>(n);
    else
      obj[std::string(key)] = n;
    return true;
  });
}

bool CloudStore::setString(std::string_view key, std::string_view s) {
  return update([&](json::Json& obj) {
    obj[std::string(key)] = std::string(s);
    return true;
  });
}

bool CloudStore::remove(std::string_view key) {
  return update([&](json::Json& obj) { return obj.erase(std::string(key)) > 0; });
}

}  // namespace plat
