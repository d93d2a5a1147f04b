/*
 * Makes and checks tokens that open one account's page for a limited time. sign joins the fields
 * with dots and appends the code from mac; verify recomputes that code from the received fields.
 * No issued token is stored, so both must run on the same signer object.
 */
#include "services/playd/LinkSigner.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <vector>

#include "services/playd/store/CredentialHash.h"

namespace selvo::playd {

namespace {

constexpr int kSecretBytes = 32;

std::vector<std::string> splitDots(const std::string& text) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == '.')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

bool allDigits(const std::string& text) {
  // Eighteen digits always fit in 64 bits, so std::stoll in verify cannot throw.
  if (text.empty() || text.size() > 18) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

LinkSigner::LinkSigner() : secret_(randomBytes(kSecretBytes)) {}

std::string LinkSigner::mac(const std::string& accountId, const std::string& kind,
                            std::int64_t expiresAtSeconds) const {
  // The newlines keep the fields apart: without them, account "ab" with kind "c" would share a
  // code with account "a" and kind "bc".
  const std::string message = accountId + '\n' + kind + '\n' + std::to_string(expiresAtSeconds);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
           &length) == nullptr)
    return std::string();
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

std::string LinkSigner::sign(const std::string& accountId, const std::string& kind,
                             std::int64_t expiresAtSeconds) const {
  if (!valid()) return std::string();
  const std::string code = mac(accountId, kind, expiresAtSeconds);
  if (code.empty()) return std::string();
  return accountId + '.' + kind + '.' + std::to_string(expiresAtSeconds) + '.' + code;
}

std::optional<LinkClaim> LinkSigner::verify(const std::string& token,
                                            std::int64_t nowSeconds) const {
  if (!valid()) return std::nullopt;
  const std::vector<std::string> parts = splitDots(token);
  // A dot inside the account id or kind would give more than four parts, so neither may contain
  // one.
  if (parts.size() != 4 || !allDigits(parts[2])) return std::nullopt;
  const std::int64_t expires = std::stoll(parts[2]);
  const std::string expected = mac(parts[0], parts[1], expires);
  // CRYPTO_memcmp reads the same count from both buffers, so the lengths must match first.
  if (expected.empty() || expected.size() != parts[3].size() ||
      CRYPTO_memcmp(expected.data(), parts[3].data(), expected.size()) != 0)
    return std::nullopt;
  // Expiry 100 passes at 99 and fails at 100.
  if (nowSeconds >= expires) return std::nullopt;
  return LinkClaim{parts[0], parts[1]};
}

}  // namespace selvo::playd
