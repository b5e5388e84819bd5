// Video views: phases, bad files, removal, seeking and pausing, pictures on the virtual clock, the
// native layer, and the sound stream.
//
// short.mp4 (written by the video generator for these tests) is 64 x 48, 15 pictures a second for
// 2 s, picture n a flat colour with red 8 n and green 255 - 8 n, over a 440 Hz tone.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/headless/headless.h"
#include "platform/sdl/tree_renderer.h"
#include "platform/sdl/ttf_backend.h"
#include "platform/system/log.h"
#include "platform/video/decoder.h"
#include "platform/video/video.h"
#include "support/harness.h"

namespace {

// The fixtures are addressed by a full path in the build tree, while kDefinition is a resource
// name, so the tests cover both kinds of path load() takes. Code that opens the definition file
// itself must put the assets directory in front, as the cut-in-half case does.
const std::string kShort = std::string(QP_BINARY_DIR) + "/tools/video_fixtures/short.mp4";
const std::string kHuge = std::string(QP_BINARY_DIR) + "/tools/video_fixtures/huge.mp4";
const std::string kDefinition = "gfx/videos/definition_ag.mp4";

// Pixels are packed red, green, blue, alpha from the top byte down. Picture 1 of short.mp4 has red
// 8 and green 247, so its pixel starts 0x08F7.
int red(unsigned p) {
  return int(p >> 24);
}
int green(unsigned p) {
  return int((p >> 16) & 0xFF);
}

class VideoTest : public ::testing::Test {
 protected:
  // Opaque black behind everything means that any red or green read back was drawn by something on
  // the stage.
  VideoTest() { h.stage().background = plat::Color{0, 0, 0, 1}; }

  // A 320 x 240 view centred at (400, 300) that records its phases.
  plat::VideoView* view(const std::string& path,
                        std::function<void(plat::VideoView&, const plat::VideoEvent&)> also = {}) {
    // The view spans x 240 to 560 and y 180 to 420; the pixel positions the tests read depend on
    // this.
    plat::VideoView* v = plat::newVideoView(h.stage(), 400, 300, 320, 240);
    // The listener runs from inside the frames the harness steps. It records the phase first and
    // calls also last, because also may remove the view and nothing may use v after that.
    v->load(path, [this, v, also](const plat::VideoEvent& e) {
      phases.push_back(e.phase);
      if (e.phase == "error") errors.push_back(e.errorCode);
      if (e.phase == "ended") endedAtMs = h.rt().now();
      if (also) also(*v, e);
    });
    return v;
  }
  // Plays as soon as the view reports ready.
  static void playWhenReady(plat::VideoView& v, const plat::VideoEvent& e) {
    // This calls play() from inside the ready event, so the playing phase is expected one frame
    // later and not in the same one.
    if (e.phase == "ready") v.play();
  }
  // The renderer is made at first use and kept, but the stage is drawn anew on each call, so the
  // pixels show the present state. Pixels read through an earlier reference change with the next
  // call.
  plat::headless::OffscreenRenderer& render() {
    if (!out) out = std::make_unique<plat::headless::OffscreenRenderer>(h.plat(), 768, 1024);
    out->draw();
    return *out;
  }
  unsigned centre() { return render().pixel(400, 300); }
  // Which picture of short.mp4 the centre shows (from its red).
  int picture() { return int(std::lround(red(centre()) / 8.0)); }

  // The harness is declared before the renderer so that it is destroyed after it: the renderer is
  // built on h.plat().
  qptest::Harness h;
  std::vector<std::string> phases;
  std::vector<int> errors;
  // Stays at -1 until an ended event arrives, and then holds the virtual time of the latest one.
  double endedAtMs = -1;
  std::unique_ptr<plat::headless::OffscreenRenderer> out;
};

using Phases = std::vector<std::string>;

TEST_F(VideoTest, GoodFileReportsLoadingReadyPlayingEndedOneFrameApart) {
  view(kShort, playWhenReady);
  EXPECT_TRUE(phases.empty()) << "nothing is reported inside load()";
  h.frames(1);
  EXPECT_EQ(phases, Phases{"loading"});
  h.frames(1);
  EXPECT_EQ(phases, (Phases{"loading", "ready"}));
  // The ready listener called play() during the frame just stepped, so this is the moment the 2 s
  // are counted from.
  const double playedAt = h.rt().now();
  h.frames(1);
  EXPECT_EQ(phases, (Phases{"loading", "ready", "playing"}));
  // Runs a second longer than the file, so that a view which ended only when the clock stopped
  // would miss the time check below. The tolerance there is two frames at 60 a second plus 1 ms,
  // about 34 ms.
  h.advance(3000);
  EXPECT_EQ(phases, (Phases{"loading", "ready", "playing", "ended"}));
  // The file is 2 s long: it ends then, on the virtual clock, not when decoding runs out.
  EXPECT_NEAR(endedAtMs - playedAt, 2000, 2 * 1000.0 / 60 + 1);
}

TEST_F(VideoTest, PictureOnShowFollowsTheVirtualClock) {
  auto* v = view(kShort, playWhenReady);
  h.frames(2);
  EXPECT_EQ(picture(), 0) << "ready shows the first picture before playing";
  const double start = h.rt().now();
  // The times fall on and between picture changes: 200 ms is 3.0 pictures, 730 ms is 10.95
  // (picture 10), 1340 ms is 20.1 (picture 20) and 1990 ms is 29.85 (picture 29, the last).
  for (double at : {200.0, 730.0, 1340.0, 1990.0}) {
    // Each step goes to a place measured from start, so errors do not add up, and t is then read
    // back from the clock. The 1e-6 below keeps a product a hair under a whole number, such as
    // 2.9999999, from counting as the picture before.
    h.advance(start + at - h.rt().now());
    const double t = (h.rt().now() - start) / 1000;
    EXPECT_EQ(picture(), int(std::floor(t * 15 + 1e-6))) << "at " << t << " s";
    EXPECT_NEAR(v->currentTime(), t, 1e-9);
  }
  // Green falls as red rises, so this second channel confirms the picture number: picture 29 wants
  // 255 - 232 = 23.
  EXPECT_NEAR(green(centre()), 255 - 8 * picture(), 3);
}

struct BadFile {
  const char* name;
  // A function and not a string, because most of the paths lie in a temporary directory that
  // exists only once the test body runs.
  std::function<std::string(const qptest::TempDir&)> make;  // the path to load
  int code;
};

class VideoBadFileTest : public VideoTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(VideoBadFileTest, GivesTheErrorPhaseWithACodeAndALogLine) {
  qptest::TempDir dir;
  const std::string path = GetParam().make(dir);
  // The capture has to be in place before the load starts, or the log line could be written before
  // anyone listens.
  plat::log::Capture log;
  auto* v = view(path, playWhenReady);
  h.frames(3);
  v->play();  // refused: nothing loaded
  h.advance(1000);
  EXPECT_EQ(phases, (Phases{"loading", "error"}));
  EXPECT_EQ(errors, std::vector<int>{GetParam().code});
  EXPECT_TRUE(log.contains("video: cannot play " + path)) << GetParam().name;
  EXPECT_FALSE(v->isPlaying());
  EXPECT_EQ(v->frameSerial(), 0u);
  EXPECT_EQ(red(centre()), 0) << "a failed view draws nothing";
}

// Writes the first share of a file's bytes, with share from 0 to 1. The output stream is a
// temporary, closed at the end of its statement, so the file is complete when the path is
// returned. A source that cannot be opened gives an empty copy, which the half-file case would
// notice by its different error code.
std::string copyPart(const std::string& from, const std::string& to, double share) {
  std::ifstream in(from, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::ofstream(to, std::ios::binary) << bytes.substr(0, size_t(double(bytes.size()) * share));
  return to;
}

INSTANTIATE_TEST_SUITE_P(
    Files, VideoBadFileTest,
    ::testing::Values(BadFile{"missing", [](const qptest::TempDir& d) { return d.file("nothing.mp4"); },
                              plat::video::kErrMissing},
                      BadFile{"missing resource",
                              [](const qptest::TempDir&) { return std::string("gfx/videos/nothing.mp4"); },
                              plat::video::kErrMissing},
                      BadFile{"zero bytes",
                              [](const qptest::TempDir& d) {
                                // Opening and at once dropping the stream is what creates the file
                                // with zero bytes.
                                std::ofstream(d.file("empty.mp4"));
                                return d.file("empty.mp4");
                              },
                              plat::video::kErrEmpty},
                      BadFile{"cut in half",
                              [](const qptest::TempDir& d) {
                                return copyPart(std::string(QP_BINARY_DIR) + "/assets/" + kDefinition,
                                                d.file("half.mp4"), 0.5);
                              },
                              plat::video::kErrUnreadable},
                      BadFile{"text renamed",
                              [](const qptest::TempDir& d) {
                                std::ofstream(d.file("notes.mp4"))
                                    << "These are notes, not a video.\nSecond line.\n";
                                return d.file("notes.mp4");
                              },
                              plat::video::kErrUnreadable},
                      BadFile{"playlist renamed",  // read as what it claims, it would play the file it names
                              [](const qptest::TempDir& d) {
                                // The playlist names a file that plays well, so the expected error
                                // can come only from the playlist being refused and not from a
                                // missing target.
                                std::ofstream(d.file("list.mp4"))
                                    << "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n"
                                    << kShort << "\n#EXT-X-ENDLIST\n";
                                return d.file("list.mp4");
                              },
                              plat::video::kErrUnreadable},
                      BadFile{"huge frame", [](const qptest::TempDir&) { return kHuge; },
                              plat::video::kErrTooLarge}));

TEST_F(VideoTest, RemovedViewIsNeverCalledAgain) {
  struct Case {
    const char* when;
    std::function<void(plat::VideoView&, const plat::VideoEvent&)> inListener;  // removes from the listener
    // A value of -1 leaves the removal to the listener. With 0 or more the test steps that many
    // frames and then removes the view itself.
    int framesThenRemove;                                                       // or after these frames
  };
  const std::vector<Case> cases = {
      {"in the loading event",
       [](plat::VideoView& v, const plat::VideoEvent& e) {
         if (e.phase == "loading") v.removeSelf();
       },
       -1},
      {"while loading", {}, 1},
      {"in the playing event",
       [](plat::VideoView& v, const plat::VideoEvent& e) {
         if (e.phase == "ready") v.play();
         if (e.phase == "playing") v.removeSelf();
       },
       -1},
      {"while playing", playWhenReady, 30},
  };
  for (const auto& c : cases) {
    phases.clear();
    plat::RecordingAudio audio;
    auto* v = view(kShort, c.inListener);
    // load() reports nothing before the first frame, so a backend set here is in place before
    // playing can begin.
    v->setAudio(&audio);
    // The Ref must be taken before any frame runs. In the listener cases v may be gone after the
    // first frames, so from here on only the branch that removes the view itself may use the plain
    // pointer.
    plat::Ref<plat::VideoView> ref(v);
    if (c.framesThenRemove >= 0) {
      h.frames(c.framesThenRemove);
      v->removeSelf();
    }
    // These frames let the removal take its course before the phases are noted. The 3000 ms that
    // follow are longer than the video, so a view still at work would have time to add playing or
    // ended.
    h.frames(3);
    const Phases before = phases;
    h.advance(3000);
    EXPECT_FALSE(ref) << c.when;
    EXPECT_EQ(phases, before) << c.when;
    EXPECT_TRUE(phases.empty() || phases.back() != "ended") << c.when;
    EXPECT_FALSE(audio.stream().open) << c.when << ": the sound stops with the view";
  }
}

TEST_F(VideoTest, SeekToZeroAfterEndedShowsTheFirstPictureAndPlaysAgain) {
  auto* v = view(kShort, playWhenReady);
  // 2500 ms covers the loading frames and the whole 2 s. The last of the 30 pictures is number 29.
  h.advance(2500);
  ASSERT_EQ(phases.back(), "ended");
  EXPECT_EQ(picture(), 29) << "the last picture stays on show";
  v->seek(0);
  EXPECT_EQ(picture(), 0);
  EXPECT_EQ(v->currentTime(), 0);
  h.advance(500);
  EXPECT_EQ(picture(), 0) << "seeking does not start playing";
  v->play();
  h.advance(1000);
  EXPECT_NEAR(picture(), 15, 1);
  h.advance(1500);
  // The second run adds only playing and ended: seeking back needs no new load, so loading and
  // ready do not come again.
  EXPECT_EQ(phases, (Phases{"loading", "ready", "playing", "ended", "playing", "ended"}));
}

TEST_F(VideoTest, PausedPictureStaysAndCostsNoDecodingOrConversion) {
  auto* v = view(kShort, playWhenReady);
  h.advance(700);
  v->pause();
  // picture() draws the stage, and a draw may convert the picture. Both counters are therefore
  // read after it, so that the later draw is measured against a picture already converted.
  const int shown = picture();
  const auto serial = v->frameSerial();
  const auto converted = v->conversions();
  const double at = v->currentTime();
  h.advance(1000);
  EXPECT_EQ(picture(), shown);
  EXPECT_EQ(v->frameSerial(), serial) << "no picture decoded while paused";
  EXPECT_EQ(v->conversions(), converted) << "an unchanged picture is not converted again";
  EXPECT_EQ(v->currentTime(), at);
  v->play();
  h.advance(500);
  EXPECT_NEAR(v->currentTime(), at + 0.5, 1.0 / 60 + 1e-9) << "play goes on from the paused place";
  EXPECT_GT(picture(), shown);
}

// The picture of a generated video at a virtual time, in a fresh session: the same on every run.
std::vector<unsigned> definitionAt(double ms) {
  // A harness of its own gives each call its own stage and clock, so two calls share no playing
  // state.
  qptest::Harness h;
  plat::VideoView* v = plat::newVideoView(h.stage(), 384, 282, 400, 320);
  v->load(kDefinition, [v](const plat::VideoEvent& e) {
    if (e.phase == "ready") v->play();
  });
  h.advance(ms);
  plat::headless::OffscreenRenderer r(h.plat(), 768, 1024);
  r.draw();
  std::vector<unsigned> px;
  // The bounds are exactly the view's: 384 ± 200 across and 282 ± 160 down. Every third pixel each
  // way gives 107 x 134 samples.
  for (int y = 122; y < 442; y += 3)
    for (int x = 184; x < 584; x += 3) px.push_back(r.pixel(x, y));
  return px;
}

TEST(VideoClock, TwoHeadlessRunsShowTheSamePicturesAtTheSameVirtualTime) {
  const auto a = definitionAt(3300), b = definitionAt(3300), later = definitionAt(5200);
  EXPECT_EQ(a, b);
  // Without this a view that showed nothing, or stuck at one picture, would pass the equality
  // above.
  EXPECT_NE(a, later) << "the tiles move between the two times";
}

TEST_F(VideoTest, DrawnOnTheNativeLayerAboveTheContentAndUnderAlerts) {
  // Content that covers the view and is half transparent: the view is not under it, nor faded.
  plat::Group* content = h.stage().newGroup(nullptr);
  content->alpha = 0.5f;
  h.stage().newRect(content, 400, 300, 768, 1024)->fill = plat::Color{0, 0, 1, 1};
  view(kShort);
  // Two frames reach ready, and nobody calls play(), so picture 0 (red 0, green 255) stays on
  // show. Faded by the content's alpha it would read about 128 in green.
  h.frames(2);
  EXPECT_EQ(red(centre()), 0);
  EXPECT_GE(green(centre()), 250) << "picture 0 at full strength";
  // An alert on the overlay covers it.
  h.stage().newRect(&h.stage().overlay(), 400, 300, 40, 40)->fill = plat::Color{1, 1, 1, 1};
  // The shift drops the alpha byte and leaves white as 0xFFFFFF. The next check reads x 300, which
  // is inside the view but left of the alert's 380 to 420, so the picture must still be there.
  EXPECT_EQ(render().pixel(400, 300) >> 8, 0xFFFFFFu);
  EXPECT_GE(green(render().pixel(300, 300)), 250);
  // Scenes live in the content: the native layer is a root child of its own between the two.
  ASSERT_EQ(h.stage().root().numChildren(), 3);
  EXPECT_EQ(h.stage().root().child(1)->name, "native");
  EXPECT_EQ(h.stage().root().child(2), &h.stage().overlay());
}

TEST_F(VideoTest, StreamingTextureOfAWindowRendererGivesTheSamePixels) {
  view(kDefinition, playWhenReady);
  h.advance(2500);
  auto& direct = render();
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* ren = SDL_CreateSoftwareRenderer(surf);
  auto* fonts = dynamic_cast<plat::sdl::TtfBackend*>(&h.stage().backend());
  ASSERT_TRUE(ren && fonts);
  {
    // The inner block ends this renderer's life before SDL_DestroyRenderer takes away the SDL
    // renderer it draws with.
    plat::sdl::TreeRenderer viaTexture(ren, *fonts);  // no software target: SDL textures throughout
    viaTexture.draw(h.stage());
    // SDL may hold drawing commands back; presenting carries them out, so the surface can be read
    // afterwards.
    SDL_RenderPresent(ren);
  }
  int worst = 0;
  for (int y = 142; y < 422; y += 2)
    for (int x = 224; x < 544; x += 2) {
      // The pitch counts bytes, so the row is found on a byte pointer before the cast to whole
      // pixels. This surface is ARGB, with red at bit 16 and green at bit 8, unlike the layout
      // red() and green() expect.
      const Uint32 p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surf->pixels) + y * surf->pitch)[x];
      const unsigned q = direct.pixel(x, y);
      worst = std::max(
          {worst, std::abs(int((p >> 16) & 0xFF) - red(q)), std::abs(int((p >> 8) & 0xFF) - green(q))});
    }
  EXPECT_LE(worst, 1);
  SDL_DestroyRenderer(ren);
  SDL_FreeSurface(surf);
}

TEST_F(VideoTest, SoundGoesToTheStreamWhilePlayingAndFollowsTheSoundSetting) {
  plat::RecordingAudio audio;
  auto* v = view(kShort, playWhenReady);
  v->setAudio(&audio);
  h.advance(1000);
  ASSERT_TRUE(audio.stream().open);
  // Decoded in step with the picture: about the second played, a little ahead at most.
  const double heard = double(audio.stream().frames) / audio.streamRate();
  // Frames divided by the rate are seconds of sound. With 1 s played, between 0.95 s and 1.3 s
  // must have reached the stream.
  EXPECT_GT(heard, v->currentTime() - 0.05);
  EXPECT_LT(heard, v->currentTime() + 0.3);
  v->pause();
  EXPECT_TRUE(audio.stream().paused);
  v->setSoundOn(false);
  EXPECT_FALSE(audio.stream().open);
  // The count of opens also catches a stream that was opened and closed again during the 500 ms,
  // which the open flag alone would miss.
  const int opens = audio.stream().opens;
  v->play();
  h.advance(500);
  EXPECT_FALSE(audio.stream().open) << "sound off: no stream";
  EXPECT_EQ(audio.stream().opens, opens);
  // The view is already playing here, so the stream must open from the setting alone, without
  // another play().
  v->setSoundOn(true);
  h.advance(200);
  EXPECT_TRUE(audio.stream().open);
  EXPECT_GT(audio.stream().frames, 0u);
}

TEST_F(VideoTest, SilentFileOpensNoStream) {
  plat::RecordingAudio audio;
  auto* v = view(kDefinition, playWhenReady);
  v->setAudio(&audio);
  h.advance(500);
  // Shows that the missing stream is not simply a video that never started.
  EXPECT_TRUE(v->isPlaying());
  EXPECT_EQ(audio.stream().opens, 0);
}

TEST_F(VideoTest, AViewOutlivingItsAudioBackendStaysSilent) {
  auto* v = view(kShort, playWhenReady);
  {
    plat::RecordingAudio audio;
    v->setAudio(&audio);
    h.advance(300);
    // The stream must be open at this point, so that the backend is destroyed in the middle of
    // playing, with the view still attached to it.
    ASSERT_TRUE(audio.stream().open);
  }
  h.advance(300);  // ASan: the gone backend is not touched
  // Removing the view is a second moment at which it could reach for the backend, so it is tried
  // after the backend has gone as well.
  v->removeSelf();
  h.frames(1);
}

}  // namespace
