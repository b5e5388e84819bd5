// The tester feedback form on a small game-scene stand-in with a real tester store: the scales
// driven by touches (p to v), the helper box, SAVE's checks, E-MAIL and the delete question.
#include "menus/di_betafeedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogues/dialogue_fixture.h"
#include "platform/headless/headless.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "platform/system/outbox.h"
#include "support/touch.h"
#include "ui/radiobtn.h"
#include "ui/ui.h"

namespace {

using qp::DiBetafeedback;
using Scale = qp::DiBetafeedback::Scale;

// The host the form reports to. It notes the calls the tests check in order, and keeps a real
// registry so that opening and removing a dialogue take their usual path.
class FakeGame : public qp::FeedbackHost {
 public:
  explicit FakeGame(plat::Group* parent) {
    group_ = plat::platform().stage.newGroup(parent);
    group_->name = "fakeGame";
  }
  // Dialogues go before the group, as they are shown in it. The group is reached through a
  // reference that can be null, hence the test before removing it.
  ~FakeGame() {
    registry.instantRemoveAllDialogues();
    if (plat::Group* g = group_.get()) g->removeSelf();
  }
  // Pairs the pointer with a watch on life_, which lets the holder notice that this host has been
  // destroyed.
  qp::FeedbackHostRef ref() { return {this, life_.watch()}; }
  plat::Group* sceneGroup() override { return group_.get(); }
  // Notes the call and then passes it on, so a closed form really leaves the registry; the tests
  // rely on that when they expect it to be empty.
  void removeMajorDialogueFromList(const std::string& name) override {
    calls.push_back("removeMajorDialogueFromList");
    registry.removeMajorDialogueFromList(name);
  }
  void tappedIconAlertButton(const std::string&, const std::string&, const std::string&) override {}
  bool clickedContinueNextLevel(DiBetafeedback&) override {
    calls.push_back("clickedContinueNextLevel");
    return true;
  }
  qp::DialogueRegistry registry;
  std::vector<std::string> calls;

 private:
  plat::Ref<plat::Group> group_;
  plat::LifeToken life_;
};

class Feedback : public qptest::DialogueTest {
 protected:
  // The store reads the time through the callback, so it follows the test's clock. It is declared
  // before the scene and therefore destroyed after it, which keeps the store alive for as long as
  // a form may point to it.
  Feedback()
      : store("2.40", false, plat::io::Folders(f.documents(), ""), [this] { return now(); }),
        scene(&stage().content()) {
    // Pins the day to 9 January 2025; the "1/9/25" expected in the mail subjects comes from here.
    rt().calendar().setFixedLocal({2025, 1, 9});
  }
  // Opens the form through the registry, waits out its opening, and empties the list of sounds so
  // that a test sees only those it causes itself.
  DiBetafeedback* open() {
    auto* d = DiBetafeedback::create(scene.registry.generateName("feedback_"), scene.ref(), nullptr,
                                     "COCKTAIL,PARTY", &store);
    scene.registry.open(d, true);
    advance(400);
    sounds();
    return d;
  }
  // The stage x of track position p (0..100) of a scale: the track is 540 long, centred on its
  // 600-wide image.
  float trackX(DiBetafeedback* d, Scale s, float p) {
    const plat::Bounds b = d->scaleImages[s]->stageBounds();
    // The margin is (600 - 540) / 2 = 30 and one percent is 5.4 wide, so p = 50 gives 300.2 from
    // the image's left edge. The extra 0.2 keeps rounding from dropping the position to the
    // percent below.
    return b.xMin + 30 + 5.4f * p + 0.2f;
  }
  // A drag of the scale's diamond from where it is to track position p.
  void drag(DiBetafeedback* d, Scale s, float p) {
    // Asks for the diamond's present place each time, since an earlier drag has moved and snapped
    // it. The touch keeps to the diamond's middle height, and a frame follows each phase so that
    // the form sees all three.
    const plat::Bounds b = d->diamonds[s]->stageBounds();
    const float y = (b.yMin + b.yMax) / 2;
    touch(plat::TouchPhase::Began, (b.xMin + b.xMax) / 2, y);
    frames(1);
    touch(plat::TouchPhase::Moved, trackX(d, s, p), y);
    frames(1);
    touch(plat::TouchPhase::Ended, trackX(d, s, p), y);
    frames(1);
  }
  // Position 50 becomes value 5 on each of the three scales, which makes the rating complete
  // enough to store.
  void setAll(DiBetafeedback* d) {
    for (Scale s : {Scale::kDifficulty, Scale::kTime, Scale::kLike}) drag(d, s, 50);
  }
  plat::Alerts& alerts() { return f.ctx().alerts; }
  // Returns copies in the order sent; call it again after a further tap to see new mails.
  std::vector<plat::json::Json> mails() {
    std::vector<plat::json::Json> out;
    for (const auto& r : f.ctx().apps.outbox().records())
      if (r.value("kind", "") == "mail") out.push_back(r);
    return out;
  }

  qp::BetaRateMgr store;
  FakeGame scene;
};

// Drawn whole: the art is there (no magenta under the scales, diamonds and buttons) and every text
// keeps inside the canvas. QP_MENUS_OUT names a folder to keep the picture.
TEST_F(Feedback, DrawnWithItsArt) {
  const char* env = std::getenv("QP_MENUS_OUT");
  const std::string out = env && *env ? env : f.documents();
  plat::io::makeDirs(out);
  DiBetafeedback* d = open();
  // Moves this scale off its unset text, so that the width of a real answer is measured for
  // label_like below.
  drag(d, Scale::kLike, 100);
  plat::headless::OffscreenRenderer r(plat(), 768, 1024);
  ASSERT_TRUE(r.ok());
  r.draw();
  ASSERT_TRUE(r.savePng(out + "/betafeedback.png"));
  // Red is the pixel's top byte, then green, then blue. The limits leave room for blending and
  // scaling, where the colour need not be pure.
  auto magenta = [](unsigned px) {
    return ((px >> 24) & 255) > 200 && ((px >> 16) & 255) < 60 && ((px >> 8) & 255) > 200;
  };
  std::vector<const plat::DisplayObject*> art = {d->saveBtn.get(), d->cancelBtn.get(), d->emailBtn.get(),
                                                 d->helperBtn.get()};
  for (int s = 0; s < 3; ++s) {
    art.push_back(d->scaleImages[s].get());
    art.push_back(d->diamonds[s].get());
  }
  for (const plat::DisplayObject* o : art) {
    const plat::Bounds b = o->stageBounds();
    // Samples 6 units in from the left edge at half height, a spot where the picture itself should
    // be drawn.
    EXPECT_FALSE(magenta(r.pixel(int(b.xMin + 6), int((b.yMin + b.yMax) / 2)))) << o->name;
  }
  for (const char* name : {"answer_text", "helper_text", "label_like"}) {
    const plat::Bounds b = find(name)->stageBounds();
    EXPECT_GE(b.xMin, 0) << name;
    EXPECT_LE(b.xMax, 768) << name;
  }
}

TEST_F(Feedback, TrackPositionGivesTheValueSnapAndLabel) {
  // Values round to the nearest ten percent with halves going up: 14 gives 1 and 15 gives 2, 94
  // gives 9 and 95 gives 10. Positions off either end, -20 and 130, count as 0 and 100.
  struct Case {
    float p;
    int v;
  } cases[] = {{-20, 0}, {0, 0},  {4, 0},   {5, 1},    {14, 1},  {15, 2},
               {50, 5},  {94, 9}, {95, 10}, {100, 10}, {130, 10}};
  DiBetafeedback* d = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    // The function takes a whole percent already within 0 to 100, so the test clamps and floors
    // first, as the drag must do with a finger beyond the track.
    EXPECT_EQ(DiBetafeedback::valueOfPercent(int(std::floor(std::clamp(c.p, 0.f, 100.f)))), c.v);
    for (Scale s : {Scale::kDifficulty, Scale::kTime, Scale::kLike}) {
      drag(d, s, c.p);
      EXPECT_EQ(d->labels[s]->text(), DiBetafeedback::kLabels[s][c.v]);
      // The rating is kept as plain digits, "1" and not "01"; padding appears only in the stored
      // line.
      const std::string& stored = s == Scale::kDifficulty ? d->rateArray.difficulty
                                  : s == Scale::kTime     ? d->rateArray.time
                                                          : d->rateArray.like;
      EXPECT_EQ(stored, std::to_string(c.v));
      const plat::Bounds img = d->scaleImages[s]->stageBounds(), dia = d->diamonds[s]->stageBounds();
      // Ten steps of 54 make up the 540 track. Released at p = 14, the finger is 105.8 from the
      // image's edge, yet the diamond must end at 30 + 54 = 84.
      EXPECT_FLOAT_EQ((dia.xMin + dia.xMax) / 2, img.xMin + 30 + 54.f * float(c.v)) << "snapped on release";
    }
  }
}

TEST_F(Feedback, LabelsClickOnlyWhenTheyChangeAndATapOnTheScaleMovesTheDiamond) {
  DiBetafeedback* d = open();
  EXPECT_EQ(d->labels[Scale::kTime]->text(), "? ? ? ? ?");
  drag(d, Scale::kTime, 50);
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"}) << "from ? to ONE MINUTE";
  // 52 still rounds to value 5, so the text stays the same and no click may sound.
  drag(d, Scale::kTime, 52);
  EXPECT_TRUE(sounds().empty()) << "still ONE MINUTE";
  // The tap lands away from the diamond, which stands at value 5, and 88 rounds to 9. It touches
  // 10 units below the image's top, so the scale and not only its track takes the tap.
  qptest::tap(f.plat(), trackX(d, Scale::kTime, 88), d->scaleImages[Scale::kTime]->stageBounds().yMin + 10);
  frames(1);
  EXPECT_EQ(d->rateArray.time, "9");
  EXPECT_EQ(d->labels[Scale::kTime]->text(), "3 - 5 MINS");
}

TEST_F(Feedback, SaveChecksEachScaleInTurnThenStoresAndMovesOn) {
  DiBetafeedback* d = open();
  struct Step {
    Scale set;
    const char* title;  // the alert SAVE gives before this scale is set
  } steps[] = {
      {Scale::kDifficulty, "Difficulty?"}, {Scale::kTime, "Time Required?"}, {Scale::kLike, "Did You Like?"}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.title);
    // On each pass the scales of earlier steps are already set, so the alert must name the first
    // one still missing.
    ASSERT_TRUE(tapObject(d->saveBtn.get()));
    frames(2);
    ASSERT_EQ(alerts().openCount(), 1);
    EXPECT_EQ(alerts().history().back().title, st.title);
    EXPECT_EQ(alerts().history().back().buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(sounds(), (std::vector<std::string>{"click", "badoomph"}));
    ASSERT_TRUE(alerts().pressButton(1));
    frames(2);
    drag(d, st.set, 70);
    // Throws away the sounds of the drag and the alert, so that the next pass compares only its
    // own.
    sounds();
  }
  ASSERT_TRUE(tapObject(d->helperBtn.get()));
  EXPECT_EQ(d->rateArray.helper, "YES");
  EXPECT_EQ(d->helperAnswer->text(), "YES");
  ASSERT_TRUE(tapObject(d->saveBtn.get()));
  EXPECT_EQ(store.gameRatingArray.size(), 1u);
  // The stored line gives each value two digits, 7 becoming 07, followed by the helper answer and
  // then the puzzle's answer.
  EXPECT_NE(store.gameRatingArray[0].find(",07,07,07,YES,COCKTAIL,PARTY"), std::string::npos);
  // Moving on happens with the tap itself, while the removal from the registry comes only after
  // the form has faded, hence the wait below.
  EXPECT_EQ(scene.calls, std::vector<std::string>{"clickedContinueNextLevel"});
  advance(400);
  EXPECT_EQ(scene.calls.back(), "removeMajorDialogueFromList");
  EXPECT_TRUE(scene.registry.empty());
}

TEST_F(Feedback, EmailStoresOnceMailsTheCountAndTheNextCloseAsksToDelete) {
  DiBetafeedback* d = open();
  // Nothing rated and nothing stored.
  ASSERT_TRUE(tapObject(d->emailBtn.get()));
  frames(2);
  EXPECT_EQ(alerts().history().back().title, "No Puzzles Rated");
  EXPECT_TRUE(mails().empty());
  ASSERT_TRUE(alerts().pressButton(1));
  frames(2);

  setAll(d);
  // The first tap stores the rating and mails it. The second must mail again without storing the
  // same rating twice.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(tapObject(d->emailBtn.get()));
    frames(2);
  }
  EXPECT_EQ(store.returnQtySavedPuzzles(), 1) << "the second store is refused";
  const auto m = mails();
  ASSERT_EQ(m.size(), 2u);
  for (const auto& mail : m) {
    EXPECT_EQ(mail.value("subject", ""), "Puzzle Ratings: 1/9/25 (1 puzzles)");
    EXPECT_EQ(mail.at("to"),
              (plat::json::Json{"tester1@example.com", "tester2@example.com", "tester3@example.com"}));
    // The copy list holds one empty string and is not an empty list.
    EXPECT_EQ(mail.at("cc"), plat::json::Json::array({""}));
    const std::string body = mail.value("body", "");
    // rfind from position 0 can match only at the start, so this checks how the body begins.
    EXPECT_EQ(body.rfind("<html><body><p>Thanks for rating our puzzles!</p>", 0), 0u);
    EXPECT_NE(body.find("Note: Please don't alter any of the formatted data below.<br>" +
                        store.returnEmailRatingsString() + " </body></html>"),
              std::string::npos);
  }
  EXPECT_TRUE(d->emailFlag);

  // CANCEL now asks the delete question; DELETE empties the store and the form moves on.
  ASSERT_TRUE(tapObject(d->cancelBtn.get()));
  frames(2);
  // The flag is cleared once the question has been asked, and the host is not told to move on
  // until it has been answered.
  EXPECT_FALSE(d->emailFlag);
  EXPECT_TRUE(scene.calls.empty());
  ASSERT_EQ(alerts().history().back().title, "Please Delete Data");
  EXPECT_EQ(alerts().history().back().buttons, (std::vector<std::string>{"DELETE", "CANCEL"}));
  ASSERT_TRUE(alerts().pressButton(1));
  frames(2);
  EXPECT_EQ(store.returnQtySavedPuzzles(), 0);
  EXPECT_EQ(scene.calls, std::vector<std::string>{"clickedContinueNextLevel"});
}

TEST_F(Feedback, EmailWithUnsetScalesMailsWhatIsStoredAndTheDeleteQuestionsCancelKeepsIt) {
  // A finished rating for another puzzle is already stored, so a wrongly stored half-made one
  // would raise the count to 2.
  store.storeNewRating({"HEAT,WAVE", "1", "2", "3", "NO"});
  DiBetafeedback* d = open();
  drag(d, Scale::kDifficulty, 30);
  ASSERT_TRUE(tapObject(d->emailBtn.get()));
  frames(2);
  EXPECT_EQ(store.returnQtySavedPuzzles(), 1) << "the half-made rating is not stored";
  ASSERT_EQ(mails().size(), 1u);
  EXPECT_EQ(mails()[0].value("subject", ""), "Puzzle Ratings: 1/9/25 (1 puzzles)");
  // SAVE leads to the delete question too, although two scales are still unset: after a mail, that
  // question is what shows and not the alert about a missing scale.
  ASSERT_TRUE(tapObject(d->saveBtn.get()));
  frames(2);
  ASSERT_EQ(alerts().history().back().title, "Please Delete Data");
  ASSERT_TRUE(alerts().pressButton(2));
  frames(2);
  EXPECT_EQ(store.returnQtySavedPuzzles(), 1);
  // Keeping the data doesn't hold the player back; the form moves on after either answer.
  EXPECT_EQ(scene.calls, std::vector<std::string>{"clickedContinueNextLevel"});
}

}  // namespace
