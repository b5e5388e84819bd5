// A setting of the wrong type falls back to its default, and says so once.
#include <string>

#include <gtest/gtest.h>

#include "platform/io/files.h"
#include "platform/system/log.h"
#include "platform/system/settings.h"
#include "support/harness.h"

namespace {

TEST(SettingsTypes, AMistypedValueIsIgnoredWithOneLineNamingItsKey) {
  qptest::TempDir res;
  ASSERT_TRUE(plat::io::writeAtomic(res.file("settings.json"), R"({
    "servers": {"textBase": 42},
    "http": {"timeoutMs": "sixty", "retries": 99},
    "ads": {"enabled": "yes"},
    "ratio": "half",
    "mail": "support@example.com"
  })"));
  plat::Settings s;
  s.load(res.path(), "");
  plat::log::Capture log;
  EXPECT_EQ(s.stringOr("servers.textBase", "https://default"), "https://default");
  EXPECT_FALSE(s.getInt("http.timeoutMs", 1, 600000));
  EXPECT_FALSE(s.getInt("http.retries", 0, 5));  // out of range counts as wrong
  EXPECT_FALSE(s.getBool("ads.enabled"));
  EXPECT_FALSE(s.getNumber("ratio"));
  // Asked again: still the default, and no second line.
  EXPECT_FALSE(s.getString("servers.textBase"));
  // Good and absent values say nothing.
  EXPECT_EQ(s.getString("mail"), "support@example.com");
  EXPECT_FALSE(s.getString("servers.absent"));
  EXPECT_FALSE(s.getString("absent.deeper"));

  const char* named[] = {"servers.textBase", "http.timeoutMs", "http.retries", "ads.enabled", "ratio"};
  ASSERT_EQ(log.lines().size(), std::size(named));
  for (std::size_t i = 0; i < std::size(named); ++i)
    EXPECT_NE(log.lines()[i].find(std::string("settings: ") + named[i] + " is not"), std::string::npos)
        << log.lines()[i];
}

}  // namespace
