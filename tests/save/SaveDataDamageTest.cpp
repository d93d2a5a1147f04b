/*
 * Puts cut, oversized and unreadable save files on disk and checks three outcomes: what SaveData
 * still loads, what stays in the folder, and how often the player is told. Bytes are masked by the
 * tests before they are written, as the loader expects. A recording platform stands in for the
 * host and counts the toasts. Toasts need a text lookup, so tests that count them set one on the
 * record's notice before the first load or save.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/StoredFile.h"
#include "engine/platform/UserDefault.h"
#include "host/HostCalls.h"
#include "host/RecordingPlatform.h"
#include "save/ProgressNotice.h"
#include "save/SaveData.h"
#include "save/SaveFileKey.h"
#include "tests/support/WritableFolderTest.h"

namespace {

using selvo::ProgressNotice;
using selvo::SaveData;

// The built-in texts: the tests have no string table.
const ProgressNotice::TextLookup kNoTable = [](const char*) { return std::string(); };

// XOR with a fixed byte undoes itself, so one function both masks and unmasks.
std::string masked(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(static_cast<uint8_t>(c) ^ selvo::kSaveFileMask);
  return bytes;
}

class SaveDataDamageTest : public selvo::testing::WritableFolderTest {
 protected:
  void SetUp() override {
    WritableFolderTest::SetUp();
    // The host layer is given a pointer to a fixture member, so TearDown has to take it back
    // before the fixture is destroyed.
    host::setPlatform(&platform);
  }
  void TearDown() override {
    host::setPlatform(nullptr);
    WritableFolderTest::TearDown();
  }

  std::vector<std::string> damagedCopies() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".damaged-") != std::string::npos) found.push_back(name);
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
  }

  // A record with progress worth keeping, saved; its file's bytes.
  std::string savedProgress() {
    // The values are distinct and differ from the initial ones, so a lost or swapped member shows
    // up in the checks.
    SaveData data;
    data.setWin(5);
    data.setDraw(1);
    data.setLose(2);
    data.setSingleSurvivalPoint(900);
    data.setSingleStageStarTotalPoint(30);
    data.setSingleStageScoreTotalPoint(13700);
    data.setQuestIndex(12);
    data.setClearQuestIndex(11);
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // a string.
    EXPECT_TRUE(data.saveToFile());
    return readRaw(SaveData::kFileName);
  }

  host::RecordingPlatform platform;
};

TEST_F(SaveDataDamageTest, ADamagedSaveIsKeptAsideAndTheMembersThatReadAreKept) {
  // The styled writer sorts the members: clrIndex, m_draw, m_lose, m_win, s_score,
  // s_tscore, s_tstar, stageidx.
  const std::string plain = masked(savedProgress());
  // The cut is found in the unmasked text and the rest is masked again. The six members from
  // clrIndex to s_tscore stay whole, while s_tstar, stageidx and the closing brace are lost.
  const std::string damaged = masked(plain.substr(0, plain.find("\"s_tstar\"")));
  writeRaw(SaveData::kFileName, damaged);
  // Forgets calls made while the file was prepared, so the toast counts below start from zero.
  platform.clearCalls();

  SaveData data;
  data.notice().setTextLookup(kNoTable);
  // Loading reports success although the text is broken, because members could be recovered from
  // it.
  EXPECT_TRUE(data.loadFromFile());
  EXPECT_EQ(data.getClearQuestIndex(), 11);
  EXPECT_EQ(data.getDraw(), 1);
  EXPECT_EQ(data.getLose(), 2);
  EXPECT_EQ(data.getWin(), 5);
  EXPECT_EQ(data.getSingleSurvivalPoint(), 900);
  EXPECT_EQ(data.getSingleStageScoreTotalPoint(), 13700);
  // Cut off: their initial values.
  EXPECT_EQ(data.getSingleStageStarTotalPoint(), 0);
  EXPECT_EQ(data.getQuestIndex(), 0);
  EXPECT_TRUE(data.notice().told(ProgressNotice::Kind::NotRead));
  EXPECT_EQ(platform.count("makeToast"), 1);

  // The next result replaces the file; the damaged bytes stay beside it.
  data.setWin(6);
  ASSERT_TRUE(data.saveToFile());
  const std::vector<std::string> copies = damagedCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(readRaw(copies[0]), damaged);
  SaveData restarted;
  ASSERT_TRUE(restarted.loadFromFile());
  EXPECT_EQ(restarted.getWin(), 6);
  // 13700 was recovered from the damaged file and went into the new one with the next save.
  EXPECT_EQ(restarted.getSingleStageScoreTotalPoint(), 13700);
  EXPECT_EQ(platform.count("makeToast"), 1) << "a good file tells nothing";
}

TEST_F(SaveDataDamageTest, ANumberCutShortIsNotTaken) {
  // The comma after 4 proves that number complete, but the text ends right after 13, so m_win
  // keeps its initial 0.
  writeRaw(SaveData::kFileName, masked("{\n   \"m_draw\" : 4,\n   \"m_win\" : 13"));
  SaveData data;
  EXPECT_TRUE(data.loadFromFile());
  EXPECT_EQ(data.getDraw(), 4);
  EXPECT_EQ(data.getWin(), 0) << "13 may be the start of 1300";
}

TEST_F(SaveDataDamageTest, AnOversizedSaveIsKeptAsideAndTheRecordStartsFresh) {
  // Sparse, so it costs no disk.
  writeRaw(SaveData::kFileName, "");
  // One byte past the limit is enough to have the file refused.
  std::filesystem::resize_file(pathOf(SaveData::kFileName), engine::StoredFile::kMaxBytes + 1);
  SaveData data;
  data.notice().setTextLookup(kNoTable);
  EXPECT_FALSE(data.loadFromFile());
  // -1 is the initial value. Loading an object without this member would have given 0 instead.
  EXPECT_EQ(data.getClearQuestIndex(), -1);
  EXPECT_EQ(damagedCopies().size(), 1u);
  EXPECT_TRUE(data.saveToFile());
  // The one toast comes from the load; the save that follows succeeds and adds none.
  EXPECT_EQ(platform.count("makeToast"), 1);
}

TEST_F(SaveDataDamageTest, ASaveThatCannotBeReadIsNeverReplacedAndThePlayerIsToldOnce) {
  // Root reads every file; a folder in the save's place cannot be read by anyone.
  const std::string inside = pathOf(SaveData::kFileName) + "/kept";
  // Creating the inner folder turns the save's own path into a directory that is not empty, which
  // a file cannot be renamed over.
  std::filesystem::create_directories(inside);
  SaveData data;
  data.notice().setTextLookup(kNoTable);
  EXPECT_FALSE(data.loadFromFile());
  data.setWin(3);
  EXPECT_FALSE(data.saveToFile());
  // A second failure of the same kind must not add a toast to the count below.
  EXPECT_FALSE(data.saveToFile());
  EXPECT_TRUE(std::filesystem::is_directory(inside));
  // Content that could not be read is not known to be damaged, so nothing is moved aside.
  EXPECT_TRUE(damagedCopies().empty());
  EXPECT_TRUE(data.notice().told(ProgressNotice::Kind::NotRead));
  EXPECT_TRUE(data.notice().told(ProgressNotice::Kind::NotSaved));
  EXPECT_EQ(platform.count("makeToast"), 2) << "once for reading, once for saving";
}

TEST_F(SaveDataDamageTest, SettingsThatCannotBeSavedAreToldThroughTheRecord) {
  SaveData data;
  data.notice().setTextLookup(kNoTable);
  // A regular file used as a folder makes every write below it fail, even for root.
  writeRaw("blocked", "a file where the folder should be");
  engine::FileUtils::getInstance()->setWritablePath(pathOf("blocked"));
  data.setSingleStageScorePoint(3, 100);
  // Both calls fail to store their setting, yet the two failures lead to a single toast.
  data.setSingleStageScorePoint(4, 200);
  EXPECT_TRUE(data.notice().told(ProgressNotice::Kind::NotSaved));
  EXPECT_EQ(platform.count("makeToast"), 1);
}

TEST(ProgressNoticeTest, TellsOncePerKindInThePlayersLanguage) {
  host::RecordingPlatform platform;
  host::setPlatform(&platform);
  std::vector<std::string> asked;
  ProgressNotice notice;
  // Without a lookup nothing is shown, and this early report must not use up the kind: one NotRead
  // toast still has to appear later.
  notice.report(ProgressNotice::Kind::NotRead, "/data/UserDefault.xml");
  EXPECT_EQ(platform.count("makeToast"), 0) << "the texts are not there yet";
  notice.setTextLookup([&](const char* id) {
    asked.push_back(id);
    // The bar in a table text becomes a line break in the toast, so "lu|pas" arrives as two lines.
    // The empty answer for the other id makes the notice fall back to its built-in text.
    return std::string(id) == ProgressNotice::kNotReadId ? "lu|pas" : "";
  });
  notice.report(ProgressNotice::Kind::NotRead, "/data/ziruzoz.oru");
  notice.report(ProgressNotice::Kind::NotSaved, "/data/ziruzoz.oru");
  notice.report(ProgressNotice::Kind::NotSaved, "/data/ziruzoz.oru");
  notice.setTextLookup(kNoTable);
  // Detached before the checks, since a failing ASSERT leaves the function at once and the host
  // would keep a pointer to a dead local.
  host::setPlatform(nullptr);

  EXPECT_EQ(asked,
            (std::vector<std::string>{ProgressNotice::kNotReadId, ProgressNotice::kNotSavedId}));
  const std::vector<host::HostCall> toasts = platform.callsNamed("makeToast");
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[0].args, std::vector<std::string>{"lu\npas"});
  // A table without the text still tells the player something.
  ASSERT_EQ(toasts[1].args.size(), 1u);
  EXPECT_FALSE(toasts[1].args[0].empty());
}

}  // namespace
