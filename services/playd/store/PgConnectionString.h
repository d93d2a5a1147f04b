#pragma once

#include <optional>
#include <string>

namespace selvo::playd {

// A libpq connection string (key=value or a postgresql:// URI) made ready for the
// service: short connect and TCP timeouts unless the string sets its own, so a database
// that has gone away stalls the service's loop for seconds at most.
struct PgTarget {
  std::string conninfo;     // what to connect with; may hold a password
  std::string description;  // host, port and database only: safe to log
};

// Empty when libpq cannot parse the string.
std::optional<PgTarget> parsePgTarget(const std::string& connectionString);

}  // namespace selvo::playd
