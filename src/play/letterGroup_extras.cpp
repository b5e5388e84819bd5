// The letter board's services on top of its layouts and tap path: the colour helper, the star on
// the helpers button, the hand-cursor prompts and the tutorials' scripted typing.
#include <algorithm>
#include <cmath>

#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/system/log.h"
#include "play/answerGroup.h"
#include "play/letterGroup.h"
#include "ui/handcursor.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// Offstage spot for the star cover, which is moved here while no spin runs, so showing it again is
// just a matter of setting its position.
constexpr float kParkX = -1000, kParkY = -1000;
constexpr double kSpinMs = 5000;
constexpr const char* kColours[] = {"blue", "pink", "yellow"};

}  // namespace

// ---------------------------------------------------------------- colour helper

void LetterGroup::colorizeLetters() {
  // Answers claim tiles by letter, lowest tile number first. Blanking a claimed entry keeps a
  // repeated letter from giving one tile to two answers.
  std::vector<std::string> work = letterArray_;  // "" marks a tile already given to an answer
  std::vector<std::string> found;
  if (AnswerGroup* a = answers()) {
    found = a->returnCompletedArray();
    // Clearing the word in progress can end in this board's removal, so the watch is checked
    // before any member is touched again.
    const plat::Watch alive = watch();
    a->clearActiveAnswer();
    if (!alive.alive()) return;
  }
  colorized_ = true;
  colorizedProps_ = {};
  std::vector<std::string>* lists[] = {&colorizedProps_.blue, &colorizedProps_.pink, &colorizedProps_.yellow};
  for (size_t i = 0; i < answerArray_.size(); ++i) {
    const bool isFound = i < found.size() && !found[i].empty();
    for (char ch : answerArray_[i]) {
      const std::string letter(1, ch);
      for (size_t k = 0; k < work.size(); ++k) {
        if (work[k] != letter) continue;
        LetterSquare* t = tiles_.size() > k ? tiles_[k].get() : nullptr;
        // A found answer may claim just tiles that have left the stage, an open answer just tiles
        // still on it. With CAT found and ACE open, CAT takes the C that is off the board and ACE
        // the one still showing.
        if (!t || t->returnIfOffStage() != isFound) continue;
        work[k].clear();
        // Answers past the third still claim their tiles but get no colour, as there are three
        // lists.
        if (i < 3) lists[i]->push_back(tileName(int(k) + 1));
        break;
      }
    }
  }
  for (size_t c = 0; c < 3; ++c)
    for (const std::string& nm : *lists[c])
      if (LetterSquare* t = tile(nm)) t->colorizeButton(kColours[c]);
  determineClearOrScrambleButton();
}

// Sorts the remaining tiles by keys such as "blue-let_010", so colours come in alphabetical order
// (blue, gray, pink, yellow) and tiles of one colour in name order. The three-digit names make
// text order equal number order. A name without a tile sorts as gray.
void LetterGroup::arrangeLettersByColor() {
  if (!unusedPropArray_.empty()) {
    std::vector<std::string> keys;
    for (const std::string& nm : unusedPropArray_) {
      LetterSquare* t = tile(nm);
      keys.push_back((t ? t->returnColor() : std::string("gray")) + "-" + nm);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> names;
    for (const std::string& k : keys) names.push_back(k.substr(k.find('-') + 1));
    arrangeLettersSpecificWay(names, true);
  }
  determineClearOrScrambleButton();
}

// ---------------------------------------------------------------- star spin

void LetterGroup::createMenuButtonAnimCover() {
  plat::Stage& st = *stage();
  plat::Group* cover = st.newGroup(this);
  cover->name = "menuButtonCover";
  plat::Image* blank = st.newImage(cover, "gfx/btn/buy_menu_btn_blank_up.png", 64, 64);
  // Centre anchors let the star turn about its own middle, unlike the board's buttons, which are
  // placed by their top-left corner.
  blank->anchorX = blank->anchorY = 0.5f;
  plat::Image* star = st.newImage(cover, "gfx/btn/buy_menu_btn_star.png", 48, 48);
  star->anchorX = star->anchorY = 0.5f;
  star->x = -3;
  star->y = -4;
  menuButtonCover_ = cover;
  menuButtonStar_ = star;
  parkCover();
}

void LetterGroup::parkCover() {
  if (plat::Group* c = menuButtonCover()) {
    c->x = kParkX;
    c->y = kParkY;
  }
}

bool LetterGroup::starWaitPending() const {
  return animDelayTimer_ != 0 && stage() && const_cast<LetterGroup*>(this)->rt().pending(animDelayTimer_);
}

void LetterGroup::setWaitForMenuButtonAnimation() {
  // A wait already running is left alone, so repeated calls neither restart it nor lengthen the
  // interval.
  if (starWaitPending()) return;
  // Waits grow by a quarter minute: 0.5, 0.75, 1.0 minutes, that is 30000, 45000, 60000 ms.
  const double minutes = menuButtonAnimWaitMinutes_ ? *menuButtonAnimWaitMinutes_ + 0.25 : 0.5;
  menuButtonAnimWaitMinutes_ = minutes;
  menuButtonAnimWaitTime_ = std::floor(60000 * minutes);
  animDelayTimer_ = rt().after(
      *menuButtonAnimWaitTime_,
      [this] {
        animDelayTimer_ = 0;
        beginMenuButtonAnimation();
      },
      watch());
}

void LetterGroup::resetWaitForMenuButtonAnimation() {
  // With the minutes cleared, the next wait to be set starts over at half a minute.
  menuButtonAnimWaitMinutes_.reset();
  menuButtonAnimWaitTime_.reset();
  setWaitForMenuButtonAnimation();
}

void LetterGroup::stopSpinFrame() {
  if (spinListener_) rt().removeFrameListener(spinListener_);
  spinListener_ = 0;
  menuButtonSpinning_ = false;
}

// Starts a spin at once, dropping a pending wait and an earlier frame handler; two handlers would
// turn the star twice per frame.
void LetterGroup::beginMenuButtonAnimation() {
  cancelTimer(animDelayTimer_);
  stopSpinFrame();
  // The sign picks the direction. The step is per frame, while the end of the spin goes by the
  // clock.
  menuButtonRotateDegrees_ = rt().random().range(1, 2) == 1 ? 10 : -10;
  menuButtonEndTime_ = rt().now() + kSpinMs;
  menuButtonSpinning_ = true;
  if (plat::Group* c = menuButtonCover()) c->toFront();
  spinListener_ = rt().onFrame([this] { spinMenuButtonStar(); }, watch());
}

void LetterGroup::spinMenuButtonStar() {
  if (rt().now() >= menuButtonEndTime_) {
    parkCover();
    stopSpinFrame();
    // Closes the cycle of wait, spin and longer wait. The timer id is already 0 here, so the new
    // wait is accepted.
    setWaitForMenuButtonAnimation();
    return;
  }
  plat::Group* c = menuButtonCover();
  Button* b = menuButton();
  if (!c || !b) return;
  c->xScale = b->xScale;
  c->yScale = b->yScale;
  // Follows the button each frame in case it moves or is rescaled. Half of its 64 units gives the
  // middle: at x 100 and scale 0.5 the cover goes to 100 + 16 + 4 = 120. The added 4 and 2 are not
  // scaled.
  c->x = b->x + 32 * b->xScale + 4;
  c->y = b->y + 32 * b->yScale + 2;
  if (plat::Image* s = menuButtonStar()) s->rotation += float(menuButtonRotateDegrees_);
}

// Ends both the spin and the wait without setting a new one. The minutes are kept, so a later wait
// goes on growing from them.
void LetterGroup::possiblyStopMenuStarSpin() {
  parkCover();
  stopSpinFrame();
  cancelTimer(animDelayTimer_);
}

// ---------------------------------------------------------------- hand-cursor prompts

void LetterGroup::circleCursorAt(float px, float py, float rotation) {
  // The anchor mode is global and stays "center" after this call.
  if (uienv::anchorMode() == "topleft") uienv::setGlobalAnchorPoints("center");
  Handcursor* h = handCursor();
  if (!h) {
    h = Handcursor::create(this);
    handCursor_ = h;
  } else {
    h->rotation = 0;
    // A reused cursor must drop its earlier circling before it is shown at the new point.
    h->killCircleTimerIfExists();
    h->hide();
  }
  if (!h) return;
  h->show(px, py, 1);
  h->rotation = rotation;
  h->beginFastCursorCircle(px, py);
}

void LetterGroup::handCursorCircleHelperButton() {
  Button* b = menuButton();
  if (!b) return;
  const float w = 64 * b->xScale, hgt = 64 * b->yScale;
  circleCursorAt(b->x + w * 2 / 3, b->y + hgt * 2 / 3, 0);
}

void LetterGroup::handCursorCircleSkipButton() {
  Button* b = skipBtn();
  if (!b) return;
  const float w = b->options().defaultW * b->xScale, hgt = b->options().defaultH * b->yScale;
  circleCursorAt(b->x + w / 3, b->y + hgt / 2, 115);
  // The pressed look stays until killHandCursor releases it.
  b->showPressed();
}

void LetterGroup::handCursorCircleSocialButton() {
  Button* b = socialBtn();
  if (!b) return;
  const float w = b->options().defaultW * b->xScale, hgt = b->options().defaultH * b->yScale;
  circleCursorAt(b->x + w * 2 / 3, b->y + hgt / 2, 290);
  b->showPressed();
}

void LetterGroup::killHandCursor() {
  if (Handcursor* h = handCursor()) h->remove();
  handCursor_.reset();
  // Both buttons are released because the board does not record which one was prompted.
  if (Button* b = skipBtn()) b->showReleased();
  if (Button* b = socialBtn()) b->showReleased();
}

// ---------------------------------------------------------------- tutorial typing

bool LetterGroup::cursorStepPending() const {
  return cursorTimer_ != 0 && stage() && const_cast<LetterGroup*>(this)->rt().pending(cursorTimer_);
}

// Plays one script on two tracks that share the same durations: tile presses and releases are
// scheduled up front, while the cursor's moves are queued and run one after another by
// nextCursorStep. Changing the timing of one track alone would separate the hand from the tiles.
void LetterGroup::makeWord(const WordScript& w, plat::TimerId& completionTimer, void (BoardHost::*done)()) {
  cancelTimer(cursorTimer_);
  cursorMoveArray_.clear();
  const double firstStep = w.firstMs + w.firstTapMs, laterStep = w.laterMs + w.laterTapMs;
  float lastX = 0, lastY = 0;
  for (size_t m = 0; m < w.tiles.size(); ++m) {
    LetterSquare* t = tile(tileName(w.tiles[m]));
    if (!t) continue;
    const float half = t->letterSize() / 2.f;
    lastX = t->x + half;
    lastY = t->y + half;
    CursorMove mv;
    mv.x = lastX;
    mv.y = lastY;
    mv.tap = true;
    if (m == 0) {
      mv.ms = w.firstMs;
      mv.tapMs = w.firstTapMs;
      mv.curve = "straight";
      mv.bend = 0;
    } else {
      mv.ms = w.laterMs;
      mv.tapMs = w.laterTapMs;
      // Entry m - 1 shapes the move from the previous tile to tile m, so a word of four tiles
      // needs three curves.
      mv.curve = m - 1 < w.curves.size() ? w.curves[m - 1] : "straight";
      mv.bend = 60;
    }
    cursorMoveArray_.push_back(mv);
    // The tile presses when the cursor arrives and releases when its tap ends.
    const double arrive = m == 0 ? w.firstMs : firstStep + double(m - 1) * laterStep + w.laterMs;
    const double release = m == 0 ? firstStep : firstStep + double(m) * laterStep;
    t->showLetterPress(arrive);
    t->doLetterRelease(release);
  }
  // After the last tap the cursor drifts off the tile without tapping, below it for a positive
  // lastDy and above it for a negative one.
  CursorMove last;
  last.x = lastX;
  last.y = lastY + w.lastDy;
  last.ms = 700;
  last.curve = "right";
  last.bend = 70;
  cursorMoveArray_.push_back(last);

  cancelTimer(completionTimer);
  // The slot is a field of this board, so the pointer holds as long as the watch lets the callback
  // run.
  plat::TimerId* slot = &completionTimer;
  completionTimer = rt().after(
      w.completionMs,
      [this, slot, done] {
        *slot = 0;
        // The host is called last, so nothing here touches the board after the host has acted on
        // it.
        if (BoardHost* h = host()) (h->*done)();
      },
      watch());
  nextCursorStep();
}

// Runs the queue one move per timer. Without a cursor the rest is dropped; once the queue is empty
// the cursor circles where it stands.
void LetterGroup::nextCursorStep() {
  cursorTimer_ = 0;
  Handcursor* h = handCursor();
  if (!h) {
    cursorMoveArray_.clear();
    return;
  }
  if (cursorMoveArray_.empty()) {
    h->beginCursorCircle(h->x, h->y);
    return;
  }
  // Copied, because erasing the front entry would invalidate a reference to it.
  const CursorMove mv = cursorMoveArray_.front();
  cursorMoveArray_.erase(cursorMoveArray_.begin());
  h->goTo(mv.x, mv.y, mv.ms, mv.curve, mv.bend, mv.tap, mv.tapMs);
  cursorTimer_ = rt().after(
      mv.ms + (mv.tap ? mv.tapMs : 0), [this] { nextCursorStep(); }, watch());
}

void LetterGroup::makeWordHeat(Handcursor* cursor) {
  handCursor_ = cursor;
  // Completion comes at 4500, 100 ms after the last tile presses and before it releases.
  makeWord({{5, 3, 1, 6}, 500, 700, 600, 700, {"down", "up", "up"}, 80, 4500}, afterHeatDelay_,
           &BoardHost::wordHeatCompleted);
}

// Takes no cursor and uses the one the board already holds. Without one the tiles still press and
// the host is still told.
void LetterGroup::makeWordWave() {
  makeWord({{8, 2, 7, 4}, 700, 700, 700, 700, {"down", "up", "up"}, -80, 4900}, afterWaveDelay_,
           &BoardHost::wordWaveCompleted);
}

void LetterGroup::makeWordArctic(Handcursor* cursor) {
  handCursor_ = cursor;
  // The last tile presses at 6500 and releases at 7100, a second before completion.
  makeWord({{2, 10, 3, 11, 7, 4}, 500, 600, 600, 600, {"down", "up", "up", "down", "up"}, 80, 8100},
           afterArcticDelay_, &BoardHost::wordArcticCompleted);
}

}  // namespace qp
