/*
 * Runs UserDefault against real files in a temporary folder. FileUtils supplies the writable path
 * and UserDefault the file name under it; setters change values in memory, flush writes them out,
 * and a new instance reads them back on first use. Both classes are singletons, so the fixture
 * destroys them around each test and restart() swaps in a fresh store. The later tests damage the
 * file or block its folder, then check which values remain, what the problem listener hears and
 * what is left on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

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
    // The path is given without a closing slash while filePath() puts one in, so the two agree
    // only because setWritablePath completes the path; MissingKeysGiveTheDefaults compares them.
    FileUtils::getInstance()->setWritablePath(dir.path() + "data");
  }
  // Runs before dir is destroyed, so both singletons are gone before the folder they point into.
  void TearDown() override {
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
  }

  // As if the game had been quit and started again.
  UserDefault* restart() {
    // Destroying the store does not save it, so whatever was not flushed is lost here. Pointers to
    // the earlier store are stale afterwards, which is why tests assign the result over their old
    // pointer.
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
  // Asking with a default must not store that default under the key.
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
  // Angle brackets and the ampersand are XML markup and must be escaped in the file; the two hex
  // bytes are one UTF-8 letter.
  store->setStringForKey("s", "<caf\xc3\xa9 & friends>");
  store->setStringForKey("empty", "");
  ASSERT_TRUE(store->flush());

  store = restart();
  EXPECT_TRUE(store->getBoolForKey("b"));
  EXPECT_EQ(store->getIntegerForKey("i"), -123);
  EXPECT_EQ(store->getLargeIntegerForKey("big"), big);
  EXPECT_EQ(store->getLargeIntegerForKey("max"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(store->getLargeIntegerForKey("min"), std::numeric_limits<int64_t>::min());
  // Exact equality on purpose: 0.1 has no finite binary form, so the text written must carry
  // enough digits to give back the same bits.
  EXPECT_EQ(store->getFloatForKey("f"), 0.1f);
  EXPECT_EQ(store->getDoubleForKey("d"), 0.1);
  EXPECT_EQ(store->getStringForKey("s"), "<caf\xc3\xa9 & friends>");
  // An empty string is a stored value, not a missing key, so the default "x" must not replace it.
  EXPECT_TRUE(store->hasKey("empty"));
  EXPECT_EQ(store->getStringForKey("empty", "x"), "");
  // 2^31 + 12345 is 2147495993, past the largest 32-bit int of 2147483647, and must not come back
  // cut short.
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
  // The first flush has already put "a" in the file, so the deletion must reach the file at the
  // next flush and not only the copy in memory.
  store->deleteValueForKey("a");
  store->flush();
  store = restart();
  EXPECT_FALSE(store->hasKey("a"));
  EXPECT_EQ(store->getStringForKey("b"), "2");
}

TEST_F(UserDefaultTest, TheFileIsReadOnFirstUse) {
  UserDefault* store = UserDefault::getInstance();
  // The file appears after the instance was created, so a store that read it in getInstance()
  // would miss it. The level is held as a string element and still reads as an integer.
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
  // Texts go in through setStringForKey, so each typed getter has to parse them. Surrounding
  // spaces are accepted, but trailing letters make the whole text bad. 3.75 is cut to 3 for
  // integers; 1e400 overflows a double and gives the default; twenty nines exceed the 64-bit range
  // yet read as 1e20. The boolean default is true, so only the rows expecting false show the text
  // deciding the result.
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

// The names of the copies kept aside in `folder`.
std::vector<std::string> damagedCopies(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".damaged-") != std::string::npos) found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Twenty settings as the game keeps them: per-stage scores and stars, flags.
std::string twentySettings(const std::string& folder) {
  // The writable path stays on this folder after the return, so the caller's next restart() reads
  // from here. The folder must end in a slash, because the file name is appended directly.
  FileUtils::getInstance()->setWritablePath(folder);
  UserDefault::destroyInstance();
  UserDefault* store = UserDefault::getInstance();
  for (int i = 0; i < 20; ++i)
    store->setIntegerForKey(("SVDT_SSSCRP" + std::to_string(i)).c_str(), 100 + i);
  EXPECT_TRUE(store->flush());
  UserDefault::destroyInstance();
  return readWholeFile(folder + UserDefault::kFileName);
}

TEST_F(UserDefaultTest, ADamagedFileKeepsEveryEntryThatReadsAndIsKeptAside) {
  struct Case {
    const char* what;
    std::string (*damage)(const std::string& good);
    int kept;  // of the twenty entries
  };
  // For the cut, 18 is the length of "SVDT_SSSCRP7</key>", so key 7 stays without its value, and 2
  // + 10 + 5 = 17 entries come before it: 0 and 1, 10 to 19, 2 to 6.
  const Case cases[] = {
      {"last 10 bytes missing",
       [](const std::string& good) { return good.substr(0, good.size() - 10); }, 20},
      // Keys are written sorted: 0, 1, 10 ... 19, 2 ... 6 come before 7.
      {"cut after a key",
       [](const std::string& good) { return good.substr(0, good.find("SVDT_SSSCRP7</key>") + 18); },
       17},
      {"one bad integer",
       [](const std::string& good) {
         std::string bad = good;
         // Scores run from 100 to 119, so this text occurs once, for entry 5, and is 20 characters
         // long; were it not found, replace would throw.
         const size_t at = bad.find("<string>105</string>");
         return bad.replace(at, 20, "<integer>x</integer>");
       },
       19},
      {"garbage", [](const std::string&) { return std::string("\x01\x02 garbage"); }, 0},
      {"an array at the root",
       [](const std::string&) {
         return std::string("<plist><array><string>1</string></array></plist>");
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory own;
    const std::string damaged = c.damage(twentySettings(own.path()));
    own.write(UserDefault::kFileName, damaged);

    std::vector<UserDefault::Problem> told;
    UserDefault* store = restart();
    store->setProblemListener(
        this, [&](UserDefault::Problem problem, const std::string&) { told.push_back(problem); });
    int kept = 0;
    for (int i = 0; i < 20; ++i) {
      // -1 can only mean missing, as the real scores start at 100.
      const int score = store->getIntegerForKey(("SVDT_SSSCRP" + std::to_string(i)).c_str(), -1);
      if (score == -1) continue;
      EXPECT_EQ(score, 100 + i);
      ++kept;
    }
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(told, std::vector<UserDefault::Problem>{UserDefault::Problem::Damaged});

    // The next flush writes a good file and leaves the damaged bytes beside it.
    store->setIntegerForKey("b", 2);
    ASSERT_TRUE(store->flush());
    const std::vector<std::string> copies = damagedCopies(own.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readWholeFile(own.path() + copies[0]), damaged);
    store = restart();
    EXPECT_EQ(store->getIntegerForKey("b"), 2);
    // Read past the store, straight from the file: the entries saved plus "b", so 17 + 1 = 18 for
    // the cut file.
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(store->getFilePath()).size(),
              static_cast<size_t>(c.kept) + 1);
  }
}

TEST_F(UserDefaultTest, EachDamageIsKeptUnderItsOwnName) {
  const std::string damages[] = {"first damage", "second damage", "third damage"};
  for (const std::string& damage : damages) {
    dir.write("data/" + std::string(UserDefault::kFileName), damage);
    // Nothing is read or set here, so flush itself has to load the file and notice the damage
    // before it writes.
    restart()->flush();
  }
  const std::vector<std::string> copies = damagedCopies(dir.path() + "data");
  ASSERT_EQ(copies.size(), 3u);
  std::vector<std::string> contents;
  for (const std::string& copy : copies) {
    EXPECT_EQ(copy.rfind(std::string(UserDefault::kFileName) + ".damaged-2", 0), 0u) << copy;
    contents.push_back(readWholeFile(dir.path() + "data/" + copy));
  }
  // The names need not sort in the order the damages were made, so the contents are compared in
  // sorted order.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage", "third damage"}));
}

TEST_F(UserDefaultTest, AStoreThatCannotBeReadIsNeverOverwritten) {
  // Root reads every file, so a folder stands in for a file the player may not read.
  std::filesystem::create_directories(filePath() + "/inside");
  std::vector<UserDefault::Problem> told;
  UserDefault* store = UserDefault::getInstance();
  store->setProblemListener(
      this, [&](UserDefault::Problem problem, const std::string&) { told.push_back(problem); });
  // The first read fails, so the default comes back and Unreadable is told; from then on flush
  // must refuse, since writing would replace settings the store never saw.
  EXPECT_EQ(store->getIntegerForKey("score", 5), 5);
  store->setIntegerForKey("score", 10);
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(store->getIntegerForKey("score"), 10);
  EXPECT_TRUE(std::filesystem::is_directory(filePath() + "/inside"));
  EXPECT_EQ(told, (std::vector<UserDefault::Problem>{UserDefault::Problem::Unreadable,
                                                     UserDefault::Problem::NotSaved}));
}

TEST_F(UserDefaultTest, ProblemsFoundBeforeTheListenerReachItWhenItIsSet) {
  dir.write("data/" + std::string(UserDefault::kFileName), "damaged");
  UserDefault* store = UserDefault::getInstance();
  // Forces the file to be read while no listener is set, so the problem has to be held back until
  // there is one.
  EXPECT_FALSE(store->hasKey("a"));
  int owner = 0;
  int other = 0;
  std::vector<UserDefault::Problem> told;
  store->setProblemListener(&owner, [&](UserDefault::Problem problem, const std::string& detail) {
    told.push_back(problem);
    if (problem == UserDefault::Problem::Damaged) {
      EXPECT_NE(detail.find(".damaged-"), std::string::npos) << detail;
    }
  });
  EXPECT_EQ(told, std::vector<UserDefault::Problem>{UserDefault::Problem::Damaged});
  // Only its owner takes a listener away.
  store->clearProblemListener(&other);
  dir.write("blocked", "a file where the folder should be");
  // flush uses the path in force now, not the one the file was read from, and a regular file there
  // keeps the folder from being made.
  FileUtils::getInstance()->setWritablePath(dir.path() + "blocked");
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(told.size(), 2u);
  store->clearProblemListener(&owner);
  // Fails again, but with the listener gone the count stays at two.
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(told.size(), 2u);
}

TEST_F(UserDefaultTest, AFailedFlushKeepsTheValuesInMemory) {
  dir.write("blocked", "a file where the folder should be");
  FileUtils::getInstance()->setWritablePath(dir.path() + "blocked");
  UserDefault* store = UserDefault::getInstance();
  store->setIntegerForKey("score", 10);
  EXPECT_FALSE(store->flush());
  // The score was never on disk, so memory holds its only copy and a failed flush must not clear
  // it.
  EXPECT_EQ(store->getIntegerForKey("score"), 10);
}

}  // namespace
