#pragma once
// di_betafeedback: the tester feedback form. A tester rates the puzzle just solved on three scales
// (difficulty, time, liking; a diamond dragged or a scale tapped, values 0 to 10), ticks whether a
// helper was used, saves the rating in the tester store (BetaRateMgr) and mails every saved
// rating to the testers' addresses (setting contact.testerMailAddresses). A tester tool: no screen
// of the release opens it; a build that does passes the store it created.
//
// A fading dialogue (300 ms) on the game scene's registry. SAVE (all three scales set) stores the
// rating, CANCEL does not; both fade the form out with removal and ask the scene for the next
// puzzle. After E-MAIL the next SAVE or CANCEL first asks whether to delete the mailed data.
//
// Display names: "betafeedback" (the form), "rate_difficulty", "rate_time", "rate_like" (the scale
// images), "label_difficulty", ... (their labels), "diamond_difficulty", ... (the diamonds),
// "helperBtn", "helper_answer", "saveBtn", "cancelBtn", "emailBtn".
#include <array>
#include <string>

#include "dialogues/dialogue.h"
#include "dialogues/dialogueHost.h"
#include "menus/betaRateMgr.h"
#include "platform/display/display.h"
#include "platform/system/alerts.h"

namespace qp {

class Button;
class Radiobtn;
class StatusBar;
class DiBetafeedback;

// What the form calls on the game scene besides the registry's removal.
class FeedbackHost : public DialogueHost {
 public:
  // The next puzzle (the game scene's operation after a puzzle); false when none is left.
  virtual bool clickedContinueNextLevel(DiBetafeedback& form) = 0;

 protected:
  ~FeedbackHost() = default;
};
using FeedbackHostRef = HostRef<FeedbackHost>;

class DiBetafeedback : public Dialogue {
 public:
  static constexpr float kTrackLength = 540;
  static constexpr float kTrackStart = -kTrackLength / 2;  // in the scale's coordinates
  static constexpr float kStep = kTrackLength / 10;

  enum Scale { kDifficulty, kTime, kLike };
  // The label of value v (0..10) on each scale.
  static const std::array<std::array<const char*, 11>, 3> kLabels;
  // v of a track position p (0..100).
  static int valueOfPercent(int p);

  explicit DiBetafeedback(plat::Stage* s) : Dialogue(s) {}

  // `new`: answers is the puzzle record's Answers (words joined by ","). store may be null (the
  // release has none): then nothing is stored and E-MAIL finds no rating.
  static DiBetafeedback* create(const std::string& name, FeedbackHostRef parent, StatusBar* statusBar,
                                const std::string& answers, BetaRateMgr* store);

  // Alpha 1 ("in"); alpha 0 ("out") and, with removeAfter, the removal request at once.
  void instantAppearDisappear(const std::string& direction, bool removeAfter);
  void toggleButtons(bool on) override;
  void remove() override;

  // A touch at local x on a scale's track: the diamond follows (snapped to a value when snap).
  void positionDiamond(Scale s, float localX, bool snap);
  void tappedSave();
  void tappedCancel();
  void tappedEmail();
  void tappedHelper();

  // Fields.
  RateArray rateArray;
  bool emailFlag = false;
  plat::Ref<plat::Group> dialogue;
  std::array<plat::Ref<plat::Image>, 3> scaleImages;
  std::array<plat::Ref<plat::Text>, 3> labels;
  std::array<plat::Ref<plat::Image>, 3> diamonds;  // diffSlider, timeSlider, likeSlider
  plat::Ref<Radiobtn> helperBtn;
  plat::Ref<plat::Text> helperAnswer;
  plat::Ref<Button> saveBtn, cancelBtn, emailBtn;
  StatusBar* statusBarObj = nullptr;  // kept, not used

 private:
  void addGraphics();
  void addSliders();
  void addUsedHelperCheckBox();
  void addBottomControlArea();
  void addNavButtons();
  bool checkSaveEntries();
  void askWhetherDelete();
  void deleteDataAfterSend(const plat::AlertEvent& e);
  void closeAndContinue();
  void alert(const std::string& title, const std::string& text, std::vector<std::string> buttons,
             plat::AlertListener answer = {});
  float scaleY(Scale s) const;

  FeedbackHostRef host_;
  BetaRateMgr* store_ = nullptr;
  std::string answers_;
  std::array<float, 3> dragOffset_{};
  plat::AlertId alert_ = 0;
};

}  // namespace qp
