// A game saving its settings and progress in a loop, killed at random moments: after
// every kill both files read as the state before or after the save that was cut, and a
// restart leaves no temporary file of the killed process behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "engine/platform/StoredFile.h"
#include "engine/platform/UserDefault.h"
#include "save/SaveData.h"
#include "save/SaveFileKey.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using engine::FileUtils;
using engine::UserDefault;
using selvo::SaveData;

constexpr int kSettingsKeys = 20;
constexpr int kSampleKills = 50;
constexpr int kLongKills = 400;
// Long enough for a few saves, short enough to land inside one most of the time.
constexpr int kMaxKillDelayMicros = 4000;
// Every so often a kill waits long enough for saves to finish even on a loaded machine,
// so the record moves on and later kills cut a save of a newer state.
constexpr int kLateKillEvery = 10;
constexpr int kLateKillDelayMicros = 100000;
constexpr int kReportTimeoutMs = 5000;

std::string settingKey(int i) { return "SVDT_SSSCRP" + std::to_string(i); }

// What a start read: every settings key holds `settings`, the save record's wins `save`.
struct Progress {
  int settings = 0;
  int save = 0;
};

// The child: starts as the game does, tells what it loaded, then saves counting up.
[[noreturn]] void saveForever(const std::string& folder, int reportFd) {
  UserDefault::destroyInstance();
  FileUtils::destroyInstance();
  FileUtils* files = FileUtils::getInstance();
  files->setWritablePath(folder);
  files->removeStaleTemporaryFiles(files->getWritablePath());
  SaveData data;
  data.loadFromFile();
  UserDefault* store = UserDefault::getInstance();
  const Progress loaded{store->getIntegerForKey(settingKey(0).c_str(), 0), data.getWin()};
  if (write(reportFd, &loaded, sizeof loaded) != sizeof loaded) _exit(1);
  for (int n = std::max(loaded.settings, loaded.save) + 1;; ++n) {
    for (int i = 0; i < kSettingsKeys; ++i) store->setIntegerForKey(settingKey(i).c_str(), n);
    store->flush();
    data.setWin(n);
    data.setSingleStageScoreTotalPoint(n * 100LL);
    data.saveToFile();
  }
}

class KillDuringSaveTest : public ::testing::Test {
 protected:
  // Reads both files as a restart would, strictly; a failure when either does not read
  // whole or holds a mixed state.
  void readBack(Progress& out) {
    const engine::StoredFile settings = engine::readStoredFile(dir.path() + UserDefault::kFileName);
    out = {};
    if (settings.state == engine::StoredFile::State::Read) {
      engine::ValueMap map;
      EXPECT_TRUE(engine::PlistReader::parse(settings.bytes.data(), settings.bytes.size(), map))
          << settings.bytes;
      const std::string first = map.count(settingKey(0)) ? map.at(settingKey(0)).asString() : "";
      for (int i = 0; i < kSettingsKeys; ++i) {
        const auto found = map.find(settingKey(i));
        EXPECT_TRUE(found != map.end() && found->second.asString() == first) << settingKey(i);
      }
      out.settings = std::atoi(first.c_str());
    } else {
      EXPECT_EQ(settings.state, engine::StoredFile::State::Missing);
    }
    engine::StoredFile save = engine::readStoredFile(dir.path() + SaveData::kFileName);
    if (save.state == engine::StoredFile::State::Read) {
      for (char& c : save.bytes)
        c = static_cast<char>(static_cast<uint8_t>(c) ^ selvo::kSaveFileMask);
      SaveData record;
      EXPECT_TRUE(record.setData(save.bytes)) << save.bytes;
      EXPECT_EQ(record.getSingleStageScoreTotalPoint(), record.getWin() * 100LL);
      out.save = record.getWin();
    } else {
      EXPECT_EQ(save.state, engine::StoredFile::State::Missing);
    }
  }

  std::vector<std::string> namesWith(const std::string& mark) const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name.find(mark) != std::string::npos) found.push_back(name);
    }
    return found;
  }

  void killRepeatedly(int kills) {
    const char* seedText = std::getenv("SELVO_KILL_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                   : std::random_device{}();
    std::cout << "kill-during-save seed " << seed << " (SELVO_KILL_SEED), " << kills << " kills\n";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, kMaxKillDelayMicros);

    Progress before;
    int cutWrites = 0;
    // One start more than kills: the last start checks what the last kill left.
    for (int round = 0; round <= kills; ++round) {
      SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
      int report[2];
      ASSERT_EQ(pipe(report), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(report[0]);
        saveForever(dir.path(), report[1]);
      }
      close(report[1]);
      Progress loaded;
      pollfd ready{report[0], POLLIN, 0};
      const bool reported = poll(&ready, 1, kReportTimeoutMs) == 1 &&
                            read(report[0], &loaded, sizeof loaded) == sizeof loaded;
      close(report[0]);
      if (reported) {
        // The restart read what the files held, and removed the killed process's file.
        EXPECT_EQ(loaded.settings, before.settings);
        EXPECT_EQ(loaded.save, before.save);
        for (const std::string& name : namesWith(".tmp-")) {
          EXPECT_EQ(name.substr(name.rfind('-') + 1), std::to_string(child)) << name;
        }
        const int wait =
            round % kLateKillEvery == kLateKillEvery - 1 ? kLateKillDelayMicros : delay(random);
        if (round < kills) std::this_thread::sleep_for(std::chrono::microseconds(wait));
      }
      kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(reported) << "the child did not start";
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

      if (!namesWith(".tmp-").empty()) ++cutWrites;
      Progress after;
      readBack(after);
      // Each step flushes the settings first, then saves the record with the same count.
      EXPECT_GE(after.settings, after.save);
      EXPECT_GE(after.settings, before.settings);
      EXPECT_GE(after.save, before.save);
      if (HasFailure()) return;
      ASSERT_TRUE(namesWith(".damaged-").empty()) << "a file did not read after a kill";
      before = after;
    }
    std::cout << "saves reached " << before.save << "; " << cutWrites
              << " kills cut a write short\n";
    EXPECT_GT(before.save, 0) << "no save ever finished";
  }

  TemporaryDirectory dir;
};

TEST_F(KillDuringSaveTest, FilesReadWholeAfterASampleOfKills) { killRepeatedly(kSampleKills); }

TEST_F(KillDuringSaveTest, FilesReadWholeAfterFourHundredKills) {
  if (std::getenv("SELVO_LONG_TESTS") == nullptr) GTEST_SKIP() << "set SELVO_LONG_TESTS=1";
  killRepeatedly(kLongKills);
}

}  // namespace
