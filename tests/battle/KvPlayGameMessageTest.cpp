/*
 * Exercises the call that sends one JSON request to the host and turns the reply back into JSON. A
 * recording platform stands in as the host for the length of each test: it keeps the text sent and
 * replies with a preset answer or through a responder. A reply that is a JSON object comes back as
 * it is; the other replies tried here give one fixed fallback object.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/KvPlayGameMessage.h"
#include "host/HostCalls.h"
#include "host/RecordingPlatform.h"

namespace {

// The code is a string, not a number, and Json::Value equality tells the two apart.
Json::Value noHost() {
  Json::Value result(Json::objectValue);
  result["ret_code"] = "50001";
  return result;
}

class KvPlayGameMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { host::setPlatform(&platform); }
  // The platform is a member of the fixture, so the global pointer to it must be cleared before
  // the fixture is destroyed.
  void TearDown() override { host::setPlatform(nullptr); }

  host::RecordingPlatform platform;
};

TEST_F(KvPlayGameMessageTest, RequestGoesOutAsStyledText) {
  Json::Value request;
  request["command"] = "unlockachivement";
  request["value"] = "CgkI_achievement";
  request["subvalue"] = 3;

  selvo::kvPlayGameMessage(request);

  ASSERT_EQ(platform.count("kvPlayGameMessage"), 1);
  const std::string sent = platform.calls().front().args.at(0);
  EXPECT_EQ(sent, Json::StyledWriter().write(request));
  // Pins the line break and three-space indent literally, since the check above uses the same
  // writer on both sides.
  EXPECT_NE(sent.find("\n   \"command\" : \"unlockachivement\""), std::string::npos) << sent;
}

TEST_F(KvPlayGameMessageTest, HostObjectAnswerIsReturned) {
  platform.setAnswer("kvPlayGameMessage", R"({"ret_code":"0","ret_msg":"ok"})");
  Json::Value request;
  request["command"] = "googlelogin";

  const Json::Value result = selvo::kvPlayGameMessage(request);

  EXPECT_EQ(result["ret_code"].asString(), "0");
  EXPECT_EQ(result["ret_msg"].asString(), "ok");
}

TEST_F(KvPlayGameMessageTest, MissingOrUnusableAnswersReadAsNoHost) {
  // Some of these are valid JSON, but an array, a string or a number is no more usable than broken
  // text.
  const std::string answers[] = {"",      "   ",   "not json", R"({"ret_code":)",
                                 "[1,2]", "\"0\"", "17",       std::string(4000, '[')};
  Json::Value request;
  request["command"] = "startmatch";
  for (const std::string& answer : answers) {
    platform.setAnswer("kvPlayGameMessage", answer);
    EXPECT_EQ(selvo::kvPlayGameMessage(request), noHost()) << answer.substr(0, 40);
  }
}

TEST_F(KvPlayGameMessageTest, ResponderSeesTheRequestText) {
  std::string seen;
  platform.setPlayGameResponder([&seen](const std::string& text) {
    seen = text;
    return std::string(R"({"ret_code":"0"})");
  });
  Json::Value request;
  request["command"] = "sendmessage";
  request["ret_msg"] = "{}";

  EXPECT_EQ(selvo::kvPlayGameMessage(request)["ret_code"].asString(), "0");
  Json::Value parsed;
  ASSERT_TRUE(Json::Reader().parse(seen, parsed));
  EXPECT_EQ(parsed, request);
}

}  // namespace
