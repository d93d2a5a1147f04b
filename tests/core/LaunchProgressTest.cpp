// The real launch with a damaged data folder: what the player had is kept, the damaged
// files are kept aside, the player is told once, and the leftovers of killed writes go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistWriter.h"
#include "engine/platform/UserDefault.h"
#include "host/RecordingPlatform.h"
#include "save/SaveData.h"
#include "tests/support/FinishedPid.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestApp.h"

namespace {

using selvo::HeadlessOptions;
using selvo::TestApp;

constexpr int kStages = 20;

std::string stageKey(int i) { return "SVDT_SSSCRP" + std::to_string(i); }

// Per-stage best scores as the game writes them, cut short by ten bytes.
std::string damagedSettings() {
  engine::ValueMap map;
  for (int i = 0; i < kStages; ++i)
    map.emplace(stageKey(i), engine::Value(std::to_string(500 + i)));
  const std::string good = engine::PlistWriter::write(map);
  return good.substr(0, good.size() - 10);
}

TEST(LaunchProgressTest, ADamagedDataFolderKeepsTheProgressAndTellsThePlayerOnce) {
  TemporaryDirectory data;
  data.write(engine::UserDefault::kFileName, damagedSettings());
  const std::string stale = "ziruzoz.oru.tmp-" + std::to_string(finishedPid());
  const std::string live = "ziruzoz.oru.tmp-" + std::to_string(getppid());
  data.write(stale, "cut short");
  data.write(live, "being written");

  HeadlessOptions options;
  options.dataDir = data.path();
  TestApp app(options);
  ASSERT_TRUE(app.launch());
  app.advance(3);

  EXPECT_EQ(app.host().platform().count("makeToast"), 1);
  engine::UserDefault* store = engine::UserDefault::getInstance();
  for (int i = 0; i < kStages; ++i)
    EXPECT_EQ(store->getIntegerForKey(stageKey(i).c_str(), -1), 500 + i) << stageKey(i);

  int asides = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data.path()))
    asides += entry.path().filename().string().find(".damaged-") != std::string::npos;
  EXPECT_EQ(asides, 1);
  EXPECT_FALSE(std::filesystem::exists(data.path() + stale));
  EXPECT_TRUE(std::filesystem::exists(data.path() + live));
}

}  // namespace
