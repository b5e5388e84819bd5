// The share dialogue on an Apple device (the system share sheet with its options) and in the
// simulator (no sheet: "Build for device").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogues/di_sharegraphic.h"
#include "dialogues/dialogue_fixture.h"
#include "platform/script/session.h"
#include "platform/system/apps.h"
#include "ui/button_ui.h"

namespace {

using qp::DiSharegraphic;

// Takes the Apple device's options and changes one flag, so any difference in behaviour comes from
// the simulator setting.
qptest::AppFixture::Options appleSimulator() {
  auto o = qptest::AppFixture::appleDevice();
  o.device.simulator = true;
  return o;
}

class AppleShare : public qptest::DialogueTest {
 protected:
  AppleShare() : qptest::DialogueTest(qptest::AppFixture::appleDevice()) {}
  // Lets SimulatorShare reuse open() and shares() on a different device.
  explicit AppleShare(qptest::AppFixture::Options o) : qptest::DialogueTest(std::move(o)) {}
  DiSharegraphic* open(bool isGameEnd) {
    auto* d = DiSharegraphic::create(host->registry.generateName("sharegraphic_"), host->ref(),
                                     "gamecapture.png", f.documents(), isGameEnd, "00042");
    host->registry.open(d, false);
    return d;
  }
  // The outbox may hold other kinds of request too. The order is kept, so back() is the latest
  // share.
  std::vector<plat::json::Json> shares() {
    std::vector<plat::json::Json> out;
    for (auto& r : a().sys.apps.outbox().records())
      if (r.value("kind", "") == "share") out.push_back(r);
    return out;
  }
  std::string site() { return a().sys.settings.stringOr("contact.productWebsite", ""); }
};

TEST_F(AppleShare, TheSheetGetsTheTextItemTheExcludedActivitiesAndTheShareButtonsBounds) {
  // Stops before the last words because the two messages differ there: "it here: " when solved,
  // "the app here: " when not.
  const std::string fromTheApp =
      "This puzzle is from the free QUILLOP PLUS app and you can find information about ";
  for (bool solved : {true, false}) {
    SCOPED_TRACE(solved);
    DiSharegraphic* d = open(solved);
    // Measured before the tap and copied, to be compared with the anchor that the request carries.
    const plat::Bounds b = d->shareBtn->stageBounds();
    ASSERT_TRUE(tapObject(d->shareBtn.get()));
    const auto s = shares();
    ASSERT_FALSE(s.empty());
    // The outbox is not emptied between the two passes, so the newest record is the one that
    // belongs to this tap.
    const auto& r = s.back();
    EXPECT_EQ(r.value("service", ""), "activity");
    EXPECT_EQ(r.value("image", ""), f.docFile("gamecapture.png"));
    EXPECT_EQ(
        r.value("message", ""),
        solved ? "I just solved this word puzzle. Can you solve it too? " + fromTheApp + "it here: " + site()
               : "Can you please help me? This is a puzzle that I am trying to solve. Send me the answer if "
                 "you can figure it out. " +
                     fromTheApp + "the app here: " + site());
    // The fallback "x" differs from the expected value, so a record without the field fails
    // instead of passing by default.
    EXPECT_EQ(r.value("subject", "x"), "");  // the sheet takes two items: the image and the text
    EXPECT_EQ(r.value("url", "x"), "");
    // The array is compared as a whole, so the order of the excluded activities matters as well.
    EXPECT_EQ(r.value("excludedActivities", plat::json::Json::array()),
              plat::json::Json({"UIActivityTypeAssignToContact", "UIActivityTypeAddToReadingList"}));
    ASSERT_TRUE(r.contains("anchor"));
    const auto& an = r["anchor"];
    EXPECT_FLOAT_EQ(an.value("xMin", -1.f), b.xMin);
    EXPECT_FLOAT_EQ(an.value("yMin", -1.f), b.yMin);
    EXPECT_FLOAT_EQ(an.value("xMax", -1.f), b.xMax);
    EXPECT_FLOAT_EQ(an.value("yMax", -1.f), b.yMax);
    // Without this the four comparisons above would also pass if both boxes were empty.
    EXPECT_GT(b.xMax - b.xMin, 100.f);  // the button's real bounds, not an empty box
    EXPECT_EQ(an.value("arrowDirections", plat::json::Json::array()), plat::json::Json({"up", "down"}));
    EXPECT_FALSE(d->wasRemoved());
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(AppleShare, WithoutTheSheetADeviceShowsItsErrorAndNothingIsShared) {
  // The sheet is made unavailable before the tap, which is when the dialogue finds out whether it
  // can be shown.
  a().sys.apps.setPopupAvailable("activity", false);
  DiSharegraphic* d = open(true);
  ASSERT_TRUE(tapObject(d->shareBtn.get()));
  // Guards the back() calls below, which need at least one alert.
  ASSERT_FALSE(alertTitles().empty());
  EXPECT_EQ(alertTitles().back(), "Error");
  EXPECT_EQ(f.session().alerts().history().back().message,
            "Can't display the view controller. Are you running iOS 7 or later?");
  EXPECT_TRUE(shares().empty());
  // A failed share leaves the dialogue open, so the player can still close it in the usual way.
  EXPECT_FALSE(d->wasRemoved());
}

class SimulatorShare : public AppleShare {
 protected:
  SimulatorShare() : AppleShare(appleSimulator()) {}
};

TEST_F(SimulatorShare, WithoutTheSheetTheSimulatorSaysItNeedsADeviceBuild) {
  // The same condition as on the device above; the simulator flag alone selects the other alert.
  a().sys.apps.setPopupAvailable("activity", false);
  DiSharegraphic* d = open(false);
  ASSERT_TRUE(tapObject(d->shareBtn.get()));
  ASSERT_FALSE(alertTitles().empty());
  EXPECT_EQ(alertTitles().back(), "Build for device");
  EXPECT_TRUE(shares().empty());
  EXPECT_FALSE(d->wasRemoved());
}

}  // namespace
