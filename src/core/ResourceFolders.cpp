/*
 * Chooses one resource set by frame height and another by language code. Language prefixes are
 * tried in a fixed order, the first match wins, and a default record takes whatever is left.
 * languageFolders() turns the chosen record into a folder list with the default folder as the last
 * entry.
 */
#include "core/ResourceFolders.h"

#include <strings.h>

namespace selvo {

namespace {

const LanguageResource kKoreanRecord{"Korean", {{480, 800}, "gfx/game/kor"}};
const LanguageResource kJapaneseRecord{"Japanese", {{480, 800}, "gfx/game/ja"}};
const LanguageResource kChineseSimplified{"Chinese simplified", {{480, 800}, "gfx/game/zh_cn"}};
const LanguageResource kChineseTraditional{"Chinese traditional", {{480, 800}, "gfx/game/zh_tw"}};
const LanguageResource kDefaultRecord{"default", kDefaultLanguageResource};

struct Prefix {
  const char* text;
  // Must equal the length of text. A shorter value widens the match: "zh_TW" with 2 would take in
  // all Chinese codes.
  size_t length;
  LanguageResource record;
};

// Checked in this order after Korean, Japanese and Chinese. Indonesian answers to its
// current code "id" and to the old "in" that older devices still report.
const Prefix kOtherLanguages[] = {
    {"es", 2, {"Spanish", {{480, 800}, "gfx/game/es"}}},
    {"ru", 2, {"Russian", {{480, 800}, "gfx/game/ru"}}},
    {"pt", 2, {"Portuguese", {{480, 800}, "gfx/game/pt"}}},
    {"de", 2, {"German", {{480, 800}, "gfx/game/de"}}},
    {"fr", 2, {"French", {{480, 800}, "gfx/game/fr"}}},
    {"it", 2, {"Italian", {{480, 800}, "gfx/game/it"}}},
    {"th", 2, {"Thai", {{480, 800}, "gfx/game/th"}}},
    {"in", 2, {"Indonesian", {{480, 800}, "gfx/game/id"}}},
    {"id", 2, {"Indonesian", {{480, 800}, "gfx/game/id"}}},
    {"vi", 2, {"Vietnamese", {{480, 800}, "gfx/game/vi"}}},
    {"hi", 2, {"Hindi", {{480, 800}, "gfx/game/hi"}}},
    {"tr", 2, {"Turkish", {{480, 800}, "gfx/game/tr"}}},
};

// Only the text and length are used; the records stay empty because a match returns
// kChineseTraditional.
const Prefix kTraditionalChinese[] = {
    {"zh_TW", 5, {}}, {"zh_HK", 5, {}}, {"zh-hant", 7, {}}, {"zh-hk", 5, {}}};

bool startsWith(const std::string& text, const char* prefix, size_t length) {
  // Letter case is ignored, so "zh-Hant-TW" matches "zh-hant".
  return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

}  // namespace

const Resource& resolutionResource(float frameHeight) {
  // The comparison is strict: a frame exactly as high as the medium set still gets the medium set.
  if (frameHeight > kMediumResource.size.height) return kLargeResource;
  if (frameHeight > kSmallResource.size.height) return kMediumResource;
  return kSmallResource;
}

const LanguageResource& languageResource(const std::string& language) {
  if (startsWith(language, "ko", 2)) return kKoreanRecord;
  if (startsWith(language, "ja", 2)) return kJapaneseRecord;
  if (startsWith(language, "zh", 2)) {
    // The longer traditional prefixes are tested first, since plain "zh" would match them too.
    for (const Prefix& p : kTraditionalChinese)
      if (startsWith(language, p.text, p.length)) return kChineseTraditional;
    return kChineseSimplified;
  }
  for (const Prefix& p : kOtherLanguages)
    if (startsWith(language, p.text, p.length)) return p.record;
  return kDefaultRecord;
}

std::vector<std::string> languageFolders(const std::string& language) {
  std::vector<std::string> folders{languageResource(language).resource.directory};
  // Keeps the default folder from being listed twice. "de" gives "gfx/game/de" and then the
  // default folder; an unknown code gives the default folder alone.
  if (folders.front() != kDefaultLanguageResource.directory)
    folders.emplace_back(kDefaultLanguageResource.directory);
  return folders;
}

}  // namespace selvo
