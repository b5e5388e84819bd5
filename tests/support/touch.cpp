/*
 * Hands a touch to the platform's input and steps one frame before returning, so a test can check
 * the effect at once; taps are built from that.
 */
#include "support/touch.h"

namespace qptest {

void touch(plat::Platform& p, plat::TouchPhase phase, float x, float y) {
  p.input.touch(phase, x, y);
  p.runtime.stepFrames(1);
}

void tap(plat::Platform& p, float x, float y) {
  touch(p, plat::TouchPhase::Began, x, y);
  touch(p, plat::TouchPhase::Ended, x, y);
}

bool tapObject(plat::Platform& p, const plat::DisplayObject* obj) {
  if (!obj || !obj->visibleOnStage()) return false;
  const plat::Bounds b = obj->stageBounds();
  tap(p, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  return true;
}

}  // namespace qptest
