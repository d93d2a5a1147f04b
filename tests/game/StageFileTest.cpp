// The stage file as stage loads read it: records split out once, the file of the resource
// folders read on first use and kept, not read again at each stage.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "game/StageFile.h"
#include "game/StageFormat.h"
#include "tests/support/TemporaryDirectory.h"

namespace selvo {
namespace {

TEST(StageFileTest, RecordsAreSplitAtCommasWithQuotesDropped) {
  struct Case {
    const char* name;
    const char* text;
    int index;
    bool found;
    const char* record;
  };
  const Case cases[] = {
      {"first", "1|1|2|0|5|,2|1|3|1|6|", 0, true, "1|1|2|0|5|"},
      {"second", "1|1|2|0|5|,2|1|3|1|6|", 1, true, "2|1|3|1|6|"},
      {"past the last", "1|1|2|0|5|,2|1|3|1|6|", 2, false, ""},
      {"negative", "1|1|2|0|5|", -1, false, ""},
      {"quoted", "\"1|1|2|0|5|\",\n\"2|1|3|1|6|\"", 1, true, "\n2|1|3|1|6|"},
      {"blank record", "1|1|2|0|5|, \r\n,3|0|", 1, false, ""},
      {"after a blank one", "1|1|2|0|5|, \r\n,3|0|", 2, true, "3|0|"},
      {"trailing separator", "1|0|,", 1, false, ""},
      {"empty file", "", 0, false, ""},
  };
  for (const Case& c : cases) {
    std::string record;
    EXPECT_EQ(StageFile(c.text).record(c.index, &record), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(record, c.record) << c.name;
    }
  }
}

TEST(StageFileTest, TheResourceFileIsReadOnceAndKept) {
  TemporaryDirectory dir;
  engine::FileUtils::destroyInstance();
  engine::FileUtils::getInstance()->setResourceRoot(dir.path());
  const std::string path = dir.write(stagefile::kPath, "1|1|2|0|5|,2|1|3|1|6|");
  const StageFile& first = StageFile::resources();
  ASSERT_EQ(first.recordCount(), 2u);

  // Changed on disk after the first read: stage loads keep the copy they read.
  dir.write(stagefile::kPath, "9|0|");
  const StageFile& again = StageFile::resources();
  EXPECT_EQ(&again, &first);
  std::string record;
  ASSERT_TRUE(again.record(1, &record));
  EXPECT_EQ(record, "2|1|3|1|6|");

  // Other resource folders name another file, which is read.
  TemporaryDirectory other;
  other.write(stagefile::kPath, "7|0|");
  engine::FileUtils::getInstance()->setResourceRoot(other.path());
  EXPECT_EQ(StageFile::resources().recordCount(), 1u);
  engine::FileUtils::destroyInstance();
}

}  // namespace
}  // namespace selvo
