#pragma once
// Module `textLineSwapper`: a one-line ticker. Inside a masked strip of 512 by 96 it shows one
// sentence of a list at a time and rolls the next one in from above at a fixed interval,
// endlessly: A, B, C, A, ... each new sentence sliding down into view as the old one slides down
// out of it. Built by the typed button for its rolling line.
//
// The lines' three places (tops in the top-left mode): 14 waiting above, 54 shown, 94 leaving
// below. The ticker leaves the anchor mode alone.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frame/constantsHolder.h"
#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tween.h"

namespace qp {

class TextLineSwapper : public plat::Group {
 public:
  static constexpr float kWidth = 512, kHeight = 96;
  static constexpr float kDefaultFontSize = 27;
  // The strip shows through this image, centred on it at (256, 48).
  static constexpr const char* kMaskImage = "gfx/misc/textswapper_mask.png";

  explicit TextLineSwapper(plat::Stage* s) : plat::Group(s) {}

  // `new` of the module: builds the ticker into parent (null: the content layer): sentence 1 on
  // the shown line and, with more than one sentence, sentence 2 waiting and the first roll after
  // initialDelay ms. fontSize 27, font Constants.MyriadBold and colour Constants.textPurple unless
  // given. Null (with a PROBLEM line) for an empty list.
  static TextLineSwapper* create(plat::Group* parent, const std::vector<std::string>& sentences,
                                 double initialDelay, double interval, double transitionTime,
                                 std::optional<float> fontSize = {}, std::optional<std::string> font = {},
                                 std::optional<Rgba> color = {});

  plat::Ref<plat::Group> parentScreenObject;
  std::vector<std::string> sentences;
  int numSentences = 0;
  int sentenceShowing = 1;  // 1-based, the sentence on the shown line
  int textClipShowing = 1;  // 1 or 2, the line that is shown
  double initialDelay = 0, interval = 0, transitionTime = 0;
  float fontSize = kDefaultFontSize;
  std::string font;
  Rgba color{1, 1, 1, 1};
  std::array<float, 3> vertPositions{14, 54, 94};
  plat::Ref<plat::RectShape> area;
  plat::Ref<plat::Text> textClip1, textClip2;

  // Replaces the sentences and restarts at the first; a running timer or roll goes on. A ticker
  // built with one sentence only replaces its one line's text. An empty list is refused.
  void updateSwapText(const std::vector<std::string>& list);
  // Recolours both lines (channels 0..1).
  void changeTextColor(const Rgba& c);
  // Cancels the timer and both tweens, drops the mask, removes both lines and the rectangle and
  // clears the fields. The owner removes the group itself afterwards.
  void remove();

  // The line now shown and the one waiting (null when there is none).
  plat::Text* shownLine() const;
  plat::Text* waitingLine() const;

 private:
  void roll();
  void rollEnded();
  plat::Text* makeLine(const std::string& s, float y);
  plat::TimerId timer_ = 0;
  plat::TweenId tweenOut_ = 0, tweenIn_ = 0;
};

namespace textLineSwapper {

inline TextLineSwapper* create(plat::Group* parent, const std::vector<std::string>& sentences,
                               double initialDelay, double interval, double transitionTime,
                               std::optional<float> fontSize = {}, std::optional<std::string> font = {},
                               std::optional<Rgba> color = {}) {
  return TextLineSwapper::create(parent, sentences, initialDelay, interval, transitionTime, fontSize,
                                 std::move(font), color);
}

}  // namespace textLineSwapper
}  // namespace qp
