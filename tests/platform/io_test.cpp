/*
 * Checks the file layer on real files and the JSON and XML helpers on tables of good and bad
 * input. File tests look at both the returned value and what is left in the folder, since a failed
 * write must change nothing. Three hooks let them follow or break a write: one is asked before a
 * chunk, one at a sync, one around the rename. A hook stays set until it is cleared, so the
 * fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/json_util.h"
#include "platform/io/xml_util.h"

namespace {

using plat::json::Json;
// Together with kI64Max the widest range getInt can be given, used where the value alone should
// decide.
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();

// A fresh folder per test (tests run as parallel processes); the write hook is always cleared.
class IoFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp puts the real name in place of the six X, so it needs a buffer of its own that it
    // can write to.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qp_io_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // The hooks outlive the test body and capture its locals by reference, so none may still be
    // set when something is written later.
    plat::io::setWriteFaultHook(nullptr);
    plat::io::setSyncHook(nullptr);
    plat::io::setCommitHook(nullptr);
    std::error_code ec;
    // A test may leave a folder without write permission, and an ordinary user cannot delete
    // entries from such a folder. The rights are given back first.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_, ec))
      if (e.is_directory(ec)) ::chmod(e.path().c_str(), 0700);
    // The error goes to ec, so a failed clean-up neither throws nor fails the test.
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Every entry of a folder, dot files included: a leftover temporary shows up here.
  static std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename());
    // The order of a directory listing is unspecified; sorted, it can be compared with a fixed
    // list.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string dir_;
};

// ---- paths ----

TEST(IoPaths, JoinsSafeNamesAndRefusesHostileOnes) {
  plat::io::Folders f("/docs", "/res/");
  struct Case {
    // A std::string rather than a C string, so that a name can hold a NUL: std::string("a\0b", 3)
    // keeps all three characters, where a C string would end after "a".
    std::string name;
    std::string doc;  // "" = refused
  };
  // A path part that is exactly ".." is refused wherever it stands, even in "a/../b", which would
  // stay inside the folder. "a..b.txt" and "..." only contain dots and pass. An empty name, a
  // leading slash, a backslash or a NUL is refused as well.
  const Case cases[] = {
      {"save.json", "/docs/save.json"},
      {"puzzles/p1.xml", "/docs/puzzles/p1.xml"},
      {"a..b.txt", "/docs/a..b.txt"},
      {"...", "/docs/..."},
      {"./x", "/docs/./x"},
      {"", ""},
      {"/etc/passwd", ""},
      {"..", ""},
      {"../x", ""},
      {"a/..", ""},
      {"a/../b", ""},
      {"a/../../x", ""},
      {"a\\b", ""},
      {"..\\x", ""},
      {std::string("a\0b", 3), ""},
      {std::string("x.json\0/../../etc", 17), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f.docPath(c.name), c.doc) << "name: " << c.name;
    // The check and the join have to agree: a name is accepted by one exactly when the other gives
    // a path.
    EXPECT_EQ(plat::io::isSafeRelativeName(c.name), !c.doc.empty()) << "name: " << c.name;
  }
  // The resources folder already ends in a slash: no doubled separator.
  EXPECT_EQ(f.resPath("gfx/tile.png"), "/res/gfx/tile.png");
  EXPECT_EQ(f.resPath("../secret"), "");
}

// ---- reads and small file operations ----

TEST_F(IoFolder, ReadsWholeFilesAndRefusesMissingOversizedAndNonFiles) {
  // Ten bytes starting with a NUL; the length is passed because as a C string this would be empty.
  const std::string garbage("\x00\xff{\"a\":\n\x01\x02", 10);
  ASSERT_TRUE(plat::io::writeAtomic(path("garbage"), garbage));
  ASSERT_TRUE(plat::io::writeAtomic(path("empty"), ""));
  EXPECT_EQ(plat::io::readText(path("garbage")), garbage);  // bytes as stored, NULs included
  EXPECT_EQ(plat::io::readText(path("empty")), "");         // empty is a file, not missing
  EXPECT_EQ(plat::io::readText(path("missing")), std::nullopt);
  EXPECT_EQ(plat::io::readText(""), std::nullopt);
  EXPECT_EQ(plat::io::readText(dir_), std::nullopt);  // a folder
  // The cap is inclusive.
  EXPECT_EQ(plat::io::readText(path("garbage"), garbage.size()), garbage);
  // The ten bytes fit a cap of 10 but not one of 9. A file over the cap gives no value, never a
  // shortened text.
  EXPECT_EQ(plat::io::readText(path("garbage"), garbage.size() - 1), std::nullopt);
  EXPECT_EQ(plat::io::readText(path("empty"), 0), "");
  // A FIFO under a store's name must neither hang nor read.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(plat::io::readText(path("fifo")), std::nullopt);
}

TEST_F(IoFolder, RemoveExistsAndMakeDirs) {
  ASSERT_TRUE(plat::io::writeAtomic(path("f"), "x"));
  EXPECT_TRUE(plat::io::exists(path("f")));
  EXPECT_TRUE(plat::io::removeFile(path("f")));
  EXPECT_FALSE(plat::io::exists(path("f")));
  EXPECT_TRUE(plat::io::removeFile(path("f")));        // already gone counts as gone
  EXPECT_TRUE(plat::io::removeFile(path("no/such")));  // so does a missing folder
  EXPECT_FALSE(plat::io::removeFile(dir_));            // a folder is still there afterwards

  EXPECT_TRUE(plat::io::makeDirs(path("a/b/c")));
  EXPECT_TRUE(std::filesystem::is_directory(path("a/b/c")));
  EXPECT_TRUE(plat::io::makeDirs(path("a/b/c/")));  // existing, trailing slash
  // A doubled slash counts as one, and "a" is already there, so only the missing folders are made.
  EXPECT_TRUE(plat::io::makeDirs(path("a//b/d")));
  ASSERT_TRUE(plat::io::writeAtomic(path("file"), "x"));
  EXPECT_FALSE(plat::io::makeDirs(path("file")));      // a file is not a folder
  EXPECT_FALSE(plat::io::makeDirs(path("file/sub")));  // nor can one hold a folder
  EXPECT_FALSE(plat::io::makeDirs(""));
}

// ---- atomic rewrite ----

TEST_F(IoFolder, AtomicRewriteReplacesWholeContentAndLeavesNoTemporary) {
  const std::string p = path("save.json");
  ASSERT_TRUE(plat::io::writeAtomic(p, std::string(10000, 'a')));
  ASSERT_TRUE(plat::io::writeAtomic(p, "short"));  // no tail of the longer old file survives
  EXPECT_EQ(plat::io::readText(p), "short");
  EXPECT_EQ(entries(dir_), std::vector<std::string>{"save.json"});

  // A name at the folder's length limit still finds room for its temporary.
  const std::string longName(255, 'L');
  // 255 characters is the usual limit for a file name, so the temporary cannot be this name with
  // something added; its name has to be cut to fit.
  ASSERT_TRUE(plat::io::writeAtomic(path(longName), "long"));
  EXPECT_EQ(plat::io::readText(path(longName)), "long");
  ASSERT_TRUE(plat::io::removeFile(path(longName)));

  // A bare name writes in the working directory.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  // EXPECT and not ASSERT: even after a failure the next line has to run, because the working
  // directory belongs to the whole process.
  EXPECT_TRUE(plat::io::writeAtomic("bare.txt", "b"));
  std::filesystem::current_path(cwd);
  EXPECT_EQ(plat::io::readText(path("bare.txt")), "b");
}

TEST_F(IoFolder, AtomicWriteKeepsPermissionsOfTheOldFile) {
  const std::string p = path("prefs.json");
  ASSERT_TRUE(plat::io::writeAtomic(p, "1"));
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  // The mask leaves only the permission bits and drops the file type that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // The rename puts a new file in the place of the old one, so 0640 survives only if the write
  // carries the mode over to its temporary.
  ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
  ASSERT_TRUE(plat::io::writeAtomic(p, "2"));
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(IoFolder, HookSeesEveryChunkOfALargeWrite) {
  // 3 * 4096 + 100 = 12388 bytes. In chunks of 4096 the hook is asked at 0, 4096, 8192 and 12288,
  // the four calls expected below.
  std::string data(3 * 4096 + 100, '\0');
  // 31 is odd, so the pattern runs through all 256 byte values, NUL included, before it repeats.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 + 7);
  std::vector<std::size_t> seen;
  plat::io::setWriteFaultHook([&](std::size_t written) {
    seen.push_back(written);
    return true;
  });
  ASSERT_TRUE(plat::io::writeAtomic(path("big"), data));
  EXPECT_EQ(plat::io::readText(path("big")), data);
  // Offsets start at 0, grow, and stop short of the end: the hook can fail any part of the file.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen.front(), 0u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_LT(seen.back(), data.size());

  plat::io::setWriteFaultHook(nullptr);
  seen.clear();
  // The cleared hook must not be called any more, so `seen` stays empty although a write took
  // place.
  ASSERT_TRUE(plat::io::writeAtomic(path("big"), "x"));
  EXPECT_TRUE(seen.empty());
}

TEST_F(IoFolder, FailureHalfWayLeavesOldContentAndNoTemporary) {
  const std::string p = path("save.json");
  ASSERT_TRUE(plat::io::writeAtomic(p, "old"));
  int calls = 0;
  plat::io::setWriteFaultHook([&](std::size_t written) {
    ++calls;
    return written < 8192;  // the disk fills after two chunks
  });
  EXPECT_FALSE(plat::io::writeAtomic(p, std::string(20000, 'n')));
  // Asked at 0, 4096 and 8192: the first two pass, the third is refused, and the write does not
  // try again.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(plat::io::readText(p), "old");
  EXPECT_EQ(entries(dir_), std::vector<std::string>{"save.json"});

  // A failed first write of a new file leaves nothing at all.
  plat::io::setWriteFaultHook([](std::size_t) { return false; });
  EXPECT_FALSE(plat::io::writeAtomic(path("new.json"), "{}"));
  // The write must not leave an empty or partial file under the new name either.
  EXPECT_FALSE(plat::io::exists(path("new.json")));
  EXPECT_EQ(entries(dir_), std::vector<std::string>{"save.json"});

  // Once the hook is cleared the same write goes through.
  plat::io::setWriteFaultHook(nullptr);
  EXPECT_TRUE(plat::io::writeAtomic(p, "new"));
  EXPECT_EQ(plat::io::readText(p), "new");
}

// The temporary reaches the disk before the rename makes it the file; a temporary that cannot be
// synced is never renamed, and a folder that cannot be synced does not undo a done write.
TEST_F(IoFolder, TheTemporaryIsSyncedBeforeTheRenameAndAFailedSyncCommitsNothing) {
  const std::string p = path("save.json");
  ASSERT_TRUE(plat::io::writeAtomic(p, "old"));
  std::vector<std::string> steps;
  // This hook and the sync hook below add to the same list, so the list shows how syncs and rename
  // follow each other.
  plat::io::setCommitHook([&](const std::string&, plat::io::CommitPoint c) {
    steps.push_back(c == plat::io::CommitPoint::beforeRename ? "rename" : "renamed");
  });
  struct Case {
    int failSync;  // 1: the temporary's, 2: the folder's, 0: none
    bool written;
    const char* content;
    std::vector<std::string> steps;
  };
  // The first sync is the temporary's, the second the folder's. When the first fails, the list
  // ends there and "old" stays. When the second fails, the new content is already in place, so the
  // write returns true with the same four steps as a good one.
  const Case cases[] = {{0, true, "new", {"sync", "rename", "renamed", "sync"}},
                        {1, false, "old", {"sync"}},
                        {2, true, "new", {"sync", "rename", "renamed", "sync"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failSync);
    ASSERT_TRUE(plat::io::writeAtomic(p, "old"));
    // The commit hook also recorded the write that put "old" back; those steps are dropped before
    // the write under test.
    steps.clear();
    plat::io::setSyncHook([&](int) {
      steps.push_back("sync");
      // The step is added before counting, so the count includes this call. With failSync 1 the
      // first sync counts 1 and fails; with 0 no count can match and all syncs pass.
      return int(std::count(steps.begin(), steps.end(), "sync")) != c.failSync;
    });
    EXPECT_EQ(plat::io::writeAtomic(p, "new"), c.written);
    // Cleared within the round, because the hook refers to this round's c and the next round
    // begins with a write that must succeed.
    plat::io::setSyncHook(nullptr);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(plat::io::readText(p), c.content);
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"save.json"});
  }
}

TEST_F(IoFolder, WriteWhereNoFileCanGoReturnsFalse) {
  // A missing parent folder is not created on the way; the write just fails.
  EXPECT_FALSE(plat::io::writeAtomic(path("missing/save.json"), "x"));
  ASSERT_TRUE(plat::io::writeAtomic(path("plain"), "x"));
  EXPECT_FALSE(plat::io::writeAtomic(path("plain/save.json"), "x"));  // the "folder" is a file
  // A path that ends in a slash has no file name to write to.
  EXPECT_FALSE(plat::io::writeAtomic(path("sub/"), "x"));
  EXPECT_FALSE(plat::io::writeAtomic("", "x"));

  // A folder in the target's place: the rename fails, the temporary goes.
  ASSERT_TRUE(plat::io::makeDirs(path("taken")));
  EXPECT_FALSE(plat::io::writeAtomic(path("taken"), "x"));
  // Only what the test itself made is left, so none of the failed writes above dropped a temporary
  // either.
  EXPECT_EQ(entries(dir_), (std::vector<std::string>{"plain", "taken"}));
}

TEST_F(IoFolder, WriteIntoReadOnlyFolderReturnsFalseAndKeepsOldFile) {
  const std::string ro = path("ro");
  ASSERT_TRUE(plat::io::makeDirs(ro));
  ASSERT_TRUE(plat::io::writeAtomic(ro + "/save.json", "old"));
  // Making and renaming a file needs write permission on the folder, not on the file, so 0555 here
  // is what stops the write.
  ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
  // Starts as true, so the check below passes only if a write was really tried and refused.
  bool wrote = true;
  if (::geteuid() != 0) {
    wrote = plat::io::writeAtomic(ro + "/save.json", "new");
  } else {
    // Root writes anywhere: try as an unprivileged user in a child process instead.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    // mkdtemp makes a folder for its owner alone. Without the chmod just above, the child could
    // not even reach "ro", and the write would fail for another reason than the one tested.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // All three calls need root, so setuid, which gives it up, comes last. Exit code 2 marks a
      // failed switch, 0 a write that went through and 1 a refused one.
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
      ::_exit(plat::io::writeAtomic(ro + "/save.json", "new") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop privileges";
    wrote = WEXITSTATUS(status) == 0;
  }
  EXPECT_FALSE(wrote);
  EXPECT_EQ(plat::io::readText(ro + "/save.json"), "old");
  EXPECT_EQ(entries(ro), std::vector<std::string>{"save.json"});
}

// ---- JSON ----

TEST(IoJson, ParseRefusesWhatIsNotJson) {
  EXPECT_TRUE(plat::json::parse(R"({"a":[1,2,{"b":null}]})").has_value());
  // A bare value is a whole document too, and blanks around it are allowed.
  EXPECT_TRUE(plat::json::parse("  3 ").has_value());
  // The last entry is half of a surrogate pair, which stands for no character on its own. "{} x"
  // is refused for what follows a complete value.
  const std::string bad[] = {"",     "   ", "{",    R"({"a":)", "{'a':1}",
                             "[1,]", "nul", "{} x", "\xff",     R"("\ud800")"};
  for (const auto& t : bad) EXPECT_EQ(plat::json::parse(t), std::nullopt) << t;

  // nested(2) gives "[[]]". The cap itself still parses and one level more does not.
  auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  EXPECT_TRUE(plat::json::parse(nested(plat::json::kMaxJsonDepth)).has_value());
  EXPECT_EQ(plat::json::parse(nested(plat::json::kMaxJsonDepth + 1)), std::nullopt);
  // A parser that goes one call deeper for each bracket could run out of stack here, so this has
  // to end in a plain refusal.
  EXPECT_EQ(plat::json::parse(nested(100000)), std::nullopt);
  // Brackets inside strings are text, not nesting.
  auto inString = plat::json::parse("[\"" + std::string(1000, '[') + "\\\"{\"]");
  ASSERT_TRUE(inString.has_value());
  // 1000 brackets, the quote and the brace make 1002. The escaped quote must not end the string
  // for the depth count, or what follows would be taken for nesting.
  EXPECT_EQ((*inString)[0].get<std::string>().size(), 1002u);
}

TEST(IoJson, DumpIsCompactAndSurvivesInvalidUtf8) {
  Json j = {{"k", "caf\xc3\xa9"}, {"n", 1}};
  EXPECT_EQ(plat::json::dump(j), R"({"k":"café","n":1})");
  // The stray byte ff becomes one replacement character, the three bytes ef bf bd, and the dump
  // does not fail.
  EXPECT_EQ(plat::json::dump(Json{{"k", "a\xff"}}), "{\"k\":\"a\xef\xbf\xbd\"}");  // U+FFFD
  EXPECT_EQ(plat::json::dump(Json::array({1}), 2), "[\n  1\n]");
}

TEST(IoJson, GetIntAcceptsOnlyWholeNumbersInRange) {
  auto doc = plat::json::parse(R"({
    "five": 5, "neg": -5, "whole": 4.0, "negzero": -0.0, "frac": 3.5, "tiny": 1e-300,
    "big": 1e300, "nbig": -1e300, "max": 9223372036854775807, "min": -9223372036854775808,
    "umax": 18446744073709551615, "two63": 9223372036854775808.0, "ntwo63": -9223372036854775808.0,
    "t": true, "s": "5", "n": null, "arr": [5], "obj": {"five": 5}
  })");
  ASSERT_TRUE(doc.has_value());
  Json j = *doc;
  // These three are put in by hand so that getInt meets doubles no parsed text could give it.
  j["nan"] = std::numeric_limits<double>::quiet_NaN();  // not representable in JSON text
  j["inf"] = std::numeric_limits<double>::infinity();
  j["ninf"] = -std::numeric_limits<double>::infinity();

  struct Case {
    const char* key;
    std::int64_t lo, hi;
    // No value means that getInt has to refuse.
    std::optional<std::int64_t> want;
  };
  // 4.0 is whole; 3.5 is not, and neither is 1e-300, which must not be rounded to 0.
  // 9223372036854775808.0 is 2^63, one above the largest value, while its negative is exactly the
  // smallest. A double therefore has to be checked before it is converted, since a conversion out
  // of range is undefined. The unsigned maximum must not wrap round to -1.
  const Case cases[] = {
      {"five", 0, 10, 5},
      {"five", 5, 5, 5},  // both bounds inclusive
      {"five", 6, 10, std::nullopt},
      {"five", 0, 4, std::nullopt},
      {"neg", -5, 0, -5},
      {"neg", -4, 0, std::nullopt},
      {"whole", 0, 10, 4},
      {"negzero", 0, 0, 0},
      {"frac", 0, 10, std::nullopt},
      {"tiny", -1, 1, std::nullopt},
      {"big", kI64Min, kI64Max, std::nullopt},
      {"nbig", kI64Min, kI64Max, std::nullopt},
      {"max", kI64Min, kI64Max, kI64Max},
      {"max", 0, kI64Max - 1, std::nullopt},
      {"min", kI64Min, kI64Max, kI64Min},
      {"umax", kI64Min, kI64Max, std::nullopt},
      {"two63", kI64Min, kI64Max, std::nullopt},  // one past the top, as a double
      {"ntwo63", kI64Min, kI64Max, kI64Min},      // exactly the bottom, as a double
      {"nan", kI64Min, kI64Max, std::nullopt},
      {"inf", kI64Min, kI64Max, std::nullopt},
      {"ninf", kI64Min, kI64Max, std::nullopt},
      {"t", 0, 10, std::nullopt},
      {"s", 0, 10, std::nullopt},
      {"n", 0, 10, std::nullopt},
      {"arr", 0, 10, std::nullopt},
      {"obj", 0, 10, std::nullopt},
      {"absent", 0, 10, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::json::getInt(j, c.key, c.lo, c.hi), c.want)
        << c.key << " in [" << c.lo << "," << c.hi << "]";
    // -77 is no entry's value, so getting it back shows that the fallback was used. It also lies
    // outside ranges such as [6, 10]: the fallback is returned as given, not checked against the
    // bounds.
    EXPECT_EQ(plat::json::intOr(j, c.key, -77, c.lo, c.hi), c.want.value_or(-77)) << c.key;
  }
  // A record that is not an object has no members at all.
  for (const Json& notObject : {Json(nullptr), Json(5), Json("five"), Json::array({5}), Json(true)}) {
    // Looking for a member in something that is not an object gives null and does not throw, so
    // callers need no type check first.
    EXPECT_EQ(plat::json::member(notObject, "five"), nullptr);
    EXPECT_EQ(plat::json::getInt(notObject, "five", 0, 10), std::nullopt);
    EXPECT_EQ(plat::json::intOr(notObject, "five", 9, 0, 10), 9);
  }
}

TEST(IoJson, OtherAccessorsCheckTypes) {
  Json j = *plat::json::parse(R"({"d": 2.5, "i": -3, "s": "hi", "b": false, "n": null, "o": {}})");
  j["nan"] = std::nan("");
  j["inf"] = std::numeric_limits<double>::infinity();

  EXPECT_EQ(plat::json::getNumber(j, "d"), 2.5);
  // An integer is accepted as a number and comes back as a double.
  EXPECT_EQ(plat::json::getNumber(j, "i"), -3.0);
  for (const char* k : {"nan", "inf", "s", "b", "n", "o", "absent"})
    EXPECT_EQ(plat::json::getNumber(j, k), std::nullopt) << k;

  EXPECT_EQ(plat::json::getString(j, "s"), "hi");
  EXPECT_EQ(plat::json::stringOr(j, "s", "def"), "hi");
  for (const char* k : {"d", "b", "n", "o", "absent"}) {
    EXPECT_EQ(plat::json::getString(j, k), std::nullopt) << k;
    EXPECT_EQ(plat::json::stringOr(j, k, "def"), "def") << k;
  }

  EXPECT_EQ(plat::json::getBool(j, "b"), false);
  // The fallback is the opposite of the stored false, so a wrong use of it would show.
  EXPECT_FALSE(plat::json::boolOr(j, "b", true));
  for (const char* k : {"i", "s", "n", "absent"}) {  // 0/1 and "true" are not booleans
    EXPECT_EQ(plat::json::getBool(j, k), std::nullopt) << k;
    EXPECT_TRUE(plat::json::boolOr(j, k, true)) << k;
  }
  EXPECT_EQ(plat::json::getBool(*plat::json::parse(R"({"x":1})"), "x"), std::nullopt);
  // An array holding "s" as an element still has no member named "s".
  EXPECT_EQ(plat::json::stringOr(Json::array({"s"}), "s", "def"), "def");
}

TEST(IoJson, ArraysQualifyOnlyWhenEveryElementDoes) {
  Json j = *plat::json::parse(R"({
    "words": ["a", "b"], "empty": [], "mixed": ["a", 1], "notArray": "a",
    "ints": [1, 2.0, -3], "frac": [1, 2.5], "outside": [1, 11], "withBool": [1, true], "big": [1e300]
  })");
  using Strings = std::vector<std::string>;
  using Ints = std::vector<std::int64_t>;
  EXPECT_EQ(plat::json::getStringArray(j, "words"), (Strings{"a", "b"}));
  // An empty array gives an empty list, which is not the same as no value.
  EXPECT_EQ(plat::json::getStringArray(j, "empty"), Strings{});
  // One wrong element refuses the whole array; leaving it out would shift the ones after it.
  EXPECT_EQ(plat::json::getStringArray(j, "mixed"), std::nullopt);
  EXPECT_EQ(plat::json::getStringArray(j, "notArray"), std::nullopt);
  EXPECT_EQ(plat::json::getStringArray(j, "absent"), std::nullopt);

  // 2.0 is whole and comes back as the integer 2, as with getInt.
  EXPECT_EQ(plat::json::getIntArray(j, "ints", -10, 10), (Ints{1, 2, -3}));
  EXPECT_EQ(plat::json::getIntArray(j, "empty", 0, 10), Ints{});
  EXPECT_EQ(plat::json::getIntArray(j, "ints", 0, 10), std::nullopt);  // -3 is below
  // In "outside" it is 11 that breaks the range 0..10. The `true` in "withBool" must not pass as
  // 1.
  for (const char* k : {"frac", "outside", "withBool", "big", "words", "notArray", "absent"})
    EXPECT_EQ(plat::json::getIntArray(j, k, 0, 10), std::nullopt) << k;
}

// ---- XML ----

TEST(IoXml, ReadsAFlatDocumentWithAttributesInOrder) {
  // The declaration and the comment in front of the root leave no trace in the result. &#x41; is A
  // in hexadecimal and &#66; is B in decimal, so z reads "AB".
  auto root = plat::xml::parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- a puzzle -->
<puzzle id="7" title="Tom &amp; Jerry" z="&#x41;&#66;">
  <row n="1">CAT</row>
  <row n="2">DOG</row>
  <clue/>
</puzzle>
)");
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->name, "puzzle");
  using Attrs = std::vector<std::pair<std::string, std::string>>;
  // Attributes are kept as a list of pairs, so this checks their order as well as their values.
  EXPECT_EQ(root->attributes, (Attrs{{"id", "7"}, {"title", "Tom & Jerry"}, {"z", "AB"}}));
  ASSERT_NE(root->attribute("title"), nullptr);
  EXPECT_EQ(*root->attribute("title"), "Tom & Jerry");
  // A missing attribute gives a null pointer, which keeps it apart from one with an empty value.
  EXPECT_EQ(root->attribute("missing"), nullptr);
  EXPECT_EQ(root->text, "");  // whitespace between children is not text
  ASSERT_EQ(root->children.size(), 3u);
  EXPECT_EQ(root->children[0].name, "row");
  EXPECT_EQ(root->children[0].text, "CAT");
  EXPECT_EQ(*root->children[1].attribute("n"), "2");
  EXPECT_EQ(root->children[1].text, "DOG");
  EXPECT_EQ(root->children[2].name, "clue");
  EXPECT_TRUE(root->children[2].children.empty());
}

TEST(IoXml, TextIsTheElementsOwnPcdataAndCdata) {
  auto root = plat::xml::parse("<a>x &lt;<![CDATA[<b>&amp;</b>]]>y<c>inner</c>z</a>");
  ASSERT_TRUE(root.has_value());
  // The pieces are "x <", the CDATA, "y" and, after the child, "z", joined with nothing between
  // them.
  EXPECT_EQ(root->text, "x <<b>&amp;</b>yz");  // CDATA taken verbatim, the child's text not at all
  ASSERT_EQ(root->children.size(), 1u);
  EXPECT_EQ(root->children[0].text, "inner");

  // Single quotes around an attribute value are as good as double ones, and an element two levels
  // down keeps its name, attribute and text.
  auto deep = plat::xml::parse("<a><b><c k='v'>t</c></b><b/></a>");
  ASSERT_TRUE(deep.has_value());
  ASSERT_EQ(deep->children.size(), 2u);
  ASSERT_EQ(deep->children[0].children.size(), 1u);
  EXPECT_EQ(deep->children[0].children[0].name, "c");
  EXPECT_EQ(*deep->children[0].children[0].attribute("k"), "v");
  EXPECT_EQ(deep->children[0].children[0].text, "t");

  // Entities from a DTD are never expanded, so a document cannot blow up in memory.
  auto dtd = plat::xml::parse("<!DOCTYPE a [<!ENTITY e 'zzzz'>]><a>&e;</a>");
  ASSERT_TRUE(dtd.has_value());
  // The reference stays in the text as it was written, and the document is still accepted.
  EXPECT_EQ(dtd->text, "&e;");
}

TEST(IoXml, RefusesMalformedEmptyAndOversizedInput) {
  // Some entries begin well but are not one whole document: two roots, or CDATA after the root. A
  // repeated attribute is refused whether the two stand side by side or apart, as x does in first
  // and fourth place. The length 8 keeps the NUL inside its string.
  const std::string bad[] = {
      "",
      "   \n",
      "not xml",
      "<a>",
      "<a><b></a>",
      "<a></b>",
      "<a/><b/>",
      "<a/><![CDATA[x]]>",
      "<a x=1/>",
      "<a x='1' x='2'/>",
      "<a x='1' y='2' z='3' x='4'/>",
      "<1a/>",
      std::string("<a>\0</a>", 8),
      "<a>" + std::string(1000, 'x'),  // truncated
  };
  for (const auto& t : bad) EXPECT_FALSE(plat::xml::parse(t).has_value()) << t;

  // nested(2) gives "<e><e></e></e>".
  auto nested = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<e>";
    for (int i = 0; i < n; ++i) s += "</e>";
    return s;
  };
  EXPECT_TRUE(plat::xml::parse(nested(plat::xml::kMaxXmlDepth)).has_value());
  EXPECT_FALSE(plat::xml::parse(nested(plat::xml::kMaxXmlDepth + 1)).has_value());
  // Each level takes 7 bytes, 700000 in all. The cap of 2^22 = 4194304 leaves room for that, so
  // only the depth can be the reason for the refusal.
  EXPECT_FALSE(plat::xml::parse(nested(100000), 1u << 22).has_value());

  // The cap is inclusive and checked before parsing.
  const std::string doc = "<a>" + std::string(100, 'x') + "</a>";
  // 3 + 100 + 4 = 107 bytes: accepted with a cap of 107 and refused with 106.
  EXPECT_TRUE(plat::xml::parse(doc, doc.size()).has_value());
  EXPECT_FALSE(plat::xml::parse(doc, doc.size() - 1).has_value());
  // The text alone fills the default cap and the tags add 7 bytes. The document is well formed, so
  // only its size can make it fail.
  const std::string huge = "<a>" + std::string(plat::xml::kMaxXmlBytes, 'x') + "</a>";
  EXPECT_FALSE(plat::xml::parse(huge).has_value());
}

}  // namespace
