#include "ads/ourBanner.h"

#include "ads/adMgr.h"

namespace qp {

void OurBanner::showOurAd(const std::string& productCode) {
  ourProduct = productCode;
  mgr_.adShowing = "Ours";
  mgr_.numErrors = 0;
}

bool OurBanner::clickOurAd(const plat::TouchEvent& /*e*/) {
  return true;
}

void OurBanner::hideOurAd() {
  if (plat::Group* g = ourAd.get()) g->removeSelf();
  ourAd.reset();
  mgr_.adShowing = "none";
}

}  // namespace qp
