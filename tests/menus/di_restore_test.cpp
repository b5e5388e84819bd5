// The restore-code dialogue on a small settings-scene stand-in, against the loopback test server:
// the layout, the field's timer, the code rules, each reply and file, the confirmation, what a
// restore sets, and the teardown.
#include "menus/di_restore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogues/dialogue_fixture.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/saveGameMgr.h"
#include "platform/display/stage.h"
#include "platform/headless/headless.h"
#include "platform/input/input.h"
#include "platform/input/textfield.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/net/http.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "play/contentMgr.h"
#include "support/http_server.h"
#include "support/tls_server.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace {

using plat::json::Json;
using qp::DiRestore;
namespace rt_ = qp::restoretext;

// The settings scene's side: removes the dialogue on close, notes every call.
class FakeSettings : public qp::RestoreHost {
 public:
  // The group stands in for the scene's own, and the dialogue is built inside it through
  // sceneGroup.
  explicit FakeSettings(plat::Group* parent) {
    group_ = plat::platform().stage.newGroup(parent);
    group_->name = "fakeSettings";
  }
  // Takes the dialogue down while its group still exists. Tests often remove it themselves, so the
  // reference is checked first.
  ~FakeSettings() {
    if (DiRestore* d = dialogue.get()) d->remove();
    if (plat::Group* g = group_.get()) g->removeSelf();
  }
  // Hands out the pointer with a watch on life_, so the dialogue can tell whether its host still
  // exists before calling it.
  qp::RestoreHostRef ref() { return {this, life_.watch()}; }

  plat::Group* sceneGroup() override { return group_.get(); }
  void removeMajorDialogueFromList(const std::string& name) override {
    calls.push_back("remove(" + name + ")");
  }
  void tappedIconAlertButton(const std::string&, const std::string&, const std::string&) override {}
  // Removes the dialogue in the middle of its own close call, so after this call returns the
  // dialogue's button code must not count on its objects still being there.
  void closedRestoreDialogue(qp::Dialogue&) override {
    calls.push_back("closedRestoreDialogue");
    if (DiRestore* d = dialogue.get()) d->remove();
    dialogue = nullptr;
  }
  // The hook runs inside the call, which lets a test read the stores as they are when the status
  // bar would be refreshed.
  void simplyUpdateStatusInfo() override {
    calls.push_back("simplyUpdateStatusInfo");
    if (onUpdate) onUpdate();
  }

  plat::Ref<DiRestore> dialogue;
  std::vector<std::string> calls;
  std::function<void()> onUpdate;

 private:
  plat::Ref<plat::Group> group_;
  plat::LifeToken life_;
};

// A fixed board with just enough on it for a game to be saved. The tests ask only whether a saved
// game exists, never what it holds.
class Board : public qp::SaveBoard {
 public:
  Json returnLetterSaveArray() override {
    return Json{{"clickedPropArray", Json::array()},
                {"usedPropArray", Json::array({"let_001"})},
                {"unusedPropArray", Json::array({"let_002"})},
                {"unusedLetterArray", Json::array({"E"})},
                {"wordInProgress", ""}};
  }
  Json returnAnswerSaveArray() override {
    return Json{{"completedAnswerArray", Json::array({"", ""})},
                {"activeAnswerPropNames", Json::array()},
                {"activeAnswerCameFrom", Json::array()},
                {"activeAnswerPropNumber", 1},
                {"activeAnswerString", ""}};
  }
  Json returnHelperSaveArray() override { return Json::array({false, false, 0}); }
};

// What a restore may change, read back from the stores.
struct Stored {
  qp::ProgressTuple progress;
  bool displayAds;
  bool savedGame;
  // Compares all three members, so one EXPECT_EQ against an earlier snapshot proves that nothing a
  // restore may touch has changed.
  bool operator==(const Stored&) const = default;
};

// The usual course is player() for the starting state, serve() for the file, openWithCode(),
// tapRestore() and settle(), after which the alert can be read and answered.
class RestoreDialogue : public qptest::DialogueTest {
 protected:
  // Short, so that the time-out case ends quickly; a reply meant to arrive must be delayed by less
  // than this.
  static constexpr long kTimeoutMs = 400;

  RestoreDialogue() : RestoreDialogue(qptest::AppFixture::Options{}) {}
  explicit RestoreDialogue(qptest::AppFixture::Options o) : qptest::DialogueTest(std::move(o)) {
    settings = std::make_unique<FakeSettings>(&stage().content());
    // Both addresses lead to the loopback server, so a test doesn't depend on which of the two the
    // dialogue takes.
    a().Constants->baseRestoreURL = srv.url("/r/");
    a().Constants->baseRestoreURLAndroid = srv.url("/r/");
    // Makes 250109 today: a file with that lastday is still good and 250108 has expired.
    rt().calendar().setFixedLocal({2025, 1, 9});
  }
  // The dialogue and its group are removed here, while the server and the fixture's stage still
  // exist.
  ~RestoreDialogue() override { settings.reset(); }

  // The settings scene's way of opening it: built, on top, faded in.
  DiRestore* open(float x = 384, float y = 537) {
    DiRestore* d = DiRestore::create(DiRestore::kName, settings->ref(), x, y);
    if (!d) return nullptr;
    d->toFront();
    d->beginTransition("in", false);
    settings->dialogue = d;
    // Set after the dialogue is built but before a tap can start a request, so each request in
    // these tests runs with the short limit.
    d->requestTimeoutMs = kTimeoutMs;
    return d;
  }
  // Opened, past its fade and the field's timer, the code typed into the field.
  DiRestore* openWithCode(const std::string& code) {
    DiRestore* d = open();
    // Waits until the timer has fired, because firing replaces the field's whole text with a space
    // and would wipe a code typed earlier.
    advance(DiRestore::kEntryTimerMs + 100);
    d->codeEntryField->setText(code);
    sounds();
    return d;
  }
  bool tapRestore(DiRestore* d) { return tapObject(d->restoreBtn.get()); }
  // Frames until every request has ended and its answer is on the screen.
  void settle() {
    // Steps on while a request is open, at most 2000 steps of 16 ms, so a request that never ends
    // cannot hang the test. The 50 ms afterwards let the answer reach the screen.
    for (int i = 0; i < 2000 && f.ctx().http.pending() > 0; ++i) advance(16);
    advance(50);
    // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
    ASSERT_EQ(f.ctx().http.pending(), 0u);
  }
  plat::Alerts& alerts() { return f.ctx().alerts; }
  // Null when no alert has been given, so a test that cannot be sure of one must check the pointer
  // first.
  const plat::AlertRecord* lastAlert() {
    return alerts().history().empty() ? nullptr : &alerts().history().back();
  }
  // The code has to be given in capitals here, since the dialogue turns what was typed into
  // capitals before it builds the address.
  void serve(const std::string& code, const std::string& body, int status = 200) {
    srv.text("/r/" + code + ".txt", body, status);
  }
  // A missing ads setting reads as true, which means ads on.
  Stored stored() {
    return {a().contentMgr->returnMainLevelsCompleted(), a().prefObject->getPref("displayAds").boolOr(true),
            a().saveObject->returnIfSavedGame("main")};
  }
  // A player at level 20 with 150 coins, 25 solved in all, ads on and a game saved in progress.
  void player() {
    // Level names are five digits padded with zeros, "00001" to "00020". The all-time count is set
    // after this loop because recording a level can raise it.
    for (int l = 1; l <= 20; ++l)
      a().contentMgr->recordLevelCompleted("main", qp::padLeadCharacters("0", 5, l));
    ASSERT_TRUE(a().contentMgr->writeMainLevelCounter(20, 150));
    ASSERT_TRUE(a().contentMgr->setNewAllTimePuzzles(qp::Value(25)));
    Board b;
    // The game in progress is level 21, the one that follows the 20 completed.
    a().saveObject->saveQuillopGame("main", "ruvud_00021.xml", 21, "documents", b, false, qp::Value());
    ASSERT_TRUE(a().saveObject->returnIfSavedGame("main"));
  }
  // The two buttons are switched off and on together around a request, so both must be active for
  // this to hold.
  bool buttonsActive(DiRestore* d) {
    return d->restoreBtn->returnButtonActive() && d->restoreCloseBtn->returnButtonActive();
  }
  // Adds a matching app and today's lastday in front of the given fields. The fields must not be
  // empty, or the comma before the brace would make it bad JSON.
  static std::string file(const std::string& fields) {
    return R"({"app": "rivu", "lastday": "250109", )" + fields + "}";
  }

  // Declared before settings and so destroyed after it: the dialogue is gone before the server
  // stops.
  qptest::TestHttpServer srv;
  std::unique_ptr<FakeSettings> settings;
};

// ---------------------------------------------------------------- layout

TEST_F(RestoreDialogue, PanelButtonsAndFieldStandWhereTheLayoutPutsThem) {
  // On a notched screen the field is smaller, higher above the panel's bottom edge and 60 to the
  // left of the centre.
  struct Case {
    bool notch;
    float fieldW, fieldH, fieldAboveBottom, fieldLeft;
  } cases[] = {{false, 330, 30, 122, 0}, {true, 260, 24, 215, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notch ? "notched" : "plain");
    // Has to be set before the dialogue is opened, since the layout is chosen while it is built.
    gbl().set("iPhoneX", c.notch ? "true" : "false");
    DiRestore* d = open(400, 537);
    ASSERT_NE(d, nullptr);
    advance(400);
    // Building the dialogue must leave the global anchor mode at centre, or objects made
    // afterwards would be placed wrongly.
    EXPECT_EQ(qp::uienv::anchorMode(), "center");
    const plat::Bounds panel = d->bg->stageBounds();
    EXPECT_FLOAT_EQ(panel.width(), 480);
    EXPECT_FLOAT_EQ((panel.xMin + panel.xMax) / 2, 400);
    // The y passed in is not the panel's centre: that lies 215 higher, so 537 puts it at 322.
    EXPECT_FLOAT_EQ((panel.yMin + panel.yMax) / 2, 537 - 215);
    const float cx = 400, cy = 537 - 215;
    const plat::Bounds close = d->restoreCloseBtn->stageBounds(), restore = d->restoreBtn->stageBounds();
    EXPECT_FLOAT_EQ(close.yMin, cy + 156);
    EXPECT_FLOAT_EQ(restore.yMin, cy + 156);
    EXPECT_FLOAT_EQ(close.xMin, cx - 200);
    EXPECT_FLOAT_EQ(restore.xMin, cx + 20);
    EXPECT_LE(close.xMax, restore.xMin);
    EXPECT_LE(restore.yMax, panel.yMax) << "the buttons stay on the panel";
    const plat::Bounds field = d->codeEntryField->stageBounds();
    EXPECT_FLOAT_EQ(field.width(), c.fieldW);
    EXPECT_FLOAT_EQ(field.height(), c.fieldH);
    EXPECT_FLOAT_EQ((field.xMin + field.xMax) / 2, cx - c.fieldLeft);
    EXPECT_FLOAT_EQ((field.yMin + field.yMax) / 2, panel.yMax - c.fieldAboveBottom);
    EXPECT_LE(field.yMax, close.yMin) << "the field stays above the buttons";
    // The placeholder and the word left after a restore fit the field in the shipped font.
    for (const char* t : {"Type the Code Here", "RESTORED"}) {
      // Measures the text object and not the field, because a text too wide for its box would not
      // change the box's own bounds.
      d->codeEntryField->setText(t);
      const plat::Bounds tb = d->codeEntryField->textObject()->stageBounds();
      EXPECT_GE(tb.xMin, field.xMin) << t;
      EXPECT_LE(tb.xMax, field.xMax) << t;
    }
    // The cover dims the whole visible area behind the panel.
    const plat::Bounds cover = d->cover->stageBounds();
    const auto& C = *a().Constants;
    EXPECT_LE(cover.xMin, 0);
    EXPECT_LE(cover.yMin, 0);
    EXPECT_GE(cover.xMax, C.actualW);
    EXPECT_GE(cover.yMax, C.actualH);
    // The cover keeps its own opacity of 0.6 while the dialogue as a whole has faded in to 1.
    EXPECT_FLOAT_EQ(d->cover->fill.a, 0.6f);
    EXPECT_FLOAT_EQ(d->alpha, 1);
    d->remove();
  }
}

// Drawn over the landing background: no missing image (magenta) under the panel, the buttons or
// the field, and the field's text in its dark red. QP_MENUS_OUT names a folder to keep the pictures.
TEST_F(RestoreDialogue, DrawnWithItsArtPlainAndNotched) {
  const char* env = std::getenv("QP_MENUS_OUT");
  const std::string out = env && *env ? env : f.documents();
  plat::io::makeDirs(out);
  // The background gives the dimming something to act on; over plain black the two brightness sums
  // below could not differ.
  auto* bkg = stage().newImage(settings->sceneGroup(), "gfx/bkg/landing_bkg.jpg", 768, 1024);
  bkg->x = 384;
  bkg->y = 512;
  for (bool notch : {false, true}) {
    SCOPED_TRACE(notch ? "notched" : "plain");
    gbl().set("iPhoneX", notch ? "true" : "false");
    DiRestore* d = open();
    advance(400);
    plat::headless::OffscreenRenderer r(plat(), 768, 1024);
    ASSERT_TRUE(r.ok());
    r.draw();
    ASSERT_TRUE(r.savePng(out + (notch ? "/restore_notched.png" : "/restore.png")));
    // Takes fractions of an object's width and height, so the same three spots can be tested on
    // the panel and on both buttons.
    auto colourAt = [&](const plat::DisplayObject* o, float fx, float fy) {
      const plat::Bounds b = o->stageBounds();
      return r.pixel(int(b.xMin + (b.xMax - b.xMin) * fx), int(b.yMin + (b.yMax - b.yMin) * fy));
    };
    auto magenta = [](unsigned px) {
      return ((px >> 24) & 255) > 200 && ((px >> 16) & 255) < 60 && ((px >> 8) & 255) > 200;
    };
    for (const plat::DisplayObject* o :
         {(const plat::DisplayObject*)d->bg.get(), (const plat::DisplayObject*)d->restoreBtn.get(),
          (const plat::DisplayObject*)d->restoreCloseBtn.get()})
      for (float fx : {0.1f, 0.5f, 0.9f}) EXPECT_FALSE(magenta(colourAt(o, fx, 0.5f))) << o->name;
    // Behind the panel the screen is dimmed: darker than the same background without the cover.
    const unsigned dim = r.pixel(5, 1000);
    // The pixel at 5, 1000 is outside the panel, which is 480 wide and begins at x = 144. Drawing
    // again without the dialogue gives the same spot undimmed.
    d->remove();
    r.draw();
    const unsigned clear = r.pixel(5, 1000);
    auto sum = [](unsigned px) {
      return int((px >> 24) & 255) + int((px >> 16) & 255) + int((px >> 8) & 255);
    };
    EXPECT_LT(sum(dim), sum(clear));
  }
}

// ---------------------------------------------------------------- the field

TEST_F(RestoreDialogue, FieldShowsThePlaceholderFor2500MsThenASpaceWhateverWasTyped) {
  // Noted before opening, so the waits below are measured from the moment the timer is armed,
  // however long the steps between take.
  const double opened = now();
  DiRestore* d = open();
  EXPECT_EQ(d->fieldText(), "Type the Code Here");
  // Typed like a player once the panel shows: a tap on the field, then the keyboard.
  advance(400);
  ASSERT_TRUE(tapObject(d->codeEntryField.get()));
  EXPECT_TRUE(d->codeEntryField->focused());
  f.plat().input.textInput("ab");
  frames(1);
  // The placeholder is real text in the field, so typing goes on its end and doesn't replace it.
  EXPECT_EQ(d->fieldText(), "Type the Code Hereab");
  // Stops 50 ms before the timer is due; the next 100 ms carry the clock 50 ms past it.
  advance(opened + DiRestore::kEntryTimerMs - 50 - now());
  EXPECT_EQ(d->fieldText(), "Type the Code Hereab");
  advance(100);
  // The timer's id returns to 0 once it has fired.
  EXPECT_EQ(d->textTimer, 0u);
  EXPECT_EQ(d->fieldText(), " ");
  f.plat().input.textInput("x2c4z");
  frames(1);
  // The leading space stays in front of whatever is typed next, which is why the code is trimmed
  // before it is judged.
  EXPECT_EQ(d->fieldText(), " x2c4z");
}

// ---------------------------------------------------------------- the code

TEST_F(RestoreDialogue, CodeRulesDecideWhatIsRequested) {
  // Outer spaces are trimmed first, so "  abcd  " counts as four characters and is too short,
  // while a space left inside gets a message of its own. "RESTORED" is refused but "restored" is
  // sent, so that comparison comes before the change to capitals. Accented and full-width letters
  // are refused. The literal with the accent is split so that its 12 is not read as part of the
  // hex escape.
  struct Case {
    const char* typed;
    const char* sent;     // the code in the request, or nullptr
    const char* refusal;  // the alert's text, or nullptr
  } cases[] = {
      {"Type the Code Here", nullptr, rt_::kNotProper},
      {" ", nullptr, rt_::kNotProper},
      {"RESTORED", nullptr, rt_::kNotProper},
      {" abc12 ", "ABC12", nullptr},
      {"ab c12", nullptr, rt_::kBlankSpace},
      {"ab-12", nullptr, rt_::kNotProper},
      {"abcd", nullptr, rt_::kNotProper},
      {"  abcd  ", nullptr, rt_::kNotProper},
      {"restored", "RESTORED", nullptr},
      {"abc\xc3\xa9"
       "12",
       nullptr, rt_::kNotProper},
      {"\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3\xef\xbc\xa4\xef\xbc\xa5", nullptr, rt_::kNotProper},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    DiRestore* d = openWithCode(c.typed);
    // The server and the alerts keep their records across the loop, so each case compares with the
    // counts before its own tap.
    const std::size_t before = srv.requests().size(), alertsBefore = alerts().history().size();
    ASSERT_TRUE(tapRestore(d));
    settle();
    if (c.sent) {
      ASSERT_EQ(srv.requests().size(), before + 1);
      const std::string req = srv.requests().back();
      // Only the start of the request is compared, because the tm value after it changes with the
      // clock.
      EXPECT_EQ(req.rfind(std::string("/r/") + c.sent + ".txt?tm=", 0), 0u) << req;
      EXPECT_EQ(d->restoreFullURL.rfind(srv.url("/r/") + c.sent + ".txt?tm=", 0), 0u);
    } else {
      EXPECT_EQ(srv.requests().size(), before);
      ASSERT_EQ(alerts().history().size(), alertsBefore + 1);
      EXPECT_EQ(lastAlert()->title, "RESTORE CODE");
      EXPECT_EQ(lastAlert()->message, c.refusal);
      EXPECT_EQ(lastAlert()->buttons, std::vector<std::string>{"OK"});
      EXPECT_TRUE(buttonsActive(d)) << "the player may try again at once";
      const auto s = sounds();
      EXPECT_EQ(s, (std::vector<std::string>{"click", "nice2", "gliphup1"}));
      ASSERT_TRUE(alerts().pressButton(1));
      frames(2);
    }
    // Codes that are sent have no file on this server, so an alert may be waiting. The buttons are
    // numbered from 1, so the size of the list is the number of the last one.
    while (alerts().openCount()) {
      alerts().pressButton(alerts().history().back().buttons.size());
      frames(2);
    }
    d->remove();
  }
}

TEST_F(RestoreDialogue, AnAddressThatIsNotHttpsOrLoopbackIsNeverAsked) {
  // Plain http to a host that is not loopback: the dialogue must refuse it itself, with the
  // no-network text and its buttons active again.
  a().Constants->baseRestoreURLAndroid = "http://restore.example/quillop/restore/";
  DiRestore* d = openWithCode("abc12");
  ASSERT_TRUE(tapRestore(d));
  settle();
  EXPECT_EQ(f.ctx().http.pending(), 0u);
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->message, rt_::kNoNetwork);
  EXPECT_TRUE(buttonsActive(d));
}

// Over https the file counts only with a certificate of a trusted authority.
TEST_F(RestoreDialogue, HttpsFileCountsOnlyWithATrustedCertificate) {
  qptest::TempDir tlsDir;
  qptest::TlsServer tls(tlsDir);
  ASSERT_TRUE(tls.error().empty()) << tls.error();
  a().Constants->baseRestoreURLAndroid = tls.url("/");
  player();
  const Stored before = stored();
  struct Case {
    const char* what;
    std::string ca;
    const char* title;
  } cases[] = {{"an unrelated authority", tls.file("other.pem"), "RESTORE CODE"},
               {"the test's authority", tls.file("ca.pem"), "SHOULD RESTORE?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.ctx().http.setTrustedCertificates(c.ca);
    DiRestore* d = openWithCode("tls12");
    // The server serves files by their whole name, the query included.
    const std::string tm = std::to_string(static_cast<long long>(std::floor(now())));
    ASSERT_TRUE(plat::io::writeAtomic(tls.file("TLS12.txt?tm=" + tm),
                                      file(R"("puzznum": 41, "coins": 300, "alltimepuzzles": 60)")));
    d->tappedRestore();
    EXPECT_EQ(d->restoreFullURL, tls.url("/TLS12.txt?tm=" + tm));
    settle();
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->title, c.title);
    if (std::string(c.title) == "RESTORE CODE") {
      EXPECT_EQ(lastAlert()->message, rt_::kRetrievalProblem) << "no reply to show";
    }
    // The last button is OK on the refusal and CANCEL on the confirmation, so neither case
    // restores anything.
    ASSERT_TRUE(alerts().pressButton(lastAlert()->buttons.size()));
    frames(2);
    EXPECT_EQ(stored(), before);
    d->remove();
  }
}

// ---------------------------------------------------------------- replies and files

TEST_F(RestoreDialogue, EachRefusedReplyOrFileGivesOneAlertAndStoresNothing) {
  const std::string corrupted = rt_::kCorrupted;
  // Each limit is passed by as little as possible: coins of 1000001, a lastday one day old, a body
  // just over the size limit. A 500 reply with a valid file shows that the status is judged before
  // the content, and the body is then added to the message. Texts count as numbers only when they
  // are plain whole numbers, so "+9" and "12.5" are refused.
  struct Case {
    const char* what;
    std::string body;
    int status;
    std::string alert;  // the whole text expected
    int delayMs = 0;
  } cases[] = {
      {"bad JSON", R"({"app": "rivu", )", 200, corrupted},
      {"not an object", R"(["rivu"])", 200, corrupted},
      {"no app", R"({"lastday": "250109", "puzznum": 3, "coins": 5, "alltimepuzzles": 9})", 200, corrupted},
      {"foreign app", R"({"app": "qxo", "lastday": "250109", "puzznum": 3, "coins": 5, "alltimepuzzles": 9})",
       200, std::string(rt_::kOtherAppHead) + "qxo" + rt_::kOtherAppTail},
      {"lastday yesterday",
       R"({"app": "rivu", "lastday": "250108", "puzznum": 3, "coins": 5, "alltimepuzzles": 9})", 200,
       std::string(rt_::kExpiredHead) + "January 8, 2025" + rt_::kExpiredTail},
      {"lastday a number",
       R"({"app": "rivu", "lastday": 250109, "puzznum": 3, "coins": 5, "alltimepuzzles": 9})", 200,
       corrupted},
      {"lastday of five digits",
       R"({"app": "rivu", "lastday": "25019", "puzznum": 3, "coins": 5, "alltimepuzzles": 9})", 200,
       corrupted},
      {"lastday no day",
       R"({"app": "rivu", "lastday": "251340", "puzznum": 3, "coins": 5, "alltimepuzzles": 9})", 200,
       corrupted},
      {"puzznum 12.5", file(R"("puzznum": 12.5, "coins": 5, "alltimepuzzles": 9)"), 200, corrupted},
      {"puzznum text 12.5", file(R"("puzznum": "12.5", "coins": 5, "alltimepuzzles": 9)"), 200, corrupted},
      {"puzznum 10^20", file(R"("puzznum": 100000000000000000000, "coins": 5, "alltimepuzzles": 9)"), 200,
       corrupted},
      {"puzznum text 10^20", file(R"("puzznum": "100000000000000000000", "coins": 5, "alltimepuzzles": 9)"),
       200, corrupted},
      {"puzznum 1e300", file(R"("puzznum": 1e300, "coins": 5, "alltimepuzzles": 9)"), 200, corrupted},
      {"puzznum above the list", file(R"("puzznum": 100000, "coins": 5, "alltimepuzzles": 9)"), 200,
       corrupted},
      {"puzznum a word", file(R"("puzznum": "ten", "coins": 5, "alltimepuzzles": 9)"), 200, corrupted},
      {"puzznum true", file(R"("puzznum": true, "coins": 5, "alltimepuzzles": 9)"), 200, corrupted},
      {"coins missing", file(R"("puzznum": 3, "alltimepuzzles": 9)"), 200, corrupted},
      {"coins above the cap", file(R"("puzznum": 3, "coins": 1000001, "alltimepuzzles": 9)"), 200, corrupted},
      {"all-time above the cap", file(R"("puzznum": 3, "coins": 5, "alltimepuzzles": 1000001)"), 200,
       corrupted},
      {"all-time with a plus", file(R"("puzznum": 3, "coins": 5, "alltimepuzzles": "+9")"), 200, corrupted},
      {"404", "no such file", 404, rt_::kNotFound},
      {"500 with a JSON body", file(R"("puzznum": 3, "coins": 5, "alltimepuzzles": 9)"), 500,
       std::string(rt_::kRetrievalProblem) + file(R"("puzznum": 3, "coins": 5, "alltimepuzzles": 9)")},
      {"503 page", "<html>busy</html>", 503, std::string(rt_::kRetrievalProblem) + "<html>busy</html>"},
      {"too large", std::string(DiRestore::kMaxFileBytes + 1, ' ') + "{}", 200, rt_::kRetrievalProblem},
      {"time-out", file(R"("puzznum": 3, "coins": 5, "alltimepuzzles": 9)"), 200, rt_::kRetrievalProblem,
       int(kTimeoutMs) + 600},
  };
  // Set up once for the whole loop: since no case may change anything, the same snapshot serves
  // for all of them.
  player();
  const Stored before = stored();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's index makes a separate address for each, CODE0, CODE1 and so on; five characters
    // is a length the code rules accept.
    const std::string code = "CODE" + std::to_string(&c - cases);
    // The handler keeps its own copy of the case, as it is called later by the server and outside
    // this step of the loop.
    srv.route("/r/" + code + ".txt", [c](const qptest::TestHttpRequest&) {
      qptest::TestHttpReply r;
      r.status = c.status;
      r.body = c.body;
      r.delayMs = c.delayMs;
      return r;
    });
    DiRestore* d = openWithCode(code);
    const std::size_t alertsBefore = alerts().history().size();
    ASSERT_TRUE(tapRestore(d));
    // Checked straight after the tap with no frame between: the buttons must already be off, or a
    // second tap could start another request.
    EXPECT_FALSE(buttonsActive(d)) << "waiting for the reply";
    settle();
    // The extra time would bring out a second alert if one reply were answered twice.
    advance(200);
    ASSERT_EQ(alerts().history().size(), alertsBefore + 1) << "one alert per reply";
    EXPECT_EQ(lastAlert()->title, "RESTORE CODE");
    EXPECT_EQ(lastAlert()->message, c.alert);
    EXPECT_TRUE(buttonsActive(d));
    EXPECT_EQ(stored(), before);
    ASSERT_TRUE(alerts().pressButton(1));
    frames(2);
    d->remove();
  }
}

TEST_F(RestoreDialogue, ConfirmationListsWhatTheFileRestores) {
  const std::string tail = "\nPlease tap RESTORE if you wish to do this.\n\nThank you for playing!";
  // A line appears only for something that will change, so zero and negative numbers give none.
  // Ads are removed only by the text "false"; the boolean false leaves them alone. A byte-order
  // mark before the JSON is skipped, and numbers written as text give the same lines as plain
  // ones.
  struct Case {
    const char* what;
    std::string body;
    std::string text;
  } cases[] = {
      {"level and coins as numbers, lastday today",
       file(R"("puzznum": 41, "coins": 300, "alltimepuzzles": 60)"),
       "This is being restored:\n\nLast Puzzle Played:  41\nCoin Quantity:  300\n" + tail},
      {"as texts", file(R"("puzznum": "41", "coins": "300", "alltimepuzzles": "60")"),
       "This is being restored:\n\nLast Puzzle Played:  41\nCoin Quantity:  300\n" + tail},
      {"puzznum -3 keeps the level", file(R"("puzznum": -3, "coins": 300, "alltimepuzzles": 0)"),
       "This is being restored:\n\nCoin Quantity:  300\n" + tail},
      {"only ads off", file(R"("puzznum": 0, "coins": 0, "alltimepuzzles": 0, "displayads": "false")"),
       "This is being restored:\n\nAds will be Removed from the Game\n" + tail},
      {"ads as a boolean", file(R"("puzznum": 0, "coins": 0, "alltimepuzzles": 0, "displayads": false)"),
       "This is being restored:\n\n" + tail},
      {"with a byte-order mark", "\xEF\xBB\xBF" + file(R"("puzznum": 2, "coins": 0, "alltimepuzzles": 0)"),
       "This is being restored:\n\nLast Puzzle Played:  2\n" + tail},
      {"a later lastday",
       R"({"app": "rivu", "lastday": "991231", "puzznum": 2, "coins": 0, "alltimepuzzles": 0})",
       "This is being restored:\n\nLast Puzzle Played:  2\n" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string code = "CONF" + std::to_string(&c - cases);
    serve(code, c.body);
    DiRestore* d = openWithCode(code);
    ASSERT_TRUE(tapRestore(d));
    settle();
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->title, "SHOULD RESTORE?");
    EXPECT_EQ(lastAlert()->message, c.text);
    EXPECT_EQ(lastAlert()->buttons, (std::vector<std::string>{"RESTORE", "CANCEL"}));
    // The buttons stay off while the question is open and come back only with the answer, here
    // CANCEL.
    EXPECT_FALSE(buttonsActive(d)) << "until the answer";
    ASSERT_TRUE(alerts().pressButton(2));
    frames(2);
    EXPECT_TRUE(buttonsActive(d));
    d->remove();
  }
}

// ---------------------------------------------------------------- the restore

TEST_F(RestoreDialogue, RestoreSetsProgressWipesTheSavedGameAndTurnsAdsOff) {
  player();
  serve("ABC12", file(R"("puzznum": 41, "coins": 300, "alltimepuzzles": 60, "displayads": "false")"));
  std::optional<qp::ProgressTuple> shownToBar;
  // Reads the progress at the moment the host is told to refresh, which proves that the stores
  // were written before that call.
  settings->onUpdate = [&] { shownToBar = a().contentMgr->returnMainLevelsCompleted(); };
  DiRestore* d = openWithCode(" abc12 ");
  ASSERT_TRUE(tapRestore(d));
  settle();
  ASSERT_EQ(lastAlert()->title, "SHOULD RESTORE?");
  sounds();
  ASSERT_TRUE(alerts().pressButton(1));
  frames(2);
  const qp::ProgressTuple p = a().contentMgr->returnMainLevelsCompleted();
  EXPECT_EQ(p.completedlevels, 41);
  EXPECT_EQ(p.coins, 300);
  // The file says 60, and recording the restored level adds one, which makes 61.
  EXPECT_EQ(p.alltimepuzzles, 61) << "the file's count, plus the recording of the level";
  EXPECT_EQ(a().contentMgr->returnNextPuzzleData("main").numberstring, "00042");
  // The saved game belonged to level 21; if it were kept, the next Play would go back to it and
  // not to level 42.
  EXPECT_FALSE(a().saveObject->returnIfSavedGame("main")) << "the next Play starts level 42 afresh";
  EXPECT_FALSE(a().prefObject->getPref("displayAds").boolOr(true));
  ASSERT_TRUE(shownToBar.has_value());
  EXPECT_EQ(shownToBar->coins, 300) << "the status bar is refreshed after the stores changed";
  // The dialogue stays open after a restore, so the host hears of the refresh and of no closing.
  EXPECT_EQ(settings->calls, std::vector<std::string>{"simplyUpdateStatusInfo"});
  EXPECT_EQ(sounds(), (std::vector<std::string>{"click", "success1"}));
  EXPECT_EQ(d->fieldText(), "RESTORED");
  EXPECT_TRUE(buttonsActive(d));
  EXPECT_EQ(alerts().openCount(), 0);

  // A second RESTORE on the text left in the field is refused without a request.
  const std::size_t requests = srv.requests().size();
  // The field now holds "RESTORED" in capitals, the one spelling that the code rules refuse, so a
  // repeated tap cannot restore twice.
  ASSERT_TRUE(tapRestore(d));
  settle();
  EXPECT_EQ(srv.requests().size(), requests);
  EXPECT_EQ(lastAlert()->message, rt_::kNotProper);
}

TEST_F(RestoreDialogue, ARestoreThatCannotBeWrittenSaysSoAndKeepsTheSavedGame) {
  player();
  serve("ABC12", file(R"("puzznum": 41, "coins": 300, "alltimepuzzles": 60, "displayads": "false")"));
  const Stored before = stored();
  DiRestore* d = openWithCode("abc12");
  ASSERT_TRUE(tapRestore(d));
  settle();
  ASSERT_EQ(lastAlert()->title, "SHOULD RESTORE?");
  // From here every file write fails. The hook is set only once the confirmation is open, so the
  // player's state and the request are already complete, and it is cleared right after the answer
  // so that later writes work again.
  plat::io::setWriteFaultHook([](std::size_t) { return false; });
  ASSERT_TRUE(alerts().pressButton(1));
  frames(2);
  plat::io::setWriteFaultHook(nullptr);
  EXPECT_EQ(lastAlert()->title, "RESTORE CODE");
  EXPECT_EQ(lastAlert()->message, rt_::kNotSaved);
  const Stored after = stored();
  // The saved game must not be wiped and the ads not switched off when the progress itself could
  // not be written.
  EXPECT_EQ(after.savedGame, before.savedGame);
  EXPECT_EQ(after.displayAds, before.displayAds);
  EXPECT_TRUE(settings->calls.empty()) << "no refresh for a restore that did not happen";
  EXPECT_NE(d->fieldText(), "RESTORED");
  EXPECT_TRUE(buttonsActive(d));
}

// The sample server's restore code does what the README says, from the address its settings give.
TEST_F(RestoreDialogue, SampleRestoreCodeRestoresLevel41With300Coins) {
  const std::string samples = std::string(QP_SOURCE_DIR) + "/samples/server";
  const auto settingsText = plat::io::readText(samples + "/settings.json");
  ASSERT_TRUE(settingsText);
  const auto sampleSettings = plat::json::parse(*settingsText);
  ASSERT_TRUE(sampleSettings);
  // The addresses in the sample settings are only compared as text; the request itself goes to the
  // test server, which serves the same folder under /r/.
  for (const char* key : {"baseRestoreURL", "baseRestoreURLAndroid"})
    EXPECT_EQ(sampleSettings->at("server").value(key, ""), "http://127.0.0.1:8000/quillop/restore/") << key;
  srv.folder("/r/", samples + "/quillop/restore");
  player();
  DiRestore* d = openWithCode("sample1");
  ASSERT_TRUE(tapRestore(d));
  settle();
  ASSERT_EQ(lastAlert()->title, "SHOULD RESTORE?");
  ASSERT_TRUE(alerts().pressButton(1));
  frames(2);
  const qp::ProgressTuple p = a().contentMgr->returnMainLevelsCompleted();
  EXPECT_EQ(p.completedlevels, 41);
  EXPECT_EQ(p.coins, 300);
  // The fallback is false, so a missing setting would fail too: ads must really be stored as on.
  EXPECT_TRUE(a().prefObject->getPref("displayAds").boolOr(false)) << "the sample keeps ads on";
}

TEST_F(RestoreDialogue, ZerosAndNegativesKeepWhatThePlayerHas) {
  player();
  // None of these values sets anything: a level below 1, zero coins, a negative count, and ads
  // given as a boolean where only the text "false" counts.
  serve("ZERO1", file(R"("puzznum": -3, "coins": 0, "alltimepuzzles": -1, "displayads": false)"));
  const Stored before = stored();
  DiRestore* d = openWithCode("zero1");
  ASSERT_TRUE(tapRestore(d));
  settle();
  ASSERT_TRUE(alerts().pressButton(1));
  frames(2);
  // RESTORE was pressed and the field says so, yet the level, the coins and the game in progress
  // must be as they were.
  EXPECT_EQ(stored(), before) << "level, coins, count, ads and the saved game all kept";
  EXPECT_EQ(d->fieldText(), "RESTORED");
}

TEST_F(RestoreDialogue, CancelOrClosingTheConfirmationWithoutAButtonRestoresNothing) {
  player();
  serve("ABC12", file(R"("puzznum": 41, "coins": 300, "alltimepuzzles": 60, "displayads": "false")"));
  const Stored before = stored();
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "CANCEL");
    DiRestore* d = openWithCode("abc12");
    ASSERT_TRUE(tapRestore(d));
    settle();
    ASSERT_EQ(lastAlert()->title, "SHOULD RESTORE?");
    if (backKey) {
      // The back key closes the alert without pressing a button, which must count as a refusal and
      // still switch the dialogue's buttons on again.
      f.plat().input.key("back", "up");
    } else {
      ASSERT_TRUE(alerts().pressButton(2));
    }
    frames(3);
    EXPECT_EQ(alerts().openCount(), 0);
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(buttonsActive(d)) << "the dialogue is usable again";
    EXPECT_NE(d->fieldText(), "RESTORED");
    d->remove();
  }
}

// ---------------------------------------------------------------- closing and teardown

TEST_F(RestoreDialogue, CloseButtonHandsTheDialogueToTheScene) {
  DiRestore* d = open();
  advance(400);
  ASSERT_TRUE(tapObject(d->restoreCloseBtn.get()));
  // The dialogue only tells the host; taking it down is the host's part, so this must be the
  // single call made.
  EXPECT_EQ(settings->calls, std::vector<std::string>{"closedRestoreDialogue"});
  EXPECT_EQ(find("restore_field"), nullptr);
  EXPECT_EQ(find("restore_panel"), nullptr);
  // Runs past the time a fade would need, so a removal request from one still running would show
  // up as a second call.
  advance(600);
  EXPECT_EQ(settings->calls.size(), 1u) << "the cut-short fade never asks for a removal";
}

TEST_F(RestoreDialogue, RemoveCancelsTheRequestTheTimerTheAlertAndTheField) {
  player();
  const Stored before = stored();
  // The reply comes after 150 ms, within the 400 ms limit, so it would succeed if the dialogue
  // waited for it.
  srv.route("/r/SLOW1.txt", [this](const qptest::TestHttpRequest&) {
    qptest::TestHttpReply r;
    r.body = file(R"("puzznum": 41, "coins": 300, "alltimepuzzles": 60)");
    r.delayMs = 150;
    return r;
  });
  // Removed while the request is in flight, and while the field's timer is still armed.
  {
    DiRestore* d = open();
    // Enough for the panel to fade in but well short of the timer's 2500 ms, so the timer is still
    // armed when the dialogue is removed.
    advance(400);
    // The id is kept in a local because the dialogue must not be read after remove.
    const plat::TimerId timer = d->textTimer;
    d->codeEntryField->setText("slow1");
    ASSERT_TRUE(tapRestore(d));
    EXPECT_EQ(f.ctx().http.pending(), 1u);
    d->remove();
    // The count drops at once, so the request is cancelled and not merely ignored when it ends.
    EXPECT_EQ(f.ctx().http.pending(), 0u);
    EXPECT_FALSE(rt().pending(timer));
    EXPECT_EQ(find("restore_field"), nullptr);
    EXPECT_EQ(f.plat().input.textFocus(), 0u);
    // Longer than both the reply's 150 ms and the time-out's 400 ms, so either would have shown an
    // alert by now.
    advance(600);
    EXPECT_EQ(alerts().history().size(), 0u) << "a late reply does nothing";
  }
  // Removed while the confirmation is open: it goes too, and nothing is restored.
  {
    DiRestore* d = openWithCode("slow1");
    ASSERT_TRUE(tapRestore(d));
    settle();
    ASSERT_EQ(alerts().openCount(), 1);
    d->remove();
    // The open question is closed along with the dialogue; if it stayed, its RESTORE button would
    // act for a dialogue that no longer exists.
    EXPECT_EQ(alerts().openCount(), 0);
    frames(3);
    EXPECT_EQ(stored(), before);
  }
}

}  // namespace
