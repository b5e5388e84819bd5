/*
 * Shows an alert panel with an optional title, text and up to three buttons, and reports the
 * chosen button to the host that opened it. create places the parts under top-left anchors and
 * ties each button to onButton. The buttons are off while the alert fades in and go on when that
 * fade ends, which is also when the content's own sound plays. A release turns them off again
 * before the host is told; onButton itself starts no fade, so closing is left to others.
 */
#include "dialogues/di_iconalert.h"

#include <cmath>
#include <cstdlib>

#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "ui/button_ui.h"
#include "ui/textFit.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

constexpr float kDefaultTitleSize = 40;
constexpr float kBodySize = 30;
// The text is centred on this height within the panel, so short and long texts grow evenly up and
// down from it.
constexpr float kBodyCentreY = 224;

// A title size given as a number or a numeric text; the default otherwise.
float titleSize(const Value& v) {
  if (v.isNumber()) return float(v.numberOr(kDefaultTitleSize));
  if (v.isString()) {
    const std::string s = v.stringOr("");
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // The whole text must be a positive finite number: "36" gives 36, while "36px", "-5", "inf"
    // and the empty text fall through to 40.
    if (!s.empty() && end && *end == '\0' && std::isfinite(d) && d > 0) return float(d);
  }
  return kDefaultTitleSize;
}

// A button layout for one count: image type, label size, label offset and a position for each
// button. Positions not listed are zero and are not read.
struct ButtonPlace {
  const char* type;
  float size, textY;
  float points[3][2];
};

// The pair stands 105 to either side of x 250, and a third button goes below them on x 250. A
// count of 0 also gets the single layout, but then no button is built from it. The layouts are
// static, so the returned reference stays valid.
const ButtonPlace& placeFor(std::size_t count) {
  static const ButtonPlace one{"na", 36, 19, {{250, 424}}};
  static const ButtonPlace two{"mn", 28, 11, {{145, 418}, {355, 418}}};
  static const ButtonPlace three{"mn", 28, 11, {{145, 390}, {355, 390}, {250, 450}}};
  return count <= 1 ? one : count == 2 ? two : three;
}

}  // namespace

DiIconalert* DiIconalert::create(const std::string& name, DialogueHostRef parent, IconAlertContent content,
                                 bool inGame, bool dim) {
  DialogueHost* host = parent.get();
  plat::Group* into = host ? host->sceneGroup() : nullptr;
  if (!into) return nullptr;
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  const bool notch = uienv::GBL().getString("iPhoneX") == "true";

  // Built with top-left anchors; the alert always leaves the centre mode behind.
  if (uienv::anchorMode() != "topleft") uienv::setGlobalAnchorPoints("topleft");

  auto* a = uienv::placeNew<DiIconalert>(into);
  a->name = name;
  a->setParent(parent);
  a->params = std::move(content);
  a->inGame = inGame;

  if (dim) {
    // The notch variant starts left of the scene's edge and spans x -150 to 750; the other takes
    // its size from the actual screen. Without dim, bgRect stays empty.
    plat::RectShape* r =
        notch ? st.newRect(a, -150, 60, 900, 1500) : st.newRect(a, 0, 50, float(C.actualW), float(C.actualH));
    r->fill = {0, 0, 0, 1};
    r->alpha = kBackdropAlpha;
    r->name = "iconalert_bg";
    a->bgRect = r;
  }

  plat::Group* panel = st.newGroup(a);
  panel->name = "iconalert_panel";
  panel->x = std::floor(C.actualW / 2.f) - kPanelSize / 2;
  // In a game the top is fixed; elsewhere it follows the landing screen's large icon, so an icon
  // at y 400 puts the panel at 168.
  panel->y = inGame ? kInGameTop : float(C.landing.at("largeicon").num("y") - 232);
  a->dialogue = panel;

  const Record& bkg = C.dialogue.at("icondialoguebkg");
  plat::Image* bg = st.newImage(panel, bkg.str("gfx"), float(bkg.numOr("width", kPanelSize)),
                                float(bkg.numOr("height", kPanelSize)));
  bg->name = "iconalert_background";
  a->background = bg;

  // Only the first title entry is used, and an empty list leaves the title reference null; the
  // text below works the same way.
  if (!a->params.title.empty()) {
    const auto& t = a->params.title.front();
    plat::Text::Style s;
    s.font = C.Franklin;
    s.size = titleSize(t.size);
    s.color = {1, 1, 1, 1};
    s.boxWidth = kTitleWidth;
    s.align = plat::Align::Center;
    plat::Text* title = st.newText(panel, t.text, 30, C.isApple ? 24.f : 18.f, s);
    title->name = "iconalert_title";
    textfit::fitLines(*title, kTitleWidth);
    a->title = title;
  }

  if (!a->params.text.empty()) {
    plat::Text::Style s;
    s.font = C.Franklin;
    s.size = kBodySize;
    s.color = {1, 1, 1, 1};
    s.boxWidth = 400;
    s.align = plat::Align::Center;
    plat::Text* body = st.newText(panel, a->params.text.front(), 50, 0, s);
    textfit::avoidLoneWords(*body);
    // Placed only after avoidLoneWords, since new line breaks can change the height. A text 101
    // high gets floor(224 - 50.5) = 173.
    body->y = std::floor(kBodyCentreY - body->height() / 2);
    body->name = "iconalert_text";
    a->txtobj1 = body;
  }

  // Entries past the third are dropped, and the layout is picked by the reduced count: five
  // entries give three buttons in the three-button layout.
  const std::size_t count = std::min<std::size_t>(a->params.buttons.size(), 3);
  const ButtonPlace& place = placeFor(count);
  plat::Ref<ButtonUi>* slots[3] = {&a->button1, &a->button2, &a->button3};
  const plat::Watch alive = a->watch();
  for (std::size_t i = 0; i < count; ++i) {
    const auto& entry = a->params.buttons[i];
    ButtonUiOptions o;
    o.type = place.type;
    o.text = entry.label;
    o.id = entry.id;
    o.font = C.Franklin;
    o.size = place.size;
    o.textPosition = "offcenter";
    o.textY = o.appletextY = o.droidtextY = place.textY;
    o.centerit = true;
    o.x = place.points[i][0];
    o.y = place.points[i][1];
    o.onEvent = [a, alive](const ButtonEvent& e, ButtonUi& b) {
      // The callback holds a plain pointer to the alert, so the watch must confirm it still exists
      // before a member is called.
      if (!alive.alive()) return true;
      return a->onButton(e.phase, b);
    };
    ButtonUi* b = button_ui::newButton(panel, std::move(o));
    // A button that could not be made leaves its slot empty, and buttons() passes over it.
    if (!b) continue;
    b->name = "iconalert_button" + std::to_string(i + 1);
    *slots[i] = b;
    if (entry.back) a->backBtn = b;
  }

  uienv::playSound("success3");
  uienv::setGlobalAnchorPoints("center");
  return a;
}

std::vector<ButtonUi*> DiIconalert::buttons() const {
  std::vector<ButtonUi*> out;
  for (const auto* r : {&button1, &button2, &button3})
    if (ButtonUi* b = r->get()) out.push_back(b);
  return out;
}

// Plays the sound on each call, not just the first, so turning the buttons on again by this route
// repeats it.
void DiIconalert::setActive() {
  for (ButtonUi* b : buttons()) b->setActive();
  if (!params.sound.empty()) uienv::playSound(params.sound.front());
}

void DiIconalert::setInactive() {
  for (ButtonUi* b : buttons()) b->setInactive();
}

bool DiIconalert::onButton(const std::string& phase, ButtonUi& b) {
  // The press only shows the pressed image and plays the button's click.
  if (phase != "release" || wasRemoved()) return true;
  // One answer only: the buttons are off before the screen hears of it.
  setInactive();
  // Label and id are copied out before the host is called, because its answer may remove the alert
  // and the button with it. For the same reason nothing of the alert is used after that call.
  const std::string label = b.getText();
  const std::string id = b._id.stringOr(b._id.toString());
  if (DialogueHost* p = parentRef().get()) p->tappedIconAlertButton(name, label, id);
  return true;
}

void DiIconalert::fadeStarted(const std::string& dir) {
  if (dir == "in") setInactive();
  // The protocol's fade sound; not among the loaded sounds, so it plays nothing.
  uienv::playSound("swish1");
}

// Only the end of a fade-in turns the buttons on; after a fade-out they stay as they were.
void DiIconalert::fadeEnded(const std::string& dir) {
  if (dir == "in") setActive();
}

}  // namespace qp
