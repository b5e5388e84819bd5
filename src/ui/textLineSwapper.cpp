/*
 * Two text lines take turns on the strip. A timer starts roll(), which tweens the shown line out
 * and the waiting one in; the end of the incoming tween calls rollEnded(), which swaps their
 * roles, loads the next sentence into the line that left and sets the timer again. The timer and
 * tween ids are kept so that remove() can break this cycle at whatever point it stands.
 */
#include "ui/textLineSwapper.h"

#include <memory>

#include "platform/display/stage.h"
#include "platform/system/log.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {
plat::Color toColor(const Rgba& c) {
  return plat::Color{float(c[0]), float(c[1]), float(c[2]), float(c[3])};
}
}  // namespace

TextLineSwapper* TextLineSwapper::create(plat::Group* parent, const std::vector<std::string>& list,
                                         double initialDelay, double interval, double transitionTime,
                                         std::optional<float> fontSize, std::optional<std::string> font,
                                         std::optional<Rgba> color) {
  if (list.empty()) {
    plat::log::write("PROBLEM: textLineSwapper needs at least one sentence");
    return nullptr;
  }
  auto& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  auto* t = uienv::placeNew<TextLineSwapper>(parent);
  t->name = "textswapper";
  t->parentScreenObject = parent;
  t->sentences = list;
  t->numSentences = int(list.size());
  t->initialDelay = initialDelay;
  t->interval = interval;
  t->transitionTime = transitionTime;
  t->fontSize = fontSize.value_or(kDefaultFontSize);
  t->font = font.value_or(C.MyriadBold);
  t->color = color.value_or(C.textPurple);

  plat::RectShape* r = st.newRect(t, 0, 0, kWidth, kHeight);
  r->fill = plat::Color{1, 1, 1, 0};
  t->area = r;
  t->textClip1 = t->makeLine(list[0], t->vertPositions[1]);
  // With a single sentence there is neither a second line nor a timer, so the cycle never starts.
  if (t->numSentences > 1) t->textClip2 = t->makeLine(list[1], t->vertPositions[0]);
  t->setMask(kMaskImage);
  t->maskX = kWidth / 2;
  t->maskY = kHeight / 2;
  if (t->numSentences > 1)
    t->timer_ = st.runtime().after(
        initialDelay, [t] { t->roll(); }, t->watch());
  return t;
}

plat::Text* TextLineSwapper::makeLine(const std::string& s, float y) {
  plat::Text::Style style;
  style.font = font;
  style.size = fontSize;
  style.color = toColor(color);
  style.boxWidth = kWidth;
  style.align = plat::Align::Center;
  return uienv::stage().newText(this, s, 0, y, style);
}

// Null once remove() has reset the references, so callers test the result.
plat::Text* TextLineSwapper::shownLine() const {
  return (textClipShowing == 1 ? textClip1 : textClip2).get();
}

plat::Text* TextLineSwapper::waitingLine() const {
  return (textClipShowing == 1 ? textClip2 : textClip1).get();
}

void TextLineSwapper::roll() {
  // The timer has fired; clearing its id keeps remove() from cancelling a spent one.
  timer_ = 0;
  plat::Text* out = shownLine();
  plat::Text* in = waitingLine();
  if (!out || !in) return;
  auto& tw = uienv::stage().runtime().tweens();
  plat::TweenParams po;
  po.time = transitionTime;
  po.y = vertPositions[2];
  tweenOut_ = tw.to(out, po);
  plat::TweenParams pi;
  pi.time = transitionTime;
  pi.y = vertPositions[1];
  // Only the incoming tween reports its end. Both run for transitionTime, so one callback serves
  // for the pair.
  pi.onComplete = [this, alive = watch()] {
    if (alive.alive()) rollEnded();
  };
  tweenIn_ = tw.to(in, pi);
}

void TextLineSwapper::rollEnded() {
  auto& rt = uienv::stage().runtime();
  // With three sentences, the first roll moves sentenceShowing from 1 to 2 and makes next 3; the
  // second gives 3 and wraps next to 1.
  sentenceShowing = sentenceShowing >= numSentences ? 1 : sentenceShowing + 1;
  const int next = sentenceShowing >= numSentences ? 1 : sentenceShowing + 1;
  // Cancelled before the line is put back on top, since a tween still running would go on moving
  // it.
  rt.tweens().cancel(tweenOut_);
  rt.tweens().cancel(tweenIn_);
  tweenOut_ = tweenIn_ = 0;
  // Read before the flip below: afterwards shownLine() would return the line that has just come
  // in.
  plat::Text* left = shownLine();
  textClipShowing = textClipShowing == 1 ? 2 : 1;
  if (left) {
    left->y = vertPositions[0];
    left->setText(sentences[size_t(next - 1)]);
  }
  // The wait begins when a roll has ended, so rolls start interval plus transitionTime apart.
  timer_ = rt.after(
      interval, [this] { roll(); }, watch());
}

void TextLineSwapper::updateSwapText(const std::vector<std::string>& list) {
  if (list.empty()) {
    plat::log::write("PROBLEM: textLineSwapper updateSwapText needs at least one sentence");
    return;
  }
  sentences = list;
  numSentences = int(list.size());
  sentenceShowing = 1;
  if (plat::Text* shown = shownLine()) shown->setText(sentences[0]);
  // A one-sentence list goes into both lines, so a roll that is under way or still to come shows
  // the same text.
  if (plat::Text* waiting = waitingLine()) waiting->setText(sentences[numSentences > 1 ? 1 : 0]);
}

void TextLineSwapper::changeTextColor(const Rgba& c) {
  color = c;
  // The waiting line is recoloured too, or the old colour would come back with the next roll.
  for (auto* r : {&textClip1, &textClip2})
    if (plat::Text* t = r->get()) t->setColor(toColor(c));
}

void TextLineSwapper::remove() {
  // The timer and tweens stop first: a rollEnded() arriving later would set a fresh timer on a
  // ticker already emptied.
  auto& rt = uienv::stage().runtime();
  if (timer_) rt.cancel(timer_);
  rt.tweens().cancel(tweenOut_);
  rt.tweens().cancel(tweenIn_);
  timer_ = tweenOut_ = tweenIn_ = 0;
  clearMask();
  for (auto* r : {&textClip1, &textClip2}) {
    if (plat::Text* t = r->get()) t->removeSelf();
    r->reset();
  }
  if (auto* a = area.get()) a->removeSelf();
  area.reset();
  parentScreenObject.reset();
  sentences.clear();
  numSentences = 0;
}

}  // namespace qp
