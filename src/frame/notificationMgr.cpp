#include "frame/notificationMgr.h"

#include "frame/constantsHolder.h"
#include "platform/script/session.h"
#include "platform/system/log.h"

namespace qp {

NotificationMgr::NotificationMgr(std::optional<plat::NotificationEvent> launch, plat::AppContext& sys,
                                 ConstantsHolder& constants, PrefMgr& prefs)
    : launchArgs(std::move(launch)),
      isApple(constants.isApple),
      service_(sys.notifications),
      constants_(constants),
      sys_(sys),
      prefs_(prefs) {
  openingBadgeNumber = appleDevice() ? service_.badge() : 0;
  currentBadgeNumber = openingBadgeNumber;
  if (currentBadgeNumber > 0) {
    currentBadgeNumber = 0;
    zeroBadgeNumber();
  }
  plat::Watch alive = life_.watch();
  service_.setListener([this, alive](const plat::NotificationEvent& e) {
    if (alive.alive()) notificationListener(e);
  });
}

NotificationMgr::~NotificationMgr() {
  service_.setListener(nullptr);
}

bool NotificationMgr::appleDevice() const {
  return isApple && constants_.environment != "simulator";
}

std::string NotificationMgr::notesFileName() const {
  return constants_.gameIDString + "_notes.txt";
}

void NotificationMgr::puzzleEndSetNotifications(int level) {}

void NotificationMgr::deleteAllNotificationsData() {}

void NotificationMgr::checkLaunchArgs() {
  if (launchArgs) {
    const plat::NotificationEvent event = *launchArgs;
    launchArgs.reset();
    notificationListener(event);
    return;
  }
  if (constants_.newPuzzlesThisSession > 0) {
    // Taken once per run; the announcement alert is not in yet.
    if (verbose)
      plat::log::write("notifications: " + std::to_string(constants_.newPuzzlesThisSession) +
                       " new puzzles this session");
    constants_.newPuzzlesThisSession = 0;
  }
}

void NotificationMgr::zeroBadgeNumber() {
  if (appleDevice()) service_.setBadge(0);
}

void NotificationMgr::notificationListener(const plat::NotificationEvent& event) {
  // The host's alert for a reminder is not in yet; the badge counts down as on the device.
  if (appleDevice() && service_.badge() > 0) service_.setBadge(service_.badge() - 1);
}

}  // namespace qp
