#pragma once

#include <string>

namespace selvo::playd {

// Credentials are random, machine-made secrets of 192 bits, so stretching only has to
// make a stolen database slow to test guesses against, not to rescue weak passwords.
constexpr int kPbkdf2Iterations = 20000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kCredentialBytes = 24;

// Random bytes from OpenSSL, as lower-case hex; empty if the generator fails.
std::string randomHex(int byteCount);
// Random raw bytes; empty if the generator fails.
std::string randomBytes(int byteCount);

// PBKDF2-HMAC-SHA256 of the credential; empty on failure.
std::string hashCredential(const std::string& credential, const std::string& salt, int iterations);
// Constant-time comparison of two hashes of equal length.
bool sameHash(const std::string& a, const std::string& b);

}  // namespace selvo::playd
