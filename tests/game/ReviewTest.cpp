/*
 * Checks what the game reports to the outside: leaderboard scores, achievements and the request
 * for a review. Each test launches a headless app, sets saved or running values, then either calls
 * a send method directly or ends a stage or survival run. The recorded platform calls are parsed
 * back from JSON and compared in order. Tests clear the recording just before the action they
 * examine, so messages from the launch do not count. Saved values are set after launch(), because
 * it builds a new app.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/GameData.h"
#include "battle/PlayerDataInfo.h"
#include "core/AppManager.h"
#include "core/util/kvutils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "game/PlayScene.h"
#include "host/RecordingPlatform.h"
#include "save/SaveData.h"
#include "tests/support/TestApp.h"
#include "ui/PopLayer.h"

namespace {

using selvo::AppManager;
using selvo::GameData;
using selvo::PlayScene;

class ReviewTest : public ::testing::Test {
 protected:
  // May be called more than once in a test; play then points into the new app and older pointers
  // are void.
  void launch(int mode, int stage = 0) {
    selvo::HeadlessOptions options;
    options.play.mode = mode;
    options.play.stageIndex = stage;
    // Destroys the old app before the new one is built. Assigning alone would construct the second
    // while the first still lives, and both would share the manager singleton.
    app.reset();
    app = std::make_unique<selvo::TestApp>(options);
    ASSERT_TRUE(app->launch());
    play = app->find<PlayScene>();
    ASSERT_NE(play, nullptr);
    app->advance(2.0f);
    ASSERT_EQ(play->getGameData()->gameState, selvo::GAME_ST_PLAY);
  }
  AppManager& manager() { return *AppManager::sharedAppManager(); }
  selvo::SaveData& save() { return *manager().saveData; }
  host::RecordingPlatform& platform() { return app->host().platform(); }

  // The leaderboard and achievement messages sent to the game service, in order.
  std::vector<Json::Value> serviceMessages() {
    // Messages are the first argument of the call, as JSON text. Text that does not parse and
    // commands of other kinds are skipped, so indices into the result count only leaderboard and
    // achievement messages.
    std::vector<Json::Value> messages;
    for (const host::HostCall& call : platform().callsNamed("kvPlayGameMessage")) {
      Json::Value message;
      std::string errors;
      std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
      const std::string& text = call.args.at(0);
      if (!reader->parse(text.data(), text.data() + text.size(), &message, &errors)) continue;
      const std::string command = message["command"].asString();
      // The leaderboard number is part of the command, so a prefix test accepts all of them; the
      // achievement command must match whole.
      if (command.rfind("changeleaderboard", 0) == 0 || command == "unlockachivement")
        messages.push_back(message);
    }
    return messages;
  }
  std::vector<std::string> unlockedIds() {
    std::vector<std::string> ids;
    for (const Json::Value& m : serviceMessages())
      if (m["command"].asString() == "unlockachivement") ids.push_back(m["value"].asString());
    return ids;
  }
  // Counts tracker calls whose arguments match exactly; a comparison adds 1 or 0.
  int reviewEvents() {
    int n = 0;
    for (const host::HostCall& call : platform().callsNamed("sendTrackerInfo"))
      n += call.args == std::vector<std::string>{"PlayScene", "GAMEREVIEW", "VIEW", "REVIEW", "1"};
    return n;
  }
  // A popup that is already closing counts as gone, even if it is still a child of the scene.
  PopLayer* reviewPopup() {
    for (engine::Node* child : play->getChildren())
      if (auto* p = dynamic_cast<PopLayer*>(child); p && !p->isClosing()) return p;
    return nullptr;
  }
  // With no blocks left the stage is won, and 0.7 s is enough to reach the result state where the
  // messages are sent.
  void clearStage() {
    play->removeAllBlockBody();
    app->advance(0.7f);
    ASSERT_EQ(play->getGameData()->gameState, selvo::GAME_ST_RESULT);
  }

  std::unique_ptr<selvo::TestApp> app;
  PlayScene* play = nullptr;
};

TEST_F(ReviewTest, LeaderboardsSendTheSavedValueOfTheirKind) {
  launch(GameData::kModeStage);
  save().setSingleSurvivalPoint(1234);
  save().setWin(7);
  // Larger than 32 bits can hold, so the total must stay a 64-bit number all the way into the
  // JSON.
  save().setSingleStageScoreTotalPoint(5000000000LL);
  struct Case {
    int kind;
    const char* command;
    Json::Int64 value;
  };
  const Case cases[] = {{0, "changeleaderboard1", 1234},
                        {1, "changeleaderboard2", 7},
                        {2, "changeleaderboard3", 5000000000LL}};
  for (const Case& c : cases) {
    platform().clearCalls();
    play->sendLeaderBoardScore(c.kind);
    const std::vector<Json::Value> messages = serviceMessages();
    ASSERT_FALSE(messages.empty()) << c.kind;
    EXPECT_EQ(messages[0]["command"].asString(), c.command);
    EXPECT_EQ(messages[0]["value"].asInt64(), c.value);
  }
  platform().clearCalls();
  // Kinds 0 to 2 have a leaderboard; 3 is the first value without one and must send nothing.
  play->sendLeaderBoardScore(3);
  EXPECT_TRUE(serviceMessages().empty());
}

// A saved score below zero is raised to zero on sending, so -5 goes out as 0.
TEST_F(ReviewTest, DamagedNegativeScoresGoAsZero) {
  launch(GameData::kModeStage);
  save().setSingleSurvivalPoint(-5);
  platform().clearCalls();
  play->sendLeaderBoardScore(0);
  ASSERT_FALSE(serviceMessages().empty());
  EXPECT_EQ(serviceMessages()[0]["value"].asInt64(), 0);
}

// The quest index counts from zero: 4 means five stages cleared, which reaches the marks 1, 3 and
// 5. 300 stars and 100 survival blocks meet their marks exactly, while 9 blocks and 999 points
// fall short. The second round shows that achievements already registered are sent again.
TEST_F(ReviewTest, AchievementsReachedAreSentAndRegisteredEveryTime) {
  launch(GameData::kModeStage);
  save().setClearQuestIndex(4);
  save().setSingleStageStarTotalPoint(300);
  save().setStage_One_remove_BlockCnt(9);
  save().setSurvival_removeBlockCnt(100);
  save().setSingleSurvivalPoint(999);
  const std::vector<std::string> expected = {
      "achievement_single_win_1", "achievement_single_win_3", "achievement_single_win_5",
      "achievement_single_star_300", "achievement_single_survival_block_100"};
  for (int round = 0; round < 2; ++round) {
    platform().clearCalls();
    play->sendSingleAchievement();
    EXPECT_EQ(unlockedIds(), expected) << round;
  }
  // Still the messages of the last round. The subvalue carries the current progress: 5 cleared
  // stages in the first message, 300 stars in the fourth.
  const std::vector<Json::Value> messages = serviceMessages();
  EXPECT_EQ(messages[0]["subvalue"].asInt(), 5);
  EXPECT_EQ(messages[3]["subvalue"].asInt(), 300);
  const bool registered[] = {true,  true, true,  false, false, false,
                             false, true, false, true,  false};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(manager().getAchivRegistered(i), registered[i]) << i;
}

// Ten wins reach the marks 1, 3 and 10. Battle achievements use slots 11 to 15, after the eleven
// single player ones, so 11, 12 and 13 become registered and 14 and 15 do not.
TEST_F(ReviewTest, BattleAchievementsCountTheLocalWins) {
  launch(GameData::kModeStage);
  manager().getMyPlayerData()->win = 10;
  platform().clearCalls();
  play->sendMultiAchievement();
  EXPECT_EQ(unlockedIds(),
            (std::vector<std::string>{"achievement_multi_win_1", "achievement_multi_win_3",
                                      "achievement_multi_win_10"}));
  for (int i = 11; i < 16; ++i) EXPECT_EQ(manager().getAchivRegistered(i), i < 14) << i;
}

TEST_F(ReviewTest, StageClearSendsTheScoreTotalLeaderboard) {
  launch(GameData::kModeStage, 1);
  // The expected total is also 800, since no earlier stage has added to it.
  play->getGameData()->stageScore = 800;
  platform().clearCalls();
  clearStage();
  const std::vector<Json::Value> messages = serviceMessages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0]["command"].asString(), "changeleaderboard3");
  EXPECT_EQ(messages[0]["value"].asInt64(), 800);
  EXPECT_EQ(unlockedIds().front(), "achievement_single_win_1");
}

// The request depends on the stage number, which is the index plus one: index 2 is stage 3, a
// multiple of 3. It is made at most once, so a later stage that also qualifies stays quiet.
TEST_F(ReviewTest, ClearingStageTwoAsksForTheReviewOnce) {
  launch(GameData::kModeStage, 2);
  clearStage();
  EXPECT_EQ(manager().getReviewPlayCnt(), 1);
  // Already set before the popup is answered: showing the request is what uses it up.
  EXPECT_TRUE(manager().getReviewClicked());
  EXPECT_EQ(reviewEvents(), 1);
  PopLayer* popup = reviewPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getPopWidth(), 397);
  EXPECT_EQ(popup->getPopHeight(), 338);
  std::string text = manager().getstringDataStr("reviewpop");
  // The stored text marks line breaks with a bar, which the popup must turn into real ones.
  kvutils::ReplaceString(text, "|", "\n");
  EXPECT_EQ(popup->getMessageLabel()->getString(), text);
  EXPECT_EQ(popup->getMessageLabel()->getString().find('|'), std::string::npos);
  popup->OnClick_Ok(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  app->frames(3);
  EXPECT_EQ(reviewPopup(), nullptr);

  // Stage number 6 is a multiple of 3 too, but the review was answered.
  PlayScene::m_stageIdx = 5;
  play->OnClick_playerresult_retry(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  app->advance(2.0f);
  ASSERT_EQ(play->getGameData()->gameState, selvo::GAME_ST_PLAY);
  clearStage();
  EXPECT_EQ(reviewPopup(), nullptr);
  EXPECT_EQ(manager().getReviewPlayCnt(), 1);
  EXPECT_EQ(reviewEvents(), 1);
}

// Index 1 is stage 2, which is not a multiple of 3.
TEST_F(ReviewTest, ClearingStageOneDoesNotAsk) {
  launch(GameData::kModeStage, 1);
  clearStage();
  EXPECT_EQ(manager().getReviewPlayCnt(), 0);
  EXPECT_FALSE(manager().getReviewClicked());
  EXPECT_EQ(reviewPopup(), nullptr);
  EXPECT_EQ(reviewEvents(), 0);
}

// The saved best is 1000. A score of 10 leaves it alone and sends nothing at all, while 2000
// replaces it and goes to the survival leaderboard as the first message.
TEST_F(ReviewTest, SurvivalSendsItsLeaderboardOnlyForANewBest) {
  struct Case {
    int score;
    bool sent;
  };
  for (const Case c : {Case{10, false}, Case{2000, true}}) {
    launch(GameData::kModeSurvival);
    save().setSingleSurvivalPoint(1000);
    play->getGameData()->survivalScore = c.score;
    platform().clearCalls();
    // Losing the balls ends the run, but the game first offers to continue; the result is settled
    // only when that is declined.
    play->removeAllBallBody();
    app->advance(0.7f);
    play->declineContinue(true);
    const std::vector<Json::Value> messages = serviceMessages();
    EXPECT_EQ(save().getSingleSurvivalPoint(), c.sent ? c.score : 1000) << c.score;
    if (!c.sent) {
      EXPECT_TRUE(messages.empty()) << c.score;
      continue;
    }
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0]["command"].asString(), "changeleaderboard1");
    EXPECT_EQ(messages[0]["value"].asInt64(), c.score);
  }
}

}  // namespace
