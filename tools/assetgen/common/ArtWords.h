// The texts of the art in the languages beyond English, Korean and Japanese (those three
// are written beside each text where it is drawn), looked up by the English text.
#pragma once

#include <string>

#include "tools/assetgen/common/ArtLanguage.h"

namespace assetgen {

// The text in the language, or null when the table has none: English, Korean and
// Japanese are never in it.
const char* translatedText(const std::string& english, ArtLanguage language);
// A name drawn as it is in every language (the studio's and the game's).
bool isSameInEveryLanguage(const std::string& text);
// The language writes this text as English does ("OK", "MENU").
bool isDeliberatelyEnglish(const std::string& text, ArtLanguage language);

}  // namespace assetgen
