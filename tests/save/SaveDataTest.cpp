/*
 * Pins down how SaveData turns its members into JSON, masks that text into a file and reads it
 * back. Most tests fill a record with known values, pass it through text or a file, and compare
 * every saved member. Input that is not a JSON object must leave the record as it was, while an
 * object replaces all eight members, with zero for those missing or wrongly typed. Scores and
 * stars per stage take another path: they go straight to the settings store under keys that end in
 * the stage number.
 */
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "engine/platform/UserDefault.h"
#include "save/SaveData.h"
#include "save/SaveFileKey.h"
#include "tests/support/WritableFolderTest.h"

namespace {

using selvo::SaveData;
using selvo::testing::WritableFolderTest;

using SaveDataTest = WritableFolderTest;

// Applying the mask twice gives the original bytes, so this serves both to build files and to read
// them back.
std::string masked(const std::string& bytes) {
  std::string out = bytes;
  for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(c) ^ selvo::kSaveFileMask);
  return out;
}

// Sets the eight members that are saved and leaves the two block counters alone. expectFilled()
// repeats these numbers, so the two must change together.
void fill(SaveData& data) {
  data.setWin(11);
  data.setDraw(2);
  data.setLose(7);
  data.setSingleSurvivalPoint(45678);
  data.setSingleStageStarTotalPoint(120);
  // Too large for 32 bits, so a narrowing anywhere on the way to the file and back would show.
  data.setSingleStageScoreTotalPoint(5000000000LL);
  data.setQuestIndex(41);
  data.setClearQuestIndex(40);
}

void expectFilled(const SaveData& data) {
  EXPECT_EQ(data.getWin(), 11);
  EXPECT_EQ(data.getDraw(), 2);
  EXPECT_EQ(data.getLose(), 7);
  EXPECT_EQ(data.getSingleSurvivalPoint(), 45678);
  EXPECT_EQ(data.getSingleStageStarTotalPoint(), 120);
  EXPECT_EQ(data.getSingleStageScoreTotalPoint(), 5000000000LL);
  EXPECT_EQ(data.getQuestIndex(), 41);
  EXPECT_EQ(data.getClearQuestIndex(), 40);
}

void expectFresh(const SaveData& data) {
  EXPECT_EQ(data.getWin(), 0);
  EXPECT_EQ(data.getDraw(), 0);
  EXPECT_EQ(data.getLose(), 0);
  EXPECT_EQ(data.getSingleSurvivalPoint(), 0);
  EXPECT_EQ(data.getSingleStageStarTotalPoint(), 0);
  EXPECT_EQ(data.getSingleStageScoreTotalPoint(), 0);
  EXPECT_EQ(data.getQuestIndex(), 0);
  // The one member whose initial value is not 0, which tells an untouched record from one loaded
  // without this member.
  EXPECT_EQ(data.getClearQuestIndex(), -1);
  EXPECT_EQ(data.getStage_One_remove_BlockCnt(), 0);
  EXPECT_EQ(data.getSurvival_removeBlockCnt(), 0);
}

TEST_F(SaveDataTest, FreshInstallationHasTheInitialValues) {
  SaveData data;
  EXPECT_FALSE(data.loadFromFile());
  expectFresh(data);
}

TEST_F(SaveDataTest, JsonFormHoldsTheEightSavedMembersWithTheirTypes) {
  SaveData data;
  fill(data);
  // Set to a value other than 0 so that it would be noticed if it leaked into the saved text.
  data.setStage_One_remove_BlockCnt(5);
  Json::Value root;
  ASSERT_TRUE(Json::Reader().parse(data.toJsonStr(), root));
  ASSERT_TRUE(root.isObject());
  // JsonCpp returns member names sorted, so this compares the full set and not the order of
  // writing.
  EXPECT_EQ(root.getMemberNames(),
            (std::vector<std::string>{"clrIndex", "m_draw", "m_lose", "m_win", "s_score",
                                      "s_tscore", "s_tstar", "stageidx"}));
  EXPECT_EQ(root["m_win"].asInt(), 11);
  EXPECT_EQ(root["clrIndex"].asInt(), 40);
  // Read as 64 bits because JsonCpp's asInt() throws for a number outside the int range.
  EXPECT_EQ(root["s_tscore"].asInt64(), 5000000000LL);
}

TEST_F(SaveDataTest, OnlyWinPresentLoadsZeroForTheOthersIncludingClearIndex) {
  SaveData data;
  // Starting from a filled record shows that absent members are reset and do not keep their old
  // values.
  fill(data);
  EXPECT_TRUE(data.setfromJsonString("{\"m_win\": 3}"));
  EXPECT_EQ(data.getWin(), 3);
  EXPECT_EQ(data.getDraw(), 0);
  EXPECT_EQ(data.getLose(), 0);
  EXPECT_EQ(data.getSingleSurvivalPoint(), 0);
  EXPECT_EQ(data.getSingleStageStarTotalPoint(), 0);
  EXPECT_EQ(data.getSingleStageScoreTotalPoint(), 0);
  EXPECT_EQ(data.getQuestIndex(), 0);
  EXPECT_EQ(data.getClearQuestIndex(), 0);
}

TEST_F(SaveDataTest, TextThatIsNotAJsonObjectChangesNothing) {
  // The cases cover empty text, broken syntax, an object cut short, and valid JSON whose top level
  // is an array, a number, a string or null.
  for (const char* text : {"", "not json", "{\"m_win\": ", "[1, 2]", "5", "\"m_win\"", "null"}) {
    SaveData data;
    fill(data);
    EXPECT_FALSE(data.setData(text)) << text;
    expectFilled(data);
  }
}

// The value is JSON text, parsed before it takes the member's place, so one table can hold
// strings, arrays, objects and numbers.
struct WrongTypeCase {
  const char* member;
  const char* value;
};

TEST_F(SaveDataTest, WronglyTypedMembersReadAsZeroAndTheOthersStillLoad) {
  // Some values have the wrong type and others the wrong range: 3000000000 is above the 32-bit
  // maximum of 2147483647, -2147483649 is one below the minimum, and 18446744073709551615 does not
  // fit a signed 64-bit number. 1.5 fails for its fraction.
  const WrongTypeCase cases[] = {
      {"m_win", "\"12\""},        {"m_draw", "[1]"},
      {"m_lose", "{\"a\": 1}"},   {"s_score", "3000000000"},
      {"s_tstar", "-2147483649"}, {"stageidx", "true"},
      {"clrIndex", "1.5"},        {"m_win", "null"},
      {"s_tscore", "\"5\""},      {"s_tscore", "18446744073709551615"},
      {"s_tscore", "1e30"},       {"s_tscore", "[5000000000]"},
  };
  for (const WrongTypeCase& c : cases) {
    SaveData source;
    fill(source);
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(source.toJsonStr(), root));
    Json::Value wrong;
    ASSERT_TRUE(Json::Reader().parse(c.value, wrong)) << c.value;
    root[c.member] = wrong;

    SaveData data;
    ASSERT_TRUE(data.setData(Json::FastWriter().write(root))) << c.member << " " << c.value;
    // Compared through the JSON form, so members can be looked up by name in a loop.
    Json::Value loaded;
    ASSERT_TRUE(Json::Reader().parse(data.toJsonStr(), loaded));
    for (const std::string& key : root.getMemberNames()) {
      // With m_win replaced by "12", m_win is expected as 0 and m_draw still as 2. The wrong value
      // itself is never converted, which JsonCpp would answer with an exception for an array.
      const Json::Value expected = key == c.member ? Json::Value(0) : root[key];
      EXPECT_EQ(loaded[key].asInt64(), expected.asInt64())
          << c.member << "=" << c.value << ", member " << key;
    }
  }
}

TEST_F(SaveDataTest, WholeNumbersWrittenAsRealsStillLoad) {
  SaveData data;
  // 4.0 and 6e9 are parsed as reals but have no fraction, so they count as whole; 6e9 also needs
  // the 64-bit member.
  EXPECT_TRUE(data.setData("{\"m_win\": 4.0, \"s_tscore\": 6e9}"));
  EXPECT_EQ(data.getWin(), 4);
  EXPECT_EQ(data.getSingleStageScoreTotalPoint(), 6000000000LL);
}

TEST_F(SaveDataTest, SaveAndLoadRoundTripWithoutTheAchievementCounters) {
  SaveData data;
  fill(data);
  data.setStage_One_remove_BlockCnt(9);
  data.setSurvival_removeBlockCnt(300);
  ASSERT_TRUE(data.saveToFile());

  SaveData restarted;
  ASSERT_TRUE(restarted.loadFromFile());
  expectFilled(restarted);
  // The counters were 9 and 300 when saved. They are not part of the file, so a restart begins
  // them at 0.
  EXPECT_EQ(restarted.getStage_One_remove_BlockCnt(), 0);
  EXPECT_EQ(restarted.getSurvival_removeBlockCnt(), 0);
}

TEST_F(SaveDataTest, FileHoldsTheMaskedJsonTextExactly) {
  SaveData data;
  fill(data);
  ASSERT_TRUE(data.saveToFile());
  const std::string raw = readRaw(SaveData::kFileName);
  const std::string json = data.toJsonStr();
  EXPECT_EQ(raw.find("m_win"), std::string::npos);
  EXPECT_EQ(raw.find('{'), std::string::npos);
  // Equality over the whole content also rules out a header, a terminator or trailing bytes.
  EXPECT_EQ(masked(raw), json);
}

TEST_F(SaveDataTest, UnusableFilesKeepTheRecord) {
  // An empty file, masked text that is not JSON, masked JSON that is not an object, and bytes that
  // were never masked.
  const std::string cases[] = {"", masked("not json at all"), masked("[3]"), "\x01\x02garbage"};
  for (const std::string& content : cases) {
    writeRaw(SaveData::kFileName, content);
    SaveData data;
    fill(data);
    EXPECT_FALSE(data.loadFromFile());
    expectFilled(data);
  }
}

TEST_F(SaveDataTest, TextAfterAZeroByteIsIgnored) {
  // The length is given because a plain C string would end at the zero byte: 12 characters of
  // JSON, the zero, and 7 characters of broken text make 20. The zero is masked too and appears
  // again only after unmasking.
  writeRaw(SaveData::kFileName, masked(std::string("{\"m_win\": 8}\0{broken", 20)));
  SaveData data;
  ASSERT_TRUE(data.loadFromFile());
  EXPECT_EQ(data.getWin(), 8);
}

TEST_F(SaveDataTest, SaveThatCannotReplaceTheFileFailsAndKeepsTheRecord) {
  // A directory at the save's path cannot be replaced by a file, so the save fails at its final
  // step.
  ASSERT_EQ(mkdir(pathOf(SaveData::kFileName).c_str(), 0755), 0);
  SaveData data;
  fill(data);
  const std::string before = data.toJsonStr();
  EXPECT_FALSE(data.saveToFile());
  EXPECT_EQ(data.toJsonStr(), before);
}

// Makes every write beyond a few bytes fail, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // By default this signal ends the process. When it is ignored, the write that passes the limit
    // fails with an error that the code can handle.
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    // Lowers the soft limit alone; the unchanged hard limit lets the destructor raise it again
    // without privileges.
    limited.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() {
    // The limit goes first, so no write can meet it once the signal has its old effect back.
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousHandler_);
  }
  // False when the system refused the limit, in which case writes would succeed and a test relying
  // on failure would prove nothing.
  bool active() const { return active_; }

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
  bool active_ = false;
};

TEST_F(SaveDataTest, FailedWriteLeavesThePreviousSaveReadable) {
  SaveData data;
  fill(data);
  ASSERT_TRUE(data.saveToFile());
  const std::string previous = readRaw(SaveData::kFileName);

  data.setWin(99);
  data.setSingleStageScoreTotalPoint(123);
  const std::string changed = data.toJsonStr();
  {
    // 16 bytes is less than the record's text, so the write breaks off partway. The limit holds
    // for the whole process, hence the narrow scope that ends it before the files are read.
    FileSizeLimit limit(16);
    ASSERT_TRUE(limit.active());
    EXPECT_FALSE(data.saveToFile());
  }
  // The failed save changes neither side: memory keeps the new win count of 99, and the file keeps
  // the old 11.
  EXPECT_EQ(data.toJsonStr(), changed);
  EXPECT_EQ(readRaw(SaveData::kFileName), previous);

  SaveData restarted;
  ASSERT_TRUE(restarted.loadFromFile());
  expectFilled(restarted);
}

TEST_F(SaveDataTest, PerStageValuesUseTheirSettingsKeysAndAreFlushed) {
  SaveData data;
  data.setSingleStageScorePoint(12, 3456);
  data.setSingleStageStarPoint(12, 3);
  data.setSingleStageScorePoint(0, 10);

  engine::UserDefault::destroyInstance();  // read back from the file
  engine::UserDefault* store = engine::UserDefault::getInstance();
  // Stage 12 gives the key ending in 12. The fallback of -1 would reveal a value that never
  // reached the file.
  EXPECT_EQ(store->getIntegerForKey("SVDT_SSSCRP12", -1), 3456);
  EXPECT_EQ(store->getIntegerForKey("SVDT_SSSP12", -1), 3);
  EXPECT_EQ(store->getIntegerForKey("SVDT_SSSCRP0", -1), 10);
  EXPECT_EQ(data.getSingleStageScorePoint(12), 3456);
  EXPECT_EQ(data.getSingleStageStarPoint(12), 3);
  EXPECT_EQ(data.getSingleStageScorePoint(13), 0);
  // Stage 0 has a score but no stars, so the 0 here also shows that the two kinds of key do not
  // mix.
  EXPECT_EQ(data.getSingleStageStarPoint(0), 0);
}

}  // namespace

namespace {

TEST(SaveDataJsonTest, DeeplyNestedTextIsRefusedWithoutThrowing) {
  // JsonCpp's reader throws past its depth limit; a crafted cloud record must not end
  // the game.
  selvo::SaveData record;
  record.setWin(3);
  // The brackets are balanced, so the text is refused for its depth and not for its syntax.
  const std::string nested = std::string(5000, '[') + std::string(5000, ']');
  EXPECT_FALSE(record.setData(nested));
  // The same depth below a member name must be refused as well, with the earlier win count of 3
  // left in place.
  EXPECT_FALSE(record.setData("{\"m_win\": " + nested + "}"));
  EXPECT_EQ(record.getWin(), 3);
}

}  // namespace
