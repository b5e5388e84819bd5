#pragma once
// Touches as a finger gives them, one phase a frame, for the fixtures on a headless platform.
#include "platform/platform.h"

namespace qptest {

// One touch phase at a stage point, delivered at the next frame.
void touch(plat::Platform& p, plat::TouchPhase phase, float x, float y);
// A whole tap (began, ended: two frames) at a stage point.
void tap(plat::Platform& p, float x, float y);
// A whole tap at the centre of the object's stage bounds; false when the object is null or not
// visible on the stage.
bool tapObject(plat::Platform& p, const plat::DisplayObject* obj);

}  // namespace qptest
