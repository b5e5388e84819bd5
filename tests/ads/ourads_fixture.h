#pragma once
// The own banner and the own interstitial in the game, as a player meets them: a game session on a
// screen of a given shape, the end of a puzzle on an even level (where the rotation asks for an ad),
// and the display dump read back by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ads/adMgr.h"
#include "dialogues/di_endgame.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/globalHolder.h"
#include "frame/prefMgr.h"
#include "frame/startup.h"
#include "platform/io/json_util.h"
#include "platform/script/tree_dump.h"
#include "platform/system/outbox.h"
#include "play/gamescreen_fixture.h"

namespace ourads {

using Json = plat::json::Json;

struct Screen {
  const char* name;
  int windowW, windowH;
  bool insets;            // the notch's insets of 44 at the top and 34 at the bottom
  const char* osVersion;  // Android 10 and later count as notched, whatever the shape
  bool notched;           // what the game makes of it (the GBL key iPhoneX)
};
inline std::ostream& operator<<(std::ostream& os, const Screen& s) {
  return os << s.name;
}

// clang-format off
inline const Screen kScreens[] = {
    {"Tablet576x768", 576, 768, false, "9", false},
    {"Phone400x768", 400, 768, false, "9", false},
    {"Notched354x768", 354, 768, true, "9", true},
    {"Wide1280x1024", 1280, 1024, false, "9", false},
    {"Android10At576x768", 576, 768, false, "10", true},
};
// clang-format on

inline qptest::AppFixture::Options options(const Screen& s) {
  qptest::AppFixture::Options o = qptest::window(s.windowW, s.windowH, s.insets);
  o.device.osVersion = s.osVersion;
  return o;
}

// A node of the dump: its bounds and fields.
struct Node {
  Json json;
  plat::Bounds bounds() const {
    const Json& b = json.contains("bounds") ? json["bounds"] : Json::object();
    return {b.value("xMin", 0.f), b.value("yMin", 0.f), b.value("xMax", 0.f), b.value("yMax", 0.f)};
  }
  std::string str(const char* key) const { return json.value(key, ""); }
};

// Every node of that name, depth first.
inline void collect(const Json& n, const std::string& name, std::vector<Node>& out) {
  if (!n.is_object()) return;
  if (n.value("name", "") == name) out.push_back({n});
  if (auto c = n.find("children"); c != n.end() && c->is_array())
    for (const auto& k : *c) collect(k, name, out);
}

inline ::testing::AssertionResult inside(const plat::Bounds& b, const plat::Bounds& area) {
  constexpr float slack = 0.51f;
  if (b.xMin >= area.xMin - slack && b.yMin >= area.yMin - slack && b.xMax <= area.xMax + slack &&
      b.yMax <= area.yMax + slack)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << b.xMin << ", " << b.yMin << ")-(" << b.xMax << ", " << b.yMax << ") is not inside ("
         << area.xMin << ", " << area.yMin << ")-(" << area.xMax << ", " << area.yMax << ")";
}

class OwnAdsInTheGame : public qptest::GameSceneTest {
 protected:
  explicit OwnAdsInTheGame(qptest::AppFixture::Options o = {}) : GameSceneTest(std::move(o)) {
    // What start-up makes of the screen (the bench turns the notch off).
    a().GBL->set("iPhoneX", qp::notchFlag(f.plat().device, a().Constants->viewW, a().Constants->viewH));
  }

  // The run's server texts: the ad order, and the own interstitials with their pictures in place.
  // The own list first: its entries are merged by the parse even into a line that begins with "none".
  void serverSent(const std::string& order, const std::vector<qp::OurInterstitialEntry>& own = {}) {
    if (!own.empty()) a().adMgr->addOurInterstitials(own);
    a().prefObject->setPref("bannerAdOrder", order);
    a().adMgr->getParseAdOrder();
  }
  // A picture of the sample server as the download k of this run.
  void pictureArrived(int k, const std::string& sample = "ourint_sample1.jpg") {
    std::filesystem::copy_file(std::string(QP_SOURCE_DIR) + "/samples/server/quillop/pictures/" + sample,
                               f.docFile("ourinterstitial_" + std::to_string(k) + ".jpg"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  static qp::OurInterstitialEntry appEntry(int k, const std::string& tag = "lanternloop") {
    return {"app",
            "1",
            "ourinterstitial_" + std::to_string(k) + ".jpg",
            "lanternloop",
            tag,
            "100000001",
            "org.example.lanternloop",
            "org.example.lanternloop.kindle"};
  }
  static qp::OurInterstitialEntry urlEntry(int k, const std::string& address,
                                           const std::string& tag = "pebble") {
    return {"url",  "1",   "ourinterstitial_" + std::to_string(k) + ".jpg", address, tag, "none",
            "none", "none"};
  }

  // Ready for the ads at the end of a puzzle from level 10 on: no rate prompt, no streak, no host.
  void endOfPuzzleOffersAnAd() {
    noEndOfPuzzlePrompts();
    a().prefObject->setPref("tobrinAppearAtGameEnd", 999);
    quiet();
  }
  // Solves the puzzle on the board and lets the end-of-puzzle dialogue make its request.
  qp::DiEndgame* solveToTheEnd() {
    if (!solve()) return nullptr;
    f.advance(1800);
    qp::Gamescreen* s = scene();
    if (!s) return nullptr;
    auto name = s->returnDialogueNameBeginsWith("gameend_");
    return name ? s->registry.findAs<qp::DiEndgame>(*name) : nullptr;
  }

  Json dump() { return plat::script::dumpTree(f.plat().stage.root()); }
  std::vector<Node> nodes(const std::string& name) {
    std::vector<Node> out;
    collect(dump(), name, out);
    return out;
  }
  std::optional<Node> node(const std::string& name) {
    auto all = nodes(name);
    if (all.empty()) return std::nullopt;
    return all.front();
  }
  plat::Bounds visibleArea() {
    const plat::Canvas& c = f.plat().stage.canvas();
    return {0, 0, c.actualW(), c.actualH()};
  }
  plat::Bounds safeArea() {
    const plat::DeviceProfile& d = f.plat().device;
    plat::Bounds v = visibleArea();
    v.yMin += d.insetTop;
    v.yMax -= d.insetBottom;
    return v;
  }
  std::vector<Json> outbox(const std::string& kind) {
    std::vector<Json> out;
    for (const Json& r : f.ctx().apps.outbox().records())
      if (r.value("kind", "") == kind) out.push_back(r);
    return out;
  }
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const auto& r : plat::readJsonLines(f.ctx().analytics.filePath()))
      out.push_back(r.value("event", ""));
    return out;
  }
  int count(const std::vector<std::string>& v, const std::string& s) {
    return int(std::count(v.begin(), v.end(), s));
  }
  // A touch that begins at one point and is lifted at another, a frame apart.
  void drag(float x0, float y0, float x1, float y1) {
    f.plat().input.touch(plat::TouchPhase::Began, x0, y0);
    f.frames(1);
    f.plat().input.touch(plat::TouchPhase::Moved, x1, y1);
    f.frames(1);
    f.plat().input.touch(plat::TouchPhase::Ended, x1, y1);
    f.frames(1);
  }
};

}  // namespace ourads
