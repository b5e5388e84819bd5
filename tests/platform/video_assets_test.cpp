// Every video the game names, decoded whole from the build's resources: size and length.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/prefMgr.h"
#include "platform/video/video.h"

namespace {

struct Named {
  std::string path;
  double minSeconds, maxSeconds;
  bool sound;
};

// The type codes are those of the first-play list's default.
std::vector<Named> namedVideos() {
  std::string codes;
  for (auto& [k, v] : qp::defaultPrefs())
    if (k == "firstTypePlay") codes = v;
  std::vector<Named> out = {{"gfx/videos/main_intro.mp4", 20, 40, true}};
  std::stringstream in(codes);
  for (std::string code; std::getline(in, code, ',');) {
    out.push_back({"gfx/videos/definition_" + code + ".mp4", 8, 15, false});
    out.push_back({"gfx/videos/firstplay_" + code + ".mp4", 8, 15, false});
  }
  return out;
}

TEST(VideoAssets, EveryNamedVideoDecodesAtTheViewSizeForItsLength) {
  const auto videos = namedVideos();
  ASSERT_EQ(videos.size(), 17u) << "eight types, two videos each, and the introduction";
  for (const auto& n : videos) {
    const plat::video::Info info = plat::video::probe(std::string(QP_BINARY_DIR) + "/assets/" + n.path);
    ASSERT_EQ(info.errorCode, 0) << n.path << ": " << info.errorMessage;
    EXPECT_EQ(info.width, 400) << n.path;
    EXPECT_EQ(info.height, 320) << n.path;
    EXPECT_GE(info.seconds, n.minSeconds) << n.path;
    EXPECT_LE(info.seconds, n.maxSeconds) << n.path;
    // Every picture is there, 15 a second, up to the end.
    EXPECT_NEAR(info.pictures, info.seconds * 15, 1) << n.path;
    EXPECT_NEAR(info.lastPicture, info.seconds - 1.0 / 15, 0.07) << n.path;
    if (n.sound) {
      EXPECT_TRUE(info.hasAudio) << n.path;
      EXPECT_NEAR(info.audioSeconds, info.seconds, 0.25) << n.path;
    }
  }
}

}  // namespace
