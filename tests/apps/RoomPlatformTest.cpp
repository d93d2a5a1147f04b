#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "apps/sim/Bot.h"
#include "apps/sim/RoomPlatform.h"
#include "core/AppManager.h"
#include "core/util/JsonAccess.h"
#include "tests/support/TestApp.h"

namespace {

std::string commandOf(const std::string& request) {
  Json::Value value;
  return json::parse(request, value) ? json::getString(value, "command").value_or("") : "";
}

// A side launched as a phone starts, the bot at the title: the battle button signs in
// through the stand-in service at once, and the match request is handed on to the room.
TEST(RoomPlatformTest, TheTitlesBattleButtonSignsInAndAsksTheRoomForAMatch) {
  constexpr double kTitleWithin = 30;
  selvo::HeadlessOptions options;
  options.room = true;
  selvo::TestApp app(options);
  ASSERT_TRUE(app.launch());
  selvo::RoomPlatform* room = app.host().room();
  ASSERT_NE(room, nullptr);
  selvo::BotPlan plan;
  plan.battle = true;
  selvo::Bot bot(app.host(), plan);
  std::vector<std::string> handedOn;
  while (app.host().seconds() < kTitleWithin) {
    bot.step();
    app.frames(1);
    for (const std::string& request : room->takeRequests()) handedOn.push_back(commandOf(request));
    if (!handedOn.empty() && handedOn.back() == "startmatch") break;
  }
  EXPECT_TRUE(selvo::AppManager::sharedAppManager()->playGame().signedIn);
  ASSERT_FALSE(handedOn.empty());
  EXPECT_EQ(handedOn.back(), "startmatch");
  for (const std::string& command : handedOn) EXPECT_NE(command, "googlelogin");
  EXPECT_EQ(app.host().platform().count("kvPlayGameMessage"), static_cast<int>(handedOn.size()) + 1)
      << "every request is still recorded, the sign-in among them";
}

TEST(RoomPlatformTest, WithoutTheOptionTheHostHasNoRoom) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  EXPECT_EQ(app.host().room(), nullptr);
}

}  // namespace
