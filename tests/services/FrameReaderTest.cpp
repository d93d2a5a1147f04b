/*
 * Feeds encoded bytes to a FrameReader and checks which objects come out and with what status
 * reading stops. feed() and next() are separate steps: bytes may arrive in any portions, and
 * next() hands out one object per call until it reports something other than Frame. NeedMore means
 * the bytes so far were fine but no whole frame is left; Oversized and NotJsonObject mean the
 * stream cannot be used as sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Limits.h"

namespace {

using selvo::protocol::encodeFrameBody;
using selvo::protocol::FrameReader;
using selvo::protocol::FrameStatus;

// Takes frames until the first status that is not Frame and puts that status in `end`, so a test
// can tell a reader waiting for bytes from a refusal. The loop has no other exit.
std::vector<std::string> framesOf(FrameReader& reader, FrameStatus& end) {
  std::vector<std::string> texts;
  for (auto result = reader.next();; result = reader.next()) {
    if (result.status != FrameStatus::Frame) {
      end = result.status;
      return texts;
    }
    texts.push_back(result.value["k"].asString());
  }
}

// A body of exactly `size` bytes: {"k":"xxx…"}.
std::string objectOfSize(std::size_t size) {
  // The empty form is 8 bytes, so a size of 300 gets 292 letters. `size` must be at least 8, or
  // the unsigned subtraction wraps round.
  const std::string frame = "{\"k\":\"\"}";
  return "{\"k\":\"" + std::string(size - frame.size(), 'x') + "\"}";
}

TEST(FrameReaderTest, AFrameFedByteByByteArrivesWhole) {
  const std::string bytes = encodeFrameBody("{\"k\":\"split\"}");
  FrameReader reader(1024);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Asked before each byte is fed, so every incomplete prefix, the empty one included, is shown
    // to give no frame.
    EXPECT_EQ(reader.next().status, FrameStatus::NeedMore) << "after " << i << " bytes";
    reader.feed(&bytes[i], 1);
  }
  FrameStatus end{};
  EXPECT_EQ(framesOf(reader, end), std::vector<std::string>{"split"});
  EXPECT_EQ(end, FrameStatus::NeedMore);
}

TEST(FrameReaderTest, TwoFramesInOneReadComeOutInOrder) {
  const std::string bytes = encodeFrameBody("{\"k\":\"one\"}") + encodeFrameBody("{\"k\":\"two\"}");
  FrameReader reader(1024);
  reader.feed(bytes.data(), bytes.size());
  FrameStatus end{};
  EXPECT_EQ(framesOf(reader, end), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(end, FrameStatus::NeedMore);
}

TEST(FrameReaderTest, AFrameExactlyAtTheCapIsRead) {
  // The cap counts the body only: with its 4-byte header this frame is 304 bytes long and still
  // accepted.
  const std::size_t cap = 300;
  const std::string body = objectOfSize(cap);
  ASSERT_EQ(body.size(), cap);
  const std::string bytes = encodeFrameBody(body);
  FrameReader reader(cap);
  reader.feed(bytes.data(), bytes.size());
  FrameStatus end{};
  EXPECT_EQ(framesOf(reader, end).size(), 1u);
  EXPECT_EQ(end, FrameStatus::NeedMore);
}

TEST(FrameReaderTest, OneByteOverTheCapIsRefusedOnTheHeaderAlone) {
  const std::size_t cap = 300;
  const std::string bytes = encodeFrameBody(objectOfSize(cap + 1));
  FrameReader reader(cap);
  // The reader has seen nothing but the announced length of 301, so it refuses before any of the
  // body is there.
  reader.feed(bytes.data(), selvo::protocol::kFrameHeaderBytes);
  EXPECT_TRUE(reader.broken());
  EXPECT_EQ(reader.next().status, FrameStatus::Oversized);
  // The body that follows changes nothing: the stream stays broken.
  reader.feed(bytes.data() + 4, bytes.size() - 4);
  EXPECT_EQ(reader.next().status, FrameStatus::Oversized);
}

TEST(FrameReaderTest, FramesBeforeABrokenOneAreStillDelivered) {
  // The second body is valid JSON but an array. Both frames are fed together, so the bad one is
  // already waiting when the good one is taken.
  const std::string bytes = encodeFrameBody("{\"k\":\"good\"}") + encodeFrameBody("[1,2]");
  FrameReader reader(1024);
  reader.feed(bytes.data(), bytes.size());
  FrameStatus end{};
  EXPECT_EQ(framesOf(reader, end), std::vector<std::string>{"good"});
  EXPECT_EQ(end, FrameStatus::NotJsonObject);
}

TEST(FrameReaderTest, BodiesThatAreNotOneJsonObjectBreakTheStream) {
  // The longest body here is 400 bytes, well under the cap of 1024, so the content alone is the
  // reason for each refusal. Two cases begin with a complete object that a lenient parser could
  // accept.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"zero-length frame", ""},
      {"array", "[1]"},
      {"number", "7"},
      {"not JSON", "hello"},
      {"trailing text", "{\"k\":\"a\"} extra"},
      {"truncated object", "{\"k\":"},
      {"comment", "{\"k\":\"a\"} // note"},
      {"nesting past the limit", std::string(200, '[') + std::string(200, ']')},
      {"object nested past the limit",
       "{\"k\":" + std::string(100, '[') + std::string(100, ']') + "}"},
  };
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    const std::string bytes = encodeFrameBody(body);
    FrameReader reader(1024);
    reader.feed(bytes.data(), bytes.size());
    EXPECT_EQ(reader.next().status, FrameStatus::NotJsonObject);
  }
}

TEST(FrameReaderTest, TheEncodedLengthIsBigEndian) {
  // 0x0102 is 258, whose two low bytes differ, so a swapped order would show.
  const std::string frame = encodeFrameBody(std::string(0x0102, ' '));
  ASSERT_GE(frame.size(), 4u);
  // The length 4 is needed: without it the string would end at the first zero byte and be empty.
  EXPECT_EQ(frame.substr(0, 4), std::string("\x00\x00\x01\x02", 4));
}

}  // namespace
