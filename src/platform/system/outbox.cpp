/*
 * Keeps a log of JSON records, one to a line, that outlasts crashes and shared use. Outbox builds
 * a record and appendJsonLine adds it at the file's end; readJsonLines later returns what parses.
 * An empty path means no file: appending fails and reading gives nothing.
 */
#include "platform/system/outbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/io/files.h"

namespace plat {

bool appendJsonLine(const std::string& path, const json::Json& record) {
  if (path.empty()) return false;
  std::string line = json::dump(record);
  line += '\n';
  // O_APPEND puts each write at the current end, even after another writer has added lines; read
  // access is needed for the pread below.
  int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A line torn by a crash would swallow ours: start on a line of our own.
  struct stat st {};
  // Starts as a newline, so an empty file or a failed read adds no blank line.
  char last = '\n';
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
    line.insert(line.begin(), '\n');
  // One write keeps the line whole; a short write (full disk) is finished if it can be.
  std::string_view rest = line;
  bool ok = true;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop could spin without progress.
    if (n <= 0) {
      ok = false;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

std::vector<json::Json> readJsonLines(const std::string& path) {
  std::vector<json::Json> out;
  if (path.empty()) return out;
  auto text = io::readText(path);
  if (!text) return out;
  std::string_view all = *text;
  while (!all.empty()) {
    std::size_t nl = all.find('\n');
    std::string_view line = all.substr(0, nl);
    // A last line without a newline takes all that is left, which ends the loop.
    all.remove_prefix(nl == std::string_view::npos ? all.size() : nl + 1);
    if (line.empty()) continue;
    if (auto j = json::parse(line)) out.push_back(std::move(*j));
  }
  return out;
}

Outbox::Outbox(const std::string& documentsFolder) {
  if (!documentsFolder.empty())
    path_ = documentsFolder + (documentsFolder.back() == '/' ? "" : "/") + kFileName;
}

bool Outbox::post(const std::string& kind, json::Json fields) {
  json::Json rec = json::Json::object();
  rec["kind"] = kind;
  // A "kind" inside fields is passed over, so it can't replace the kind argument.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it)
      if (it.key() != "kind") rec[it.key()] = std::move(it.value());
  return appendJsonLine(path_, rec);
}

}  // namespace plat
