#pragma once
// What the game asks of other apps: open a web address, show the store page of an app, the share
// sheet or a social-post popup, the mail composer, and whether an app is installed.
//
// There are no such apps on the desktop: each request is recorded in the outbox (outbox.log).
// Opening a web address may also start the desktop's browser (xdg-open) when the launcher is on.
// A request's result says whether it was taken (as the phone's would), not whether the outbox
// could record it.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/outbox.h"

namespace plat {

struct StorePageRequest {
  std::string appleId;                       // the app's id in Apple's store
  std::string androidPackage;                // the package name in the Android stores
  std::vector<std::string> supportedStores;  // "google", "samsung", "amazon"
};

// The share sheet ("activity") or a social-post popup for one service ("facebook").
struct ShareRequest {
  std::string service;
  std::string subject;
  std::string message;
  std::string imagePath;
  std::string url;
  // The share sheet's own options: activities left out, and the rectangle (stage points) its
  // arrow points at, with the directions the arrow may take.
  std::vector<std::string> excludedActivities;
  struct Anchor {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::vector<std::string> arrowDirections;
  };
  std::optional<Anchor> anchor;
};

struct MailRequest {
  std::vector<std::string> to, cc;
  std::string subject;
  std::string body;
  bool isBodyHtml = false;
  std::vector<std::string> attachments;  // file paths
};

// Only http and https addresses with a host, no spaces or control characters, at most 8 KiB.
bool isWebAddress(std::string_view url);

class Apps {
 public:
  explicit Apps(const std::string& documentsFolder);

  // False (nothing written, nothing started) unless the address passes isWebAddress.
  bool openURL(std::string_view url);
  bool showStorePage(const StorePageRequest& req);

  // Every service can be shown until a test (or the device profile) says otherwise.
  bool canShowPopup(std::string_view service) const;
  void setPopupAvailable(std::string_view service, bool available);
  // False (nothing written) when the service cannot be shown.
  bool showSharePopup(const ShareRequest& req);

  bool canSendMail() const { return mailAvailable_; }
  void setMailAvailable(bool on) { mailAvailable_ = on; }
  // False (nothing written) when mail is not available.
  bool showMailComposer(const MailRequest& req);

  // The installed apps come from settings. An id given as "scheme://" matches "scheme".
  void setInstalledApps(std::vector<std::string> ids) { installed_ = std::move(ids); }
  bool isAppInstalled(std::string_view id) const;

  // Starting the desktop's browser for openURL: off by default and in tests.
  void setLauncherEnabled(bool on) { launcher_ = on; }
  bool launcherEnabled() const { return launcher_; }

  const Outbox& outbox() const { return outbox_; }

 private:
  Outbox outbox_;
  std::map<std::string, bool, std::less<>> popupAvailable_;
  bool mailAvailable_ = true;
  bool launcher_ = false;
  std::vector<std::string> installed_;
};

}  // namespace plat
