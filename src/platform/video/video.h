#pragma once
// Video views: a display object of its own kind that plays a video file, drawn on the native layer
// above the stage's content (under system alerts) the way a phone's native video view sits over
// the game's drawing: it does not fade or move with any group of the content.
//
// Phases go to the listener one frame apart, in this order: "loading" (the frame after load), then
// "ready" (the first picture is on show) or "error" (with errorCode and errorMessage); "playing"
// after each play; "ended" when the last picture has had its time. The listener is never called
// once the view is removed.
//
// Time is the runtime's clock: virtual in headless runs (picture n shows at the same virtual time on
// every run), the wall clock in the window. Decoding runs on the main loop, one picture ahead of the
// one on show; a paused view decodes nothing. The sound, when the file has some, goes to the audio
// layer's stream while the view plays and its sound is on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"

namespace plat {

class Audio;
namespace video {
class Decoder;
}

struct VideoEvent {
  std::string phase;  // "loading", "ready", "playing", "ended" or "error"
  int errorCode = 0;  // non-zero with "error" (video::ErrorCode)
  std::string errorMessage;
};

class VideoView : public DisplayObject {
 public:
  using Listener = std::function<void(const VideoEvent&)>;

  VideoView(Stage* s, float w, float h);
  ~VideoView() override;

  // Starts loading a file: a relative path is looked up in the resources folder. A view that was
  // showing another file drops it.
  void load(const std::string& path, Listener listener);
  // From a loaded file: plays from where it is ("ended" plays from the start again). Called while
  // loading, the video starts when it is ready.
  void play();
  void pause();
  // Shows the picture at that time (0: the first); a playing view goes on playing from there.
  void seek(double seconds);

  // The audio layer the sound goes to (null: none). It must outlive the view or be reset first.
  void setAudio(Audio* audio);
  // The game's sound setting: off keeps the view silent (its sound is not even decoded).
  void setSoundOn(bool on);
  bool soundOn() const { return soundOn_; }

  bool isPlaying() const { return state_ == State::Playing; }
  // Seconds into the video (playback position).
  double currentTime() const;
  // Seconds; 0 until ready.
  double totalTime() const;
  // The file's frame size; 0 until ready.
  int videoWidth() const;
  int videoHeight() const;
  // The last phase reported to the listener ("" before the first).
  const std::string& phase() const { return phase_; }

  // For the renderers: changes whenever the picture on show changes (0: nothing to show).
  std::uint64_t frameSerial() const;
  // Writes the picture on show as w x h opaque pixels of 0xAARRGGBB, rows pitch bytes apart.
  bool writeFrame(void* dst, int pitch, int w, int h) const;
  // Pictures converted into pixels so far (a renderer converts once per new picture).
  std::uint64_t conversions() const { return conversions_; }

 private:
  enum class State { Idle, Loading, Paused, Playing, Ended, Failed };
  void tick();
  void open();
  void emit(VideoEvent e) { pending_.push_back(std::move(e)); }
  void syncSound();
  void feedSound();
  void stopSound();
  Listener listener_;
  std::unique_ptr<video::Decoder> decoder_;
  std::vector<VideoEvent> pending_;
  std::string path_, phase_;
  State state_ = State::Idle;
  bool needOpen_ = false, playWhenReady_ = false;
  double position_ = 0;  // seconds, at playStartMs_ while playing
  double playStartMs_ = 0;
  Audio* audio_ = nullptr;
  Watch audioAlive_;
  bool soundOn_ = true, streamOpen_ = false;
  mutable std::uint64_t conversions_ = 0;
  bool ticking_ = false;
};

// A new video view of w x h content units centred at (x, y) of the stage, on the native layer.
VideoView* newVideoView(Stage& stage, float x, float y, float w, float h);

namespace video {
// What a file holds, read by decoding every picture (checks of the generated videos).
struct Info {
  int errorCode = 0;
  std::string errorMessage;
  int width = 0, height = 0;
  int pictures = 0;
  double seconds = 0;      // the container's length
  double lastPicture = 0;  // time of the last picture
  bool hasAudio = false;
  double audioSeconds = 0;  // sound decoded, at 44100 Hz stereo
};
Info probe(const std::string& path);
}  // namespace video

}  // namespace plat
