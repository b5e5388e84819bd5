/*
 * Parses XML with pugixml and copies the result into plain Element values that outlive the
 * parser's document. parse() checks the size, lets pugixml read the text, picks the single root
 * and hands it to build(), which copies depth first. A failure at any level drops the whole tree.
 */
#include "platform/io/xml_util.h"

#include <algorithm>

#include <pugixml.hpp>

namespace plat::xml {
namespace {

// pugixml accepts repeated names, so they are caught here. Sorting puts equal names side by side:
// b, a, b becomes a, b, b.
bool hasRepeatedAttribute(const Element& e) {
  if (e.attributes.size() < 2) return false;
  std::vector<std::string_view> names;
  names.reserve(e.attributes.size());
  for (const auto& [k, v] : e.attributes) names.push_back(k);
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) != names.end();
}

// Recursion is bounded by kMaxXmlDepth, so a hostile document cannot exhaust the stack.
bool build(const pugi::xml_node& node, Element& out, int depth) {
  if (depth > kMaxXmlDepth) return false;
  out.name = node.name();
  for (const pugi::xml_attribute& a : node.attributes()) out.attributes.emplace_back(a.name(), a.value());
  if (hasRepeatedAttribute(out)) return false;
  for (const pugi::xml_node& child : node.children()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        // Pieces are joined across child elements: <a>x<b/>y</a> gives a the text "xy", and where
        // b stood is lost.
        out.text += child.value();
        break;
      case pugi::node_element:
        // The reference to the new child stays valid during the call, since the recursion grows
        // only that child's own vectors.
        out.children.emplace_back();
        if (!build(child, out.children.back(), depth + 1)) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

const std::string* Element::attribute(std::string_view key) const {
  for (const auto& [k, v] : attributes)
    if (k == key) return &v;
  return nullptr;
}

std::optional<Element> parse(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes || text.empty()) return std::nullopt;
  pugi::xml_document doc;
  pugi::xml_parse_result res = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
  if (!res) return std::nullopt;
  // pugixml takes several top-level elements or top-level CDATA; a well-formed document has neither.
  pugi::xml_node root;
  for (const pugi::xml_node& n : doc.children()) {
    if (n.type() == pugi::node_element) {
      if (root) return std::nullopt;
      root = n;
    } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      return std::nullopt;
    }
  }
  if (!root) return std::nullopt;
  Element out;
  // The root counts as level 1, so 256 nested levels are accepted.
  if (!build(root, out, 1)) return std::nullopt;
  return out;
}

}  // namespace plat::xml
