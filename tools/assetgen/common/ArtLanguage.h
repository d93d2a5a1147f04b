// The languages that have their own text-bearing art: where each one's images go, the
// font that covers its script and the language Pango shapes it as.
#pragma once

#include <array>

namespace assetgen {

enum class ArtLanguage {
  ENGLISH,
  KOREAN,
  JAPANESE,
  CHINESE_SIMPLIFIED,
  CHINESE_TRADITIONAL,
  SPANISH,
  RUSSIAN,
  PORTUGUESE,
  GERMAN,
  FRENCH,
  ITALIAN,
  THAI,
  INDONESIAN,
  VIETNAMESE,
  HINDI,
  TURKISH,
};

constexpr int kArtLanguageCount = 16;

// English first: it is the fallback folder of every other language.
extern const std::array<ArtLanguage, kArtLanguageCount> kArtLanguages;

// The art folder under the resource root: "gfx/game/de".
const char* artFolder(ArtLanguage language);
// The font family whose glyphs take this language's forms.
const char* fontFamilyFor(ArtLanguage language);
// The language tag Pango shapes the text as ("ja", "zh-tw", ...).
const char* pangoLanguageTag(ArtLanguage language);

}  // namespace assetgen
