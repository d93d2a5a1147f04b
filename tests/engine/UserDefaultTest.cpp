#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/TemporaryDirectory.h"

using engine::FileUtils;
using engine::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setWritablePath(dir.path() + "data");
  }
  void TearDown() override {
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
  }

  // As if the game had been quit and started again.
  UserDefault* restart() {
    UserDefault::destroyInstance();
    return UserDefault::getInstance();
  }

  std::string filePath() const { return dir.path() + "data/" + UserDefault::kFileName; }

  TemporaryDirectory dir;
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
  UserDefault* store = UserDefault::getInstance();
  EXPECT_TRUE(store->getBoolForKey("b", true));
  EXPECT_EQ(store->getIntegerForKey("i", 7), 7);
  EXPECT_EQ(store->getLargeIntegerForKey("l", -5), -5);
  EXPECT_FLOAT_EQ(store->getFloatForKey("f", 1.5f), 1.5f);
  EXPECT_DOUBLE_EQ(store->getDoubleForKey("d", 2.5), 2.5);
  EXPECT_EQ(store->getStringForKey("s", "dflt"), "dflt");
  EXPECT_FALSE(store->hasKey("s"));
  EXPECT_EQ(store->getIntegerForKey(nullptr, 3), 3);
  store->setIntegerForKey(nullptr, 4);
  EXPECT_FALSE(store->hasKey(nullptr));
  EXPECT_EQ(store->getFilePath(), filePath());
}

TEST_F(UserDefaultTest, FlushedValuesSurviveARestart) {
  UserDefault* store = UserDefault::getInstance();
  const int64_t big = (int64_t{1} << 31) + 12345;
  store->setBoolForKey("b", true);
  store->setIntegerForKey("i", -123);
  store->setLargeIntegerForKey("big", big);
  store->setLargeIntegerForKey("max", std::numeric_limits<int64_t>::max());
  store->setLargeIntegerForKey("min", std::numeric_limits<int64_t>::min());
  store->setFloatForKey("f", 0.1f);
  store->setDoubleForKey("d", 0.1);
  store->setStringForKey("s", "<caf\xc3\xa9 & friends>");
  store->setStringForKey("empty", "");
  ASSERT_TRUE(store->flush());

  store = restart();
  EXPECT_TRUE(store->getBoolForKey("b"));
  EXPECT_EQ(store->getIntegerForKey("i"), -123);
  EXPECT_EQ(store->getLargeIntegerForKey("big"), big);
  EXPECT_EQ(store->getLargeIntegerForKey("max"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(store->getLargeIntegerForKey("min"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(store->getFloatForKey("f"), 0.1f);
  EXPECT_EQ(store->getDoubleForKey("d"), 0.1);
  EXPECT_EQ(store->getStringForKey("s"), "<caf\xc3\xa9 & friends>");
  EXPECT_TRUE(store->hasKey("empty"));
  EXPECT_EQ(store->getStringForKey("empty", "x"), "");
  EXPECT_EQ(store->getIntegerForKey("big", 9), 9) << "does not fit an int";
}

TEST_F(UserDefaultTest, UnflushedValuesAreLostOnRestart) {
  UserDefault::getInstance()->setIntegerForKey("kept", 1);
  UserDefault::getInstance()->flush();
  UserDefault::getInstance()->setIntegerForKey("lost", 2);
  UserDefault* store = restart();
  EXPECT_EQ(store->getIntegerForKey("kept"), 1);
  EXPECT_FALSE(store->hasKey("lost"));
}

TEST_F(UserDefaultTest, DeletedKeysStayDeletedAfterFlush) {
  UserDefault* store = UserDefault::getInstance();
  store->setStringForKey("a", "1");
  store->setStringForKey("b", "2");
  store->flush();
  store->deleteValueForKey("a");
  store->flush();
  store = restart();
  EXPECT_FALSE(store->hasKey("a"));
  EXPECT_EQ(store->getStringForKey("b"), "2");
}

TEST_F(UserDefaultTest, TheFileIsReadOnFirstUse) {
  UserDefault* store = UserDefault::getInstance();
  FileUtils::getInstance()->writeStringToFile(
      "<plist><dict><key>level</key><string>12</string></dict></plist>", store->getFilePath());
  EXPECT_EQ(store->getIntegerForKey("level"), 12);
}

TEST_F(UserDefaultTest, BadTextReadsAsTheDefault) {
  struct Case {
    const char* text;
    bool boolValue;
    int intValue;
    int64_t largeValue;
    double doubleValue;
  };
  const Case cases[] = {
      {"abc", true, -1, -1, -1},  {"", true, -1, -1, -1},
      {" 42 ", true, 42, 42, 42}, {"12abc", true, -1, -1, -1},
      {"3.75", true, 3, 3, 3.75}, {"1e400", true, -1, -1, -1},
      {"true", true, -1, -1, -1}, {"false", false, -1, -1, -1},
      {"0", false, 0, 0, 0},      {"99999999999999999999", true, -1, -1, 1e20},
      {"nan", true, -1, -1, -1},
  };
  UserDefault* store = UserDefault::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    store->setStringForKey("k", c.text);
    EXPECT_EQ(store->getBoolForKey("k", true), c.boolValue);
    EXPECT_EQ(store->getIntegerForKey("k", -1), c.intValue);
    EXPECT_EQ(store->getLargeIntegerForKey("k", -1), c.largeValue);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("k", -1), c.doubleValue);
  }
}

TEST_F(UserDefaultTest, ACorruptFileReadsAsEmptyAndIsReplacedByTheNextFlush) {
  const std::vector<std::string> corruptions = {
      "\x01\x02 garbage",
      "<plist><dict><key>a</key><string>1</string>",
      "<plist><array><string>1</string></array></plist>",
  };
  for (const std::string& corrupt : corruptions) {
    SCOPED_TRACE(corrupt);
    TemporaryDirectory own;
    FileUtils::getInstance()->setWritablePath(own.path());
    own.write(UserDefault::kFileName, corrupt);
    UserDefault* store = restart();
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_EQ(store->getIntegerForKey("a", 5), 5);
    store->setIntegerForKey("b", 2);
    ASSERT_TRUE(store->flush());
    store = restart();
    EXPECT_EQ(store->getIntegerForKey("b"), 2);
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(store->getFilePath()).size(), 1u);
  }
}

TEST_F(UserDefaultTest, AFailedFlushKeepsTheValuesInMemory) {
  dir.write("blocked", "a file where the folder should be");
  FileUtils::getInstance()->setWritablePath(dir.path() + "blocked");
  UserDefault* store = UserDefault::getInstance();
  store->setIntegerForKey("score", 10);
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(store->getIntegerForKey("score"), 10);
}

}  // namespace
