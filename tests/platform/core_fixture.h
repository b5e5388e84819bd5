#pragma once
// A platform with fixed text metrics and no files, for tests of the core alone.
#include <gtest/gtest.h>

#include "platform/platform.h"

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() : p(makeConfig(), &metrics) {}
  static plat::PlatformConfig makeConfig() {
    plat::PlatformConfig c;
    c.device.windowW = 768;
    c.device.windowH = 1024;
    c.seed = 7;
    return c;
  }
  void frames(int n) { p.runtime.stepFrames(n); }
  void touch(plat::TouchPhase ph, float x, float y) {
    p.input.touch(ph, x, y);
    frames(1);
  }
  void tap(float x, float y) {
    touch(plat::TouchPhase::Began, x, y);
    touch(plat::TouchPhase::Ended, x, y);
  }
  plat::Stage& stage() { return p.stage; }

  plat::FixedMetricsBackend metrics;
  plat::Platform p;
};
