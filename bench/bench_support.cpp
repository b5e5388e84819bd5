#include "bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "frame/globalHolder.h"
#include "frame/startup.h"
#include "platform/headless/headless.h"

namespace qpbench {

TempFolder::TempFolder(const std::string& prefix) {
  const char* base = std::getenv("QP_BENCH_DIR");
  const std::filesystem::path root =
      base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
  std::string tmpl = (root / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(tmpl.data())) path_ = tmpl;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

HeadlessGame::HeadlessGame(Options o) {
  const std::string resources = std::string(QP_BINARY_DIR) + "/assets";
  launch.config.folders = plat::io::Folders(docs.path(), resources);
  launch.config.device.windowW = o.windowW;
  launch.config.device.windowH = o.windowH;
  launch.config.seed = 1;
  launch.seed = 1;
  launch.cloudDir = docs.file("cloud");
  backend = plat::headless::makeBackend(resources);
  if (!backend) backend = std::make_unique<plat::FixedMetricsBackend>();
  session = std::make_unique<plat::Session>(launch, backend.get(), audio);
  if (o.scenes) qp::registerScenes(session->platform().scenes);
  app = std::make_unique<qp::App>(session->context());
  app->GBL->set("iPhoneX", "false");
}

HeadlessGame::~HeadlessGame() {
  platform().scenes.shutdown();
  platform().runtime.stepFrames(1);  // frees what the scenes removed
  app.reset();
  session.reset();
}

int runFreshProcessPart() {
  const char* part = std::getenv("QP_BENCH_PART");
  if (!part) return -1;
  double v = -1;
  if (std::strcmp(part, "firstBoard") == 0) v = firstBoardMs();
  std::printf("%.6f\n", v);
  return v < 0 ? 1 : 0;
}

double runPartInFreshProcess(const char* name) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const std::string cmd = "QP_BENCH_PART=" + std::string(name) + " '" + self + "' 2>/dev/null";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  double v = -1;
  if (std::fscanf(p, "%lf", &v) != 1) v = -1;
  if (::pclose(p) != 0) v = -1;
  return v;
}

}  // namespace qpbench
