#pragma once
// gamescreen: the scene every puzzle is played on. Entered through transToGame (Play, a chosen
// skipped puzzle, a tutorial replay); it chooses the puzzle (a skipped puzzle, the saved game, the
// tutorial or the next in order), reads it, builds the clue picture, the answer rows, the letter
// board, the type overlay and the status bar, and stays up from puzzle to puzzle. It watches the
// play (prompts, need-help alerts, the shake listener, the host's hint and the helpers), skips,
// ends a puzzle with the end-of-puzzle dialogue, saves the puzzle in progress at fixed points and
// restores it, captures the share picture and leaves for the landing scene through
// transToLanding (back button, back key) or for the skipped-puzzles scene.
//
// Sources: gamescreen.cpp (choice, build, start of play, registry, switches),
// gamescreen_play.cpp (prompts, shake, host's hint, helpers), gamescreen_end.cpp (skip, end of
// puzzle, next puzzle, tutorials), gamescreen_save.cpp (save and restore, share, back, clean).
//
// Rules of our own beyond the plain flow:
//  - a record that names no playable puzzle is never built: the "PUZZLE PROBLEM" alert, then the
//    landing scene with the stores untouched, except that a main save of that puzzle is set aside
//    as "quil_main.txt.damaged" (else every Play would stop at the same alert);
//  - a solved puzzle is recorded only when it is the content manager's next puzzle in order (and
//    no tutorial replay runs); solving a skipped puzzle also wipes a main save of that puzzle;
//  - the skip changes the skip list and wipes the main save before it writes the numbered save;
//  - the `replayingTutorial` flag is cleared whenever the puzzle chosen is not the tutorial;
//  - the saved hint count is the number of hint purchases, clamped on restore to the longest
//    answer;
//  - at a next puzzle the prompts start only after the restore's timers have run, and the type
//    button is off while they run, so nothing switches play on under a prompt;
//  - a failed restore wipes the save it came from (at the next puzzle the puzzle starts fresh);
//  - every failed share turns back on what it turned off; the skip alert keeps the hint panel.
//
// Display names: "gamescreen" (the scene's group), "game_background", "game_edge_right",
// "game_edge_bottom", "game_bottombar", "tobrinfigure", "backbtn" (the status bar's back button).
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/adMgr.h"
#include "dialogues/dialogue.h"
#include "dialogues/dialogueHost.h"
#include "frame/saveGameMgr.h"
#include "frame/syncMgr.h"
#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/io/json_util.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tween.h"
#include "platform/scenes/scenes.h"
#include "platform/system/alerts.h"
#include "play/boardHost.h"
#include "play/contentMgr.h"
#include "play/xml_parse.h"

namespace qp {

class AnswerGroup;
class ImageHolder;
class LetterGroup;
class StatusBar;
class TutorialStage;
struct IconAlertContent;

class Gamescreen : public plat::Scene,
                   public BoardHost,
                   public GameDialogueHost,
                   public AdParentScreen,
                   public SyncActiveScreen,
                   public SaveBoard {
 public:
  static constexpr const char* kName = "gamescreen";
  static constexpr int kNeedHelpStartMs = 240000;
  static constexpr int kNeedHelpDefaultMs = 210000;
  static constexpr double kNewTypeAlertMs = 400, kShakeReminderMs = 1800;
  static constexpr double kTobrinMoveMs = 1200, kTobrinOutMs = 3400, kHintPanelMs = 1500;
  static constexpr double kEarnCoinsMs = 1200, kVideoCallMs = 300, kCaptureMs = 250;
  static constexpr int kFramesBeforeStart = 10;
  static constexpr float kNotchScale = 0.82f;
  static constexpr const char* kProblemTitle = "PUZZLE PROBLEM";
  static constexpr const char* kProblemText =
      "This puzzle could not be loaded. Please reinstall the game if this happens again.\n\n--    Tobrin    "
      "--";

  Gamescreen() = default;
  ~Gamescreen() override;

  // ---- the scene protocol
  void create(plat::Group& view) override;
  void clean() override;

  // ---- fields
  bool verbose = false;
  std::optional<PuzzleInfo> puzzleInfo;
  PuzzleRecord puzzleData;
  bool playingSkipped = false;
  bool heatWaveTutorial = false, arcticOceanTutorial = false;
  bool tobrinHintShowing = false, lettersNowColored = false;
  bool isGameEnd = false;
  int needHelpDelayTime = kNeedHelpStartMs;
  std::string lastAlertType;  // "skip", "helpers", "social"; empty: none yet
  bool shakeListenerOn = false, nowShaking = false;
  bool alertShownToViewAwardedVideo = false;
  int frameCounter = 0;
  DialogueRegistry registry;

  // ---- parts (null while absent)
  plat::Group* group() const { return group_.get(); }
  LetterGroup* letterGroup() const { return letterGroup_.get(); }
  AnswerGroup* answerGroup() const { return answerGroup_.get(); }
  ImageHolder* imageGroup() const { return imageGroup_.get(); }
  StatusBar* statusBar() const { return statusBar_.get(); }
  TutorialStage* tutorial() const { return tutorial_.get(); }
  plat::Image* tobrinFigure() const { return tobrinFigure_.get(); }
  // The system alert the scene has open (0: none).
  plat::AlertId openAlert() const;

  // ---- switching play and the back button on and off, and the dialogue registry (also called by
  //      the type overlay, the tutorials and the ad manager)
  void toggleGameAndButtons(bool on) override;
  void toggleOnlyBackButton(bool on) override;
  void refreshStatusDisplay() override;
  void instantRemoveAllDialogues() { registry.instantRemoveAllDialogues(); }
  void removeMajorDialogueFromList(const std::string& name) override;
  std::optional<std::string> returnDialogueNameBeginsWith(const std::string& text) const {
    return registry.returnDialogueNameBeginsWith(text);
  }
  TypeOverlay* typeOverlay() override;
  plat::Group* sceneGroup() override { return group_.get(); }

  // ---- play: prompts, need-help and shake alerts, the host's hint and the helpers
  void possiblyHideTobrinHint() override;
  void shakeRearrangeEnded() override;
  void showHelperMenuDialogue() override;
  bool returnIfTobrinHintAlready() override { return tobrinHintShowing; }
  bool returnIfLettersAlreadyColored() override { return lettersNowColored; }
  std::pair<int, int> checkNumAnswersCompleted() override;
  void purchasedHintLetters() override;
  void purchasedColoredLetters() override;
  void showTobrinHintPullout() override;
  void closedHelperMenu(DiHelpermenu& menu) override;
  void closedHelperMenuCheckForVideo(DiHelpermenu& menu) override;
  void setShakeListener(bool on);
  void onShake();
  void setDelayToPossiblyAlertForShake();
  void setDelayToAlertForNeedHelp(std::optional<int> delay = std::nullopt);
  void killNeedHelpAlertTimerIfExists();
  void setAlertForNewPuzzleType();
  void killNewTypeAlertTimerIfExists();
  // True when the earn-coins prompt was scheduled (the need-help alert is then not re-armed).
  bool decideIfPromptToWatchVideo();
  void killTobrinPeekingIfExists();
  bool needHelpPending() const;
  double needHelpDue() const { return needHelpDue_; }

  // The need-help kinds to draw from, by the kind armed last and the skipped-puzzle count.
  static std::vector<std::string> needHelpKinds(const std::string& lastKind, int skippedCount);
  // The titles and texts of a kind (three each).
  static const std::array<std::string, 3>& needHelpTitles(const std::string& kind);
  static const std::array<std::string, 3>& needHelpTexts(const std::string& kind);
  // The new-type alert's title and text for a type code.
  static std::pair<std::string, std::string> newTypeAlertText(const std::string& type);

  // ---- skipping, the end of a puzzle, the next puzzle and the tutorials
  void showSkippingIconAlert() override;
  void tappedIconAlertButton(const std::string& name, const std::string& label,
                             const std::string& id) override;
  void skipToNextPuzzle();
  void playerCompletedLevel() override;
  void showEndLevelDialogue();
  bool clickedContinueNextLevel(DiEndgame& caller) override;
  bool continueNextLevel();
  void makeWordHeat(Handcursor* cursor) override;
  void makeWordWave() override;
  void makeWordArctic(Handcursor* cursor) override;
  void wordHeatCompleted() override;
  void wordWaveCompleted() override;
  void wordArcticCompleted() override;
  void endTutorialShowGameEnd() override;
  void killTutorialObject() override;
  void addHeatWaveTutorial();
  void addArcticOceanTutorial();
  // The skip alert's content for puzzle n with the skip list.
  static IconAlertContent skipAlertContent(int n, const std::vector<int>& skipList);

  // ---- saving and restoring the puzzle in progress, the share picture, the back key and leaving
  void savePresentGameState(const std::string& tag) override;
  void firstSaveOfSpecificSkipPuzzle(const std::string& tag, bool playing, int n);
  void wipeSavedGame(const std::string& tag) override;
  bool isSavedGame() const;
  plat::json::Json returnLetterSaveArray() override;
  plat::json::Json returnAnswerSaveArray() override;
  plat::json::Json returnHelperSaveArray() override;
  // Restores the board from a slot record and schedules the helpers' replay; false when the
  // record does not fit the board. afterTimers (when given) runs in place of the final "play on"
  // when helper timers were scheduled, else nothing is deferred and it is not called.
  bool restoreSavedGame(const plat::json::Json& save, int n, std::function<void()> afterTimers = {});
  bool restorePending() const;
  void tappedShareButtonDuringPuzzle() override;
  void tappedShareButtonAtGameEnd(DiEndgame& caller) override;
  void closeShareDialogue(const std::string& name) override;
  std::string returnPuzzleTextDescription() const;
  static std::string puzzleTextDescription(const PuzzleRecord& puzzle);
  void statusBarClickedBack();
  // The back key ("back", "up"): true when the scene handled it.
  bool onKeyEvent(const plat::KeyEvent& e);

  // ---- the other screens' views of the scene
  plat::Group* adGroup() override { return group_.get(); }
  void refreshFromGoogleSync() override { refreshStatusDisplay(); }
  plat::Watch watch() const override { return plat::Scene::watch(); }

 private:
  // Where a state to restore came from.
  enum class SaveSource { None, Main, Numbered };
  struct Choice {
    PuzzleInfo info;
    std::optional<plat::json::Json> restore;
    SaveSource source = SaveSource::None;
    int n = 0;
  };
  // The puzzle choice on entry (entry true: the skipped flag and the tutorial replay count) or
  // at the next puzzle.
  Choice choosePuzzle(bool entry);
  // The skip-list test of a chosen puzzle n: the GBL keys and playingSkipped; a numbered save of
  // n, when it loads, replaces the state to restore.
  void applySkipListTest(Choice& c);
  void setSkippedKeys(bool playing, int n);
  // The puzzle of the info record through the content manager; nothing when it cannot be played.
  std::optional<PuzzleRecord> readPuzzle(const PuzzleInfo& info) const;
  // The source is that of the state the puzzle was chosen with: a main save is set aside.
  void showPuzzleProblem(SaveSource source);
  void setAsideDamagedMainSave();
  void buildBackground(plat::Group& into);
  void buildParts();
  void startOfPlayFresh();
  void startOfPlayNext();
  void detectTutorial();
  // Puts on the tutorial detectTutorial() found and stops the menu star's spin.
  void startDetectedTutorial();
  void waitFramesThen(std::function<void()> fn);
  void stopFrameWait();
  void applyNotch();
  void wipeFailedSave(SaveSource source, int n);
  void leaveForLanding();
  // Each answers with the need-help OK, etc.
  void showNeedHelpAlert();
  void showShakeReminder();
  void showNewTypeAlert();
  void showEarnCoinsPrompt();
  void tobrinFigureOut();
  // The host figure's move to (x, y), held in tobrinTween_; arrived runs when it gets there.
  void moveTobrinFigure(plat::Image* img, float x, float y, std::function<void()> arrived = {});
  void openTobrinHintPanel();
  void beginCapture();
  void composeCapture();
  void openSharingDialogue();
  void shareFailed();
  void showLastLevelAlert();
  void setTypeButtonActive(bool on);
  int savedLevelNumber() const;
  plat::AlertId showAlert(const std::string& title, const std::string& text, std::vector<std::string> buttons,
                          std::function<void(int)> onAnswer);
  void cancelTimer(plat::TimerId& id);
  plat::Runtime& rt();
  std::string makeName(const std::string& prefix) const { return registry.generateName(prefix); }

  plat::Ref<plat::Group> group_;
  plat::Ref<plat::Image> background_, bottomBar_, tobrinFigure_;
  plat::Ref<plat::Line> edgeRight_, edgeBottom_;
  plat::Ref<TypeOverlay> typeGroup_;
  plat::Ref<AnswerGroup> answerGroup_;
  plat::Ref<LetterGroup> letterGroup_;
  plat::Ref<ImageHolder> imageGroup_;
  plat::Ref<StatusBar> statusBar_;
  plat::Ref<TutorialStage> tutorial_;

  plat::TimerId needHelpTimer_ = 0, newTypeTimer_ = 0, shakeReminderTimer_ = 0, tobrinOutTimer_ = 0,
                hintPanelTimer_ = 0, earnCoinsTimer_ = 0, videoCallTimer_ = 0, captureTimer_ = 0;
  std::array<plat::TimerId, 4> restoreTimers_{};
  double needHelpDue_ = 0;
  plat::TweenId tobrinTween_ = 0;
  std::string tobrinPosition_;  // "moving" while the figure moves, else empty
  plat::ListenerId frameWait_ = 0;
  plat::ListenerId keyListener_ = 0, shakeListener_ = 0;
  std::vector<plat::AlertId> alerts_;
  bool built_ = false;
  bool leaving_ = false;
  bool cleaned_ = false;
};

}  // namespace qp
