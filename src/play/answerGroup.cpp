/*
 * Keeps the answer rows of a puzzle and the word being typed above them, and passes letters
 * between that word and the letter board. A typed letter is checked against the answers first, may
 * fill a row at once, and then joins the word as a button; a letter taken back leaves the word,
 * the rest close up and a copy flies to its tile. The word lives in three parallel lists (buttons,
 * names, source tiles) and one string, which have to change together. The answers must be set
 * before the parts are built, and old parts cleared before new ones are made. Saved state is
 * checked in full before any of it is applied.
 */
#include "play/answerGroup.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "platform/system/log.h"
#include "play/gamescreen.h"
#include "play/oneAnswer.h"
#include "play/xml_parse.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

using plat::json::Json;

// The next word letter's number never needs to be large: it restarts at 1 with every answer.
constexpr std::int64_t kMaxPropNumber = 1'000'000;
constexpr double kFlyBackDx = 50, kFlyBackDy = -60;  // from the tile's top-left corner

// Index into the tables for a word of n letters (1..16).
std::size_t tableIndex(std::size_t n) {
  // Zero counts as one, so an empty word still gets a valid index instead of wrapping below zero.
  // 5 letters give index 4, and 20 letters give 15, the last entry.
  return std::clamp<std::size_t>(n, 1, 16) - 1;
}

// Used for log lines: let_1 and let_3 become "{let_1, let_3}", and an empty list becomes "{}".
std::string joined(const std::vector<std::string>& list) {
  std::string out = "{";
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + list[i];
  return out + "}";
}

// Without an app there is no alert service to reach, so the title goes to the log and the caller
// carries on as usual.
void showAlert(const std::string& title, const std::string& text) {
  if (!hasApp()) {
    plat::log::write("PROBLEM answerGroup: no alerts to show \"" + title + "\"");
    return;
  }
  app().sys.alerts.show(title, text, {"OK"});
}

// "let_" + a whole number from 1: the number, else nothing.
std::optional<std::int64_t> letterNumber(const std::string& name) {
  // "let_12" gives 12, while "let_", "let_0", "let_07" and anything with more than nine digits
  // give nothing. Refusing leading zeros leaves one spelling for each number, so two different
  // names can never share a number.
  if (name.rfind("let_", 0) != 0) return std::nullopt;
  const std::string digits = name.substr(4);
  if (digits.empty() || digits[0] == '0' || digits.size() > 9) return std::nullopt;
  std::optional<std::int64_t> n = parseWholeNumber(digits);
  if (!n || *n < 1) return std::nullopt;
  return n;
}

// A list member of strings; a missing member is an empty list.
bool stringList(const Json& rec, const char* key, std::vector<std::string>& out) {
  // False means the member is there but cannot be read as a list of strings. The list is emptied
  // first, so a missing member never leaves old entries behind.
  out.clear();
  const Json* m = plat::json::member(rec, key);
  if (!m) return true;
  std::optional<std::vector<std::string>> v = plat::json::getStringArray(rec, key);
  if (!v) return false;
  out = std::move(*v);
  return true;
}

// Returning false lets a check log its reason and reject the record in one return statement.
bool refuse(const std::string& why) {
  plat::log::write("PROBLEM answerGroup restoreSavedGame: " + why + "; not restored");
  return false;
}

}  // namespace

// ---------------------------------------------------------------- building

AnswerGroup* AnswerGroup::create(plat::Group* parent, const PuzzleRecord& puzzleData, BoardHostRef gameScreen,
                                 const std::string& puzzleType) {
  // The mode has to be top-left before any object is made, because the positions worked out while
  // building are those of top-left corners.
  uienv::AnchorRestore restore;
  if (restore.noted() != "topleft") uienv::setGlobalAnchorPoints("topleft");

  auto* g = uienv::placeNew<AnswerGroup>(parent);
  g->name = "answerGroup";
  g->setGameScreen(std::move(gameScreen));
  g->setAnswers(puzzleData.AnswerArray, puzzleType);
  g->buildParts();
  g->setActive();
  return g;
}

// Stores the answers and nothing more. The rows and tracking lists still belong to the previous
// answers until buildParts runs, so the two calls go together.
void AnswerGroup::setAnswers(std::vector<std::string> answers, std::string puzzleType) {
  answerArray_ = std::move(answers);
  puzzleType_ = std::move(puzzleType);
}

// Needs setAnswers first, since the number and length of the rows come from the answers. It
// forgets earlier rows and an earlier word group without taking them off the screen, so on a group
// already built clearParts has to come before it.
void AnswerGroup::buildParts() {
  placeAnswerHolders();
  createTrackingArrays();
  createActiveAnswerGroup();
}

// The found answers and hints stay in their lists until createTrackingArrays replaces them; what
// goes here is what stands on the screen.
void AnswerGroup::clearParts() {
  instantKillActiveAnswer();
  removeRows();
  destroyActiveAnswerElements();
}

// Either reference may turn out empty later, so the board is looked up and tested at each use.
// Register it before restoreSavedGame if the saved tiles are to be compared with the board;
// without one those checks are skipped.
void AnswerGroup::registerObjects(AnswerBoardRef letterBoard, plat::Ref<plat::DisplayObject> picture) {
  typeLettersObject_ = std::move(letterBoard);
  imageObject_ = std::move(picture);
}

// With the fallback values 544 and 56 and no notch, one answer stands at 594. Two start at 544
// with 66 between rows. Four start at 532 with 52 between rows, which puts the fourth at 532 + 3 *
// 52 = 688.
void AnswerGroup::placeAnswerHolders() {
  const Record& rec = uienv::Constants().game.at("answerletterbkgpt");
  const bool notch = uienv::GBL().getString("iPhoneX") == "true";
  double start = rec.numOr("locy", 544);
  double pitch = rec.numOr("spacey", 56) + (notch ? notchRowPitchExtra() : 0);
  const int n = numAnswers();
  if (n == 1) {
    start += 50;
  } else if (n == 2) {
    pitch += 10;
  } else if (n >= 3) {
    start -= 12;
    pitch -= 4;
  }
  // The group itself moves to the first row's height, so the y of each row and of the word is an
  // offset from here. Code that needs scene positions has to add this y again.
  y = float(start);
  // The scene draws its board smaller on a notched screen.
  const float drawScale = notch ? Gamescreen::kNotchScale : 1.f;
  rows_.clear();
  for (int i = 1; i <= n; ++i) {
    OneAnswer* r =
        OneAnswer::create(this, i, int(answerArray_[std::size_t(i - 1)].size()), this, true, n, puzzleType_);
    r->x = float(rec.numOr("locx", 0));
    r->y = float(double(i - 1) * pitch);
    // A long answer on a narrow screen would run past its sides.
    r->fitWithin(OneAnswer::roomAtScale(drawScale));
    rows_.emplace_back(r);
  }
}

// Starts every answer as open (an empty string) with a hint of blanks as long as the answer, so
// position p in a hint and in its answer mean the same letter. For CAT and HORSE the lengths are 3
// and 5, and longestAnswer_ is 5, the limit newLetterTyped enforces.
void AnswerGroup::createTrackingArrays() {
  answerLengthA_.clear();
  completedAnswerArray_.assign(answerArray_.size(), "");
  hintStringArray_.clear();
  longestAnswer_ = 0;
  hintPurchases_ = 0;
  for (const std::string& a : answerArray_) {
    answerLengthA_.push_back(int(a.size()));
    hintStringArray_.push_back(returnSpaces(int(a.size())));
    longestAnswer_ = std::max(longestAnswer_, int(a.size()));
  }
}

// The group starts empty on the screen's centre line; resetReCenterAnswerGroup later moves it left
// by half the word's width. The letter counter starts at 1 here, and a restored game overwrites
// it.
void AnswerGroup::createActiveAnswerGroup() {
  plat::Group* wg = uienv::stage().newGroup(this);
  wg->name = "activeAnswerGroup";
  wg->y = float(activeWordY());
  wg->x = std::floor(float(uienv::Constants().actualW) / 2);
  activeAnswerGroup_ = wg;
  activeAnswerObjects_.clear();
  activeAnswerPropNames_.clear();
  activeAnswerCameFrom_.clear();
  activeAnswerPropNumber_ = 1;
  activeAnswerString_.clear();
}

// An offset inside this group, so the word follows any shift of the rows: with the fallback 20 and
// a group at 544 it stands at 564.
double AnswerGroup::activeWordY() const {
  return uienv::Constants().game.at("activeanswerbkgpt").numOr("y", 20);
}

// Rows count from 1, as the slots from answerSlotFor do. The result can be null, both out of range
// and when the row object is gone, so callers test it.
OneAnswer* AnswerGroup::row(int i) const {
  if (i < 1 || i > int(rows_.size())) return nullptr;
  return rows_[std::size_t(i - 1)].get();
}

// In the order of the word's letters. An entry can be null if its button is already gone.
std::vector<Button*> AnswerGroup::activeAnswerObjects() const {
  std::vector<Button*> out;
  for (const auto& b : activeAnswerObjects_) out.push_back(b.get());
  return out;
}

// returnArrayPos counts from 1 and gives a negative number when the name is not there, hence the
// test and the step back by one.
Button* AnswerGroup::activeLetter(const std::string& letterName) const {
  const int k = returnArrayPos(activeAnswerPropNames_, letterName);
  return k > 0 ? activeAnswerObjects_[std::size_t(k - 1)].get() : nullptr;
}

// ---------------------------------------------------------------- the word in progress

Button* AnswerGroup::makeNewActiveLetter(const std::string& letterName, const std::string& letter) {
  // Makes the button but does not enter it in the word. The caller has to add it to the three
  // lists and the string, and then lay the word out again, since the button has no place in the
  // row yet.
  const ConstantsHolder& C = uienv::Constants();
  const Record& tile = C.game.at("typeletterbkgpt");
  const Record& word = C.game.at("activeanswerletterspt");
  ButtonOptions o;
  o.baseName = tile.str("base") + "0";
  o.defaultW = float(word.numOr("width", 64));
  o.defaultH = float(word.numOr("height", 64));
  o.text = letter;
  o.font = word.strOr("font", C.Franklin);
  o.size = float(word.numOr("fontsize", 48));
  const Numbers& c = tile.nums("textcolor");
  if (c.size() == 4) o.textColor = {c[0], c[1], c[2], c[3]};
  o.soundName = "hollow";
  o.id = letterName;
  // The handler holds a reference it can test, so a release after the group is gone does nothing.
  // It finds the letter by name because positions shift whenever another letter is taken out.
  o.onEvent = [self = plat::Ref<AnswerGroup>(this), letterName](const ButtonEvent& e, Button&) {
    if (e.phase == "release")
      if (AnswerGroup* g = self.get()) g->deleteLetterActiveAnswer(letterName);
    return true;
  };
  Button* b = ui::newButton(activeAnswerGroup_.get(), std::move(o));
  b->name = letterName;
  // A letter made while the group is switched off has to start switched off too, or it alone would
  // answer taps.
  if (!active_) b->setInactive();
  return b;
}

// Spacing and scale depend on the word's length, so each letter added or removed means placing all
// of them again. If the tables gave spacing 60 and scale 1 for three letters 64 wide, the word
// would span 2 * 60 + 64 = 184. With room for only 92, activeFit_ would become 0.5.
void AnswerGroup::resetReCenterAnswerGroup() {
  plat::Group* wg = activeAnswerGroup_.get();
  if (!wg) return;
  const std::size_t n = activeAnswerObjects_.size();
  const Record& word = uienv::Constants().game.at("activeanswerletterspt");
  const double w = word.numOr("width", 64);
  const std::size_t t = tableIndex(n);
  double width = 0;
  for (std::size_t k = 0; k < n; ++k) {
    Button* b = activeAnswerObjects_[k].get();
    if (!b) continue;
    b->x = float(double(k) * kActiveAnsSpacingA[t]);
    b->y = 0;
    b->xScale = b->yScale = float(kActiveAnsScaleA[t]);
  }
  if (n > 0) width = double(n - 1) * kActiveAnsSpacingA[t] + w * kActiveAnsScaleA[t];
  const float mid = std::floor(float(uienv::Constants().actualW) / 2);
  // A long word on a narrow screen shrinks about the centre line, as a whole, until it fits.
  activeFit_ = 1;
  if (n > 0) {
    // A room of zero or less is taken as no limit, which also keeps the scale from becoming zero
    // or negative.
    const float room = OneAnswer::roomAbout(stageTransform(), mid);
    if (room > 0 && float(width) > room) activeFit_ = room / float(width);
  }
  wg->xScale = wg->yScale = activeFit_;
  if (activeFit_ == 1) {
    wg->x = mid - std::floor(float(width) / 2);
    wg->y = float(activeWordY());
  } else {
    // Its middle stays at the height of the unshrunk word's.
    const double height = word.numOr("height", 64) * kActiveAnsScaleA[t];
    // At fit 0.5 a word 64 high is drawn 32 high. Moving it down by 64 * 0.5 / 2 = 16 puts its
    // middle at 32, where the full-size word has it.
    wg->x = mid - float(width) * activeFit_ / 2;
    wg->y = float(activeWordY() + height * (1 - activeFit_) / 2);
  }
}

void AnswerGroup::removeActiveAnswerBackground() {
  if (plat::Image* i = activeanswerbkg_.get()) i->removeSelf();
  activeanswerbkg_.reset();
}

// Run it after resetReCenterAnswerGroup, because it reads the word group's position and
// activeFit_. The image depends on the number of letters, so it is replaced at each change, and an
// empty word is left with none.
void AnswerGroup::makeActiveAnswerBackground() {
  removeActiveAnswerBackground();
  plat::Group* wg = activeAnswerGroup_.get();
  const std::size_t n = activeAnswerObjects_.size();
  if (!wg || n == 0) return;
  // Nothing in this method puts the earlier mode back, so a switch made here also holds for what
  // is created afterwards.
  if (backgroundTakesCenterMode() && uienv::anchorMode() != "center") uienv::setGlobalAnchorPoints("center");
  const ConstantsHolder& C = uienv::Constants();
  const Record& rec = C.game.at("activeanswerbkgpt");
  const double lw = C.game.at("activeanswerletterspt").numOr("width", 64);
  const double lh = C.game.at("activeanswerletterspt").numOr("height", 64);
  const std::size_t t = tableIndex(n);
  const double width = double(n - 1) * kActiveAnsSpacingA[t] + lw * kActiveAnsScaleA[t];
  const double height = lh * kActiveAnsScaleA[t];
  // The number in the file name stops at 16, as the tables do: five letters use the base name
  // followed by "5.png".
  plat::Image* bkg =
      uienv::stage().newImage(this, rec.str("base") + std::to_string(std::min<std::size_t>(n, 16)) + ".png",
                              float(rec.numOr("width", 640)), float(rec.numOr("height", 64)));
  // The anchor is set outright, so the position below means the image's centre whatever the global
  // mode is.
  bkg->anchorX = bkg->anchorY = 0.5f;
  bkg->xScale = bkg->yScale = float(kActiveBkgScaleA[t]) * activeFit_;
  // The two cases match those in resetReCenterAnswerGroup, rounding included, so image and letters
  // stay aligned. The factor 0.45 sets the image a little above the letters' middle: 28 instead of
  // 32 for a height of 64.
  if (activeFit_ == 1) {
    bkg->x = wg->x + std::floor(float(width) / 2);
    bkg->y = wg->y + std::floor(float(0.45 * height));
  } else {
    bkg->x = wg->x + float(width) * activeFit_ / 2;
    bkg->y = wg->y + float(0.45 * height) * activeFit_;
  }
  bkg->name = "activeanswerbkg";
  // The image is a child of this group and newer than the rows and the word, so it would cover
  // them if it were not sent back.
  bkg->toBack();
  activeanswerbkg_ = bkg;
}

// "TOOLONG" means the letter was refused and nothing changed, and it is also the answer to a
// repeated tile or a text that is not one character. With "OK", "ANSWER" or "GAMEOVER" the letter
// is in the word. If CAT is an open answer, T after CA gives "ANSWER", or "GAMEOVER" if it was the
// last one open. The finished word stays up until answerCompleted clears it.
LetterTypedResult AnswerGroup::newLetterTyped(const std::string& tileName, const std::string& letter) {
  LetterTypedResult r;
  r.result = "TOOLONG";
  const std::string candidate = activeAnswerString_ + letter;
  const std::size_t n = candidate.size();
  // 1-2. Longer than every answer: refused with the alert.
  if (int(n) > longestAnswer_) {
    showAlert("TOO LONG",
              "Sorry. Adding this letter (\"" + letter +
                  "\") to your present word would make it longer than any of the answers. Can't do it!");
    return r;
  }
  // A tile gives one letter once; anything else would break the one-letter-per-tile lists.
  if (letter.size() != 1 || returnArrayPos(activeAnswerCameFrom_, tileName) > 0) {
    plat::log::write("PROBLEM answerGroup newLetterTyped: refused " + tileName + " \"" + letter + "\"");
    return r;
  }
  // The number is not given back when a letter is deleted: after let_1 and let_2, deleting let_1
  // still makes the next one let_3. Names within a word therefore stay distinct.
  const std::string letterName = "let_" + std::to_string(activeAnswerPropNumber_);

  // 3. The check comes before the letter shows: an accepted word fills its row now.
  const std::string result = checkIfAnswerOrGameComplete(candidate);

  // 4. The new word letter, hidden until its flying copy lands.
  ++activeAnswerPropNumber_;
  Button* b = makeNewActiveLetter(letterName, letter);
  b->y = 0;
  b->isVisible = false;
  activeAnswerObjects_.emplace_back(b);
  activeAnswerPropNames_.push_back(letterName);
  activeAnswerCameFrom_.push_back(tileName);
  activeAnswerString_ = candidate;

  // 5. Laid out anew, with its background.
  resetReCenterAnswerGroup();
  makeActiveAnswerBackground();

  // 6. Where the new letter stands in the scene's frame.
  r.result = result;
  r.name = letterName;
  // Letters fly to where they will be drawn, the fit included.
  const double fit = activeFit_;
  // The letter's own offset shrinks with the word, the groups' offsets do not: 120 at fit 0.5, in
  // a word group at 114 and this group at 0, gives 174. This has to follow the new layout, which
  // sets all of these values.
  r.x = double(b->x) * fit + double(activeAnswerGroup_->x) + double(x);
  r.y = double(y) + double(activeAnswerGroup_->y) + double(b->y) * fit;
  r.scale = kActiveAnsScaleA[tableIndex(activeAnswerObjects_.size())] * fit;
  r.fit = fit;
  return r;
}

// Gives a row number from 1, or -1. With LEAD, LEAD, TIN the first LEAD gives 1 and the second 2.
// A third gives 2 again, and checkIfAnswerOrGameComplete turns it down because that row is already
// filled.
int AnswerGroup::answerSlotFor(const std::string& word) const {
  // 1. Homographs: the first two answers are one word.
  const bool same = answerArray_.size() >= 2 && answerArray_[0] == answerArray_[1];
  // 2. The first time it fills row 1, the second time row 2.
  if (same && word == answerArray_[0]) return completedAnswerArray_[0] == word ? 2 : 1;
  // 3. The first answer it equals.
  const int slot = returnArrayPos(answerArray_, word);
  // 4. A word found once is not accepted again: its letters stay and typing goes on.
  if (slot < 0 || (!same && returnArrayPos(completedAnswerArray_, word) > 0)) return -1;
  return slot;
}

// Changes the found answers and the row but not the word in progress. "OK" covers both a word that
// is no answer and one whose row is taken. "GAMEOVER" comes only when no entry is left empty.
std::string AnswerGroup::checkIfAnswerOrGameComplete(const std::string& word) {
  const int slot = answerSlotFor(word);
  // Never refill a found row (a homograph found twice, or a repeated later answer).
  if (slot < 1 || slot > numAnswers() || !completedAnswerArray_[std::size_t(slot - 1)].empty()) return "OK";

  // 5. Accepted: the row shows it.
  completedAnswerArray_[std::size_t(slot - 1)] = word;
  if (OneAnswer* r = row(slot)) r->answerCompleted(word);
  for (const std::string& c : completedAnswerArray_)
    if (c.empty()) return "ANSWER";
  return "GAMEOVER";
}

// The lists, the string and the counter are reset together so they keep matching. The background
// and the word group's position are left to the caller.
void AnswerGroup::resetActiveAnswerGroup() {
  for (const auto& b : activeAnswerObjects_)
    if (Button* p = b.get()) p->removeSelf();
  activeAnswerObjects_.clear();
  activeAnswerPropNames_.clear();
  activeAnswerCameFrom_.clear();
  activeAnswerPropNumber_ = 1;
  activeAnswerString_.clear();
}

// Takes the result newLetterTyped gave; anything but an accepted word is ignored, so the letters
// stay.
void AnswerGroup::answerCompleted(const std::string& result) {
  if (result != "ANSWER" && result != "GAMEOVER") return;
  // 1-2. The word is cleared before its last flying copy lands.
  resetActiveAnswerGroup();
  removeActiveAnswerBackground();
  // With no letters left this puts the word group back on the centre line at full scale and sets
  // activeFit_ to 1.
  resetReCenterAnswerGroup();
  // 3. The board takes the word's tiles off; it may tear things down, this group included.
  const plat::Watch self = watch();
  if (AnswerBoard* board = typeLettersObject_.get()) board->currentAnswerCompleted(result);
  // 4.
  if (result == "GAMEOVER") {
    uienv::playSound(lastAnswerSound());
    if (!self.alive()) return;
    if (BoardHost* host = gameScreenObject_.get()) host->playerCompletedLevel();
  } else {
    uienv::playSound("nice3");
  }
}

// ---------------------------------------------------------------- taking letters back

void AnswerGroup::removeLetterAt(std::size_t k, bool tellBoard) {
  // Here k counts from 0, unlike the positions from returnArrayPos. Taking k = 1 out of CART
  // leaves CRT, and the same entry goes from all three lists. With tellBoard false the board is
  // not informed, but the letter still flies back.
  if (k >= activeAnswerPropNames_.size()) return;
  // 2. Out of the word; its place on the screen and its tile are noted for the flight.
  const std::string letter(1, activeAnswerString_[k]);
  // Copies are needed, since the entries are erased below while the board call and the flight
  // still use them.
  const std::string tileName = activeAnswerCameFrom_[k];
  double px = 0, py = 0, scale = 1;
  if (Button* b = activeAnswerObjects_[k].get()) {
    // The place is worked out before the word closes up, because the new layout can change
    // activeFit_ and the group's position.
    const double fit = activeFit_;
    px = double(b->x) * fit + double(activeAnswerGroup_ ? activeAnswerGroup_->x : 0) + double(x);
    py = double(b->y) * fit + double(activeAnswerGroup_ ? activeAnswerGroup_->y : 0) + double(y);
    scale = b->xScale * fit;
    b->removeSelf();
  }
  activeAnswerString_ = deleteCharAtThisPosition(activeAnswerString_, int(k) + 1);
  activeAnswerObjects_.erase(activeAnswerObjects_.begin() + std::ptrdiff_t(k));
  activeAnswerPropNames_.erase(activeAnswerPropNames_.begin() + std::ptrdiff_t(k));
  activeAnswerCameFrom_.erase(activeAnswerCameFrom_.begin() + std::ptrdiff_t(k));

  // 3. The board frees the tile and saves (it reads this group's new state).
  const plat::Watch self = watch();
  if (tellBoard)
    if (AnswerBoard* board = typeLettersObject_.get()) board->letterDeletedActiveWord(tileName, letter);
  // The board's code may have ended this group, and touching a member after that would be invalid.
  // The watch is a local taken before the call, so it can still be asked.
  if (!self.alive()) return;

  // 4. The rest close up.
  resetReCenterAnswerGroup();
  makeActiveAnswerBackground();

  // 5. The letter flies home.
  flyLetterBackToTyped(letter, px, py, scale, tileName);
}

// Expects px and py as the letter's top-left corner in the scene's frame. The word is already
// updated by now, so a missing board or tile only costs the animation.
void AnswerGroup::flyLetterBackToTyped(const std::string& letter, double px, double py, double scale,
                                       const std::string& tileName) {
  AnswerBoard* board = typeLettersObject_.get();
  if (!board) return;
  std::optional<TileBox> tile = board->returnTileSceneBox(tileName);
  if (!tile) {
    plat::log::write("PROBLEM answerGroup flyLetterBackToTyped: no tile " + tileName);
    return;
  }
  plat::Group* into = nullptr;
  // The copy goes into the scene or the parent, not into this group: px and py already include
  // this group's offset, which would otherwise count twice.
  if (BoardHost* host = gameScreenObject_.get()) into = host->sceneGroup();
  if (!into) into = parent();
  // The flying letter stands on its anchor point: it leaves from the word letter's centre in the
  // centre mode of play (its top-left corner in the top-left mode). It aims at a point 50 right
  // of the tile's top-left corner and 60 above it whatever the mode, so it lands just above the
  // tile it returns to (tiles stand on their top-left corners).
  const bool topLeft = uienv::stage().defaultAnchorTopLeft();
  const Record& word = uienv::Constants().game.at("activeanswerletterspt");
  FlyLetterInfo info;
  info.letter = letter;
  // In the centre mode a letter 64 wide at scale 0.5 starts 16 right of px.
  info.startx = topLeft ? px : px + word.numOr("width", 64) * scale / 2;
  info.starty = topLeft ? py : py + word.numOr("height", 64) * scale / 2;
  // For a tile at (100, 700) the flight ends at (150, 640).
  info.endx = tile->x + kFlyBackDx;
  info.endy = tile->y + kFlyBackDy;
  info.startmag = 1;
  info.endmag = 0.75;
  info.duration = 200;
  info.flytype = "straight";
  FlyLetter::create(info, typeLettersObject_.flyTarget(), tileName, uienv::Constants(), into);
}

// A name no longer in the word is logged and changes nothing. Otherwise the board is told, so that
// it can free the tile.
void AnswerGroup::deleteLetterActiveAnswer(const std::string& letterName) {
  const int k = returnArrayPos(activeAnswerPropNames_, letterName);
  if (k < 0) {
    plat::log::write("BIG PROBLEM **************** PROP MISMATCH - deleteLetterActiveAnswer " + letterName +
                     " " + joined(activeAnswerPropNames_));
    return;
  }
  removeLetterAt(std::size_t(k - 1), true);
}

// Finds the letter by its tile instead of its name and does not call the board back about it.
void AnswerGroup::tappedTypeLetterRemoveFromActive(const std::string& tileName,
                                                   const std::string& /*letter*/) {
  const int k = returnArrayPos(activeAnswerCameFrom_, tileName);
  if (k < 0) {
    plat::log::write("BIG PROBLEM **************** PROP MISMATCH - tappedTypeLetterRemoveFromActive " +
                     tileName + " " + joined(activeAnswerCameFrom_));
    return;
  }
  removeLetterAt(std::size_t(k - 1), false);
}

// Works on a copy of the names because each deletion shortens the real list. CAT goes T, A, C,
// with the board told each time. Any of those calls may end the group, so that is checked before
// the next one.
void AnswerGroup::clearActiveAnswer() {
  if (activeAnswerPropNames_.empty()) return;
  const std::vector<std::string> names = activeAnswerPropNames_;
  const plat::Watch self = watch();
  for (auto it = names.rbegin(); it != names.rend() && self.alive(); ++it) deleteLetterActiveAnswer(*it);
}

// Shows the letter newLetterTyped left hidden. If the word has no letter of that name, nothing
// happens.
void AnswerGroup::flyLetterArrived(const std::string& letterName) {
  if (Button* b = activeLetter(letterName); b && !b->isVisible) b->isVisible = true;
}

// ---------------------------------------------------------------- helpers and switches

std::pair<int, int> AnswerGroup::returnNumAnswersCompleted() const {
  int found = 0;
  for (const std::string& c : completedAnswerArray_)
    if (!c.empty()) ++found;
  return {found, numAnswers()};
}

// Each answer that still has a blank gets one more letter, found answers included. For CAT with
// the hint " A " the blanks are 0 and 2, and one of them is picked at random. The purchase count
// goes up once per call, however many rows gain a letter, and not at all when no blank was left.
void AnswerGroup::showHintLetters() {
  bool revealed = false;
  for (std::size_t i = 0; i < hintStringArray_.size(); ++i) {
    std::string& hint = hintStringArray_[i];
    std::vector<std::size_t> blanks;
    for (std::size_t p = 0; p < hint.size(); ++p)
      if (hint[p] == ' ') blanks.push_back(p);
    if (blanks.empty()) continue;
    const std::size_t pos =
        blanks.size() == 1 ? blanks[0] : blanks[std::size_t(randomRange(1, int(blanks.size())) - 1)];
    hint[pos] = answerArray_[i][pos];
    if (OneAnswer* r = row(int(i) + 1)) r->showHint(hint);
    revealed = true;
  }
  if (revealed) ++hintPurchases_;
}

// Each hint adds one letter here until the first answer is full: " A " gives 1.
int AnswerGroup::returnNumHintLettersFirstWord() const {
  if (hintStringArray_.empty()) return 0;
  return int(
      std::count_if(hintStringArray_[0].begin(), hintStringArray_[0].end(), [](char c) { return c != ' '; }));
}

// The flag is kept as well as passed on, because makeNewActiveLetter reads it for letters made
// later.
void AnswerGroup::setActive() {
  active_ = true;
  for (const auto& b : activeAnswerObjects_)
    if (Button* p = b.get()) p->setActive();
}

void AnswerGroup::setInActive() {
  active_ = false;
  for (const auto& b : activeAnswerObjects_)
    if (Button* p = b.get()) p->setInactive();
}

// ---------------------------------------------------------------- saving and restoring

Json AnswerGroup::returnAnswerSaveArrays() const {
  // The member names have to match those savedRecordFits reads. Hint letters and the purchase
  // count are not part of this record.
  Json j = Json::object();
  j["completedAnswerArray"] = completedAnswerArray_;
  j["activeAnswerPropNames"] = activeAnswerPropNames_;
  j["activeAnswerCameFrom"] = activeAnswerCameFrom_;
  j["activeAnswerPropNumber"] = activeAnswerPropNumber_;
  j["activeAnswerString"] = activeAnswerString_;
  return j;
}

// Changes nothing in the group, but the output arguments may be partly filled when it returns
// false, so they are of use only after true.
bool AnswerGroup::savedRecordFits(const Json& rec, std::vector<std::string>& completed,
                                  std::vector<std::string>& names, std::vector<std::string>& cameFrom,
                                  std::string& word, int& number) const {
  if (!rec.is_object()) return refuse("the record is not an object");

  // The found answers: one entry per answer, each open ("") or exactly its own answer.
  std::optional<std::vector<std::string>> done = plat::json::getStringArray(rec, "completedAnswerArray");
  // The size is checked first because the loop below indexes the answers by the same position.
  if (!done || done->size() != answerArray_.size())
    return refuse("completedAnswerArray does not hold one entry per answer");
  bool anyOpen = false;
  for (std::size_t i = 0; i < done->size(); ++i) {
    if ((*done)[i].empty()) {
      anyOpen = true;
    } else if ((*done)[i] != answerArray_[i]) {
      return refuse("found answer " + std::to_string(i + 1) + " \"" + (*done)[i] + "\" is not its answer");
    }
  }
  // A solved puzzle is never saved (its last answer wipes the save).
  if (!anyOpen) return refuse("every answer is already found");
  completed = std::move(*done);

  // The word in progress: names, tiles and letters of one length.
  if (!stringList(rec, "activeAnswerPropNames", names) || !stringList(rec, "activeAnswerCameFrom", cameFrom))
    return refuse("the word's lists are not lists of texts");
  word.clear();
  if (plat::json::member(rec, "activeAnswerString")) {
    std::optional<std::string> w = plat::json::getString(rec, "activeAnswerString");
    if (!w) return refuse("activeAnswerString is not a text");
    word = std::move(*w);
  }
  if (names.size() != word.size() || cameFrom.size() != word.size())
    return refuse("the word, its letter names and its tiles differ in length");
  if (int(word.size()) > longestAnswer_) return refuse("the word is longer than every answer");

  // The names: "let_" + distinct numbers, all below the next letter's number.
  std::int64_t highest = 0;
  std::set<std::int64_t> numbers;
  for (const std::string& nm : names) {
    // insert reports false in its second member for a number already seen, which catches repeated
    // names.
    std::optional<std::int64_t> k = letterNumber(nm);
    if (!k || !numbers.insert(*k).second) return refuse("bad or repeated letter name " + nm);
    highest = std::max(highest, *k);
  }
  std::optional<std::int64_t> next;
  if (const Json* m = plat::json::member(rec, "activeAnswerPropNumber")) {
    // The number is accepted as text or as a number, with the same limits for both.
    if (const std::string* s = m->get_ptr<const std::string*>())
      next = parseWholeNumber(*s);
    else
      next = plat::json::getInt(rec, "activeAnswerPropNumber", 1, kMaxPropNumber);
    if (!next || *next < 1 || *next > kMaxPropNumber)
      return refuse("activeAnswerPropNumber is not a usable number");
  } else {
    // With let_2 and let_5 in the word, a missing number becomes 6. A saved 5 is refused below,
    // since the next letter would be a second let_5.
    next = highest + 1;
  }
  if (*next <= highest) return refuse("a letter name is not below activeAnswerPropNumber");
  number = int(*next);

  // The tiles: distinct, and (with the board) its tiles whose letters spell the word.
  const std::set<std::string> distinct(cameFrom.begin(), cameFrom.end());
  if (distinct.size() != cameFrom.size()) return refuse("a tile gives two letters of the word");
  if (AnswerBoard* board = typeLettersObject_.get()) {
    for (std::size_t k = 0; k < cameFrom.size(); ++k) {
      std::optional<std::string> l = board->returnTileLetter(cameFrom[k]);
      if (!l) return refuse(cameFrom[k] + " is no tile of this board");
      if (*l != std::string(1, word[k]))
        return refuse("the word's letter " + std::to_string(k + 1) + " is not " + cameFrom[k] + "'s letter");
    }
    // The order counts as well as the tiles, so the board must already hold its own restored word
    // when this runs.
    if (board->returnClickedPropArray() != cameFrom)
      return refuse("the board's word in progress is not made of the same tiles");
    // The tiles that left the board carry exactly the found answers' letters.
    std::string usedLetters, foundLetters;
    for (const std::string& t : board->returnUsedPropArray())
      usedLetters += board->returnTileLetter(t).value_or("?");
    for (const std::string& c : completed) foundLetters += c;
    // Sorting leaves only which letters there are and how many: used tiles D, O, G, C, A, T and
    // found answers CAT and DOG both become ACDGOT. An unknown tile counts as "?".
    std::sort(usedLetters.begin(), usedLetters.end());
    std::sort(foundLetters.begin(), foundLetters.end());
    if (usedLetters != foundLetters)
      return refuse("the board's used tiles are not the found answers' letters");
  }
  return true;
}

// Expects a freshly built group, since saved open answers do not empty rows already filled. All
// checks come before the first change, so a refused record leaves the group as it was.
bool AnswerGroup::restoreSavedGame(const Json& record) {
  std::vector<std::string> completed, names, cameFrom;
  std::string word;
  int number = 1;
  if (!savedRecordFits(record, completed, names, cameFrom, word, number)) return false;

  // 1. The found answers, shown white at once.
  for (std::size_t i = 0; i < completed.size(); ++i) {
    if (completed[i].empty()) continue;
    completedAnswerArray_[i] = completed[i];
    if (OneAnswer* r = row(int(i) + 1)) r->restoreSavedAnswer(completed[i]);
  }
  // 2.
  activeAnswerPropNumber_ = number;
  // 3. The word in progress, under its saved names and tiles, shown at once.
  if (!word.empty()) {
    instantKillActiveAnswer();
    // Set again because instantKillActiveAnswer has just put the counter back to 1, and new
    // letters could then repeat the restored names.
    activeAnswerPropNumber_ = number;
    for (std::size_t k = 0; k < word.size(); ++k) {
      Button* b = makeNewActiveLetter(names[k], std::string(1, word[k]));
      b->y = 0;
      activeAnswerObjects_.emplace_back(b);
      activeAnswerPropNames_.push_back(names[k]);
      activeAnswerCameFrom_.push_back(cameFrom[k]);
    }
    activeAnswerString_ = word;
    resetReCenterAnswerGroup();
    makeActiveAnswerBackground();
  }
  return true;
}

// ---------------------------------------------------------------- next puzzle and teardown

void AnswerGroup::instantKillActiveAnswer() {
  // Unlike clearActiveAnswer, this tells the board nothing and sends no letters flying.
  resetActiveAnswerGroup();
  removeActiveAnswerBackground();
}

// Can be called twice, since each reference is reset once its object is gone. Until
// createActiveAnswerGroup runs again there is no word group to type into.
void AnswerGroup::destroyActiveAnswerElements() {
  instantKillActiveAnswer();
  if (plat::Group* wg = activeAnswerGroup_.get()) wg->removeSelf();
  activeAnswerGroup_.reset();
}

// Each row takes itself down through its own remove() before the list lets go of it; clearing the
// list alone would not call that.
void AnswerGroup::removeRows() {
  for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
    if (OneAnswer* r = it->get()) r->remove();
  rows_.clear();
}

// Reuses the same group object, so the registered board and host and the active flag carry over to
// the next puzzle.
void AnswerGroup::resetNewGame(const PuzzleRecord& puzzleData, const std::string& puzzleType) {
  clearParts();
  setAnswers(puzzleData.AnswerArray, puzzleType);
  buildParts();
}

// Takes down the rows and the word's parts; the group object itself is not removed here.
void AnswerGroup::remove() {
  removeRows();
  destroyActiveAnswerElements();
}

}  // namespace qp
