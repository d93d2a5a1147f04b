#pragma once

#include <cstdint>
#include <string>

namespace selvo::playd {

class LinkSigner;
class PlayService;

struct PageResponse {
  int status = 200;
  std::string body;  // HTML
};

// The HTML pages a host opens for its player: leaderboards with the player's own rank,
// achievements, and invitations (invite an online player, answer received ones). Every
// request carries a signed link token; the account it names is the only one the page
// shows or acts for. Free of sockets, like the service.
class Pages {
 public:
  static constexpr const char* kKinds[] = {"leaderboards", "achievements", "invitations"};

  Pages(PlayService& service, const LinkSigner& signer) : service_(service), signer_(signer) {}

  // target is the request path with its query, as in "/leaderboards?t=TOKEN".
  PageResponse serve(const std::string& target, std::int64_t nowSeconds);

 private:
  std::string leaderboards(const std::string& accountId);
  std::string achievements(const std::string& accountId);
  std::string invitations(const std::string& accountId, const std::string& token,
                          const std::string& notice);

  PlayService& service_;
  const LinkSigner& signer_;
};

bool isPageKind(const std::string& kind);
std::string htmlEscape(const std::string& text);

}  // namespace selvo::playd
