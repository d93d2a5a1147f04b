// A more-games document of thousands of games costs what one of a few dozen costs: a
// bounded number of pictures fetched, at most a few at a time, and every picture the
// screen shows saved.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "host/callbacks/HostCallbacks.h"
#include "screens/MoreManager.h"
#include "tests/screens/LocalHttpServer.h"
#include "tests/screens/MoreFixture.h"

namespace selvo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOwnPackage = "com.korvane.selvo";
constexpr int kHugeDocumentGames = 20000;
// The decoration pictures every document names.
constexpr size_t kDecorations = 6;

// The descriptors this process holds open.
size_t openDescriptors() {
  size_t count = 0;
  std::error_code ignored;
  for (auto it = fs::directory_iterator("/proc/self/fd", ignored); it != fs::directory_iterator();
       it.increment(ignored))
    ++count;
  return count;
}

Json::Value document(const LocalHttpServer& server, int games) {
  Json::Value root;
  for (const char* key : {"BG_IMG_URL_ROW", "BG_IMG_URL_COL", "ICONBACK_IMG_URL", "GOTIT_IMG_URL",
                          "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"})
    root[key] = server.url(std::string("/") + key + ".png");
  appendGames(root, server, games);
  return root;
}

using MoreBoundsTest = MoreFixture;

TEST_F(MoreBoundsTest, AHugeDocumentFetchesABoundedSetAtAFewAtATimeAndSavesWhatTheScreenShows) {
  server.setBody("/more.json", Json::FastWriter().write(document(server, kHugeDocumentGames)));
  const size_t descriptorsBefore = openDescriptors();
  host::NativeMoreSet("AOS_PACKAGE", "png", "", kOwnPackage, server.url("/more.json"), 0, 0);
  MoreManager* manager = MoreManager::getInstance();
  size_t mostDescriptors = descriptorsBefore;
  for (int frame = 0; frame < 5000 && manager->isLoading(); ++frame) {
    app.frames(1);
    mostDescriptors = std::max(mostDescriptors, openDescriptors());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(manager->isLoading());
  ASSERT_TRUE(manager->isViewReady());

  // One request for the document, then only the pictures of the games kept.
  EXPECT_EQ(server.requests().size(), 1 + kDecorations + MoreManager::kMaxGames);
  EXPECT_EQ(manager->getGames().size(), MoreManager::kMaxGames);
  // Each transfer holds a socket (and libcurl a few of its own): bounded by the transfers
  // that may run at once, not by the games of the document.
  EXPECT_LE(mostDescriptors, descriptorsBefore + 4 * engine::HttpClient::kMaxTransfers);

  EXPECT_EQ(shownPackagesWithSavedPictures(manager).size(),
            static_cast<size_t>(MoreManager::kIconCount));
}

TEST_F(MoreBoundsTest, GamesWhosePicturesFailAreReplacedByTheSpareOnes) {
  // Every third icon is missing on the server; the spare games still fill the screen.
  LocalHttpServer picky;
  ASSERT_TRUE(picky.ok());
  const Json::Value root = document(picky, kHugeDocumentGames);
  for (int i = 0; i < static_cast<int>(MoreManager::kMaxGames); ++i)
    if (i % 3 != 0)
      picky.setBody("/icon" + std::to_string(i) + ".png", readAsset("country/kr.png"));
  for (const char* key : {"BG_IMG_URL_ROW", "BG_IMG_URL_COL", "ICONBACK_IMG_URL", "GOTIT_IMG_URL",
                          "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"})
    picky.setBody(std::string("/") + key + ".png", readAsset("country/kr.png"));
  picky.setBody("/more.json", Json::FastWriter().write(root));
  host::NativeMoreSet("AOS_PACKAGE", "png", "", kOwnPackage, picky.url("/more.json"), 0, 0);
  MoreManager* manager = MoreManager::getInstance();
  for (int frame = 0; frame < 5000 && manager->isLoading(); ++frame) {
    app.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(manager->isViewReady());
  EXPECT_EQ(manager->getGames().size(), MoreManager::kMaxGames * 2 / 3);
  for (const _IconInfo& game : manager->getGames())
    EXPECT_TRUE(fs::is_regular_file(game.image)) << game.image;
}

TEST_F(MoreBoundsTest, AFetcherThatAnswersAtOnceFinishesTheLoad) {
  // Answers inside the request itself, as a test double or a cache may.
  MoreManager* manager = MoreManager::getInstance();
  manager->connect_cdn(MoreManager::kPlatformAndroid, "png", MoreManager::kLayoutWide, kOwnPackage,
                       "", false);
  size_t asked = 0;
  const std::string picture = readAsset("country/kr.png");
  manager->setFetcher([&](engine::HttpRequest request) {
    ++asked;
    engine::HttpResponse response;
    response.url = request.url;
    response.succeeded = true;
    response.responseCode = 200;
    response.body.assign(picture.begin(), picture.end());
    request.onComplete(response);
  });
  manager->setMoreJson(Json::FastWriter().write(document(server, kHugeDocumentGames)));
  EXPECT_EQ(asked, kDecorations + MoreManager::kMaxGames);
  EXPECT_EQ(manager->getPendingDownloads(), 0u);
  EXPECT_FALSE(manager->isLoading());
  EXPECT_TRUE(manager->isViewReady());
}

}  // namespace
}  // namespace selvo
