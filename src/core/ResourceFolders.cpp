#include "core/ResourceFolders.h"

#include <strings.h>

namespace selvo {

namespace {

constexpr Resource kKorean = {{480, 800}, "gfx/game/kor"};
constexpr Resource kJapanese = {{480, 800}, "gfx/game/ja"};
constexpr Resource kEnglishArt = {{480, 800}, "gfx/game/en"};

const LanguageResource kKoreanRecord{"Korean", kKorean};
const LanguageResource kJapaneseRecord{"Japanese", kJapanese};
const LanguageResource kChineseSimplified{"Chinese simplified", kEnglishArt};
const LanguageResource kChineseTraditional{"Chinese traditional", kEnglishArt};
const LanguageResource kDefaultRecord{"default", kDefaultLanguageResource};

struct Prefix {
  const char* text;
  size_t length;
  LanguageResource record;
};

// Checked in this order after Korean, Japanese and Chinese.
const Prefix kOtherLanguages[] = {
    {"es", 2, {"Spanish", kEnglishArt}},    {"ru", 2, {"Russian", kEnglishArt}},
    {"pt", 2, {"Portuguese", kEnglishArt}}, {"de", 2, {"German", kEnglishArt}},
    {"fr", 2, {"French", kEnglishArt}},     {"it", 2, {"Italian", kEnglishArt}},
    {"th", 2, {"Thai", kEnglishArt}},       {"in", 2, {"Indonesian", kEnglishArt}},
    {"vi", 2, {"Vietnamese", kEnglishArt}}, {"hi", 2, {"Hindi", kEnglishArt}},
    {"tr", 2, {"Turkish", kEnglishArt}},
};

const Prefix kTraditionalChinese[] = {
    {"zh_TW", 5, {}}, {"zh_HK", 5, {}}, {"zh-hant", 7, {}}, {"zh-hk", 5, {}}};

bool startsWith(const std::string& text, const char* prefix, size_t length) {
  return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

}  // namespace

const Resource& resolutionResource(float frameHeight) {
  if (frameHeight > kMediumResource.size.height) return kLargeResource;
  if (frameHeight > kSmallResource.size.height) return kMediumResource;
  return kSmallResource;
}

const LanguageResource& languageResource(const std::string& language) {
  if (startsWith(language, "ko", 2)) return kKoreanRecord;
  if (startsWith(language, "ja", 2)) return kJapaneseRecord;
  if (startsWith(language, "zh", 2)) {
    for (const Prefix& p : kTraditionalChinese)
      if (startsWith(language, p.text, p.length)) return kChineseTraditional;
    return kChineseSimplified;
  }
  for (const Prefix& p : kOtherLanguages)
    if (startsWith(language, p.text, p.length)) return p.record;
  return kDefaultRecord;
}

}  // namespace selvo
