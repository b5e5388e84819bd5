#pragma once
// What the game's controls reach outside themselves, in one place: the stage and touch input of
// the running platform, and of the running game's shared objects (qp::app()) GBL, Constants, the
// sound player, the content manager and start-up's anchor switch.
//
// Without a running game (a wiring fault) GBL and Constants are stand-ins after a PROBLEM line,
// sounds are silent and there is no content manager, so nothing crashes.
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/stage.h"

namespace plat {
class Input;
}  // namespace plat

namespace qp {

class GlobalHolder;
class ConstantsHolder;
class ContentMgr;
class Record;

namespace uienv {

plat::Stage& stage();
plat::Input& input();
GlobalHolder& GBL();
const ConstantsHolder& Constants();
// Null while the game runs without one.
ContentMgr* contentMgr();

// Plays a named sound through the sound player (silent when sound is off or the name unknown).
void playSound(const std::string& name);

// A layout record's text style, centred: its "font" (Franklin when it names none), its
// "fontsize" (defaultSize when none) and its "textcolor".
plat::Text::Style recordTextStyle(const Record& r, float defaultSize);

// Start-up's anchor switch: exactly "topleft" selects the top-left corner, anything else the
// centre; the mode is recorded under the GBL key "anchors".
void setGlobalAnchorPoints(std::string_view mode);
// The mode recorded under "anchors" (empty when never set).
std::string anchorMode();

// A new control of type T (a Group) in parent (null: the content layer), owned by the tree. In a
// parent already removed it goes with that parent, as the stage's own factories do.
template <class T>
T* placeNew(plat::Group* parent) {
  plat::Stage& st = stage();
  plat::Group* into = parent ? parent : &st.content();
  auto* obj = static_cast<T*>(into->insert(std::make_unique<T>(&st)));
  if (into->removed()) obj->removeSelf();
  return obj;
}

// Notes the anchor mode on construction and puts it back on destruction when it changed:
// the "build in one mode, restore the one found" rule of the scenes and several builders.
class AnchorRestore {
 public:
  AnchorRestore() : noted_(anchorMode()) {}
  // Notes the mode found, then switches to mode for the scope.
  explicit AnchorRestore(std::string_view mode) : noted_(anchorMode()) { setGlobalAnchorPoints(mode); }
  ~AnchorRestore() {
    if (anchorMode() != noted_) setGlobalAnchorPoints(noted_);
  }
  AnchorRestore(const AnchorRestore&) = delete;
  AnchorRestore& operator=(const AnchorRestore&) = delete;
  const std::string& noted() const { return noted_; }

 private:
  std::string noted_;
};

}  // namespace uienv
}  // namespace qp
