#pragma once
// A loose value: nothing, a boolean, a number or a text. The transient store and the
// preferences hold values of mixed kinds; this keeps them typed without strings everywhere.
#include <string>
#include <variant>

namespace qp {

class Value {
 public:
  Value() = default;
  Value(bool b) : v_(b) {}                          // NOLINT
  Value(int n) : v_(double(n)) {}                   // NOLINT
  Value(long n) : v_(double(n)) {}                  // NOLINT
  Value(long long n) : v_(double(n)) {}             // NOLINT
  Value(double n) : v_(n) {}                        // NOLINT
  Value(const char* s) : v_(std::string(s)) {}      // NOLINT
  Value(std::string s) : v_(std::move(s)) {}        // NOLINT

  bool isNil() const { return std::holds_alternative<std::monostate>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isNumber() const { return std::holds_alternative<double>(v_); }
  bool isString() const { return std::holds_alternative<std::string>(v_); }

  // The value when it is of that kind, else the fallback.
  bool boolOr(bool fb) const { return isBool() ? std::get<bool>(v_) : fb; }
  double numberOr(double fb) const { return isNumber() ? std::get<double>(v_) : fb; }
  std::string stringOr(std::string fb) const { return isString() ? std::get<std::string>(v_) : std::move(fb); }

  // Exact equality: a number never equals a text, nothing equals only nothing.
  bool operator==(const Value&) const = default;
  // Diagnostic text: "nil", "true"/"false", the number (whole numbers without a point), the text.
  std::string toString() const;

 private:
  std::variant<std::monostate, bool, double, std::string> v_;
};

}  // namespace qp
