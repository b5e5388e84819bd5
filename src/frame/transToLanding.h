#pragma once
// transToLanding: the way back to the landing scene ("landingscreen", cross-fade), after the
// transition protocol of transToGame.h.
#include "frame/transToGame.h"

namespace qp {

class TransToLanding : public TransitionScene {
 public:
  static constexpr const char* kName = "transToLanding";

 protected:
  std::pair<std::string, std::string> next() const override;
};

}  // namespace qp
