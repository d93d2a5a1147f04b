/*
 * Tests a Base64 codec and, separately, a store of named variables. The codec tests go from fixed
 * pairs to round trips, then to malformed and random text. The store tests write through one
 * setter and read back through getters of other types, so they pin down how text, 32-bit and
 * 64-bit values turn into each other and when a default steps in. Each test builds its own store,
 * so no value passes from one to another.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "save/Base64.h"
#include "save/UVarEncrypt.h"

namespace {

std::string encode(const std::string& bytes) {
  // The size travels with the pointer, so a zero byte does not end the input; the round-trip test
  // needs this because its string begins with byte 0.
  return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<unsigned int>(bytes.size()));
}

TEST(Base64Test, EncodesTheStandardVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, coded] : cases) {
    EXPECT_EQ(encode(plain), coded) << plain;
    EXPECT_EQ(base64_decode(coded), plain) << coded;
  }
  // The bits 11111011 11111111 split into 62, 63 and, filled up with two zero bits, 60: the
  // characters '+', '/' and '8'. The table above reaches neither '+' nor '/'.
  EXPECT_EQ(encode("\xfb\xff"), "+/8=");
  EXPECT_EQ(base64_encode(nullptr, 4), "");
}

TEST(Base64Test, EveryByteValueRoundTrips) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // 37 leaves a remainder of 1 when divided by 3, so the lengths 0, 37, 74 and so on take turns at
  // no padding, two signs and one sign.
  for (size_t len = 0; len <= bytes.size(); len += 37) {
    const std::string part = bytes.substr(0, len);
    EXPECT_EQ(base64_decode(encode(part)), part) << len;
  }
}

TEST(Base64Test, DecodingStopsAtPaddingOrTheFirstStranger) {
  const std::pair<std::string, std::string> cases[] = {
      {"Zm9v YmFy", "foo"},      // a space ends the data
      {"Zm9v\nYmFy", "foo"},     // so does a line break
      {"Zm9vYg==Zm9v", "foob"},  // and padding, whatever follows it
      {"=Zm9v", ""},
      {"Zg", "f"},       // a last group of two gives one byte
      {"Zm8", "fo"},     // of three, two bytes
      {"Zm9vY", "foo"},  // a single left-over character gives nothing
      {"Z", ""},
      {"-_", ""},  // the URL alphabet is not ours
      {std::string("Zm\0v", 4), "f"},
      {"\xff\xfeZm9v", ""},
  };
  for (const auto& [coded, plain] : cases) EXPECT_EQ(base64_decode(coded), plain) << coded;
}

TEST(Base64Test, ArbitraryInputNeverBreaksTheDecoder) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(1234);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 40, '\0');
    for (char& c : text) c = static_cast<char>(random() & 0xFF);
    const std::string decoded = base64_decode(text);
    // Four characters carry three bytes, and up to three left over add at most two: 39 characters
    // allow 9 * 3 + 2 = 29 bytes.
    EXPECT_LE(decoded.size(), text.size() / 4 * 3 + 2);
  }
}

TEST(UVarEncryptTest, NeverSetNameReadsAsEmptyZeroOrDefault) {
  UVarEncrypt vars;
  EXPECT_EQ(vars.GetVar("nothing"), "");
  EXPECT_EQ(vars.GetVarString("nothing"), "");
  EXPECT_EQ(vars.GetVarString("nothing", "fallback"), "fallback");
  EXPECT_EQ(vars.GetVarInt32("nothing"), 0);
  EXPECT_EQ(vars.GetVarInt32("nothing", -1), -1);
  EXPECT_EQ(vars.GetVarInt64("nothing"), 0);
  EXPECT_EQ(vars.GetVarInt64("nothing", -5), -5);
}

TEST(UVarEncryptTest, DefaultsApplyOnlyToEmptyText) {
  UVarEncrypt vars;
  // A stored zero is a value, not a missing one, so -1 must not replace it; the empty text further
  // down does count as missing.
  vars.SetVarInt32("zero", 0);
  EXPECT_EQ(vars.GetVarInt32("zero", -1), 0);
  EXPECT_EQ(vars.GetVarInt64("zero", -1), 0);
  vars.SetVarString("empty", "");
  EXPECT_EQ(vars.GetVarInt32("empty", 7), 7);
  EXPECT_EQ(vars.GetVarInt64("empty", 7), 7);
  EXPECT_EQ(vars.GetVarString("empty", "def"), "def");
}

TEST(UVarEncryptTest, NumbersKeepTheirValueAcrossWidths) {
  UVarEncrypt vars;
  // This needs more than 32 bits: less 4294967296 it leaves 705032704, which the 32-bit read below
  // has to return.
  vars.SetVarInt64("big", 5000000000LL);
  EXPECT_EQ(vars.GetVarInt64("big"), 5000000000LL);
  EXPECT_EQ(vars.GetVarString("big"), "5000000000");
  // Read as 32-bit it follows atoi, which keeps the low 32 bits here.
  EXPECT_EQ(vars.GetVarInt32("big"), static_cast<int>(5000000000LL));
  vars.SetVarInt64("min", INT64_MIN);
  EXPECT_EQ(vars.GetVarInt64("min"), INT64_MIN);
  vars.SetVarInt32("neg", INT32_MIN);
  EXPECT_EQ(vars.GetVarInt64("neg"), INT32_MIN);
  EXPECT_EQ(vars.GetVarString("neg"), "-2147483648");
}

TEST(UVarEncryptTest, TextIsReadAsItsLeadingNumber) {
  const std::pair<const char*, int> cases[] = {
      {"12abc", 12}, {"  -7", -7}, {"+3", 3}, {"abc", 0}, {"4.9", 4},
  };
  UVarEncrypt vars;
  for (const auto& [text, number] : cases) {
    vars.SetVarString("value", text);
    EXPECT_EQ(vars.GetVarInt32("value"), number) << text;
    // The default 99 must not show up even for "abc": text without a number reads as 0, and only
    // empty text gives way to the default.
    EXPECT_EQ(vars.GetVarInt64("value", 99), number) << text;
  }
}

TEST(UVarEncryptTest, NamesAreExactAndTheLastValueWins) {
  UVarEncrypt vars;
  vars.SetVarString("Name", "first");
  vars.SetVarString("Name", "second");
  vars.SetVarString("name", "lower");
  EXPECT_EQ(vars.GetVar("Name"), "second");
  EXPECT_EQ(vars.GetVar("name"), "lower");
  EXPECT_EQ(vars.GetVar("NAME"), "");
}

TEST(UVarEncryptTest, SetVarStoresExactlyTheGivenBytes) {
  UVarEncrypt vars;
  // The length decides, not the zero byte: five bytes are a, b, zero, c and d, and the rest of the
  // literal stays out.
  vars.SetVar("bin", "ab\0cd-ignored", 5);
  EXPECT_EQ(vars.GetVar("bin"), std::string("ab\0cd", 5));
  vars.SetVar("cut", "abcdef", 3);
  EXPECT_EQ(vars.GetVar("cut"), "abc");
}

TEST(UVarEncryptTest, NullOrNegativeArgumentsAreHarmless) {
  UVarEncrypt vars;
  vars.SetVar(nullptr, "x", 1);
  vars.SetVarString(nullptr, "x");
  vars.SetVarInt32(nullptr, 3);
  EXPECT_EQ(vars.GetVar(nullptr), "");
  // Getting the default 4 back shows that the 3 set above was not kept under a null name.
  EXPECT_EQ(vars.GetVarInt32(nullptr, 4), 4);
  vars.SetVar("neg", "abc", -2);
  EXPECT_EQ(vars.GetVar("neg"), "");
  vars.SetVar("null", nullptr, 8);
  EXPECT_EQ(vars.GetVar("null"), "");
  vars.SetVarString("nulltext", nullptr);
  EXPECT_EQ(vars.GetVarString("nulltext", nullptr), "");
}

}  // namespace
