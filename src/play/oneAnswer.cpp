/*
 * Builds one row of letter boxes for an answer, fills in its letters, fits it to the screen and
 * makes it pulse. create lays out the bar, the boxes and an optional hyphen from the game
 * constants; later calls change those objects in place. fitWithin sets fit_, which the pulse
 * tweens multiply into their scales, so fitting comes before beginAnimateLetters. The pulse loop
 * feeds itself from tween completions until remove clears celebrating_. The static room functions
 * give the width to pass to fitWithin.
 */
#include "play/oneAnswer.h"

#include <cmath>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "platform/platform.h"
#include "platform/runtime/runtime.h"
#include "platform/system/log.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

constexpr double kPopScale = 1.6, kPopTime = 180, kPopStagger = 40;

bool isBlank(const plat::Text* t) {
  return !t || t->text() == " " || t->text().empty();
}

}  // namespace

OneAnswer* OneAnswer::create(plat::Group* parent, int row, int length, const plat::DisplayObject* owner,
                             bool barBehind, int qtyAnswers, const std::string& puzzleType) {
  auto* r = uienv::placeNew<OneAnswer>(parent);
  r->row_ = row;
  r->answerLength_ = std::max(0, length);
  r->qtyanswers_ = qtyAnswers;
  r->barBehindAnswer_ = barBehind;
  r->puzzleType_ = puzzleType;
  if (owner) r->answerGroupObj_ = owner->watch();
  r->name = "row_" + std::to_string(row);
  r->answer_ = returnSpaces(r->answerLength_);
  r->createAnswerLetterObjects();
  return r;
}

std::string OneAnswer::barImage(std::string_view base, int row) {
  // Row 4 gives 3 % 3 + 1 = 1, the first shade again. Rows below 1 are caught first, since row 0
  // would give -1 % 3 + 1 = 0.
  const int shade = row >= 1 ? (row - 1) % 3 + 1 : 1;
  return std::string(base) + std::to_string(shade) + ".png";
}

void OneAnswer::createAnswerLetterObjects() {
  // 1. Built top-left; the mode found is put back at the end.
  uienv::AnchorRestore restore;
  if (restore.noted() != "topleft") uienv::setGlobalAnchorPoints("topleft");

  const ConstantsHolder& C = uienv::Constants();
  const Record& box = C.game.at("answerletterbkgpt");
  const Record& bars = C.game.at("answerbars");
  plat::Stage& st = uienv::stage();
  const bool notch = uienv::GBL().getString("iPhoneX") == "true";
  // Two answers stand further apart (the group's pitch), and their bars and boxes 20 lower.
  const float shift = qtyanswers_ == 2 ? 20.f : 0.f;

  boxW_ = float(box.numOr("width", 48));
  boxH_ = float(box.numOr("height", 48));
  spacex_ = float(box.numOr("spacex", 45));
  const float barH = float(bars.numOr("height", 50));

  // 2. The coloured bar of this row.
  if (barBehindAnswer_) {
    plat::Image* bar =
        st.newImage(this, barImage(bars.str("base"), row_), float(bars.numOr("width", 768)), barH);
    bar->anchorX = bar->anchorY = 0;
    bar->x = notch ? -80.f : float(bars.numOr("x", 0));
    bar->y = float(bars.numOr("y", 82)) + shift;
    bar->name = "hiliteBar";
    hiliteBar_ = bar;
  }

  // 3. The row's width, with the hyphen's slot on row 1 of a hyphenated puzzle.
  const bool withHyphen = row_ == 1 && puzzleType_ == "hy";
  // With spacing 45 and boxes of 48, five letters span 4 * 45 + 48 = 228, and a hyphen makes it
  // 273. Neighbours overlap by 3.
  rowW_ = (withHyphen ? float(answerLength_) : float(answerLength_ - 1)) * spacex_ + boxW_;
  x0_ = std::floor(float(C.viewW) / 2) - std::floor(rowW_ / 2);
  // The boxes sit in the middle of the bar (or where it would be).
  beginY_ = float(bars.numOr("y", 82)) + shift + std::floor(barH / 2);

  // 4. The boxes: a group centred on its place, holding the well and its letter.
  plat::Text::Style style;
  style.font = box.strOr("font", C.Franklin);
  style.size = float(box.numOr("fontsize", 34));
  style.color = kFoundColor;
  style.boxWidth = boxW_;
  style.align = plat::Align::Center;
  for (int j = 1; j <= answerLength_; ++j) {
    Box b;
    plat::Group* g = st.newGroup(this);
    g->name = "r" + std::to_string(row_) + "_c" + std::to_string(j);
    g->x = boxCentreX(j);
    // By the fallback values this is 82 + 25 = 107, or 127 with exactly two answers. The pulse
    // returns to this same y.
    g->y = beginY_;
    plat::Image* bkg = st.newImage(g, box.str("bkg"), boxW_, boxH_);
    bkg->anchorX = bkg->anchorY = 0.5f;
    plat::Text* t = st.newText(g, " ", 0, 0, style);
    t->anchorX = t->anchorY = 0.5f;
    b.group = g;
    b.bkg = bkg;
    b.txtobj = t;
    boxes_.push_back(b);
  }

  // 5. The hyphen box in the slot after the last letter.
  if (withHyphen) {
    // The hyphen is kept out of boxes_, so the word and hint loops pass it by, while fitting,
    // pulsing and removal each handle it on their own.
    plat::Group* g = st.newGroup(this);
    g->name = "hyphen";
    g->x = slotCentreX(answerLength_ + 1);
    g->y = beginY_;
    plat::Image* bkg = st.newImage(g, box.str("hyphen"), boxW_, boxH_);
    bkg->anchorX = bkg->anchorY = 0.5f;
    bkg->name = "bkg";
    hyphen_ = g;
  }
}

float OneAnswer::slotCentreX(int j) const {
  const float built = x0_ + float(j - 1) * spacex_ + std::floor(boxW_ / 2);
  if (fit_ == 1) return built;
  // Shrunk about the middle of the row as built, which is its centre line.
  const float mid = x0_ + rowW_ / 2;
  // Scales the distance from the row's middle: with the middle at 384 and fit 0.5, a centre at 294
  // moves to 339.
  return mid + (built - mid) * fit_;
}

float OneAnswer::boxCentreX(int j) const {
  return slotCentreX(j);
}

void OneAnswer::fitWithin(float room) {
  if (removed() || rowW_ <= 0) return;
  // Measured against the width as built, so repeated calls do not compound and more room later
  // restores the size. A width of 228 in room 114 gives 0.5; room of 0 or less counts as no limit.
  const float fit = rowW_ <= room || room <= 0 ? 1.f : room / rowW_;
  if (fit == fit_) return;
  fit_ = fit;
  // Boxes and spacing shrink alike: neighbours still share only their rim.
  for (int j = 1; j <= int(boxes_.size()); ++j)
    if (plat::Group* g = boxes_[std::size_t(j - 1)].group.get()) {
      g->x = slotCentreX(j);
      g->xScale = g->yScale = fit_;
    }
  if (plat::Group* h = hyphen_.get()) {
    h->x = slotCentreX(answerLength_ + 1);
    h->xScale = h->yScale = fit_;
  }
}

namespace {

// The safe part of the visible width, in content units.
void safeSpan(float& left, float& right) {
  left = 0;
  right = float(uienv::Constants().actualW);
  if (!hasApp()) return;
  const plat::DeviceProfile& d = app().platform.device;
  left = std::max(0.f, d.insetLeft);
  right -= std::max(0.f, d.insetRight);
}

}  // namespace

float OneAnswer::roomAtScale(float scale) {
  float left = 0, right = 0;
  safeSpan(left, right);
  // The 0 given for such a scale makes fitWithin leave the row at full size. Otherwise 768 clear
  // units at scale 2 give (768 - 16) / 2 = 376.
  if (scale <= 0) return 0;
  return std::max(0.f, right - left - 2 * kScreenMargin) / scale;
}

float OneAnswer::roomIn(const plat::Affine& frameToStage) {
  return roomAbout(frameToStage, std::floor(float(uienv::Constants().viewW) / 2));
}

float OneAnswer::roomAbout(const plat::Affine& frameToStage, float midX) {
  float left = 0, right = 0;
  safeSpan(left, right);
  const float scale = frameToStage.a;
  if (scale <= 0) return 0;
  float mid = 0, unused = 0;
  frameToStage.apply(midX, 0, mid, unused);
  // A centred row grows alike on both sides, so the nearer side sets the limit: a span from 40 to
  // 800 about 400 gives 360 - 8 = 352, or 704 across before the scale.
  const float half = std::min(mid - left, right - mid) - kScreenMargin;
  return std::max(0.f, 2 * half) / scale;
}

plat::Group* OneAnswer::box(int j) const {
  if (j < 1 || j > int(boxes_.size())) return nullptr;
  return boxes_[std::size_t(j - 1)].group.get();
}

plat::Text* OneAnswer::boxText(int j) const {
  if (j < 1 || j > int(boxes_.size())) return nullptr;
  return boxes_[std::size_t(j - 1)].txtobj.get();
}

void OneAnswer::showWord(const std::string& word, bool animate) {
  answer_ = word;
  plat::Tweens& tw = uienv::stage().runtime().tweens();
  for (std::size_t j = 0; j < boxes_.size(); ++j) {
    plat::Text* t = boxes_[j].txtobj.get();
    if (!t) continue;
    // One byte fills one box. A shorter word leaves spaces at the end; letters past the last box
    // are not drawn, though answer_ keeps them.
    t->setText(j < word.size() ? std::string(1, word[j]) : std::string(" "));
    t->setColor(kFoundColor);
    // A pop still running ends where it would have ended.
    tw.cancelAll(t);
    // Cancelling can leave a half-grown letter, and the pop ends at the values it finds here, so
    // the resting state is set before it starts.
    t->xScale = t->yScale = 1;
    t->alpha = 1;
    if (animate && j < word.size()) {
      // Each letter drops into its box, left to right.
      plat::TweenParams p;
      p.time = kPopTime;
      p.delay = double(j) * kPopStagger;
      p.easing = plat::Easing::OutQuad;
      p.xScale = kPopScale;
      p.yScale = kPopScale;
      p.alpha = 0;
      tw.from(t, std::move(p));
    }
  }
}

void OneAnswer::answerCompleted(const std::string& word) {
  showWord(word, true);
}

void OneAnswer::restoreSavedAnswer(const std::string& word) {
  showWord(word, false);
}

void OneAnswer::showHint(const std::string& hintString) {
  for (std::size_t j = 0; j < boxes_.size() && j < hintString.size(); ++j) {
    // The hint "H T" fills boxes 1 and 3 and skips box 2. answer_ is left as it was.
    if (hintString[j] == ' ') continue;
    plat::Text* t = boxes_[j].txtobj.get();
    if (!t || !isBlank(t)) continue;
    t->setText(std::string(1, hintString[j]));
    t->setColor(kHintColor);
  }
}

void OneAnswer::beginAnimateLetters() {
  if (answerLength_ <= 0) return;
  celebrating_ = true;
  // Box 3 of row 2 starts its first pulse after 3 * 220 + 1200 = 1860 ms.
  const double rowDelay = double(row_ - 1) * kRowStagger;
  for (std::size_t j = 0; j < boxes_.size(); ++j)
    if (plat::Group* g = boxes_[j].group.get()) pulse(g, double(j + 1) * kPulseStagger + rowDelay);
  if (plat::Group* h = hyphen_.get()) pulse(h, double(answerLength_ + 1) * kPulseStagger + rowDelay);
}

void OneAnswer::pulse(plat::Group* g, double delay) {
  // The direction is drawn anew for each pulse. The target is reckoned from beginY_, not from the
  // group's present y, so the box does not drift.
  const int d = randomRange(1, 2) == 1 ? -1 : 1;
  plat::TweenParams p;
  p.time = kPulseUp;
  p.delay = delay;
  p.easing = plat::Easing::OutQuad;
  p.xScale = 1.4 * fit_;
  p.yScale = 1.4 * fit_;
  p.y = double(beginY_) + 20.0 * d;
  // A tween runs only while its box lives, and a box only inside its row.
  p.onComplete = [this, g, self = watch()] {
    // The watch is tested before celebrating_, which must not be read from a row that is gone.
    if (self.alive() && celebrating_) finishScaleUp(g);
  };
  uienv::stage().runtime().tweens().to(g, std::move(p));
}

void OneAnswer::finishScaleUp(plat::Group* g) {
  plat::TweenParams p;
  p.time = kPulseDown;
  p.easing = plat::Easing::InQuad;
  p.xScale = fit_;
  p.yScale = fit_;
  p.y = beginY_;
  p.onComplete = [this, g, self = watch()] {
    if (self.alive() && celebrating_) finishScaleDown(g);
  };
  uienv::stage().runtime().tweens().to(g, std::move(p));
}

void OneAnswer::finishScaleDown(plat::Group* g) {
  // Closes the loop: 200 up, 120 down and 2500 of rest, so a box pulses every 2820 ms and the
  // stagger between boxes holds.
  pulse(g, kPulseRest);
}

void OneAnswer::cancelCelebration() {
  // Cleared before the cancelling, so a completion handler that still runs does not start another
  // tween.
  celebrating_ = false;
  plat::Tweens& tw = uienv::stage().runtime().tweens();
  for (const Box& b : boxes_)
    if (plat::Group* g = b.group.get()) tw.cancelAll(g);
  if (plat::Group* h = hyphen_.get()) tw.cancelAll(h);
}

void OneAnswer::remove() {
  if (removed()) return;
  cancelCelebration();
  answer_ = returnSpaces(answerLength_);
  // Letter and well leave before the group that holds them. cancelCelebration has to come earlier,
  // as it finds the groups through boxes_.
  for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
    if (auto* t = it->txtobj.get()) t->removeSelf();
    if (auto* b = it->bkg.get()) b->removeSelf();
    if (auto* g = it->group.get()) g->removeSelf();
  }
  boxes_.clear();
  if (auto* h = hyphen_.get()) h->removeSelf();
  hyphen_.reset();
  if (auto* b = hiliteBar_.get()) b->removeSelf();
  hiliteBar_.reset();
  removeSelf();
}

}  // namespace qp
