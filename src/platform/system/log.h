#pragma once
// One logging function for the whole program: diagnostics and "PROBLEM" lines go through it.
// Tests capture the lines instead of reading stderr.
#include <functional>
#include <string>
#include <vector>

namespace plat::log {

void write(const std::string& line);
// printf-style: one line of at most 511 characters.
[[gnu::format(printf, 1, 2)]] void writef(const char* fmt, ...);
// The line between two rules of "=" (a verbose trace that must stand out).
void writeBetweenRules(const std::string& line);
// Tests: every line goes to the sink as well as (when echo is on) stderr. nullptr restores stderr only.
void setSink(std::function<void(const std::string&)> sink, bool echo = false);

// Collects the lines written while it lives.
class Capture {
 public:
  Capture();
  ~Capture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& needle) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace plat::log
