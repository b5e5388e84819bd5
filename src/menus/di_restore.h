#pragma once
// di_restore: the restore-code dialogue of the settings scene. A panel with a one-line text
// field, a RESTORE button and a close button; it fetches the restore file the typed code names,
// checks it, shows what would be restored and, once the player confirms, sets the progress.
//
// The settings scene holds it in its own field (not in an open-dialogue list) under the fixed
// name "restore", opens it with beginTransition("in", false) and removes it when the close
// button calls closedRestoreDialogue.
//
// For now the dialogue is its inner group alone; the panel, the field, the request and the
// restore come with the restore work.
//
// Display names: "restore" (the dialogue), "restore" and "restoreclose" (the buttons' ids).
#include <string>

#include "dialogues/dialogue.h"
#include "dialogues/dialogueHost.h"
#include "platform/display/display.h"

namespace qp {

class Button;

// What the dialogue calls on the settings scene.
class RestoreHost : public DialogueHost {
 public:
  // The close button: the scene removes the dialogue and turns its own buttons back on.
  virtual void closedRestoreDialogue(Dialogue& d) = 0;
  // After a restore: the status bar shows the new level and coins.
  virtual void simplyUpdateStatusInfo() = 0;

 protected:
  ~RestoreHost() = default;
};
using RestoreHostRef = HostRef<RestoreHost>;

class DiRestore : public Dialogue {
 public:
  static constexpr const char* kName = "restore";

  explicit DiRestore(plat::Stage* s) : Dialogue(s) {}

  // `new`: built on top of the parent's scene group, its inner group at (x, y). Null when the
  // parent is gone.
  static DiRestore* create(const std::string& name, RestoreHostRef parent, float x, float y);

  // Stops the timer and any request in flight, removes the text field, then the dialogue.
  void remove() override;
  void toggleButtons(bool on) override;

  // Fields.
  plat::Ref<plat::Group> dialogue;  // the inner group: panel and buttons
};

}  // namespace qp
