#pragma once
// The board's test bench: a small scene that stands in for the game scene. It builds the answer
// rows, the letter board and the clue picture from a puzzle record in the game scene's order,
// links them, and records every call the parts make on it. BoardTest wraps it in a headless
// session with the game's shared objects (qp::App) and drives it: tap tiles by name, advance the virtual
// clock, read the rows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/app.h"
#include "platform/display/display.h"
#include "platform/runtime/life.h"
#include "play/answerGroup.h"
#include "play/boardHost.h"
#include "play/letterGroup.h"
#include "play/xml_parse.h"
#include "support/app_fixture.h"
#include "ui/uiEnv.h"

namespace qptest {

class BoardScene : public qp::BoardHost {
 public:
  // The scene's group goes into parent (null: the content layer).
  explicit BoardScene(plat::Group* parent = nullptr);
  ~BoardScene();
  BoardScene(const BoardScene&) = delete;
  BoardScene& operator=(const BoardScene&) = delete;

  // Builds the parts for the puzzle as the game scene does: the game background (once), answer
  // rows and letter board in the top-left anchor mode (then back to "center"), the picture at the
  // back over the background, the three parts linked. withPicture false leaves the picture out.
  void build(const qp::PuzzleRecord& puzzle, bool withPicture = true);
  // Tears the parts down as the scene's clean does (each part's remove, then its group).
  void teardown();

  qp::LetterGroup* board() const { return board_.get(); }
  qp::AnswerGroup* answers() const { return answers_.get(); }
  plat::DisplayObject* picture() const { return picture_.get(); }
  plat::Group* group() const { return group_.get(); }
  qp::BoardHostRef ref() { return qp::BoardHostRef(this, life_.watch()); }

  // Every call the parts made, by the BoardHost operation's name, in order.
  std::vector<std::string> calls;
  int count(const std::string& call) const;
  // The time (ms since start) of the first and last call of that name; nothing when none came.
  std::optional<double> firstCallAt(const std::string& call) const;
  void clearCalls();
  // Called after each call is recorded (tests react, e.g. remove the board from inside).
  std::function<void(const std::string&)> onCall;

  // BoardHost
  plat::Group* sceneGroup() override { return group_.get(); }
  void possiblyHideTobrinHint() override { note("possiblyHideTobrinHint"); }
  void savePresentGameState(const std::string& tag) override { note("savePresentGameState"); }
  void wipeSavedGame(const std::string& tag) override { note("wipeSavedGame"); }
  void shakeRearrangeEnded() override { note("shakeRearrangeEnded"); }
  void showHelperMenuDialogue() override { note("showHelperMenuDialogue"); }
  void showSkippingIconAlert() override { note("showSkippingIconAlert"); }
  void tappedShareButtonDuringPuzzle() override { note("tappedShareButtonDuringPuzzle"); }
  void wordHeatCompleted() override { note("wordHeatCompleted"); }
  void wordWaveCompleted() override { note("wordWaveCompleted"); }
  void wordArcticCompleted() override { note("wordArcticCompleted"); }
  void playerCompletedLevel() override { note("playerCompletedLevel"); }

 private:
  void note(const std::string& call);
  plat::Ref<plat::Group> group_;
  plat::Ref<plat::Image> background_;
  plat::Ref<qp::LetterGroup> board_;
  plat::Ref<qp::AnswerGroup> answers_;
  plat::Ref<plat::DisplayObject> picture_;
  std::vector<double> callTimes_;
  plat::LifeToken life_;
};

class BoardTest : public ::testing::Test {
 protected:
  BoardTest() : BoardTest(AppFixture::Options{}) {}
  explicit BoardTest(AppFixture::Options o);
  ~BoardTest() override;

  // A puzzle record from letters ("HEATWAVE": one tile per character) and answers ("HEAT,WAVE").
  static qp::PuzzleRecord puzzle(const std::string& letters, const std::string& answers,
                                 const std::string& type = "qx");
  // A shipped puzzle file from the resources ("ruvud_00002.xml"); nothing when unreadable.
  std::optional<qp::PuzzleRecord> shippedPuzzle(const std::string& file);

  // Builds the scene's parts and lets the tiles show and the board switch on (1300 ms).
  void build(const qp::PuzzleRecord& p, bool settle = true, bool withPicture = true);
  qp::LetterGroup& board() { return *scene->board(); }
  qp::AnswerGroup& answers() { return *scene->answers(); }
  qp::LetterSquare* tile(const std::string& name) { return scene->board()->tile(name); }

  plat::Runtime& rt() { return f.plat().runtime; }
  double now() { return rt().now(); }
  void advance(double ms) { f.advance(ms); }
  void frames(int n) { f.frames(n); }
  // One touch phase at a stage point, delivered at the next frame.
  void touch(plat::TouchPhase phase, float x, float y);
  // A whole tap (began, ended: two frames) at the centre of an object's stage bounds; false
  // when it is not visible on the stage.
  bool tapObject(const plat::DisplayObject* obj);
  // A real tap on tile name (the tile's button).
  bool tapTile(const std::string& name);
  // Taps the tiles that spell word, each the first free tile with the letter (in tile order),
  // 250 ms apart so no re-tap guard is in the way (500 ms after a found answer, while the board
  // rearranges). False when a letter has no free tile or a tap was not taken (a test failure
  // when strict).
  bool spell(const std::string& word, bool strict = true);
  // The answer rows' found answers.
  std::vector<std::string> found() { return answers().completedAnswerArray(); }
  // The names of the sounds played since the last call ("pop4", ...).
  std::vector<std::string> sounds();

  // Every tile exactly once on the board, in the word or in a found answer; the word the
  // letters of its tiles in order, the same in the board and the answer rows; each list as the
  // board keeps it.
  ::testing::AssertionResult invariantsHold();

  AppFixture f;
  std::unique_ptr<qp::App> app;
  std::unique_ptr<BoardScene> scene;
};

}  // namespace qptest
