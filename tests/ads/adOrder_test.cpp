// The ad order: the codes each device keeps, the three lines of the stored text, the OS-version
// test, and the networks a parse starts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ads/ad_fixture.h"
#include "frame/constantsHolder.h"

namespace {

using adtest::device;
using plat::PlatformKind;
using qp::AdOrder;

// One device, one stored text and the three orders expected from it, one order per line of the
// text. The name also becomes part of the test's name.
struct OrderCase {
  const char* name;
  PlatformKind kind;
  const char* os;
  const char* text;
  AdOrder banner, interstitial, video;
};

// GoogleTest finds this function through the argument's namespace, so it must stay beside
// OrderCase; without it a failure would print the bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class AdOrderParse : public ::testing::TestWithParam<OrderCase> {};

TEST_P(AdOrderParse, KeepsTheCodesValidOnTheDevice) {
  const auto& c = GetParam();
  qptest::AppFixture f(device(c.kind, c.os));
  // The text must be stored first, since the constructor of AdMgr already parses it; the test
  // itself calls no parse.
  ASSERT_TRUE(f.prefs().setPref("bannerAdOrder", c.text));
  qp::AdMgr ads(f.ctx(), f.prefs(), f.constants());
  EXPECT_EQ(ads.bannerOrder, c.banner);
  EXPECT_EQ(ads.interstitialOrder, c.interstitial);
  EXPECT_EQ(ads.videoOrder, c.video);
  // Positions start at 1, also for an order that holds only none.
  for (const char* style : {"banner", "interstitial", "video"}) EXPECT_EQ(ads.positionOf(style), 1) << style;
}

const AdOrder kNone{"none"};
// Lines split at the newline and codes at the comma; a code not valid on the device falls out, and
// a list left empty becomes none. A list that begins with none is kept whole, so "none,kop" keeps
// kop where "kop" alone does not. On Android, AdColony stays with 5.1.1, read as 5.1, and falls
// out with 5.1, read as 5. A carriage return stays attached to the last code of its line, so that
// code matches nothing.
const OrderCase kOrderCases[] = {
    {"Default", PlatformKind::Android, "11", "none,none,none", {"none", "none", "none"}, kNone, kNone},
    {"AndroidDropsKop",
     PlatformKind::Android,
     "11",
     "admobbanner,kop,qxo",
     {"admobbanner", "qxo"},
     kNone,
     kNone},
    {"KindleHasNoAdMob", PlatformKind::Kindle, "11", "admobbanner,kop,qxo", {"qxo"}, kNone, kNone},
    {"KopAloneIsNone", PlatformKind::Android, "11", "kop", kNone, kNone, kNone},
    {"LeadingNoneStaysUnchecked",
     PlatformKind::Android,
     "11",
     "qxo\nnone,kop\nnone,vungle",
     {"qxo"},
     {"none", "kop"},
     {"none", "vungle"}},
    {"RepeatsStay", PlatformKind::Android, "11", "vv,junk,vv,hzm", {"vv", "vv", "hzm"}, kNone, kNone},
    {"CarriageReturnSpoilsTheLastCode",
     PlatformKind::Android,
     "11",
     "qxo,admobbanner\r\nalinterstitial\r\nalvideo",
     {"qxo"},
     kNone,
     {"alvideo"}},
    {"MissingLinesAreNone", PlatformKind::Android, "11", "rivu", {"rivu"}, kNone, kNone},
    {"EmptyLineIsNone",
     PlatformKind::Android,
     "11",
     "qxo\n\nalvideo,cboostvideo",
     {"qxo"},
     kNone,
     {"alvideo", "cboostvideo"}},
    {"FurtherLinesIgnored",
     PlatformKind::Android,
     "11",
     "vv\nalinterstitial\nalvideo\nqxo",
     {"vv"},
     {"alinterstitial"},
     {"alvideo"}},
    {"AndroidFivePointOneHasNoAdColony",
     PlatformKind::Android,
     "5.1",
     "none\nadcinterstitial,alinterstitial\nadcvideo",
     kNone,
     {"alinterstitial"},
     kNone},
    {"AndroidFivePointOnePointOneHasAdColony",
     PlatformKind::Android,
     "5.1.1",
     "none\nadcinterstitial,alinterstitial\nadcvideo",
     kNone,
     {"adcinterstitial", "alinterstitial"},
     {"adcvideo"}},
    {"AndroidHasIronSourceNotFacebook",
     PlatformKind::Android,
     "11",
     "isbanner,fbbanner\nisinterstitial\nfbvideo",
     {"isbanner"},
     {"isinterstitial"},
     kNone},
    {"AppleOldHasNoIronSource",
     PlatformKind::Apple,
     "9.3.5",
     "isbanner,admobbanner\nadcinterstitial",
     {"admobbanner"},
     kNone,
     kNone},
    {"AppleNewHasIronSource",
     PlatformKind::Apple,
     "10.3.1",
     "isbanner,admobbanner",
     {"isbanner", "admobbanner"},
     kNone,
     kNone},
    {"KindleHasFacebookAndAdColony",
     PlatformKind::Kindle,
     "5.1.1",
     "fbbanner,isbanner\nfbinterstitial\nadcvideo",
     {"fbbanner"},
     {"fbinterstitial"},
     {"adcvideo"}},
    {"OldKindleShowsNoInterstitialsOrVideos",
     PlatformKind::Kindle,
     "4.1",
     "qxo\nalinterstitial\nalvideo",
     {"qxo"},
     kNone,
     kNone},
};

// The row's name becomes the test's suffix, so names must be unique within the table and use only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, AdOrderParse, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdOrder, TheSimulatorPassesEveryVersionTest) {
  // Version 4.0 is below the 5.1 at which the table above drops AdColony, so the code can stay
  // only because the third argument makes the device a simulator.
  qptest::AppFixture f(device(PlatformKind::Android, "4.0", true));
  ASSERT_TRUE(f.prefs().setPref("bannerAdOrder", "none\nadcinterstitial"));
  qp::AdMgr ads(f.ctx(), f.prefs(), f.constants());
  EXPECT_TRUE(ads.OSVersionOverThis(99));
  EXPECT_EQ(ads.interstitialOrder, AdOrder{"adcinterstitial"});
}

TEST(AdOrder, OsVersionTextsAsNumbers) {
  // The last part is cut off before the number is read: "9.3.5" gives 9.3 and "5.1" gives 5, while
  // "10" has no part to lose. Text that yields no number, empty text included, counts as 10.
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"9.3.5", 9.3}, {"10.3.1", 10.3}, {"5.1", 5},  {"8.1", 8}, {"10", 10},
               {"5.1.1", 5.1}, {"6.0", 6},       {"abc", 10}, {"", 10},   {"x.1.2", 10}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(qp::AdMgr::osVersionValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(AdOrder, ReadsTheConsent) {
  for (bool consent : {true, false}) {
    qptest::AppFixture f;
    ASSERT_TRUE(f.prefs().setPref("hasUserConsent", consent));
    qp::AdMgr ads(f.ctx(), f.prefs(), f.constants());
    EXPECT_EQ(ads.hasUserConsent, consent);
  }
}

// The lines are kept as they stand: an empty first line leaves the banner order empty ("none")
// and the other two where they belong.
TEST(AdOrder, AnEmptyFirstLineShiftsNothing) {
  adtest::AdFixture a;
  auto ads = a.make("\nalinterstitial\nalvideo", false);
  EXPECT_EQ(ads->bannerOrder, AdOrder{"none"});
  EXPECT_EQ(ads->interstitialOrder, AdOrder{"alinterstitial"});
  EXPECT_EQ(ads->videoOrder, AdOrder{"alvideo"});
}

// The active text is the activeNetwork expected after the parse, which need not be a code of the
// stored text: in one row admobbanner makes it admobinterstitial.
struct StartCase {
  const char* name;
  PlatformKind kind;
  bool simulator;
  bool online;
  const char* text;
  const char* active;
  std::vector<std::string> started;  // the clients given a start, by name
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class AdNetworkStarts : public ::testing::TestWithParam<StartCase> {};

TEST_P(AdNetworkStarts, TheParseStartsTheNetworksItsOrdersName) {
  const auto& c = GetParam();
  adtest::AdFixture a(device(c.kind, "11", c.simulator));
  // The connection is set before make(), because the parse runs while the manager is being made
  // and starts Chartboost only when online.
  a.f.ctx().connection.setAvailable(c.online);
  auto ads = a.make(c.text, false);
  EXPECT_EQ(ads->activeNetwork, c.active);
  std::vector<std::string> started;
  // Walking kNames gives the started clients in that fixed order, whatever the order of their
  // starts, so the table lists them the same way.
  for (const char* n : plat::AdNetworks::kNames)
    if (!a.client(n).callsOf("init").empty()) started.push_back(n);
  EXPECT_EQ(started, c.started);
  // The listed networks are those of the list; ironSource and Facebook keep flags of their own.
  for (const std::string& n : ads->initedNetworks) EXPECT_TRUE(n != "ironsource" && n != "facebook") << n;
}

// The rows show which code ends up active when several could: alvideo over alinterstitial, but
// adcinterstitial over adcvideo, and Chartboost over AppLovin when online. ironSource and Facebook
// start without touching activeNetwork. A code on the wrong line falls out of its order and starts
// nothing. On the simulator AdMob gets no start, yet activeNetwork still names its interstitial.
const StartCase kStartCases[] = {
    {"DefaultStartsNothing", PlatformKind::Android, false, true, "none,none,none", "none", {}},
    {"AppLovinInterstitial",
     PlatformKind::Android,
     false,
     true,
     "qxo\nalinterstitial",
     "alinterstitial",
     {"applovin"}},
    {"AppLovinVideoWins",
     PlatformKind::Android,
     false,
     true,
     "qxo\nalinterstitial\nalvideo",
     "alvideo",
     {"applovin"}},
    {"AdColonyInterstitialFirst",
     PlatformKind::Android,
     false,
     true,
     "none\nadcinterstitial\nadcvideo",
     "adcinterstitial",
     {"adcolony"}},
    {"VungleBehindNone", PlatformKind::Android, false, true, "none\nnone,vungle", "vungle", {"vungle"}},
    {"AdMobAnyKind",
     PlatformKind::Android,
     false,
     true,
     "admobbanner\nalinterstitial",
     "admobinterstitial",
     {"admob", "applovin"}},
    {"ChartboostOnline",
     PlatformKind::Android,
     false,
     true,
     "none\nalinterstitial,cboostinterstitial",
     "cboostinterstitial",
     {"applovin", "chartboost"}},
    {"ChartboostOffline",
     PlatformKind::Android,
     false,
     false,
     "none\nalinterstitial,cboostinterstitial",
     "alinterstitial",
     {"applovin"}},
    {"IronSourceLeavesTheCode",
     PlatformKind::Android,
     false,
     true,
     "isbanner\nnone\nnone",
     "none",
     {"ironsource"}},
    {"ACodeOutsideItsStyle", PlatformKind::Android, false, true, "alinterstitial\nnone\nnone", "none", {}},
    {"KindleFacebook",
     PlatformKind::Kindle,
     false,
     true,
     "fbbanner\nfbinterstitial\nfbvideo",
     "none",
     {"facebook"}},
    {"AppleIronSourceAndAdMob",
     PlatformKind::Apple,
     false,
     true,
     "isbanner,admobbanner",
     "admobinterstitial",
     {"admob", "ironsource"}},
    // On the simulator only ironSource and Facebook Audience Network start.
    {"SimulatorStartsOnlyTwo",
     PlatformKind::Android,
     true,
     true,
     "isbanner,admobbanner\nalinterstitial",
     "admobinterstitial",
     {"ironsource"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AdNetworkStarts, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdOrder, ANetworkIsStartedOnceAcrossParses) {
  adtest::AdFixture a;
  auto ads = a.make("admobbanner\nalinterstitial\nadcvideo");
  // The parse inside make() was the first, so these two calls bring the number to three; each
  // client must still have a single start.
  ads->getParseAdOrder();
  ads->getParseAdOrder();
  for (const char* n : {"admob", "adcolony"}) EXPECT_EQ(a.client(n).callsOf("init").size(), 1u) << n;
  // AdMob is listed at its call, AdColony and AppLovin at their client's answer.
  EXPECT_EQ(ads->initedNetworks, (std::vector<std::string>{"admob", "adcolony", "applovin"}));
}

// The own interstitials: merged at their positions, the installed apps dropped with their places
// handed on, a second list ignored.
TEST(AdOrder, OwnInterstitialsGoToTheirPositions) {
  // The second field of an entry is its position in the merged list, counted from 1, and ourint_N
  // numbers the entries left after installed apps are dropped. Position 9 in a list of three goes
  // to the end. Two entries at 2 go in one after the other, so the second pushes the first back to
  // 3.
  struct Case {
    const char* name;
    const char* order;
    std::vector<qp::OurInterstitialEntry> entries;
    std::vector<std::string> installed;
    AdOrder interstitials;
  } cases[] = {
      {"OneAndNine",
       "none\nalinterstitial,cboostinterstitial",
       {{"url", "1", "a.jpg", "https://example.org", "t", "", "", ""},
        {"url", "9", "b.jpg", "https://example.org", "t", "", "", ""}},
       {},
       {"ourint_1", "alinterstitial", "cboostinterstitial", "ourint_2"}},
      {"BothAtTwo",
       "none\nalinterstitial,cboostinterstitial",
       {{"url", "2", "a.jpg", "x", "t", "", "", ""}, {"url", "2", "b.jpg", "x", "t", "", "", ""}},
       {},
       {"alinterstitial", "ourint_2", "ourint_1", "cboostinterstitial"}},
      {"InstalledAppGivesUpItsPlace",
       "none\nalinterstitial,cboostinterstitial,alinterstitial",
       {{"app", "2", "a.jpg", "s1", "t", "", "org.example.one", ""},
        {"url", "4", "b.jpg", "x", "t", "", "", ""},
        {"url", "6", "c.jpg", "x", "t", "", "", ""}},
       {"org.example.one"},
       {"alinterstitial", "ourint_1", "cboostinterstitial", "ourint_2", "alinterstitial"}},
      {"APositionThatIsNoNumberAppends",
       "none\nalinterstitial",
       {{"url", "two", "a.jpg", "x", "t", "", "", ""}},
       {},
       {"alinterstitial", "ourint_1"}},
  };
  for (const auto& c : cases) {
    adtest::AdFixture a;
    // Set before the entries come, since the merge depends on it. In the third row the app at
    // position 2 is installed and drops out: b.jpg takes over position 2 and c.jpg takes position
    // 4 from b.jpg, while position 6 goes unused.
    a.f.ctx().apps.setInstalledApps(c.installed);
    auto ads = a.make(c.order, false);
    ads->addOurInterstitials(c.entries);
    EXPECT_EQ(ads->interstitialOrder, c.interstitials) << c.name;
    // A second delivery changes nothing; a parse merges the first list again.
    ads->addOurInterstitials({{"url", "1", "z.jpg", "x", "t", "", "", ""}});
    // A parse builds the order from the stored text again, so the own entries must be put back
    // exactly once, or they would vanish or double.
    ads->getParseAdOrder();
    EXPECT_EQ(ads->interstitialOrder, c.interstitials) << c.name;
  }
}

TEST(AdOrder, WithoutOwnEntriesALeadingNoneStays) {
  adtest::AdFixture a;
  auto ads = a.make("qxo\nnone,alinterstitial", false);
  // An empty list must leave the parsed order untouched, the none in front included.
  ads->addOurInterstitials({});
  EXPECT_EQ(ads->interstitialOrder, (AdOrder{"none", "alinterstitial"}));
}

}  // namespace
