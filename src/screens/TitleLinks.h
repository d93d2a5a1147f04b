// Where the title screen's social-page buttons lead: the maker's page, unless the
// settings store holds another address under kSocialUrlKey.
#pragma once

#include <string>

namespace selvo {
namespace titlelinks {

constexpr const char* kSocialUrlKey = "social_url";
constexpr const char* kDefaultSocialUrl = "https://www.facebook.com/korvane";

// Only web addresses are taken from the store; anything else gives the default, so a
// stored value cannot make the host open another kind of link.
std::string socialPageUrl();

}  // namespace titlelinks
}  // namespace selvo
