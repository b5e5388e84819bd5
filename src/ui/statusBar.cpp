/*
 * Builds a strip of images, texts and an optional back button from layout records, then keeps its
 * numbers and positions current. create makes the parts in the centre anchor mode, places them
 * with placeRightEnd and fills the numbers with displayInfo. Positions follow from right to left:
 * coin display, badge, level display. layOutLevelDisplay then fits the last one against the back
 * button, and runs again after a button is inserted or fitToVisibleArea moves the right end.
 * Refreshes and layouts test the refs they use, so an absent part is skipped.
 */
#include "ui/statusBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"
#include "ui/handcursor.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// The bar's parts are centred images and texts, whatever the default anchor in force.
template <class T>
T* centred(T* obj) {
  // The layout code adds and subtracts half widths, which is right only when x is the middle of a
  // part.
  obj->anchorX = obj->anchorY = 0.5f;
  return obj;
}

plat::Image* addImage(plat::Group* into, const Record& r, float x, float y) {
  plat::Image* img =
      centred(uienv::stage().newImage(into, r.str("gfx"), float(r.num("width")), float(r.num("height"))));
  img->x = x;
  img->y = y;
  return img;
}

plat::Text* addText(plat::Group* into, const Record& r, const std::string& s) {
  plat::Text::Style style;
  style.font = r.str("font");
  style.size = float(r.num("fontsize"));
  const Rgba c = r.color01("textcolor");
  style.color = plat::Color{float(c[0]), float(c[1]), float(c[2]), float(c[3])};
  style.boxWidth = float(r.numOr("textwidth", 0));
  style.align = plat::Align::Center;
  style.halfScale = true;  // drawn at twice the size, shown at half
  plat::Text* t = centred(uienv::stage().newText(into, s, float(r.num("x")), float(r.num("y")), style));
  return t;
}

std::string badgePath(const std::string& code) {
  return "gfx/typegfx/type_icon_" + code + ".png";
}

bool holdsLevel(const Value& v) {
  // A number counts even when it is 0; an empty string does not.
  return v.isNumber() || (v.isString() && !v.stringOr("").empty());
}

}  // namespace

std::string StatusBar::levelTextFor(int completed, int qty, bool playingSkipped) {
  if (playingSkipped) return "*SKP";
  // Every puzzle done: the list's length, never a level past its end.
  if (completed >= qty) return std::to_string(qty);
  // With 10 puzzles, 4 completed gives "5" and 9 gives "10"; 10 or more is caught above and also
  // gives "10". An empty list gives "0".
  return std::to_string(completed + 1);
}

bool StatusBar::hasOwnBackButton() const {
  // These screens have no built-in button; any name not listed here, "game" among them, gets one.
  for (const char* n : {"landing", "settingsscreen", "tobrinscreen", "skippingscreen", "privacy"})
    if (parentName == n) return false;
  return true;
}

StatusBar* StatusBar::create(plat::Group* parent, StatusBarParent screen, const std::string& parentName,
                             float notchOffset, std::optional<std::string> puzzleType) {
  // 1. Built in the centre mode; a top-left mode is put back at the end.
  const bool wasTopLeft = uienv::anchorMode() == "topleft";
  if (wasTopLeft) uienv::setGlobalAnchorPoints("center");

  const ConstantsHolder& C = uienv::Constants();
  const auto& L = C.landing;
  auto* bar = uienv::placeNew<StatusBar>(parent);
  // 2. Name and owner.
  bar->name = "statusbar";
  bar->parentScreenObject = std::move(screen);
  bar->parentName = parentName;
  bar->puzzleType = puzzleType;

  // 3. Background: the tall bar on a notched screen.
  const float centreX = float(C.contentW) / 2 - float(C.centerOffsetX);
  // The flag is compared as the text "true", so any other text means a screen without a notch.
  const bool notched = uienv::GBL().getString("iPhoneX") == "true";
  const Record& bg = L.at(notched ? "statusbarpt_iphonex" : "statusbarpt");
  bar->specialOffsetX = notched ? notchOffset : 0;
  bar->bkgbar = addImage(bar, bg, centreX, float(bg.num("y")));

  // 4. The built-in back button (the game scene's bar).
  if (bar->hasOwnBackButton()) {
    const Record& r = L.at("statusbackbtn");
    ButtonOptions o;
    o.baseName = r.str("base");
    o.defaultW = float(r.num("width"));
    o.defaultH = float(r.num("height"));
    o.x = float(r.num("x"));
    o.y = float(r.num("y"));
    o.text = " ";
    o.size = 14;
    o.emboss = false;
    o.id = "backBtn";
    // The handler holds a watch beside the raw pointer and tests it before reading the bar. The
    // owning screen is tested too, but only when it supplied a watch.
    o.onEvent = [barAlive = bar->watch(), bar](const ButtonEvent& e, Button&) {
      if (e.phase == "release" && barAlive.alive()) {
        const StatusBarParent& p = bar->parentScreenObject;
        if (p.statusBarClickedBack && (!p.alive.isSet() || p.alive.alive())) {
          auto back = p.statusBarClickedBack;  // the screen may remove the bar
          back();
        }
      }
      // Press and release are both answered with true, even when no callback ran.
      return true;
    };
    bar->backBtn = ui::newButton(bar, std::move(o));
  }

  // 5. Coin display at the right end, level display in the middle (moved by the notch offset).
  auto& st = uienv::stage();
  {
    const Record& r = L.at("statuscoindisplay");
    plat::Group* g = st.newGroup(bar);
    g->name = "coindisplay";
    g->y = float(r.num("y"));
    bar->coinDisplay = g;
    bar->coinBkg = addImage(g, r, 0, 0);
    const Record& c = L.at("statuscoin");
    bar->coin = addImage(g, c, float(c.num("x")), float(c.num("y")));
    bar->coinText = addText(g, L.at("statuscointext"), "000");
  }
  {
    const Record& r = L.at("statusleveldisplay");
    plat::Group* g = st.newGroup(bar);
    g->name = "leveldisplay";
    g->y = float(r.num("y"));
    bar->levelDisplay = g;
    bar->levelBkg = addImage(g, r, 0, 0);
    const Record& s = L.at("statuslevelstar");
    bar->levelStar = addImage(g, s, float(s.num("x")), float(s.num("y")));
    bar->levelText = addText(g, L.at("statusleveltext"), "   ");
  }

  // 6. The badge left of the coin display; the level display moves left of the badge.
  if (puzzleType) {
    plat::Group* g = st.newGroup(bar);
    g->name = "typedisplay";
    g->y = bar->coinDisplay->y;
    bar->typeDisplay = g;
    bar->typeBadge = centred(st.newImage(g, badgePath(*puzzleType), kBadgeW, kBadgeH));
  }
  // Runs once the coin group has its children and the back button exists, because the layout
  // measures the bounds of both.
  bar->placeRightEnd(float(C.actualW));

  // 7.-8. The numbers, then the mode found.
  bar->displayInfo();
  if (wasTopLeft) uienv::setGlobalAnchorPoints("topleft");
  return bar;
}

void StatusBar::placeRightEnd(float right) {
  const ConstantsHolder& C = uienv::Constants();
  const auto& L = C.landing;
  plat::Group* coinG = coinDisplay.get();
  plat::Group* levelG = levelDisplay.get();
  if (!coinG || !levelG) return;
  const Record& r = L.at("statuscoindisplay");
  // The display's right edge ends rightinset short of the bar's end: right 320, inset 8 and width
  // 60 give a centre of 282 and an edge at 312.
  coinG->x = right - float(r.numOr("rightinset", 8)) - float(r.num("width")) / 2;
  // Without a badge the wanted centre is the middle of the content, moved by the notch offset. It
  // is kept apart from the group's x, which layOutLevelDisplay may have to shift.
  levelX_ = float(C.contentW) / 2 - float(C.centerOffsetX) + specialOffsetX;
  if (plat::Group* g = typeDisplay.get()) {
    // Left of the whole coin display: its coin stands out of its background on the left.
    g->x = coinG->x + coinG->childBounds().xMin - kGap - kBadgeW / 2;
    g->y = coinG->y;
    // With the badge centred at 175.5, its left edge is 117, so the level display's right edge is
    // wanted at 111, one gap away.
    levelX_ = g->x - kBadgeW / 2 - kGap - float(L.at("statusleveldisplay").num("width")) / 2;
  }
  layOutLevelDisplay();
}

void StatusBar::fitToVisibleArea() {
  // Maps the screen's left and right ends back into the bar's frame. A bar drawn at half size from
  // the left edge of a 320 wide screen gets left 0 and right 640. A transform without an inverse
  // leaves the layout as it was.
  const auto inv = stageTransform().inverse();
  if (!inv) return;
  const ConstantsHolder& C = uienv::Constants();
  float left = 0, right = 0, y = 0;
  inv->apply(0, 0, left, y);
  inv->apply(float(C.actualW), 0, right, y);
  placeRightEnd(right);
  // The background spans the visible width whatever the bar's scale and place.
  if (plat::Image* bg = bkgbar.get()) {
    const float w = bg->width();
    // Touched only when one end of the visible area is uncovered.
    if (w > 0 && (bg->x - w / 2 > left || bg->x + w / 2 < right)) {
      bg->x = (left + right) / 2;
      // Never below 1: a background already wide enough is centred, not shrunk.
      bg->xScale = std::max(1.f, (right - left) / w);
    }
  }
}

void StatusBar::insertThisBackButton(Button* button) {
  if (!button) return;
  adopt(button);
  // Remembered so that the level display keeps clear of this button as it does of a built-in one.
  insertedBack_ = button;
  layOutLevelDisplay();
}

void StatusBar::layOutLevelDisplay() {
  plat::Group* g = levelDisplay.get();
  if (!g) return;
  const float half = float(uienv::Constants().landing.at("statusleveldisplay").num("width")) / 2;
  // Undoes an earlier shrink, so the display returns to full size once there is room again.
  g->xScale = g->yScale = 1;
  g->x = levelX_;
  // The room between the neighbours, in the bar's frame.
  float left = -std::numeric_limits<float>::infinity(), right = std::numeric_limits<float>::infinity();
  // The built-in button takes precedence over an inserted one; with neither, the left side has no
  // limit.
  if (Button* back = backBtn ? backBtn.get() : insertedBack_.get())
    left = back->x + back->xScale * back->childBounds().xMax + kGap;
  if (plat::Group* t = typeDisplay.get())
    right = t->x - kBadgeW / 2 - kGap;
  else if (plat::Group* c = coinDisplay.get())
    right = c->x + c->childBounds().xMin - kGap;
  // The left limit is applied last, so when both cannot be met the display keeps clear of the back
  // button and overruns on the right, which the next test detects.
  g->x = std::max(std::min(g->x, right - half), left + half);
  if (g->x + half <= right) return;
  // Too narrow for the whole display: it shrinks into the room.
  const float scale = std::max(kMinLevelScale, (right - left) / (2 * half));
  g->xScale = g->yScale = scale;
  g->x = left + half * scale;
}

void StatusBar::displayInfo() {
  ContentMgr* cm = uienv::contentMgr();
  if (!cm) {
    plat::log::write("PROBLEM: statusBar displayInfo without a content manager");
    return;
  }
  const PuzzleInfo info = cm->returnNextPuzzleData(ContentMgr::kMainType);
  const GlobalHolder& G = uienv::GBL();
  // The flag alone is not enough: a skipped puzzle must also be stored, or the normal level is
  // shown.
  const bool skipped = G.getBool("playingSkippedPuzzle") && holdsLevel(G.get("activeSkippedPuzzle"));
  if (auto* t = levelText.get())
    t->setText(levelTextFor(info.completedlevels.value_or(0), info.qtylevels, skipped));
  displayCoinInfo();
}

void StatusBar::displayCoinInfo() {
  ContentMgr* cm = uienv::contentMgr();
  if (!cm) return;
  if (auto* t = coinText.get()) t->setText(std::to_string(cm->returnMainLevelsCompleted().coins));
}

void StatusBar::changePuzzleType(const std::string& code) {
  // The same code returns before anything is touched, the anchor mode included.
  if (puzzleType && *puzzleType == code) return;
  puzzleType = code;
  if (uienv::anchorMode() == "topleft") uienv::setGlobalAnchorPoints("center");
  plat::Group* g = typeDisplay.get();
  plat::Image* old = typeBadge.get();
  if (!g || !old) return;
  // Read before the old badge is removed, so the new one takes its place in the group.
  const float x = old->x, y = old->y;
  old->removeSelf();
  plat::Image* img = centred(uienv::stage().newImage(g, badgePath(code), kBadgeW, kBadgeH));
  img->x = x;
  img->y = y;
  typeBadge = img;
}

void StatusBar::toggleButtons(bool on) {
  if (Button* b = backBtn.get()) on ? b->setActive() : b->setInactive();
}

void StatusBar::toggleBackButtonOnly(bool on) {
  toggleButtons(on);
}

void StatusBar::killHandCursor() {
  // The cursor's own remove runs first; the ref is then emptied, so a second call does nothing.
  if (Handcursor* h = handCursor.get()) h->remove();
  handCursor.reset();
}

void StatusBar::remove() {
  auto drop = [](auto& ref) {
    if (auto* o = ref.get()) o->removeSelf();
    ref.reset();
  };
  // Images and texts go before the group that holds them. Each ref is emptied as well, so a later
  // displayInfo or toggleButtons finds nothing to change.
  drop(levelBkg);
  drop(levelStar);
  drop(levelText);
  drop(levelDisplay);
  drop(coinBkg);
  drop(coin);
  drop(coinText);
  drop(coinDisplay);
  drop(backBtn);
  drop(bkgbar);
}

}  // namespace qp
