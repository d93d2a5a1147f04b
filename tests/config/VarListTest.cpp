/*
 * Checks the shared settings store: its defaults, the device values it takes from the host, its
 * switches, its link texts and its version flags. The store is a single object handed out by
 * getInstance, so the fixture purges it after each test to keep one test's settings out of the
 * next. Values go in through named setters or through raw string keys and come back through the
 * getters, which ties both routes to the same entries. Device values are read after setInitVar,
 * and the version flags after checkVarList.
 */
#include <gtest/gtest.h>

#include "config/VarList.h"
#include "host/HostCalls.h"
#include "host/RecordingPlatform.h"

namespace {

using selvo::VarList;

class VarListTest : public ::testing::Test {
 protected:
  // Both the store and the platform pointer outlive a test object, so they are reset here rather
  // than left to the next test.
  void TearDown() override {
    VarList::purgeSharedVarLIst();
    host::setPlatform(nullptr);
  }
};

TEST_F(VarListTest, FirstUseWritesTheDefaults) {
  VarList* vars = VarList::getInstance();
  EXPECT_EQ(vars->getSVR_VAR_Country(), "");
  EXPECT_EQ(vars->getSVR_VAR_Language(), "");
  EXPECT_EQ(vars->getSVR_VAR_Version(), 49);
  EXPECT_EQ(vars->getSVR_VAR_Option_Update_Version(), 0);
  EXPECT_FALSE(vars->getCrossOn());
  EXPECT_FALSE(vars->getCross_Svr_OK());
  EXPECT_EQ(vars->getCross_ImgUrl(0), "");
  EXPECT_EQ(vars->getCross_Link(0), "");
  EXPECT_EQ(vars->getCross_ImgUrl(3), "");
  EXPECT_FALSE(vars->versionChecked);
  EXPECT_TRUE(vars->versionCurrent);
  EXPECT_FALSE(vars->optionalUpdate);
}

// The count of one per call name shows that the later getters read stored values and do not ask
// the host again.
TEST_F(VarListTest, DeviceValuesComeFromTheHostUnchanged) {
  host::RecordingPlatform platform;
  platform.setAnswer("getLanguage", "ja_JP");
  platform.setAnswer("getCountry", "JP");
  host::setPlatform(&platform);
  VarList* vars = VarList::getInstance();
  vars->setInitVar();
  EXPECT_EQ(vars->getSVR_VAR_Language(), "ja_JP");
  EXPECT_EQ(vars->getSVR_VAR_Country(), "JP");
  EXPECT_EQ(platform.count("getLanguage"), 1);
  EXPECT_EQ(platform.count("getCountry"), 1);
}

TEST_F(VarListTest, WithoutAHostTheDeviceValuesAreEmpty) {
  VarList* vars = VarList::getInstance();
  vars->setInitVar();
  EXPECT_EQ(vars->getSVR_VAR_Language(), "");
  EXPECT_EQ(vars->getSVR_VAR_Country(), "");
}

// The second purge runs with no store left and must be harmless. The next getInstance then builds
// a new store, so neither the switch nor the public flag set earlier survives.
TEST_F(VarListTest, OneStoreUntilPurgedThenFreshDefaults) {
  VarList* vars = VarList::getInstance();
  EXPECT_EQ(VarList::getInstance(), vars);
  vars->setCrossOn(true);
  vars->versionChecked = true;
  VarList::purgeSharedVarLIst();
  VarList::purgeSharedVarLIst();
  EXPECT_FALSE(VarList::getInstance()->getCrossOn());
  EXPECT_FALSE(VarList::getInstance()->versionChecked);
}

TEST_F(VarListTest, SwitchesAreOnOnlyForExactlyOne) {
  VarList* vars = VarList::getInstance();
  vars->setCrossOn(true);
  vars->setCross_Svr_OK(true);
  EXPECT_TRUE(vars->getCrossOn());
  EXPECT_TRUE(vars->getCross_Svr_OK());
  // Raw writes bypass the bool setters: 2 is nonzero and "yes" is not empty, yet both must read as
  // off.
  vars->SetVarInt32("SVR_CRSS_LINK_ON", 2);
  vars->SetVarString("SVR_CRSS_SVR_OK", "yes");
  EXPECT_FALSE(vars->getCrossOn());
  EXPECT_FALSE(vars->getCross_Svr_OK());
  vars->setCrossOn(false);
  EXPECT_FALSE(vars->getCrossOn());
}

// Each capital "OA" pair in a link becomes "00", so "OAbrickOA" is stored as "00brick00", while
// "oa" and "Oa" stay. The raw key shows the change is made when storing, not when reading. Index 0
// is never written and stays empty.
TEST_F(VarListTest, LinksStoreZerosForEveryOAButImageUrlsStayAsGiven) {
  VarList* vars = VarList::getInstance();
  vars->setCross_Link("com.korvane.OAbrickOA", 1);
  vars->setCross_Link("com.korvane.oa.Oa", 2);
  vars->setCross_ImgUrl("https://cdn.example/OA.png", 1);
  EXPECT_EQ(vars->getCross_Link(1), "com.korvane.00brick00");
  EXPECT_EQ(vars->getCross_Link(2), "com.korvane.oa.Oa");
  EXPECT_EQ(vars->GetVarString("SVR_CRSS_LNK1"), "com.korvane.00brick00");
  EXPECT_EQ(vars->getCross_ImgUrl(1), "https://cdn.example/OA.png");
  EXPECT_EQ(vars->GetVarString("SVR_CRSS_IMG_URL1"), "https://cdn.example/OA.png");
  EXPECT_EQ(vars->getCross_Link(0), "");
}

struct VersionCase {
  int version;
  int optional;
  bool current;
  bool optionalUpdate;
};

// The build version is 49. A required version above it, such as 50, makes the build out of date;
// 49 or 10 leaves it current. An optional version counts from 50 upwards, so 49/49 offers nothing
// and 49/50 offers an update. The cases share one store, so each check must also overwrite the
// flags left by the case before.
TEST_F(VarListTest, VersionCheckComparesWithTheBuildVersion) {
  const VersionCase cases[] = {
      {49, 0, true, false}, {50, 0, false, false}, {51, 0, false, false},  {49, 49, true, false},
      {49, 50, true, true}, {10, 70, true, true},  {60, -5, false, false},
  };
  VarList* vars = VarList::getInstance();
  for (const VersionCase& c : cases) {
    vars->SetVarInt32("SVR_VERSION", c.version);
    vars->SetVarInt32("SVR_OPTN_UPDTVERSION", c.optional);
    vars->checkVarList();
    EXPECT_EQ(vars->versionCurrent, c.current) << c.version << "/" << c.optional;
    EXPECT_EQ(vars->optionalUpdate, c.optionalUpdate) << c.version << "/" << c.optional;
  }
}

}  // namespace
