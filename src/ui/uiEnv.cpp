#include "ui/uiEnv.h"

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/soundMgr.h"
#include "frame/startup.h"
#include "platform/platform.h"
#include "platform/system/log.h"

namespace qp::uienv {

namespace {

void noGame(const char* what) {
  plat::log::write(std::string("PROBLEM: the controls reach ") + what +
                   " with no running game; using a stand-in");
}

}  // namespace

plat::Stage& stage() {
  return hasApp() ? app().platform.stage : plat::platform().stage;
}

plat::Input& input() {
  return hasApp() ? app().platform.input : plat::platform().input;
}

GlobalHolder& GBL() {
  // The static initialiser logs and then allocates, once, at the first call that finds no GBL.
  if (hasApp() && app().GBL) return *app().GBL;
  // Lives for the run, like the object it stands in for.
  static GlobalHolder* standIn = (noGame("GBL"), new GlobalHolder);
  return *standIn;
}

const ConstantsHolder& Constants() {
  if (hasApp() && app().Constants) return *app().Constants;
  static const ConstantsHolder* standIn = [] {
    noGame("Constants");
    plat::Platform& p = plat::platform();
    return new ConstantsHolder(p.device, p.stage.canvas());
  }();
  return *standIn;
}

ContentMgr* contentMgr() {
  return hasApp() ? app().contentMgr.get() : nullptr;
}

void playSound(const std::string& name) {
  if (hasApp() && app().sounds) app().sounds->play(name);
}

void setGlobalAnchorPoints(std::string_view mode) {
  if (hasApp() && app().GBL) {
    // The qualifier matters: the bare name would find this function and recurse without end.
    qp::setGlobalAnchorPoints(mode);
    return;
  }
  // Any other mode is recorded as "center", so anchorMode() returns the mode applied, not the word
  // passed in.
  const bool topLeft = mode == "topleft";
  stage().setDefaultAnchorTopLeft(topLeft);
  GBL().set("anchors", topLeft ? "topleft" : "center");
}

std::string anchorMode() {
  return GBL().getString("anchors");
}

// Sets no box width; a caller that wants wrapping adds its own.
plat::Text::Style recordTextStyle(const Record& r, float defaultSize) {
  plat::Text::Style s;
  s.font = r.strOr("font", Constants().Franklin);
  s.size = float(r.numOr("fontsize", defaultSize));
  const Rgba c = r.color01("textcolor");
  s.color = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
  s.align = plat::Align::Center;
  return s;
}

}  // namespace qp::uienv
