#pragma once

#include <functional>
#include <string>

namespace selvo::playd {

// Which node of a cluster holds a session: a client that resumes on the wrong node is
// sent to the right one. Sessions are known by the SHA-256 of their token, so the token
// itself never leaves the node that issued it.
class SessionDirectory {
 public:
  // The node's address, or empty when no node holds the session.
  using Found = std::function<void(const std::string& address)>;

  virtual ~SessionDirectory() = default;
  // Asks the other nodes; found runs on the service's loop.
  virtual void find(const std::string& tokenHash, Found found) = 0;
};

// What the directory asks of the service when another node looks for a session.
class SessionDirectoryEvents {
 public:
  virtual ~SessionDirectoryEvents() = default;
  virtual bool holdsSession(const std::string& tokenHash) const = 0;
};

}  // namespace selvo::playd
