// Whole-file reads stop at FileUtils::kMaxReadBytes: a larger file, a folder or a pipe in
// a file's place reads as nothing, without its bytes ever being read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "tests/support/TemporaryDirectory.h"

using engine::FileUtils;

namespace {

constexpr off_t kHundredMegabytes = 100 * 1024 * 1024;

class FileUtilsReadCapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::destroyInstance();
    files = FileUtils::getInstance();
    files->setResourceRoot(dir.path());
  }
  void TearDown() override { FileUtils::destroyInstance(); }

  // A file of `size` bytes that takes no room on disk.
  std::string sparseFile(const std::string& name, off_t size) const {
    const std::string path = dir.write(name, "");
    EXPECT_EQ(truncate(path.c_str(), size), 0);
    return path;
  }

  TemporaryDirectory dir;
  FileUtils* files = nullptr;
};

TEST_F(FileUtilsReadCapTest, FilesUpToTheCapReadWholeAndLargerOnesReadAsNothing) {
  struct Case {
    const char* name;
    off_t size;
    size_t expected;
  };
  const off_t cap = static_cast<off_t>(FileUtils::kMaxReadBytes);
  const Case cases[] = {
      {"at the cap", cap, FileUtils::kMaxReadBytes},
      {"one byte past it", cap + 1, 0},
      {"a hundred megabytes", kHundredMegabytes, 0},
  };
  for (const Case& c : cases) {
    const std::string path = sparseFile("big.bin", c.size);
    EXPECT_EQ(files->getDataFromFile(path).size(), c.expected) << c.name;
    EXPECT_EQ(files->getStringFromFile(path).size(), c.expected) << c.name;
  }
}

TEST_F(FileUtilsReadCapTest, AHugePropertyListReadsAsAnEmptyDictionary) {
  const std::string head =
      "<plist version=\"1.0\"><dict><key>a</key><string>1</string></dict></plist>";
  const std::string path = dir.write("huge.plist", head);
  ASSERT_EQ(truncate(path.c_str(), kHundredMegabytes), 0);
  EXPECT_TRUE(files->getValueMapFromFile(path).empty());
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(head.size())), 0);
  EXPECT_EQ(files->getValueMapFromFile(path).size(), 1u) << "the same file, small, reads";
}

TEST_F(FileUtilsReadCapTest, SomethingOtherThanAFileReadsAsNothing) {
  const std::string pipe = dir.path() + "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe nobody writes to would block the game; it must not even be opened.
  EXPECT_TRUE(files->getDataFromFile(pipe).empty());
  EXPECT_TRUE(files->getDataFromFile("pipe").empty());
  EXPECT_TRUE(files->getDataFromFile(dir.path()).empty());
}

TEST_F(FileUtilsReadCapTest, TheReadSaysWhyItGaveNothing) {
  using Status = FileUtils::ReadStatus;
  const std::string pipe = dir.path() + "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string locked = dir.write("locked.xml", "<plist/>");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  // Root reads every file, so the unreadable case is only seen as an ordinary user.
  const Status lockedStatus = geteuid() == 0 ? Status::kRead : Status::kUnreadable;
  struct Case {
    std::string name;
    Status status;
    size_t bytes;
  };
  const Case cases[] = {
      {dir.write("small.txt", "abc"), Status::kRead, 3},
      {"small.txt", Status::kRead, 3},
      {dir.write("empty.txt", ""), Status::kRead, 0},
      {dir.path() + "absent.txt", Status::kMissing, 0},
      {"absent.txt", Status::kMissing, 0},
      {"", Status::kMissing, 0},
      {dir.path(), Status::kNotAFile, 0},
      {pipe, Status::kNotAFile, 0},
      {sparseFile("huge.bin", kHundredMegabytes), Status::kTooLarge, 0},
      {locked, lockedStatus, lockedStatus == Status::kRead ? 8u : 0u},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> out{'x'};
    EXPECT_EQ(files->readWholeFile(c.name, out), c.status) << c.name;
    EXPECT_EQ(out.size(), c.bytes) << c.name;
  }
}

}  // namespace
