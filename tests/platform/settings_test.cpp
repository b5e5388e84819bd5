/*
 * Checks how plat::Settings builds one JSON tree from up to three layers and how dotted paths are
 * looked up in it. Most tests write small JSON files into the fixture's temporary folders, load
 * them in the order resources, documents, given file, and then query the result. A lookup that
 * finds no value of the asked type answers std::nullopt. Where log output matters, a Capture has
 * to be alive before the load or merge it judges, because the tests count its lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/io/files.h"
#include "platform/system/log.h"
#include "platform/system/settings.h"
#include "support/harness.h"

namespace {

// Three folders standing for the resources, the documents and a --settings file.
class SettingsLayers : public ::testing::Test {
 protected:
  // A fatal assertion returns only from this helper, so after a failed write the calling test
  // still runs on and its later checks fail too.
  void write(const std::string& path, const std::string& text) {
    ASSERT_TRUE(plat::io::writeAtomic(path, text));
  }
  // Both folder layers use the fixed name settings.json because load() is handed just the folder
  // for them; the third layer is passed as a full file path, so its name is free.
  std::string resFile() const { return res.file("settings.json"); }
  std::string docFile() const { return docs.file("settings.json"); }
  std::string extraFile() const { return extra.file("mine.json"); }
  void loadAll(plat::Settings& s) { s.load(res.path(), docs.path(), extraFile()); }

  // GoogleTest builds a new fixture object for each test, so no test sees files left behind by
  // another.
  qptest::TempDir res, docs, extra;
};

TEST_F(SettingsLayers, LaterLayersOverrideKeyByKeyAndObjectsMerge) {
  write(resFile(), R"({"servers": {"textBase": "http://shipped/t", "picBase": "http://shipped/p"},
                       "ads": {"ids": {"banner": "b0", "video": "v0"}}, "retries": 3, "verbose": false})");
  write(docFile(),
        R"({"servers": {"textBase": "http://docs/t"}, "ads": {"ids": {"video": "v1"}}, "store": "x"})");
  // Traced for "retries": resources give 3, documents don't mention it, this file gives 5, so 5 is
  // read below.
  write(extraFile(), R"({"servers": {"textBase": "http://mine/t"}, "retries": 5})");
  plat::Settings s;
  loadAll(s);
  EXPECT_EQ(s.getString("servers.textBase"), "http://mine/t");    // all three set it: the file given wins
  EXPECT_EQ(s.getString("servers.picBase"), "http://shipped/p");  // a sibling left alone survives the merge
  EXPECT_EQ(s.getString("ads.ids.banner"), "b0");
  EXPECT_EQ(s.getString("ads.ids.video"), "v1");
  EXPECT_EQ(s.getInt("retries", 0, 10), 5);
  EXPECT_EQ(s.getString("store"), "x");
  EXPECT_EQ(s.getBool("verbose"), false);
}

TEST_F(SettingsLayers, AValueOfAnotherShapeReplacesRatherThanMerges) {
  write(resFile(), R"({"a": {"b": 1}, "c": 2})");
  // Covers both directions: "a" turns from an object into a text, "c" from a number into an
  // object.
  write(docFile(), R"({"a": "flat", "c": {"d": true}})");
  plat::Settings s;
  s.load(res.path(), docs.path());
  EXPECT_EQ(s.getString("a"), "flat");
  // Would still give 1 if the old object's children outlived the replacement.
  EXPECT_EQ(s.getNumber("a.b"), std::nullopt);
  EXPECT_EQ(s.getBool("c.d"), true);
}

TEST_F(SettingsLayers, LookupsOfMissingOrMistypedPathsGiveNothing) {
  write(resFile(), R"({"servers": {"textBase": "t", "port": 8080, "ratio": 0.5, "on": true, "list": [1]},
                       "big": 1e300})");
  plat::Settings s;
  s.load(res.path(), "");
  EXPECT_EQ(s.getString("servers.port"), std::nullopt);      // a number asked for as a text
  EXPECT_EQ(s.getNumber("servers.textBase"), std::nullopt);  // and the other way round
  EXPECT_EQ(s.getBool("servers.port"), std::nullopt);
  EXPECT_EQ(s.getString("servers.textBase.more"), std::nullopt);  // through a text
  EXPECT_EQ(s.getString("servers.list.0"), std::nullopt);         // arrays are not paths
  EXPECT_EQ(s.getString("nothing.here"), std::nullopt);
  EXPECT_EQ(s.getString(""), std::nullopt);
  EXPECT_EQ(s.getString("servers."), std::nullopt);
  EXPECT_EQ(s.getInt("servers.ratio", 0, 10), std::nullopt);  // not whole
  EXPECT_EQ(s.getInt("big", 0, 1000000), std::nullopt);       // beyond range, no undefined conversion
  EXPECT_EQ(s.getNumber("servers.ratio"), 0.5);
  EXPECT_EQ(s.getInt("servers.port", 1, 65535), 8080);
  EXPECT_EQ(s.stringOr("servers.nope", "dflt"), "dflt");
  // Fatal, because the next line dereferences the pointer.
  ASSERT_NE(s.find("servers.list"), nullptr);
  EXPECT_TRUE(s.find("servers.list")->is_array());
}

TEST_F(SettingsLayers, ACorruptLayerIsIgnoredWithOneLogLineAndTheOthersStillApply) {
  struct Case {
    const char* what;
    std::string docText;
  };
  // The first two texts don't parse at all; the last two are valid JSON whose root isn't an
  // object.
  const Case cases[] = {
      {"garbage", "{\"servers\": {\"textBase\": "},
      {"empty", ""},
      {"an array", "[1, 2]"},
      {"a bare number", "42"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(resFile(), R"({"servers": {"textBase": "shipped"}, "k": 1})");
    if (c.docText.empty()) {
      ASSERT_TRUE(plat::io::writeAtomic(docFile(), ""));
    } else {
      write(docFile(), c.docText);
    }
    write(extraFile(), R"({"k": 2})");
    plat::Settings s;
    // Declared inside the loop so that each case counts its own lines from zero.
    plat::log::Capture log;
    loadAll(s);
    EXPECT_EQ(s.getString("servers.textBase"), "shipped");
    // "k" is 1 in the resources and 2 in the given file, so reading 2 shows that the layer after
    // the broken one was still merged.
    EXPECT_EQ(s.getInt("k", 0, 9), 2);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(docFile()), std::string::npos) << log.lines()[0];
  }
}

TEST_F(SettingsLayers, AMissingDocumentsFileIsNormalButAMissingGivenFileIsLogged) {
  write(resFile(), R"({"k": 1})");
  plat::Settings s;
  {
    // The inner block ends this capture before the second one starts, keeping the two counts
    // apart.
    plat::log::Capture log;
    s.load(res.path(), docs.path());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(s.getInt("k", 0, 9), 1);
  }
  plat::log::Capture log;
  s.load(res.path(), docs.path(), extra.file("absent.json"));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("absent.json"));
  EXPECT_EQ(s.getInt("k", 0, 9), 1);
}

TEST_F(SettingsLayers, LoadingAgainStartsAfresh) {
  write(resFile(), R"({"k": 1})");
  write(docFile(), R"({"only": "docs"})");
  plat::Settings s;
  s.load(res.path(), docs.path());
  ASSERT_EQ(s.getString("only"), "docs");
  // Loads the same object without the documents folder; merging onto the old tree would leave
  // "only" readable.
  s.load(res.path(), "");
  EXPECT_EQ(s.getString("only"), std::nullopt);
  EXPECT_EQ(s.getInt("k", 0, 9), 1);
}

TEST(SettingsShipped, TheBuildsSettingsFileIsAJsonObject) {
  const std::string path = qptest::resourcesDir() + "/settings.json";
  plat::Settings s;
  plat::log::Capture log;
  // Merges the real file directly, without load(), so the return value tells whether this one file
  // was accepted.
  EXPECT_TRUE(s.mergeFile(path));
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
