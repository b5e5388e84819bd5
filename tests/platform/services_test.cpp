// The stand-in services: cloud store, analytics, local notifications, and the outbox of requests
// made of other apps (browser, store, share sheet, mail).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/runtime/runtime.h"
#include "platform/services/analytics.h"
#include "platform/services/cloud_store.h"
#include "platform/services/notifications.h"
#include "platform/system/apps.h"
#include "platform/system/outbox.h"

namespace {

using plat::json::Json;

// Gives a test its own temporary folder and removes the folder with all its contents when the
// object goes out of scope, so runs leave nothing behind and do not see each other's files.
class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the template has to sit in a writable
    // string. path_ is set only on success and stays empty otherwise.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qp_services_XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~ScratchDir() {
    // The error_code overload reports a failed removal through ec instead of throwing out of a
    // destructor. The check for an empty path_ skips the removal when no folder was made.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Replaces the file with exactly these bytes, including embedded NULs such as those in the
// "binary" case. It creates no folders, so the parent must already exist. The stream closes on
// return, so a reader called next sees the whole text.
void writeRaw(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A missing file and an unparsable one both come back as a null Json. Callers that index the
// result therefore assert is_object() first.
Json parseFile(const std::string& path) {
  auto text = plat::io::readText(path);
  if (!text) return Json();
  auto j = plat::json::parse(*text);
  return j ? *j : Json();
}

// Files that no store should choke on: garbage, truncated, of the wrong shape.
const std::vector<std::pair<const char*, std::string>> kCorruptTexts = {
    {"empty", ""},
    {"garbage", "this is not json at all"},
    {"truncated", R"({"a": 1, "b": "te)"},
    {"array", "[1, 2, 3]"},
    {"number", "42"},
    {"string", "\"cloud\""},
    {"null", "null"},
    {"binary", std::string("\x00\xff\xfe{\x01", 5)},
};

// ---------------------------------------------------------------- cloud store

class CloudStoreTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so every test starts with an empty folder of its
  // own.
  ScratchDir dir;
  std::string cloudDir() const { return dir.path() + "/cloud"; }  // created by the first write
};

TEST_F(CloudStoreTest, KeepsNumbersAndTextsAcrossInstances) {
  plat::CloudStore a(cloudDir());
  EXPECT_FALSE(a.get("completedlevels"));
  ASSERT_TRUE(a.setNumber("completedlevels", 100));
  ASSERT_TRUE(a.setNumber("ratio", 0.25));
  ASSERT_TRUE(a.setString("skippedpuzzles", "4,7"));
  ASSERT_TRUE(a.setString("soundenabled", ""));

  // A second store on the same folder can know these values only from the file, which is what
  // makes this a test of persistence.
  plat::CloudStore b(cloudDir());
  EXPECT_EQ(b.getNumber("completedlevels"), 100.0);
  EXPECT_EQ(b.getNumber("ratio"), 0.25);
  EXPECT_EQ(b.getString("skippedpuzzles"), "4,7");
  EXPECT_EQ(b.getString("soundenabled"), "");
  // A number is not a text and a text is not a number.
  EXPECT_FALSE(b.getString("completedlevels"));
  EXPECT_FALSE(b.getNumber("skippedpuzzles"));
  EXPECT_EQ(b.keys(),
            (std::vector<std::string>{"completedlevels", "ratio", "skippedpuzzles", "soundenabled"}));

  // Whole numbers are stored as integers.
  Json file = parseFile(a.filePath());
  // Has to stop the test here: indexing a null Json by key would quietly turn it into an object,
  // and indexing an array by key would throw.
  ASSERT_TRUE(file.is_object());
  EXPECT_TRUE(file["completedlevels"].is_number_integer());

  // A key can change kind, and removing an absent key is no error.
  ASSERT_TRUE(b.setString("completedlevels", "ten"));
  EXPECT_EQ(a.getString("completedlevels"), "ten");
  // The first call takes the key out. The second finds nothing to remove and must still report
  // success.
  EXPECT_TRUE(a.remove("completedlevels"));
  EXPECT_TRUE(a.remove("completedlevels"));
  EXPECT_FALSE(b.get("completedlevels"));
  EXPECT_EQ(b.getString("skippedpuzzles"), "4,7");
}

TEST_F(CloudStoreTest, ReadsTheFileAfreshAtEveryGet) {
  plat::CloudStore a(cloudDir()), b(cloudDir());
  ASSERT_TRUE(a.setNumber("coinsquantity", 5));
  EXPECT_EQ(b.getNumber("coinsquantity"), 5.0);
  ASSERT_TRUE(b.setNumber("coinsquantity", 9));
  EXPECT_EQ(a.getNumber("coinsquantity"), 9.0);
  // Another device's own writes land between ours and are kept.
  ASSERT_TRUE(plat::io::writeAtomic(a.filePath(), R"({"coinsquantity": 9, "alltimepuzzles": 120})"));
  // The file now holds a key that neither store has set. The write has to merge into what is on
  // disk at that moment; saving a remembered copy would drop alltimepuzzles.
  ASSERT_TRUE(a.setNumber("completedlevels", 100));
  EXPECT_EQ(b.getNumber("alltimepuzzles"), 120.0);
  EXPECT_EQ(b.getNumber("completedlevels"), 100.0);
}

TEST_F(CloudStoreTest, CorruptFileReadsEmptyAndTheNextSetRepairsIt) {
  for (const auto& [name, text] : kCorruptTexts) {
    SCOPED_TRACE(name);
    // A folder for each case keeps the repaired file of one case from hiding a failure in the
    // next.
    ScratchDir d;
    // The store sits directly in the scratch folder, which already exists, because writeRaw could
    // not create the "cloud" subfolder.
    plat::CloudStore store(d.path());
    writeRaw(store.filePath(), text);
    // The truncated text does contain a complete "a": 1 before it breaks off. Nothing may be
    // salvaged from it: a file that does not parse as a whole counts as empty.
    EXPECT_FALSE(store.get("a"));
    EXPECT_TRUE(store.keys().empty());
    ASSERT_TRUE(store.setString("k", "v"));
    EXPECT_EQ(store.getString("k"), "v");
    Json file = parseFile(store.filePath());
    // Comparing the whole object shows that the repair starts from nothing and carries over no
    // piece of the old text.
    EXPECT_EQ(file, Json({{"k", "v"}}));
  }
}

TEST_F(CloudStoreTest, MembersOfOtherKindsAreIgnoredButKept) {
  plat::CloudStore store(cloudDir());
  // The store makes its folder at its first write, but here the file is written by hand before
  // that, so the folder has to be made first.
  ASSERT_TRUE(plat::io::makeDirs(cloudDir()));
  writeRaw(store.filePath(), R"({"n": 3, "s": "x", "b": true, "o": {"x": 1}, "z": null})");
  EXPECT_FALSE(store.get("b"));
  EXPECT_FALSE(store.get("o"));
  EXPECT_FALSE(store.get("z"));
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"n", "s"}));
  // This write goes through a file with members the store does not expose. They are hidden from
  // get() and keys(), yet must still be there afterwards.
  ASSERT_TRUE(store.setNumber("m", 1));
  Json file = parseFile(store.filePath());
  EXPECT_EQ(file["b"], true);
  EXPECT_EQ(file["o"], Json({{"x", 1}}));
  EXPECT_EQ(file["m"], 1);
}

TEST_F(CloudStoreTest, RefusesWhatItCannotKeep) {
  plat::CloudStore store(cloudDir());
  // JSON has no way to write NaN or infinity, so the store refuses them and leaves the key absent.
  EXPECT_FALSE(store.setNumber("nan", std::nan("")));
  EXPECT_FALSE(store.setNumber("inf", INFINITY));
  EXPECT_FALSE(store.get("nan"));

  // Unavailable (no cloud store on this build): nothing is read and nothing is written.
  ASSERT_TRUE(store.setNumber("kept", 1));
  // The value 1 written before the switch is the probe: reading 1 again at the end shows that
  // neither the refused 2 nor the refused remove reached the file.
  store.setAvailable(false);
  EXPECT_FALSE(store.isAvailable());
  EXPECT_FALSE(store.get("kept"));
  EXPECT_FALSE(store.setNumber("kept", 2));
  EXPECT_FALSE(store.remove("kept"));
  EXPECT_TRUE(store.keys().empty());
  store.setAvailable(true);
  EXPECT_EQ(store.getNumber("kept"), 1.0);

  plat::CloudStore nowhere("");
  EXPECT_FALSE(nowhere.setString("a", "b"));
  EXPECT_FALSE(nowhere.get("a"));
}

// Two copies of the game on one folder write at the same time: neither loses a key.
TEST_F(CloudStoreTest, TwoProcessesWritingAtOnceLoseNoKey) {
  constexpr int kKeys = 200;
  const std::string folder = cloudDir();
  // The pipe serves as a starting gate. Each child closes its own copy of the write end, so the
  // parent's close is the last one and releases both reads with end of file. A child that kept its
  // copy open would block itself and the other for good.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int c = 0; c < 2; ++c) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(gate[1]);
      char go;
      // Both wait here until the parent closes the pipe, so their writes overlap.
      (void)!::read(gate[0], &go, 1);
      // Opened after the fork, so each process has a store of its own. The folder does not exist
      // yet, so the two also compete to create it.
      plat::CloudStore store(folder);
      int failures = 0;
      for (int i = 0; i < kKeys; ++i) {
        std::string key = "p" + std::to_string(c) + "_" + std::to_string(i);
        // Odd numbers are stored as numbers and even ones as texts equal to their key: p0_3 holds
        // 3, p0_4 holds "p0_4". The final check in the parent relies on the same rule.
        bool ok = (i % 2) ? store.setNumber(key, i) : store.setString(key, key);
        // A gtest failure recorded in the child would stay in the child's memory, so the count
        // travels back as the exit status. Leaving through _exit also keeps the child from
        // returning into gtest, where destroying its copy of the fixture would delete the shared
        // folder.
        failures += ok ? 0 : 1;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t pid : children) {
    int status = 0;
    // Both children must have finished before the keys are counted, and waiting also collects
    // their exit status.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // WIFEXITED is false for a child killed by a signal, so a crash fails the test as well as a
    // refused write does.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  plat::CloudStore store(folder);
  // 2 x 200 = 400 keys. If one process read the file, the other wrote it, and the first then saved
  // its older copy, keys would be missing here.
  EXPECT_EQ(store.keys().size(), 2u * kKeys);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kKeys; ++i) {
      std::string key = "p" + std::to_string(c) + "_" + std::to_string(i);
      if (i % 2)
        EXPECT_EQ(store.getNumber(key), double(i)) << key;
      else
        EXPECT_EQ(store.getString(key), key) << key;
    }
}

// ---------------------------------------------------------------- analytics

class AnalyticsTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  // The clients under test are locals of the test bodies, so they are destroyed before this
  // runtime and before phases, both of which they use.
  plat::Runtime rt;
  std::vector<std::string> phases;
  // The callback holds a pointer to the fixture and notes only the phase, so phases lists the
  // reports in the order they came.
  plat::Analytics::Listener listener() {
    return [this](const plat::AnalyticsEvent& e) { phases.push_back(e.phase); };
  }
};

TEST_F(AnalyticsTest, StartIsReportedOnTheLoopOnce) {
  plat::Analytics a(rt, dir.path());
  a.init(listener(), "KEY1");
  EXPECT_TRUE(phases.empty());  // never inside init
  EXPECT_FALSE(a.isStarted());
  a.init(listener(), "KEY2");  // asked again before the start came
  rt.stepFrames(1);
  EXPECT_EQ(phases, std::vector<std::string>{"init"});
  EXPECT_TRUE(a.isStarted());
  // Two calls to init before the first frame give one report, and the later key wins.
  EXPECT_EQ(a.apiKey(), "KEY2");
  // Once started, another init has nothing to report, even after a further 1000 ms of loop time.
  a.init(listener(), "KEY2");
  rt.advance(1000);
  EXPECT_EQ(phases.size(), 1u);
}

TEST_F(AnalyticsTest, BlockedStartWaitsUntilUnblocked) {
  plat::Analytics a(rt, dir.path());
  a.setStartBlocked(true);
  a.init(listener(), "KEY");
  rt.advance(10000);
  EXPECT_TRUE(phases.empty());
  EXPECT_FALSE(a.isStarted());
  a.setStartBlocked(false);
  rt.stepFrames(1);
  EXPECT_EQ(phases, std::vector<std::string>{"init"});

  // Blocked after the start was posted but before it came: it does not come.
  plat::Analytics b(rt, dir.path());
  // The unblocked client a has already reported once, so phases must stay at one entry while b is
  // held back.
  b.init(listener(), "KEY");
  b.setStartBlocked(true);
  rt.advance(1000);
  EXPECT_FALSE(b.isStarted());
  EXPECT_EQ(phases.size(), 1u);
}

TEST_F(AnalyticsTest, ClientGoneBeforeItsStartIsNeverCalledBack) {
  // Held by pointer so that it can be destroyed between init and the frame that would report the
  // start. The work already queued on the loop must not touch the freed client.
  auto a = std::make_unique<plat::Analytics>(rt, dir.path());
  a->init(listener(), "KEY");
  a.reset();
  rt.advance(1000);
  EXPECT_TRUE(phases.empty());
}

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLines) {
  plat::Analytics a(rt, dir.path());
  // A log left by an earlier run. logEvent has to append to it; truncating would lose this line
  // and make the count below 2.
  writeRaw(a.filePath(), "{\"t\":0,\"event\":\"FromLastRun\"}\n");
  // Events are stamped with the time of the loop: the first at 500, the second at 500 + 1500 =
  // 2000. The refused empty name adds no line.
  rt.advance(500);
  EXPECT_TRUE(a.logEvent("ANewSession"));
  rt.advance(1500);
  EXPECT_TRUE(a.logEvent("Played_0010", {{"level", "10"}}));
  EXPECT_FALSE(a.logEvent(""));

  auto lines = plat::readJsonLines(a.filePath());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "FromLastRun");
  EXPECT_EQ(lines[1]["event"], "ANewSession");
  EXPECT_EQ(plat::json::intOr(lines[1], "t", -1, 0, 1 << 30), 500);
  EXPECT_FALSE(lines[1].contains("params"));
  EXPECT_EQ(lines[2]["event"], "Played_0010");
  EXPECT_EQ(plat::json::intOr(lines[2], "t", -1, 0, 1 << 30), 2000);
  EXPECT_EQ(lines[2]["params"], Json({{"level", "10"}}));
}

TEST_F(AnalyticsTest, FailedAppendIsSilent) {
  // The log's folder is not created on demand, unlike the cloud store's: an event for a missing
  // folder is reported as not written.
  plat::Analytics missing(rt, dir.path() + "/no/such/folder");
  EXPECT_FALSE(missing.logEvent("ANewSession"));
  plat::Analytics nowhere(rt, "");
  EXPECT_FALSE(nowhere.logEvent("ANewSession"));
  // A folder where the log should be: the open fails, nothing breaks.
  ASSERT_EQ(::mkdir(dir.file(plat::Analytics::kFileName).c_str(), 0755), 0);
  plat::Analytics blocked(rt, dir.path());
  EXPECT_FALSE(blocked.logEvent("ANewSession"));
}

// ---------------------------------------------------------------- notifications

constexpr std::int64_t kDay = 86400;
// The due times written by hand in GoodEntriesSurviveBadNeighbours are built on this value:
// 1700086400 is kT0 + kDay and 1700000500 is kT0 + 500. Change them together.
constexpr std::int64_t kT0 = 1700000000;

// Two clocks are at work here: the calendar decides whether a notification is due, and the loop's
// time decides when that is checked. Tests move them separately to tell the two apart.
class NotificationsTest : public ::testing::Test {
 protected:
  NotificationsTest() { rt.calendar().setFixed(kT0); }

  // Each call stands for one launch of the program on the same folder, with launchId naming the
  // notification that opened it, if any. Deliveries from all these managers collect in got.
  std::unique_ptr<plat::Notifications> open(std::string_view launchId = {}) {
    auto n = std::make_unique<plat::Notifications>(rt, dir.path(), launchId);
    n->setListener([this](const plat::NotificationEvent& e) { got.push_back(e); });
    return n;
  }
  // Moves the calendar and lets the loop run its once-a-second check.
  void pass(std::int64_t seconds) {
    // The calendar has to move first, so that the check run by the following second of loop time
    // already sees the new date.
    rt.calendar().advanceSeconds(seconds);
    rt.advance(1000);
  }
  // Reads the file itself and not the manager, to show what a later run would find.
  Json fileRecord() const { return parseFile(dir.file(plat::Notifications::kFileName)); }

  ScratchDir dir;
  plat::Runtime rt;
  std::vector<plat::NotificationEvent> got;
};

TEST_F(NotificationsTest, ScheduledNotificationsAreKeptInTheFile) {
  auto n = open();
  // Scheduled in the order 30, 2, 10 days, so that the order 2, 10, 30 found later can come only
  // from sorting by due time.
  std::string month = n->schedule(30 * kDay, "back in a month", 1, "", {{"id", "inactive1month"}});
  std::string twoDays = n->schedule(2 * kDay, "two days", 1, "notify.wav", {{"id", "levelattained"}});
  std::string tenDays = n->schedule(10 * kDay, "ten days", 1, "", {{"id", "inactive10days"}});
  EXPECT_NE(month, twoDays);
  EXPECT_NE(twoDays, tenDays);

  Json file = fileRecord();
  ASSERT_TRUE(file.is_object());
  ASSERT_TRUE(file["pending"].is_array());
  EXPECT_EQ(file["pending"].size(), 3u);

  // A new run reads them back, soonest first.
  n.reset();
  auto again = open();
  auto p = again->pending();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].id, twoDays);
  // The file keeps the absolute due time, not the delay, so reopening does not start the wait
  // again.
  EXPECT_EQ(p[0].due, kT0 + 2 * kDay);
  EXPECT_EQ(p[0].alert, "two days");
  EXPECT_EQ(p[0].sound, "notify.wav");
  EXPECT_EQ(p[0].badge, 1);
  EXPECT_EQ(p[0].data, Json({{"id", "levelattained"}}));
  EXPECT_EQ(p[1].id, tenDays);
  EXPECT_EQ(p[2].id, month);
  // Ids stay unique across runs.
  std::string next = again->schedule(kDay, "x", 0, "");
  EXPECT_NE(next, month);
  EXPECT_NE(next, twoDays);
  EXPECT_NE(next, tenDays);
}

TEST_F(NotificationsTest, DueNotificationIsDeliveredOnceOnTheLoop) {
  auto n = open();
  Json data = {{"id", "levelattained"}, {"title", "Glad You are Playing"}, {"body", "Good luck"}};
  std::string id = n->schedule(2 * kDay, "You have completed Level #7!", 1, "", data);
  n->schedule(10 * kDay, "later", 1, "");

  // One second short of due: 2 x 86400 - 1 = 172799 seconds have passed.
  pass(2 * kDay - 1);
  EXPECT_TRUE(got.empty());
  rt.calendar().advanceSeconds(1);
  EXPECT_TRUE(got.empty());  // due now, but only the loop delivers
  rt.advance(1000);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, "local");
  EXPECT_EQ(got[0].id, id);
  EXPECT_EQ(got[0].alert, "You have completed Level #7!");
  EXPECT_EQ(got[0].data, data);
  EXPECT_EQ(got[0].applicationState, "active");
  ASSERT_EQ(n->pending().size(), 1u);
  EXPECT_EQ(fileRecord()["pending"].size(), 1u);
  EXPECT_EQ(n->badge(), 0);  // arriving while running does not touch the badge

  // Five more seconds of checks with the first one still past its time: it has left the list and
  // must not come again.
  rt.advance(5000);
  EXPECT_EQ(got.size(), 1u);
  // 2 + 8 days brings the calendar exactly to the tenth day, and a notification counts as due at
  // its very second.
  pass(8 * kDay);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].alert, "later");
}

TEST_F(NotificationsTest, DelaysAreNeverShortened) {
  auto n = open();
  struct Case {
    double delay;
    std::int64_t due;
  };
  // Zero, negative and NaN delays all mean now. A fraction is rounded up to a whole second, so 0.5
  // becomes kT0 + 1 and never arrives early.
  const Case cases[] = {{0, kT0}, {-5, kT0}, {std::nan(""), kT0}, {0.5, kT0 + 1}, {86400, kT0 + kDay}};
  for (const auto& c : cases) {
    // Clears the previous case, so that pending()[0] below is the entry just scheduled.
    n->cancelAll();
    n->schedule(c.delay, "x", 0, "");
    ASSERT_EQ(n->pending().size(), 1u);
    EXPECT_EQ(n->pending()[0].due, c.due) << c.delay;
  }
  n->cancelAll();
  n->schedule(0, "now", 0, "");
  rt.advance(1000);
  ASSERT_EQ(got.size(), 1u);
}

TEST_F(NotificationsTest, CancelledNotificationsNeverArrive) {
  auto n = open();
  std::string a = n->schedule(kDay, "a", 1, "");
  std::string b = n->schedule(kDay, "b", 1, "");
  // cancel reports whether it removed something: true the first time, false for the same id again
  // and for an id never given out.
  EXPECT_TRUE(n->cancel(a));
  EXPECT_FALSE(n->cancel(a));
  EXPECT_FALSE(n->cancel("n999"));
  ASSERT_EQ(n->pending().size(), 1u);
  EXPECT_EQ(n->pending()[0].id, b);
  n->schedule(2 * kDay, "c", 1, "");
  n->cancelAll();
  EXPECT_TRUE(n->pending().empty());
  // The file has to be emptied as well, or the next launch would bring the cancelled ones back.
  EXPECT_TRUE(fileRecord()["pending"].empty());
  pass(3 * kDay);
  EXPECT_TRUE(got.empty());
}

TEST_F(NotificationsTest, ListenerMayScheduleOrDeleteTheManager) {
  // The listener below captures this pointer by reference, which lets it destroy the manager that
  // is calling it.
  std::unique_ptr<plat::Notifications> n = open();
  n->schedule(kDay, "first", 1, "");
  n->schedule(kDay, "second", 1, "");
  int calls = 0;
  n->setListener([&](const plat::NotificationEvent& e) {
    ++calls;
    // Has to come before the reset, which leaves n null. It also saves the new entry to the file,
    // where the next manager finds it.
    n->schedule(kDay, "rescheduled", 1, "");
    n.reset();  // gone in its own callback: the second one must not reach a freed manager
  });
  pass(kDay);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(n, nullptr);
  // Lets further checks come round with the manager gone; none of them may reach it.
  rt.advance(3000);

  // Both left the list before the listener ran; the rescheduled one is kept.
  auto again = open();
  ASSERT_EQ(again->pending().size(), 1u);
  EXPECT_EQ(again->pending()[0].alert, "rescheduled");
}

TEST_F(NotificationsTest, LaunchFromNotificationGivesItsDataOnce) {
  std::string id, other;
  {
    auto n = open();
    id = n->schedule(10 * kDay, "Quillop has had a nice rest.", 1, "",
                     {{"id", "inactive10days"}, {"title", "Welcome Back!"}});
    other = n->schedule(30 * kDay, "month", 1, "");
  }
  // The first notification is now exactly due and the other is still 20 days ahead. The loop is
  // not run, so whatever happens to them happens while the next manager opens.
  rt.calendar().advanceSeconds(10 * kDay);
  auto n = open(id);
  ASSERT_TRUE(n->launchArgs());
  EXPECT_EQ(n->launchArgs()->type, "local");
  EXPECT_EQ(n->launchArgs()->id, id);
  EXPECT_EQ(n->launchArgs()->alert, "Quillop has had a nice rest.");
  EXPECT_EQ(n->launchArgs()->data, Json({{"id", "inactive10days"}, {"title", "Welcome Back!"}}));
  // The state tells the two routes apart: "active" for a delivery while running, "inactive" for
  // the notification that launched the program.
  EXPECT_EQ(n->launchArgs()->applicationState, "inactive");
  EXPECT_EQ(n->badge(), 1);  // the system showed it
  ASSERT_EQ(n->pending().size(), 1u);
  EXPECT_EQ(n->pending()[0].id, other);
  n->clearLaunchArgs();
  EXPECT_FALSE(n->launchArgs());
  rt.advance(2000);
  EXPECT_TRUE(got.empty());  // not delivered a second time

  // The same id at the next launch is gone; an unknown id gives no launch arguments.
  n.reset();
  // The manager is a temporary that lives to the end of this statement. The earlier launch took
  // the entry out of the file, so the same id matches nothing now.
  EXPECT_FALSE(open(id)->launchArgs());
  auto last = open("no-such-id");
  EXPECT_FALSE(last->launchArgs());
  EXPECT_EQ(last->pending().size(), 1u);
}

TEST_F(NotificationsTest, ThoseDueWhileNotRunningLeaveQuietly) {
  {
    auto n = open();
    n->schedule(kDay, "missed", 3, "");
    n->schedule(5 * kDay, "ahead", 1, "");
  }
  // Two days pass with no manager open, so the first is overdue by a day and the second has three
  // days to go.
  rt.calendar().advanceSeconds(2 * kDay);
  auto n = open();
  ASSERT_EQ(n->pending().size(), 1u);
  EXPECT_EQ(n->pending()[0].alert, "ahead");
  // The missed one is never delivered to the listener, yet its badge of 3 is applied when the
  // manager opens.
  EXPECT_EQ(n->badge(), 3);
  rt.advance(3000);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(fileRecord()["pending"].size(), 1u);
}

TEST_F(NotificationsTest, CorruptFileIsRecoveredWithoutCrash) {
  std::vector<std::pair<const char*, std::string>> cases(kCorruptTexts.begin(), kCorruptTexts.end());
  cases.push_back({"pending not a list", R"({"next": 3, "pending": "n1"})"});
  // Each entry fails in its own way: not an object, a numeric id, a due time given as text, one
  // far beyond a 64-bit integer, and an empty id. All of them must be dropped, and the badge given
  // as text reads as 0.
  cases.push_back({"entries of wrong types", R"({"badge": "x", "pending": [5, {"id": 7, "due": 1},
      {"id": "n2", "due": "soon"}, {"id": "n3", "due": 1e300}, {"id": "", "due": 1}]})"});
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    // Overwrites what the previous case left behind, including its "fresh" entry.
    writeRaw(dir.file(plat::Notifications::kFileName), text);
    auto n = open();
    EXPECT_TRUE(n->pending().empty());
    EXPECT_EQ(n->badge(), 0);
    std::string id = n->schedule(kDay, "fresh", 1, "");
    EXPECT_FALSE(id.empty());
    Json file = fileRecord();
    ASSERT_TRUE(file.is_object());
    ASSERT_EQ(file["pending"].size(), 1u);
    EXPECT_EQ(file["pending"][0]["id"], id);
  }
}

TEST_F(NotificationsTest, GoodEntriesSurviveBadNeighbours) {
  writeRaw(dir.file(plat::Notifications::kFileName),
           R"({"next": 2, "badge": 2, "pending": [
                {"id": "n7", "due": 1700086400, "alert": "kept", "badge": "one", "data": [1, 2]},
                {"id": "n7", "due": 1700000500, "alert": "duplicate"},
                {"due": 1700000500}]})");
  auto n = open();
  auto p = n->pending();
  // Of the two entries named n7 the first in the file wins, although the second is due earlier.
  // The third is dropped for lack of an id.
  ASSERT_EQ(p.size(), 1u);
  const auto& kept = p[0];
  EXPECT_EQ(kept.alert, "kept");
  // A bad optional field does not cost the entry: the badge given as text becomes 0 and the list
  // given as data becomes an object.
  EXPECT_EQ(kept.badge, 0);
  EXPECT_TRUE(kept.data.is_object());
  EXPECT_EQ(n->badge(), 2);
  // "next" said 2, but n7 is taken: the new id must not collide with it.
  std::string id = n->schedule(kDay, "new", 1, "");
  EXPECT_NE(id, "n7");
  EXPECT_EQ(n->pending().size(), 2u);
}

TEST_F(NotificationsTest, BadgeIsKeptAndClamped) {
  auto n = open();
  n->setBadge(4);
  // A second manager reads the badge back from the file while n is still open, so setBadge must
  // have saved it at once.
  EXPECT_EQ(open()->badge(), 4);
  n->setBadge(-3);
  EXPECT_EQ(n->badge(), 0);
  EXPECT_EQ(open()->badge(), 0);
  n->setBadge(1 << 30);
  EXPECT_EQ(n->badge(), plat::Notifications::kMaxBadge);
}

// ---------------------------------------------------------------- outbox and other apps

class OutboxTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  // Has to stay below dir: members are built in order of declaration, and this one needs the
  // folder's path.
  plat::Apps apps{dir.path()};
  std::vector<Json> lines() const { return apps.outbox().records(); }
};

TEST_F(OutboxTest, OpenUrlTakesOnlyWebAddresses) {
  struct Case {
    std::string url;
    bool accepted;
  };
  // The address with a NUL gives its length, 21, because a plain literal would end at the NUL and
  // become an acceptable address. The last case is 19 + 9000 characters long and is refused for
  // its length alone.
  const std::vector<Case> cases = {
      {"https://example.com/credits?id=4#top", true},
      {"http://a", true},
      {"HTTPS://Example.COM", true},
      {"http://example.com:8080/", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://x", false},
      {"mailto:someone@example.com", false},
      {"data:text/html,<b>x</b>", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {"http:/example.com", false},
      {" http://example.com", false},
      {"http://exa mple.com", false},
      {"http://example.com/\nrm", false},
      {std::string("http://example.com/\0x", 21), false},
      {"", false},
      {"http://example.com/" + std::string(9000, 'a'), false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    EXPECT_EQ(apps.openURL(c.url), c.accepted) << c.url;
    if (c.accepted) expected.push_back(c.url);
  }
  auto got = lines();
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i]["kind"], "openURL");
    EXPECT_EQ(got[i]["url"], expected[i]);
    EXPECT_EQ(got[i]["launched"], false);  // the launcher is off in tests
  }
}

TEST_F(OutboxTest, EachRequestIsOneLineWithItsFields) {
  ASSERT_TRUE(apps.showStorePage({"123456789", "com.example.puzzles", {"google", "samsung", "amazon"}}));
  // The image file does not exist in the scratch folder; the request records only its path.
  ASSERT_TRUE(apps.showSharePopup({"facebook", "Help Me with a Word Puzzle?", "I have attached a puzzle.",
                                   dir.file("gamecapture.png"), "https://example.com/"}));
  ASSERT_TRUE(apps.showMailComposer({{"support@example.com"},
                                     {""},
                                     "Quillop Plus - 1/9/25    (12)",
                                     "<html><body><p>\"quoted\" & <br> line\nbreak</p></body></html>",
                                     true,
                                     {dir.file("ratings.txt")}}));
  auto got = lines();
  ASSERT_EQ(got.size(), 3u);

  // Comparing the whole record also catches any extra member. Unlike openURL, these requests carry
  // no "launched".
  EXPECT_EQ(got[0], Json({{"kind", "storePage"},
                          {"appleId", "123456789"},
                          {"androidPackage", "com.example.puzzles"},
                          {"supportedStores", {"google", "samsung", "amazon"}}}));
  EXPECT_EQ(got[1], Json({{"kind", "share"},
                          {"service", "facebook"},
                          {"subject", "Help Me with a Word Puzzle?"},
                          {"message", "I have attached a puzzle."},
                          {"image", dir.file("gamecapture.png")},
                          {"url", "https://example.com/"}}));
  EXPECT_EQ(got[2]["kind"], "mail");
  EXPECT_EQ(got[2]["to"], Json({"support@example.com"}));
  EXPECT_EQ(got[2]["cc"], Json({""}));
  EXPECT_EQ(got[2]["subject"], "Quillop Plus - 1/9/25    (12)");
  EXPECT_EQ(got[2]["body"], "<html><body><p>\"quoted\" & <br> line\nbreak</p></body></html>");
  EXPECT_EQ(got[2]["isBodyHtml"], true);
  EXPECT_EQ(got[2]["attachments"], Json({dir.file("ratings.txt")}));

  // One line each, whatever the texts held.
  auto text = plat::io::readText(apps.outbox().filePath());
  ASSERT_TRUE(text);
  // The mail body contains a line break of its own. Three newlines in the raw file show that it
  // was escaped inside its record and did not split it.
  EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 3);
}

TEST_F(OutboxTest, UnavailablePopupsAndMailWriteNothing) {
  EXPECT_TRUE(apps.canShowPopup("facebook"));
  apps.setPopupAvailable("facebook", false);
  EXPECT_FALSE(apps.canShowPopup("facebook"));
  EXPECT_TRUE(apps.canShowPopup("activity"));
  // Popups are switched off one service at a time, so the same request for "activity" still goes
  // through, even with an empty subject and address.
  EXPECT_FALSE(apps.showSharePopup({"facebook", "s", "m", "", ""}));
  EXPECT_TRUE(apps.showSharePopup({"activity", "", "text", "img.png", ""}));

  EXPECT_TRUE(apps.canSendMail());
  apps.setMailAvailable(false);
  EXPECT_FALSE(apps.showMailComposer({{"a@example.com"}, {}, "s", "b", false, {}}));

  auto got = lines();
  // Three requests were made and two refused, so a single line remains.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["service"], "activity");
}

TEST_F(OutboxTest, InstalledAppsComeFromSettings) {
  apps.setInstalledApps({"qxo", "com.example.other"});
  struct Case {
    const char* id;
    bool installed;
  };
  const Case cases[] = {{"qxo", true}, {"qxo://", true}, {"com.example.other", true},
                        {"vv", false}, {"vv://", false}, {"QXO", false},
                        {"", false},   {"://", false},   {"com.example", false}};
  for (const auto& c : cases) EXPECT_EQ(apps.isAppInstalled(c.id), c.installed) << c.id;
  // Setting the list replaces the old one; it does not add to it.
  apps.setInstalledApps({});
  EXPECT_FALSE(apps.isAppInstalled("qxo"));
}

TEST_F(OutboxTest, ReaderSkipsTornLinesAndMissingFoldersWriteNothing) {
  // The last record breaks off with no newline. Appending straight after it would glue the next
  // request to the torn one and lose both.
  writeRaw(apps.outbox().filePath(),
           "{\"kind\":\"openURL\",\"url\":\"http://a\"}\ngarbage\n\n{\"kind\":\"ma");
  ASSERT_TRUE(apps.openURL("http://b"));
  // The torn line is skipped; ours starts on a line of its own and is read back.
  auto got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]["url"], "http://a");
  EXPECT_EQ(got[1]["url"], "http://b");

  plat::Outbox nowhere(dir.path() + "/missing");
  // post reports the failure to its caller, while openURL below does not: its result says whether
  // the address was accepted, not whether it was recorded.
  EXPECT_FALSE(nowhere.post("openURL", {{"url", "http://a"}}));
  EXPECT_TRUE(nowhere.records().empty());
  plat::Apps lost(dir.path() + "/missing");
  EXPECT_TRUE(lost.openURL("http://a"));  // the request is taken though it could not be recorded
}

// The launcher runs the browser with the address as one argument, never through a shell.
TEST_F(OutboxTest, LauncherPassesTheAddressAsOneArgument) {
  const std::string bin = dir.path() + "/bin";
  ASSERT_TRUE(plat::io::makeDirs(bin));
  const std::string out = dir.file("opened.txt");
  writeRaw(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + out + ".part' && mv '" + out +
                                  ".part' '" + out + "'\n");
  // A file made by ofstream has no execute permission, and without it the search through PATH
  // would pass over the script.
  ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
  const char* oldPath = std::getenv("PATH");
  // Copied before setenv, since changing the variable may invalidate the pointer from getenv. The
  // old folders stay in the search path because the script itself needs mv.
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (bin + ":" + saved).c_str(), 1);

  // The address has no blanks, so openURL accepts it, but it is full of characters a shell would
  // act on. Passed through one, it would create the file "pwned" or arrive changed.
  const std::string url = "http://example.com/a;touch${IFS}" + dir.file("pwned") + "&b=$(id)'\"";
  apps.setLauncherEnabled(true);
  // The result is kept in a variable so that PATH is put back before an assertion can end the
  // test.
  bool opened = apps.openURL(url);
  ::setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(apps.openURL("javascript:alert(1)"));

  // The browser runs on its own; wait for it (bounded), then read what it was given.
  for (int i = 0; i < 500 && !plat::io::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The 1 before the bar is the argument count, so the address arrived whole and unexpanded. The
  // wait ends after about 500 x 10 ms = 5 seconds, and the fallback text then shows that the
  // script never ran.
  EXPECT_EQ(plat::io::readText(out).value_or("(never ran)"), "1|" + url);
  EXPECT_FALSE(plat::io::exists(dir.file("pwned")));
  auto got = lines();
  // The javascript address was refused with the launcher on as well, so it adds no second line.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["launched"], true);
}

}  // namespace
