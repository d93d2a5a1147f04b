// The more-games screen's manager fetching from a local server, with the game's own
// pictures for the server to hand out.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/MoreManager.h"
#include "tests/screens/LocalHttpServer.h"
#include "tests/support/TestApp.h"

namespace selvo {

inline std::string readAsset(const std::string& name) {
  std::ifstream in(std::string(SELVO_ASSETS_DIR) + "/gfx/game/small/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Adds games game0 … to a document, with icons /icon<N>.png on server.
inline void appendGames(Json::Value& root, const LocalHttpServer& server, int games) {
  for (int i = 0; i < games; ++i) {
    Json::Value game;
    game["AOS_PACKAGE"] = "com.korvane.game" + std::to_string(i);
    game["IMG_URL"] = server.url("/icon" + std::to_string(i) + ".png");
    root["PACKAGE"].append(game);
  }
}

// The packages of the icons the screen shows; each icon's picture and every decoration
// picture must be a saved file.
inline std::set<std::string> shownPackagesWithSavedPictures(MoreManager* manager) {
  _IconInfo icons[MoreManager::kIconCount];
  _MoreEtcImgInfo decoration;
  manager->getIconlist(icons, decoration);
  std::set<std::string> packages;
  for (const _IconInfo& icon : icons) {
    packages.insert(icon.package);
    EXPECT_TRUE(std::filesystem::is_regular_file(icon.image)) << icon.image;
  }
  for (const std::string& path : {decoration.background, decoration.installed, decoration.iconFrame,
                                  decoration.more, decoration.start, decoration.close})
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
  return packages;
}

// A launched game on an empty scene, and a server answering every picture.
class MoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(app.launch());
    // An empty scene in place of the logo, so nothing else asks the manager.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    app.frames(1);
    server.setFallback(".png", readAsset("country/kr.png"));
  }
  void TearDown() override { MoreManager::closeInstance(); }

  LocalHttpServer server;
  TestApp app;
};

}  // namespace selvo
