#pragma once
// Short sound effects: loaded once, played on any free channel, overlapping.
//
// The game sees only this interface. The window uses the SDL_mixer backend (sdl/audio_mixer.h);
// headless runs and tests use RecordingAudio, which plays nothing and keeps a log of what was played.
#include <string>
#include <vector>

namespace plat {

// 0 is "no sound": play(0) does nothing.
using SoundHandle = int;

class Audio {
 public:
  virtual ~Audio() = default;
  // Loads a sound file (WAV) into memory; 0 when it is missing or unreadable.
  virtual SoundHandle loadSound(const std::string& path) = 0;
  // Starts the sound once on a free channel; a sound already playing keeps playing. False when
  // nothing was started (no such handle, or the backend is silent).
  virtual bool play(SoundHandle h) = 0;
  virtual void stopAll() = 0;
  // 0 (mute) .. 1 (full); values outside are clamped.
  virtual void setVolume(float v) = 0;
  virtual float volume() const = 0;
};

// Plays nothing; records every call. A sound loads when its file can be opened, so missing files
// behave as with the real backend.
class RecordingAudio : public Audio {
 public:
  struct Event {
    enum Kind { Play, StopAll } kind;
    std::string path;  // the sound played (empty for StopAll)
    bool operator==(const Event&) const = default;
  };

  SoundHandle loadSound(const std::string& path) override;
  bool play(SoundHandle h) override;
  void stopAll() override;
  void setVolume(float v) override;
  float volume() const override { return volume_; }

  const std::vector<Event>& events() const { return events_; }
  // The paths played, in order.
  std::vector<std::string> played() const;
  void clear() { events_.clear(); }
  // Paths loaded, one per handle (handle h is loaded()[h - 1]).
  const std::vector<std::string>& loaded() const { return paths_; }

 private:
  std::vector<std::string> paths_;
  std::vector<Event> events_;
  float volume_ = 1;
};

// Clamps a volume to 0..1 (NaN gives 0).
float clampVolume(float v);

}  // namespace plat
