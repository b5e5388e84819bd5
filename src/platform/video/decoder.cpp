/*
 * Plays an mp4 through FFmpeg, holding one picture on show and at most one decoded ahead. open
 * decodes the first picture; advanceTo then moves pictures from next to cur as their times come,
 * and convert scales the one on show into the caller's memory. Sound is a by-product of the search
 * for pictures: decodeNext also decodes the sound packets it meets, once setAudioFormat has set a
 * rate, and takeAudio collects the samples. Everything runs on the decoder's shared Impl state,
 * and rewind resets it for another pass.
 */
#include "platform/video/decoder.h"
#include "platform/video/decoder_engine.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace plat::video {

namespace {
std::string avError(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, buf, sizeof buf);
  return buf;
}

// FFmpeg's own log lines would go to stderr for every broken file; ours say it once.
void quietLibraries() {
  // The log level belongs to the whole process, so it is set once and a later change made
  // elsewhere stays.
  static bool done = false;
  if (!done) av_log_set_level(AV_LOG_FATAL);
  done = true;
}
}  // namespace

class FfmpegDecoder final : public DecoderEngine {
 public:
  FfmpegDecoder();
  ~FfmpegDecoder() override;
  bool open(const std::string& path, int& code, std::string& message) override;
  int width() const override;
  int height() const override;
  double duration() const override;
  bool hasAudio() const override;
  void setAudioFormat(int rate, int channels) override;
  void advanceTo(double t) override;
  bool endedAt(double t) const override;
  bool rewind() override;
  std::uint64_t serial() const override { return serial_; }
  double pictureTime() const override;
  bool convert(void* dst, int pitch, int w, int h) override;
  std::vector<std::int16_t> takeAudio() override;

 private:
  struct Impl;
  bool decodeNext();  // the next picture into next_; false at the end
  void decodeAudio();
  std::unique_ptr<Impl> d_;
  // Goes up whenever another picture comes on show, so a caller can compare it to see whether to
  // convert again.
  std::uint64_t serial_ = 0;
};

struct FfmpegDecoder::Impl {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* vctx = nullptr;
  AVCodecContext* actx = nullptr;
  int vIndex = -1, aIndex = -1;
  double vBase = 0, aBase = 0;  // seconds per tick of each stream
  AVPacket* pkt = nullptr;
  AVFrame* cur = nullptr;   // on show
  AVFrame* next = nullptr;  // decoded ahead
  AVFrame* aframe = nullptr;
  // next holds a picture not yet shown only while haveNext is true; after a swap it is just a
  // spare frame to decode into.
  bool haveCur = false, haveNext = false;
  // demuxEnd means no more packets will be read, though the decoder may still hold pictures;
  // videoEnd means no more pictures will come. Only rewind clears them.
  bool demuxEnd = false, videoEnd = false;
  double curTime = 0, nextTime = 0, frameStep = 1.0 / 15;
  double duration = 0;
  // Conversion, remade when the wanted size changes.
  SwsContext* sws = nullptr;
  // What sws was built for; convert compares these with the current request.
  int swsW = 0, swsH = 0, swsSrcW = 0, swsSrcH = 0, swsFmt = -1;
  // Sound.
  SwrContext* swr = nullptr;
  int outRate = 0, outChannels = 0;
  std::vector<std::int16_t> audio;

  // These calls accept null, so an open that stopped halfway is released correctly too.
  ~Impl() {
    sws_freeContext(sws);
    swr_free(&swr);
    av_frame_free(&cur);
    av_frame_free(&next);
    av_frame_free(&aframe);
    av_packet_free(&pkt);
    avcodec_free_context(&vctx);
    avcodec_free_context(&actx);
    avformat_close_input(&fmt);
  }

  // Seconds from the stream's start. With ticks of 1/1000 s, a stamp of 3000 and a start of 1000,
  // the result is (3000 - 1000) / 1000 = 2. A picture without a stamp is placed one frameStep
  // after the one on show, or at 0 if there is none yet.
  double frameTime(const AVFrame* f) const {
    const std::int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    if (ts == AV_NOPTS_VALUE) return haveCur ? curTime + frameStep : 0;
    const std::int64_t start = fmt->streams[vIndex]->start_time;
    return double(ts - (start == AV_NOPTS_VALUE ? 0 : start)) * vBase;
  }
};

FfmpegDecoder::FfmpegDecoder() : d_(std::make_unique<Impl>()) {}
FfmpegDecoder::~FfmpegDecoder() = default;

int FfmpegDecoder::width() const {
  return d_->vctx ? d_->vctx->width : 0;
}
int FfmpegDecoder::height() const {
  return d_->vctx ? d_->vctx->height : 0;
}
double FfmpegDecoder::duration() const {
  return d_->duration;
}
bool FfmpegDecoder::hasAudio() const {
  return d_->actx != nullptr;
}
double FfmpegDecoder::pictureTime() const {
  return d_->curTime;
}

// Call once per object, since it fills fields that are expected to be null still. Each failure
// sets code and message before returning false; success leaves both alone.
bool FfmpegDecoder::open(const std::string& path, int& code, std::string& message) {
  quietLibraries();
  struct stat st {};
  // Requiring a regular file turns away folders, pipes and devices before FFmpeg sees them.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    code = kErrMissing;
    message = "file not found";
    return false;
  }
  if (st.st_size == 0) {
    code = kErrEmpty;
    message = "empty file";
    return false;
  }
  Impl& d = *d_;
  // Only the mp4 reader and only local files: whatever else a file claims to be (a playlist naming
  // other files or addresses, an image sequence), it is not opened as that.
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "protocol_whitelist", "file", 0);
  int err = avformat_open_input(&d.fmt, path.c_str(), av_find_input_format("mp4"), &opts);
  // FFmpeg leaves the options it didn't use in the dictionary, so it must be freed whether opening
  // worked or not.
  av_dict_free(&opts);
  if (err >= 0) err = avformat_find_stream_info(d.fmt, nullptr);
  if (err < 0) {
    code = kErrUnreadable;
    message = "not a readable video (" + avError(err) + ")";
    return false;
  }
  const AVCodec* vcodec = nullptr;
  d.vIndex = av_find_best_stream(d.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &vcodec, 0);
  if (d.vIndex < 0 || !vcodec) {
    code = kErrNoVideo;
    message = "no picture stream that can be decoded";
    return false;
  }
  AVStream* vs = d.fmt->streams[d.vIndex];
  // The size comes from the file, so it is checked before a decoder is set up for it.
  if (vs->codecpar->width <= 0 || vs->codecpar->height <= 0 || vs->codecpar->width > Decoder::kMaxSide ||
      vs->codecpar->height > Decoder::kMaxSide) {
    code = kErrTooLarge;
    message = "frame size " + std::to_string(vs->codecpar->width) + " x " +
              std::to_string(vs->codecpar->height) + " is outside 1 .. " + std::to_string(Decoder::kMaxSide);
    return false;
  }
  d.vctx = avcodec_alloc_context3(vcodec);
  if (!d.vctx || avcodec_parameters_to_context(d.vctx, vs->codecpar) < 0) {
    code = kErrNoVideo;
    message = "cannot set up the picture decoder";
    return false;
  }
  // One thread: frame n is the same picture on every run, and the main loop stays the only user.
  d.vctx->thread_count = 1;
  if ((err = avcodec_open2(d.vctx, vcodec, nullptr)) < 0) {
    code = kErrNoVideo;
    message = "cannot open the picture decoder (" + avError(err) + ")";
    return false;
  }
  d.vBase = av_q2d(vs->time_base);
  // The average rate is preferred. 25/1 gives a frameStep of 0.04 s; if neither rate is usable,
  // the default step stays.
  const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) d.frameStep = 1.0 / av_q2d(rate);
  // The stream's length counts its own ticks, the container's counts AV_TIME_BASE units: 2500000 /
  // 1000000 = 2.5 s. If both are missing, the end of open falls back to the first picture's end.
  if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
    d.duration = double(vs->duration) * d.vBase;
  else if (d.fmt->duration != AV_NOPTS_VALUE && d.fmt->duration > 0)
    d.duration = double(d.fmt->duration) / AV_TIME_BASE;

  const AVCodec* acodec = nullptr;
  // Passing the picture stream as the related one favours sound that belongs to it.
  d.aIndex = av_find_best_stream(d.fmt, AVMEDIA_TYPE_AUDIO, -1, d.vIndex, &acodec, 0);
  if (d.aIndex >= 0 && acodec) {
    d.actx = avcodec_alloc_context3(acodec);
    if (!d.actx || avcodec_parameters_to_context(d.actx, d.fmt->streams[d.aIndex]->codecpar) < 0 ||
        avcodec_open2(d.actx, acodec, nullptr) < 0) {
      avcodec_free_context(&d.actx);  // a picture without its sound still plays
      d.aIndex = -1;
    }
  } else {
    d.aIndex = -1;
  }
  // The demuxer drops packets of streams marked this way, so decodeNext isn't handed them.
  for (unsigned i = 0; i < d.fmt->nb_streams; ++i)
    if (int(i) != d.vIndex && int(i) != d.aIndex) d.fmt->streams[i]->discard = AVDISCARD_ALL;

  d.pkt = av_packet_alloc();
  d.cur = av_frame_alloc();
  d.next = av_frame_alloc();
  d.aframe = av_frame_alloc();
  // Decoding one picture here makes a file with nothing to show fail in open, and gives convert
  // something to draw straight away.
  if (!decodeNext()) {
    code = kErrDecode;
    message = "no picture could be decoded";
    return false;
  }
  av_frame_unref(d.cur);
  std::swap(d.cur, d.next);
  d.curTime = d.nextTime;
  d.haveCur = true;
  d.haveNext = false;
  ++serial_;
  if (d.duration <= 0) d.duration = d.curTime + d.frameStep;
  return true;
}

// Asks the decoder for a picture first and feeds it a packet only when it reports EAGAIN, because
// it may hold finished pictures from earlier packets. Sound packets met on the way are decoded
// too, so sound advances only as pictures are sought.
bool FfmpegDecoder::decodeNext() {
  Impl& d = *d_;
  if (d.videoEnd) return false;
  for (;;) {
    int err = avcodec_receive_frame(d.vctx, d.next);
    if (err == 0) {
      d.nextTime = d.frameTime(d.next);
      d.haveNext = true;
      return true;
    }
    if (err == AVERROR_EOF) {
      d.videoEnd = true;
      return false;
    }
    if (err != AVERROR(EAGAIN)) {
      d.videoEnd = true;  // a broken stream ends where it breaks
      return false;
    }
    if (d.demuxEnd) {
      // The null packet makes the decoder give up the pictures it was holding back for reordering;
      // after the last one it reports AVERROR_EOF, which ends the loop.
      avcodec_send_packet(d.vctx, nullptr);  // drain
      continue;
    }
    err = av_read_frame(d.fmt, d.pkt);
    if (err < 0) {
      d.demuxEnd = true;  // the end, or a file cut short: what was read still shows
      continue;
    }
    if (d.pkt->stream_index == d.vIndex) {
      // The decoder has just asked for input, so it won't refuse this packet for being full.
      avcodec_send_packet(d.vctx, d.pkt);  // a bad packet is skipped; the decoder goes on
    } else if (d.pkt->stream_index == d.aIndex && d.outRate > 0) {
      if (avcodec_send_packet(d.actx, d.pkt) == 0) decodeAudio();
    }
    // Each packet read holds a reference that must be dropped before the next read, whichever
    // stream it was for.
    av_packet_unref(d.pkt);
  }
}

// Empties the sound decoder after each packet, since one packet can give several frames. Converted
// samples pile up in audio until takeAudio.
void FfmpegDecoder::decodeAudio() {
  Impl& d = *d_;
  while (avcodec_receive_frame(d.actx, d.aframe) == 0) {
    // The converter is made from the first decoded frame, which carries the actual layout, format
    // and rate. It is made again after setAudioFormat or rewind has freed it.
    if (!d.swr) {
      AVChannelLayout out{};
      av_channel_layout_default(&out, d.outChannels);
      if (swr_alloc_set_opts2(&d.swr, &out, AV_SAMPLE_FMT_S16, d.outRate, &d.aframe->ch_layout,
                              AVSampleFormat(d.aframe->format), d.aframe->sample_rate, 0, nullptr) < 0 ||
          swr_init(d.swr) < 0) {
        swr_free(&d.swr);
        // A zero rate also stops decodeNext from sending further sound packets, until
        // setAudioFormat sets a rate again.
        d.outRate = 0;  // sound that cannot be converted is dropped
        av_channel_layout_uninit(&out);
        av_frame_unref(d.aframe);
        return;
      }
      av_channel_layout_uninit(&out);
    }
    // room is an upper limit in samples per channel, so the buffer grows by that much and is then
    // cut to what came out. With two channels, room 1100 and got 1024, it grows by 2200 values and
    // keeps 2048. A failed conversion gives a negative got and adds nothing.
    const int room = swr_get_out_samples(d.swr, d.aframe->nb_samples);
    if (room > 0) {
      const std::size_t at = d.audio.size();
      d.audio.resize(at + std::size_t(room) * std::size_t(d.outChannels));
      std::uint8_t* outp = reinterpret_cast<std::uint8_t*>(d.audio.data() + at);
      const int got =
          swr_convert(d.swr, &outp, room, const_cast<const std::uint8_t**>(d.aframe->extended_data),
                      d.aframe->nb_samples);
      d.audio.resize(at + std::size_t(std::max(0, got)) * std::size_t(d.outChannels));
    }
    av_frame_unref(d.aframe);
  }
}

// Has no effect until open has found a usable sound stream. A new format discards the converter
// and the samples waiting in the old one, so takeAudio never mixes the two. Zero channels turns
// sound decoding off.
void FfmpegDecoder::setAudioFormat(int rate, int channels) {
  Impl& d = *d_;
  if (!d.actx) return;
  if (rate != d.outRate || channels != d.outChannels) {
    swr_free(&d.swr);
    d.audio.clear();
  }
  d.outRate = channels > 0 ? rate : 0;
  d.outChannels = channels;
}

// Leaves on show the last picture due by t. With pictures at 0, 0.04 and 0.08 and t = 0.05, the
// one at 0.04 is shown and the one at 0.08 waits in next. An earlier t changes nothing; going back
// takes rewind. At the end of the stream the last picture stays.
void FfmpegDecoder::advanceTo(double t) {
  Impl& d = *d_;
  if (!d.haveCur) return;
  for (;;) {
    if (!d.haveNext && !decodeNext()) return;
    // The small margin lets a picture due exactly at t through despite rounding.
    if (d.nextTime > t + 1e-9) return;
    av_frame_unref(d.cur);
    // The frames trade places, so no pixels are copied.
    std::swap(d.cur, d.next);
    d.curTime = d.nextTime;
    d.haveNext = false;
    ++serial_;
  }
}

bool FfmpegDecoder::endedAt(double t) const {
  const Impl& d = *d_;
  // The last picture keeps its full step, or stays until the stated duration if that is later: at
  // 9.96 with a step of 0.04 and a duration of 10.5, the end is 10.5. videoEnd is set only once
  // decodeNext has looked past the last picture, so advanceTo must have run that far.
  return d.videoEnd && !d.haveNext && t + 1e-9 >= std::max(d.curTime + d.frameStep, d.duration);
}

// If the seek fails, nothing has changed. If no picture follows it, the old one stays on show, but
// the sound and the picture decoded ahead are gone.
bool FfmpegDecoder::rewind() {
  Impl& d = *d_;
  if (!d.fmt || av_seek_frame(d.fmt, d.vIndex, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
  // Flushing drops data from before the seek and lets a drained decoder accept packets again.
  avcodec_flush_buffers(d.vctx);
  if (d.actx) avcodec_flush_buffers(d.actx);
  // The converter may hold samples from the old position; decodeAudio builds a fresh one.
  if (d.swr) swr_free(&d.swr);
  d.audio.clear();
  d.demuxEnd = d.videoEnd = false;
  d.haveNext = false;
  av_frame_unref(d.next);
  if (!decodeNext()) return false;
  av_frame_unref(d.cur);
  std::swap(d.cur, d.next);
  d.curTime = d.nextTime;
  d.haveNext = false;
  ++serial_;
  return true;
}

// dst must have room for h rows of pitch bytes, each row holding w pixels of 4 bytes: a width of
// 576 needs a pitch of at least 2304. True means all h rows were written.
bool FfmpegDecoder::convert(void* dst, int pitch, int w, int h) {
  Impl& d = *d_;
  if (!d.haveCur || w <= 0 || h <= 0 || w > 2 * Decoder::kMaxSide || h > 2 * Decoder::kMaxSide) return false;
  AVFrame* f = d.cur;
  // The source size and format are compared as well, because they can change from one frame to the
  // next within a stream.
  if (!d.sws || d.swsW != w || d.swsH != h || d.swsSrcW != f->width || d.swsSrcH != f->height ||
      d.swsFmt != f->format) {
    sws_freeContext(d.sws);
    d.sws = sws_getContext(f->width, f->height, AVPixelFormat(f->format), w, h, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                           nullptr, nullptr, nullptr);
    d.swsW = w;
    d.swsH = h;
    d.swsSrcW = f->width;
    d.swsSrcH = f->height;
    d.swsFmt = f->format;
  }
  if (!d.sws) return false;
  // BGRA in memory is 0xAARRGGBB in a little-endian word: SDL's ARGB8888.
  std::uint8_t* planes[4] = {static_cast<std::uint8_t*>(dst), nullptr, nullptr, nullptr};
  int pitches[4] = {pitch, 0, 0, 0};
  return sws_scale(d.sws, f->data, f->linesize, 0, f->height, planes, pitches) == h;
}

std::vector<std::int16_t> FfmpegDecoder::takeAudio() {
  std::vector<std::int16_t> out;
  // Swapping hands over the samples without copying and leaves the store empty, so each sample is
  // given out once. Channels are interleaved.
  out.swap(d_->audio);
  return out;
}

}  // namespace plat::video

// C linkage keeps the name unmangled and default visibility exports it, so it can be looked up by
// name in a shared library. The caller owns the returned object.
extern "C" __attribute__((visibility("default"))) plat::video::DecoderEngine* qp_video_make_decoder() {
  return new plat::video::FfmpegDecoder();
}
