#pragma once
// The SDL_mixer audio backend: 44100 Hz stereo, WAVs decoded into memory when loaded.
//
// When the audio device cannot be opened (no sound card, a broken driver) the backend turns
// silent: sounds still "load" when their file is there, and playing them does nothing.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

struct Mix_Chunk;

namespace plat::sdl {

class MixerAudio : public Audio {
 public:
  static constexpr int kRate = 44100;
  // Channels mixed at once; when all are busy the oldest sound is cut for the new one.
  static constexpr int kChannels = 16;

  MixerAudio();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // True when the device opened and sounds are heard.
  bool isOpen() const { return open_; }

  SoundHandle loadSound(const std::string& path) override;
  bool play(SoundHandle h) override;
  void stopAll() override;
  void setVolume(float v) override;
  float volume() const override { return volume_; }

  // The stream plays through SDL_mixer's music hook, mixed under the sound effects.
  int streamRate() const override { return rate_; }
  int streamChannels() const override { return channels_; }
  bool openStream() override;
  void queueStream(const std::int16_t* samples, std::size_t frames) override;
  void pauseStream(bool paused) override;
  void clearStream() override;
  void closeStream() override;

 private:
  static void streamHook(void* self, std::uint8_t* out, int bytes);
  int rate_ = kRate, channels_ = 2;
  std::mutex streamLock_;  // the hook runs on SDL's audio thread
  std::deque<std::int16_t> streamQueue_;
  bool streamOpen_ = false, streamPaused_ = false;
  struct ChunkFree {
    void operator()(Mix_Chunk* c) const;
  };
  bool open_ = false;
  bool subsystem_ = false;
  float volume_ = 1;
  // One entry per handle; null for a sound whose file exists while the device is closed.
  std::vector<std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;
};

}  // namespace plat::sdl
