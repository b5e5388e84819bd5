#pragma once
// The fixture of the controls' tests: a headless session (AppFixture) with the game's shared
// objects made as start-up makes them (qp::App: GBL with the anchor mode "center", Constants, the
// sound player, the content manager on the shipped puzzle list), and touch helpers that deliver
// one phase per frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"
#include "support/app_fixture.h"
#include "support/touch.h"
#include "ui/uiEnv.h"

namespace qptest {

class ControlsTest : public ::testing::Test {
 protected:
  // Start-up has left the anchor mode "center". The default device (a recent Android) counts as
  // notched; the tests start without a notch and set it where it matters.
  ControlsTest() {
    gbl.set("iPhoneX", "false");
    f.audio().clear();
  }

  plat::Stage& stage() { return f.plat().stage; }
  plat::Runtime& rt() { return f.plat().runtime; }
  plat::Input& input() { return f.plat().input; }
  plat::Group& content() { return stage().content(); }
  const qp::ConstantsHolder& constants() const { return *game.Constants; }

  // One touch phase at a stage point, delivered at the next frame.
  void touch(plat::TouchPhase phase, float x, float y) { qptest::touch(f.plat(), phase, x, y); }
  void tap(float x, float y) { qptest::tap(f.plat(), x, y); }

  // The names of the sounds played since the last call ("zz_click_wav.wav" gives "click").
  std::vector<std::string> sounds() { return f.takeSounds(); }

  std::string anchors() const { return gbl.getString("anchors"); }

  AppFixture f;
  qp::App game{f.ctx()};  // the shared objects, as start-up makes them
  qp::GlobalHolder& gbl = *game.GBL;
};

// With the content manager's progress set by the test (the status bar reads progress and coins).
class ContentControlsTest : public ControlsTest {
 protected:
  qp::ContentMgr& contentMgr() { return *game.contentMgr; }
  void progress(int completed, int coins) {
    ASSERT_TRUE(contentMgr().writeMainLevelCounter(completed, coins));
  }
  // The number of puzzles in the shipped list.
  int qty() { return contentMgr().returnNextPuzzleData(qp::ContentMgr::kMainType).qtylevels; }
};

// The visible one of a set of images (the control's look), by file name; "" when none or several.
inline std::string visibleImage(const std::vector<plat::Image*>& images) {
  std::string shown;
  int count = 0;
  for (auto* i : images)
    if (i && i->isVisible) {
      shown = std::filesystem::path(i->path()).filename().string();
      ++count;
    }
  return count == 1 ? shown : std::string();
}

}  // namespace qptest
