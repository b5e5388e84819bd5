#pragma once
// A small XML element tree read with pugixml, so game code never sees the parser.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::xml {

inline constexpr std::size_t kMaxXmlBytes = 1u << 20;
// Deeper documents are refused: the tree is built, copied and freed one call per level.
inline constexpr int kMaxXmlDepth = 256;

struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // the element's own character data (CDATA included), entities decoded
  std::vector<Element> children;
  const std::string* attribute(std::string_view key) const;
};

// The root element, or nothing when the text is larger than maxBytes, nests deeper than
// kMaxXmlDepth or is not well-formed (mismatched tags, several roots, a repeated attribute, ...).
// Entity decoding is always on and not switchable: only the five predefined entities and
// numeric references are decoded; DTD entities are never expanded (an unknown "&name;" stays as
// written), so a document cannot grow past its size. Text outside the root is ignored.
std::optional<Element> parse(std::string_view text, std::size_t maxBytes = kMaxXmlBytes);

}  // namespace plat::xml
