/*
 * Shows a downloaded picture above every scene, with a countdown that must run out before the view
 * can be closed. create checks the artwork, builds the view and connects the touches; rotateCircle
 * then runs on each frame until it swaps the circle for a close button. From there touchAdClose
 * asks the manager to take the view away. A tap on the picture opens a web address or a store
 * page, depending on interstitialType. remove disconnects the handlers and clears the references
 * before the view leaves the stage.
 */
#include "ads/interstitialours.h"

#include <cmath>
#include <memory>

#include "ads/adMgr.h"
#include "ads/ourBanner.h"
#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "platform/display/mask.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/apps.h"
#include "platform/system/log.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

constexpr int kMaxPictureSide = 4096;
const plat::Color kOverlayGrey{0.08f, 0.08f, 0.08f, 1};

bool notched() {
  return hasApp() && app().GBL && app().GBL->getString("iPhoneX") == "true";
}

// The downloaded picture: a plain file of the documents folder that decodes whole. Its size is
// read from the header first, so an oversized file is never decoded.
std::string usablePicture(plat::Platform& P, const std::string& name) {
  // The name comes from the info table, and a slash or a dot name could lead out of the documents
  // folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return {};
  const std::string path = P.folders.docPath(name);
  const auto size = P.stage.backend().imageSize(path);
  // Both sides must lie between 1 and 4096: 4096 x 4096 passes, 4097 x 10 is refused.
  if (!size || size->first <= 0 || size->second <= 0 || size->first > kMaxPictureSide ||
      size->second > kMaxPictureSide)
    return {};
  std::string err;
  // The decoded mask is thrown away; only whether decoding succeeds matters here.
  if (!plat::loadMaskFile(path, plat::MaskChannel::Alpha, &err)) return {};
  return path;
}

// Falls back to the global platform because remove() sets adManager to null.
plat::Input& inputOf(const AdMgr* m) {
  return m ? m->context().platform.input : plat::platform().input;
}

void play(const AdMgr* m, const char* sound) {
  if (m && m->services.play) m->services.play(sound);
}

}  // namespace

// Returns a view owned by the stage's content group, so the caller must not delete it. Null means
// the circle art or, outside the simulator, the picture was unusable, and nothing was added to the
// stage.
Interstitialours* Interstitialours::create(const std::string& name, AdMgr& adManager,
                                           AdParentScreen* parentGroup,
                                           const std::vector<std::string>& infoTable) {
  plat::Platform& P = adManager.context().platform;
  plat::Stage& st = P.stage;
  const ConstantsHolder& C = adManager.constants();
  const bool simulator = C.environment == "simulator";
  const std::string picture = infoTable.size() >= 3 ? infoTable[2] : std::string();
  // Without its countdown the view would have no close button; without its picture nothing to show.
  std::string picturePath;
  if (!simulator) picturePath = usablePicture(P, picture);
  if (st.resolveImage(kCircleArt).empty() || (!simulator && picturePath.empty())) {
    plat::log::write("PROBLEM own interstitial: cannot show '" + picture + "'");
    return nullptr;
  }

  // On the stage itself, above every scene, not inside the screen that asked.
  auto* v = static_cast<Interstitialours*>(st.content().insert(std::make_unique<Interstitialours>(&st)));
  v->name = name;
  v->adManager = &adManager;
  v->parentGroup = parentGroup;
  v->infoTable = infoTable;
  v->interstitialType = v->field(1);
  const bool notch = notched();
  v->x = plat::Canvas::kWidth / 2;
  v->y = plat::Canvas::kHeight / 2 - (notch ? 120.f : 0.f);

  plat::Group* holder = st.newGroup(v);
  holder->name = "adHolder";
  v->adHolder = holder;
  plat::DisplayObject* graphic = nullptr;
  if (simulator) {
    plat::RectShape* r = st.newRect(holder, 0, 0, kPictureW, kPictureH);
    r->fill = {0, 1, 0.5f, 1};
    graphic = r;
  } else {
    plat::Image* img = st.newImage(holder, picturePath, kPictureW, kPictureH);
    img->cacheable = false;  // the next run's download rewrites it under the same name
    graphic = img;
  }
  graphic->name = "adGraphic";
  graphic->anchorX = graphic->anchorY = 0.5f;
  // placeCircleTimer derives pictureX from the same offset; change both together or the circle
  // drifts from the picture on notched screens.
  graphic->x = -float(C.centerOffsetX);
  if (notch) graphic->xScale = graphic->yScale = 0.8f;
  v->adGraphic = graphic;

  // Placed before keepInside, so the circle counts among the things that must fit.
  v->placeCircleTimer();
  // Everything that must be seen and reached inside the visible area, then the overlay over all of it.
  keepInside(*v, safeVisibleArea(P));
  const plat::Canvas& canvas = st.canvas();
  // keepInside may have moved the view, so the stage corners are converted into its local
  // coordinates. An unscaled view centred at x = 400 on a stage 800 wide gives x0 = -400 and x1 =
  // 400: a rectangle centred at 0 and 800 wide. Without an inverse there is no overlay.
  if (auto toLocal = v->stageTransform().inverse()) {
    float x0, y0, x1, y1;
    toLocal->apply(0, 0, x0, y0);
    toLocal->apply(canvas.actualW(), canvas.actualH(), x1, y1);
    plat::RectShape* o = st.newRect(holder, (x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0);
    o->anchorX = o->anchorY = 0.5f;
    o->fill = kOverlayGrey;
    o->alpha = 0.65f;
    o->name = "ourinterstitial_overlay";  // "overlay" is the stage's alert layer
    // Index 0 puts the overlay behind the picture, which therefore stays visible and gets its own
    // touches.
    holder->adopt(o, 0);
    v->overlay = o;
    o->onTouch = [v](const plat::TouchEvent& e) { return v->touchOverlay(e); };
  }
  // The handlers capture the bare view pointer, which is why remove() clears them.
  graphic->onTouch = [v](const plat::TouchEvent& e) { return v->touchAd(e); };
  v->possibleReportToFlurry();
  return v;
}

void Interstitialours::placeCircleTimer() {
  plat::Stage& st = *stage();
  const ConstantsHolder& C = adManager->constants();
  plat::Group* g = st.newGroup(this);
  g->name = "circleTimer";
  circleTimer = g;
  plat::Image* c = st.newImage(g, kCircleArt, 88, 88);
  c->name = "circle";
  c->anchorX = c->anchorY = 0.5f;
  circle = c;
  const float pictureX = -float(C.centerOffsetX);
  if (notched()) {
    // With a notch the circle is placed relative to the picture and takes the same 0.8 scale.
    g->x = pictureX + 200;
    g->y = -420;
    g->xScale = g->yScale = 0.8f;
  } else {
    // Near the top right corner of the visible area, over the top of the picture.
    g->x = float(C.actualW - 54) - plat::Canvas::kWidth / 2;
    g->y = -460;
  }
  circleRotation = 0;
  circleStartTime = adManager->context().platform.runtime.now();
  durationSecs = 10;
  // Holds the number on display, so rotateCircle rewrites the text only when it changes.
  shown_ = durationSecs;
  plat::Text::Style ts;
  ts.font = C.Franklin;
  ts.size = 36;
  ts.color = {0.8f, 0.8f, 0.8f, 1};
  ts.boxWidth = 80;
  ts.boxHeight = 80;
  ts.align = plat::Align::Center;
  plat::Text* t = st.newText(g, std::to_string(durationSecs), 0, 20, ts);
  t->anchorX = t->anchorY = 0.5f;
  t->name = "CircleText";
  CircleText = t;
  // The watch ties the frame listener to this view's life; the id is kept so it can be removed
  // earlier, when the countdown ends.
  rotateListener_ = adManager->context().platform.runtime.onFrame([this] { rotateCircle(); }, watch());
  g->toFront();
}

void Interstitialours::rotateCircle() {
  plat::Group* g = circleTimer.get();
  plat::Text* t = CircleText.get();
  if (!adManager || !g || !t || closable) return;
  // Three degrees per frame make a full turn in 120 frames. The turning follows the frame rate,
  // while the countdown below follows the clock.
  circleRotation = std::fmod(circleRotation + 3, 360.f);
  if (plat::Image* c = circle.get()) c->rotation = circleRotation;
  // Frame times are sums of sixtieths: a hair of slack keeps 9.5 s from rounding down.
  const double secs = (adManager->context().platform.runtime.now() - circleStartTime) / 1000 + 1e-6;
  // Rounds to the nearest second: at 0.4 s the display still says 10, at 0.5 s it changes to 9,
  // and at 9.5 s the remainder is 0, so the button appears half a second before the full ten.
  const int remaining = durationSecs - int(std::lround(secs));
  if (remaining != shown_ && remaining > 0) {
    shown_ = remaining;
    t->setText(std::to_string(remaining));
  }
  if (remaining > 0) return;
  // The countdown is over: the close button in place of the turning circle.
  closable = true;
  adManager->context().platform.runtime.removeFrameListener(rotateListener_);
  rotateListener_ = 0;
  if (plat::Image* c = circle.get()) c->removeSelf();
  {
    std::optional<uienv::AnchorRestore> anchors;
    if (hasApp() && app().GBL) anchors.emplace("center");
    plat::Image* c2 = stage()->newImage(g, kCloseArt, 88, 88);
    c2->name = "circle";
    c2->anchorX = c2->anchorY = 0.5f;
    // Goes behind the text, which carries the close handler.
    g->adopt(c2, 0);
    circle = c2;
  }
  g->toFront();
  shown_ = 0;
  plat::Text::Style ts = t->style();
  ts.size = 48;
  ts.color = {0.7f, 0.7f, 0.7f, 1};
  t->setStyle(ts);
  // The text now shows only a blank but stays in place as the touch target of the close button.
  t->setText(" ");
  t->y -= 8;
  t->onTouch = [this](const plat::TouchEvent& e) { return touchAdClose(e); };
}

bool Interstitialours::touchAdClose(const plat::TouchEvent& e) {
  plat::Input& input = inputOf(adManager);
  switch (e.phase) {
    case plat::TouchPhase::Began:
      if (plat::Text* t = CircleText.get()) input.setFocus(t);
      closeCaptured_ = true;
      play(adManager, "click");
      break;
    case plat::TouchPhase::Ended:
      // A release counts only after a press that began here. It is not tested against the button's
      // bounds, so lifting the finger elsewhere also closes the view.
      if (!closeCaptured_) break;
      closeCaptured_ = false;
      input.setFocus(nullptr);
      play(adManager, "pop1");
      if (plat::Text* t = CircleText.get()) {
        t->onTouch = nullptr;
        t->removeSelf();
      }
      CircleText.reset();
      // The manager removes this view; nothing of it is touched afterwards.
      if (AdMgr* m = adManager) m->removeOurInterstitialIfExists();
      return true;
    case plat::TouchPhase::Cancelled:
      if (closeCaptured_) input.setFocus(nullptr);
      closeCaptured_ = false;
      break;
    case plat::TouchPhase::Moved:
      break;
  }
  return true;
}

// Expects stage coordinates, as touch events supply them, and answers false once the picture is
// gone.
bool Interstitialours::touchWithinAd(float px, float py) const {
  const plat::DisplayObject* g = adGraphic.get();
  return g && g->stageBounds().contains(px, py);
}

void Interstitialours::applySobelFilter(bool on) {
  if (plat::DisplayObject* g = adGraphic.get()) {
    g->fillEffect = on ? plat::FillEffect::Saturate : plat::FillEffect::None;
    g->fillEffectAmount = on ? 4.f : 0.f;
  }
}

void Interstitialours::logEvent(const std::string& prefix) const {
  // An empty tag or "none" turns reporting off. A tag "chess" is logged as "adshown_chess" when
  // the view appears and "adclicked_chess" on a tap.
  const std::string tag = field(5);
  if (tag.empty() || tag == "none" || !hasApp() || !app().flurry) return;
  app().flurry->logThis(prefix + tag);
}

void Interstitialours::possibleReportToFlurry() {
  logEvent("adshown_");
}

bool Interstitialours::touchAd(const plat::TouchEvent& e) {
  plat::Input& input = inputOf(adManager);
  plat::DisplayObject* g = adGraphic.get();
  switch (e.phase) {
    case plat::TouchPhase::Began:
      if (g) input.setFocus(g);
      adCaptured_ = true;
      play(adManager, "click");
      applySobelFilter(true);
      break;
    case plat::TouchPhase::Moved:
      // The highlight follows the finger: it goes off when the finger leaves the picture and
      // returns when it comes back, showing whether a release would count.
      if (adCaptured_) applySobelFilter(touchWithinAd(e.x, e.y));
      break;
    case plat::TouchPhase::Ended: {
      if (!adCaptured_) break;
      adCaptured_ = false;
      input.setFocus(nullptr);
      applySobelFilter(false);
      // Sliding off before the release cancels the tap; the focus and the highlight have been
      // cleared by then.
      if (!touchWithinAd(e.x, e.y) || !adManager) break;
      play(adManager, "pop1");
      logEvent("adclicked_");
      plat::Apps& apps = adManager->context().apps;
      // A type other than "url" or "app" still logs the click but opens nothing.
      if (interstitialType == "url") {
        // Only an http or https address is opened, and only through the open-URL service.
        if (!apps.openURL(field(4))) plat::log::write("own interstitial: not a web address: " + field(4));
      } else if (interstitialType == "app") {
        // After one tap an app picture takes no more, so the store page is requested once; a url
        // picture can be tapped again.
        if (g) g->onTouch = nullptr;
        plat::StorePageRequest req;
        req.appleId = field(6);
        // Kindle builds take their package from field 8, other builds from field 7.
        req.androidPackage = adManager->constants().isAmazonKindle ? field(8) : field(7);
        req.supportedStores = {"amazon", "google"};
        apps.showStorePage(req);
      }
      break;
    }
    case plat::TouchPhase::Cancelled:
      if (adCaptured_) input.setFocus(nullptr);
      adCaptured_ = false;
      applySobelFilter(false);
      break;
  }
  return true;
}

// Reports every phase as handled, so touches beside the picture do not go on to the scene below.
bool Interstitialours::touchOverlay(const plat::TouchEvent& e) {
  plat::Input& input = inputOf(adManager);
  if (e.phase == plat::TouchPhase::Began) {
    if (plat::DisplayObject* o = overlay.get()) input.setFocus(o);
  } else if (e.phase == plat::TouchPhase::Ended || e.phase == plat::TouchPhase::Cancelled) {
    input.setFocus(nullptr);
  }
  return true;
}

void Interstitialours::remove() {
  // Makes a second call harmless.
  if (removed()) return;
  // Needs adManager, so the listener is removed before that pointer is cleared below.
  if (rotateListener_ && adManager)
    adManager->context().platform.runtime.removeFrameListener(rotateListener_);
  rotateListener_ = 0;
  for (plat::DisplayObject* o :
       {static_cast<plat::DisplayObject*>(CircleText.get()), adGraphic.get(), overlay.get()})
    if (o) o->onTouch = nullptr;
  // From here rotateCircle returns at its first check, and the touch methods no longer reach the
  // manager.
  adManager = nullptr;
  parentGroup = nullptr;
  infoTable.clear();
  interstitialType.clear();
  adHolder.reset();
  circleTimer.reset();
  overlay.reset();
  adGraphic.reset();
  circle.reset();
  CircleText.reset();
  // The children go with the view.
  removeSelf();
}

}  // namespace qp
