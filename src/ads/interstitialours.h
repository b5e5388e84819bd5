#pragma once
// interstitialours: the own full-screen cross-promotion ad. A picture the game's server supplied,
// over a dimmed screen, with a ten-second countdown that turns into a close button; a tap on the
// picture opens the advertised app's store page or a web address. It lies on the stage above every
// scene and sends the manager no success and no failure.
//
// In now: the view as an empty group on the stage that the manager creates and removes. Not in yet:
// the overlay, the picture, the countdown, the taps and the analytics events.
#include <string>
#include <vector>

#include "platform/display/display.h"

namespace plat {
struct TouchEvent;
}

namespace qp {

class AdMgr;
class AdParentScreen;

class Interstitialours : public plat::Group {
 public:
  explicit Interstitialours(plat::Stage* s) : plat::Group(s) {}

  // `new`: builds the view for the entry; null when it cannot show.
  static Interstitialours* create(const std::string& name, AdMgr& adManager, AdParentScreen* parentGroup,
                                  const std::vector<std::string>& infoTable);
  // Tears the view down; no callback of it runs afterwards.
  void remove();

  bool touchAd(const plat::TouchEvent& e);
  bool touchAdClose(const plat::TouchEvent& e);
  bool touchOverlay(const plat::TouchEvent& e);
  void rotateCircle();
  void placeCircleTimer();
  void possibleReportToFlurry();
  void applySobelFilter(bool on);
  bool touchWithinAd(float x, float y) const;

  AdMgr* adManager = nullptr;
  AdParentScreen* parentGroup = nullptr;  // kept, not used for placing
  std::vector<std::string> infoTable;
  std::string interstitialType;
  plat::Ref<plat::Group> adHolder, circleTimer;
  float circleRotation = 0;
  double circleStartTime = 0;
  int durationSecs = 10;
};

}  // namespace qp
