#pragma once
// pageSwiper: the paged panel of the privacy and about-the-author scenes. Behind it the menu
// background, a grey veil and an amber panel; in the panel a masked holder with the strip of
// full-size pages side by side. The player drags the strip and lets go; it settles on the same
// page or a neighbour, never further. Controls the scene puts on the strip travel with their page
// and take their own touches.
//
// Strip positions (pageMaxX, pageMinX, pageStartX, the release's x) are in the scene group's
// coordinates; the strip itself lies in the holder, which stands on the panel's page area, so
// page 1's centre is the mask's centre on every screen.
//
// Display names: "<prefix>_background", "<prefix>_veil", "<prefix>_panel", "<prefix>_holder",
// "<prefix>_strip", "<prefix>_page_1" ...
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/runtime/life.h"
#include "platform/runtime/tween.h"

namespace qp {

class Record;

// Where a released strip goes and how fast. dx: the strip's displacement over the drag (negative
// towards higher pages); dt: the drag's duration in ms.
struct SwipeRelease {
  enum class Kind { SnapBack, SlideBack, NextHigher, PreviousLower };
  Kind kind = Kind::SnapBack;
  float x = 0;    // the strip's x at the end
  double ms = 0;  // the slide's time; 0 with SnapBack
};
struct SwipeGeometry {
  float pageMaxX = 0, spaceX = 0;
  int numPages = 1;
};
SwipeRelease swipeReleaseFor(float dx, double dt, float stripX, float pageStartX, int pageShowing,
                             const SwipeGeometry& g);

class PageSwiper {
 public:
  static constexpr float kSnapBelow = 10, kPageAtLeast = 40, kLongRest = 200;
  static constexpr double kSlideBackMs = 250, kMinSlideMs = 50, kMaxShortSlideMs = 300, kMaxLongSlideMs = 750;
  static constexpr const char* kMask = "gfx/dialogue/about_tobrin_mask.png";

  struct Frame {
    std::string prefix;                     // display names
    float notchBgW = 768, notchBgH = 1252;  // the notch background's size
    bool veilOverBackground = false;        // the veil at the background's size and place, else 768 x 1024
  };

  // Builds the frame, the panel and the strip into the scene group, on page 1 at rest, with the
  // drag on. geometry: the scene's pager record; its maskY is written (534, 604 with a notch).
  void build(plat::Group* scene, Record& geometry, const std::vector<std::string>& pages, Frame frame,
             plat::Watch alive);
  // Detaches the drag, cancels a running slide and frees everything built.
  void clean();

  void addSlideFunctionality();
  void removeSlideFunctionality();
  bool touchPage(const plat::TouchEvent& e);
  void movePageAfterRelease(float dx, double dt);
  void arriveNextHigherPage();
  void arrivePreviousLowerPage();
  void arriveSamePage();

  SwipeGeometry geometry() const { return {pageMaxX, spaceX, numPages}; }
  // The strip's x in the scene group's coordinates.
  float stripX() const;
  void setStripX(float x);

  std::vector<std::string> pageArray;
  int numPages = 0, pageShowing = 1;
  std::string pageMoveStatus = "none";
  float spaceX = 0, pageMaxX = 0, pageMinX = 0, pageY = 0, pageStartX = 0, touchStartX = 0;
  double touchStartTime = 0;
  plat::TweenId pageTransition = 0;
  std::vector<plat::Ref<plat::Image>> imageArray;
  plat::Ref<plat::Group> pageGroup, pageGroupHolder;
  plat::Ref<plat::Image> background;
  plat::Ref<plat::RectShape> veil, panel;
  float leftEdge = 0, topEdge = 0;

 private:
  void slideTo(float x, double ms, void (PageSwiper::*arrive)());
  plat::Watch alive_;
};

}  // namespace qp
