// An .mp4 writer over libavcodec and libavformat: MPEG-4 Part 2 pictures (built into every libavcodec),
// AAC sound when a track is given. Bit-exact flags and one thread, so the same frames give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace videogen {

class Mp4Writer {
 public:
  ~Mp4Writer();
  // sound: mono samples at kRate for the whole video (empty: no sound track).
  bool open(const std::string& path, int width, int height, int fps, std::vector<float> sound,
            std::string& err);
  bool addFrame(const qpgen::Canvas& c);
  bool close();
  static constexpr int kRate = 44100;

 private:
  bool drain(AVCodecContext* ctx, AVStream* st);
  bool encodeSoundUpTo(std::int64_t sample);
  AVFormatContext* oc_ = nullptr;
  AVCodecContext* vctx_ = nullptr;
  AVCodecContext* actx_ = nullptr;
  AVStream* vst_ = nullptr;
  AVStream* ast_ = nullptr;
  AVFrame* yuv_ = nullptr;
  AVFrame* pcm_ = nullptr;
  AVPacket* pkt_ = nullptr;
  SwsContext* sws_ = nullptr;
  std::vector<float> sound_;
  std::int64_t frames_ = 0, soundAt_ = 0;
  int fps_ = 15;
  bool headerWritten_ = false, closed_ = false;
};

}  // namespace videogen
