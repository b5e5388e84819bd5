/*
 * Builds the panel shown after a solved puzzle and runs what follows from it. create places the
 * texts, buttons and answer rows, then decideWhatToTrigger flies the credited coins and picks at
 * most one extra: the streak bonus, a rating request, an alert or ad, a video button or the host
 * figure. Continue leads through an optional sync question to the next puzzle and the fade out.
 * Timers and tweens keep their ids in members, where zero means none is pending, so that remove
 * can stop them. Callbacks that use the panel depend on its watch, and many also test whether it
 * was removed.
 */
#include "dialogues/di_endgame.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ads/adMgr.h"
#include "ads/serverTextMgr.h"
#include "dialogues/di_streak.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/syncMgr.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "platform/system/apps.h"
#include "play/contentMgr.h"
#include "play/oneAnswer.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// The record gives the y and the style, while x comes from the caller, so the texts share one
// centre line whatever their records say.
plat::Text* recordText(plat::Group* parent, const std::string& text, const Record& r, float x) {
  return uienv::stage().newText(parent, text, x, float(r.numOr("y", 0)), uienv::recordTextStyle(r, 36));
}

}  // namespace

// Returns null when the host has gone or has no scene group. The order inside matters: the buttons
// exist before decideWhatToTrigger, which may switch them off, and the rows are measured last, at
// the final scale.
DiEndgame* DiEndgame::create(const std::string& name, GameDialogueHostRef gameScreen, EndgameParams params,
                             StatusBar* statusBar) {
  GameDialogueHost* host = gameScreen.get();
  plat::Group* into = host ? host->sceneGroup() : nullptr;
  if (!into) return nullptr;
  // The anchor mode is global state, so it is checked before the first object is made: the texts
  // and the icon below take their centre as x.
  if (uienv::anchorMode() != "center") uienv::setGlobalAnchorPoints("center");
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  GlobalHolder& GBL = uienv::GBL();
  const bool notch = GBL.getString("iPhoneX") == "true";
  // The centre line in the panel's own coordinates: an offset of 20 gives -20. The same value is
  // worked out again in addCoins and addVideoButton.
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
  // With the fallback sizes the plain backdrop is 1068 by 1024, wider than the 768 canvas.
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
  // Longer numbers must fit in the star: 100 and up drop 12 points of size, and 1000 and up also
  // move up by 10, so level 1000 gets both changes.
  if (params.levelnumber >= 100) level->setFontSize(level->style().size - 12);
  if (params.levelnumber >= 1000) level->y -= 10;
  if (C.isApple && C.environment != "simulator") level->y += 2;
  level->name = "gameend_level";

  // Share on the left, continue on the right, 144 points either side of the centre line.
  const plat::Watch alive = d->watch();
  // Both buttons differ only in record, id, centre and the member function to run, so the placing
  // and the lifetime tests are kept in one place.
  auto button = [&](const char* rec, const char* id, float centreX, auto action) {
    const Record& r = C.dialogue.at(rec);
    const float w = float(r.num("width")), h = float(r.num("height"));
    const float centreY = notch ? 340.f : float(r.numOr("y", 280));
    ButtonOptions o;
    o.baseName = r.str("base");
    o.defaultW = w;
    o.defaultH = h;
    o.id = id;
    // The options take the top left corner, so half the size comes off the centre. The floor keeps
    // the step whole: a width of 101 moves it by 50.
    o.x = centreX - std::floor(w / 2);
    o.y = centreY - std::floor(h / 2);
    o.onEvent = [d, alive, action](const ButtonEvent& e, Button&) {
      // The order of the tests counts: alive comes before d is touched, and a panel already
      // removed ignores the tap even if its object still exists.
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
  // Takes the focus at the start of a touch so that its later phases come here too, and gives it
  // back at the end or on a cancel; otherwise later touches would keep coming to the backdrop.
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
    // A row that could not be made is skipped, and the others keep the places their numbers give
    // them.
    if (!row) continue;
    row->name = "answer_" + std::to_string(i);
    row->x = -std::floor(float(C.viewW) / 2) + cx;
    // Two answers stand at -300 and -210; any other number starts higher and closer, so three
    // stand at -340, -270 and -200.
    row->y = n == 2 ? -300.f + float(i - 1) * 90 : -340.f + float(i - 1) * 70;
    row->answerCompleted(word);
  }
  if (uienv::anchorMode() != "center") uienv::setGlobalAnchorPoints("center");

  // Set before the next call, which reads it at once to fly the coins.
  d->coinsCredited = params.coins;
  d->decideWhatToTrigger();

  App& a = app();
  if (a.syncMgr) {
    // When another device is ahead, the sync that follows a puzzle is held back and
    // clickedContinue asks the player instead.
    d->askSyncQuestion = a.syncMgr->otherDeviceAheadOfThis(d->levelCompleted);
    if (!d->askSyncQuestion) a.syncMgr->afterPuzzleCompleteSync();
  }
  // Cleared only now, because the coin, offer and streak decisions above all read this flag.
  GBL.set("replayingTutorial", false);
  // Must come before the rows are fitted: the room is worked out from each row's stage transform,
  // which includes this scale.
  if (notch) d->xScale = d->yScale = 0.82f;
  // Drawn at the dialogue's scale over the scene's, a long answer could run past the sides.
  // The celebration starts once they fit.
  for (int i = 0; i < g->numChildren(); ++i)
    if (auto* row = dynamic_cast<OneAnswer*>(g->child(i))) {
      row->fitWithin(OneAnswer::roomIn(row->stageTransform()));
      row->beginAnimateLetters();
    }
  return d;
}

// Zeroes the caller's own id, so a second call does nothing. The timer callbacks zero their id
// first for the same reason: a timer that has fired is no longer there to cancel.
void DiEndgame::cancelTimer(plat::TimerId& id) {
  if (id) rt().cancel(id);
  id = 0;
}

// ---------------------------------------------------------------- coins

void DiEndgame::determineCoinsAndAddThem() {
  // The coins went into the solve's own counter write, so a stop between the solve and this
  // dialogue loses none; here they are only shown.
  const CoinReply r = ContentMgr::returnCoinsThisLevel(levelCompleted);
  const bool replaying = uienv::GBL().getBool("replayingTutorial");
  // Comes before the early return, so a replay or a level without an alert still shows its coins.
  addCoins(coinsCredited);
  // A tutorial replay pays its fixed 2 coins: no promise of more.
  if (!r.showalert || replaying) return;
  newCoinsDelay = rt().after(
      kCoinAlertMs,
      [this] {
        newCoinsDelay = 0;
        uienv::playSound("gliphup1");
        // The reply is fetched again when the timer fires, so the alert shows the text as it
        // stands then and not as it was when the panel opened.
        const CoinReply now = ContentMgr::returnCoinsThisLevel(levelCompleted);
        app().sys.alerts.show(now.alerttext.title, now.alerttext.text, {"OK"}, nullptr, watch());
      },
      watch());
}

// Makes one image for each coin and sends it towards the status bar. With nothing to fly it goes
// straight to coinsLanded, so a due streak bonus still gets its timer.
void DiEndgame::addCoins(int n) {
  plat::Group* g = dialogue.get();
  if (!g) return;
  if (n <= 0) {  // nothing to fly (the solve credited nothing)
    coinsLanded();
    return;
  }
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  const Record& lc = C.game.at("largecoin");
  const int spacex = lc.integer("spacex");
  const float cx = -float(C.centerOffsetX);
  const plat::Watch alive = watch();
  for (int i = 1; i <= n; ++i) {
    plat::Image* coin = st.newImage(g, lc.str("gfx"), float(lc.num("width")), float(lc.num("height")));
    coin->anchorX = coin->anchorY = 0.5f;
    // Spreads the row around the centre line: three coins with a spacing of 40 stand at -40, 0 and
    // 40. The halving is in whole numbers, so two coins spaced 45 stand at -22 and 23.
    coin->x = float((i - 1) * spacex - (n - 1) * spacex / 2) + cx;
    coin->y = float(lc.num("y"));
    coin->name = "coin" + std::to_string(i);
    // For three coins the delays come out as 1050, 900 and 750 ms.
    plat::TweenParams tp;
    tp.time = kCoinFlightMs;
    tp.delay = 1200 - 150.0 * i;  // the last coin leaves first
    tp.x = std::floor(float(C.actualW) / 2) - 80 + cx;
    tp.y = lc.num("flyendy");
    const std::string coinName = coin->name;
    tp.onComplete = [this, alive, coinName] {
      if (alive.alive() && !wasRemoved()) coinArriveListener(coinName);
    };
    // The two arrays run in step: the name and the tween of a coin share an index, which
    // coinArriveListener and remove depend on.
    coinNameArray.push_back(coinName);
    coinTweenArray.push_back(st.runtime().tweens().to(coin, std::move(tp)));
  }
}

// Takes one landed coin out of the books and off the screen. A name no longer listed is ignored,
// so a coin counts once.
void DiEndgame::coinArriveListener(const std::string& coinName) {
  const auto it = std::find(coinNameArray.begin(), coinNameArray.end(), coinName);
  if (it == coinNameArray.end()) return;
  const size_t k = size_t(it - coinNameArray.begin());
  rt().tweens().cancel(coinTweenArray[k]);
  // The index k was taken before this erase, which makes the iterator invalid; the same position
  // then goes from the tween array to keep the two in step.
  coinNameArray.erase(it);
  coinTweenArray.erase(coinTweenArray.begin() + std::ptrdiff_t(k));
  // Stops right after the removal, since the child positions have shifted by then.
  if (plat::Group* g = dialogue.get())
    for (int i = g->numChildren() - 1; i >= 0; --i)
      if (g->child(i)->name == coinName) {
        g->child(i)->removeSelf();
        break;
      }
  uienv::playSound(rt().random().range(1, 2) == 1 ? "coinarrive1" : "coinarrive2");
  // Only the coin that empties the list ends the flight, whatever order they land in.
  if (coinNameArray.empty()) coinsLanded();
}

void DiEndgame::coinsLanded() {
  // Reached from the last coin or directly when none flew. The bar is brought up to date first,
  // and then the streak panel is timed if one is due.
  refreshStatusDisplay();
  if (showStreakAfterDelay)
    showStreakTimer = rt().after(
        kStreakDelayMs,
        [this] {
          showStreakTimer = 0;
          showStreakBonus();
        },
        watch());
}

// ---------------------------------------------------------------- the decision and the offers

void DiEndgame::decideWhatToTrigger() {
  // The streak check also records today's solve, so it runs once, before any branch. The result is
  // stored before the coins are handled because coinsLanded may run within that call and read it.
  const bool due = returnWhetherShowStreakBonus();
  showStreakAfterDelay = due;
  const bool replaying = uienv::GBL().getBool("replayingTutorial");
  // Early levels, replays and a due streak get their coins but none of the offers below. For a due
  // streak the buttons stay off until streakCoinsFinished turns them on.
  if (levelCompleted < 10 || replaying || due) {
    if (due) toggleButtons(false);
    determineCoinsAndAddThem();
    return;
  }
  determineCoinsAndAddThem();
  App& a = app();
  // The offers are tried in order and the first that takes effect ends the chain. Level 12 fits
  // both the third-level alert and the even-level ad, so the ad gets its turn only if the alert
  // reports false; level 11 goes on to the video button.
  if (checkPossiblyDisplayRateGame()) return;
  if (levelCompleted % 3 == 0 && a.serverMgr && a.serverMgr->triggerAlertAd(statusBarObj.get())) return;
  if (a.adMgr && levelCompleted % 2 == 0 && a.prefObject &&
      a.prefObject->getPref("displayAds") == Value(true)) {
    // The panel becomes the ad manager's parent while it is up; remove hands that place to the
    // scene.
    a.adMgr->setParentDisplayGroup(this);
    a.adMgr->showNextAd(a.adMgr->returnAlternateStyle());
    toggleActiveAfterDelay();
    return;
  }
  checkPossiblyShowVideoButton();
}

// Returns true when the request was shown, which stops the other offers. It stays away after "No
// Thanks" and until the completed level reaches the stored one.
bool DiEndgame::checkPossiblyDisplayRateGame() {
  App& a = app();
  PrefMgr* prefs = a.prefObject.get();
  if (!prefs || prefs->getPref("hideRateGameDialogue") == Value(true) ||
      prefs->returnRateGameAppear() > levelCompleted)
    return false;
  // The schedule is updated before the player answers, so it moves whichever button is chosen, and
  // on a dismissal too.
  prefs->setNewRateGameAppear(levelCompleted);
  a.sys.alerts.show("Enjoying the Game?",
                    "If you like Quillop Plus,\nplease take a second\nand rate it.\n\nThank you so very "
                    "much.\nI appreciate "
                    "it.\n\nTobrin Vastel",
                    {"Rate Now", "No Thanks", "Ask Me Later"}, [](const plat::AlertEvent& e) {
                      uienv::playSound("click");
                      // This callback captures nothing of the panel and looks the app up again, so
                      // an answer given after the panel has gone still works. A dismissal stops
                      // here, and the third button changes nothing.
                      if (e.action != "clicked" || !hasApp()) return;
                      App& a = app();
                      const ConstantsHolder& C = *a.Constants;
                      if (e.index == 1 && C.environment != "simulator") {
                        plat::StorePageRequest req;
                        req.appleId = C.appleProductID;
                        req.androidPackage = C.isAmazonKindle ? C.amazonPackageName : C.androidPackageName;
                        req.supportedStores = {"google", "samsung", "amazon"};
                        a.sys.apps.showStorePage(req);
                      } else if (e.index == 2 && a.prefObject) {
                        a.prefObject->setPref("hideRateGameDialogue", true);
                      }
                    });
  return true;
}

// Switches the buttons off while an ad is up and back on after kAdHoldMs. An earlier timer is
// cancelled first, so it cannot turn them on too soon.
void DiEndgame::toggleActiveAfterDelay() {
  toggleButtons(false);
  cancelTimer(buttonTimer);
  buttonTimer = rt().after(
      kAdHoldMs,
      [this] {
        buttonTimer = 0;
        toggleButtons(true);
      },
      watch());
}

void DiEndgame::checkPossiblyShowVideoButton() {
  App& a = app();
  PrefMgr* prefs = a.prefObject.get();
  if (a.adMgr && prefs) {
    a.adMgr->setParentDisplayGroup(this);
    // Keeps the level as it was before setNewVideoButtonLevel moves the schedule. It is cleared
    // again below when no offer was made.
    oldVideoAppearLevel = prefs->returnVideoButtonAtEnd();
    // The level is tested first, so the ad manager is asked for a video only when the button is
    // due.
    if (*oldVideoAppearLevel <= levelCompleted && a.adMgr->checkRewardedVideoAvailable()) {
      prefs->setNewVideoButtonLevel(levelCompleted);
      // An iPhone on OS 5 cannot play the videos: the schedule has moved, nothing shows.
      if (returnFirstAppleOSNumberAsString() != "5") addVideoButton();
      return;
    }
    oldVideoAppearLevel.reset();
  }
  // Reached when no video was on offer, and also when the ad manager or the preferences are
  // absent.
  checkPossiblyDisplayTobrin();
}

void DiEndgame::addVideoButton() {
  plat::Group* g = dialogue.get();
  if (!g) return;
  const ConstantsHolder& C = uienv::Constants();
  const bool notch = uienv::GBL().getString("iPhoneX") == "true";
  const Record& r = C.dialogue.at("gameovervideobtn");
  const float w = float(r.num("width")), h = float(r.num("height"));
  const float centreY = float(r.num("y")) + (notch ? 100.f : 0.f);
  ButtonOptions o;
  o.baseName = r.str("base");
  o.defaultW = w;
  o.defaultH = h;
  o.id = "videoBtn";
  o.x = -float(C.centerOffsetX) - std::floor(w / 2);
  o.y = centreY - std::floor(h / 2);
  const plat::Watch alive = watch();
  o.onEvent = [this, alive](const ButtonEvent& e, Button&) {
    if (alive.alive() && !wasRemoved() && e.phase == "release") clickedVideo();
    return true;
  };
  Button* b = ui::newButton(g, std::move(o));
  b->name = "videoBtn";
  // Built at once but hidden: toggleButtons can already reach it through videoBtn, and the timer
  // only makes it visible.
  b->isVisible = false;
  videoBtn = b;
  videoButtonDelay = rt().after(
      kVideoButtonMs,
      [this] {
        videoButtonDelay = 0;
        if (Button* v = videoBtn.get()) v->isVisible = true;
      },
      watch());
}

void DiEndgame::clickedVideo() {
  App& a = app();
  Button* v = videoBtn.get();
  if (!v || !a.adMgr) return;
  // Switched off before the ad is asked for, so a second tap does not ask for another.
  v->setInactive();
  v->alpha = 0.4f;
  a.adMgr->showNextAd("video");
  if (a.flurry) a.flurry->logThis("watchedvideoad");
}

void DiEndgame::checkPossiblyDisplayTobrin() {
  App& a = app();
  // Stays away until the completed level reaches the stored one; the next appearance is set only
  // after the figure has been shown.
  if (!a.prefObject || a.prefObject->returnTobrinAppearAtEnd() > levelCompleted) return;
  displayTobrinAtBottom();
  a.prefObject->setNewTobrinAppearGameEnd(levelCompleted);
}

void DiEndgame::displayTobrinAtBottom() {
  static const char* const kPoses[] = {"gfx/tobrin/tobrin_white_thumbs_up_downsized.png",
                                       "gfx/tobrin/tobrin_white_okay_downsized.png",
                                       "gfx/tobrin/tobrin_blue_arms_crossed_downsized.png",
                                       "gfx/tobrin/tobrin_blue_hands_pockets_downsized.png"};
  const ConstantsHolder& C = uienv::Constants();
  const bool notch = uienv::GBL().getString("iPhoneX") == "true";
  // The draw of 1 to 4 becomes an index of 0 to 3, one for each pose in the table.
  plat::Image* t = uienv::stage().newImage(this, kPoses[rt().random().range(1, 4) - 1], 600, 486);
  t->anchorX = t->anchorY = 0.5f;
  // On a width of 768 the figure stands at 132, and the exit below carries it 660 further, to 792.
  t->x = std::floor(float(C.actualW) / 2) - 252;
  t->y = notch ? 577.f : 269.f;
  t->name = "tobrin";
  tobrin = t;
  // Over the praise, but behind the button row: at full size the figure stands where the
  // continue button is, and a player must see the button while the host is there.
  if (plat::Group* g = dialogue.get()) {
    // Finds the lowest position among the buttons that sit in the group; -1 means none was found.
    // With buttons at 7 and 8 the figure goes in at 7, beneath both.
    int below = -1;
    for (Button* b : {shareGameGraphicBtn.get(), continueBtn.get(), videoBtn.get()})
      if (b && b->parent() == g) below = below < 0 ? g->indexOf(b) : std::min(below, g->indexOf(b));
    if (below >= 0) g->adopt(t, below);
  }
  fadeDelay = rt().after(
      kTobrinDelayMs,
      [this] {
        fadeDelay = 0;
        plat::Image* img = tobrin.get();
        if (!img) return;
        plat::TweenParams tp;
        tp.time = kTobrinExitMs;
        tp.x = img->x + 660;
        tp.y = img->y + 180;
        tp.xScale = tp.yScale = 0.7;
        tp.alpha = 0.1;
        const plat::Watch alive = watch();
        tp.onComplete = [this, alive] {
          if (!alive.alive()) return;
          // Zeroed as the tween ends, so remove does not try to cancel one that has finished.
          tobrinTween = 0;
          if (plat::Image* i = tobrin.get()) i->removeSelf();
        };
        tobrinTween = rt().tweens().to(img, std::move(tp));
      },
      watch());
}

// ---------------------------------------------------------------- the daily streak

bool DiEndgame::returnWhetherShowStreakBonus() {
  // More than a question: it gathers the stored state for streakDecision and then writes the
  // outcome back to the preferences and the global holder. Without preferences no bonus is due.
  App& a = app();
  PrefMgr* prefs = a.prefObject.get();
  if (!prefs) return false;
  GlobalHolder& GBL = uienv::GBL();
  const StreakDecision d =
      streakDecision(GBL.getBool("replayingTutorial"), prefs->getPref("streakInitialized") == Value(true),
                     levelCompleted, prefs->returnLastStreakDate(), todayShortDate());
  if (d.initialize) prefs->setPref("streakInitialized", true);
  if (d.setsLastSolved) GBL.set("lastSolvedPuzzleDate", d.lastSolved);
  // The reset comes before the add, so today's date goes into the fresh table and is not wiped
  // with the old one. A change of None writes no date.
  if (d.change == StreakDecision::Change::Restart) prefs->resetStreakTable();
  if (d.change != StreakDecision::Change::None) prefs->addDateToStreak(todayShortDate());
  return d.due;
}

void DiEndgame::showStreakBonus() {
  plat::Group* g = dialogue.get();
  if (!g || wasRemoved()) return;
  // The level's contents make way for the panel; the backdrop and the buttons stay.
  for (int i = g->numChildren() - 1; i >= 0; --i) {
    plat::DisplayObject* o = g->child(i);
    if (auto* row = dynamic_cast<OneAnswer*>(o)) {
      // A row is ended through its own remove, because its celebration runs on timers that must
      // stop with it.
      row->remove();
      continue;
    }
    const std::string& n = o->name;
    // The rfind at position 0 is a "starts with" test: it matches coin1 and coin12, but not
    // continueBtn, which must stay.
    if (n.rfind("coin", 0) == 0 || n == "gameend_title" || n == "gameend_subtitle" || n == "gameend_star" ||
        n == "gameend_level")
      o->removeSelf();
  }
  const ConstantsHolder& C = uienv::Constants();
  GameDialogueHost* host = gameScreenObj_.get();
  DiStreak* p = DiStreak::create("streak", this, this, host);
  if (!p) return;
  const Record& loc = C.dialogue.at("streaklocation");
  // Turns the record's canvas position into one relative to the panel: with no centre offset, a
  // record at 384, 512 gives 0, 0.
  p->x = float(loc.num("x") - C.centerOffsetX - 384);
  p->y = float(loc.num("y") - 512);
  // The panel is kept only if it still has a parent, so remove does not deal with one that has
  // already gone.
  if (!wasRemoved() && p->parent()) streakGroup = p;
}

// Ends the wait begun in decideWhatToTrigger: the balance is shown with the bonus, and the buttons
// work again.
void DiEndgame::streakCoinsFinished() {
  if (wasRemoved()) return;
  refreshStatusDisplay();
  toggleButtons(true);
}

void DiEndgame::fadeStarted(const std::string& dir) {
  if (dir == "in") uienv::playSound("success4");
}

void DiEndgame::toggleButtons(bool on) {
  // A button that was not made, as the video button often is not, is passed over.
  for (Button* b : {continueBtn.get(), shareGameGraphicBtn.get(), videoBtn.get()}) {
    if (!b) continue;
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
}

void DiEndgame::clickedContinue() {
  // Comes first, so a second tap cannot ask for the next puzzle twice while the sync alert is
  // open.
  toggleButtons(false);
  App& a = app();
  // Another device got further: offer to jump there before the next puzzle is built.
  std::optional<int> cloudLevel;
  // Stays empty when there is no question to ask or the cloud holds no level, and play then goes
  // straight on.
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
        // The sync itself runs inside this condition, only for the first button, and the bar is
        // redrawn only if it succeeded.
        if (e.action == "clicked" && e.index == 1 && app().syncMgr &&
            app().syncMgr->syncThisDeviceToOtherFurtherAlong())
          if (StatusBar* b = statusBarObj.get()) b->displayInfo();
        // Every answer goes on, a dismissal included, and only after any sync, so the next puzzle
        // is built from the level just set.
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
  // The host's work can remove this panel, so the watch taken before the call and the removed flag
  // are both tested before the fade out starts.
  if (self.alive() && !wasRemoved()) beginTransition("out", true);
}

void DiEndgame::clickedShare() {
  // Switched off before the host is called, so one tap asks for one share.
  toggleButtons(false);
  if (GameDialogueHost* host = gameScreenObj_.get()) host->tappedShareButtonAtGameEnd(*this);
}

void DiEndgame::refreshStatusDisplay() {
  if (StatusBar* b = statusBarObj.get()) b->displayCoinInfo();
}

// Takes down what the panel started, in any state it can be left in. A second call does nothing,
// and the base class comes last because the steps above still need the group and its children.
void DiEndgame::remove() {
  if (wasRemoved()) return;
  // The app may already be gone when the panel is taken down, and the ad steps are then skipped.
  App* a = hasApp() ? &app() : nullptr;
  if (a && a->adMgr) {
    a->adMgr->hideAdWhenLeavingScreen();
    // A video watched from here pays later: its refresh goes to the scene that is left.
    if (a->adMgr->parentGroup() == this)
      a->adMgr->setParentDisplayGroup(dynamic_cast<AdParentScreen*>(gameScreenObj_.get()));
  }
  if (plat::Group* g = dialogue.get())
    for (int i = 0; i < g->numChildren(); ++i)
      if (g->child(i)->name == "gameend_bg") {
        // With its handler off and the object gone, the backdrop no longer holds touches back from
        // what lies beneath.
        g->child(i)->onTouch = nullptr;
        g->child(i)->removeSelf();
        break;
      }
  // A bonus still flying was credited when the panel was built: the bar shows it now.
  if (DiStreak* p = streakGroup.get()) {
    // Read before the streak panel is removed, since that call may empty the list.
    const bool flying = !p->coinNameArray.empty();
    p->remove();
    if (flying) refreshStatusDisplay();
  }
  streakGroup.reset();
  cancelTimer(fadeDelay);
  if (tobrinTween) rt().tweens().cancel(tobrinTween);
  tobrinTween = 0;
  if (plat::Image* t = tobrin.get()) t->removeSelf();
  // The other four timers; each id is zeroed through its pointer, so nothing is left pending.
  for (plat::TimerId* t : {&newCoinsDelay, &buttonTimer, &videoButtonDelay, &showStreakTimer})
    cancelTimer(*t);
  // Coins still flying: the bar shows the whole balance now (it was credited with the solve).
  if (!coinTweenArray.empty()) {
    // The arrays are emptied along with the cancelled tweens, so a late call to coinArriveListener
    // finds no name and does nothing.
    for (plat::TweenId t : coinTweenArray) rt().tweens().cancel(t);
    coinTweenArray.clear();
    coinNameArray.clear();
    refreshStatusDisplay();
  }
  // The rows' celebration runs on their own timers: stop them before the group goes.
  if (plat::Group* g = dialogue.get())
    for (int i = g->numChildren() - 1; i >= 0; --i)
      if (auto* row = dynamic_cast<OneAnswer*>(g->child(i))) row->remove();
  Dialogue::remove();
}

}  // namespace qp
