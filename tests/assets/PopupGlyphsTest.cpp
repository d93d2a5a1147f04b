// Popup texts of the scripts that need their own fonts render with real glyphs.
#include <gtest/gtest.h>

#include <string>

#include "core/util/kvutils.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"

namespace {

// Pairs a string table with the language code a label needs to draw its texts.
struct ScriptCase {
  const char* table;
  const char* language;
};

TEST(PopupGlyphsTest, KoreanThaiAndHindiPopupsHaveNoBoxes) {
  const ScriptCase cases[] = {{"raw/string_k.xml", "ko_KR"},
                              {"raw/string_th.xml", "th_TH"},
                              {"raw/string_hi.xml", "hi_IN"},
                              {"raw/string_j.xml", "ja_JP"},
                              {"raw/string_zh.xml", "zh_TW"}};
  for (const ScriptCase& c : cases) {
    const engine::ValueMap table = engine::FileUtils::getInstance()->getValueMapFromFile(
        std::string(SELVO_ASSETS_DIR) + "/" + c.table);
    // Three texts from each of five tables, so 15 labels are laid out.
    for (const char* id : {"quitMessage", "reviewpop", "oppout"}) {
      const auto it = table.find(id);
      ASSERT_NE(it, table.end()) << c.table << " " << id;
      std::string text = it->second.asString();
      // The tables write a line break as a bar, which would otherwise be drawn as a character of
      // the text.
      kvutils::ReplaceString(text, "|", "\n");
      // Has to come before the label is created, since its text is laid out under the language set
      // at that time.
      engine::Label::setDefaultLanguage(c.language);
      engine::Label* label = engine::Label::createWithSystemFont(text, "", 20, {358, 0});
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->getUnknownGlyphsCount(), 0) << c.table << " " << id;
      EXPECT_GT(label->getContentSize().height, 0) << c.table << " " << id;
    }
  }
  // The language belongs to the Label class and not to one label, so the last case's zh_TW would
  // otherwise carry over into later tests.
  engine::Label::setDefaultLanguage("");
  engine::Director::destroyInstance();
}

}  // namespace
