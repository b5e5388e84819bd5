#include "dialogues/di_endgame.h"

#include <cmath>
#include <optional>

#include "ads/adMgr.h"
#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/syncMgr.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "play/contentMgr.h"
#include "play/oneAnswer.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// When the last flying coin lands (the flight itself joins later): the bar's count then.
constexpr double kCoinsLandedMs = 1650;

plat::Text* recordText(plat::Group* parent, const std::string& text, const Record& r, float x) {
  plat::Text::Style s;
  s.font = r.strOr("font", uienv::Constants().Franklin);
  s.size = float(r.numOr("fontsize", 36));
  const Rgba c = r.color01("textcolor");
  s.color = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
  s.align = plat::Align::Center;
  return uienv::stage().newText(parent, text, x, float(r.numOr("y", 0)), s);
}

}  // namespace

DiEndgame* DiEndgame::create(const std::string& name, GameDialogueHostRef gameScreen, EndgameParams params,
                             StatusBar* statusBar) {
  GameDialogueHost* host = gameScreen.get();
  plat::Group* into = host ? host->sceneGroup() : nullptr;
  if (!into) return nullptr;
  if (uienv::anchorMode() != "center") uienv::setGlobalAnchorPoints("center");
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  GlobalHolder& GBL = uienv::GBL();
  const bool notch = GBL.getString("iPhoneX") == "true";
  const float cx = -float(C.centerOffsetX);

  auto* d = uienv::placeNew<DiEndgame>(into);
  d->name = name;
  d->setParent(gameScreen);
  d->gameScreenObj_ = gameScreen;
  d->statusBarObj = statusBar;
  d->levelCompleted = params.levelnumber;
  d->typeCode = params.typeCode;
  d->answerarray = params.answers;
  d->x = notch ? 356 : 385;
  d->y = 512;

  plat::Group* g = st.newGroup(d);
  d->dialogue = g;

  // The backdrop takes every touch that reaches it, so nothing beneath reacts.
  const Record& bgp = C.bgpoint;
  plat::RectShape* bg =
      notch ? st.newRect(g, -200, 90, 1300, 1500)
            : st.newRect(g, 140, 0, float(bgp.numOr("width", 768) + 300), float(bgp.numOr("height", 1024)));
  bg->fill = {0, 0, 0, 1};
  bg->alpha = 0.8f;
  bg->name = "gameend_bg";

  plat::Text* title = recordText(g, params.title, C.dialogue.at("gameovertitle"), cx);
  title->name = "gameend_title";
  plat::Text* sub = recordText(g, params.subtitle, C.dialogue.at("gameoversubtitle"), cx);
  sub->name = "gameend_subtitle";

  const Record& star = C.dialogue.at("endiconpt");
  plat::Image* icon = st.newImage(g, star.str("gfx"), float(star.num("width")), float(star.num("height")));
  icon->x = cx;
  icon->y = float(star.numOr("y", 10));
  icon->name = "gameend_star";
  const Record& lt = C.dialogue.at("gameovericontext");
  plat::Text* level = recordText(g, std::to_string(params.levelnumber), lt, cx);
  if (params.levelnumber >= 100) level->setFontSize(level->style().size - 12);
  if (params.levelnumber >= 1000) level->y -= 10;
  if (C.isApple && C.environment != "simulator") level->y += 2;
  level->name = "gameend_level";

  // Share on the left, continue on the right, 144 points either side of the centre line.
  const plat::Watch alive = d->watch();
  auto button = [&](const char* rec, const char* id, float centreX, auto action) {
    const Record& r = C.dialogue.at(rec);
    const float w = float(r.num("width")), h = float(r.num("height"));
    const float centreY = notch ? 340.f : float(r.numOr("y", 280));
    ButtonOptions o;
    o.baseName = r.str("base");
    o.defaultW = w;
    o.defaultH = h;
    o.id = id;
    o.x = centreX - std::floor(w / 2);
    o.y = centreY - std::floor(h / 2);
    o.onEvent = [d, alive, action](const ButtonEvent& e, Button&) {
      if (alive.alive() && !d->wasRemoved() && e.phase == "release") (d->*action)();
      return true;
    };
    Button* b = ui::newButton(g, std::move(o));
    b->name = id;
    return b;
  };
  d->shareGameGraphicBtn =
      button("gameoverfacebookbtn", "shareGameGraphicBtn", cx - 144, &DiEndgame::clickedShare);
  d->continueBtn = button("gameovercontinuebtn", "continueBtn", cx + 144, &DiEndgame::clickedContinue);
  bg->onTouch = [](const plat::TouchEvent& e) {
    plat::Input& in = uienv::input();
    if (e.phase == plat::TouchPhase::Began) in.setFocus(e.target);
    if (e.phase == plat::TouchPhase::Ended || e.phase == plat::TouchPhase::Cancelled) in.setFocus(nullptr);
    return true;
  };

  // The solved answers, each row filled at once and celebrating.
  const int n = int(params.answers.size());
  for (int i = 1; i <= n; ++i) {
    const std::string& word = params.answers[size_t(i - 1)];
    OneAnswer* row = OneAnswer::create(g, i, int(word.size()), d, false, n, params.typeCode);
    if (!row) continue;
    row->name = "answer_" + std::to_string(i);
    row->x = -std::floor(float(C.viewW) / 2) + cx;
    row->y = n == 2 ? -300.f + float(i - 1) * 90 : -340.f + float(i - 1) * 70;
    row->answerCompleted(word);
    row->beginAnimateLetters();
  }
  if (uienv::anchorMode() != "center") uienv::setGlobalAnchorPoints("center");

  d->coinsCredited = params.coins;
  d->determineCoinsAndAddThem();

  App& a = app();
  if (a.syncMgr) {
    d->askSyncQuestion = a.syncMgr->otherDeviceAheadOfThis(d->levelCompleted);
    if (!d->askSyncQuestion) a.syncMgr->afterPuzzleCompleteSync();
  }
  GBL.set("replayingTutorial", false);
  if (a.adMgr) a.adMgr->setParentDisplayGroup(d);
  if (notch) d->xScale = d->yScale = 0.82f;
  return d;
}

void DiEndgame::determineCoinsAndAddThem() {
  // The coins went into the solve's own counter write, so a stop between the solve and this
  // dialogue loses none; the bar goes on showing the old count until they have landed.
  coinsLanded_ = rt().after(
      kCoinsLandedMs,
      [this] {
        coinsLanded_ = 0;
        refreshStatusDisplay();
      },
      watch());
}

void DiEndgame::fadeStarted(const std::string& dir) {
  if (dir == "in") uienv::playSound("success4");
}

void DiEndgame::toggleButtons(bool on) {
  for (Button* b : {continueBtn.get(), shareGameGraphicBtn.get()}) {
    if (!b) continue;
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
}

void DiEndgame::clickedContinue() {
  toggleButtons(false);
  App& a = app();
  // Another device got further: offer to jump there before the next puzzle is built.
  std::optional<int> cloudLevel;
  if (askSyncQuestion && a.syncMgr) cloudLevel = a.syncMgr->getStoredLevelInCloud();
  if (!cloudLevel) {
    uienv::playSound("nextpuzzle");
    goOnToNextPuzzle();
    return;
  }
  uienv::playSound("success4");
  const std::string text =
      "One of your other\nApple iCloud devices has\ncompleted a different level\n(#" +
      std::to_string(*cloudLevel) +
      ") than this device!\n\nPlease Tap the SYNC button to jump this device to the same level.";
  a.sys.alerts.show(
      "SYNCHRONIZE NOW?", text, {"SYNC", "NOT NOW"},
      [this](const plat::AlertEvent& e) {
        uienv::playSound("click");
        if (e.action == "clicked" && e.index == 1 && app().syncMgr &&
            app().syncMgr->syncThisDeviceToOtherFurtherAlong())
          if (StatusBar* b = statusBarObj.get()) b->displayInfo();
        if (!wasRemoved()) goOnToNextPuzzle();
      },
      watch());
}

void DiEndgame::goOnToNextPuzzle() {
  GameDialogueHost* host = gameScreenObj_.get();
  if (!host) return;
  const plat::Watch self = watch();
  const bool next = host->clickedContinueNextLevel(*this);
  if (!next) return;  // no puzzle left: the scene's last-level alert takes over
  if (StatusBar* b = statusBarObj.get()) {
    b->killHandCursor();
    b->displayInfo();
  }
  if (self.alive() && !wasRemoved()) beginTransition("out", true);
}

void DiEndgame::clickedShare() {
  toggleButtons(false);
  if (GameDialogueHost* host = gameScreenObj_.get()) host->tappedShareButtonAtGameEnd(*this);
}

void DiEndgame::refreshStatusDisplay() {
  if (StatusBar* b = statusBarObj.get()) b->displayCoinInfo();
}

void DiEndgame::remove() {
  if (wasRemoved()) return;
  if (hasApp() && app().adMgr) app().adMgr->hideAdWhenLeavingScreen();
  // Coins not yet landed: the bar shows the whole balance now (it was credited at once).
  if (coinsLanded_ && rt().cancel(coinsLanded_)) refreshStatusDisplay();
  coinsLanded_ = 0;
  // The rows' celebration runs on their own timers: stop them before the group goes.
  if (plat::Group* g = dialogue.get())
    for (int i = g->numChildren() - 1; i >= 0; --i)
      if (auto* row = dynamic_cast<OneAnswer*>(g->child(i))) row->remove();
  Dialogue::remove();
}

}  // namespace qp
