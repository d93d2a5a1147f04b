/*
 * Checks how a stage record turns into lists of blocks, and how a play scene builds its field from
 * such records or from built-in layouts. The first tests feed text straight to StageData. The
 * fixture-based ones start a stage scene, empty the field, write a stage file where they need one,
 * load by index and then count the blocks that stand on the field. Loads that find no record are
 * expected to return false and still leave a full fallback stage.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/StageData.h"
#include "tests/game/BlockFieldFixture.h"

namespace {

using selvo::StageData;

// One record text with the header and the four parallel lists it should give; entry i of each list
// belongs to the same block.
struct RecordCase {
  const char* name;
  std::string text;
  int id;
  int count;
  std::vector<int> codes;
  std::vector<float> columns;
  std::vector<float> rows;
  std::vector<int> hitPoints;
};

TEST(StageDataTest, ParsesRecordsAndReadsBadFieldsAsZero) {
  // A record is id, count, then code, column and row for each block: "7|2|1|0|3|5|10|4" gives id
  // 7, count 2 and the blocks (1, 0, 3) and (5, 10, 4). Code 1 gets 3 hit points and other codes
  // 1. The count is kept as written even when fewer blocks follow, and an incomplete last group is
  // dropped: "0|5|1|0|0|2|1|1|3|2" keeps two blocks, since "3|2" has no row.
  const std::vector<RecordCase> cases = {
      {"plain", "7|2|1|0|3|5|10|4", 7, 2, {1, 5}, {0, 10}, {3, 4}, {3, 1}},
      {"trailing bar and text", "0|1|2|4|5|junk", 0, 1, {2}, {4}, {5}, {1}},
      {"decimal cells", "1|1|3|2.5|7.75|", 1, 1, {3}, {2.5f}, {7.75f}, {1}},
      {"white space around fields", "\n 3 |1| 9 |1|\t2\r\n", 3, 1, {9}, {1}, {2}, {1}},
      {"malformed numbers", "x|1|4z|abc|nan", 0, 1, {0}, {0}, {0}, {1}},
      {"hex and infinity are not decimals", "0|1|0x1|inf|1e99", 0, 1, {0}, {0}, {0}, {1}},
      {"out-of-range integer", "99999999999|1|1|1|1", 0, 1, {1}, {1}, {1}, {3}},
      {"shorter than its count", "0|5|1|0|0|2|1|1|3|2", 0, 5, {1, 2}, {0, 1}, {0, 1}, {3, 1}},
      {"huge count", "0|2147483647|2|3|4", 0, 2147483647, {2}, {3}, {4}, {1}},
      {"negative count", "0|-3|1|0|0", 0, -3, {}, {}, {}, {}},
      {"count zero", "4|0|1|0|0", 4, 0, {}, {}, {}, {}},
      {"no count", "12", 12, 0, {}, {}, {}, {}},
      {"empty", "", 0, 0, {}, {}, {}, {}},
  };
  // One object serves all cases, so setData must also replace the lists left by the case before;
  // the cases with empty lists would fail otherwise.
  StageData data;
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    data.setData(c.text);
    EXPECT_EQ(data.id, c.id);
    EXPECT_EQ(data.count, c.count);
    EXPECT_EQ(data.codes, c.codes);
    EXPECT_EQ(data.columns, c.columns);
    EXPECT_EQ(data.rows, c.rows);
    EXPECT_EQ(data.hitPoints, c.hitPoints);
  }
}

TEST(StageDataTest, ClearDataEmptiesTheListsAndInitResetsTheHeader) {
  StageData data;
  data.setData("3|1|2|0|0");
  data.clearData();
  EXPECT_TRUE(data.codes.empty() && data.columns.empty() && data.rows.empty() &&
              data.hitPoints.empty());
  data.init();
  EXPECT_EQ(data.id, 0);
  EXPECT_EQ(data.count, 0);
}

class StageLoadTest : public blockfield::BlockFieldFixture {
 protected:
  void SetUp() override {
    BlockFieldFixture::SetUp();
    startScene(selvo::GameData::kModeStage);
    clearField();
  }
  // Binary mode keeps the line breaks in the text as given, with no translation on platforms that
  // would write "\n" as two bytes.
  void writeStageFile(const std::string& text) {
    std::ofstream(resourceDir / "raw" / "stage_all.dat", std::ios::binary) << text;
  }
  // code -> number of blocks, over breakable and fixed blocks.
  std::map<int, int> codeCounts() {
    std::map<int, int> counts;
    // Both lists are walked because fixed blocks are kept apart from breakable ones; a count over
    // one list would miss part of a layout.
    for (auto* list : {&play->blockList(), &play->fixedBlockList()})
      for (b2Body* body : *list) ++counts[blockData(body)->code];
    return counts;
  }
};

TEST_F(StageLoadTest, MissingFileGivesTheFallbackStage) {
  EXPECT_FALSE(play->loadStageData(0));
  EXPECT_EQ(play->fixedBlockList().size(), 22u);
  EXPECT_EQ(play->blockList().size(), 99u);
  // The 99 breakable blocks fill rows 2 to 10 across 11 columns, with the code following the row:
  // row 2 has code 1 and so 3 hit points, row 10 has code 9.
  for (int row = 2; row <= 10; ++row)
    for (int column = 0; column < 11; ++column) {
      b2Body* block = blockAt(column, row);
      ASSERT_NE(block, nullptr) << column << "," << row;
      EXPECT_EQ(blockData(block)->code, row - 1);
      EXPECT_EQ(blockData(block)->hitPoints, row == 2 ? 3 : 1);
    }
  EXPECT_EQ(play->getGameData()->addedCount, 99);
  // The value is 100 for each hit point of the breakable blocks: 11 blocks with 3 and 88 with 1
  // make 121, so 12100. The 22 fixed blocks add nothing.
  EXPECT_EQ(play->getGameData()->totalBlockValue, (11 * 3 + 88) * 100);
}

TEST_F(StageLoadTest, ReadsTheRecordOfTheIndexWithQuotesAndLineBreaks) {
  writeStageFile("\"0|1|2|0|0|\",\n\"1|3|0|5|4|1|6|4|9|7|4|\",\n\"2|0|\"");
  EXPECT_TRUE(play->loadStageData(1));
  // Record 1 lists three blocks, (0, 5, 4), (1, 6, 4) and (9, 7, 4), so three codes appear once
  // each. Blocks from record 0 or the fallback would change this map.
  EXPECT_EQ(codeCounts(), (std::map<int, int>{{0, 1}, {1, 1}, {9, 1}}));
  ASSERT_NE(blockAt(6, 4), nullptr);
  EXPECT_EQ(blockData(blockAt(6, 4))->hitPoints, 3);
}

TEST_F(StageLoadTest, EmptyRecordMakesNoBlocks) {
  writeStageFile("\"0|1|2|0|0|\",\n\"2|0|\"");
  // A record that exists but has count 0 is a successful load, unlike a missing one, so the
  // fallback blocks must not appear.
  EXPECT_TRUE(play->loadStageData(1));
  EXPECT_TRUE(play->blockList().empty());
  EXPECT_TRUE(play->fixedBlockList().empty());
}

TEST_F(StageLoadTest, IndexWithoutARecordFallsBack) {
  writeStageFile("\"0|1|2|0|0|\",\n");
  // Index 1 is just past the only record: the line break after the last comma does not count as
  // one.
  for (int index : {1, 5, -1}) {
    SCOPED_TRACE(index);
    clearField();
    EXPECT_FALSE(play->loadStageData(index));
    // The fallback is 99 breakable and 22 fixed blocks, 121 together.
    EXPECT_EQ(play->blockList().size() + play->fixedBlockList().size(), 121u);
  }
}

TEST_F(StageLoadTest, BattleLayoutsHoldTheirBlocks) {
  const int expected[] = {55, 39, 36, 50, 40, 47, 39, 34, 36, 46};
  for (int layout = 0; layout < 10; ++layout) {
    SCOPED_TRACE(layout);
    // The field is emptied before each layout so that the totals count one layout alone.
    clearField();
    play->setBlockFull(layout);
    const size_t total = play->blockList().size() + play->fixedBlockList().size();
    EXPECT_EQ(total, static_cast<size_t>(expected[layout]));
    for (int column = 0; column < 11; ++column) {
      b2Body* body = nullptr;
      for (b2Body* fixed : play->fixedBlockList())
        if (blockData(fixed)->column == column && blockData(fixed)->row == 13) body = fixed;
      EXPECT_NE(body, nullptr) << "row 13 is a fixed wall, column " << column;
    }
  }
  clearField();
  play->setBlockFull(7);
  // The counts add up to 34, the total expected for layout 7 above, so this pins the mix of codes
  // as well as the number.
  EXPECT_EQ(codeCounts(), (std::map<int, int>{{0, 12}, {1, 12}, {2, 5}, {3, 2}, {5, 2}, {9, 1}}));
}

TEST_F(StageLoadTest, LayoutIndexOutOfRangeGivesLayoutZero) {
  play->setBlockFull(0);
  // Layout 0 is recorded from the code itself, so the comparison holds whatever blocks that layout
  // has.
  const std::map<int, int> zero = codeCounts();
  for (int index : {10, -1, 1000}) {
    clearField();
    play->setBlockFull(index);
    EXPECT_EQ(codeCounts(), zero) << index;
  }
}

}  // namespace
