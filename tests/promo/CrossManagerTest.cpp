/*
 * Checks CrossManager against the settings store it shares with the host. Tests either play the
 * host by writing keys and reading them back through the getters, or call setters and look for the
 * keys in the reloaded file. The getters must follow the store as it is at the time of the call,
 * since lists arrive and the store is rebuilt while one manager lives on. Both singletons outlast
 * a single call, so the fixture purges the manager after each test.
 */
#include <gtest/gtest.h>

#include "engine/platform/UserDefault.h"
#include "promo/CrossManager.h"
#include "tests/support/WritableFolderTest.h"

namespace {

using selvo::testing::WritableFolderTest;

class CrossManagerTest : public WritableFolderTest {
 protected:
  void TearDown() override {
    // Purged while the base fixture is still up, so the next test in this process does not inherit
    // this manager.
    CrossManager::purgeCrossManager();
    WritableFolderTest::TearDown();
  }

  // Asks for the instance on every call, because a kept pointer would dangle after
  // reloadSettings().
  engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

  // What the host leaves in the shared settings store when a list arrives.
  void hostDeliversList(int count) {
    store()->setBoolForKey("CDN_CROSS_ON", true);
    store()->setIntegerForKey("CDN_CROSS_CNT", count);
    // A count of 3 writes entries 0 to 2. No index key is written, so an index stored earlier
    // stays in force.
    for (int i = 0; i < count; ++i) {
      store()->setStringForKey(("CDN_CROSS_URL" + std::to_string(i)).c_str(),
                               "https://cdn.example/promo/" + std::to_string(i) + ".png");
      store()->setStringForKey(("CDN_CROSS_PACKAGE" + std::to_string(i)).c_str(),
                               "com.example.game" + std::to_string(i));
    }
    store()->flush();
  }

  // Drops the in-memory store so the next read comes from the file.
  void reloadSettings() { engine::UserDefault::destroyInstance(); }
};

TEST_F(CrossManagerTest, OneInstanceUntilPurged) {
  CrossManager* first = CrossManager::getInstance();
  EXPECT_EQ(CrossManager::getInstance(), first);
  CrossManager::purgeCrossManager();
  CrossManager::purgeCrossManager();  // a second purge is harmless
  // Compares with null and not with the first pointer, since a new object may get the freed
  // address.
  EXPECT_NE(CrossManager::getInstance(), nullptr);
}

TEST_F(CrossManagerTest, EmptySettingsReadAsNoList) {
  CrossManager* cross = CrossManager::getInstance();
  EXPECT_FALSE(cross->getCrossOn());
  EXPECT_EQ(cross->getCrossCnt(), 0);
  EXPECT_EQ(cross->getCrossIndex(), 0);
  EXPECT_EQ(cross->getCrossUrl(0), "");
  EXPECT_EQ(cross->getCrossPackage(0), "");
}

TEST_F(CrossManagerTest, EntriesAreReadFromTheHostsKeys) {
  hostDeliversList(3);
  CrossManager* cross = CrossManager::getInstance();
  EXPECT_TRUE(cross->getCrossOn());
  EXPECT_EQ(cross->getCrossCnt(), 3);
  EXPECT_EQ(cross->getCrossUrl(2), "https://cdn.example/promo/2.png");
  EXPECT_EQ(cross->getCrossPackage(2), "com.example.game2");
  // Index 3 is one past the last entry, so no key exists and the text is empty.
  EXPECT_EQ(cross->getCrossPackage(3), "");
}

TEST_F(CrossManagerTest, SettersWriteTheirKeysAndFlush) {
  CrossManager* cross = CrossManager::getInstance();
  cross->setCrossOn(true);
  cross->setCrossIndex(2);
  cross->setNotiOnKoreanAppname("Selvo");
  // Values that the setters had not flushed themselves would be gone after this.
  reloadSettings();
  EXPECT_TRUE(store()->getBoolForKey("CDN_CROSS_ON", false));
  // The fallback differs from the value written, so a missing key cannot pass for a stored one.
  EXPECT_EQ(store()->getIntegerForKey("CDN_CROSS_IDX", -1), 2);
  EXPECT_EQ(store()->getStringForKey("CDN_CROSS_NOTION_KOAPPNAME", "none"), "Selvo");
  EXPECT_TRUE(cross->getCrossOn());
  EXPECT_EQ(cross->getCrossIndex(), 2);
}

TEST_F(CrossManagerTest, DisablingClearsTheListAndANewListStartsAtZero) {
  hostDeliversList(3);
  CrossManager* cross = CrossManager::getInstance();
  cross->setCrossIndex(1);
  cross->setCrossCDNEnable(false);
  reloadSettings();
  EXPECT_FALSE(cross->getCrossOn());
  EXPECT_EQ(cross->getCrossCnt(), 0);
  EXPECT_EQ(cross->getCrossIndex(), 0);

  // The new list brings no index, so the 0 read below shows that disabling wiped the earlier 1.
  hostDeliversList(2);
  EXPECT_TRUE(cross->getCrossOn());
  EXPECT_EQ(cross->getCrossIndex(), 0);
}

TEST_F(CrossManagerTest, EnablingChangesNothing) {
  hostDeliversList(3);
  CrossManager* cross = CrossManager::getInstance();
  cross->setCrossIndex(2);
  cross->setCrossCDNEnable(true);
  EXPECT_TRUE(cross->getCrossOn());
  EXPECT_EQ(cross->getCrossCnt(), 3);
  EXPECT_EQ(cross->getCrossIndex(), 2);
}

}  // namespace
