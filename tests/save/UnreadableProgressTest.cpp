// A settings store and save file the player's account may not read (mode 000), checked
// as an ordinary user: the tests run as root, which reads everything, so the game runs
// in a child that gives up root first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "host/HostCalls.h"
#include "host/RecordingPlatform.h"
#include "save/SaveData.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using selvo::SaveData;

constexpr uid_t kNobody = 65534;
// The child's exit status for "this check cannot run here". It lies outside the failure bits,
// which add up to 31 at most, so the parent can tell the two apart.
constexpr int kCannotDropRoot = 77;

// What the child found wrong, one bit a check; 0 when all held.
int playAsNobody(const std::string& folder) {
  // The group has to change first: once the user is no longer root, setgid would be refused.
  if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return kCannotDropRoot;
  if (access((folder + SaveData::kFileName).c_str(), R_OK) == 0) return kCannotDropRoot;
  // fork copied the parent's singletons, so they are dropped before the new writable path is set.
  engine::UserDefault::destroyInstance();
  engine::FileUtils::destroyInstance();
  engine::FileUtils::getInstance()->setWritablePath(folder);
  host::RecordingPlatform platform;
  host::setPlatform(&platform);
  int wrong = 0;
  {
    SaveData data;
    data.notice().setTextLookup([](const char*) { return std::string(); });
    if (data.loadFromFile()) wrong |= 1;
    if (data.getSingleStageScorePoint(1) != 0) wrong |= 2;
    // These changes give the save something new to write, so a store that ignored the failed load
    // would replace the file.
    data.setSingleStageScorePoint(1, 5);
    data.setWin(1);
    if (data.saveToFile()) wrong |= 4;
    if (engine::UserDefault::getInstance()->flush()) wrong |= 8;
  }
  if (platform.count("makeToast") != 2) wrong |= 16;
  // The platform is a local object, so it is unregistered before it goes away.
  host::setPlatform(nullptr);
  return wrong;
}

TEST(UnreadableProgressTest, FilesThePlayerMayNotReadAreNeverOverwritten) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make an ordinary user's files";
  TemporaryDirectory dir;
  const std::string folder = dir.path();
  const std::string settings = dir.write(engine::UserDefault::kFileName,
                                         "<plist><dict><key>SVDT_SSSCRP1</key><string>4200</string>"
                                         "</dict></plist>");
  const std::string save = dir.write(SaveData::kFileName, "masked progress");
  for (const std::string& path : {folder, settings, save}) {
    // The folder changes owner too, so the child could create or replace files in it; the files'
    // modes alone would not stop an overwrite.
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0) << path;
  }
  ASSERT_EQ(chmod(settings.c_str(), 0), 0);
  ASSERT_EQ(chmod(save.c_str(), 0), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running the exit handlers or flushing the output buffers it
  // inherited from the test runner.
  if (child == 0) _exit(playAsNobody(folder));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotDropRoot) GTEST_SKIP() << "cannot run as nobody here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed, one bit each";

  // The parent is still root and can read the files despite mode 000.
  EXPECT_EQ(readWholeFile(settings),
            "<plist><dict><key>SVDT_SSSCRP1</key><string>4200</string></dict></plist>");
  EXPECT_EQ(readWholeFile(save), "masked progress");
  struct stat info {};
  ASSERT_EQ(stat(save.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0u);
}

}  // namespace
