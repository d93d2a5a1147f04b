/*
 * Compares the text report of the screen with labels placed in a running scene, first as a string
 * and then as a file kept up to date by calls to update. The string covers the scene's name, the
 * sign-in state and the visible texts. The file test changes a label between updates and reads the
 * file back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "apps/desktop/ScreenReport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "tests/support/RunningSceneFixture.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

class ScreenReportTest : public RunningSceneFixture {
 protected:
  engine::Label* addLabel(engine::Node* parent, const std::string& text) {
    engine::Label* label = engine::Label::createWithSystemFont(text, "", 16);
    parent->addChild(label);
    return label;
  }
};

// A file that can't be opened gives an empty string.
std::string contentOf(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A test that reads the report must see what a player sees: nothing hidden or faded out.
TEST_F(ScreenReportTest, ListsOnlyTheTextsOnScreenInTreeOrderWithTheToastLast) {
  addLabel(scene, "Shown");
  // The line break has to come out as a backslash and an n, so that each text keeps to one line of
  // the report.
  addLabel(scene, "Two\nlines");
  addLabel(scene, "Hidden")->setVisible(false);
  addLabel(scene, "Transparent")->setOpacity(0);
  addLabel(scene, "");
  engine::Node* hiddenGroup = engine::Node::create();
  scene->addChild(hiddenGroup);
  hiddenGroup->setVisible(false);
  addLabel(hiddenGroup, "Under a hidden parent");
  engine::Node* fadedGroup = engine::Node::create();
  // Cascading carries the group's opacity of 0 down to its label, whose own opacity is never
  // changed.
  fadedGroup->setCascadeOpacityEnabled(true);
  scene->addChild(fadedGroup);
  addLabel(fadedGroup, "Under a faded parent");
  fadedGroup->setOpacity(0);
  engine::Node* nested = engine::Node::create();
  scene->addChild(nested);
  addLabel(nested, "Nested");
  engine::Director::getInstance()->setNotificationNode(
      engine::Label::createWithSystemFont("Toast", "", 16));

  EXPECT_EQ(selvo::describeScreen(),
            "screen engine::Scene\n"
            "signed-in no\n"
            "text Shown\n"
            "text Two\\nlines\n"
            "text Nested\n"
            "text Toast\n");
  // The Director is shared, so the toast is taken off before the next test runs.
  engine::Director::getInstance()->setNotificationNode(nullptr);
}

TEST_F(ScreenReportTest, TheFileFollowsTheScreenWithinTwelveFrames) {
  TemporaryDirectory folder;
  const std::string path = folder.path() + "screen.txt";
  engine::Label* label = addLabel(scene, "Before");
  selvo::ScreenReportFile report(path);

  // The first update already writes the file; later changes may take up to twelve.
  report.update();
  EXPECT_NE(contentOf(path).find("text Before\n"), std::string::npos);
  label->setString("After");
  for (int frame = 0; frame < 12; ++frame) report.update();
  EXPECT_EQ(contentOf(path).find("text Before\n"), std::string::npos);
  // An empty file would also lack the old text, so the new one is looked for too.
  EXPECT_NE(contentOf(path).find("text After\n"), std::string::npos);
}

}  // namespace
