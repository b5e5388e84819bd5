/*
 * Plays the real game scene from a test: shared objects are built on a fixture's session, progress
 * and saved records are put into the stores, the scene is entered, and tiles and buttons are
 * tapped as a player would. Spelling, answering an alert and pressing continue also move the
 * session's time on, so their effects can be checked on return. Helpers that cannot do their step
 * report it with false or null, so a test has to assert on the result. Teardown runs in a fixed
 * order: scenes, then the shared objects, then the session.
 */
#include "play/gamescreen_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialogues/di_endgame.h"
#include "dialogues/di_iconalert.h"
#include "dialogues/di_skipping.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "frame/startup.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "play/contentMgr.h"
#include "play/letterGroup.h"
#include "play/letterSquare.h"
#include "support/touch.h"
#include "ui/button_ui.h"
#include "ui/ui.h"

namespace qptest {

// Links every top-level entry of the build's resources except puzzles, which becomes a real folder
// of copied files. Writing a puzzle therefore changes the copy and leaves the build's own file
// alone, while the rest is not duplicated.
ResourceCopy::ResourceCopy() {
  const std::string built = resourcesDir();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(built, ec))
    if (e.path().filename() != "puzzles")
      std::filesystem::create_symlink(e.path(), dir.file(e.path().filename().string()), ec);
  plat::io::makeDirs(dir.file("puzzles"));
  for (const auto& e : std::filesystem::directory_iterator(built + "/puzzles", ec))
    std::filesystem::copy_file(e.path(), dir.file("puzzles/" + e.path().filename().string()), ec);
}

void ResourceCopy::writePuzzleFile(const std::string& name, const std::string& text) {
  plat::io::writeAtomic(dir.file("puzzles/" + name), text);
}

// The three arguments go into the attributes unescaped, so they must hold no double quote,
// ampersand or less-than sign.
std::string ResourceCopy::puzzleXml(const std::string& type, const std::string& answers,
                                    const std::string& letters) {
  return "<puzzle><PuzzleType v=\"" + type + "\"/><Answers v=\"" + answers + "\"/><AlphaLetters v=\"" +
         letters + "\"/><ImageFileName v=\"none.jpg\"/></puzzle>";
}

AppFixture::Options ResourceCopy::options() const {
  AppFixture::Options o;
  o.resources = dir.path();
  return o;
}

GameSceneTest::GameSceneTest(AppFixture::Options o) : f(std::move(o)) {
  qp::registerScenes(f.plat().scenes);
  f.plat().scenes.registerScene("di_skipping", [] { return std::make_unique<qp::DiSkipping>(); });
  restartApp();
}

// The scenes are shut down and given a frame while the shared objects still exist. The session f
// is a member declared before app_, so it outlives both.
GameSceneTest::~GameSceneTest() {
  f.plat().scenes.shutdown();
  f.frames(1);
  app_.reset();
}

void GameSceneTest::restartApp() {
  // Empty on the constructor's call and after relaunch() has done its own teardown. Otherwise the
  // old object must go before the assignment below, since make_unique would build the new one
  // while the old still lives.
  if (app_) {
    f.plat().scenes.shutdown();
    f.frames(1);
    app_.reset();
  }
  app_ = std::make_unique<qp::App>(f.ctx());
  app_->GBL->set("iPhoneX", "false");
  app_->GBL->set("promptedIntro", true);  // no intro question over the landing
  qp::setGlobalAnchorPoints("center");
}

void GameSceneTest::relaunch() {
  if (app_) {
    f.plat().scenes.shutdown();
    f.frames(1);
    app_.reset();
  }
  // The old shared objects are already gone here, because they were made on the session that is
  // now started again. Scenes are registered after the launch and before restartApp().
  f.launch();
  qp::registerScenes(f.plat().scenes);
  f.plat().scenes.registerScene("di_skipping", [] { return std::make_unique<qp::DiSkipping>(); });
  restartApp();
}

void GameSceneTest::quiet() {
  // Asked for its side effect, the answer being dropped: the first question about a type marks it
  // as met.
  for (const char* t : {"ag", "an", "hg", "hp", "qx", "sy", "rh", "hy", "sn"})
    a().prefObject->isFirstOfNewType(t);
  a().prefObject->setPref("showDefBeforeNewType", false);
  a().prefObject->setPref("remindAboutShaking", "100000");
}

void GameSceneTest::noEndOfPuzzlePrompts() {
  qp::PrefMgr& p = *a().prefObject;
  p.setPref("hideRateGameDialogue", true);
  p.setPref("streakInitialized", true);
  p.addDateToStreak(qp::todayShortDate());
}

void GameSceneTest::completeUpTo(int n) {
  for (int i = 1; i <= n; ++i) {
    char buf[16];
    // Level names are padded to five digits, so 7 is recorded as "00007". With n of 0 nothing is
    // recorded.
    std::snprintf(buf, sizeof buf, "%05d", i);
    a().contentMgr->recordLevelCompleted("main", buf);
  }
}

qp::PuzzleRecord GameSceneTest::puzzleOf(int n) {
  // A failed load marks the test as failed but does not stop it; the caller goes on with an empty
  // record.
  qp::PuzzleLoad load = a().contentMgr->loadPuzzle(a().contentMgr->getDataThisLevelNum("main", n));
  EXPECT_TRUE(load) << "puzzle " << n << ": " << load.reason;
  return load.puzzle.value_or(qp::PuzzleRecord{});
}

plat::json::Json GameSceneTest::savedRecord(int n, const std::vector<std::string>& wordTiles,
                                            plat::json::Json helperinfo) {
  using Json = plat::json::Json;
  const qp::PuzzleRecord p = puzzleOf(n);
  Json unused = Json::array(), letters = Json::array(), names = Json::array();
  for (size_t i = 0; i < p.LetterArray.size(); ++i) {
    // Every tile is listed as unused, including those of the word in progress, which appear among
    // the clicked ones too.
    unused.push_back(qp::LetterGroup::tileName(int(i) + 1));
    letters.push_back(p.LetterArray[i]);
  }
  std::string word;
  for (size_t i = 0; i < wordTiles.size(); ++i) {
    // Tile names count from 1 and the array from 0: "let_003" gives 3 and so LetterArray[2]. With
    // letters A,A,E,E,H,T,V,W the tiles let_003 and let_001 make the word "EA", its places are
    // let_1 and let_2 without padding, and activeAnswerPropNumber becomes 3. A number outside 1 to
    // the letter count would read beyond the array.
    const int k = std::stoi(wordTiles[i].substr(4));
    word += p.LetterArray[size_t(k - 1)];
    names.push_back("let_" + std::to_string(i + 1));
  }
  Json completedArr = Json::array();
  // One empty string for each answer, which solve() takes as still open.
  for (size_t i = 0; i < p.AnswerArray.size(); ++i) completedArr.push_back("");
  char level[16];
  std::snprintf(level, sizeof level, "%05d", n);
  return Json{{"saved", true},
              {"gameid", "main"},
              {"saveversion", "version1A"},
              {"puzzlefile", std::string("ruvud_") + level + ".xml"},
              {"whichdirectory", "documents"},
              {"levelnum", n},
              {"letterarray",
               {{"clickedPropArray", wordTiles},
                {"usedPropArray", Json::array()},
                {"unusedPropArray", unused},
                {"unusedLetterArray", letters},
                {"wordInProgress", word}}},
              {"answersarray",
               {{"completedAnswerArray", completedArr},
                {"activeAnswerPropNames", names},
                {"activeAnswerCameFrom", wordTiles},
                {"activeAnswerPropNumber", int(wordTiles.size()) + 1},
                {"activeAnswerString", word}}},
              {"helperinfo", helperinfo}};
}

void GameSceneTest::writeMainSave(const plat::json::Json& record) {
  ASSERT_TRUE(plat::io::writeAtomic(f.docFile("quil_main.txt"), record.dump()));
  // The save object reads its files again, so the record counts without a restart. A failed write
  // leaves the method before this.
  a().saveObject->performInitialLogic();
}

void GameSceneTest::writeNumberedSave(int n, const plat::json::Json& record) {
  // The number is not padded, as in quil_main_8.txt, and the save object is not asked to read
  // again here.
  ASSERT_TRUE(plat::io::writeAtomic(f.docFile("quil_main_" + std::to_string(n) + ".txt"), record.dump()));
}

bool GameSceneTest::settledIn(const std::string& name) {
  // The name alone is not enough, as a change may still be running when it already matches.
  return runUntil([&] { return f.plat().scenes.currentName() == name && !f.plat().scenes.isChanging(); });
}

qp::Gamescreen* GameSceneTest::enter(double settleMs) {
  f.plat().scenes.gotoScene("gamescreen", "none");
  if (!settledIn("gamescreen")) return nullptr;
  f.advance(settleMs);
  return scene();
}

qp::Gamescreen* GameSceneTest::scene() {
  return dynamic_cast<qp::Gamescreen*>(f.plat().scenes.current());
}

bool GameSceneTest::tapObject(const plat::DisplayObject* obj) {
  return qptest::tapObject(f.plat(), obj);
}

bool GameSceneTest::tapName(const std::string& name) {
  return tapObject(f.plat().stage.root().find(name));
}

bool GameSceneTest::spell(const std::string& word) {
  qp::Gamescreen* s = scene();
  if (!s || !s->letterGroup()) return false;
  qp::LetterGroup& b = *s->letterGroup();
  for (char c : word) {
    std::string pick;
    for (const std::string& nm : b.unusedPropArray()) {
      qp::LetterSquare* t = b.tile(nm);
      // A clicked tile can still be in the unused list, so it is passed over; a double letter then
      // takes the next tile showing it.
      if (t && !t->userClicked() && t->returnLetter() == std::string(1, c)) {
        pick = nm;
        break;
      }
    }
    if (pick.empty()) return false;
    // Taken before the tap, for the two comparisons after it.
    const size_t used = b.usedPropArray().size();
    const size_t before = b.clickedPropArray().size() + used;
    if (!tapObject(b.tile(pick)->letterBtn())) return false;
    if (!scene() || !scene()->letterGroup()) return true;  // the scene may have moved on
    // A tap that counts changes the sum: if a fourth letter moves the whole word to the used
    // tiles, 3 clicked and 0 used become 0 and 4. An unchanged sum means the tap was not accepted.
    // A grown used list marks a finished word, which gets the longer wait.
    if (b.clickedPropArray().size() + b.usedPropArray().size() == before) return false;
    f.advance(b.usedPropArray().size() > used ? 600 : 250);
  }
  return true;
}

bool GameSceneTest::solve() {
  qp::Gamescreen* s = scene();
  if (!s) return false;
  if (!s->letterGroup()->clickedPropArray().empty()) {
    s->answerGroup()->clearActiveAnswer();  // as the clear button does
    f.advance(800);
  }
  // Copied, so the loop keeps its list even if the last letter moves the scene on to another
  // puzzle.
  const std::vector<std::string> answers = s->puzzleData.AnswerArray;
  const std::vector<std::string> found = s->answerGroup()->completedAnswerArray();
  for (size_t i = 0; i < answers.size(); ++i) {
    // Found answers are compared at their own index, so a partly solved board is finished rather
    // than replayed.
    if (i < found.size() && found[i] == answers[i]) continue;
    if (!spell(answers[i])) return false;
  }
  return true;
}

bool GameSceneTest::answerAlert(int k) {
  if (!f.ctx().alerts.pressButton(k)) return false;
  f.frames(2);
  return true;
}

std::string GameSceneTest::newestAlertTitle() {
  const auto& h = f.ctx().alerts.history();
  // The history keeps answered alerts as well, so a title does not prove that the alert is still
  // open.
  return h.empty() ? std::string() : h.back().title;
}

bool GameSceneTest::tapIconAlertButton(int k) {
  f.advance(400);  // the fade-in: the buttons come on at its end
  return tapName("iconalert_button" + std::to_string(k));
}

bool GameSceneTest::pressContinue() {
  qp::Gamescreen* s = scene();
  if (!s) return false;
  auto name = s->returnDialogueNameBeginsWith("gameend_");
  if (!name) return false;
  auto* d = s->registry.findAs<qp::DiEndgame>(*name);
  if (!d) return false;
  f.advance(400);
  // As a player would: wait while the buttons are off (a streak panel's bonus, an ad's hold).
  const plat::Ref<qp::DiEndgame> held(d);
  // The reference turns false if the dialogue goes while waiting, and d must not be touched after
  // that. The wait ends after 12000 ms at the latest, even with the button still off.
  for (int waited = 0; held && d->continueBtn && !d->continueBtn->returnButtonActive() && waited < 12000;
       waited += 100)
    f.advance(100);
  if (!held) return false;
  // When the button cannot be tapped, its handler is called directly, so true does not prove that
  // a touch reached it.
  if (!tapObject(d->continueBtn.get())) d->clickedContinue();
  f.advance(1500);
  return true;
}

std::string GameSceneTest::fileText(const std::string& name) {
  // A missing file and an empty one both give an empty string; fileExists() tells them apart.
  return plat::io::readText(f.docFile(name)).value_or("");
}

bool GameSceneTest::fileExists(const std::string& name) {
  return plat::io::exists(f.docFile(name));
}

int GameSceneTest::completed() {
  return a().contentMgr->returnMainLevelsCompleted().completedlevels;
}
int GameSceneTest::coins() {
  // Read from the stored progress, not from the label on the status bar, so a test can compare the
  // two.
  return a().contentMgr->returnMainLevelsCompleted().coins;
}
std::string GameSceneTest::lastPlayed() {
  return a().contentMgr->levelRecord().lastplayed;
}

}  // namespace qptest
