#pragma once
// sounds: the game's short sound effects by name. All 27 are loaded when the player is made, so
// a later play costs only the playback; while the preference soundEnabled is off nothing plays.
// A name outside the 27, or one whose file could not be loaded, plays nothing.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "platform/audio/audio.h"
#include "platform/io/files.h"

namespace qp {

class PrefMgr;

class SoundMgr {
 public:
  // Every name the player loads, in loading order.
  static constexpr std::array<const char*, 27> kSoundNames{
      "badoomph",      "bing",     "click",    "click2",     "coinarrive1", "coinarrive2", "definitionin",
      "definitionout", "gliphup1", "hollow",   "nextpuzzle", "nice1",       "nice2",       "nice3",
      "ploopup",       "ploopy",   "pop1",     "pop2",       "pop3",        "pop4",        "pop5",
      "streakappear",  "success1", "success2", "success3",   "success4",    "twotones1"};

  // The resource file of a sound for a platform name: "sounds/<n>_aif.aif" on "Mac OS X" and
  // "iPhone OS", "zz_<n>_wav.wav" (resources root) otherwise.
  static std::string soundFileName(std::string_view platformName, std::string_view soundName);

  // Loads the 27 sounds from the resources folder. The stores must outlive the player.
  SoundMgr(plat::Audio& audio, const plat::io::Folders& folders, const PrefMgr& prefs);

  // Plays the sound once, overlapping any that still sound, when soundEnabled is on now and the
  // name has a loaded sound; otherwise nothing.
  void play(std::string_view name);

  // True when the name has a loaded sound.
  bool hasSound(std::string_view name) const { return sounds_.find(name) != sounds_.end(); }

  // Always "Android": every build reads the wav files from the resources root.
  const std::string platformname = "Android";
  bool verbose = false;

 private:
  plat::Audio& audio_;
  const PrefMgr& prefs_;
  std::map<std::string, plat::SoundHandle, std::less<>> sounds_;
};

}  // namespace qp
