#include "ads/serverTextMgr.h"

#include "frame/constantsHolder.h"

namespace qp {

ServerTextMgr::ServerTextMgr(std::string ver, plat::AppContext& sys, PrefMgr& prefs,
                             const ConstantsHolder& constants)
    : version(std::move(ver)),
      baseURL(constants.textFileBaseURL()),
      updateFileName(constants.updateFileName()),
      alertAdFileName(constants.alertAdFileName()),
      bannerAdFileName(constants.bannerAdFileName()),
      interstitialAdFileName(constants.interstitialAdFileName()),
      releaseVersion(constants.releaseVersion()),
      sys_(sys),
      prefs_(prefs) {}

// The requests themselves are not in yet.
void ServerTextMgr::getUpdateText() {}
void ServerTextMgr::getAlertAdText() {
  madeInitialCalls = true;
}
void ServerTextMgr::getCheckBannerAdOrder() {}
void ServerTextMgr::getCheckOurInterstitials() {}

}  // namespace qp
