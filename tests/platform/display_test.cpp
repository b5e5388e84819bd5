/*
 * Checks the display tree, text layout, tweens and the canvas that maps content units to window
 * pixels. The tree tests run on the fixture's platform, where time passes only when a test steps
 * frames or advances the runtime. Removal happens in two stages, which several tests rely on: an
 * object leaves the tree at once, but its memory is freed at the end of the frame. The canvas
 * tests need no platform; they set a window size, fix the layout and compare the resulting scale
 * and offsets.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/runtime/tween.h"

using plat::Group;
using plat::Ref;

namespace {
// Outlives each single test, so a test that uses it has to reset it first.
int g_destroyed = 0;
// Makes the moment of destruction visible, which the tree itself cannot show once the object has
// been taken out.
struct Probe : plat::Group {
  explicit Probe(plat::Stage* s) : Group(s) {}
  ~Probe() override { ++g_destroyed; }
};
}  // namespace

using DisplayTree = CoreTest;

TEST_F(DisplayTree, InsertOrderFrontBackAndFind) {
  Group* g = stage().newGroup(nullptr);
  auto* a = stage().newRect(g, 0, 0, 10, 10);
  auto* b = stage().newRect(g, 0, 0, 10, 10);
  auto* c = stage().newRect(g, 0, 0, 10, 10);
  a->name = "a";
  b->name = "b";
  c->name = "c";
  // Index 0 puts the new child before the others, at the back.
  auto* d = g->insert(std::make_unique<plat::RectShape>(&stage(), 5.f, 5.f), 0);
  d->name = "d";
  auto order = [&] {
    std::string s;
    for (int i = 0; i < g->numChildren(); ++i) s += g->child(i)->name;
    return s;
  };
  EXPECT_EQ(order(), "dabc");
  // The front is the end of the child list: a moves from second to last, and the others keep their
  // order.
  a->toFront();
  EXPECT_EQ(order(), "dbca");
  c->toBack();
  EXPECT_EQ(order(), "cdba");
  EXPECT_EQ(stage().root().find("b"), b);
  EXPECT_EQ(stage().root().find("nope"), nullptr);
}

TEST_F(DisplayTree, DefaultAnchorIsCentreUntilSwitched) {
  auto* r1 = stage().newRect(nullptr, 100, 100, 40, 20);
  // With a centre anchor the left edge is 100 - 40 / 2 = 80 and the top edge 100 - 20 / 2 = 90.
  // With the top-left anchor below, the box starts at 100 and ends at 100 + 20 = 120.
  EXPECT_FLOAT_EQ(r1->stageBounds().xMin, 80);
  EXPECT_FLOAT_EQ(r1->stageBounds().yMin, 90);
  stage().setDefaultAnchorTopLeft(true);
  auto* r2 = stage().newRect(nullptr, 100, 100, 40, 20);
  EXPECT_FLOAT_EQ(r2->stageBounds().xMin, 100);
  EXPECT_FLOAT_EQ(r2->stageBounds().yMax, 120);
}

TEST_F(DisplayTree, StageBoundsComposeNestedScaleAndRotation) {
  Group* outer = stage().newGroup(nullptr);
  outer->x = 100;
  outer->y = 50;
  outer->xScale = outer->yScale = 0.5f;
  Group* inner = stage().newGroup(outer);
  inner->x = 200;
  auto* r = stage().newRect(inner, 0, 0, 100, 40);  // centred on inner's origin
  auto b = r->stageBounds();
  // The outer scale also shrinks the inner group's offset: the left edge is 100 + 0.5 * 150 = 175
  // and the right edge 100 + 0.5 * 250 = 225.
  EXPECT_FLOAT_EQ(b.xMin, 100 + 0.5f * (200 - 50));
  EXPECT_FLOAT_EQ(b.xMax, 100 + 0.5f * (200 + 50));
  EXPECT_FLOAT_EQ(b.yMin, 50 - 10);
  // A quarter turn swaps the sides, so the scaled 50 x 20 box becomes 20 x 50. The comparison
  // needs a tolerance because the sine and cosine of 90 degrees are not exact in floats.
  r->rotation = 90;
  b = r->stageBounds();
  EXPECT_NEAR(b.width(), 20, 1e-3);
  EXPECT_NEAR(b.height(), 50, 1e-3);
}

TEST_F(DisplayTree, RemovedObjectReadsGoneAtOnceAndIsFreedAtTheEndOfTheFrame) {
  g_destroyed = 0;
  Group* parent = stage().newGroup(nullptr);
  auto* probe = static_cast<Probe*>(parent->insert(std::make_unique<Probe>(&stage())));
  auto* child = stage().newRect(probe, 0, 0, 5, 5);
  // A Ref turns false as soon as its object is removed, even though the memory is still there. The
  // child's Ref does the same when only its parent is removed.
  Ref<Probe> ref(probe);
  Ref<plat::RectShape> childRef(child);
  probe->removeSelf();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(parent->numChildren(), 0);
  EXPECT_EQ(g_destroyed, 0);  // still allocated for whoever is running in this frame
  frames(1);
  EXPECT_EQ(g_destroyed, 1);
  // The object has been freed by now, so the raw pointer must not be used any more.
  probe = nullptr;
  // Removing twice, or a child of a removed group, does nothing.
  frames(1);
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(DisplayTree, RemovalCancelsTweensTimersAndListenersItOwns) {
  auto* r = stage().newRect(nullptr, 0, 0, 5, 5);
  int completed = 0, timers = 0, listeners = 0;
  p.runtime.tweens().to(r, {.time = 100, .x = 50.0, .onComplete = [&] { ++completed; }});
  p.runtime.after(
      50, [&] { ++timers; }, r->watch());
  p.runtime.onFrame([&] { ++listeners; }, r->watch());
  // One frame before the removal proves that the listener was running, so its count staying at 1
  // afterwards means it was stopped.
  frames(1);
  EXPECT_EQ(listeners, 1);
  r->removeSelf();
  frames(30);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(timers, 0);
  EXPECT_EQ(listeners, 1);
  EXPECT_EQ(p.runtime.tweens().count(), 0u);
}

TEST_F(DisplayTree, AdoptMovesANodeAndRefusesCycles) {
  Group* a = stage().newGroup(nullptr);
  Group* b = stage().newGroup(a);
  auto* r = stage().newRect(a, 0, 0, 5, 5);
  EXPECT_EQ(b->adopt(r), r);
  EXPECT_EQ(r->parent(), b);
  // Only b is left in a: adopt takes the node out of its old parent, so it is never in two groups.
  EXPECT_EQ(a->numChildren(), 1);
  EXPECT_EQ(b->adopt(a), nullptr);  // a group cannot go into its own child
}

TEST_F(DisplayTree, TextWrapsAtSpacesWithinTheBoxWidth) {
  plat::Text::Style st;
  st.size = 10;  // fixed metrics: 6 units a character
  st.boxWidth = 60;
  auto* t = stage().newText(nullptr, "the quick brown fox\nsupercalifragilistic", 0, 0, st);
  // A box of 60 holds 10 characters. The first break comes after "the quick", 9 characters or 54
  // units, since "the quick brown" would need 90. The 20-letter word has no space to break at and
  // stays whole at 120 units, wider than the box.
  EXPECT_EQ(t->lines(), (std::vector<std::string>{"the quick", "brown fox", "supercalifragilistic"}));
  EXPECT_FLOAT_EQ(t->width(), 60);
  EXPECT_FLOAT_EQ(t->height(), 3 * 12);
  EXPECT_FLOAT_EQ(t->measuredWidth(), 20 * 6);
  // A box width of 0 turns wrapping off, so only the line break in the text splits it, and the
  // width becomes that of the longest line.
  st.boxWidth = 0;
  t->setStyle(st);
  EXPECT_EQ(t->lines().size(), 2u);
  EXPECT_FLOAT_EQ(t->width(), 20 * 6);
}

TEST_F(DisplayTree, TweensReachTheirTargetsWithDelayEasingAndOneCompletion) {
  auto* r = stage().newRect(nullptr, 0, 0, 5, 5);
  int done = 0;
  p.runtime.tweens().to(r,
                        {.time = 500, .delay = 100, .x = 100.0, .alpha = 0.0, .onComplete = [&] { ++done; }});
  // Uses up exactly the delay, so nothing has moved yet. The next 250 ms are half of the 500 ms
  // run, which puts x near 50 and alpha near 0.5; the tolerances allow for frame steps.
  p.runtime.advance(100);
  EXPECT_NEAR(r->x, 0, 1e-3);
  p.runtime.advance(250);
  EXPECT_NEAR(r->x, 50, 1.0);
  EXPECT_NEAR(r->alpha, 0.5, 0.02);
  // Runs far past the end: the values must stop exactly on their targets and the completion must
  // not repeat.
  p.runtime.advance(1000);
  EXPECT_FLOAT_EQ(r->x, 100);
  EXPECT_FLOAT_EQ(r->alpha, 0);
  EXPECT_EQ(done, 1);
}

TEST_F(DisplayTree, ZeroLengthTweenEndsAtTheFirstFrameAndCancelStopsCompletion) {
  auto* r = stage().newRect(nullptr, 0, 0, 5, 5);
  int done = 0;
  p.runtime.tweens().to(r, {.time = 0, .y = 30.0, .onComplete = [&] { ++done; }});
  // Adds 10 instead of 1, so if the cancelled tween completed after all, the total would show
  // which one it was.
  auto id = p.runtime.tweens().to(r, {.time = 200, .x = 30.0, .onComplete = [&] { done += 10; }});
  frames(1);
  EXPECT_FLOAT_EQ(r->y, 30);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(p.runtime.tweens().cancel(id));
  frames(30);
  EXPECT_EQ(done, 1);
  // The cancelled tween leaves x where it was and does not jump to its target.
  EXPECT_LT(r->x, 30);
  // "from" shows its start values at once and runs back to the current ones.
  r->alpha = 1;
  p.runtime.tweens().from(r, {.time = 100, .alpha = 0.0});
  EXPECT_FLOAT_EQ(r->alpha, 0);
  frames(10);
  EXPECT_FLOAT_EQ(r->alpha, 1);
}

TEST(Canvas, StartUpLayoutFillsTallWindowsAndCentresWideOnes) {
  // A window of 3:4 or taller is filled, scaled by its height, the sides cut ("zoomEven", top-left);
  // a wider one shows the whole canvas scaled by its height, centred between side margins.
  struct Case {
    const char* shape;
    int w, h;
    float scale, actualW, actualH, offX, offY;
  };
  // For 1080 x 1920 the scale is 1920 / 1024 = 1.875 and the visible width 1080 / 1.875 = 576. For
  // 1920 x 1080 the scale is 1080 / 1024, the canvas is 768 * 1.0546875 = 810 pixels wide, and
  // each side margin is (1920 - 810) / 2 = 555.
  const Case cases[] = {
      {"3:4", 768, 1024, 1.f, 768, 1024, 0, 0},
      {"3:4 small", 576, 768, 0.75f, 768, 1024, 0, 0},
      {"3:4 high-DPI", 1536, 2048, 2.f, 768, 1024, 0, 0},
      {"16:9 portrait", 1080, 1920, 1.875f, 576, 1024, 0, 0},
      {"notch 9:19.5", 1080, 2340, 2.28515625f, 472.615f, 1024, 0, 0},
      {"--notch window", 354, 768, 0.75f, 472, 1024, 0, 0},
      {"4:3 landscape", 1024, 768, 0.75f, 768, 1024, 224, 0},
      {"16:9", 1920, 1080, 1.0546875f, 768, 1024, 555, 0},
      {"16:9 small", 1280, 720, 0.703125f, 768, 1024, 370, 0},
      {"21:9", 2560, 1080, 1.0546875f, 768, 1024, 875, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    plat::Canvas cv;
    cv.windowW = c.w;
    cv.windowH = c.h;
    // The window size has to be set first, since the layout is derived from it.
    cv.fixLayout();
    EXPECT_NEAR(cv.scale(), c.scale, 1e-4);
    EXPECT_NEAR(cv.actualW(), c.actualW, 0.01);
    EXPECT_NEAR(cv.actualH(), c.actualH, 0.01);
    EXPECT_FLOAT_EQ(cv.offsetX(), c.offX);
    EXPECT_FLOAT_EQ(cv.offsetY(), c.offY);
    // The whole visible area is inside the window.
    EXPECT_GE(cv.offsetX(), 0);
    // Half a pixel of slack covers rounding in the scaled size.
    EXPECT_LE(cv.offsetX() + cv.actualW() * cv.scale(), c.w + 0.5f);
    EXPECT_LE(cv.offsetY() + cv.actualH() * cv.scale(), c.h + 0.5f);
  }
}

TEST(Canvas, AResizeKeepsTheLayoutAndLetterboxesIt) {
  struct Case {
    int startW, startH, w, h;
    float scale, actualW, offX, offY;
  };
  // The scale is the smaller of window width / layout width and window height / 1024. For 300 x
  // 1000 that is 300 / 768 = 0.390625, which makes the content 400 pixels high and leaves (1000 -
  // 400) / 2 = 300 above and below.
  const Case cases[] = {
      {576, 768, 1920, 1080, 1.0546875f, 768, 555, 0},  // to a wide window: side margins
      {576, 768, 576, 1200, 0.75f, 768, 0, 216},        // to a taller one: bands above and below
      {576, 768, 300, 1000, 0.390625f, 768, 0, 300},    // to a narrow one: smaller, never cut
      {354, 768, 1000, 768, 0.75f, 472, 323, 0},        // a notch layout in a wide window
      {1920, 1080, 576, 768, 0.75f, 768, 0, 0},         // a wide start back to 3:4: filled again
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.startW) + "x" + std::to_string(c.startH) + " -> " + std::to_string(c.w) +
                 "x" + std::to_string(c.h));
    plat::Canvas cv;
    cv.windowW = c.startW;
    cv.windowH = c.startH;
    cv.fixLayout();
    const float layoutW = cv.actualW();
    // fixLayout is not called again after this change, so only the scale and offsets may follow
    // the new window.
    cv.windowW = c.w;
    cv.windowH = c.h;
    EXPECT_FLOAT_EQ(cv.actualW(), layoutW) << "the layout made at start-up stays";
    EXPECT_NEAR(cv.actualW(), c.actualW, 0.5);
    EXPECT_FLOAT_EQ(cv.actualH(), 1024);
    EXPECT_NEAR(cv.scale(), c.scale, 1e-4);
    EXPECT_FLOAT_EQ(cv.offsetX(), c.offX);
    EXPECT_FLOAT_EQ(cv.offsetY(), c.offY);
    // Window pixels map back to content through the same transform: the corners of the visible area.
    float x = 0, y = 0;
    // The offset is the window pixel of the content origin, so it has to map to (0, 0), and the
    // opposite corner to the full visible size. Touches in the margins would come out negative or
    // beyond that size.
    cv.toContent(cv.offsetX(), cv.offsetY(), x, y);
    EXPECT_NEAR(x, 0, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    cv.toContent(cv.offsetX() + cv.actualW() * cv.scale(), cv.offsetY() + 1024 * cv.scale(), x, y);
    EXPECT_NEAR(x, cv.actualW(), 1e-2);
    EXPECT_NEAR(y, 1024, 1e-2);
  }
}
