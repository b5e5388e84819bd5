/*
 * Turns a display object and everything below it into nested JSON by recursion, each group listing
 * its children in index order. The file writer starts from the stage's root, adds a final newline
 * and passes on the result of the atomic write; if the JSON text comes out empty it returns false
 * and writes nothing.
 */
#include "platform/script/tree_dump.h"

#include <cmath>

#include "platform/display/stage.h"
#include "platform/io/files.h"

namespace plat::script {
namespace {

// JSON has no NaN or infinity, so those become 0. Widening to double first keeps the printed
// number short: 0.1f is about 0.1000000015 as a double and comes out as 0.1.
double rounded(float v) {
  if (!std::isfinite(v)) return 0;
  return std::round(double(v) * 1000.0) / 1000.0;
}

}  // namespace

json::Json dumpTree(const DisplayObject& o) {
  json::Json j = json::Json::object();
  j["kind"] = o.kindName();
  j["name"] = o.name;
  j["x"] = rounded(o.x);
  j["y"] = rounded(o.y);
  const Bounds b = o.stageBounds();
  j["bounds"] = {{"xMin", rounded(b.xMin)},
                 {"yMin", rounded(b.yMin)},
                 {"xMax", rounded(b.xMax)},
                 {"yMax", rounded(b.yMax)}};
  j["visible"] = o.isVisible;
  j["alpha"] = rounded(o.alpha);
  switch (o.kind()) {
    case DisplayObject::Kind::Text:
      j["text"] = static_cast<const Text&>(o).text();
      break;
    case DisplayObject::Kind::Image:
      j["image"] = static_cast<const Image&>(o).path();
      j["found"] = static_cast<const Image&>(o).found();
      break;
    case DisplayObject::Kind::Group: {
      auto& g = static_cast<const Group&>(o);
      json::Json kids = json::Json::array();
      for (int i = 0; i < g.numChildren(); ++i) kids.push_back(dumpTree(*g.child(i)));
      j["children"] = std::move(kids);
      break;
    }
    default:
      break;
  }
  return j;
}

bool writeTree(Stage& stage, const std::string& path) {
  std::string text = json::dump(dumpTree(stage.root()), 2);
  if (text.empty()) return false;
  text += '\n';
  return io::writeAtomic(path, text);
}

}  // namespace plat::script
