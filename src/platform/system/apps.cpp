#include "platform/system/apps.h"
#include "platform/system/log.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace plat {

namespace {

constexpr std::size_t kMaxUrl = 8192;

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

json::Json stringArray(const std::vector<std::string>& v) {
  json::Json a = json::Json::array();
  for (const auto& s : v) a.push_back(s);
  return a;
}

// Starts xdg-open with the address as its one argument: an argument vector, never a shell.
// A double fork leaves the browser to init, so no zombie waits for us.
bool launchBrowser(const std::string& url) {
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  pid_t child = ::fork();
  if (child < 0) {
    if (devnull >= 0) ::close(devnull);
    return false;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      if (devnull >= 0) {
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
      }
      ::setsid();
      ::execvp(argv[0], const_cast<char* const*>(argv));
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  if (devnull >= 0) ::close(devnull);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool isWebAddress(std::string_view url) {
  if (url.size() > kMaxUrl) return false;
  std::size_t schemeLen;
  if (startsWithNoCase(url, "https://"))
    schemeLen = 8;
  else if (startsWithNoCase(url, "http://"))
    schemeLen = 7;
  else
    return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  std::string_view rest = url.substr(schemeLen);
  std::size_t hostEnd = rest.find_first_of("/?#");
  return hostEnd != 0 && !rest.empty();
}

Apps::Apps(const std::string& documentsFolder) : outbox_(documentsFolder) {}

bool Apps::openURL(std::string_view url) {
  if (!isWebAddress(url)) return false;
  std::string u(url);
  bool launched = false;
  if (launcher_) {
    launched = launchBrowser(u);
    if (!launched) log::write("apps: could not start xdg-open for " + u);
  }
  outbox_.post("openURL", {{"url", u}, {"launched", launched}});
  return true;
}

bool Apps::showStorePage(const StorePageRequest& req) {
  outbox_.post("storePage", {{"appleId", req.appleId},
                             {"androidPackage", req.androidPackage},
                             {"supportedStores", stringArray(req.supportedStores)}});
  return true;
}

bool Apps::canShowPopup(std::string_view service) const {
  auto it = popupAvailable_.find(service);
  return it == popupAvailable_.end() || it->second;
}

void Apps::setPopupAvailable(std::string_view service, bool available) {
  popupAvailable_[std::string(service)] = available;
}

bool Apps::showSharePopup(const ShareRequest& req) {
  if (!canShowPopup(req.service)) return false;
  json::Json rec = {{"service", req.service},
                    {"subject", req.subject},
                    {"message", req.message},
                    {"image", req.imagePath},
                    {"url", req.url}};
  if (!req.excludedActivities.empty()) rec["excludedActivities"] = stringArray(req.excludedActivities);
  if (req.anchor)
    rec["anchor"] = {{"xMin", req.anchor->xMin},
                     {"yMin", req.anchor->yMin},
                     {"xMax", req.anchor->xMax},
                     {"yMax", req.anchor->yMax},
                     {"arrowDirections", stringArray(req.anchor->arrowDirections)}};
  outbox_.post("share", std::move(rec));
  return true;
}

bool Apps::showMailComposer(const MailRequest& req) {
  if (!mailAvailable_) return false;
  outbox_.post("mail", {{"to", stringArray(req.to)},
                        {"cc", stringArray(req.cc)},
                        {"subject", req.subject},
                        {"body", req.body},
                        {"isBodyHtml", req.isBodyHtml},
                        {"attachments", stringArray(req.attachments)}});
  return true;
}

bool Apps::isAppInstalled(std::string_view id) const {
  if (id.size() > 3 && id.substr(id.size() - 3) == "://") id.remove_suffix(3);
  if (id.empty()) return false;
  for (const auto& s : installed_)
    if (s == id) return true;
  return false;
}

}  // namespace plat
