/*
 * Makes and checks the secrets behind accounts and sessions, using OpenSSL for randomness, hashing
 * and comparison. Registration goes from makeAccountSecret() through credentialRecord() to
 * insertAccount(); signing in reads the record back and hashes the offered credential with that
 * record's own salt and rounds. Failures travel as empty strings or optionals, so callers must
 * test for empty before using a result.
 */
#include "services/playd/store/CredentialHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace selvo::playd {

std::string randomBytes(int byteCount) {
  std::string bytes(static_cast<std::size_t>(byteCount), '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), byteCount) != 1) return {};
  return bytes;
}

std::string randomHex(int byteCount) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // A generator failure passes through: no bytes in, empty string out. Otherwise the text is twice
  // as long as byteCount.
  const std::string bytes = randomBytes(byteCount);
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0f]);
  }
  return hex;
}

std::string hashCredential(const std::string& credential, const std::string& salt, int iterations) {
  std::string hash(kHashBytes, '\0');
  // The credential is hashed as its hex text, not decoded to bytes first, while the salt is raw
  // bytes.
  const int ok = PKCS5_PBKDF2_HMAC(credential.data(), static_cast<int>(credential.size()),
                                   reinterpret_cast<const unsigned char*>(salt.data()),
                                   static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                   kHashBytes, reinterpret_cast<unsigned char*>(hash.data()));
  if (ok != 1) return {};
  return hash;
}

bool sameHash(const std::string& a, const std::string& b) {
  // Two empty hashes must not match, because hashCredential() returns empty on failure and would
  // then equal an empty stored hash.
  if (a.size() != b.size() || a.empty()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<AccountSecret> makeAccountSecret() {
  AccountSecret secret;
  const std::string idDigits = randomHex(kAccountIdBytes);
  secret.credential = randomHex(kCredentialBytes);
  secret.salt = randomBytes(kSaltBytes);
  if (idDigits.empty() || secret.credential.empty() || secret.salt.empty()) return std::nullopt;
  // With 8 random bytes an id is "a" plus 16 hex digits, 17 characters in all.
  secret.id = "a" + idDigits;
  secret.hash = hashCredential(secret.credential, secret.salt, kPbkdf2Iterations);
  if (secret.hash.empty()) return std::nullopt;
  return secret;
}

CredentialRecord credentialRecord(const AccountSecret& secret, const std::string& name) {
  return CredentialRecord{{secret.id, name}, secret.salt, secret.hash, kPbkdf2Iterations};
}

bool credentialMatches(const CredentialRecord& record, const std::string& credential) {
  // A record with no rounds would compare an unstretched hash: never accepted.
  if (record.iterations <= 0) return false;
  // Rounds come from the record, so accounts made with an older count keep working if
  // kPbkdf2Iterations changes.
  return sameHash(hashCredential(credential, record.salt, record.iterations), record.hash);
}

std::optional<NewAccount> Store::registerAccount(const std::string& name) {
  const std::optional<AccountSecret> secret = makeAccountSecret();
  // The record holds only salt and hash; the plain credential is returned once the insert has
  // succeeded and cannot be read back later.
  if (!secret || !insertAccount(credentialRecord(*secret, name))) return std::nullopt;
  return NewAccount{{secret->id, name}, secret->credential};
}

std::optional<Account> Store::verifyCredential(const std::string& accountId,
                                               const std::string& credential) {
  const std::optional<CredentialRecord> record = readCredential(accountId);
  // An unknown account and a wrong credential give the same empty result, so the caller cannot
  // tell them apart.
  if (!record || !credentialMatches(*record, credential)) return std::nullopt;
  return record->account;
}

std::string hashToken(const std::string& token) {
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  if (EVP_Digest(token.data(), token.size(), reinterpret_cast<unsigned char*>(digest.data()),
                 &length, EVP_sha256(), nullptr) != 1)
    return {};
  // The buffer has room for OpenSSL's largest digest; it is cut to the 32 raw bytes SHA-256 wrote.
  // Unlike transferTokenHash(), this is not hex.
  digest.resize(length);
  return digest;
}

}  // namespace selvo::playd
