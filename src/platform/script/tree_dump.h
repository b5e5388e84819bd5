#pragma once
// The display tree as JSON, for scripts and tests to read what is on screen.
//
// Each node: {"kind", "name", "x", "y", "bounds": {xMin, yMin, xMax, yMax} (stage content units),
// "visible" (its own flag), "alpha", and per kind "text" (texts), "image" (the path asked for),
// "children" (groups)}. Numbers are rounded to 1/1000 so dumps compare stably.
#include <string>

#include "platform/io/json_util.h"

namespace plat {
class DisplayObject;
class Stage;
}  // namespace plat

namespace plat::script {

json::Json dumpTree(const DisplayObject& root);
// The whole stage (content and overlay), written atomically with two-space indents.
bool writeTree(Stage& stage, const std::string& path);

}  // namespace plat::script
