#pragma once
// What the video library (FFmpeg and its many dependencies, built as a module of its own) offers the
// platform: one decoder per file, behind virtual calls, so nothing of it is loaded before the first
// video is opened. The calls are those of plat::video::Decoder.
#include <cstdint>
#include <string>
#include <vector>

namespace plat::video {

class DecoderEngine {
 public:
  virtual ~DecoderEngine() = default;
  virtual bool open(const std::string& path, int& code, std::string& message) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual double duration() const = 0;
  virtual bool hasAudio() const = 0;
  virtual void setAudioFormat(int rate, int channels) = 0;
  virtual void advanceTo(double t) = 0;
  virtual bool endedAt(double t) const = 0;
  virtual bool rewind() = 0;
  virtual std::uint64_t serial() const = 0;
  virtual double pictureTime() const = 0;
  virtual bool convert(void* dst, int pitch, int w, int h) = 0;
  virtual std::vector<std::int16_t> takeAudio() = 0;
};

// The module's one entry point, looked up by name.
inline constexpr const char* kMakeDecoderSymbol = "qp_video_make_decoder";
using MakeDecoderFn = DecoderEngine* (*)();

}  // namespace plat::video
