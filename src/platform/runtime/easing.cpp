/*
 * Turns an easing kind and a progress value into an eased value, and gives each kind a printable
 * name; both are pure functions that switch over the same enum.
 */
#include "platform/runtime/easing.h"

#include <cmath>

namespace plat {

double ease(Easing e, double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (e) {
    case Easing::Linear:
      return t;
    case Easing::InQuad:
      return t * t;
    case Easing::OutQuad:
      return t * (2 - t);
    case Easing::InOutQuad:
      // Two parabolas that meet at t = 0.5: t = 0.25 gives 2 * 0.0625 = 0.125, and t = 0.75 gives
      // -1 + 2.5 * 0.75 = 0.875.
      return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    // The exponential curves are normalised so that they meet 0 and 1 exactly.
    case Easing::InExpo:
      return (std::pow(2.0, 10 * (t - 1)) - std::pow(2.0, -10)) / (1 - std::pow(2.0, -10));
    case Easing::OutExpo:
      return (1 - std::pow(2.0, -10 * t)) / (1 - std::pow(2.0, -10));
    case Easing::InOutExpo:
      // Each half is a full curve run at double speed and half height.
      return t < 0.5 ? ease(Easing::InExpo, 2 * t) / 2 : 0.5 + ease(Easing::OutExpo, 2 * t - 1) / 2;
  }
  return t;
}

std::string_view easingName(Easing e) {
  switch (e) {
    case Easing::Linear:
      return "linear";
    case Easing::InQuad:
      return "inQuad";
    case Easing::OutQuad:
      return "outQuad";
    case Easing::InOutQuad:
      return "inOutQuad";
    case Easing::InExpo:
      return "inExpo";
    case Easing::OutExpo:
      return "outExpo";
    case Easing::InOutExpo:
      return "inOutExpo";
  }
  return "?";
}

}  // namespace plat
