/*
 * Feeds canvases and a mono float track through two libavcodec encoders into one mp4. open() has
 * to succeed before addFrame(), which sends one picture and then as much sound as the pictures so
 * far cover, so both streams grow side by side. drain() carries finished packets from either
 * encoder to the muxer through the shared pkt_. close() sends the remaining sound, flushes the
 * encoders and writes the trailer; the destructor calls it if it has not run yet.
 */
#include "encoder.h"

#include <SDL.h>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace videogen {

Mp4Writer::~Mp4Writer() {
  if (!closed_) close();
  sws_freeContext(sws_);
  av_frame_free(&yuv_);
  av_frame_free(&pcm_);
  av_packet_free(&pkt_);
  avcodec_free_context(&vctx_);
  avcodec_free_context(&actx_);
  if (oc_) {
    // Still open here when avio_open worked but no header was written, because close() then
    // returns early.
    if (oc_->pb) avio_closep(&oc_->pb);
    avformat_free_context(oc_);
  }
}

bool Mp4Writer::open(const std::string& path, int width, int height, int fps, std::vector<float> sound,
                     std::string& err) {
  fps_ = fps;
  sound_ = std::move(sound);
  if (avformat_alloc_output_context2(&oc_, nullptr, "mp4", path.c_str()) < 0 || !oc_) {
    err = "no mp4 muxer";
    return false;
  }
  oc_->flags |= AVFMT_FLAG_BITEXACT;
  // mp4 keeps the codec headers in the file header, so the encoders have to be told before
  // avcodec_open2.
  const bool globalHeader = oc_->oformat->flags & AVFMT_GLOBALHEADER;

  const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!vc || !(vctx_ = avcodec_alloc_context3(vc))) {
    err = "no MPEG-4 encoder";
    return false;
  }
  vctx_->width = width;
  vctx_->height = height;
  vctx_->time_base = AVRational{1, fps};
  vctx_->framerate = AVRational{fps, 1};
  vctx_->pix_fmt = AV_PIX_FMT_YUV420P;
  vctx_->gop_size = fps * 2;
  vctx_->max_b_frames = 0;
  vctx_->thread_count = 1;
  vctx_->flags |=
      AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT | (globalHeader ? AV_CODEC_FLAG_GLOBAL_HEADER : 0);
  // With the QSCALE flag this fixes the quantiser at 4, given in lambda units, instead of aiming
  // at a bit rate.
  vctx_->global_quality = FF_QP2LAMBDA * 4;
  if (avcodec_open2(vctx_, vc, nullptr) < 0) {
    err = "cannot open the MPEG-4 encoder at " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  vst_ = avformat_new_stream(oc_, nullptr);
  avcodec_parameters_from_context(vst_->codecpar, vctx_);
  vst_->time_base = vctx_->time_base;

  if (!sound_.empty()) {
    const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!ac || !(actx_ = avcodec_alloc_context3(ac))) {
      err = "no AAC encoder";
      return false;
    }
    actx_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    actx_->sample_rate = kRate;
    actx_->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    actx_->bit_rate = 64000;
    actx_->time_base = AVRational{1, kRate};
    actx_->thread_count = 1;
    actx_->flags |= AV_CODEC_FLAG_BITEXACT | (globalHeader ? AV_CODEC_FLAG_GLOBAL_HEADER : 0);
    if (avcodec_open2(actx_, ac, nullptr) < 0) {
      err = "cannot open the AAC encoder";
      return false;
    }
    ast_ = avformat_new_stream(oc_, nullptr);
    avcodec_parameters_from_context(ast_->codecpar, actx_);
    ast_->time_base = actx_->time_base;
    pcm_ = av_frame_alloc();
    pcm_->format = actx_->sample_fmt;
    pcm_->sample_rate = kRate;
    av_channel_layout_copy(&pcm_->ch_layout, &actx_->ch_layout);
    pcm_->nb_samples = actx_->frame_size > 0 ? actx_->frame_size : 1024;
    if (av_frame_get_buffer(pcm_, 0) < 0) {
      err = "no memory for sound";
      return false;
    }
  }

  // The file is opened after both encoders, so a picture size the encoder refuses leaves the path
  // untouched.
  if (avio_open(&oc_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
    err = "cannot write " + path;
    return false;
  }
  if (avformat_write_header(oc_, nullptr) < 0) {
    err = "cannot write the mp4 header";
    return false;
  }
  headerWritten_ = true;
  yuv_ = av_frame_alloc();
  yuv_->format = AV_PIX_FMT_YUV420P;
  yuv_->width = width;
  yuv_->height = height;
  pkt_ = av_packet_alloc();
  sws_ = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                        SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (av_frame_get_buffer(yuv_, 0) < 0 || !sws_) {
    err = "no memory for pictures";
    return false;
  }
  return true;
}

bool Mp4Writer::drain(AVCodecContext* ctx, AVStream* st) {
  for (;;) {
    const int r = avcodec_receive_packet(ctx, pkt_);
    // EAGAIN means the encoder wants more input, EOF that its flush is complete; neither is a
    // failure.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    // The muxer may change a stream's time base when it writes the header: picture 3 in units of
    // 1/15 becomes 3072 if it chose 1/15360.
    av_packet_rescale_ts(pkt_, ctx->time_base, st->time_base);
    pkt_->stream_index = st->index;
    // Takes over the packet's data and leaves pkt_ blank for the next round.
    if (av_interleaved_write_frame(oc_, pkt_) < 0) return false;
  }
}

bool Mp4Writer::encodeSoundUpTo(std::int64_t sample) {
  if (!actx_) return true;
  sample = std::min<std::int64_t>(sample, std::int64_t(sound_.size()));
  const int n = pcm_->nb_samples;
  // Whole blocks of n go out; a part block goes only when sample is the end of the track, filled
  // up with silence. With n = 1024 at 15 pictures a second, the first picture allows 2940 samples:
  // two blocks go and 892 samples wait.
  while (soundAt_ + n <= sample || (soundAt_ < sample && sample == std::int64_t(sound_.size()))) {
    // The encoder may still hold a reference to the last block, so the buffer is copied if it is
    // shared.
    if (av_frame_make_writable(pcm_) < 0) return false;
    auto* out = reinterpret_cast<float*>(pcm_->data[0]);
    for (int i = 0; i < n; ++i) {
      const std::int64_t k = soundAt_ + i;
      out[i] = k < std::int64_t(sound_.size()) ? std::clamp(sound_[size_t(k)], -1.f, 1.f) : 0.f;
    }
    pcm_->pts = soundAt_;
    soundAt_ += n;
    if (avcodec_send_frame(actx_, pcm_) < 0 || !drain(actx_, ast_)) return false;
  }
  return true;
}

bool Mp4Writer::addFrame(const qpgen::Canvas& c) {
  SDL_Surface* s = c.toSurface(true, qpgen::rgb(0, 0, 0));
  if (!s) return false;
  if (av_frame_make_writable(yuv_) < 0) {
    SDL_FreeSurface(s);
    return false;
  }
  const std::uint8_t* src[4] = {static_cast<const std::uint8_t*>(s->pixels), nullptr, nullptr, nullptr};
  const int pitch[4] = {s->pitch, 0, 0, 0};
  sws_scale(sws_, src, pitch, 0, c.height(), yuv_->data, yuv_->linesize);
  SDL_FreeSurface(s);
  yuv_->pts = frames_++;
  if (avcodec_send_frame(vctx_, yuv_) < 0 || !drain(vctx_, vst_)) return false;
  // frames_ already counts the picture just sent, so sound runs to that picture's end.
  return encodeSoundUpTo(frames_ * kRate / fps_);
}

bool Mp4Writer::close() {
  if (closed_) return true;
  // Set before any work, so a later call does nothing and returns true, whatever the first one
  // reported.
  closed_ = true;
  if (!headerWritten_) return false;
  bool ok = encodeSoundUpTo(std::int64_t(sound_.size()));
  // A null frame starts the flush. drain() stands left of && so that it runs even after an earlier
  // failure.
  avcodec_send_frame(vctx_, nullptr);
  ok = drain(vctx_, vst_) && ok;
  if (actx_) {
    avcodec_send_frame(actx_, nullptr);
    ok = drain(actx_, ast_) && ok;
  }
  ok = av_write_trailer(oc_) == 0 && ok;
  avio_closep(&oc_->pb);
  return ok;
}

}  // namespace videogen
