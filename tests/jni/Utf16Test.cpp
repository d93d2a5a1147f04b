/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions: valid text must survive
 * unchanged, and broken input must turn into U+FFFD instead of failing.
 */
#include <gtest/gtest.h>

#include "host/jni/Utf16.h"

namespace {

TEST(Utf16Test, WellFormedTextRoundTripsWithSurrogatePairsOutsideTheBmp) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  // The explicit lengths keep the text after the nul. U+1F600 becomes the pair D83D DE00.
  const Case cases[] = {
      {"empty", "", u""},
      {"ascii with a nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"two bytes", "\xC3\xA9", u"\u00E9"},
      {"three bytes, Korean", "\xED\x95\x9C", u"\uD55C"},
      {"last of the BMP", "\xEF\xBF\xBF", u"\uFFFF"},
      {"four bytes, an emoji", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"mixed", "x\xF0\x9F\x8E\xAE\xE6\x97\xA5", u"x\U0001F3AE\u65E5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host::utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(host::utf16ToUtf8(c.utf16), c.utf8);
  }
}

TEST(Utf16Test, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  // A cut sequence gives one mark for each byte present, so E6 97 gives two, while a complete but
  // forbidden one such as ED A0 80 gives a single mark. Valid characters next to it are kept.
  const Case cases[] = {
      {"stray continuation", "a\x80z", u"a\uFFFDz"},
      {"cut sequence at the end", "a\xE6\x97", u"a\uFFFD\uFFFD"},
      {"cut sequence before ascii", "\xE6z", u"\uFFFDz"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
      {"modified UTF-8 pair", "\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
      {"invalid lead", "\xFF", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host::utf8ToUtf16(c.utf8), c.utf16);
  }
}

TEST(Utf16Test, LoneSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(host::utf16ToUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");
  // The expected text is split because "\xBDa" would be read as one longer hex escape.
  EXPECT_EQ(host::utf16ToUtf8(std::u16string(1, u'\xDE00') + u"a"),
            "\xEF\xBF\xBD"
            "a");
  EXPECT_EQ(host::utf16ToUtf8(std::u16string(u"\xD83Dz")), "\xEF\xBF\xBDz");
}

}  // namespace
