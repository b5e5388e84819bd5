/*
 * Lists the skipped puzzles as buttons and leads from there either into the game or back to the
 * landing scene. create() lays out the background, panel, status bar and back button, then
 * addSkippedButtons() reads a puzzle file for each entry. Both ways out pass through leaving_,
 * which lets only the first request change the scene. The choice of puzzle travels to the game
 * through global values set before the scene change. clean() undoes the key listener and the
 * display objects.
 */
#include "dialogues/di_skipping.h"

#include <cmath>
#include <cstdlib>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"
#include "play/xml_parse.h"
#include "ui/button_ui.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

// Joins the letters with commas and cuts near the middle, just after a comma when each entry is
// one character. A,B,C has length 5 and p = 3, giving "A," and "B,C"; A,B,C,D has length 7 and p =
// 5, giving "A,B," and "C,D". A single letter lands on the second line.
std::pair<std::string, std::string> DiSkipping::splitLetterLines(const std::vector<std::string>& letters) {
  std::string joined;
  for (std::size_t i = 0; i < letters.size(); ++i) joined += (i ? "," : "") + letters[i];
  const std::size_t L = joined.size();
  const std::size_t p = letters.size() % 2 == 1 ? L / 2 + 1 : L / 2 + 2;  // 1-based split position
  // An empty list gives L = 0 and p = 2, and substr would throw for a start past the end, so it
  // returns two empty lines here.
  if (p < 1 || p - 1 > L) return {joined, ""};
  return {joined.substr(0, p - 1), joined.substr(p - 1)};
}

void DiSkipping::create(plat::Group& view) {
  // Laid out by top-left corners; the caller's mode is put back at the end.
  const uienv::AnchorRestore mode("topleft");
  App& a = app();
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = *a.Constants;
  const bool notch = a.GBL->getString("iPhoneX") == "true";

  plat::Group* g = st.newGroup(&view);
  g->name = "skippingscreen";
  group = g;

  const Record& land = C.landing.at(notch ? "bggfx_iphoneX" : "bggfx");
  plat::Image* bg = notch ? st.newImage(g, land.str("gfx"), float(C.actualW), float(C.actualH))
                          : st.newImage(g, land.str("gfx"), 768, 1024);
  bg->anchorX = bg->anchorY = 0;
  bg->name = "skipping_background";
  bkg = bg;

  plat::Group* d = st.newGroup(g);
  dialogue = d;
  const Record& pr = C.dialogue.at("skippingbkg");
  const float pw = float(pr.num("width")), ph = float(pr.num("height"));
  plat::Image* p = st.newImage(d, pr.str("gfx"), pw, ph);
  p->anchorX = p->anchorY = 0;
  // 384 is half the 768-wide background, so the panel is centred on it before the content offset
  // is taken off.
  p->x = 384 - pw / 2 - float(C.centerOffsetX);
  p->y = notch ? 42 : 55;
  p->name = "skipping_panel";
  panel = p;

  StatusBarParent sp;
  sp.alive = Scene::watch();
  StatusBar* bar = StatusBar::create(g, sp, "skippingscreen", 40);
  statusBar = bar;
  if (bar && notch) {
    const float top = a.platform.device.insetTop;
    if (top > 0) {
      bar->y = top;
    } else {
      bar->x = 0;
      bar->y = 0;
    }
    bar->yScale *= kIPhoneXMultiple;
    bar->xScale *= kIPhoneXMultiple;  // (the bar's extra 40 points come from its notch offset)
  }
  if (bar) bar->fitToVisibleArea();

  const Record& back = C.landing.at("statusbackbtn");
  ButtonOptions bo;
  bo.baseName = back.str("base");
  bo.defaultW = float(back.num("width"));
  bo.defaultH = float(back.num("height"));
  bo.text = " ";
  bo.id = "backBtn";
  // The margin grows with the distance of the content width from 520: a width of 640 gives 10 + 12
  // = 22.
  bo.x = 10 + std::floor(std::abs(float(C.actualW) - 520) / 10);
  bo.y = 4;
  const plat::Watch alive = Scene::watch();
  bo.onEvent = [this, alive](const ButtonEvent& e, Button&) {
    if (alive.alive() && e.phase == "release") tappedBackButton();
    return true;
  };
  Button* b = ui::newButton(g, std::move(bo));
  b->name = "backBtn";
  backBtn = b;
  if (bar) bar->insertThisBackButton(b);

  addSkippedButtons();

  if (!C.isApple)
    keyListener_ = a.platform.input.addKeyListener(
        [this](const plat::KeyEvent& e) { return onBackKeyEvent(e); }, Scene::watch());
  // From here on the sync manager can call refreshFromGoogleSync() on this scene;
  // tappedBackButton() clears the registration.
  if (a.syncMgr) a.syncMgr->setActiveScreenObject(this);
  if (a.flurry) a.flurry->logThis("ViewSettings");

  if (notch) {
    // The panel shrinks around its centre.
    const float nw = std::floor(pw * kIPhoneXMultiple), nh = std::floor(ph * kIPhoneXMultiple);
    // The size changes from the top-left corner, so half of the lost width and height is added to
    // the position: a width of 100 becomes 82 and x moves by 9.
    p->setSize(nw, nh);
    p->x += (pw - nw) / 2;
    p->y += (ph - nh) / 2;
  }
}

void DiSkipping::addSkippedButtons() {
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  const bool notch = a.GBL->getString("iPhoneX") == "true";
  plat::Group* d = dialogue.get();
  if (!d || !a.contentMgr) return;
  const std::vector<int> list = a.contentMgr->returnSkippedPuzzles(ContentMgr::kMainType);
  int i = 0;
  for (int n : list) {
    const std::string ls = padLeadCharacters("0", 5, n);
    PuzzleRecord rec;
    bool found = false;
    if (auto text = plat::io::readText(a.platform.folders.resPath("puzzles/ruvud_" + ls + ".xml"))) {
      rec = parseQuilXML(*text, false);
      found = true;
    } else {
      // A damaged installation: the entry shows its number alone.
      plat::log::write("PROBLEM skipped puzzle file missing: " + ls);
    }
    // Counts list entries, not buttons made, so an entry whose button cannot be created leaves its
    // slot empty and the later ones keep their place and name.
    ++i;
    const auto [line1, line2] = splitLetterLines(rec.LetterArray);
    const float letterSize = rec.LetterArray.size() < 19 ? 28.f : 22.f;
    ButtonUiOptions o;
    o.type = "skipped";
    o.id = ls;
    o.text = "Puzzle #" + std::to_string(n);
    o.size = n < 1000 ? 36.f : 32.f;
    if (!line1.empty()) o.text2 = line1;
    if (!line2.empty()) o.text3 = line2;
    o.size2 = o.size3 = letterSize;
    o.textPosition = "offcenter";
    o.textX = o.text2X = o.text3X = 12;
    o.text2Y = -25;
    o.text3Y = -27;
    o.coverGfx = "gfx/images/ruvud_" + ls + ".jpg";
    o.coverGfxW = o.coverGfxH = 104;
    o.coverGfxX = 36;
    o.coverGfxY = 32;
    if (found) {  // no badge for a puzzle whose file is gone
      o.coverGfx2 = "gfx/typegfx/skip_type_" + rec.PuzzleType + "_up.png";
      o.coverGfxW2 = o.coverGfxH2 = 88;
      o.coverGfxX2 = 372;
      o.coverGfxY2 = 43;
    }
    const plat::Watch alive = Scene::watch();
    o.onEvent = [this, alive, ls](const ButtonEvent& e, ButtonUi&) {
      if (alive.alive() && e.phase == "release") tappedPuzzleButton(ls);
      return true;
    };
    float x = 144 - float(C.centerOffsetX), y = 318 + 200.f * float(i - 1);
    if (notch) {
      // The shifts close the 200-unit steps to match the 0.82 button scale: y becomes 344, 507 and
      // 671, about 164 apart. The index is capped at the third entry so that a longer list cannot
      // read past the array.
      static const float shift[3] = {26, -11, -47};
      x += 44;
      y += shift[std::min(i, 3) - 1];
    }
    o.x = x;
    o.y = y;
    ButtonUi* b = button_ui::newButton(d, std::move(o));
    if (!b) continue;
    b->name = "skipBtn" + std::to_string(i);
    if (notch) b->xScale = b->yScale = kIPhoneXMultiple;
    skipBtns.push_back(b);
  }
  numSkipButtons = int(skipBtns.size());
}

void DiSkipping::tappedPuzzleButton(const std::string& levelString) {
  // One change of scene: a second tap (or the back key) while it is queued asks for none.
  if (leaving_) return;
  // Nothing in this class sets the flag back, so one instance leaves at most once, whichever
  // button or key comes first.
  leaving_ = true;
  App& a = app();
  const std::int64_t n = stripZeroesReturnNum(levelString);
  a.GBL->set("playingSkippedPuzzle", true);
  a.GBL->set("activeSkippedPuzzle", double(n));
  a.Constants->gameStage = "transition";
  a.GBL->set("goingToScene", "gamescreen");
  a.GBL->set("goingTransition", "crossfade");
  a.platform.scenes.gotoScene("transToGame", "moveFromRight");
}

void DiSkipping::tappedBackButton() {
  if (leaving_) return;
  leaving_ = true;
  App& a = app();
  a.platform.input.setFocus(nullptr);
  if (Button* b = backBtn.get()) b->setInactive();
  a.Constants->gameStage = "landing";
  if (a.syncMgr) a.syncMgr->setActiveScreenObject(nullptr);
  a.platform.scenes.gotoScene("transToLanding", "crossfade");
}

// Only the release of the back key counts. While the back button is active the key does the same
// as a tap on it; otherwise it asks the platform to close the app, except in the simulator, and
// reports the key as unhandled.
bool DiSkipping::onBackKeyEvent(const plat::KeyEvent& e) {
  if (e.keyName != "back" || e.phase != "up") return false;
  Button* b = backBtn.get();
  if (b && b->returnButtonActive()) {
    tappedBackButton();
    return true;
  }
  App& a = app();
  if (a.Constants->environment != "simulator") a.platform.input.requestClose();
  return false;
}

// Only the status bar is redrawn; the list of puzzles stays as it was built in create().
void DiSkipping::refreshFromGoogleSync() {
  if (StatusBar* b = statusBar.get()) b->displayInfo();
}

void DiSkipping::clean() {
  // A zero id means no listener was added, as on Apple devices. The platform check allows for a
  // scene cleaned up after the platform has gone.
  if (keyListener_ && plat::hasPlatform()) plat::platform().input.removeKeyListener(keyListener_);
  keyListener_ = 0;
  for (auto& r : skipBtns)
    if (ButtonUi* b = r.get()) b->removeSelf();
  skipBtns.clear();
  numSkipButtons = 0;
  if (StatusBar* b = statusBar.get()) {
    b->remove();
    b->removeSelf();
  }
  if (plat::Group* g = group.get()) g->removeSelf();
}

}  // namespace qp
