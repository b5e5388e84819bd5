/*
 * Passes each line to an optional sink, to stderr, or to both. The sink and echo flag are shared
 * by the whole program, and Capture works by installing itself as that sink.
 */
#include "platform/system/log.h"

#include <cstdarg>
#include <cstdio>

namespace plat::log {

namespace {
std::function<void(const std::string&)> g_sink;
bool g_echo = true;
}  // namespace

void write(const std::string& line) {
  if (g_sink) g_sink(line);
  if (!g_sink || g_echo) std::fprintf(stderr, "%s\n", line.c_str());
}

void writeBetweenRules(const std::string& line) {
  const std::string rule(40, '=');
  write(rule);
  write(line);
  write(rule);
}

void writef(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  write(buf);
}

void setSink(std::function<void(const std::string&)> sink, bool echo) {
  g_sink = std::move(sink);
  // Without a sink echo is forced on, so setSink(nullptr) brings stderr back whatever echo was
  // passed.
  g_echo = g_sink ? echo : true;
}

Capture::Capture() {
  // The sink holds this object's address, so the destructor must remove it.
  setSink([this](const std::string& l) { lines_.push_back(l); });
}

Capture::~Capture() {
  setSink(nullptr);
}

bool Capture::contains(const std::string& needle) const {
  for (auto& l : lines_)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace plat::log
