// Every resource the game names, as the build writes it into build/assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace {

namespace fs = std::filesystem;

// Set when the tests are compiled. The paths below all start from it, so these tests do not depend
// on the search paths of FileUtils.
const std::string kAssets = SELVO_ASSETS_DIR;

// Images the screens name, found through the art folders.
const char* const kImages[] = {
    "agree/notice_check_00.png",
    "agree/notice_check_01.png",
    "bg/bar.png",
    "bg/bg.png",
    "bg/top.png",
    "common/back.png",
    "common/cross_close.png",
    "common/no.png",
    "common/ok.png",
    "common/popup.png",
    "common/popup_close.png",
    "common/yes.png",
    "game/3ball.png",
    "game/ball.png",
    "game/ball_fire.png",
    "game/best.png",
    "game/block_black00.png",
    "game/block_black01.png",
    "game/block_black02.png",
    "game/block_black03.png",
    "game/block_black04.png",
    "game/block_blue.png",
    "game/block_gray000.png",
    "game/block_gray001.png",
    "game/block_gray002.png",
    "game/block_green.png",
    "game/block_orange.png",
    "game/block_pink.png",
    "game/block_purple.png",
    "game/block_red.png",
    "game/block_sky.png",
    "game/block_yellow.png",
    "game/button_pouse.png",
    "game/clear.png",
    "game/downsize.png",
    "game/effect00.png",
    "game/effect01.png",
    "game/effect02.png",
    "game/effect03.png",
    "game/effect04.png",
    "game/effect05.png",
    "game/effect06.png",
    "game/effect07.png",
    "game/fireball.png",
    "game/gameover.png",
    "game/gun.png",
    "game/hart.png",
    "game/loading.png",
    "game/lose.png",
    "game/magnet.png",
    "game/new.png",
    "game/num01.png",
    "game/num02.png",
    "game/num03.png",
    "game/paddle_fire.png",
    "game/paddle_gun.png",
    "game/paddle_magnet.png",
    "game/paddle_n_b03.png",
    "game/paddle_n_s03.png",
    "game/ping0.png",
    "game/ping1.png",
    "game/ping2.png",
    "game/ping3.png",
    "game/ping4.png",
    "game/pouse_continue.png",
    "game/pouse_menu.png",
    "game/pouse_retry.png",
    "game/pouse_soundoff.png",
    "game/pouse_soundon.png",
    "game/result.png",
    "game/score.png",
    "game/share.png",
    "game/slowball.png",
    "game/small_menu.png",
    "game/small_next.png",
    "game/small_retry.png",
    "game/star00.png",
    "game/star01.png",
    "game/start.png",
    "game/subtitle_stage.png",
    "game/subtitle_survival.png",
    "game/text_best.png",
    "game/text_continue.png",
    "game/text_score.png",
    "game/ui_gage00.png",
    "game/ui_gage01.png",
    "game/ui_gage_star00.png",
    "game/ui_gage_star00_g.png",
    "game/ui_gage_star01.png",
    "game/ui_gage_star01_g.png",
    "game/ui_gage_star02.png",
    "game/ui_gage_star02_g.png",
    "game/ui_lose.png",
    "game/ui_multi.png",
    "game/ui_stage.png",
    "game/ui_win.png",
    "game/upsize.png",
    "game/win.png",
    "gdpr/board.webp",
    "gdpr/bt_agree_a.webp",
    "gdpr/bt_agree_b.webp",
    "gdpr/bt_close.webp",
    "gdpr/bt_disagree.webp",
    "gdpr/bt_no.webp",
    "gdpr/bt_option_gdpr.webp",
    "gdpr/bt_yes.webp",
    "gdpr/content_gdpr.webp",
    "gdpr/content_notice.webp",
    "gdpr/learnmore.webp",
    "gdpr/title_gdpr.webp",
    "gdpr/title_notice.webp",
    "logo/logo_m.png",
    "stage/line_h.png",
    "stage/line_v.png",
    "stage/scorezone.png",
    "stage/stage000.png",
    "stage/stage001.png",
    "stage/star.png",
    "stage/subtitle.png",
    "title/ani_stage00.png",
    "title/ani_stage01.png",
    "title/ani_stage02.png",
    "title/ani_stage03.png",
    "title/ani_stage04.png",
    "title/ani_stage05.png",
    "title/ani_stage06.png",
    "title/ani_survival00.png",
    "title/ani_survival01.png",
    "title/ani_survival02.png",
    "title/ani_survival03.png",
    "title/ani_survival04.png",
    "title/ani_survival05.png",
    "title/ani_survival06.png",
    "title/callhome.png",
    "title/control.png",
    "title/facebook.png",
    "title/facebook_btn.png",
    "title/main_achieve.png",
    "title/main_button.png",
    "title/main_leader.png",
    "title/main_multi.png",
    "title/more.png",
    "title/more_btn.png",
    "title/option.png",
    "title/pouse_soundoff.png",
    "title/pouse_soundon.png",
    "title/review.png",
    "title/share.png",
    "title/slide.png",
    "title/slide_achieve.png",
    "title/slide_friend.png",
    "title/slide_invite.png",
    "title/slide_leader.png",
    "title/slide_multi.png",
    "title/slide_signin.png",
    "title/slide_signout.png",
    "title/title.png",
    "title/txt_main_achieve.png",
    "title/txt_main_leader.png",
    "title/txt_main_multi.png",
    "title/txt_main_stage.png",
    "title/txt_main_survival.png",
    "title/txt_slide_achieve.png",
    "title/txt_slide_friend.png",
    "title/txt_slide_invite.png",
    "title/txt_slide_leader.png",
    "title/txt_slide_multi.png",
    "title/youtube_btn.png",
};

// Flags: the most populous countries, every EU/EEA country and a few more.
const char* const kCountries[] = {
    "cn", "in", "us", "id", "pk", "ng", "br", "bd", "ru", "et", "mx", "jp", "eg", "ph", "cd",
    "vn", "ir", "tr", "de", "th", "gb", "fr", "tz", "za", "it", "ke", "mm", "co", "kr", "sd",
    "ug", "es", "dz", "iq", "ar", "af", "ye", "ca", "pl", "ma", "ao", "ua", "uz", "my", "mz",
    "sa", "at", "be", "bg", "hr", "cy", "cz", "dk", "ee", "fi", "gr", "hu", "ie", "lv", "lt",
    "lu", "mt", "nl", "pt", "ro", "sk", "si", "se", "is", "li", "no", "ch", "tw", "hk",
};

// Checked only for being there and not being empty; nothing in this list is parsed by the test
// that walks it.
const char* const kOtherFiles[] = {
    "fonts/num0.fnt",         "fonts/num1.fnt",       "fonts/num2.fnt",
    "fonts/num3.fnt",         "par/normalball.plist", "par/fireball.plist",
    "raw/SoundEffects.plist", "raw/stage_all.dat",    "raw/agree_k.xml",
};

// One folder for each art language. A language added here makes every image that is not in the
// plain art need a copy in the new folder too.
const char* const kLanguageFolders[] = {
    "gfx/game/en", "gfx/game/kor", "gfx/game/ja", "gfx/game/zh_cn", "gfx/game/zh_tw", "gfx/game/es",
    "gfx/game/ru", "gfx/game/pt",  "gfx/game/de", "gfx/game/fr",    "gfx/game/it",    "gfx/game/th",
    "gfx/game/id", "gfx/game/vi",  "gfx/game/hi", "gfx/game/tr"};
// Taken from the list itself, so the number of copies expectImage asks for follows any change to
// the folders.
constexpr size_t kLanguageFolderCount = std::size(kLanguageFolders);

// Where the game would find an image: the plain art, or one copy per art language.
std::vector<std::string> locate(const std::string& name) {
  // The plain art wins: a name found there is returned alone and the language folders are not
  // searched.
  const std::string plain = kAssets + "/gfx/game/small/" + name;
  if (fs::exists(plain)) return {plain};
  std::vector<std::string> copies;
  for (const char* folder : kLanguageFolders) {
    const std::string path = kAssets + "/" + folder + "/" + name;
    if (fs::exists(path)) copies.push_back(path);
  }
  // Empty when the name is nowhere, and shorter than the folder list when some languages lack it;
  // the caller judges the count.
  return copies;
}

// Holds the image check shared by the tests below. They load through engine singletons, which
// outlive a single test unless they are destroyed.
class AssetsTest : public ::testing::Test {
 protected:
  // Runs after each test, also after one that a failed ASSERT cut short, so the next test does not
  // start with this one's Director.
  void TearDown() override { engine::Director::destroyInstance(); }

  // Finds the files for one name, loads each and checks its size. A failed ASSERT returns from
  // this helper only, so a caller looping over names goes on to the next one and a single run can
  // report several bad images.
  void expectImage(const std::string& name) {
    const std::vector<std::string> paths = locate(name);
    // One path stands for the plain art and 16 for a full set of language copies. With 15 a
    // language was forgotten, and with 0 the name is missing altogether; both stop here.
    ASSERT_TRUE(paths.size() == 1 || paths.size() == kLanguageFolderCount)
        << name << ": in the plain art or in every language's folder";
    engine::Size first;
    for (const std::string& path : paths) {
      engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(path);
      // The size is read from the texture next, so a null one has to end the helper; the copies
      // after it are then not looked at.
      ASSERT_NE(texture, nullptr) << path << " does not load";
      const engine::Size size = texture->getContentSize();
      EXPECT_GT(size.width, 0) << path;
      // The limits are the 480 x 800 of the picture that SimScriptTest takes from the headless
      // host, so no image is larger than one full screen.
      EXPECT_LE(size.width, 480) << path;
      EXPECT_LE(size.height, 800) << path;
      // A width of 0 means no size has been kept yet, so the first copy sets the measure for the
      // rest. If the English copy is 200 x 60 and the Korean one 200 x 64, the Korean one fails. A
      // plain image is compared only with itself.
      if (first.width == 0) first = size;
      EXPECT_EQ(size, first) << path << ": every language's copy has the same size";
    }
  }
};

TEST_F(AssetsTest, EveryImageExistsAndLoads) {
  for (const char* name : kImages) expectImage(name);
}

TEST_F(AssetsTest, EveryFlagExists) {
  // Flags go through the same check as other images, so "kr" is looked up as country/kr.png and
  // must load as well as exist.
  for (const char* code : kCountries) expectImage(std::string("country/") + code + ".png");
  // Not a country code, so it is missing from the list and needs its own check.
  expectImage("country/none.png");
}

// A nine-slice image keeps its borders and stretches its centre, so it must reach beyond the end
// of that centre. These checks catch art redrawn too small for the insets.
TEST_F(AssetsTest, NineSliceImagesFitTheirInsets) {
  // The popup's centre starts 21 px in and is 6 px wide; the paddle's is 118 x 21 at x 12.
  engine::Texture2D* popup =
      engine::TextureCache::getInstance()->addImage(locate("common/popup.png").front());
  ASSERT_NE(popup, nullptr);
  // 21 px of left border, 6 px of centre and at least 1 px of right border: 28 px is the smallest
  // width that passes. The height follows the same sum.
  EXPECT_GE(popup->getPixelsWide(), 21 + 6 + 1);
  EXPECT_GE(popup->getPixelsHigh(), 21 + 6 + 1);
  engine::Texture2D* paddle =
      engine::TextureCache::getInstance()->addImage(locate("game/paddle_n_b03.png").front());
  ASSERT_NE(paddle, nullptr);
  // 12 + 118 + 1 gives at least 131 px, which leaves a right end of one pixel or more.
  EXPECT_GE(paddle->getPixelsWide(), 12 + 118 + 1);
  // The centre takes up the full 21 px of height, so no border is added here.
  EXPECT_GE(paddle->getPixelsHigh(), 21);
}

TEST_F(AssetsTest, EveryOtherFileExists) {
  for (const char* name : kOtherFiles) {
    EXPECT_TRUE(fs::is_regular_file(kAssets + "/" + name)) << name;
    // A file that was created but never written would pass the check above, so the size is tested
    // too.
    EXPECT_GT(fs::file_size(kAssets + "/" + name), 0u) << name;
  }
}

// Goes from key to file: the table maps each key to a file name, which is looked up under mfx.
// Whether the sound itself is usable is tested in SoundEffectsTest.
TEST_F(AssetsTest, EverySoundOfTheTableExists) {
  const engine::ValueMap table =
      engine::FileUtils::getInstance()->getValueMapFromFile(kAssets + "/raw/SoundEffects.plist");
  // The keys are spelled out rather than taken from the table, because a loop over the table could
  // not notice a key that is missing from it.
  const char* const keys[] = {
      "BTN_CLICK",   "POP_WARN",           "STARTGAME",   "WIN",           "GAMEOVER_LOSE",
      "RESULT_STAR", "SURVIVAL_BLOCKLINE", "PADDLE_HIT",  "HITBLOCK",      "EXPLOSEBLOCK",
      "BLOCK_SND_1", "BLOCK_SND_2",        "BLOCK_SND_3", "BLOCK_SND_4",   "BLOCK_SND_5",
      "BLOCK_SND_6", "BLOCK_SND_7",        "BLOCK_SND_8", "UNLIMIT_BLOCK", "POWERBALL",
      "GUNSHOT",     "ITEM_GET",           "NETJOIN"};
  for (const char* key : keys) {
    const auto it = table.find(key);
    // Must be an ASSERT: the iterator is dereferenced below, and the end iterator has no value to
    // read.
    ASSERT_NE(it, table.end()) << key;
    EXPECT_TRUE(fs::is_regular_file(kAssets + "/mfx/" + it->second.asString())) << key;
  }
}

// Looks up 12 ids in 16 tables, 192 texts in all. The first missing id ends the test, while an
// empty text is noted and the search goes on.
TEST_F(AssetsTest, EveryStringTableHasEveryId) {
  const char* const files[] = {
      "raw/string_e.xml",  "raw/string_k.xml",  "raw/string_j.xml",  "raw/string_zh_cn.xml",
      "raw/string_zh.xml", "raw/string_es.xml", "raw/string_ru.xml", "raw/string_pt.xml",
      "raw/string_de.xml", "raw/string_fr.xml", "raw/string_it.xml", "raw/string_th.xml",
      "raw/string_in.xml", "raw/string_vi.xml", "raw/string_hi.xml", "raw/string_tr.xml"};
  const char* const ids[] = {"appname",   "quitMessage",        "gamegiveup",
                             "gameretry", "pausegametimeerror", "reviewpop",
                             "playerme",  "pingerror",          "playgameerror",
                             "oppout",    "roomdisconnected",   "gameprotocolversionerror"};
  for (const char* file : files) {
    const engine::ValueMap table =
        engine::FileUtils::getInstance()->getValueMapFromFile(kAssets + "/" + file);
    for (const char* id : ids) {
      const auto it = table.find(id);
      ASSERT_NE(it, table.end()) << file << " lacks " << id;
      // An id can be present with no text between its tags, which the lookup alone would accept.
      EXPECT_FALSE(it->second.asString().empty()) << file << " " << id;
    }
  }
}

TEST_F(AssetsTest, TermsHoldEveryParagraph) {
  const engine::ValueMap terms =
      engine::FileUtils::getInstance()->getValueMapFromFile(kAssets + "/raw/agree_k.xml");
  // The numbering has a gap: 0 to 93 is 94 paragraphs and 100 to 141 is 42, so 136 ids are
  // checked. Nothing is asked of 94 to 99. The key's spelling has to match the file as it stands.
  for (int i = 0; i <= 93; ++i)
    EXPECT_EQ(terms.count("agree_cotent_" + std::to_string(i)), 1u) << i;
  for (int i = 100; i <= 141; ++i)
    EXPECT_EQ(terms.count("agree_cotent_" + std::to_string(i)), 1u) << i;
}

}  // namespace
