/*
 * Stands in for a sound device by keeping books: loaded paths, a bounded log of plays and stops,
 * and counters for one stream. A handle is a path's position in paths_ plus one, which is how play
 * finds the path to log.
 */
#include "platform/audio/audio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

float clampVolume(float v) {
  if (!(v > 0)) return 0;  // NaN too
  return v > 1 ? 1 : v;
}

// Checks for a regular file, since a directory can be opened for reading too. The contents are not
// examined, and loading one path twice gives two handles.
SoundHandle RecordingAudio::loadSound(const std::string& path) {
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!regular) return 0;
  paths_.push_back(path);
  return SoundHandle(paths_.size());
}

bool RecordingAudio::play(SoundHandle h) {
  if (h <= 0 || std::size_t(h) > paths_.size()) return false;
  record({Event::Play, paths_[std::size_t(h) - 1]});
  return true;
}

void RecordingAudio::stopAll() {
  record({Event::StopAll, {}});
}

// The total is counted apart from the log, so trimming does not lower it. At 4096 events the
// oldest 1024 go, leaving 3073 with the new one.
void RecordingAudio::record(Event e) {
  ++recorded_;
  // The oldest quarter goes at once, so dropping costs little per event.
  if (events_.size() >= kLogLimit) events_.erase(events_.begin(), events_.begin() + kLogLimit / 4);
  events_.push_back(std::move(e));
}

void RecordingAudio::setVolume(float v) {
  volume_ = clampVolume(v);
}

// A second open is refused and leaves the running stream's counters alone.
bool RecordingAudio::openStream() {
  if (stream_.open) return false;
  stream_.open = true;
  stream_.paused = false;
  stream_.frames = 0;
  ++stream_.opens;
  return true;
}

void RecordingAudio::queueStream(const std::int16_t*, std::size_t frames) {
  if (stream_.open) stream_.frames += frames;
}

void RecordingAudio::pauseStream(bool paused) {
  if (stream_.open) stream_.paused = paused;
}

void RecordingAudio::clearStream() {
  stream_.frames = 0;
  ++stream_.clears;
}

// The frame count stays readable after closing, until the next open or clear.
void RecordingAudio::closeStream() {
  stream_.open = false;
}

std::vector<std::string> RecordingAudio::played() const {
  std::vector<std::string> out;
  for (auto& e : events_)
    if (e.kind == Event::Play) out.push_back(e.path);
  return out;
}

}  // namespace plat
