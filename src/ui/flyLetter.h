#pragma once
// The flying letter: a short-lived copy of a letter tile that moves in a straight line from one
// point to another, scaling as it goes, and on arrival tells its target which element it has
// reached; then it disappears. The letter board sends one from a tapped tile to the new letter
// of the word in progress; the answer rows send one back from a removed word letter to its tile.
//
//   qp::FlyLetterInfo info{"A", 100, 100, 200, 200, 1, 0.75, 150, "straight"};
//   qp::FlyLetter::create(info, answerRows, "let_3", *app().Constants, gameScene);
//
// Nothing keeps the letter: the display tree owns it and it removes itself when it lands.
//
// The target. A receiver implements FlyLetterTarget and is handed over as a FlyLetterTargetRef,
// a weak handle: from any T* that derives from FlyLetterTarget and offers watch() (every display
// object does; a plain object can own a plat::LifeToken), or from a pointer and a plat::Watch.
// A target whose watch reads as gone when the letter lands is not called (the letter is removed
// all the same), so a board or answer group torn down mid-flight is never reached.
//
//   class AnswerGroup : public plat::Group, public qp::FlyLetterTarget {
//     void flyLetterArrived(const std::string& name) override;  // show the word letter `name`
//   };
#include <concepts>
#include <string>

#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "platform/runtime/tween.h"

namespace qp {

class ConstantsHolder;

// What receives a flying letter.
class FlyLetterTarget {
 public:
  // name: the element the letter was sent to (a word letter's or a tile's name).
  virtual void flyLetterArrived(const std::string& name) = 0;

 protected:
  ~FlyLetterTarget() = default;
};

// A weak handle to a FlyLetterTarget: get() is null once the watched owner is gone, and always
// null for a pointer without a watch.
class FlyLetterTargetRef {
 public:
  FlyLetterTargetRef() = default;
  FlyLetterTargetRef(std::nullptr_t) {}  // NOLINT: no target
  template <class T>
  requires std::derived_from<T, FlyLetterTarget> && requires(const T& t) {
    { t.watch() } -> std::convertible_to<plat::Watch>;
  }
  FlyLetterTargetRef(T* t)  // NOLINT: implicit on purpose
      : target_(t), watch_(t ? plat::Watch(t->watch()) : plat::Watch()) {}
  FlyLetterTargetRef(FlyLetterTarget* t, plat::Watch w) : target_(t), watch_(std::move(w)) {}

  FlyLetterTarget* get() const { return target_ && watch_.alive() ? target_ : nullptr; }
  // True when a target was given (alive or not).
  bool isSet() const { return target_ != nullptr; }

 private:
  FlyLetterTarget* target_ = nullptr;
  plat::Watch watch_;
};

// The flight record, made by the caller. Points are in the frame of the group that holds the
// flying letter.
struct FlyLetterInfo {
  std::string letter;
  double startx = 0, starty = 0;
  double endx = 0, endy = 0;
  double startmag = 1, endmag = 1;   // scale at the start and at the end
  double duration = 0;               // ms
  std::string flytype = "straight";  // the only kind
};

class FlyLetter : public plat::Group {
 public:
  // `new`: builds the letter into parent (null: the content layer of the running platform's
  // stage, where new groups go), places it at the start and starts the flight. Its look is an
  // uncoloured tile: the image typeletterbkgpt.base + "0_up.png" at the record's size and the
  // letter in Constants.Franklin at the record's fontsize, centred in a box as wide as the tile,
  // raised by the record's text offset, in its text colour (each channel / 255, rounded down).
  // Both are placed at the origin in the anchor mode in force. Null when there is no stage.
  static FlyLetter* create(const FlyLetterInfo& info, FlyLetterTargetRef target, std::string name,
                           const ConstantsHolder& constants, plat::Group* parent = nullptr);

  // Removes the background and the text, forgets the flight record and removes the group.
  void remove();

  // ---- state (the letter's fields)
  const FlyLetterInfo& info() const { return info_; }
  const FlyLetterTargetRef& callObjectUponArrival() const { return callObjectUponArrival_; }
  const std::string& arriveAtProp() const { return arriveAtProp_; }
  plat::Image* bkg() const { return bkg_.get(); }
  plat::Text* lettertext() const { return lettertext_.get(); }
  plat::TweenId flight() const { return tween_; }  // 0 once landed

  bool verbose = false;

 private:
  explicit FlyLetter(plat::Stage* s) : plat::Group(s) {}
  void arrived();

  FlyLetterInfo info_;
  FlyLetterTargetRef callObjectUponArrival_;
  std::string arriveAtProp_;
  plat::Ref<plat::Image> bkg_;
  plat::Ref<plat::Text> lettertext_;
  plat::TweenId tween_ = 0;
};

}  // namespace qp
