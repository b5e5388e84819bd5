/*
 * Builds and drives the introduction video dialogue: a picture box with two buttons in the
 * parent's scene group, and a native video view put on the stage apart from them. Creation leaves
 * the buttons off and starts a timer; when it fires, the view is loaded and the buttons come on.
 * Video events and button taps then meet in the phase string, which decides how a play tap starts
 * the video, while the second button's current id decides whether a tap on it means play or pause.
 */
#include "menus/di_videolanding.h"

#include <cmath>
#include <utility>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "platform/video/video.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

bool notched() {
  return uienv::GBL().getString("iPhoneX") == "true";
}

}  // namespace

// The caller still has to hand the result to its registry. The load timer is started last, after
// the buttons exist and are switched off, so a tap cannot reach a video that is not there yet.
DiVideolanding* DiVideolanding::create(const std::string& name, const std::string& contentType,
                                       DialogueHostRef parent) {
  DialogueHost* host = parent.get();
  plat::Group* into = host ? host->sceneGroup() : nullptr;
  if (!into) return nullptr;
  const uienv::AnchorRestore mode("center");
  auto* d = uienv::placeNew<DiVideolanding>(into);
  d->name = name;
  d->contentType = contentType;
  d->setParent(std::move(parent));
  d->createDialogueBkg();
  d->addNavButtons();
  d->toggleVideoButtons(false);
  d->loadVideoSlightDelay();
  return d;
}

void DiVideolanding::createDialogueBkg() {
  const ConstantsHolder& C = uienv::Constants();
  plat::Stage& st = uienv::stage();
  plat::Group* g = st.newGroup(this);
  g->name = "vidscreen_box";
  g->x = std::floor(C.actualW / 2.f);
  g->y = float(C.landing.at("largeicon").num("y"));
  dialogue = g;
  plat::Image* bg = st.newImage(g, kBoxImage, kBoxSize, kBoxSize);
  bg->name = "vidscreen_background";
  bg->anchorX = bg->anchorY = 0.5f;
  // The picture is centred on the group's origin, so positions inside the box count from its
  // middle: the picture reaches from -250 to 250 and the buttons from 146 to 206.
  bg->x = bg->y = 0;
  background = bg;
}

Button* DiVideolanding::addNavButton(const char* base, const char* id, float left) {
  ButtonOptions bo;
  bo.baseName = base;
  bo.defaultW = kButtonW;
  bo.defaultH = kButtonH;
  bo.text = " ";
  bo.size = 22;
  bo.emboss = false;
  bo.id = id;
  bo.x = left;
  bo.y = kButtonsTop;
  bo.onEvent = [this, alive = watch()](const ButtonEvent& e, Button&) {
    // The watch has to be asked first: once the dialogue is freed, wasRemoved would read a dead
    // object. The id comes from the event because the play button changes its id during its life.
    if (alive.alive() && !wasRemoved() && e.phase == "release") tappedNavButton(e.id.stringOr(""));
    return true;
  };
  Button* b = ui::newButton(dialogue.get(), std::move(bo));
  b->name = id;
  return b;
}

void DiVideolanding::addNavButtons() {
  // Side by side under the video, 12 points apart about the box's centre line.
  const float half = std::floor(kButtonW / 2);
  // With a half width of 84 the left edges are -90 - 84 = -174 and 90 - 84 = 6; the rewind button
  // therefore ends at -6.
  vid_backBtn = addNavButton(kRewindBase, "vid_backButton", -kButtonSpread - half);
  vid_playBtn = addNavButton(kPlayBase, "vid_playButton", kButtonSpread - half);
  // Replaces the name addNavButton took from the id. The id itself stays, and tappedNavButton
  // compares against that.
  if (Button* b = vid_backBtn.get()) b->name = "vid_backBtn";
  if (Button* b = vid_playBtn.get()) b->name = "vid_playBtn";
}

void DiVideolanding::toggleVideoButtons(bool on) {
  for (Button* b : {vid_backBtn.get(), vid_playBtn.get()}) {
    if (!b) continue;
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
}

void DiVideolanding::loadVideoSlightDelay() {
  delayTimer = rt().after(
      kLoadDelayMs,
      [this] {
        // Cleared first, so loadAndPlayVideo does not cancel the timer that is just firing.
        delayTimer = 0;
        if (!wasRemoved()) loadAndPlayVideo();
      },
      watch());
}

void DiVideolanding::loadAndPlayVideo() {
  if (delayTimer) rt().cancel(delayTimer);
  delayTimer = 0;
  killVideoIfExists();
  const ConstantsHolder& C = uienv::Constants();
  const bool notch = notched();
  // A native view over the whole content, in stage coordinates: it takes no part in the fade.
  float cx = 384.f - float(C.centerOffsetX), cy = 356;
  if (notch && C.isApple) {
    cy = 347;
  } else if (notch) {
    cx = 382.f - float(C.centerOffsetX);
    // A box at y 400 puts the video's centre at 312. Without a box the icon record supplies the y
    // the box was built from.
    cy = (dialogue ? dialogue->y : float(C.landing.at("largeicon").num("y"))) - 88;
  }
  const float w = notch ? std::floor(kVideoW * kNotchMultiple) : kVideoW;
  const float h = notch ? std::floor(kVideoH * kNotchMultiple) : kVideoH;
  plat::VideoView* v = plat::newVideoView(uienv::stage(), cx, cy, w, h);
  v->name = "vidscreen_video";
  if (hasApp()) {
    // The video's sound follows the game's sound setting.
    v->setAudio(&app().sys.audio);
    // Sound is on unless the stored setting is exactly false; with no preference manager it is on
    // too.
    v->setSoundOn(!app().prefObject || app().prefObject->getPref("soundEnabled") != Value(false));
  }
  videoObject = v;
  // Set before the load call, so a phase reported during that call is not overwritten.
  phase = "loading";
  v->load(kVideo, [this, alive = watch()](const plat::VideoEvent& e) {
    if (alive.alive() && !wasRemoved()) videoListener(e);
  });
  toggleVideoButtons(true);
}

void DiVideolanding::videoListener(const plat::VideoEvent& e) {
  if (e.errorCode != 0) {
    if (hasApp()) app().sys.alerts.show("Error", e.errorMessage, {"OK"});
    return;
  }
  if (e.phase == "ready") {
    phase = "playing";
    changePlayToPauseButton();
    if (plat::VideoView* v = videoObject.get()) v->play();
  } else if (e.phase == "ended") {
    phase = "ended";
    changePauseToPlayButton();
  } else {
    phase = e.phase;
  }
}

void DiVideolanding::tappedNavButton(const std::string& id) {
  if (id == "vid_backButton") {
    rewindVideo();
  } else if (id == "vid_pauseButton") {
    pauseVideo();
    changePauseToPlayButton();
    if (Button* b = vid_backBtn.get()) b->setActive();
  } else if (id == "vid_playButton") {
    changePlayToPauseButton();
    playVideo();
    if (Button* b = vid_backBtn.get()) b->setActive();
  }
}

void DiVideolanding::playVideo() {
  plat::VideoView* v = videoObject.get();
  if (phase == "ended") {
    rewindPlayVideo();
  } else if (phase == "paused" || phase == "ready" || phase == "playing") {
    // A paused video still has the phase "playing", so this branch also resumes it.
    phase = "playing";
    if (v) v->play();
  }
  // "loading": the video starts by itself once ready.
}

void DiVideolanding::pauseVideo() {
  if (phase != "playing") return;
  if (plat::VideoView* v = videoObject.get()) v->pause();
}

void DiVideolanding::rewindVideo() {
  if (plat::VideoView* v = videoObject.get()) {
    v->pause();
    v->seek(0);
  }
  // Being at the start already, a rewound video needs no seek: the next play tap takes the plain
  // play branch.
  phase = "ready";
  changePauseToPlayButton();
}

void DiVideolanding::rewindPlayVideo() {
  if (plat::VideoView* v = videoObject.get()) {
    v->seek(0);
    v->play();
  }
  phase = "playing";
}

void DiVideolanding::changePlayToPauseButton() {
  showOnPlayButton(kPauseBase, "vid_pauseButton");
}

void DiVideolanding::changePauseToPlayButton() {
  showOnPlayButton(kPlayBase, "vid_playButton");
}

void DiVideolanding::showOnPlayButton(const char* base, const char* id) {
  ButtonSwapOptions o;
  o.baseName = base;
  o.defaultW = kButtonW;
  o.defaultH = kButtonH;
  // Must match the picture, since this id makes the next tap pause or play.
  o.id = id;
  if (Button* b = vid_playBtn.get()) b->swapOutButtonGraphics(o);
}

void DiVideolanding::killVideoIfExists() {
  if (plat::VideoView* v = videoObject.get()) {
    v->pause();
    v->removeSelf();
  }
  videoObject.reset();
  phase.clear();
}

void DiVideolanding::remove() {
  if (wasRemoved()) return;
  // The view hangs on the stage, so removing the box further down would leave it behind.
  killVideoIfExists();
  if (delayTimer && plat::hasPlatform()) rt().cancel(delayTimer);
  delayTimer = 0;
  for (Button* b : {vid_backBtn.get(), vid_playBtn.get()})
    if (b) b->removeSelf();
  if (plat::Group* g = dialogue.get()) g->removeSelf();
  vid_backBtn.reset();
  vid_playBtn.reset();
  background.reset();
  dialogue.reset();
  Dialogue::remove();
}

}  // namespace qp
