#pragma once
// di_videolanding: the introduction video over the main menu's large icon, a fading dialogue of
// the landing scene's registry with a rewind and a play/pause button under the picture. It has
// no close button and no button for the back key: it stays until the landing removes its
// dialogues or is left.
//
// For now the dialogue is its box group alone; the video, its buttons and its alerts come with
// the video work.
//
// Display names: the dialogue is named by the opener ("vidscreen_" + ms).
#include <string>

#include "dialogues/dialogue.h"
#include "platform/display/display.h"

namespace qp {

class Button;

class DiVideolanding : public Dialogue {
 public:
  static constexpr double kFadeMs = 800;

  explicit DiVideolanding(plat::Stage* s) : Dialogue(s) {}

  // `new`: built on top of the parent's scene group; contentType names the video ("mainintro").
  // Null when the parent is gone.
  static DiVideolanding* create(const std::string& name, const std::string& contentType,
                                DialogueHostRef parent);

  double fadeDuration() const override { return kFadeMs; }
  void remove() override;
  // Both buttons active or inactive; toggleButtons acts on the same two.
  void toggleVideoButtons(bool on);
  void toggleButtons(bool on) override { toggleVideoButtons(on); }

  // Inner steps.
  void createDialogueBkg();
  void addNavButtons();
  void loadVideoSlightDelay();
  void playVideo();
  void pauseVideo();
  void rewindVideo();
  void rewindPlayVideo();
  void killVideoIfExists();

  // Fields.
  std::string contentType;
  plat::Ref<plat::Group> box;
  plat::Ref<Button> rewindBtn, playPauseBtn;
};

}  // namespace qp
