/*
 * Turns connection kinds into names and back, and passes each actual change of kind on to the
 * listeners.
 */
#include "platform/services/connection.h"

namespace plat {

const char* connectionKindName(ConnectionKind k) {
  switch (k) {
    case ConnectionKind::None:
      return "none";
    case ConnectionKind::Wifi:
      return "wifi";
    case ConnectionKind::Mobile:
      return "mobile";
  }
  return "none";
}

bool parseConnectionKind(std::string_view text, ConnectionKind& out) {
  // Compares with connectionKindName, so both directions share one spelling; an unknown text
  // leaves out untouched.
  for (ConnectionKind k : {ConnectionKind::None, ConnectionKind::Wifi, ConnectionKind::Mobile})
    if (text == connectionKindName(k)) {
      out = k;
      return true;
    }
  return false;
}

void Connection::set(ConnectionKind k) {
  if (k == kind_) return;
  kind_ = k;
  // A listener may add another; index, not iterators.
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i](k);
}

}  // namespace plat
