/*
 * Puts a puzzle on a bare stage and plays it with simulated touches. BoardScene builds the answer
 * rows, the tile board and, if asked, the picture under one group, links them to each other and
 * logs reported calls with their times. BoardTest owns the app and that scene: it makes puzzle
 * records, turns words into tile taps and checks that the board's tile lists agree with each other
 * and with the rows. The app has to exist before the scene and outlive it.
 */
#include "play/board_fixture.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/soundMgr.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "play/imageHolder.h"
#include "support/touch.h"
#include "ui/ui.h"

namespace qptest {

// ---------------------------------------------------------------- the scene

BoardScene::BoardScene(plat::Group* parent) {
  plat::Stage& st = plat::platform().stage;
  group_ = st.newGroup(parent);
  group_->name = "boardScene";
}

BoardScene::~BoardScene() {
  teardown();
  if (plat::Group* g = group_.get()) g->removeSelf();
}

// Can be called again for another puzzle: the old parts are torn down first, while the background
// is made once and kept.
void BoardScene::build(const qp::PuzzleRecord& puzzle, bool withPicture) {
  teardown();
  plat::Group* g = group_.get();
  if (!background_) {
    // The game background, centred on the canvas less centerOffsetX, at the back.
    const qp::ConstantsHolder& c = qp::uienv::Constants();
    plat::Image* bg = plat::platform().stage.newImage(g, "gfx/bkg/game_bkg.jpg", 768, 1024);
    bg->anchorX = bg->anchorY = 0.5f;
    // With a centerOffsetX of 96, for example, the image's middle lands at x = 288.
    bg->x = float(384 - c.centerOffsetX);
    bg->y = 512;
    bg->name = "game_background";
    bg->toBack();
    background_ = bg;
  }
  // The anchor mode is global state, so it is switched just around each create call; play itself
  // goes on in the centre mode.
  qp::uienv::setGlobalAnchorPoints("topleft");
  answers_ = qp::AnswerGroup::create(g, puzzle, ref(), puzzle.PuzzleType);
  qp::uienv::setGlobalAnchorPoints("center");

  qp::uienv::setGlobalAnchorPoints("topleft");
  board_ = qp::LetterGroup::create(g, puzzle, ref());
  qp::uienv::setGlobalAnchorPoints("center");

  if (withPicture) {
    qp::ImageHolder* pic = qp::ImageHolder::create(g, puzzle, ref());
    picture_ = pic;
    // At the back, with the background behind it: the background image is opaque, so the
    // picture lies over it and the board's parts over the picture, as in the game scene.
    pic->toBack();
    if (plat::Image* bg = background_.get()) bg->toBack();
  }

  // Linking waits until all the parts exist. Without a picture its handle is empty, so the board
  // gets null and the cast below skips the third registration.
  board_->registerObjects(answers_.get(), picture_.get());
  answers_->registerObjects(qp::AnswerBoardRef(board_.get()), picture_);
  if (auto* pic = dynamic_cast<qp::ImageHolder*>(picture_.get()))
    pic->registerObjects(board_.get(), answers_.get());
}

// Does nothing on a scene with no parts: each handle is checked before use and emptied at the end,
// so build() and the destructor can both call it.
void BoardScene::teardown() {
  if (qp::LetterGroup* b = board_.get()) {
    b->remove();
    b->removeSelf();
  }
  if (qp::AnswerGroup* a = answers_.get()) {
    a->remove();
    a->removeSelf();
  }
  if (auto* p = dynamic_cast<qp::ImageHolder*>(picture_.get())) p->remove();
  board_.reset();
  answers_.reset();
  picture_.reset();
}

// Both lists grow together, so index i means the same call in each. The hook runs last and
// therefore already finds the call in count().
void BoardScene::note(const std::string& call) {
  calls.push_back(call);
  callTimes_.push_back(plat::platform().runtime.now());
  if (onCall) onCall(call);
}

// Matches the whole string, so a call logged with extra text is not counted under its bare name.
int BoardScene::count(const std::string& call) const {
  return int(std::count(calls.begin(), calls.end(), call));
}

std::optional<double> BoardScene::firstCallAt(const std::string& call) const {
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i] == call) return callTimes_[i];
  return std::nullopt;
}

void BoardScene::clearCalls() {
  calls.clear();
  callTimes_.clear();
}

// ---------------------------------------------------------------- the test bench

BoardTest::BoardTest(AppFixture::Options o) : f(std::move(o)) {
  app = std::make_unique<qp::App>(f.ctx());
  // Android 10 and later counts as notched; the board's tests choose the notch themselves.
  app->GBL->set("iPhoneX", "false");
  qp::uienv::setGlobalAnchorPoints("center");
  // Drops whatever was played while the app started, so a test hears only its own sounds.
  f.audio().clear();
  scene = std::make_unique<BoardScene>();
}

// Undoes the constructor in reverse, with the app still alive while the scene's groups are freed.
BoardTest::~BoardTest() {
  scene.reset();
  f.frames(1);  // the removed groups are freed at the end of a frame
  app.reset();
}

// Letters come as one plain string, a tile for each character ("RED" becomes "R,E,D"), while
// answers are already comma-separated. Both go through the real parser unescaped, so they must not
// contain XML's special characters.
qp::PuzzleRecord BoardTest::puzzle(const std::string& letters, const std::string& answers,
                                   const std::string& type) {
  std::string alpha;
  for (char c : letters) {
    if (!alpha.empty()) alpha += ",";
    alpha += c;
  }
  const std::string xml = "<puzzle><PuzzleType v=\"" + type + "\"/><Answers v=\"" + answers +
                          "\"/><AlphaLetters v=\"" + alpha + "\"/><ImageFileName v=\"none.jpg\"/></puzzle>";
  return qp::parseQuilXML(xml);
}

// Empty both when the file cannot be opened and when the parsed puzzle is not playable.
std::optional<qp::PuzzleRecord> BoardTest::shippedPuzzle(const std::string& file) {
  std::ifstream in(f.folders().resources() + "/puzzles/" + file);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  qp::PuzzleRecord r = qp::parseQuilXML(ss.str());
  if (!qp::isPlayablePuzzle(r)) return std::nullopt;
  return r;
}

void BoardTest::build(const qp::PuzzleRecord& p, bool settle, bool withPicture) {
  scene->build(p, withPicture);
  if (settle) advance(1300);
}

void BoardTest::touch(plat::TouchPhase phase, float x, float y) {
  qptest::touch(f.plat(), phase, x, y);
}

bool BoardTest::tapObject(const plat::DisplayObject* obj) {
  return qptest::tapObject(f.plat(), obj);
}

bool BoardTest::tapTile(const std::string& name) {
  qp::LetterSquare* t = tile(name);
  return t && tapObject(t->letterBtn());
}

// Stops at the first letter it cannot place and leaves the earlier taps standing. Only a tap that
// was not taken is reported under strict; a missing tile just returns false.
bool BoardTest::spell(const std::string& word, bool strict) {
  for (char c : word) {
    std::string pick;
    for (const std::string& nm : board().unusedPropArray()) {
      qp::LetterSquare* t = tile(nm);
      // Tiles in the current word stay in the unused list until the answer is found, so the second
      // E of "SEE" must skip the one already tapped.
      if (t && !t->userClicked() && t->returnLetter() == std::string(1, c)) {
        pick = nm;
        break;
      }
    }
    if (pick.empty()) return false;
    const size_t used = board().usedPropArray().size();
    // The sum rises by one for any accepted tap. Mid-word, clicked goes from 2 to 3; on the last
    // letter of a four-letter answer, clicked 3 and used 0 become 0 and 4. Clicked alone would
    // seem to shrink there.
    const size_t before = board().clickedPropArray().size() + used;
    if (!tapTile(pick)) return false;
    if (board().clickedPropArray().size() + board().usedPropArray().size() == before) {
      if (strict) ADD_FAILURE() << "the tap on " << pick << " was not taken";
      return false;
    }
    // After a found answer the two buttons turn a full turn about their corner over the tiles.
    advance(board().usedPropArray().size() > used ? 500 : 250);
  }
  return true;
}

std::vector<std::string> BoardTest::sounds() {
  return f.takeSounds();
}

::testing::AssertionResult BoardTest::invariantsHold() {
  const qp::LetterGroup& b = board();
  const auto& all = b.allButtonsPropArray();
  const auto& unused = b.unusedPropArray();
  const auto& used = b.usedPropArray();
  const auto& clicked = b.clickedPropArray();
  // A multiset keeps duplicates, so a tile listed as both unused and used shows up as one name too
  // many.
  std::multiset<std::string> together(unused.begin(), unused.end());
  together.insert(used.begin(), used.end());
  if (together != std::multiset<std::string>(all.begin(), all.end()))
    return ::testing::AssertionFailure() << "unused + used is not every tile exactly once";
  if (!std::is_sorted(unused.begin(), unused.end()))
    return ::testing::AssertionFailure() << "unusedPropArray is not in name order";
  // Checked before the loop below, which reads both lists with one index.
  if (b.unusedLetterArray().size() != unused.size())
    return ::testing::AssertionFailure() << "unusedLetterArray and unusedPropArray differ in length";
  for (size_t i = 0; i < unused.size(); ++i) {
    const qp::LetterSquare* t = b.tile(unused[i]);
    if (!t || t->returnIfOffStage() || b.unusedLetterArray()[i] != t->returnLetter())
      return ::testing::AssertionFailure() << unused[i] << " is not on the board with its letter";
  }
  for (const std::string& nm : used) {
    const qp::LetterSquare* t = b.tile(nm);
    if (!t || !t->returnIfOffStage())
      return ::testing::AssertionFailure() << nm << " is used but on the board";
  }
  std::string word;
  std::set<std::string> seen;
  for (const std::string& nm : clicked) {
    if (std::find(unused.begin(), unused.end(), nm) == unused.end() || !seen.insert(nm).second)
      return ::testing::AssertionFailure() << nm << " is in the word but not once on the board";
    // No null check needed: the name was just found among the unused tiles, which were all looked
    // up above.
    word += b.tile(nm)->returnLetter();
  }
  if (word != b.wordInProgress())
    return ::testing::AssertionFailure()
           << "word \"" << b.wordInProgress() << "\" but its tiles spell \"" << word << "\"";
  if (scene->answers()) {
    if (answers().activeAnswerString() != word)
      return ::testing::AssertionFailure() << "the answer rows' word \"" << answers().activeAnswerString()
                                           << "\" is not the board's \"" << word << "\"";
    // Compares tile names in order, so two equal letters swapped fail here although the word reads
    // the same.
    if (answers().activeAnswerCameFrom() != clicked)
      return ::testing::AssertionFailure() << "the answer rows' word came from other tiles";
  }
  // Found answers: their letters are exactly those of the used tiles.
  if (scene->answers()) {
    std::string foundLetters, usedLetters;
    for (const std::string& w : answers().completedAnswerArray()) foundLetters += w;
    for (const std::string& nm : used) usedLetters += b.tile(nm)->returnLetter();
    // Sorting makes tile order irrelevant but keeps repeats: RED and BLUE must match used tiles
    // that sort to BDEELRU.
    std::sort(foundLetters.begin(), foundLetters.end());
    std::sort(usedLetters.begin(), usedLetters.end());
    if (foundLetters != usedLetters)
      return ::testing::AssertionFailure() << "the used tiles do not carry the found answers' letters";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace qptest
