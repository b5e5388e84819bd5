/*
 * Checks that analytics events are written only with the player's consent and only after the
 * service has reported its start, by reading the event names back from the client's log file. A
 * wrapper reads the stored consent when it is built and, if it is given, asks the client to start.
 * The start is reported on a later frame, which sets `inited` and sends "ANewSession"; until then
 * `logThis` drops what it gets. A changed preference takes effect only through
 * `recheckFlurryUserConsent`, so the tests set consent, build or recheck, run frames and then log.
 */
#include "frame/flurryAnalytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "support/app_fixture.h"

namespace {

using qp::FlurryAnalytics;

// Holds the app fixture with both platform keys filled in. The wrapper is a local of each test, so
// it is destroyed before the fixture whose client, preferences and constants it was given.
class Analytics : public ::testing::Test {
 protected:
  void SetUp() override {
    f.constants().flurryKeyAndroid = "ANDROIDKEY0123456789";
    f.constants().flurryKeyApple = "APPLEKEY000123456789";
  }
  plat::Analytics& client() { return f.ctx().analytics; }
  std::unique_ptr<FlurryAnalytics> make() {
    return std::make_unique<FlurryAnalytics>(client(), f.prefs(), f.constants());
  }
  // A failed ASSERT in a helper returns from the helper alone; the test is marked as failed but
  // carries on.
  void consent(const qp::Value& v) { ASSERT_TRUE(f.prefs().setPref("userConsentFlurry", v)); }
  // The event names in analytics.log, in order.
  std::vector<std::string> logged() {
    std::vector<std::string> out;
    auto text = plat::io::readText(client().filePath());
    // A log that was never created gives an empty list, the same as an empty file. A test that
    // cares about the difference checks for the file itself.
    if (!text) return out;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
      // With exceptions switched off, a malformed line parses to a discarded value and appears as
      // "<bad line>" in the comparison instead of ending the test with a throw.
      auto j = plat::json::Json::parse(line, nullptr, false);
      out.push_back(j.is_object() && j.contains("event") ? j["event"].get<std::string>() : "<bad line>");
    }
    return out;
  }
  using Names = std::vector<std::string>;
  qptest::AppFixture f;
};

TEST_F(Analytics, StartsWithConsentAndSendsANewSessionWhenTheServiceReportsItsStart) {
  auto flurry = make();
  EXPECT_EQ(flurry->analytics, &client());
  EXPECT_EQ(client().apiKey(), "ANDROIDKEY0123456789");
  EXPECT_FALSE(flurry->inited);
  // Start-up's own call comes before the service has started: dropped, not queued.
  flurry->logThis("ANewSession");
  flurry->logThis("Played_0010");
  EXPECT_EQ(logged(), Names{});

  f.frames(1);
  EXPECT_TRUE(flurry->inited);
  flurry->logThis("Played_0010");
  // The single "ANewSession" comes from the start report, as the one logged by hand earlier was
  // dropped along with the first "Played_0010".
  EXPECT_EQ(logged(), (Names{"ANewSession", "Played_0010"}));
}

TEST(AnalyticsKey, TheAppleBuildUsesTheAppleKey) {
  qptest::AppFixture::Options o;
  // The platform kind has to be set before the app fixture is built, so this test makes its own
  // instead of using the shared one.
  o.device.platform = plat::PlatformKind::Apple;
  qptest::AppFixture f(o);
  f.constants().flurryKeyAndroid = "ANDROIDKEY0123456789";
  f.constants().flurryKeyApple = "APPLEKEY000123456789";
  FlurryAnalytics flurry(f.ctx().analytics, f.prefs(), f.constants());
  EXPECT_EQ(flurry.flurryKey, "APPLEKEY000123456789");
  EXPECT_EQ(f.ctx().analytics.apiKey(), "APPLEKEY000123456789");
}

TEST_F(Analytics, AServiceThatNeverStartsGetsNothing) {
  client().setStartBlocked(true);
  auto flurry = make();
  flurry->logThis("ANewSession");
  f.advance(5000);
  flurry->logThis("ViewSettings");
  EXPECT_FALSE(flurry->inited);
  EXPECT_EQ(logged(), Names{});

  // Once it comes through, the start brings exactly one "ANewSession".
  client().setStartBlocked(false);
  f.frames(2);
  flurry->logThis("ViewSettings");
  EXPECT_EQ(logged(), (Names{"ANewSession", "ViewSettings"}));
}

TEST_F(Analytics, OnlyTheBooleanTrueIsConsent) {
  struct Case {
    // The texts "true" and "false" count just like the booleans.
    qp::Value pref;
    bool consents;
  } cases[] = {{true, true}, {false, false}, {"true", true}, {"false", false}};
  for (const auto& c : cases) {
    consent(c.pref);
    auto flurry = make();
    // The client is shared by all rows and may already be started by an earlier one, so the check
    // looks at the wrapper's own pointer, which is null without consent.
    EXPECT_EQ(flurry->analytics != nullptr, c.consents) << c.pref.toString();
  }
  // Any other text is refused by the store: a refusal stays a refusal.
  for (const char* odd : {"yes", "1", "", "tru"}) {
    // The last row above left a refusal stored, so a null pointer after the rejected write shows
    // that the old value was kept.
    EXPECT_FALSE(f.prefs().setPref("userConsentFlurry", odd)) << odd;
    EXPECT_EQ(make()->analytics, nullptr) << odd;
  }
}

TEST_F(Analytics, WithoutConsentNothingIsStartedOrSent) {
  consent(false);
  auto flurry = make();
  f.frames(3);
  flurry->logThis("Viewprivacy");
  EXPECT_EQ(flurry->analytics, nullptr);
  EXPECT_FALSE(client().isStarted());
  EXPECT_FALSE(flurry->inited);
  EXPECT_FALSE(plat::io::exists(client().filePath()));
}

TEST_F(Analytics, ConsentGivenLaterStartsTheServiceWithANewSessionFirst) {
  consent(false);
  auto flurry = make();
  f.frames(1);
  flurry->logThis("Viewprivacy");

  consent(true);
  // Storing the preference does not reach an existing wrapper; this call makes it read the value
  // again and ask for the start.
  flurry->recheckFlurryUserConsent();
  flurry->logThis("dropped: not started yet");
  f.frames(1);
  flurry->logThis("ViewSettings");
  EXPECT_EQ(logged(), (Names{"ANewSession", "ViewSettings"}));
}

TEST_F(Analytics, WithdrawnConsentStopsLoggingAndGivingItAgainResumesWithoutANewSession) {
  auto flurry = make();
  f.frames(1);
  consent(false);
  flurry->logThis("still consenting until the recheck");
  flurry->recheckFlurryUserConsent();
  flurry->logThis("IntroVideoYes");
  // Withdrawal silences the wrapper but leaves the client running. No second start is reported
  // later, which is why the resumed log has no second "ANewSession".
  EXPECT_TRUE(client().isStarted());

  consent(true);
  flurry->recheckFlurryUserConsent();
  f.frames(2);
  flurry->logThis("IntroVideoNever");
  EXPECT_EQ(logged(), (Names{"ANewSession", "still consenting until the recheck", "IntroVideoNever"}));
}

TEST_F(Analytics, ARecheckWhileTheStartIsOnItsWayAsksAgainAndStillOneNewSession) {
  client().setStartBlocked(true);
  auto flurry = make();
  // Together with the constructor's request this makes three while the start is blocked, and they
  // still end in one session event.
  flurry->recheckFlurryUserConsent();
  flurry->recheckFlurryUserConsent();
  client().setStartBlocked(false);
  f.frames(3);
  flurry->recheckFlurryUserConsent();  // started: nothing more
  f.frames(1);
  EXPECT_EQ(logged(), Names{"ANewSession"});
}

TEST_F(Analytics, OtherPhasesOfTheServiceChangeNothing) {
  consent(false);
  auto flurry = make();
  // Calls the listener directly with a phase other than the start; `inited` must not react to it.
  flurry->flurryListener(plat::AnalyticsEvent{"error"});
  EXPECT_FALSE(flurry->inited);
}

TEST_F(Analytics, AWrapperGoneBeforeTheStartIsReportedIsNotCalled) {
  // The wrapper is destroyed at once, while its start request is still waiting for a frame.
  make().reset();
  f.frames(2);  // the service's start event finds no wrapper; ASan would catch a call
  // The service did start, so the empty log below means that nobody was left to send
  // "ANewSession".
  EXPECT_TRUE(client().isStarted());
  EXPECT_EQ(logged(), Names{});
}

}  // namespace
