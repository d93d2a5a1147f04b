// Where the GDPR information page lives. The server address has one default here and
// can be replaced through the settings key "gdpr_url"; the page path is fixed.
#pragma once

#include <string>

namespace gdpr {

constexpr const char* kServerKey = "gdpr_url";
constexpr const char* kDefaultServer = "https://gdpr.korvane.com";
constexpr const char* kDetailPath = "/GdprServer/aosdesc.html";

// The full address of the detailed explanation. A stored server that is not a plain
// https address is ignored, so the settings file cannot send the player elsewhere.
std::string detailUrl();

}  // namespace gdpr
