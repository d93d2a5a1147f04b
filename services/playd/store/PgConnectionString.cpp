/*
 * Rewrites a libpq connection string into one key=value form and adds timeouts and an application
 * name where the string gives none. libpq does the parsing, so URIs and key=value strings take the
 * same path. Each setting found is copied to conninfo, while only host, port and database name
 * reach the description.
 */
#include "services/playd/store/PgConnectionString.h"

#include <libpq-fe.h>

#include <memory>
#include <string_view>

namespace selvo::playd {

namespace {

constexpr const char* kConnectTimeoutSeconds = "2";
constexpr const char* kTcpUserTimeoutMs = "5000";
constexpr const char* kApplicationName = "selvo-playd";

// libpq's quoting for a value in key=value form.
std::string quoted(std::string_view value) {
  std::string out = "'";
  for (const char c : value) {
    // Quotes and backslashes get a backslash in front: it's becomes 'it\'s'. Without this a
    // password could end its value early and be read as further settings.
    if (c == '\'' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

// The option array is allocated by libpq and has to be released with its own function, also on
// early return.
struct OptionsFree {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

}  // namespace

std::optional<PgTarget> parsePgTarget(const std::string& connectionString) {
  char* error = nullptr;
  const std::unique_ptr<PQconninfoOption, OptionsFree> options(
      PQconninfoParse(connectionString.c_str(), &error));
  // libpq's message may quote the string, password and all; it is not passed on.
  PQfreemem(error);
  if (!options) return std::nullopt;

  PgTarget target;
  std::string host, hostAddress, port, database;
  bool hasConnectTimeout = false, hasTcpTimeout = false, hasApplicationName = false;
  for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
    // libpq lists every setting it knows; a null value means the string did not give it, so it is
    // neither copied nor counted as set.
    if (option->val == nullptr) continue;
    const std::string_view keyword = option->keyword;
    target.conninfo += std::string(keyword) + "=" + quoted(option->val) + " ";
    if (keyword == "host") host = option->val;
    if (keyword == "hostaddr") hostAddress = option->val;
    if (keyword == "port") port = option->val;
    if (keyword == "dbname") database = option->val;
    hasConnectTimeout = hasConnectTimeout || keyword == "connect_timeout";
    hasTcpTimeout = hasTcpTimeout || keyword == "tcp_user_timeout";
    hasApplicationName = hasApplicationName || keyword == "application_name" ||
                         keyword == "fallback_application_name";
  }
  // Defaults are added only for absent keywords, so a connect_timeout of 10 in the string stays
  // 10.
  if (!hasConnectTimeout)
    target.conninfo += std::string("connect_timeout=") + kConnectTimeoutSeconds + " ";
  if (!hasTcpTimeout) target.conninfo += std::string("tcp_user_timeout=") + kTcpUserTimeoutMs + " ";
  // The fallback name gives way to an application name that libpq finds elsewhere, such as in the
  // environment.
  if (!hasApplicationName)
    target.conninfo += std::string("fallback_application_name=") + kApplicationName;

  // The host name is preferred and hostaddr stands in for it. A string with only host=db is shown
  // as "host=db port=(default) dbname=(default)".
  const std::string& shownHost = host.empty() ? hostAddress : host;
  target.description = "host=" + (shownHost.empty() ? std::string("(local socket)") : shownHost) +
                       " port=" + (port.empty() ? std::string("(default)") : port) +
                       " dbname=" + (database.empty() ? std::string("(default)") : database);
  return target;
}

}  // namespace selvo::playd
