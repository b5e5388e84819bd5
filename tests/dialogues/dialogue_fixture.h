#pragma once
// The dialogues' test bench: a headless session with the game's shared objects (qp::App), and
// FakeGameHost, a small screen that keeps the dialogue registry, answers what the dialogues ask of
// the game scene with values the test sets, and records every call in order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogues/dialogue.h"
#include "dialogues/dialogueHost.h"
#include "frame/app.h"
#include "frame/globalHolder.h"
#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "support/app_fixture.h"

namespace qp {
class Button;
class StatusBar;
}  // namespace qp

namespace qptest {

class FakeGameHost : public qp::GameDialogueHost {
 public:
  explicit FakeGameHost(plat::Group* parent);
  ~FakeGameHost();
  FakeGameHost(const FakeGameHost&) = delete;
  FakeGameHost& operator=(const FakeGameHost&) = delete;

  qp::GameDialogueHostRef ref() { return {this, life_ ? life_->watch() : plat::Watch()}; }
  // The screen goes away: every handle to it reads as gone from now on.
  void die() { life_.reset(); }

  qp::DialogueRegistry registry;
  // Every call, as "name" or "name(argument)", in order.
  std::vector<std::string> calls;
  int count(const std::string& call) const;
  std::optional<double> lastCallAt(const std::string& call) const;
  // Called after each call is recorded.
  std::function<void(const std::string&)> onCall;

  // Answers the test sets.
  bool continueResult = true;
  bool tobrinHintAlready = false, lettersColored = false;
  std::pair<int, int> answersCompleted{0, 2};
  qp::TypeOverlay* overlay = nullptr;
  qp::Handcursor* lastCursor = nullptr;
  // The icon alert's answer; unset: fade the alert out with removal, as both openers do.
  std::function<void(const std::string& name, const std::string& label, const std::string& id)> onIconAnswer;
  struct IconAnswer {
    std::string name, label, id;
  };
  std::vector<IconAnswer> iconAnswers;

  // DialogueHost
  plat::Group* sceneGroup() override { return group_.get(); }
  void removeMajorDialogueFromList(const std::string& name) override;
  void tappedIconAlertButton(const std::string& name, const std::string& label,
                             const std::string& id) override;
  // GameDialogueHost
  bool clickedContinueNextLevel(qp::DiEndgame&) override;
  void tappedShareButtonAtGameEnd(qp::DiEndgame&) override { note("tappedShareButtonAtGameEnd"); }
  bool returnIfTobrinHintAlready() override { return tobrinHintAlready; }
  bool returnIfLettersAlreadyColored() override { return lettersColored; }
  std::pair<int, int> checkNumAnswersCompleted() override { return answersCompleted; }
  void refreshStatusDisplay() override { note("refreshStatusDisplay"); }
  void showTobrinHintPullout() override { note("showTobrinHintPullout"); }
  void purchasedHintLetters() override { note("purchasedHintLetters"); }
  void purchasedColoredLetters() override { note("purchasedColoredLetters"); }
  void closedHelperMenu(qp::DiHelpermenu&) override { note("closedHelperMenu"); }
  void closedHelperMenuCheckForVideo(qp::DiHelpermenu&) override { note("closedHelperMenuCheckForVideo"); }
  void closeShareDialogue(const std::string& name) override;
  void toggleGameAndButtons(bool on) override {
    note(std::string("toggleGameAndButtons(") + (on ? "true" : "false") + ")");
  }
  void toggleOnlyBackButton(bool on) override {
    note(std::string("toggleOnlyBackButton(") + (on ? "true" : "false") + ")");
  }
  qp::TypeOverlay* typeOverlay() override { return overlay; }
  void makeWordHeat(qp::Handcursor* cursor) override;
  void makeWordWave() override { note("makeWordWave"); }
  void makeWordArctic(qp::Handcursor* cursor) override;
  void endTutorialShowGameEnd() override { note("endTutorialShowGameEnd"); }
  void killTutorialObject() override { note("killTutorialObject"); }

 private:
  void note(const std::string& call);
  plat::Ref<plat::Group> group_;
  std::vector<double> times_;
  std::unique_ptr<plat::LifeToken> life_ = std::make_unique<plat::LifeToken>();
};

class DialogueTest : public ::testing::Test {
 protected:
  DialogueTest();
  // Another device (an Apple one to have the cloud store, say).
  explicit DialogueTest(AppFixture::Options options);
  ~DialogueTest() override;

  plat::Platform& plat() { return f.plat(); }
  plat::Stage& stage() { return f.plat().stage; }
  plat::Runtime& rt() { return f.plat().runtime; }
  double now() { return rt().now(); }
  void advance(double ms) { f.advance(ms); }
  void frames(int n) { f.frames(n); }
  qp::App& a() { return *game; }
  qp::GlobalHolder& gbl() { return *game->GBL; }

  // One touch phase at a stage point, delivered at the next frame.
  void touch(plat::TouchPhase phase, float x, float y);
  // A whole tap (began, ended: two frames) at the centre of the object's stage bounds; false
  // when the object is null or not visible on the stage.
  bool tapObject(const plat::DisplayObject* obj);
  bool tapName(const std::string& name);
  plat::DisplayObject* find(const std::string& name);
  // The names of the sounds played since the last call ("zz_click_wav.wav" gives "click").
  std::vector<std::string> sounds();
  // The titles of the system alerts shown so far.
  std::vector<std::string> alertTitles();
  // The analytics events logged so far (the service reports its start at the first frame).
  std::vector<std::string> analyticsEvents();
  // The coin balance and a new one.
  int coins();
  void setProgress(int completed, int coins);
  // A status bar for the game, on top of the host's group.
  qp::StatusBar* makeStatusBar();
  // A stand-in for one of the board's buttons, on the host's group under every dialogue: a 64
  // point button at (x, y) that counts its releases in presses.
  qp::Button* addBoardButton(float x, float y, int& presses);

  AppFixture f;
  std::unique_ptr<qp::App> game;
  std::unique_ptr<FakeGameHost> host;
};

}  // namespace qptest
