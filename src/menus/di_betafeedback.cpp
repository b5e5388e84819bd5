/*
 * Builds the rating form for the last puzzle and turns three sliders and a checkbox into a
 * RateArray. create() places the form in the host's scene group and adds its parts; from then on
 * positionDiamond() fills the three scale values and tappedHelper() the helper answer. SAVE and
 * E-MAIL hand the record to the store. emailFlag remembers that a mail was prepared, so the next
 * SAVE or CANCEL first asks whether to delete the old data. Saving, cancelling and answering that
 * question all lead to closeAndContinue(), which tells the host to go on.
 */
#include "menus/di_betafeedback.h"

#include <algorithm>
#include <cmath>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/script/session.h"
#include "platform/system/apps.h"
#include "ui/radiobtn.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

// The row is the Scale, the column the value 0 to 10. Texts within a row must differ, because
// positionDiamond() compares them to notice a new value.
const std::array<std::array<const char*, 11>, 3> DiBetafeedback::kLabels = {{
    {"SUPER EASY", "VERY EASY", "EASY", "A TAD EASY", "BELOW AVERAGE", "AVERAGE", "ABOVE AVERAGE",
     "A TAD HARD", "HARD", "VERY HARD", "SUPER HARD"},
    {"UNDER 10 SECS", "10 - 20 SECS", "20 - 30 SECS", "30 - 40 SECS", "40 - 50 SECS", "ONE MINUTE",
     "1 - 1.5 MIN", "1.5 - 2 MINS", "2 - 3 MINS", "3 - 5 MINS", "5+ MINS"},
    {"NOT AT ALL", "NO", "HARDLY", "BARELY", "JUST A LITTLE", "IT WAS OK", "BETTER THAN OK", "I LIKED IT",
     "LIKED IT MUCH", "REALLY LIKED IT", "LIKED IT A WHOLE LOT!"},
}};

namespace {

// Must equal no entry of kLabels, so that the first touch on a scale counts as a change and sets
// its field.
constexpr const char* kUnsetLabel = "? ? ? ? ?";
// Indexed by Scale, like the names and images below. Band, image, label and diamond of a scale all
// take their height from here, so moving a scale means changing one number.
constexpr float kScaleYs[] = {-270, -78, 114};
constexpr const char* kScaleNames[] = {"difficulty", "time", "like"};
constexpr const char* kScaleImages[] = {"gfx/dialogue/rate_puzzle_difficulty.png",
                                        "gfx/dialogue/rate_puzzle_time.png",
                                        "gfx/dialogue/rate_puzzle_liking.png"};
constexpr float kButtonW = 144, kButtonH = 72;
// The panel of addBottomControlArea() ends at x 190; buttons 144 wide around 287 reach from 215 to
// 359, inside the form's half width of 384.
constexpr float kButtonColumnX = 287;  // the buttons' column right of the light panel

plat::Text::Style textStyle(float size, float grey = 1, plat::Align align = plat::Align::Center) {
  plat::Text::Style s;
  s.font = uienv::Constants().Franklin;
  s.size = size;
  s.color = {grey, grey, grey, 1};
  s.align = align;
  return s;
}

// Returns a reference into the record, so assigning to the result sets the rating.
std::string& fieldOf(RateArray& r, DiBetafeedback::Scale s) {
  return s == DiBetafeedback::kDifficulty ? r.difficulty : s == DiBetafeedback::kTime ? r.time : r.like;
}

// A missing setting, one that is no list, or entries that are no text give a shorter or empty list
// instead of an error.
std::vector<std::string> testerAddresses() {
  std::vector<std::string> out;
  if (!hasApp()) return out;
  if (const plat::json::Json* list = app().sys.settings.find("contact.testerMailAddresses");
      list && list->is_array())
    for (const auto& a : *list)
      if (a.is_string()) out.push_back(a.get<std::string>());
  return out;
}

}  // namespace

// Rounds to the nearest ten: 44 gives 4, 45 gives 5 and 100 gives 10. The clamps keep the result a
// valid column of kLabels for any input.
int DiBetafeedback::valueOfPercent(int p) {
  return std::clamp((std::clamp(p, 0, 100) + 5) / 10, 0, 10);
}

float DiBetafeedback::scaleY(Scale s) const {
  return kScaleYs[s];
}

// Gives null when the host is gone or has no scene group. The store may be null: SAVE then closes
// without storing, and E-MAIL reports that nothing is rated.
DiBetafeedback* DiBetafeedback::create(const std::string& name, FeedbackHostRef parent, StatusBar* statusBar,
                                       const std::string& answers, BetaRateMgr* store) {
  FeedbackHost* host = parent.get();
  plat::Group* into = host ? host->sceneGroup() : nullptr;
  if (!into) return nullptr;
  const uienv::AnchorRestore mode("center");
  const ConstantsHolder& C = uienv::Constants();
  auto* d = uienv::placeNew<DiBetafeedback>(into);
  d->name = name;
  d->setParent(DialogueHostRef(parent));
  d->host_ = parent;
  d->store_ = store;
  d->statusBarObj = statusBar;
  d->answers_ = answers;
  d->rateArray.answer = answers;
  // The design canvas's point (384, 512) in the visible area's coordinates.
  d->x = 384 - float(C.centerOffsetX);
  d->y = 512 - float(C.centerOffsetY);
  // The parts live in this inner group with the origin at the form's centre, so x runs from -384
  // to 384 and y from -512 to 512.
  d->dialogue = uienv::stage().newGroup(d);

  plat::Stage& st = uienv::stage();
  plat::RectShape* bkg = st.newRect(d->dialogue.get(), 0, 0, 768, 1024);
  bkg->fill = {0.2f, 0.2f, 0.2f, 1};
  st.newText(d->dialogue.get(), "RATE THE LAST PUZZLE", 0, -432, textStyle(44));
  // Only the shown copy loses its commas. The record keeps the text as given, since the store
  // finds repeated ratings by it.
  std::string shown = answers;
  std::replace(shown.begin(), shown.end(), ',', ' ');
  st.newText(d->dialogue.get(), "Puzzle Answer: " + shown, 0, -382, textStyle(32))->name = "answer_text";

  d->addGraphics();
  d->addSliders();
  d->addUsedHelperCheckBox();
  d->addBottomControlArea();
  d->addNavButtons();
  return d;
}

// ---------------------------------------------------------------- building

void DiBetafeedback::addGraphics() {
  plat::Stage& st = uienv::stage();
  for (int s = 0; s < 3; ++s) {
    plat::RectShape* band = st.newRect(dialogue.get(), 0, kScaleYs[s], 768, 170);
    band->fill = {0.12f, 0.12f, 0.12f, 1};
    plat::Image* img = st.newImage(dialogue.get(), kScaleImages[s], 600, 120);
    img->x = 0;
    img->y = kScaleYs[s];
    img->name = std::string("rate_") + kScaleNames[s];
    const Scale scale = Scale(s);
    // The watch covers a form that no longer exists; wasRemoved() covers one that was taken out
    // but is still in memory.
    const plat::Watch alive = watch();
    // A tap released on the scale moves its diamond there, snapped.
    img->onTouch = [this, alive, scale](const plat::TouchEvent& e) {
      if (!alive.alive() || wasRemoved()) return false;
      if (e.phase == plat::TouchPhase::Ended) {
        float lx = 0, ly = 0;
        // Touches come in stage coordinates and the track is measured in the dialogue group.
        // Without an inverse lx stays 0, the middle of the form.
        if (auto inv = dialogue->stageTransform().inverse()) inv->apply(e.x, e.y, lx, ly);
        positionDiamond(scale, lx, true);
      }
      return true;
    };
    scaleImages[s] = img;
  }
}

void DiBetafeedback::addSliders() {
  plat::Stage& st = uienv::stage();
  for (int s = 0; s < 3; ++s) {
    plat::Text* label = st.newText(dialogue.get(), kUnsetLabel, 0, kScaleYs[s] - 8, textStyle(36));
    label->name = std::string("label_") + kScaleNames[s];
    labels[s] = label;
    plat::Image* diamond = st.newImage(dialogue.get(), "gfx/btn/slider_diamond_up.png", 80, 80);
    // The diamond starts at mid-track without setting a value: the field stays "X" until the scale
    // is touched, so an untouched scale can't pass for an average rating.
    diamond->x = kTrackStart + kTrackLength / 2;
    diamond->y = kScaleYs[s] + 46;
    diamond->name = std::string("diamond_") + kScaleNames[s];
    const Scale scale = Scale(s);
    const plat::Watch alive = watch();
    diamond->onTouch = [this, alive, scale, diamond](const plat::TouchEvent& e) {
      if (!alive.alive() || wasRemoved()) return false;
      float lx = 0, ly = 0;
      if (auto inv = dialogue->stageTransform().inverse()) inv->apply(e.x, e.y, lx, ly);
      plat::Input& in = uienv::input();
      switch (e.phase) {
        case plat::TouchPhase::Began:
          // With the focus here, the drag goes on reaching this diamond when the finger slides off
          // it.
          in.setFocus(diamond);
          positionDiamond(scale, lx, false);
          break;
        case plat::TouchPhase::Moved:
          positionDiamond(scale, lx, false);
          break;
        case plat::TouchPhase::Ended:
        case plat::TouchPhase::Cancelled:
          // A cancelled touch ends like a lifted finger: the diamond snaps to its value and the
          // focus is given back, so other controls get touches again.
          positionDiamond(scale, lx, true);
          in.setFocus(nullptr);
          break;
      }
      return true;
    };
    diamonds[s] = diamond;
  }
}

void DiBetafeedback::addUsedHelperCheckBox() {
  plat::Stage& st = uienv::stage();
  plat::RectShape* band = st.newRect(dialogue.get(), 0, 236, 768, 56);
  band->fill = {0.12f, 0.12f, 0.12f, 1};
  RadiobtnOptions o;
  o.baseName = "gfx/btn/checkbox_";
  o.defaultW = 64;
  o.defaultH = 64;
  o.id = "helperBtn";
  o.x = -340;
  // The box is placed by its top left corner; half its height of 64 comes off to centre it on the
  // band at 236.
  o.y = 236 - 32;
  const plat::Watch alive = watch();
  o.onEvent = [this, alive](const ButtonEvent& e, Radiobtn&) {
    if (alive.alive() && !wasRemoved() && e.phase == "release") tappedHelper();
    return true;
  };
  Radiobtn* box = Radiobtn::newButton(dialogue.get(), std::move(o));
  box->name = "helperBtn";
  // Matches the "NO" that the record starts with and the answer text shows.
  box->setState(0);
  helperBtn = box;
  st.newText(dialogue.get(), "I used a \"HELPER\" to solve the puzzle: ", -20, 236, textStyle(26))->name =
      "helper_text";
  plat::Text* answer = st.newText(dialogue.get(), "NO", 250, 236, textStyle(30));
  answer->name = "helper_answer";
  helperAnswer = answer;
}

void DiBetafeedback::addBottomControlArea() {
  plat::Stage& st = uienv::stage();
  // The light panel on the left, the three buttons in a column on its right.
  constexpr float left = -370, top = 280, w = 560, h = 200;
  // Rectangles are placed by their centre: left -370 and width 560 give x -90, top 280 and height
  // 200 give y 380.
  plat::RectShape* panel = st.newRect(dialogue.get(), left + w / 2, top + h / 2, w, h);
  panel->fill = {0.84f, 0.84f, 0.84f, 1};
  panel->name = "feedback_panel";
  const float cx = left + w / 2;
  const char* lines[] = {"Please rate the last",
                         "puzzle and press SAVE.",
                         nullptr,
                         "After saving ratings for a number of puzzles,",
                         "make certain that you have an",
                         "Internet connection and press",
                         "E-MAIL to send us your ratings!"};
  // Centre of the next row: texts at 302 and 328, the divider (the null entry) at 354, then texts
  // from 368 to 446, within the panel's lower edge at 480.
  float y = top + 22;
  for (const char* l : lines) {
    if (!l) {
      plat::RectShape* divider = st.newRect(dialogue.get(), cx, y, w - 80, 2);
      divider->fill = {0.5f, 0.5f, 0.5f, 1};
      y += 14;
      continue;
    }
    st.newText(dialogue.get(), l, cx, y, textStyle(22, 0.15f));
    y += 26;
  }
}

void DiBetafeedback::addNavButtons() {
  const plat::Watch alive = watch();
  auto button = [&](const char* base, const char* id, float centreY) {
    ButtonOptions o;
    o.baseName = base;
    o.defaultW = kButtonW;
    o.defaultH = kButtonH;
    o.text = "";
    o.id = id;
    o.x = kButtonColumnX - kButtonW / 2;
    o.y = centreY - kButtonH / 2;
    // Copies the id, since one handler serves the three buttons and picks its action by this text.
    const std::string which = id;
    o.onEvent = [this, alive, which](const ButtonEvent& e, Button&) {
      if (!alive.alive() || wasRemoved() || e.phase != "release") return true;
      if (which == "saveBtn")
        tappedSave();
      else if (which == "cancelBtn")
        tappedCancel();
      else
        tappedEmail();
      return true;
    };
    Button* b = ui::newButton(dialogue.get(), std::move(o));
    b->name = id;
    return b;
  };
  // Centres 76 apart with buttons 72 high leave a gap of 4 between them.
  saveBtn = button("gfx/btn/ratings_btn_save", "saveBtn", 312);
  cancelBtn = button("gfx/btn/ratings_btn_cancel", "cancelBtn", 388);
  emailBtn = button("gfx/btn/ratings_btn_email", "emailBtn", 464);
}

// ---------------------------------------------------------------- scales and the helper box

void DiBetafeedback::positionDiamond(Scale s, float localX, bool snap) {
  // A finger beyond either end of the track counts as being at that end, which keeps the
  // percentage between 0 and 100.
  const float x = std::clamp(localX, kTrackStart, kTrackStart + kTrackLength);
  const int p = int(std::floor(100 * (x - kTrackStart) / kTrackLength));
  const int v = valueOfPercent(p);
  // The label serves as memory of the last value. Sound, text and record change only when the
  // finger crosses into another value, so moving within one step stays silent.
  if (plat::Text* label = labels[s].get(); label && label->text() != kLabels[s][v]) {
    uienv::playSound("click");
    label->setText(kLabels[s][v]);
    fieldOf(rateArray, s) = std::to_string(v);
  }
  // The diamond follows the finger during a drag and goes to the mark of its value on release: at
  // 37 percent the value is 4, so it lands four steps from the track's start.
  if (plat::Image* d = diamonds[s].get()) d->x = snap ? kTrackStart + float(v) * kStep : x;
}

void DiBetafeedback::tappedHelper() {
  Radiobtn* box = helperBtn.get();
  if (!box) return;
  // The box is switched here, and the record and the shown answer are both taken from its new
  // state, so the three agree.
  box->setState(box->state == 0 ? 1 : 0);
  rateArray.helper = box->state == 1 ? "YES" : "NO";
  if (plat::Text* t = helperAnswer.get()) t->setText(rateArray.helper);
}

// ---------------------------------------------------------------- SAVE, CANCEL, E-MAIL

void DiBetafeedback::alert(const std::string& title, const std::string& text,
                           std::vector<std::string> buttons, plat::AlertListener answer) {
  // The id is kept so that remove() can cancel an alert that is still open.
  if (hasApp()) alert_ = app().sys.alerts.show(title, text, std::move(buttons), std::move(answer), watch());
}

bool DiBetafeedback::checkSaveEntries() {
  const struct {
    const std::string& value;
    const char *title, *text;
  } checks[] = {
      {rateArray.difficulty, "Difficulty?",
       "Please rate the PUZZLE DIFFICULTY before you save.\n\nThank you!"},
      {rateArray.time, "Time Required?", "Please indicate the TIME REQUIRED before you save.\n\nThank you!"},
      {rateArray.like, "Did You Like?",
       "Please indicate your liking for this puzzle before you save.\n\nThank you!"},
  };
  // Stops at the first scale still at "X", so the player gets one alert at a time, in the order of
  // the form.
  for (const auto& c : checks) {
    if (c.value != "X") continue;
    uienv::playSound("badoomph");
    alert(c.title, c.text, {"OK"});
    return false;
  }
  return true;
}

void DiBetafeedback::closeAndContinue() {
  // Buttons go off before the fade starts, so a second tap can't close the form twice.
  toggleButtons(false);
  beginTransition("out", true);
  if (FeedbackHost* h = host_.get()) h->clickedContinueNextLevel(*this);
}

void DiBetafeedback::tappedSave() {
  // After E-MAIL this tap is no save: it only leads to the delete question, and the form closes
  // from that answer. CANCEL does the same. The flag is cleared first, so the question comes once
  // per mail.
  if (emailFlag) {
    uienv::playSound("success2");
    emailFlag = false;
    askWhetherDelete();
    return;
  }
  if (!checkSaveEntries()) return;
  uienv::playSound("success2");
  // The answer is not looked at: a rating the store refuses as a repeat closes the form just the
  // same.
  if (store_) store_->storeNewRating(rateArray);
  closeAndContinue();
}

void DiBetafeedback::tappedCancel() {
  uienv::playSound("twotones1");
  if (emailFlag) {
    emailFlag = false;
    askWhetherDelete();
    return;
  }
  closeAndContinue();
}

void DiBetafeedback::askWhetherDelete() {
  alert(
      "Please Delete Data",
      "If your e-mail \"send\" was successful, please DELETE the old ratings data so duplicate data won't be "
      "sent the next time.\nThanks!!",
      {"DELETE", "CANCEL"}, [this](const plat::AlertEvent& e) { deleteDataAfterSend(e); });
}

// Either button closes the form, but only DELETE, index 1, empties the store. An alert that ends
// in another way leaves the form open, and SAVE then works as usual.
void DiBetafeedback::deleteDataAfterSend(const plat::AlertEvent& e) {
  alert_ = 0;
  if (wasRemoved() || e.action != "clicked") return;
  if (e.index == 1 && store_) store_->resetToNoData();
  closeAndContinue();
}

void DiBetafeedback::tappedEmail() {
  // A complete rating is stored on the way, so it is part of the mail. An incomplete one is left
  // out while earlier ones still go. Tapping again adds no second line, because the store refuses
  // an answer its last line already holds.
  if (store_ && rateArray.difficulty != "X" && rateArray.time != "X" && rateArray.like != "X")
    store_->storeNewRating(rateArray);
  const int count = store_ ? store_->returnQtySavedPuzzles() : 0;
  // A missing store counts as 0 too, which is why store_ can be used unchecked below.
  if (count == 0) {
    alert("No Puzzles Rated", "Please rate at least one puzzle (i.e. this last one) before e-mailing data!",
          {"OK"});
    return;
  }
  plat::MailRequest m;
  m.to = testerAddresses();
  m.cc = {""};
  m.subject = "Puzzle Ratings: " + slashDateFromShortDateString(todayShortDate(rt().calendar())) + " (" +
              std::to_string(count) + " puzzles)";
  m.isBodyHtml = true;
  m.body =
      "<html><body><p>Thanks for rating our puzzles!</p> <p>If this is a first time submission, could you "
      "tell us "
      "a bit about the player that's providing these ratings?</p> <br> <br> <p>And if you have any thoughts, "
      "tips, suggestions for the game . . . we'd love to hear them!</p> <br> <br>"
      "Note: Please don't alter any of the formatted data below.<br>" +
      store_->returnEmailRatingsString() + " </body></html>";
  if (hasApp()) app().sys.apps.showMailComposer(m);
  // Set once the composer was asked for, not once a mail has gone out; the outcome isn't known
  // here, so askWhetherDelete() leaves the judgement to the player.
  emailFlag = true;
}

// ---------------------------------------------------------------- fades and teardown

void DiBetafeedback::instantAppearDisappear(const std::string& dir, bool removeAfter) {
  // A form already removed is left alone. Directions other than "in" and "out" change nothing.
  if (wasRemoved()) return;
  if (dir == "in") {
    alpha = 1;
  } else if (dir == "out") {
    alpha = 0;
    // The parent takes the form off its list by name, so the name has to be the one given to
    // create().
    if (removeAfter)
      if (DialogueHost* h = parentRef().get()) h->removeMajorDialogueFromList(name);
  }
}

void DiBetafeedback::toggleButtons(bool on) {
  for (Button* b : {saveBtn.get(), cancelBtn.get(), emailBtn.get()}) {
    if (!b) continue;
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
  if (Radiobtn* r = helperBtn.get()) {
    if (on)
      r->setActive();
    else
      r->setInactive();
  }
}

void DiBetafeedback::remove() {
  // Alert and focus are released before the base class removes the form: an open alert would wait
  // for an answer to a form that is gone, and a focused diamond would keep holding the touches.
  if (alert_ && hasApp()) app().sys.alerts.cancel(alert_);
  alert_ = 0;
  plat::Input& in = uienv::input();
  for (const auto& d : diamonds)
    if (d.get() && in.focus() == d.get()) in.setFocus(nullptr);
  Dialogue::remove();
}

}  // namespace qp
