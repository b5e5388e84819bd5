/*
 * Shows a row of page images through a mask and lets a drag move it by at most one page.
 * pageMoveStatus drives everything: touchPage takes it from "none" to "touching" and on release to
 * "sliding", and an arrive method or a snap back returns it to "none". In between, swipeReleaseFor
 * picks the target and slideTo moves the strip there. A new drag can start only in "none". build
 * must run before the other methods have anything to move, and clean takes it all down.
 */
#include "menus/pageSwiper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/platform.h"
#include "ui/uiEnv.h"

namespace qp {

// Decides from its arguments alone. Below 10 the strip snaps back, from 10 up to 40 it slides
// back, and from 40 it turns one page if there is a neighbour on that side. Example: pageMaxX 124,
// spaceX 500, page 2 starting at -376, dragged by -100 in 150 ms: the target is -876, 400 remain,
// and the slide takes 400 * 150 / 100 = 600 ms.
SwipeRelease swipeReleaseFor(float dx, double dt, float stripX, float pageStartX, int pageShowing,
                             const SwipeGeometry& g) {
  using K = SwipeRelease::Kind;
  const float d = std::abs(dx);
  if (d < PageSwiper::kSnapBelow) return {K::SnapBack, pageStartX, 0};
  const bool left = dx < 0 && pageShowing < g.numPages;
  const bool right = dx > 0 && pageShowing > 1;
  if (d < PageSwiper::kPageAtLeast || (!left && !right))
    return {K::SlideBack, pageStartX, PageSwiper::kSlideBackMs};
  const int target = left ? pageShowing + 1 : pageShowing - 1;
  // Page k rests at pageMaxX - (k - 1) * spaceX, so higher pages lie further left.
  const float targetX = g.pageMaxX - float(target - 1) * g.spaceX;
  // The distance still to go, positive while the strip is short of its target in either direction.
  // A rest under 200 takes 2 ms per unit, held within 50 to 300: 10 gives 50 ms, 120 gives 240,
  // 190 gives 300.
  const double r = left ? stripX - targetX : targetX - stripX;
  double ms;
  if (r < PageSwiper::kLongRest)
    ms = std::min(PageSwiper::kMaxShortSlideMs, std::max(2 * r, PageSwiper::kMinSlideMs));
  else
    // The rest at the drag's average speed d / dt: r / (d / dt) = r * dt / d, with d >= 40, so a
    // release in the same millisecond (dt <= 0) takes no time instead of dividing by zero.
    ms = std::clamp(std::floor(r * dt / d), 0.0, PageSwiper::kMaxLongSlideMs);
  return {left ? K::NextHigher : K::PreviousLower, targetX, ms};
}

void PageSwiper::build(plat::Group* scene, Record& geom, const std::vector<std::string>& pages, Frame frame,
                       plat::Watch alive) {
  // Stored before the drag is attached below, since the touch handler and later the slides copy
  // this watch.
  alive_ = std::move(alive);
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  plat::Stage& st = a.platform.stage;
  const bool notch = a.GBL->getString("iPhoneX") == "true";
  const float cox = C.centerOffsetX;
  const std::string& p = frame.prefix;

  // The frame.
  const Record& bgRec = C.landing.at(notch ? "bggfx_iphoneX" : "bggfx");
  plat::Image* bg = notch ? st.newImage(scene, bgRec.str("gfx"), frame.notchBgW, frame.notchBgH)
                          : st.newImage(scene, bgRec.str("gfx"), float(C.bgpoint.num("width")),
                                        float(C.bgpoint.num("height")));
  bg->name = p + "_background";
  bg->x = notch ? -20.f : 0.f;
  bg->y = notch ? -55.f : 0.f;
  background = bg;
  plat::RectShape* v = frame.veilOverBackground ? st.newRect(scene, bg->x, bg->y, bg->width(), bg->height())
                                                : st.newRect(scene, 0, 0, 768, 1024);
  v->fill = {0.08f, 0.08f, 0.08f, 1};
  v->alpha = 0.2f;
  v->name = p + "_veil";
  veil = v;
  leftEdge = notch ? 152.f : 114.f;
  topEdge = notch ? 130.f : 60.f;
  plat::RectShape* pn = st.newRect(scene, leftEdge - cox, topEdge, 540, 948);
  pn->fill = {1, 0.8f, 0, 1};
  pn->name = p + "_panel";
  panel = pn;

  // The strip in its masked holder. The holder stands on the panel's page area; page 1 fills it.
  geom.set("maskY", notch ? 604 : 534);
  pageArray = pages;
  numPages = int(pages.size());
  pageShowing = 1;
  pageMoveStatus = "none";
  const float pw = float(geom.num("pagewidth")), ph = float(geom.num("pageheight"));
  spaceX = float(geom.num("spaceX"));
  pageY = topEdge + 10;
  plat::Group* holder = st.newGroup(scene);
  holder->name = p + "_holder";
  holder->x = leftEdge + 10 - cox;
  holder->y = pageY;
  pageGroupHolder = holder;
  // Normal screens: the holder stands at the record's pagemaxX and the mask at its maskX.
  pageMaxX = holder->x;
  // The strip's position when the last page shows. Together with pageMaxX it bounds the drag:
  // three pages 500 apart allow 1000 of travel.
  pageMinX = pageMaxX - float(numPages - 1) * spaceX;
  // The mask is centred on page 1 in the holder's own coordinates, so it stays put while the strip
  // moves beneath it.
  if (holder->setMask(kMask)) {
    holder->maskX = pw / 2;
    holder->maskY = ph / 2;
  }
  plat::Group* strip = st.newGroup(holder);
  strip->name = p + "_strip";
  pageGroup = strip;
  for (int i = 0; i < numPages; ++i) {
    plat::Image* im = st.newImage(strip, pages[std::size_t(i)], pw, ph);
    im->name = p + "_page_" + std::to_string(i + 1);
    im->x = float(i) * spaceX;
    im->y = 0;
    imageArray.emplace_back(im);
  }
  // Page 1 lies at 0 in the strip and pageMaxX is the holder's own x, so this puts the strip at 0
  // inside the holder.
  setStripX(pageMaxX);
  addSlideFunctionality();
}

// Adds the holder's offset to the strip's, and gives 0 when either is gone. setStripX does the
// reverse.
float PageSwiper::stripX() const {
  const plat::Group* h = pageGroupHolder.get();
  const plat::Group* s = pageGroup.get();
  return (h && s) ? h->x + s->x : 0.f;
}

void PageSwiper::setStripX(float x) {
  if (plat::Group* s = pageGroup.get())
    if (const plat::Group* h = pageGroupHolder.get()) s->x = x - h->x;
}

// The handler holds its own copy of the watch and tests it before touching this object, which may
// be gone when a touch arrives.
void PageSwiper::addSlideFunctionality() {
  if (plat::Group* s = pageGroup.get())
    s->onTouch = [this, alive = alive_](const plat::TouchEvent& e) { return alive.alive() && touchPage(e); };
}

void PageSwiper::removeSlideFunctionality() {
  if (plat::Group* s = pageGroup.get()) s->onTouch = nullptr;
}

// Returns true in every state, so touches during a slide are taken and ignored.
bool PageSwiper::touchPage(const plat::TouchEvent& e) {
  plat::Input& in = app().platform.input;
  // Moves the strip by the finger's travel but never past the first or last page. On page 1 a drag
  // to the right leaves it at pageMaxX.
  const auto held = [&](float x) { return std::clamp(pageStartX + (x - touchStartX), pageMinX, pageMaxX); };
  if (pageMoveStatus == "none") {
    if (e.phase != plat::TouchPhase::Began) return true;
    touchStartX = e.xStart;
    touchStartTime = app().platform.runtime.now();
    pageStartX = stripX();
    in.setFocus(pageGroup.get());
    pageMoveStatus = "touching";
    uienv::playSound("click2");
  } else if (pageMoveStatus == "touching") {
    if (e.phase == plat::TouchPhase::Moved) {
      setStripX(held(e.x));
    } else if (e.phase == plat::TouchPhase::Ended) {
      setStripX(held(e.x));
      // Measured on the strip and not on the finger, so travel cut off at either end does not
      // count towards turning a page.
      const float dx = stripX() - pageStartX;
      const double dt = app().platform.runtime.now() - touchStartTime;
      // Set before the release is worked out: a snap back or a slide of no length sets "none"
      // within that call, and setting "sliding" afterwards would block all later drags.
      pageMoveStatus = "sliding";
      in.setFocus(nullptr);
      movePageAfterRelease(dx, dt);
    } else {
      // Any phase other than a move or an end drops the drag and puts the strip back at once, with
      // no slide.
      pageMoveStatus = "none";
      setStripX(pageStartX);
      in.setFocus(nullptr);
    }
  }
  return true;
}

void PageSwiper::movePageAfterRelease(float dx, double dt) {
  using K = SwipeRelease::Kind;
  const SwipeRelease r = swipeReleaseFor(dx, dt, stripX(), pageStartX, pageShowing, geometry());
  switch (r.kind) {
    case K::SnapBack:
      setStripX(r.x);
      pageMoveStatus = "none";
      break;
    case K::SlideBack:
      slideTo(r.x, r.ms, &PageSwiper::arriveSamePage);
      break;
    case K::NextHigher:
      slideTo(r.x, r.ms, &PageSwiper::arriveNextHigherPage);
      break;
    case K::PreviousLower:
      slideTo(r.x, r.ms, &PageSwiper::arrivePreviousLowerPage);
      break;
  }
}

// Takes x in the scene group's coordinates and tweens in the holder's. With no time to spend, it
// places the strip and calls arrive directly, so the caller may find the move finished on return.
void PageSwiper::slideTo(float x, double ms, void (PageSwiper::*arrive)()) {
  plat::Group* s = pageGroup.get();
  const plat::Group* h = pageGroupHolder.get();
  if (!s || !h) return;
  if (ms <= 0) {
    setStripX(x);
    (this->*arrive)();
    return;
  }
  plat::TweenParams tp;
  tp.time = ms;
  tp.x = x - h->x;
  tp.onComplete = [this, arrive, alive = alive_] {
    if (alive.alive()) (this->*arrive)();
  };
  pageTransition = app().platform.runtime.tweens().to(s, std::move(tp));
}

// pageShowing changes only on arrival, so during the slide it still names the page the drag began
// on. The tween id is zeroed so that clean does not cancel a finished tween.
void PageSwiper::arriveNextHigherPage() {
  pageTransition = 0;
  ++pageShowing;
  pageMoveStatus = "none";
  uienv::playSound("pop2");
}

void PageSwiper::arrivePreviousLowerPage() {
  pageTransition = 0;
  --pageShowing;
  pageMoveStatus = "none";
  uienv::playSound("pop2");
}

void PageSwiper::arriveSamePage() {
  pageTransition = 0;
  pageMoveStatus = "none";
}

// The slide is stopped before its strip is removed. The strip has no removal of its own, as it is
// a child of the holder.
void PageSwiper::clean() {
  removeSlideFunctionality();
  // hasApp is asked first because app() is needed to reach the tweens.
  if (pageTransition && hasApp()) app().platform.runtime.tweens().cancel(pageTransition);
  pageTransition = 0;
  for (auto& im : imageArray)
    if (plat::Image* i = im.get()) i->removeSelf();
  imageArray.clear();
  if (plat::Group* h = pageGroupHolder.get()) {
    h->clearMask();
    h->removeSelf();
  }
  for (plat::DisplayObject* o :
       {static_cast<plat::DisplayObject*>(veil.get()), static_cast<plat::DisplayObject*>(panel.get()),
        static_cast<plat::DisplayObject*>(background.get())})
    if (o) o->removeSelf();
}

}  // namespace qp
