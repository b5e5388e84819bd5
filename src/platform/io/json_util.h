#pragma once
// JSON parsed without exceptions and read through checked accessors: a member is used only
// when present, of the right type and (for numbers) in range; otherwise the caller's default.
// nlohmann's at / get<T> / value throw on a wrong type, and a double beyond an int's range is
// undefined when converted: every stored or remote record goes through these instead.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace plat::json {

using Json = nlohmann::json;

// Deeper nesting is refused: copying, dumping and comparing values recurse once per level.
inline constexpr int kMaxJsonDepth = 256;

// Nothing when the text is not valid JSON or nests deeper than kMaxJsonDepth (never throws).
std::optional<Json> parse(std::string_view text);
// Compact text; never throws (invalid UTF-8 is replaced).
std::string dump(const Json& j, int indent = -1);

// The member when obj is an object that has it, else null.
const Json* member(const Json& obj, std::string_view key);

// A whole number in [lo, hi]: integers, and doubles with no fraction part, within range.
std::optional<std::int64_t> getInt(const Json& obj, std::string_view key, std::int64_t lo, std::int64_t hi);
std::int64_t intOr(const Json& obj, std::string_view key, std::int64_t def, std::int64_t lo, std::int64_t hi);
std::optional<double> getNumber(const Json& obj, std::string_view key);  // finite numbers only
std::optional<std::string> getString(const Json& obj, std::string_view key);
std::string stringOr(const Json& obj, std::string_view key, std::string def);
std::optional<bool> getBool(const Json& obj, std::string_view key);
bool boolOr(const Json& obj, std::string_view key, bool def);
// An array member whose every element is a string (or whole number in range), else nothing.
std::optional<std::vector<std::string>> getStringArray(const Json& obj, std::string_view key);
std::optional<std::vector<std::int64_t>> getIntArray(const Json& obj, std::string_view key, std::int64_t lo,
                                                     std::int64_t hi);

}  // namespace plat::json
