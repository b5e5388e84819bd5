#pragma once
// A picture of part of the display tree, for the game to save or share, whichever front end runs.
#include <string>

namespace plat {

class Platform;
class DisplayObject;

// Draws one object (a group with its children) as it shows on the stage, at the window's canvas
// scale, over transparency, cut to its stage bounds, and writes a PNG. The object's parents'
// alpha and visibility do not count. False when it covers no pixel or the file cannot be written.
// The front ends' tree renderer draws it offscreen, so it is the same with or without a window.
bool captureToPng(Platform& p, const DisplayObject& obj, const std::string& path);

}  // namespace plat
