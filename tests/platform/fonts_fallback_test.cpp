// A font table that names files which are not fonts still leaves the game with a font to draw in.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/sdl/ttf_backend.h"
#include "platform/system/log.h"
#include "support/harness.h"

namespace {

TEST(FontFallback, ADefaultThatIsNotAFontGivesTheSystemDefaultWithALogLine) {
  qptest::TempDir dir;
  std::ofstream(dir.file("notafont.ttf")) << "this is text, not a font";
  std::ofstream(dir.file("empty.ttf"));
  for (const char* file : {"notafont.ttf", "empty.ttf"}) {
    SCOPED_TRACE(file);
    std::ofstream(dir.file("fonts.json")) << R"({"folder": ")" << dir.path() << R"(", "default": ")" << file
                                          << R"(", "aliases": {"Franklin": ")" << file << R"("}})";
    plat::log::Capture log;
    plat::sdl::TtfBackend b(dir.path());
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.fontFile("default"),
              std::string(plat::sdl::TtfBackend::kDefaultFolder) + "/" + plat::sdl::TtfBackend::kDefaultFile);
    EXPECT_GT(b.textWidth("default", 20, "Play"), 10.0f);
    EXPECT_GT(b.textWidth("Franklin", 20, "Play"), 10.0f);  // the alias falls back too
    EXPECT_TRUE(log.contains("is not a font that opens")) << (log.lines().empty() ? "" : log.lines()[0]);
  }
}

}  // namespace
