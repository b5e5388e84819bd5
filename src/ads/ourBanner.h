#pragma once
// The own banner: the cross-promotion banner for the maker's other apps, shown at the bottom of the
// registered screen (the end-of-puzzle dialogue) for the codes "ours" and the product codes. A tap
// opens the product's store page. It has no network, no loading and no failure: a shown banner
// counts as a success of the rotation.
//
// The pictures of a product come in turn (one number for all products, so a change of product
// carries it on), the phone form scaled to the visible width from a 320-wide design. A product
// without a record, or a picture that is missing, shows nothing and leaves the dialogue as it was.
//
// Mended: the notched layout (bigger, lower) put the banner below the bottom of our screens, where
// it could not be seen or tapped; every banner is kept inside the visible area clear of the insets.
//
// Display names: "ourAd" (the group, its touch handler), "bg" (the picture).
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/runtime/life.h"

namespace plat {
struct TouchEvent;
class Platform;
}  // namespace plat

namespace qp {

class AdMgr;

// The visible area clear of the device's insets (the notch, the home bar), in stage content units.
plat::Bounds safeVisibleArea(plat::Platform& p);
// Scales obj down, evenly, until its stage bounds fit the area, then moves it inside; a shift of
// less than a unit is let be, so a layout that fits stays exactly as placed.
void keepInside(plat::DisplayObject& obj, const plat::Bounds& area);

class OurBanner {
 public:
  explicit OurBanner(AdMgr& mgr) : mgr_(mgr) {}

  // Builds and shows the banner of the product in the registered screen.
  void showOurAd(const std::string& productCode);
  // The banner's touch handler; every touch is taken.
  bool clickOurAd(const plat::TouchEvent& e);
  // Takes the banner away; without one it only resets the state word.
  void hideOurAd();

  plat::Ref<plat::Group> ourAd;         // the banner, its picture as the child "bg"
  std::string ourProduct;               // the product shown last
  std::optional<int> ourAdNumberShown;  // the picture shown last, one number for all products

  // The picture file and design size of the product's picture n on this screen; empty without a record.
  struct Picture {
    std::string path;
    float width = 0, height = 0;
  };
  Picture pictureOf(const std::string& productCode, int n) const;

 private:
  AdMgr& mgr_;
};

}  // namespace qp
