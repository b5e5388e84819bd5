// The end-of-puzzle dialogue against a fake game scene: the coins the solve credited shown, the
// continue and share buttons, the rows of answers, the level number on the star.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ads/adMgr.h"
#include "ads/serverTextMgr.h"
#include "dialogues/di_endgame.h"
#include "dialogues/dialogue_fixture.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/prefMgr.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/services/cloud_store.h"
#include "platform/system/alerts.h"
#include "play/contentMgr.h"
#include "play/oneAnswer.h"
#include "ui/statusBar.h"
#include "ui/ui.h"

namespace {

using qp::DiEndgame;

// Today already counted in the streak: no streak panel at the next end of a puzzle.
void streakCountedToday(qp::App& a) {
  // The date goes into the streak table under today's short date. The offers tests call the same
  // two steps by hand and leave the date out when a case needs the streak to be due.
  a.prefObject->setPref("streakInitialized", true);
  a.prefObject->addDateToStreak(qp::todayShortDate());
}

// Every test starts from 0 completed levels and 50 coins, so an `open` with the default credit of
// 2 brings the balance to 52. The bar is built while the balance is still 50, which is why its
// text can lag behind `coins()` until the dialogue refreshes it.
class DiEndgameSeam : public qptest::DialogueTest {
 protected:
  // As the game scene opens it: the solve's coins are in the balance already, the dialogue shows them.
  DiEndgame* open(int level, std::vector<std::string> answers = {"HEAT", "WAVE"}, int credited = 2) {
    // The balance has to grow before the dialogue is created. The dialogue adds nothing itself, so
    // without this line the bar would end on 50 instead of 52.
    a().contentMgr->incrementMainLevelsCompleted(0, credited);
    // `answers` is taken by value and moved from here, so a caller's own vector stays intact. The
    // row test relies on that when it reads `k.answers` again after opening.
    qp::EndgameParams p{"AWESOME!", "You figured it out.", std::move(answers), level, "qx", credited};
    auto* d = DiEndgame::create(host->registry.generateName("gameend_"), host->ref(), p, bar.get());
    host->registry.open(d, true);
    if (qp::StatusBar* b = bar.get()) b->toFront();
    return d;
  }
  void SetUp() override {
    setProgress(0, 50);
    bar = makeStatusBar();
    streakCountedToday(a());
  }
  plat::Ref<qp::StatusBar> bar;
};

TEST_F(DiEndgameSeam, ItShowsTheCoinsTheSolveCreditedAndAddsNoneItself) {
  for (int credited : {2, 5}) {
    SCOPED_TRACE(credited);
    // Set on each pass so that the dialogue has something to clear. The later check passes true as
    // the fallback, so it needs a stored false, not just a missing key.
    gbl().set("replayingTutorial", true);
    const int before = coins();
    // With a credit of 0 the helper leaves the balance alone, so any change seen on the next line
    // would come from the dialogue.
    DiEndgame* d = open(750, {"HEAT", "WAVE"}, 0);
    EXPECT_EQ(coins(), before) << "no second credit by the dialogue";
    host->registry.instantRemoveAllDialogues();
    // Built by hand instead of through `open`, because `open` would credit the coins itself and
    // `before` would no longer be the right figure to compare with.
    qp::EndgameParams p{"AWESOME!", "You figured it out.", {"HEAT", "WAVE"}, 750, "qx", credited};
    d = DiEndgame::create(host->registry.generateName("gameend_"), host->ref(), p, bar.get());
    host->registry.open(d, true);
    EXPECT_EQ(d->coinsCredited, credited);
    EXPECT_EQ(coins(), before);
    EXPECT_FALSE(gbl().getBool("replayingTutorial", true));  // cleared at the end of new
    host->registry.instantRemoveAllDialogues();
  }
}

// With two coins, coin 2 lands at 1500 ms and coin 1 at 1650 ms. At 1600 ms one coin is already
// in, yet the bar must still read 50: it changes once, when the last coin lands, and not coin by
// coin. At 1700 ms it reads 52.
TEST_F(DiEndgameSeam, TheBarShowsTheNewBalanceOnceTheCoinsHaveLanded) {
  open(12);
  EXPECT_EQ(bar->coinText->text(), "50");
  advance(1600);
  EXPECT_EQ(bar->coinText->text(), "50");
  advance(100);
  EXPECT_EQ(bar->coinText->text(), "52");
}

TEST_F(DiEndgameSeam, RemovedBeforeTheCoinsLandTheBarStillShowsTheWholeBalance) {
  open(12);
  // At 500 ms no coin has left the row yet, the first one going at 900 ms. The bar must therefore
  // catch up through the removal itself and not through a landing.
  advance(500);
  host->registry.instantRemoveAllDialogues();
  EXPECT_EQ(bar->coinText->text(), "52");
}

TEST_F(DiEndgameSeam, TheFadeInPlaysSuccess4) {
  open(3);
  const auto s = sounds();
  EXPECT_NE(std::find(s.begin(), s.end(), "success4"), s.end());
}

TEST_F(DiEndgameSeam, ContinueWithANextPuzzleFadesOutAndLeavesTheRegistry) {
  DiEndgame* d = open(7);
  // The name is copied now because the dialogue is destroyed during the fade below, after which
  // `d` must not be read.
  const std::string name = d->dialogueName();
  // This reference does not keep the dialogue alive: it turns null when the object goes, which is
  // how the test sees the destruction.
  plat::Ref<DiEndgame> ref(d);
  advance(2000);
  // Changed after the dialogue opened, so the bar can only show these figures if Continue makes it
  // read the progress again. It shows the level being played, one past the completed ones: 8
  // completed gives "9".
  setProgress(8, 60);  // what the next puzzle's set-up leaves
  // Reading the sounds also empties the list. Dropping the opening's sounds here means that what
  // is found after the tap was played by the tap.
  sounds();
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 1);
  EXPECT_FALSE(d->continueBtn->returnButtonActive());
  EXPECT_FALSE(d->shareGameGraphicBtn->returnButtonActive());
  EXPECT_EQ(bar->levelText->text(), "9");
  EXPECT_EQ(bar->coinText->text(), "60");
  const auto s = sounds();
  EXPECT_NE(std::find(s.begin(), s.end(), "nextpuzzle"), s.end());
  EXPECT_EQ(d->status, "transitioning");
  // Long enough for the fade-out to finish. Until then the dialogue is still there with the status
  // "transitioning"; afterwards it has told the host, left the registry and been destroyed.
  advance(320);
  EXPECT_EQ(host->count("removeMajorDialogueFromList(" + name + ")"), 1);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(host->registry.empty());
}

TEST_F(DiEndgameSeam, ContinueWithNoPuzzleLeftStaysWithItsButtonsOff) {
  // The fake host now answers Continue with "no next puzzle". The dialogue then has no reason to
  // fade, so it stays and its status goes back to "none".
  host->continueResult = false;
  DiEndgame* d = open(7);
  advance(2000);
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  advance(1000);
  EXPECT_FALSE(d->wasRemoved());
  EXPECT_EQ(d->status, "none");
  EXPECT_FALSE(d->continueBtn->returnButtonActive());
  EXPECT_FALSE(d->shareGameGraphicBtn->returnButtonActive());
  // `tapObject` returns true although the button is off, so it tells that the touch could be sent,
  // not that a handler ran. The host's count staying at 1 is the real check.
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 1);
}

TEST_F(DiEndgameSeam, ShareHandsOverToTheSceneAndTheButtonsComeBackWhenAsked) {
  DiEndgame* d = open(7);
  advance(2000);
  ASSERT_TRUE(tapObject(d->shareGameGraphicBtn.get()));
  EXPECT_EQ(host->count("tappedShareButtonAtGameEnd"), 1);
  EXPECT_FALSE(d->continueBtn->returnButtonActive());
  // The scene finds it by its prefix when the share dialogue closes.
  ASSERT_EQ(host->registry.returnDialogueNameBeginsWith("gameend_"), d->dialogueName());
  // Sharing switched both buttons off and the dialogue does not switch them on by itself. The
  // scene has to do it, and the tap on Continue below proves that the button works again and is
  // not merely marked active.
  host->registry.find(d->dialogueName())->toggleButtons(true);
  EXPECT_TRUE(d->continueBtn->returnButtonActive());
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 1);
  EXPECT_FALSE(d->backBtn);  // no back button
}

// The spacing depends on the count: two rows stand 90 apart, three rows 70 apart, so the third
// still fits.
TEST_F(DiEndgameSeam, TheAnswerRowsSitByTheNumberOfAnswers) {
  struct Case {
    std::vector<std::string> answers;
    std::vector<float> ys;
  };
  for (const Case& k :
       {Case{{"HEAT", "WAVE"}, {-300, -210}}, Case{{"ONE", "TWO", "SIX"}, {-340, -270, -200}}}) {
    DiEndgame* d = open(5, k.answers);
    for (std::size_t i = 0; i < k.answers.size(); ++i) {
      // Rows are named from 1, hence `i + 1`. The cast gives null both when no such object exists
      // and when it is of another type, and the assertion stops the test before the row is used.
      auto* row = dynamic_cast<qp::OneAnswer*>(d->find("answer_" + std::to_string(i + 1)));
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->y, k.ys[i]);
      EXPECT_EQ(row->answer(), k.answers[i]);
    }
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(DiEndgameSeam, TheLevelNumberShrinksFromThreeDigitsAndRisesFromFour) {
  struct Case {
    int level;
    float size, y;
  };
  // 999 and 1000 sit on either side of the second step. Both use size 36, but only the four-digit
  // number moves from y 15 to y 5, which is higher up since y grows downwards.
  for (const Case& k : {Case{12, 48, 15}, Case{999, 36, 15}, Case{1000, 36, 5}}) {
    DiEndgame* d = open(k.level);
    auto* t = dynamic_cast<plat::Text*>(d->find("gameend_level"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), std::to_string(k.level));
    EXPECT_EQ(t->style().size, k.size) << k.level;
    EXPECT_EQ(t->y, k.y) << k.level;
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(DiEndgameSeam, ItsBackdropSwallowsTouchesMeantForTheBoard) {
  int pressed = 0;
  qp::Button* under = addBoardButton(40, 900, pressed);
  open(4);
  // The dialogue needs to be up before the tap. The button under it is still active, so a count of
  // 0 means the backdrop took the touch.
  advance(400);
  ASSERT_TRUE(tapObject(under));
  EXPECT_EQ(pressed, 0);
}

// ---------------------------------------------------------------- the sync question

namespace sync {

// An Apple device whose cloud store another device has moved on: 9 levels, 30 solved in all.
class DiEndgameSync : public qptest::DialogueTest {
 protected:
  // The sync question exists only where there is a cloud store, so the whole fixture runs as an
  // Apple device.
  DiEndgameSync() : qptest::DialogueTest(qptest::AppFixture::appleDevice()) {}
  void SetUp() override {
    streakCountedToday(a());
    setProgress(6, 50);
    bar = makeStatusBar();
  }
  plat::CloudStore& cloud() { return f.ctx().cloud; }
  // Writes straight into the store this device reads, which is all that another device's push
  // would look like from here. It has to run before the dialogue opens, because the dialogue
  // compares the figures while opening. A failed assertion in here leaves only this helper, not
  // the calling test.
  void otherDeviceAt(int level, int allTime, int coinCount) {
    ASSERT_TRUE(cloud().setNumber("completedlevels", level));
    ASSERT_TRUE(cloud().setNumber("alltimepuzzles", allTime));
    ASSERT_TRUE(cloud().setNumber("coinsquantity", coinCount));
    ASSERT_TRUE(cloud().setString("skippedpuzzles", ""));
  }
  // Sets the completed level but keeps the coins as they are, then waits 2000 ms so that the coin
  // flight is over. The sounds are emptied last, so tests see only what their own taps play.
  DiEndgame* solveAndOpen(int level) {
    setProgress(level, coins());
    qp::EndgameParams p{"AWESOME!", "You figured it out.", {"HEAT", "WAVE"}, level, "qx"};
    auto* d = DiEndgame::create(host->registry.generateName("gameend_"), host->ref(), p, bar.get());
    host->registry.open(d, true);
    advance(2000);
    sounds();
    return d;
  }
  // The result stays optional: a missing key compares unequal to the expected number and fails the
  // check instead of being read as 0.
  std::optional<double> cloudNumber(const std::string& key) { return cloud().getNumber(key); }
  plat::Alerts& alerts() { return f.session().alerts(); }
  plat::Ref<qp::StatusBar> bar;
};

TEST_F(DiEndgameSync, AnotherDeviceAheadArmsTheQuestionAndNothingIsPushed) {
  otherDeviceAt(9, 30, 70);
  DiEndgame* d = solveAndOpen(7);
  // The question is armed while the dialogue opens, before any tap. Continue only acts on the
  // flag.
  EXPECT_TRUE(d->askSyncQuestion);
  EXPECT_EQ(cloudNumber("completedlevels"), 9.0) << "the further device's figures stay";

  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  ASSERT_EQ(alerts().openCount(), 1);
  const plat::AlertRecord& shown = alerts().history().back();
  EXPECT_EQ(shown.title, "SYNCHRONIZE NOW?");
  EXPECT_NE(shown.message.find("completed a different level\n(#9) than this device!"), std::string::npos)
      << shown.message;
  // The order matters to the tests below, since `pressButton` counts from 1: 1 is SYNC and 2 is
  // NOT NOW.
  EXPECT_EQ(shown.buttons, (std::vector<std::string>{"SYNC", "NOT NOW"}));
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 0) << "the next puzzle waits for the answer";
  EXPECT_FALSE(d->continueBtn->returnButtonActive());
  const auto s = sounds();
  // The opening's own "success4" was dropped in `solveAndOpen`, so this one comes with the
  // question. "nextpuzzle" has to wait until the player goes on.
  EXPECT_NE(std::find(s.begin(), s.end(), "success4"), s.end());
  EXPECT_EQ(std::find(s.begin(), s.end(), "nextpuzzle"), s.end());
}

TEST_F(DiEndgameSync, SyncAdoptsTheOtherDeviceAndTheBarShowsItBeforeTheNextPuzzle) {
  otherDeviceAt(9, 30, 70);
  DiEndgame* d = solveAndOpen(7);
  std::string levelShownAtContinue, coinsShownAtContinue;
  // The texts are captured at the moment the host is called. Reading the bar after the test's
  // steps would not show whether it was refreshed before or after the next puzzle was asked for.
  host->onCall = [&](const std::string& call) {
    if (call != "clickedContinueNextLevel") return;
    levelShownAtContinue = bar->levelText->text();
    coinsShownAtContinue = bar->coinText->text();
  };
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  ASSERT_TRUE(alerts().pressButton(1));
  // The answer is handled in a later frame than the press, so the checks wait for it.
  frames(2);
  EXPECT_EQ(game->contentMgr->returnMainLevelsCompleted().completedlevels, 9);
  EXPECT_EQ(coins(), 70);
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 1);
  // 9 completed levels were adopted, so the bar shows level 10.
  EXPECT_EQ(levelShownAtContinue, "10");
  EXPECT_EQ(coinsShownAtContinue, "70");
  const auto s = sounds();
  EXPECT_NE(std::find(s.begin(), s.end(), "click"), s.end());
  advance(400);
  EXPECT_TRUE(host->registry.empty());
}

TEST_F(DiEndgameSync, NotNowKeepsThisDevicesProgressAndGoesOn) {
  otherDeviceAt(9, 30, 70);
  DiEndgame* d = solveAndOpen(7);
  const int before = coins();
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  ASSERT_TRUE(alerts().pressButton(2));
  frames(2);
  EXPECT_EQ(game->contentMgr->returnMainLevelsCompleted().completedlevels, 7);
  EXPECT_EQ(coins(), before);
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 1);
  // Declining must not push either: this device's 7 would overwrite the other device's 9.
  EXPECT_EQ(cloudNumber("completedlevels"), 9.0);
}

TEST_F(DiEndgameSync, ADeviceNotBehindPushesAtOnceAndContinuesWithoutAsking) {
  otherDeviceAt(3, 0, 10);  // no more solved in all than this device
  DiEndgame* d = solveAndOpen(7);
  EXPECT_FALSE(d->askSyncQuestion);
  // Checked before the tap, since the push belongs to the opening and does not wait for Continue.
  EXPECT_EQ(cloudNumber("completedlevels"), 7.0);
  EXPECT_EQ(cloudNumber("coinsquantity"), double(coins()));
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  EXPECT_EQ(alerts().openCount(), 0);
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 1);
  const auto s = sounds();
  EXPECT_NE(std::find(s.begin(), s.end(), "nextpuzzle"), s.end());
}

// SYNC pressed on the question after the scene removed the dialogue under it: the answer reaches
// neither the gone dialogue nor the stores.
TEST_F(DiEndgameSync, AnAnswerAfterTheDialogueWentReachesNothing) {
  otherDeviceAt(9, 30, 70);
  DiEndgame* d = solveAndOpen(7);
  const int before = coins();
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  ASSERT_EQ(alerts().openCount(), 1);
  ASSERT_EQ(alerts().history().back().title, "SYNCHRONIZE NOW?");
  // The alert belongs to the session and not to the dialogue, so it stays open and can still be
  // answered. The answer's handler must notice that its dialogue has gone before it adopts
  // anything.
  host->registry.instantRemoveAllDialogues();
  frames(1);
  ASSERT_TRUE(alerts().pressButton(1));  // SYNC
  frames(2);
  EXPECT_EQ(alerts().openCount(), 0);
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 0);
  EXPECT_EQ(game->contentMgr->returnMainLevelsCompleted().completedlevels, 7) << "nothing adopted";
  EXPECT_EQ(coins(), before);
}

}  // namespace sync

// Without a cloud store the question is never armed, and nothing reaches the cloud folder.
TEST_F(DiEndgameSeam, OffAppleTheQuestionIsNeverArmed) {
  // The same figures that arm the question on an Apple device, 9 levels against 7 and 30 solved in
  // all, placed in the folder directly. The last check reads them back to show that they were not
  // overwritten.
  plat::CloudStore other(f.docFile("cloud"));
  ASSERT_TRUE(other.setNumber("completedlevels", 9));
  ASSERT_TRUE(other.setNumber("alltimepuzzles", 30));
  DiEndgame* d = open(7);
  EXPECT_FALSE(d->askSyncQuestion);
  advance(2000);
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  EXPECT_EQ(f.session().alerts().openCount(), 0);
  EXPECT_EQ(host->count("clickedContinueNextLevel"), 1);
  EXPECT_EQ(other.getNumber("completedlevels"), 9.0);
}

}  // namespace

namespace {

// The level's coins fly as images from the row to the bar; the coin alert at the rises.
class DiEndgameCoins : public qptest::DialogueTest {
 protected:
  void SetUp() override {
    setProgress(0, 50);
    bar = makeStatusBar();
    streakCountedToday(a());
    a().prefObject->setPref("hideRateGameDialogue", true);  // no offer alert in the way
  }
  DiEndgame* open(int level, bool replay) {
    // Must be set before the dialogue is created, because creating it clears the flag. A replay at
    // level 750 gives 2 coins and no alert instead of 5 coins and an alert.
    gbl().set("replayingTutorial", replay);
    const int credited = replay ? 2 : qp::ContentMgr::returnCoinsThisLevel(level).coins;
    a().contentMgr->incrementMainLevelsCompleted(0, credited);
    qp::EndgameParams p{"AWESOME!", "You figured it out.", {"HEAT", "WAVE"}, level, "qx", credited};
    auto* d = DiEndgame::create(host->registry.generateName("gameend_"), host->ref(), p, bar.get());
    host->registry.open(d, true);
    return d;
  }
  // Counts the dialogue group's direct children whose names start with "coin"; `rfind` with
  // position 0 is a prefix test. An image that has landed is removed from the group, so the count
  // drops with each landing.
  int flying(DiEndgame* d) {
    int n = 0;
    for (int i = 0; i < d->dialogue->numChildren(); ++i)
      n += d->dialogue->child(i)->name.rfind("coin", 0) == 0;
    return n;
  }
  plat::Alerts& alerts() { return f.session().alerts(); }
  plat::Ref<qp::StatusBar> bar;
};

TEST_F(DiEndgameCoins, CoinsAndAlertByLevel) {
  struct Case {
    int level;
    bool replay;
    int coins;
    bool alert;
  };
  // Pairs around each rise: 49 and 50, 249 and 250, 749 and 750. The alert belongs to the exact
  // level at which the number goes up, not to the levels after it.
  for (Case c : {Case{49, false, 2, false},
                 {50, false, 3, true},
                 {249, false, 3, false},
                 {250, false, 4, true},
                 {749, false, 4, false},
                 {750, false, 5, true},
                 {750, true, 2, false}}) {
    SCOPED_TRACE(std::to_string(c.level) + (c.replay ? " replay" : ""));
    setProgress(0, 50);
    // The bar still shows the previous case's total, so it is redrawn after the reset to start
    // from "50" again.
    bar->displayCoinInfo();
    const std::size_t alertsBefore = alerts().history().size();
    sounds();
    // All waits are measured from this moment, so an overshoot in one step is not carried into the
    // next.
    const double t0 = now();
    DiEndgame* d = open(c.level, c.replay);
    EXPECT_EQ(coins(), 50 + c.coins);
    EXPECT_EQ(flying(d), c.coins);
    advance(t0 + 560 - now());
    // The message after `<<` is built only if the check fails. That matters because the history
    // can be empty here, and `back()` must not be called on it then.
    EXPECT_EQ(alerts().history().size(), alertsBefore) << alerts().history().back().title;
    advance(t0 + 620 - now());
    EXPECT_EQ(alerts().history().size(), alertsBefore + (c.alert ? 1 : 0));
    if (c.alert) {
      EXPECT_EQ(alerts().history().back().title, "MORE COINS!");
    }
    // Coin n (the last) leaves first at 1200 - 150n ms and lands 600 ms later; coin 1 lands at 1650.
    const auto until = [&](double ms) { advance(t0 + ms - now()); };
    // Just after the first landing. With 3 coins, coin 3 lands at 1800 - 450 = 1350 ms, so at 1370
    // ms two are left; with 5, coin 5 lands at 1050 ms and at 1070 ms four are left.
    until(1800 - 150.0 * c.coins + 20);
    EXPECT_EQ(flying(d), c.coins - 1);
    EXPECT_EQ(bar->coinText->text(), "50");
    until(1630);
    EXPECT_EQ(flying(d), 1);
    until(1670);
    EXPECT_EQ(flying(d), 0);
    EXPECT_EQ(bar->coinText->text(), std::to_string(50 + c.coins));
    const auto s = sounds();
    EXPECT_EQ(
        std::count_if(s.begin(), s.end(), [](const std::string& n) { return n.rfind("coinarrive", 0) == 0; }),
        c.coins);
    while (alerts().openCount() > 0) alerts().pressButton(1);
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(DiEndgameCoins, ContinueDuringTheFlightLeavesTheBalanceRightAndNothingActsLater) {
  DiEndgame* d = open(49, false);
  plat::Ref<DiEndgame> ref(d);
  // The tap comes at 400 ms, while the first coin would leave at 900 ms, so all the flight steps
  // are still pending when the dialogue goes.
  advance(400);
  ASSERT_TRUE(tapObject(d->continueBtn.get()));
  advance(400);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(bar->coinText->text(), "52");
  EXPECT_EQ(find("coin1"), nullptr);
  sounds();
  // Runs well past 1500 and 1650 ms, when the two coins would have landed. A timer that outlived
  // the dialogue would show up as a "coinarrive" sound.
  advance(3000);
  const auto s = sounds();
  EXPECT_EQ(
      std::count_if(s.begin(), s.end(), [](const std::string& n) { return n.rfind("coinarrive", 0) == 0; }),
      0);
  EXPECT_EQ(coins(), 52);
}

TEST_F(DiEndgameCoins, RemovedBeforeTheCoinAlertNoAlertFollows) {
  open(50, false);
  // The alert for level 50 comes between 560 and 620 ms, so it is still pending at the removal and
  // has to be dropped with the dialogue.
  advance(300);
  host->registry.instantRemoveAllDialogues();
  advance(2000);
  EXPECT_TRUE(alerts().history().empty());
  EXPECT_EQ(bar->coinText->text(), "53");
}

}  // namespace

namespace {

// The offers at the end of a puzzle: which one shows and how the schedules move.
class DiEndgameOffers : public qptest::DialogueTest {
 protected:
  // Unlike the other fixtures, this one does not count today in the streak; each test decides
  // that, since a due streak holds back the offers.
  void SetUp() override {
    setProgress(0, 50);
    bar = makeStatusBar();
  }
  plat::Alerts& alerts() { return f.session().alerts(); }
  plat::Ref<qp::StatusBar> bar;
};

// At most one offer shows per puzzle. The test checks each kind against the expected one, so a
// second offer beside the right one fails too.
enum class Offer { None, Rate, AlertAd, Ad, Video, Host };

// The three `Moves` flags tell whether that offer's next level is pushed on. In the table only the
// offer that was shown moves its own schedule; the two ads move none.
struct OfferCase {
  const char* what;
  int level;
  bool streakDue, replay, displayAds, alertArmed, videoAvailable, rateHidden;
  Offer shown;
  bool rateMoves, videoMoves, hostMoves;
};

// The rows show the precedence. At level 25 all schedules are due, yet a due streak or a tutorial
// replay stops everything. Otherwise the rate prompt comes first, then an armed alert ad, then an
// ad on an even level or the video button on an odd one, and the host where those cannot show.
TEST_F(DiEndgameOffers, OfferShownAndSchedulesMoved) {
  // Defaults: rate prompt from 19, video from 15, host figure from 11.
  const OfferCase cases[] = {
      {"level 9: no offer", 9, false, false, true, true, true, false, Offer::None, false, false, false},
      {"streak due: nothing", 25, true, false, true, true, true, false, Offer::None, false, false, false},
      {"tutorial replay: nothing", 25, false, true, true, true, true, false, Offer::None, false, false,
       false},
      {"level 11: the host", 11, false, false, true, false, true, false, Offer::Host, false, false, true},
      {"level 19: the rate prompt", 19, false, false, true, false, true, false, Offer::Rate, true, false,
       false},
      {"rate hidden, 21 armed: alert ad", 21, false, false, true, true, true, true, Offer::AlertAd, false,
       false, false},
      {"level 12 armed: alert ad", 12, false, false, true, true, true, false, Offer::AlertAd, false, false,
       false},
      {"level 12 not armed: an ad", 12, false, false, true, false, true, false, Offer::Ad, false, false,
       false},
      {"even, ads off, video not yet due: host", 14, false, false, false, false, true, false, Offer::Host,
       false, false, true},
      {"level 15 with a video: the button", 15, false, false, true, false, true, false, Offer::Video, false,
       true, false},
      {"level 15 without a video: host", 15, false, false, true, false, false, false, Offer::Host, false,
       false, true},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.what);
    host->registry.instantRemoveAllDialogues();
    while (alerts().openCount() > 0) alerts().pressButton(1);
    qp::PrefMgr& p = *a().prefObject;
    for (auto [k, v] :
         {std::pair{"rateGameAtGameEnd", 19}, {"nextVideoEarnLevel", 15}, {"tobrinAppearAtGameEnd", 11}})
      p.setPref(k, v);
    p.setPref("hideRateGameDialogue", c.rateHidden);
    p.setPref("displayAds", c.displayAds);
    p.setPref("streakInitialized", true);
    // The table is emptied for each case, or the date added by an earlier case would keep the
    // streak from being due.
    p.resetStreakTable();
    if (!c.streakDue) p.addDateToStreak(qp::todayShortDate());
    gbl().set("replayingTutorial", c.replay);
    qp::ServerTextMgr& server = *a().serverMgr;
    server.showAlertAd = c.alertArmed;
    server.alertAd = {};
    server.alertAd.type = "information";
    server.alertAd.title = "NEWS";
    server.alertAd.body = "Something new.";
    server.alertAd.button1 = "OK";
    a().adMgr->videoOrder = {c.videoAvailable ? "alvideo" : "none"};
    a().adMgr->videoPos = 1;
    const std::size_t alertsBefore = alerts().history().size();

    qp::EndgameParams params{"AWESOME!", "You figured it out.", {"HEAT", "WAVE"}, c.level, "qx", 2};
    auto* d = DiEndgame::create(host->registry.generateName("gameend_"), host->ref(), params, bar.get());
    host->registry.open(d, true);
    advance(100);
    // An ad is recognised by its effect on Continue: the button is off at 100 ms, still off at
    // 4900 ms and on again by 5100 ms. The other offers do not hold it for that span.
    const bool heldAtOnce = !d->continueBtn->returnButtonActive();
    std::vector<std::string> titles;
    for (std::size_t i = alertsBefore; i < alerts().history().size(); ++i)
      titles.push_back(alerts().history()[i].title);
    const bool rate = std::find(titles.begin(), titles.end(), "Enjoying the Game?") != titles.end();
    const bool alertAd = std::find(titles.begin(), titles.end(), "NEWS") != titles.end();
    // Sampled at 100 ms, because the host has left again by 2300 ms; the check at 5100 ms then
    // expects it to be gone.
    const bool hostShown = find("tobrin") != nullptr;
    const bool videoHidden = d->videoBtn && !d->videoBtn->isVisible;
    advance(1600);
    const bool video = d->videoBtn && d->videoBtn->isVisible;
    advance(3200);  // 4900 ms
    const bool heldStill = !d->continueBtn->returnButtonActive();
    advance(200);
    const bool ad = heldAtOnce && heldStill && d->continueBtn->returnButtonActive();

    EXPECT_EQ(rate, c.shown == Offer::Rate);
    EXPECT_EQ(alertAd, c.shown == Offer::AlertAd);
    EXPECT_EQ(ad, c.shown == Offer::Ad);
    EXPECT_EQ(video, c.shown == Offer::Video);
    if (video) {
      EXPECT_TRUE(videoHidden) << "the button waits 1600 ms";
    }
    EXPECT_EQ(hostShown, c.shown == Offer::Host);
    if (hostShown) {
      EXPECT_EQ(find("tobrin"), nullptr) << "the host leaves after 1800 + 500 ms";
    }

    const int rateAt = p.returnRateGameAppear(), videoAt = p.returnVideoButtonAtEnd(),
              hostAt = p.returnTobrinAppearAtEnd();
    // Comparing with the starting value is enough to detect a move, as a new level always lies
    // beyond it: from level 19 the rate prompt moves to 37 at the earliest.
    EXPECT_EQ(rateAt != 19, c.rateMoves);
    if (c.rateMoves) {
      EXPECT_GE(rateAt, c.level + 18);
      EXPECT_LE(rateAt, c.level + 32);
      EXPECT_NE(rateAt, hostAt);
      EXPECT_NE(rateAt, 50);
    }
    EXPECT_EQ(videoAt != 15, c.videoMoves);
    if (c.videoMoves) {
      // The next video level stays odd, as even levels are for ads. From level 15 the range 22 to
      // 30 leaves 23 to 29.
      EXPECT_EQ(videoAt % 2, 1);
      EXPECT_GE(videoAt, c.level + 7);
      EXPECT_LE(videoAt, c.level + 15);
    }
    EXPECT_EQ(hostAt != 11, c.hostMoves);
    if (c.hostMoves) {
      EXPECT_EQ(hostAt % 2, 1);
      EXPECT_GE(hostAt, c.level + 10);
      EXPECT_LE(hostAt, c.level + 26);
      // Host and rate prompt must not fall on the same level, so whichever moves has to avoid the
      // other's level.
      EXPECT_NE(hostAt, rateAt);
    }
  }
  host->registry.instantRemoveAllDialogues();
}

TEST_F(DiEndgameOffers, TheVideoButtonFadesOnUseAndAWatchAfterTheDialogueWentRefreshesTheScene) {
  qp::PrefMgr& p = *a().prefObject;
  p.setPref("hideRateGameDialogue", true);
  p.setPref("streakInitialized", true);
  // With the streak counted and the rate prompt hidden, nothing ranks above the video button at
  // level 15, where the default video schedule starts.
  p.addDateToStreak(qp::todayShortDate());
  a().adMgr->videoOrder = {"alvideo"};
  qp::EndgameParams params{"AWESOME!", "You figured it out.", {"HEAT", "WAVE"}, 15, "qx", 2};
  auto* d = DiEndgame::create(host->registry.generateName("gameend_"), host->ref(), params, bar.get());
  host->registry.open(d, true);
  // The button exists earlier but stays hidden until 1600 ms, so a tap before that would not test
  // it.
  advance(1700);
  ASSERT_TRUE(d->videoBtn);
  ASSERT_TRUE(tapObject(d->videoBtn.get()));
  EXPECT_FLOAT_EQ(d->videoBtn->alpha, 0.4f);
  EXPECT_FALSE(d->videoBtn->returnButtonActive());
  const auto ev = analyticsEvents();
  EXPECT_NE(std::find(ev.begin(), ev.end(), "watchedvideoad"), ev.end());
  host->registry.instantRemoveAllDialogues();
  EXPECT_NE(a().adMgr->parentGroup(), static_cast<qp::AdParentScreen*>(d)) << "the manager lets go of it";
}

}  // namespace
