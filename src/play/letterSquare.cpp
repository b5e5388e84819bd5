/*
 * Runs one tile of the letter board from its delayed appearance to its removal. create builds the
 * button, hides it and starts the timer that shows it; from then on a tap goes through onButton to
 * the board, whose reply decides whether the tile's mark changes. buttonTouchable_ and
 * hiddenLetter_ decide whether a tap counts, and userClicked_ which board call it makes. The tile
 * may be gone when a board call returns, so code that goes on afterwards first tests a watch taken
 * before the call.
 */
#include "play/letterSquare.h"

#include <algorithm>
#include <cmath>

#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/system/log.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

constexpr float kImageSize = 64;

std::string tileStem(int digit) {
  const Record& r = uienv::Constants().game.at("typeletterbkgpt");
  return r.strOr("base", "gfx/letters/ltr_bkg_") + std::to_string(digit);
}

}  // namespace

int LetterSquare::colorDigit(const std::string& colour) {
  if (colour == "blue") return 1;
  if (colour == "pink") return 2;
  if (colour == "yellow") return 3;
  return 0;
}

LetterSquare* LetterSquare::create(plat::Group* parent, int row, int column, LetterSquareBoard* board,
                                   plat::Watch boardWatch, std::string letter, std::string name,
                                   int ttlColumns, bool isLastLetter, int widestRow, double fit) {
  auto* t = uienv::placeNew<LetterSquare>(parent);
  t->board_ = board;
  t->boardWatch_ = std::move(boardWatch);
  t->row_ = row;
  t->column_ = column;
  t->letter_ = std::move(letter);
  t->name_ = std::move(name);
  // name() in this class hides the group's field, so the field is reached by its qualified name.
  t->plat::Group::name = t->name_;
  t->ttlColumns_ = ttlColumns;
  t->isLastLetter_ = isLastLetter;
  // Keeps the table index in range: 0 counts as 1 and 12 as 8. A widest row of 7 with fit 0.9
  // gives floor(72 * 0.9) = 64.
  const int w = std::clamp(widestRow, 1, int(kSizeLookupTable.size()));
  // A board shrunk to fit a narrow screen draws its tiles smaller too.
  t->letterSize_ =
      fit == 1 ? kSizeLookupTable[size_t(w - 1)] : int(std::floor(kSizeLookupTable[size_t(w - 1)] * fit));

  const Record& rec = uienv::Constants().game.at("typeletterbkgpt");
  const Numbers& tc = rec.nums("textcolor");
  ButtonOptions o;
  o.baseName = tileStem(0);
  o.defaultW = kImageSize;
  o.defaultH = kImageSize;
  o.text = t->letter_;
  o.font = uienv::Constants().Franklin;
  o.size = float(rec.numOr("fontsize", 48));
  if (tc.size() == 4)
    o.textColor = {tc[0], tc[1], tc[2], tc[3]};
  else
    o.textColor = {0, 0, 0, 255};
  o.offsety = 2;
  o.emboss = true;
  o.soundName = "pop4";
  o.expandBounds = 24;
  o.id = "letterBtn";
  const plat::Watch alive = t->watch();
  o.onEvent = [t, alive](const ButtonEvent& e, Button&) {
    if (!alive.alive()) return true;
    return t->onButton(e.phase);
  };
  t->letterBtn_ = ui::newButton(t, std::move(o));
  t->setUpLetterPop();
  return t;
}

plat::Runtime& LetterSquare::rt() {
  return stage()->runtime();
}

Button* LetterSquare::letterBtn() const {
  return letterBtn_.get();
}

void LetterSquare::cancelTimer(plat::TimerId& id) {
  if (id) rt().cancel(id);
  id = 0;
}

void LetterSquare::stopMove() {
  if (move_) rt().tweens().cancel(move_);
  move_ = 0;
}

// ---- showing

void LetterSquare::setUpLetterPop() {
  lastToArrive_ = row_ == 1 && column_ == 1;
  firstToMove_ = isLastLetter_;
  // Later columns wait less, so a row fills from right to left: in a row of 5, column 5 waits 380
  // ms and column 1 waits 700 ms.
  showDelay_ = 300 + double(ttlColumns_ - column_ + 1) * 80;
  if (Button* b = letterBtn()) {
    endX_ = b->x;
    endY_ = b->y;
    b->isVisible = false;
  }
  initialDelay_ = rt().after(
      showDelay_, [this] { beginLetterPop(); }, watch());
}

void LetterSquare::beginLetterPop() {
  initialDelay_ = 0;
  const plat::Watch alive = watch();
  if (firstToMove_)
    if (LetterSquareBoard* b = board()) b->lettersPoppingIn();
  if (!alive.alive()) return;
  if (Button* b = letterBtn()) {
    b->x = endX_;
    b->y = endY_;
    b->isVisible = true;
    // letterSize_ is read at this moment, so a layout given before the tile shows sets its size.
    // 80 / 64 draws the image at 1.25.
    b->xScale = b->yScale = float(letterSize_) / kImageSize;
  }
  shown_ = true;
  buttonTouchable_ = true;
  letterPopStep2();
}

void LetterSquare::letterPopStep2() {
  // lastToArrive_ was fixed when the tile was built at row 1, column 1, so a later change of cell
  // does not pass this duty to another tile.
  if (!lastToArrive_) return;
  activateDelay_ = rt().after(
      300,
      [this] {
        activateDelay_ = 0;
        if (LetterSquareBoard* b = board()) b->lastLetterInPlace();
      },
      watch());
}

// ---- taps

void LetterSquare::startReTapGuard() {
  buttonTouchable_ = false;
  // An older guard timer would otherwise end the new 200 ms guard early.
  cancelTimer(fastTouchDelay_);
  fastTouchDelay_ = rt().after(
      kReTapGuardMs,
      [this] {
        fastTouchDelay_ = 0;
        buttonTouchable_ = true;
      },
      watch());
}

bool LetterSquare::onButton(const std::string& phase) {
  if (phase != "release" || !buttonTouchable_ || hiddenLetter_) return true;
  LetterSquareBoard* b = board();
  if (!b) return true;
  const plat::Watch alive = watch();
  if (!userClicked_) {
    const std::string r = b->newLetterClicked(name_, letter_);
    if (!alive.alive()) return true;
    // Any other reply leaves the mark and the alpha alone here and starts no guard.
    if (r == "OK") {
      clickToggleButtonAlpha(true);
      startReTapGuard();
    }
  } else {
    const std::string r = b->newLetterUnClicked(name_, letter_);
    if (!alive.alive()) return true;
    if (r == "OK") {
      clickToggleButtonAlpha(false);
      startReTapGuard();
    }
  }
  return true;
}

// ---- places

bool LetterSquare::thisLetterNewPosition(int row, int column, float x, float y, double scale) {
  letterSize_ = int(std::floor(scale * kImageSize));
  row_ = row;
  column_ = column;
  // Stopped before the comparison, so a tile caught mid-move is measured where it now stands, and
  // the old tween cannot pull against the new one.
  stopMove();
  if (this->x == x && this->y == y) return false;
  plat::TweenParams p;
  p.time = kMoveMs;
  p.x = x;
  p.y = y;
  p.onComplete = [this] { move_ = 0; };
  move_ = rt().tweens().to(this, std::move(p));
  moveToX_ = x;
  moveToY_ = y;
  return true;
}

void LetterSquare::instantNewPosition(int row, int column, float x, float y, double scale) {
  letterSize_ = int(std::floor(scale * kImageSize));
  row_ = row;
  column_ = column;
  stopMove();
  this->x = x;
  this->y = y;
}

std::array<int, 4> LetterSquare::returnRowColAndPosition() const {
  return {row_, column_, int(std::floor(x)), int(std::floor(y))};
}

std::array<int, 4> LetterSquare::returnRowColAndCell() const {
  // stage() is tested before rt(), which dereferences it. A tile going from x 100 to 180 reports
  // 180 throughout the move, not the 140 it may be passing.
  if (move_ && stage() && const_cast<LetterSquare*>(this)->rt().tweens().running(move_))
    return {row_, column_, int(std::floor(moveToX_)), int(std::floor(moveToY_))};
  return returnRowColAndPosition();
}

std::string LetterSquare::returnRowColString() const {
  return "r" + std::to_string(row_) + "_c" + std::to_string(column_);
}

// ---- looks

void LetterSquare::toggleButtonNotClicked(bool on) {
  if (userClicked_) return;
  if (Button* b = letterBtn()) {
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
}

void LetterSquare::clickToggleButtonAlpha(bool on) {
  userClicked_ = on;
  alpha = on ? 0.3f : 1.f;
}

void LetterSquare::restoreLetterDeletedFromActiveWord() {
  userClicked_ = false;
}

void LetterSquare::restoreActiveFromFlyletter() {
  userClicked_ = false;
  alpha = 1;
}

bool LetterSquare::hideThisLetterButton(const std::string& name, const std::string& letter) {
  if (name != name_ || letter != letter_) {
    plat::log::write("MIS-MATCH LETTERSQUARE #1");
    return false;
  }
  // Nothing in this class clears the flag, so taps are refused from here on. The move is stopped
  // before the tile is placed, or its tween would carry the tile back towards a cell.
  hiddenLetter_ = true;
  stopMove();
  x = kOffBoardX;
  y = kOffBoardY;
  alpha = 0.5f;
  row_ = 0;
  column_ = 0;
  return true;
}

void LetterSquare::colorizeButton(const std::string& colour) {
  color_ = colour;
  Button* b = letterBtn();
  if (!b) return;
  const bool wasActive = b->active;
  ButtonSwapOptions o;
  o.baseName = tileStem(colorDigit(colour));
  o.defaultW = kImageSize;
  o.defaultH = kImageSize;
  b->swapOutButtonGraphics(o);
  // The swap shows the up look; an inactive tile keeps looking inactive.
  if (!wasActive) b->setInactive();
}

// ---- scripted taps

void LetterSquare::showLetterPress(double ms) {
  // A new request replaces one still waiting. Press and release run on separate timers, so the
  // caller's two delays set their order, such as press at 100 and release at 350.
  cancelTimer(pressDelay_);
  pressDelay_ = rt().after(
      ms, [this] { triggerPress(); }, watch());
}

void LetterSquare::doLetterRelease(double ms) {
  cancelTimer(releaseDelay_);
  releaseDelay_ = rt().after(
      ms, [this] { triggerRelease(); }, watch());
}

void LetterSquare::triggerPress() {
  pressDelay_ = 0;
  // Marked before the board hears of the letter, so toggleButtonNotClicked passes over the tile
  // between press and release.
  userClicked_ = true;
  if (Button* b = letterBtn()) b->showPressed();
  uienv::playSound("pop4");
}

void LetterSquare::triggerRelease() {
  releaseDelay_ = 0;
  userClicked_ = true;
  if (Button* b = letterBtn()) b->showReleased();
  LetterSquareBoard* board = this->board();
  if (!board) return;
  const plat::Watch alive = watch();
  const std::string r = board->newLetterClicked(name_, letter_);
  if (!alive.alive()) return;
  // ANSWER and GAMEOVER keep the mark without dimming the tile.
  if (r == "OK")
    clickToggleButtonAlpha(true);
  else if (r != "ANSWER" && r != "GAMEOVER")
    userClicked_ = false;  // refused: the tile stays free
}

// ---- teardown

void LetterSquare::remove() {
  if (removed()) return;
  // Timers and tween go first, while rt() can still reach the runtime through the stage. Their ids
  // become 0, and once board_ is cleared below, board() gives null.
  cancelTimer(pressDelay_);
  cancelTimer(releaseDelay_);
  cancelTimer(activateDelay_);
  cancelTimer(fastTouchDelay_);
  cancelTimer(initialDelay_);
  stopMove();
  if (Button* b = letterBtn()) b->removeSelf();
  letterBtn_.reset();
  board_ = nullptr;
  boardWatch_ = plat::Watch();
  removeSelf();
}

}  // namespace qp
