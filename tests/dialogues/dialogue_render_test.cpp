// Pictures of the icon alert and the end-of-puzzle dialogue over a game background, drawn by the
// offscreen renderer. QP_DIALOGUES_OUT names a folder to keep them in; otherwise they go to a
// temporary folder. A few pixels are checked: the dim leaves the status bar's strip alone, and
// the panel and the buttons are drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ads/adMgr.h"
#include "dialogues/di_endgame.h"
#include "dialogues/di_iconalert.h"
#include "dialogues/dialogue_fixture.h"
#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/prefMgr.h"
#include "platform/display/stage.h"
#include "platform/headless/headless.h"
#include "platform/io/files.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "ui/button_ui.h"
#include "ui/statusBar.h"
#include "ui/ui.h"

namespace {

class DialogueRender : public qptest::DialogueTest {
 protected:
  void SetUp() override {
    const char* env = std::getenv("QP_DIALOGUES_OUT");
    out = env && *env ? env : f.documents();
    plat::io::makeDirs(out);
    auto* bg = stage().newImage(host->sceneGroup(), "gfx/bkg/game_bkg.jpg", 768, 1024);
    bg->x = 384;
    bg->y = 512;
  }
  static int brightness(unsigned px) {
    return int((px >> 24) & 255) + int((px >> 16) & 255) + int((px >> 8) & 255);
  }
  std::string out;
};

TEST_F(DialogueRender, TheSkipQuestionOverTheGame) {
  setProgress(11, 48);
  plat::Ref<qp::StatusBar> bar = makeStatusBar();
  qp::IconAlertContent c;
  c.title = {{"SKIP THIS PUZZLE?", 40}};
  c.text = {
      "Please confirm that you\nwish to skip this puzzle and\nsolve it later.\n\nPlayers may have three "
      "\"skipped\" puzzles. This will be\nyour first of three."};
  c.buttons = {{"YES - SKIP", "yes_skip"}, {"CANCEL", "no_skip"}};
  c.sound = {"gliphup1"};
  auto* alert = qp::DiIconalert::create("skipping_1", host->ref(), c, true, true);
  host->registry.open(alert, true);
  ASSERT_TRUE(bar);
  advance(400);

  plat::headless::OffscreenRenderer r(plat(), 576, 768);
  ASSERT_TRUE(r.ok());
  r.draw();
  ASSERT_TRUE(r.savePng(out + "/iconalert_skip.png"));
  const float s = 576.f / 768.f;
  // The strip under the status bar is not dimmed; just below it is.
  const int bright = brightness(r.pixel(int(20 * s), int(40 * s)));
  const int dimmed = brightness(r.pixel(int(20 * s), int(70 * s)));
  EXPECT_GT(bright, dimmed);
  // The panel lies where its placement says, the first button on its point.
  const plat::Bounds b = alert->button1->stageBounds();
  EXPECT_NE(r.pixel(int((b.xMin + b.xMax) / 2 * s), int((b.yMin + b.yMax) / 2 * s)),
            r.pixel(int(20 * s), int(600 * s)));
}

TEST_F(DialogueRender, TheEndOfAPuzzle) {
  setProgress(11, 50);  // the solve credited its 2 coins
  plat::Ref<qp::StatusBar> bar = makeStatusBar();
  qp::EndgameParams p{"FANTASTIC!", "You solved the puzzle.", {"HEAT", "WAVE"}, 12, "qx", 2};
  auto* d = qp::DiEndgame::create("gameend_1", host->ref(), p, bar.get());
  host->registry.open(d, true);
  bar->toFront();  // the game scene keeps its status bar above this dialogue
  advance(2000);

  plat::headless::OffscreenRenderer r(plat(), 576, 768);
  ASSERT_TRUE(r.ok());
  r.draw();
  ASSERT_TRUE(r.savePng(out + "/endgame.png"));
  EXPECT_EQ(bar->coinText->text(), "50");
  const float s = 576.f / 768.f;
  const plat::Bounds c = d->continueBtn->stageBounds();
  const plat::Bounds sh = d->shareGameGraphicBtn->stageBounds();
  EXPECT_LT(sh.xMax, c.xMin);  // share on the left, continue on the right
  // The buttons are drawn over the dark backdrop.
  EXPECT_GT(brightness(r.pixel(int((c.xMin + c.xMax) / 2 * s), int((c.yMin + c.yMax) / 2 * s))),
            brightness(r.pixel(int(20 * s), int(900 * s))));
}

// The offers drawn: the host figure at the lower right, the video button under continue and share,
// the rate prompt over the dialogue.
TEST_F(DialogueRender, TheOffersOfTheEndOfAPuzzle) {
  struct Case {
    int level;
    const char* file;
  };
  qp::PrefMgr& p = *a().prefObject;
  p.setPref("streakInitialized", true);
  p.addDateToStreak(qp::todayShortDate());
  plat::Ref<qp::StatusBar> bar = makeStatusBar();
  for (Case c : {Case{11, "offer_host.png"}, {15, "offer_video.png"}, {19, "offer_rate.png"}}) {
    SCOPED_TRACE(c.file);
    p.setPref("rateGameAtGameEnd", 19);
    p.setPref("nextVideoEarnLevel", 15);
    p.setPref("tobrinAppearAtGameEnd", c.level == 15 ? 17 : 11);
    a().adMgr->videoOrder = {"alvideo"};
    qp::EndgameParams ep{"FANTASTIC!", "You solved the puzzle.", {"HEAT", "WAVE"}, c.level, "qx", 2};
    auto* d = qp::DiEndgame::create(host->registry.generateName("gameend_"), host->ref(), ep, bar.get());
    host->registry.open(d, true);
    bar->toFront();
    advance(1700);
    plat::headless::OffscreenRenderer r(plat(), 576, 768);
    ASSERT_TRUE(r.ok());
    r.draw();
    ASSERT_TRUE(r.savePng(out + "/" + c.file));
    const plat::Bounds screen{0, 0, 768, 1024};
    auto inside = [&](const plat::Bounds& b) {
      return b.xMin >= screen.xMin && b.yMin >= screen.yMin && b.xMax <= screen.xMax && b.yMax <= screen.yMax;
    };
    if (c.level == 11) {
      plat::DisplayObject* t = find("tobrin");
      ASSERT_NE(t, nullptr);
      const plat::Bounds b = t->stageBounds();
      EXPECT_GT((b.xMin + b.xMax) / 2, 384) << "right of centre";
      EXPECT_GT((b.yMin + b.yMax) / 2, 512) << "in the lower half";
    }
    if (c.level == 15) {
      ASSERT_TRUE(d->videoBtn);
      const plat::Bounds v = d->videoBtn->stageBounds();
      EXPECT_TRUE(inside(v));
      EXPECT_GT(v.yMin, d->continueBtn->stageBounds().yMax) << "under continue and share";
    }
    while (f.session().alerts().openCount() > 0) f.session().alerts().pressButton(3);
    host->registry.instantRemoveAllDialogues();
  }
}

}  // namespace
