/*
 * Maps the build variant to the texts the game sees and back. Kindle differs from Android in kind
 * name and store but gives the same platform name, so platformName alone can't tell them apart.
 */
#include "platform/system/device.h"

namespace plat {

const char* platformKindName(PlatformKind k) {
  switch (k) {
    case PlatformKind::Apple:
      return "apple";
    case PlatformKind::Android:
      return "android";
    case PlatformKind::Kindle:
      return "kindle";
  }
  return "android";
}

// The match is exact, case included. An unknown text returns false and leaves out untouched, so a
// default put there beforehand survives.
bool parsePlatformKind(const std::string& s, PlatformKind& out) {
  if (s == "apple")
    out = PlatformKind::Apple;
  else if (s == "android")
    out = PlatformKind::Android;
  else if (s == "kindle")
    out = PlatformKind::Kindle;
  else
    return false;
  return true;
}

std::string DeviceProfile::targetStore() const {
  switch (platform) {
    case PlatformKind::Apple:
      return "apple";
    case PlatformKind::Android:
      return "google";
    case PlatformKind::Kindle:
      return "amazon";
  }
  return "google";
}

std::string DeviceProfile::platformName() const {
  switch (platform) {
    case PlatformKind::Apple:
      return "iPhone OS";
    case PlatformKind::Android:
      return "Android";
    case PlatformKind::Kindle:
      return "Android";
  }
  return "Android";
}

}  // namespace plat
