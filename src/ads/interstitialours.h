#pragma once
// interstitialours: the own full-screen cross-promotion ad. A picture the game's server supplied,
// over a dimmed screen, with a ten-second countdown that turns into a close button; a tap on the
// picture opens the advertised app's store page or a web address. It lies on the stage above every
// scene and sends the manager no success and no failure.
//
// The countdown shows 10 for the first half second, then 9 down to 1, and from 9.5 s on the close
// button. The picture takes a pressed look while a touch that began on it stays inside; a lift
// inside logs "adclicked_" + tag and opens the address ("url", every time) or the store page
// ("app", once). The overlay takes every touch, so nothing beneath reacts while the view shows.
//
// Mended against the behaviour this was specified from:
// - the overlay covers the whole visible area of any window (it was the design canvas, or a fixed
//   taller strip on notched screens, so touches reached the dialogue beneath on other shapes);
// - the picture and the countdown are kept inside the visible area clear of the insets (the
//   notched layout put the close button above the top of our screens, where it could not be
//   reached, and the overlay then took every touch for good);
// - a picture that is missing, is not a plain file name of the documents folder, or cannot be
//   decoded, gives no view at all (never a placeholder box), like a missing countdown image.
//
// Display names: "ourinterstitial" (the view), "adHolder", "ourinterstitial_overlay", "adGraphic",
// "circleTimer", "circle", "CircleText" (the close button once the countdown is over).
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/runtime/runtime.h"

namespace plat {
struct TouchEvent;
}

namespace qp {

class AdMgr;
class AdParentScreen;

class Interstitialours : public plat::Group {
 public:
  explicit Interstitialours(plat::Stage* s) : plat::Group(s) {}

  static constexpr const char* kCircleArt = "gfx/misc/timer_circle_88x88_1.png";
  static constexpr const char* kCloseArt = "gfx/misc/timer_circle_88x88_2.png";
  static constexpr float kPictureW = 540, kPictureH = 960;

  // `new`: builds the view for the entry; null (and nothing on screen) when it cannot show.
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
  plat::Ref<plat::DisplayObject> overlay, adGraphic;
  plat::Ref<plat::Image> circle;
  plat::Ref<plat::Text> CircleText;
  float circleRotation = 0;
  double circleStartTime = 0;
  int durationSecs = 10;
  bool closable = false;  // the close button is in place

 private:
  std::string field(std::size_t n) const { return n >= 1 && n <= infoTable.size() ? infoTable[n - 1] : ""; }
  void logEvent(const std::string& prefix) const;
  plat::ListenerId rotateListener_ = 0;
  bool adCaptured_ = false, closeCaptured_ = false;
  int shown_ = 10;  // the number the text shows
};

}  // namespace qp
