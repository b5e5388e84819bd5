// What the stores rely on from the file layer: reads that tell missing from unreadable, and the
// sweep of temporaries left by killed writes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/io/files.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// The single byte matters: the read tests below expect "x" as the content and a size above zero.
void touch(const std::string& path) {
  std::ofstream(path) << "x";
}

TEST(SweepTemporaries, RemovesOnlyRegularFilesOfTheTemporaryPattern) {
  qptest::TempDir dir;
  const std::string d = dir.path();
  // What a killed writeAtomic leaves: its own temporary name, for a short and a long store name.
  touch(d + "/.ruvud_counter.txt.tmp.a1B2c3");
  // 1 dot + 200 letters + 11 characters of ending make a name of 212 characters.
  touch(d + "/." + std::string(200, 'n') + ".tmp.ZZZZZZ");
  // Not ours: the stores themselves, look-alikes, and things that are not plain files.
  const char* kept[] = {"ruvud_counter.txt",
                        ".ruvud_counter.txt.tmp.",
                        ".ruvud_counter.txt.tmp.abc",
                        ".ruvud_counter.txt.tmp.abcdefg",
                        ".x.tmp.ab-d_f",
                        "x.tmp.abcdef",
                        ".tmp.abcdef"};
  // Besides the store itself, each name misses the pattern in one way: no, three or seven
  // characters at the end instead of six, a dash and an underscore among them, no leading dot, or
  // no store name before ".tmp".
  for (const char* k : kept) touch(d + "/" + k);
  // The names of this folder and the link below do fit the pattern, so the sweep has to look at
  // the type as well, and at the link itself rather than its target.
  fs::create_directory(d + "/.folder.tmp.abcdef");
  fs::create_symlink(d + "/ruvud_counter.txt", d + "/.link.tmp.abcdef");
  fs::create_directory(d + "/sub");
  // A fitting name one folder down stays, because the sweep does not enter subfolders.
  touch(d + "/sub/.deep.tmp.abcdef");

  EXPECT_EQ(plat::io::sweepTemporaries(d), 2);
  EXPECT_FALSE(fs::exists(d + "/.ruvud_counter.txt.tmp.a1B2c3"));
  for (const char* k : kept) EXPECT_TRUE(fs::exists(d + "/" + k)) << k;
  EXPECT_TRUE(fs::is_directory(d + "/.folder.tmp.abcdef"));
  EXPECT_TRUE(fs::is_symlink(d + "/.link.tmp.abcdef"));
  EXPECT_TRUE(fs::exists(d + "/ruvud_counter.txt"));  // the link's target survives
  EXPECT_TRUE(fs::exists(d + "/sub/.deep.tmp.abcdef"));
  // A folder that does not exist has nothing to sweep and counts as 0.
  EXPECT_EQ(plat::io::sweepTemporaries(d + "/missing"), 0);
}

TEST(SweepTemporaries, AFailedWriteLeavesNothingToSweepAndAKilledOneIsSwept) {
  qptest::TempDir dir;
  const std::string store = dir.file("ko_main_content.txt");
  ASSERT_TRUE(plat::io::writeAtomic(store, "old"));
  // Returning false fails the write at that point. The start at offset 0 passes and the next chunk
  // is refused, so the temporary already holds data when the write gives up.
  plat::io::setWriteFaultHook([](std::size_t written) { return written == 0; });
  EXPECT_FALSE(plat::io::writeAtomic(store, std::string(10000, 'n')));
  plat::io::setWriteFaultHook(nullptr);
  // 0 because a write that fails but returns removes its own temporary.
  EXPECT_EQ(plat::io::sweepTemporaries(dir.path()), 0);
  EXPECT_EQ(plat::io::readText(store), "old");

  // A writer killed between its temporary and the rename leaves one like this behind.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // _exit ends the child on the spot, with no clean-up, so its temporary stays behind as after a
    // kill.
    plat::io::setWriteFaultHook([](std::size_t written) {
      if (written > 0) ::_exit(0);  // die mid-write, the temporary half written
      return true;
    });
    plat::io::writeAtomic(store, std::string(10000, 'n'));
    ::_exit(1);
  }
  // The child has to be gone before the sweep, or its temporary might not be there yet.
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(plat::io::sweepTemporaries(dir.path()), 1);
  EXPECT_EQ(plat::io::readText(store), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(CommitHook, ABeforeRenameStopLeavesTheOldFileAndAnAfterRenameStopTheNewOne) {
  qptest::TempDir dir;
  const std::string store = dir.file("ruvud_counter.txt");
  ASSERT_TRUE(plat::io::writeAtomic(store, "old"));
  // The first round leaves "old" in place and sweeps its temporary, so the second starts from the
  // same state.
  for (auto stopAt : {plat::io::CommitPoint::beforeRename, plat::io::CommitPoint::afterRename}) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Set after the fork, so the hook exists only in the child.
      plat::io::setCommitHook([stopAt](const std::string&, plat::io::CommitPoint p) {
        if (p == stopAt) ::_exit(0);
      });
      plat::io::writeAtomic(store, "new");
      ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // 0 comes only from the hook; 1 would mean that the write returned without passing stopAt.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const bool before = stopAt == plat::io::CommitPoint::beforeRename;
    EXPECT_EQ(plat::io::readText(store), before ? "old" : "new");
    // Stopped before the rename, the temporary is still there. After it, the temporary has become
    // the store and nothing is left over.
    EXPECT_EQ(plat::io::sweepTemporaries(dir.path()), before ? 1 : 0);
  }
}

TEST(ReadFile, TellsMissingFromUnreadableFromTooLarge) {
  qptest::TempDir dir;
  using St = plat::io::ReadStatus;
  const std::string f = dir.file("ruvud_counter.txt");
  EXPECT_EQ(plat::io::readFile(f).status, St::missing);
  touch(f);
  auto ok = plat::io::readFile(f);
  EXPECT_EQ(ok.status, St::ok);
  EXPECT_EQ(ok.text, "x");
  std::ofstream(dir.file("empty"));
  EXPECT_EQ(plat::io::readFile(dir.file("empty")).status, St::ok);
  // The file holds one byte, which is already over a cap of 0.
  EXPECT_EQ(plat::io::readFile(f, 0).status, St::tooLarge);
  fs::create_directory(dir.file("folder"));
  auto folder = plat::io::readFile(dir.file("folder"));
  EXPECT_EQ(folder.status, St::unreadable);
  EXPECT_EQ(plat::io::describe(folder), "a folder, not a file");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  EXPECT_EQ(plat::io::readFile(dir.file("fifo")).status, St::unreadable);  // and does not hang
  // A missing parent folder counts as missing, not as unreadable.
  EXPECT_EQ(plat::io::readFile(dir.file("missing/deeper")).status, St::missing);
  // readText has no status to give, so a failure is simply no value.
  EXPECT_FALSE(plat::io::readText(dir.file("folder")));
}

// Mode bits do not stop root, so the permission case runs in a child on an unprivileged uid.
TEST(ReadFile, AFileWithoutReadPermissionIsUnreadableNotMissing) {
  qptest::TempDir dir;
  const std::string f = dir.file("ko_main_content.txt");
  touch(f);
  ASSERT_EQ(::chmod(f.c_str(), 0000), 0);
  // Opens the folder to other users, so that the child gets as far as the file and is stopped by
  // the file's own mode.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  if (::geteuid() != 0) {
    auto r = plat::io::readFile(f);
    EXPECT_EQ(r.status, plat::io::ReadStatus::unreadable);
    EXPECT_EQ(plat::io::describe(r), std::strerror(EACCES));
    return;
  }
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first, since after setuid the process has no right left to change it. 77
    // marks a failed switch, apart from 0 for the expected result and 1 for a wrong one.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
    auto r = plat::io::readFile(f);
    ::_exit(r.status == plat::io::ReadStatus::unreadable && r.error == EACCES ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Without another uid the case cannot be tried, so it is skipped rather than failed.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot switch to an unprivileged uid here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
