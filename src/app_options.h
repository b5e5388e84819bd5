#pragma once
// The program's command line, parsed into a struct that tests can check without running anything.
//
// Header-only on purpose: the program target builds src/main.cpp alone, and the tests include
// this header to run the same parser.
#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frame/startup.h"
#include "platform/io/files.h"
#include "platform/script/session.h"
#include "platform/system/device.h"

#ifndef QP_DEFAULT_RESOURCES
#define QP_DEFAULT_RESOURCES "assets"
#endif

namespace qp {

struct AppOptions {
  std::string documents;  // empty: SDL's per-user folder (resolveDefaults)
  std::string resources = QP_DEFAULT_RESOURCES;
  std::string cloudDir;  // empty: documents/cloud (resolveDefaults)
  plat::PlatformKind platform = plat::PlatformKind::Android;
  bool simulator = false;
  std::string country;  // empty: from the locale, else "US" (resolveDefaults)
  bool notch = false;
  int windowW = 576, windowH = 768;
  bool windowGiven = false;
  bool headless = false;
  std::string script;
  std::string launchNotification;
  std::optional<std::uint64_t> seed;
  std::string settingsFile;
  std::optional<plat::Calendar::Date> date;  // --date; none: today
  std::string renderer = "auto";  // the window's drawing path: auto, software or accelerated
};

// Safe-area insets and screen shape of --notch: a 9 : 19.5 phone.
inline constexpr float kNotchInsetTop = 44, kNotchInsetBottom = 34;
inline constexpr double kNotchAspect = 9.0 / 19.5;
inline constexpr int kMinWindowSide = 100, kMaxWindowSide = 10000;
// The game keeps dates as YYMMDD and reads a year above 80 as 19YY: these years read back the same.
inline constexpr int kMinDateYear = 1981, kMaxDateYear = 2080;

struct ParsedOptions {
  std::optional<AppOptions> options;  // set when the program should run
  int exitCode = 0;                   // when options is empty: 0 after --help or --version, 2 on an error
  std::string message;                // the help or version text, or the one-line error
};

namespace detail {

inline bool parseWindowSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
  auto whole = [](const char* b, const char* e, int& out) {
    auto [end, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && end == e;
  };
  const char* d = s.data();
  if (d[0] == '+' || d[x + 1] == '+' || d[0] == '-' || d[x + 1] == '-') return false;
  return whole(d, d + x, w) && whole(d + x + 1, d + s.size(), h);
}

inline bool parseSeed(const std::string& s, std::uint64_t& out) {
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

inline std::string upperCountry(const std::string& s) {
  if (s.size() != 2) return {};
  std::string out;
  for (char c : s) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return {};
    out += c;
  }
  return out;
}

// --date's text: a real date in the years the game's dates can hold, or the message.
inline std::string checkDate(const std::string& v) {
  auto d = plat::Calendar::parseDay(v);
  if (!d) return "the date must be a real date written YYYY-MM-DD, not '" + v + "'";
  if (d->year < kMinDateYear || d->year > kMaxDateYear)
    return "the date's year must be " + std::to_string(kMinDateYear) + " to " + std::to_string(kMaxDateYear) +
           ", not '" + v + "'";
  return {};
}

// CLI11's messages can carry a newline; the error is one line.
inline std::string oneLine(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s;
}

// A validator that leaves the help's value name alone ("FILE", not "TEXT:FILE").
inline CLI::Validator quiet(CLI::Validator v) {
  v.description("");
  return v;
}

// What --notch does to a window whose size is not given: the default height, 9 : 19.5.
inline int notchWindowWidth(int height) {
  return int(height * kNotchAspect + 0.5);
}

inline std::string versionText() {
  return std::string(kAppName) + " " + kAppVersion + " (build " + kAppBuild + ")";
}

// The end of --help: the keys of the window and the script commands.
inline std::string helpFooter() {
  return std::string(
             "\nKeys in the window:\n"
             "  Escape           the back key\n"
             "  S                shake the device (scrambles the letters)\n"
             "  closing the window quits\n"
             "\nA window of 3:4 or taller is filled (the sides cut); a wider one shows the whole canvas\n"
             "between side margins; a resize keeps the layout and scales it to fit.\n"
             "\nScript commands (--script FILE; one a line, # starts a comment; times in milliseconds of\n"
             "the program's clock, virtual headless and in a window; an error names the line, exit code "
             "2):\n") +
         plat::script::commandSummary();
}

}  // namespace detail

// args: the arguments after the program name.
inline ParsedOptions parseAppOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  AppOptions o;
  std::string platformName = "android", window, seed, country, date;

  CLI::App app{"Quillop Plus, a word-puzzle game", "quillop"};
  app.footer(detail::helpFooter());
  bool version = false;
  app.add_flag("--version", version, "print the version and the build number, then exit");
  app.add_option("--documents", o.documents, "folder of the saved files (default: the per-user data folder)")
      ->type_name("DIR");
  app.add_option("--resources", o.resources, "the resource folder (default: the build's assets)")
      ->type_name("DIR")
      ->check(detail::quiet(CLI::ExistingDirectory));
  app.add_option("--cloud-dir", o.cloudDir, "folder of the stand-in cloud store (default: DOCUMENTS/cloud)")
      ->type_name("DIR");
  app.add_option("--platform", platformName, "device variant: apple, android or kindle (default android)")
      ->type_name("apple|android|kindle")
      ->check(detail::quiet(CLI::IsMember({"apple", "android", "kindle"})));
  app.add_flag("--simulator", o.simulator, "behave as the simulator build");
  app.add_option("--country", country, "the locale's country, two letters (default: from the locale)")
      ->check(CLI::Validator(
          [](std::string& v) {
            return detail::upperCountry(v).empty() ? "the country must be two letters, not '" + v + "'"
                                                   : std::string();
          },
          ""))
      ->type_name("CC");
  app.add_flag("--notch", o.notch,
               "a notched phone screen: safe-area insets of " + std::to_string(int(kNotchInsetTop)) +
                   " (top) and " + std::to_string(int(kNotchInsetBottom)) +
                   " (bottom); without --window the window becomes " +
                   std::to_string(detail::notchWindowWidth(o.windowH)) + "x" + std::to_string(o.windowH) +
                   " (9:19.5)");
  app.add_option("--window", window, "window size in pixels, WxH (default 576x768)")
      ->check(CLI::Validator(
          [](std::string& v) {
            int w = 0, h = 0;
            if (!detail::parseWindowSize(v, w, h))
              return "the window size must look like 576x768, not '" + v + "'";
            if (w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide)
              return "each side of the window must be " + std::to_string(kMinWindowSide) + " to " +
                     std::to_string(kMaxWindowSide) + " pixels, not '" + v + "'";
            return std::string();
          },
          ""))
      ->type_name("WxH");
  app.add_flag("--headless", o.headless,
               "no window: run a --script on the virtual clock, as fast as it goes");
  app.add_option("--script", o.script, "an input script to run")
      ->type_name("FILE")
      ->check(detail::quiet(CLI::ExistingFile));
  app.add_option("--launch-notification", o.launchNotification,
                 "start as if launched by this local notification")
      ->check(CLI::Validator(
          [](std::string& v) {
            return v.empty() ? std::string("the notification id is empty") : std::string();
          },
          ""))
      ->type_name("ID");
  app.add_option("--seed", seed, "seed of the random generator (a whole number >= 0)")
      ->check(CLI::Validator(
          [](std::string& v) {
            std::uint64_t n;
            return detail::parseSeed(v, n) ? std::string()
                                           : "the seed must be a whole number, not '" + v + "'";
          },
          ""))
      ->type_name("N");
  app.add_option("--date", date,
                 "the calendar's first day (default today): a scripted run starts there at noon and "
                 "moves with its clock and its day commands; a window without a script keeps the time "
                 "of day")
      ->check(CLI::Validator([](std::string& v) { return detail::checkDate(v); }, ""))
      ->type_name("YYYY-MM-DD");
  app.add_option("--renderer", o.renderer,
                 "how the window draws: software (direct pixel rows) or accelerated (the GPU); default: "
                 "the faster for the machine")
      ->type_name("software|accelerated")
      ->check(detail::quiet(CLI::IsMember({"auto", "software", "accelerated"})));
  app.add_option("--settings", o.settingsFile, "settings over the shipped settings.json")
      ->type_name("FILE")
      ->check(detail::quiet(CLI::ExistingFile));

  // CLI11 wants the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    r.message = app.help();
    return r;
  } catch (const CLI::ParseError& e) {
    r.exitCode = plat::kExitUsage;
    r.message = "quillop: " + detail::oneLine(e.what());
    return r;
  }
  if (version) {
    r.message = detail::versionText();
    return r;
  }
  if (o.headless && o.script.empty()) {
    r.exitCode = plat::kExitUsage;
    r.message = "quillop: --headless needs a --script to run (there is no window to play in)";
    return r;
  }
  plat::parsePlatformKind(platformName, o.platform);
  if (!country.empty()) o.country = detail::upperCountry(country);
  if (!window.empty()) {
    detail::parseWindowSize(window, o.windowW, o.windowH);
    o.windowGiven = true;
  } else if (o.notch) {
    o.windowW = detail::notchWindowWidth(o.windowH);
  }
  if (!seed.empty()) {
    std::uint64_t n = 0;
    detail::parseSeed(seed, n);
    o.seed = n;
  }
  if (!date.empty()) o.date = plat::Calendar::parseDay(date);
  r.options = std::move(o);
  return r;
}

inline ParsedOptions parseAppOptions(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseAppOptions(args);
}

// The country of a locale name such as "de_DE.UTF-8", or empty.
inline std::string countryOfLocale(const char* locale) {
  if (!locale) return {};
  std::string s = locale;
  const auto u = s.find('_');
  if (u == std::string::npos || u + 3 > s.size()) return {};
  return detail::upperCountry(s.substr(u + 1, 2));
}

// A folder as an absolute path without a trailing slash. The image look-up takes relative paths as
// resource names, so a relative documents folder would send its files' pictures to the resources.
inline std::string absoluteFolder(const std::string& dir) {
  if (dir.empty()) return dir;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(dir, ec);
  if (ec) return dir;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Fills what the command line left to the machine: the per-user folder, the cloud folder, the
// country; every folder made absolute. False (with the message) when no documents folder can be
// found.
// The lock file that keeps a second copy of the game off a documents folder in use.
inline constexpr const char* kDocumentsLockName = ".quillop.lock";

// Makes the documents folder and takes its lock. False, with the message, when the folder cannot be
// made (a file in its place, no permission above it) or another copy holds it. A folder that exists
// but takes no lock file (read-only) is still played: the game tells the player its saves fail.
inline bool claimDocuments(const std::string& documents, plat::io::FolderLock& lock, std::string* error) {
  std::error_code ec;
  if (std::filesystem::exists(documents, ec) && !std::filesystem::is_directory(documents, ec)) {
    if (error) *error = "quillop: the documents folder " + documents + " is a file, not a folder";
    return false;
  }
  if (!plat::io::makeDirs(documents)) {
    if (error)
      *error = "quillop: cannot make the documents folder " + documents + ": " + std::strerror(errno);
    return false;
  }
  switch (lock.acquire(documents, kDocumentsLockName)) {
    case plat::io::FolderLock::Result::held:
      return true;
    case plat::io::FolderLock::Result::busy:
      if (error) *error = "quillop: the game is already running on the documents folder " + documents;
      return false;
    case plat::io::FolderLock::Result::unavailable:
      std::fprintf(stderr, "quillop: cannot lock the documents folder %s (%s); playing on without the lock\n",
                   documents.c_str(), std::strerror(lock.error()));
      return true;
  }
  return true;
}

inline bool resolveDefaults(AppOptions& o, std::string* error) {
  if (o.documents.empty()) {
    char* pref = SDL_GetPrefPath("quillop", "quillopplus");
    if (!pref) {
      if (error) *error = "quillop: cannot find a folder for the saved files; give one with --documents";
      return false;
    }
    o.documents = pref;
    SDL_free(pref);
  }
  o.documents = absoluteFolder(o.documents);
  o.resources = absoluteFolder(o.resources);
  o.cloudDir = o.cloudDir.empty() ? o.documents + "/cloud" : absoluteFolder(o.cloudDir);
  if (o.country.empty()) {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      o.country = countryOfLocale(std::getenv(var));
      if (!o.country.empty()) break;
    }
    if (o.country.empty()) o.country = "US";
  }
  return true;
}

inline plat::LaunchOptions toLaunch(const AppOptions& o) {
  plat::LaunchOptions l;
  l.config.folders = plat::io::Folders(o.documents, o.resources);
  auto& d = l.config.device;
  d.platform = o.platform;
  d.simulator = o.simulator;
  if (!o.country.empty()) d.country = o.country;
  d.windowW = o.windowW;
  d.windowH = o.windowH;
  if (o.notch) {
    d.insetTop = kNotchInsetTop;
    d.insetBottom = kNotchInsetBottom;
  }
  l.config.seed = o.seed.value_or(0);
  l.seed = o.seed;
  l.cloudDir = o.cloudDir;
  l.launchNotification = o.launchNotification;
  l.scriptPath = o.script;
  l.settingsFile = o.settingsFile;
  l.startDate = o.date;
  return l;
}

}  // namespace qp
