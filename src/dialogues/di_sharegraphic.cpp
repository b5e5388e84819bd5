/*
 * Builds the share panel in one pass, then reacts to touches: SHARE assembles a request for the
 * platform's share service, while DONE and the backdrop ask the host to close the panel by name.
 * create() stores the puzzle's link, the picture path and the solved flag, and
 * showPluginShareMenu() later reads the link and the flag to choose the wording. closeDialogue()
 * leaves the teardown to the host, and remove() carries it out once. The touch handlers hold a
 * watch on the panel and test it before they use the panel pointer.
 */
#include "dialogues/di_sharegraphic.h"

#include <cmath>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "platform/system/apps.h"
#include "platform/system/log.h"
#include "ui/button_ui.h"
#include "ui/textFit.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

constexpr const char* kFromTheApp =
    "This puzzle is from the free QUILLOP PLUS app and you can find information about ";

// Empty when there is no app or no such setting. Callers join it in unchecked, so sendPuzzleURL
// then begins at "/sendpuzzles/".
std::string productSite() {
  return hasApp() ? app().sys.settings.stringOr("contact.productWebsite", "") : std::string();
}

}  // namespace

std::string DiSharegraphic::shareSheetText(bool isGameEnd, const std::string& site) {
  if (isGameEnd)
    return std::string("I just solved this word puzzle. Can you solve it too? ") + kFromTheApp +
           "it here: " + site;
  return std::string(
             "Can you please help me? This is a puzzle that I am trying to solve. Send me the answer if you "
             "can "
             "figure it out. ") +
         kFromTheApp + "the app here: " + site;
}

std::string DiSharegraphic::popupSubject() {
  return "Help Me with a Word Puzzle?";
}

std::string DiSharegraphic::popupMessage(bool isGameEnd, const std::string& site) {
  if (isGameEnd)
    return std::string("I have attached a QUILLOP PLUS puzzle. I just solved it. Can you solve it too? ") +
           kFromTheApp + "the app here: " + site + " .";
  return std::string(
             "I have attached a QUILLOP PLUS puzzle. Can you please help me? This is a puzzle that I am "
             "trying to "
             "solve. Send me the answer if you can figure it out. ") +
         kFromTheApp + "the app here: " + site + ".       ";
}

// The shared anchor mode changes only after the parent check, so the early null return leaves it
// as it was. A return added further down would have to restore the noted mode first.
DiSharegraphic* DiSharegraphic::create(const std::string& name, GameDialogueHostRef parent,
                                       const std::string& fileName, const std::string& folder, bool isGameEnd,
                                       const std::string& numberstring) {
  GameDialogueHost* host = parent.get();
  plat::Group* into = host ? host->sceneGroup() : nullptr;
  if (!into) return nullptr;
  const std::string noted = uienv::anchorMode();
  if (noted != "topleft") uienv::setGlobalAnchorPoints("topleft");
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  const bool notch = uienv::GBL().getString("iPhoneX") == "true";

  auto* d = uienv::placeNew<DiSharegraphic>(into);
  d->name = name;
  d->setParent(parent);
  d->parent_ = parent;
  d->isGameEnd = isGameEnd;
  d->puzzleNumString = numberstring;
  // Level string "00042" gives the site followed by "/sendpuzzles/sendqxop_00042.jpg". Of the two
  // kinds of share request, only the non-Apple one carries it.
  d->sendPuzzleURL = productSite() + "/sendpuzzles/sendqxop_" + numberstring + ".jpg";
  d->imagePath = folder.empty() ? fileName : folder + "/" + fileName;

  plat::RectShape* bg =
      notch ? st.newRect(d, -150, 0, 900, 1500) : st.newRect(d, 0, 0, float(C.actualW), float(C.actualH));
  bg->fill = {0, 0, 0, 1};
  bg->alpha = 0.8f;
  bg->name = "sharegraphic_bg";
  d->bgRect = bg;

  plat::Group* g = st.newGroup(d);
  d->dialogue = g;
  const Record& cap = C.dialogue.at("capturegfx");
  const float w = float(cap.num("width")), h = float(cap.num("height"));
  // Each half is floored separately to keep the picture on whole units: widths of 641 and 566 give
  // 320 - 283 = 37, not 37.5.
  const float gx = std::floor(C.actualW / 2.f) - std::floor(w / 2), gy = 10;
  // Added before the picture and 2 units larger on each side, so what stays visible of it is a
  // thin white border.
  plat::RectShape* frame = st.newRect(g, gx - 2, gy - 2, w + 4, h + 4);
  frame->fill = {1, 1, 1, 1};
  frame->name = "sharegraphic_frame";
  d->bgRect2 = frame;
  plat::Image* pic = st.newImage(g, d->imagePath, w, h);
  pic->cacheable = false;  // rewritten under the same name for every share
  pic->x = gx;
  pic->y = gy;
  pic->name = "sharegraphic_picture";
  d->background = pic;

  auto text = [&](const std::string& s, float dy, float size, const char* id) {
    plat::Text::Style ts;
    ts.font = C.FranklinItalic;
    ts.size = size;
    ts.color = {1, 1, 1, 1};
    ts.boxWidth = 566;
    ts.align = plat::Align::Center;
    plat::Text* t = st.newText(g, s, gx, gy + dy, ts);
    t->name = id;
    textfit::avoidLoneWords(*t);
    return t;
  };
  d->question = text(isGameEnd ? kQuestionSolved : kQuestionHelp, 340, 48, "sharegraphic_question");
  d->instructs = text(kInstructs, 480, 36, "sharegraphic_instructs");

  // The handlers keep a raw pointer to the panel, so they test this watch first; wasRemoved() may
  // only be asked of a panel that still exists. It covers a panel that was taken down but not yet
  // destroyed.
  const plat::Watch alive = d->watch();
  auto button = [&](const char* label, const char* id, float dy) {
    ButtonUiOptions o;
    o.type = "lw";
    o.text = label;
    o.id = id;
    o.textPosition = "offcenter";
    o.textY = o.appletextY = o.droidtextY = 2;
    o.centerit = true;
    o.x = gx + 283;
    o.y = gy + dy;
    const std::string which = id;
    o.onEvent = [d, alive, which](const ButtonEvent& e, ButtonUi&) {
      if (!alive.alive() || d->wasRemoved() || e.phase != "release") return true;
      if (which == "shareButton")
        d->showPluginShareMenu();
      else
        d->closeDialogue();
      return true;
    };
    ButtonUi* b = button_ui::newButton(g, std::move(o));
    if (b) b->name = id;
    return b;
  };
  d->shareBtn = button("SHARE", "shareButton", notch ? 720.f : 680.f);
  d->backBtn = button("DONE", "closeButton", notch ? 880.f : 800.f);

  // Any touch that reaches the backdrop (outside the two buttons) closes the dialogue.
  bg->onTouch = [d, alive](const plat::TouchEvent&) {
    if (!alive.alive() || d->wasRemoved()) return true;
    uienv::playSound("click");
    d->closeDialogue();
    return true;
  };

  if (hasApp() && app().flurry) app().flurry->logThis("ViewOurShareGraphic");
  if (noted != "topleft") uienv::setGlobalAnchorPoints(noted);
  return d;
}

// Tries the platform's share service first and returns as soon as a popup is shown. An unavailable
// service and a popup that fails to show both fall through to the alerts, where the simulator gets
// its own message.
void DiSharegraphic::showPluginShareMenu() {
  if (!hasApp()) return;
  App& a = app();
  const ConstantsHolder& C = *a.Constants;
  plat::Apps& apps = a.sys.apps;
  const std::string site = productSite();
  const std::string service = C.isApple ? "activity" : "facebook";
  if (apps.canShowPopup(service)) {
    plat::ShareRequest req;
    req.service = service;
    req.imagePath = a.platform.folders.docPath("gamecapture.png");
    if (C.isApple) {
      req.message = shareSheetText(isGameEnd, site);
      req.excludedActivities = {"UIActivityTypeAssignToContact", "UIActivityTypeAddToReadingList"};
      // An iPad presents the activity sheet as a popover and needs a rectangle to point at, so the
      // button's stage bounds go along. Without the button the request has no anchor.
      if (const plat::DisplayObject* btn = shareBtn.get()) {
        const plat::Bounds b = btn->stageBounds();
        req.anchor = plat::ShareRequest::Anchor{b.xMin, b.yMin, b.xMax, b.yMax, {"up", "down"}};
      }
    } else {
      req.subject = popupSubject();
      req.message = popupMessage(isGameEnd, site);
      req.url = sendPuzzleURL;
    }
    if (apps.showSharePopup(req)) return;
  }
  if (C.environment == "simulator") {
    a.sys.alerts.show("Build for device", "Sharing works in a build for a device.", {"OK"});
    return;
  }
  a.sys.alerts.show("Error",
                    C.isApple ? "Can't display the view controller. Are you running iOS 7 or later?"
                              : "Can't display the Social Plugin for Facebook",
                    {"OK"});
}

// Does nothing once the host is gone. The name is the key the host gets, so it must still be the
// one given to create().
void DiSharegraphic::closeDialogue() {
  if (GameDialogueHost* host = parent_.get()) host->closeShareDialogue(name);
}

void DiSharegraphic::remove() {
  // A repeated call stops here. The backdrop's handler is dropped before the base class tears the
  // panel down, so a late touch cannot ask for another close.
  if (wasRemoved()) return;
  if (plat::RectShape* bg = bgRect.get()) bg->onTouch = nullptr;
  Dialogue::remove();
}

}  // namespace qp
