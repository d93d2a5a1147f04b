/*
 * Checks how the manager reacts to online room events: player records, cloud saves and
 * invitations. A test feeds JSON texts in as if they came from the host, then compares the
 * manager's records, the save file and the requests that the recording platform captured on the
 * way out. Room data and peer messages travel as separate events, and some fields are accepted
 * from one of them but not from the other. The platform's call log is shared by all steps, so
 * tests clear it just before the event whose answer they count.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "battle/GameData.h"
#include "battle/PlayerDataInfo.h"
#include "core/AppManager.h"
#include "core/util/JsonAccess.h"
#include "engine/scene/Director.h"
#include "game/PlayEntry.h"
#include "save/SaveData.h"
#include "screens/StageScene.h"
#include "tests/battle/HostEvents.h"
#include "tests/support/TestApp.h"

namespace {

using selvo::AppManager;
using selvo::PlayerDataInfo;
using selvo::SaveData;
using selvo::TestApp;
using namespace selvo::testing;

// Builds a JSON object from key and value pairs. A repeated key keeps its last value, since each
// pair is assigned in turn.
Json::Value object(std::initializer_list<std::pair<const char*, Json::Value>> members) {
  Json::Value value(Json::objectValue);
  for (const auto& [key, member] : members) value[key] = member;
  return value;
}

class AppManagerRoomTest : public ::testing::Test {
 protected:
  // The manager is fetched after the launch, and the launch's own host calls are cleared so that a
  // test can expect an empty log.
  void SetUp() override {
    ASSERT_TRUE(app.launch());
    manager = AppManager::sharedAppManager();
    app.host().platform().clearCalls();
  }

  TestApp app;
  AppManager* manager = nullptr;
};

// The steps follow the order of joining a room: my data, the peer's identity, the opponent's room
// entry, then the peer's record. My wins and losses are set beforehand because the answer to
// "setopp" must carry them.
TEST_F(AppManagerRoomTest, RoomDataAndOpponentMessagesFillThePlayerRecords) {
  manager->getMyPlayerData()->win = 6;
  manager->getMyPlayerData()->lose = 2;
  roomData(app, object({{"setdatacom", "SetMy"},
                        {"name", "Me"},
                        {"realname", "Me Myself"},
                        {"id", "my-id"},
                        {"parid", "p_mine"},
                        {"country", "XX"}}));
  peerMessage(app, object({{"command", "sendmydata"},
                           {"name", "ignored"},
                           {"realname", "Other Player"},
                           {"id", "opp-id"},
                           {"parid", "p_theirs"}}));
  EXPECT_TRUE(commandsSent(app).empty()) << "nothing is answered before the opponent is known";
  roomData(app, object({{"setdatacom", "setopp"}, {"name", "Other"}}));
  peerMessage(app, object({{"command", "sendsavedata"}, {"win", 3}, {"lose", 9}, {"ver", 3}}));

  const PlayerDataInfo& me = *manager->getMyPlayerData();
  EXPECT_EQ(me.name, "Me");
  EXPECT_EQ(me.realname, "Me Myself");
  EXPECT_EQ(me.id, "my-id");
  EXPECT_EQ(me.parid, "p_mine");
  EXPECT_EQ(me.country, "US") << "the device's country, not the event's";
  const PlayerDataInfo& opp = *manager->getOppPlayerData();
  EXPECT_EQ(opp.name, "Other") << "the name comes from the room, not from the peer";
  EXPECT_EQ(opp.realname, "Other Player");
  EXPECT_EQ(opp.id, "opp-id");
  EXPECT_EQ(opp.parid, "p_theirs");
  EXPECT_EQ(opp.win, 3);
  EXPECT_EQ(opp.lose, 9);

  // "setopp" tells the opponent our record, reliably.
  const auto records = reliableMessagesNamed(app, "sendsavedata");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(json::getInt(records[0], "win", -1), 6);
  EXPECT_EQ(json::getInt(records[0], "lose", -1), 2);
  EXPECT_EQ(json::getInt(records[0], "ver", -1), AppManager::kProtocolVersion);
  EXPECT_EQ(json::getString(records[0], "country").value_or(""), "US");
}

// The texts fail at different depths: two do not parse, one parses to an array, and two are
// objects whose command field is a number instead of text. Each goes through both events, and none
// may throw, send a command or alter the opponent's record.
TEST_F(AppManagerRoomTest, UnreadableRoomTextsChangeNothing) {
  for (const char* text : {"", "not json", "[1,2]", R"({"setdatacom":7})", R"({"command":5})"}) {
    SCOPED_TRACE(text);
    hostEvent(app, "onsetdata", text);
    hostEvent(app, "onmessage", text);
  }
  EXPECT_TRUE(commandsSent(app).empty());
  EXPECT_EQ(manager->getOppPlayerData()->win, 0);
}

// The local record: every value above what the cloud copy below holds, except the wins.
void fillLocalRecord(SaveData& save) {
  save.setWin(7);
  save.setDraw(5);
  save.setLose(5);
  save.setSingleSurvivalPoint(1000);
  save.setSingleStageStarTotalPoint(30);
  // Five billion does not fit in 32 bits, so this value also shows that the total passes through
  // saving, merging and sending as a 64-bit number.
  save.setSingleStageScoreTotalPoint(5000000000LL);
  save.setQuestIndex(20);
  save.setClearQuestIndex(19);
}

// Returns the record as text, because the event carries it as a string holding JSON rather than as
// a nested object. Wins are the one field above the local record, 10 against 7; every other field
// is one lower.
std::string cloudRecord() {
  return Json::StyledWriter().write(object({{"m_win", 10},
                                            {"m_draw", 4},
                                            {"m_lose", 4},
                                            {"s_score", 999},
                                            {"s_tstar", 29},
                                            {"s_tscore", Json::Int64(4999999999LL)},
                                            {"stageidx", 19},
                                            {"clrIndex", 18}}));
}

// The merge keeps the larger value field by field, so wins become max(7, 10) = 10 while draws stay
// at max(5, 4) = 5. With the cloud reset set, the cloud copy is ignored and wins stay at 7. Either
// way the result must agree in four places: the save record, my player data, the file and the copy
// sent back to the host.
TEST_F(AppManagerRoomTest, CloudCopyIsMergedUpwardsUnlessTheCloudResetIsSet) {
  struct Case {
    const char* name;
    bool cloudReset;
    int expectedWins;
  };
  for (const Case& c : {Case{"merge", false, 10}, Case{"cloud reset", true, 7}}) {
    SCOPED_TRACE(c.name);
    // The first case leaves 10 wins behind, so the local record, player data and file are put back
    // to 7 before each case. Otherwise the reset case would start from the merged record.
    fillLocalRecord(*manager->saveData);
    manager->getMyPlayerData()->win = 7;
    ASSERT_TRUE(manager->saveSaveData());
    manager->setCloudRest(c.cloudReset);
    // Saving and changing the setting come before this call, so the single request counted below
    // can only be the answer to the event.
    app.host().platform().clearCalls();

    roomData(app, object({{"setdatacom", "checksavedata"}, {"value", cloudRecord()}}));

    const SaveData& save = *manager->saveData;
    EXPECT_EQ(save.getWin(), c.expectedWins);
    EXPECT_EQ(save.getDraw(), 5);
    EXPECT_EQ(save.getLose(), 5);
    EXPECT_EQ(save.getSingleSurvivalPoint(), 1000);
    EXPECT_EQ(save.getSingleStageStarTotalPoint(), 30);
    EXPECT_EQ(save.getSingleStageScoreTotalPoint(), 5000000000LL);
    EXPECT_EQ(save.getQuestIndex(), 20);
    EXPECT_EQ(save.getClearQuestIndex(), 19);
    EXPECT_EQ(manager->getMyPlayerData()->win, c.expectedWins);
    // Reads the file into a separate object, so the check does not depend on the record held in
    // memory.
    SaveData onDisk;
    ASSERT_TRUE(onDisk.loadFromFile());
    EXPECT_EQ(onDisk.getWin(), c.expectedWins) << "the merged record is saved";

    // The host keeps what the phone now holds.
    const auto sent = requestsSent(app);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(commandOf(sent[0]), "changejavadata");
    Json::Value value;
    // The request is JSON and its value is JSON text again, so it is parsed a second time before
    // its fields can be read.
    ASSERT_TRUE(json::parse(json::getString(sent[0], "value").value_or(""), value));
    EXPECT_EQ(json::getInt(value, "m_win", -1), c.expectedWins);
    EXPECT_EQ(json::getInt(value, "m_draw", -1), 5);
    EXPECT_EQ(json::getInt64(value, "s_tscore", -1), 5000000000LL);
  }
}

TEST_F(AppManagerRoomTest, ACloudCopyThatIsNotJsonSendsNothing) {
  fillLocalRecord(*manager->saveData);
  // The three values are a text cut off in the middle, an empty text and a number where text is
  // expected. None gives a record to merge, so the seven local wins stay and no copy goes back.
  for (const Json::Value& value : {Json::Value("{\"m_win\":"), Json::Value(""), Json::Value(12)}) {
    roomData(app, object({{"setdatacom", "checksavedata"}, {"value", value}}));
  }
  EXPECT_TRUE(requestsSent(app).empty());
  EXPECT_EQ(manager->saveData->getWin(), 7);
}

// From stage select the invitation leads to the title, which sends one acknowledgement and clears
// the pending flag. During play the scene must not be interrupted, so nothing is sent and the flag
// stays set.
TEST_F(AppManagerRoomTest, AnInvitationOnAnotherScreenOpensTheTitleWhichAcknowledgesIt) {
  struct Case {
    const char* name;
    engine::Scene* (*open)();
    const char* sceneAfter;
  };
  const Case cases[] = {
      {"stage select", &selvo::StageScene::scene, "selvo::TitleScene"},
      {"play scene",
       [] {
         return selvo::createPlayScene({selvo::GameData::kModeStage, 0});
       },
       "selvo::PlayScene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Director::getInstance()->replaceScene(c.open());
    // Lets the replaced scene take over before the invitation arrives; the longer advance further
    // down gives the change to the title time to finish.
    app.advance(0.1f);
    app.host().platform().clearCalls();

    hostEvent(app, object({{"command", "googleinviteed"}}));
    app.advance(0.6f);

    EXPECT_EQ(app.sceneName(), c.sceneAfter);
    const bool titleOpened = std::string(c.sceneAfter) == "selvo::TitleScene";
    EXPECT_EQ(requestsNamed(app, "googleinviteedok").size(), titleOpened ? 1u : 0u);
    EXPECT_EQ(manager->inviteReceived, !titleOpened);
    // The play case ends with the flag still set, so it is cleared here to keep one case from
    // affecting what follows.
    manager->inviteReceived = false;
  }
}

}  // namespace
