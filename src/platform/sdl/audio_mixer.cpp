/*
 * Plays sounds on SDL_mixer channels and feeds a separate sample stream through the mixer's music
 * hook. Stream samples wait in a queue that the caller fills and the audio callback drains, with
 * one mutex guarding the queue and the pause flag. Without an audio device the object can still be
 * used, but playing a sound or opening the stream returns false.
 */
#include "platform/sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/system/log.h"

namespace plat::sdl {

void MixerAudio::ChunkFree::operator()(Mix_Chunk* c) const {
  if (c) Mix_FreeChunk(c);
}

MixerAudio::MixerAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::write(std::string("audio: cannot start SDL audio (") + SDL_GetError() + "); sound is off");
    return;
  }
  // Kept apart from open_ so that the destructor undoes just the steps that succeeded.
  subsystem_ = true;
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::write(std::string("audio: cannot open the audio device (") + Mix_GetError() + "); sound is off");
    return;
  }
  open_ = true;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) && format == AUDIO_S16SYS) {
    rate_ = rate;
    channels_ = channels;
  } else {
    channels_ = 0;  // a device format the stream does not write: videos play silent
  }
  Mix_AllocateChannels(kChannels);
  Mix_Volume(-1, MIX_MAX_VOLUME);
}

MixerAudio::~MixerAudio() {
  // The hook holds a pointer to this object, so it is detached before anything else goes.
  closeStream();
  if (open_) Mix_HaltChannel(-1);
  chunks_.clear();  // chunks go before the device closes
  if (open_) Mix_CloseAudio();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundHandle MixerAudio::loadSound(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  Mix_Chunk* chunk = nullptr;
  if (open_) {
    chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      log::write("audio: cannot load " + path + " (" + Mix_GetError() + ")");
      return 0;
    }
  }
  // With no device an empty entry is stored, so an existing file still gets a non-zero handle. The
  // handle is the index plus one because 0 means failure: the first sound gets 1.
  chunks_.emplace_back(chunk);
  return SoundHandle(chunks_.size());
}

bool MixerAudio::play(SoundHandle h) {
  if (!open_ || h <= 0 || std::size_t(h) > chunks_.size()) return false;
  Mix_Chunk* chunk = chunks_[std::size_t(h) - 1].get();
  if (!chunk) return false;
  if (Mix_PlayChannel(-1, chunk, 0) >= 0) return true;
  // Every channel busy: the oldest sound gives way.
  const int oldest = Mix_GroupOldest(-1);
  if (oldest < 0) return false;
  Mix_HaltChannel(oldest);
  return Mix_PlayChannel(oldest, chunk, 0) >= 0;
}

void MixerAudio::stopAll() {
  if (open_) Mix_HaltChannel(-1);
}

void MixerAudio::setVolume(float v) {
  volume_ = clampVolume(v);
  // The 0.5 rounds to the nearest mixer step: 0.7 of 128 is 89.6, which gives 90.
  if (open_) Mix_Volume(-1, int(volume_ * MIX_MAX_VOLUME + 0.5f));
}

// ---------- the stream ----------

// At most this much sound waits in the queue; a feeder running ahead loses the oldest.
static constexpr std::size_t kMaxQueuedSeconds = 2;

void MixerAudio::streamHook(void* self, Uint8* out, int bytes) {
  auto* a = static_cast<MixerAudio*>(self);
  auto* dst = reinterpret_cast<std::int16_t*>(out);
  std::size_t n = std::size_t(bytes) / sizeof(std::int16_t), i = 0;
  std::lock_guard<std::mutex> lock(a->streamLock_);
  if (!a->streamPaused_) {
    // Channel volume does not reach hooked music, so the gain is applied to each sample here.
    const float gain = a->volume_;
    for (; i < n && !a->streamQueue_.empty(); ++i) {
      dst[i] = std::int16_t(float(a->streamQueue_.front()) * gain);
      a->streamQueue_.pop_front();
    }
  }
  // Silence fills whatever the queue could not supply, or the whole buffer while paused; pausing
  // keeps the queued samples.
  std::memset(dst + i, 0, (n - i) * sizeof(std::int16_t));
}

bool MixerAudio::openStream() {
  if (!open_ || channels_ <= 0 || streamOpen_) return false;
  {
    std::lock_guard<std::mutex> lock(streamLock_);
    streamQueue_.clear();
    streamPaused_ = false;
  }
  streamOpen_ = true;
  Mix_HookMusic(&MixerAudio::streamHook, this);
  return true;
}

void MixerAudio::queueStream(const std::int16_t* samples, std::size_t frames) {
  if (!streamOpen_) return;
  // Both counts are in samples, not frames: 44100 Hz stereo caps the queue at 176400. Both are
  // multiples of channels_, so trimming drops whole frames and left and right stay paired.
  const std::size_t n = frames * std::size_t(channels_),
                    cap = kMaxQueuedSeconds * std::size_t(rate_ * channels_);
  std::lock_guard<std::mutex> lock(streamLock_);
  streamQueue_.insert(streamQueue_.end(), samples, samples + n);
  while (streamQueue_.size() > cap) streamQueue_.pop_front();
}

void MixerAudio::pauseStream(bool paused) {
  std::lock_guard<std::mutex> lock(streamLock_);
  streamPaused_ = paused;
}

void MixerAudio::clearStream() {
  std::lock_guard<std::mutex> lock(streamLock_);
  streamQueue_.clear();
}

void MixerAudio::closeStream() {
  if (!streamOpen_) return;
  // Called before taking streamLock_: the hook takes that lock too, so waiting for it with the
  // lock held could deadlock.
  Mix_HookMusic(nullptr, nullptr);  // returns once the hook is no longer running
  streamOpen_ = false;
  std::lock_guard<std::mutex> lock(streamLock_);
  streamQueue_.clear();
}

}  // namespace plat::sdl
