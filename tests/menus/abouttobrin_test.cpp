// The about-the-author scene entered from the landing's About button: its buttons on their pages,
// the foundation alert, the store pages, page 1 on coming back, the mail, and back by button and key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "menus/di_abouttobrin.h"
#include "menus/menus_fixture.h"
#include "platform/headless/headless.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "platform/system/apps.h"
#include "ui/ui.h"

namespace {

// Each test starts with enterFromLanding, so the scene is reached by the same tap a player makes
// and not built by hand.
class AboutTest : public qptest::MenuSceneTest {
 protected:
  // The steps run in order and the first that fails gives null, so a caller must check the pointer
  // before using it. The scene manager holds the scene; the pointer is only borrowed.
  qp::DiAbouttobrin* enterFromLanding() {
    if (!enterScene("landingscreen", "center") || !tapName("tobrinBtn") ||
        !settledIn(qp::DiAbouttobrin::kName))
      return nullptr;
    return dynamic_cast<qp::DiAbouttobrin*>(f.plat().scenes.current());
  }
  // Copies the matching records in the order they were noted, so a result is a snapshot and must
  // be fetched again after another tap.
  std::vector<plat::json::Json> outbox(const std::string& kind) {
    std::vector<plat::json::Json> out;
    for (auto& r : f.ctx().apps.outbox().records())
      if (r.value("kind", "") == kind) out.push_back(r);
    return out;
  }
  // Slides the strip to page k as the release rule would leave it.
  void showPage(qp::DiAbouttobrin& s, int k) {
    // Page 1 rests at pageMaxX and each later page lies one spaceX further left, so k = 4 gives
    // pageMaxX - 3 * spaceX. pageShowing is set along with the position because no gesture runs
    // here to keep the two in step.
    s.pager.setStripX(s.pager.pageMaxX - float(k - 1) * s.pager.spaceX);
    s.pager.pageShowing = k;
  }
  plat::Bounds pageBounds(int k) { return bounds("tobrin_page_" + std::to_string(k)); }
  // Half a unit of slack on each side absorbs float rounding; touching edges count as inside.
  static bool inside(const plat::Bounds& in, const plat::Bounds& out) {
    return in.xMin >= out.xMin - 0.5f && in.xMax <= out.xMax + 0.5f && in.yMin >= out.yMin - 0.5f &&
           in.yMax <= out.yMax + 0.5f;
  }
};

TEST_F(AboutTest, ButtonsLieOnTheirPagesAndTheAppsStandInOrder55Apart) {
  qp::DiAbouttobrin* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pager.numPages, 5);
  EXPECT_TRUE(inside(bounds("spindrelBtn"), pageBounds(4)));
  EXPECT_TRUE(inside(bounds("emailBtn"), pageBounds(5)));
  const std::vector<std::string> order{"vv", "qxo", "pdn", "gnyr"};
  // Button names count from 1 while the order list counts from 0, hence i - 1.
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    auto* b = dynamic_cast<qp::Button*>(find("appBtn" + std::to_string(i)));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->_id, qp::Value(order[std::size_t(i - 1)]));
    EXPECT_TRUE(inside(b->stageBounds(), pageBounds(5)));
    if (i > 1) {
      // Compares the tops of two neighbours, so the first button has nothing to compare with and
      // is skipped.
      EXPECT_FLOAT_EQ(b->stageBounds().yMin - bounds("appBtn" + std::to_string(i - 1)).yMin, 55);
    }
  }
}

TEST_F(AboutTest, FoundationCancelOpensNothingAndOkOpensTheSiteAndComesBackOnPageOne) {
  qp::DiAbouttobrin* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  // The foundation button lies on page 4, so that page must be in view before the tap can reach
  // it.
  showPage(*s, 4);
  ASSERT_TRUE(tapName("spindrelBtn"));
  EXPECT_EQ(newestAlertTitle(), "Our Foundation");
  // Answer 2 is the refusal: no address is opened and the strip stays on page 4. Answer 1 below
  // opens the site and goes back to page 1.
  ASSERT_TRUE(answerAlert(2));
  EXPECT_TRUE(outbox("openURL").empty());
  EXPECT_EQ(s->pager.pageShowing, 4);
  ASSERT_TRUE(tapName("spindrelBtn"));
  ASSERT_TRUE(answerAlert(1));
  const auto opened = outbox("openURL");
  ASSERT_EQ(opened.size(), 1u);
  // The two fallbacks differ on purpose: with both the record's url and the setting absent, ""
  // against "?" still fails.
  EXPECT_EQ(opened[0].value("url", ""), f.ctx().settings.stringOr("contact.foundationWebsite", "?"));
  EXPECT_EQ(s->pager.pageShowing, 1);
  // Checks the strip itself and not just the page number: page 1 must really stand at the holder's
  // left edge.
  EXPECT_NEAR(pageBounds(1).xMin, bounds("tobrin_holder").xMin, 0.5);
}

TEST_F(AboutTest, AnAppButtonOpensItsStorePageAndLeavesPageOneShowing) {
  qp::DiAbouttobrin* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  showPage(*s, 5);
  ASSERT_TRUE(tapName("appBtn3"));
  const auto pages = outbox("storePage");
  ASSERT_EQ(pages.size(), 1u);
  // appBtn3 is the third in the order vv, qxo, pdn, gnyr, so its links come from the pdn banner.
  const qp::Record& links = a().Constants->dialogue.at("ourBanner_pdn").rec("appstorelinks");
  EXPECT_EQ(pages[0].value("androidPackage", ""), links.str("android"));
  EXPECT_EQ(s->pager.pageShowing, 1);
  EXPECT_EQ(s->pager.pageMoveStatus, "none");
}

TEST_F(AboutTest, MailButtonSendsTheSupportMailAndThePagesStay) {
  qp::DiAbouttobrin* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  showPage(*s, 5);
  ASSERT_TRUE(tapName("emailBtn"));
  const auto mails = outbox("mail");
  ASSERT_EQ(mails.size(), 1u);
  // Searches the whole record as text, so the check doesn't depend on which field holds the
  // address.
  EXPECT_NE(mails[0].dump().find(a().Constants->dialogue.emailusaddress), std::string::npos);
  // Unlike the site and store buttons, mail leaves the page where it was.
  EXPECT_EQ(s->pager.pageShowing, 5);
}

TEST_F(AboutTest, ADragBeginningOnAButtonMovesNoPage) {
  qp::DiAbouttobrin* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  showPage(*s, 5);
  const plat::Bounds b = bounds("appBtn1");
  const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  const float before = s->pager.stripX();
  // The touch starts at the button's centre and goes 200 to the right, the direction that would
  // pull page 4 into view if the pager took it. A frame after each phase lets it be handled on its
  // own.
  f.plat().input.touch(plat::TouchPhase::Began, x, y);
  f.frames(1);
  f.plat().input.touch(plat::TouchPhase::Moved, x + 200, y);
  f.frames(1);
  EXPECT_FLOAT_EQ(s->pager.stripX(), before);
  EXPECT_EQ(s->pager.pageMoveStatus, "none");
  // Cancelled ends the touch without a release, so nothing is left held when the test finishes.
  f.plat().input.touch(plat::TouchPhase::Cancelled, x + 200, y);
  f.frames(1);
}

TEST_F(AboutTest, BackKeyReturnsToTheMenuAndAgainWhileLeavingAsksToClose) {
  ASSERT_NE(enterFromLanding(), nullptr);
  f.plat().input.key("back", "down");
  f.plat().input.key("back", "up");
  f.frames(1);
  EXPECT_FALSE(f.plat().input.closeRequested());
  // Only one frame has passed since the first press, so this one arrives while the scene is still
  // on its way out.
  f.plat().input.key("back", "down");
  f.plat().input.key("back", "up");
  f.frames(1);
  // The second press asks to close on a device but not in the simulator, and the expected value
  // follows that flag.
  EXPECT_EQ(f.plat().input.closeRequested(), !f.plat().device.simulator);
  EXPECT_TRUE(settledIn("landingscreen"));
}

TEST_F(AboutTest, SwipesThroughAllFivePagesEachDrawnWhole) {
  const char* env = std::getenv("QP_MENUS_OUT");
  // An empty variable counts as unset, and the pictures then go to the fixture's documents folder.
  const std::string out = env && *env ? env : f.documents();
  plat::io::makeDirs(out);
  qp::DiAbouttobrin* s = enterFromLanding();
  ASSERT_NE(s, nullptr);
  plat::headless::OffscreenRenderer r(f.plat(), 576, 768);
  ASSERT_TRUE(r.ok());
  for (int page = 1; page <= 5; ++page) {
    SCOPED_TRACE(page);
    if (page > 1) {
      // A quick swipe to the left on the page picture, away from the buttons.
      plat::Input& in = f.plat().input;
      // The finger goes 300 to the left, from 500 to 200, and the time advanced after the release
      // lets the strip settle before the page is checked.
      in.touch(plat::TouchPhase::Began, 500, 150);
      f.frames(1);
      in.touch(plat::TouchPhase::Moved, 200, 150);
      f.frames(1);
      in.touch(plat::TouchPhase::Ended, 200, 150);
      f.advance(800);
      f.frames(1);
    }
    ASSERT_EQ(s->pager.pageShowing, page);
    EXPECT_TRUE(inside(pageBounds(page), bounds("tobrin_panel")));
    r.draw();
    ASSERT_TRUE(r.savePng(out + "/about_page_" + std::to_string(page) + ".png"));
    // Looks at every fourth pixel both ways, 144 by 192 samples. The mask drops the lowest byte,
    // alpha, so magenta is caught at any opacity.
    for (int y = 0; y < 768; y += 4)
      for (int x = 0; x < 576; x += 4) ASSERT_NE(r.pixel(x, y) & 0xffffff00u, 0xff00ff00u) << x << "," << y;
  }
}

}  // namespace
