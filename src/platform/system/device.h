#pragma once
// What the game may ask of the device: build variant, model, OS version, locale, insets.
#include <string>

namespace plat {

enum class PlatformKind { Apple, Android, Kindle };

struct DeviceProfile {
  PlatformKind platform = PlatformKind::Android;
  bool simulator = false;
  std::string model = "Desktop";
  std::string architecture = "x86_64";
  // Android 9 by default: a desktop window has no notch, and Android 10 and later count as notched.
  std::string osVersion = "9";  // platform version text ("9", "14.2")
  std::string country = "US";   // locale country, two letters
  // Safe-area insets in content units (a "notch" gives top and bottom insets).
  float insetTop = 0, insetBottom = 0, insetLeft = 0, insetRight = 0;
  int windowW = 576, windowH = 768;
  bool statusBarHidden = false;
  std::string targetStore() const;   // "apple", "google", "amazon"
  std::string platformName() const;  // "iPhone OS", "Android"
};

const char* platformKindName(PlatformKind k);  // "apple", "android", "kindle"
bool parsePlatformKind(const std::string& s, PlatformKind& out);

}  // namespace plat
