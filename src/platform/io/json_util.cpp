/*
 * Turns text into a JSON tree and reads typed members out of it, with failure reported by an empty
 * optional, a null pointer or a default. Text passes a bracket count before the parser sees it.
 * The typed readers look their key up through member(), then check the type, so a missing key and
 * a wrong type look the same to the caller. Whole numbers, single or in arrays, share one
 * conversion, toInt().
 */
#include "platform/io/json_util.h"

#include <cmath>
#include <limits>

namespace plat::json {
namespace {

// A linear pass over brackets outside strings; the parser itself would take any depth.
bool nestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped whatever it is, so in "\"[" the escaped quote
      // does not end the string and the bracket is not counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The 256th open level still passes and the 257th is refused. Bracket kinds are not matched
      // here; the parser rejects a mismatch.
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::optional<std::int64_t> toInt(const Json& j, std::int64_t lo, std::int64_t hi) {
  std::int64_t v = 0;
  // Must come before the next test: is_number_integer() is also true for unsigned values, and
  // reading 18446744073709551615 as int64 would give -1.
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    v = static_cast<std::int64_t>(u);
  } else if (j.is_number_integer()) {
    v = j.get<std::int64_t>();
  } else if (j.is_number_float()) {
    double d = j.get<double>();
    // Range-check as a double first: converting one outside int64's range is undefined.
    // -2^63 is exact as a double; 2^63 is the first value past the top.
    constexpr double kTwo63 = 9223372036854775808.0;
    // 3.0 passes and becomes 3; 3.5 fails the trunc test and 1e19 the upper bound.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -kTwo63 || d >= kTwo63) return std::nullopt;
    v = static_cast<std::int64_t>(d);
  } else {
    return std::nullopt;  // booleans, strings, null, containers
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Json> parse(std::string_view text) {
  if (nestsTooDeep(text)) return std::nullopt;
  try {
    Json j = Json::parse(text.data(), text.data() + text.size(), nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error comes back as a discarded value, which must not reach
    // callers as a tree.
    if (j.is_discarded()) return std::nullopt;
    return j;
  } catch (...) {  // only allocation failure is left; keep it inside the module
    return std::nullopt;
  }
}

std::string dump(const Json& j, int indent) {
  try {
    return j.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
  } catch (...) {
    return {};
  }
}

// The pointer refers into obj, so it is good only while obj lives and keeps that member.
const Json* member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

std::optional<std::int64_t> getInt(const Json& obj, std::string_view key, std::int64_t lo, std::int64_t hi) {
  const Json* m = member(obj, key);
  if (!m) return std::nullopt;
  return toInt(*m, lo, hi);
}

std::int64_t intOr(const Json& obj, std::string_view key, std::int64_t def, std::int64_t lo,
                   std::int64_t hi) {
  // An out-of-range value is replaced, not clamped: with def 5 and range 0 to 10, a stored 99
  // gives 5. def itself is not checked against the range.
  return getInt(obj, key, lo, hi).value_or(def);
}

std::optional<double> getNumber(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  if (!m || !m->is_number()) return std::nullopt;
  // Integers are accepted too, but beyond 2^53 they may be rounded to the nearest double.
  double d = m->get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<std::string> getString(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  if (!m || !m->is_string()) return std::nullopt;
  return m->get_ref<const std::string&>();
}

std::string stringOr(const Json& obj, std::string_view key, std::string def) {
  const Json* m = member(obj, key);
  if (!m || !m->is_string()) return def;
  return m->get_ref<const std::string&>();
}

std::optional<bool> getBool(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  if (!m || !m->is_boolean()) return std::nullopt;
  return m->get<bool>();
}

bool boolOr(const Json& obj, std::string_view key, bool def) {
  return getBool(obj, key).value_or(def);
}

std::optional<std::vector<std::string>> getStringArray(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  if (!m || !m->is_array()) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(m->size());
  for (const Json& e : *m) {
    // One wrong element discards the whole list, so indexes never shift. An empty array still
    // succeeds, with an empty vector.
    if (!e.is_string()) return std::nullopt;
    out.push_back(e.get_ref<const std::string&>());
  }
  return out;
}

std::optional<std::vector<std::int64_t>> getIntArray(const Json& obj, std::string_view key, std::int64_t lo,
                                                     std::int64_t hi) {
  const Json* m = member(obj, key);
  if (!m || !m->is_array()) return std::nullopt;
  std::vector<std::int64_t> out;
  out.reserve(m->size());
  for (const Json& e : *m) {
    auto v = toInt(e, lo, hi);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

}  // namespace plat::json
