#pragma once
// The own banner: the cross-promotion banner for the maker's other apps, shown at the bottom of the
// registered screen (the end-of-puzzle dialogue) for the codes "ours" and the product codes. A tap
// opens the product's store page. It has no network, no loading and no failure: a shown banner
// counts as a success of the rotation.
//
// In now: the state the manager relies on (the product, the state word, the success). Not in yet:
// the picture, its turn of numbers and the tap.
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/runtime/life.h"

namespace plat {
struct TouchEvent;
}

namespace qp {

class AdMgr;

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

 private:
  AdMgr& mgr_;
};

}  // namespace qp
