// The clue picture: zoom by tap, pan with its clamps, the back action, the credit bar and its web
// address, switching off and on (alone and with the board), the capture file, the next puzzle
// and removal with a drag or an alert still open. Real touches on the headless front end.
#include "play/imageHolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "platform/headless/headless.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/alerts.h"
#include "platform/system/apps.h"
#include "platform/system/outbox.h"
#include "play/board_fixture.h"
#include "support/app_fixture.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace {

using plat::TouchPhase;
using qp::ImageHolder;
namespace fs = std::filesystem;

// The picture's frame on the stage: centred at (384, 330), 520 by 520.
constexpr float kCx = 384, kCy = 330;
// The top edge is y 70 (330 less half of 520), and the frame spans x 124 to 644 and y 70 to 590.
constexpr float kTop = kCy - 260;

// Each test overrides just the credit, address or file it is about. The defaults describe a
// picture that exists, with an address the credit bar can offer.
qp::PuzzleRecord pictureRecord(const std::string& credit = "Quillop Plus art",
                               const std::string& url = "https://example.org/quillop-plus/art",
                               const std::string& file = "ruvud_00001.jpg") {
  qp::PuzzleRecord r;
  r.PuzzleType = "qx";
  r.Answers = "HEAT,WAVE";
  r.AnswerArray = {"HEAT", "WAVE"};
  r.ImageFileName = file;
  r.ImageCopyright = credit;
  r.ImageCopyrightURL = url;
  return r;
}

// A bare stage with the game's shared objects and one clue picture on it.
class ImageHolderTest : public ::testing::Test {
 protected:
  // The anchor mode is shared by everything built later, so it is set here to give each test the
  // same start. The played sounds are cleared last, which keeps anything from the start-up out of
  // the first call of sounds().
  ImageHolderTest() {
    app = std::make_unique<qp::App>(f.ctx());
    qp::uienv::setGlobalAnchorPoints("center");
    f.frames(2);  // the analytics service reports its start on the loop
    f.audio().clear();
  }
  // The picture goes first, while the app it was built under still exists, then one frame runs
  // before the app is destroyed. The reference is empty when a test has already removed its
  // picture, hence the check.
  ~ImageHolderTest() override {
    if (ImageHolder* p = picture.get()) p->remove();
    f.frames(1);
    app.reset();
  }

  // Builds without a parent group and without a board host, so the picture stands alone on the
  // stage. The returned reference is good only until the picture is removed; a test that builds
  // twice removes the old one first.
  ImageHolder& build(const qp::PuzzleRecord& r = pictureRecord()) {
    picture = ImageHolder::create(nullptr, r, qp::BoardHostRef());
    return *picture.get();
  }
  ImageHolder& pic() { return *picture.get(); }

  // Takes stage coordinates and runs one frame after each phase, so the effects of a touch can be
  // checked as soon as this returns.
  void touch(TouchPhase phase, float x, float y) {
    f.plat().input.touch(phase, x, y);
    f.frames(1);
  }
  void tap(float x, float y) {
    touch(TouchPhase::Began, x, y);
    touch(TouchPhase::Ended, x, y);
  }
  // Sends the move in two parts, through the midpoint, as a real finger would. The pan follows the
  // whole distance from the first point: a drag by (100, -50) passes (50, -25) and ends at (100,
  // -50).
  void drag(float x0, float y0, float x1, float y1) {
    touch(TouchPhase::Began, x0, y0);
    touch(TouchPhase::Moved, (x0 + x1) / 2, (y0 + y1) / 2);
    touch(TouchPhase::Moved, x1, y1);
    touch(TouchPhase::Ended, x1, y1);
  }
  // The centre of an object's stage bounds.
  void tapObject(const plat::DisplayObject* o) {
    // A fatal assertion needs a void function and leaves only this helper, so on a null object the
    // calling test fails but runs on.
    ASSERT_NE(o, nullptr);
    const plat::Bounds b = o->stageBounds();
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  void tapZoomOut() { tapObject(pic().zoomoutBtn()); }
  // A point on the credit bar right of the zoom-out button.
  void tapCredit() { tap(kCx + 150, kTop + 28); }

  // The names of the sounds played since the last call.
  std::vector<std::string> sounds() {
    // Reading also clears the list, so a test calls this and drops the result when it wants to
    // ignore the sounds made so far.
    std::vector<std::string> out;
    for (const std::string& p : f.audio().played()) {
      std::string n = fs::path(p).filename().string();
      // Cuts the prefix and the ending from the file name, so zz_pop1_wav.wav is compared as pop1.
      // A name without them is kept as it is.
      if (n.rfind("zz_", 0) == 0) n = n.substr(3);
      if (auto k = n.rfind("_wav.wav"); k != std::string::npos) n = n.substr(0, k);
      out.push_back(n);
    }
    f.audio().clear();
    return out;
  }
  plat::Alerts& alerts() { return f.ctx().alerts; }
  std::vector<plat::json::Json> outbox() { return f.ctx().apps.outbox().records(); }
  std::vector<std::string> analyticsEvents() {
    std::vector<std::string> out;
    // Records that carry no event string are skipped, so the result can be shorter than the file.
    for (const auto& j : plat::readJsonLines(f.docFile(plat::Analytics::kFileName)))
      if (auto e = plat::json::getString(j, "event")) out.push_back(*e);
    return out;
  }
  plat::Bounds frameOnStage() { return plat::Bounds{kCx - 260, kTop, kCx + 260, kCy + 260}; }
  static bool within(const plat::Bounds& inner, const plat::Bounds& outer) {
    // Allows half a unit of rounding at the edges, and one unit more on the right.
    return inner.xMin >= outer.xMin - 0.5f && inner.xMax <= outer.xMax + 1.5f &&
           inner.yMin >= outer.yMin - 0.5f && inner.yMax <= outer.yMax + 0.5f;
  }

  qptest::AppFixture f;
  std::unique_ptr<qp::App> app;
  plat::Ref<ImageHolder> picture;
};

// ---------------------------------------------------------------- building

TEST_F(ImageHolderTest, BuildsUnzoomedAtItsPlaceAndLeavesTheCentreMode) {
  // Starts from both anchor modes, since the build has to lay out its parts in centre mode
  // whatever was set before and leave that mode set.
  for (const char* before : {"center", "topleft"}) {
    SCOPED_TRACE(before);
    if (picture) picture->remove();
    qp::uienv::setGlobalAnchorPoints(before);
    ImageHolder& p = build();
    EXPECT_EQ(qp::uienv::anchorMode(), "center");
    EXPECT_EQ(p.name, "imageHolder");
    // The x position comes from the real width of the screen and is rounded down to a whole unit;
    // y is fixed.
    EXPECT_FLOAT_EQ(p.x, std::floor(app->Constants->actualW / 2.0f));
    EXPECT_FLOAT_EQ(p.y, 330);
    ASSERT_NE(p.image(), nullptr);
    EXPECT_EQ(p.image()->path(), "gfx/images/ruvud_00001.jpg");
    EXPECT_TRUE(p.image()->found());
    const plat::Bounds b = p.image()->stageBounds();
    EXPECT_FLOAT_EQ(b.xMin, kCx - 260);
    EXPECT_FLOAT_EQ(b.yMax, kCy + 260);
    EXPECT_EQ(p.magnification(), 1);
    EXPECT_FALSE(p.copyBarShown());
    EXPECT_TRUE(p.isActive());
    EXPECT_EQ(p.copytext()->text(), "Copyright: Quillop Plus art");
    EXPECT_TRUE(p.copytext()->style().halfScale);
    EXPECT_EQ(p.copytext()->style().font, app->Constants->Franklin);
    EXPECT_EQ(p.copyrightBtn()->_id, qp::Value("copyrightBtn"));
    EXPECT_EQ(p.copyrightBtn()->soundName, "pop1");
    EXPECT_EQ(p.zoomoutBtn()->_id, qp::Value("zoomoutBtn"));
    EXPECT_TRUE(p.copyrightBtn()->upImage->found());
    EXPECT_TRUE(p.zoomoutBtn()->upImage->found());
  }
}

// ---------------------------------------------------------------- zoom

TEST_F(ImageHolderTest, ATapZoomsInAndStaysOnlyTheZoomOutButtonZoomsOut) {
  // The steps share one picture, and each starts from the zoom the last one left. The second tap
  // therefore meets a picture already at size 2, and must neither zoom out nor go further.
  ImageHolder& p = build();
  struct Step {
    const char* what;
    bool zoomOut;  // tap the zoom-out button, else the picture
    int magnification;
    std::vector<std::string> sounds;
  };
  const std::vector<Step> steps = {
      {"tap the normal picture", false, 2, {"gliphup1", "pop3"}},
      {"tap the zoomed picture", false, 2, {"ploopy", "pop3"}},
      {"zoom-out button", true, 1, {"click", "nice1"}},
      {"tap again off centre", false, 2, {"gliphup1", "pop3"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.zoomOut)
      tapZoomOut();
    else
      tap(kCx + 120, kCy + 90);
    // The magnification is the state and the scales are what is drawn, so both are checked to
    // catch one changing without the other.
    EXPECT_EQ(p.magnification(), s.magnification);
    EXPECT_FLOAT_EQ(p.imgholder()->xScale, float(s.magnification));
    EXPECT_FLOAT_EQ(p.imgholder()->yScale, float(s.magnification));
    // A tap without a move zooms around the centre.
    EXPECT_FLOAT_EQ(p.imgholder()->x, 0);
    EXPECT_FLOAT_EQ(p.imgholder()->y, 0);
    EXPECT_EQ(p.copyBarShown(), s.magnification == 2);
    EXPECT_EQ(sounds(), s.sounds);
  }
}

// The touch begins at y 900, well below the frame's bottom at 590, so the picture first hears of
// it as a move. That move zooms and becomes the start of the drag: the next one, 40 right and 30
// up, pans by exactly that much. The press sound is missing and only the release sound is heard.
TEST_F(ImageHolderTest, AFingerArrivingFromElsewhereZoomsSilentlyAndDrags) {
  ImageHolder& p = build();
  touch(TouchPhase::Began, kCx, 900);  // nothing there takes it
  touch(TouchPhase::Moved, kCx, kCy);
  EXPECT_EQ(p.magnification(), 2);
  EXPECT_TRUE(p.copyBarShown());
  touch(TouchPhase::Moved, kCx + 40, kCy - 30);
  EXPECT_FLOAT_EQ(p.imgholder()->x, 40);
  EXPECT_FLOAT_EQ(p.imgholder()->y, -30);
  touch(TouchPhase::Ended, kCx + 40, kCy - 30);
  EXPECT_EQ(sounds(), std::vector<std::string>{"pop3"});
}

// ---------------------------------------------------------------- pan

TEST_F(ImageHolderTest, PanAtTwiceTheSizeStopsAtEveryEdge) {
  struct Row {
    const char* what;
    float dx, dy;
    float x, y;
  };
  // At twice the size the picture reaches 520 from its centre and the frame 260, which leaves 260
  // of travel each way. Downwards the limit is 316, the extra 56 being the credit bar's strip, so
  // the picture's top edge can be pulled clear of the bar. The last two rows stop one unit short
  // of a limit and must come through unchanged.
  const std::vector<Row> rows = {
      {"inside", 100, -50, 100, -50},
      {"right", 400, 0, 260, 0},
      {"left", -400, 0, -260, 0},
      {"up", 0, -400, 0, -260},
      {"down, the bar's height further", 0, 400, 0, 316},
      {"down-right corner", 600, 600, 260, 316},
      {"up-left corner", -600, -600, -260, -260},
      {"just inside right", 259, 0, 259, 0},
      {"just inside down", 0, 315, 0, 315},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (picture) picture->remove();
    ImageHolder& p = build();
    // One gesture does both jobs on a fresh picture: the touch down zooms it and the moves then
    // pan it.
    drag(kCx, kCy, kCx + r.dx, kCy + r.dy);
    EXPECT_EQ(p.magnification(), 2);
    EXPECT_FLOAT_EQ(p.imgholder()->x, r.x);
    EXPECT_FLOAT_EQ(p.imgholder()->y, r.y);
    // The zoomed picture still covers the frame across; downwards only the bar's strip is open.
    const plat::Bounds img = p.image()->stageBounds();
    // At the right limit the left edge lies at 384 + 260 - 520 = 124, exactly the frame's own
    // edge, so one unit more would open a gap.
    EXPECT_LE(img.xMin, kCx - 260);
    EXPECT_GE(img.xMax, kCx + 260);
    // At the lower limit the top edge lies at 330 + 316 - 520 = 126, which is the frame's top of
    // 70 plus the bar's 56.
    EXPECT_LE(img.yMin, kTop + qp::ImageHolder::kCopyBarHeight);
    EXPECT_GE(img.yMax, kCy + 260);
  }
}

// A new drag adds to the pan already there, and the clamp works on the sum: 150 + 150 gives 300,
// held at 260.
TEST_F(ImageHolderTest, ASecondDragGoesOnFromWhereTheFirstLeftIt) {
  ImageHolder& p = build();
  drag(kCx, kCy, kCx + 150, kCy);
  drag(kCx, kCy, kCx + 150, kCy + 20);
  EXPECT_FLOAT_EQ(p.imgholder()->x, 260);
  EXPECT_FLOAT_EQ(p.imgholder()->y, 20);
  // The way back starts from the clamped 260 and gives 160. Had the overshoot been remembered, the
  // result would be 300 - 100 = 200 and the picture would seem to stick at the edge.
  drag(kCx, kCy, kCx - 100, kCy);
  EXPECT_FLOAT_EQ(p.imgholder()->x, 160);
}

// ---------------------------------------------------------------- back action

TEST_F(ImageHolderTest, TheBackActionZoomsOutOnlyWhileZoomed) {
  // The back action must report itself inactive on a normal picture, because a true result would
  // keep the status bar from getting the key.
  struct Row {
    const char* what;
    bool zoomFirst;
    bool active, triggered;
    std::vector<std::string> sounds;
  };
  const std::vector<Row> rows = {
      {"not zoomed: left to the status bar", false, false, false, {}},
      {"zoomed and panned: zooms out", true, true, true, {"nice2"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (picture) picture->remove();
    ImageHolder& p = build();
    // The drag runs past the lower limit, so the zoom out has a clamped pan to undo as well as the
    // scale.
    if (r.zoomFirst) drag(kCx, kCy, kCx + 80, kCy + 500);
    // Drops the sounds of the drag, leaving only those of the back action for the check below.
    sounds();
    EXPECT_EQ(p.backBtn.returnButtonActive(), r.active);
    EXPECT_EQ(p.backBtn.remoteTriggerButton(), r.triggered);
    EXPECT_EQ(sounds(), r.sounds);
    // Both rows end in the same state: the first never left it and the second has to return to it
    // fully, with the pan back at zero.
    EXPECT_EQ(p.magnification(), 1);
    EXPECT_FLOAT_EQ(p.imgholder()->xScale, 1);
    EXPECT_FLOAT_EQ(p.imgholder()->x, 0);
    EXPECT_FLOAT_EQ(p.imgholder()->y, 0);
    EXPECT_FALSE(p.copyBarShown());
    EXPECT_FALSE(p.backBtn.returnButtonActive());
  }
}

// ---------------------------------------------------------------- the credit bar

TEST_F(ImageHolderTest, TheCreditShowsOnlyWhileZoomed) {
  ImageHolder& p = build(pictureRecord("&#169; Quillop Plus &amp; friends"));
  EXPECT_EQ(p.copyrightHolderName(), "\xC2\xA9 Quillop Plus & friends");
  EXPECT_EQ(p.copytext()->text(), "Copyright: \xC2\xA9 Quillop Plus & friends");
  struct Step {
    const char* what;
    int action;  // 0 tap picture, 1 zoom-out button, 2 back action
    bool shown;
  };
  // The first step has action -1, which matches no branch, so it checks the picture just as built.
  // After that both ways of zooming out are tried, each from a zoomed picture.
  const std::vector<Step> steps = {
      {"built", -1, false},      {"zoomed by a tap", 0, true}, {"zoom-out button", 1, false},
      {"zoomed again", 0, true}, {"back action", 2, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.action == 0) tap(kCx, kCy + 100);
    if (s.action == 1) tapZoomOut();
    if (s.action == 2) p.backBtn.remoteTriggerButton();
    EXPECT_EQ(p.copyBarShown(), s.shown);
    // Shown: the bar lies along the frame's top edge; hidden: wholly outside the frame, so the
    // clip neither draws it nor lets it take a touch.
    const plat::Bounds bar = p.barholder()->stageBounds();
    const plat::Bounds frame = frameOnStage();
    if (s.shown) {
      EXPECT_FLOAT_EQ(bar.yMin, frame.yMin);
      EXPECT_TRUE(within(p.copytext()->stageBounds(), frame));
    } else {
      // In the picture's own coordinates the centre is 0 and the frame ends at 260, so a hidden
      // bar is parked below the lower edge.
      EXPECT_GE(p.barholder()->y, 260.f);
    }
    // Uses the same point as tapCredit(). The picture lies there in either state, so the list is
    // never empty, and what changes is whether the credit button is in front of it.
    const auto hits = f.plat().input.hitTest(kCx + 150, kTop + 28);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front() == p.copyrightBtn(), s.shown) << "top-most hit on the bar's place";
  }
}

// A hidden bar must not leave an invisible button behind: the tap reaches the picture, zooms it
// and opens no alert.
TEST_F(ImageHolderTest, ATapOnTheBarsPlaceWhileHiddenZoomsThePicture) {
  ImageHolder& p = build();
  tapCredit();
  EXPECT_EQ(p.magnification(), 2);
  EXPECT_EQ(alerts().openCount(), 0);
}

struct UrlRow {
  const char* url;
  bool offered;
};

TEST_F(ImageHolderTest, OnlyAnHttpOrHttpsCreditAddressIsOfferedAndOpened) {
  // An address is offered when its scheme is http or https in any letter case, something follows
  // the slashes, and it holds no space. The other rows each break one of these, or use a scheme
  // that must not reach the system.
  const std::vector<UrlRow> rows = {
      {"https://example.org/quillop-plus/art", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG/Pictures?id=7", true},
      {"javascript:alert(1)", false},
      {"JavaScript://example.org/%0aalert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.org/picture.jpg", false},
      {"", false},
      {"https://", false},
      {" https://example.org", false},
      {"https://example.org/a b", false},
  };
  // Counts over the whole table, since the outbox keeps the records of earlier rows: the three
  // offered addresses bring it to 1, 2 and 3.
  std::size_t opened = 0;
  for (const UrlRow& r : rows) {
    SCOPED_TRACE(r.url);
    if (picture) picture->remove();
    ImageHolder& p = build(pictureRecord("Quillop Plus art", r.url));
    tap(kCx, kCy);
    sounds();
    const std::size_t shownBefore = alerts().history().size();
    // No site to offer: the bar is drawn all the same, without a credit button to press.
    const auto hits = f.plat().input.hitTest(kCx + 150, kTop + 28);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front() == p.copyrightBtn(), r.offered) << "top-most hit on the bar";
    EXPECT_EQ(p.copyrightBtn()->visibleOnStage(), r.offered);
    const plat::Image* bar = r.offered ? p.copyrightBtn()->upImage.get()
                                       : dynamic_cast<plat::Image*>(p.barholder()->find("copyrightBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->found());
    EXPECT_TRUE(bar->visibleOnStage());
    EXPECT_FLOAT_EQ(bar->stageBounds().yMin, kTop);
    EXPECT_FLOAT_EQ(bar->stageBounds().xMin, kCx - 260);
    tapCredit();
    if (!r.offered) {
      EXPECT_EQ(alerts().history().size(), shownBefore) << "no alert offers a site that cannot be opened";
      // With no button in the way the tap lands on the zoomed picture, which stays zoomed. Nothing
      // new may appear in the outbox.
      EXPECT_EQ(outbox().size(), opened);
      EXPECT_EQ(p.magnification(), 2);
      continue;
    }
    EXPECT_EQ(sounds(), std::vector<std::string>{"pop1"});
    ASSERT_EQ(alerts().history().size(), shownBefore + 1);
    const plat::AlertRecord& a = alerts().history().back();
    EXPECT_EQ(a.title, "OPEN IMAGE WEB SITE?");
    EXPECT_EQ(a.message, "Tap OK to visit the Internet site of this image provider:\n\nQuillop Plus art");
    EXPECT_EQ(a.buttons, (std::vector<std::string>{"OK", "CANCEL"}));
    // The picture keeps the id of its open alert, which lets it withdraw that alert later, and
    // sets it back to 0 once the alert is answered.
    EXPECT_EQ(p.copyrightAlert(), a.id);
    ASSERT_TRUE(alerts().pressButton(1));
    f.frames(2);
    EXPECT_EQ(p.copyrightAlert(), 0u);
    EXPECT_EQ(sounds(), std::vector<std::string>{"nice1"});
    const auto lines = outbox();
    // The count goes up inside the assertion, once for each offered row, before it is compared
    // with the outbox size.
    ASSERT_EQ(lines.size(), ++opened);
    EXPECT_EQ(plat::json::getString(lines.back(), "kind").value_or(""), "openURL");
    // The address goes out exactly as the record gave it, so the upper-case row stays in upper
    // case.
    EXPECT_EQ(plat::json::getString(lines.back(), "url").value_or(""), r.url);
    EXPECT_EQ(p.magnification(), 2);
  }
  // Each opened site is logged once and the refused ones not at all, so the total must equal the
  // number of addresses opened.
  int logged = 0;
  for (const std::string& e : analyticsEvents()) logged += e == "ClickedCopyrightLink";
  EXPECT_EQ(logged, int(opened));
}

TEST_F(ImageHolderTest, CancelInTheCreditAlertLeavesEverythingAsItWas) {
  ImageHolder& p = build(pictureRecord("&#169; Lens Folk"));
  drag(kCx, kCy, kCx + 30, kCy + 40);
  // The credit bar stays at the frame's top while the picture is panned, so the same point still
  // hits it after the drag.
  tapCredit();
  ASSERT_EQ(alerts().openCount(), 1);
  EXPECT_EQ(alerts().history().back().message,
            "Tap OK to visit the Internet site of this image provider:\n\n\xC2\xA9 Lens Folk");
  sounds();
  ASSERT_TRUE(alerts().pressButton(2));
  f.frames(2);
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(outbox().empty());
  EXPECT_EQ(p.magnification(), 2);
  EXPECT_TRUE(p.copyBarShown());
  EXPECT_FLOAT_EQ(p.imgholder()->x, 30);
  EXPECT_FLOAT_EQ(p.imgholder()->y, 40);
}

// ---------------------------------------------------------------- on and off

TEST_F(ImageHolderTest, WhileSwitchedOffNothingAnswersAndTheZoomStays) {
  ImageHolder& p = build();
  // Zooms first, so that the zoom-out and credit buttons are in reach and would answer if they
  // were still on.
  tap(kCx, kCy);
  ASSERT_EQ(p.magnification(), 2);
  p.setInActive();
  EXPECT_FALSE(p.isActive());
  EXPECT_FALSE(p.copyrightBtn()->returnButtonActive());
  EXPECT_FALSE(p.zoomoutBtn()->returnButtonActive());
  sounds();
  drag(kCx, kCy, kCx + 100, kCy);
  tapZoomOut();
  tapCredit();
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(alerts().openCount(), 0);
  EXPECT_EQ(p.magnification(), 2);
  EXPECT_FLOAT_EQ(p.imgholder()->x, 0);

  p.setActive();
  EXPECT_TRUE(p.zoomoutBtn()->returnButtonActive());
  tapZoomOut();
  EXPECT_EQ(p.magnification(), 1);
  // The switch is tried again from the normal size, because there a tap would zoom in, a different
  // path from the zoomed taps above.
  p.setInActive();
  tap(kCx, kCy);
  EXPECT_EQ(p.magnification(), 1) << "a switched-off normal picture does not zoom";
}

TEST_F(ImageHolderTest, SwitchedOffInTheMiddleOfADragTheDragEndsWithItsTouch) {
  ImageHolder& p = build();
  touch(TouchPhase::Began, kCx, kCy);
  touch(TouchPhase::Moved, kCx + 50, kCy);
  p.setInActive();
  // The finger is still down but the picture no longer follows it, so the pan stays at 50.
  touch(TouchPhase::Moved, kCx + 150, kCy);
  EXPECT_FLOAT_EQ(p.imgholder()->x, 50);
  touch(TouchPhase::Ended, kCx + 150, kCy);
  // The end of the touch must release the focus even while switched off; a focus left behind would
  // keep sending later touches to this picture.
  EXPECT_EQ(f.plat().input.focus(), nullptr);
  p.setActive();
  sounds();
  drag(kCx, kCy, kCx + 10, kCy);
  // The new drag goes on from the 50 where the pan stopped, not from the 150 the finger reached:
  // 50 + 10 = 60.
  EXPECT_FLOAT_EQ(p.imgholder()->x, 60);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"ploopy", "pop3"}));
}

// ---------------------------------------------------------------- capture

// The PNG's pixel size and the colour at a point (0xRRGGBBAA), read back with SDL_image.
struct Png {
  int w = 0, h = 0;
  std::vector<unsigned> px;
  // Pixels are stored row by row, so (x, y) is at y * w + x. There is no range check; callers must
  // stay inside w and h.
  unsigned at(int x, int y) const { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};
// Gives no value when the file is missing, is not a readable picture or cannot be converted, so a
// test can tell a bad capture from a wrong one.
std::optional<Png> readPng(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return std::nullopt;
  // Converting first fixes the layout at four bytes a pixel whatever the file held, which the
  // reading loop relies on.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA8888, 0);
  // The loaded surface is freed before the converted one is checked, so neither path leaks it.
  SDL_FreeSurface(s);
  if (!c) return std::nullopt;
  Png p;
  p.w = c->w;
  p.h = c->h;
  for (int y = 0; y < c->h; ++y)
    for (int x = 0; x < c->w; ++x)
      p.px.push_back(
          *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch + x * 4));
  SDL_FreeSurface(c);
  return p;
}

TEST_F(ImageHolderTest, TheCaptureSavesThePictureAsItStandsInTheDocuments) {
  ImageHolder& p = build();
  const std::string file = f.docFile("boardcapture.png");
  // The capture is in screen pixels while the frame is in stage units, so expected sizes go
  // through the canvas scale.
  const float s = f.plat().stage.canvas().scale();
  const int side = int(std::lround(520 * s));

  ASSERT_TRUE(p.captureImageToGraphic());
  auto normal = readPng(file);
  ASSERT_TRUE(normal);
  // Whole pixels around the frame's stage bounds: a row or column more where they fall on halves.
  EXPECT_NEAR(normal->w, side, 1);
  EXPECT_NEAR(normal->h, side, 1);

  drag(kCx, kCy, kCx + 400, kCy + 400);  // zoomed, pushed to the down-right corner
  ASSERT_TRUE(p.captureImageToGraphic());
  auto zoomed = readPng(file);
  ASSERT_TRUE(zoomed);
  // The frame as the player sees it, not the whole twice-size picture or the hidden bar's reach.
  EXPECT_EQ(zoomed->w, normal->w);
  EXPECT_EQ(zoomed->h, normal->h);
  EXPECT_NE(zoomed->px, normal->px);
  // Pushed down-right, the zoomed picture's top-left quarter fills the frame: the normal picture's
  // top-left pixel is now at the frame's (0, bar height) corner, magnified.
  const int barPx = int(std::ceil(qp::ImageHolder::kCopyBarHeight * s)) + 2;
  // At twice the size, pixel 1 of the normal capture is spread over pixels 2 and 3 of the zoomed
  // one. The sample is taken a few pixels below the bar to stay off its edge.
  const unsigned a = normal->at(1, 1), b = zoomed->at(2, barPx + 2);
  auto ch = [](unsigned v, int k) { return int((v >> (8 * k)) & 0xff); };
  // Byte 0 is alpha and is left out; bytes 1 to 3 are blue, green and red. The tolerance of 40
  // leaves room for the smoothing of a magnified picture.
  for (int k = 1; k < 4; ++k) EXPECT_NEAR(ch(a, k), ch(b, k), 40) << "channel " << k;
  // The credit bar is in the capture along the top.
  EXPECT_NE(zoomed->at(side / 2, 2), normal->at(side / 2, 2));

  // No temporary file is left beside it.
  for (const auto& e : fs::directory_iterator(f.documents()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A failed capture must also take away an older file of that name, or the older picture could be
// shared as if it were the new one.
TEST_F(ImageHolderTest, AFailedCaptureIsAFailureAndLeavesNoPictureToShare) {
  const std::string file = f.docFile("boardcapture.png");
  struct Row {
    const char* what;
    bool staleFile;
    bool fullDisk;
    bool folderInTheWay;
  };
  const std::vector<Row> rows = {
      {"disk full", false, true, false},
      {"disk full with an older capture there", true, true, false},
      {"a folder holds the name", false, false, true},
  };
  ImageHolder& p = build();
  tap(kCx, kCy);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    plat::io::removeFile(file);
    // Clears a folder left under the name as well as a file, so each row starts from an empty
    // place.
    fs::remove_all(file);
    if (r.staleFile) {
      ASSERT_TRUE(plat::io::writeAtomic(file, "an older capture"));
    }
    // The folder is given a child because an empty one could simply be deleted or replaced.
    if (r.folderInTheWay) fs::create_directories(file + "/inside");
    if (r.fullDisk) plat::io::setWriteFaultHook([](std::size_t) { return false; });
    // This check does not end the test on failure, so the fault hook below it is always taken off
    // again and cannot spoil later writes.
    EXPECT_FALSE(p.captureImageToGraphic());
    plat::io::setWriteFaultHook(nullptr);
    EXPECT_FALSE(fs::is_regular_file(file));
    for (const auto& e : fs::directory_iterator(f.documents()))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    fs::remove_all(file);
  }
  EXPECT_TRUE(p.captureImageToGraphic()) << "a later capture works again";
}

// ---------------------------------------------------------------- next puzzle and removal

TEST_F(ImageHolderTest, TheNextPuzzleShowsItsPictureNormalWithItsOwnCredit) {
  ImageHolder& p = build();
  // The old picture is left zoomed, panned, switched off and with its alert open, and the anchor
  // mode is changed too, so the reset has something to undo in each of them.
  drag(kCx, kCy, kCx - 90, kCy + 60);
  tapCredit();
  ASSERT_EQ(alerts().openCount(), 1);
  p.setInActive();
  qp::uienv::setGlobalAnchorPoints("topleft");
  p.resetNewGame(pictureRecord("Second source", "https://example.org/two", "ruvud_00002.jpg"));
  EXPECT_EQ(qp::uienv::anchorMode(), "center");
  EXPECT_EQ(alerts().openCount(), 0) << "the old picture's credit alert is withdrawn";
  EXPECT_EQ(p.image()->path(), "gfx/images/ruvud_00002.jpg");
  EXPECT_TRUE(p.image()->found());
  EXPECT_EQ(p.magnification(), 1);
  EXPECT_FLOAT_EQ(p.imgholder()->xScale, 1);
  EXPECT_FLOAT_EQ(p.imgholder()->x, 0);
  EXPECT_FALSE(p.copyBarShown());
  EXPECT_TRUE(p.isActive());
  EXPECT_FLOAT_EQ(p.x, kCx);
  EXPECT_EQ(p.copytext()->text(), "Copyright: Second source");
  EXPECT_EQ(p.copyrightHolderURL(), "https://example.org/two");
  // One picture, one bar: the old parts are gone.
  EXPECT_EQ(p.numChildren(), 2);
  // The new picture starts at normal size with its bar hidden, so it has to be zoomed before its
  // credit can be tapped.
  tap(kCx, kCy);
  tapCredit();
  ASSERT_TRUE(alerts().pressButton(1));
  f.frames(2);
  // Exactly one record shows that the withdrawn alert of the first picture opened nothing.
  ASSERT_EQ(outbox().size(), 1u);
  EXPECT_EQ(plat::json::getString(outbox().back(), "url").value_or(""), "https://example.org/two");
}

TEST_F(ImageHolderTest, ARemovedPictureGetsNoLaterCall) {
  struct Row {
    const char* what;
    bool byRemove;  // the picture's remove(), else only its group taken off the stage
  };
  for (const Row& r : {Row{"remove()", true}, Row{"the group removed", false}}) {
    SCOPED_TRACE(r.what);
    ImageHolder& p = build();
    // A credit alert open and a drag held at once: the alert is answered after the removal.
    tap(kCx, kCy);
    tapCredit();
    ASSERT_EQ(alerts().openCount(), 1);
    const plat::AlertId id = alerts().newest();
    // The group can also be taken off the stage without the picture's own remove(), and the
    // clean-up has to hold either way.
    if (r.byRemove)
      p.remove();
    else
      p.removeSelf();
    EXPECT_FALSE(picture);
    // Removal may close the alert or leave it open. If it is still open, OK is pressed, and the
    // answer must open no site for a picture that is gone.
    if (alerts().isOpen(id)) {
      ASSERT_TRUE(alerts().pressButton(1));
    }
    f.frames(2);
    EXPECT_TRUE(outbox().empty());
    sounds();
    picture.reset();

    // The second half removes the picture in the middle of a drag, so the rest of that touch
    // arrives with no picture to receive it.
    ImageHolder& q = build();
    touch(TouchPhase::Began, kCx, kCy);
    touch(TouchPhase::Moved, kCx + 20, kCy);
    if (r.byRemove)
      q.remove();
    else
      q.removeSelf();
    sounds();
    touch(TouchPhase::Moved, kCx + 60, kCy);
    touch(TouchPhase::Ended, kCx + 60, kCy);
    f.frames(3);
    EXPECT_TRUE(sounds().empty());
    picture.reset();
  }
}

// ---------------------------------------------------------------- with the board

class ImageHolderBoardTest : public qptest::BoardTest {
 protected:
  // The picture built as the game scene builds it: after the board, sent to the very back.
  ImageHolder& buildWithPicture() {
    // The board fixture is told to leave its own picture out, so that the one built below is the
    // only one on the stage.
    build(puzzle("AAEEHTVW", "HEAT,WAVE"), true, /*withPicture=*/false);
    qp::PuzzleRecord r = pictureRecord();
    picture = ImageHolder::create(scene->group(), r, scene->ref());
    // The picture is created after the board and would otherwise lie in front of it and take its
    // taps.
    picture->toBack();
    picture->registerObjects(scene->board(), scene->answers());
    return *picture.get();
  }
  // The scene's toggleGameAndButtons, as far as the board and the picture go.
  void playOn(bool on) {
    // Board and picture are switched together, so a test cannot leave one answering while the
    // other is off.
    board().toggleButtons(on);
    if (on)
      picture->setActive();
    else
      picture->setInActive();
  }
  ~ImageHolderBoardTest() override {
    // This runs before the base fixture is torn down, so the picture is removed while the scene
    // and board it was registered with still exist.
    if (ImageHolder* p = picture.get()) p->remove();
  }
  plat::Ref<ImageHolder> picture;
};

TEST_F(ImageHolderBoardTest, SwitchesOffAndOnWithTheBoard) {
  ImageHolder& p = buildWithPicture();
  playOn(false);
  touch(TouchPhase::Began, kCx, kCy);
  touch(TouchPhase::Ended, kCx, kCy);
  EXPECT_EQ(p.magnification(), 1);
  // The result of the tap is not checked, as the tile is expected not to answer; the empty word is
  // the proof.
  tapTile("let_005");
  EXPECT_EQ(board().wordInProgress(), "") << "the board is off too";

  playOn(true);
  touch(TouchPhase::Began, kCx, kCy);
  touch(TouchPhase::Ended, kCx, kCy);
  EXPECT_EQ(p.magnification(), 2);
  // The zoomed picture behind the board does not take the board's taps.
  advance(300);
  // The fifth letter of AAEEHTVW is H, so this tile adds H to the word. The pan staying at zero
  // shows that the picture did not get the touch as well.
  ASSERT_TRUE(tapTile("let_005"));
  EXPECT_EQ(board().wordInProgress(), "H");
  EXPECT_FLOAT_EQ(p.imgholder()->x, 0);
  EXPECT_FLOAT_EQ(p.imgholder()->y, 0);
  EXPECT_TRUE(invariantsHold());
  // Off while zoomed, on again: still zoomed.
  scene->clearCalls();
  playOn(false);
  playOn(true);
  EXPECT_EQ(p.magnification(), 2);
  touch(TouchPhase::Began, kCx, kCy);
  // Far past both limits, so the pan stops at 260 right and 260 up, the same clamps as without a
  // board.
  touch(TouchPhase::Moved, kCx + 500, kCy - 500);
  touch(TouchPhase::Ended, kCx + 500, kCy - 500);
  EXPECT_FLOAT_EQ(p.imgholder()->x, 260);
  EXPECT_FLOAT_EQ(p.imgholder()->y, -260);
  EXPECT_EQ(board().wordInProgress(), "H");
  EXPECT_TRUE(p.backBtn.remoteTriggerButton());
  EXPECT_TRUE(scene->calls.empty()) << "the picture asks nothing of the scene";
}

}  // namespace
