// The game scene during play: the need-help chain, the kinds it draws, the new-type alert, the
// shake reminder and the shake, the host's hint and the helpers.
#include <cmath>
#include <map>
#include <set>

#include "dialogues/di_helpermenu.h"
#include "dialogues/di_tobrinhint.h"
#include "dialogues/type_overlay.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "play/answerGroup.h"
#include "play/contentMgr.h"
#include "play/gamescreen_fixture.h"
#include "play/letterGroup.h"
#include "play/letterSquare.h"
#include "ui/flyLetter.h"
#include "ui/statusBar.h"
#include "ui/ui.h"

namespace {

using qp::Gamescreen;
using qptest::GameSceneTest;

// ---- the need-help chain

TEST_F(GameSceneTest, NeedHelpDelaysGrowByFifteenPercentAndGoBackAtTheNextPuzzle) {
  // Every quantity here is read on the virtual clock, so minutes of waiting cost nothing and the
  // delays can be checked to within a frame.
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter(0);
  ASSERT_NE(s, nullptr);
  // Each row: the delay armed, then answered with OK.
  const int chain[] = {240000, 276000, 317400, 365010};
  for (int delay : chain) {
    SCOPED_TRACE(delay);
    ASSERT_TRUE(s->needHelpPending());
    // The moment of arming is worked back from the due time. It must be the present to within one
    // frame (16.7 ms), since each pass begins right after the entry or the OK that armed it.
    const double armedAt = s->needHelpDue() - delay;
    EXPECT_NEAR(armedAt, f.plat().runtime.now(), 1000.0 / 60 + 1e-6);
    const int shown = alertsShown();
    // Stops 20 ms short of the due time; the 40 ms step below then ends 20 ms past it. That is
    // more than one frame, so a frame is sure to fall after the due time.
    f.advance(s->needHelpDue() - f.plat().runtime.now() - 20);
    EXPECT_EQ(alertsShown(), shown) << "not yet";
    f.advance(40);
    ASSERT_EQ(alertsShown(), shown + 1);
    EXPECT_EQ(a().Constants->gameStage, "alertshowing");
    // The title is one of the three of the kind drawn, and the text opens as that kind's do.
    const std::map<std::string, std::set<std::string>> titles{
        {"helpers", {"TOUGH ONE?", "CHALLENGING!", "HARD ONE?"}},
        {"skip", {"DIFFICULT PUZZLE?", "ARE YOU PUZZLED?", "TIME TO SKIP?"}},
        {"social", {"ASK A FRIEND!", "USE A LIFELINE!", "REACH OUT!"}}};
    // This has to stop the test on an unknown kind, because at() on the next line would throw for
    // a key that is not in the map.
    ASSERT_TRUE(titles.count(s->lastAlertType)) << s->lastAlertType;
    EXPECT_TRUE(titles.at(s->lastAlertType).count(newestAlertTitle()))
        << s->lastAlertType << ": " << newestAlertTitle();
    EXPECT_NE(f.ctx().alerts.history().back().message.find("--    Tobrin    --"), std::string::npos);
    ASSERT_TRUE(answerAlert(1));
    EXPECT_EQ(a().Constants->gameStage, "game");
  }
  // Four answered alerts make four steps of 1.15 from 240000. The last is 365010 * 1.15 =
  // 419761.5, and the fraction is dropped.
  EXPECT_EQ(s->needHelpDelayTime, 419761);

  // The next puzzle starts the chain again.
  ASSERT_TRUE(solve());
  EXPECT_FALSE(s->needHelpPending()) << "the end of a puzzle cancels it";
  ASSERT_TRUE(pressContinue());
  EXPECT_EQ(s->needHelpDelayTime, 240000);
  ASSERT_TRUE(s->needHelpPending());
  // The slack of 1600 ms leaves room for time that runs between the arming of the alert and this
  // check.
  EXPECT_NEAR(s->needHelpDue() - f.plat().runtime.now(), 240000, 1600);
}

// Two rules show in the rows. From a skip count of 3 on, "skip" is not in the list, and below 3
// the last kind is left out. With "helpers" or "social" last and a count of 3, the last kind stays
// in.
TEST(NeedHelpKinds, TheListDependsOnTheLastKindAndTheSkipCount) {
  struct Case {
    std::string last;
    int skipped;
    // A multiset, because repeats are the weights of the kinds while their order does not matter.
    // In the first row "skip" fills three of six places, so a list with two of them fails.
    std::multiset<std::string> kinds;
  };
  const Case cases[] = {
      {"", 0, {"skip", "skip", "skip", "helpers", "helpers", "social"}},
      {"", 3, {"helpers", "helpers", "helpers", "social"}},
      {"skip", 1, {"helpers", "helpers", "social"}},
      {"skip", 3, {"helpers", "helpers", "social"}},
      {"helpers", 2, {"skip", "skip", "social"}},
      {"helpers", 3, {"social", "social", "social", "helpers"}},
      {"social", 0, {"skip", "skip", "helpers", "helpers"}},
      {"social", 3, {"social", "helpers", "helpers", "helpers"}},
  };
  for (const Case& c : cases) {
    const auto k = Gamescreen::needHelpKinds(c.last, c.skipped);
    EXPECT_EQ(std::multiset<std::string>(k.begin(), k.end()), c.kinds) << c.last << " " << c.skipped;
  }
}

TEST_F(GameSceneTest, ANeedHelpAlertPointsAtItsButtonAndOkRemovesTheCursor) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter(0);
  ASSERT_NE(s, nullptr);
  // Passes the first delay of 240000 ms by 100 ms, so the alert is open whichever kind was drawn.
  f.advance(240100);
  ASSERT_NE(s->openAlert(), 0u);
  EXPECT_NE(s->letterGroup()->handCursor(), nullptr) << s->lastAlertType;
  ASSERT_TRUE(answerAlert(1));
  // The cursor is looked for after two frames, so its removal need not be complete within the
  // answer itself.
  f.frames(2);
  EXPECT_EQ(s->letterGroup()->handCursor(), nullptr);
}

// ---- start rules: new type, definition card, shake reminder

TEST_F(GameSceneTest, TheFirstPuzzleOfATypeAsksAboutTheVideoAndHoldsTheShake) {
  completeUpTo(6);  // puzzle 7, homophones, never met
  // Puts the reminder's level far above puzzle 7, so that the shake reminder cannot add a second
  // alert to the one counted below.
  a().prefObject->setPref("remindAboutShaking", "100000");
  Gamescreen* s = enter(0);
  ASSERT_NE(s, nullptr);
  // Both stay off from the start of the scene, before the alert is even on screen, and come on
  // when it is answered.
  EXPECT_FALSE(s->shakeListenerOn);
  EXPECT_FALSE(s->needHelpPending());
  f.advance(450);
  ASSERT_EQ(alertsShown(), 1);
  EXPECT_EQ(newestAlertTitle(), "New Puzzle Type: Hp");
  // The type is already stored while the alert is open, so the record does not depend on which
  // button is pressed.
  EXPECT_EQ(a().prefObject->getPrefString("lastPlayedPuzzleType"), std::optional<std::string>("hp"));
  const auto& text = f.ctx().alerts.history().back().message;
  // A search with rfind from position 0 can only match at the very start, so this tests the
  // opening of the text and leaves the rest free.
  EXPECT_EQ(text.rfind("HOMOPHONES\nThis is the first puzzle\nwith the answer type \"Homophones.\"\n", 0), 0u)
      << text;
  ASSERT_TRUE(answerAlert(1));  // NO THANKS
  EXPECT_TRUE(s->shakeListenerOn);
  EXPECT_TRUE(s->needHelpPending());
}

// The line break differs from that of the homophones text: there the quoted name follows "with the
// answer type" on the same line, here it starts the next one after a space.
TEST(NewTypeAlert, QuillopHasItsOwnText) {
  qptest::AppFixture f;
  qp::App app(f.ctx());
  const auto [title, text] = Gamescreen::newTypeAlertText("qx");
  EXPECT_EQ(title, "New Puzzle Type: Qx");
  EXPECT_EQ(
      text,
      "QUILLOP\nThis is the first puzzle\nwith the answer type\n \"Quillop.\"\nThe code for these puzzles is "
      "\"Qx.\"\n\nTobrin would like to\nintroduce this new puzzle\ntype in a quick video.\n\nWould you like "
      "to watch?");
}

TEST_F(GameSceneTest, TheShakeReminderComesAtItsLevelWithTheRightTitle) {
  struct Case {
    int completedBefore;
    const char* title;
  };
  // Both puzzles, 7 and 10, lie past the level of 4 set below, so the reminder is due in each; the
  // number of the puzzle decides the title.
  for (const Case& c : {Case{6, "SHAKE TO SCRAMBLE"}, Case{9, "SHAKE REMINDER"}}) {
    SCOPED_TRACE(c.title);
    quiet();
    a().prefObject->setPref("remindAboutShaking", "4");
    completeUpTo(c.completedBefore);
    Gamescreen* s = enter(0);
    ASSERT_NE(s, nullptr);
    // Counted afresh in each pass, so that only the alerts of this pass matter.
    const int shown = alertsShown();
    f.advance(1850);
    ASSERT_EQ(alertsShown(), shown + 1);
    EXPECT_EQ(newestAlertTitle(), c.title);
    const int next = a().prefObject->returnShakingReminderLevel();
    const int n = c.completedBefore + 1;
    // The next level is set 40 to 65 puzzles on from the current one: 47 to 72 after puzzle 7, 50
    // to 75 after puzzle 10.
    EXPECT_GE(next, n + 40);
    EXPECT_LE(next, n + 65);
    ASSERT_TRUE(answerAlert(1));
    EXPECT_EQ(a().Constants->gameStage, "game");
    // The scene is left and the game restarted so that the second pass starts from a new scene.
    // The pointer s must not be used after this; the loop fetches a new one.
    s->statusBarClickedBack();
    ASSERT_TRUE(settledIn("landingscreen"));
    restartApp();
  }
}

TEST_F(GameSceneTest, AShakeScramblesOnceUntilTheRearrangementEnds) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->shakeListenerOn);
  // The interval follows the listener: 30 while it is on, and 10 once play is turned off below.
  EXPECT_EQ(f.plat().input.accelerometerInterval(), 30);
  f.plat().input.shake();
  f.frames(1);
  EXPECT_TRUE(s->nowShaking);
  f.plat().input.shake();  // ignored while the tiles move
  f.frames(1);
  f.advance(1000);
  EXPECT_FALSE(s->nowShaking);
  // Turning play off must also take the listener down, or the third shake would move tiles under a
  // dialogue.
  s->toggleGameAndButtons(false);
  EXPECT_FALSE(s->shakeListenerOn);
  EXPECT_EQ(f.plat().input.accelerometerInterval(), 10);
  f.plat().input.shake();
  f.frames(1);
  EXPECT_FALSE(s->nowShaking);
}

// ---- the host's hint and the helpers

TEST_F(GameSceneTest, TheHostsHintShowsOnceWithFigureAndPanelAndSavesOnce) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  s->showTobrinHintPullout();
  // The second call must have no effect. The registry size of 1 checked further down shows that no
  // second panel was made.
  s->showTobrinHintPullout();
  ASSERT_NE(s->tobrinFigure(), nullptr);
  EXPECT_TRUE(a().saveObject->returnIfSavedGame("main"));
  // The save is written at the call, before the panel slides in, so a player who quits in between
  // keeps the hint. Place 0 of helperinfo is the host's hint, place 1 the colours, place 2 the
  // number of hint letters.
  EXPECT_EQ(plat::json::Json(a().saveObject->returnSavedQuillopData("main"))["helperinfo"][0], true);
  EXPECT_EQ(s->registry.find("tobrinhint"), nullptr);
  f.advance(1550);
  ASSERT_NE(s->registry.find("tobrinhint"), nullptr);
  EXPECT_EQ(s->registry.size(), 1u);
  // The figure and the panel have separate lives: the figure goes within this time, while the
  // panel stays registered and still counts as shown.
  f.advance(3400 + 1300);
  EXPECT_EQ(s->tobrinFigure(), nullptr) << "slid out and removed";
  EXPECT_NE(s->registry.find("tobrinhint"), nullptr) << "the panel stays";
  EXPECT_TRUE(s->returnIfTobrinHintAlready());
}

TEST_F(GameSceneTest, TheColourHelperAppliesOnceAndTheHintLettersSave) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  s->purchasedColoredLetters();
  s->purchasedColoredLetters();
  EXPECT_TRUE(s->letterGroup()->colorized());
  EXPECT_TRUE(s->returnIfLettersAlreadyColored());
  s->purchasedHintLetters();
  const plat::json::Json& slot = a().saveObject->returnSavedQuillopData("main");
  // No host's hint, colours on, one letter bought. The second colour call left no trace beyond the
  // first.
  EXPECT_EQ(slot["helperinfo"], plat::json::Json::array({false, true, 1}));
  // A revealed letter is not an answer: none of the two is completed.
  EXPECT_EQ(s->checkNumAnswersCompleted(), std::make_pair(0, 2));
}

TEST_F(GameSceneTest, TheHelpersMenuHoldsPlayAndItsCancelRearmsTheNeedHelp) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  s->showHelperMenuDialogue();
  EXPECT_EQ(a().Constants->gameStage, "helpermenu");
  EXPECT_FALSE(s->needHelpPending());
  EXPECT_FALSE(s->answerGroup()->active());
  // The menu is found by the start of its registered name, so the test does not rely on the rest
  // of it.
  auto name = s->returnDialogueNameBeginsWith("menu_");
  ASSERT_TRUE(name);
  auto* menu = s->registry.findAs<qp::DiHelpermenu>(*name);
  ASSERT_NE(menu, nullptr);
  f.advance(400);
  ASSERT_TRUE(tapObject(menu->backBtn.get()));
  // Taken at the tap and before the clock moves on, since the need-help delay is measured from the
  // closing of the menu.
  const double closedAt = f.plat().runtime.now();
  f.advance(400);
  EXPECT_EQ(a().Constants->gameStage, "game");
  EXPECT_TRUE(s->answerGroup()->active());
  EXPECT_TRUE(s->registry.empty());
  // No network has a video ready: the earn-coins offer declines and the need-help alert is armed
  // again with the delay in force.
  EXPECT_FALSE(s->alertShownToViewAwardedVideo);
  ASSERT_TRUE(s->needHelpPending());
  EXPECT_NEAR(s->needHelpDue() - closedAt, s->needHelpDelayTime, 1000.0 / 60 + 1e-6);
  const int shown = alertsShown();
  f.advance(Gamescreen::kEarnCoinsMs + 100);
  EXPECT_EQ(alertsShown(), shown) << newestAlertTitle();
}

// The earn-coins offer, each time the helpers menu is left with its back button: whatever the
// draw, with no video ready (no network client is in yet), with 60 coins or more, or without an
// ad manager, it is declined, nothing is shown and the need-help alert is armed again.
TEST_F(GameSceneTest, LeavingTheHelpersMenuNeverOffersCoinsWithoutAVideo) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  struct Case {
    const char* what;
    int coins;
    bool adMgr;
  };
  for (const Case& c :
       {Case{"few coins", 10, true}, Case{"60 coins", 60, true}, Case{"no ad manager", 10, false}}) {
    SCOPED_TRACE(c.what);
    // Adds no level and only the difference in coins. The difference may be negative: going from
    // 60 to 10 passes -50.
    a().contentMgr->incrementMainLevelsCompleted(0, c.coins - coins());
    ASSERT_EQ(coins(), c.coins);
    // The manager is not put back, so this case has to stay the last in the list.
    if (!c.adMgr) a().adMgr.reset();
    for (int k = 0; k < 8; ++k) {  // eight draws: the 1-in-4 chance comes up
      s->showHelperMenuDialogue();
      f.advance(400);
      auto name = s->returnDialogueNameBeginsWith("menu_");
      ASSERT_TRUE(name);
      const int shown = alertsShown();
      ASSERT_TRUE(tapName("backBtn"));
      // Waits out the offer's own delay and 400 ms more, so a late offer would be counted.
      f.advance(Gamescreen::kEarnCoinsMs + 400);
      EXPECT_EQ(alertsShown(), shown) << newestAlertTitle();
      EXPECT_FALSE(s->alertShownToViewAwardedVideo);
      EXPECT_TRUE(s->needHelpPending());
      EXPECT_EQ(a().Constants->gameStage, "game");
    }
  }
}

}  // namespace

namespace flyback {

// A letter tapped in the word in progress flies back towards its tile and is drawn, as it lands,
// 50 points right of the tile's drawn corner and 60 above it.
TEST_F(GameSceneTest, ALetterTakenBackLandsAboveTheCornerOfItsTile) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  qp::LetterGroup& board = *s->letterGroup();
  const std::string letter = board.tile("let_001")->returnLetter();
  ASSERT_TRUE(spell(letter));
  ASSERT_EQ(board.clickedPropArray(), std::vector<std::string>{"let_001"});
  // Copied before the flight, as the fixed point that the landing place is measured from.
  const plat::Bounds tile = board.tile("let_001")->letterBtn()->stageBounds();
  ASSERT_EQ(s->answerGroup()->activeAnswerObjects().size(), 1u);
  ASSERT_TRUE(tapObject(s->answerGroup()->activeAnswerObjects()[0]));
  qp::FlyLetter* fl = nullptr;
  // Goes from the last child backwards and stops at the first match, so the most recently drawn
  // flying letter is taken.
  for (int i = s->group()->numChildren() - 1; i >= 0 && !fl; --i)
    fl = dynamic_cast<qp::FlyLetter*>(s->group()->child(i));
  ASSERT_NE(fl, nullptr) << "the letter flies back in the scene";
  EXPECT_EQ(fl->lettertext()->text(), letter);
  EXPECT_DOUBLE_EQ(fl->info().endx, tile.xMin + 50);
  EXPECT_DOUBLE_EQ(fl->info().endy, tile.yMin - 60);
  // The letter is removed when it lands, so the raw pointer cannot tell whether it still exists;
  // the watch can.
  const plat::Watch flying = fl->watch();
  // Distance from the centre of the drawn letter to the landing point. It reads through fl, so it
  // may only be called while the watch is alive.
  auto gap = [&] {
    const plat::Bounds b = fl->bkg()->stageBounds();
    return std::hypot((b.xMin + b.xMax) / 2 - (tile.xMin + 50), (b.yMin + b.yMax) / 2 - (tile.yMin - 60));
  };
  // Drawn on its last frame (the twelfth of 200 ms) within one frame's step of that point.
  const double whole = gap();
  // The flight must be long enough for a twelfth of it to mean something against the 1 point of
  // slack below.
  ASSERT_GT(whole, 100);
  // Eleven of the twelve frames: 200 - 16.7 = 183.3 ms. One even step is left, so a flight of 240
  // points may still be 20 short, and 21 is allowed.
  f.advance(200 - 1000.0 / 60);
  ASSERT_TRUE(flying.alive());
  EXPECT_LE(gap(), whole / 12 + 1);
  f.advance(50);
  EXPECT_FALSE(flying.alive());
  EXPECT_EQ(board.tile("let_001")->alpha, 1.f) << "the tile shows fully again";
}

}  // namespace flyback

namespace newtype {

// "WATCH NOW" on the new-type alert: play stays off and the type's definition card comes up.
TEST_F(GameSceneTest, WatchNowOnTheNewTypeAlertShowsTheDefinitionCard) {
  completeUpTo(6);  // puzzle 7, homophones, never met
  a().prefObject->setPref("remindAboutShaking", "100000");
  Gamescreen* s = enter(0);
  ASSERT_NE(s, nullptr);
  f.advance(450);
  ASSERT_EQ(newestAlertTitle(), "New Puzzle Type: Hp");
  EXPECT_EQ(f.ctx().alerts.history().back().buttons, (std::vector<std::string>{"NO THANKS", "WATCH NOW"}));
  // Empties the list of sounds, so that what is read after the answer was played by the answer.
  f.takeSounds();
  ASSERT_TRUE(answerAlert(2));
  const auto played = f.takeSounds();
  EXPECT_NE(std::find(played.begin(), played.end(), "success3"), played.end());
  // Unlike NO THANKS, which turns the shake listener on at once, this answer leaves play and
  // listener off while the card is coming.
  EXPECT_FALSE(s->answerGroup()->active());
  EXPECT_FALSE(s->shakeListenerOn);
  f.advance(1200);
  ASSERT_NE(s->typeOverlay(), nullptr);
  plat::Image* card = s->typeOverlay()->instructions.get();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->visibleOnStage());
  EXPECT_EQ(s->typeOverlay()->nowShowing, "instructions");
  EXPECT_EQ(s->typeOverlay()->instructions->path(), "gfx/typegfx/type_definition_hp.png");
  EXPECT_FALSE(s->answerGroup()->active()) << "play waits for the card";
}

}  // namespace newtype
