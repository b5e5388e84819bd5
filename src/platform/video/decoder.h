#pragma once
// One video file read with FFmpeg's libraries, a packet at a time (never the whole file): pictures
// are decoded up to a playback time and kept as they came (YUV) until someone wants their pixels;
// the sound, when asked for, is resampled to the audio layer's stream format as it is read.
//
// The decoding itself lives in a module loaded with the first decoder made (decoder_engine.h):
// FFmpeg brings a hundred and more libraries that a run without videos never needs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::video {

// Error codes reported with the error phase.
enum ErrorCode : int {
  kErrMissing = 1,     // no such file
  kErrEmpty = 2,       // zero bytes
  kErrUnreadable = 3,  // not a container FFmpeg reads (a text file, a file cut short)
  kErrNoVideo = 4,     // no picture stream, or no decoder for it
  kErrTooLarge = 5,    // frame size above the limit
  kErrDecode = 6,      // the first picture cannot be decoded
};

class DecoderEngine;

class Decoder {
 public:
  static constexpr int kMaxSide = 4096;

  Decoder();  // loads the video module the first time
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Opens the file and decodes its first picture. False with an error code and message (also when
  // the video module cannot be loaded).
  bool open(const std::string& path, int& code, std::string& message);
  int width() const;
  int height() const;
  double duration() const;  // seconds, from the container (or the last picture when it has none)
  bool hasAudio() const;

  // Resample the sound to this format (signed 16-bit interleaved) from now on; rate 0 drops it.
  void setAudioFormat(int rate, int channels);
  // Decodes pictures until the one on show is the last with a time at or before t (seconds).
  void advanceTo(double t);
  // True when no picture follows the one on show and t has passed its end.
  bool endedAt(double t) const;
  // Back to the first picture (decoded, on show); false when the file cannot seek.
  bool rewind();
  // Changes whenever the picture on show changes.
  std::uint64_t serial() const;
  double pictureTime() const;
  // The picture on show as w x h pixels of 0xAARRGGBB (opaque), rows pitch bytes apart.
  bool convert(void* dst, int pitch, int w, int h);
  // Sound decoded since the last call, interleaved; moved out.
  std::vector<std::int16_t> takeAudio();

 private:
  std::unique_ptr<DecoderEngine> e_;  // none when the module could not be loaded
};

}  // namespace plat::video
