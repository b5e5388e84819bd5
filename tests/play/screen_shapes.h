#pragma once
// Screen shapes for the layout tests: a wide window, notched phones and narrow plain windows.
#include <string>
#include <vector>

#include "support/app_fixture.h"

namespace qptest {

struct ScreenShape {
  const char* name;
  plat::PlatformKind platform;
  int w, h;
  float insetTop, insetBottom;
};

inline const std::vector<ScreenShape>& screenShapes() {
  static const std::vector<ScreenShape> all{
      {"Wide", plat::PlatformKind::Android, 576, 768, 0, 0},
      {"Notch", plat::PlatformKind::Android, 354, 768, 44, 34},
      {"Narrow300x700", plat::PlatformKind::Android, 300, 700, 0, 0},
      {"KindleNarrow", plat::PlatformKind::Kindle, 354, 768, 0, 0},
      {"AppleNotch", plat::PlatformKind::Apple, 354, 768, 44, 34},
  };
  return all;
}

// The options with the device and window of the shape.
inline AppFixture::Options withShape(AppFixture::Options o, const ScreenShape& s) {
  o.device.platform = s.platform;
  if (s.platform == plat::PlatformKind::Apple) o.device.osVersion = "14.2";
  o.device.windowW = s.w;
  o.device.windowH = s.h;
  o.device.insetTop = s.insetTop;
  o.device.insetBottom = s.insetBottom;
  return o;
}

}  // namespace qptest
