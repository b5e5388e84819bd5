// Forty puzzles by taps on the built program, headless, over six calendar days and two launches,
// with the server texts (an alert ad, an ad order) served on the loopback and the stand-in ad
// networks: what the player sees at the end of each puzzle (the streak panel on the first solve of
// a day, with its day count, bonus and, after the skipped day, the dates; the offers on their
// levels; the coins on the bar) and what is stored afterwards (counter, preferences, analytics).
//
// The script is written from the shipped puzzle files (the tiles are named in their letter
// order), so it follows the puzzles wherever they change, within the first forty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/prefMgr.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "play/contentMgr.h"
#include "play/xml_parse.h"
#include "support/harness.h"
#include "support/http_server.h"
#include "support/program.h"

namespace {

using Json = plat::json::Json;

// ---------------------------------------------------------------- the plan and the rules

// One launch: its first calendar day (as a day count from the first launch's) and its steps, each
// a level solved in order or "+N", the calendar moved on N days.
struct Launch {
  const char* date;
  int day;
  std::vector<std::string> steps;
};

// Feb 26 to Mar 5 2025: a month's end on the way, Mar 1 skipped. The second launch starts on the
// day the first one ended, so its first solves are no new streak day.
const std::vector<Launch> kPlan = {
    {"2025-02-26", 0, {"1",  "2",  "3",  "4",  "5",  "+1", "6",  "7",  "8",  "9",  "10", "11", "+1",
                       "12", "13", "14", "15", "16", "17", "+2", "18", "19", "20", "21", "22"}},
    {"2025-03-02", 4, {"23", "24", "25", "+1", "26", "27", "28", "29", "30", "31", "+1",
                       "32", "33", "34", "35", "36", "37", "+1", "38", "39", "40"}},
};

constexpr int kStartCoins = 50;
const int kBonus[11] = {0, 0, 4, 6, 8, 10, 12, 15, 20, 25, 40};
const char* const kTopText[5] = {"", "You've begun a streak! Earn bonuses of up to 40 coins!",
                                 "Two days in a row!\nHere are 4 bonus coins!",
                                 "Three days in a row!\nYou earned 6 bonus coins!",
                                 "Four days in a row!\nHere are 8 bonus coins!"};

enum class Offer { none, ratePrompt, alertAd, ad, videoOrHost };

// What the rules make of one level of the plan.
struct Expect {
  int level = 0;
  int launch = 0;
  int streakDay = 0;    // 0: no panel
  int coinsBefore = 0;  // the bar while the level's coins fly
  int coinsAfter = 0;   // and once they and any bonus have landed
  Offer offer = Offer::none;
  bool afterGap = false;  // the first solve after the skipped day
};

std::vector<Expect> expectations() {
  std::vector<Expect> out;
  int coins = kStartCoins, streak = 0;
  std::optional<int> lastDay;  // of the last streak date
  bool rateDue = true;         // from level 19 until "No Thanks"
  for (std::size_t li = 0; li < kPlan.size(); ++li) {
    int day = kPlan[li].day;
    bool alertArmed = true;  // each launch fetches the alert ad once
    for (const std::string& s : kPlan[li].steps) {
      if (s[0] == '+') {
        day += std::stoi(s.substr(1));
        continue;
      }
      Expect e;
      e.level = std::stoi(s);
      e.launch = int(li);
      // The first solve of a day from level 4 on: the next day goes on, a gap starts again.
      if (e.level >= 4 && day != lastDay) {
        const bool next = lastDay && day - *lastDay == 1;
        e.afterGap = lastDay && !next;
        streak = next ? streak + 1 : 1;
        lastDay = day;
        e.streakDay = streak;
      }
      e.coinsBefore = coins;
      coins += 2 + kBonus[e.streakDay];
      e.coinsAfter = coins;
      if (e.level >= 10 && !e.streakDay) {
        if (rateDue && e.level >= 19) {
          e.offer = Offer::ratePrompt;
          rateDue = false;
        } else if (alertArmed && e.level % 3 == 0) {
          e.offer = Offer::alertAd;
          alertArmed = false;
        } else {
          e.offer = e.level % 2 == 0 ? Offer::ad : Offer::videoOrHost;
        }
      }
      out.push_back(e);
    }
  }
  return out;
}

// ---------------------------------------------------------------- the script

struct Puzzle {
  std::string type;
  std::vector<std::string> answers;
  std::vector<std::string> letters;
};

Puzzle shipped(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/puzzles/ruvud_%05d.xml", n);
  const qp::PuzzleRecord r = qp::parseQuilXML(plat::io::readText(qptest::resourcesDir() + name).value_or(""));
  return {r.PuzzleType, r.AnswerArray, r.LetterArray};
}

// Each answer in turn, spelt with the first free tile of each letter ("let_001" is the first).
std::vector<std::vector<int>> tilesFor(const Puzzle& p) {
  std::vector<std::vector<int>> words;
  std::vector<bool> used(p.letters.size());
  for (const std::string& w : p.answers) {
    std::vector<int> tiles;
    for (char ch : w)
      for (std::size_t k = 0; k < p.letters.size(); ++k)
        if (!used[k] && p.letters[k] == std::string(1, ch)) {
          used[k] = true;
          tiles.push_back(int(k) + 1);
          break;
        }
    words.push_back(tiles);
  }
  return words;
}

std::string dumpName(int level, char when) {
  char s[16];
  std::snprintf(s, sizeof s, "e%02d%c.json", level, when);
  return s;
}

// What a player does. At the start of a puzzle: the tutorials' own taps; for a type met for the
// first time its alert answered NO THANKS; for a type other than the last one's the definition
// card tapped away, after the one shake reminder of these levels. At its end: a look at once (and
// the alert answered), a tap where a full-screen ad has its close control (on the backdrop when
// there is none), the 5 s an ad holds the buttons, a second look, continue.
class ScriptWriter {
 public:
  std::string launch(std::size_t li, const std::map<int, Expect>& byLevel) {
    std::ostringstream s;
    s << "wait 3500\n";
    if (li == 0) s << "waitfor iconalert_button3 6000\nwait 400\ntapname iconalert_button3\nwait 400\n";
    s << "tapname playbtn\nwait 2000\n";
    const auto& steps = kPlan[li].steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i][0] == '+') {
        s << "day " << steps[i] << "\nwait 1500\n";
        // Two days after the last solve the reminder of the level reached is due at once.
        if (steps[i] != "+1") s << "dump reminder.json\nalert 1\nwait 500\n";
        continue;
      }
      const Expect& e = byLevel.at(std::stoi(steps[i]));
      puzzleStart(s, e.level);
      s << "waitfor continueBtn 6000\nwait 300\ndump " << dumpName(e.level, 'a') << "\n";
      if (kShots.count(e.level)) s << "shot " << e.level << "a.png\n";
      if (e.streakDay) {
        s << "waitfor streak 4000\nwait 6000\n";  // the bonus lands by 5.7 s
      } else {
        if (e.offer == Offer::alertAd) s << "alert 1\n";
        if (e.offer == Offer::ratePrompt) s << "alert 2\n";  // No Thanks
        s << "wait 2000\n";
        if (e.level >= 10) s << "tap 718 70\nwait 3000\n";
      }
      s << "dump " << dumpName(e.level, 'b') << "\n";
      if (kShots.count(e.level)) s << "shot " << e.level << "b.png\n";
      // The first launch ends on its last dialogue, so the next puzzle starts in the second.
      if (i + 1 < steps.size()) s << "tapname continueBtn\nwait 2500\n";
    }
    s << "quit\n";
    return s.str();
  }

  // Pictures of both kinds of ad, the offers and the panels on both sides of the skipped day.
  static inline const std::set<int> kShots{10, 11, 14, 15, 17, 19, 12, 18, 26};

 private:
  void puzzleStart(std::ostringstream& s, int level) {
    const Puzzle p = shipped(level);
    std::vector<std::vector<int>> words = tilesFor(p);
    s << "# level " << level << "\n";
    if (p.answers == std::vector<std::string>{"HEAT", "WAVE"}) {
      s << "wait 6000\ntapname tutorial_touchlayer\nwait 15000\ntapname tutorial_touchlayer\n"
           "wait 30000\ntapname tutorial_touchlayer\n";
      return;
    }
    if (p.answers == std::vector<std::string>{"ARCTIC", "OCEAN"}) {
      // The tutorial types ARCTIC with tiles of its own choosing; OCEAN takes the rest.
      s << "wait 6500\ntapname tutorial_touchlayer\nwait 17000\n";
      words = {{9, 5, 6, 1, 8}};
    } else if (!seenTypes_.count(p.type)) {
      seenTypes_.insert(p.type);
      s << "alert 1\nwait 600\n";
      lastType_ = p.type;
    } else if (p.type != lastType_) {
      s << "wait 1000\n";
      if (level >= 4 && !shakeReminded_) {
        shakeReminded_ = true;
        s << "alert 1\nwait 300\n";
      }
      s << "tapname typeoverlay_card\nwait 1400\n";
      lastType_ = p.type;
    }
    for (const auto& w : words) {
      for (int t : w) {
        char name[16];
        std::snprintf(name, sizeof name, "let_%03d", t);
        s << "tapname " << name << "\nwait 300\n";
      }
      s << "wait 600\n";
    }
  }

  std::set<std::string> seenTypes_;
  std::string lastType_ = "qx";
  bool shakeReminded_ = false;
};

// ---------------------------------------------------------------- the display dumps

// The first node of each name, depth first, and whether a player can see it; the images drawn in
// their place.
struct Tree {
  std::map<std::string, std::pair<Json, bool>> nodes;
  std::vector<std::string> missingImages;
  bool ok = false;

  explicit Tree(const std::string& path) {
    const Json j = Json::parse(plat::io::readText(path).value_or(""), nullptr, false);
    ok = j.is_object();
    if (ok) walk(j, true);
  }
  bool has(const std::string& name) const { return nodes.count(name) > 0; }
  bool shows(const std::string& name) const {
    auto it = nodes.find(name);
    return it != nodes.end() && it->second.second;
  }
  // The node's text, or its first text child's.
  std::string text(const std::string& name) const {
    auto it = nodes.find(name);
    if (it == nodes.end()) return "(none)";
    const Json& n = it->second.first;
    if (plat::json::getString(n, "kind").value_or("") == "text")
      return plat::json::getString(n, "text").value_or("");
    if (auto c = n.find("children"); c != n.end() && c->is_array())
      for (const auto& k : *c)
        if (plat::json::getString(k, "kind").value_or("") == "text")
          return plat::json::getString(k, "text").value_or("");
    return "";
  }
  std::string image(const std::string& name) const {
    auto it = nodes.find(name);
    return it == nodes.end() ? "" : plat::json::getString(it->second.first, "image").value_or("");
  }

 private:
  void walk(const Json& n, bool parentShows) {
    const bool shows = parentShows && plat::json::getBool(n, "visible").value_or(true) &&
                       plat::json::getNumber(n, "alpha").value_or(1) > 0;
    const std::string name = plat::json::getString(n, "name").value_or("");
    if (!name.empty() && !nodes.count(name)) nodes[name] = {n, shows};
    if (plat::json::getBool(n, "found") == false)
      missingImages.push_back(plat::json::getString(n, "image").value_or(""));
    if (auto c = n.find("children"); c != n.end() && c->is_array())
      for (const auto& k : *c) walk(k, shows);
  }
};

// What the test knows of a schedule's next level: a range, narrowed by each level it passes over
// and drawn anew (odd, step from minStep to maxStep) where it shows.
struct Schedule {
  const char* name;
  int lo, hi, minStep, maxStep;
  void passedOver(int level) {
    lo = std::max(lo, level + 1);
    EXPECT_LE(lo, hi) << name << " not shown by level " << level;
  }
  void shownAt(int level) {
    EXPECT_LE(lo, level) << name << " shown too early, at level " << level;
    lo = level + minStep;
    hi = level + maxStep;
  }
  void expectStored(int stored) const {
    EXPECT_TRUE(stored >= lo && stored <= hi && stored % 2 == 1)
        << name << " stored as " << stored << ", not an odd level from " << lo << " to " << hi;
  }
};

// ---------------------------------------------------------------- the run

TEST(EndgameCalendar, FortyPuzzlesOverSixDaysWithASkippedDayAndTwoLaunches) {
  qptest::TempDir dir;
  const std::string docs = dir.file("docs");
  qptest::TestHttpServer server;
  ASSERT_TRUE(server.running());
  server.text("/texts/vurovir_alertad_android.txt",
              R"({"type": "information", "title": "NEWS", "body": "Something new.", "button1": "OK"})");
  server.text("/texts/vurovir_bannerads_android2.txt", "admobbanner\nalinterstitial\nalvideo");
  const std::string base = server.url("/texts/");
  ASSERT_TRUE(plat::io::writeAtomic(
      dir.file("settings.json"),
      R"({"server": {"baseTextFileURL": ")" + base + R"(", "baseTextFileURLAndroid": ")" + base + "\"}}"));

  const std::vector<Expect> expect = expectations();
  std::map<int, Expect> byLevel;
  for (const Expect& e : expect) byLevel[e.level] = e;
  ASSERT_EQ(byLevel.size(), 40u);
  ScriptWriter writer;
  for (std::size_t li = 0; li < kPlan.size(); ++li) {
    const std::string script = dir.file("launch" + std::to_string(li + 1) + ".txt");
    ASSERT_TRUE(plat::io::writeAtomic(script, writer.launch(li, byLevel)));
    const auto r = qptest::runProgram(
        dir.path(),
        {"--headless", "--documents", docs, "--seed", std::to_string(5 + li), "--country", "US", "--date",
         kPlan[li].date, "--settings", dir.file("settings.json"), "--script", script},
        {.timeoutSeconds = 120, .appendStderr = li > 0});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  Schedule video{"the video button", 15, 15, 7, 15}, host{"the host figure", 11, 11, 10, 26};
  std::map<int, std::string> lastAdKind;  // by launch
  for (const Expect& e : expect) {
    SCOPED_TRACE("level " + std::to_string(e.level));
    const Tree first(dir.file(dumpName(e.level, 'a'))), last(dir.file(dumpName(e.level, 'b')));
    ASSERT_TRUE(first.ok && last.ok);
    EXPECT_EQ(first.missingImages, std::vector<std::string>{});
    EXPECT_EQ(last.missingImages, std::vector<std::string>{});
    EXPECT_EQ(first.text("gameend_level"), std::to_string(e.level));
    EXPECT_TRUE(first.has("coin1") && first.has("coin2") && !first.has("coin3"))
        << "the level's two coins fly";
    EXPECT_EQ(first.text("coindisplay"), std::to_string(e.coinsBefore)) << "the old count while coins fly";
    EXPECT_EQ(last.text("coindisplay"), std::to_string(e.coinsAfter));

    // The streak panel, on the first solve of a day only.
    EXPECT_EQ(last.has("streak"), e.streakDay > 0);
    if (e.streakDay) {
      EXPECT_EQ(last.text("streak_toptext"), kTopText[e.streakDay]);
      for (int i = 1; i <= 10; ++i) {
        const bool done = last.image("streak_day_" + std::to_string(i)).find("_done_") != std::string::npos;
        EXPECT_EQ(done, i <= e.streakDay) << "marker " << i;
      }
      EXPECT_FALSE(last.has("coin1")) << "every bonus coin has landed";
      EXPECT_TRUE(last.shows("continueBtn"));
      if (e.afterGap) {
        EXPECT_EQ(last.text("streak_dates"),
                  "Today's Date:  March 2, 2025\nPrevious Solved Date:  February 28, 2025");
      } else {
        EXPECT_FALSE(last.has("streak_dates"));
      }
    }

    // At most one offer, on its levels.
    const std::string alert = first.has("alert_title") ? first.text("alert_title") : "";
    EXPECT_EQ(alert, e.offer == Offer::ratePrompt ? "Enjoying the Game?"
                     : e.offer == Offer::alertAd  ? "NEWS"
                                                  : "");
    EXPECT_FALSE(last.has("alert_title")) << "every alert answered";
    const bool banner = first.has("testad_banner"), full = first.has("testad_interstitial");
    EXPECT_EQ(banner || full, e.offer == Offer::ad);
    EXPECT_FALSE(banner && full);
    if (banner || full) {
      EXPECT_EQ(first.text("testad_network"), banner ? "AdMob" : "AppLovin");
      const std::string kind = banner ? "banner" : "interstitial";
      EXPECT_NE(lastAdKind[e.launch], kind) << "banners and full-screen ads take turns";
      lastAdKind[e.launch] = kind;
      EXPECT_FALSE(last.has("testad_interstitial")) << "its close control took it away";
    }
    const bool videoBtn = last.shows("videoBtn"), figure = first.has("tobrin");
    EXPECT_FALSE(videoBtn && figure);
    if (e.offer == Offer::videoOrHost) {
      // The host figure is tried only when the video button did not show.
      if (videoBtn) {
        video.shownAt(e.level);
      } else {
        video.passedOver(e.level);
        if (figure)
          host.shownAt(e.level);
        else
          host.passedOver(e.level);
      }
    } else {
      EXPECT_FALSE(videoBtn || first.has("videoBtn"));
      EXPECT_FALSE(figure);
    }
    if (HasFailure()) break;  // one level's story is enough
  }
  EXPECT_EQ(Tree(dir.file("reminder.json")).text("alert_title"), "Glad You are Playing");

  // The stores: every solve counted once, with its coins and the bonuses of the streak days.
  const Json counter = Json::parse(
      plat::io::readText(docs + "/" + qp::ContentMgr::mainLevelCounterFile).value_or(""), nullptr, false);
  ASSERT_TRUE(counter.is_object());
  EXPECT_EQ(qp::stripNumGameString(plat::json::stringOr(counter, "numgames", "")), 40);
  EXPECT_EQ(qp::stripFastestString(plat::json::stringOr(counter, "fastest", "")), expect.back().coinsAfter);
  EXPECT_EQ(expect.back().coinsAfter, kStartCoins + 2 * 40 + 4 + 6 + 4 + 6 + 8);

  auto prefs = qp::parsePrefText(plat::io::readText(docs + "/rivu_pref_version1A.txt").value_or(""))
                   .value_or(qp::PrefMap{});
  EXPECT_EQ(prefs["streakString"], "250302,250303,250304,250305") << "a new run after the gap of Mar 1";
  EXPECT_EQ(prefs["streakInitialized"], "true");
  EXPECT_EQ(prefs["firstPlayDate"], "250226");
  EXPECT_EQ(prefs["hideRateGameDialogue"], "true") << "No Thanks";
  const int rate = std::atoi(prefs["rateGameAtGameEnd"].c_str());
  EXPECT_TRUE(rate >= 19 + 18 && rate <= 19 + 32) << rate;
  video.expectStored(std::atoi(prefs["nextVideoEarnLevel"].c_str()));
  host.expectStored(std::atoi(prefs["tobrinAppearAtGameEnd"].c_str()));
  EXPECT_EQ(prefs["bannerAdOrder"], "admobbanner\nalinterstitial\nalvideo");
  EXPECT_EQ(prefs["displayAds"], "true");

  // The third day of each run of days is told to analytics, the others are not.
  const std::string log = plat::io::readText(docs + "/analytics.log").value_or("");
  std::vector<std::string> rewards;
  for (std::size_t at = log.find("streakreward_"); at != std::string::npos;
       at = log.find("streakreward_", at + 1))
    rewards.push_back(log.substr(at, log.find('"', at) - at));
  EXPECT_EQ(rewards, (std::vector<std::string>{"streakreward_3", "streakreward_3"}));
}

}  // namespace
