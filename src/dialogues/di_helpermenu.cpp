/*
 * Builds the helpers menu over the game scene and turns a tap into either a refusal or a purchase.
 * create lays out the panel from the dialogue constants and gives its buttons one shared release
 * handler, which leads to tappedHelper or tappedBack. tappedHelper runs its checks before it
 * touches the balance, so a refusal costs nothing and can simply turn the buttons on again. Past
 * the checks the order is spend, cloud, status bar, fade-out, then the host's action and its
 * closing call. The host is held by a reference that can go null, so it is looked up again after
 * calls that may have changed the scene.
 */
#include "dialogues/di_helpermenu.h"

#include <cmath>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/syncMgr.h"
#include "platform/display/stage.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "play/contentMgr.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

// One row per helper. The id is at once the key of the price table, the button's name and the
// value tappedHelper compares; record names the layout entry in the dialogue constants, and event
// is what the analytics log receives after a purchase.
struct Helper {
  const char* id;
  const char* record;
  const char* event;
};
constexpr Helper kHelpers[] = {{"showletters", "showlettersbtn", "ConsumedHintLetters"},
                               {"colorletters", "colorlettersbtn", "ConsumedColorLetters"},
                               {"tobrinhint", "tobrinhintbtn", "ConsumedTobrinHint"}};
constexpr float kCentreLine = 270;  // the panel's centre line, from its left edge

plat::Text::Style styleOf(const Record& r) {
  plat::Text::Style s = uienv::recordTextStyle(r, 30);
  s.halfScale = true;
  return s;
}

// A system alert the menu does not wait for.
void tell(const std::string& title, const std::string& text) {
  // With no app the alert is dropped silently; the callers carry on and turn the buttons on again
  // either way.
  if (hasApp()) app().sys.alerts.show(title, text, {"OK"});
}

}  // namespace

DiHelpermenu* DiHelpermenu::create(const std::string& name, GameDialogueHostRef parent,
                                   std::vector<std::string> params) {
  GameDialogueHost* host = parent.get();
  plat::Group* into = host ? host->sceneGroup() : nullptr;
  // Leaves before the anchor mode or the scene has been touched, so a null result has no side
  // effects.
  if (!into) return nullptr;
  uienv::setGlobalAnchorPoints("center");
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();

  auto* m = uienv::placeNew<DiHelpermenu>(into);
  m->name = name;
  m->setParent(parent);
  // setParent serves the base class; this copy keeps the game scene's own interface, which the tap
  // handlers need for calls such as purchasedHintLetters.
  m->parent_ = parent;
  // The price label and the charge both read this table, so the amount spent is the amount shown
  // even if the constants change while the menu is open.
  for (const Helper& h : kHelpers) m->coinAmountTable[h.id] = C.dialogue.hintCoinAmounts.integer(h.id);

  const Record& bkg = C.dialogue.at("helpermenubkg");
  const float pw = float(bkg.num("width")), ph = float(bkg.num("height"));
  plat::Group* g = st.newGroup(m);
  // Centres the panel on x 384 less the centre offset: a 540 wide panel with offset 0 gets its
  // left edge at 384 - 270 = 114.
  g->x = 384 - float(C.centerOffsetX) - pw / 2;
  g->y = float(bkg.numOr("y", 170));
  m->dialogue = g;
  plat::Image* panel = st.newImage(g, bkg.str("gfx"), pw, ph);
  panel->x = pw / 2;
  panel->y = ph / 2;
  panel->name = "helpermenu_panel";

  const Record& tr = C.dialogue.at("helpermenutitle");
  plat::Text* title = st.newText(g, params.empty() ? std::string() : params.front(),
                                 float(tr.numOr("x", kCentreLine)), float(tr.numOr("y", 52)), styleOf(tr));
  title->name = "helpermenu_title";

  const plat::Watch alive = m->watch();
  auto button = [&](const Record& r, const std::string& id, float left) {
    ButtonOptions o;
    o.baseName = r.str("base");
    o.defaultW = float(r.num("width"));
    o.defaultH = float(r.num("height"));
    o.text = "";
    o.soundName = "click";
    o.id = id;
    o.x = left;
    o.y = float(r.numOr("y", 0));
    o.onEvent = [m, alive, id](const ButtonEvent& e, Button&) {
      // The watch has to be asked first, since m may no longer exist when a late event arrives.
      // Phases other than the release are swallowed without effect.
      if (!alive.alive() || m->wasRemoved() || e.phase != "release") return true;
      if (id == "backBtn")
        m->tappedBack();
      else
        m->tappedHelper(id);
      return true;
    };
    Button* b = ui::newButton(g, std::move(o));
    b->name = id;
    return b;
  };
  // The helpers share a left edge taken from this one width, not from their own: at 400 wide it is
  // 270 - 200 = 70, plus the record's x. The cancel button is centred by its own width instead.
  const float widest = float(C.dialogue.at("tobrinhintbtn").num("width"));
  const Record& coins = C.dialogue.at("helpercoins");
  for (const Helper& h : kHelpers) {
    const Record& r = C.dialogue.at(h.record);
    Button* b = button(r, h.id, kCentreLine - widest / 2 + float(r.numOr("x", 0)));
    if (std::string(h.id) == "showletters") m->showLettersBtn = b;
    if (std::string(h.id) == "colorletters") m->colorLettersBtn = b;
    if (std::string(h.id) == "tobrinhint") m->tobrinHintBtn = b;
    plat::Image* stack =
        st.newImage(g, coins.str("gfx"), float(coins.num("width")), float(coins.num("height")));
    stack->x = float(r.numOr("coinx", 0));
    stack->y = float(r.numOr("coiny", 0));
    plat::Text* price = st.newText(g, std::to_string(m->coinAmountTable[h.id]), float(r.numOr("pricex", 0)),
                                   float(r.numOr("pricey", 0)), styleOf(C.dialogue.at("hintprice")));
    price->name = std::string("price_") + h.id;
  }
  const Record& cancel = C.dialogue.at("cancelbtn");
  m->backBtn = button(cancel, "backBtn",
                      kCentreLine - float(cancel.num("width")) / 2 + float(cancel.numOr("horizspace", 0)));
  uienv::setGlobalAnchorPoints("center");
  return m;
}

void DiHelpermenu::toggleButtons(bool on) {
  for (auto* r : {&showLettersBtn, &colorLettersBtn, &tobrinHintBtn}) {
    Button* b = r->get();
    if (!b) continue;
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
  // backBtn is held under a more general type than the helper buttons, so it needs the cast and is
  // handled outside the loop; an empty reference is skipped here too.
  if (auto* b = dynamic_cast<Button*>(backBtn.get())) {
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
}

void DiHelpermenu::tappedHelper(const std::string& id) {
  // Off before anything else, so a second tap cannot start another purchase while this one is
  // being decided. Each refusal below must turn them on again before it returns.
  toggleButtons(false);
  GameDialogueHost* host = parent_.get();
  if (!host) return;
  const int price = coinAmountTable[id];
  ContentMgr* cm = uienv::contentMgr();
  // Without a content manager the balance counts as 0, so a helper with a price above 0 is
  // refused.
  const int balance = cm ? cm->returnMainLevelsCompleted().coins : 0;

  // The checks run in this order: the coins first, the already-coloured letters before the
  // one-answer-left test.
  if (price > balance) {
    // A price equal to the balance passes: 50 coins buy a helper priced 50 and leave 0.
    uienv::playSound("nice2");
    tell("", kNotEnoughCoinsText);
    toggleButtons(true);
    return;
  }
  if (id == "tobrinhint" && host->returnIfTobrinHintAlready()) {
    uienv::playSound("badoomph");
    tell("THIS WON'T HELP!",
         "You don't want to buy this.\nTobrin's Special Hint for this puzzle has already been shown. Tap the "
         "yelow bar labeled HINT to see it any time.");
    toggleButtons(true);
    return;
  }
  if (id == "colorletters") {
    if (host->returnIfLettersAlreadyColored()) {
      uienv::playSound("badoomph");
      tell("THIS WON'T HELP!",
           "You don't want to buy this.\nThe letters are already colored so this would not change anything.");
      toggleButtons(true);
      return;
    }
    // With 7 answers and 6 found, 7 - 6 = 1 refuses the purchase. Only the colour helper has this
    // test; showletters can still be bought for the last word.
    const auto [found, total] = host->checkNumAnswersCompleted();
    if (total - found == 1) {
      uienv::playSound("badoomph");
      tell("NOT A GOOD BUY!",
           "Coloring the answer letters will not help you. There is only 1 word remaining to answer. Please "
           "choose a different HELPER.");
      toggleButtons(true);
      return;
    }
  }

  // The first argument leaves the completed levels alone and the negative second one takes the
  // coins. This comes before the cloud push and the bar's refresh, so that both work from the
  // reduced balance.
  if (cm) cm->incrementMainLevelsCompleted(0, -price);
  if (hasApp() && app().syncMgr) app().syncMgr->setCloudCoins();
  host->refreshStatusDisplay();

  beginTransition("out", true);
  toggleButtons(false);
  for (const Helper& h : kHelpers)
    if (id == h.id && hasApp() && app().flurry) app().flurry->logThis(h.event);
  // The pointer from the top of the method may be stale after the calls since then, so the
  // reference is read again. If the scene is gone the coins stay spent and no helper action runs.
  if (!(host = parent_.get())) return;
  if (id == "tobrinhint")
    host->showTobrinHintPullout();
  else if (id == "showletters")
    host->purchasedHintLetters();
  else if (id == "colorletters")
    host->purchasedColoredLetters();
  // Read once more, because the helper's action itself may have ended the scene. The host hears of
  // the closing only after the action has been called.
  if ((host = parent_.get())) host->closedHelperMenu(*this);
}

void DiHelpermenu::tappedBack() {
  beginTransition("out", true);
  toggleButtons(false);
  // A different closing call from the one after a purchase, so the host can tell a cancelled menu
  // from a used one. No coins move on this path.
  if (GameDialogueHost* host = parent_.get()) host->closedHelperMenuCheckForVideo(*this);
}

}  // namespace qp
