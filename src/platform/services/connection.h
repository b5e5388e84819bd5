#pragma once
// The device's connection status: Wi-Fi, mobile data or none. A settable value (from the settings at
// launch, from tests at any time); whoever must follow it (the HTTP client) is told of each change.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class ConnectionKind { None, Wifi, Mobile };

// "none", "wifi", "mobile"
const char* connectionKindName(ConnectionKind k);
bool parseConnectionKind(std::string_view text, ConnectionKind& out);

class Connection {
 public:
  using Listener = std::function<void(ConnectionKind)>;

  explicit Connection(ConnectionKind initial = ConnectionKind::Wifi) : kind_(initial) {}

  ConnectionKind kind() const { return kind_; }
  // A connection over mobile data or Wi-Fi.
  bool available() const { return kind_ != ConnectionKind::None; }
  // Listeners hear every change, at once, in the order they were added.
  void set(ConnectionKind k);
  void setAvailable(bool available) { set(available ? ConnectionKind::Wifi : ConnectionKind::None); }
  void onChange(Listener l) { listeners_.push_back(std::move(l)); }

 private:
  ConnectionKind kind_;
  std::vector<Listener> listeners_;
};

}  // namespace plat
