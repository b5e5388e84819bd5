// Quillop Plus: reads the command line, picks the front end (window or headless) and starts the game.
#include <cstdio>

#include "app_options.h"
#include "frame/startup.h"
#include "platform/headless/runner.h"
#include "platform/io/files.h"
#include "platform/sdl/window_frontend.h"

int main(int argc, char** argv) {
  qp::ParsedOptions parsed = qp::parseAppOptions(argc, argv);
  if (!parsed.options) {
    std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
    return parsed.exitCode;
  }
  qp::AppOptions& o = *parsed.options;
  std::string error;
  if (!qp::resolveDefaults(o, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return plat::kExitFailure;
  }
  // One copy per documents folder: two would each hold the level record in memory and write it
  // whole over the other's progress.
  plat::io::FolderLock lock;
  if (!qp::claimDocuments(o.documents, lock, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return plat::kExitUsage;
  }
  const plat::LaunchOptions launch = qp::toLaunch(o);
  const plat::StartHook start = [](plat::AppContext& ctx) { return qp::launchGame(ctx); };
  if (o.headless) return plat::headless::run(launch, start);
  plat::sdl::RendererChoice renderer = plat::sdl::RendererChoice::Auto;
  plat::sdl::parseRendererChoice(o.renderer, renderer);
  return plat::sdl::runWindow(launch, start, renderer);
}
