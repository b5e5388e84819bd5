// The sound recorder of headless runs keeps a bounded log.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio.h"
#include "support/harness.h"

namespace {

TEST(RecordingAudioLog, KeepsTheLatestEventsAndCountsThemAll) {
  qptest::TempDir dir;
  const std::string file = dir.file("click.wav");
  {
    // An empty file is enough, since the recorder does not decode sounds.
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
  }
  plat::RecordingAudio audio;
  const plat::SoundHandle h = audio.loadSound(file);
  ASSERT_NE(h, 0);
  const std::size_t n = 10 * plat::RecordingAudio::kLogLimit + 3;
  for (std::size_t i = 0; i < n; ++i) audio.play(h);
  audio.stopAll();
  // The total counts every event ever recorded: n plays and the one stopAll.
  EXPECT_EQ(audio.recorded(), n + 1);
  EXPECT_LE(audio.events().size(), plat::RecordingAudio::kLogLimit);
  // The size may lie anywhere from three quarters of the limit up to the limit, so old events may
  // be dropped in batches.
  EXPECT_GE(audio.events().size(), plat::RecordingAudio::kLogLimit * 3 / 4);
  EXPECT_EQ(audio.events().back().kind, plat::RecordingAudio::Event::StopAll) << "the newest is kept";
  EXPECT_EQ(audio.played().size(), audio.events().size() - 1);
}

}  // namespace
