/*
 * Checks the two sound backends: RecordingAudio, which logs what it is asked to play, and
 * MixerAudio, which runs on SDL's dummy driver or on a driver name that does not exist. Most tests
 * write a short tone to a temporary folder, load it for a handle and play that handle. The driver
 * is chosen through an environment variable that has to be set before a MixerAudio is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/io/files.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/system/log.h"
#include "support/harness.h"

namespace {

// A mono 16-bit PCM WAV of a short tone.
std::string writeWav(const std::string& path, int ms, int rate = 44100) {
  // 30 ms at 44100 Hz gives 1323 samples. The product is computed in 32 bits, so at this rate a
  // tone has to stay below about 97 seconds.
  const std::uint32_t samples = std::uint32_t(rate) * std::uint32_t(ms) / 1000;
  std::string d;
  // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d += char((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](std::uint16_t v) {
    d += char(v & 0xFF);
    d += char(v >> 8);
  };
  d += "RIFF";
  // The RIFF size leaves out its own tag and size field: the 44-byte header less 8 is 36, plus two
  // bytes a sample. For 1323 samples that is 2682.
  u32(36 + samples * 2);
  d += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate) * 2);
  u16(2);
  u16(16);
  d += "data";
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(std::uint16_t(std::int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / rate))));
  EXPECT_TRUE(plat::io::writeAtomic(path, d));
  return path;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copies the old value before setenv runs, because the pointer from getenv may not survive the
    // change.
    if (const char* old = std::getenv(name)) old_ = old;
    had_ = std::getenv(name) != nullptr;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // had_ separates a variable that was set to an empty text from one that was not set, so the
    // latter is removed again instead of left empty.
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name has to outlive the object; the tests pass literals.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(AudioRecording, LoadsOnlyReadableFilesAndRecordsPlaysInOrder) {
  qptest::TempDir dir;
  const std::string click = writeWav(dir.file("click.wav"), 30);
  const std::string pop = writeWav(dir.file("pop.wav"), 30);
  plat::RecordingAudio a;
  EXPECT_EQ(a.loadSound(dir.file("absent.wav")), 0);
  EXPECT_EQ(a.loadSound(dir.path()), 0);  // a folder is not a sound
  EXPECT_EQ(a.loadSound(""), 0);
  const plat::SoundHandle hc = a.loadSound(click), hp = a.loadSound(pop);
  ASSERT_NE(hc, 0);
  ASSERT_NE(hp, 0);
  EXPECT_NE(hc, hp);

  EXPECT_TRUE(a.play(hc));
  EXPECT_TRUE(a.play(hc));  // overlapping plays of one sound both count
  EXPECT_TRUE(a.play(hp));
  // Zero, a negative number and a handle never given out are refused, and the expected log below
  // shows that refused plays leave no event.
  EXPECT_FALSE(a.play(0));
  EXPECT_FALSE(a.play(-1));
  EXPECT_FALSE(a.play(hp + 100));
  a.stopAll();
  using E = plat::RecordingAudio::Event;
  const std::vector<E> want = {{E::Play, click}, {E::Play, click}, {E::Play, pop}, {E::StopAll, ""}};
  EXPECT_EQ(a.events(), want);
  EXPECT_EQ(a.played(), (std::vector<std::string>{click, click, pop}));
}

TEST(AudioVolume, IsClampedToZeroToOne) {
  struct Case {
    float in, out;
  };
  // Values outside the range go to the nearer end. NaN compares false with everything, so a plain
  // pair of comparisons could let it through; it has to become 0.
  const Case cases[] = {{0.5f, 0.5f},
                        {-1, 0},
                        {2, 1},
                        {0, 0},
                        {1, 1},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 1}};
  for (auto c : cases) {
    plat::RecordingAudio a;
    a.setVolume(c.in);
    EXPECT_EQ(a.volume(), c.out) << c.in;
  }
}

TEST(AudioMixer, OpensWithTheDummyDriverAndPlaysOverlappingSounds) {
  // Declared before the mixer, so it takes effect before the device is opened and is undone after
  // the mixer is destroyed.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  qptest::TempDir dir;
  const std::string tone = writeWav(dir.file("tone.wav"), 200);
  ASSERT_TRUE(plat::io::writeAtomic(dir.file("fake.wav"), "this is not a sound"));
  plat::sdl::MixerAudio a;
  ASSERT_TRUE(a.isOpen());
  EXPECT_EQ(a.loadSound(dir.file("absent.wav")), 0);
  {
    plat::log::Capture log;
    // The file exists but cannot be decoded. Unlike in the recorder, that gives handle 0, and the
    // log names the file.
    EXPECT_EQ(a.loadSound(dir.file("fake.wav")), 0);
    EXPECT_TRUE(log.contains("fake.wav"));
  }
  const plat::SoundHandle h = a.loadSound(tone);
  ASSERT_NE(h, 0);
  // More plays than channels: each one still starts (the oldest gives way).
  for (int i = 0; i < plat::sdl::MixerAudio::kChannels + 4; ++i) EXPECT_TRUE(a.play(h)) << i;
  EXPECT_FALSE(a.play(0));
  EXPECT_FALSE(a.play(h + 1));
  a.setVolume(0.25f);
  EXPECT_EQ(a.volume(), 0.25f);
  a.stopAll();
  // stopAll ends the current sounds only; the handle can still be played.
  EXPECT_TRUE(a.play(h));
}

TEST(AudioMixer, WithoutADeviceItTurnsSilentAndNeverFails) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  qptest::TempDir dir;
  const std::string tone = writeWav(dir.file("tone.wav"), 50);
  plat::log::Capture log;
  plat::sdl::MixerAudio a;
  EXPECT_FALSE(a.isOpen());
  EXPECT_TRUE(log.contains("sound is off"));
  // The file is there, so the sound has a handle; playing it is silent.
  const plat::SoundHandle h = a.loadSound(tone);
  // Without a device a handle shows only that the file was found, not that it can be heard.
  EXPECT_NE(h, 0);
  EXPECT_EQ(a.loadSound(dir.file("absent.wav")), 0);
  EXPECT_FALSE(a.play(h));
  a.setVolume(0.5f);
  a.stopAll();
}

TEST(AudioMixer, TwoBackendsInTurnEachOpenTheDevice) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  qptest::TempDir dir;
  const std::string tone = writeWav(dir.file("tone.wav"), 50);
  // The first mixer is destroyed at the end of its pass, so the second pass shows that the device
  // can be opened again after being closed.
  for (int i = 0; i < 2; ++i) {
    plat::sdl::MixerAudio a;
    ASSERT_TRUE(a.isOpen()) << i;
    EXPECT_TRUE(a.play(a.loadSound(tone))) << i;
  }
}

TEST(AudioShipped, TheGeneratedSoundsLoad) {
  const std::string path = qptest::resourcesDir() + "/zz_click_wav.wav";
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  plat::sdl::MixerAudio a;
  ASSERT_TRUE(a.isOpen());
  EXPECT_NE(a.loadSound(path), 0);
}

}  // namespace
