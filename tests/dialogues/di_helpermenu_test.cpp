// The helpers menu against a fake game scene: prices from the constants, the order of its
// refusals, what a purchase spends and calls, and the cancel button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogues/di_helpermenu.h"
#include "dialogues/dialogue_fixture.h"
#include "frame/constantsHolder.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "ui/ui.h"

namespace {

using qp::DiHelpermenu;

class DiHelpermenuSeam : public qptest::DialogueTest {
 protected:
  DiHelpermenu* open() {
    auto* m = DiHelpermenu::create(host->registry.generateName("menu_"), host->ref(), {"HELPERS"});
    host->registry.open(m, true);
    return m;
  }
  int price(const std::string& id) { return a().Constants->dialogue.hintCoinAmounts.integer(id); }
  std::vector<qp::Button*> allButtons(DiHelpermenu* m) {
    return {m->showLettersBtn.get(), m->colorLettersBtn.get(), m->tobrinHintBtn.get(),
            dynamic_cast<qp::Button*>(m->backBtn.get())};
  }
};

TEST_F(DiHelpermenuSeam, ShowsEachPriceFromTheConstants) {
  DiHelpermenu* m = open();
  for (const char* id : {"showletters", "colorletters", "tobrinhint"}) {
    auto* t = dynamic_cast<plat::Text*>(m->find(std::string("price_") + id));
    ASSERT_NE(t, nullptr) << id;
    EXPECT_EQ(t->text(), std::to_string(price(id)));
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
    int balanceOffset;  // the balance is the price plus this
    bool hintShown, colored;
    std::pair<int, int> answers;
    const char* alert;   // the refusal's title; nullptr for a purchase
    const char* action;  // the scene's action on a purchase
  };
  const Case cases[] = {
      {"exact balance buys", "showletters", 0, false, false, {0, 2}, nullptr, "purchasedHintLetters"},
      {"one coin short", "showletters", -1, false, false, {0, 2}, "", nullptr},
      {"coins before the hint refusal", "tobrinhint", -1, true, false, {0, 2}, "", nullptr},
      {"hint already shown", "tobrinhint", 5, true, false, {0, 2}, "THIS WON'T HELP!", nullptr},
      {"hint bought", "tobrinhint", 5, false, false, {0, 2}, nullptr, "showTobrinHintPullout"},
      {"coloured before one-left", "colorletters", 5, false, true, {1, 2}, "THIS WON'T HELP!", nullptr},
      {"one answer left", "colorletters", 5, false, false, {1, 2}, "NOT A GOOD BUY!", nullptr},
      {"two answers left", "colorletters", 5, false, false, {1, 3}, nullptr, "purchasedColoredLetters"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    host->calls.clear();
    host->tobrinHintAlready = k.hintShown;
    host->lettersColored = k.colored;
    host->answersCompleted = k.answers;
    const int balance = price(k.id) + k.balanceOffset;
    setProgress(3, balance);
    const std::size_t alertsBefore = alertTitles().size();
    DiHelpermenu* m = open();
    const std::string name = m->dialogueName();
    plat::Ref<DiHelpermenu> ref(m);
    advance(320);
    ASSERT_TRUE(tapName(k.id));
    const auto titles = alertTitles();
    if (k.alert) {
      ASSERT_EQ(titles.size(), alertsBefore + 1);
      EXPECT_EQ(titles.back(), k.alert);
      EXPECT_EQ(coins(), balance);
      for (qp::Button* b : allButtons(m)) EXPECT_TRUE(b->returnButtonActive());
      advance(400);
      EXPECT_FALSE(m->wasRemoved());
      EXPECT_TRUE(host->calls.empty());
      a().sys.alerts.pressButton(1);
      frames(2);
    } else {
      EXPECT_EQ(titles.size(), alertsBefore);
      EXPECT_EQ(coins(), balance - price(k.id));
      // The balance shows before the menu has faded; the action, then the close.
      EXPECT_EQ(host->calls,
                (std::vector<std::string>{"refreshStatusDisplay", k.action, "closedHelperMenu"}));
      EXPECT_EQ(m->status, "transitioning");
      for (qp::Button* b : allButtons(m)) EXPECT_FALSE(b->returnButtonActive());
      advance(320);
      EXPECT_EQ(host->count("removeMajorDialogueFromList(" + name + ")"), 1);
      EXPECT_EQ(ref.get(), nullptr);
    }
    host->registry.instantRemoveAllDialogues();
  }
}

TEST_F(DiHelpermenuSeam, AHelperTappedDuringTheFadeInIsHandled) {
  frames(2);  // the analytics service reports its start
  setProgress(0, 100);
  DiHelpermenu* m = open();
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
  EXPECT_EQ(host->calls, std::vector<std::string>{"closedHelperMenuCheckForVideo"});
  EXPECT_EQ(coins(), 100);
  advance(320);
  EXPECT_EQ(host->count("removeMajorDialogueFromList(" + name + ")"), 1);
  EXPECT_TRUE(host->registry.empty());
}

}  // namespace
