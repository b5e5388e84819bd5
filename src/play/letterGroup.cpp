/*
 * Lays out the letter tiles and the buttons among them, and keeps the record of which tiles are
 * used, unused or in the word being typed. Two pairs of lists run in step: unused names with
 * unused letters, and clicked names with the characters of the word in progress, so a change to
 * one must be made to its partner at the same position. A tap goes to the answer group first and
 * enters the lists if the letter fits; a completed answer then moves its tiles from unused to used
 * and lays out the rest again. Building, completing, restoring and resetting all place tiles
 * through the same layout rule. Calls to the host or the answer group may end the board's life, so
 * a watch is checked before members are touched again.
 */
#include "play/letterGroup.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "platform/system/log.h"
#include "play/answerGroup.h"
#include "play/gamescreen.h"
#include "play/oneAnswer.h"
#include "ui/handcursor.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// Turns a tile size into a display scale: a tile of 80 gets 80 / 64 = 1.25.
constexpr float kImageSize = 64;
constexpr double kButtonTurnMs = 350;
// Counted from the start of a scramble; the buttons and tiles stay switched off until it has
// passed.
constexpr double kScrambleDoneMs = 600;
constexpr double kPopDelayMs = 600;

// The setting is a string, so any value other than "true", a missing one included, counts as not
// notched.
bool notched() {
  return uienv::GBL().getString("iPhoneX") == "true";
}

int kindleOffset() {
  return uienv::Constants().kindleOffset;
}

int actualW() {
  return uienv::Constants().actualW;
}

// From the left edge of the first cell of c's row to the right edge of its last (c: a first cell).
float rowExtent(const BoardLayout& L, const BoardCell& c) {
  // Relies on the cells of a row being stored side by side, left to right, as computeLayout
  // appends them. The bound is tested before the row is read, so the walk stops at the last cell.
  const BoardCell* last = &c;
  while (last + 1 < L.cells.data() + L.cells.size() && (last + 1)->row == c.row) ++last;
  return last->x + float(L.tileSize) - c.x;
}

}  // namespace

// ---------------------------------------------------------------- layout rule

const BoardCell* BoardLayout::cell(char kind) const {
  // Returns the first match, which is enough for a button kind; for 'X' it would be the first
  // tile.
  for (const BoardCell& c : cells)
    if (c.kind == kind) return &c;
  return nullptr;
}

// The entry for n letters is a comma-separated list of rows with one character per cell: 'X' a
// tile, 'A' the clear/scramble button, 'B' the menu button. "AXX,XXB" serves four letters and
// gives two rows with a widest row of 3, so the size tables are read at index 2. On a bad n or an
// arrangement the tables can't serve, the result has no cells; callers test cells.empty(), since
// rows and widestRow may already be set.
BoardLayout LetterGroup::computeLayout(int n, const std::vector<std::string>& arrangements, int actualW,
                                       int topRowY, int kindleOffset, float room) {
  BoardLayout L;
  if (n < 1 || n > int(arrangements.size())) return L;
  const std::vector<std::string> rows = split(arrangements[size_t(n - 1)], ',');
  // The row count indexes kTopRowAdder below, so more rows than it has entries must stop here.
  if (rows.empty() || rows.size() > kTopRowAdder.size()) return L;
  L.rows = int(rows.size());
  for (const std::string& r : rows) L.widestRow = std::max(L.widestRow, int(r.size()));
  if (L.widestRow < 1 || L.widestRow > int(kSizeLookupTable.size())) return L;
  // Any count but three takes the two-row table. With a single row the step is multiplied by zero,
  // so its value doesn't matter.
  const auto& ySteps = L.rows == 3 ? kDynamicSpaceYThreeRows : kDynamicSpaceYTwoRows;
  L.rowStep = ySteps[size_t(L.widestRow - 1)];
  L.tileSize = kSizeLookupTable[size_t(L.widestRow - 1)];
  L.scale = L.tileSize / double(kImageSize);
  const int top = kTopRowAdder[size_t(L.rows - 1)] + topRowY - kindleOffset / 4;
  for (int i = 1; i <= L.rows; ++i) {
    const std::string& r = rows[size_t(i - 1)];
    const int c = int(r.size());
    // The clamp keeps the index valid for an empty row, and gives a row longer than the table its
    // last step.
    const int step = kDynamicSpaceX[size_t(std::clamp(c, 1, int(kDynamicSpaceX.size())) - 1)];
    // Centres the row on the screen. With a width of 640, three cells, a step of 100 and a tile of
    // 80, the row is 280 wide and starts at 320 - 140 = 180; it ends at 460, which leaves 180 on
    // the right too.
    const int left = actualW / 2 - ((c - 1) * step + L.tileSize) / 2;
    for (int j = 1; j <= c; ++j) {
      BoardCell cell;
      cell.kind = r[size_t(j - 1)];
      cell.row = i;
      cell.column = j;
      cell.cellsInRow = c;
      cell.x = float(left + (j - 1) * step);
      // A fractional row step is rounded down here, so unshrunk cells sit on whole coordinates.
      cell.y = float(top + int(std::floor((i - 1) * L.rowStep)));
      L.cells.push_back(cell);
    }
  }
  // Too wide for the room: every row shrinks about its own middle and stays on its line.
  float widest = 0;
  // Measuring from the first cell of each row is enough, as rowExtent walks to the row's end.
  for (const BoardCell& c : L.cells)
    if (c.column == 1) widest = std::max(widest, rowExtent(L, c));
  // One factor, taken from the widest row, serves all rows so that tiles stay equal in size. A
  // room of zero or less turns the shrinking off.
  if (room > 0 && widest > room) {
    L.fit = room / widest;
    const float f = float(L.fit), half = float(L.tileSize) / 2;
    float mid = 0;
    for (BoardCell& c : L.cells) {
      // The middle must be read at the row's first cell, while the whole row still has its old x
      // values. Cells at 0, 100 and 200 with a tile of 80 span 280, so mid is 140; with a fit of
      // 0.5 they move to 70, 120 and 170, and the 40-wide tiles end at 210, a span of 140.
      if (c.column == 1) mid = c.x + rowExtent(L, c) / 2;
      c.x = mid + (c.x - mid) * f;
      // x and y are a tile's top left corner, so a smaller tile moves down by half the height it
      // lost: a tile of 80 at fit 0.5 moves by 20 and keeps its centre line.
      c.y += half * (1 - f);
    }
    L.scale *= L.fit;
  }
  return L;
}

// Numbers count from 1, so the seventh tile is "let_007". The fixed width makes alphabetical order
// equal numerical order, which the sorting of a saved board depends on.
std::string LetterGroup::tileName(int k) {
  return "let_" + padLeadCharacters("0", 3, k);
}

BoardLayout LetterGroup::layoutFor(int n) const {
  // Kept inside the safe visible width at the scale the scene draws the board (it may not be
  // drawn yet when the first layout is made).
  const float room = OneAnswer::roomAtScale(notched() ? Gamescreen::kNotchScale : 1.f);
  return computeLayout(n, arrangeArray_, actualW(), topRowY_, kindleOffset(), room);
}

// ---------------------------------------------------------------- building

LetterGroup* LetterGroup::create(plat::Group* parent, const PuzzleRecord& puzzle, BoardHostRef host) {
  auto* b = uienv::placeNew<LetterGroup>(parent);
  b->plat::Group::name = "letterGroup";
  b->host_ = std::move(host);
  // The arrangements and the fields must be set before the tiles are placed: the layout reads the
  // arrangements, the letters and topRowY_. The final look check comes last because it needs the
  // clear button to exist.
  b->arrangeArray_ = uienv::Constants().game.typearrangements;
  b->setFields(puzzle);
  b->placeSocialButtons();
  b->placeInitialLetters();
  b->createMenuButtonAnimCover();
  b->setWaitForMenuButtonAnimation();
  b->determineClearOrScrambleButton();
  return b;
}

// Serves both the first build and a new puzzle. unusedPropArray_ is left empty here and is filled
// by placeInitialLetters, so it matches unusedLetterArray_ again once the tiles are placed.
void LetterGroup::setFields(const PuzzleRecord& puzzle) {
  puzzleData_ = puzzle;
  letterArray_ = puzzle.LetterArray;
  answerArray_ = puzzle.AnswerArray;
  allButtonsPropArray_.clear();
  unusedPropArray_.clear();
  usedPropArray_.clear();
  clickedPropArray_.clear();
  unusedLetterArray_ = letterArray_;
  wordInProgress_.clear();
  colorized_ = false;
  colorizedProps_ = {};
  activateAfterAnimate_ = true;
  const Record& r = uienv::Constants().game.at("typeletterbkgpt");
  topRowY_ = int(r.numOr("locy", 774)) + (notched() ? 30 : 0);
}

plat::Runtime& LetterGroup::rt() {
  return stage()->runtime();
}

AnswerGroup* LetterGroup::answers() const {
  return answerObject_.get();
}

void LetterGroup::registerObjects(AnswerGroup* answers, plat::DisplayObject* picture) {
  answerObject_ = answers;
  imageObject_ = picture;
}

void LetterGroup::placeSocialButtons() {
  const bool x = notched();
  const GameTable& g = uienv::Constants().game;
  const plat::Watch alive = watch();
  auto make = [&](const char* record, const char* id, void (BoardHost::*call)()) {
    const Record& r = g.at(record);
    ButtonOptions o;
    o.baseName = r.str("base");
    o.defaultW = float(r.numOr("width", 80));
    o.defaultH = float(r.numOr("height", 80));
    o.soundName = r.strOr("soundname", "nice3");
    o.id = id;
    o.x = float(r.numOr("x", 0));
    o.y = float(r.numOr("y", 944));
    // The watch is tested before anything of the group is used, since the button's event may come
    // after the group has gone. Phases other than "release" are accepted but do nothing.
    o.onEvent = [this, alive, call](const ButtonEvent& e, Button&) {
      if (!alive.alive() || e.phase != "release") return true;
      if (BoardHost* h = host()) (h->*call)();
      return true;
    };
    Button* b = ui::newButton(this, std::move(o));
    b->name = id;
    return b;
  };
  socialBtn_ =
      make(x ? "socialbtnpt_iphonex" : "socialbtnpt", "socialBtn", &BoardHost::tappedShareButtonDuringPuzzle);
  skipBtn_ =
      make(x ? "skippuzzlebtnpt_iphonex" : "skippuzzlebtnpt", "skipBtn", &BoardHost::showSkippingIconAlert);
}

Button* LetterGroup::makeSquareButton(char kind, const BoardCell& cell, double scale) {
  const GameTable& g = uienv::Constants().game;
  const plat::Watch alive = watch();
  const Record& r = g.at(kind == 'A' ? "clearanswerbtnpt" : "menubtnpt");
  ButtonOptions o;
  o.baseName = r.str("base");
  o.defaultW = float(r.numOr("width", kImageSize));
  o.defaultH = float(r.numOr("height", kImageSize));
  o.soundName = r.strOr("soundname", kind == 'A' ? "badoomph" : "success2");
  o.id = kind == 'A' ? "clearanswerBtn" : "menuBtn";
  o.x = cell.x;
  o.y = cell.y;
  if (kind == 'A') {
    o.onEvent = [this, alive](const ButtonEvent& e, Button&) {
      if (!alive.alive() || e.phase != "release") return true;
      // One handler serves both looks of this button. It decides from the word at the moment of
      // the tap, so swapping the graphics needs no new handler.
      if (wordInProgress_.empty())
        shakeRandomPositionLetters();
      else if (AnswerGroup* a = answers())
        a->clearActiveAnswer();
      return true;
    };
  } else {
    o.onEvent = [this, alive](const ButtonEvent& e, Button&) {
      if (!alive.alive()) return true;
      // The press stops the star at once, while the menu waits for the release.
      if (e.phase == "press") {
        possiblyStopMenuStarSpin();
      } else if (e.phase == "release") {
        if (BoardHost* h = host()) h->showHelperMenuDialogue();
      }
      return true;
    };
  }
  Button* b = ui::newButton(this, std::move(o));
  b->name = kind == 'A' ? "clearanswerBtn" : "menuBtn";
  b->xScale = b->yScale = float(scale);
  return b;
}

void LetterGroup::placeInitialLetters() {
  const int n = int(letterArray_.size());
  const BoardLayout L = layoutFor(n);
  if (L.cells.empty()) {
    plat::log::write("PROBLEM letterGroup: no arrangement for " + std::to_string(n) + " letters");
    return;
  }
  widestRow_ = L.widestRow;
  boardFit_ = L.fit;
  // Sized before the loop so that tile k stays at index k - 1 for the whole puzzle. Used tiles
  // keep their slot, which is what lets tile() find one from the number in its name.
  tiles_.assign(size_t(n), {});
  int k = 0;
  const plat::Watch alive = watch();
  for (const BoardCell& c : L.cells) {
    if (c.kind == 'X') {
      // k counts 'X' cells in layout order and picks the letter, so the arrangement for n letters
      // must hold exactly n of them. The tile with k == n is created as the last one.
      ++k;
      const std::string nm = tileName(k);
      LetterSquare* t = LetterSquare::create(this, c.row, c.column, this, alive, letterArray_[size_t(k - 1)],
                                             nm, c.cellsInRow, k == n, widestRow_, boardFit_);
      t->x = c.x;
      t->y = c.y;
      tiles_[size_t(k - 1)] = t;
      allButtonsPropArray_.push_back(nm);
      unusedPropArray_.push_back(nm);
    } else if (c.kind == 'A') {
      clearAnswerButton_ = makeSquareButton('A', c, L.scale);
      // A new button is built with the clear graphics. The flag has to say so, or
      // determineClearOrScrambleButton would take the scramble look as already shown and skip the
      // swap.
      scrambleLook_ = false;
    } else if (c.kind == 'B') {
      menuButton_ = makeSquareButton('B', c, L.scale);
    }
  }
}

// Needs both buttons at their final places, because the present x and y are remembered as the end
// of the flight. If either is missing, neither is hidden or animated.
void LetterGroup::setUpButtonPop() {
  Button* menu = menuButton();
  Button* clear = clearAnswerButton();
  if (!menu || !clear) return;
  struct End {
    plat::Ref<Button> b;
    float x, y;
    double ms;
  };
  std::vector<End> ends{{menu, menu->x, menu->y, 240}, {clear, clear->x, clear->y, 280}};
  for (End& e : ends) {
    e.b->xScale /= 5;
    e.b->yScale /= 5;
    e.b->isVisible = false;
  }
  // An earlier pop still waiting would bring in the buttons of the previous layout.
  cancelTimer(popTimer_);
  popTimer_ = rt().after(
      kPopDelayMs,
      [this, ends] {
        popTimer_ = 0;
        // Worked out when the timer fires, from the layout then in force, and equal to that
        // layout's scale. A tile size of 80 with a fit of 0.8 gives 1.25 * 0.8 = 1.0, so the
        // button grows to 1.2 and then settles at 1.0.
        const double s =
            kSizeLookupTable[size_t(std::clamp(widestRow_, 1, 8) - 1)] / double(kImageSize) * boardFit_;
        for (const End& e : ends) {
          Button* b = e.b.get();
          // The button may have been removed during the wait.
          if (!b) continue;
          b->x = e.x + 150;
          b->y = e.y + 90;
          b->isVisible = true;
          plat::TweenParams p;
          p.time = e.ms;
          p.easing = plat::Easing::OutExpo;
          p.x = e.x;
          p.y = e.y;
          p.xScale = p.yScale = 1.2 * s;
          plat::Ref<Button> ref = b;
          // Second half of the pop: a short tween from the overshoot back to the resting scale. It
          // holds a reference rather than a plain pointer because the button can go while the
          // first tween runs.
          p.onComplete = [ref, s] {
            Button* bb = ref.get();
            if (!bb) return;
            plat::TweenParams q;
            q.time = 80;
            q.easing = plat::Easing::InExpo;
            q.xScale = q.yScale = s;
            bb->stage()->runtime().tweens().to(bb, std::move(q));
          };
          rt().tweens().to(b, std::move(p));
        }
      },
      watch());
}

// ---------------------------------------------------------------- accessors

LetterSquare* LetterGroup::tile(const std::string& nm) const {
  // Accepts "let_" plus three characters that parse to 1..tiles_.size(), so "let_007" reads index
  // 6. Any other name gives null, as does every name once the tiles are cleared.
  if (nm.size() != 7 || nm.rfind("let_", 0) != 0) return nullptr;
  const auto k = parseWholeNumber(nm.substr(4));
  if (!k || *k < 1 || *k > std::int64_t(tiles_.size())) return nullptr;
  return tiles_[size_t(*k - 1)].get();
}

// Adds the group's position to the tile's own. A shown tile is measured by its button's current
// scale, so a scale of 0.75 gives 48; a tile that isn't shown, or has no button, falls back to its
// letter size.
std::optional<TileBox> LetterGroup::returnTileSceneBox(const std::string& nm) const {
  LetterSquare* t = tile(nm);
  if (!t) return std::nullopt;
  const double size =
      t->shown() ? t->letterBtn() ? 64.0 * t->letterBtn()->xScale : t->letterSize() : t->letterSize();
  return TileBox{x + t->x, y + t->y, size, size};
}

std::optional<std::string> LetterGroup::returnTileLetter(const std::string& nm) const {
  LetterSquare* t = tile(nm);
  if (!t) return std::nullopt;
  return t->returnLetter();
}

Button* LetterGroup::clearAnswerButton() const {
  return clearAnswerButton_.get();
}
Button* LetterGroup::menuButton() const {
  return menuButton_.get();
}
Button* LetterGroup::skipBtn() const {
  return skipBtn_.get();
}
Button* LetterGroup::socialBtn() const {
  return socialBtn_.get();
}
Handcursor* LetterGroup::handCursor() const {
  return handCursor_.get();
}

// Zero stands for no timer. Resetting the id makes a second call harmless and keeps a finished
// timer's id from being cancelled later.
void LetterGroup::cancelTimer(plat::TimerId& id) {
  if (id) rt().cancel(id);
  id = 0;
}

// ---------------------------------------------------------------- the clear/scramble look

void LetterGroup::determineClearOrScrambleButton() {
  Button* b = clearAnswerButton();
  if (!b) return;
  const bool wantScramble = wordInProgress_.empty();
  // Called after nearly every change to the word, so the graphics are swapped only when the look
  // really changes.
  if (wantScramble == scrambleLook_) return;
  const Record& r = uienv::Constants().game.at(wantScramble ? "scramblelettersbtnpt" : "clearanswerbtnpt");
  ButtonSwapOptions o;
  o.baseName = r.str("base");
  o.defaultW = float(r.numOr("width", kImageSize));
  o.defaultH = float(r.numOr("height", kImageSize));
  o.soundName = r.strOr("soundname", wantScramble ? "success3" : "badoomph");
  // An inactive button is switched off again after the swap, so a change of look during a scramble
  // or an animation doesn't open it to taps.
  const bool wasActive = b->active;
  b->swapOutButtonGraphics(o);
  if (!wasActive) b->setInactive();
  scrambleLook_ = wantScramble;
}

// ---------------------------------------------------------------- switching

void LetterGroup::toggleButtons(bool on) {
  for (Button* b : {menuButton(), clearAnswerButton(), skipBtn(), socialBtn()}) {
    if (!b) continue;
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
  for (const auto& t : tiles_)
    if (LetterSquare* s = t.get()) s->toggleButtonNotClicked(on);
  // The menu star follows the switch: its wait starts again when the board comes on, and any spin
  // ends when it goes off.
  if (on)
    setWaitForMenuButtonAnimation();
  else
    possiblyStopMenuStarSpin();
}

// Switches off the same buttons and tiles as toggleButtons(false) but leaves the menu star's
// timing alone; lastLetterInPlace is the counterpart that switches them on.
void LetterGroup::lettersPoppingIn() {
  for (Button* b : {menuButton(), clearAnswerButton(), skipBtn(), socialBtn()})
    if (b) b->setInactive();
  for (const auto& t : tiles_)
    if (LetterSquare* s = t.get()) s->toggleButtonNotClicked(false);
}

void LetterGroup::lastLetterInPlace() {
  // A false flag holds for a single arrival: this call leaves everything switched off and sets the
  // flag back, so the next one activates the board.
  if (!activateAfterAnimate_) {
    activateAfterAnimate_ = true;
    return;
  }
  for (Button* b : {menuButton(), clearAnswerButton(), skipBtn(), socialBtn()})
    if (b) b->setActive();
  for (const auto& t : tiles_)
    if (LetterSquare* s = t.get()) s->toggleButtonNotClicked(true);
}

// ---------------------------------------------------------------- taps

std::string LetterGroup::newLetterClicked(const std::string& tileName, const std::string& letter) {
  AnswerGroup* a = answers();
  LetterSquare* t = tile(tileName);
  if (!a || !t) return "PROBLEM";
  const plat::Watch alive = watch();
  // The answer group decides first whether the letter fits. On "TOOLONG" the method returns with
  // the word and the clicked list unchanged, so there is nothing to undo.
  const LetterTypedResult r = a->newLetterTyped(tileName, letter);
  if (!alive.alive()) return r.result;
  if (r.result == "TOOLONG") return r.result;

  if (BoardHost* h = host()) h->possiblyHideTobrinHint();
  if (!alive.alive()) return r.result;
  // Word and clicked list grow together: character i of the word belongs to tile i of the list.
  // Removal and completion both depend on it.
  wordInProgress_ += letter;
  clickedPropArray_.push_back(tileName);

  // The copy flies from the tile's place in the scene to the new word letter.
  if (answerObject_) {
    FlyLetterInfo info;
    info.letter = letter;
    info.startx = x + t->x;
    info.starty = y + t->y;
    // The target offset and the end size shrink with the answer row. At a fit of 0.5 the copy ends
    // 20 right of and 20 below r.x and r.y, at a magnification of 0.375.
    info.endx = r.x + 40 * r.fit;
    info.endy = r.y + 40 * r.fit;
    info.startmag = 1;
    info.endmag = 0.75 * r.fit;
    info.duration = 150;
    info.flytype = "straight";
    BoardHost* h = host();
    FlyLetter::create(info, FlyLetterTargetRef(a), r.name, uienv::Constants(),
                      h ? h->sceneGroup() : parent());
  }
  determineClearOrScrambleButton();

  // The last letter is already in both lists here, so a currentAnswerCompleted that follows counts
  // its tile too. After these calls only the local result is read, so the board may be gone by
  // then.
  if (r.result == "ANSWER" || r.result == "GAMEOVER") {
    a->answerCompleted(r.result);
  } else if (r.result == "OK") {
    if (BoardHost* h = host()) h->savePresentGameState("newLetterClicked");
  }
  return r.result;
}

std::string LetterGroup::newLetterUnClicked(const std::string& tileName, const std::string&) {
  const plat::Watch alive = watch();
  if (BoardHost* h = host()) h->possiblyHideTobrinHint();
  if (!alive.alive()) return "PROBLEM";
  // Positions count from 1 and a missing name gives a negative one. With tiles let_003, let_001,
  // let_005 and the word "CAT", releasing let_001 gives p = 2, so the letter is "A" and the word
  // becomes "CT".
  const int p = returnArrayPos(clickedPropArray_, tileName);
  if (p < 0) return "PROBLEM";
  // Taken from the word, not from the caller's letter argument, and read before the word is
  // shortened.
  const std::string letter = wordInProgress_.substr(size_t(p - 1), 1);
  clickedPropArray_.erase(clickedPropArray_.begin() + (p - 1));
  wordInProgress_ = deleteCharAtThisPosition(wordInProgress_, p);
  if (AnswerGroup* a = answers()) a->tappedTypeLetterRemoveFromActive(tileName, letter);
  if (!alive.alive()) return "OK";
  if (BoardHost* h = host()) h->savePresentGameState("newLetterUnClicked");
  if (!alive.alive()) return "OK";
  determineClearOrScrambleButton();
  return "OK";
}

// The deletion came from the answer side, so unlike newLetterUnClicked this doesn't report back to
// the answer group; it drops the letter from both lists and restores the tile.
void LetterGroup::letterDeletedActiveWord(const std::string& tileName, const std::string&) {
  const int p = returnArrayPos(clickedPropArray_, tileName);
  if (p < 0) {
    plat::log::write("PROBLEM letterDeletedActiveWord " + tileName);
    // Nothing was removed, but the button's look is still brought in line with the word.
    determineClearOrScrambleButton();
    return;
  }
  clickedPropArray_.erase(clickedPropArray_.begin() + (p - 1));
  wordInProgress_ = deleteCharAtThisPosition(wordInProgress_, p);
  if (LetterSquare* t = tile(tileName)) t->restoreLetterDeletedFromActiveWord();
  const plat::Watch alive = watch();
  if (BoardHost* h = host()) h->savePresentGameState("letterDeletedActiveWord");
  if (!alive.alive()) return;
  determineClearOrScrambleButton();
}

void LetterGroup::flyLetterArrived(const std::string& tileName) {
  LetterSquare* t = tile(tileName);
  if (!t || t->returnIfOffStage()) return;
  // Tapped again before its letter came back: it stays dimmed.
  if (returnArrayPos(clickedPropArray_, tileName) > 0) return;
  t->restoreActiveFromFlyletter();
}

void LetterGroup::currentAnswerCompleted(const std::string& result) {
  if (result != "ANSWER" && result != "GAMEOVER") return;
  // The loop below reads both by the same index, so a mismatch leaves all lists as they were.
  if (wordInProgress_.size() != clickedPropArray_.size()) {
    plat::log::write("ERROR - NO MATCH for obj.wordInProgress:" + wordInProgress_);
    return;
  }
  // Runs from the last letter to the first, so usedPropArray_ gets the word's tiles in reverse:
  // let_002, let_005 are added as let_005, let_002.
  for (int i = int(clickedPropArray_.size()) - 1; i >= 0; --i) {
    const std::string& t = clickedPropArray_[size_t(i)];
    const std::string letter = wordInProgress_.substr(size_t(i), 1);
    usedPropArray_.push_back(t);
    // Name and letter are erased at the same position; otherwise each later tile would be saved
    // with its neighbour's letter, and checkSavedBoard would refuse the record.
    const int p = returnArrayPos(unusedPropArray_, t);
    if (p > 0) {
      unusedPropArray_.erase(unusedPropArray_.begin() + (p - 1));
      unusedLetterArray_.erase(unusedLetterArray_.begin() + (p - 1));
    }
    if (LetterSquare* s = tile(t)) s->hideThisLetterButton(t, letter);
  }
  // Emptied before the save below, so the record doesn't list used tiles as part of a word, which
  // checkSavedBoard would reject.
  wordInProgress_.clear();
  clickedPropArray_.clear();
  const plat::Watch alive = watch();
  if (result == "ANSWER") {
    if (colorized_)
      arrangeLettersByColor();
    else
      arrangeLettersAfterAnswer();
    if (BoardHost* h = host()) h->savePresentGameState("currentAnswerCompleted");
  } else {
    placeButtonsAfterGameOver();
    if (BoardHost* h = host()) h->wipeSavedGame("currentAnswerCompleted");
  }
  // Saving or wiping calls the host, which may have removed the board.
  if (alive.alive()) determineClearOrScrambleButton();
}

// ---------------------------------------------------------------- later layouts

void LetterGroup::arrangeLettersAfterAnswer() {
  // With no tiles left, or no arrangement for the number left, the layout is empty and everything
  // stays where it is.
  const BoardLayout L = layoutFor(int(unusedPropArray_.size()));
  if (!L.cells.empty()) {
    widestRow_ = L.widestRow;
    boardFit_ = L.fit;
    size_t k = 0;
    for (const BoardCell& c : L.cells) {
      if (c.kind == 'X') {
        // The k-th 'X' cell takes the k-th unused tile, so the remaining tiles close up in their
        // existing order.
        if (LetterSquare* t = tile(unusedPropArray_[k++]))
          t->thisLetterNewPosition(c.row, c.column, c.x, c.y, L.scale);
        continue;
      }
      Button* b = c.kind == 'A' ? clearAnswerButton() : menuButton();
      if (!b) continue;
      plat::TweenParams p;
      p.time = kButtonTurnMs;
      p.x = c.x;
      p.y = c.y;
      p.xScale = p.yScale = L.scale;
      p.rotation = rotateRandomDirection(rt().random(), b->rotation, 360);
      rt().tweens().to(b, std::move(p));
    }
  }
  determineClearOrScrambleButton();
}

// The order of names decides which tile gets which cell. The animate flag concerns the tiles; the
// two buttons jump to their places either way.
void LetterGroup::arrangeLettersSpecificWay(const std::vector<std::string>& names, bool animate) {
  const BoardLayout L = layoutFor(int(names.size()));
  if (L.cells.empty()) return;
  widestRow_ = L.widestRow;
  boardFit_ = L.fit;
  size_t k = 0;
  for (const BoardCell& c : L.cells) {
    if (c.kind == 'X') {
      if (LetterSquare* t = tile(names[k++])) {
        if (animate)
          t->thisLetterNewPosition(c.row, c.column, c.x, c.y, L.scale);
        else
          t->instantNewPosition(c.row, c.column, c.x, c.y, L.scale);
      }
      continue;
    }
    Button* b = c.kind == 'A' ? clearAnswerButton() : menuButton();
    if (!b) continue;
    b->x = c.x;
    b->y = c.y;
    b->xScale = b->yScale = float(L.scale);
  }
}

// No tiles are left to lay out, so the two buttons are centred as a row of two, using index 1 of
// the tables. With a width of 640, a step of 100 and a size of 80, they go to x 230 and 330. Their
// scale is left as it is.
void LetterGroup::placeButtonsAfterGameOver() {
  const int y = 124 + topRowY_ - kindleOffset() / 4;
  const int size = kSizeLookupTable[1];
  const int step = kDynamicSpaceX[1];
  const int left = actualW() / 2 - (step + size) / 2;
  int j = 0;
  for (Button* b : {clearAnswerButton(), menuButton()}) {
    // j advances before the null check, so the menu button keeps the right-hand place even when
    // the clear button is missing.
    const int cellX = left + j++ * step;
    if (!b) continue;
    plat::TweenParams p;
    p.time = kButtonTurnMs;
    p.x = cellX;
    p.y = y;
    p.rotation = rotateRandomDirection(rt().random(), b->rotation, 360);
    rt().tweens().to(b, std::move(p));
  }
}

// ---------------------------------------------------------------- scramble

void LetterGroup::shakeRandomPositionLetters() {
  // Taps stay off until complete() runs; every path below must reach it, directly or through the
  // timer, or the board would stay locked.
  toggleButtons(false);
  std::vector<std::string> F, P;
  for (const std::string& t : unusedPropArray_) {
    // Tiles in the current word keep their places; the rest are collected with their row and
    // column strings, position for position.
    if (returnArrayPos(clickedPropArray_, t) > 0) continue;
    if (LetterSquare* s = tile(t)) {
      F.push_back(t);
      P.push_back(s->returnRowColString());
    }
  }
  auto complete = [this] {
    scrambleTimer_ = 0;
    // The host may remove the board when told the scramble has ended, so the watch is checked
    // before the buttons are switched on.
    const plat::Watch alive = watch();
    if (BoardHost* h = host()) h->shakeRearrangeEnded();
    if (!alive.alive()) return;
    uienv::playSound("pop3");
    toggleButtons(true);
  };
  // A single tile has no other place to go, so the loop below, which insists that every tile
  // moves, would never end.
  if (F.size() < 2) {
    complete();
    return;
  }
  // The place each free tile stood at before the scramble (a tile still moving: its new cell).
  std::map<std::string, std::array<int, 4>> before;
  // All places are noted before the first tile is sent off, because later tiles take over cells
  // whose former tiles have already been given new ones.
  for (const std::string& t : F) before[tile(t)->returnRowColString()] = tile(t)->returnRowColAndCell();
  std::vector<std::string> Q;
  // Draws again until no tile keeps its place. For places a, b, c the order b, c, a is accepted,
  // while a, c, b is not because the first tile would stay.
  do {
    Q = randomizeLinearArray(P, rt().random());
  } while (anyArrayEntriesTheSame(P, Q));
  for (size_t i = 0; i < F.size(); ++i) {
    LetterSquare* s = tile(F[i]);
    const auto& at = before[Q[i]];
    s->thisLetterNewPosition(at[0], at[1], float(at[2]), float(at[3]), s->letterSize() / double(kImageSize));
  }
  cancelTimer(scrambleTimer_);
  scrambleTimer_ = rt().after(kScrambleDoneMs, complete, watch());
}

// ---------------------------------------------------------------- saving and restoring

plat::json::Json LetterGroup::returnLetterSaveArrays() const {
  // The keys must match those read by checkSavedBoard, which treats a missing list as empty.
  plat::json::Json j = plat::json::Json::object();
  j["clickedPropArray"] = clickedPropArray_;
  j["usedPropArray"] = usedPropArray_;
  j["unusedPropArray"] = unusedPropArray_;
  j["unusedLetterArray"] = unusedLetterArray_;
  j["wordInProgress"] = wordInProgress_;
  return j;
}

// Works on the record and the letters alone and changes nothing on the board. The result is either
// a fully consistent copy or nothing, so the caller needs no partial recovery.
std::optional<SavedBoard> LetterGroup::checkSavedBoard(const plat::json::Json& record,
                                                       const std::vector<std::string>& letters) {
  if (!record.is_object()) return std::nullopt;
  SavedBoard s;
  auto list = [&](const char* key, std::vector<std::string>& out) {
    const plat::json::Json* m = plat::json::member(record, key);
    if (!m || m->is_null()) return true;  // missing counts as empty
    auto v = plat::json::getStringArray(record, key);
    // A list that is present but isn't an array of strings rejects the whole record.
    if (!v) return false;
    out = std::move(*v);
    return true;
  };
  if (!list("clickedPropArray", s.clickedPropArray) || !list("usedPropArray", s.usedPropArray) ||
      !list("unusedPropArray", s.unusedPropArray) || !list("unusedLetterArray", s.unusedLetterArray))
    return std::nullopt;
  if (const plat::json::Json* w = plat::json::member(record, "wordInProgress"); w && !w->is_null()) {
    if (!w->is_string()) return std::nullopt;
    s.wordInProgress = w->get<std::string>();
  }

  const int n = int(letters.size());
  // Gives the tile number 1..n, or 0 for a name that isn't on this board. Comparing with tileName
  // refuses any other spelling of the same number, which would otherwise fail later lookups by
  // string.
  auto index = [&](const std::string& nm) -> int {
    if (nm.size() != 7 || nm.rfind("let_", 0) != 0) return 0;
    const auto k = parseWholeNumber(nm.substr(4));
    return (k && *k >= 1 && *k <= n && tileName(int(*k)) == nm) ? int(*k) : 0;
  };
  // Used and unused: this board's tiles, each exactly once.
  std::vector<int> seen(size_t(n) + 1, 0);
  for (const auto* l : {&s.usedPropArray, &s.unusedPropArray})
    for (const std::string& nm : *l) {
      const int k = index(nm);
      // The count is tested before it is raised, so the second appearance of a tile, in the same
      // list or the other one, rejects the record.
      if (!k || seen[size_t(k)]++) return std::nullopt;
    }
  // With no repeats and no foreign names, a total of n means that no tile is missing.
  if (int(s.usedPropArray.size() + s.unusedPropArray.size()) != n) return std::nullopt;
  // The letters of the unused tiles, position for position.
  if (s.unusedLetterArray.size() != s.unusedPropArray.size()) return std::nullopt;
  for (size_t i = 0; i < s.unusedPropArray.size(); ++i)
    if (s.unusedLetterArray[i] != letters[size_t(index(s.unusedPropArray[i]) - 1)]) return std::nullopt;
  // The word in progress: unused tiles, no repeats, its letters those of its tiles.
  if (s.wordInProgress.size() != s.clickedPropArray.size()) return std::nullopt;
  std::set<std::string> clicked;
  for (size_t i = 0; i < s.clickedPropArray.size(); ++i) {
    const std::string& nm = s.clickedPropArray[i];
    const int k = index(nm);
    if (!k || !clicked.insert(nm).second) return std::nullopt;
    // A tile in the word must still be unused; a used one is already part of a finished answer.
    if (std::find(s.unusedPropArray.begin(), s.unusedPropArray.end(), nm) == s.unusedPropArray.end())
      return std::nullopt;
    if (s.wordInProgress.substr(i, 1) != letters[size_t(k - 1)]) return std::nullopt;
  }
  // Ascending name order, as the board keeps it.
  std::vector<size_t> order(s.unusedPropArray.size());
  // Sorts indexes instead of names so that both lists can be reordered alike: let_004, let_002
  // with "D", "B" becomes let_002, let_004 with "B", "D". The clicked list isn't sorted, as its
  // order spells the word.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return s.unusedPropArray[a] < s.unusedPropArray[b]; });
  SavedBoard out = s;
  for (size_t i = 0; i < order.size(); ++i) {
    out.unusedPropArray[i] = s.unusedPropArray[order[i]];
    out.unusedLetterArray[i] = s.unusedLetterArray[order[i]];
  }
  return out;
}

// Meant for a freshly placed board: it hides used tiles but doesn't bring hidden ones back.
// Everything is checked before the first change, so false leaves the board untouched. The method
// doesn't itself call the answer group.
bool LetterGroup::restoreSavedGame(const plat::json::Json& record) {
  const std::optional<SavedBoard> s = checkSavedBoard(record, letterArray_);
  if (!s || int(tiles_.size()) != int(letterArray_.size())) return false;
  // With no used tiles, the lists and places made by placeInitialLetters already hold, so neither
  // the lists nor the layout needs replacing.
  const bool usedAny = !s->usedPropArray.empty();
  if (usedAny) {
    for (const std::string& t : s->usedPropArray)
      if (LetterSquare* sq = tile(t)) sq->hideThisLetterButton(t, sq->returnLetter());
    usedPropArray_ = s->usedPropArray;
    unusedPropArray_ = s->unusedPropArray;
    unusedLetterArray_ = s->unusedLetterArray;
  }
  if (!s->clickedPropArray.empty()) {
    // Marks the tiles of the unfinished word as clicked without going through newLetterClicked,
    // which would type them again and save the game.
    for (const std::string& t : s->clickedPropArray)
      if (LetterSquare* sq = tile(t)) sq->clickToggleButtonAlpha(true);
    clickedPropArray_ = s->clickedPropArray;
    wordInProgress_ = s->wordInProgress;
  }
  // Runs after the unused list is replaced, since the number of remaining tiles picks the
  // arrangement. The tiles are placed at once, without a flight.
  if (usedAny) arrangeLettersSpecificWay(std::vector<std::string>(unusedPropArray_), false);
  determineClearOrScrambleButton();
  return true;
}

// ---------------------------------------------------------------- new puzzle and teardown

void LetterGroup::removeTiles() {
  for (auto it = tiles_.rbegin(); it != tiles_.rend(); ++it)
    if (LetterSquare* t = it->get()) t->remove();
  tiles_.clear();
}

// The waiting timers are cancelled before the tiles and buttons they would act on are removed. The
// social and skip buttons stay, as their places don't depend on the puzzle.
void LetterGroup::resetNewGame(const PuzzleRecord& puzzle) {
  setFields(puzzle);
  killHandCursor();
  cancelTimer(cursorTimer_);
  cursorMoveArray_.clear();
  cancelTimer(popTimer_);
  cancelTimer(scrambleTimer_);
  removeTiles();
  for (auto* r : {&clearAnswerButton_, &menuButton_}) {
    if (Button* b = r->get()) b->removeSelf();
    r->reset();
  }
  // The pop must follow the placing: it takes its end positions and scale from the new layout.
  placeInitialLetters();
  setUpButtonPop();
  possiblyStopMenuStarSpin();
  resetWaitForMenuButtonAnimation();
  // The new button has the clear graphics and the word is empty, so this call gives it the
  // scramble look.
  determineClearOrScrambleButton();
}

void LetterGroup::remove() {
  cancelTimer(animDelayTimer_);
  stopSpinFrame();
  killHandCursor();
  removeTiles();
  for (auto* r : {&menuButton_, &clearAnswerButton_, &skipBtn_, &socialBtn_}) {
    if (Button* b = r->get()) b->removeSelf();
    r->reset();
  }
  cancelTimer(popTimer_);
  cancelTimer(scrambleTimer_);
  cancelTimer(cursorTimer_);
  cancelTimer(afterHeatDelay_);
  cancelTimer(afterWaveDelay_);
  cancelTimer(afterArcticDelay_);
  if (plat::Group* c = menuButtonCover()) c->removeSelf();
  menuButtonCover_.reset();
  menuButtonStar_.reset();
  cursorMoveArray_.clear();
  // Links to the host and the other groups are dropped after the tiles and buttons are gone.
  host_ = BoardHostRef();
  answerObject_.reset();
  imageObject_.reset();
  allButtonsPropArray_.clear();
  unusedPropArray_.clear();
  unusedLetterArray_.clear();
  usedPropArray_.clear();
  clickedPropArray_.clear();
  wordInProgress_.clear();
}

}  // namespace qp
