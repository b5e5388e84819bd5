#pragma once
// Reading the display dump (plat::script::dumpTree) in tests: nodes by a test, and their bounds.
#include <functional>
#include <vector>

#include "platform/display/display.h"
#include "platform/io/json_util.h"

namespace qptest::dump {

using Json = plat::json::Json;

// Every node of the dump (depth-first, the node itself first) that pred accepts.
inline void collect(const Json& n, const std::function<bool(const Json&)>& pred,
                    std::vector<const Json*>& out) {
  if (pred(n)) out.push_back(&n);
  if (auto c = n.find("children"); c != n.end() && c->is_array())
    for (const Json& k : *c) collect(k, pred, out);
}

// The first such node, or null.
inline const Json* first(const Json& n, const std::function<bool(const Json&)>& pred) {
  std::vector<const Json*> all;
  collect(n, pred, all);
  return all.empty() ? nullptr : all.front();
}

inline plat::Bounds boundsOf(const Json& n) {
  const Json& b = n.at("bounds");
  return {b.at("xMin").get<float>(), b.at("yMin").get<float>(), b.at("xMax").get<float>(),
          b.at("yMax").get<float>()};
}

}  // namespace qptest::dump
