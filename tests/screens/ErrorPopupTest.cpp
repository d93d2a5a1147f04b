// The service's error reports ("onerror") at the title and in a battle: at most one error
// popup at a time (a newer error replaces the text of the open one), and texts cut to a
// few short lines however long they arrive.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/PlayGameBridge.h"
#include "engine/scene/Label.h"
#include "host/callbacks/HostCallbacks.h"
#include "screens/TitleScene.h"
#include "tests/game/BattleFixture.h"
#include "tests/screens/OpenTitle.h"
#include "tests/support/TestApp.h"
#include "ui/PopLayer.h"

namespace selvo {
namespace {

// A flood of errors at the title in the default set; SELVO_LONG_TESTS replays the reported
// 3,000.
int floodSize() { return std::getenv("SELVO_LONG_TESTS") ? 3000 : 200; }
// Within a battle's first seconds: later the link warnings of a silent peer open popups
// of their own above the error popup.
constexpr int kBattleFlood = 200;

constexpr size_t kHugeBytes = 1000000;
constexpr size_t kHugeBreaks = 200000;

// A megabyte of text whose every fifth byte breaks a line.
std::string hugeErrorText() {
  std::string text(kHugeBytes, 'x');
  for (size_t i = 0; i < kHugeBreaks; ++i) text[i * (kHugeBytes / kHugeBreaks)] = '|';
  return text;
}

std::string errorEvent(const std::string& text) {
  Json::Value event(Json::objectValue);
  event["command"] = "onerror";
  event["ret_msg"] = text;
  return Json::FastWriter().write(event);
}

// The open error popups of owner; other popups (a long game's link warnings) may come and
// go beside them.
std::vector<PopLayer*> errorPopups(const engine::Node& owner) {
  std::vector<PopLayer*> found;
  for (engine::Node* child : owner.getChildren())
    if (auto* popup = dynamic_cast<PopLayer*>(child);
        popup && !popup->isClosing() && popup->getTag() == PopLayer::kErrorTag)
      found.push_back(popup);
  return found;
}

size_t lineCount(const std::string& text) {
  return 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ShortErrorTextTest, CutsLongTextsBetweenCharactersAndKeepsShortOnes) {
  const std::string longWord(PlayGameBridge::kMaxErrorBytes + 10, 'a');
  // "가" is three bytes: a cut at the cap would fall inside it.
  std::string korean = std::string(PlayGameBridge::kMaxErrorBytes - 1, 'a') + "가나";
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"short", "room lost", "room lost"},
      {"empty", "", ""},
      {"three breaks", "a|b\nc|d", "a|b\nc|d"},
      {"four breaks", "a|b|c|d|e", "a|b|c|d..."},
      {"long", longWord, std::string(PlayGameBridge::kMaxErrorBytes, 'a') + "..."},
      {"cut inside a character", korean,
       std::string(PlayGameBridge::kMaxErrorBytes - 1, 'a') + "..."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayGameBridge::shortErrorText(c.text), c.expected) << c.name;
  const std::string huge = PlayGameBridge::shortErrorText(hugeErrorText());
  EXPECT_LE(huge.size(), PlayGameBridge::kMaxErrorBytes + 3);
  EXPECT_LE(static_cast<int>(std::count(huge.begin(), huge.end(), '|')),
            PlayGameBridge::kMaxErrorLines - 1);
}

TEST(TitleErrorPopupTest, AFloodOfErrorsKeepsOnePopupShowingTheLatest) {
  TestApp app;
  TitleScene* title = openTitle(app);
  ASSERT_NE(title, nullptr);
  const size_t childrenBefore = title->getChildrenCount();
  const int flood = floodSize();
  for (int i = 0; i < flood; ++i) {
    host::NativeKvPlayGameMessageEnd(errorEvent("error " + std::to_string(i)));
    app.frames(2);
  }
  const std::vector<PopLayer*> popups = errorPopups(*title);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(title->getChildrenCount(), childrenBefore + 1);
  EXPECT_EQ(popups[0]->getMessageLabel()->getString(),
            "\n[error " + std::to_string(flood - 1) + "]");
  EXPECT_FALSE(title->isInputEnabled()) << "the popup stays modal";

  // Once it is closed, the next error opens a popup of its own again.
  popups[0]->OnClick_Ok(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  app.frames(2);
  EXPECT_TRUE(errorPopups(*title).empty());
  EXPECT_TRUE(title->isInputEnabled());
  host::NativeKvPlayGameMessageEnd(errorEvent("again"));
  app.frames(2);
  ASSERT_EQ(errorPopups(*title).size(), 1u);
  EXPECT_EQ(errorPopups(*title)[0]->getMessageLabel()->getString(), "\n[again]");
}

TEST(TitleErrorPopupTest, RoomReportsShareTheOneErrorPopup) {
  TestApp app;
  TitleScene* title = openTitle(app);
  ASSERT_NE(title, nullptr);
  const size_t childrenBefore = title->getChildrenCount();
  // Each text different, so the drain's removal of repeats cannot thin them out.
  for (int i = 0; i < floodSize(); ++i) {
    Json::Value data(Json::objectValue);
    data["setdatacom"] = i % 2 ? "oppout" : "disconroom";
    data["n"] = i;
    Json::Value event(Json::objectValue);
    event["command"] = "onsetdata";
    event["ret_msg"] = Json::FastWriter().write(data);
    host::NativeKvPlayGameMessageEnd(Json::FastWriter().write(event));
    app.frames(2);
  }
  host::NativeKvPlayGameMessageEnd(errorEvent("last"));
  app.frames(2);
  const std::vector<PopLayer*> popups = errorPopups(*title);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(title->getChildrenCount(), childrenBefore + 1);
  EXPECT_EQ(popups[0]->getMessageLabel()->getString(), "\n[last]");
}

TEST(TitleErrorPopupTest, AMegabyteOfLineBreaksShowsAFewShortLines) {
  TestApp app;
  TitleScene* title = openTitle(app);
  ASSERT_NE(title, nullptr);
  host::NativeKvPlayGameMessageEnd(errorEvent(hugeErrorText()));
  app.frames(2);
  const std::vector<PopLayer*> popups = errorPopups(*title);
  ASSERT_EQ(popups.size(), 1u);
  const std::string shown = popups[0]->getMessageLabel()->getString();
  EXPECT_LE(shown.size(), PlayGameBridge::kMaxErrorBytes + 8);
  // The title's own line break before the error, then the error's few lines.
  EXPECT_LE(lineCount(shown), static_cast<size_t>(PlayGameBridge::kMaxErrorLines) + 1);
}

class BattleErrorPopupTest : public BattleFixture {
 protected:
  std::vector<PopLayer*> errors() const { return errorPopups(*play()); }
};

TEST_F(BattleErrorPopupTest, AFloodOfErrorsKeepsOnePopupAndItsOkStillLeaves) {
  launchToPlay();
  const int flood = kBattleFlood;
  for (int i = 0; i < flood; ++i) deliverEvent("onerror", "lost " + std::to_string(i));
  ASSERT_EQ(errors().size(), 1u);
  const std::string shown = errors()[0]->getMessageLabel()->getString();
  EXPECT_NE(shown.find("[lost " + std::to_string(flood - 1) + "]"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("[lost 0]"), std::string::npos);

  deliverEvent("onerror", hugeErrorText());
  ASSERT_EQ(errors().size(), 1u);
  const std::string huge = errors()[0]->getMessageLabel()->getString();
  EXPECT_LE(huge.size(), text("playgameerror").size() + PlayGameBridge::kMaxErrorBytes + 8);

  errors()[0]->OnClick_Ok(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  app().advance(1.5f);
  EXPECT_EQ(app().sceneName(), "selvo::TitleScene");
}

TEST_F(BattleErrorPopupTest, RoomReportsShareTheOneErrorPopup) {
  launchToPlay();
  for (int i = 0; i < kBattleFlood; ++i) {
    Json::Value data(Json::objectValue);
    data["setdatacom"] = i % 2 ? "oppout" : "disconroom";
    data["n"] = i;
    deliverEvent("onsetdata", Json::FastWriter().write(data));
  }
  deliverEvent("onerror", "last");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(popups().size(), 1u);
  EXPECT_NE(errors()[0]->getMessageLabel()->getString().find("[last]"), std::string::npos);
}

}  // namespace
}  // namespace selvo
