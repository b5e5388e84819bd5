#pragma once
// di_restore: the restore-code dialogue of the settings scene. A panel with a one-line text
// field, a RESTORE button and a close button; it fetches the restore file the typed code names,
// checks it, shows what would be restored and, once the player confirms, sets the progress.
//
// The settings scene holds it in its own field (not in an open-dialogue list) under the fixed
// name "restore", opens it with beginTransition("in", false) and removes it when the close
// button calls closedRestoreDialogue.
//
// The restore file is outside input: the request goes over https (plain http only to a loopback
// address), its reply is capped in size, only a 2xx reply is read as the file, and every field
// is checked before anything is stored. The numbers must be whole (an optional minus and digits,
// within 64 bits); values of 0 or less keep the present ones, a level above the list, coins above
// ContentMgr::kMaxCoins or an all-time count above ContentMgr::kMaxAllTime make the file corrupted.
// A restore of a level wipes the main saved game, so the next Play does not resume (and record)
// the puzzle that was in progress before.
//
// Settings: server.baseRestoreURL (Apple) and server.baseRestoreURLAndroid (the other builds);
// server.requestTimeoutMs (60000), the time-out of the request.
//
// Display names: "restore" (the dialogue), "restore_cover", "restore_panel", "restore_btn" and
// "restoreclose" (the buttons; their ids are "restore" and "restoreclose"), "restore_field" (the
// text field).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "dialogues/dialogue.h"
#include "dialogues/dialogueHost.h"
#include "platform/display/display.h"
#include "platform/platform.h"
#include "platform/runtime/runtime.h"
#include "platform/system/alerts.h"

namespace plat {
class TextField;
struct HttpEvent;
}  // namespace plat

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

// The texts of the dialogue's alerts.
namespace restoretext {
inline constexpr const char* kCodeTitle = "RESTORE CODE";
inline constexpr const char* kAskTitle = "SHOULD RESTORE?";
inline constexpr const char* kNotProper =
    "Sorry. You have not typed a proper RESTORE CODE in the text entry field.\n\nPlease enter the code "
    "carefully. \nThank you.";
inline constexpr const char* kBlankSpace =
    "Sorry. You have typed the code with a blank SPACE within the code's text.\n\nPlease enter the code "
    "more carefully. \nThank you.";
inline constexpr const char* kNoNetwork =
    "Sorry. The app had a problem addressing the network to retrieve some information.\n\nYou may wish to "
    "try again later.";
inline constexpr const char* kNotFound =
    "Sorry. The RESTORE CODE doesn't seem to be correct. A file couldn't be found on our server.\n\nPlease "
    "enter the code carefully.\nThank you.";
inline constexpr const char* kRetrievalProblem =
    "Sorry. There was a problem retrieving the data for restoring. \n\nResponse = ";
inline constexpr const char* kCorrupted =
    "Sorry. The file on the game server seems to be corrupted (or odd in some fashion).\n\nCould you please "
    "tell us in an email that you encountered this problem.\nThank you.";
inline constexpr const char* kOtherAppHead =
    "Sorry. The code that you entered is not for this app. The code is for app: ";
inline constexpr const char* kOtherAppTail = "\nso nothing can be restored.\n\nThank you.";
inline constexpr const char* kExpiredHead =
    "Sorry.\nThis restore code is no longer valid.\nIt needed to be applied (on this device) on or before "
    "this date:\n\n";
inline constexpr const char* kExpiredTail = "\n\nThank you.";
// Every check passed but the content manager could not write the restored progress.
inline constexpr const char* kNotSaved =
    "Sorry. The restored progress could not be saved on this device.\n\nNothing has been changed. You may "
    "wish to try again later.";
}  // namespace restoretext

// A restore file that passed every check: what a confirmed restore sets.
struct RestorePlan {
  std::int64_t puzznum = 0;  // 0: keep the present level
  std::int64_t coins = 0;    // 0: keep the present balance
  std::int64_t alltimepuzzles = 0;
  bool adsOff = false;       // displayads was the text "false"
  std::string confirmation;  // the text of the "SHOULD RESTORE?" alert
};

// The code as it is sent (trimmed, upper case), or the text of the alert that refuses it.
struct CodeCheck {
  std::optional<std::string> code;
  std::string refusal;
};
CodeCheck checkRestoreCode(const std::string& typed);

// The body of a 2xx reply against today (YYMMDD) and the number of puzzles in the list: the plan,
// or the text of the alert that refuses the file.
std::variant<RestorePlan, std::string> checkRestoreFile(const std::string& body, const std::string& today,
                                                        std::int64_t qtyLevels);

class DiRestore : public Dialogue {
 public:
  static constexpr const char* kName = "restore";
  static constexpr const char* kInitialEntryText = "Type the Code Here";
  static constexpr double kEntryTimerMs = 2500;
  static constexpr long kDefaultTimeoutMs = 60000;
  static constexpr std::size_t kMaxFileBytes = 4096;

  explicit DiRestore(plat::Stage* s) : Dialogue(s) {}

  // `new`: built on top of the parent's scene group, its inner group at (x, y). Null when the
  // parent is gone.
  static DiRestore* create(const std::string& name, RestoreHostRef parent, float x, float y);

  // Stops the timer and any request in flight, takes its open alert away, removes the text
  // field, then the dialogue.
  void remove() override;
  void toggleButtons(bool on) override;

  // The buttons' releases.
  void tappedClose();
  void tappedRestore();
  // The field's text (the empty text while there is no field).
  std::string fieldText() const;

  // Fields.
  plat::Ref<plat::Group> dialogue;  // the inner group: panel and buttons
  plat::Ref<plat::Image> bg;
  plat::Ref<plat::RectShape> cover;
  plat::Ref<Button> restoreBtn, restoreCloseBtn;
  plat::Ref<plat::TextField> codeEntryField;
  std::string initialEntryText = kInitialEntryText;
  plat::TimerId textTimer = 0;
  std::string restoreBaseURL, restoreFullURL;
  std::optional<RestorePlan> restoreTable;  // the last file that passed its checks
  long requestTimeoutMs = kDefaultTimeoutMs;

 private:
  void addMenuButtons();
  void addCodeEntryText();
  void setTimerForTextEntry();
  void emptyCodeText();
  void releaseFocus();
  void getRemoteTextFile();
  void updateListener(const plat::HttpEvent& e);
  void handleRestoreText(const std::string& text);
  void alertAboutCode(const std::string& text);
  void alertAboutRestoreInfo(const std::string& text);
  void replyToRestoreQuestion(const plat::AlertEvent& e);

  RestoreHostRef host_;
  std::uint64_t request_ = 0;  // the request in flight, 0 when none
  plat::AlertId alert_ = 0;    // the dialogue's open alert, 0 when none
};

}  // namespace qp
