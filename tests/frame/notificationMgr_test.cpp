// Local notifications on the virtual clock and calendar: the three reminders each solve leaves,
// their texts, the host's alerts when one falls due or launched the game, the bookkeeping file's
// recovery and atomic rewrite, and the order of the launch reminder and the new-puzzles notice
// across two landings.
#include "frame/notificationMgr.h"
#include "frame/globalHolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/prefMgr.h"
#include "frame/startup.h"
#include "frame/storeHealth.h"
#include "platform/display/backend.h"
#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/platform.h"
#include "platform/system/log.h"
#include "play/contentMgr.h"
#include "support/app_fixture.h"
#include "support/unprivileged.h"

namespace {

using plat::PlatformKind;
using plat::json::Json;
using qp::NotificationMgr;

constexpr std::int64_t kDay = 86400;
// The calendar is fixed at this moment, which makes every due time exact and independent of the
// day the tests run on.
constexpr std::int64_t kStart = 1'600'000'000;  // a Sunday in September 2020

qptest::AppFixture::Options device(PlatformKind kind) {
  qptest::AppFixture::Options o;
  o.device.platform = kind;
  o.device.osVersion = kind == PlatformKind::Apple ? "14.2" : "11";
  return o;
}

// The record stores the local time in the C library's own format, which depends on the time zone
// and locale. The expected text is therefore computed in the same way and not written out.
std::string localTimeText(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[128];
  return std::string(buf, std::strftime(buf, sizeof buf, "%c", &local));
}

// The fixture keeps two clocks apart: the calendar decides when a reminder is due, and the virtual
// runtime clock drives the service that looks for due ones. Managers are made by the tests and
// destroyed before the fixture, while the notification service and the documents folder stay, so
// making another manager acts as a new start. What a manager plays goes to played, and the level
// it reports comes from completed.
class Reminders : public ::testing::Test {
 protected:
  explicit Reminders(PlatformKind kind = PlatformKind::Android) : f(device(kind)) {
    f.plat().runtime.calendar().setFixed(kStart);
  }
  // The fault hook is global, so it is removed here as well, in case a failed ASSERT leaves a test
  // before its own reset.
  ~Reminders() override { plat::io::setWriteFaultHook(nullptr); }

  std::unique_ptr<NotificationMgr> make(std::optional<plat::NotificationEvent> launch = std::nullopt) {
    NotificationMgr::Links links;
    links.play = [this](std::string_view name) { played.emplace_back(name); };
    links.completedLevels = [this] { return completed; };
    return std::make_unique<NotificationMgr>(std::move(launch), f.ctx(), f.constants(), f.prefs(), links);
  }
  plat::Notifications& service() { return f.ctx().notifications; }
  const std::vector<plat::AlertRecord>& alerts() { return f.ctx().alerts.history(); }
  std::string notesPath() { return f.docFile("ridavorerad_notes.txt"); }
  // A missing file and one that does not parse both give nothing here; tests that need to tell
  // them apart read the text itself.
  std::optional<Json> notes() {
    auto text = plat::io::readText(notesPath());
    return text ? plat::json::parse(*text) : std::nullopt;
  }
  // Moves the calendar on and lets the service's once-a-second check run.
  void passDays(double days) {
    // The calendar jumps at once, with no frames for the days between. The 1100 ms that follow are
    // what make the service notice: passDays(0.2) adds 17,280 seconds and then runs one check.
    f.plat().runtime.calendar().advanceSeconds(std::int64_t(days * kDay));
    f.advance(1100);
  }

  qptest::AppFixture f;
  std::vector<std::string> played;
  int completed = 0;
};

// ---------------------------------------------------------------- scheduling

TEST_F(Reminders, TwoSolvesLeaveExactlyThreeRemindersForTheSecondLevel) {
  auto mgr = make();
  mgr->puzzleEndSetNotifications(7);
  f.plat().runtime.calendar().advanceSeconds(3600);
  // The second solve must replace the three reminders of the first. If it only added to them, six
  // would be pending.
  mgr->puzzleEndSetNotifications(8);
  const std::int64_t now = kStart + 3600;

  const auto pending = service().pending();
  ASSERT_EQ(pending.size(), 3u);
  const Json record = *notes();
  for (std::size_t i = 0; i < 3; ++i) {
    const qp::ReminderText& r = NotificationMgr::reminders()[i];
    const plat::LocalNotification& n = pending[i];
    SCOPED_TRACE(r.id);
    // Due times count from the second solve, an hour after the start, so the two-day reminder
    // falls at now + 172,800 seconds.
    EXPECT_EQ(n.due, now + r.days * kDay);
    EXPECT_EQ(n.badge, 1);
    EXPECT_EQ(n.data, (Json{{"title", r.title}, {"body", r.body}, {"id", r.id}}));
    bool ofLevel8 = false;
    // The text is drawn from up to three choices, and unused places are null, so any available
    // choice that names level 8 is accepted. A reminder left over from level 7 would match none.
    for (int k = 0; k < 3; ++k)
      ofLevel8 = ofLevel8 || (r.systemTexts[k] && n.alert == NotificationMgr::systemText(r, k, 8));
    EXPECT_TRUE(ofLevel8) << n.alert;

    const Json& e = record.at(r.id);
    EXPECT_EQ(e.at("set"), true);
    EXPECT_EQ(e.at("info"), 8);
    // The stored id ties the entry to the scheduled notification; with a stale id the record would
    // point to a reminder that no longer exists.
    EXPECT_EQ(e.at("systemid"), n.id);
    EXPECT_EQ(e.at("dateset"), localTimeText(now));
  }
  // A solve fills the three reminder entries only. The update entry keeps its blank form but must
  // be present, because a file without it counts as damaged.
  EXPECT_EQ(record.at("appupdate"), (Json{{"systemid", ""}, {"dateset", ""}, {"set", false}, {"info", 0}}));
  EXPECT_EQ(record.size(), 4u);
  EXPECT_EQ(mgr->currentBadgeNumber, 1);
}

TEST(ReminderTexts, NameTheLevelSolvedOrTheNextAndAreSignedByTheHost) {
  const auto& r = NotificationMgr::reminders();
  struct Case {
    int reminder, choice;
    const char* text;
  } cases[] = {
      {0, 0, "You have completed Level #7! Let's go even higher!"},
      {0, 1, "Quillop is awaiting your return. You're working on Level #8!"},
      {0, 2, "You recently solved Level #7! Come solve some more puzzles!"},
      {1, 0, "Quillop has had a nice rest. You are on Level #8!"},
      {1, 1, "The best puzzles are still ahead! Your next challenge is Level #8!"},
      {1, 2, "You solved Level #7 ten days ago! Is it time for more fun?"},
      {2, 0, "Quillop invites you back! It has missed your mental brilliance! You're on Level #8!"},
  };
  // Each text names either the level just solved or the one after it. For level 7, choice 0 of the
  // first reminder says 7 and choice 1 says 8.
  for (const auto& c : cases) EXPECT_EQ(NotificationMgr::systemText(r[c.reminder], c.choice, 7), c.text);
  EXPECT_EQ(NotificationMgr::systemText(r[0], 0, 1234),
            "You have completed Level #1234! Let's go even higher!");

  // The ids are also the keys of the bookkeeping file and come back in the notification data, so
  // changing one would make files already written count as damaged.
  EXPECT_STREQ(r[0].id, "levelattained");
  EXPECT_EQ(r[0].days, 2);
  EXPECT_STREQ(r[0].title, "Glad You are Playing");
  EXPECT_STREQ(r[0].body, "Good luck with my\nnext several puzzles!\n\n--   Tobrin Vastel   --");
  EXPECT_STREQ(r[1].id, "inactive10days");
  EXPECT_EQ(r[1].days, 10);
  EXPECT_STREQ(r[1].title, "Welcome Back!");
  EXPECT_STREQ(r[1].body,
               "I'm so glad that you have returned to play more puzzles of mine!\n\n--   Tobrin Vastel   --");
  EXPECT_STREQ(r[2].id, "inactive1month");
  EXPECT_EQ(r[2].days, 30);
  EXPECT_STREQ(r[2].title, "You Returned!");
  EXPECT_STREQ(
      r[2].body,
      "Welcome back!\nI'm so happy that you will be playing more of my puzzles!\n\n--   Tobrin Vastel   --");
  EXPECT_EQ(
      NotificationMgr::newPuzzlesText(25),
      "Thank you for updating my game.\nThe update added an\nadditional 25 puzzle levels for\nyou to solve "
      "and enjoy.\nHave fun!\n \n--   Tobrin Vastel   --");
}

TEST_F(Reminders, EveryTextOfAReminderIsDrawnInTime) {
  auto mgr = make();
  std::vector<std::set<std::string>> seen(3);
  // If three texts are equally likely, the chance that a given one never appears in 60 draws is
  // (2/3)^60, about 3 in 100 billion, so a missing text means that it can't be drawn.
  for (int solve = 0; solve < 60; ++solve) {
    mgr->puzzleEndSetNotifications(7);
    const auto pending = service().pending();
    ASSERT_EQ(pending.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) seen[i].insert(pending[i].alert);
  }
  EXPECT_EQ(seen[0].size(), 3u);
  EXPECT_EQ(seen[1].size(), 3u);
  EXPECT_EQ(seen[2].size(), 1u);
}

// ---------------------------------------------------------------- arriving

TEST_F(Reminders, EachReminderThatFallsDueShowsTheHostsAlert) {
  auto mgr = make();
  mgr->puzzleEndSetNotifications(7);
  // The steps add up to 1.9, 2.1, 10.1 and 30.1 days, so after the first quiet check each one
  // passes just one of the due times at 2, 10 and 30 days.
  passDays(1.9);
  EXPECT_TRUE(alerts().empty());
  passDays(0.2);
  ASSERT_EQ(alerts().size(), 1u);
  passDays(8);
  passDays(20);
  ASSERT_EQ(alerts().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const qp::ReminderText& r = NotificationMgr::reminders()[i];
    EXPECT_EQ(alerts()[i].title, r.title);
    EXPECT_EQ(alerts()[i].message, r.body);
    EXPECT_EQ(alerts()[i].buttons, std::vector<std::string>{"OK"});
  }
  EXPECT_EQ(played, (std::vector<std::string>{"success4", "success4", "success4"}));
  EXPECT_TRUE(service().pending().empty());
}

TEST_F(Reminders, TheUpdateSlotAndPlainNotificationsShowNoAlert) {
  auto mgr = make();
  service().schedule(0, "update", 0, "", {{"id", "appupdate"}});
  // This one carries no data at all, so it neither plays nor shows anything, unlike the update
  // notification, which plays because it has data.
  service().schedule(0, "plain", 0, "");
  f.advance(1100);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(played, std::vector<std::string>{"success4"}) << "custom data plays, none does not";
}

TEST_F(Reminders, AReminderWithoutItsTextsShowsTheOnesItShouldCarry) {
  auto mgr = make();
  // The title is a number and the body is absent. Neither can be shown, so both are taken from the
  // reminder that the id names.
  service().schedule(0, "x", 0, "", {{"id", "inactive1month"}, {"title", 7}});
  f.advance(1100);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].title, "You Returned!");
  EXPECT_EQ(alerts()[0].message, NotificationMgr::reminders()[2].body);
}

class AppleReminders : public Reminders {
 protected:
  AppleReminders() : Reminders(PlatformKind::Apple) {}
};

TEST_F(AppleReminders, ArrivalsCountTheBadgeDownAndDeletingClearsIt) {
  auto mgr = make();
  mgr->puzzleEndSetNotifications(3);
  // The badge is set to 2 so that counting down by one, to 1, can be told from clearing it, which
  // the deletion does afterwards.
  service().setBadge(2);
  passDays(2.1);
  EXPECT_EQ(service().badge(), 1);
  mgr->deleteAllNotificationsData();
  EXPECT_EQ(service().badge(), 0);
  EXPECT_TRUE(service().pending().empty());
  // Deleting takes the file away altogether, so the next start finds none and is treated as a
  // first start.
  EXPECT_FALSE(plat::io::exists(notesPath()));
  EXPECT_EQ(mgr->currentBadgeNumber, 0);
}

// ---------------------------------------------------------------- the bookkeeping file

TEST_F(AppleReminders, AMissingFileStartsFreshAndADamagedOneKeepsThePendingReminders) {
  const Json fresh = Json::parse(R"({"levelattained":{"systemid":"","dateset":"","set":false,"info":0},
      "inactive10days":{"systemid":"","dateset":"","set":false,"info":0},
      "inactive1month":{"systemid":"","dateset":"","set":false,"info":0},
      "appupdate":{"systemid":"","dateset":"","set":false,"info":0}})");
  // The well-formed record from which the cases are built. Each helper below changes a copy, so
  // every damaged text differs from a usable one in a single place.
  Json good = fresh;
  good["levelattained"] = {
      {"systemid", "n4"}, {"dateset", "Sun Sep 13 12:26:40 2020"}, {"set", true}, {"info", 7}};
  auto without = [&](const char* id) {
    Json j = good;
    j.erase(id);
    return j.dump();
  };
  auto with = [&](const char* id, const char* member, Json value) {
    Json j = good;
    j[id][member] = std::move(value);
    return j.dump();
  };
  auto replaced = [&](const char* id, Json value) {
    Json j = good;
    j[id] = std::move(value);
    return j.dump();
  };
  struct Case {
    const char* what;
    // No text stands for a missing file, which differs from an empty one: a missing file is a
    // first start, an empty one is damaged.
    std::optional<std::string> text;  // nothing: no file
    bool usable;
  } cases[] = {
      {"huge", std::string(2u << 20, ' '), false},
      {"missing", std::nullopt, false},
      {"empty", "", false},
      {"garbage", "{\"levelattained\":", false},
      {"an array", "[1,2,3]", false},
      {"an entry missing", without("appupdate"), false},
      {"an entry not an object", replaced("inactive10days", 5), false},
      {"set not a boolean", with("levelattained", "set", "yes"), false},
      {"info not a number", with("inactive1month", "info", "7"), false},
      {"systemid not a text", with("levelattained", "systemid", 4), false},
      {"as written", good.dump(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same state: no file from the case before, one old reminder pending
    // and a badge of 4. The reminder shows whether the start keeps or cancels what is scheduled.
    plat::io::removeFile(notesPath());
    if (c.text) {
      ASSERT_TRUE(plat::io::writeAtomic(notesPath(), *c.text));
    }
    service().cancelAll();
    service().schedule(5 * kDay, "an old reminder", 1, "", {{"id", "levelattained"}});
    service().setBadge(4);

    completed = 7;
    auto mgr = make();
    if (c.usable) {
      // A usable file is not rewritten at the start, so its bytes must be the same and not merely
      // its meaning.
      EXPECT_EQ(plat::io::readText(notesPath()), c.text) << "used as read";
      EXPECT_EQ(service().pending().size(), 1u);
      EXPECT_EQ(mgr->masterArray, good);
    } else if (!c.text) {  // a first start
      EXPECT_EQ(notes(), fresh);
      EXPECT_EQ(mgr->masterArray, fresh);
      // With no file there is no earlier play to protect, so the reminder still pending is
      // cancelled and a blank record is written.
      EXPECT_TRUE(service().pending().empty());
    } else {  // damaged: kept beside, the reminder still pending stands and is noted again
      // The texts are compared inside EXPECT_TRUE, so a mismatch does not print the 2 MiB of the
      // largest case.
      EXPECT_TRUE(plat::io::readText(notesPath() + ".damaged") == c.text) << "kept beside";
      ASSERT_EQ(service().pending().size(), 1u);
      const Json* e = mgr->entry("levelattained");
      ASSERT_NE(e, nullptr);
      // The id is taken from the reminder that is really pending, because the damaged file can't
      // supply it.
      EXPECT_EQ((*e)["systemid"], service().pending()[0].id);
      EXPECT_EQ((*e)["set"], true);
      // The level can't be read from the damaged file either, so it comes from the completed
      // count, 7.
      EXPECT_EQ((*e)["info"], 7);
      EXPECT_EQ(notes(), mgr->masterArray);
      // The kept copy is removed so that the next damaged case can't pass on a copy left by this
      // one.
      plat::io::removeFile(notesPath() + ".damaged");
    }
    EXPECT_EQ(service().badge(), 0);
  }
}

// A damaged file with nothing pending: the three reminders of the last solve, counted from its day.
TEST_F(Reminders, ADamagedFileWithNothingPendingSchedulesTheLastSolvesRemindersStillAhead) {
  struct Case {
    int daysAgo;       // the last streak date; -1: none known (today)
    size_t scheduled;  // reminders still ahead
  };
  // Reminders fall 2, 10 and 30 days after the last solve, and only those still ahead are set.
  // Five days on, the first has passed and two remain; after 12 days only the last remains, and
  // after 40 none. With no date known, the count starts today and all three are set.
  for (const Case& c : {Case{-1, 3}, Case{0, 3}, Case{5, 2}, Case{12, 1}, Case{40, 0}}) {
    SCOPED_TRACE(c.daysAgo);
    service().cancelAll();
    f.prefs().resetStreakTable();
    if (c.daysAgo >= 0) {
      // The streak keeps only a short date, so the day of the solve can be recovered but not its
      // hour.
      plat::Calendar then;
      then.setFixed(kStart - c.daysAgo * kDay);
      f.prefs().addDateToStreak(qp::todayShortDate(then));
    }
    ASSERT_TRUE(plat::io::writeAtomic(notesPath(), "{\"levelattained\":"));
    completed = 7;
    auto mgr = make();
    const auto pending = service().pending();
    ASSERT_EQ(pending.size(), c.scheduled);
    for (const auto& n : pending) {
      EXPECT_GT(n.due, kStart);
      EXPECT_NE(n.alert.find("Level #"), std::string::npos);
    }
    if (c.scheduled == 3) {
      // An upper limit and not an exact time: the start is worked out from a date alone, so the
      // first reminder can fall due earlier than 48 hours from now.
      EXPECT_LE(pending[0].due, kStart + 2 * kDay);
    }
    EXPECT_EQ(notes(), mgr->masterArray);
  }
}

TEST_F(Reminders, TheBookkeepingFileIsRewrittenWholeOrNotAtAll) {
  auto mgr = make();
  mgr->puzzleEndSetNotifications(7);
  const auto before = plat::io::readText(notesPath());
  ASSERT_TRUE(before);

  // Every write now fails. The file must keep level 7 while the manager goes on with level 9 in
  // memory.
  plat::io::setWriteFaultHook([](std::size_t) { return false; });
  plat::log::Capture log;
  mgr->puzzleEndSetNotifications(9);
  plat::io::setWriteFaultHook(nullptr);
  EXPECT_EQ(plat::io::readText(notesPath()), before) << "a failed rewrite leaves the old file whole";
  EXPECT_TRUE(log.contains("PROBLEM store: could not save " + notesPath()));
  EXPECT_EQ(mgr->entry("levelattained")->at("info"), 9) << "the record stays in memory";
  // No temporary file is left behind in the documents folder.
  for (const auto& e : std::filesystem::directory_iterator(f.documents()))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();

  // The next save that succeeds writes the whole record, so the failed one leaves no gap: the file
  // goes from level 7 straight to 10.
  mgr->puzzleEndSetNotifications(10);
  EXPECT_EQ(notes()->at("inactive10days").at("info"), 10);
  // The next start uses it as it is.
  mgr.reset();
  auto again = make();
  EXPECT_EQ(again->entry("inactive1month")->at("info"), 10);
  // The reminders live in the service and not in the manager, so a new start with a usable file
  // finds all three still scheduled.
  EXPECT_EQ(service().pending().size(), 3u);
}

// ---------------------------------------------------------------- the launch check

plat::NotificationEvent launchedBy(const char* id) {
  plat::NotificationEvent e;
  e.id = "n9";
  e.applicationState = "inactive";
  e.data = {{"id", id}, {"title", "Welcome Back!"}, {"body", "b"}};
  return e;
}

TEST_F(Reminders, TheLaunchCheckHandlesTheLaunchOnceThenAnnouncesNewPuzzlesOnce) {
  f.constants().newPuzzlesThisSession = 25;
  completed = 40;
  auto mgr = make(launchedBy("inactive10days"));
  mgr->checkLaunchArgs();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].title, "Welcome Back!");
  EXPECT_EQ(played, std::vector<std::string>{"success4"});
  EXPECT_EQ(f.constants().newPuzzlesThisSession, 25);
  // Set to true here so that the false read after the announcement must come from the announcement
  // and can't be left over from before.
  ASSERT_TRUE(f.prefs().setPref("hideRateGameDialogue", true));

  mgr->checkLaunchArgs();
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[1].title, "NEW PUZZLES!");
  EXPECT_EQ(alerts()[1].message, NotificationMgr::newPuzzlesText(25));
  EXPECT_EQ(alerts()[1].buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(f.constants().newPuzzlesThisSession, 0);
  EXPECT_EQ(f.prefs().getPref("hideRateGameDialogue"), qp::Value(false));
  // The announcement moves the rating question to 12 levels past the completed count: 40 + 12 =
  // 52, stored as a text.
  EXPECT_EQ(f.prefs().getPref("rateGameAtGameEnd"), qp::Value("52"));
  EXPECT_EQ(played, (std::vector<std::string>{"success4", "success3"}));
  ASSERT_TRUE(f.ctx().alerts.pressButton(1));
  f.frames(2);
  // The sound comes twice, once when the announcement opens and once when its button is pressed.
  EXPECT_EQ(played, (std::vector<std::string>{"success4", "success3", "success3"}));

  mgr->checkLaunchArgs();
  EXPECT_EQ(alerts().size(), 2u);
}

TEST_F(Reminders, ALaunchFromTheUpdateSlotShowsNothingButPlays) {
  auto mgr = make(launchedBy("appupdate"));
  mgr->checkLaunchArgs();
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(played, std::vector<std::string>{"success4"});
}

// ---------------------------------------------------------------- two launches of the game

// The build's resources with a puzzle list that ends earlier: the game before an update.
class EarlierList {
 public:
  explicit EarlierList(const std::string& last) {
    // The list has the same first puzzle and only an earlier last one. The temporary folder
    // belongs to this object, so the object must live as long as a game started on its path.
    qptest::linkResourcesWithList(dir_, R"({"main_first": "00001", "main_last": ")" + last + "\"}");
  }
  const std::string& path() const { return dir_.path(); }

 private:
  qptest::TempDir dir_;
};

// The game launched on one documents folder, again and again.
class Player {
 public:
  Player() = default;
  ~Player() { stop(); }
  plat::Session& start(const std::string& resources, const std::string& launchNotification = {}) {
    // The running game is stopped before the next launch, so two games never share the documents
    // folder at the same time.
    stop();
    qptest::AppFixture::Options o = options();
    o.resources = resources;
    o.launchNotification = launchNotification;
    f_.launch(o);
    game_ = std::make_unique<qp::Startup>(f_.ctx());
    // Set before the landing opens; otherwise the intro question would appear among the alerts
    // that the test counts.
    game_->app().GBL->set("promptedIntro", true);  // the landing shows no intro question
    return f_.session();
  }
  void stop() {
    // The game refers to the session's context, so it is destroyed before the session is stopped.
    game_.reset();
    f_.stop();
  }
  qp::App& a() { return game_->app(); }
  plat::Platform& plat() { return f_.plat(); }
  // Sounds played since the start, by name.
  std::vector<std::string> played() const {
    std::vector<std::string> out;
    for (const auto& path : f_.audio().played())
      for (const char* n : {"success3", "success4"})
        if (path.find(std::string("zz_") + n + "_wav") != std::string::npos) out.push_back(n);
    return out;
  }
  // Frames until the scene is entered (its create has run); false when it never is.
  bool reach(const std::string& scene) {
    // The frame limit turns a scene that never opens into a false result instead of an endless
    // loop.
    for (int i = 0; i < 2000; ++i) {
      if (plat().scenes.currentName() == scene) return true;
      plat().runtime.stepFrames(1);
    }
    return false;
  }
  // Leaves the landing scene the way back to it goes, and enters it again.
  bool landAgain() {
    // The steps stop at the first failure. Waiting for the transition scene first is necessary,
    // because the landing is still current when the change is requested and would otherwise count
    // as reached at once.
    return plat().scenes.gotoScene("transToLanding", "crossfade") && reach("transToLanding") &&
           reach("landingscreen");
  }

 private:
  static qptest::AppFixture::Options options() {
    qptest::AppFixture::Options o;
    o.seed = 3;
    o.fixedMetrics = true;
    o.launchNow = false;
    return o;
  }
  qptest::AppFixture f_{options()};
  std::unique_ptr<qp::Startup> game_;
};

TEST(LaunchFromAReminder, AfterAnUpdateTheReminderComesFirstAndTheNewPuzzlesAtTheNextLanding) {
  const std::string shipped = qptest::resourcesDir();
  const auto list = plat::io::readText(shipped + "/puzzles/allpuzzles.txt");
  ASSERT_TRUE(list) << "the build ships a puzzle list";
  const std::int64_t shippedLast = qp::stripZeroesReturnNum(
      plat::json::stringOr(plat::json::parse(*list).value_or(Json()), "main_last", ""));
  // Guards the subtraction below: with a shipped list of 20 puzzles or fewer, the earlier list
  // would end at zero or below.
  ASSERT_GT(shippedLast, 20);
  // An earlier version of the game, with 20 puzzles fewer; one puzzle solved.
  EarlierList before(qp::padLeadCharacters("0", 5, std::to_string(shippedLast - 20)));
  Player player;
  player.start(before.path());
  {
    qp::App& g = player.a();
    EXPECT_EQ(g.Constants->newPuzzlesThisSession, 0);
    // One completed level gives the later rating figure its starting point, and the reminders set
    // next provide the notification that launches the updated game.
    ASSERT_TRUE(g.contentMgr->recordLevelCompleted("main", "00001"));
    g.notificationMgr->puzzleEndSetNotifications(1);
  }
  std::string tenDays;
  // The service assigns its own ids, so the ten-day reminder is found by the id in its data. The
  // service's id is then copied out, because the launch needs it after this game has stopped.
  for (const auto& n : player.a().sys.notifications.pending())
    if (plat::json::stringOr(n.data, "id", "") == "inactive10days") tenDays = n.id;
  ASSERT_FALSE(tenDays.empty());
  player.stop();

  // The updated game, opened from the ten-day reminder.
  player.start(shipped, tenDays);
  qp::App& g = player.a();
  // The difference between the two lists: the game remembers the earlier last puzzle in the shared
  // documents folder and finds the shipped list 20 further on.
  EXPECT_EQ(g.Constants->newPuzzlesThisSession, 20);
  // A reference to the live history, so the counts below follow later alerts. It belongs to this
  // session and must not outlive it.
  const auto& alerts = g.sys.alerts.history();
  ASSERT_TRUE(player.reach("landingscreen"));
  // The two steps stand on either side of the 2000 ms wait: nothing may show after 1990 ms, and
  // the reminder must be there at 2010 ms.
  player.plat().runtime.advance(1990);
  EXPECT_TRUE(alerts.empty()) << "the launch check waits 2000 ms after the landing opens";
  player.plat().runtime.advance(20);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Welcome Back!");
  EXPECT_EQ(alerts[0].message, NotificationMgr::reminders()[1].body);
  EXPECT_EQ(player.played(), std::vector<std::string>{"success4"});
  EXPECT_EQ(g.Constants->newPuzzlesThisSession, 20) << "the announcement waits for the next landing";
  ASSERT_TRUE(g.sys.alerts.pressButton(1));
  player.plat().runtime.stepFrames(2);

  // The next opening of the landing scene announces the new puzzles.
  ASSERT_TRUE(player.landAgain());
  player.plat().runtime.advance(2010);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[1].title, "NEW PUZZLES!");
  EXPECT_EQ(alerts[1].message, NotificationMgr::newPuzzlesText(20));
  EXPECT_EQ(g.prefObject->getPref("hideRateGameDialogue"), qp::Value(false));
  EXPECT_EQ(g.prefObject->getPref("rateGameAtGameEnd"), qp::Value("13"));  // 1 completed + 12
  EXPECT_EQ(player.played(), (std::vector<std::string>{"success4", "success3"}));

  // Once per run: a later landing shows nothing.
  ASSERT_TRUE(g.sys.alerts.pressButton(1));
  player.plat().runtime.stepFrames(2);
  ASSERT_TRUE(player.landAgain());
  player.plat().runtime.advance(2010);
  EXPECT_EQ(alerts.size(), 2u);
  EXPECT_EQ(player.played(), (std::vector<std::string>{"success4", "success3", "success3"}));
}

}  // namespace

namespace {

// A bookkeeping file that is there but cannot be read: the pending reminders stay, the file is not
// written over, deleted or replaced, and the start reports it.
TEST_F(Reminders, AnUnreadableBookkeepingFileIsLeftAsItIsAndThePendingOnesStay) {
  // Reports its outcome as a number because it also runs through runUnprivileged, which hands back
  // a code. 10 means that the old reminder was lost at the start, 11 that a solve did not leave
  // three reminders, and 12 that the store was not reported exactly once.
  auto playOn = [&] {
    // The report is kept for the whole run, so it is cleared to make the single unreadable store
    // belong to this pass.
    qp::stores::resetRun();
    service().cancelAll();
    service().schedule(5 * kDay, "an old reminder", 1, "", {{"id", "levelattained"}});
    auto mgr = make();
    if (service().pending().size() != 1) return 10;
    mgr->puzzleEndSetNotifications(8);  // play goes on: the reminders are set, the file is not written
    if (service().pending().size() != 3) return 11;
    if (qp::stores::report().unreadable.size() != 1) return 12;
    return 0;
  };
  // A directory in the file's place exists but can't be read as a file, whatever rights the
  // process has, so this case needs no change of user.
  std::filesystem::create_directory(notesPath());
  EXPECT_EQ(playOn(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(notesPath()));
  std::filesystem::remove(notesPath());

  ASSERT_TRUE(plat::io::writeAtomic(notesPath(), "kept"));
  ::chmod(notesPath().c_str(), 0000);
  qptest::openToEveryone(f.documents());
  // The superuser can read a file with no permission bits, so the case means something only under
  // an ordinary user. The documents folder is opened first so that this user can reach it.
  const int code = qptest::runUnprivileged(playOn);
  ::chmod(notesPath().c_str(), 0644);
  if (code == qptest::kCannotDropPrivileges)
    std::cout << "[ SKIPPED  ] no-permission case: cannot switch to an unprivileged uid here\n";
  else
    EXPECT_EQ(code, 0);
  // The permissions are restored before this read, which shows that neither the start nor the
  // solve replaced the contents.
  EXPECT_EQ(plat::io::readText(notesPath()), "kept");
}

}  // namespace
