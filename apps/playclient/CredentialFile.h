// The player's credentials for play-game services, kept in the player's data folder: one
// account and secret per service address, readable by the player alone.
#pragma once

#include <optional>
#include <string>

namespace selvo::playclient {

struct Credential {
  std::string account;
  std::string secret;
};

class CredentialFile {
 public:
  explicit CredentialFile(std::string path) : m_path(std::move(path)) {}

  // Empty when the file, or the service's entry, is missing or unreadable.
  std::optional<Credential> read(const std::string& service) const;
  // Replaces the service's entry, keeping the others; the file is written beside itself
  // with mode 0600 and renamed over the old one, so a crash leaves one or the other.
  bool write(const std::string& service, const Credential& credential) const;

 private:
  std::string m_path;
};

}  // namespace selvo::playclient
