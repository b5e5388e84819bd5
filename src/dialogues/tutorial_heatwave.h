#pragma once
// tutorial_heatwave: the introductory tutorial over the game scene, on the puzzle whose answers
// are "HEAT" and "WAVE". It covers the scene with a touch layer that swallows every touch, shows
// text panels with bouncing arrows, moves a hand cursor, presses the type button and shows the
// type's card, and has the scene type the two answers by itself: makeWordHeat(cursor), then
// makeWordWave() 2600 ms after the scene's wordHeatCompleted(). When both answers are found the
// scene calls heatWaveCompletedLastScreen(): the closing screen with the host figure; the
// player's tap there calls the scene's endTutorialShowGameEnd().
//
// TutorialStage holds the machinery both tutorials share: the touch layer (a tap advances the
// script only while `touchable`, else plays "hollow"), panels by name on their rows that slide in
// from the left over 768 points and out to the right (freed at the end of the slide), 650 ms
// blinks, arrows that bounce along their angle in 800 ms legs (each leg reads `movearray` as it
// begins), the hand cursor, the host figure, delayed steps owned by the tutorial and remove().
// Every tween it starts is in `transitionList` until it ends or is replaced. The tutorial's group
// itself is left to the caller, which takes it off the display once remove() returns.
//
// Display names: "tutorial_touchlayer", the panels "panel1" ... with "panel1_bkg",
// "panel1_text", "panel1_arrow1" ...; "tutorial_handcursor"; "tutorial_tobrin".
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogues/dialogueHost.h"
#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tween.h"

namespace qp {

class Handcursor;

// One panel: the panel image with its line, its arrows and the tween now moving or blinking it.
class TutorialPanel : public plat::Group {
 public:
  struct Arrow {
    plat::Ref<plat::Image> img;
    std::array<float, 4> movearray{};  // start x, start y, end x, end y inside the panel
    plat::TweenId tweenreference = 0;
  };
  explicit TutorialPanel(plat::Stage* s) : plat::Group(s) {}

  plat::Ref<plat::Image> bkg;
  plat::Ref<plat::Text> txtobj;
  std::map<std::string, Arrow> arrows;  // "arrow1", "arrow2"
  plat::TweenId tweenreference = 0;
  bool moving = false;  // a slide runs
  double blinktime = 0;
  float homeX = 0, homeY = 0;  // its place by its row
};

class TutorialStage : public plat::Group {
 public:
  // Panel lines: size 40, brought down to stay clear of the panel's rounded ends.
  static constexpr float kPanelTextSize = 40, kPanelTextInset = 20;
  static constexpr float kSlideDistance = 768;
  static constexpr double kSlideMs = 500, kBlinkMs = 650, kArrowLegMs = 800;
  static constexpr double kTobrinSlideMs = 1800, kTobrinLeaveAfterMs = 4000;

  explicit TutorialStage(plat::Stage* s) : plat::Group(s) {}
  ~TutorialStage() override;

  // Cancels every delayed step and tween, takes the touch handler off, frees the panels (newest
  // first), the hand cursor, the host figure and the touch layer. Nothing of it runs afterwards.
  virtual void remove();

  bool touchable = false;
  int currStep = 0;
  std::vector<std::string> panelNameList;
  std::vector<plat::Ref<TutorialPanel>> panelObjList;
  std::vector<plat::TweenId> transitionList;
  plat::Ref<plat::RectShape> bkg;  // the touch layer
  plat::Ref<Handcursor> handCursor;
  plat::Ref<plat::Image> tobrinBody;

  // The panel of that name and its text; null when not on screen.
  TutorialPanel* panel(const std::string& name) const;
  std::string panelText(const std::string& name) const;
  // The width a panel's line may take.
  static float panelTextWidth();
  // "top", "midtop", "mid", "bot": the panel's centre y in this stage's frame (the bottom row
  // kept on screen as the stage is drawn now).
  float rowY(const std::string& row) const;
  // Where the hand cursor rests near the right end of the bottom panel.
  std::pair<float, float> handCursorRest(float insetFromRight) const;
  bool wasRemoved() const { return removed_; }
  bool touchHandlerOn() const { return touchOn_; }
  // The delayed steps pending, by key.
  std::vector<std::string> pendingSteps() const;

 protected:
  // Builds the touch layer and the touch handler; the script's taps go to tapped().
  void buildTouchLayer();
  virtual void tapped() = 0;
  // A panel of that name on a row with the text; nothing when one of that name exists.
  TutorialPanel* makePanel(const std::string& name, const std::string& row, const std::string& text);
  void setPanelText(const std::string& name, const std::string& text);
  void slideInFromLeft(const std::string& name, double delay, double duration = kSlideMs);
  void slideRightAndKill(const std::string& name, double delay, double duration = kSlideMs);
  void blinkPanelSet(const std::string& name, double duration = kBlinkMs);
  void stopBlink(const std::string& name);
  void addArrow(const std::string& panelName, const std::string& arrowName, float x, float y, float angle,
                float travel);
  // Moves an arrow's bounce from its next leg on.
  void liftArrow(const std::string& panelName, const std::string& arrowName, float startDy, float endDy);
  void killPanel(const std::string& name);
  // The hand cursor shown near the right end of the bottom panel, circling there.
  void showHandCursor(float insetFromRight);
  void removeHandCursor();
  // The opening both scripts share: "panel1" (the title, on the bottom row), "panel2" and
  // "panel3" slide in; 6000 ms later the title asks for a tap and the hand cursor shows.
  void slideInOpening(float handInsetFromRight);
  // The first tap's answer: the opening's panels leave (the title first) and taps wait again.
  void clearOpening();
  // The host figure slides in from the right; 4000 ms after, it leaves to the lower right and
  // then calls tobrinOut.
  void slideTobrinFromRight(std::function<void()> tobrinOut = {});
  // A delayed step under a key: replaces a pending one of that key; cancelled by remove().
  void delay(const std::string& key, double ms, std::function<void()> fn);
  void removeTouchHandler();
  plat::Runtime& rt();

  GameDialogueHostRef gameScreen_;

 private:
  bool handleTouch(const plat::TouchEvent& e);
  // A tween entered in transitionList, which it leaves when it ends.
  plat::TweenId tween(plat::DisplayObject* obj, plat::TweenParams p);
  void dropTween(plat::TweenId id);
  void cancelPanelTween(TutorialPanel& p);
  void blinkLeg(plat::Ref<TutorialPanel> p, bool down, double duration);
  void arrowLeg(plat::Ref<TutorialPanel> p, const std::string& arrowName, bool toEnd);
  std::map<std::string, plat::TimerId> timers_;
  bool touchOn_ = false;
  bool removed_ = false;
};

class TutorialHeatwave : public TutorialStage {
 public:
  static constexpr double kWaveAfterHeatMs = 2600;

  explicit TutorialHeatwave(plat::Stage* s) : TutorialStage(s) {}

  // `new`(game scene): built on top of parent; the first step starts at once. Null when parent
  // is null.
  static TutorialHeatwave* create(plat::Group* parent, GameDialogueHostRef gameScreen);

  // Called by the game scene.
  void wordHeatCompleted();
  void heatWaveCompletedLastScreen();

 protected:
  void tapped() override;

 private:
  void firstCommandSet();
  void showTypeCommandSet();
  void cursorClickTypeButton();
  void triggerTypeButtonPress();
  void triggerDisplayDefinition();
  void setTapToEndDefinition();
  void beginMakeCommandSet();
  void delayBeforeMakeWords();
  void makeWordHeat();
  void makeWordWave();
  void finalTutorialScreen();
  void setTapToEndTutorial();
  void taptoEndTutorial();
};

}  // namespace qp
