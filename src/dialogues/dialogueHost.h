#pragma once
// What the dialogues need of the screen that opened them.
//
// DialogueHost is the side every screen with dialogues offers (the game scene and the landing
// scene): the group dialogues are drawn in, the registry's removal by name and the icon alert's
// answer. GameDialogueHost adds what the in-game dialogues, the puzzle-type overlay and the two
// tutorials call on the game scene.
//
// Dialogues never own their screen: they keep a HostRef, a weak handle that reads as gone once
// the screen's watch dies, so a late fade step, timer or alert answer never reaches a dead scene.
//
//   class Gamescreen : public plat::Scene, public qp::BoardHost, public qp::GameDialogueHost { ... };
//   auto* menu = DiHelpermenu::create(registry.generateName("menu_"),
//                                     GameDialogueHostRef(this, life_.watch()), {"HELPERS"});
//   registry.open(menu, true);
#include <string>
#include <type_traits>
#include <utility>

#include "platform/display/display.h"
#include "platform/runtime/life.h"

namespace qp {

class DiEndgame;
class DiHelpermenu;
class Handcursor;
class TypeOverlay;

class DialogueHost {
 public:
  // The screen's own group: dialogues are built on top of it (the game scene's group; the same
  // group the board's flying letters go into, hence the shared name with BoardHost).
  virtual plat::Group* sceneGroup() = 0;
  // The registry's removal (DialogueRegistry::removeMajorDialogueFromList): a fading dialogue
  // calls it with its own name when a fade-out with the remove flag has ended.
  virtual void removeMajorDialogueFromList(const std::string& name) = 0;
  // An icon alert's button was released: the alert's name, the label shown on the button and
  // the button's id. The alert has switched its buttons off and waits to be faded out.
  virtual void tappedIconAlertButton(const std::string& name, const std::string& label,
                                     const std::string& id) = 0;

 protected:
  ~DialogueHost() = default;
};

class GameDialogueHost : public DialogueHost {
 public:
  // ---- end-of-puzzle dialogue
  // Continue: sets up the next puzzle and gives true, or false when no puzzle is left.
  virtual bool clickedContinueNextLevel(DiEndgame& caller) = 0;
  // Share: captures the solved board and opens the share dialogue.
  virtual void tappedShareButtonAtGameEnd(DiEndgame& caller) = 0;

  // ---- helpers menu
  virtual bool returnIfTobrinHintAlready() = 0;
  virtual bool returnIfLettersAlreadyColored() = 0;
  // {answers found, answers in the puzzle}.
  virtual std::pair<int, int> checkNumAnswersCompleted() = 0;
  // The status bar shows the level and the coin balance again.
  virtual void refreshStatusDisplay() = 0;
  virtual void showTobrinHintPullout() = 0;
  virtual void purchasedHintLetters() = 0;
  virtual void purchasedColoredLetters() = 0;
  // A helper was chosen and paid / the menu was left with its cancel button.
  virtual void closedHelperMenu(DiHelpermenu& menu) = 0;
  virtual void closedHelperMenuCheckForVideo(DiHelpermenu& menu) = 0;

  // ---- share dialogue: DONE or its backdrop
  virtual void closeShareDialogue(const std::string& name) = 0;

  // ---- puzzle-type overlay and tutorials
  // The board, the answer rows, the status bar's buttons, the shake listener and the picture.
  virtual void toggleGameAndButtons(bool on) = 0;
  // The status bar's back button alone.
  virtual void toggleOnlyBackButton(bool on) = 0;
  // The scene's field typeGroup; null while there is none.
  virtual TypeOverlay* typeOverlay() = 0;
  // The board types HEAT / WAVE / ARCTIC with the tutorial's hand cursor (it keeps the cursor).
  virtual void makeWordHeat(Handcursor* cursor) = 0;
  virtual void makeWordWave() = 0;
  virtual void makeWordArctic(Handcursor* cursor) = 0;
  // The introductory tutorial's closing tap: remove the tutorial, open the end-of-puzzle dialogue.
  virtual void endTutorialShowGameEnd() = 0;
  // The running tutorial's remove(), its group taken off, the field cleared.
  virtual void killTutorialObject() = 0;

 protected:
  ~GameDialogueHost() = default;
};

// A weak handle to a host: get() is null once the watched owner is gone, and always null for a
// host given without a watch. A handle to the game host converts to one to its base.
template <class H>
class HostRef {
 public:
  HostRef() = default;
  HostRef(H* host, plat::Watch w) : host_(host), watch_(std::move(w)) {}
  template <class D>
  requires std::is_convertible_v<D*, H*> HostRef(const HostRef<D>& other)  // NOLINT: widening
      : host_(other.host_), watch_(other.watch_) {}

  H* get() const { return host_ && watch_.alive() ? host_ : nullptr; }
  H* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  plat::Watch watch() const { return watch_; }

 private:
  template <class>
  friend class HostRef;
  H* host_ = nullptr;
  plat::Watch watch_;
};

using DialogueHostRef = HostRef<DialogueHost>;
using GameDialogueHostRef = HostRef<GameDialogueHost>;

}  // namespace qp
