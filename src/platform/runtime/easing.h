#pragma once
// Easing functions: each maps progress 0..1 to 0..1 with f(0) = 0 and f(1) = 1.
#include <string_view>

namespace plat {

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, InExpo, OutExpo, InOutExpo };

double ease(Easing e, double t);
// Every easing, for tests and tools.
inline constexpr Easing kAllEasings[] = {Easing::Linear, Easing::InQuad,  Easing::OutQuad,  Easing::InOutQuad,
                                         Easing::InExpo, Easing::OutExpo, Easing::InOutExpo};
std::string_view easingName(Easing e);

}  // namespace plat
