/*
 * Slides a puzzle type's definition card in and out of a masked holder and, while the card is
 * shown, plays a video in a panel over it. nowShowing is the gate: the entry points test it,
 * showHideInstructionGraphic sets it to "transition", and the end of the card's slide calls
 * instructionsShowing or instructionsHidden, which settle it and tell the game host. The panel has
 * its own chain: showVideoPanel starts a timer, the timer calls loadAndPlayVideo, and the view's
 * events drive videoPhase and the play button. Slides, pulse and timers are kept as ids, so a
 * state change can cancel them before their objects are replaced.
 */
#include "dialogues/type_overlay.h"

#include <cmath>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "platform/video/video.h"
#include "ui/handcursor.h"
#include "ui/textFit.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// Places relative to the holder's centre (the card's centre): card centre, buttons' top-left.
constexpr float kCardParkedX = 540, kCardParkedY = -540;
// The type button moves 54 right and 54 up as the card comes in (192 to 246, -271 to -325); the
// video button moves 56 each way. The card itself travels its full 540 on both axes, so when
// parked it covers 270 to 810 across, just beyond the shown card's -270 to 270.
constexpr float kTypeParkedX = 192, kTypeParkedY = -271, kTypeShownX = 246, kTypeShownY = -325;
constexpr float kVideoParkedX = -326, kVideoParkedY = 246, kVideoShownX = -270, kVideoShownY = 190;
// The card's slides and the buttons' (delay, time).
constexpr double kShowDelay = 100, kShowCardMs = 1000, kShowButtonMs = 900;
// The card is back after 50 + 1000 = 1050 ms, which is kHideMs; the buttons would need 1100, so
// the card's arrival cuts them 50 ms short.
constexpr double kHideCardDelay = 50, kHideButtonDelay = 100, kHideMoveMs = 1000;
// The video panel, relative to the card's centre.
constexpr float kPanelSize = 500, kPanelAboveCentre = 24;
// Left edges from the card's centre: rewind covers -174 to -6 and play 6 to 174, a symmetric pair
// with a gap of 12. They run from 122 to 182 below the centre, above the panel's bottom edge at
// 250 - 24 = 226.
constexpr float kPanelButtonW = 168, kPanelButtonH = 60, kRewindLeft = -174, kPlayLeft = 6,
                kPanelButtonTop = 122;
constexpr const char* kVideoBase = "gfx/btn/video_corner_btn";
constexpr const char* kCloseBase = "gfx/btn/x_corner_btn";
constexpr const char* kPlayBase = "gfx/btn/video_play_btn";
constexpr const char* kPauseBase = "gfx/btn/video_pause_btn";
constexpr double kDefinitionVideoDelay = 500, kOtherVideoDelay = 200;

// Accepts null because callers pass typeBtn.get() and the like straight in, and those references
// can be empty.
void setActive(Button* b, bool on) {
  if (!b) return;
  if (on)
    b->setActive();
  else
    b->setInactive();
}

// The flag is stored as text, so it is compared with the word "true"; any other value counts as no
// notch.
bool notched() {
  return uienv::GBL().getString("iPhoneX") == "true";
}

std::string idOf(const ButtonEvent& e) {
  return e.id.stringOr("");
}

// The overlay's buttons: no label, "click", the id as the display name too.
Button* plainButton(plat::Group* into, const std::string& base, float w, float h, const char* id, float x,
                    float y, std::function<bool(const ButtonEvent&, Button&)> onEvent) {
  ButtonOptions bo;
  bo.baseName = base;
  bo.defaultW = w;
  bo.defaultH = h;
  bo.text = "";
  bo.soundName = "click";
  bo.id = id;
  bo.x = x;
  bo.y = y;
  bo.onEvent = std::move(onEvent);
  Button* b = ui::newButton(into, std::move(bo));
  b->name = id;
  return b;
}

}  // namespace

// Defined here because the header only forward-declares Button, Handcursor and VideoView, which
// its references point to.
TypeOverlay::~TypeOverlay() = default;

// The order matters: puzzleType names the graphics and holder receives them, so both are set
// before buildTypeParts, which returns at once without a holder. The mask goes on last, over parts
// that start parked.
TypeOverlay* TypeOverlay::create(plat::Group* parent, const std::string& puzzleType, bool /*flag*/,
                                 GameDialogueHostRef gameScreen) {
  if (!parent) return nullptr;
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  auto* o = uienv::placeNew<TypeOverlay>(parent);
  o->name = "typeoverlay";
  o->gameScreenObj_ = gameScreen;
  o->puzzleType = puzzleType;

  plat::Group* h = st.newGroup(o);
  h->name = "typeoverlay_holder";
  // Rounded down so that the card's centre falls on a whole unit: a width of 769 gives 384, not
  // 384.5.
  h->x = std::floor(C.actualW / 2.f);
  h->y = kHolderY;
  o->holder = h;
  plat::RectShape* base = st.newRect(h, 0, 0, kCardSize, kCardSize);
  base->anchorX = base->anchorY = 0.5f;
  base->fill = {0, 0, 0, 0};
  o->buildTypeParts();
  o->setMask(true);
  return o;
}

// Any kind other than "definition" gets the first-play file: ("firstplay", "abc") gives
// gfx/videos/firstplay_abc.mp4.
std::string TypeOverlay::videoPath(const std::string& kind, const std::string& type) {
  return (kind == "definition" ? "gfx/videos/definition_" : "gfx/videos/firstplay_") + type + ".mp4";
}

// Stage coordinates, not the holder's, so the video does not follow the card if that moves. With a
// notch the size shrinks to 82 percent, rounded down: 400 x 320 becomes 328 x 262. Off Apple the
// notched centre is then at 88 + 131 + 13 = 232 from the top.
TypeOverlay::VideoRect TypeOverlay::videoRect() {
  const ConstantsHolder& C = uienv::Constants();
  if (!notched()) return {384 - float(C.centerOffsetX), 282, 400, 320};
  const float w = std::floor(400 * 0.82f), h = std::floor(320 * 0.82f);
  if (C.isApple) return {384 - float(C.centerOffsetX), 287, w, h};
  return {382 - float(C.centerOffsetX), 88 + h / 2 + 13, w, h};
}

void TypeOverlay::setMask(bool on) {
  plat::Group* h = holder.get();
  // Records what was asked for even when there is no holder to mask.
  maskCreated = on;
  if (!h) return;
  if (!on) {
    h->clearMask();
    return;
  }
  // Centred on the card's shown place: the parked card and video button lie outside its window.
  h->setMask(kMaskImage);
  h->maskX = h->maskY = 0;
}

// Used for the first build and for a change of type: it drops the old card and buttons and makes
// new ones at their parked places. It leaves the mask alone, so callers turn it on afterwards, and
// it cancels no slides, so those must be stopped beforehand.
void TypeOverlay::buildTypeParts() {
  plat::Group* h = holder.get();
  if (!h) return;
  plat::Stage& st = uienv::stage();
  if (auto* old = instructions.get()) old->removeSelf();
  if (auto* old = typeBtn.get()) old->removeSelf();
  if (auto* old = videoBtn.get()) old->removeSelf();

  plat::Image* card =
      st.newImage(h, "gfx/typegfx/type_definition_" + puzzleType + ".png", kCardSize, kCardSize);
  card->anchorX = card->anchorY = 0.5f;
  card->x = kCardParkedX;
  card->y = kCardParkedY;
  card->name = "typeoverlay_card";
  card->toBack();
  if (h->numChildren() > 1) h->child(0)->toBack();  // the transparent base stays the bottom
  instructions = card;

  const plat::Watch alive = watch();
  auto button = [&](const std::string& base, float w, float hgt, const char* id, float x, float y) {
    // The handler keeps its own copy of the id. swapVideoButton later gives the video button the
    // id "vid_XButton", and a test on the event's id would then no longer recognise it.
    const std::string which = id;
    return plainButton(h, base, w, hgt, id, x, y, [this, alive, which](const ButtonEvent& e, Button&) {
      // alive is tested first because removed_ is itself a member and can't be read once the
      // overlay is gone.
      if (!alive.alive() || removed_ || e.phase != "release") return true;
      if (which == "typebutton") {
        if (nowShowing == "hidden") {
          showHideInstructionGraphic(true, true);
          // The show itself does not switch the type button off, so each caller that starts one
          // does it right after.
          setActive(typeBtn.get(), false);
        }
      } else {
        onVideoButton();
      }
      return true;
    });
  };
  typeBtn = button("gfx/typegfx/type_btn_" + puzzleType, 82, 80, "typebutton", kTypeParkedX, kTypeParkedY);
  videoBtn = button(kVideoBase, 80, 80, "videobutton", kVideoParkedX, kVideoParkedY);
  nowShowing = "hidden";
}

// Slots: 0 type button, 1 video button, 2 card. Ids are zeroed, so a repeated call cancels nothing
// twice.
void TypeOverlay::stopSlides() {
  plat::Tweens& tw = uienv::stage().runtime().tweens();
  for (plat::TweenId& id : slides_) {
    if (id) tw.cancel(id);
    id = 0;
  }
}

void TypeOverlay::cancelTimers() {
  plat::Runtime& rt = uienv::stage().runtime();
  if (firstPlayTimer_) rt.cancel(firstPlayTimer_);
  if (videoTimer_) rt.cancel(videoTimer_);
  firstPlayTimer_ = videoTimer_ = 0;
}

// Starts one slide of the card and both buttons, after stopping any still running. The state stays
// "transition" until the card arrives. touchAfter matters only for a show: it is kept in
// addTouchAfterShowing until instructionsShowing uses it.
void TypeOverlay::showHideInstructionGraphic(bool show, bool touchAfter) {
  if (removed_) return;
  stopSlides();
  plat::Image* card = instructions.get();
  Button* tb = typeBtn.get();
  Button* vb = videoBtn.get();
  plat::Tweens& tw = uienv::stage().runtime().tweens();
  auto slide = [&](int i, plat::DisplayObject* obj, float x, float y, double delay, double time,
                   bool arrives) {
    if (!obj) return;
    plat::TweenParams tp;
    tp.x = x;
    tp.y = y;
    tp.delay = delay;
    tp.time = time;
    // Only the card's slide reports arrival. On a show the buttons are done at 100 + 900 = 1000 ms
    // and the card at 1100, so the state settles when the last part is in place.
    if (arrives)
      tp.onComplete = [this, show] {
        if (removed_) return;
        if (show)
          instructionsShowing();
        else
          instructionsHidden();
      };
    slides_[i] = tw.to(obj, std::move(tp));
  };
  if (show) {
    addTouchAfterShowing = touchAfter;
    // A card left anywhere else is put back first, with its buttons, so a show starts from the
    // parked places.
    if (card && (card->x != kCardParkedX || card->y != kCardParkedY)) {
      card->x = kCardParkedX;
      card->y = kCardParkedY;
      if (tb) {
        tb->x = kTypeParkedX;
        tb->y = kTypeParkedY;
      }
      if (vb) {
        vb->x = kVideoParkedX;
        vb->y = kVideoParkedY;
      }
    }
    // Set before the host is called, so that anything the host asks of the overlay meanwhile sees
    // a card in motion. removed_ is tested again afterwards, as the host's code could have removed
    // the overlay, and no slide may start then.
    nowShowing = "transition";
    if (GameDialogueHost* g = gameScreenObj_.get()) g->toggleGameAndButtons(false);
    if (removed_) return;
    slide(0, tb, kTypeShownX, kTypeShownY, kShowDelay, kShowButtonMs, false);
    slide(1, vb, kVideoShownX, kVideoShownY, kShowDelay, kShowButtonMs, false);
    slide(2, card, 0, 0, kShowDelay, kShowCardMs, true);
    uienv::playSound("definitionin");
  } else {
    addTouchAfterShowing = false;
    nowShowing = "transition";
    // No panel opens while the card leaves.
    setActive(vb, false);
    if (GameDialogueHost* g = gameScreenObj_.get()) g->toggleOnlyBackButton(false);
    if (removed_) return;
    slide(2, card, kCardParkedX, kCardParkedY, kHideCardDelay, kHideMoveMs, true);
    slide(0, tb, kTypeParkedX, kTypeParkedY, kHideButtonDelay, kHideMoveMs, false);
    slide(1, vb, kVideoParkedX, kVideoParkedY, kHideButtonDelay, kHideMoveMs, false);
    uienv::playSound("definitionout");
  }
}

void TypeOverlay::instructionsShowing() {
  stopSlides();
  nowShowing = "instructions";
  setActive(typeBtn.get(), false);
  // In the first-play sequence the button waits for the first-play panel.
  setActive(videoBtn.get(), !firstPlayPending());
  // Made before setCardTouchable, which also puts the touch handler on the tap text and can do so
  // only if the text exists.
  showHideTapText(true);
  if (addTouchAfterShowing) {
    addTouchAfterShowing = false;
    setCardTouchable(true);
  }
  setMask(false);
  // Hidden by transparency, not removed; closeCard by touch or instructionsHidden brings it back
  // to 1.
  if (Button* t = typeBtn.get()) t->alpha = 0;
  if (GameDialogueHost* g = gameScreenObj_.get()) g->toggleOnlyBackButton(true);
}

void TypeOverlay::instructionsHidden() {
  stopSlides();
  nowShowing = "hidden";
  setCardTouchable(false);
  // A panel left open by a remote hide goes now: none stays with the card hidden.
  if (videoPanelShowing || videoBkg) {
    videoPanelShowing = false;
    hideKillVideoPanel();
    swapVideoButton(false);
  }
  if (GameDialogueHost* g = gameScreenObj_.get()) g->toggleGameAndButtons(true);
  if (removed_) return;
  setActive(typeBtn.get(), true);
  if (Button* t = typeBtn.get()) t->alpha = 1;
  setActive(videoBtn.get(), false);
}

// Reads the handler itself, so there is no separate flag that could disagree with it.
bool TypeOverlay::cardTouchable() const {
  const plat::Image* c = instructions.get();
  return c && c->onTouch != nullptr;
}

// Card and tap text share one handler, so a tap on the line hides the card too. Switching off also
// clears the edge effect, because the end of a touch in progress will no longer reach the handler
// that would clear it.
void TypeOverlay::setCardTouchable(bool on) {
  std::function<bool(const plat::TouchEvent&)> touch;
  if (on) touch = [this](const plat::TouchEvent& e) { return touchInstructions(e); };
  if (plat::Image* c = instructions.get()) {
    c->onTouch = touch;
    if (!on) c->fillEffect = plat::FillEffect::None;
  }
  if (plat::Text* t = tapText.get()) t->onTouch = touch;
}

bool TypeOverlay::touchInstructions(const plat::TouchEvent& e) {
  if (removed_) return true;
  plat::Input& in = uienv::input();
  plat::Image* card = instructions.get();
  switch (e.phase) {
    case plat::TouchPhase::Began:
      // Focus keeps the rest of the touch coming to the object it began on. The release is not
      // checked for position, so lifting the finger elsewhere still closes the card.
      in.setFocus(e.target);
      uienv::playSound("click");
      if (card) card->fillEffect = plat::FillEffect::EdgeDetect;
      break;
    case plat::TouchPhase::Moved:
      break;
    case plat::TouchPhase::Cancelled:
      in.setFocus(nullptr);
      if (card) card->fillEffect = plat::FillEffect::None;
      break;
    case plat::TouchPhase::Ended:
      in.setFocus(nullptr);
      if (card) card->fillEffect = plat::FillEffect::None;
      // The state may have changed since the touch began, for example through a remote hide; the
      // release then does nothing.
      if (nowShowing == "instructions") closeCard(true);
      break;
  }
  return true;
}

// A touch closes an open panel and restores the type button at once; a remote hide leaves both to
// instructionsHidden. Either way the first-play timer is cancelled, so no panel opens over a
// leaving card, and the mask is on before the slide starts, so the card disappears at the window's
// edge.
void TypeOverlay::closeCard(bool byTouch) {
  if (byTouch && videoPanelShowing) {
    videoPanelShowing = false;
    hideKillVideoPanel();
  }
  if (firstPlayTimer_) uienv::stage().runtime().cancel(firstPlayTimer_);
  firstPlayTimer_ = 0;
  setMask(true);
  if (byTouch)
    if (Button* t = typeBtn.get()) t->alpha = 1;
  nowShowing = "transition";
  showHideInstructionGraphic(false);
  setCardTouchable(false);
  showHideTapText(false);
  swapVideoButton(false);
}

void TypeOverlay::showHideTapText(bool show) {
  const std::string text =
      typeJustChanged ? "TAP TO HIDE DEFINITION\nPUZZLE TYPE JUST CHANGED" : "TAP TO HIDE DEFINITION";
  // Cleared on every call, even one that only removes the text, so the type-change line appears at
  // most once per change.
  typeJustChanged = false;
  // The default anchor is shared by all display code, so each way out of this method sets it back
  // to "center".
  uienv::setGlobalAnchorPoints("topleft");
  if (pulse_) uienv::stage().runtime().tweens().cancel(pulse_);
  pulse_ = 0;
  if (auto* old = tapText.get()) old->removeSelf();
  tapText.reset();
  if (!show || removed_) {
    uienv::setGlobalAnchorPoints("center");
    return;
  }
  plat::Text::Style s;
  s.font = uienv::Constants().Franklin;
  s.size = 22;
  s.color = {0.99f, 0.83f, 0.21f, 1};
  s.boxWidth = 340;
  s.boxHeight = 48;
  s.align = plat::Align::Center;
  if (plat::Group* h = holder.get()) {
    // The box is 340 wide and starts at -170, which centres it on the card; from 200 to 248 down
    // it stays inside the card's lower edge at 270.
    plat::Text* t = uienv::stage().newText(h, text, -170, 200, s);
    t->anchorX = t->anchorY = 0;
    t->name = "typeoverlay_taptext";
    textfit::fitLines(*t, s.boxWidth);
    tapText = t;
    pulseTapText();
  }
  uienv::setGlobalAnchorPoints("center");
}

// Each fade starts the next, so the pulse runs until pulse_ is cancelled. The 0.7 threshold picks
// the direction: from 1 it fades to 0.5, and from 0.5 back to 1, a full cycle of 3600 ms.
void TypeOverlay::pulseTapText() {
  plat::Text* t = tapText.get();
  if (!t || removed_) return;
  plat::TweenParams tp;
  tp.time = kTapPulseMs;
  tp.alpha = t->alpha < 0.7f ? 1.0 : 0.5;
  tp.onComplete = [this] {
    pulse_ = 0;
    if (!removed_) pulseTapText();
  };
  pulse_ = uienv::stage().runtime().tweens().to(t, std::move(tp));
}

// ---------------------------------------------------------------- the video panel

void TypeOverlay::swapVideoButton(bool closeImages) {
  Button* v = videoBtn.get();
  if (!v) return;
  ButtonSwapOptions o;
  o.baseName = closeImages ? kCloseBase : kVideoBase;
  o.defaultW = o.defaultH = 80;
  o.id = closeImages ? "vid_XButton" : "videobutton";
  v->swapOutButtonGraphics(o);
}

// Toggles the definition panel. showVideoPanel and hideKillVideoPanel touch neither
// videoPanelShowing nor the button's picture, so both are changed here alongside them.
void TypeOverlay::onVideoButton() {
  if (nowShowing != "instructions") return;
  if (!videoPanelShowing) {
    // A pending first-play panel gives way to the one the player asked for.
    if (firstPlayTimer_) uienv::stage().runtime().cancel(firstPlayTimer_);
    firstPlayTimer_ = 0;
    videoPanelShowing = true;
    showVideoPanel("definition");
    swapVideoButton(true);
    uienv::playSound("definitionin");
  } else {
    videoPanelShowing = false;
    hideKillVideoPanel();
    swapVideoButton(false);
    uienv::playSound("definitionout");
  }
}

// Builds the panel at the card's current place and starts the video only after a delay: 500 ms for
// a definition, 200 otherwise. With the card at (0, 0) the panel's centre is (0, -24).
void TypeOverlay::showVideoPanel(const std::string& kind) {
  plat::Group* h = holder.get();
  if (!h || removed_) return;
  hideKillVideoPanel();  // never two panels
  setMask(false);
  plat::Image* card = instructions.get();
  // The card comes forward first and the two buttons after it; the panel is then slotted in
  // directly above the card, which leaves both buttons on top of it.
  if (card) card->toFront();
  if (Button* v = videoBtn.get()) v->toFront();
  if (Button* t = typeBtn.get()) t->toFront();
  const uienv::AnchorRestore mode("center");
  plat::Stage& st = uienv::stage();
  const float cx = card ? card->x : 0, cy = card ? card->y : 0;
  plat::Image* bkgImg = st.newImage(h, "gfx/dialogue/video_icon_bkg.png", kPanelSize, kPanelSize);
  bkgImg->anchorX = bkgImg->anchorY = 0.5f;
  bkgImg->x = cx;
  bkgImg->y = cy - kPanelAboveCentre;
  bkgImg->name = "typeoverlay_videobkg";
  if (card) h->adopt(bkgImg, h->indexOf(card) + 1);  // in front of the card, under its buttons
  // The panel swallows every touch on it, so none reaches the card.
  bkgImg->onTouch = [](const plat::TouchEvent& e) {
    plat::Input& in = uienv::input();
    if (e.phase == plat::TouchPhase::Began)
      in.setFocus(e.target);
    else if (e.phase == plat::TouchPhase::Ended || e.phase == plat::TouchPhase::Cancelled)
      in.setFocus(nullptr);
    return true;
  };
  videoBkg = bkgImg;

  const plat::Watch alive = watch();
  auto button = [&](const char* base, const char* id, float left) {
    return plainButton(h, base, kPanelButtonW, kPanelButtonH, id, cx + left, cy + kPanelButtonTop,
                       [this, alive](const ButtonEvent& e, Button&) {
                         // Reads the id from the event, because the play button changes its id
                         // between "vid_playButton" and "vid_pauseButton" and the id decides the
                         // action.
                         if (alive.alive() && !removed_ && e.phase == "release") onPanelButton(idOf(e));
                         return true;
                       });
  };
  vid_backBtn = button("gfx/btn/video_rewind_btn", "vid_backButton", kRewindLeft);
  vid_playBtn = button(kPlayBase, "vid_playButton", kPlayLeft);

  const std::string path = videoPath(kind, puzzleType);
  videoTimer_ = st.runtime().after(
      kind == "definition" ? kDefinitionVideoDelay : kOtherVideoDelay,
      [this, path] {
        videoTimer_ = 0;
        if (removed_) return;
        loadAndPlayVideo(path);
        setCardTouchable(true);
      },
      watch());
  if (plat::Text* t = tapText.get()) t->toFront();
  // The first-play show leaves the card without touch, so this is where the player first becomes
  // able to tap it away.
  if (kind == "firstplay") setCardTouchable(true);
}

// Only loads: playback begins when the view reports "ready" to onVideoEvent. An earlier view is
// removed first, so one video exists at a time.
void TypeOverlay::loadAndPlayVideo(const std::string& path) {
  if (removed_) return;
  removeVideo();
  const VideoRect r = videoRect();
  plat::VideoView* v = plat::newVideoView(uienv::stage(), r.x, r.y, r.w, r.h);
  v->name = "typeoverlay_video";
  if (hasApp()) {
    v->setAudio(&app().sys.audio);
    // Sound is off only when the preference is exactly false; with no preference object it stays
    // on.
    v->setSoundOn(!app().prefObject || app().prefObject->getPref("soundEnabled") != Value(false));
  }
  videoObject = v;
  const plat::Watch alive = watch();
  v->load(path, [this, alive](const plat::VideoEvent& e) {
    if (alive.alive() && !removed_) onVideoEvent(e);
  });
  videoPhase = "loading";
  setActive(vid_backBtn.get(), true);
  setActive(vid_playBtn.get(), true);
}

void TypeOverlay::onVideoEvent(const plat::VideoEvent& e) {
  if (e.errorCode != 0) {
    if (hasApp()) app().sys.alerts.show("Error", e.errorMessage, {"OK"});
    return;
  }
  Button* play = vid_playBtn.get();
  ButtonSwapOptions o;
  o.defaultW = kPanelButtonW;
  o.defaultH = kPanelButtonH;
  // The swap changes picture and id together, so the button's next release reaches onPanelButton
  // as a pause, or as a play after "ended".
  if (e.phase == "ready") {
    videoPhase = "playing";
    o.baseName = kPauseBase;
    o.id = "vid_pauseButton";
    if (play) play->swapOutButtonGraphics(o);
    if (plat::VideoView* v = videoObject.get()) v->play();
  } else if (e.phase == "ended") {
    videoPhase = "ended";
    o.baseName = kPlayBase;
    o.id = "vid_playButton";
    if (play) play->swapOutButtonGraphics(o);
  } else {
    videoPhase = e.phase;
  }
}

void TypeOverlay::onPanelButton(const std::string& id) {
  plat::VideoView* v = videoObject.get();
  Button* play = vid_playBtn.get();
  ButtonSwapOptions o;
  o.defaultW = kPanelButtonW;
  o.defaultH = kPanelButtonH;
  auto showPlay = [&] {
    o.baseName = kPlayBase;
    o.id = "vid_playButton";
    if (play) play->swapOutButtonGraphics(o);
  };
  if (id == "vid_backButton") {
    if (v) {
      v->pause();
      v->seek(0);
    }
    // The rewound video waits at the start; "ready" lets the play branch start it without another
    // seek.
    videoPhase = "ready";
    showPlay();
  } else if (id == "vid_pauseButton") {
    if (videoPhase == "playing") {
      if (v) v->pause();
      videoPhase = "paused";
    }
    showPlay();
    setActive(vid_backBtn.get(), true);
  } else if (id == "vid_playButton") {
    o.baseName = kPauseBase;
    o.id = "vid_pauseButton";
    if (play) play->swapOutButtonGraphics(o);
    // A finished video stands at its end and is sent back to 0 before playing; a paused one goes
    // on from where it stopped.
    if (videoPhase == "ended") {
      if (v) {
        v->seek(0);
        v->play();
      }
      videoPhase = "playing";
    } else if (videoPhase == "paused" || videoPhase == "ready" || videoPhase == "playing") {
      videoPhase = "playing";
      if (v) v->play();
    }
    setActive(vid_backBtn.get(), true);
  }
}

void TypeOverlay::removeVideo() {
  if (plat::VideoView* v = videoObject.get()) {
    v->pause();
    v->removeSelf();
  }
  videoObject.reset();
  videoPhase = "";
}

// Takes down the panel, its video and a video still waiting on its timer. Callers may use it with
// no panel open. It leaves videoPanelShowing and the video button's picture to them.
void TypeOverlay::hideKillVideoPanel() {
  if (plat::Image* b = videoBkg.get()) b->onTouch = nullptr;
  removeVideo();
  if (videoTimer_) uienv::stage().runtime().cancel(videoTimer_);
  videoTimer_ = 0;
  if (Button* b = vid_backBtn.get()) b->removeSelf();
  if (Button* b = vid_playBtn.get()) b->removeSelf();
  if (plat::Image* b = videoBkg.get()) b->removeSelf();
  vid_backBtn.reset();
  vid_playBtn.reset();
  videoBkg.reset();
}

// ---------------------------------------------------------------- operations

void TypeOverlay::remoteDisplayDefinition(bool typeChanged) {
  if (removed_ || nowShowing != "hidden") return;
  // Set before the show because the tap text is made when the card arrives, 1100 ms later.
  if (typeChanged) typeJustChanged = true;
  showHideInstructionGraphic(true, true);
  setActive(typeBtn.get(), false);
}

void TypeOverlay::remotHideDefinition() {
  if (removed_ || nowShowing != "instructions") return;
  closeCard(false);
}

void TypeOverlay::showTobrinFirstTimeThisType() {
  if (removed_ || nowShowing != "hidden") return;
  showHideInstructionGraphic(true, false);
  setActive(typeBtn.get(), false);
  setActive(videoBtn.get(), false);
  // Counted from the start of the show: the card arrives at 1100 ms, so it stands alone for 650 ms
  // before the panel opens.
  firstPlayTimer_ = uienv::stage().runtime().after(
      kFirstPlayMs,
      [this] {
        // Zeroed first, so firstPlayPending is false from here on.
        firstPlayTimer_ = 0;
        if (removed_ || nowShowing != "instructions") return;
        videoPanelShowing = true;
        showVideoPanel("firstplay");
        swapVideoButton(true);
        setActive(videoBtn.get(), true);
      },
      watch());
}

// Works from any state. Slides, timers, panel and tap text go before buildTypeParts, since they
// refer to the card and buttons it replaces.
void TypeOverlay::changePuzzleType(const std::string& type) {
  if (removed_ || type == puzzleType) return;
  puzzleType = type;
  stopSlides();
  cancelTimers();
  videoPanelShowing = false;
  hideKillVideoPanel();
  showHideTapText(false);
  addTouchAfterShowing = false;
  typeJustChanged = false;
  if (uienv::anchorMode() == "topleft") uienv::setGlobalAnchorPoints("center");
  buildTypeParts();
  if (plat::Image* c = instructions.get()) c->toBack();
  if (plat::Group* h = holder.get(); h && h->numChildren() > 1) h->child(0)->toBack();
  setMask(true);
}

void TypeOverlay::handCursorCircleTypeButton() {
  if (removed_) return;
  Handcursor* hc = handCursor.get();
  if (!hc || hc->emptied()) {
    if (hc) hc->removeSelf();
    hc = Handcursor::create(this);
    if (!hc) return;
    hc->name = "typeoverlay_handcursor";
    handCursor = hc;
  } else {
    // A reused hand is taken back to no rotation and stopped before it is shown again; the tilt of
    // 40 is applied after show.
    hc->rotation = 0;
    hc->killCircleTimerIfExists();
    hc->hide();
  }
  // In the overlay's own coordinates, not the holder's. The parked type button spans 330 - 271 =
  // 59 to 139 down, so 108 falls within its height.
  const float x = 606 - float(uienv::Constants().centerOffsetX), y = 108;
  hc->show(x, y, 1);
  hc->rotation = 40;
  hc->beginFastCursorCircle(x, y);
}

void TypeOverlay::killHandCursor() {
  if (Handcursor* hc = handCursor.get()) {
    hc->remove();
    hc->removeSelf();
  }
  handCursor.reset();
}

// Handlers, tweens and timers are ended while the references still lead to their objects; only
// then is the holder removed and the references emptied. A second call returns at once.
void TypeOverlay::remove() {
  if (removed_) return;
  setCardTouchable(false);
  if (pulse_) uienv::stage().runtime().tweens().cancel(pulse_);
  pulse_ = 0;
  cancelTimers();
  killHandCursor();
  hideKillVideoPanel();
  stopSlides();
  removed_ = true;
  if (plat::Group* h = holder.get()) h->removeSelf();
  holder.reset();
  instructions.reset();
  tapText.reset();
  typeBtn.reset();
  videoBtn.reset();
}

}  // namespace qp
