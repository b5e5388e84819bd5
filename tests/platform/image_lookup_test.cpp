// Image look-ups of the stage on a real platform: resources against the documents folder, the "_2X"
// choice, and which look-ups may be remembered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/io/files.h"
#include "platform/platform.h"
#include "support/harness.h"

namespace {

void touchFile(const std::string& path) {
  std::ofstream(path) << "x";
}

// A platform over its own resources and documents folders, with a window at the given scale.
class ImageLookup : public ::testing::Test {
 protected:
  void start(const std::string& resources, const std::string& documents, float scale = 1) {
    plat::PlatformConfig cfg;
    cfg.folders = plat::io::Folders(documents, resources);
    cfg.device.windowW = int(768 * scale);
    cfg.device.windowH = int(1024 * scale);
    cfg.seed = 1;
    p = std::make_unique<plat::Platform>(cfg, &metrics);
  }
  std::string look(const std::string& path) { return p->stage.resolveImage(path); }
  void setScale(float scale) { p->setWindowSize(int(768 * scale), int(1024 * scale)); }

  qptest::TempDir res, docs;
  plat::FixedMetricsBackend metrics;
  std::unique_ptr<plat::Platform> p;
};

TEST_F(ImageLookup, DocumentImagesAreLookedUpAfreshEveryTime) {
  start(res.path(), docs.path());
  const std::string shot = docs.file("shot.png");
  EXPECT_EQ(look(shot), "");
  touchFile(shot);  // a download or a capture lands
  EXPECT_EQ(look(shot), shot);
  ASSERT_EQ(::unlink(shot.c_str()), 0);
  EXPECT_EQ(look(shot), "");
}

TEST_F(ImageLookup, DocumentsInsideTheResourcesAreStillDocuments) {
  const std::string inner = res.file("docs");
  ASSERT_TRUE(plat::io::makeDirs(inner));
  start(res.path(), inner);
  const std::string pic = inner + "/pic.png";
  EXPECT_EQ(look(pic), "");
  EXPECT_EQ(look("docs/pic.png"), "");
  touchFile(pic);
  EXPECT_EQ(look(pic), pic);
  EXPECT_EQ(look("docs/pic.png"), pic);
}

TEST_F(ImageLookup, ResourcesAreFoundOnceAndRemembered) {
  touchFile(res.file("tile.png"));
  touchFile(res.file("tile_2X.png"));
  touchFile(res.file("plain.png"));
  start(res.path(), docs.path());
  struct Case {
    const char* path;
    float scale;
    std::string want;
  };
  const Case cases[] = {
      {"tile.png", 1, res.file("tile.png")},
      {"tile.png", 2, res.file("tile_2X.png")},  // the same name at another scale
      {"tile.png", 1, res.file("tile.png")},
      {"plain.png", 2, res.file("plain.png")},  // no "_2X" beside it
      {"gone.png", 1, ""},
      {"gone.png", 2, ""},
  };
  for (const Case& c : cases) {
    setScale(c.scale);
    EXPECT_EQ(look(c.path), c.want) << c.path << " at " << c.scale;
    EXPECT_EQ(look(res.file(c.path)), c.want) << "by its full path: " << c.path << " at " << c.scale;
  }
  // Resources do not change while the game runs: what was found stays found.
  ASSERT_EQ(::unlink(res.file("tile_2X.png").c_str()), 0);
  setScale(2);
  EXPECT_EQ(look("tile.png"), res.file("tile_2X.png"));
  EXPECT_EQ(look("gone.png"), "");
}

TEST_F(ImageLookup, NamesLeadingOutOfTheResourcesAreNotRemembered) {
  const std::string outside = docs.file("out.png");
  start(res.path(), docs.path());
  const std::string sneaky =
      res.path() + "/../" + outside.substr(outside.rfind('/', outside.rfind('/') - 1) + 1);
  EXPECT_EQ(look(sneaky), "");
  touchFile(outside);
  EXPECT_EQ(look(sneaky), sneaky);
}

}  // namespace
