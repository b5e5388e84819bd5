#include "frame/syncMgr.h"

#include <cctype>

#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"

namespace qp {

SyncMgr::SyncMgr(plat::AppContext& sys, PrefMgr& prefs, SaveGameMgr& saves, const ConstantsHolder& constants,
                 SyncContentLink content)
    : active(constants.isApple),
      prefSync(prefs.syncArray),
      sys_(sys),
      prefs_(prefs),
      saves_(saves),
      constants_(constants),
      content_(std::move(content)) {
  initialize();
}

std::string SyncMgr::cloudKeyOf(std::string_view prefKey) {
  std::string key(prefKey);
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

void SyncMgr::localPuzzlesInfo() {
  if (content_.progress) {
    const auto p = content_.progress();
    completedLevels = p[0];
    coinsQuantity = p[1];
    localMaxLevels = p[2];
    allTimePuzzles = p[3];
  }
  skippedPuzzles.clear();
  if (content_.skippedPuzzles) {
    for (int level : content_.skippedPuzzles()) {
      if (!skippedPuzzles.empty()) skippedPuzzles += ",";
      skippedPuzzles += std::to_string(level);
    }
  }
}

void SyncMgr::initialize() {
  if (!active) return;
  // Without a cloud store this is all: the local figures. The reconciling with the store on
  // Apple devices is not in yet.
  localPuzzlesInfo();
}

void SyncMgr::setActiveScreenObject(SyncActiveScreen* screen) {
  activeScreenObject_ = plat::Ref<SyncActiveScreen>(screen);
}

// The cloud's reads and writes are not in yet: every build gives the inert results.
void SyncMgr::newPrefFromLocalPrefObject(std::string_view key) {}
void SyncMgr::setCloudCoins() {}
void SyncMgr::setCloudSkippedList() {}
void SyncMgr::afterPuzzleCompleteSync() {}
bool SyncMgr::otherDeviceAheadOfThis(int completedLevel) {
  return false;
}
std::optional<int> SyncMgr::getStoredLevelInCloud() {
  return std::nullopt;
}
void SyncMgr::syncThisDeviceToOtherFurtherAlong() {}
void SyncMgr::deleteAllCloudInfo() {}

SyncSnapshot SyncMgr::returnLocalSnapshotArray() {
  localPuzzlesInfo();
  SyncSnapshot out;
  for (const auto& key : prefSync) out[cloudKeyOf(key)] = Value(prefs_.getPrefString(key).value_or(""));
  out["coinsquantity"] = Value(coinsQuantity);
  out["completedlevels"] = Value(completedLevels);
  out["alltimepuzzles"] = Value(allTimePuzzles);
  out["skippedpuzzles"] = Value(skippedPuzzles);
  return out;
}

void SyncMgr::googlePlayNowLoggedIn(const SyncSnapshot& snapshot) {
  active = true;
  initialize();
}

}  // namespace qp
