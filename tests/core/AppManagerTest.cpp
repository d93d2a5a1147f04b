/*
 * Checks the central manager's own services: stored settings, the game clock, sound effects, the
 * string table, the save record and two messages to the host. Most tests launch a headless
 * application and question the shared manager. Where the content of resources matters, a temporary
 * resource root with small handwritten tables is passed in through the options. Results are
 * observed from outside the manager where possible, through the settings file, the silent audio
 * backend's log or the platform's recorded calls, because the manager's own getters could not show
 * that something was written or sent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "battle/PlayerDataInfo.h"
#include "config/VarList.h"
#include "core/AppManager.h"
#include "core/StringTable.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/SilentAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "host/RecordingPlatform.h"
#include "save/SaveData.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestImages.h"

namespace {

using selvo::AppManager;
using selvo::HeadlessOptions;
using selvo::TestApp;
using selvo::testing::TempFolder;

// The stream is a temporary, so the file is flushed and closed at the end of the statement and is
// complete before anything reads it. Binary mode keeps the line ends as given.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The entries go in as raw markup, so callers must supply matching key and value tags and escape
// special characters themselves.
std::string plistOf(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
         "</dict></plist>\n";
}

// A resource root with a sound table, two effect files and three string tables.
class ResourceRoot {
 public:
  // The contents are chosen for the tests below. BTN_CLICK appears twice to show which entry wins,
  // and "englishonly" exists in the English table alone to reveal any fallback. One value is an
  // integer rather than a string, and one text contains a bar. The folders are created first
  // because an output stream does not create missing directories.
  ResourceRoot() {
    std::filesystem::create_directories(m_root.file("raw"));
    std::filesystem::create_directories(m_root.file("mfx"));
    writeText(m_root.file("raw/SoundEffects.plist"),
              plistOf("<key>BTN_CLICK</key><string>click.wav</string>"
                      "<key>POP_WARN</key><string>warn.wav</string>"
                      "<key>BTN_CLICK</key><string>other.wav</string>"));
    writeText(m_root.file("mfx/click.wav"), "RIFF");
    writeText(m_root.file("mfx/warn.wav"), "RIFF");
    writeText(m_root.file("raw/string_e.xml"),
              plistOf("<key>appname</key><string>Selvo</string>"
                      "<key>quitMessage</key><string>Quit?|Really?</string>"
                      "<key>englishonly</key><string>only here</string>"
                      "<key>version</key><integer>149</integer>"));
    writeText(m_root.file("raw/string_k.xml"), plistOf("<key>appname</key><string>셀보</string>"));
    writeText(m_root.file("raw/string_zh.xml"),
              plistOf("<key>appname</key><string>塞尔沃</string>"));
  }
  const std::string& path() const { return m_root.path(); }

 private:
  TempFolder m_root;
};

// Tests declare the root before the application, so C++ destroys it afterwards and the files
// remain in place while the application runs.
HeadlessOptions optionsFor(const ResourceRoot& root, const std::string& language = "en_US") {
  HeadlessOptions options;
  options.assetsDir = root.path();
  options.language = language;
  return options;
}

// Gives null if the backend is of another type, so its users need the silent backend to be in
// place.
engine::SilentAudioBackend* audioLog() {
  return dynamic_cast<engine::SilentAudioBackend*>(
      engine::AudioEngine::getInstance()->getBackend());
}

// Counts whole lines that are equal to the given text, so a path must be written just as the log
// has it, including its "mfx/" folder.
int logCount(const std::string& line) {
  const auto& log = audioLog()->getLog();
  return static_cast<int>(std::count(log.begin(), log.end(), line));
}

// The play counter already reads 1 because the launch itself counts, while the start information
// exists but is not marked as a started game.
TEST(AppManagerTest, FreshInstallReadsTheDefaults) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  AppManager* m = AppManager::sharedAppManager();
  EXPECT_TRUE(m->getMusicOn());
  EXPECT_TRUE(m->getSoundOn());
  EXPECT_FALSE(m->getAgree());
  EXPECT_FALSE(m->getCloudRest());
  EXPECT_EQ(m->getReviewPlayCnt(), 0);
  EXPECT_FALSE(m->getReviewClicked());
  EXPECT_TRUE(m->getYoutubeShowOn()) << "set on every start";
  EXPECT_EQ(m->getPlayCnt(), 1) << "this launch";
  ASSERT_TRUE(m->startInfo != nullptr);
  EXPECT_FALSE(m->startInfo->hostFlag) << "no game started yet";
  ASSERT_TRUE(m->saveData != nullptr);
}

// Destroying the settings store drops its values in memory, so the new instance can only know what
// each setter had already written to the file. The achievement number is part of the key: number 3
// is stored under "USERACHIV3", and number 4 must remain unset.
TEST(AppManagerTest, SettersFlushAtOnce) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  AppManager* m = AppManager::sharedAppManager();
  m->setAchivRegistered(3, true);
  m->setReviewPlayCnt(7);
  m->setAgree(true);
  // A new store instance reads only what reached the file.
  engine::UserDefault::destroyInstance();
  engine::UserDefault* store = engine::UserDefault::getInstance();
  EXPECT_TRUE(store->getBoolForKey("USERACHIV3", false));
  EXPECT_FALSE(m->getAchivRegistered(4));
  EXPECT_EQ(store->getIntegerForKey("reviewplay", 0), 7);
  EXPECT_TRUE(store->getBoolForKey("agree", false));
}

// The clock moves by a fixed step per frame instead of following real time, so 60 frames give 60 *
// 16 = 960 milliseconds however fast the test runs.
TEST(AppManagerTest, ClockAdvancesSixteenMillisecondsPerFrame) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  AppManager* m = AppManager::sharedAppManager();
  const int64_t start = m->svrTimeMs;
  app.frames(60);
  EXPECT_EQ(m->svrTimeMs - start, 960);
}

TEST(AppManagerTest, ClockStartsOnUtcPlusNineWallTime) {
  TestApp app;
  // Nine hours are 9 * 3600 = 32400 seconds, added before the change to milliseconds. The reading
  // is taken before the launch, so it is a lower bound for the clock; the five seconds allowed
  // above it cover a slow start.
  const int64_t before = (static_cast<int64_t>(std::time(nullptr)) + 32400) * 1000;
  ASSERT_TRUE(app.launch());
  const int64_t clock = AppManager::sharedAppManager()->svrTimeMs;
  EXPECT_GE(clock, before);
  EXPECT_LE(clock, before + 5000);
}

// Playing returns a nonzero number when a sound starts and 0 when it does not, which covers an
// unknown key, a null key, sound switched off and effects already unloaded.
TEST(AppManagerTest, EffectsArePreloadedOnceAndGatedBySoundSetting) {
  ResourceRoot root;
  TestApp app(optionsFor(root));
  ASSERT_TRUE(app.launch());
  AppManager* m = AppManager::sharedAppManager();
  EXPECT_EQ(logCount("preload mfx/click.wav"), 1);
  EXPECT_EQ(logCount("preload mfx/other.wav"), 0) << "a repeated key keeps its first file";
  EXPECT_EQ(logCount("preload mfx/warn.wav"), 1);

  // The launch has already loaded the table, so this call must find it loaded and preload nothing
  // again.
  m->soundLoad();
  EXPECT_EQ(logCount("preload mfx/click.wav"), 1) << "a second load changes nothing";

  EXPECT_NE(m->playSoundEffect("BTN_CLICK"), 0);
  EXPECT_EQ(m->playSoundEffect("NO_SUCH_KEY"), 0);
  EXPECT_EQ(m->playSoundEffect(nullptr), 0);

  // The setting is checked at play time and leaves the loaded effects alone, so switching it back
  // on works without another load.
  m->setSoundOn(false);
  EXPECT_EQ(m->playSoundEffect("BTN_CLICK"), 0);
  m->setSoundOn(true);
  EXPECT_NE(m->playSoundEffect("BTN_CLICK"), 0);

  // Sound is still switched on here, so the silence that follows comes from the unloading alone.
  m->soundUnLoad();
  EXPECT_EQ(m->playSoundEffect("BTN_CLICK"), 0);
  EXPECT_EQ(m->playSoundEffect("POP_WARN"), 0);
  EXPECT_EQ(logCount("unload mfx/click.wav"), 1);
}

// An empty resource folder is a valid start: the launch still succeeds, and playing a key answers
// 0 instead of failing.
TEST(AppManagerTest, WithoutASoundTableEveryEffectIsSilent) {
  TempFolder emptyResources;
  HeadlessOptions options;
  options.assetsDir = emptyResources.path();
  TestApp app(options);
  ASSERT_TRUE(app.launch());
  EXPECT_EQ(AppManager::sharedAppManager()->playSoundEffect("BTN_CLICK"), 0);
}

struct StringCase {
  const char* language;
  const char* file;
};

// Case and the separator do not matter, and a region is ignored except for Chinese. There
// "string_zh.xml" holds the traditional text, chosen by TW, HK or Hant, while a bare "zh" goes to
// "string_zh_cn.xml". Languages without a table, such as Polish, and an empty text use the English
// file.
TEST(StringTableTest, DeviceLanguageChoosesTheFile) {
  const StringCase cases[] = {
      {"ko_KR", "raw/string_k.xml"},       {"KO", "raw/string_k.xml"},
      {"ja", "raw/string_j.xml"},          {"zh_TW", "raw/string_zh.xml"},
      {"zh-Hant", "raw/string_zh.xml"},    {"zh_HK", "raw/string_zh.xml"},
      {"zh-hk", "raw/string_zh.xml"},      {"zh_CN", "raw/string_zh_cn.xml"},
      {"zh-Hans", "raw/string_zh_cn.xml"}, {"zh", "raw/string_zh_cn.xml"},
      {"es_MX", "raw/string_es.xml"},      {"ru", "raw/string_ru.xml"},
      {"pt_BR", "raw/string_pt.xml"},      {"de", "raw/string_de.xml"},
      {"fr_CA", "raw/string_fr.xml"},      {"it", "raw/string_it.xml"},
      {"th", "raw/string_th.xml"},         {"in_ID", "raw/string_in.xml"},
      {"id_ID", "raw/string_in.xml"},      {"vi", "raw/string_vi.xml"},
      {"hi_IN", "raw/string_hi.xml"},      {"tr", "raw/string_tr.xml"},
      {"en", "raw/string_e.xml"},          {"", "raw/string_e.xml"},
      {"pl", "raw/string_e.xml"},
  };
  for (const StringCase& c : cases)
    EXPECT_STREQ(selvo::StringTable::fileForLanguage(c.language), c.file) << c.language;
}

TEST(StringTableTest, LooksUpTheDeviceLanguagesTableOnly) {
  ResourceRoot root;
  TestApp app(optionsFor(root, "ko_KR"));
  ASSERT_TRUE(app.launch());
  AppManager* m = AppManager::sharedAppManager();
  EXPECT_EQ(m->getstringDataStr("appname"), "셀보");
  EXPECT_EQ(m->getstringDataStr("englishonly"), "") << "no fallback to English";
  EXPECT_EQ(m->getstringDataStr(nullptr), "");
  m->stringLoad();
  EXPECT_EQ(m->getstringDataStr("appname"), "셀보") << "the first table stays";
}

// A Polish device is used to reach the English table through the default. The integer entry 149
// must come back as the text "149", and the bar must survive because the lookup returns the text
// whole, without splitting it.
TEST(StringTableTest, NumbersComeBackAsTextAndBarsStay) {
  ResourceRoot root;
  TestApp app(optionsFor(root, "pl_PL"));
  ASSERT_TRUE(app.launch());
  AppManager* m = AppManager::sharedAppManager();
  EXPECT_EQ(m->getstringDataStr("version"), "149");
  EXPECT_EQ(m->getstringDataStr("quitMessage"), "Quit?|Really?");
  EXPECT_EQ(m->getstringDataStr("missing"), "");
}

TEST(StringTableTest, TraditionalChineseDevice) {
  ResourceRoot root;
  TestApp app(optionsFor(root, "zh-Hant"));
  ASSERT_TRUE(app.launch());
  EXPECT_EQ(AppManager::sharedAppManager()->getstringDataStr("appname"), "塞尔沃");
}

// With empty device values the launch must still work, and the ten frames show that the logo also
// keeps running with them.
TEST(AppManagerTest, NullHostGivesEmptyDeviceValues) {
  HeadlessOptions options;
  options.language = "";
  options.country = "";
  TestApp app(options);
  ASSERT_TRUE(app.launch());
  EXPECT_EQ(selvo::VarList::getInstance()->getSVR_VAR_Language(), "");
  EXPECT_EQ(selvo::VarList::getInstance()->getSVR_VAR_Country(), "");
  app.frames(10);
  EXPECT_EQ(app.sceneName(), "selvo::Logo");
}

// The inner block destroys the first application before the second one opens the same folder, so
// the values can only come from the file. Three billion exceeds the 32-bit maximum of 2147483647
// and would be damaged by a narrower field.
TEST(AppManagerTest, SaveRecordSurvivesARestart) {
  TempFolder data;
  {
    HeadlessOptions options;
    options.dataDir = data.path();
    TestApp app(options);
    ASSERT_TRUE(app.launch());
    AppManager* m = AppManager::sharedAppManager();
    m->saveData->setWin(4);
    m->saveData->setSingleStageScoreTotalPoint(3000000000LL);
    ASSERT_TRUE(m->saveSaveData());
  }
  HeadlessOptions options;
  options.dataDir = data.path();
  TestApp app(options);
  ASSERT_TRUE(app.launch());
  AppManager* m = AppManager::sharedAppManager();
  EXPECT_EQ(m->saveData->getWin(), 4);
  EXPECT_EQ(m->saveData->getSingleStageScoreTotalPoint(), 3000000000LL);
  EXPECT_EQ(m->getMyPlayerData()->win, 4) << "copied into my player data";
}

TEST(AppManagerTest, CloudSaveAndRecordMessagesReachTheHost) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  AppManager* m = AppManager::sharedAppManager();
  m->saveData->setWin(2);
  // Clears the launch's calls, so that index 0 is the cloud save and index 1 the record message,
  // in the order they are sent below.
  app.host().platform().clearCalls();
  m->setMyWinLose();
  m->getMyPlayerData()->win = 2;
  m->sendMyWinLose();
  const auto calls = app.host().platform().callsNamed("kvPlayGameMessage");
  ASSERT_EQ(calls.size(), 2u);
  // Command names are searched with their quotes, which rules out a longer name that merely
  // contains them. The inner names are searched bare, so they match even where quotes inside a
  // nested text are escaped.
  EXPECT_NE(calls[0].args[0].find("\"changejavadata\""), std::string::npos);
  EXPECT_NE(calls[0].args[0].find("m_win"), std::string::npos);
  EXPECT_NE(calls[1].args[0].find("\"sendmessage\""), std::string::npos);
  EXPECT_NE(calls[1].args[0].find("sendsavedata"), std::string::npos);
}

}  // namespace
