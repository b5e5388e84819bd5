#include "platform/io/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace plat::io {
namespace {

// Small enough that a test hook can fail a write half-way through a store file.
constexpr std::size_t kWriteChunk = 4096;

std::mutex gHookMutex;
std::function<bool(std::size_t)> gHook;
std::function<void(const std::string&, CommitPoint)> gCommitHook;
std::function<bool(int)> gSyncHook;

bool syncFd(int fd, const std::function<bool(int)>& hook) {
  if (!hook) return ::fsync(fd) == 0;
  if (hook(fd)) return true;
  errno = EIO;
  return false;
}

std::string join(const std::string& folder, std::string_view name) {
  if (!isSafeRelativeName(name)) return {};
  if (folder.empty()) return std::string(name);
  std::string out;
  out.reserve(folder.size() + 1 + name.size());
  out = folder;
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

// A NUL would silently cut the path short at the system call.
bool usablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

int closeNoEintr(int fd) {
  // On Linux the descriptor is released even when close reports EINTR: never retry.
  return ::close(fd);
}

// Writes every byte, retrying partial writes and EINTR; the hook may fail a chunk like ENOSPC.
bool writeAll(int fd, std::string_view data, const std::function<bool(std::size_t)>* hook) {
  std::size_t written = 0;
  while (written < data.size()) {
    if (hook && !(*hook)(written)) {
      errno = ENOSPC;
      return false;
    }
    std::size_t chunk = data.size() - written;
    if (chunk > kWriteChunk) chunk = kWriteChunk;
    ssize_t n = ::write(fd, data.data() + written, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Folders::Folders(std::string documents, std::string resources)
    : documents_(std::move(documents)), resources_(std::move(resources)) {}

std::string Folders::docPath(std::string_view name) const {
  return join(documents_, name);
}
std::string Folders::resPath(std::string_view name) const {
  return join(resources_, name);
}

bool isSafeRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  // Backslashes are refused too, so a name from a store or the network reads the same everywhere.
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

ReadResult readFile(const std::string& path, std::size_t maxBytes) {
  ReadResult r;
  auto fail = [&r](ReadStatus st, int err) {
    r.status = st;
    r.error = err;
    r.text.clear();
    return std::move(r);
  };
  if (!usablePath(path)) return fail(ReadStatus::unreadable, EINVAL);
  // O_NONBLOCK so a FIFO planted under a store's name cannot hang the game; regular files ignore it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno == ENOENT ? ReadStatus::missing : ReadStatus::unreadable, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    closeNoEintr(fd);
    return fail(ReadStatus::unreadable, err);
  }
  if (!S_ISREG(st.st_mode)) {
    closeNoEintr(fd);
    return fail(ReadStatus::unreadable, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    closeNoEintr(fd);
    return fail(ReadStatus::tooLarge, EFBIG);
  }
  std::string& out = r.text;
  out.assign(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  int err = 0;
  while (!err && got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;  // shrank while being read: what is there is the file
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  // It may also have grown since fstat: read on to the end, still within maxBytes.
  char buf[4096];
  bool tooLarge = false;
  while (!err) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n > 0 && static_cast<std::size_t>(n) > maxBytes - out.size()) tooLarge = true;
    if (n <= 0 || tooLarge) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  closeNoEintr(fd);
  if (err) return fail(ReadStatus::unreadable, err);
  if (tooLarge) return fail(ReadStatus::tooLarge, EFBIG);
  r.status = ReadStatus::ok;
  return r;
}

std::optional<std::string> readText(const std::string& path, std::size_t maxBytes) {
  ReadResult r = readFile(path, maxBytes);
  if (!r.ok()) return std::nullopt;
  return std::move(r.text);
}

std::string describe(const ReadResult& r) {
  switch (r.status) {
    case ReadStatus::ok:
      return "read";
    case ReadStatus::missing:
      return "missing";
    case ReadStatus::tooLarge:
      return "too large";
    case ReadStatus::unreadable:
      break;
  }
  if (r.error == EISDIR) return "a folder, not a file";
  if (r.error == EINVAL) return "not a regular file";
  return r.error ? std::string(std::strerror(r.error)) : std::string("unreadable");
}

bool exists(const std::string& path) {
  struct stat st {};
  return usablePath(path) && ::stat(path.c_str(), &st) == 0;
}

bool removeFile(const std::string& path) {
  if (!usablePath(path)) return false;
  if (::unlink(path.c_str()) == 0) return true;
  return errno == ENOENT;
}

bool makeDirs(const std::string& path) {
  if (!usablePath(path)) return false;
  std::string part;
  part.reserve(path.size());
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    part.assign(path, 0, end);
    if (!part.empty() && end > pos) {
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    pos = end + 1;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAtomic(const std::string& path, std::string_view data) {
  if (!usablePath(path) || path.back() == '/') return false;
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base == "." || base == "..") return false;

  std::string tmp;
  tmp.reserve(dir.size() + base.size() + 14);
  tmp = dir;
  if (tmp.back() != '/') tmp += '/';
  tmp += '.';
  // Cut long names so the temporary still fits the folder's name limit (255 on most systems).
  tmp.append(base, 0, 200);
  tmp += ".tmp.XXXXXX";

  std::function<bool(std::size_t)> hook;
  std::function<void(const std::string&, CommitPoint)> commitHook;
  std::function<bool(int)> syncHook;
  {
    std::lock_guard<std::mutex> lock(gHookMutex);
    hook = gHook;
    commitHook = gCommitHook;
    syncHook = gSyncHook;
  }

  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;

  // Keep the old file's permissions; a new store gets rw-r--r-- (mkstemp's own 0600 would surprise).
  struct stat old {};
  mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 0777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data, hook ? &hook : nullptr) && syncFd(fd, syncHook);
  if (closeNoEintr(fd) != 0) ok = false;
  if (ok && commitHook) commitHook(path, CommitPoint::beforeRename);
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }

  if (commitHook) commitHook(path, CommitPoint::afterRename);
  // The rename is the commit point: the new content is in place whatever follows. Syncing the
  // folder makes the rename itself durable; a file system that refuses it changes nothing.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    syncFd(dfd, syncHook);
    closeNoEintr(dfd);
  }
  return true;
}

namespace {

bool isTemporaryName(std::string_view name) {
  constexpr std::string_view kMark = ".tmp.";
  constexpr std::size_t kSuffix = 6;  // mkostemp's XXXXXX
  if (name.size() < 1 + 1 + kMark.size() + kSuffix || name.front() != '.') return false;
  std::string_view tail = name.substr(name.size() - kSuffix);
  for (char c : tail)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return name.substr(name.size() - kSuffix - kMark.size(), kMark.size()) == kMark;
}

}  // namespace

int sweepTemporaries(const std::string& folder) {
  if (!usablePath(folder)) return 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  const int dfd = ::dirfd(dir);
  while (dirent* e = ::readdir(dir)) {
    if (!isTemporaryName(e->d_name)) continue;
    struct stat st {};
    // lstat-like: a link or folder of that name is not one of ours.
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(dfd, e->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) closeNoEintr(fd_);  // closing the last descriptor releases the flock
}

FolderLock::Result FolderLock::acquire(const std::string& folder, std::string_view lockName) {
  std::string path = join(folder, lockName);
  if (!usablePath(path)) {
    error_ = EINVAL;
    return Result::unavailable;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error_ = errno;
    return Result::unavailable;
  }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    error_ = errno;
    closeNoEintr(fd);
    return error_ == EWOULDBLOCK ? Result::busy : Result::unavailable;
  }
  if (fd_ >= 0) closeNoEintr(fd_);
  fd_ = fd;
  return Result::held;
}

void setCommitHook(std::function<void(const std::string& path, CommitPoint point)> hook) {
  std::lock_guard<std::mutex> lock(gHookMutex);
  gCommitHook = std::move(hook);
}

void setSyncHook(std::function<bool(int fd)> hook) {
  std::lock_guard<std::mutex> lock(gHookMutex);
  gSyncHook = std::move(hook);
}

void setWriteFaultHook(std::function<bool(std::size_t written)> hook) {
  std::lock_guard<std::mutex> lock(gHookMutex);
  gHook = std::move(hook);
}

}  // namespace plat::io
