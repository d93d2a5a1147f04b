/*
 * Maps a language to its art folder, font family and Pango tag through one constant table. The
 * three getters go through artOf, which uses the enum value as the row number, and kArtLanguages
 * is filled from the same rows, so the table and the enum have to keep the same order.
 */
#include "tools/assetgen/common/ArtLanguage.h"

namespace assetgen {

namespace {

struct LanguageArt {
  // Read only to fill kArtLanguages; artOf goes by position and never compares it.
  ArtLanguage language;
  const char* folder;
  const char* font;
  const char* tag;
};

// IPA Gothic for Japanese so kanji take their Japanese forms; WenQuanYi for Korean and
// both Chinese scripts; the scripts DejaVu lacks get their own fonts.
constexpr LanguageArt kLanguageArt[kArtLanguageCount] = {
    {ArtLanguage::ENGLISH, "gfx/game/en", "DejaVu Sans", "en"},
    {ArtLanguage::KOREAN, "gfx/game/kor", "WenQuanYi Micro Hei", "ko"},
    {ArtLanguage::JAPANESE, "gfx/game/ja", "IPAPGothic", "ja"},
    {ArtLanguage::CHINESE_SIMPLIFIED, "gfx/game/zh_cn", "WenQuanYi Micro Hei", "zh-cn"},
    {ArtLanguage::CHINESE_TRADITIONAL, "gfx/game/zh_tw", "WenQuanYi Micro Hei", "zh-tw"},
    {ArtLanguage::SPANISH, "gfx/game/es", "DejaVu Sans", "es"},
    {ArtLanguage::RUSSIAN, "gfx/game/ru", "DejaVu Sans", "ru"},
    {ArtLanguage::PORTUGUESE, "gfx/game/pt", "DejaVu Sans", "pt"},
    {ArtLanguage::GERMAN, "gfx/game/de", "DejaVu Sans", "de"},
    {ArtLanguage::FRENCH, "gfx/game/fr", "DejaVu Sans", "fr"},
    {ArtLanguage::ITALIAN, "gfx/game/it", "DejaVu Sans", "it"},
    {ArtLanguage::THAI, "gfx/game/th", "Loma", "th"},
    {ArtLanguage::INDONESIAN, "gfx/game/id", "DejaVu Sans", "id"},
    {ArtLanguage::VIETNAMESE, "gfx/game/vi", "DejaVu Sans", "vi"},
    {ArtLanguage::HINDI, "gfx/game/hi", "Lohit Devanagari", "hi"},
    {ArtLanguage::TURKISH, "gfx/game/tr", "DejaVu Sans", "tr"},
};

// GERMAN has the value 8 and gets row 8, gfx/game/de. A value outside the table, such as 16, gets
// row 0, English, instead of a read past the end.
const LanguageArt& artOf(ArtLanguage language) {
  const int index = static_cast<int>(language);
  return kLanguageArt[index >= 0 && index < kArtLanguageCount ? index : 0];
}

}  // namespace

const std::array<ArtLanguage, kArtLanguageCount> kArtLanguages = [] {
  std::array<ArtLanguage, kArtLanguageCount> all{};
  for (int i = 0; i < kArtLanguageCount; ++i) all[i] = kLanguageArt[i].language;
  return all;
}();

const char* artFolder(ArtLanguage language) { return artOf(language).folder; }
const char* fontFamilyFor(ArtLanguage language) { return artOf(language).font; }
const char* pangoLanguageTag(ArtLanguage language) { return artOf(language).tag; }

}  // namespace assetgen
