// The resource generator checks every text it draws into an image, in every language,
// while it draws it; this reads its report back so a box glyph, a text running out of
// its image or a text left in English fails the tests.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(TextArtTest, EveryLanguagesTextHasItsGlyphsFitsItsImageAndIsTranslated) {
  std::ifstream in(std::string(SELVO_ASSETS_DIR) + "/.text-check");
  ASSERT_TRUE(in) << "the generator left no text report";
  std::string header;
  ASSERT_TRUE(std::getline(in, header));
  std::istringstream words(header);
  std::string checked;
  long count = 0;
  std::string texts;
  words >> checked >> count >> texts;
  EXPECT_EQ(checked, "checked");
  // About sixty texts in sixteen scripts and spellings; far fewer means some went unchecked.
  EXPECT_GT(count, 16 * 50) << header;
  for (std::string problem; std::getline(in, problem);) ADD_FAILURE() << problem;
}

}  // namespace
