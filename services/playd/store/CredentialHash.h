#pragma once

#include <optional>
#include <string>

#include "services/playd/store/Store.h"

namespace selvo::playd {

// Credentials are random, machine-made secrets of 192 bits, so stretching only has to
// make a stolen database slow to test guesses against, not to rescue weak passwords.
constexpr int kPbkdf2Iterations = 20000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kCredentialBytes = 24;
constexpr int kAccountIdBytes = 8;

// What registering an account makes: its id, the credential handed to the player once,
// and the salted hash that is all the store keeps of it.
struct AccountSecret {
  std::string id;
  std::string credential;
  std::string salt;
  std::string hash;
};

// Random bytes from OpenSSL, as lower-case hex; empty if the generator fails.
std::string randomHex(int byteCount);
// Random raw bytes; empty if the generator fails.
std::string randomBytes(int byteCount);

// PBKDF2-HMAC-SHA256 of the credential; empty on failure.
std::string hashCredential(const std::string& credential, const std::string& salt, int iterations);
// Constant-time comparison of two hashes of equal length.
bool sameHash(const std::string& a, const std::string& b);

// A fresh account id and credential with its hash at kPbkdf2Iterations; empty on failure.
std::optional<AccountSecret> makeAccountSecret();

// The record the store keeps of a fresh account secret.
CredentialRecord credentialRecord(const AccountSecret& secret, const std::string& name);
// Whether the credential hashes to the record's hash; constant time in the hash compare.
bool credentialMatches(const CredentialRecord& record, const std::string& credential);

// SHA-256 of a session token. Tokens are long random strings, so a plain digest is enough
// to keep a copy of the database from being usable to take over sessions; empty on failure.
std::string hashToken(const std::string& token);

}  // namespace selvo::playd
