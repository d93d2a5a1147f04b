/*
 * Feeds more-games documents from a local server through the host callback and checks what the
 * manager and the screen make of them. A test builds a JSON document, load() serves it, hands its
 * address to the host callback and runs frames until the manager stops loading, and only then are
 * readiness, games and saved pictures checked. The later tests go on to open the screen, tap its
 * icons and leave it. The manager is one shared instance that successive loads within a test
 * reuse, so each load must replace the result of the one before.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/scene/Director.h"
#include "host/RecordingPlatform.h"
#include "host/callbacks/HostCallbacks.h"
#include "screens/MoreManager.h"
#include "screens/MoreScene.h"
#include "screens/TitleScene.h"
#include "tests/screens/MoreFixture.h"
#include "ui/TouchSprite.h"

namespace selvo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOwnPackage = "com.korvane.selvo";
// Nothing listens on port 1.
constexpr const char* kUnreachable = "http://127.0.0.1:1/more.json";

class MoreSceneTest : public MoreFixture {
 protected:
  void SetUp() override {
    MoreFixture::SetUp();
    // A body set for an exact path wins over the fixture's ".png" fallback, so these three get
    // pictures of their own while the icons still get the fallback.
    server.setBody("/bg.png", readAsset("bg/bg.png"));
    server.setBody("/frame.png", readAsset("common/popup.png"));
    server.setBody("/button.png", readAsset("common/back.png"));
  }

  // A document with `games` games game0 … and icons /icon<N>.png.
  Json::Value document(int games) const {
    Json::Value root;
    root["BG_IMG_URL_ROW"] = server.url("/bg.png");
    root["BG_IMG_URL_COL"] = server.url("/bg.png");
    root["ICONBACK_IMG_URL"] = server.url("/frame.png");
    for (const char* key : {"GOTIT_IMG_URL", "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"})
      root[key] = server.url("/button.png");
    appendGames(root, server, games);
    return root;
  }

  static std::string text(const Json::Value& value) { return Json::FastWriter().write(value); }

  // Serves `body` as the document, lets the host hand its address over and waits for
  // the manager to finish.
  MoreManager* load(const std::string& body, int layout = 0, int skip = 0) {
    // The body must be in place before the address is handed over, because the manager may ask for
    // it from then on. Repeated loads reuse the same path and overwrite its body.
    server.setBody("/more.json", body);
    return loadFrom(server.url("/more.json"), layout, skip);
  }

  MoreManager* loadFrom(const std::string& address, int layout = 0, int skip = 0) {
    host::NativeMoreSet("AOS_PACKAGE", "png", "", kOwnPackage, address, layout, skip);
    MoreManager* manager = MoreManager::getInstance();
    // Frames let the app take in finished transfers, and the sleep gives the server's thread real
    // time to answer. The cap of 5000 rounds, at least ten seconds of sleep, turns a stuck load
    // into a failed check instead of a hang.
    for (int frame = 0; frame < 5000 && manager->isLoading(); ++frame) {
      app.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(manager->isLoading());
    return manager;
  }

  // Normalised so it can be compared with normalised picture paths. Callers add "/" to a parent
  // path before comparing, so this text has to end with a slash.
  std::string pictureFolder() {
    return fs::path(app.host().dataDir() + "/" + MoreManager::kPictureFolder)
        .lexically_normal()
        .string();
  }
};

TEST_F(MoreSceneTest, TheDocumentMakesTheScreenReadyWithTwelveGames) {
  MoreManager* manager = load(text(document(14)));
  ASSERT_TRUE(manager->isViewReady());
  EXPECT_EQ(manager->getGames().size(), 14u);

  // The helper returns a set, so a game shown twice would make the size smaller than twelve. The
  // two games beyond twelve stay in the manager's list as spares.
  EXPECT_EQ(shownPackagesWithSavedPictures(manager).size(), 12u) << "twelve different games";
}

TEST_F(MoreSceneTest, DenyListWithThisGameKeepsTheScreenOff) {
  struct Case {
    const char* deny;
    bool ready;
  };
  // Names are split at "|", stripped of spaces and compared whole without regard to case. So "
  // com.korvane.selvo " denies, while "com.korvane.selvo2" does not, although it begins with this
  // game's name.
  const Case cases[] = {
      {"com.korvane.selvo", false},
      {"COM.KORVANE.SELVO", false},
      {"com.other.game|Com.Korvane.Selvo", false},
      {" com.korvane.selvo |com.other.game", false},
      {"com.other.game", true},
      {"com.korvane.selvo2", true},
      {"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deny);
    Json::Value root = document(12);
    root["DENY_APPID"] = c.deny;
    EXPECT_EQ(load(text(root))->isViewReady(), c.ready);
  }
}

TEST_F(MoreSceneTest, RateDecidesOnlyTheFirstCheck) {
  struct Case {
    int rate;
    int skip;
    bool first;
  };
  // With "RATE" 0 the logo (the first check) never shows it; the title's button later does.
  for (const Case c : {Case{0, 0, false}, Case{100, 0, true}, Case{100, 1, false}}) {
    SCOPED_TRACE(c.rate);
    Json::Value root = document(12);
    root["RATE"] = c.rate;
    MoreManager* manager = load(text(root), 0, c.skip);
    ASSERT_TRUE(manager->isViewReady());
    EXPECT_EQ(manager->getRate(), c.rate);
    // The first call uses up the special first check, so the order of these two lines matters.
    // With rate 100 and skip 1 the first answer is false despite the full rate, and the second is
    // true.
    EXPECT_EQ(manager->isMoreViewOk(), c.first);
    EXPECT_TRUE(manager->isMoreViewOk());
  }
  EXPECT_EQ(load(text(document(12)))->getRate(), MoreManager::kDefaultRate);
  // The second argument must be below the rate: 9 passes a rate of 10, 10 does not, and a rate of
  // 0 lets not even 0 through.
  EXPECT_FALSE(MoreManager::rateAllows(0, 0));
  EXPECT_TRUE(MoreManager::rateAllows(10, 9));
  EXPECT_FALSE(MoreManager::rateAllows(10, 10));
}

// Twelve games is the least that fills the screen, so most cases start from exactly twelve and
// spoil one thing. Losing a single game leaves eleven, with no spare to take its place.
TEST_F(MoreSceneTest, BadOrMissingDocumentsLeaveTheScreenOff) {
  Json::Value packageNotList = document(12);
  packageNotList["PACKAGE"] = "com.korvane.game0";
  Json::Value badTypes = document(12);
  badTypes["RATE"] = "a lot";
  badTypes["DENY_APPID"] = 5;
  badTypes["PACKAGE"][0]["AOS_PACKAGE"] = Json::Value(Json::arrayValue);
  Json::Value withSelf = document(12);
  withSelf["PACKAGE"][3]["AOS_PACKAGE"] = "Com.Korvane.Selvo";
  Json::Value noFrame = document(12);
  noFrame.removeMember("ICONBACK_IMG_URL");
  Json::Value frameNotPicture = document(12);
  // This address does answer with 200, but with the JSON text, so the case covers a download that
  // succeeds without being a picture.
  frameNotPicture["ICONBACK_IMG_URL"] = server.url("/more.json");
  Json::Value iconMissing = document(12);
  // The ".gif" ending escapes the ".png" fallback, so the server answers 404 for this icon.
  iconMissing["PACKAGE"][5]["IMG_URL"] = server.url("/nowhere.gif");
  struct Case {
    const char* why;
    std::string body;
  };
  const Case cases[] = {
      {"broken text", "{\"RATE\": 10, \"PACKAGE\": ["},
      {"not an object", "[1, 2, 3]"},
      {"empty", ""},
      {"eleven games", text(document(11))},
      {"no list of games", text(packageNotList)},
      {"wrong types", text(badTypes)},
      {"this game among them", text(withSelf)},
      {"a decoration missing", text(noFrame)},
      {"a decoration that is no picture", text(frameNotPicture)},
      {"an icon that does not download", text(iconMissing)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MoreManager* manager = load(c.body);
    EXPECT_FALSE(manager->isViewReady());
    // Asked twice because the first check follows its own rule; neither the first nor a later one
    // may show a screen that is not ready.
    EXPECT_FALSE(manager->isMoreViewOk());
    EXPECT_FALSE(manager->isMoreViewOk());
  }
  // The first address reaches the server and gets a 404, the second gets no connection at all.
  // Both must still end the load.
  EXPECT_FALSE(loadFrom(server.url("/absent.json"))->isViewReady());
  EXPECT_FALSE(loadFrom(kUnreachable)->isViewReady());
}

TEST_F(MoreSceneTest, PicturesStayInsideTheWritableFolder) {
  Json::Value root = document(12);
  // The three addresses try to climb out plainly, percent-encoded and inside the query. Each ends
  // in ".png", so the fallback answers it, and with only twelve games the screen is ready only if
  // these pictures are saved too, under names inside the folder.
  root["PACKAGE"][0]["IMG_URL"] = server.url("/../../../../escape.png");
  root["PACKAGE"][1]["IMG_URL"] = server.url("/a/%2e%2e/%2e%2e/escape2.png");
  root["PACKAGE"][2]["IMG_URL"] = server.url("/x.png?name=../../escape3.png");
  MoreManager* manager = load(text(root));
  ASSERT_TRUE(manager->isViewReady());
  const std::string folder = pictureFolder();
  for (const _IconInfo& game : manager->getGames()) {
    const fs::path path = fs::path(game.image).lexically_normal();
    EXPECT_EQ(path.parent_path().string() + "/", folder) << game.image;
    EXPECT_TRUE(fs::is_regular_file(path));
  }
  const fs::path data = fs::path(app.host().dataDir());
  for (const char* name : {"escape.png", "escape2.png", "escape3.png"}) {
    EXPECT_FALSE(fs::exists(data.parent_path() / name));
    EXPECT_FALSE(fs::exists(data / name));
  }

  // Calls the path builder directly with addresses no server need answer: relative, absolute, with
  // backslashes, empty and very long. The second argument tries to climb out as well.
  for (const std::string& url :
       std::vector<std::string>{"../../etc/passwd", "http://h/../../a.png", "/abs/file.png",
                                "a\\..\\b.png", "", std::string(5000, '/')}) {
    const std::string path = MoreManager::picturePath(url, "/../x");
    EXPECT_EQ(fs::path(path).lexically_normal().parent_path().string() + "/", folder) << url;
    // The search starts past the folder's length, so it looks at the file name part alone.
    EXPECT_EQ(path.find("..", folder.size()), std::string::npos) << url;
  }
}

TEST_F(MoreSceneTest, InstalledGamesAreMarked) {
  MoreManager* manager = load(text(document(12)));
  ASSERT_TRUE(manager->isViewReady());
  // The host's list is split at "|" and matched without regard to case, so GAME7 marks game7. A
  // name that is not among the games changes nothing.
  host::NativeInstallPackage("com.korvane.game3|COM.KORVANE.GAME7|com.unknown");
  for (const _IconInfo& game : manager->getGames()) {
    const bool installed =
        game.package == "com.korvane.game3" || game.package == "com.korvane.game7";
    EXPECT_EQ(game.state, installed ? 1 : 0) << game.package;
  }
}

// The centre of a node in design points.
engine::Vec2 centreOf(engine::Node* node) {
  const engine::Size size = node->getContentSize();
  return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

TEST_F(MoreSceneTest, IconsOpenTheirStorePageAndStartReturnsToTheTitle) {
  for (const int layout : {0, 1}) {
    SCOPED_TRACE(layout);
    ASSERT_TRUE(load(text(document(12)), layout)->isViewReady());
    engine::Director::getInstance()->replaceScene(MoreScene::scene());
    app.frames(2);
    auto* screen = app.find<MoreScene>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->hasContent());

    // Cleared for each layout, so the count of two below covers just this round's taps.
    app.host().platform().clearCalls();
    // The first and the last of the twelve icons.
    for (int k : {0, 11}) {
      engine::Node* icon = app.findByTag(MoreScene::kIconTag + k);
      ASSERT_NE(icon, nullptr);
      const engine::Vec2 at = centreOf(icon);
      app.tap(at.x, at.y);
      app.frames(1);
      const auto calls = app.host().platform().callsNamed("cross_goMarketApp");
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.back().args, (std::vector<std::string>{"4", screen->getIcon(k).package}));
    }
    EXPECT_EQ(app.host().platform().count("cross_goMarketApp"), 2);
    EXPECT_EQ(app.sceneName(), "MoreScene") << "the screen stays";

    engine::Node* start = app.findByTag(MoreScene::kStartTag);
    ASSERT_NE(start, nullptr);
    const engine::Vec2 at = centreOf(start);
    app.tap(at.x, at.y);
    app.advance(1.0f);
    EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
  }
}

TEST_F(MoreSceneTest, BackKeyReturnsToTheTitleEvenWithoutContent) {
  // The broken document comes second on purpose: the manager was ready a moment before, and the
  // failed load must take that away for hasContent() to be false.
  for (const bool ready : {true, false}) {
    SCOPED_TRACE(ready);
    load(ready ? text(document(12)) : "broken");
    engine::Director::getInstance()->replaceScene(MoreScene::scene());
    app.frames(2);
    ASSERT_EQ(app.sceneName(), "MoreScene");
    EXPECT_EQ(app.find<MoreScene>()->hasContent(), ready);
    EXPECT_GE(app.host().platform().count("hideAd"), 1);
    app.backKey();
    app.advance(1.0f);
    EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
  }
}

}  // namespace
}  // namespace selvo
