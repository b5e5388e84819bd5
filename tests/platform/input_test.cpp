/*
 * Sends touches, keys, shakes and system events through the input layer and checks who hears them
 * and in what order. A touch is tested against the stage's shapes from the top down, and a
 * listener's return value decides whether the next one is asked. Keys are answered within the
 * call, whereas shakes and system events wait for the next frame, so those tests run a frame
 * before they look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"

using plat::TouchEvent;
using plat::TouchPhase;

using Touch = CoreTest;

TEST_F(Touch, TopMostFirstAndAConsumedTouchStops) {
  std::vector<std::string> log;
  // Rectangles are placed by their centre: this one spans 50..150 both ways and the later, upper
  // one 75..125. A touch at 100 is on both, one at 140 only on this one.
  auto* below = stage().newRect(nullptr, 100, 100, 100, 100);
  auto* above = stage().newRect(nullptr, 100, 100, 50, 50);
  below->onTouch = [&](const TouchEvent& e) {
    log.push_back(std::string("below:") + plat::phaseName(e.phase));
    return true;
  };
  // Captured by reference, so the same listener first lets the touch through (false) and later
  // stops it (true).
  bool consume = false;
  above->onTouch = [&](const TouchEvent& e) {
    log.push_back(std::string("above:") + plat::phaseName(e.phase));
    return consume;
  };
  touch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"above:began", "below:began"}));
  log.clear();
  consume = true;
  touch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"above:began"}));
  log.clear();
  touch(TouchPhase::Began, 140, 140);  // outside the upper one
  EXPECT_EQ(log, (std::vector<std::string>{"below:began"}));
}

TEST_F(Touch, HiddenTransparentAndMaskedOutObjectsAreNotHit) {
  int hits = 0;
  auto count = [&](const TouchEvent&) {
    ++hits;
    return true;
  };
  auto* hidden = stage().newRect(nullptr, 50, 50, 40, 40);
  hidden->isVisible = false;
  hidden->onTouch = count;
  auto* clear = stage().newRect(nullptr, 150, 50, 40, 40);
  clear->alpha = 0;
  clear->onTouch = count;
  // The rectangle inside is visible itself; its hidden parent is what keeps touches off it.
  plat::Group* hiddenGroup = stage().newGroup(nullptr);
  hiddenGroup->isVisible = false;
  stage().newRect(hiddenGroup, 250, 50, 40, 40)->onTouch = count;
  plat::Group* masked = stage().newGroup(nullptr);
  // The clip covers x from 300 to 350. Of the rectangle's 325..425 only 325..350 can be hit: 400
  // is on the shape but masked out, 340 is on both.
  masked->setClip(300, 0, 50, 100);
  stage().newRect(masked, 375, 50, 100, 40)->onTouch = count;  // spans 325..425
  for (float x : {50.f, 150.f, 250.f, 400.f}) touch(TouchPhase::Began, x, 50);
  EXPECT_EQ(hits, 0);
  touch(TouchPhase::Began, 340, 50);  // inside the mask
  EXPECT_EQ(hits, 1);
  // This lets an object with alpha 0 be hit after all, which makes the second hit.
  clear->isHitTestable = true;
  touch(TouchPhase::Began, 150, 50);
  EXPECT_EQ(hits, 2);
}

TEST_F(Touch, FocusCaptureRoutesLaterPhasesUntilTheTouchEnds) {
  std::vector<std::string> log;
  auto* btn = stage().newRect(nullptr, 100, 100, 50, 50);
  auto* other = stage().newRect(nullptr, 400, 400, 50, 50);
  btn->onTouch = [&](const TouchEvent& e) {
    log.push_back(std::string("btn:") + plat::phaseName(e.phase));
    // From here on the touch belongs to this button wherever it moves, so the phases sent at 400,
    // 400 do not reach the other rectangle lying there.
    if (e.phase == TouchPhase::Began) p.input.setFocus(e.target);
    return true;
  };
  other->onTouch = [&](const TouchEvent& e) {
    log.push_back(std::string("other:") + plat::phaseName(e.phase));
    return true;
  };
  touch(TouchPhase::Began, 100, 100);
  touch(TouchPhase::Moved, 400, 400);
  touch(TouchPhase::Cancelled, 400, 400);
  touch(TouchPhase::Ended, 400, 400);  // stray: no touch is down
  // The cancel ended the capture, so this new touch finds its object by position again. The stray
  // Ended before it reached neither rectangle.
  touch(TouchPhase::Began, 400, 400);
  EXPECT_EQ(log, (std::vector<std::string>{"btn:began", "btn:moved", "btn:cancelled", "other:began"}));
  // The handler never gives the focus back; the end of the touch does that.
  EXPECT_EQ(p.input.focus(), nullptr);
}

// A dialogue whose button removes the whole dialogue (and so the button) from the button's own
// handler. Under ASan this catches any use of the freed button or dialogue.
TEST_F(Touch, HandlerRemovingItsOwnDialogueIsSafe) {
  plat::Group* dialogue = stage().newGroup(nullptr);
  stage().newRect(dialogue, 384, 512, 400, 300);
  auto* button = stage().newRect(dialogue, 384, 600, 120, 60);
  int after = 0;
  // The Ref tests false once the group is removed, so the check after the tap does not need the
  // dead pointer.
  plat::Ref<plat::Group> dref(dialogue);
  button->onTouch = [&, dialogue](const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) p.input.setFocus(e.target);
    if (e.phase == TouchPhase::Ended) {
      dialogue->removeSelf();
      // Still in the handler: the button's own fields are readable until the frame ends.
      after += e.target->name.empty() ? 1 : 0;
    }
    return true;
  };
  // Bound to the dialogue's life, so removing the dialogue has to silence the timer. The 120
  // frames run below must carry the clock past these 1000 ms for the check to mean anything.
  p.runtime.after(
      1000, [&] { ADD_FAILURE() << "timer of a removed dialogue fired"; }, dialogue->watch());
  tap(384, 600);
  // The button was never given a name, so reading it after the removal finds it empty and adds 1,
  // once for the single Ended.
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(dref);
  frames(120);
  tap(384, 600);  // nothing there any more
  EXPECT_EQ(after, 1);
}

TEST_F(Touch, GroupListenerHearsTouchesOnItsChildren) {
  plat::Group* g = stage().newGroup(nullptr);
  // The child has no listener, so its touch goes up to the group. The group has no area beyond its
  // children: 300, 300 hits nothing.
  stage().newRect(g, 200, 200, 20, 20);
  int n = 0;
  g->onTouch = [&](const TouchEvent&) { return ++n, true; };
  touch(TouchPhase::Began, 200, 200);
  touch(TouchPhase::Began, 300, 300);
  EXPECT_EQ(n, 1);
}

using Keys = CoreTest;

TEST_F(Keys, NewestListenerFirstAndTheHandledResult) {
  std::vector<int> log;
  p.input.addKeyListener([&](const plat::KeyEvent&) { return log.push_back(1), true; });
  auto id =
      p.input.addKeyListener([&](const plat::KeyEvent& e) { return log.push_back(2), e.keyName == "back"; });
  // The listener added last is asked first and returns true for "back", so the older one is never
  // asked.
  EXPECT_TRUE(p.input.deliverKey({"back", "up"}));
  EXPECT_EQ(log, (std::vector<int>{2}));
  p.input.removeKeyListener(id);
  plat::LifeToken owner;
  p.input.addKeyListener([&](const plat::KeyEvent&) { return false; }, owner.watch());
  log.clear();
  // The newest listener now returns false, which passes the key on to the first one; its true
  // becomes the result of the call.
  EXPECT_TRUE(p.input.deliverKey({"back", "up"}));
  EXPECT_EQ(log, (std::vector<int>{1}));
}

TEST_F(Keys, UnhandledBackIsLeftToTheSystemAndShakeAndCloseArrive) {
  EXPECT_FALSE(p.input.deliverKey({"back", "up"}));
  int shakes = 0;
  p.input.addShakeListener([&] { ++shakes; });
  p.input.shake();
  EXPECT_EQ(shakes, 0);  // delivered on the loop
  frames(1);
  EXPECT_EQ(shakes, 1);
  EXPECT_FALSE(p.input.closeRequested());
  p.input.requestClose();
  // Unlike the shake, a close request can be seen at once, with no frame in between.
  EXPECT_TRUE(p.input.closeRequested());
}

TEST_F(Keys, SystemEventsReachLiveListenersOnTheLoop) {
  std::vector<std::string> heard;
  plat::LifeToken owner;
  p.input.addSystemListener([&](const std::string& t) { heard.push_back("game " + t); }, owner.watch());
  const plat::ListenerId gone =
      p.input.addSystemListener([&](const std::string& t) { heard.push_back("gone " + t); });
  p.input.removeSystemListener(gone);
  p.input.systemEvent(plat::kSystemSuspend);
  EXPECT_TRUE(heard.empty());  // delivered on the loop
  frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"game applicationSuspend"}));
  // This listener was never removed by its id; only the dead token keeps the resume event from it.
  owner.kill();
  p.input.systemEvent(plat::kSystemResume);
  frames(1);
  EXPECT_EQ(heard.size(), 1u);  // a dead owner hears nothing
}
