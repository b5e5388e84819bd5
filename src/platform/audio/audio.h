#pragma once
// Short sound effects: loaded once, played on any free channel, overlapping.
//
// The game sees only this interface. The window uses the SDL_mixer backend (sdl/audio_mixer.h);
// headless runs and tests use RecordingAudio, which plays nothing and keeps a log of what was played.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/life.h"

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

  // One stream of sound fed as it is decoded (a video's sound track): signed 16-bit samples,
  // interleaved, at streamRate() with streamChannels(). One stream at a time; backends without
  // one keep the defaults (no stream: the video plays silent).
  virtual int streamRate() const { return 44100; }
  virtual int streamChannels() const { return 2; }
  // False when the backend is silent or another stream is open.
  virtual bool openStream() { return false; }
  virtual void queueStream(const std::int16_t* samples, std::size_t frames) {}
  virtual void pauseStream(bool paused) {}
  // Drops what is queued and not yet heard (a seek).
  virtual void clearStream() {}
  virtual void closeStream() {}
  // Reads as gone once the backend is destroyed (a video view may outlive it).
  Watch watch() const { return life_.watch(); }

 private:
  LifeToken life_;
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

  // The log keeps the latest kLogLimit events: a long headless run must not grow without bound.
  static constexpr std::size_t kLogLimit = 4096;
  const std::vector<Event>& events() const { return events_; }
  // Events recorded in all, those dropped from the log included.
  std::uint64_t recorded() const { return recorded_; }
  // The paths played, in order (of the events still in the log).
  std::vector<std::string> played() const;
  void clear() { events_.clear(); }
  // Paths loaded, one per handle (handle h is loaded()[h - 1]).
  const std::vector<std::string>& loaded() const { return paths_; }

  // The stream, as fed: what a video made heard.
  struct StreamLog {
    bool open = false;
    bool paused = false;
    int opens = 0;
    int clears = 0;
    std::size_t frames = 0;  // queued since the stream was last opened or cleared
  };
  bool openStream() override;
  void queueStream(const std::int16_t* samples, std::size_t frames) override;
  void pauseStream(bool paused) override;
  void clearStream() override;
  void closeStream() override;
  const StreamLog& stream() const { return stream_; }

 private:
  StreamLog stream_;
  std::vector<std::string> paths_;
  void record(Event e);
  std::vector<Event> events_;
  std::uint64_t recorded_ = 0;
  float volume_ = 1;
};

// Clamps a volume to 0..1 (NaN gives 0).
float clampVolume(float v);

}  // namespace plat
