/*
 * Turns a loose value into text, testing the other kinds first so that only a number reaches the
 * formatting.
 */
#include "frame/value.h"

#include <cmath>
#include <cstdio>

namespace qp {

std::string Value::toString() const {
  if (isNil()) return "nil";
  if (isBool()) return std::get<bool>(v_) ? "true" : "false";
  if (isString()) return std::get<std::string>(v_);
  const double d = std::get<double>(v_);
  char buf[64];
  // Whole numbers below 1e15 keep all their digits; %.14g would print 100000000000000 as 1e+14.
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", d);
  else
    std::snprintf(buf, sizeof buf, "%.14g", d);
  return buf;
}

}  // namespace qp
