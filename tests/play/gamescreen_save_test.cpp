// The game scene's save and restore (a round trip through a new start of the game, the restore's
// schedule on the virtual clock, the uncapped hint count), the share capture and its failures, the
// share text, the back key and clean.
#include "ads/adMgr.h"
#include "dialogues/di_endgame.h"
#include "dialogues/di_helpermenu.h"
#include "dialogues/di_sharegraphic.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/saveGameMgr.h"
#include "frame/syncMgr.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/apps.h"
#include "play/answerGroup.h"
#include "play/contentMgr.h"
#include "play/gamescreen_fixture.h"
#include "play/imageHolder.h"
#include "play/letterGroup.h"
#include "ui/button_ui.h"
#include "ui/statusBar.h"
#include "ui/ui.h"

namespace {

using qp::Gamescreen;
using qptest::GameSceneTest;

// One frame at 60 a second, about 16.7 ms; the restore times are judged in this unit.
constexpr double kFrame = 1000.0 / 60;

// Counts the letters shown in one row of hints, where a space stands for a place not yet revealed:
// "G  T" gives 2. Only the count can be compared across a restart, as the places are drawn anew.
int revealed(const std::string& hint) {
  return int(std::count_if(hint.begin(), hint.end(), [](char c) { return c != ' '; }));
}

// ---- round trip with the restore's schedule

struct RestoreCase {
  // Names the case; the fields after it say which helpers are bought before the restart, and the
  // times say when each is expected back.
  const char* what;
  int hints;
  bool host, colours;
  // ms after the scene's build; -1: never
  double hintsAt, hostAt, coloursAt, playOnAt;
};

// Joins the scene fixture to a table of cases, so that each row runs on a fixture of its own.
class RestoreSchedule : public GameSceneTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreSchedule, OnANewStartOfTheGame) {
  const RestoreCase& c = GetParam();
  quiet();
  completeUpTo(5);  // puzzle 6: GIFT / PRESENT
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  // Leaves a word half spelled, so that the restart has both a word and helpers to bring back.
  ASSERT_TRUE(spell("GI"));
  for (int i = 0; i < c.hints; ++i) s->purchasedHintLetters();
  if (c.host) s->showTobrinHintPullout();
  if (c.colours) s->purchasedColoredLetters();
  // Long enough for the host's panel, which needs about 1550 ms, to be in place before the program
  // is closed.
  f.advance(2000);
  // The colour helper takes the word back before it regroups the tiles.
  const std::string wordBefore = s->letterGroup()->wordInProgress();
  EXPECT_EQ(wordBefore, c.colours ? "" : "GI");
  // A copy and not a reference, since the restart does away with the scene that owns the rows.
  const std::vector<std::string> hintsBefore = s->answerGroup()->hintStringArray();

  // The program is closed and started again on the same documents folder.
  restartApp();
  f.plat().scenes.gotoScene("gamescreen", "none");
  // Runs only until the scene exists. The start time is taken at that moment, so a longer wait
  // here would make every helper seem early.
  ASSERT_TRUE(runUntil([&] { return scene() != nullptr; }));
  s = scene();
  const double t0 = f.plat().runtime.now();
  EXPECT_EQ(s->letterGroup()->wordInProgress(), wordBefore);
  EXPECT_EQ(s->answerGroup()->activeAnswerString(), wordBefore);
  const bool anyHelper = c.hints > 0 || c.host || c.colours;
  // With no helper to restore, play is on from the first moment; with any, it is held until the
  // last one is back.
  EXPECT_EQ(s->answerGroup()->active(), !anyHelper) << "play is held while helpers come back";
  // -1 means not seen yet. Without helpers the time of play is preset to 0, because play is
  // already on before the first frame of the loop.
  double hintsAt = -1, hostAt = -1, coloursAt = -1, playOnAt = anyHelper ? -1 : 0;
  // Runs past the latest time in the table, 5000 ms, so a helper that should never come has time
  // to show itself.
  while (f.plat().runtime.now() - t0 < 6000) {
    f.frames(1);
    const double t = f.plat().runtime.now() - t0;
    // Each condition records only the first frame on which it holds; the test for a negative time
    // keeps later frames from overwriting it.
    if (hintsAt < 0 && s->answerGroup()->returnNumHintPurchases() > 0) hintsAt = t;
    if (hostAt < 0 && s->tobrinHintShowing) hostAt = t;
    if (coloursAt < 0 && s->lettersNowColored) coloursAt = t;
    if (playOnAt < 0 && s->answerGroup()->active()) playOnAt = t;
  }
  // A helper may be up to two frames late but not early: for 2500, times from 2500 to just under
  // 2533.3 pass. A negative wish passes only if the event was never seen.
  auto near = [](double got, double want) {
    return want < 0 ? got < 0 : got >= want && got < want + 2 * kFrame;
  };
  EXPECT_TRUE(near(hintsAt, c.hintsAt)) << hintsAt;
  EXPECT_TRUE(near(hostAt, c.hostAt)) << hostAt;
  EXPECT_TRUE(near(coloursAt, c.coloursAt)) << coloursAt;
  EXPECT_TRUE(near(playOnAt, c.playOnAt)) << playOnAt;
  // As many letters in every row as were bought, at places drawn anew.
  const auto& hintsAfter = s->answerGroup()->hintStringArray();
  // The sizes must agree before the rows are compared, as the loop indexes both lists by the size
  // of one.
  ASSERT_EQ(hintsAfter.size(), hintsBefore.size());
  for (size_t i = 0; i < hintsAfter.size(); ++i) EXPECT_EQ(revealed(hintsAfter[i]), revealed(hintsBefore[i]));
  if (c.host) {
    EXPECT_NE(s->registry.find("tobrinhint"), nullptr);
  }
  EXPECT_EQ(s->letterGroup()->colorized(), c.colours);
  EXPECT_TRUE(s->needHelpPending());
}

// Helpers come back one after another, first at 2500 ms, in the order letters, host, colours.
// Letters hold the next step for 500 ms, host and colours for 1000 ms each. All three give 2500,
// then 3000, then 4000, and play at 5000.
INSTANTIATE_TEST_SUITE_P(
    Helpers, RestoreSchedule,
    ::testing::Values(RestoreCase{"none", 0, false, false, -1, -1, -1, 0},
                      RestoreCase{"hint letters", 2, false, false, 2500, -1, -1, 3000},
                      RestoreCase{"host", 0, true, false, -1, 2500, -1, 3500},
                      RestoreCase{"colours", 0, false, true, -1, -1, 2500, 3500},
                      RestoreCase{"letters and host", 1, true, false, 2500, 3000, -1, 4000},
                      RestoreCase{"letters and colours", 2, false, true, 2500, -1, 3000, 4000},
                      RestoreCase{"host and colours", 0, true, true, -1, 2500, 3500, 4500},
                      RestoreCase{"all three", 3, true, true, 2500, 3000, 4000, 5000}));

TEST_F(GameSceneTest, HintLettersPaidForALongerSecondWordAllComeBack) {
  quiet();
  completeUpTo(5);  // GIFT (4) / PRESENT (7)
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  // Six letters are more than GIFT has. Its row stops at 4 while PRESENT goes on to 6, so the
  // count must not be limited by the shorter word.
  for (int i = 0; i < 6; ++i) s->purchasedHintLetters();
  ASSERT_EQ(revealed(s->answerGroup()->hintStringArray()[0]), 4);
  ASSERT_EQ(revealed(s->answerGroup()->hintStringArray()[1]), 6);
  // The save keeps the number bought, 6, and not the 4 that fitted the first row; otherwise two
  // letters of the second word would be lost on the restart.
  EXPECT_EQ(a().saveObject->returnSavedQuillopData("main")["helperinfo"][2], 6);
  restartApp();
  // Enters and lets 3000 ms pass, which is beyond the 2500 ms at which hint letters return.
  s = enter(3000);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(revealed(s->answerGroup()->hintStringArray()[0]), 4);
  EXPECT_EQ(revealed(s->answerGroup()->hintStringArray()[1]), 6);
}

TEST_F(GameSceneTest, AHintCountBeyondThePuzzleIsClampedToTheLongestAnswer) {
  quiet();
  completeUpTo(6);  // SEA / SEE
  // Writes a save for puzzle 7 that claims 16 hint letters. The longest answer there has 3, so 16
  // becomes 3 and each place is filled at most once.
  writeMainSave(savedRecord(7, {}, plat::json::Json::array({false, false, 16})));
  Gamescreen* s = enter(3000);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->answerGroup()->returnNumHintPurchases(), 3);
  EXPECT_EQ(revealed(s->answerGroup()->hintStringArray()[1]), 3);
}

TEST_F(GameSceneTest, LeavingMidWordAndComingBackRestoresTheWord) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(spell("SE"));
  // Leaves by the button and returns without a restart, so the word has to survive the end of the
  // scene within one run of the game.
  ASSERT_TRUE(tapName("backbtn"));
  ASSERT_TRUE(settledIn("landingscreen"));
  s = enter();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->letterGroup()->wordInProgress(), "SE");
  // The tiles are restored along with the text: one entry in the clicked list for each of the two
  // letters.
  EXPECT_EQ(s->letterGroup()->clickedPropArray().size(), 2u);
}

// ---- share

TEST(ShareText, ByTypeAndLetterCount) {
  // Builds a record through the game's own XML parser. The letters are joined by commas as the
  // parser expects them, so "AM" becomes "A,M".
  auto rec = [](const std::string& type, const std::string& answers, const std::string& letters) {
    std::string alpha;
    for (char c : letters) alpha += (alpha.empty() ? "" : ",") + std::string(1, c);
    return qp::parseQuilXML("<puzzle><PuzzleType v=\"" + type + "\"/><Answers v=\"" + answers +
                            "\"/><AlphaLetters v=\"" + alpha + "\"/></puzzle>");
  };
  struct Case {
    qp::PuzzleRecord p;
    std::string text;
  };
  // The letter list ends with "and" before the last letter: "A and M" for two, "J and K" for
  // eleven. With twelve, a space also follows the comma after J. Lower-case letters come out as
  // capitals, as the first case shows. Equal lengths are merged into "Both words have 3 letters"
  // for anagrams and homographs, but not for rhymes.
  const Case cases[] = {
      {rec("rh", "CAT,HAT", "aachtt"),
       "RHYMING ANSWER\nThis picture is the clue. The answer is two words which rhyme with one another. "
       "First "
       "word has 3 letters; second has 3 letters.\n_ _ _      _ _ _ \n\nAnswer Letters: A,A,C,H,T and T"},
      {rec("hy", "YO,YO", "OOYY"),
       "HYPHENATED ANSWER\nThis picture is the clue. The answer is a hyphenated word (compound words "
       "separated by "
       "a hyphen). First part has 2 letters; second has 2 letters.\n_ _   -  _ _ \n\nAnswer Letters: O,O,Y "
       "and Y"},
      {rec("sn", "BIG,LARGE", "ABEGGILR"),
       "SYNONYMS ANSWER\nThis picture is the clue. The answer is two words which are synonyms (meaning the "
       "same). "
       "First word has 3 letters; second has 5 letters.\n_ _ _      _ _ _ _ _ \n\nAnswer Letters: "
       "A,B,E,G,G,I,L "
       "and R"},
      {rec("ag", "ACT,CAT", "ABCDEFGHIJK"),
       "ANAGRAMS ANSWER\nThis picture is the clue. The answer is two words spelled differently. Each "
       "contains "
       "exactly the same letters. Both words have 3 letters.\n_ _ _      _ _ _ \n\nAnswer Letters: "
       "A,B,C,D,E,F,G,H,I,J and K"},
      {rec("hg", "BAT,BAT", "ABCDEFGHIJKL"),
       "HOMOGRAPHS ANSWER\nThis picture is the clue. The answer is two words spelled the same; but each has "
       "an "
       "entirely different meaning. Both words have 3 letters.\n_ _ _      _ _ _ \n\nAnswer Letters: "
       "A,B,C,D,E,F,G,H,I,J, K and L"},
      {rec("qx", "SNOW,MAN", "AM"),
       "QUILLOP\nThis picture is the clue. The answer is two words -- a pair of words that naturally go "
       "together. "
       "First word has 4 letters; second has 3 letters.\n_ _ _ _      _ _ _ \n\nAnswer Letters: A and M"},
  };
  for (const Case& c : cases) EXPECT_EQ(Gamescreen::puzzleTextDescription(c.p), c.text);
  // The other types name themselves.
  for (auto [type, title] : {std::pair{"an", "ANTONYMS ANSWER\n"}, {"hp", "HOMOPHONES ANSWER\n"}})
    EXPECT_EQ(Gamescreen::puzzleTextDescription(rec(type, "UP,DOWN", "DNOPUW")).rfind(title, 0), 0u);
}

// The board's share button and the dialogue's Done, as the player taps them: play stops under the
// dialogue, the share picture is written, and Done gives play and the need-help alert back.
TEST_F(GameSceneTest, ShareDuringPlayOpensTheDialogueAndDoneGivesPlayBack) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(tapObject(s->letterGroup()->socialBtn()));
  // Play stops at the tap itself and not when the dialogue appears, so no letter can be tapped
  // while the capture is being made.
  EXPECT_FALSE(s->answerGroup()->active());
  f.advance(600);
  ASSERT_TRUE(fileExists("boardcapture.png"));
  ASSERT_TRUE(fileExists("gamecapture.png"));
  // Existence alone would accept an empty file, so the picture must also have some weight.
  EXPECT_GT(fileText("gamecapture.png").size(), 1000u);
  auto name = s->returnDialogueNameBeginsWith("sharegraphic_");
  ASSERT_TRUE(name);
  auto* d = s->registry.findAs<qp::DiSharegraphic>(*name);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->shareBtn->visibleOnStage());
  EXPECT_FALSE(s->needHelpPending());
  ASSERT_TRUE(tapObject(d->backBtn.get()));
  f.advance(600);
  EXPECT_FALSE(s->returnDialogueNameBeginsWith("sharegraphic_"));
  EXPECT_TRUE(s->registry.empty());
  EXPECT_TRUE(s->answerGroup()->active());
  ASSERT_TRUE(s->needHelpPending());
  // The alert is armed again somewhere within the 600 ms just passed. If that was at the tap,
  // 239400 of 240000 ms are left, which is inside the 700 allowed.
  EXPECT_NEAR(s->needHelpDue() - f.plat().runtime.now(), s->needHelpDelayTime, 700);
}

TEST_F(GameSceneTest, AFailedShareTurnsBackOnWhatItTurnedOff) {
  quiet();
  completeUpTo(6);
  // Without the popup the share cannot open its dialogue, so both shares below take the path of
  // the error alert.
  f.ctx().apps.setPopupAvailable("facebook", false);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  // During play.
  s->tappedShareButtonDuringPuzzle();
  f.advance(600);
  EXPECT_EQ(newestAlertTitle(), "Error");
  EXPECT_EQ(f.ctx().alerts.history().back().message, "Can't display the Social Plugin for Facebook");
  EXPECT_FALSE(s->returnDialogueNameBeginsWith("sharegraphic_"));
  // The error has to be answered before play and the need-help alert are looked at.
  ASSERT_TRUE(answerAlert(1));
  EXPECT_TRUE(s->answerGroup()->active());
  EXPECT_TRUE(s->needHelpPending());
  // At the end of the puzzle: the dialogue's buttons come back.
  ASSERT_TRUE(solve());
  auto end = s->returnDialogueNameBeginsWith("gameend_");
  ASSERT_TRUE(end);
  auto* d = s->registry.findAs<qp::DiEndgame>(*end);
  ASSERT_NE(d, nullptr);
  f.advance(400);
  d->clickedShare();
  // Shows that the share really turned the button off; without this the check after the alert
  // could pass with nothing restored.
  ASSERT_FALSE(d->continueBtn->active);
  f.advance(600);
  ASSERT_TRUE(answerAlert(1));
  EXPECT_TRUE(d->continueBtn->active);
  EXPECT_TRUE(d->shareGameGraphicBtn->active);
}

TEST_F(GameSceneTest, AShareWithoutAPictureTurnsPlayBackOn) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  // The picture group is hidden, fully transparent and scaled to nothing, so the capture has no
  // area to draw.
  s->imageGroup()->isVisible = false;  // nothing to capture
  s->imageGroup()->alpha = 0;
  s->imageGroup()->xScale = s->imageGroup()->yScale = 0;
  s->tappedShareButtonDuringPuzzle();
  f.advance(600);
  EXPECT_FALSE(fileExists("gamecapture.png"));
  EXPECT_FALSE(s->returnDialogueNameBeginsWith("sharegraphic_"));
  // No dialogue opens here whose Done could give play back, so the failed capture has to do it by
  // itself.
  EXPECT_TRUE(s->answerGroup()->active());
}

// ---- the back key

enum class BackSetup { HelpersMenu, HintAndMenu, Zoomed, Plain };

// One row of the table: the state the scene is put in, then what the key press must return,
// whether the app is asked to close, and whether the scene is left.
struct BackCase {
  const char* what;
  BackSetup setup;
  bool simulator;
  // expected
  bool handled;
  bool closeRequested;
  bool leaves;
};

class BackKey : public GameSceneTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, DecisionTable) {
  const BackCase& c = GetParam();
  quiet();
  completeUpTo(6);
  // Set before the scene is entered, so the scene runs on the chosen kind of device from its
  // start.
  f.plat().device.simulator = c.simulator;
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  switch (c.setup) {
    case BackSetup::HintAndMenu:
      s->showTobrinHintPullout();
      // The panel registers about 1550 ms after the call; any less and the menu would be the only
      // dialogue, which is the other case.
      f.advance(1600);
      [[fallthrough]];
    case BackSetup::HelpersMenu:
      s->showHelperMenuDialogue();
      f.advance(400);
      break;
    case BackSetup::Zoomed:
      s->imageGroup()->zoomImageUp();
      f.advance(600);
      break;
    case BackSetup::Plain:
      break;
  }
  // The number of open dialogues before the key, to show later that neither of two was closed.
  const size_t open = s->registry.size();
  // Clears an earlier request, so that one seen below was caused by this key.
  f.plat().input.clearCloseRequest();
  EXPECT_EQ(f.plat().input.deliverKey(plat::KeyEvent{"back", "up"}), c.handled);
  EXPECT_EQ(f.plat().input.closeRequested(), c.closeRequested);
  f.advance(600);
  // Once the scene is left, s no longer points to a live scene, so the test ends here before the
  // checks that read through it.
  if (c.leaves) {
    EXPECT_TRUE(settledIn("landingscreen"));
    return;
  }
  ASSERT_EQ(scene(), s);
  switch (c.setup) {
    case BackSetup::HelpersMenu:  // its cancel was pressed: the menu is gone and play is on
      EXPECT_TRUE(s->registry.empty());
      EXPECT_TRUE(s->answerGroup()->active());
      break;
    case BackSetup::HintAndMenu:  // two dialogues: neither is pressed
      EXPECT_EQ(s->registry.size(), open);
      break;
    case BackSetup::Zoomed:
      // A magnification of 1 is the picture at its normal size; the same key press did not also
      // leave the scene.
      EXPECT_EQ(s->imageGroup()->magnification(), 1);
      break;
    case BackSetup::Plain:
      break;
  }
}

// The two rows with hint panel and menu differ only in the device. In both the key is reported as
// not handled, and only off the simulator does that become a request to close.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackKey,
    ::testing::Values(
        BackCase{"the helpers menu alone: its cancel", BackSetup::HelpersMenu, false, true, false, false},
        BackCase{"hint panel and menu, bar off: the app is asked to close", BackSetup::HintAndMenu, false,
                 false, true, false},
        BackCase{"the same on the simulator: nothing", BackSetup::HintAndMenu, true, false, false, false},
        BackCase{"the zoomed picture zooms out", BackSetup::Zoomed, false, true, false, false},
        BackCase{"plain play: the status bar's back leaves", BackSetup::Plain, false, true, false, true}));

TEST_F(GameSceneTest, AtTheEndWithTheShareDialogueOpenTheBackKeyDoesNotPressDone) {
  quiet();
  completeUpTo(6);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(solve());
  f.advance(400);
  // The share at the end needs the end dialogue itself, which is looked up by the start of its
  // name; solve() must have opened it first.
  s->tappedShareButtonAtGameEnd(
      *s->registry.findAs<qp::DiEndgame>(*s->returnDialogueNameBeginsWith("gameend_")));
  f.advance(600);
  // The end dialogue and the share dialogue are both registered, so no single dialogue stands for
  // the back key to press.
  ASSERT_EQ(s->registry.size(), 2u);
  f.plat().input.deliverKey(plat::KeyEvent{"back", "up"});
  f.advance(100);
  EXPECT_EQ(s->registry.size(), 2u);
}

// ---- clean

TEST_F(GameSceneTest, LeavingCancelsEverythingAndUnregisters) {
  quiet();
  completeUpTo(5);
  Gamescreen* s = enter();
  ASSERT_NE(s, nullptr);
  // Everything running at once: the host's figure on its way, a restore's timers, a capture, a
  // need-help alert due.
  s->purchasedHintLetters();
  s->showTobrinHintPullout();
  s->tappedShareButtonDuringPuzzle();
  // The scene registers itself with both managers, each of which holds it through a base class of
  // its own. Leaving must undo both, or they would go on pointing at a scene that is gone.
  EXPECT_EQ(a().adMgr->parentGroup(), static_cast<qp::AdParentScreen*>(s));
  EXPECT_EQ(a().syncMgr->activeScreenObject(), static_cast<qp::SyncActiveScreen*>(s));
  f.plat().scenes.gotoScene("landingscreen", "none");
  ASSERT_TRUE(settledIn("landingscreen"));
  // The landing registers itself in the game's place.
  EXPECT_NE(a().adMgr->parentGroup(), static_cast<qp::AdParentScreen*>(s));
  EXPECT_NE(a().syncMgr->activeScreenObject(), static_cast<qp::SyncActiveScreen*>(s));
  const int shown = alertsShown();
  // Ten minutes, well past the first need-help delay of four, so a timer that outlived the scene
  // would have raised its alert by now.
  f.advance(600000);
  EXPECT_EQ(alertsShown(), shown);
  EXPECT_EQ(f.plat().stage.root().find("tobrinfigure"), nullptr);
  EXPECT_EQ(f.plat().stage.root().find("gamescreen"), nullptr);

  // The same in the middle of a restore.
  restartApp();
  // The hint letter and the host's hint bought above are in the save, so this entry starts a
  // restore.
  f.plat().scenes.gotoScene("gamescreen", "none");
  ASSERT_TRUE(runUntil([&] { return scene() != nullptr; }));
  // Makes sure that the scene is left with the restore still waiting; if it were over, the rest
  // would prove nothing.
  ASSERT_TRUE(scene()->restorePending());
  f.plat().scenes.gotoScene("landingscreen", "none");
  ASSERT_TRUE(settledIn("landingscreen"));
  // With letters and host the restore would end at 4000 ms, so by 10000 every step of it would
  // have run against the removed scene.
  f.advance(10000);
  EXPECT_EQ(f.plat().stage.root().find("gamescreen"), nullptr);
}

}  // namespace
