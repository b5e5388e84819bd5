/*
 * Plays a video file as a display object and reports its phases through a queue of events. On each
 * frame tick() delivers the queued events, then either opens a newly loaded file or, while
 * playing, decodes up to the current time, passes on the sound and checks for the end. The
 * position is position_ plus the clock time since playStartMs_, so play, pause and seek must keep
 * that pair consistent. The sound stream belongs to the audio layer, and streamOpen_ records
 * whether this view has opened it. probe() reads a file through a Decoder alone, without a view or
 * a clock.
 */
#include "platform/video/video.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/display/stage.h"
#include "platform/runtime/runtime.h"
#include "platform/system/log.h"
#include "platform/video/decoder.h"

namespace plat {

VideoView::VideoView(Stage* s, float w, float h) : DisplayObject(s, Kind::Video) {
  setSize(w, h);
  // A native view takes the touches that land on it.
  onTouch = [](const TouchEvent&) { return true; };
  // tick() is the only caller of open() and the only place events are delivered, so a view made
  // without a stage never gets past loading.
  if (s) s->runtime().onFrame([this] { tick(); }, watch());
}

VideoView::~VideoView() {
  stopSound();
}

void VideoView::load(const std::string& path, Listener listener) {
  stopSound();
  decoder_.reset();
  listener_ = std::move(listener);
  path_ = path;
  state_ = State::Loading;
  // The file is not touched here: tick() opens it on a later frame, so errors arrive as events and
  // not from load().
  needOpen_ = true;
  playWhenReady_ = false;
  position_ = 0;
  emit({"loading"});
}

void VideoView::open() {
  needOpen_ = false;
  std::string full = path_;
  if (!full.empty() && full[0] != '/' && stage()) full = stage()->resolveImage(path_);
  auto dec = std::make_unique<video::Decoder>();
  int code = 0;
  std::string message;
  if (!dec->open(full, code, message)) {
    log::write("video: cannot play " + path_ + ": " + message);
    state_ = State::Failed;
    emit({"error", code, message});
    return;
  }
  decoder_ = std::move(dec);
  // The state must leave Loading before play() is called below, or play() would only set
  // playWhenReady_ again. "ready" is queued first so that it precedes "playing".
  state_ = State::Paused;
  position_ = 0;
  emit({"ready"});
  if (playWhenReady_) play();
}

void VideoView::play() {
  if (state_ == State::Loading) {
    playWhenReady_ = true;
    return;
  }
  // Idle and Failed views have no decoder, so play() does nothing there.
  if (!decoder_ || state_ == State::Playing) return;
  if (state_ == State::Ended) {
    decoder_->rewind();
    position_ = 0;
  }
  state_ = State::Playing;
  playStartMs_ = stage() ? stage()->runtime().now() : 0;
  emit({"playing"});
  // syncSound() may open the stream, so it has to run before the stream is unpaused.
  syncSound();
  if (streamOpen_ && audioAlive_.alive()) audio_->pauseStream(false);
}

void VideoView::pause() {
  if (state_ == State::Loading) playWhenReady_ = false;
  if (state_ != State::Playing) return;
  // Read the time before the state changes: outside Playing, currentTime() returns the stored
  // position_. With position_ 2.0, a start at 5000 ms and a clock at 6500 ms, 3.5 is kept.
  position_ = currentTime();
  state_ = State::Paused;
  if (streamOpen_ && audioAlive_.alive()) audio_->pauseStream(true);
}

void VideoView::seek(double seconds) {
  if (!decoder_) return;
  seconds = std::max(0.0, seconds);
  // Every seek goes back to the first picture and decodes forward, so a later target takes longer
  // to reach.
  decoder_->rewind();
  if (seconds > 0) decoder_->advanceTo(seconds);
  position_ = seconds;
  // Leaving Ended matters: play() rewinds an ended video, which would undo the seek.
  if (state_ == State::Ended) state_ = State::Paused;
  if (state_ == State::Playing) playStartMs_ = stage() ? stage()->runtime().now() : 0;
  if (streamOpen_ && audioAlive_.alive()) audio_->clearStream();
}

double VideoView::currentTime() const {
  if (state_ != State::Playing || !stage()) return position_;
  return position_ + (stage()->runtime().now() - playStartMs_) / 1000.0;
}

double VideoView::totalTime() const {
  return decoder_ ? decoder_->duration() : 0;
}
int VideoView::videoWidth() const {
  return decoder_ ? decoder_->width() : 0;
}
int VideoView::videoHeight() const {
  return decoder_ ? decoder_->height() : 0;
}

std::uint64_t VideoView::frameSerial() const {
  return decoder_ ? decoder_->serial() : 0;
}

bool VideoView::writeFrame(void* dst, int pitch, int w, int h) const {
  if (!decoder_ || !decoder_->convert(dst, pitch, w, h)) return false;
  ++conversions_;
  return true;
}

void VideoView::tick() {
  // Stops a nested call, should a listener cause another frame to run.
  if (ticking_) return;
  ticking_ = true;
  // Events queued before this frame go out first, one by one: a listener may remove the view.
  std::vector<VideoEvent> out;
  // Events emitted by a listener land in the emptied pending_ and wait for a later frame, so the
  // vector being walked never changes.
  out.swap(pending_);
  for (auto& e : out) {
    if (removed()) break;
    phase_ = e.phase;
    if (listener_) {
      // Calling listener_ directly would let load() destroy the function while it is still
      // running.
      Listener keep = listener_;  // the listener may load again and replace itself
      keep(e);
    }
  }
  ticking_ = false;
  if (removed()) return;
  if (needOpen_) {
    open();
    return;
  }
  if (state_ != State::Playing || !decoder_) return;
  const double t = currentTime();
  decoder_->advanceTo(t);
  // Comes after advanceTo(), which is what produces the sound to pass on.
  feedSound();
  if (decoder_->endedAt(t)) {
    // The frame that notices the end is usually a little late. With t 10.02, a duration of 10 and
    // a last picture at 9.96, the position stays at 10.
    position_ = std::min(t, std::max(decoder_->duration(), decoder_->pictureTime()));
    state_ = State::Ended;
    emit({"ended"});
  }
}

void VideoView::setAudio(Audio* audio) {
  // Must come before audio_ is replaced, so that the stream is closed on the layer that opened it.
  stopSound();
  audio_ = audio;
  audioAlive_ = audio ? audio->watch() : Watch();
  if (state_ == State::Playing) syncSound();
}

void VideoView::setSoundOn(bool on) {
  if (on == soundOn_) return;
  soundOn_ = on;
  if (!on) stopSound();
  if (state_ == State::Playing) syncSound();
}

void VideoView::syncSound() {
  if (!decoder_) return;
  const bool want = soundOn_ && audio_ && audioAlive_.alive() && decoder_->hasAudio();
  // openStream() can refuse; the decoder is then told to drop the sound instead of collecting it.
  if (want && !streamOpen_) streamOpen_ = audio_->openStream();
  if (streamOpen_)
    decoder_->setAudioFormat(audio_->streamRate(), audio_->streamChannels());
  else
    decoder_->setAudioFormat(0, 0);
}

void VideoView::feedSound() {
  // Taken even when there is no stream, so that sound does not pile up in the decoder.
  auto pcm = decoder_->takeAudio();
  if (!streamOpen_ || pcm.empty() || !audioAlive_.alive()) return;
  // The samples are interleaved, so 2048 of them in stereo are queued as 1024 frames. The minimum
  // of 1 avoids a division by zero.
  const auto ch = std::size_t(std::max(1, audio_->streamChannels()));
  audio_->queueStream(pcm.data(), pcm.size() / ch);
}

void VideoView::stopSound() {
  // The audio layer may be gone before the view, so audio_ is used only while its watch is alive.
  if (streamOpen_ && audioAlive_.alive()) audio_->closeStream();
  streamOpen_ = false;
  if (decoder_) decoder_->setAudioFormat(0, 0);
}

VideoView* newVideoView(Stage& stage, float x, float y, float w, float h) {
  // The native layer sits between the content and the overlay of system alerts.
  Group* layer = nullptr;
  Group& root = stage.root();
  for (int i = 0; i < root.numChildren() && !layer; ++i)
    if (root.child(i)->name == "native" && root.child(i)->kind() == DisplayObject::Kind::Group)
      layer = static_cast<Group*>(root.child(i));
  if (!layer) {
    // Inserted at the overlay's index to stand just beneath it. Later views find this layer by
    // name and kind and share it.
    layer = static_cast<Group*>(root.insert(std::make_unique<Group>(&stage), root.indexOf(&stage.overlay())));
    layer->name = "native";
  }
  auto* v = static_cast<VideoView*>(layer->insert(std::make_unique<VideoView>(&stage, w, h)));
  v->x = x;
  v->y = y;
  v->anchorX = v->anchorY = 0.5f;
  return v;
}

namespace video {

Info probe(const std::string& path) {
  Info info;
  Decoder d;
  if (!d.open(path, info.errorCode, info.errorMessage)) return info;
  info.width = d.width();
  info.height = d.height();
  info.seconds = d.duration();
  info.hasAudio = d.hasAudio();
  d.setAudioFormat(44100, 2);
  std::size_t samples = 0;
  std::uint64_t last = 0;
  for (double t = 0;; t += 0.25) {
    d.advanceTo(t);
    samples += d.takeAudio().size();
    if (d.serial() != last) {
      // A quarter-second step can pass several pictures, so the count relies on serial() rising by
      // one for each: from 8 to 15 adds 7.
      info.pictures += int(d.serial() - last);
      last = d.serial();
    }
    // The limit of 3600 seconds ends the loop for a file that never reports its end.
    if (d.endedAt(t) || t > 3600) break;
  }
  info.lastPicture = d.pictureTime();
  // Two channels at 44100 Hz make 88200 samples a second, so 882000 samples are 10 seconds.
  info.audioSeconds = double(samples) / (2 * 44100.0);
  return info;
}

}  // namespace video
}  // namespace plat
