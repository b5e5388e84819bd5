// The helpers menu against a fake game scene: prices from the constants, the order of its
// refusals, what a purchase spends and calls, and the cancel button.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dialogues/di_helpermenu.h"
#include "dialogues/dialogue_fixture.h"
#include "frame/constantsHolder.h"
#include "platform/script/session.h"
#include "platform/services/cloud_store.h"
#include "platform/system/alerts.h"
#include "ui/ui.h"

namespace {

using qp::DiHelpermenu;

// Each test opens the menu on the fake scene `host`, moves the clock with advance() and taps by
// name, then reads what came of it from host->calls, coins() and the alert history.
class DiHelpermenuSeam : public qptest::DialogueTest {
 protected:
  // Spelled out because the constructor below would otherwise suppress the implicit default one,
  // which the plain TEST_F cases need.
  DiHelpermenuSeam() = default;
  explicit DiHelpermenuSeam(qptest::AppFixture::Options o) : qptest::DialogueTest(std::move(o)) {}
  // The returned pointer is borrowed: once the menu has been removed it dangles, so a test that
  // looks past the close copies the name or takes a plat::Ref first.
  DiHelpermenu* open() {
    auto* m = DiHelpermenu::create(host->registry.generateName("menu_"), host->ref(), {"HELPERS"});
    host->registry.open(m, true);
    return m;
  }
  // Read from the constants rather than written as numbers, so a price change there does not break
  // the tests.
  int price(const std::string& id) { return a().Constants->dialogue.hintCoinAmounts.integer(id); }
  // backBtn is held under another type, hence the cast. It gives null if the object is not a
  // qp::Button, and the loops over this list dereference every entry.
  std::vector<qp::Button*> allButtons(DiHelpermenu* m) {
    return {m->showLettersBtn.get(), m->colorLettersBtn.get(), m->tobrinHintBtn.get(),
            dynamic_cast<qp::Button*>(m->backBtn.get())};
  }
};

TEST_F(DiHelpermenuSeam, ShowsEachPriceFromTheConstants) {
  DiHelpermenu* m = open();
  for (const char* id : {"showletters", "colorletters", "tobrinhint"}) {
    auto* t = dynamic_cast<plat::Text*>(m->find(std::string("price_") + id));
    // Fatal on null because the next line dereferences it; the id in the message tells which price
    // is missing.
    ASSERT_NE(t, nullptr) << id;
    EXPECT_EQ(t->text(), std::to_string(price(id)));
    // The table is checked beside the text, since a label could show one price while the menu
    // holds another.
    EXPECT_EQ(m->coinAmountTable[id], price(id));
  }
  auto* title = dynamic_cast<plat::Text*>(m->find("helpermenu_title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "HELPERS");
}

TEST_F(DiHelpermenuSeam, RefusalsComeInTheirOrderAndPurchasesSpendExactlyThePrice) {
  struct Case {
    const char* what;
    const char* id;
    // With -1 the player is one coin short; with 0 the purchase must leave nothing over.
    int balanceOffset;  // the balance is the price plus this
    bool hintShown, colored;
    // Answers completed, then the total: {1, 2} leaves one word to answer and {1, 3} leaves two.
    std::pair<int, int> answers;
    const char* alert;   // the refusal's title; nullptr for a purchase
    const char* action;  // the scene's action on a purchase
  };
  const char* kShort = "";
  const char* kHintShown = "THIS WON'T HELP!";
  // The trailing space only keeps this key apart from kHintShown in the map below; it is cut off
  // before the title is compared.
  const char* kColoured = "THIS WON'T HELP! ";  // the same title, the other text
  const char* kOneLeft = "NOT A GOOD BUY!";
  // Maps a refusal's key to its message and to the sound that must accompany it.
  const std::map<std::string, std::pair<std::string, std::string>> refusals{
      {kShort,
       {"You don't have enough coins at present.\n\nPlease add some coins to your bank so that you may "
        "purchase "
        "helpers!",
        "nice2"}},
      {kHintShown,
       {"You don't want to buy this.\nTobrin's Special Hint for this puzzle has already been shown. Tap the "
        "yelow bar labeled HINT to see it any time.",
        "badoomph"}},
      {kColoured,
       {"You don't want to buy this.\nThe letters are already colored so this would not change anything.",
        "badoomph"}},
      {kOneLeft,
       {"Coloring the answer letters will not help you. There is only 1 word remaining to answer. Please "
        "choose a different HELPER.",
        "badoomph"}},
  };
  // Two rows meet two refusal conditions at once, which is what pins the order. "coins before the
  // hint refusal" is short of coins with the hint already shown, and must get the coin refusal;
  // "coloured before one-left" has colored letters with 2 - 1 = 1 word left, and must get the
  // colour refusal.
  const Case cases[] = {
      {"exact balance buys", "showletters", 0, false, false, {0, 2}, nullptr, "purchasedHintLetters"},
      {"one coin short", "showletters", -1, false, false, {0, 2}, kShort, nullptr},
      {"coins before the hint refusal", "tobrinhint", -1, true, false, {0, 2}, kShort, nullptr},
      {"hint already shown", "tobrinhint", 5, true, false, {0, 2}, kHintShown, nullptr},
      {"hint bought", "tobrinhint", 5, false, false, {0, 2}, nullptr, "showTobrinHintPullout"},
      {"coloured before one-left", "colorletters", 5, false, true, {1, 2}, kColoured, nullptr},
      {"one answer left", "colorletters", 5, false, false, {1, 2}, kOneLeft, nullptr},
      {"two answers left", "colorletters", 5, false, false, {1, 3}, nullptr, "purchasedColoredLetters"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // One host serves all the rows, so calls recorded for the previous row must go before this one
    // is judged.
    host->calls.clear();
    host->tobrinHintAlready = k.hintShown;
    host->lettersColored = k.colored;
    host->answersCompleted = k.answers;
    const int balance = price(k.id) + k.balanceOffset;
    setProgress(3, balance);
    // The alert history grows over the whole loop, so a row is judged by the difference: one more
    // for a refusal, none for a purchase.
    const std::size_t alertsBefore = alertTitles().size();
    DiHelpermenu* m = open();
    // Copied now, because after a purchase the menu is gone by the time its name is needed.
    const std::string name = m->dialogueName();
    plat::Ref<DiHelpermenu> ref(m);
    advance(320);
    // Reading the sounds also empties the record, so `played` below holds just what the tap
    // caused.
    sounds();
    ASSERT_TRUE(tapName(k.id));
    const auto titles = alertTitles();
    const auto played = sounds();
    // Tests the pointer, not the text: nullptr marks a purchase, and any title, whatever its
    // content, marks a refusal.
    if (k.alert) {
      ASSERT_EQ(titles.size(), alertsBefore + 1);
      const plat::AlertRecord& shown = a().sys.alerts.history().back();
      std::string title = k.alert;
      // The empty() check must come first, as back() on an empty string is undefined.
      if (!title.empty() && title.back() == ' ') title.pop_back();
      EXPECT_EQ(shown.title, title);
      EXPECT_EQ(shown.message, refusals.at(k.alert).first);
      EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"});
      EXPECT_NE(std::find(played.begin(), played.end(), refusals.at(k.alert).second), played.end())
          << refusals.at(k.alert).second;
      EXPECT_EQ(coins(), balance);
      // A refusal must leave the menu usable, so that the player can choose another helper.
      for (qp::Button* b : allButtons(m)) EXPECT_TRUE(b->returnButtonActive());
      // Longer than the 320 a closing menu is given below, so a fade-out started by mistake would
      // have finished and shown up here.
      advance(400);
      EXPECT_FALSE(m->wasRemoved());
      EXPECT_TRUE(host->calls.empty());
      // OK is the alert's one button and is pressed as number 1.
      a().sys.alerts.pressButton(1);
      frames(2);
    } else {
      EXPECT_EQ(titles.size(), alertsBefore);
      EXPECT_EQ(coins(), balance - price(k.id));
      // The balance shows before the menu has faded; the action, then the close.
      EXPECT_EQ(host->calls,
                (std::vector<std::string>{"refreshStatusDisplay", k.action, "closedHelperMenu"}));
      // No time has passed since the tap, so the calls above were made while the menu was still on
      // the screen. The buttons go off at once, which stops a second purchase during the fade.
      EXPECT_EQ(m->status, "transitioning");
      for (qp::Button* b : allButtons(m)) EXPECT_FALSE(b->returnButtonActive());
      advance(320);
      EXPECT_EQ(host->count("removeMajorDialogueFromList(" + name + ")"), 1);
      // The reference turns null when the menu is destroyed, not merely hidden.
      EXPECT_EQ(ref.get(), nullptr);
    }
    // A refused menu is still open here and would otherwise lie under the next row's menu. After a
    // purchase there is nothing left to remove.
    host->registry.instantRemoveAllDialogues();
  }
}

// On a device with the cloud store a purchase pushes the new balance at once; a refusal pushes
// nothing.
class DiHelpermenuCloud : public DiHelpermenuSeam {
 protected:
  DiHelpermenuCloud() : DiHelpermenuSeam(qptest::AppFixture::appleDevice()) {}
};

TEST_F(DiHelpermenuCloud, APurchasePushesTheNewBalanceToTheCloud) {
  plat::CloudStore& cloud = f.ctx().cloud;
  // A marker that no balance in this test equals: if it is still there after the refusal, nothing
  // was pushed.
  ASSERT_TRUE(cloud.setNumber("coinsquantity", 999));
  setProgress(3, price("showletters") - 1);
  DiHelpermenu* m = open();
  advance(320);
  ASSERT_TRUE(tapName("showletters"));  // refused: too few coins
  EXPECT_EQ(cloud.getNumber("coinsquantity"), 999.0);
  a().sys.alerts.pressButton(1);
  frames(2);
  // The refused menu has a button of the same name, so it must go before the second tap looks up
  // "showletters".
  host->registry.instantRemoveAllDialogues();

  setProgress(3, 100);
  m = open();
  advance(320);
  ASSERT_TRUE(tapName("showletters"));
  EXPECT_EQ(coins(), 100 - price("showletters"));
  // The cloud must hold the reduced balance right after the tap, with no wait for the fade-out.
  EXPECT_EQ(cloud.getNumber("coinsquantity"), double(100 - price("showletters")));
  (void)m;
}

TEST_F(DiHelpermenuSeam, AHelperTappedDuringTheFadeInIsHandled) {
  frames(2);  // the analytics service reports its start
  setProgress(0, 100);
  DiHelpermenu* m = open();
  // Less than the 320 other tests allow for the fade-in, so the tap lands in the middle of it.
  advance(100);
  ASSERT_TRUE(tapName("showletters"));
  EXPECT_EQ(host->count("purchasedHintLetters"), 1);
  EXPECT_EQ(coins(), 100 - price("showletters"));
  const auto events = analyticsEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "ConsumedHintLetters"), events.end());
  (void)m;
}

TEST_F(DiHelpermenuSeam, CancelFadesOutAndLetsTheSceneDecideOnTheVideoOffer) {
  setProgress(0, 100);
  DiHelpermenu* m = open();
  const std::string name = m->dialogueName();
  advance(320);
  ASSERT_TRUE(tapName("backBtn"));
  // Comparing the whole list also proves that cancelling neither refreshes the balance nor makes
  // the closedHelperMenu call of a purchase. The scene is told at the tap, before the fade.
  EXPECT_EQ(host->calls, std::vector<std::string>{"closedHelperMenuCheckForVideo"});
  EXPECT_EQ(coins(), 100);
  advance(320);
  EXPECT_EQ(host->count("removeMajorDialogueFromList(" + name + ")"), 1);
  EXPECT_TRUE(host->registry.empty());
}

}  // namespace
