/*
 * Shows one cross-promotion picture in the group of the ad manager's registered screen and opens
 * the product's store page on a tap. showOurAd clears the previous banner, marks the manager's
 * state, advances the picture number and gets path and size from pictureOf. It then builds the
 * group and lets keepInside fit it into the area from safeVisibleArea. Taps come back through the
 * group's onTouch to clickOurAd, which finds the store links by the product code showOurAd stored.
 */
#include "ads/ourBanner.h"

#include <algorithm>
#include <cmath>

#include "ads/adMgr.h"
#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/apps.h"
#include "platform/system/log.h"
#include "ui/uiEnv.h"

namespace qp {

plat::Bounds safeVisibleArea(plat::Platform& p) {
  const plat::Canvas& c = p.stage.canvas();
  const plat::DeviceProfile& d = p.device;
  // A negative inset counts as zero, so the area cannot grow past the canvas. With a height of 480
  // and a bottom inset of 20, yMax is 460.
  return {std::max(0.f, d.insetLeft), std::max(0.f, d.insetTop), c.actualW() - std::max(0.f, d.insetRight),
          c.actualH() - std::max(0.f, d.insetBottom)};
}

void keepInside(plat::DisplayObject& obj, const plat::Bounds& area) {
  plat::Bounds b = obj.stageBounds();
  // A box or area without extent has no usable ratio and would divide by zero below; the object
  // then stays as placed.
  if (b.width() <= 0 || b.height() <= 0 || area.width() <= 0 || area.height() <= 0) return;
  // The 1 in the list prevents enlarging. A 400 by 100 box in a 320 by 480 area gives min(1, 0.8,
  // 4.8) = 0.8 for both axes, which keeps the proportions.
  const float k = std::min({1.f, area.width() / b.width(), area.height() / b.height()});
  if (k < 1) {
    obj.xScale *= k;
    obj.yScale *= k;
    // Scaling moved the edges, so the shift has to be measured on fresh bounds.
    b = obj.stageBounds();
  }
  // An edge pair of 450 to 490 in an area of 0 to 480 gives -10; an overhang of 0.5 gives 0.
  auto shift = [](float lo, float hi, float areaLo, float areaHi) {
    float d = 0;
    if (lo < areaLo) d = areaLo - lo;
    if (hi > areaHi) d = areaHi - hi;
    return std::fabs(d) < 1 ? 0.f : d;
  };
  const float dx = shift(b.xMin, b.xMax, area.xMin, area.xMax);
  const float dy = shift(b.yMin, b.yMax, area.yMin, area.yMax);
  if (dx == 0 && dy == 0) return;
  // The shift is in stage units; the object moves in its parent's.
  plat::Affine toLocal;
  if (plat::Group* parent = obj.parent())
    if (auto inv = parent->stageTransform().inverse()) toLocal = *inv;
  // Only the linear part of the inverse is applied, since a shift is a distance and has no origin.
  // Under a parent scaled by 2, -10 stage units become -5.
  obj.x += toLocal.a * dx + toLocal.c * dy;
  obj.y += toLocal.b * dx + toLocal.d * dy;
}

namespace {

bool notched() {
  return hasApp() && app().GBL && app().GBL->getString("iPhoneX") == "true";
}

void centreAnchors(plat::Stage& st) {
  if (hasApp() && app().GBL)
    uienv::setGlobalAnchorPoints("center");
  else
    st.setDefaultAnchorTopLeft(false);
}

}  // namespace

OurBanner::Picture OurBanner::pictureOf(const std::string& productCode, int n) const {
  const ConstantsHolder& C = mgr_.constants();
  const Record* r = C.dialogue.find("ourBanner_" + productCode);
  // The empty picture has zero sizes, which showOurAd takes as nothing to draw.
  if (!r) return {};
  const Numbers& dims = C.isIPhone ? r->nums("iphonedims") : r->nums("ipaddims");
  // Only the second number of the list is used; a shorter list gives height 0 and so no banner.
  const double designH = dims.size() >= 2 ? dims[1] : 0;
  Picture p;
  p.path = r->strOr(C.isIPhone ? "iphonebase" : "ipadbase", "") + std::to_string(n) + ".jpg";
  p.width = float(C.viewW);
  // With a viewW of 640 and a design height of 50, the phone picture becomes 640 / 320 * 50 = 100
  // high.
  p.height = float(C.isIPhone ? std::floor(C.viewW / 320 * designH) : designH);
  return p;
}

void OurBanner::showOurAd(const std::string& productCode) {
  plat::Platform& P = mgr_.context().platform;
  plat::Stage& st = P.stage;
  centreAnchors(st);
  ourProduct = productCode;
  // A banner left over (a fallback that came back to us) goes first: one banner at a time.
  if (plat::Group* old = ourAd.get()) old->removeSelf();
  ourAd.reset();

  // The banner has no failure path: the rotation counts it as served even when there is nothing to
  // draw (no screen, no record, no picture), and its hide then finds nothing to take away.
  mgr_.adShowing = "Ours";
  mgr_.numErrors = 0;
  const ConstantsHolder& C = mgr_.constants();
  const Record* r = C.dialogue.find("ourBanner_" + productCode);
  if (!r) {
    plat::log::write("PROBLEM own banner: no record for the product '" + productCode + "'");
    return;
  }
  const int numads = std::max(1, r->integer("numads"));
  // With three pictures, 2 is followed by 3, and 3 by 1. The number is stored before the picture
  // is looked up, so a missing picture is passed over at the next showing.
  const int n = !ourAdNumberShown || *ourAdNumberShown + 1 > numads ? 1 : *ourAdNumberShown + 1;
  ourAdNumberShown = n;

  Picture pic = pictureOf(productCode, n);
  AdParentScreen* screen = mgr_.parentGroup();
  plat::Group* into = screen ? screen->adGroup() : nullptr;
  if (!into || into->removed() || pic.width <= 0 || pic.height <= 0) return;
  if (st.resolveImage(pic.path).empty()) {
    // The dialogue goes on without its banner rather than with a missing picture.
    plat::log::write("PROBLEM own banner: no picture " + pic.path);
    return;
  }
  const float x = -float(C.centerOffsetX);
  const bool notch = notched();
  const float d = notch ? 126.f : 0.f;
  // This is the picture's centre: a viewH of 480 and a height of 50 give 240 - 25 = 215, putting
  // the lower edge at 240 when the offsets are zero.
  const float y =
      std::floor(float(C.viewH) / 2) - std::floor(pic.height / 2) - std::floor(float(C.kindleOffset)) + d;
  // The enlargement comes after y was worked out, so the picture grows evenly around that centre.
  if (notch) {
    pic.width *= 1.25f;
    pic.height *= 1.25f;
  }

  plat::Group* g = st.newGroup(into);
  g->name = "ourAd";
  plat::Image* bg = st.newImage(g, pic.path, pic.width, pic.height);
  bg->name = "bg";
  bg->anchorX = bg->anchorY = 0.5f;
  g->x = x;
  g->y = y;
  // Needs the picture in the group and the position set, because it measures stage bounds.
  keepInside(*g, safeVisibleArea(P));
  ourAd = g;
  g->onTouch = [this](const plat::TouchEvent& e) { return clickOurAd(e); };
}

bool OurBanner::clickOurAd(const plat::TouchEvent& e) {
  plat::Group* g = ourAd.get();
  plat::Input& input = mgr_.context().platform.input;
  switch (e.phase) {
    case plat::TouchPhase::Began:
      // With the focus on the group, the lift is delivered here even when the finger has left the
      // picture; the bounds check below then drops it.
      if (g) input.setFocus(g);
      break;
    case plat::TouchPhase::Moved:
      break;
    case plat::TouchPhase::Ended: {
      input.setFocus(nullptr);
      if (!g || !g->stageBounds().contains(e.x, e.y)) break;
      if (mgr_.services.play) mgr_.services.play("gliphup1");
      const ConstantsHolder& C = mgr_.constants();
      const Record& links = C.dialogue.at("ourBanner_" + ourProduct).rec("appstorelinks");
      plat::StorePageRequest req;
      req.appleId = links.strOr(C.isIPhone ? "iphone" : "ipad", "");
      req.androidPackage = links.strOr(C.isAmazonKindle ? "kindle" : "android", "");
      req.supportedStores = {"google", "amazon", "nook"};
      mgr_.context().apps.showStorePage(req);
      break;
    }
    case plat::TouchPhase::Cancelled:
      input.setFocus(nullptr);
      break;
  }
  return true;
}

void OurBanner::hideOurAd() {
  if (plat::Group* g = ourAd.get()) {
    // The handler captures this, so it is dropped before the group goes.
    g->onTouch = nullptr;
    g->removeSelf();
  }
  ourAd.reset();
  mgr_.adShowing = "none";
}

}  // namespace qp
