// The puzzle-type overlay against a fake game scene: the order in which it switches the game and
// the back button around the definition card, the type-change note, the calls that do nothing
// in the wrong state, the change of type, the hand cursor and the first-play path.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialogues/dialogue_fixture.h"
#include "dialogues/type_overlay.h"
#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/video/video.h"
#include "ui/handcursor.h"
#include "ui/ui.h"

namespace {

using qp::TypeOverlay;

// Each test gets its own overlay for type "ag" in the fake scene, and host->calls logs what the
// overlay asks of that scene, in order. The Ref turns null when its object goes, while
// host->overlay is a plain pointer that has to be set again whenever a test makes a new overlay.
class TypeOverlaySeam : public qptest::DialogueTest {
 public:
  void SetUp() override {
    overlay = TypeOverlay::create(host->sceneGroup(), "ag", false, host->ref());
    host->overlay = overlay.get();
  }
  void TearDown() override {
    // The Ref is read first because the overlay may be gone by now. One test has already called
    // remove() itself, so remove() must bear a second call. remove() ends the overlay's work, and
    // removeSelf() then takes it off the stage.
    if (TypeOverlay* o = overlay.get()) {
      o->remove();
      o->removeSelf();
    }
  }
  plat::Ref<TypeOverlay> overlay;
};

TEST_F(TypeOverlaySeam, TheCardSwitchesTheGameOffThenTheBackButtonAndBackInReverse) {
  TypeOverlay& o = *overlay.get();
  EXPECT_EQ(o.nowShowing, "hidden");
  EXPECT_TRUE(o.typeBtn->returnButtonActive());
  o.remoteDisplayDefinition();
  EXPECT_EQ(host->calls, std::vector<std::string>{"toggleGameAndButtons(false)"});
  EXPECT_EQ(o.nowShowing, "transition");
  EXPECT_FALSE(o.typeBtn->returnButtonActive());
  // The slide in ends at 1100 ms. At 1080 the log still holds the single "off" call; 40 ms more
  // makes 1120, and the back button has been switched on.
  advance(1080);
  EXPECT_EQ(host->calls.size(), 1u);
  advance(40);
  EXPECT_EQ(o.nowShowing, "instructions");
  EXPECT_EQ(host->calls.back(), "toggleOnlyBackButton(true)");
  ASSERT_TRUE(o.tapText);
  EXPECT_EQ(o.tapText->text(), "TAP TO HIDE DEFINITION");
  EXPECT_TRUE(o.videoBtn->visibleOnStage());
  EXPECT_TRUE(o.videoBtn->returnButtonActive());

  // No time passes between this tap and the checks after it: the back button goes off, the state
  // changes and the tap text disappears within the tap itself. Only the game's return waits for
  // the 1050 ms slide out.
  ASSERT_TRUE(tapObject(o.instructions.get()));
  EXPECT_EQ(host->calls.back(), "toggleOnlyBackButton(false)");
  EXPECT_EQ(o.nowShowing, "transition");
  EXPECT_FALSE(o.tapText);
  advance(1060);
  EXPECT_EQ(o.nowShowing, "hidden");
  EXPECT_EQ(host->calls,
            (std::vector<std::string>{"toggleGameAndButtons(false)", "toggleOnlyBackButton(true)",
                                      "toggleOnlyBackButton(false)", "toggleGameAndButtons(true)"}));
  EXPECT_TRUE(o.typeBtn->returnButtonActive());
  EXPECT_FALSE(o.videoBtn->returnButtonActive());
}

TEST_F(TypeOverlaySeam, TheTypeChangeNoteShowsOnceAndWrongStateCallsDoNothing) {
  TypeOverlay& o = *overlay.get();
  o.remotHideDefinition();  // hidden: nothing
  EXPECT_TRUE(host->calls.empty());
  o.remoteDisplayDefinition(true);
  advance(500);
  o.remoteDisplayDefinition(true);  // sliding: nothing
  o.remotHideDefinition();          // not fully shown: nothing
  // 500 + 700 = 1200 ms, past the arrival at 1100. Had the second show call been taken, the count
  // below would be 2 rather than 1.
  advance(700);
  EXPECT_EQ(host->count("toggleGameAndButtons(false)"), 1);
  ASSERT_TRUE(o.tapText);
  EXPECT_EQ(o.tapText->text(), "TAP TO HIDE DEFINITION\nPUZZLE TYPE JUST CHANGED");
  o.remoteDisplayDefinition();  // shown: nothing
  o.remotHideDefinition();
  advance(1100);
  ASSERT_TRUE(tapObject(o.typeBtn.get()));  // the type button shows it again, without the note
  advance(1200);
  ASSERT_TRUE(o.tapText);
  EXPECT_EQ(o.tapText->text(), "TAP TO HIDE DEFINITION");
}

TEST_F(TypeOverlaySeam, ChangingTheTypeReplacesCardAndButtonOnlyForAnotherCode) {
  TypeOverlay& o = *overlay.get();
  // This pointer is only compared, never followed, because changing to another code replaces the
  // button it points to.
  qp::Button* before = o.typeBtn.get();
  o.changePuzzleType("ag");
  EXPECT_EQ(o.typeBtn.get(), before);
  o.changePuzzleType("rh");
  EXPECT_EQ(o.puzzleType, "rh");
  ASSERT_TRUE(o.typeBtn);
  EXPECT_NE(o.typeBtn.get(), before);
  // The type code is part of both picture names, so "rh" has to appear in the button's path and in
  // the card's.
  EXPECT_EQ(o.typeBtn->upImage->path(), "gfx/typegfx/type_btn_rh_up.png");
  EXPECT_EQ(o.instructions->path(), "gfx/typegfx/type_definition_rh.png");
  EXPECT_EQ(o.nowShowing, "hidden");
}

TEST_F(TypeOverlaySeam, TheHandCursorCirclesTheTypeButtonUntilKilled) {
  TypeOverlay& o = *overlay.get();
  o.handCursorCircleTypeButton();
  ASSERT_TRUE(o.handCursor);
  qp::Handcursor* hand = o.handCursor.get();
  EXPECT_TRUE(hand->isCircling());
  EXPECT_EQ(hand->rotation, 40.f);
  // Positions here are design coordinates less the stage's centring offset, so the expected x has
  // to subtract the same offset as the overlay does.
  const float baseX = 606.f - float(a().Constants->centerOffsetX);
  EXPECT_EQ(hand->circleBaseXY().x, baseX);
  EXPECT_EQ(hand->circleBaseXY().y, 108);
  // It is drawn and moves on its circle near the type button.
  auto centre = [&] {
    const plat::Bounds b = hand->stageBounds();
    return std::pair{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  };
  ASSERT_TRUE(hand->visibleOnStage());
  // Whole-pixel positions taken every 100 ms for 1.2 s. A still hand would leave one entry and a
  // hand jumping between two points two, so three is the least that shows a path.
  std::set<std::pair<int, int>> places;
  for (int i = 0; i < 12; ++i) {
    advance(100);
    ASSERT_TRUE(hand->visibleOnStage());
    const auto [x, y] = centre();
    places.insert({int(x), int(y)});
  }
  EXPECT_GE(places.size(), 3u) << "the hand circles";
  o.handCursorCircleTypeButton();  // a second call reuses the same hand
  EXPECT_EQ(o.handCursor.get(), hand);
  EXPECT_TRUE(hand->isCircling());
  EXPECT_EQ(find("typeoverlay_handcursor"), hand);

  // The Ref shows when the hand is really destroyed; the raw pointer must not be followed after
  // the kill. The overlay's own field is empty at once, but the object is looked for only after
  // one more frame.
  plat::Ref<qp::Handcursor> ref(hand);
  o.killHandCursor();
  EXPECT_FALSE(o.handCursor);
  frames(1);
  EXPECT_EQ(ref.get(), nullptr) << "the hand is removed";
  EXPECT_EQ(find("typeoverlay_handcursor"), nullptr);
  advance(3000);
  EXPECT_EQ(find("typeoverlay_handcursor"), nullptr) << "no timer brings it back";
}

TEST_F(TypeOverlaySeam, TheFirstPlayCardTakesNoTouchUntilItsPanelOpens) {
  TypeOverlay& o = *overlay.get();
  o.showTobrinFirstTimeThisType();
  EXPECT_FALSE(o.typeBtn->returnButtonActive());
  // At 1200 ms the card has arrived (1100) but the first-play panel has not yet opened (1750). In
  // this gap neither the card nor the video button may react.
  advance(1200);
  EXPECT_EQ(o.nowShowing, "instructions");
  // A true result from tapObject does not mean that the object acted on the tap. Here the card
  // ignores it, and further down the panel takes it, so the state has to be checked after the tap.
  ASSERT_TRUE(tapObject(o.instructions.get()));
  EXPECT_EQ(o.nowShowing, "instructions");  // no touch yet
  EXPECT_FALSE(o.videoBtn->returnButtonActive()) << "no panel of the player's before the first-play one";
  advance(600);
  // 1750 ms: the first-play panel with its video; the button closes it from now on.
  EXPECT_TRUE(o.videoPanelShowing);
  ASSERT_TRUE(o.videoBkg);
  EXPECT_TRUE(o.videoBtn->returnButtonActive());
  EXPECT_EQ(o.videoBtn->_id.stringOr(""), "vid_XButton");
  // 1200 + 600 + 250 = 2050 ms after the start: the video exists and no delayed start is left
  // waiting.
  advance(250);
  ASSERT_TRUE(o.videoObject);
  EXPECT_FALSE(o.videoDelayPending());
  ASSERT_TRUE(tapObject(o.instructions.get()));  // the panel over the card swallows it
  EXPECT_EQ(o.nowShowing, "instructions");
  ASSERT_TRUE(tapObject(o.tapText.get()));  // the tap text stays in front and closes the card
  EXPECT_EQ(o.nowShowing, "transition");
  EXPECT_FALSE(o.videoPanelShowing);
  EXPECT_FALSE(o.videoBkg);
  EXPECT_FALSE(o.videoObject);
  advance(1100);
  EXPECT_EQ(host->calls.back(), "toggleGameAndButtons(true)");
}

TEST_F(TypeOverlaySeam, AfterRemoveNoTimerReachesTheScene) {
  overlay->remoteDisplayDefinition();
  overlay->handCursorCircleTypeButton();
  // 300 ms is in the middle of the slide, so the arrival at 1100 ms is still due when remove()
  // comes. If its timer lived on, "toggleOnlyBackButton(true)" would join the log during the next
  // 3 seconds.
  advance(300);
  overlay->remove();
  advance(3000);
  EXPECT_EQ(host->calls, std::vector<std::string>{"toggleGameAndButtons(false)"});
  overlay->remoteDisplayDefinition();
  overlay->changePuzzleType("sy");
  EXPECT_EQ(host->calls.size(), 1u);
}

// The card slides: it starts from its parked place (no jump), is between at mid-slide, arrives
// at 1100 ms; a hide tap sends it back, so it is on its way at once and parked at 1050 ms. The
// holder is masked while the card is hidden or sliding: the parked video button takes no touch.
TEST_F(TypeOverlaySeam, TheCardSlidesInAndOutUnderTheMask) {
  TypeOverlay& o = *overlay.get();
  plat::Group& h = *o.holder.get();
  // The holder's position is also where the card's centre rests, so every place below is given
  // relative to it. Parked means 540 to the right and 540 up.
  const float cx = h.x, cy = h.y;
  auto cardCentre = [&] {
    const plat::Bounds b = o.instructions->stageBounds();
    return std::pair{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  };
  EXPECT_TRUE(o.maskCreated);
  ASSERT_TRUE(h.mask());
  // sounds() hands over the sounds played since it was last called and empties the list. This call
  // drops the earlier ones, so the next holds only the slide's.
  sounds();
  EXPECT_FALSE(tapObject(o.videoBtn.get()) && !host->calls.empty());
  EXPECT_TRUE(host->calls.empty()) << "the parked video button is masked";
  o.remoteDisplayDefinition();
  EXPECT_EQ(sounds(), std::vector<std::string>{"definitionin"});
  frames(1);
  EXPECT_NEAR(cardCentre().first, cx + 540, 1);
  EXPECT_NEAR(cardCentre().second, cy - 540, 1);
  advance(600);
  // The limits are wide on purpose of the check: the card must have left its parked place and not
  // yet have arrived, whatever easing the slide uses.
  const auto [mx, my] = cardCentre();
  EXPECT_GT(mx, cx + 100);
  EXPECT_LT(mx, cx + 440);
  EXPECT_LT(my, cy - 100);
  EXPECT_TRUE(o.maskCreated);
  advance(520);
  EXPECT_EQ(o.nowShowing, "instructions");
  EXPECT_NEAR(cardCentre().first, cx, 0.5);
  EXPECT_NEAR(cardCentre().second, cy, 0.5);
  // The mask goes once the card has arrived, since the video button inside the holder must then
  // take touches. It returns with the hide tap, before the card has moved.
  EXPECT_FALSE(o.maskCreated);
  EXPECT_FALSE(h.mask());
  EXPECT_EQ(o.typeBtn->alpha, 0.f);
  const plat::Bounds vb = o.videoBtn->stageBounds();
  EXPECT_NEAR(vb.xMin, cx - 270, 0.5);
  EXPECT_NEAR(vb.yMin, cy + 190, 0.5);

  ASSERT_TRUE(tapObject(o.instructions.get()));
  EXPECT_TRUE(o.maskCreated);
  EXPECT_EQ(o.typeBtn->alpha, 1.f);
  advance(300);
  EXPECT_GT(cardCentre().first, cx + 1) << "on its way back";
  advance(760);
  EXPECT_EQ(o.nowShowing, "hidden");
  EXPECT_NEAR(cardCentre().first, cx + 540, 0.5);
}

// Holding a finger on the shown card draws it with the edge effect until the finger lifts.
TEST_F(TypeOverlaySeam, HoldingTheCardShowsTheEdgeEffect) {
  TypeOverlay& o = *overlay.get();
  o.remoteDisplayDefinition();
  advance(1200);
  const plat::Bounds b = o.instructions->stageBounds();
  // The finger goes down and up at the same point, so lifting it counts as a tap on the card and
  // starts the hide. Holding it for 500 ms does not close the card.
  touch(plat::TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  frames(1);
  EXPECT_EQ(o.instructions->fillEffect, plat::FillEffect::EdgeDetect);
  advance(500);
  EXPECT_EQ(o.instructions->fillEffect, plat::FillEffect::EdgeDetect);
  EXPECT_EQ(o.nowShowing, "instructions");
  touch(plat::TouchPhase::Ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  frames(1);
  EXPECT_EQ(o.instructions->fillEffect, plat::FillEffect::None);
  EXPECT_EQ(o.nowShowing, "transition");
}

// The tap text pulses between 0.5 and 1 in 1800 ms legs until the card goes.
TEST_F(TypeOverlaySeam, TheTapTextPulses) {
  TypeOverlay& o = *overlay.get();
  o.remoteDisplayDefinition();
  // The text appears at about 1100 ms, so the pulse is some 20 ms old here and each later check
  // falls about 20 ms into the next leg. At an even pace that is 0.5 * 20 / 1800, roughly 0.006,
  // well within the 0.02 allowed.
  advance(1120);
  ASSERT_TRUE(o.tapText);
  const plat::Bounds tb = o.tapText->stageBounds();
  EXPECT_NEAR(tb.xMin, o.holder->x - 170, 0.5);
  EXPECT_NEAR(tb.yMin, o.holder->y + 200, 0.5);
  // With its left edge 170 left of the holder, a box 340 wide is centred on it; half a pixel is
  // left for rounding.
  EXPECT_LE(tb.width(), 340.5f);
  advance(1800);
  EXPECT_NEAR(o.tapText->alpha, 0.5f, 0.02);
  advance(900);
  EXPECT_GT(o.tapText->alpha, 0.6f);
  advance(900);
  EXPECT_NEAR(o.tapText->alpha, 1.f, 0.02);
  advance(1800);
  EXPECT_NEAR(o.tapText->alpha, 0.5f, 0.02);
}

// Adds the panel steps to the fixture. The using lines make the two helpers public, because the
// lambdas in the state table reach them through a TypeOverlayVideo reference.
class TypeOverlayVideo : public TypeOverlaySeam {
 public:
  // The card shown, its video button tapped.
  void openPanel() {
    overlay->remoteDisplayDefinition();
    advance(1200);
    ASSERT_TRUE(tapObject(overlay->videoBtn.get()));
  }
  // Counts from the stage root instead of reading overlay->videoObject, so a video that no field
  // points to any more is still found.
  int videosOnScreen() {
    int n = 0;
    std::function<void(const plat::DisplayObject&)> walk = [&](const plat::DisplayObject& d) {
      n += d.kind() == plat::DisplayObject::Kind::Video;
      if (d.kind() == plat::DisplayObject::Kind::Group)
        for (int i = 0; i < static_cast<const plat::Group&>(d).numChildren(); ++i)
          walk(*static_cast<const plat::Group&>(d).child(i));
    };
    walk(stage().root());
    return n;
  }
  using DialogueTest::advance;
  using DialogueTest::tapObject;
  // Until the video reports that phase (at most ms).
  bool waitPhase(const std::string& phase, double ms) {
    // The phase is tested before each 50 ms step and once more after the loop. With 2000 ms that
    // is 40 steps, and the last test sees a phase reached in the final one.
    for (double t = 0; t < ms; t += 50) {
      if (overlay->videoPhase == phase) return true;
      advance(50);
    }
    return overlay->videoPhase == phase;
  }
  std::string playId() { return overlay->vid_playBtn ? overlay->vid_playBtn->_id.stringOr("") : ""; }
};

TEST_F(TypeOverlayVideo, TheVideoButtonOpensThePanelAndItsVideoPlays) {
  TypeOverlay& o = *overlay.get();
  sounds();
  openPanel();
  // The card's slide, the button's click, then the panel, which uses the same sound as the card.
  EXPECT_EQ(sounds(), (std::vector<std::string>{"definitionin", "click", "definitionin"}));
  EXPECT_TRUE(o.videoPanelShowing);
  EXPECT_EQ(o.videoBtn->_id.stringOr(""), "vid_XButton");
  ASSERT_TRUE(o.videoBkg);
  const float cx = o.holder->x, cy = o.holder->y;
  const plat::Bounds pb = o.videoBkg->stageBounds();
  EXPECT_NEAR((pb.xMin + pb.xMax) / 2, cx, 0.5);
  EXPECT_NEAR((pb.yMin + pb.yMax) / 2, cy - 24, 0.5);
  EXPECT_NEAR(o.vid_backBtn->stageBounds().xMin, cx - 174, 0.5);
  EXPECT_NEAR(o.vid_playBtn->stageBounds().xMin, cx + 6, 0.5);
  EXPECT_NEAR(o.vid_playBtn->stageBounds().yMin, cy + 122, 0.5);
  EXPECT_FALSE(o.videoObject) << "the definition video waits 500 ms";
  advance(520);
  ASSERT_TRUE(o.videoObject);
  const plat::Bounds v = o.videoObject->stageBounds();
  EXPECT_NEAR(v.width(), 400, 0.5);
  EXPECT_NEAR(v.height(), 320, 0.5);
  EXPECT_NEAR((v.xMin + v.xMax) / 2, 384 - float(a().Constants->centerOffsetX), 0.5);
  EXPECT_NEAR((v.yMin + v.yMax) / 2, 282, 0.5);
  ASSERT_TRUE(waitPhase("playing", 2000));
  EXPECT_EQ(playId(), "vid_pauseButton");
  EXPECT_TRUE(o.videoObject->isPlaying());

  // One button serves for pause and play, and its id names what the next tap will do:
  // "vid_pauseButton" while the video runs, "vid_playButton" when it is paused, rewound or ended.
  ASSERT_TRUE(tapObject(o.vid_playBtn.get()));  // pause
  EXPECT_EQ(o.videoPhase, "paused");
  EXPECT_FALSE(o.videoObject->isPlaying());
  EXPECT_EQ(playId(), "vid_playButton");
  ASSERT_TRUE(tapObject(o.vid_playBtn.get()));  // play on
  EXPECT_EQ(o.videoPhase, "playing");
  EXPECT_TRUE(o.videoObject->isPlaying());
  // Lets the video move away from its start, so that the rewind has something to undo.
  advance(400);
  ASSERT_TRUE(tapObject(o.vid_backBtn.get()));  // rewind: at the start, paused
  EXPECT_EQ(o.videoPhase, "ready");
  EXPECT_FALSE(o.videoObject->isPlaying());
  EXPECT_NEAR(o.videoObject->currentTime(), 0, 0.05);
  EXPECT_EQ(playId(), "vid_playButton");

  ASSERT_TRUE(tapObject(o.vid_playBtn.get()));
  ASSERT_TRUE(waitPhase("ended", 30000));
  EXPECT_EQ(playId(), "vid_playButton");
  ASSERT_TRUE(tapObject(o.vid_playBtn.get()));  // after the end: from the beginning
  EXPECT_EQ(o.videoPhase, "playing");
  EXPECT_LT(o.videoObject->currentTime(), 0.2);

  ASSERT_TRUE(tapObject(o.videoBtn.get()));  // closes the panel
  EXPECT_FALSE(o.videoPanelShowing);
  EXPECT_FALSE(o.videoBkg);
  EXPECT_FALSE(o.videoObject);
  EXPECT_EQ(videosOnScreen(), 0);
  EXPECT_EQ(o.videoBtn->_id.stringOr(""), "videobutton");
  EXPECT_EQ(o.nowShowing, "instructions");
}

TEST_F(TypeOverlayVideo, AVideoThatCannotPlayShowsTheErrorAlertAndThePanelStays) {
  TypeOverlay& o = *overlay.get();
  openPanel();
  advance(520);
  // The definition video is already in place after its 500 ms wait, so this load comes on top of
  // it. The count of 1 at the end shows that no second video is left beside the first.
  o.loadAndPlayVideo("gfx/videos/no_such_video.mp4");
  advance(500);
  EXPECT_EQ(alertTitles(), std::vector<std::string>{"Error"});
  EXPECT_TRUE(o.videoBkg);
  EXPECT_EQ(videosOnScreen(), 1);
}

TEST_F(TypeOverlayVideo, OnANotchTheVideoIsSmallerAndHigher) {
  gbl().set("iPhoneX", "true");
  // videoRect() is static and reads the global flag, so no panel has to be open. The y value is
  // the video's centre: 131 is half of the height 262.
  const TypeOverlay::VideoRect r = TypeOverlay::videoRect();
  EXPECT_EQ(r.w, 328.f);
  EXPECT_EQ(r.h, 262.f);
  EXPECT_EQ(r.y, 232.f);  // 88 + 131 + 13
  EXPECT_EQ(r.x, 382.f - float(a().Constants->centerOffsetX));
  // The flag lives outside the overlay, so it is put back. The checks above are EXPECTs, which
  // lets this line run even after one of them fails.
  gbl().set("iPhoneX", "false");
}

// Every operation in every state: the overlay never ends with two panels or two videos, nor
// with a panel or a video while the card is hidden.
TEST_F(TypeOverlayVideo, NoStateAndOperationLeavesTwoPanelsOrAPanelWithTheCardHidden) {
  using Setup = std::function<void(TypeOverlayVideo&)>;
  // The waits pick the moment: 500 ms is mid-slide, 1200 is after the arrival, 800 after opening
  // the panel is past the video's 500 ms wait, 1300 and 2100 lie on either side of the first-play
  // panel at 1750, and 300 is within the 1050 ms slide out.
  const std::vector<std::pair<std::string, Setup>> states = {
      {"hidden", [](TypeOverlayVideo&) {}},
      {"showing", [](TypeOverlayVideo& t) { t.overlay->remoteDisplayDefinition(), t.advance(500); }},
      {"shown", [](TypeOverlayVideo& t) { t.overlay->remoteDisplayDefinition(), t.advance(1200); }},
      {"shown with panel", [](TypeOverlayVideo& t) { t.openPanel(), t.advance(800); }},
      {"first play, before its panel",
       [](TypeOverlayVideo& t) { t.overlay->showTobrinFirstTimeThisType(), t.advance(1300); }},
      {"first play, panel open",
       [](TypeOverlayVideo& t) { t.overlay->showTobrinFirstTimeThisType(), t.advance(2100); }},
      {"hiding with panel",
       [](TypeOverlayVideo& t) {
         t.openPanel(), t.advance(800), t.overlay->remotHideDefinition(), t.advance(300);
       }},
  };
  // Tap results are dropped, because in many states the target is masked, covered or absent. While
  // the card is hidden there is no tap text, so tapObject is given a null pointer.
  const std::vector<std::pair<std::string, Setup>> ops = {
      {"video button", [](TypeOverlayVideo& t) { t.tapObject(t.overlay->videoBtn.get()); }},
      {"video button twice",
       [](TypeOverlayVideo& t) {
         t.tapObject(t.overlay->videoBtn.get());
         t.tapObject(t.overlay->videoBtn.get());
       }},
      {"type button", [](TypeOverlayVideo& t) { t.tapObject(t.overlay->typeBtn.get()); }},
      {"card", [](TypeOverlayVideo& t) { t.tapObject(t.overlay->instructions.get()); }},
      {"tap text", [](TypeOverlayVideo& t) { t.tapObject(t.overlay->tapText.get()); }},
      {"remote show", [](TypeOverlayVideo& t) { t.overlay->remoteDisplayDefinition(); }},
      {"remote hide", [](TypeOverlayVideo& t) { t.overlay->remotHideDefinition(); }},
      {"change type", [](TypeOverlayVideo& t) { t.overlay->changePuzzleType("rh"); }},
  };
  // 7 states times 8 operations gives 56 pairs, each on a new overlay so that nothing carries
  // over; the trace names the pair that failed.
  for (const auto& [sName, setup] : states)
    for (const auto& [oName, op] : ops) {
      SCOPED_TRACE(sName + " / " + oName);
      if (TypeOverlay* old = overlay.get()) {
        old->remove();
        old->removeSelf();
      }
      overlay = TypeOverlay::create(host->sceneGroup(), "ag", false, host->ref());
      host->overlay = overlay.get();
      setup(*this);
      op(*this);
      // The 4 s outlast both slides and the first-play panel's delay. Checking every 100 ms also
      // catches a second video that would be gone again by the end.
      for (int i = 0; i < 40; ++i) {  // 4 s in steps, checked all the way
        advance(100);
        ASSERT_LE(videosOnScreen(), 1);
        const TypeOverlay& o = *overlay.get();
        if (o.nowShowing == "hidden") {
          ASSERT_FALSE(o.videoBkg);
          ASSERT_FALSE(o.videoObject);
        }
        // This holds one way only: a panel without a video is allowed, as during the 500 ms wait.
        if (o.videoObject) ASSERT_TRUE(o.videoBkg) << "a video only in its panel";
        if (o.videoBkg) ASSERT_TRUE(o.videoPanelShowing);
      }
    }
}

// Removed at any point of the first-play sequence, nothing of the overlay acts later: no call on
// the scene, no sound, no video left on the native layer.
TEST_F(TypeOverlayVideo, RemovedAtAnyStepNothingFollows) {
  // The moments follow the sequence: before any time passes, during the slide (50, 600), just
  // after the arrival (1120), just after the panel opens (1760, 1900), and with the video there
  // (2100, 4000).
  for (double at : {0.0, 50.0, 600.0, 1120.0, 1760.0, 1900.0, 2100.0, 4000.0}) {
    SCOPED_TRACE(at);
    if (TypeOverlay* old = overlay.get()) {
      old->remove();
      old->removeSelf();
    }
    overlay = TypeOverlay::create(host->sceneGroup(), "ag", false, host->ref());
    overlay->showTobrinFirstTimeThisType();
    overlay->handCursorCircleTypeButton();
    advance(at);
    overlay->remove();
    // The log and the sounds are emptied after remove(), so whatever remove() itself causes is not
    // counted, only what comes later.
    host->calls.clear();
    sounds();
    // Counted after remove() as an upper limit: tweens still running may finish in the next 5 s,
    // but the number must not grow.
    const std::size_t tweens = rt().tweens().count();
    advance(5000);
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(videosOnScreen(), 0);
    EXPECT_LE(rt().tweens().count(), tweens);
    EXPECT_TRUE(alertTitles().empty());
  }
}

}  // namespace
