// The resource folders chosen at launch: one by screen height (every tier uses the
// same 480 x 800 art) and, by device language, that language's art with the English
// art behind it.
#pragma once

#include <string>
#include <vector>

#include "core/DesignArea.h"
#include "engine/base/Geometry.h"

namespace selvo {

struct Resource {
  engine::Size size;
  char directory[100];
};

constexpr Resource kSmallResource = {{480, 800}, "gfx/game/small"};
constexpr Resource kMediumResource = {{480, 800}, "gfx/game/small"};
constexpr Resource kLargeResource = {{480, 800}, "gfx/game/small"};
constexpr Resource kDefaultLanguageResource = {{480, 800}, "gfx/game/en"};

// The tier for a frame height in pixels.
const Resource& resolutionResource(float frameHeight);

struct LanguageResource {
  const char* name;
  Resource resource;
};

// The record of a device language, whose folder holds its own text-bearing art ("ko_KR", "zh-hant",
// ...), compared on its first characters ignoring case; the default record when nothing matches.
const LanguageResource& languageResource(const std::string& deviceLanguage);

// The art folders of a device language in search order: its own, then the English one
// for any image it lacks; the English folder alone for English and unknown languages.
std::vector<std::string> languageFolders(const std::string& deviceLanguage);

}  // namespace selvo
