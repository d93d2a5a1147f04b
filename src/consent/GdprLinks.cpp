/*
 * Builds the address of the GDPR detail page from the stored server when that is a bare https
 * host, and from the built-in default otherwise.
 */
#include "consent/GdprLinks.h"

#include "engine/platform/UserDefault.h"

namespace gdpr {

namespace {

bool isPlainHttpsServer(const std::string& server) {
  static const std::string kScheme = "https://";
  if (server.size() <= kScheme.size() || server.compare(0, kScheme.size(), kScheme) != 0)
    return false;
  for (size_t i = kScheme.size(); i < server.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(server[i]);
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

std::string detailUrl() {
  std::string server = engine::UserDefault::getInstance()->getStringForKey(kServerKey, "");
  if (!isPlainHttpsServer(server)) server = kDefaultServer;
  return server + kDetailPath;
}

}  // namespace gdpr
