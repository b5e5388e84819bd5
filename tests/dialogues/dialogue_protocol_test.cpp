// The dialogue protocol: the registry's open list and removals, the fade on the frame clock, the
// removal request at the end of a fade-out, the back key's hand-over, and dialogues that remove
// themselves from their own handlers (run under ASan in CI).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogues/di_helpermenu.h"
#include "dialogues/di_iconalert.h"
#include "dialogues/di_sharegraphic.h"
#include "dialogues/dialogue.h"
#include "dialogues/dialogue_fixture.h"
#include "platform/display/stage.h"
#include "platform/system/log.h"
#include "ui/button_ui.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace {

using qptest::DialogueTest;

// A bare fading dialogue that records its fade hooks and removals, with an optional back button.
class TestDialogue : public qp::Dialogue {
 public:
  // The constructor is left to placeNew; tests go through create(), which also sets the name and
  // host.
  explicit TestDialogue(plat::Stage* s) : qp::Dialogue(s) {}
  // Builds the dialogue in the host's scene group and gives it its name and host, but doesn't list
  // it. Until registry.open() is called the registry knows nothing of it, which the fade test uses
  // to watch a fade on its own.
  static TestDialogue* create(const std::string& name, qp::DialogueHostRef host,
                              bool withBackButton = false) {
    auto* d = qp::uienv::placeNew<TestDialogue>(host->sceneGroup());
    d->name = name;
    d->setParent(host);
    auto* r = plat::platform().stage.newRect(d, 100, 100, 200, 100);
    r->name = name + "_box";
    if (withBackButton) {
      qp::ButtonOptions o;
      o.baseName = "gfx/btn/helper_cancel_btn";
      o.defaultW = 240;
      o.defaultH = 80;
      o.x = 100;
      o.y = 300;
      // Only the "release" phase counts, so one full press adds exactly one to backPresses,
      // however many phases the button reports.
      o.onEvent = [d](const qp::ButtonEvent& e, qp::Button&) {
        if (e.phase == "release") ++d->backPresses;
        return true;
      };
      d->backBtn = qp::ui::newButton(d, std::move(o));
    }
    return d;
  }
  // Counts each call before passing it on. The tests compare the count with 1, so a dialogue
  // removed twice shows up as well as one never removed.
  void remove() override {
    ++removes;
    qp::Dialogue::remove();
  }
  std::vector<std::string> hooks;
  int removes = 0;
  int backPresses = 0;

 protected:
  // Each hook is stored as one string, such as "start in" or "end in", so a single vector
  // comparison checks both the order and the number of calls.
  void fadeStarted(const std::string& dir) override { hooks.push_back("start " + dir); }
  void fadeEnded(const std::string& dir) override { hooks.push_back("end " + dir); }
};

class DialogueProtocol : public DialogueTest {
 protected:
  // Takes the name from the registry, builds the dialogue and opens it. The pointer returned is
  // plain: tests that outlast the dialogue keep a plat::Ref or copy the name first.
  TestDialogue* open(const std::string& prefix, bool fadeIn = true, bool back = false) {
    auto* d = TestDialogue::create(host->registry.generateName(prefix), host->ref(), back);
    host->registry.open(d, fadeIn);
    return d;
  }
  // This is a reference to the registry's own list, not a snapshot, so each call shows the list as
  // it stands then.
  const std::vector<std::string>& list() { return host->registry.openList(); }
};

TEST_F(DialogueProtocol, GeneratedNamesAreThePrefixAndTheMillisecondsAndNeverRepeat) {
  advance(1000);
  // The clock is cut to whole milliseconds, as the number in the name is.
  const long long ms = static_cast<long long>(now());
  TestDialogue* a = open("menu_");
  TestDialogue* b = open("menu_");  // the same frame, the same millisecond
  EXPECT_EQ(a->dialogueName(), "menu_" + std::to_string(ms));
  // The first name is pinned exactly. For the second only the prefix and the difference are, so
  // the way a clash is resolved may change without breaking this test.
  EXPECT_NE(a->dialogueName(), b->dialogueName());
  EXPECT_EQ(b->dialogueName().rfind("menu_", 0), 0u);
  EXPECT_EQ(list(), (std::vector<std::string>{a->dialogueName(), b->dialogueName()}));
}

TEST_F(DialogueProtocol, RemovalByNameFreesThatDialogueAndKeepsTheOthersInOrder) {
  TestDialogue* a = open("a_");
  TestDialogue* b = open("b_");
  TestDialogue* c = open("c_");
  // The names are copied while all three dialogues exist. After the removal b is read through its
  // plain pointer, and the clock isn't advanced in between.
  const std::string an = a->dialogueName(), bn = b->dialogueName(), cn = c->dialogueName();
  host->registry.removeMajorDialogueFromList(bn);
  EXPECT_EQ(b->removes, 1);
  EXPECT_TRUE(b->wasRemoved());
  EXPECT_EQ(host->registry.find(bn), nullptr);
  EXPECT_EQ(list(), (std::vector<std::string>{an, cn}));

  // A second removal of the same name: only the diagnostic line.
  plat::log::Capture log;
  host->registry.removeMajorDialogueFromList(bn);
  EXPECT_TRUE(log.contains("DIALOGUE NOT FOUND " + bn + " removed from array: 2"));
  EXPECT_EQ(list(), (std::vector<std::string>{an, cn}));
  EXPECT_EQ(b->removes, 1);
}

TEST_F(DialogueProtocol, ANameWhoseDialogueIsAlreadyGoneIsDroppedQuietly) {
  TestDialogue* a = open("a_");
  const std::string an = a->dialogueName();
  // The object leaves the display but its name stays listed. The registry must then drop the name
  // without calling the dialogue and without the diagnostic line that an unknown name gets.
  a->removeSelf();  // gone from the display behind the registry's back
  plat::log::Capture log;
  host->registry.removeMajorDialogueFromList(an);
  EXPECT_TRUE(list().empty());
  EXPECT_FALSE(log.contains("DIALOGUE NOT FOUND"));
}

TEST_F(DialogueProtocol, InstantRemoveAllFreesNewestFirstAndNoFadeCallsBack) {
  {
    plat::log::Capture log;
    host->registry.instantRemoveAllDialogues();  // empty: nothing at all
    EXPECT_TRUE(log.lines().empty());
  }
  TestDialogue* a = open("a_");
  TestDialogue* b = open("b_");
  TestDialogue* c = open("c_");
  // A fade takes about 300 ms, so after 400 ms all three stand fully shown and the fade-outs start
  // from a settled state.
  advance(400);
  // Two of them are fading out with removal when everything goes at once.
  a->beginTransition("out", true);
  c->beginTransition("out", true);
  // Stops a third of the way into the fade-outs, with some 200 ms left in which a leftover fade
  // step could still act.
  advance(100);
  const std::string an = a->dialogueName(), bn = b->dialogueName(), cn = c->dialogueName();
  plat::log::Capture log;
  host->registry.instantRemoveAllDialogues();
  std::vector<std::string> removed;
  for (const auto& l : log.lines())
    if (l.rfind("dialoguename remove: ", 0) == 0) removed.push_back(l.substr(21));
  // "dialoguename remove: " is 21 characters long, so substr(21) leaves the bare name. The order
  // expected is c, b, a, the reverse of opening.
  EXPECT_EQ(removed, (std::vector<std::string>{cn, bn, an}));
  EXPECT_TRUE(list().empty());
  for (TestDialogue* d : {a, b, c}) EXPECT_EQ(d->removes, 1);
  // Outlasts what was left of both fades. A fade that survived the removal would by now have asked
  // the host to remove its dialogue a second time.
  advance(500);
  EXPECT_EQ(host->count("removeMajorDialogueFromList(" + an + ")"), 0);
  EXPECT_EQ(host->count("removeMajorDialogueFromList(" + cn + ")"), 0);
}

TEST_F(DialogueProtocol, TheFadeIsLinearOnTheFrameClockAndEndsExactly) {
  TestDialogue* d = TestDialogue::create("fade_1", host->ref());
  EXPECT_EQ(d->alpha, 1.f);
  d->beginTransition("in", false);  // alpha 1 drops to 0 at once
  EXPECT_EQ(d->alpha, 0.f);
  EXPECT_EQ(d->status, "transitioning");
  EXPECT_EQ(d->direction, "in");
  // Halfway through 300 ms the alpha should be 0.5. The tolerance of 0.06 is worth about 18 ms,
  // which allows for the clock moving in whole frames.
  advance(150);
  EXPECT_NEAR(d->alpha, 0.5f, 0.06f);
  // 290 ms in all, just short of the end; the next 20 ms make it 310 and pass it. The two checks
  // together pin the length from both sides.
  advance(140);
  EXPECT_LT(d->alpha, 1.f);
  advance(20);
  EXPECT_EQ(d->alpha, 1.f);
  EXPECT_EQ(d->status, "none");
  EXPECT_EQ(d->direction, "no");
  EXPECT_EQ(d->hooks, (std::vector<std::string>{"start in", "end in"}));

  d->beginTransition("out", false);
  advance(320);
  EXPECT_EQ(d->alpha, 0.f);
  EXPECT_FALSE(d->wasRemoved());  // no remove flag: it stays

  // Any other direction starts nothing.
  d->alpha = 0.4f;
  d->hooks.clear();
  // The removal flag is set on purpose: with an unknown direction it must be ignored too, so the
  // dialogue keeps its 0.4 alpha and stays.
  d->beginTransition("sideways", true);
  advance(400);
  EXPECT_EQ(d->alpha, 0.4f);
  EXPECT_EQ(d->status, "none");
  EXPECT_TRUE(d->hooks.empty());
  EXPECT_FALSE(d->wasRemoved());
}

TEST_F(DialogueProtocol, AFadeOutWithRemovalLeavesTheListExactlyWhenItEnds) {
  TestDialogue* a = open("a_", true, /*back=*/true);
  advance(400);
  const std::string an = a->dialogueName();
  // The Ref reads as null once the dialogue is freed, so it can be asked after the fade, when the
  // plain pointer a can't.
  plat::Ref<TestDialogue> ref(a);
  a->beginTransition("out", true);
  advance(200);
  EXPECT_EQ(list(), std::vector<std::string>{an});  // still listed during the fade
  TestDialogue* b = open("b_", true, true);
  EXPECT_EQ(list().size(), 2u);
  // The key is handed over only when one name is listed, and a dialogue that is fading out still
  // counts. Were a skipped, b would get the press here.
  EXPECT_FALSE(host->registry.handOverBackKey());  // two names: the back key reaches neither
  EXPECT_EQ(a->backPresses + b->backPresses, 0);
  // 320 ms since the fade-out began, past its 300. The host must have had one request, the object
  // must be gone and only b may be left.
  advance(120);
  EXPECT_EQ(host->count("removeMajorDialogueFromList(" + an + ")"), 1);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(list(), std::vector<std::string>{b->dialogueName()});
}

TEST_F(DialogueProtocol, ReturnDialogueNameBeginsWithGivesTheNewestMatch) {
  {
    plat::log::Capture log;
    EXPECT_FALSE(host->registry.returnDialogueNameBeginsWith("gameend_"));
    EXPECT_TRUE(log.contains("returnDialogueNameBeginsWith LIST IS EMPTY"));
  }
  TestDialogue* first = open("gameend_");
  // Gives the second "gameend_" a later millisecond. The "sharegraphic_" opened after it makes
  // sure that newest means newest with this prefix, not the last in the list.
  advance(50);
  TestDialogue* second = open("gameend_");
  open("sharegraphic_");
  EXPECT_EQ(host->registry.returnDialogueNameBeginsWith("gameend_"), second->dialogueName());
  EXPECT_NE(first->dialogueName(), second->dialogueName());
  EXPECT_FALSE(host->registry.returnDialogueNameBeginsWith("menu_"));
}

TEST_F(DialogueProtocol, TheBackKeyPressesTheOnlyDialoguesActiveBackButton) {
  TestDialogue* a = open("a_", true, true);
  advance(400);
  EXPECT_TRUE(host->registry.handOverBackKey());
  EXPECT_EQ(a->backPresses, 1);

  // An inactive button must refuse the key and make handOverBackKey() return false, though the
  // dialogue is still the only one listed.
  static_cast<qp::Button*>(a->backBtn.get())->setInactive();
  EXPECT_FALSE(host->registry.handOverBackKey());
  EXPECT_EQ(a->backPresses, 1);

  // The list has to be emptied first. With a still in it, the false below could come from there
  // being two names and would prove nothing about the missing button.
  host->registry.instantRemoveAllDialogues();
  open("plain_", true, false);  // no back button at all
  EXPECT_FALSE(host->registry.handOverBackKey());
}

TEST_F(DialogueProtocol, TheHelpersMenuAloneClosesOnTheBackKeyAsItsCancelButtonDoes) {
  auto* menu = qp::DiHelpermenu::create(host->registry.generateName("menu_"), host->ref(), {"HELPERS"});
  host->registry.open(menu, true);
  plat::Ref<qp::DiHelpermenu> ref(menu);
  advance(400);
  EXPECT_TRUE(host->registry.handOverBackKey());
  // The host hears of the closing at the press, while the menu is still fading. That is why menu
  // may be read on the next line; after the 320 ms only ref may.
  EXPECT_EQ(host->count("closedHelperMenuCheckForVideo"), 1);
  EXPECT_EQ(menu->status, "transitioning");
  advance(320);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(host->registry.empty());
}

TEST_F(DialogueProtocol, AnIconAlertRemovedAtOnceFromItsOwnButtonHandler) {
  qp::IconAlertContent c;
  c.title = {{"TITLE", {}}};
  c.text = {"Body"};
  c.buttons = {{"YES", "yes_skip"}, {"NO", "no_skip"}};
  // The screen frees every dialogue inside the alert's own release handler.
  host->onIconAnswer = [this](const std::string&, const std::string&, const std::string&) {
    // Runs with the alert's release handler still on the stack, so whatever that handler does
    // after calling the host must not rely on the alert still being listed or shown.
    host->registry.instantRemoveAllDialogues();
  };
  auto* alert = qp::DiIconalert::create(host->registry.generateName("skipping_"), host->ref(), c, true, true);
  host->registry.open(alert, true);
  advance(400);
  plat::Ref<qp::DiIconalert> ref(alert);
  ASSERT_TRUE(tapObject(alert->button1.get()));
  frames(3);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(host->registry.empty());
  // Stops the test if no answer came, since the lines below index the first one. The alert's name
  // is taken from that record because the alert itself is gone.
  ASSERT_EQ(host->iconAnswers.size(), 1u);
  EXPECT_EQ(host->iconAnswers[0].id, "yes_skip");
  advance(500);  // no fade step and no removal request follows
  EXPECT_EQ(host->count("removeMajorDialogueFromList(" + host->iconAnswers[0].name + ")"), 0);
}

TEST_F(DialogueProtocol, TheShareDialogueRemovedAtOnceFromItsDoneButton) {
  auto* share = qp::DiSharegraphic::create(host->registry.generateName("sharegraphic_"), host->ref(),
                                           "gamecapture.png", f.documents(), false, "00042");
  // Opened without a fade, so the button can be tapped at once with no advance before it.
  host->registry.open(share, false);
  const std::string name = share->dialogueName();
  plat::Ref<qp::DiSharegraphic> ref(share);
  ASSERT_TRUE(tapObject(share->backBtn.get()));
  frames(2);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(host->count("closeShareDialogue(" + name + ")"), 1);
  EXPECT_TRUE(host->registry.empty());
}

TEST_F(DialogueProtocol, AFadeThatEndsAfterItsScreenIsGoneCallsNothing) {
  TestDialogue* a = open("a_");
  advance(400);
  a->beginTransition("out", true);
  // The host goes while the fade is under way, but the dialogue stays. Its fade must still run to
  // alpha 0, and the removal request at its end must be dropped.
  host->die();
  advance(400);
  EXPECT_EQ(a->alpha, 0.f);
  for (const auto& c : host->calls)
    EXPECT_EQ(c.rfind("removeMajorDialogueFromList", 0), std::string::npos) << c;
}

}  // namespace
