/*
 * Answers next() with a constant target, whatever the transient store holds.
 */
#include "frame/transToLanding.h"

namespace qp {

std::pair<std::string, std::string> TransToLanding::next() const {
  return {"landingscreen", "crossfade"};
}

}  // namespace qp
