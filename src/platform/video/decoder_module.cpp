// plat::video::Decoder: forwards to the decoder of the video module, loaded once, with the first
// decoder, and kept to the end of the process.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>

#include "platform/system/log.h"
#include "platform/video/decoder.h"
#include "platform/video/decoder_engine.h"

#ifndef QP_VIDEO_MODULE
#define QP_VIDEO_MODULE ""
#endif
#ifndef QP_VIDEO_MODULE_NAME
#define QP_VIDEO_MODULE_NAME "libqpvideo.so"
#endif

namespace plat::video {

namespace {

// gMake and gLoadError are written only inside load(), which runs under this flag; a Decoder reads
// them after its constructor has passed call_once, so they need no lock of their own.
std::once_flag gLoadOnce;
MakeDecoderFn gMake = nullptr;
std::string gLoadError;

// The folder of the running program, with its slash.
std::string programFolder() {
  char buf[PATH_MAX];
  // readlink() does not end the text with a zero byte, so the string is built from the returned
  // length.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string s(buf, std::size_t(n));
  // "/opt/game/run" gives "/opt/game/". With no slash, rfind() returns npos, and adding 1 wraps to
  // 0, which gives an empty folder.
  return s.substr(0, s.rfind('/') + 1);
}

void load() {
  // Beside the program first (an installed copy), then where the build made it (tests, benches).
  for (const std::string& path : {programFolder() + QP_VIDEO_MODULE_NAME, std::string(QP_VIDEO_MODULE)}) {
    // When the program's folder is unknown the path is the bare module name. dlopen() would look
    // that up in the system's library folders, so it is skipped.
    if (path.empty() || path == QP_VIDEO_MODULE_NAME || ::access(path.c_str(), R_OK) != 0) continue;
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of playback, and
    // RTLD_LOCAL keeps the module's symbols out of later lookups. The handle is never closed
    // because gMake and the engines' code live in the module.
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      gLoadError = ::dlerror();
      continue;
    }
    gMake = reinterpret_cast<MakeDecoderFn>(::dlsym(h, kMakeDecoderSymbol));
    if (gMake) return;
    gLoadError = path + " has no " + kMakeDecoderSymbol;
  }
  // Reached with an empty text only when no candidate could be read; a dlopen() or dlsym() failure
  // has already left its own message.
  if (gLoadError.empty()) gLoadError = std::string("no ") + QP_VIDEO_MODULE_NAME + " beside the program";
  log::write("video: the video library cannot be loaded: " + gLoadError);
}

}  // namespace

Decoder::Decoder() {
  std::call_once(gLoadOnce, load);
  if (gMake) e_.reset(gMake());
}

Decoder::~Decoder() = default;

bool Decoder::open(const std::string& path, int& code, std::string& message) {
  // A missing module is reported like a file without a decoder, so callers handle one kind of
  // failure.
  if (!e_) {
    code = kErrNoVideo;
    message = "the video library cannot be loaded: " + gLoadError;
    return false;
  }
  return e_->open(path, code, message);
}
int Decoder::width() const {
  return e_ ? e_->width() : 0;
}
int Decoder::height() const {
  return e_ ? e_->height() : 0;
}
double Decoder::duration() const {
  return e_ ? e_->duration() : 0;
}
bool Decoder::hasAudio() const {
  return e_ && e_->hasAudio();
}
void Decoder::setAudioFormat(int rate, int channels) {
  if (e_) e_->setAudioFormat(rate, channels);
}
void Decoder::advanceTo(double t) {
  if (e_) e_->advanceTo(t);
}
bool Decoder::endedAt(double t) const {
  // Without an engine the video counts as ended, so a caller that loops until the end stops.
  return !e_ || e_->endedAt(t);
}
bool Decoder::rewind() {
  return e_ && e_->rewind();
}
std::uint64_t Decoder::serial() const {
  return e_ ? e_->serial() : 0;
}
double Decoder::pictureTime() const {
  return e_ ? e_->pictureTime() : 0;
}
bool Decoder::convert(void* dst, int pitch, int w, int h) {
  return e_ && e_->convert(dst, pitch, w, h);
}
std::vector<std::int16_t> Decoder::takeAudio() {
  return e_ ? e_->takeAudio() : std::vector<std::int16_t>{};
}

}  // namespace plat::video
