#pragma once
// tutorial_heatwave: the introductory tutorial over the game scene, on the puzzle whose answers
// are "HEAT" and "WAVE". It covers the scene with a touch layer that swallows every touch, shows
// text panels, moves a hand cursor, and has the scene type the two answers by itself:
// makeWordHeat(cursor), then makeWordWave() 2600 ms after the scene's wordHeatCompleted(). When
// both answers are found the scene calls heatWaveCompletedLastScreen(): the closing screen with
// "That's how you play. Have Fun!" and "TAP TO CONTINUE"; the player's tap there calls the
// scene's endTutorialShowGameEnd().
//
// TutorialStage holds the machinery both tutorials share: the touch layer (a tap advances the
// script only while `touchable`, else plays "hollow"), panels by name on three rows, the hand
// cursor, delayed steps owned by the tutorial and remove(). The tutorial's group itself is left
// to the caller, which takes it off the display once remove() returns.
//
// In now: the script's steps with their timings and texts; a panel appears when its slide-in
// would start and goes when its slide-out would end (no slides, blinks or arrows); no host
// figure.
//
// Display names: "tutorial_touchlayer", the panels "panel1" ... with their texts
// "panel1_text" ...; the hand cursor "tutorial_handcursor".
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogues/dialogueHost.h"
#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/runtime/runtime.h"

namespace qp {

class Handcursor;

class TutorialStage : public plat::Group {
 public:
  // Panel lines: size 40, brought down to stay clear of the panel's rounded ends.
  static constexpr float kPanelTextSize = 40, kPanelTextInset = 20;

  explicit TutorialStage(plat::Stage* s) : plat::Group(s) {}
  ~TutorialStage() override;

  // Cancels every delayed step, takes the touch handler off, frees the panels, the hand cursor
  // and the touch layer. Nothing of the tutorial runs afterwards.
  virtual void remove();

  bool touchable = false;
  int currStep = 0;
  std::vector<std::string> panelNameList;
  std::vector<plat::Ref<plat::Group>> panelObjList;
  plat::Ref<plat::RectShape> bkg;  // the touch layer
  plat::Ref<Handcursor> handCursor;

  // The panel of that name and its text; null when not on screen.
  plat::Group* panel(const std::string& name) const;
  std::string panelText(const std::string& name) const;
  // The width a panel's line may take.
  static float panelTextWidth();
  bool wasRemoved() const { return removed_; }

 protected:
  // Builds the touch layer and the touch handler; the script's taps go to tapped().
  void buildTouchLayer();
  virtual void tapped() = 0;
  // "top", "midtop", "mid", "bot".
  float rowY(const std::string& row) const;
  // A panel of that name on a row with the text; nothing when one of that name exists.
  plat::Group* makePanel(const std::string& name, const std::string& row, const std::string& text);
  void setPanelText(const std::string& name, const std::string& text);
  void killPanel(const std::string& name);
  // The hand cursor shown near the right end of the bottom panel (inset from its right end),
  // circling there.
  void showHandCursor(float insetFromRight);
  // A delayed step under a key: replaces a pending one of that key; cancelled by remove().
  void delay(const std::string& key, double ms, std::function<void()> fn);
  void removeTouchHandler();
  plat::Runtime& rt();

  GameDialogueHostRef gameScreen_;

 private:
  bool handleTouch(const plat::TouchEvent& e);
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
  void setFirstClickable();
  void showTypeCommandSet();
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
