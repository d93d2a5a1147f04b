/*
 * Picks the address of the social page, taking the stored one if it passes a check of its form and
 * the built-in default otherwise.
 */
#include "screens/TitleLinks.h"

#include "engine/platform/UserDefault.h"

namespace selvo {
namespace titlelinks {

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A scheme alone fails: the secure one has 8 characters, so at least 9 are needed. Capital letters
// in it fail too.
bool isWebAddress(const std::string& url) {
  if (url.find_first_of(" \t\r\n") != std::string::npos) return false;
  for (const char* scheme : {"https://", "http://"})
    if (startsWith(url, scheme) && url.size() > std::char_traits<char>::length(scheme)) return true;
  return false;
}

}  // namespace

std::string socialPageUrl() {
  const std::string stored = engine::UserDefault::getInstance()->getStringForKey(kSocialUrlKey, "");
  return isWebAddress(stored) ? stored : kDefaultSocialUrl;
}

}  // namespace titlelinks
}  // namespace selvo
