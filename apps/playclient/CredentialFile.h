// The player's credentials for play-game services, kept in the player's data folder: one
// account and secret per service address, readable by the player alone. A service given
// as several addresses (the nodes of a cluster) is one service: its account is kept under
// each of them, so the same player reaching it through any one, or a list in another
// order or with a node more or less, signs in to the same account.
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

  // service: "HOST:PORT" or several separated by commas. The entry of its first address
  // that has one, else the entry a file of older hosts kept under the whole list; empty
  // when the file or every entry is missing or unreadable.
  std::optional<Credential> read(const std::string& service) const;
  // Replaces the entries of the service's addresses, keeping the others; the file is
  // written beside itself with mode 0600 and renamed over the old one, so a crash leaves
  // one or the other.
  bool write(const std::string& service, const Credential& credential) const;

 private:
  std::string m_path;
};

}  // namespace selvo::playclient
