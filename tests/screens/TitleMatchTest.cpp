/*
 * Plays the matchmaking part of the title by feeding it room data, peer messages and host events,
 * then checks the commands sent back, the popups and the scene that ends up running. enterRoom
 * sets my record and both participant ids; a record from oppRecord then lets the title decide who
 * goes first, refuse the peer, ignore it or leave the room. The table tests build a new TestApp
 * for each case, so no match state carries over between cases. Most outcomes are checked after
 * kFadeDone, when a battle that was going to open has replaced the title.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/PlayerDataInfo.h"
#include "core/AppManager.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/SilentAudioBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "game/PlayScene.h"
#include "screens/TitleScene.h"
#include "tests/battle/HostEvents.h"
#include "tests/screens/OpenTitle.h"
#include "tests/support/TestApp.h"
#include "ui/PopLayer.h"
#include "ui/TouchSprite.h"

namespace selvo {
namespace {

using namespace selvo::testing;

constexpr float kBattleX = 240, kBattleY = 250;
// Past the 0.5 s fade into the battle.
constexpr float kFadeDone = 0.7f;

Json::Value oppRecord(int win, int lose, int version, const char* country = "KR") {
  Json::Value message(Json::objectValue);
  message["command"] = "sendsavedata";
  message["win"] = win;
  message["lose"] = lose;
  message["ver"] = version;
  message["country"] = country;
  return message;
}

// Gives null for a missing title, an empty stack or a top layer that is not a PopLayer, so callers
// can use one null check for all three.
PopLayer* topPopup(TitleScene* title) {
  if (!title || title->getLayerStack().empty()) return nullptr;
  return dynamic_cast<PopLayer*>(title->getLayerStack().back()->layer);
}

// Falls back to an empty string when there is no popup or no label, which turns a missing popup
// into a failed comparison instead of a crash.
std::string popupText(TitleScene* title) {
  PopLayer* popup = topPopup(title);
  return popup && popup->getMessageLabel() ? popup->getMessageLabel()->getString() : "";
}

// The string table marks line breaks with '|', while the label holds real ones: "a|b" has to
// become "a", a newline and "b" before the two can be compared.
std::string withLineBreaks(std::string text) {
  std::replace(text.begin(), text.end(), '|', '\n');
  return text;
}

// The audio log accumulates, so callers take a count before the event and expect it to grow by
// one. With another audio backend the result is 0 both times, and a test expecting a warning
// fails.
int warnSounds() {
  auto* audio =
      dynamic_cast<engine::SilentAudioBackend*>(engine::AudioEngine::getInstance()->getBackend());
  if (!audio) return 0;
  const auto& log = audio->getLog();
  return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
    return line.find("pop_warn") != std::string::npos;
  }));
}

// My record and the opponent's participant id, as the room reports them before the
// opponent's battle record arrives.
void enterRoom(TestApp& app, int myWin, int myLose, const char* myParid, const char* oppParid) {
  // Wins and losses go straight into the manager, but the participant ids travel through the
  // message handlers, mine as room data and the opponent's as a peer message.
  AppManager* manager = AppManager::sharedAppManager();
  manager->getMyPlayerData()->win = myWin;
  manager->getMyPlayerData()->lose = myLose;
  Json::Value my(Json::objectValue);
  my["setdatacom"] = "setmy";
  my["parid"] = myParid;
  roomData(app, my);
  Json::Value opp(Json::objectValue);
  opp["command"] = "sendmydata";
  opp["parid"] = oppParid;
  peerMessage(app, opp);
}

class TitleMatchTest : public ::testing::Test {
 protected:
  TitleScene* open() { return openTitle(app); }
  void enterRoom(int myWin, int myLose, const char* myParid, const char* oppParid) {
    // The qualified name is needed: inside the class the member hides the free function, and an
    // unqualified call would look up the member.
    selvo::enterRoom(app, myWin, myLose, myParid, oppParid);
  }

  TestApp app;
};

// Wins decide first, then losses, then participant ids. In "fewer wins" my 1-0 goes before 2-9
// although the opponent has more losses and my id p_z sorts after p_a. With equal wins the side
// with more losses starts, so 5-2 goes before 5-1. With equal records the smaller id starts: "pa3"
// before "pa9", and "pa" before the longer "pa9".
TEST(TitleMatchTableTest, TheOpponentsRecordStartsTheBattleWithTheFirstPlayerChosenByTheRule) {
  struct Case {
    const char* name;
    int myWin, myLose;
    const char* myParid;
    int oppWin, oppLose;
    const char* oppParid;
    bool first;
  };
  const Case cases[] = {
      {"5-2 against 5-1", 5, 2, "p_a", 5, 1, "p_b", true},
      {"5-1 against 5-2", 5, 1, "p_b", 5, 2, "p_a", false},
      {"fewer wins", 1, 0, "p_z", 2, 9, "p_a", true},
      {"ids differ at the third character: 3 against 9", 4, 4, "pa3", 4, 4, "pa9", true},
      {"ids differ at the third character: 9 against 3", 4, 4, "pa9", 4, 4, "pa3", false},
      {"my id a prefix of the opponent's", 4, 4, "pa", 4, 4, "pa9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp app;
    TitleScene* title = openTitle(app);
    ASSERT_NE(title, nullptr);
    enterRoom(app, c.myWin, c.myLose, c.myParid, c.oppParid);
    AppManager* manager = AppManager::sharedAppManager();
    // Starts at the opposite of the expected value, so the later check passes only if the incoming
    // record really sets the flag.
    manager->startInfo->hostFlag = !c.first;
    // Set away from the expected 2 for the same reason.
    PlayScene::m_gamemode = 0;

    peerMessage(app, oppRecord(c.oppWin, c.oppLose, AppManager::kProtocolVersion));
    // Input is locked as soon as the record arrives, before the fade has run.
    EXPECT_FALSE(title->isInputEnabled());
    EXPECT_EQ(requestsNamed(app, "gamestart").size(), 1u);
    EXPECT_TRUE(requestsNamed(app, "leavematch").empty());
    EXPECT_EQ(manager->startInfo->hostFlag, c.first);
    const PlayerDataInfo& opp = *manager->getOppPlayerData();
    EXPECT_EQ(opp.win, c.oppWin);
    EXPECT_EQ(opp.lose, c.oppLose);
    EXPECT_EQ(opp.country, "KR");

    app.advance(kFadeDone);
    EXPECT_EQ(app.sceneName(), "selvo::PlayScene");
    EXPECT_EQ(PlayScene::m_gamemode, 2);
  }
}

TEST_F(TitleMatchTest, ARepeatedRecordWhileTheBattleOpensStartsNothingMore) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  enterRoom(0, 0, "p_a", "p_b");
  peerMessage(app, oppRecord(1, 0, AppManager::kProtocolVersion));
  // Arrives while the first record's fade is still running. It updates the stored wins from 1 to 2
  // but must not send a second gamestart.
  peerMessage(app, oppRecord(2, 0, AppManager::kProtocolVersion));
  EXPECT_EQ(requestsNamed(app, "gamestart").size(), 1u);
  EXPECT_TRUE(title->isBattleOpening());
  app.advance(kFadeDone);
  EXPECT_EQ(AppManager::sharedAppManager()->getOppPlayerData()->win, 2)
      << "the manager still keeps the latest record";
}

// A version above ours makes the title leave the match and explain why in a popup. A lower or
// absent version gets no reply and no popup, and in all three cases the title stays up.
TEST(TitleMatchTableTest, ANewerPeerIsRefusedAndAnOlderOneIgnored) {
  struct Case {
    const char* name;
    int version;
    std::vector<std::string> sent;
    bool popup;
  };
  const Case cases[] = {
      {"newer", AppManager::kProtocolVersion + 1, {"leavematch"}, true},
      {"older", AppManager::kProtocolVersion - 1, {}, false},
      {"missing", 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp app;
    TitleScene* title = openTitle(app);
    ASSERT_NE(title, nullptr);
    title->setInputEnabled(false);
    const int warnsBefore = warnSounds();

    Json::Value record = oppRecord(3, 3, c.version);
    // Version 0 in the table marks the case without a version, so the field is taken out instead
    // of being sent as 0.
    if (c.version == 0) record.removeMember("ver");
    peerMessage(app, record);
    // Runs past the fade so that a battle opened by mistake would show up in the scene name.
    app.advance(kFadeDone);

    EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
    EXPECT_EQ(commandsSent(app), c.sent);
    EXPECT_FALSE(title->isBattleOpening());
    if (!c.popup) {
      EXPECT_EQ(topPopup(title), nullptr);
      continue;
    }
    EXPECT_EQ(popupText(title), withLineBreaks(AppManager::sharedAppManager()->getstringDataStr(
                                    "gameprotocolversionerror")));
    EXPECT_EQ(warnSounds(), warnsBefore + 1);
    // The popup may have no close button at all, or a hidden one; what it may not have is a
    // visible one.
    const TouchSprite* close = topPopup(title)->getCloseButton();
    EXPECT_TRUE(!close || !close->isVisible());
  }
}

TEST_F(TitleMatchTest, RecordsThatCannotBeToldApartLeaveTheRoomQuietly) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  AppManager* manager = AppManager::sharedAppManager();
  enterRoom(2, 2, "p_same", "p_same");
  // Wins, losses and participant ids are already equal. Matching the id and name as well leaves no
  // difference for choosing a first player.
  for (PlayerDataInfo* record : {manager->getMyPlayerData(), manager->getOppPlayerData()}) {
    record->id = "same-id";
    record->name = "Same";
  }
  // Turned off beforehand so that the last check proves that leaving the room turns input back on.
  title->setInputEnabled(false);
  peerMessage(app, oppRecord(2, 2, AppManager::kProtocolVersion));
  app.advance(kFadeDone);
  EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
  EXPECT_EQ(commandsSent(app), std::vector<std::string>{"leavematch"});
  EXPECT_EQ(topPopup(title), nullptr);
  EXPECT_TRUE(title->isInputEnabled());
}

TEST(TitleMatchTableTest, LosingTheRoomOrTheOpponentShowsAPopupThatOkOnlyCloses) {
  struct Case {
    const char* setdatacom;
    const char* textId;
  };
  for (const Case& c : {Case{"disconroom", "roomdisconnected"}, Case{"OppOut", "oppout"}}) {
    SCOPED_TRACE(c.setdatacom);
    TestApp app;
    TitleScene* title = openTitle(app);
    ASSERT_NE(title, nullptr);
    const int warnsBefore = warnSounds();

    roomEvent(app, c.setdatacom);
    PopLayer* popup = topPopup(title);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popupText(title),
              withLineBreaks(AppManager::sharedAppManager()->getstringDataStr(c.textId)));
    EXPECT_EQ(warnSounds(), warnsBefore + 1);

    // The OK button lies at half the popup's width on the button row, in board coordinates;
    // app.tap takes screen points, so the spot is converted first.
    const engine::Vec2 ok = popup->getBoard()->convertToWorldSpace(
        {popup->getPopWidth() * 0.5f, PopLayer::kButtonRowY});
    app.tap(ok.x, ok.y);
    app.frames(2);
    EXPECT_TRUE(title->getLayerStack().empty());
    EXPECT_TRUE(title->isInputEnabled());
    EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
    // Closing the popup sends nothing, not even leavematch.
    EXPECT_TRUE(commandsSent(app).empty());
  }
}

TEST_F(TitleMatchTest, OtherRoomDataAndMessagesLeaveTheTitleAlone) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  // Mixes names that the match flow uses with an unknown one; after these come a peer message
  // without a participant id and text that is not JSON.
  for (const char* setdatacom : {"setmy", "gamestart", "myoutend", "setsavedata", "nosuch"})
    roomEvent(app, setdatacom);
  Json::Value data(Json::objectValue);
  data["command"] = "sendmydata";
  peerMessage(app, data);
  hostEvent(app, "onmessage", "not json");
  app.advance(kFadeDone);
  EXPECT_EQ(topPopup(title), nullptr);
  EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
  EXPECT_TRUE(commandsSent(app).empty());
}

// The whole road from the title, signed out, into the battle, with every event coming in
// through the host callback as a real host delivers it.
TEST_F(TitleMatchTest, SignedOutBattleRequestSignsInThenMatchesAndOpensTheBattle) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  app.tap(kBattleX, kBattleY);
  EXPECT_EQ(commandsSent(app), std::vector<std::string>{"googlelogin"});

  Json::Value login(Json::objectValue);
  login["command"] = "googlelogin";
  login["ret_code"] = "0";
  hostEvent(app, login);
  EXPECT_EQ(commandsSent(app), (std::vector<std::string>{"googlelogin", "startmatch"}));
  // Drops the sign-in traffic, so the counts further down cover what is sent from the room
  // onwards.
  app.host().platform().clearCalls();

  enterRoom(5, 1, "p_b", "p_a");
  Json::Value opp(Json::objectValue);
  opp["setdatacom"] = "setopp";
  opp["name"] = "Rival";
  roomData(app, opp);
  const auto mine = reliableMessagesNamed(app, "sendsavedata");
  ASSERT_EQ(mine.size(), 1u) << "the room's opponent report makes us send our record";

  peerMessage(app, oppRecord(5, 2, AppManager::kProtocolVersion));
  app.advance(kFadeDone);
  EXPECT_EQ(app.sceneName(), "selvo::PlayScene");
  EXPECT_FALSE(AppManager::sharedAppManager()->startInfo->hostFlag)
      << "the opponent, with more losses, is first";
  EXPECT_EQ(requestsNamed(app, "gamestart").size(), 1u);
  // The name came with the setopp report. The battle record carries none, so storing that record
  // must not wipe it.
  EXPECT_EQ(AppManager::sharedAppManager()->getOppPlayerData()->name, "Rival");
}

}  // namespace
}  // namespace selvo
