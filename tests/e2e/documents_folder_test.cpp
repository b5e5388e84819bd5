// The documents folder as the program finds it at start: one copy at a time, and a folder that
// cannot be one is refused before anything runs.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/io/files.h"
#include "support/harness.h"
#include "support/program.h"

namespace {

std::string quitScript(const qptest::TempDir& dir) {
  const std::string path = dir.file("quit.txt");
  std::ofstream(path) << "wait 500\nquit\n";
  return path;
}

TEST(DocumentsFolder, ASecondCopyOnTheSameFolderIsToldAndExitsWithTwo) {
  qptest::TempDir dir;
  const std::string docs = dir.file("docs");
  auto first =
      qptest::runProgram(dir.path(), {"--headless", "--script", quitScript(dir), "--documents", docs});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string record = plat::io::readText(docs + "/ko_main_content.txt").value_or("");
  ASSERT_FALSE(record.empty());

  // A running copy holds the lock for as long as it lives; this test holds it the same way.
  int fd = ::open((docs + "/.quillop.lock").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  auto second =
      qptest::runProgram(dir.path(), {"--headless", "--script", quitScript(dir), "--documents", docs});
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_NE(second.err.find("already running on the documents folder " + docs), std::string::npos)
      << second.err;
  EXPECT_EQ(plat::io::readText(docs + "/ko_main_content.txt"), record);  // it touched nothing
  ::close(fd);

  // Once the first copy is gone the folder is free again.
  auto third =
      qptest::runProgram(dir.path(), {"--headless", "--script", quitScript(dir), "--documents", docs});
  EXPECT_EQ(third.exitCode, 0) << third.err;
}

TEST(DocumentsFolder, AFolderThatCannotBeMadeExitsWithTwoAndSaysWhy) {
  qptest::TempDir dir;
  std::ofstream(dir.file("afile")) << "not a folder";
  struct Case {
    std::string documents, says;
  };
  const Case cases[] = {
      {dir.file("afile"), "is a file, not a folder"},
      {dir.file("afile") + "/below", "cannot make the documents folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.documents);
    auto run = qptest::runProgram(dir.path(),
                                  {"--headless", "--script", quitScript(dir), "--documents", c.documents});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_EQ(plat::io::readText(dir.file("afile")), "not a folder");
}

}  // namespace
