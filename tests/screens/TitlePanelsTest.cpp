#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AppManager.h"
#include "engine/scene/Sprite.h"
#include "screens/TitleScene.h"
#include "tests/screens/OpenTitle.h"
#include "tests/support/TestApp.h"
#include "ui/TouchSprite.h"

namespace {

using selvo::TitleScene;

// How the option panel is laid out for a player in one country.
struct OptionLayout {
  float height = 0;
  float lowestButtonBottom = 0;  // from the panel's bottom
  bool gdprShown = false;
  float soundY = 0;  // on the screen
};

OptionLayout optionLayout(const std::string& country) {
  selvo::HeadlessOptions options;
  options.country = country;
  selvo::TestApp app(options);
  OptionLayout layout;
  TitleScene* title = selvo::openTitle(app);
  if (!title || !title->getGdprButton()) return layout;
  engine::Node* panel = title->getGdprButton()->getParent();
  layout.height = panel->getContentSize().height;
  layout.lowestButtonBottom = layout.height;
  for (engine::Node* child : panel->getChildren()) {
    auto* button = dynamic_cast<TouchSprite*>(child);
    // The close button sits in the corner; the options are the buttons below it.
    if (!button || !button->isVisible() || button->getAnchorPoint() == engine::Vec2(0, 0)) continue;
    layout.lowestButtonBottom =
        std::min(layout.lowestButtonBottom, button->getBoundingBox().getMinY());
  }
  layout.gdprShown = title->getGdprButton()->isVisible();
  TouchSprite* sound = title->getSoundOnButton();
  layout.soundY = sound->getParent()->convertToWorldSpace(sound->getPosition()).y;
  return layout;
}

TEST(TitlePanelsTest, OptionPanelClosesUpTheGdprSlotOutsideTheEu) {
  const OptionLayout eu = optionLayout("DE");
  const OptionLayout us = optionLayout("US");
  ASSERT_TRUE(eu.gdprShown) << "a German player is asked for consent";
  EXPECT_FALSE(us.gdprShown);
  EXPECT_LT(us.height, eu.height);
  // The same margin under the last shown option either way: no empty slot.
  EXPECT_GT(eu.lowestButtonBottom, 0);
  EXPECT_FLOAT_EQ(us.lowestButtonBottom, eu.lowestButtonBottom);
  // The options the two share stay where a player's thumb knows them.
  EXPECT_FLOAT_EQ(us.soundY, eu.soundY);
}

// The side panel's items that need a sign-in, with their caption images.
std::vector<const engine::Node*> captions(const TitleScene* title) {
  std::vector<const engine::Node*> out;
  for (const engine::Node* child : title->getSidePanel()->getChildren())
    if (const engine::Node* caption = child->getChildByName("caption")) out.push_back(caption);
  return out;
}

TEST(TitlePanelsTest, DisabledSideItemsAreDimmedWithTheirCaptions) {
  selvo::TestApp app;
  TitleScene* title = selvo::openTitle(app);
  ASSERT_NE(title, nullptr);
  ASSERT_NE(title->getSidePanel(), nullptr);
  ASSERT_EQ(captions(title).size(), 5u);
  for (const engine::Node* caption : captions(title)) {
    auto* item = dynamic_cast<const TouchSprite*>(caption->getParent());
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_LT(caption->getOpacity(), 255);
    EXPECT_LT(caption->getColor().r, 255);
  }

  selvo::AppManager::sharedAppManager()->KvPlayGameMessageEnd(
      R"({"command":"googlelogin","ret_code":"0"})");
  app.frames(2);
  for (const engine::Node* caption : captions(title)) {
    EXPECT_TRUE(dynamic_cast<const TouchSprite*>(caption->getParent())->isEnabled());
    EXPECT_EQ(caption->getOpacity(), 255);
    EXPECT_EQ(caption->getColor().r, 255);
  }
}

}  // namespace
