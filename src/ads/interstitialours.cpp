#include "ads/interstitialours.h"

#include <memory>

#include "platform/display/stage.h"
#include "platform/platform.h"

namespace qp {

Interstitialours* Interstitialours::create(const std::string& name, AdMgr& adManager,
                                           AdParentScreen* parentGroup,
                                           const std::vector<std::string>& infoTable) {
  if (!plat::hasPlatform()) return nullptr;
  plat::Stage& st = plat::platform().stage;
  // On the stage itself, above every scene, not inside the screen that asked.
  auto* v = static_cast<Interstitialours*>(st.content().insert(std::make_unique<Interstitialours>(&st)));
  v->name = name;
  v->adManager = &adManager;
  v->parentGroup = parentGroup;
  v->infoTable = infoTable;
  v->interstitialType = infoTable.empty() ? "" : infoTable[0];
  return v;
}

void Interstitialours::remove() {
  if (removed()) return;
  adManager = nullptr;
  parentGroup = nullptr;
  removeSelf();
}

bool Interstitialours::touchAd(const plat::TouchEvent& /*e*/) {
  return true;
}
bool Interstitialours::touchAdClose(const plat::TouchEvent& /*e*/) {
  return true;
}
bool Interstitialours::touchOverlay(const plat::TouchEvent& /*e*/) {
  return true;
}
void Interstitialours::rotateCircle() {}
void Interstitialours::placeCircleTimer() {}
void Interstitialours::possibleReportToFlurry() {}
void Interstitialours::applySobelFilter(bool /*on*/) {}
bool Interstitialours::touchWithinAd(float /*x*/, float /*y*/) const {
  return false;
}

}  // namespace qp
