// The built program's calendar in a headless run: it starts on --date and moves only with the
// script, so a script can solve a puzzle, let two days pass and see the reminder arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/runtime/runtime.h"
#include "support/harness.h"
#include "support/program.h"

namespace {

bool dumpShows(const std::string& path, const std::string& text) {
  const auto dump = plat::io::readText(path);
  return dump && dump->find("\"" + text + "\"") != std::string::npos;
}

TEST(CalendarScript, TheTwoDayReminderShowsTwoDaysAfterTheSolve) {
  qptest::TempDir dir;
  const std::string docs = dir.file("docs");
  // A leap day on the way; the run's dates are the script's, not the machine's.
  auto r = qptest::runProgram(dir.path(),
                              {"--headless", "--documents", docs, "--seed", "3", "--date", "2024-02-27",
                               "--script", qptest::e2eScript("calendar_days.txt")},
                              {.timeoutSeconds = 120});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  ASSERT_TRUE(dumpShows(dir.file("solved.json"), "gameend_title")) << "the puzzle was not solved";
  EXPECT_FALSE(dumpShows(dir.file("day1.json"), "Glad You are Playing"));
  EXPECT_TRUE(dumpShows(dir.file("day2.json"), "Glad You are Playing"));

  // The first play's date and the reminders left are on the run's calendar.
  const auto prefs = plat::io::readText(docs + "/rivu_pref_version1A.txt").value_or("");
  EXPECT_NE(prefs.find("firstPlayDate=240227"), std::string::npos) << prefs;
  const auto notes = plat::json::parse(plat::io::readText(docs + "/notifications.json").value_or(""));
  ASSERT_TRUE(notes);
  std::vector<std::vector<int>> due;
  for (const auto& n : (*notes)["pending"]) {
    const auto d = plat::Calendar::toLocal(n["due"].get<std::int64_t>());
    due.push_back({d.year, d.month, d.day});
  }
  EXPECT_EQ(due, (std::vector<std::vector<int>>{{2024, 3, 8}, {2024, 3, 28}}));
}

TEST(CalendarScript, ABadDateOrDayIsAMessageAndExitCode2) {
  qptest::TempDir dir;
  ASSERT_TRUE(plat::io::writeAtomic(dir.file("s.txt"), "wait 10\nday 2\nquit\n"));
  auto bad =
      qptest::runProgram(dir.path(), {"--headless", "--documents", dir.file("docs"), "--script", "s.txt"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("s.txt:2: 'day' needs +N"), std::string::npos) << bad.err;
  ASSERT_TRUE(plat::io::writeAtomic(dir.file("s.txt"), "quit\n"));
  auto date = qptest::runProgram(dir.path(), {"--headless", "--documents", dir.file("docs"), "--date",
                                              "2024-02-30", "--script", "s.txt"});
  EXPECT_EQ(date.exitCode, 2);
  EXPECT_NE(date.err.find("--date"), std::string::npos) << date.err;
  EXPECT_NE(date.err.find("'2024-02-30'"), std::string::npos) << date.err;
}

}  // namespace
