/*
 * Turns a typed code into restored progress: the code names a small JSON file on the server, whose
 * content is checked, shown to the player for consent and then handed to the content manager.
 * Control runs from tappedRestore through getRemoteTextFile, updateListener and handleRestoreText
 * to replyToRestoreQuestion, and a refusal on the way ends in alertAboutCode, which switches the
 * buttons back on. restoreTable carries the checked plan from the file check to the player's
 * answer. The two check functions touch no dialogue state and return either a result or the text
 * of the refusal.
 */
#include "menus/di_restore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "ads/serverTextMgr.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "frame/syncMgr.h"
#include "platform/input/textfield.h"
#include "platform/io/json_util.h"
#include "platform/net/http.h"
#include "platform/script/session.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

constexpr float kPanelAboveOrigin = 215;  // the panel's centre above the inner group's origin
constexpr float kButtonsBelowCentre = 156;
constexpr float kCloseLeftOfCentre = 200;
constexpr float kRestoreRightOfCentre = 20;

// Accepts capitals only, so the code must pass through upper first.
bool isCodeChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// A whole number of the file: a JSON integer, a double without a fraction within 64 bits, or a
// text of an optional minus and digits. Nothing for anything else (a fraction, a huge value,
// other text, a boolean).
std::optional<std::int64_t> wholeNumber(const plat::json::Json& v) {
  if (v.is_number_integer()) {
    // A non-negative JSON integer may be held as unsigned, so it is compared with the signed
    // maximum before the cast; a larger value would otherwise turn negative.
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return std::int64_t(u);
    }
    return v.get<std::int64_t>();
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!std::isfinite(d) || d != std::floor(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
      return std::nullopt;
    return std::int64_t(d);
  }
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    bool negative = false;
    std::string_view t = s;
    if (!t.empty() && t.front() == '-') {
      negative = true;
      t.remove_prefix(1);
    }
    // Refuses an empty text and a lone minus, and keeps the sum below within 19 digits. The text
    // "-12" gives -12, while "+5" and "1.0" give nothing.
    if (t.empty() || t.size() > 19) return std::nullopt;
    for (char c : t)
      if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t u = 0;
    for (char c : t) u = u * 10 + std::uint64_t(c - '0');  // 19 digits never overflow 64 bits unsigned
    // Nineteen digits can still exceed the signed range, as 9999999999999999999 does. The limit
    // applies to the magnitude, so the lowest 64-bit value written as text is refused as well.
    if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return negative ? -std::int64_t(u) : std::int64_t(u);
  }
  return std::nullopt;
}

// At most kShownReplyBytes of a reply, cut before a broken UTF-8 sequence.
constexpr std::size_t kShownReplyBytes = 200;
std::string shortened(const std::string& s) {
  if (s.size() <= kShownReplyBytes) return s;
  // Looks at the first byte to be dropped: while it is a continuation byte, the cut moves back.
  // With a two-byte character at bytes 199 and 200, n goes from 200 to 199 and the whole character
  // is left out.
  std::size_t n = kShownReplyBytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n) + "...";
}

bool sixDigits(const std::string& s) {
  return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// ---------------------------------------------------------------- the checks

CodeCheck checkRestoreCode(const std::string& typed) {
  using namespace restoretext;
  // The exact texts are tested as typed, before trimming and upper case.
  if (typed == DiRestore::kInitialEntryText || typed == "RESTORED") return {std::nullopt, kNotProper};
  // " ab12c " becomes "AB12C", so spaces around the code and lower case do no harm.
  const std::string code = upper(trimLeadTrailSpaces(typed));
  if (code.size() < 5) return {std::nullopt, kNotProper};
  // Tested before the character check, which would also refuse a space but with the general text.
  // A short entry such as "a b" has already been refused for its length.
  if (code.find(' ') != std::string::npos) return {std::nullopt, kBlankSpace};
  // With nothing but capitals and digits left, the code can go into the address without escaping
  // and cannot change its path.
  if (!std::all_of(code.begin(), code.end(), isCodeChar)) return {std::nullopt, kNotProper};
  return {code, {}};
}

// Returns the plan, or the refusal text to show the player. The first failing check decides the
// text, so a file for another app is named as such before its date or numbers are looked at.
std::variant<RestorePlan, std::string> checkRestoreFile(const std::string& body, const std::string& today,
                                                        std::int64_t qtyLevels) {
  using namespace restoretext;
  // A file saved by a text editor may begin with a byte-order mark.
  const std::string_view text =
      body.rfind("\xEF\xBB\xBF", 0) == 0 ? std::string_view(body).substr(3) : std::string_view(body);
  const auto doc = plat::json::parse(text);
  if (!doc || !doc->is_object() || !doc->contains("app")) return std::string(kCorrupted);
  const plat::json::Json& o = *doc;
  const plat::json::Json& app = o["app"];
  if (!app.is_string()) return std::string(kCorrupted);
  if (app.get<std::string>() != "rivu")
    return std::string(kOtherAppHead) + app.get<std::string>() + kOtherAppTail;

  const auto lastday = plat::json::getString(o, "lastday");
  if (!lastday || !sixDigits(*lastday)) return std::string(kCorrupted);
  const std::string longDate = shortStringToLongDate(*lastday);
  if (longDate.empty()) return std::string(kCorrupted);  // six digits that name no day
  // The last day itself still counts: with lastday "250131", today "250131" passes and "250201" is
  // refused. The digit checks on both sides also keep stoi from throwing.
  if (sixDigits(today) && std::stoi(today) > std::stoi(*lastday))
    return kExpiredHead + longDate + kExpiredTail;

  RestorePlan plan;
  struct Field {
    const char* key;
    std::int64_t* into;
    std::int64_t cap;
  } fields[] = {{"puzznum", &plan.puzznum, qtyLevels},
                {"coins", &plan.coins, ContentMgr::kMaxCoins},
                {"alltimepuzzles", &plan.alltimepuzzles, ContentMgr::kMaxAllTime}};
  // All three keys must be present and hold a whole number up to their cap, or the whole file is
  // refused. With 300 levels a puzznum of 301 fails, while coins of -5 pass and become 0.
  for (const Field& f : fields) {
    const plat::json::Json* v = plat::json::member(o, f.key);
    const auto n = v ? wholeNumber(*v) : std::nullopt;
    if (!n || *n > f.cap) return std::string(kCorrupted);
    *f.into = std::max<std::int64_t>(*n, 0);  // 0 or less keeps the present value
  }
  const plat::json::Json* ads = plat::json::member(o, "displayads");
  // Just the text "false" removes the ads; a missing key or a JSON boolean leaves adsOff unset,
  // without refusing the file.
  plan.adsOff = ads && ads->is_string() && ads->get<std::string>() == "false";

  // Lists the parts that will change, so a zero value gets no line. The all-time count is restored
  // without being mentioned.
  std::string t = "This is being restored:\n\n";
  if (plan.puzznum > 0) t += "Last Puzzle Played:  " + std::to_string(plan.puzznum) + "\n";
  if (plan.coins > 0) t += "Coin Quantity:  " + std::to_string(plan.coins) + "\n";
  if (plan.adsOff) t += "Ads will be Removed from the Game\n";
  t += "\nPlease tap RESTORE if you wish to do this.\n\nThank you for playing!";
  plan.confirmation = std::move(t);
  return plan;
}

// ---------------------------------------------------------------- building

DiRestore* DiRestore::create(const std::string& name, RestoreHostRef parent, float x, float y) {
  // Without a living host and its scene group there is nothing to build into, so callers must
  // expect a null result.
  RestoreHost* host = parent.get();
  plat::Group* into = host ? host->sceneGroup() : nullptr;
  if (!into) return nullptr;
  // The positions below, and those in addCodeEntryText, count on the centre mode.
  uienv::setGlobalAnchorPoints("center");
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();

  auto* d = uienv::placeNew<DiRestore>(into);
  d->name = name;
  d->setParent(DialogueHostRef(parent));
  d->host_ = parent;
  if (hasApp())
    if (auto ms = app().sys.settings.getInt("server.requestTimeoutMs", 1, 600000))
      d->requestTimeoutMs = long(*ms);

  // The cover dims the whole visible area, however wide the window.
  const float coverW = std::max(1200.f, float(C.actualW) + 200),
              coverH = std::max(1500.f, float(C.actualH) + 200);
  plat::RectShape* cover = st.newRect(d, float(C.actualW) / 2, float(C.actualH) / 2, coverW, coverH);
  cover->fill = {0, 0, 0, 0.6f};
  cover->name = "restore_cover";
  d->cover = cover;

  plat::Group* g = st.newGroup(d);
  g->x = x;
  g->y = y;
  d->dialogue = g;
  const Record& bkg = C.dialogue.at("restorebkg");
  plat::Image* panel = st.newImage(g, bkg.str("gfx"), float(bkg.num("width")), float(bkg.num("height")));
  panel->x = 0;
  panel->y = -kPanelAboveOrigin;
  panel->name = "restore_panel";
  d->bg = panel;

  d->addMenuButtons();
  d->addCodeEntryText();
  d->setTimerForTextEntry();
  uienv::setGlobalAnchorPoints("center");
  return d;
}

void DiRestore::addMenuButtons() {
  const ConstantsHolder& C = uienv::Constants();
  // Comes to -215 + 156 = -59 in the inner group, the same height for both buttons.
  const float top = -kPanelAboveOrigin + kButtonsBelowCentre;
  // Display names apart from the ids: the RESTORE button would share "restore" with the dialogue.
  auto button = [&](const char* record, const std::string& id, const char* displayName, float left) {
    const Record& r = C.dialogue.at(record);
    ButtonOptions o;
    o.baseName = r.str("base");
    o.defaultW = float(r.num("width"));
    o.defaultH = float(r.num("height"));
    o.text = "";
    o.id = id;
    o.x = left;
    o.y = top;
    const plat::Watch alive = watch();
    o.onEvent = [this, alive, id](const ButtonEvent& e, Button&) {
      // The watch is tested first, because wasRemoved already reads the dialogue, which may be
      // gone when a late event arrives. The handler reports the event as handled either way.
      if (!alive.alive() || wasRemoved() || e.phase != "release") return true;
      if (id == "restoreclose")
        tappedClose();
      else
        tappedRestore();
      return true;
    };
    Button* b = ui::newButton(dialogue.get(), std::move(o));
    b->name = displayName;
    return b;
  };
  restoreCloseBtn = button("restoreclosebtn", "restoreclose", "restoreclose", -kCloseLeftOfCentre);
  restoreBtn = button("restorebtn", "restore", "restore_btn", kRestoreRightOfCentre);
}

void DiRestore::addCodeEntryText() {
  const ConstantsHolder& C = uienv::Constants();
  const bool notch = uienv::GBL().getString("iPhoneX") == "true";
  const Record& bkg = C.dialogue.at("restorebkg");
  // The field is placed up from the panel's lower edge. A panel 400 high would end at -215 + 200 =
  // -15, which puts the field's centre at -137, or at -230 on a notched phone.
  const float bottom = -kPanelAboveOrigin + float(bkg.num("height")) / 2;
  plat::TextField::Style s;
  s.font = Button::kDefaultFont;
  s.size = 20;
  s.color = {150.f / 255, 0, 0, 1};
  s.align = plat::Align::Center;
  const float w = notch ? 260 : 330, h = notch ? 24 : 30;
  const float cx = notch ? -60 : 0, cy = bottom - (notch ? 215 : 122);
  // Built in the centre mode create() set: (cx, cy) is the field's centre.
  plat::TextField* f =
      plat::TextField::create(uienv::stage(), uienv::input(), dialogue.get(), cx, cy, w, h, s);
  f->name = "restore_field";
  f->setText(initialEntryText);
  codeEntryField = f;
}

void DiRestore::setTimerForTextEntry() {
  // The identifier is kept so that remove can cancel a timer that has not fired; emptyCodeText
  // clears it once it has.
  textTimer = rt().after(
      kEntryTimerMs, [this] { emptyCodeText(); }, watch());
}

void DiRestore::emptyCodeText() {
  textTimer = 0;
  // Leaves a single space rather than an empty text. checkRestoreCode trims it, so a code typed
  // after it still works and the space alone is refused as too short.
  if (plat::TextField* f = codeEntryField.get()) f->setText(" ");
}

// A missing field reads as empty text, which checkRestoreCode refuses like any short entry.
std::string DiRestore::fieldText() const {
  const plat::TextField* f = codeEntryField.get();
  return f ? f->text() : std::string();
}

// ---------------------------------------------------------------- buttons

void DiRestore::toggleButtons(bool on) {
  for (Button* b : {restoreBtn.get(), restoreCloseBtn.get()}) {
    if (!b) continue;
    if (on)
      b->setActive();
    else
      b->setInactive();
  }
}

void DiRestore::releaseFocus() {
  if (plat::TextField* f = codeEntryField.get()) f->blur();
  uienv::input().setFocus(nullptr);
}

// Starts the fade with removal, then switches the buttons off so that no second tap arrives during
// it. The host hears of it last, when the dialogue has given up the focus.
void DiRestore::tappedClose() {
  beginTransition("out", true);
  toggleButtons(false);
  releaseFocus();
  if (RestoreHost* h = host_.get()) h->closedRestoreDialogue(*this);
}

void DiRestore::tappedRestore() {
  uienv::playSound("nice2");
  // Off until the attempt is settled, which keeps a second tap from starting another request.
  // Refusals switch them on again in alertAboutCode, and the question does so in
  // replyToRestoreQuestion.
  toggleButtons(false);
  releaseFocus();
  getRemoteTextFile();
}

// ---------------------------------------------------------------- the request

void DiRestore::getRemoteTextFile() {
  const ConstantsHolder& C = uienv::Constants();
  restoreBaseURL = C.restoreBaseURL();
  const CodeCheck check = checkRestoreCode(fieldText());
  if (!check.code) {
    alertAboutCode(check.refusal);
    return;
  }
  const auto ms = static_cast<std::int64_t>(std::floor(rt().now()));
  // The time in milliseconds makes each address differ, so a cache keyed by address does not
  // answer with an old copy. Code AB12C at 1234.7 ends in "AB12C.txt?tm=1234".
  restoreFullURL = restoreBaseURL + *check.code + ".txt?tm=" + std::to_string(ms);
  // The file sets progress: it is fetched over https only (plain http to a loopback address for tests).
  if (!hasApp() || !ServerTextMgr::isAllowedBase(restoreBaseURL)) {
    if (hasApp())
      plat::log::write(restoreBaseURL.empty()
                           ? "di_restore: no restore base address is set; the code is not requested"
                           : "di_restore: the restore base must be https: " + restoreBaseURL);
    // The player sees the network text even when the base address is the cause; the log line above
    // tells the two apart.
    alertAboutCode(restoretext::kNoNetwork);
    return;
  }
  plat::RequestOptions opts;
  opts.timeoutMs = requestTimeoutMs;
  // Progress events arrive at updateListener as phases other than "ended", where they are at most
  // logged.
  opts.progress = true;
  opts.maxBytes = kMaxFileBytes;
  opts.owner = watch();
  // The identifier lets remove cancel a request still under way.
  request_ = app().sys.http.request(
      restoreFullURL, [this](const plat::HttpEvent& e) { updateListener(e); }, std::move(opts));
}

void DiRestore::updateListener(const plat::HttpEvent& e) {
  if (wasRemoved()) return;
  if (e.phase != "ended") {
    if (verbose) plat::log::write("di_restore: " + e.phase + " " + std::to_string(e.bytesTransferred));
    return;
  }
  // Cleared before any outcome is handled, so remove does not try to cancel a request that has
  // ended.
  request_ = 0;
  // The address is built from the code, so a 404 means there is no file for it and gets its own
  // text instead of the server's reply.
  if (e.status == 404) {
    alertAboutCode(restoretext::kNotFound);
    return;
  }
  // Only a whole 2xx reply is the file; anything else shows what the server answered, cut to fit
  // the alert (a server's error page can be long).
  if (e.isError || e.status < 200 || e.status > 299) {
    alertAboutCode(restoretext::kRetrievalProblem + shortened(e.response));
    return;
  }
  handleRestoreText(e.response);
}

void DiRestore::handleRestoreText(const std::string& text) {
  ContentMgr* cm = uienv::contentMgr();
  // The level count caps puzznum. Without a content manager it is 0, so a file with a puzznum
  // above 0 is refused.
  const std::int64_t qty = cm ? cm->returnMainLevelsCompleted().qtylevels : 0;
  auto checked = checkRestoreFile(text, todayShortDate(rt().calendar()), qty);
  if (auto* refusal = std::get_if<std::string>(&checked)) {
    // Drops a plan from an earlier file, so a refused file leaves nothing behind to confirm.
    restoreTable.reset();
    alertAboutCode(*refusal);
    return;
  }
  restoreTable = std::get<RestorePlan>(checked);
  alertAboutRestoreInfo(restoreTable->confirmation);
}

// ---------------------------------------------------------------- alerts

void DiRestore::alertAboutCode(const std::string& text) {
  uienv::playSound("gliphup1");
  if (hasApp()) alert_ = app().sys.alerts.show(restoretext::kCodeTitle, text, {"OK"}, {}, watch());
  toggleButtons(true);
}

// The buttons stay off while the question is open; its answer switches them on.
void DiRestore::alertAboutRestoreInfo(const std::string& text) {
  uienv::playSound("gliphup1");
  if (!hasApp()) return;
  alert_ = app().sys.alerts.show(
      restoretext::kAskTitle, text, {"RESTORE", "CANCEL"},
      [this](const plat::AlertEvent& e) { replyToRestoreQuestion(e); }, watch());
}

void DiRestore::replyToRestoreQuestion(const plat::AlertEvent& e) {
  alert_ = 0;
  if (wasRemoved()) return;
  // Closed without a button (the back key): the same as CANCEL, so the dialogue is not left dead.
  if (e.action != "clicked" || e.index != 1 || !restoreTable) {
    if (e.action == "clicked") uienv::playSound("click");
    toggleButtons(true);
    return;
  }
  uienv::playSound("click");
  const RestorePlan plan = *restoreTable;
  ContentMgr* cm = uienv::contentMgr();
  // Runs before every other change: if it fails, the saved game, the cloud coins and the ads
  // setting stay as they were and the player is told.
  if (!cm || !cm->restoreThisData(Value(double(plan.puzznum)), Value(double(plan.coins)),
                                  Value(double(plan.alltimepuzzles)))) {
    alertAboutCode(restoretext::kNotSaved);
    return;
  }
  App& a = app();
  // The game in progress belongs to the old progress: resuming it would record it over the restore.
  if (plan.puzznum > 0 && a.saveObject) a.saveObject->wipeOneGameSaveData("main");
  // Comes after the restore, when the content manager has taken the new coin value.
  if (a.syncMgr) a.syncMgr->setCloudCoins();
  // A file can switch the ads off but not on again; without adsOff the preference is left as it
  // is.
  if (plan.adsOff && a.prefObject) a.prefObject->setPref("displayAds", false);
  uienv::playSound("success1");
  if (RestoreHost* h = host_.get()) h->simplyUpdateStatusInfo();
  // The host's update may have removed the dialogue, in which case the field and buttons must be
  // left alone.
  if (wasRemoved()) return;
  // checkRestoreCode refuses this exact text, so another tap on RESTORE does not send it as a
  // code.
  if (plat::TextField* f = codeEntryField.get()) f->setText("RESTORED");
  toggleButtons(true);
}

// ---------------------------------------------------------------- teardown

void DiRestore::remove() {
  // Everything that could still call back is cancelled before the base class removes the dialogue.
  // Zero means nothing is pending, so calling this again cancels nothing twice.
  if (textTimer) rt().cancel(textTimer);
  textTimer = 0;
  if (hasApp()) {
    if (request_) app().sys.http.cancel(request_);
    if (alert_) app().sys.alerts.cancel(alert_);
  }
  request_ = 0;
  alert_ = 0;
  if (plat::TextField* f = codeEntryField.get()) {
    // The field gives up the input focus before it goes, and the reference is cleared so that
    // later calls to fieldText or releaseFocus find no field.
    f->blur();
    f->removeSelf();
  }
  codeEntryField = nullptr;
  Dialogue::remove();
}

}  // namespace qp
