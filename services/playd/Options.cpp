/*
 * Turns the command line into an Options value, or into one error text. parseOptions walks the
 * flag and value pairs and hands the harder values to small parsers, each of which checks one
 * form. Rules that tie several flags together run after the last pair, so the order of flags does
 * not matter. On failure the options may be partly filled and must not be used.
 */
#include "services/playd/Options.h"

#include <algorithm>
#include <asio/ip/address.hpp>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "services/protocol/ArgumentNumbers.h"

namespace selvo::playd {

namespace {

// parseSeconds spells this limit out in its error text, so the two have to change together.
constexpr long long kMaxSeconds = 3600;
// A load run registers every one of its players from one address.
constexpr long long kMaxRegistrationsPerMinute = 1000000;
// Bounds both --max-connections and --unsigned-per-address, whose error texts repeat the number.
// It also keeps the later casts to int in range.
constexpr long long kMaxConnections = 1000000;

// Accepts a numeric address only, so "localhost:7000" is refused. loopback is written only once
// the address has parsed; parseOptions needs it for its TLS rule. Port 0 is allowed here.
bool parseListen(const std::string& text, Options& options, bool& loopback, std::string& error) {
  // The last colon is the separator, since an IPv6 address has colons of its own: "[::1]:7000"
  // splits into "[::1]" and "7000", and the brackets are then removed to leave "::1" for
  // make_address.
  const std::size_t colon = text.rfind(':');
  long long port = 0;
  if (colon == std::string::npos || !parseWholeNumber(text.substr(colon + 1), 0, 65535, port)) {
    error = "--listen takes HOST:PORT";
    return false;
  }
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  asio::error_code ec;
  const asio::ip::address address = asio::ip::make_address(host, ec);
  if (ec) {
    error = "--listen: not an address: " + host;
    return false;
  }
  loopback = address.is_loopback();
  options.host = host;
  options.port = static_cast<unsigned short>(port);
  return true;
}

bool parseSeconds(std::string_view flag, const std::string& value, long long low,
                  std::chrono::milliseconds& out, std::string& error) {
  long long seconds = 0;
  if (!parseWholeNumber(value, low, kMaxSeconds, seconds)) {
    error = std::string(flag) + " takes " + std::to_string(low) + " to 3600";
    return false;
  }
  // The assignment converts to milliseconds: a value of 30 is stored as 30000.
  out = std::chrono::seconds(seconds);
  return true;
}

bool validNodeName(const std::string& name) {
  constexpr std::size_t kMaxNodeName = 32;
  if (name.empty() || name.size() > kMaxNodeName) return false;
  // The cast is needed because std::isalnum is undefined for negative values, which a plain char
  // can hold for bytes above 127.
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

// Checks only the scheme of each URL and leaves the rest as given. URLs are appended, so a
// repeated --nats adds servers where other repeated flags replace their value.
bool parseServers(const std::string& text, Options& options, std::string& error) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string url = text.substr(start, comma - start);
    if (url.rfind("nats://", 0) != 0 && url.rfind("tls://", 0) != 0) {
      error = "--nats takes nats://HOST:PORT[,nats://HOST:PORT...]";
      return false;
    }
    options.natsServers.push_back(url);
    start = comma + 1;
  }
  return true;
}

// Port 0 is refused here, unlike in parseListen, because clients are sent to this address and need
// a real port. The host must not be empty but is not parsed, so a DNS name passes.
bool validAdvertise(const std::string& text) {
  const std::size_t colon = text.rfind(':');
  long long port = 0;
  return colon != std::string::npos && colon > 0 &&
         parseWholeNumber(text.substr(colon + 1), 1, 65535, port);
}

}  // namespace

const char* usageText() {
  return "usage: selvo-playd --listen HOST:PORT (--data DIR | --db CONNINFO) [--resume-seconds N] "
         "[--match-seconds N] [--invite-seconds N] [--bot-after N] [--bot-program PATH] "
         "[--exit-when-idle N] [--pages-port PORT] [--registrations-per-minute N] "
         "[--sign-in-seconds N] [--unsigned-per-address N] [--max-connections N] "
         "[--tls-cert FILE --tls-key FILE] "
         "[--nats URL[,URL...] --node NAME [--advertise HOST:PORT] [--nats-credentials FILE]]";
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  bool loopback = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) {
      error = "missing value after " + std::string(flag);
      return false;
    }
    // The next argument is taken as the value whatever it looks like: "--data --db" sets the data
    // directory to "--db".
    const std::string value = argv[++i];
    long long number = 0;
    bool ok = true;
    if (flag == "--listen") {
      ok = parseListen(value, options, loopback, error);
    } else if (flag == "--data") {
      options.dataDir = value;
    } else if (flag == "--db") {
      options.database = value;
    } else if (flag == "--resume-seconds") {
      ok = parseSeconds(flag, value, 1, options.resumeWindow, error);
    } else if (flag == "--match-seconds") {
      ok = parseSeconds(flag, value, 1, options.matchTimeout, error);
    } else if (flag == "--invite-seconds") {
      ok = parseSeconds(flag, value, 1, options.invitationLifetime, error);
    } else if (flag == "--bot-after") {
      // The lowest value is 1 because zero stands for no bots; that state is reached by leaving
      // the flag out. The same holds for --exit-when-idle.
      ok = parseSeconds(flag, value, 1, options.botAfter, error);
    } else if (flag == "--exit-when-idle") {
      ok = parseSeconds(flag, value, 1, options.exitWhenIdle, error);
    } else if (flag == "--bot-program") {
      options.botProgram = value;
    } else if (flag == "--pages-port") {
      ok = parseWholeNumber(value, 0, 65535, number);
      if (!ok) error = "--pages-port takes 0 to 65535";
      options.pagesPort = static_cast<unsigned short>(number);
    } else if (flag == "--registrations-per-minute") {
      ok = parseWholeNumber(value, 1, kMaxRegistrationsPerMinute, number);
      if (!ok) error = "--registrations-per-minute takes 1 to 1000000";
      options.registrationsPerMinute = static_cast<int>(number);
    } else if (flag == "--sign-in-seconds") {
      ok = parseSeconds(flag, value, 1, options.signInDeadline, error);
    } else if (flag == "--unsigned-per-address") {
      ok = parseWholeNumber(value, 1, kMaxConnections, number);
      if (!ok) error = "--unsigned-per-address takes 1 to 1000000";
      options.unsignedPerAddress = static_cast<int>(number);
    } else if (flag == "--max-connections") {
      ok = parseWholeNumber(value, 1, kMaxConnections, number);
      if (!ok) error = "--max-connections takes 1 to 1000000";
      options.maxConnections = static_cast<int>(number);
    } else if (flag == "--tls-cert") {
      options.tlsCert = value;
    } else if (flag == "--tls-key") {
      options.tlsKey = value;
    } else if (flag == "--nats") {
      ok = parseServers(value, options, error);
    } else if (flag == "--nats-credentials") {
      options.natsCredentials = value;
    } else if (flag == "--node") {
      ok = validNodeName(value);
      if (!ok) error = "--node takes 1 to 32 letters, digits, '-' or '_'";
      options.node = value;
    } else if (flag == "--advertise") {
      ok = validAdvertise(value);
      if (!ok) error = "--advertise takes HOST:PORT";
      options.advertise = value;
    } else {
      error = "unknown option " + std::string(flag);
      return false;
    }
    if (!ok) return false;
  }
  if (options.dataDir.empty() && options.database.empty()) {
    error = "--data DIR or --db CONNINFO is required";
    return false;
  }
  // Comparing the two empty() results catches exactly one of the pair being given; both or neither
  // pass. The --nats and --node test works the same way.
  if (options.tlsCert.empty() != options.tlsKey.empty()) {
    error = "--tls-cert and --tls-key go together";
    return false;
  }
  if (options.natsServers.empty() != options.node.empty()) {
    error = "--nats and --node go together";
    return false;
  }
  if (options.natsServers.empty() &&
      (!options.advertise.empty() || !options.natsCredentials.empty())) {
    error = "--advertise and --nats-credentials need --nats";
    return false;
  }
  // Without TLS the credentials would cross the network in the clear.
  if (!loopback && options.tlsCert.empty()) {
    error = "--listen: a plain listener is only allowed on loopback; give --tls-cert and --tls-key";
    return false;
  }
  return true;
}

}  // namespace selvo::playd
