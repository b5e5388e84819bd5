#include "platform/headless/runner.h"

#include <string>

#include "platform/audio/audio.h"
#include "platform/headless/headless.h"
#include "platform/sdl/ttf_backend.h"
#include "platform/system/log.h"

namespace plat::headless {
namespace {

// Nothing is heard headless, so what would have sounded is written out: a scripted run (and the
// tests that start the program) can tell which sounds a path played.
class LoggedAudio : public RecordingAudio {
 public:
  bool play(SoundHandle h) override {
    if (!RecordingAudio::play(h)) return false;
    const std::string& path = loaded()[std::size_t(h) - 1];
    log::write("headless: sound " + path.substr(path.find_last_of('/') + 1));
    return true;
  }
  bool openStream() override {
    if (!RecordingAudio::openStream()) return false;
    log::write("headless: sound stream opened (a video's sound track)");
    return true;
  }
};

}  // namespace

int run(const LaunchOptions& launch, const StartHook& start) {
  bool hasScript = false;
  auto script = loadLaunchScript(launch, &hasScript);
  if (!script) return kExitUsage;

  std::unique_ptr<DisplayBackend> backend = makeBackend(launch.config.folders.resources());
  if (!backend) {
    log::write("headless: the fonts cannot be opened; texts are measured with fixed metrics");
    backend = std::make_unique<FixedMetricsBackend>();
  }
  LoggedAudio audio;
  Session session(launch, backend.get(), audio);
  if (!session.start(start)) return kExitFailure;
  Platform& p = session.platform();
  p.runtime.stepFrames(1);
  if (!hasScript) return kExitOk;

  if (auto* fonts = dynamic_cast<sdl::TtfBackend*>(backend.get()))
    sdl::applyImageBudget(session.settings(), fonts->images());
  // One renderer for every shot: the decoded images and rasterised texts carry over between them.
  std::unique_ptr<OffscreenRenderer> shots;
  session.runScript(std::move(*script), [&p, &shots](const std::string& path) {
    if (!shots || !shots->matches(p.device.windowW, p.device.windowH))
      shots = std::make_unique<OffscreenRenderer>(p, p.device.windowW, p.device.windowH);
    if (!shots->ok()) return false;
    shots->draw();
    return shots->savePng(path);
  });
  script::Runner& runner = *session.runner();
  for (;;) {
    runner.poll();
    if (runner.finished() || p.input.closeRequested()) break;
    p.runtime.stepFrames(1);
  }
  if (runner.state() == script::Runner::State::Failed) {
    log::write(runner.error());
    return kExitUsage;
  }
  return kExitOk;
}

}  // namespace plat::headless
