#pragma once
// The game scene's test bench: a session with the game's shared objects (qp::App) on a temporary
// documents folder, the game's scenes registered, and helpers to set the stores up (progress,
// skip list, saved records), enter the game scene, tap tiles by letter, answer alerts and
// restart the game on the same folder.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/app.h"
#include "platform/io/json_util.h"
#include "play/gamescreen.h"
#include "play/xml_parse.h"
#include "support/app_fixture.h"
#include "support/harness.h"

namespace qptest {

// A copy of the build's resources whose puzzles folder is the test's own: puzzle files and the
// puzzle list can be rewritten before the game's session is made on it (options()).
struct ResourceCopy {
  ResourceCopy();
  // Writes puzzles/name (for example "ruvud_00008.xml" or "allpuzzles.txt").
  void writePuzzleFile(const std::string& name, const std::string& text);
  // A puzzle file of the given type, answers ("HEAT,WAVE") and letters ("A,A,E,E,H,T,V,W").
  static std::string puzzleXml(const std::string& type, const std::string& answers,
                               const std::string& letters);
  AppFixture::Options options() const;
  TempDir dir;
};

class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest() : GameSceneTest(AppFixture::Options{}) {}
  explicit GameSceneTest(AppFixture::Options o);
  ~GameSceneTest() override;

  // The game's shared objects anew on the same documents folder, as at a new start of the program.
  void restartApp();
  // The same in a new session, as a new launch of the program: the platform's start runs again
  // (it sweeps the temporaries of killed writes), the scenes are registered anew.
  void relaunch();
  qp::App& a() { return *app_; }

  // Every type met, no definition card, no shake reminder: a puzzle starts with plain play.
  void quiet();
  // The end of a puzzle brings no prompt of its own: no rate question, and the streak begun with
  // today in it (no streak panel).
  void noEndOfPuzzlePrompts();
  // Records levels 1..n as completed, so that the next puzzle in order is n + 1.
  void completeUpTo(int n);
  // A saved record of level n with the word in progress typed from these tiles ("let_001", ...)
  // and the helpers' array.
  plat::json::Json savedRecord(int n, const std::vector<std::string>& wordTiles,
                               plat::json::Json helperinfo = plat::json::Json::array({false, false, 0}));
  // Writes a record as the main file / as level n's numbered file and reloads the store's slot.
  void writeMainSave(const plat::json::Json& record);
  void writeNumberedSave(int n, const plat::json::Json& record);
  // The shipped puzzle of level n.
  qp::PuzzleRecord puzzleOf(int n);

  // Enters the game scene (no effect) and lets the tiles show (1500 ms). Null when it was not built.
  qp::Gamescreen* enter(double settleMs = 1500);
  qp::Gamescreen* scene();
  // Steps frames until pred holds (at most maxFrames).
  template <class P>
  bool runUntil(P pred, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      f.frames(1);
    }
    return pred();
  }
  bool settledIn(const std::string& name);

  // A whole tap at an object's centre (two frames); false when it is not visible.
  bool tapObject(const plat::DisplayObject* obj);
  bool tapName(const std::string& name);
  // Taps the first free tile showing each letter of word, 250 ms apart. False when one is missing.
  bool spell(const std::string& word);
  // Spells every open answer of the puzzle on the board.
  bool solve();
  // Presses button k of the newest system alert and delivers the answer.
  bool answerAlert(int k);
  std::string newestAlertTitle();
  int alertsShown() { return int(f.ctx().alerts.history().size()); }
  // The icon alert (skip alert) now open, after its fade-in; taps its button k.
  bool tapIconAlertButton(int k);
  // Continue of the open end-of-puzzle dialogue.
  bool pressContinue();

  std::string fileText(const std::string& name);
  bool fileExists(const std::string& name);
  int completed();
  int coins();
  std::string lastPlayed();

  AppFixture f;

 private:
  std::unique_ptr<qp::App> app_;
};

}  // namespace qptest
