/*
 * Builds the about screen from a page swiper, buttons laid on its strip and a status bar with a
 * back button. create() also registers the screen with the sync manager, and clean() withdraws it.
 * A confirmed web site visit and a store tap both end in jumpToFirstScreenReset(), which brings
 * the swiper to rest on page 1. The back key is routed through backBtn, the same as a tap.
 */
#include "menus/di_abouttobrin.h"

#include <utility>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "menus/di_settings.h"
#include "menus/menuParts.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/apps.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

void logEvent(const char* name) {
  if (app().flurry) app().flurry->logThis(name);
}

}  // namespace

void DiAbouttobrin::create(plat::Group& view) {
  const uienv::AnchorRestore mode("topleft");
  App& a = app();
  ConstantsHolder& C = *a.Constants;
  plat::Group* g = a.platform.stage.newGroup(&view);
  g->name = "tobrinscreen";
  group = g;

  pager.build(g, C.dialogue.mut("abouttbvpositions"), C.dialogue.abouttbvpages, {"tobrin", 800, 1360, true},
              watch());
  // Has to follow pager.build(), since the buttons go into pager.pageGroup.
  addButtons();

  StatusBar* bar = menus::addMenuStatusBar(g, "tobrinscreen", watch());
  statusBar = bar;
  backBtn = menus::addBarBackButton(
      g, bar, C.landing.at("statusbackbtn"), [this] { tappedBackButton(); }, watch());

  // On Apple devices no key listener is added; keyListener_ stays 0 and clean() skips its removal.
  if (!C.isApple)
    keyListener_ = a.platform.input.addKeyListener(
        [this](const plat::KeyEvent& e) { return onBackKeyEvent(e); }, watch());
  if (a.syncMgr) a.syncMgr->setActiveScreenObject(this);
  logEvent("ViewAboutTBV");

  if (a.GBL->getString("iPhoneX") == "true") {
    g->xScale = g->yScale = kIPhoneXMultiple;
    g->x = 10;
    g->y = a.platform.device.insetTop;
  }
  // Comes last, when the group has its final scale and position.
  if (StatusBar* s = statusBar.get()) s->fitToVisibleArea();
}

Button* DiAbouttobrin::addStripButton(const Record& r, const std::string& base, const std::string& id,
                                      float x, float y, std::function<void()> onRelease) {
  ButtonOptions bo;
  bo.baseName = base;
  bo.defaultW = float(r.num("width"));
  bo.defaultH = float(r.num("height"));
  bo.id = id;
  bo.x = x;
  bo.y = y;
  // Carries a watch next to the action, so a release that arrives after the screen has ended does
  // nothing.
  bo.onEvent = [fn = std::move(onRelease), alive = watch()](const ButtonEvent& e, Button&) {
    if (alive.alive() && e.phase == "release") fn();
    return true;
  };
  // The parent is the swiper's page group, so x and y count in that group and not on the screen.
  Button* b = ui::newButton(pager.pageGroup.get(), std::move(bo));
  b->name = id;
  return b;
}

void DiAbouttobrin::addButtons() {
  const DialogueTable& D = app().Constants->dialogue;
  const Record& mail = D.at("abouttbvemailbtn");
  emailBtn = addStripButton(mail, mail.str("base"), "emailBtn", float(mail.num("x")), float(mail.num("y")),
                            [] { DiSettings::sendSupportMail(); });
  const Record& sp = D.at("abouttbvspindrelbtn");
  spindrelBtn = addStripButton(sp, sp.str("base"), "spindrelBtn", float(sp.num("x")), float(sp.num("y")),
                               [this] { tappedFoundation(); });
  const Record& apps = D.at("abouttbvappbtns");
  // The order text gives both the image (base + code) and the row: the third code sits two spacey
  // below y.
  const std::vector<std::string> order = split(apps.str("order"), ',');
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string code = order[i];
    Button* b = addStripButton(apps, apps.str("base") + code, code, float(apps.num("x")),
                               float(apps.num("y") + double(i) * apps.num("spacey")),
                               [this, code] { tappedApp(code); });
    // Replaces the code that addStripButton() set as the name; the id stays the code. The first
    // button becomes appBtn1.
    b->name = "appBtn" + std::to_string(i + 1);
    appBtns.emplace_back(b);
  }
}

void DiAbouttobrin::tappedFoundation() {
  app().sys.alerts.show(
      "Our Foundation",
      "Tap OK to check out our education foundation.\n\nYour device's browser will open to "
      "the foundation's web site.\nThank you!\n\n--  Tobrin  --",
      {"OK", "Cancel"}, [this](const plat::AlertEvent& e) { clickedToConfirmFoundationView(e); }, watch());
}

void DiAbouttobrin::clickedToConfirmFoundationView(const plat::AlertEvent& e) {
  if (e.action != "clicked") return;
  App& a = app();
  // Alert buttons count from 1 in the order of their labels: 1 is OK, 2 is Cancel.
  if (e.index == 1) {
    logEvent("ClickedViewFoundation");
    uienv::playSound("success2");
    a.sys.apps.openURL(a.sys.settings.stringOr("contact.foundationWebsite", ""));
    jumpToFirstScreenReset();
  } else if (e.index == 2) {
    uienv::playSound("badoomph");
  }
}

void DiAbouttobrin::tappedApp(const std::string& code) {
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  // Each code in the order list needs its own "ourBanner_" record with the store links.
  const Record& links = C.dialogue.at("ourBanner_" + code).rec("appstorelinks");
  uienv::playSound("gliphup1");
  plat::StorePageRequest req;
  req.appleId = links.str(C.isIPhone ? "iphone" : "ipad");
  req.androidPackage = links.str(C.isAmazonKindle ? "kindle" : "android");
  req.supportedStores = {"google", "amazon"};
  a.sys.apps.showStorePage(req);
  jumpToFirstScreenReset();
}

void DiAbouttobrin::jumpToFirstScreenReset() {
  App& a = app();
  // Focus and a running page tween are let go first; either could move the strip again after it
  // has been reset.
  a.platform.input.setFocus(nullptr);
  if (pager.pageTransition) a.platform.runtime.tweens().cancel(pager.pageTransition);
  pager.pageTransition = 0;
  if (plat::Group* h = pager.pageGroupHolder.get()) {
    // The holder gets its mask back and is put directly above the panel in the group.
    h->setMask(PageSwiper::kMask);
    if (plat::Group* g = group.get()) g->adopt(h, g->indexOf(pager.panel.get()) + 1);
  }
  // Strip position, move status and page number describe one state, so they are set together.
  pager.setStripX(pager.pageMaxX);
  pager.pageMoveStatus = "none";
  pager.pageShowing = 1;
}

void DiAbouttobrin::refreshFromGoogleSync() {
  if (StatusBar* s = statusBar.get()) s->displayInfo();
}

void DiAbouttobrin::tappedBackButton() {
  menus::backToLanding(backBtn.get());
}

bool DiAbouttobrin::onBackKeyEvent(const plat::KeyEvent& e) {
  return menus::backKeyToButton(e.keyName, e.phase, backBtn.get());
}

void DiAbouttobrin::clean() {
  if (!hasApp()) return;
  App& a = app();
  pager.clean();
  if (keyListener_) a.platform.input.removeKeyListener(keyListener_);
  keyListener_ = 0;
  // Withdraws only itself: a screen that has registered since keeps its place.
  if (a.syncMgr && a.syncMgr->activeScreenObject() == this) a.syncMgr->setActiveScreenObject(nullptr);
  // Ends the watches before the display objects go, so late callbacks find them dead.
  life_.kill();
  if (StatusBar* s = statusBar.get()) {
    s->remove();
    s->removeSelf();
  }
  if (plat::Group* g = group.get()) g->removeSelf();
}

}  // namespace qp
