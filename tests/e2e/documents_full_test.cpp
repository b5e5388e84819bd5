// The built game on a documents folder that takes no writes: a full disk and a read-only folder.
// The player is told once, plays on, and nothing stored is lost or torn. Needs root for a small
// file system of its own (CI runs as root); skipped where it cannot mount one.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/io/files.h"
#include "support/harness.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> storesIn(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file())
      out[e.path().filename().string()] = plat::io::readText(e.path().string()).value_or("");
  return out;
}

class FullDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    mnt_ = dir_.file("mnt");
    fs::create_directory(mnt_);
    if (::mount("tmpfs", mnt_.c_str(), "tmpfs", 0, "size=256k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted_ = true;
    // A player mid-puzzle: the first puzzles played on an ordinary folder, then moved over.
    const std::string docs = dir_.file("docs");
    auto run = qptest::runProgram(
        dir_.path(), {"--headless", "--script", qptest::e2eScript("game_run1.txt"), "--documents", docs});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    docs_ = mnt_ + "/docs";
    fs::copy(docs, docs_, fs::copy_options::recursive);
    std::ofstream(dir_.file("tap.txt"))
        << "wait 3500\ntapname playbtn\nwait 2500\ntapname let_003\nwait 800\n"
        << "dump " << dir_.file("after.json") << "\nquit\n";
  }
  void TearDown() override {
    if (mounted_) ::umount2(mnt_.c_str(), MNT_DETACH);
  }
  qptest::ProgramRun play() {
    return qptest::runProgram(dir_.path(),
                              {"--headless", "--script", dir_.file("tap.txt"), "--documents", docs_});
  }
  std::string dump() { return plat::io::readText(dir_.file("after.json")).value_or(""); }

  qptest::TempDir dir_;
  std::string mnt_, docs_;
  bool mounted_ = false;
};

TEST_F(FullDocuments, AFullDiskIsToldOnceAndTheStoresStayWhole) {
  const auto before = storesIn(docs_);
  {
    std::ofstream filler(mnt_ + "/filler", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
  }
  auto run = play();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("PROBLEM store: could not save"), std::string::npos) << run.err;
  const std::string d = dump();
  EXPECT_NE(d.find("CANNOT SAVE!"), std::string::npos) << "the player is told";
  EXPECT_EQ(d.find("CANNOT SAVE!"), d.rfind("CANNOT SAVE!")) << "once";
  EXPECT_NE(d.find(docs_), std::string::npos) << "with the folder";
  // Every store reads as it did before: nothing torn, nothing half written, no temporary left.
  // The services' logs only ever append, and may take a line where a page had room left.
  auto after = storesIn(docs_);
  auto was = before;
  for (const char* notAStore : {".quillop.lock", "analytics.log", "outbox.log"}) {
    after.erase(notAStore);
    was.erase(notAStore);
  }
  for (const auto& [name, text] : was) {
    ASSERT_TRUE(after.count(name)) << name << " went missing";
    EXPECT_EQ(after[name], text) << name;
  }
  for (const auto& [name, text] : after) EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
}

TEST_F(FullDocuments, AReadOnlyFolderIsToldAndPlayGoesOn) {
  const auto before = storesIn(docs_);
  ASSERT_EQ(::mount("tmpfs", mnt_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0)
      << std::strerror(errno);
  auto run = play();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string d = dump();
  EXPECT_NE(d.find("CANNOT SAVE!"), std::string::npos) << "the player is told";
  EXPECT_NE(d.find("let_003"), std::string::npos) << "the puzzle is on screen";
  EXPECT_EQ(storesIn(docs_), before);
}

}  // namespace
