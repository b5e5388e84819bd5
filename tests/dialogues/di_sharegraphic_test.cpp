// The share dialogue against a fake game scene: its texts by the solved flag, the share request in
// the outbox (the social popup, and the share sheet with its options on Apple devices), the refusal
// when neither can be shown (with the simulator's own answer), and its three ways to close.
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

// Opens the dialogue on the fake scene and reads its requests back from the outbox, so nothing
// leaves the test. The default device takes the social popup; the Apple fixtures below derive from
// this one and get the share sheet.
class DiSharegraphicSeam : public qptest::DialogueTest {
 protected:
  DiSharegraphicSeam() = default;
  explicit DiSharegraphicSeam(qptest::AppFixture::Options o) : qptest::DialogueTest(std::move(o)) {}
  // The picture's name is fixed and is resolved against the documents folder. The level is a
  // string, so its leading zeros survive into the address that is shared.
  DiSharegraphic* open(bool isGameEnd, const std::string& level = "00042") {
    auto* d = DiSharegraphic::create(host->registry.generateName("sharegraphic_"), host->ref(),
                                     "gamecapture.png", f.documents(), isGameEnd, level);
    host->registry.open(d, false);
    return d;
  }
  // Returns copies of the share records, oldest first, and passes over requests of other kinds.
  std::vector<plat::json::Json> shares() {
    std::vector<plat::json::Json> out;
    for (auto& r : a().sys.apps.outbox().records())
      if (r.value("kind", "") == "share") out.push_back(r);
    return out;
  }
  // Taken from the settings, so the expected texts follow whatever site is configured.
  std::string site() { return a().sys.settings.stringOr("contact.productWebsite", ""); }
};

TEST_F(DiSharegraphicSeam, TheQuestionAndTheSharedTextsFollowTheSolvedFlag) {
  for (bool solved : {true, false}) {
    SCOPED_TRACE(solved);
    DiSharegraphic* d = open(solved);
    EXPECT_EQ(d->alpha, 1.f);  // shows at once
    EXPECT_EQ(d->question->text(),
              solved ? "Share your success\nwith friends!" : "Get friendly assistance.\nShare this puzzle.");
    EXPECT_EQ(d->instructs->text(), "Tap the SHARE button and choose\nhow you wish to do this.");
    // Requests pile up over both passes. Counting before and after shows that one tap sends
    // exactly one.
    const std::size_t before = shares().size();
    ASSERT_TRUE(tapObject(d->shareBtn.get()));
    const auto s = shares();
    ASSERT_EQ(s.size(), before + 1);
    // Refers into the local copy `s`, which therefore has to outlive the checks.
    const auto& r = s.back();
    EXPECT_EQ(r.value("service", ""), "facebook");
    EXPECT_EQ(r.value("subject", ""), "Help Me with a Word Puzzle?");
    const std::string fromTheApp =
        "This puzzle is from the free QUILLOP PLUS app and you can find information about the app here: ";
    // With no site configured the message and address checks would still match, yet prove nothing
    // about the site being inserted.
    ASSERT_FALSE(site().empty());
    // The two endings differ in their punctuation and trailing spaces, and the comparison is
    // exact, so the spaces in these strings must stay.
    EXPECT_EQ(r.value("message", ""),
              solved
                  ? "I have attached a QUILLOP PLUS puzzle. I just solved it. Can you solve it too? " +
                        fromTheApp + site() + " ."
                  : "I have attached a QUILLOP PLUS puzzle. Can you please help me? This is a puzzle that I "
                    "am trying to solve. Send me the answer if you can figure it out. " +
                        fromTheApp + site() + ".       ");
    // The address ends in the level as it was given to open(): "00042" gives sendqxop_00042.jpg.
    EXPECT_EQ(r.value("url", ""), site() + "/sendpuzzles/sendqxop_00042.jpg");
    EXPECT_EQ(r.value("image", ""), f.docFile("gamecapture.png"));
    EXPECT_FALSE(d->wasRemoved());  // SHARE leaves it open
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(DiSharegraphicSeam, WithoutThePopupSharingShowsTheErrorAndTheDialogueStays) {
  // Has to come before the tap, because availability is looked at when SHARE is pressed.
  a().sys.apps.setPopupAvailable("facebook", false);
  DiSharegraphic* d = open(false);
  ASSERT_TRUE(tapObject(d->shareBtn.get()));
  ASSERT_FALSE(alertTitles().empty());
  EXPECT_EQ(alertTitles().back(), "Error");
  EXPECT_EQ(f.session().alerts().history().back().message, "Can't display the Social Plugin for Facebook");
  // The refusal must come before the request is written, or the outbox would hold a share that
  // never took place.
  EXPECT_TRUE(shares().empty());
  EXPECT_FALSE(d->wasRemoved());
}

TEST_F(DiSharegraphicSeam, DoneTheBackdropAndThePictureCloseItThroughTheScene) {
  enum Way { Done, Backdrop, Picture, BackKey };
  // Each way gets a fresh dialogue, since the one before it has been destroyed by then.
  for (Way way : {Done, Backdrop, Picture, BackKey}) {
    SCOPED_TRACE(int(way));
    DiSharegraphic* d = open(true);
    const std::string name = d->dialogueName();
    // Taken before the close, to tell afterwards whether the object was really destroyed.
    plat::Ref<DiSharegraphic> ref(d);
    // Empties the sound record, so that a "click" found below comes from the closing touch.
    sounds();
    switch (way) {
      case Done:
        ASSERT_TRUE(tapObject(d->backBtn.get()));
        break;
      case Backdrop:
        // A point near the bottom left corner, off the picture. The touch has only begun, so the
        // backdrop closes the dialogue on the press and does not wait for the release.
        touch(plat::TouchPhase::Began, 5, a().Constants->actualH - 5.f);
        break;
      case Picture:
        ASSERT_TRUE(tapObject(d->background.get()));
        break;
      case BackKey:
        // True means that the dialogue took the key, so the screen must not act on it as well.
        EXPECT_TRUE(host->registry.handOverBackKey());
        break;
    }
    // All four ways reach the scene through the same single call, which carries the dialogue's
    // name.
    EXPECT_EQ(host->count("closeShareDialogue(" + name + ")"), 1);
    // One frame is enough because there is no fade to wait for.
    frames(1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(host->registry.empty());
    // The sound is checked for the two ways that do not go through a button or the back key.
    if (way == Backdrop || way == Picture) {
      const auto s = sounds();
      EXPECT_NE(std::find(s.begin(), s.end(), "click"), s.end());
    }
    // Ends the touch begun above, so the next pass does not start with a finger still down. The
    // dialogue is already gone when the release arrives.
    if (way == Backdrop) touch(plat::TouchPhase::Ended, 5, a().Constants->actualH - 5.f);
    host->calls.clear();
  }
}

TEST_F(DiSharegraphicSeam, ItLogsItsViewAndHasNoFade) {
  frames(2);  // the analytics service reports its start
  DiSharegraphic* d = open(false);
  // Read right after opening: the view is logged without any tap.
  const auto events = analyticsEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "ViewOurShareGraphic"), events.end());
  // Asks for the fade-out that other dialogues perform. Here it must change nothing: 500 later the
  // dialogue is still there and fully opaque, so closing has to go through the scene.
  d->beginTransition("out", true);
  advance(500);
  EXPECT_FALSE(d->wasRemoved());
  EXPECT_EQ(d->alpha, 1.f);
}

// The Apple device's options with the simulator flag set; everything else stays equal, so the two
// refusal tests below differ in that flag alone.
qptest::AppFixture::Options appleSimulator() {
  auto o = qptest::AppFixture::appleDevice();
  o.device.simulator = true;
  return o;
}

// On an Apple device: the system share sheet with its options.
class AppleShare : public DiSharegraphicSeam {
 protected:
  AppleShare() : DiSharegraphicSeam(qptest::AppFixture::appleDevice()) {}
  // For SimulatorShare, which needs the same helpers on other options.
  explicit AppleShare(qptest::AppFixture::Options o) : DiSharegraphicSeam(std::move(o)) {}
};

TEST_F(AppleShare, TheSheetGetsTheTextItemTheExcludedActivitiesAndTheShareButtonsBounds) {
  // The part common to both messages. They part after "about ", so each ending is added where the
  // text is compared.
  const std::string fromTheApp =
      "This puzzle is from the free QUILLOP PLUS app and you can find information about ";
  for (bool solved : {true, false}) {
    SCOPED_TRACE(solved);
    DiSharegraphic* d = open(solved);
    // Stage coordinates, as the sheet is placed on the screen and not inside the dialogue.
    const plat::Bounds b = d->shareBtn->stageBounds();
    ASSERT_TRUE(tapObject(d->shareBtn.get()));
    const auto s = shares();
    ASSERT_FALSE(s.empty());
    const auto& r = s.back();
    EXPECT_EQ(r.value("service", ""), "activity");
    EXPECT_EQ(r.value("image", ""), f.docFile("gamecapture.png"));
    EXPECT_EQ(
        r.value("message", ""),
        solved ? "I just solved this word puzzle. Can you solve it too? " + fromTheApp + "it here: " + site()
               : "Can you please help me? This is a puzzle that I am trying to solve. Send me the answer if "
                 "you can figure it out. " +
                     fromTheApp + "the app here: " + site());
    // Read with the fallback "x", so the field has to be present and empty; a missing one would
    // fail.
    EXPECT_EQ(r.value("subject", "x"), "");  // the sheet takes two items: the image and the text
    EXPECT_EQ(r.value("url", "x"), "");
    EXPECT_EQ(r.value("excludedActivities", plat::json::Json::array()),
              plat::json::Json({"UIActivityTypeAssignToContact", "UIActivityTypeAddToReadingList"}));
    ASSERT_TRUE(r.contains("anchor"));
    const auto& an = r["anchor"];
    // The sheet points at the SHARE button, so its anchor must equal the button's bounds on all
    // four sides. The fallback -1 exposes a side that was left out.
    EXPECT_FLOAT_EQ(an.value("xMin", -1.f), b.xMin);
    EXPECT_FLOAT_EQ(an.value("yMin", -1.f), b.yMin);
    EXPECT_FLOAT_EQ(an.value("xMax", -1.f), b.xMax);
    EXPECT_FLOAT_EQ(an.value("yMax", -1.f), b.yMax);
    EXPECT_GT(b.xMax - b.xMin, 100.f);  // the button's real bounds, not an empty box
    EXPECT_EQ(an.value("arrowDirections", plat::json::Json::array()), plat::json::Json({"up", "down"}));
    EXPECT_FALSE(d->wasRemoved());
    // Sharing does not close the dialogue, so it is removed here before the next one opens.
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(AppleShare, WithoutTheSheetADeviceShowsItsErrorAndNothingIsShared) {
  // Turns off "activity", the service that the Apple path uses, and not the "facebook" popup of
  // the default device.
  a().sys.apps.setPopupAvailable("activity", false);
  DiSharegraphic* d = open(true);
  ASSERT_TRUE(tapObject(d->shareBtn.get()));
  ASSERT_FALSE(alertTitles().empty());
  EXPECT_EQ(alertTitles().back(), "Error");
  EXPECT_EQ(f.session().alerts().history().back().message,
            "Can't display the view controller. Are you running iOS 7 or later?");
  // The error replaces the request; the social popup is not tried in its place.
  EXPECT_TRUE(shares().empty());
  EXPECT_FALSE(d->wasRemoved());
}

class SimulatorShare : public AppleShare {
 protected:
  SimulatorShare() : AppleShare(appleSimulator()) {}
};

TEST_F(SimulatorShare, WithoutTheSheetTheSimulatorSaysItNeedsADeviceBuild) {
  a().sys.apps.setPopupAvailable("activity", false);
  DiSharegraphic* d = open(false);
  ASSERT_TRUE(tapObject(d->shareBtn.get()));
  ASSERT_FALSE(alertTitles().empty());
  // The tap and the missing sheet are those of the device test above, but the title tells that the
  // build is the obstacle.
  EXPECT_EQ(alertTitles().back(), "Build for device");
  EXPECT_TRUE(shares().empty());
  EXPECT_FALSE(d->wasRemoved());
}

}  // namespace
