// Every file the game reads whole is capped by FileUtils::kMaxReadBytes: a hundred
// megabytes in place of a string table, the stage file, a font or the save file read as
// that file's neutral value (no texts, the built-in stage, no glyphs, no save).
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/StringTable.h"
#include "core/util/kvutils.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/BitmapFont.h"
#include "game/StageFile.h"
#include "game/StageFormat.h"
#include "save/SaveData.h"
#include "save/SaveFileKey.h"
#include "tests/support/TemporaryDirectory.h"

namespace selvo {
namespace {

constexpr off_t kHundredMegabytes = 100 * 1024 * 1024;

class WholeFileCapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FileUtils::destroyInstance();
    engine::FileUtils::getInstance()->setResourceRoot(dir.path() + "res");
    engine::FileUtils::getInstance()->setWritablePath(dir.path() + "data");
  }
  void TearDown() override { engine::FileUtils::destroyInstance(); }

  // Writes a small valid file, then (when huge) stretches it to a hundred megabytes of
  // zeros after its valid start, without taking the room on disk.
  std::string place(const std::string& relative, const std::string& content, bool huge) const {
    const std::string path = dir.write(relative, content);
    if (huge) {
      EXPECT_EQ(truncate(path.c_str(), kHundredMegabytes), 0);
    }
    return path;
  }

  TemporaryDirectory dir;
};

TEST_F(WholeFileCapTest, AHugeStringTableGivesNoTexts) {
  for (bool huge : {false, true}) {
    place(std::string("res/") + StringTable::fileForLanguage("en"),
          "<plist version=\"1.0\"><dict><key>oppout</key><string>Gone</string></dict></plist>",
          huge);
    StringTable table;
    ASSERT_TRUE(table.load("en"));
    EXPECT_EQ(table.get("oppout"), huge ? "" : "Gone") << huge;
  }
}

TEST_F(WholeFileCapTest, AHugeStageFileGivesNoRecords) {
  for (bool huge : {false, true}) {
    // Another file each time, so the kept stage file is read again.
    const std::string folder = huge ? "res/huge/" : "res/small/";
    place(folder + stagefile::kPath, "1|1|2|0|5|,2|1|3|1|6|", huge);
    engine::FileUtils::getInstance()->setSearchPaths({dir.path() + folder});
    const StageFile& file = StageFile::resources();
    EXPECT_EQ(file.recordCount(), huge ? 0u : 2u) << huge;
  }
}

TEST_F(WholeFileCapTest, AHugeFontDescriptionGivesNoGlyphs) {
  for (bool huge : {false, true}) {
    const std::string path =
        place("res/fonts/f.fnt",
              "info face=\"f\" size=20\ncommon lineHeight=20 base=16 pages=0\n"
              "chars count=1\nchar id=48 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 "
              "xadvance=9 page=0\n",
              huge);
    engine::BitmapFont* font = engine::BitmapFont::createWithFile(path);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getGlyphCount(), huge ? 0u : 1u) << huge;
    font->release();
  }
}

TEST_F(WholeFileCapTest, AHugeSaveFileIsNotASave) {
  for (bool huge : {false, true}) {
    std::string json = "{\"m_win\":7}";
    for (char& c : json) c = static_cast<char>(c ^ kSaveFileMask);
    place(std::string("data/") + SaveData::kFileName, json, huge);
    unsigned long length = 0;
    const std::unique_ptr<unsigned char[]> bytes(
        kvutils::loadFile(SaveData::kFileName, "rb", &length));
    EXPECT_EQ(bytes != nullptr, !huge) << huge;
  }
}

}  // namespace
}  // namespace selvo
