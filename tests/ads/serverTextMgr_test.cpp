// The server-text manager against the loopback test server: what each answer of each file does to
// the preferences, the coins, the alerts and the own-interstitial pictures.
#include "ads/serverTextMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/adMgr.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"
#include "frame/startup.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"
#include "support/app_fixture.h"
#include "support/http_server.h"

namespace {

using plat::PlatformKind;
using qp::ServerTextMgr;
using qptest::TestHttpReply;
using qptest::TestHttpRequest;

// A missing file reads as "", the same as an empty one, so a comparison of two reads proves
// something only once one side is known to have content.
std::string readFile(const std::string& path) {
  return plat::io::readText(path).value_or("");
}

// ASSERT_TRUE returns from this helper alone. A failed write marks the test as failed, but the
// caller carries on with its next line.
void writeFile(const std::string& path, const std::string& text) {
  ASSERT_TRUE(plat::io::writeAtomic(path, text));
}

// A real picture of the build's assets.
std::string pictureBytes() {
  return readFile(qptest::resourcesDir() + "/gfx/dialogue/privacy_page_0002.jpg");
}

// The head of a PNG of w x h pixels: enough for its size to be read, nothing to decode.
std::string pngHead(std::uint32_t w, std::uint32_t h) {
  // The explicit length of 16 is needed because the literal holds zero bytes, at which a plain
  // conversion from a C string would stop: 8 signature bytes, 4 of chunk length (13) and the 4
  // letters IHDR.
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // PNG stores width, then height, each as four bytes with the highest first: 20000 is 0x4E20 and
  // becomes 00 00 4E 20.
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
  // Bit depth 8 and colour type 6 (RGBA), then zero for compression, filter and interlace. These
  // complete the 13 header bytes; no checksum or image data follows.
  s += std::string("\x08\x06\0\0\0", 5);
  return s;
}

plat::DeviceProfile device(PlatformKind kind, bool simulator = false) {
  plat::DeviceProfile d;
  d.platform = kind;
  d.simulator = simulator;
  return d;
}

// The game's shared objects on a session whose settings point the text files at the test server.
class ServerTextTest : public ::testing::Test {
 public:
  // Goes into the settings file as the request timeout. It is short so that the time-out case ends
  // quickly; that case adds 600 ms to it, so its answer comes after 1000 ms.
  static constexpr long kTimeoutMs = 400;

  // Each test begins on an Android device. A test that needs another device, or a fresh one for
  // each table row, calls start() again.
  void SetUp() override {
    ASSERT_TRUE(srv.running());
    start(device(PlatformKind::Android));
  }

  // Gives a new device with its own documents, so preferences, coins and alerts from an earlier
  // table row are gone. The test server is not replaced: its routes and request log carry over,
  // which is why tests compare against an earlier request count.
  void start(plat::DeviceProfile d) {
    // The game goes first because it was built on the fixture's context and must not outlive it.
    game.reset();
    f.reset();
    qptest::AppFixture::Options o;
    o.device = d;
    // Launch is held back so that settings.json is already in the documents folder when the
    // session starts; written after the launch, the server address and timeout would come too
    // late.
    o.launchNow = false;
    f = std::make_unique<qptest::AppFixture>(o);
    writeFile(f->docFile("settings.json"),
              R"({"server": {"baseTextFileURL": ")" + srv.url("/t/") + R"(", "baseTextFileURLAndroid": ")" +
                  srv.url("/t/") + R"(", "requestTimeoutMs": )" + std::to_string(kTimeoutMs) + "}}");
    f->launch();
    game = std::make_unique<qp::App>(f->ctx());
    // Drops the sounds of starting up, so that a later takeSounds() returns those made since.
    f->takeSounds();
  }

  // The same device started again: the documents (preferences, coins) stay.
  void restart() {
    // The fixture is stopped and launched again rather than rebuilt, and that is what keeps its
    // documents. The game is destroyed before the stop and built anew on the relaunched context.
    game.reset();
    f->stop();
    f->launch();
    game = std::make_unique<qp::App>(f->ctx());
  }

  // Looks the manager up on each call, since start() and restart() replace the game. A reference
  // kept across either of them would dangle.
  ServerTextMgr& server() { return *game->serverMgr; }
  qp::PrefMgr& prefs() { return *game->prefObject; }
  plat::Runtime& rt() { return f->plat().runtime; }
  plat::Alerts& alerts() { return f->ctx().alerts; }
  int coins() { return game->contentMgr->returnMainLevelsCompleted().coins; }

  // Frames until every request has ended (the clock keeps to the wall clock meanwhile).
  void settle() {
    // At most 2000 frames of 16 ms, 32 s of game time, so a request that never ends fails the
    // assertion below instead of hanging the test. Game time moves on here by an amount that
    // varies, so tests of timers measure from a moment they noted themselves.
    for (int i = 0; i < 2000 && f->ctx().http.pending() > 0; ++i) rt().advance(16);
    rt().advance(16);
    ASSERT_EQ(f->ctx().http.pending(), 0u);
  }
  // The file lands under /t/, the folder both base addresses in the settings point to. A body can
  // go with an error status, to show that the status alone gets it refused.
  void serve(const std::string& file, std::string body, int status = 200) {
    srv.text("/t/" + file, std::move(body), status);
  }
  // The newest alert's buttons, or empty when none is open.
  std::vector<std::string> openButtons() {
    // The history also keeps alerts that are closed, so without this check the buttons of an alert
    // already dismissed would be returned.
    if (!alerts().openCount()) return {};
    return alerts().history().back().buttons;
  }
  // Buttons count from 1 in the order shown: with "Not now", "Update" open, press(2) takes
  // "Update". The 50 ms afterwards give the tap's handler time to run, so a test that times
  // something from the tap itself calls pressButton directly.
  void press(int k) {
    ASSERT_TRUE(alerts().pressButton(k));
    rt().advance(50);
  }
  std::vector<plat::json::Json> outbox() { return f->ctx().apps.outbox().records(); }

  // Members are destroyed in reverse order: the game, then the fixture it uses, then the server,
  // which therefore outlives any request still under way.
  qptest::TestHttpServer srv;
  std::unique_ptr<qptest::AppFixture> f;
  std::unique_ptr<qp::App> game;
};

// ---------------------------------------------------------------- requests and addresses

TEST(ServerTexts, PicksTheBuildsAddressFileNamesAndReleaseVersion) {
  // One row per build. Android and Kindle share the second base address but ask for files of their
  // own, so a Kindle that fell back to the Android names would fail here.
  struct Case {
    PlatformKind kind;
    const char *base, *update, *alertAd, *order, *ourInterstitials;
  } cases[] = {
      {PlatformKind::Apple, "https://a.example/quillop/apptextfiles/", "vurovir_update_apple.txt",
       "vurovir_alertad_apple.txt", "vurovir_bannerads_apple2.txt", "vurovir_interstitialads_apple.txt"},
      {PlatformKind::Android, "https://b.example/quillop/apptextfiles/", "vurovir_update_android.txt",
       "vurovir_alertad_android.txt", "vurovir_bannerads_android2.txt",
       "vurovir_interstitialads_android.txt"},
      {PlatformKind::Kindle, "https://b.example/quillop/apptextfiles/", "vurovir_update_kindle.txt",
       "vurovir_alertad_kindle.txt", "vurovir_bannerads_kindle2.txt", "vurovir_interstitialads_kindle.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::platformKindName(c.kind));
    qptest::AppFixture f(qptest::AppFixture::Options{.device = device(c.kind)});
    auto& k = f.constants();
    // The two addresses, and the two release versions below, differ so that picking the wrong one
    // shows. They are set before the manager is built, since its fields are checked straight after
    // construction.
    k.baseTextFileURL = "https://a.example/quillop/apptextfiles/";
    k.baseTextFileURLAndroid = "https://b.example/quillop/apptextfiles/";
    k.appleReleaseversion = "2.40a";
    k.androidReleaseversion = "2.40b";
    ServerTextMgr server("1.00", f.ctx(), f.prefs(), k);
    EXPECT_EQ(server.version, "1.00");
    EXPECT_EQ(server.baseURL, c.base);
    EXPECT_EQ(server.updateFileName, c.update);
    EXPECT_EQ(server.alertAdFileName, c.alertAd);
    EXPECT_EQ(server.bannerAdFileName, c.order);
    EXPECT_EQ(server.interstitialAdFileName, c.ourInterstitials);
    EXPECT_EQ(server.releaseVersion, c.kind == PlatformKind::Apple ? "2.40a" : "2.40b");
    // This fixture is given no timeout of its own, so the manager's default has to apply.
    EXPECT_EQ(server.requestTimeoutMs, ServerTextMgr::kDefaultTimeoutMs);
  }
}

TEST(ServerTexts, BaseIsHttpsOrPlainHttpOnALoopbackAddress) {
  // Plain http passes for localhost, [::1] and a full four-part 127.x.x.x address. The refused
  // rows are near misses: a host name that merely begins like a loopback address, the short form
  // 127.1, a part above 255, other schemes, and https with no host.
  const std::pair<const char*, bool> cases[] = {
      {"https://texts.example/quillop/apptextfiles/", true},
      {"http://127.0.0.1:8000/quillop/apptextfiles/", true},
      {"http://127.1.2.3/x/", true},
      {"http://localhost:8000/", true},
      {"http://[::1]:8000/", true},
      {"http://texts.example/quillop/apptextfiles/", false},
      {"http://127.0.0.1.texts.example/", false},
      {"http://127.1/", false},
      {"http://127.0.0.256/", false},
      {"http://localhost.texts.example/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///tmp/", false},
      {"https://", false},
      {"", false},
  };
  for (auto [base, ok] : cases) EXPECT_EQ(ServerTextMgr::isAllowedBase(base), ok) << base;
}

TEST(ServerTexts, WithoutABaseNothingIsRequestedAndOneLineSaysSo) {
  // An empty address and a refused one must behave alike: no request from any of the four calls.
  for (const char* base : {"", "http://texts.example/quillop/apptextfiles/"}) {
    SCOPED_TRACE(base);
    qptest::AppFixture f;
    // Set before the manager is built. Only the Android address is changed, so the test relies on
    // the fixture's default device being one that reads it.
    f.constants().baseTextFileURLAndroid = base;
    ServerTextMgr server("1.00", f.ctx(), f.prefs(), f.constants());
    plat::log::Capture log;
    server.getUpdateText();
    server.getAlertAdText();
    server.getCheckBannerAdOrder();
    server.getCheckOurInterstitials();
    // The manager counts as initialized although nothing was sent, so a caller that asks this
    // first does not try again.
    EXPECT_TRUE(server.returnWhetherInitialized());
    EXPECT_EQ(f.ctx().http.pending(), 0u);
    // Counts log lines that mention serverMgr. Four calls without a base must give one line
    // between them, not one each.
    int lines = 0;
    for (const auto& l : log.lines()) lines += l.find("serverMgr") != std::string::npos;
    EXPECT_EQ(lines, 1);
  }
}

TEST_F(ServerTextTest, EachRequestAsksForTheBuildsFileWithTheTimeSinceStart) {
  for (PlatformKind kind : {PlatformKind::Apple, PlatformKind::Android, PlatformKind::Kindle}) {
    SCOPED_TRACE(plat::platformKindName(kind));
    start(device(kind));
    rt().advance(1234);
    // The stamp is the runtime's clock cut to a whole number. It is taken after the advance and
    // before the four calls, with no frame in between, so all four addresses carry the same value.
    const std::string tm = "?tm=" + std::to_string(static_cast<long long>(rt().now()));
    // The server's log still holds the requests of the earlier builds in this loop; they are cut
    // off below by this count.
    const std::size_t before = srv.requests().size();
    server().getUpdateText();
    server().getAlertAdText();
    server().getCheckBannerAdOrder();
    server().getCheckOurInterstitials();
    settle();
    auto got = srv.requests();
    got.erase(got.begin(), got.begin() + std::ptrdiff_t(before));
    // The four requests are open together and may arrive in any order, so both lists are sorted
    // before they are compared.
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = {
        "/t/" + server().updateFileName + tm, "/t/" + server().alertAdFileName + tm,
        "/t/" + server().bannerAdFileName + tm, "/t/" + server().interstitialAdFileName + tm};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

// ---------------------------------------------------------------- the ad order

struct AnswerCase {
  const char* what;
  // Sets up the server's answer once the row's device is running. It gets the fixture and the file
  // name as arguments because start() has just replaced the manager, and one row changes that
  // manager's address instead of serving anything.
  std::function<void(ServerTextTest&, const std::string& file)> answer;
  // An empty string is not the same as nothing: the empty body is a valid answer that replaces the
  // old order with "".
  std::optional<std::string> stored;  // nothing: the old order stays
  // The lists expected from the first, second and third line of the order, with commas separating
  // codes within a line.
  qp::AdOrder banner, interstitial, video;
};

class AdOrderAnswers : public ServerTextTest {};

// An answer is taken whole or not at all. It needs a 2xx status, at most 512 bytes (512 is stored,
// 513 refused) and text that can be a list of codes. A refused answer changes neither the
// preference nor the three parsed lists.
TEST_F(AdOrderAnswers, OnlyAWhole2xxListOfCodesIsStoredAndParsed) {
  // Each list holds a different code, so an order left alone can be told from one that was parsed
  // to "none" and from one whose lines were mixed up.
  const std::string old = "admobbanner\nalinterstitial\nalvideo";
  const std::string big(50u << 20, 'a');
  // The inner function copies the text and status, because it is called from the table long after
  // this call's parameters are gone.
  auto body = [](std::string text, int status = 200) {
    return [text, status](ServerTextTest& t, const std::string& file) { t.serve(file, text, status); };
  };
  const AnswerCase cases[] = {
      {"404", body("admobbanner", 404), {}, {"admobbanner"}, {"alinterstitial"}, {"alvideo"}},
      {"500 page", body("alvideo", 500), {}, {"admobbanner"}, {"alinterstitial"}, {"alvideo"}},
      {"captive portal's 200 page of html",
       body("<html><body>Sign in</body></html>"),
       {},
       {"admobbanner"},
       {"alinterstitial"},
       {"alvideo"}},
      {"refused",
       [](ServerTextTest& t, const std::string&) { t.server().baseURL = "http://127.0.0.1:1/t/"; },
       {},
       {"admobbanner"},
       {"alinterstitial"},
       {"alvideo"}},
      {"time-out",
       [](ServerTextTest& t, const std::string& file) {
         // The body is a valid order, so the delay is the one thing that can get it refused: the
         // answer comes after 1000 ms against a timeout of 400.
         t.srv.route("/t/" + file, [](const TestHttpRequest&) {
           return TestHttpReply{.body = "alvideo", .delayMs = int(kTimeoutMs) + 600};
         });
       },
       {},
       {"admobbanner"},
       {"alinterstitial"},
       {"alvideo"}},
      {"50 MB body",
       [&big](ServerTextTest& t, const std::string& file) { t.serve(file, big); },
       {},
       {"admobbanner"},
       {"alinterstitial"},
       {"alvideo"}},
      {"JSON of another shape",
       body(R"({"banner": "admobbanner"})"),
       {},
       {"admobbanner"},
       {"alinterstitial"},
       {"alvideo"}},
      {"redirect to file://",
       [](ServerTextTest& t, const std::string& file) {
         // The address to follow is a local file. The redirect must end as a failed request, with
         // nothing of that file reaching the preference.
         t.srv.route("/t/" + file, [](const TestHttpRequest&) {
           return TestHttpReply{.status = 302, .headers = {{"Location", "file:///etc/hostname"}}};
         });
       },
       {},
       {"admobbanner"},
       {"alinterstitial"},
       {"alvideo"}},
      {"preference injection",
       body("none|hasUserConsent=false"),
       {},
       {"admobbanner"},
       {"alinterstitial"},
       {"alvideo"}},
      {"513 bytes", body(std::string(513, 'a')), {}, {"admobbanner"}, {"alinterstitial"}, {"alvideo"}},
      {"CRLF: the CR stays part of each line's last code",
       body("admobbanner\r\nalinterstitial\r\nalvideo"),
       "admobbanner\r\nalinterstitial\r\nalvideo",
       {"none"},
       {"none"},
       {"alvideo"}},
      {"byte-order mark",
       body("\xEF\xBB\xBF"
            "alinterstitial\nalinterstitial"),
       "alinterstitial\nalinterstitial",
       {"alinterstitial"},
       {"alinterstitial"},
       {"none"}},
      {"trailing line feed",
       body("admobbanner,alinterstitial\ncboostinterstitial\nalvideo\n"),
       "admobbanner,alinterstitial\ncboostinterstitial\nalvideo\n",
       {"admobbanner", "alinterstitial"},
       {"cboostinterstitial"},
       {"alvideo"}},
      {"empty body", body(""), "", {"none"}, {"none"}, {"none"}},
      {"512 bytes", body(std::string(512, 'a')), std::string(512, 'a'), {"none"}, {"none"}, {"none"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(device(PlatformKind::Android));
    ASSERT_TRUE(prefs().setPref("bannerAdOrder", old));
    // Storing the preference does not touch the parsed lists, so the old order is parsed here
    // first. Otherwise a refused answer would be compared with whatever the lists held after the
    // launch.
    game->adMgr->getParseAdOrder();
    c.answer(*this, server().bannerAdFileName);
    server().getCheckBannerAdOrder();
    settle();
    EXPECT_EQ(prefs().getPrefString("bannerAdOrder"), c.stored.value_or(old));
    // A list in which no code is recognised reads "none". With CRLF the first line gives
    // "admobbanner\r", which matches nothing, while the last line has no CR and still gives
    // alvideo. In the same way 512 letters are stored but parse to "none" three times.
    EXPECT_EQ(game->adMgr->bannerOrder, c.banner);
    EXPECT_EQ(game->adMgr->interstitialOrder, c.interstitial);
    EXPECT_EQ(game->adMgr->videoOrder, c.video);
    // The injection row carries "|hasUserConsent=false" in its body. If that text were stored, it
    // could be read back as a second preference, so consent has to remain true.
    EXPECT_EQ(prefs().getPref("hasUserConsent"), qp::Value(true));
  }
}

// ---------------------------------------------------------------- the update notice

TEST_F(ServerTextTest, UpdateNoticeIsArmedOnlyForAnotherVersionOfAnUpdateRecord) {
  // The running release is 2.40, and versions are compared as text for equality, not for order:
  // 2.4 and the older 2.30 arm the notice too. So do a number in place of text and a missing
  // version. The type must be exactly "update", in an object that parses.
  const std::pair<const char*, bool> cases[] = {
      {R"({"type": "update", "version": "2.40", "title": "T", "body": "B"})", false},
      {R"({"type": "update", "version": "2.41"})", true},
      {R"({"type": "update", "version": "2.4"})", true},
      {R"({"type": "update", "version": "2.30"})", true},
      {R"({"type": "update", "version": 2.40})", true},
      {R"({"type": "update"})", true},
      {R"({"type": "nil", "version": "2.41"})", false},
      {R"({"type": "Update", "version": "2.41"})", false},
      {R"({"version": "2.41"})", false},
      {R"(["update"])", false},
      {R"({"type": "update", "version": "2.41")", false},
      {"", false},
  };
  for (auto [text, armed] : cases) {
    SCOPED_TRACE(text);
    // A new manager for each row, since a flag raised by one row would still be up in the next.
    start(device(PlatformKind::Android));
    serve(server().updateFileName, text);
    server().getUpdateText();
    settle();
    EXPECT_EQ(server().showUpdateAlert, armed);
  }
}

TEST_F(ServerTextTest, UpdateNoticeShowsAtTheFirstTickOnLandingOrGameWithTheDismissButtonFirst) {
  serve(server().updateFileName,
        R"({"type": "update", "version": "2.41", "action": "x", "title": "New version",)"
        R"( "body": "Get it now", "button1": "Update", "button2": "Not now"})");
  game->Constants->gameStage = "main";
  // Noted before the request, because settle() moves the clock. The ticks come every 10 s from
  // here: those at 10 s and 20 s fall on the "main" stage and show nothing, and the one at 30 s
  // finds "game".
  const double asked = rt().now();
  server().getUpdateText();
  settle();
  ASSERT_TRUE(server().showUpdateAlert);
  rt().advance(asked + 25000 - rt().now());  // two ticks elsewhere
  EXPECT_EQ(alerts().openCount(), 0);
  game->Constants->gameStage = "game";
  // Up to 29.9 s, just short of the third tick. Changing the stage does not bring the notice up by
  // itself; the 200 ms below cross the tick.
  rt().advance(asked + 29900 - rt().now());
  EXPECT_EQ(alerts().openCount(), 0) << "not before the next tick";
  rt().advance(200);
  ASSERT_EQ(alerts().openCount(), 1);
  EXPECT_EQ(alerts().history().back().title, "New version");
  EXPECT_EQ(alerts().history().back().message, "Get it now");
  // The record's button2 is shown first and its button1 second, so press(2) below is the record's
  // "Update".
  EXPECT_EQ(openButtons(), (std::vector<std::string>{"Not now", "Update"}));
  // The flag falls when the notice is shown, not when it is answered, so later ticks find nothing
  // to show. The further minute at the end runs through several of them.
  EXPECT_FALSE(server().showUpdateAlert);
  f->takeSounds();
  press(2);
  EXPECT_EQ(f->takeSounds(), std::vector<std::string>{"click"});
  auto out = outbox();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].value("kind", ""), "storePage");
  rt().advance(60000);
  EXPECT_EQ(alerts().history().size(), 1u) << "shown once";
}

TEST_F(ServerTextTest, UpdateNoticeDismissedOrInTheSimulatorOpensNoStorePage) {
  for (bool simulator : {false, true}) {
    for (int button : {1, 2}) {
      // The second button on a real device does open the store page, which the test above covers.
      // In the simulator neither button may.
      if (!simulator && button == 2) continue;
      SCOPED_TRACE(std::to_string(simulator) + " " + std::to_string(button));
      start(device(PlatformKind::Android, simulator));
      serve(server().updateFileName, R"({"type": "update", "version": "9.99"})");
      game->Constants->gameStage = "landing";
      server().getUpdateText();
      settle();
      // Just past the first tick, 10 s after the request; the time settle() used only adds to it.
      rt().advance(10100);
      ASSERT_EQ(openButtons().size(), 2u) << "labels a record lacks still give a working alert";
      press(button);
      EXPECT_TRUE(outbox().empty());
    }
  }
}

// ---------------------------------------------------------------- the alert ad

TEST_F(ServerTextTest, AlertAdOfEachTypeShowsOnceWithItsButtons) {
  // With two labels, button2 comes first. An information alert has one button, ignores button2 and
  // falls back to "OK". A type that is unknown, switched off or missing arms nothing, nor does
  // JSON that is not an object.
  struct Case {
    const char* text;
    std::vector<std::string> buttons;  // empty: nothing armed
  } cases[] = {
      {R"({"type": "alertad", "title": "T", "body": "B", "button1": "Get", "button2": "No"})", {"No", "Get"}},
      {R"({"type": "alertad", "title": "T", "body": "B", "button1": "Close"})", {"Close"}},
      {R"({"type": "information", "title": "T", "body": "B", "button1": "OK", "button2": "No"})", {"OK"}},
      {R"({"type": "information"})", {"OK"}},
      {R"({"type": "coinaward", "button1": "Take", "button2": "No", "freecoins": 5, "awardid": "a1"})",
       {"No", "Take"}},
      {R"({"type": "none", "button1": "x"})", {}},
      {R"({"type": "nil", "button1": "x"})", {}},
      {R"({"type": "banner", "button1": "x"})", {}},
      {R"({"button1": "x"})", {}},
      {R"("alertad")", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    start(device(PlatformKind::Android));
    serve(server().alertAdFileName, c.text);
    server().getAlertAdText();
    settle();
    EXPECT_EQ(server().triggerAlertAd(nullptr), !c.buttons.empty());
    EXPECT_EQ(openButtons(), c.buttons);
    // Refused even while the first alert is still open, so a caller may ask repeatedly without
    // stacking alerts.
    EXPECT_FALSE(server().triggerAlertAd(nullptr)) << "at most once a run";
  }
}

TEST_F(ServerTextTest, AlertAdActionOpensTheStoreOrOnlyAWebAddress) {
  struct Case {
    // Absent, "none" and "nil" all lead to the store page. Any other value has to be a web address
    // or nothing opens. In the last row the raw string keeps \n as a JSON escape, so the parsed
    // address contains a real line feed and is refused.
    const char* gotourl;  // JSON text of the member, or nullptr for none
    const char* opened;   // the outbox kind, or "" for nothing
  } cases[] = {
      {nullptr, "storePage"},
      {R"("none")", "storePage"},
      {R"("nil")", "storePage"},
      {R"("https://example.org/other")", "openURL"},
      {R"("file:///etc/passwd")", ""},
      {R"("javascript:void")", ""},
      {R"("https://example.org/a\nb")", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gotourl ? c.gotourl : "absent");
    start(device(PlatformKind::Android));
    std::string text = R"({"type": "alertad", "button1": "Get", "button2": "No", "appleid": "123",)"
                       R"( "androidname": "org.example.other", "amazonname": "org.example.other.kindle")";
    if (c.gotourl) text += std::string(R"(, "gotourl": )") + c.gotourl;
    serve(server().alertAdFileName, text + "}");
    server().getAlertAdText();
    settle();
    ASSERT_TRUE(server().triggerAlertAd(nullptr));
    f->takeSounds();
    press(2);
    // The sounds are the same in every row, including those whose address is then refused.
    EXPECT_EQ(f->takeSounds(), (std::vector<std::string>{"click", "success2", "success3"}));
    auto out = outbox();
    if (!*c.opened) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].value("kind", ""), c.opened);
    if (std::string(c.opened) == "storePage") {
      // The closing quote is part of the search, so the Kindle package, which continues with
      // ".kindle", cannot pass for the Android one.
      EXPECT_NE(out[0].dump().find("org.example.other\""), std::string::npos);
    }
  }
}

TEST_F(ServerTextTest, CoinAwardPaysOnlyAWholeNumberUpTo1000ForAUsableNewId) {
  // A bad amount and a bad id fail at different points. With a bad amount the alert still opens,
  // but taking it pays nothing; with an unusable id no alert opens. Amounts run from 1 to 1000, as
  // a whole number or as plain digits in text, so "1e3" is refused. "0000" is the value stored
  // while no award has been taken, so it cannot serve as an id.
  struct Case {
    const char* members;
    bool armed;
    int paid;
  } cases[] = {
      {R"("freecoins": 50, "awardid": "spring-1")", true, 50},
      {R"("freecoins": "50", "awardid": "spring_1")", true, 50},
      {R"("freecoins": 1000, "awardid": 17)", true, 1000},
      {R"("freecoins": 1001, "awardid": "a")", true, 0},
      {R"("freecoins": 0, "awardid": "a")", true, 0},
      {R"("freecoins": -5, "awardid": "a")", true, 0},
      {R"("freecoins": 2.5, "awardid": "a")", true, 0},
      {R"("freecoins": "1e3", "awardid": "a")", true, 0},
      {R"("freecoins": "lots", "awardid": "a")", true, 0},
      {R"("awardid": "a")", true, 0},
      {R"("freecoins": 50)", false, 0},
      {R"("freecoins": 50, "awardid": "")", false, 0},
      {R"("freecoins": 50, "awardid": 1.5)", false, 0},
      {R"("freecoins": 50, "awardid": "x|hasUserConsent=false")", false, 0},
      {R"("freecoins": 50, "awardid": "0000")", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    start(device(PlatformKind::Android));
    const int before = coins();
    serve(server().alertAdFileName,
          std::string(R"({"type": "coinaward", "button1": "Take", "button2": "No",)") +
              R"( "gotourl": "present", )" + c.members + "}");
    server().getAlertAdText();
    settle();
    ASSERT_EQ(server().triggerAlertAd(nullptr), c.armed);
    if (!c.armed) continue;
    press(2);
    // Together with the 50 ms in press() this makes 850 ms, past the 700 ms after which an award
    // with gotourl "present" is credited.
    rt().advance(800);
    EXPECT_EQ(coins(), before + c.paid);
    // An award that paid nothing must not use up its id, so the preference is still "0000" after a
    // bad amount.
    EXPECT_EQ(prefs().getPrefString("freeAwardID") != "0000", c.paid > 0) << "stored only when paid";
    EXPECT_EQ(prefs().getPref("hasUserConsent"), qp::Value(true));
  }
}

TEST_F(ServerTextTest, CoinAwardIsCreditedOnItsTimerAndNeverOfferedAgainOnceTaken) {
  // What gotourl holds decides the wait, the sounds and what opens: "present" pays after 700 ms
  // and opens nothing, while "none" and a web address pay after 2000 ms and open the store page or
  // the address.
  struct Case {
    const char* gotourl;
    double delayMs;
    std::vector<std::string> sounds;
    const char* opened;
  } cases[] = {
      {"present", 700, {"click", "success3"}, ""},
      {"none", 2000, {"click"}, "storePage"},
      {"https://example.org/award", 2000, {"click", "success2"}, "openURL"},
  };
  const std::string award =
      R"({"type": "coinaward", "button1": "Take", "button2": "No", "freecoins": 25,)"
      R"( "awardid": "w7", "appleid": "1", "androidname": "org.example.w", "gotourl": ")";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gotourl);
    start(device(PlatformKind::Android));
    const int before = coins();
    serve(server().alertAdFileName, award + c.gotourl + "\"}");
    server().getAlertAdText();
    settle();
    ASSERT_TRUE(server().triggerAlertAd(nullptr));
    f->takeSounds();
    // Pressed directly rather than through press(), whose extra 50 ms would blur the moment the
    // timer is measured from.
    ASSERT_TRUE(alerts().pressButton(2));
    const double tapped = rt().now();
    // Stops 60 ms short of the timer: 640 of 700 ms, or 1940 of 2000. The second advance is worked
    // out from the tap and ends 40 ms past the timer, however far this one really went.
    rt().advance(c.delayMs - 60);
    EXPECT_EQ(coins(), before) << "not before its timer";
    EXPECT_EQ(f->takeSounds(), c.sounds);
    rt().advance(tapped + c.delayMs + 40 - rt().now());
    EXPECT_EQ(coins(), before + 25);
    const auto out = outbox();
    EXPECT_EQ(out.empty() ? "" : out[0].value("kind", ""), c.opened);

    // The next run: the same award is not offered again.
    restart();
    serve(server().alertAdFileName, award + c.gotourl + "\"}");
    server().getAlertAdText();
    settle();
    // The paid id was kept in the preferences, which survive restart(), so the same id arms
    // nothing. The next row can use "w7" again because start() begins with new documents.
    EXPECT_FALSE(server().triggerAlertAd(nullptr));
    EXPECT_EQ(coins(), before + 25);
  }
}

TEST_F(ServerTextTest, CoinAwardClosedWithItsFirstButtonIsOfferedAgainNextRun) {
  const std::string award = R"({"type": "coinaward", "button1": "Take", "button2": "No", "freecoins": 25,)"
                            R"( "awardid": "w8", "gotourl": "present"})";
  serve(server().alertAdFileName, award);
  server().getAlertAdText();
  settle();
  ASSERT_TRUE(server().triggerAlertAd(nullptr));
  press(1);
  // Longer than both award timers, so a credit wrongly started by the first button would have
  // stored its id by now.
  rt().advance(3000);
  EXPECT_EQ(prefs().getPrefString("freeAwardID"), "0000");
  restart();
  serve(server().alertAdFileName, award);
  server().getAlertAdText();
  settle();
  EXPECT_TRUE(server().triggerAlertAd(nullptr));
}

// ---------------------------------------------------------------- own interstitials

class OurInterstitials : public ServerTextTest {
 public:
  // A list line whose picture is at /p/NAME.
  std::string line(const std::string& name, const std::string& tail = "tag,1,org.example.a,org.example.k") {
    // Gives eight comma-separated fields. The picture's address is the third, index 2, and the
    // default tail supplies the last four.
    return "app,2," + srv.url("/p/" + name) + ",scheme," + tail;
  }
  // Stored pictures are numbered from 1, while the entries in ourInterstitialsArray are indexed
  // from 0.
  std::string doc(int k) { return f->docFile("ourinterstitial_" + std::to_string(k) + ".jpg"); }
  // Leaves out the request for the list itself and keeps the order of arrival, which is what shows
  // that pictures are fetched in list order.
  std::vector<std::string> pictureRequests() {
    std::vector<std::string> got;
    for (auto& r : srv.requests())
      if (r.rfind("/p/", 0) == 0) got.push_back(r);
    return got;
  }
};

TEST_F(OurInterstitials, PicturesComeOneAfterAnotherAndAFailureRenumbersTheRest) {
  const std::string pic = pictureBytes();
  ASSERT_FALSE(pic.empty());
  for (const char* name : {"one.jpg", "three.jpg"})
    srv.route(std::string("/p/") + name, [pic](const TestHttpRequest&) {
      // The delay keeps each download open long enough for a second one started in parallel to
      // overlap it and raise the server's peak above 1.
      return TestHttpReply{.body = pic, .contentType = "image/jpeg", .delayMs = 150};
    });
  serve(server().interstitialAdFileName,
        line("one.jpg") + "\n" + line("two.jpg") + "\n" + line("three.jpg") + "\n");
  server().getCheckOurInterstitials();
  settle();
  EXPECT_EQ(pictureRequests(), (std::vector<std::string>{"/p/one.jpg", "/p/two.jpg", "/p/three.jpg"}));
  EXPECT_EQ(srv.peakInFlight(), 1) << "never two downloads at once";
  ASSERT_EQ(server().ourInterstitialsArray.size(), 2u);
  // A loaded entry has its address replaced by the name of the stored file. Nothing serves
  // two.jpg, so the third line moves up and is stored as number 2, leaving no gap in the
  // numbering.
  EXPECT_EQ(server().ourInterstitialsArray[0][2], "ourinterstitial_1.jpg");
  EXPECT_EQ(server().ourInterstitialsArray[1][2], "ourinterstitial_2.jpg");
  EXPECT_EQ(server().interstitialsLoaded, 2);
  EXPECT_EQ(readFile(doc(1)), pic);
  EXPECT_EQ(readFile(doc(2)), pic);
  EXPECT_FALSE(std::filesystem::exists(doc(3)));
  // The list is handed over once, after its last picture, and not once for each picture.
  EXPECT_EQ(server().interstitialsHandedOver, 1);
  for (auto& e : std::filesystem::directory_iterator(f->documents()))
    EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
}

TEST_F(OurInterstitials, BadPicturesAndAddressesDropTheirEntry) {
  const std::string pic = pictureBytes();
  struct Case {
    const char* what;
    // The bad entry comes first in the list, so the good one after it must both survive and take
    // number 1.
    std::function<std::string(OurInterstitials&)> entry;  // the list line of the bad entry
    // Whether the entry's address is ever asked for. A file address, an empty one or a line with
    // too few fields is dropped before any request is made.
    bool requested;
  } cases[] = {
      {"404", [](OurInterstitials& t) { return t.line("missing.jpg"); }, true},
      {"500", [](OurInterstitials& t) { return "app,1," + t.srv.url("/status/500") + ",s,t,1,a,k"; }, true},
      {"not a picture",
       [](OurInterstitials& t) {
         t.srv.text("/p/text.jpg", "hello");
         return t.line("text.jpg");
       },
       true},
      {"larger than 5 MB",
       [](OurInterstitials& t) {
         // One byte over the limit: 5 x 1048576 + 1 = 5242881 bytes.
         t.srv.text("/p/huge.jpg", std::string((5u << 20) + 1, 'x'));
         return t.line("huge.jpg");
       },
       true},
      {"too many pixels",
       [](OurInterstitials& t) {
         // Only 29 bytes long, far below the byte limit, yet its header declares a picture 20000
         // pixels wide.
         t.srv.text("/p/wide.png", pngHead(20000, 10));
         return t.line("wide.png");
       },
       true},
      {"redirect to file://",
       [](OurInterstitials& t) { return "app,1," + t.srv.redirectTo("file:///etc/hostname") + ",s,t,1,a,k"; },
       true},
      {"file address", [](OurInterstitials&) { return std::string("app,1,file:///etc/hostname,s,t,1,a,k"); },
       false},
      {"empty address", [](OurInterstitials&) { return std::string("app,1,,s,t,1,a,k"); }, false},
      {"two fields only", [](OurInterstitials&) { return std::string("app,1"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(device(PlatformKind::Android));
    srv.text("/p/good.jpg", pic);
    const std::size_t before = srv.requests().size();
    serve(server().interstitialAdFileName, c.entry(*this) + "\n" + line("good.jpg"));
    server().getCheckOurInterstitials();
    settle();
    ASSERT_EQ(server().ourInterstitialsArray.size(), 1u);
    EXPECT_EQ(server().ourInterstitialsArray[0][2], "ourinterstitial_1.jpg");
    EXPECT_EQ(readFile(doc(1)), pic);
    EXPECT_FALSE(std::filesystem::exists(doc(2)));
    // The list and the good picture make two requests, and a bad entry that is tried adds a third.
    // The redirect counts once, since its target is a file and not this server.
    EXPECT_EQ(srv.requests().size() - before, c.requested ? 3u : 2u);
  }
}

TEST_F(OurInterstitials, ListTextsAsTheyAreRead) {
  const std::string pic = pictureBytes();
  srv.text("/p/good.jpg", pic);
  // "none" on the first line cancels the whole list, even with a valid entry below it. The same
  // address twice gives two entries: duplicates are not merged.
  struct Case {
    const char* what;
    std::function<std::string(OurInterstitials&)> text;
    std::vector<std::string> lastFields;  // the last field of each entry kept; empty: no list
    int handedOver;
  } cases[] = {
      {"none", [](OurInterstitials& t) { return "none\n" + t.line("good.jpg"); }, {}, 0},
      {"empty", [](OurInterstitials&) { return std::string(); }, {}, 0},
      {"every picture fails",
       [](OurInterstitials& t) { return t.line("a.jpg") + "\n" + t.line("b.jpg"); },
       {},
       0},
      {"CRLF: the CR stays in the last field",
       [](OurInterstitials& t) { return t.line("good.jpg") + "\r\n" + t.line("good.jpg") + "\r\n"; },
       {"org.example.k\r", "org.example.k\r"},
       1},
      {"trailing LF adds no entry",
       [](OurInterstitials& t) { return t.line("good.jpg") + "\n"; },
       {"org.example.k"},
       1},
      {"byte-order mark",
       [](OurInterstitials& t) { return "\xEF\xBB\xBF" + t.line("good.jpg"); },
       {"org.example.k"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(device(PlatformKind::Android));
    serve(server().interstitialAdFileName, c.text(*this));
    server().getCheckOurInterstitials();
    settle();
    std::vector<std::string> last;
    // The last field is where a leftover CR shows up, and the number of fields collected shows
    // whether a trailing line feed added an entry.
    for (auto& e : server().ourInterstitialsArray) last.push_back(e.back());
    EXPECT_EQ(last, c.lastFields);
    // No handover takes place when no entry is left, whether the list was empty, switched off or
    // lost all its pictures.
    EXPECT_EQ(server().interstitialsHandedOver, c.handedOver);
  }
}

// ---------------------------------------------------------------- the landing's first calls

TEST(ServerTextsFromTheLanding, FirstVisitRequestsOnceAndTheOrderFilesOnlyWhileAdsShow) {
  for (bool displayAds : {true, false}) {
    SCOPED_TRACE(displayAds);
    qptest::TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    qptest::AppFixture f(qptest::AppFixture::Options{.launchNow = false});
    writeFile(f.docFile("settings.json"),
              R"({"server": {"baseTextFileURLAndroid": ")" + srv.url("/t/") + "\"}}");
    f.launch();
    qp::Startup game(f.ctx());
    // Has to come before the first frame below, since the landing screen reads it when it decides
    // which files to request.
    game.app().prefObject->setPref("displayAds", displayAds);
    auto& scenes = f.plat().scenes;
    // Up to 600 frames of 16 ms, 9.6 s, for the start to reach the landing screen. The name is
    // asserted afterwards because the loop also ends when the time runs out.
    for (int i = 0; i < 600 && scenes.currentName() != "landingscreen"; ++i) f.advance(16);
    ASSERT_EQ(scenes.currentName(), "landingscreen");
    for (int i = 0; i < 300 && f.ctx().http.pending() > 0; ++i) f.advance(16);
    // The update and alert-ad files are asked for either way; the banner order and the
    // interstitial list make it four while ads show. This server serves none of them, so the count
    // also shows that a failed request is not repeated.
    EXPECT_EQ(srv.requests().size(), displayAds ? 4u : 2u);
    EXPECT_EQ(srv.hits("/t/vurovir_update_android.txt"), 1);
    EXPECT_EQ(srv.hits("/t/vurovir_alertad_android.txt"), 1);
    EXPECT_EQ(srv.hits("/t/vurovir_bannerads_android2.txt"), displayAds ? 1 : 0);
    EXPECT_TRUE(game.app().serverMgr->returnWhetherInitialized());

    // Enters the landing screen again within the same run. The manager already counts as
    // initialized, failed answers included, so the request total stays where it was.
    scenes.gotoScene("landingscreen", "crossfade");
    f.advance(1000);
    EXPECT_EQ(srv.requests().size(), displayAds ? 4u : 2u) << "a second visit requests nothing";
  }
}

}  // namespace

// ---------------------------------------------------------------- the sample server files

TEST_F(ServerTextTest, SampleFilesOfEachBuildArmTheirNoticeAndAdAndGiveAnOrder) {
  const std::string samples = std::string(QP_SOURCE_DIR) + "/samples/server/quillop";
  // The sample folder stands in for the single files other tests serve, so each build finds its
  // texts under their real names.
  srv.folder("/t/", samples + "/apptextfiles");
  const std::pair<PlatformKind, const char*> cases[] = {{PlatformKind::Apple, "alertad"},
                                                        {PlatformKind::Android, "coinaward"},
                                                        {PlatformKind::Kindle, "information"}};
  for (auto [kind, type] : cases) {
    SCOPED_TRACE(type);
    start(device(kind));
    server().getUpdateText();
    server().getAlertAdText();
    server().getCheckBannerAdOrder();
    settle();
    EXPECT_TRUE(server().showUpdateAlert);
    EXPECT_TRUE(server().showAlertAd);
    EXPECT_EQ(server().alertAd.type, type);
    // The stored order is the sample file byte for byte, final line feed included if it has one.
    EXPECT_EQ(prefs().getPrefString("bannerAdOrder"),
              readFile(samples + "/apptextfiles/" + server().bannerAdFileName));
    // The list's pictures are the samples' own, at the address the README serves them from.
    const std::string list = readFile(samples + "/apptextfiles/" + server().interstitialAdFileName);
    // These addresses are not fetched here. The part after this prefix is looked up in the
    // samples' own pictures folder, which shows that each listed picture exists, can be measured
    // and is within the manager's side limit.
    const std::string at = "http://127.0.0.1:8000/quillop/pictures/";
    int entries = 0;
    for (const auto& l : qp::split(list, '\n')) {
      const auto fields = qp::split(l, ',');
      ASSERT_EQ(fields.size(), 8u) << l;
      ASSERT_EQ(fields[2].rfind(at, 0), 0u) << l;
      const auto size =
          f->plat().stage.backend().imageSize(samples + "/pictures/" + fields[2].substr(at.size()));
      ASSERT_TRUE(size) << l;
      EXPECT_LE(std::max(size->first, size->second), ServerTextMgr::kMaxPictureSide);
      ++entries;
    }
    EXPECT_EQ(entries, 2);
  }
}
