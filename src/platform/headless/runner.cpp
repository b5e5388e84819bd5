#include "platform/headless/runner.h"

#include "platform/audio/audio.h"
#include "platform/headless/headless.h"
#include "platform/system/log.h"

namespace plat::headless {

int run(const LaunchOptions& launch, const StartHook& start) {
  bool hasScript = false;
  auto script = loadLaunchScript(launch, &hasScript);
  if (!script) return kExitUsage;

  std::unique_ptr<DisplayBackend> backend = makeBackend(launch.config.folders.resources());
  if (!backend) {
    log::write("headless: the fonts cannot be opened; texts are measured with fixed metrics");
    backend = std::make_unique<FixedMetricsBackend>();
  }
  RecordingAudio audio;
  Session session(launch, backend.get(), audio);
  if (!session.start(start)) return kExitFailure;
  Platform& p = session.platform();
  p.runtime.stepFrames(1);
  if (!hasScript) return kExitOk;

  session.runScript(std::move(*script), [&p](const std::string& path) { return renderToPng(p, path); });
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
