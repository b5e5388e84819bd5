#include "frame/soundMgr.h"

#include "frame/prefMgr.h"

namespace qp {

std::string SoundMgr::soundFileName(std::string_view platformName, std::string_view soundName) {
  const std::string n(soundName);
  if (platformName == "Mac OS X" || platformName == "iPhone OS") return "sounds/" + n + "_aif.aif";
  return "zz_" + n + "_wav.wav";
}

SoundMgr::SoundMgr(plat::Audio& audio, const plat::io::Folders& folders, const PrefMgr& prefs)
    : audio_(audio), prefs_(prefs) {
  for (const char* name : kSoundNames) {
    const std::string path = folders.resPath(soundFileName(platformname, name));
    const plat::SoundHandle h = path.empty() ? 0 : audio_.loadSound(path);
    if (h != 0) sounds_.emplace(name, h);  // a missing file leaves that name silent
  }
}

void SoundMgr::play(std::string_view name) {
  // Read at every call, so the settings' switch takes effect with the next sound.
  if (prefs_.getPref("soundEnabled") != Value(true)) return;
  auto it = sounds_.find(name);
  if (it == sounds_.end()) return;
  audio_.play(it->second);
}

}  // namespace qp
