// The icon alert: layout by button count, the two placements and the backdrop, buttons off during
// the fade-in with the sound after it, one answer per alert, the back marker, removal during the
// fade-out, and the anchor mode it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialogues/di_iconalert.h"
#include "dialogues/dialogue_fixture.h"
#include "frame/constantsHolder.h"
#include "ui/button_ui.h"
#include "ui/uiEnv.h"

namespace {

using qp::DiIconalert;
using qp::IconAlertContent;

// Builds an alert's content with the first `buttons` entries of the two arrays, so the count must
// lie between 0 and 4. The default sound is the one the tests expect when the buttons come on.
IconAlertContent content(int buttons, std::vector<std::string> sound = {"gliphup1"}) {
  IconAlertContent c;
  c.title = {{"SKIP THIS PUZZLE?", 40}};
  c.text = {"Please confirm that you\nwish to skip this puzzle."};
  const char* labels[] = {"YES - SKIP", "CANCEL", "SOLVE ONE", "EXTRA"};
  const char* ids[] = {"yes_skip", "no_skip", "view_skipped", "nothing"};
  // No button is marked as the back button here; a test that needs one sets the flag itself.
  for (int i = 0; i < buttons; ++i) c.buttons.push_back({labels[i], ids[i]});
  c.sound = std::move(sound);
  return c;
}

class DiIconalertTest : public qptest::DialogueTest {
 protected:
  // The content is moved into the alert, so tests read it back through alert->params. The registry
  // holds the alert, and the pointer is good until it is removed.
  DiIconalert* open(IconAlertContent c, bool inGame = true, bool dim = true) {
    auto* alert =
        DiIconalert::create(host->registry.generateName("skipping_"), host->ref(), std::move(c), inGame, dim);
    host->registry.open(alert, true);
    return alert;
  }
  const qp::ConstantsHolder& C() { return *a().Constants; }
};

TEST_F(DiIconalertTest, ButtonTypeSizeAndPlaceFollowTheButtonCount) {
  struct Case {
    int count;
    const char* type;
    float size;
    // Centres in the panel's own coordinates. Their number is also the number of buttons expected,
    // which is why the row for four entries lists three.
    std::vector<std::pair<float, float>> centres;
  };
  const Case cases[] = {{1, "na", 36, {{250, 424}}},
                        {2, "mn", 28, {{145, 418}, {355, 418}}},
                        {3, "mn", 28, {{145, 390}, {355, 390}, {250, 450}}},
                        {4, "mn", 28, {{145, 390}, {355, 390}, {250, 450}}}};  // a fourth entry is ignored
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    DiIconalert* alert = open(content(k.count));
    const auto buttons = alert->buttons();
    ASSERT_EQ(buttons.size(), k.centres.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      qp::ButtonUi* b = buttons[i];
      EXPECT_EQ(b->params.type, k.type);
      ASSERT_TRUE(b->text);
      EXPECT_EQ(b->text->style().size, k.size);
      // A button without a default size counts as 0 wide or high, so its corner would be compared
      // with the centre and the check would fail.
      const float w = b->params.defaultW.value_or(0), h = b->params.defaultH.value_or(0);
      // x is the left edge, so half the width, rounded down, is added: a button 101 wide at x 95
      // has its centre at 95 + 50 = 145.
      EXPECT_EQ(b->x + std::floor(w / 2), k.centres[i].first);
      EXPECT_EQ(b->y + std::floor(h / 2), k.centres[i].second);
      EXPECT_EQ(b->getText(), alert->params.buttons[i].label);
    }
    // Clears the alert at once, without a fade, so the next count starts with an empty registry.
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(DiIconalertTest, InTheGameTheBackdropLeavesTheStatusBarUndimmed) {
  DiIconalert* alert = open(content(2));
  ASSERT_TRUE(alert->bgRect);
  const plat::RectShape* bg = alert->bgRect.get();
  EXPECT_EQ(bg->x, 0.f);
  EXPECT_EQ(bg->y, 50.f);
  EXPECT_EQ(bg->width(), float(C().actualW));
  // The height is not shortened by the 50 points at the top, so the rectangle ends 50 below
  // actualH and leaves no gap at the bottom.
  EXPECT_EQ(bg->height(), float(C().actualH));
  EXPECT_FLOAT_EQ(bg->alpha, 0.65f);
  EXPECT_EQ(bg->onTouch, nullptr);  // it catches no touches
  // The panel is centred: its button centres 145 and 355 lie evenly about 250, half its width.
  // With actualW 641 the left edge is floor(320.5) - 250 = 70.
  EXPECT_EQ(alert->dialogue->x, std::floor(C().actualW / 2.f) - 250);
  EXPECT_EQ(alert->dialogue->y, 80.f);
  // On the stage the dim starts 50 points down.
  EXPECT_EQ(bg->stageBounds().yMin, 50.f);
}

TEST_F(DiIconalertTest, OnTheMainMenuThereIsNoBackdropAndThePanelCoversTheLargeIcon) {
  DiIconalert* alert = open(content(2), false, false);
  EXPECT_FALSE(alert->bgRect);
  // The panel follows the icon's place in the constants: an icon at y 400 would put it at 168.
  EXPECT_EQ(alert->dialogue->y, float(C().landing.at("largeicon").num("y") - 232));
}

TEST_F(DiIconalertTest, WithANotchTheBackdropIsTheLargeRectangle) {
  // Set before the alert is opened, because the backdrop is sized while the alert is being built.
  gbl().set("iPhoneX", "true");
  DiIconalert* alert = open(content(1));
  ASSERT_TRUE(alert->bgRect);
  // Starting at -150 with a width of 900, the rectangle spans x from -150 to 750, and y from 60 to
  // 1560.
  EXPECT_EQ(alert->bgRect->x, -150.f);
  EXPECT_EQ(alert->bgRect->y, 60.f);
  EXPECT_EQ(alert->bgRect->width(), 900.f);
  EXPECT_EQ(alert->bgRect->height(), 1500.f);
}

TEST_F(DiIconalertTest, ATapDuringTheFadeInDoesNothingAndTheSoundComesWithTheButtons) {
  DiIconalert* alert = open(content(2));
  // The opening sound plays at once. Reading it empties the record, so the later checks see new
  // sounds alone.
  EXPECT_EQ(sounds(), std::vector<std::string>{"success3"});
  for (auto* b : alert->buttons()) EXPECT_FALSE(b->returnButtonActive());
  advance(100);
  ASSERT_TRUE(tapObject(alert->button1.get()));
  EXPECT_TRUE(host->iconAnswers.empty());
  EXPECT_TRUE(sounds().empty());  // an inactive button does not even click
  // 300 in all since opening, by which time the fade-in has ended. Other tests wait 320 to be
  // clear of it.
  advance(200);
  EXPECT_EQ(sounds(), std::vector<std::string>{"gliphup1"});
  // "none" is the resting state between the two fades, the one in which taps count.
  EXPECT_EQ(alert->status, "none");
  for (auto* b : alert->buttons()) EXPECT_TRUE(b->returnButtonActive());

  ASSERT_TRUE(tapObject(alert->button2.get()));
  ASSERT_EQ(host->iconAnswers.size(), 1u);
  EXPECT_EQ(host->iconAnswers[0].name, alert->dialogueName());
  EXPECT_EQ(host->iconAnswers[0].label, "CANCEL");  // the text shown on the button
  // The id is what a screen can branch on; the label is wording and may change.
  EXPECT_EQ(host->iconAnswers[0].id, "no_skip");
}

TEST_F(DiIconalertTest, TwoButtonsReleasedInQuickSuccessionReportOnlyTheFirst) {
  // A screen that acts on the answer but leaves the alert up.
  host->onIconAnswer = [](const std::string&, const std::string&, const std::string&) {};
  DiIconalert* alert = open(content(3));
  advance(320);
  // The third button goes first, so the reported id shows that the order of the taps decides, not
  // the order of the buttons.
  ASSERT_TRUE(tapObject(alert->button3.get()));
  ASSERT_TRUE(tapObject(alert->button1.get()));
  ASSERT_EQ(host->iconAnswers.size(), 1u);
  EXPECT_EQ(host->iconAnswers[0].id, "view_skipped");
  // The first answer switches off every button, including those not tapped, and that is what
  // swallows the second tap.
  for (auto* b : alert->buttons()) EXPECT_FALSE(b->returnButtonActive());
}

TEST_F(DiIconalertTest, TheAnsweredAlertFadesOutAndIsRemovedThroughTheRegistry) {
  DiIconalert* alert = open(content(2));
  // Name and weak reference are taken while the alert lives, since it is destroyed before they are
  // used.
  const std::string name = alert->dialogueName();
  plat::Ref<DiIconalert> ref(alert);
  advance(320);
  // Drops the opening and activation sounds, so that a "gliphup1" found at the end could come only
  // from the fade-out.
  sounds();
  ASSERT_TRUE(tapObject(alert->button1.get()));
  EXPECT_EQ(alert->status, "transitioning");
  // The answer starts the fade but does not remove the alert; that waits until the fade is over.
  EXPECT_FALSE(alert->wasRemoved());
  advance(320);
  EXPECT_EQ(host->count("removeMajorDialogueFromList(" + name + ")"), 1);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(host->registry.empty());
  // The fade-out is silent and no activation sound plays again.
  for (const auto& s : sounds()) EXPECT_NE(s, "gliphup1");
}

TEST_F(DiIconalertTest, RemovedDuringItsFadeOutTheScreenGetsNoRemovalRequest) {
  DiIconalert* alert = open(content(2));
  const std::string name = alert->dialogueName();
  advance(320);
  ASSERT_TRUE(tapObject(alert->button1.get()));
  // Stops partway through the fade-out, so its end is still to come when the alert is removed.
  advance(150);
  host->registry.instantRemoveAllDialogues();
  // Runs well past the moment the fade would have ended. A callback left over from it would ask
  // the screen to remove a dialogue that is already gone.
  advance(400);
  EXPECT_EQ(host->count("removeMajorDialogueFromList(" + name + ")"), 0);
}

TEST_F(DiIconalertTest, OnlyAButtonMarkedBackAnswersTheBackKey) {
  DiIconalert* plain = open(content(2));
  advance(320);
  EXPECT_FALSE(plain->backBtn);
  // False means that no dialogue took the key, which leaves the screen free to act on it.
  EXPECT_FALSE(host->registry.handOverBackKey());
  EXPECT_TRUE(host->iconAnswers.empty());
  host->registry.instantRemoveAllDialogues();

  IconAlertContent c = content(2);
  // Index 1 is CANCEL, so the back key must give the same answer as a tap on it.
  c.buttons[1].back = true;
  DiIconalert* marked = open(c);
  EXPECT_FALSE(host->registry.handOverBackKey());  // inactive while it fades in
  advance(320);
  EXPECT_TRUE(host->registry.handOverBackKey());
  ASSERT_EQ(host->iconAnswers.size(), 1u);
  EXPECT_EQ(host->iconAnswers[0].id, "no_skip");
  EXPECT_EQ(host->iconAnswers[0].name, marked->dialogueName());
}

TEST_F(DiIconalertTest, TheAnchorModeIsCenterAfterNewWhateverItWas) {
  for (const char* mode : {"topleft", "center"}) {
    // The anchor mode is global, so the alert is opened once under each mode to show that the
    // starting value has no influence.
    qp::uienv::setGlobalAnchorPoints(mode);
    DiIconalert* alert = open(content(1));
    // An alert does not put the earlier mode back: after "topleft" the mode is still "center", and
    // code that builds objects afterwards must count on that.
    EXPECT_EQ(gbl().getString("anchors"), "center") << mode;
    // Its parts were built with top-left anchors all the same.
    EXPECT_EQ(alert->background->anchorX, 0.f) << mode;
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(DiIconalertTest, TitleSizeMissingPartsAndTheBodysCentre) {
  struct Case {
    // The size may be absent, a number, a numeric string or some other string.
    qp::Value size;
    float expected;
  };
  // A missing size and the unreadable "big" both fall back to 40, while the string "30" is
  // converted to 30.
  for (const Case& k : {Case{qp::Value(), 40}, Case{qp::Value(52), 52}, Case{qp::Value("30"), 30},
                        Case{qp::Value("big"), 40}}) {
    IconAlertContent c = content(1);
    c.title = {{"T", k.size}};
    DiIconalert* alert = open(c);
    ASSERT_TRUE(alert->title);
    EXPECT_EQ(alert->title->style().size, k.expected) << k.size.toString();
    EXPECT_EQ(alert->title->x, 30.f);
    EXPECT_EQ(alert->title->y, 18.f);  // 24 on Apple devices
    ASSERT_TRUE(alert->txtobj1);
    const plat::Text* body = alert->txtobj1.get();
    // The body is centred on y 224 whatever its length, rounded down to a whole point: a text 41
    // high starts at floor(224 - 20.5) = 203.
    EXPECT_EQ(body->y, std::floor(224 - body->height() / 2));
    host->registry.instantRemoveAllDialogues();
  }
  // Discards the sounds of the four alerts above, so that the list below belongs to the bare one.
  sounds();
  IconAlertContent bare;
  bare.buttons = {{"OK", "nothing"}};
  DiIconalert* alert = open(bare);
  EXPECT_FALSE(alert->title);
  EXPECT_FALSE(alert->txtobj1);
  advance(320);
  // No sound list: the buttons come on silently.
  std::vector<std::string> s = sounds();
  EXPECT_EQ(s, std::vector<std::string>{"success3"});
  // Activation does not depend on having a sound to play; otherwise an alert without one could
  // never be answered.
  EXPECT_TRUE(alert->button1->returnButtonActive());
}

TEST_F(DiIconalertTest, WithoutButtonsItStaysUntilItsOpenerRemovesIt) {
  IconAlertContent c = content(0);
  DiIconalert* alert = open(c);
  // Many times the length of the fade-in, to show that no timer closes an alert that nobody can
  // answer.
  advance(2000);
  EXPECT_TRUE(alert->buttons().empty());
  EXPECT_FALSE(alert->wasRemoved());
  EXPECT_EQ(host->registry.size(), 1u);
}

}  // namespace
