#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace selvo::playd {

struct LinkClaim {
  std::string accountId;
  std::string kind;
};

// Short-lived page links: HMAC-SHA256 over account, page kind and expiry, keyed with a
// secret drawn when the process starts, so a link outlives neither its time nor the
// service, and nobody can make one for an account that is not theirs.
class LinkSigner {
 public:
  // A fresh random secret; valid() is false if the generator failed.
  LinkSigner();
  bool valid() const { return !secret_.empty(); }

  // The token for a link, "ACCOUNT.KIND.EXPIRY.MAC"; empty when the signer is not valid.
  std::string sign(const std::string& accountId, const std::string& kind,
                   std::int64_t expiresAtSeconds) const;
  // What the token grants, when its MAC is right and nowSeconds is before its expiry.
  std::optional<LinkClaim> verify(const std::string& token, std::int64_t nowSeconds) const;

 private:
  std::string mac(const std::string& accountId, const std::string& kind,
                  std::int64_t expiresAtSeconds) const;

  std::string secret_;
};

}  // namespace selvo::playd
