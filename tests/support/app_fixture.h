#pragma once
// A session as the front ends build it, for tests of the game's managers and screens: a
// temporary documents folder (the cloud folder inside it unless one is given), the build's
// resources, RecordingAudio and the headless measuring backend (fixed metrics when the fonts cannot
// be opened). The shared stores a manager is built on are made on demand, with start-up's
// arguments. The documents folder outlives a session: a later launch is the same device started
// again, and two fixtures on one cloud folder are two devices of one player.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/display/backend.h"
#include "platform/script/session.h"
#include "support/harness.h"

namespace qp {
class ConstantsHolder;
class PrefMgr;
class SaveGameMgr;
}  // namespace qp

namespace qptest {

class AppFixture {
 public:
  struct Options {
    plat::DeviceProfile device;  // an Android device by default
    std::uint64_t seed = 1;
    std::string resources;           // empty: the build's assets
    std::string launchNotification;  // the notification that launched the app, or empty
    std::string cloudDir;            // empty: "cloud" in the documents folder
    bool fixedMetrics = false;       // measure text with fixed metrics, never with the fonts
    bool launchNow = true;           // false: no session until launch()
  };
  // An Apple phone (iOS 14.2): the build that has the cloud store.
  static Options appleDevice();

  AppFixture();
  explicit AppFixture(Options o);
  ~AppFixture();
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  // A fresh session on the same documents folder (the running one ends first), with the same
  // options or new ones (a newer build's resources, a notification that launched it). The
  // recorded sounds start empty.
  void launch();
  void launch(Options o);
  // Ends the session and the stores made on it; the documents stay.
  void stop();
  bool running() const { return session_ != nullptr; }

  // While running.
  plat::Session& session() { return *session_; }
  plat::AppContext& ctx() { return session_->context(); }
  plat::Platform& plat() { return session_->platform(); }
  plat::RecordingAudio& audio() { return audio_; }
  const plat::RecordingAudio& audio() const { return audio_; }
  // The names of the sounds played since the last call ("zz_click_wav.wav" gives "click").
  std::vector<std::string> takeSounds();
  const std::string& documents() const { return docs_.path(); }
  std::string docFile(const std::string& name) const { return docs_.file(name); }
  const plat::io::Folders& folders() { return plat().folders; }

  void advance(double ms) { plat().runtime.advance(ms); }
  void frames(int n) { plat().runtime.stepFrames(n); }

  // Made at the first call and kept: the preferences ("version1A", the device's country, the
  // platform's generator), the saved games ("version1A") and the constants table.
  qp::PrefMgr& prefs();
  qp::SaveGameMgr& saves();
  qp::ConstantsHolder& constants();

 private:
  TempDir docs_;
  Options options_;
  plat::LaunchOptions launch_;
  plat::RecordingAudio audio_;
  std::unique_ptr<plat::DisplayBackend> backend_;
  std::unique_ptr<plat::Session> session_;
  std::unique_ptr<qp::PrefMgr> prefs_;
  std::unique_ptr<qp::SaveGameMgr> saves_;
  std::unique_ptr<qp::ConstantsHolder> constants_;
};

// A device of that kind and system version (a real one unless simulator).
AppFixture::Options device(plat::PlatformKind kind, std::string osVersion = "11", bool simulator = false);
// A window of w x h points, with a notch's insets (44 at the top, 34 at the bottom) when notched.
AppFixture::Options window(int w, int h, bool notched);

}  // namespace qptest
