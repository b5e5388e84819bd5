// A writer killed at any instant leaves the preference file whole: either what it held before the
// write or what the write put there, never a mix, a truncation or nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <random>
#include <string>

#include "frame/prefMgr.h"
#include "platform/io/files.h"
#include "platform/runtime/runtime.h"
#include "support/harness.h"

namespace {

TEST(PrefMgrCrash, KilledWriterLeavesOldOrNewFile) {
  qptest::TempDir dir;
  plat::Random rng(1);
  qp::PrefMgr prefs("version1A", plat::io::Folders(dir.path(), ""), std::nullopt, rng);
  const std::string path = dir.file("rivu_pref_version1A.txt");

  // Two contents the writer alternates between; long values so a write has something to cut.
  const std::string valueA(3000, 'a'), valueB(5000, 'b');
  qp::PrefMap a = prefs.prefArray(), b = prefs.prefArray();
  a["playerName"] = valueA;
  b["playerName"] = valueB;
  ASSERT_TRUE(prefs.setPref("playerName", valueA));

  std::mt19937 gen(20240229);
  std::uniform_int_distribution<int> delayUs(0, 4000);
  int sawA = 0, sawB = 0;
  for (int round = 0; round < 200; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child rewrites the file as fast as it can until it is killed.
      for (unsigned i = 0;; ++i) prefs.setPref("playerName", (i % 2) ? valueA : valueB);
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(delayUs(gen)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::optional<std::string> text = plat::io::readText(path);
    ASSERT_TRUE(text.has_value()) << "round " << round << ": the file is gone";
    const std::optional<qp::PrefMap> read = qp::parsePrefText(*text);
    ASSERT_TRUE(read.has_value()) << "round " << round << ": the file holds no entry";
    if (*read == a)
      ++sawA;
    else if (*read == b)
      ++sawB;
    else
      FAIL() << "round " << round << ": neither the old nor the new content (" << text->size() << " bytes)";
  }
  RecordProperty("sawOld", sawA);
  RecordProperty("sawNew", sawB);
  // A store opened afterwards reads the surviving content.
  qp::PrefMgr after("version1A", plat::io::Folders(dir.path(), ""), std::nullopt, rng);
  const std::string name = after.getPrefString("playerName").value_or("");
  EXPECT_TRUE(name == valueA || name == valueB);
}

}  // namespace
