// page_link: a short-lived signed address of one of the player's pages.
#include <chrono>

#include "services/playd/LinkSigner.h"
#include "services/playd/Pages.h"
#include "services/playd/PlayService.h"
#include "services/protocol/Messages.h"

namespace selvo::playd {

namespace proto = selvo::protocol;

namespace {
// Long enough for a browser to open the page and the player to act on it.
constexpr std::int64_t kLinkSeconds = 300;
}  // namespace

void PlayService::pageLink(Session& session, const Json::Value& request, Json::Value& reply) {
  const std::optional<std::string> kind = proto::stringField(request, "kind");
  if (!kind || !isPageKind(*kind)) {
    reply["ok"] = false;
    reply["error"] = proto::err::kBadRequest;
    return;
  }
  const std::int64_t expires = std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count() +
                               kLinkSeconds;
  const std::string token =
      pageSigner_ ? pageSigner_->sign(session.account.id, *kind, expires) : std::string();
  if (token.empty()) {
    reply["ok"] = false;
    reply["error"] = proto::err::kNoPages;
    return;
  }
  reply["url"] = "http://127.0.0.1:" + std::to_string(pagesPort_) + "/" + *kind + "?t=" + token;
  reply["expires"] = Json::Int64{expires};
}

}  // namespace selvo::playd
