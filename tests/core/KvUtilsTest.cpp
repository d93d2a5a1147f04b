/*
 * Checks the kvutils helpers: seeded random numbers, text functions and file access in a writable
 * folder. The random state is shared by the whole program, so each random test seeds before it
 * draws. Text cases run from tables of input and expected result. The file tests also use readRaw
 * and writeRaw, so that saveFile and loadFile are not judged by each other alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/util/kvutils.h"
#include "tests/support/WritableFolderTest.h"

namespace {

using selvo::testing::WritableFolderTest;

// Pins exact 32-bit values, so a change of arithmetic that alters the sequence shows here; the
// replay test below would still pass.
TEST(KvUtilsRandomTest, SeedOneGivesTheKnownSequenceWithWrapping) {
  kvutils::srand(1);
  EXPECT_EQ(kvutils::rand(), 1231121991u);
  EXPECT_EQ(kvutils::rand(), 3399545143u);
  EXPECT_EQ(kvutils::rand(), 3129986794u);
}

TEST(KvUtilsRandomTest, SameSeedReplaysTheSameSequence) {
  kvutils::srand(0xDEADBEEF);
  std::vector<uint32_t> first;
  for (int i = 0; i < 100; ++i) first.push_back(kvutils::rand());
  kvutils::srand(0xDEADBEEF);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(kvutils::rand(), first[i]) << "draw " << i;
}

// The second can tick over between the calls, so the seed is checked against two clock readings.
// Seeding again with the returned value must repeat the draw, which proves it is the seed in use.
TEST(KvUtilsRandomTest, ClockSeedIsTheCurrentSecondAndReturned) {
  const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  const uint32_t seed = kvutils::srand();
  const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_GE(seed, before);
  EXPECT_LE(seed, after);
  const uint32_t drawn = kvutils::rand();
  kvutils::srand(seed);
  EXPECT_EQ(kvutils::rand(), drawn);
}

struct ReplaceCase {
  const char* text;
  const char* from;
  const char* to;
  const char* expected;
};

// The search goes on behind the inserted text: "aaa" with a to aa grows to six letters and stops,
// where searching the insertion again would never end. A null replacement counts as empty; a null
// or empty pattern leaves the text alone.
TEST(KvUtilsTextTest, ReplaceStringReplacesLeftToRightWithoutRescanning) {
  const ReplaceCase cases[] = {
      {"one|two|three", "|", "\n", "one\ntwo\nthree"},
      {"idOAxOA", "OA", "00", "id00x00"},
      {"OAOA", "OA", "00", "0000"},
      {"aaa", "a", "aa", "aaaaaa"},  // inserted text is not searched again
      {"abcabc", "abc", "", ""},
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", "abc"},  // an empty pattern changes nothing
      {"a-b", "-", nullptr, "ab"},
      {"", "a", "b", ""},
  };
  for (const ReplaceCase& c : cases) {
    std::string text = c.text;
    kvutils::ReplaceString(text, c.from, c.to);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.from;
  }
  std::string text = "abc";
  kvutils::ReplaceString(text, nullptr, "x");
  EXPECT_EQ(text, "abc");
}

// Ignoring bit 0x20 for every byte would also make the UTF-8 forms of a small and a capital
// accented e equal, so folding is limited to the 26 letters.
TEST(KvUtilsTextTest, IequalsFoldsAsciiLettersOnly) {
  EXPECT_TRUE(kvutils::iequals("Command", "COMMAND"));
  EXPECT_TRUE(kvutils::iequals("", ""));
  EXPECT_TRUE(kvutils::iequals("ret_Code1", "RET_code1"));
  EXPECT_FALSE(kvutils::iequals("abc", "abcd"));
  EXPECT_FALSE(kvutils::iequals("abc", "abd"));
  EXPECT_FALSE(kvutils::iequals("[", "{"));  // 0x5B and 0x7B differ by the case bit only
  EXPECT_FALSE(kvutils::iequals("\xC3\xA9", "\xC3\x89"));
}

// The text is changed in place, so it is an array and not a literal. @ and [ lie just outside A to
// Z and catch a range that is one too wide.
TEST(KvUtilsTextTest, XstrlorLowersCapitalsOnly) {
  char text[] = "AbC-Z@[`\xC3\x89z";
  kvutils::xstrlor(text);
  EXPECT_STREQ(text, "abc-z@[`\xC3\x89z");
  kvutils::xstrlor(nullptr);
}

// LLONG_MIN has no positive counterpart in long long, so plain negation would overflow. It also
// gives the longest result: minus, 19 digits, six commas and the terminator need 27 characters of
// kClarifyNumberSize.
TEST(KvUtilsTextTest, ClarifyNumberGroupsThousands) {
  const std::pair<long long, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1234, "1,234"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {-123, "-123"},
      {-1234, "-1,234"},
      {-100000, "-100,000"},
      {LLONG_MAX, "9,223,372,036,854,775,807"},
      {LLONG_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, expected] : cases) {
    char out[kvutils::kClarifyNumberSize];
    EXPECT_STREQ(kvutils::clarify_number(value, out), expected) << value;
  }
  EXPECT_EQ(kvutils::clarify_number(5, nullptr), nullptr);
}

struct SplitCase {
  const char* text;
  const char* delimiters;
  std::vector<std::string> expected;
};

// Each delimiter character separates on its own, so " ;" cuts "a b;c" into three pieces.
TEST(KvUtilsTextTest, SplitKeepsOnlyNonEmptyPieces) {
  const SplitCase cases[] = {
      {",a,,b,", ",", {"a", "b"}},
      {"a b;c", " ;", {"a", "b", "c"}},
      {"abc", ",", {"abc"}},
      {"", ",", {}},
      {",,,", ",", {}},
      {"abc", "", {"abc"}},
  };
  for (const SplitCase& c : cases) {
    std::string buffer = c.text;
    EXPECT_EQ(kvutils::split(buffer.data(), c.delimiters), c.expected) << c.text;
  }
  EXPECT_TRUE(kvutils::split(nullptr, ",").empty());
  char text[] = "x,y";
  EXPECT_EQ(kvutils::split(text, nullptr), std::vector<std::string>{"x,y"});
}

struct ParseCase {
  const char* text;
  std::vector<std::string> expected;
};

// Unlike split, parse keeps empty pieces, except after a final delimiter: "a,b," gives two pieces
// and "," gives one empty one.
TEST(KvUtilsTextTest, ParseReadsPiecesLikeALineReader) {
  const ParseCase cases[] = {
      {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}}, {",a", {"", "a"}}, {",", {""}}, {"", {}},
      {"abc", {"abc"}},
  };
  for (const ParseCase& c : cases) {
    std::vector<std::string> out;
    kvutils::parse(out, c.text, ',');
    EXPECT_EQ(out, c.expected) << c.text;
  }
  // Results are appended, so what the vector already holds stays.
  std::vector<std::string> out = {"kept"};
  kvutils::parse(out, "x;y", ';');
  EXPECT_EQ(out, (std::vector<std::string>{"kept", "x", "y"}));
}

using KvUtilsFileTest = WritableFolderTest;

std::unique_ptr<unsigned char[]> load(const char* name, unsigned long* len,
                                      const char* mode = "rb") {
  return std::unique_ptr<unsigned char[]>(kvutils::loadFile(name, mode, len));
}

// The explicit length keeps the zero byte, where a C string would end. The second save is shorter,
// so leftovers of the first would show as a length of 5 instead of 2.
TEST_F(KvUtilsFileTest, SavedBytesLoadBackExactlyAndReplaceEarlierContent) {
  const std::string bytes("a\0b\xff\n", 5);
  ASSERT_TRUE(kvutils::saveFile("data.bin", bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_EQ(readRaw("data.bin"), bytes);
  unsigned long len = 0;
  auto loaded = load("data.bin", &len);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(loaded.get()), len), bytes);

  ASSERT_TRUE(kvutils::saveFile("data.bin", "xy", 2));
  EXPECT_EQ(readRaw("data.bin"), "xy");
  loaded = load("data.bin", &len);
  EXPECT_EQ(len, 2u);
}

// The 77 is a marker: a missing or empty file must leave the caller's length untouched, so success
// is told by the pointer.
TEST_F(KvUtilsFileTest, MissingOrEmptyFilesLoadAsNull) {
  unsigned long len = 77;
  EXPECT_EQ(load("missing.bin", &len), nullptr);
  writeRaw("empty.bin", "");
  EXPECT_EQ(load("empty.bin", &len), nullptr);
  EXPECT_EQ(len, 77u);
  ASSERT_TRUE(kvutils::saveFile("zero.bin", nullptr, 0));
  EXPECT_EQ(load("zero.bin", &len), nullptr);
  ASSERT_EQ(mkdir(pathOf("folder").c_str(), 0755), 0);
  EXPECT_EQ(load("folder", &len), nullptr);
}

// Even sub/inner.bin is refused, although its folder exists. The checks after the loop show that
// the refused saves wrote nothing.
TEST_F(KvUtilsFileTest, NamesLeavingTheWritableFolderAreRefused) {
  const std::string outside = folder_ + "outside.bin";
  ASSERT_EQ(mkdir(pathOf("sub").c_str(), 0755), 0);
  writeRaw("sub/inner.bin", "inner");
  const char* refused[] = {outside.c_str(), "../escape.bin", "sub/inner.bin", "..", ".", "",
                           nullptr};
  for (const char* name : refused) {
    EXPECT_FALSE(kvutils::saveFile(name, "x", 1)) << (name ? name : "null");
    unsigned long len = 0;
    EXPECT_EQ(load(name, &len), nullptr) << (name ? name : "null");
  }
  EXPECT_FALSE(kvutils::bExistFile(outside.c_str()));
  EXPECT_EQ(readRaw("sub/inner.bin"), "inner");
}

// Opening with w would empty the file, so the mode has to be judged before the file is opened.
TEST_F(KvUtilsFileTest, OnlyReadModesLoadAndOthersLeaveTheFileAlone) {
  writeRaw("keep.bin", "content");
  unsigned long len = 0;
  for (const char* mode : {"w", "wb", "a", "r+", "rb+", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(load("keep.bin", &len, mode), nullptr) << (mode ? mode : "null");
  }
  EXPECT_EQ(readRaw("keep.bin"), "content");
  EXPECT_NE(load("keep.bin", &len, "r"), nullptr);
  EXPECT_EQ(len, 7u);
}

// A folder already holds the name, so the file cannot be opened for writing. Null data is refused
// with a length of 3, though a length of 0 allows it.
TEST_F(KvUtilsFileTest, FailedSaveReportsFalseAndBadArgumentsAreRefused) {
  ASSERT_EQ(mkdir(pathOf("taken").c_str(), 0755), 0);
  EXPECT_FALSE(kvutils::saveFile("taken", "x", 1));
  EXPECT_FALSE(kvutils::saveFile("neg.bin", "x", -1));
  EXPECT_FALSE(kvutils::saveFile("null.bin", nullptr, 3));
  EXPECT_FALSE(kvutils::bExistFile(pathOf("neg.bin").c_str()));
}

TEST_F(KvUtilsFileTest, ExistFileWantsAReadableRegularFile) {
  writeRaw("here.bin", "x");
  EXPECT_TRUE(kvutils::bExistFile(pathOf("here.bin").c_str()));
  EXPECT_FALSE(kvutils::bExistFile(pathOf("gone.bin").c_str()));
  EXPECT_FALSE(kvutils::bExistFile(folder_.c_str()));
  EXPECT_FALSE(kvutils::bExistFile(""));
  EXPECT_FALSE(kvutils::bExistFile(nullptr));
}

}  // namespace
