#include "frame/globalHolder.h"

#include <gtest/gtest.h>

namespace {

using qp::Value;

TEST(GlobalHolder, SetTellsWhetherTheKeyWasNewAndNothingRemovesIt) {
  qp::GlobalHolder gbl;
  struct Step {
    Value value;
    bool wasNew;
    Value after;
  } steps[] = {
      {Value("gamescreen"), true, Value("gamescreen")},  // new key
      {Value("crossfade"), false, Value("crossfade")},   // replaced
      {Value(), false, Value()},                         // set to nothing: removed (it held a value)
      {Value(), true, Value()},                          // nothing over nothing: still new
      {Value(false), true, Value(false)},                // false is a value, not nothing
      {Value(0), false, Value(0)},                       // and so is 0
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.value.toString());
    EXPECT_EQ(gbl.set("goingToScene", s.value), s.wasNew);
    EXPECT_EQ(gbl.get("goingToScene"), s.after);
    EXPECT_EQ(gbl.has("goingToScene"), !s.after.isNil());
  }
}

TEST(GlobalHolder, GetOfAnUnsetKeyIsNothingAndKeysAreIndependent) {
  qp::GlobalHolder gbl;
  EXPECT_TRUE(gbl.get("iPhoneX").isNil());
  gbl.set("iPhoneX", "false");
  gbl.set("activeSkippedPuzzle", 12);
  gbl.set("playingSkippedPuzzle", true);
  EXPECT_EQ(gbl.get("iPhoneX"), Value("false"));
  EXPECT_NE(gbl.get("iPhoneX"), Value(false));  // the notch flag is a text; compare with "true"
  EXPECT_EQ(gbl.get("activeSkippedPuzzle"), Value(12));
  EXPECT_EQ(gbl.size(), 3u);
}

TEST(GlobalHolder, DestroyRemovesOnlyThatKey) {
  qp::GlobalHolder gbl;
  gbl.set("a", 1);
  gbl.set("b", 2);
  gbl.destroy("a");
  gbl.destroy("never-set");
  EXPECT_TRUE(gbl.get("a").isNil());
  EXPECT_EQ(gbl.get("b"), Value(2));
  EXPECT_TRUE(gbl.set("a", 3));  // new again after destroy
}

TEST(GlobalHolder, TypedReadersFallBackOnAnotherKind) {
  qp::GlobalHolder gbl;
  gbl.set("anchors", "center");
  gbl.set("replayingTutorial", true);
  gbl.set("activeSkippedPuzzle", 7);
  EXPECT_EQ(gbl.getString("anchors"), "center");
  EXPECT_EQ(gbl.getString("replayingTutorial", "x"), "x");
  EXPECT_TRUE(gbl.getBool("replayingTutorial"));
  EXPECT_FALSE(gbl.getBool("anchors"));  // "true"-like texts are not booleans
  EXPECT_FALSE(gbl.getBool("missing"));
  EXPECT_EQ(gbl.getNumber("activeSkippedPuzzle"), 7);
  EXPECT_EQ(gbl.getNumber("anchors", -1), -1);
}

}  // namespace
