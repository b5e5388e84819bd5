#include "platform/sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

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
  subsystem_ = true;
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::write(std::string("audio: cannot open the audio device (") + Mix_GetError() + "); sound is off");
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  Mix_Volume(-1, MIX_MAX_VOLUME);
}

MixerAudio::~MixerAudio() {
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
  if (open_) Mix_Volume(-1, int(volume_ * MIX_MAX_VOLUME + 0.5f));
}

}  // namespace plat::sdl
