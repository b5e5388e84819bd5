#pragma once
// Documents and resources folders, whole-file reads and the one atomic rewrite every store uses.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat::io {

// The largest file any reader takes whole; larger files read as missing.
inline constexpr std::size_t kMaxReadBytes = 64u << 20;

class Folders {
 public:
  Folders() = default;
  Folders(std::string documents, std::string resources);
  const std::string& documents() const { return documents_; }
  const std::string& resources() const { return resources_; }
  // Joins a relative name to the folder. Names that are not isSafeRelativeName give "".
  // An unset (empty) folder leaves the name relative to the working directory.
  std::string docPath(std::string_view name) const;
  std::string resPath(std::string_view name) const;

 private:
  std::string documents_, resources_;
};

// A non-empty relative name with no ".." component, no absolute start, no NUL and no backslash:
// safe to join to a folder ("a..b" is an ordinary name; "a/../b" is refused).
bool isSafeRelativeName(std::string_view name);

// Whole file, or nothing when missing, unreadable or larger than maxBytes.
std::optional<std::string> readText(const std::string& path, std::size_t maxBytes = kMaxReadBytes);
// The same read, telling why nothing came back: a missing file is a first start, a file that is
// there but cannot be read (permissions, I/O error, a folder or device in its place, too large)
// must never be written over as if it were missing.
enum class ReadStatus { ok, missing, unreadable, tooLarge };
struct ReadResult {
  ReadStatus status = ReadStatus::missing;
  std::string text;  // the whole file when status is ok
  int error = 0;     // errno of the failure, 0 when none
  bool ok() const { return status == ReadStatus::ok; }
};
ReadResult readFile(const std::string& path, std::size_t maxBytes = kMaxReadBytes);
// A short human text for a failed read ("permission denied", "not a regular file", ...).
std::string describe(const ReadResult& r);

bool exists(const std::string& path);
bool removeFile(const std::string& path);  // true when the file is gone afterwards
bool makeDirs(const std::string& path);

// Writes a uniquely named temporary file in the same folder, flushes and fsyncs it, then renames
// it over path. On any failure the old file is untouched, the temporary is removed and the
// result is false. The rename is the commit point: the folder is then fsynced as well, but a
// folder that cannot be synced does not turn a done write into false. The old file's permissions
// are kept; a new file gets 0644.
bool writeAtomic(const std::string& path, std::string_view data);

// Removes the temporaries that writeAtomic leaves when it is killed mid-write: regular files
// directly in folder named "." + name + ".tmp." + six letters or digits. Nothing else is touched.
// Returns how many were removed. Call it only while no writer can be running in that folder.
int sweepTemporaries(const std::string& folder);

// An exclusive lock on a folder, held while the object lives: an flock on a lock file in it, so a
// second process asking for the same folder is told at once instead of waiting. The lock dies with
// the process, however it ends.
class FolderLock {
 public:
  enum class Result { held, busy, unavailable };  // unavailable: no lock file could be made
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  Result acquire(const std::string& folder, std::string_view lockName);
  int error() const { return error_; }  // errno when unavailable

 private:
  int fd_ = -1;
  int error_ = 0;
};

// Tests: called before each chunk written by writeAtomic with the bytes written so far;
// returning false makes that write fail as a full disk would. Pass nullptr to clear.
void setWriteFaultHook(std::function<bool(std::size_t written)> hook);

// Tests: called at the two points of every writeAtomic where a stop matters most, with the path
// being written: before the rename (the new content is only in the temporary) and after it (the
// new content is in place). A hook may end the process there to simulate a kill. nullptr clears.
enum class CommitPoint { beforeRename, afterRename };
void setCommitHook(std::function<void(const std::string& path, CommitPoint point)> hook);

// Tests and benchmarks: called in place of each fsync of writeAtomic (the temporary's, then the
// folder's) with its descriptor; false fails that sync as fsync would (EIO). nullptr clears.
void setSyncHook(std::function<bool(int fd)> hook);

}  // namespace plat::io
