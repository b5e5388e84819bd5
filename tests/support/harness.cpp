/*
 * Sets up a bare platform, without a session, on a temporary documents folder and lets a test
 * drive it by touches, keys and frames. The constructor chooses a measuring backend, builds the
 * platform on it and makes that platform the current one; the destructor undoes this. The queries
 * walk the live display tree, so they show the state after the last frame run. The temporary
 * folders and the substitute resources folder made here also serve tests that don't use the
 * harness.
 */
#include "support/harness.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "platform/headless/headless.h"
#include "platform/io/files.h"
#include "support/touch.h"

namespace qptest {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "qp-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and tmpl holds
  // the real path only after the call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // remove_all deletes symbolic links without following them, so a folder filled by
  // linkResourcesWithList goes without touching the build's assets. The error_code form keeps a
  // failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string resourcesDir() {
  return std::string(QP_BINARY_DIR) + "/assets";
}

void linkResourcesWithList(const TempDir& dir, const std::string& listText) {
  namespace fs = std::filesystem;
  const fs::path built = resourcesDir();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(built, ec))
    if (e.path().filename() != "puzzles")
      fs::create_symlink(e.path(), dir.file(e.path().filename().string()), ec);
  // This must be a real folder: were it a link like the other entries, the list written below
  // would land in the build's own puzzles folder.
  plat::io::makeDirs(dir.file("puzzles"));
  for (const auto& e : fs::directory_iterator(built / "puzzles", ec))
    if (e.path().filename() != "allpuzzles.txt")
      fs::create_symlink(e.path(), dir.file("puzzles/" + e.path().filename().string()), ec);
  plat::io::writeAtomic(dir.file("puzzles/allpuzzles.txt"), listText);
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options o) {
  plat::PlatformConfig cfg;
  cfg.folders = plat::io::Folders(docs_.path(), o.resources.empty() ? resourcesDir() : o.resources);
  cfg.device = o.device;
  cfg.seed = o.seed;
  if (o.realText) {
    backend_ = plat::headless::makeBackend(cfg.folders.resources());
  }
  if (!backend_) backend_ = std::make_unique<plat::FixedMetricsBackend>();
  platform_ = std::make_unique<plat::Platform>(cfg, backend_.get());
  plat::setCurrentPlatform(platform_.get());
}

Harness::~Harness() {
  // The platform goes while the backend it was given still exists; the current pointer is then
  // cleared so that it does not dangle.
  platform_.reset();
  plat::setCurrentPlatform(nullptr);
}

void Harness::press(plat::TouchPhase phase, float x, float y) {
  touch(*platform_, phase, x, y);
}

void Harness::tap(float x, float y) {
  qptest::tap(*platform_, x, y);
}

bool Harness::tapName(const std::string& name) {
  return tapObject(*platform_, find(name));
}

bool Harness::back() {
  platform_->input.key("back", "up");
  frames(1);
  return platform_->input.lastKeyHandled();
}

plat::DisplayObject* Harness::find(const std::string& name) const {
  return platform_->stage.root().find(name);
}

std::vector<std::string> Harness::visibleTexts() const {
  std::vector<std::string> out;
  std::function<void(plat::DisplayObject*)> walk = [&](plat::DisplayObject* o) {
    // Returning here skips the children too, so a visible text inside a hidden group is not
    // listed.
    if (!o->isVisible) return;
    if (o->kind() == plat::DisplayObject::Kind::Text) out.push_back(static_cast<plat::Text*>(o)->text());
    if (o->kind() == plat::DisplayObject::Kind::Group) {
      auto* g = static_cast<plat::Group*>(o);
      for (int i = 0; i < g->numChildren(); ++i) walk(g->child(i));
    }
  };
  walk(&platform_->stage.root());
  return out;
}

// The needle must lie within one text object; a phrase split over two is not found.
bool Harness::showsText(const std::string& needle) const {
  for (auto& t : visibleTexts())
    if (t.find(needle) != std::string::npos) return true;
  return false;
}

bool Harness::renderPng(const std::string& path) {
  return plat::headless::renderToPng(*platform_, path);
}

}  // namespace qptest
