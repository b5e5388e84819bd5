// The cloud store's size cap and its one-read scopes.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/io/files.h"
#include "platform/services/cloud_store.h"
#include "support/harness.h"

namespace {

std::string bigObject(std::size_t bytes) {
  std::string s = R"({"completedlevels": 12, "pad": ")";
  s.append(bytes, 'x');
  s += "\"}";
  return s;
}

TEST(CloudStoreCap, AFileOverTheCapReadsEmptyAndIsNeverParsed) {
  qptest::TempDir dir;
  plat::CloudStore store(dir.path());
  ASSERT_TRUE(plat::io::writeAtomic(store.filePath(), bigObject(plat::CloudStore::kMaxFileBytes)));
  EXPECT_FALSE(store.getNumber("completedlevels"));
  EXPECT_TRUE(store.keys().empty());
  // Just under the cap is an ordinary store.
  ASSERT_TRUE(plat::io::writeAtomic(store.filePath(), bigObject(plat::CloudStore::kMaxFileBytes - 64)));
  EXPECT_EQ(store.getNumber("completedlevels"), 12.0);
}

TEST(CloudStoreScope, GetsInsideAScopeShareOneReadAndSeeTheStoresOwnChanges) {
  qptest::TempDir dir;
  plat::CloudStore mine(dir.path()), other(dir.path());
  ASSERT_TRUE(other.setNumber("coinsquantity", 5));
  {
    plat::CloudStore::ReadScope scope(mine);
    EXPECT_EQ(mine.getNumber("coinsquantity"), 5.0);
    // Another device writes meanwhile: this operation keeps reading what it started with...
    ASSERT_TRUE(other.setNumber("coinsquantity", 9));
    EXPECT_EQ(mine.getNumber("coinsquantity"), 5.0);
    {
      plat::CloudStore::ReadScope inner(mine);
      EXPECT_EQ(mine.getNumber("coinsquantity"), 5.0);
    }
    // ...but its own change re-reads under the lock, keeps the other device's key and is seen.
    ASSERT_TRUE(mine.setString("skippedpuzzles", "3"));
    EXPECT_EQ(mine.getNumber("coinsquantity"), 9.0);
    EXPECT_EQ(mine.getString("skippedpuzzles"), "3");
  }
  // Outside the scope every get reads the file afresh.
  ASSERT_TRUE(other.setNumber("coinsquantity", 11));
  EXPECT_EQ(mine.getNumber("coinsquantity"), 11.0);
  EXPECT_EQ(mine.keys(), (std::vector<std::string>{"coinsquantity", "skippedpuzzles"}));
}

}  // namespace
