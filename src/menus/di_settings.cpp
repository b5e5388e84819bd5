#include "menus/di_settings.h"

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/syncMgr.h"
#include "menus/menuParts.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "play/contentMgr.h"
#include "ui/statusBar.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

plat::MailRequest DiSettings::supportMail(int puzzleNumber, const std::string& date,
                                          const std::string& diagnostics) {
  plat::MailRequest m;
  m.to = {app().Constants->dialogue.emailusaddress};
  m.cc = {""};
  m.subject = "Quillop Plus - " + date + "    (" + std::to_string(puzzleNumber) + ")";
  m.body =
      "<html><body><p>Dear Tobrin & the Game Development Team;</p> <p> </p> <br> <br> <p> </p><br> <br> <br> "
      "<br> <p>" +
      diagnostics + " </p>" + " </body></html>";
  m.isBodyHtml = true;
  return m;
}

void DiSettings::sendSupportMail() {
  App& a = app();
  if (!a.contentMgr) return;
  const int n =
      int(stripZeroesReturnNum(a.contentMgr->returnNextPuzzleData(ContentMgr::kMainType).numberstring));
  const std::string diagnostics = a.contentMgr->returnEmailProgressString();
  if (a.Constants->environment == "simulator") {
    a.sys.alerts.show("E-Mail Us",
                      "This button would open up an outgoing e-mail on most devices for people to send us "
                      "feedback.\n\n(simulator) - Level #" +
                          std::to_string(n) + "\n\n" + diagnostics,
                      {"OK"});
    return;
  }
  const std::string date = slashDateFromShortDateString(todayShortDate(a.platform.runtime.calendar()));
  a.sys.apps.showMailComposer(supportMail(n, date, diagnostics));
}

void DiSettings::create(plat::Group& view) {
  const uienv::AnchorRestore mode("topleft");
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  plat::Stage& st = a.platform.stage;
  const bool notch = a.GBL->getString("iPhoneX") == "true";
  plat::Group* g = st.newGroup(&view);
  g->name = "settingsscreen";
  group = g;
  const Record& land = C.landing.at(notch ? "bggfx_iphoneX" : "bggfx");
  plat::Image* bg = st.newImage(g, land.str("gfx"), 768, notch ? 1360 : 1024);
  bg->name = "settings_background";
  bkg = bg;
  StatusBar* bar = menus::addMenuStatusBar(g, "settingsscreen", watch());
  statusBar = bar;
  backBtn = menus::addBarBackButton(
      g, bar, C.landing.at("statusbackbtn"), [this] { tappedBackButton(); }, watch());
  if (!C.isApple)
    keyListener_ = a.platform.input.addKeyListener(
        [this](const plat::KeyEvent& e) { return onBackKeyEvent(e); }, watch());
}

void DiSettings::tappedBackButton() {
  menus::backToLanding(backBtn.get());
}

bool DiSettings::onBackKeyEvent(const plat::KeyEvent& e) {
  return menus::backKeyToButton(e.keyName, e.phase, backBtn.get());
}

void DiSettings::clean() {
  life_.kill();
  if (keyListener_ && plat::hasPlatform()) plat::platform().input.removeKeyListener(keyListener_);
  keyListener_ = 0;
  if (StatusBar* b = statusBar.get()) {
    b->remove();
    b->removeSelf();
  }
  if (plat::Group* g = group.get()) g->removeSelf();
}

}  // namespace qp
