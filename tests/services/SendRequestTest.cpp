/*
 * Checks the short reader for send requests against the full JSON parser, then the string writer
 * and the frame reader that work beside it. The short reader may decline a body by returning
 * nothing, but whatever it accepts must mean the same as in a full parse. The first two tests
 * cover both sides of that rule, the third sends text through the writer and back through the
 * parser, and the last cuts a byte stream at different places.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Limits.h"
#include "services/protocol/SendRequest.h"

namespace {

using selvo::protocol::readSendRequest;
using selvo::protocol::SendRequest;

// What the full parser makes of the same body: the short reader must agree with it.
void expectSameAsFullParse(const std::string& body, const SendRequest& request) {
  // textJson is still a JSON string with its quotes and escapes, so it is wrapped in a small
  // object and decoded by the full parser before the texts are compared.
  Json::Value parsed;
  ASSERT_TRUE(selvo::protocol::parseJsonObject(body, parsed)) << body;
  Json::Value text;
  ASSERT_TRUE(
      selvo::protocol::parseJsonObject("{\"t\":" + std::string(request.textJson) + "}", text));
  EXPECT_EQ(text["t"].asString(), parsed["text"].asString()) << body;
  EXPECT_EQ(request.reliable, parsed.get("reliable", true).asBool()) << body;
  // Must come before the next check: indexing a non-const Json::Value with a missing key adds a
  // null member, after which isMember would be true. That null reads as 0, which matches
  // value_or(0).
  EXPECT_EQ(request.id.has_value(), parsed.isMember("id")) << body;
  EXPECT_EQ(request.id.value_or(0), parsed["id"].asInt64()) << body;
}

TEST(SendRequestTest, TheUsualShapesAreReadAsTheFullParserReadsThem) {
  struct Case {
    const char* body;
    bool reliable;
    const char* textJson;
  };
  // A null textJson marks a body the reader must decline. The others vary key order, spacing and
  // extra members; where reliable is absent, true is expected.
  const std::vector<Case> cases = {
      {R"({"op":"send","reliable":false,"text":"hi"})", false, R"("hi")"},
      {R"({"id":7,"op":"send","reliable":true,"text":"a\"b\\c\/d\n"})", true, R"("a\"b\\c\/d\n")"},
      {R"({ "text" : "x" ,"op": "send" , "extra":"ignored", "more": -12 })", true, R"("x")"},
      {"{\"op\":\"send\",\"text\":\"\\u00e9t\\u00e9\"}", true, nullptr},
      {R"({"op":"send","text":"caf)"
       "\xc3\xa9"
       R"(","id":-3})",
       true, "\"caf\xc3\xa9\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto request = readSendRequest(c.body);
    // \u escapes are left to the full parser.
    if (c.textJson == nullptr) {
      EXPECT_FALSE(request.has_value());
      continue;
    }
    ASSERT_TRUE(request.has_value());
    // Compared in raw form, so the escapes must come through as they stood in the body rather than
    // decoded.
    EXPECT_EQ(request->textJson, c.textJson);
    EXPECT_EQ(request->reliable, c.reliable);
    expectSameAsFullParse(c.body, *request);
  }
}

// Whatever is not certainly a well-formed send of the usual shape goes to the full
// parser, which then accepts or refuses it by the general rules.
TEST(SendRequestTest, AnythingUnusualOrBrokenIsLeftToTheFullParser) {
  // One character past the cap, in a body that is otherwise well formed, so length is the only
  // reason to decline it.
  const std::string longText(selvo::protocol::kRoomMessageCap + 1, 'x');
  // Some of these are valid JSON, such as the null member, the nested object and the key that
  // spells op with an escape; declining them costs only a full parse. The id of twenty nines does
  // not fit in 64 bits, and 01 is not a JSON number.
  const std::vector<std::string> bodies = {
      R"({"op":"match","text":"x"})",
      R"({"op":"send"})",
      R"({"op":"send","text":7})",
      R"({"op":"send","text":"x","reliable":"yes"})",
      R"({"op":"send","text":"x","id":"1"})",
      R"({"op":"send","text":"x","id":1.5})",
      R"({"op":"send","text":"x","id":01})",
      R"({"op":"send","text":"x","id":99999999999999999999})",
      R"({"op":"send","text":"x","text":"y"})",
      R"({"op":"send","text":"x","nested":{"a":1}})",
      R"({"op":"send","text":"x","n":null})",
      R"({"op":"send","text":"x",})",
      R"({"op":"send" "text":"x"})",
      R"({"op":"send","text":"x"} trailing)",
      R"({"op":"send","text":"x")",
      R"({"op":"send","text":"unterminated})",
      R"({"op":"send","text":"bad \x escape"})",
      std::string("{\"op\":\"send\",\"text\":\"raw\ttab\"}"),
      R"({"o\u0070":"send","text":"x"})",
      R"(["op","send"])",
      "",
      R"({"op":"send","text":")" + longText + R"("})",
  };
  for (const std::string& body : bodies) EXPECT_FALSE(readSendRequest(body).has_value()) << body;
}

TEST(SendRequestTest, WrittenStringsReadBackAsTheSameText) {
  // The text with a nul gives its length, 8, because a constructor taking only the pointer would
  // stop at the nul after three characters.
  const std::vector<std::string> texts = {
      "",
      "plain",
      "\"quoted\" and \\back\\slashed",
      "\n\r\t\b\f",
      std::string("nul\0and\x1f", 8),
      "\xc3\xa9t\xc3\xa9 and \xe2\x9c\x93 unescaped",
      "{\n   \"command\" : \"msg_main_trunend\"\n}\n",
  };
  for (const std::string& text : texts) {
    std::string json = "{\"t\":";
    // Adds the surrounding quotes itself, so only the key and the braces are written here.
    selvo::protocol::appendJsonString(json, text);
    json += "}";
    Json::Value parsed;
    ASSERT_TRUE(selvo::protocol::parseJsonObject(json, parsed)) << json;
    EXPECT_EQ(parsed["t"].asString(), text) << json;
  }
}

TEST(SendRequestTest, AReaderOfTextHandsOutBodiesWholeHoweverTheyAreSplit) {
  // The second body is not JSON, which shows that text mode hands bodies out unparsed. The third
  // is longer than 255 bytes, more than a single byte of length could express.
  const std::vector<std::string> bodies = {R"({"op":"send","text":"one"})", "not json",
                                           std::string(300, 'x')};
  std::string bytes;
  for (const std::string& body : bodies) bytes += selvo::protocol::encodeFrameBody(body);
  // One byte at a time cuts at every possible place, while the full size delivers all three frames
  // in a single feed.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, bytes.size()}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    selvo::protocol::FrameReader reader(1024, selvo::protocol::FrameBodies::Text);
    std::vector<std::string> out;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      reader.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
      // One feed may complete several frames or none, so the reader is drained until it reports
      // something other than a frame.
      for (auto result = reader.next(); result.status == selvo::protocol::FrameStatus::Frame;
           result = reader.next())
        out.push_back(result.text);
    }
    EXPECT_EQ(out, bodies);
  }
}

}  // namespace
