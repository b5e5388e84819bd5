#pragma once
// The process's time zone for the length of a test (POSIX TZ rules, so no zone files are needed):
// days across a DST change are 23 or 25 hours long there.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace qptest {

// Central European rules: summer time from the last Sunday of March to the last of October.
inline constexpr const char* kZoneWithDst = "CET-1CEST,M3.5.0,M10.5.0/3";

class InTimeZone {
 public:
  explicit InTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~InTimeZone() {
    if (saved_)
      ::setenv("TZ", saved_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  InTimeZone(const InTimeZone&) = delete;
  InTimeZone& operator=(const InTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace qptest
